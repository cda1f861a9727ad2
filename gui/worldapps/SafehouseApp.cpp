#include "gui/worldapps/SafehouseApp.h"

namespace Gui {

bool cSafehouseApp::Init() {
    SetLaptopMode(false);
    return cFrontendScreen::Init();
}

}  // namespace Gui
