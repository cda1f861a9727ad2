#include "gui/frontend/ReplayApp.h"

#include "gui/pda/Pda.h"
#include "gui/pda/PdaTransition.h"

namespace Gui {

cReplayLevelApp::cReplayLevelApp()
    : cFrontendScreen(kAppId, kTitleText, kChildCapacity),
      mRow(mNextChildId++, this, cScrollableButtonSetReplay::kRowY) {}

cReplayLevelApp::~cReplayLevelApp() {
    // The row is a member: it leaves the child array before it goes.
    RemoveChild(&mRow);
}

bool cReplayLevelApp::Init() {
    Pda().SetReloadOnExit(false);
    const bool made = cFrontendScreen::Init();
    mRow.Init();
    mRow.SetHost(this, &cReplayLevelApp::Gate, &cReplayLevelApp::Back);
    AddChild(&mRow);
    return made;
}

bool cReplayLevelApp::ChooseReplay() {
    cPda& pda = Pda();
    if (pda.IsSwitchPending()) return false;
    pda.SetReloadOnExit(true);
    pda.LoadApp(cPda::kHudAppId, nullptr, kAppReturnReplay);
    return true;
}

cScrollableButtonSetReplay::sGate cReplayLevelApp::Gate(void* owner) {
    const auto* screen = static_cast<const cReplayLevelApp*>(owner);
    if (screen == nullptr) return {};
    return {screen->IsBusy(), screen->mCurrentEntry <= 0, screen->mCurrentEntry + 1 >= screen->mTotalEntries};
}

void cReplayLevelApp::Back(void* owner) {
    if (auto* screen = static_cast<cReplayLevelApp*>(owner)) {
        if (!screen->IsBusy()) OnBack(nullptr);
    }
}

}  // namespace Gui
