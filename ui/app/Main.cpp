// The UI library App: its one entry point, "main", which the engines that
// the services library starts run with the route of the screen to show.

#include "platform/host/vellum/app/UiLibrary.h"
#include "ui/app/AppRoot.h"

namespace {

const sUiEntryPoint kEntryPoints[] = {{"main", &RunApp}};

}  // namespace

VELLUM_UI_LIBRARY(kEntryPoints)
