#include "gui/worldapps/WeaponShopApp.h"

#include "gui/pda/Pda.h"

namespace Gui {

bool cAmmozoneApp::Init() {
    // Taken, not just read: a later visit from the desktop comes from no mail.
    mOpenedEmailId = Pda().TakeOpenedEmailId();
    return cFrontendScreen::Init();
}

}  // namespace Gui
