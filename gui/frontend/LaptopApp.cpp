#include "gui/frontend/LaptopApp.h"

#include "gui/pda/Pda.h"
#include "gui/pda/PdaTheme.h"

namespace Gui {

bool cLaptopApp::Init() {
    Pda().CreateTheme(cPdaTheme::kLaptop);
    return cFrontendScreen::Init();
}

}  // namespace Gui
