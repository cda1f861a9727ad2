#include "missions/ambient/EmergService.h"

#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kFirstPlayer = 0;

}  // namespace

// The press itself is read with the taxi trip's ride; until then the watch
// only stands.
void cTaxiTrip::CheckPress() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cTaxiTrip::CheckPress).name);
}

void cEmergService::Begin() {
    mOptions |= kWorldStartOptions;
    mTripCounts[0] = 0;
    mTripCounts[1] = 0;
    if (mTaxiTrip.IsActive()) {
        GetScriptPlayer(kFirstPlayer).ClearTasks();
        mTaxiTrip.SetActive(false);
    }
    mTaxiTrip.SetTouchRect(kTaxiTripTouchRect);
    WaitFrames(kTaxiTripCheckDelay, mTaxiTrip.MakeCallback(MVK_SCRIPT_FN(cTaxiTrip::CheckPress)));
    SetState(MVK_SCRIPT_FN(cEmergService::Update));
}

void cEmergService::Update() {}
