#pragma once
// The UI library's app root: it installs the host channel's glue, maps the
// route the engine was started with to one of the six screens, and makes
// every page the same way: the compact flag set from the screen each time
// the page is built, and a fixed text scale of 1. Pages fade in and out in
// the app shell.
//
// Routes (matched exactly; anything else shows "unknown route"):
//   "/legal" LegalScreen        "/notice" NoticeScreen
//   "/loading" LoadingScreen    "/options" OptionsScreen
//   "/othergames" OtherGamesScreen
//   "/nexoraintro" NexoraIntroScreen
//   "debug" LegalScreen, started with the sample texts below

#include <map>
#include <string>
#include <string_view>

#include "platform/host/vellum/app/Component.h"

class AppRoot final : public cStatelessView {
public:
    static constexpr std::string_view kUnknownRoute = "unknown route";

    tView Build(cBuildContext& context) const override;

    // The page of a route name.
    static tView generate(cAppInstance& app, std::string_view route);
    // A screen made into a page.
    static tView screen(tView screenView);
    // The texts the "debug" route's legal screen starts with.
    static std::map<std::string, std::string> debugState();
};

// The entry point "main": runs the application with the app root.
void RunApp(cAppInstance& app);
