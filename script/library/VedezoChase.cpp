/*
 * Moves a ped point by point along a fixed path, each point being a fresh run of ADVANCE. A point
 * is reached through the area trigger, an immediate check or a time-out that moves the ped there,
 * and all three end in ApplyStopRule, which picks the next state. The two stopping states arm
 * nothing that leads on, so the run resumes when the owner enters ADVANCE again.
 */
#include "script/library/VedezoChase.h"

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kPathRadius = 12288;     // 3 units
constexpr int32_t kVisibleRadius = 20480;  // 5 units
constexpr int32_t kStuckFrames = 300;
constexpr int32_t kLookAgainFrames = 10;
constexpr int32_t kTolerance = 4096;

}  // namespace

// Fixed point with 4096 to the unit, so an x of -1792000 is -437.5 units. ADVANCE raises the index
// before it reads the table, so from index 0 the first target is entry 1.
const std::array<sFixedVector, cVedezoChase::kPathLength> cVedezoChase::kPath = {{
    {-1792000, 2650644, 0},
    {-1736253, 2604564, 0},
    {-1595924, 2593382, 0},
    {-1580482, 2521210, 0},
    {-1546403, 2294497, 0},
    {-1429708, 1992581, 0},
    {-1394032, 1992130, 0},
    {-1393459, 2097971, -24576},
}};

// Parallel to kPath by index: the watch stop is point 2 and the jetty point 7.
const std::array<int32_t, cVedezoChase::kPathLength> cVedezoChase::kStopKinds = {0, 0, kStopWatch, 0, 0, 0, 0,
                                                                                 kStopJetty};

void cVedezoChase::OnEnterState() {
    if (runner.IsAlive()) runner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVedezoChase::GLOBAL_Dead)));
}

void cVedezoChase::ADVANCE() {
    advancing = 1;
    // The jetty ends the path: a runner asked to run on from it stays there.
    if (pathIndex < kPathLength - 1) ++pathIndex;
    const sFixedVector& point = kPath[static_cast<size_t>(pathIndex)];
    pathArea.SetCentreRadius3D(point, kPathRadius);
    runner.GoToOnFoot(point, 0x20c00000u);
    runner.OnEnterArea(pathArea, MakeCallback(MVK_SCRIPT_FN(cVedezoChase::ADVANCE_AtDest)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cVedezoChase::ADVANCE_CleanUp)));
    WaitFrames(kStuckFrames, MakeCallback(MVK_SCRIPT_FN(cVedezoChase::ADVANCE_TimeOut)));
    // Kept last because the stop rule enters another state, and nothing of this one should run
    // after that.
    if (pathArea.ContainsEntity(runner.GetEntity(), kTolerance)) ApplyStopRule();
}

void cVedezoChase::ADVANCE_AtDest() { ApplyStopRule(); }

void cVedezoChase::ADVANCE_CleanUp() { advancing = 0; }

void cVedezoChase::ADVANCE_TimeOut() {
    const sFixedVector& point = kPath[static_cast<size_t>(pathIndex)];
    // Both ends of the jump must be out of sight; otherwise the test repeats every 10 frames.
    if (runner.IsOnScreen() || IsPointVisible(point, kVisibleRadius, 0)) {
        WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(cVedezoChase::ADVANCE_TimeOut)));
        return;
    }
    runner.SetIdle(0, false);
    runner.SetPosition(point, 1);
    ApplyStopRule();
}

// Only the two stopping points can halt the runner; a stop of a kind below
// stopBefore is run through, except at the last point, past which there is
// no path to run on.
void cVedezoChase::ApplyStopRule() {
    const int32_t kind = kStopKinds[static_cast<size_t>(pathIndex)];
    const bool last = pathIndex >= kPathLength - 1;
    // With stopBefore at 2, the watch stop (kind 1) is run through and the jetty (kind 2) halts
    // him. Halting clears stopBefore, so it has to be set again for a later run.
    if (kind != 0 && (last || stopBefore == 0 || kind >= stopBefore)) {
        lastStop = kind;
        stopBefore = 0;
        if (kind == kStopWatch) {
            SetState(MVK_SCRIPT_FN(cVedezoChase::WATCHKENZO));
        } else {
            SetState(MVK_SCRIPT_FN(cVedezoChase::ATJETTY));
        }
        return;
    }
    SetState(MVK_SCRIPT_FN(cVedezoChase::ADVANCE));
}

void cVedezoChase::WATCHKENZO() {
    runner.SetIdle(0, false);
    runner.SetUpdateLevel(3);
}

void cVedezoChase::ATJETTY() { runner.SetIdle(0, false); }

void cVedezoChase::GLOBAL_Dead() {
    Stop(false);
    onDeath.Fire();
}

void cVedezoChase::Stop(bool remove) {
    ClearCallbacks();
    if (runner.IsValid()) {
        // The group needs the handle, so this comes before the runner is deleted or let go.
        Collective group = runner.GetCollective();
        group.RemoveMember(runner);
    }
    blip.Clear();
    pathArea.Clear();
    if (remove) {
        runner.Delete(0);
    } else {
        runner.Reset();
    }
}
