#include "gui/frontend/ReplayApp.h"

#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

// The screen of the death or arrest sequence.
constexpr int32_t kDeathArrestAppId = 17;

}  // namespace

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

bool cReplayLevelApp::ChooseReplay(int32_t missionRecord) {
    cPda& pda = Pda();
    // The loading screen starts the replay of the mission named here: a
    // choice that names no mission record would start a replay of nothing.
    if (pda.IsSwitchPending() || !MissionRecordTable().HasRecord(missionRecord)) return false;
    ReplayMgr().SetMissionIndex(missionRecord);
    pda.SetReloadOnExit(true);
    pda.LoadApp(cPda::kHudAppId, nullptr, kAppReturnReplay);
    return true;
}

void cReplayLevelApp::GoBack() {
    int32_t back = TaskBar().PopAppHistory();
    if (back == kDeathArrestAppId) back = cPda::kHudAppId;
    Pda().LoadApp(back);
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
