#include "gui/frontend/LaptopApp.h"

#include "engine/core/SaveGame.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTheme.h"

namespace Gui {

bool cLaptopApp::Init() {
    Pda().CreateTheme(cPdaTheme::kLaptop);
    return cFrontendScreen::Init();
}

void cLaptopApp::DeInit() {
    cFrontendScreen::DeInit();
    // The laptop's skin is its own: the menus after it wear the player's
    // choice again (the switch to the game side drops the skin anyway).
    const int32_t saved = SavedPdaTheme();
    Pda().CreateTheme(cPdaTheme::IsType(saved) && saved != cPdaTheme::kLaptop ? saved : cPdaTheme::kRed);
}

}  // namespace Gui
