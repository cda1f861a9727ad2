#include "shell/HeadlessPlayer.h"

#include "gui/frontend/SaveLoadApp.h"
#include "gui/pda/Pda.h"
#include "platform/host/HostEvents.h"

void cHeadlessPlayer::Step(iHostEventTarget& target) {
    if (mBackHeld) {
        target.OnKey(kBackKey, 0, false);
        mBackHeld = false;
        return;
    }
    const Gui::cPda& pda = Pda();
    // A press while the picker slides in, or after its way out was asked
    // for, would be lost or reach the screen after it.
    if (pda.GetCurrentAppId() != Gui::cAutoSaveSelectApp::kAppId || pda.IsAppSwitching() || pda.IsSwitchPending()) {
        return;
    }
    target.OnKey(kBackKey, 0, true);
    mBackHeld = true;
}
