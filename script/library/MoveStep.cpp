#include "script/library/MoveStep.h"

namespace {

constexpr int32_t kArrivalRadius = 6144;  // 1.5 units
constexpr int32_t kTickFrames = 30;

}  // namespace

void cMoveStep::OnEnterState() {
    if (walker.IsAlive()) walker.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMoveStep::GLOBAL_Dead)));
}

void cMoveStep::STEP() {
    if (target.IsValid()) {
        walker.KillTargetFromPosition(target, destination, 0x40000u);
    } else {
        walker.GoToOnFoot(destination, 0x20000000u);
    }
    arrivalArea.SetCentreRadius(destination, kArrivalRadius);
    walker.OnEnterArea(arrivalArea, MakeCallback(MVK_SCRIPT_FN(cMoveStep::STEP_Dest)));
    WaitFrames(kTickFrames, MakeCallback(MVK_SCRIPT_FN(cMoveStep::STEP_Timeout)));
}

void cMoveStep::STEP_Dest() { onArrive.Fire(); }

void cMoveStep::STEP_Timeout() { onTick.Fire(); }

void cMoveStep::GLOBAL_Dead() {
    ClearCallbacks();
    walker.Reset();
    target.Reset();
}
