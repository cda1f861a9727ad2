#include "gui/pda/Pda.h"

namespace Gui {

void cPda::SwitchNow() {
    if (mRequestedAppId < 0) {
        return;
    }
    mCurrentAppId = mRequestedAppId;
    mRequestedAppId = -1;
}

}  // namespace Gui

Gui::cPda& Pda() {
    static Gui::cPda pda;
    return pda;
}
