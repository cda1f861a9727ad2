/*
 * Works out where one ped should step and sends it there on foot. Start stores the ped and the
 * owner's two callbacks, ComputeDestination picks the point, and STEP gives the order and arms the
 * arrival area and the 30-frame wait. STEP reads only stored members, so it can be entered again
 * without Start.
 */
#include "script/library/MoveStep.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kArrivalRadius = 6144;  // 1.5 units
constexpr int32_t kTickFrames = 30;
constexpr int32_t kProbeHeight = 81920;
constexpr int32_t kNear = 3686;  // 0.9
constexpr int32_t kFar = 409;    // 0.1
constexpr int32_t kStepLength = 6;

// Floor division by 4096, as the fixed-point products round.
int32_t Shift(int64_t v) { return static_cast<int32_t>(v >> 12); }

bool OverFloor(int32_t x, int32_t y) {
    const int32_t ground = GetGroundHeight({x, y, kProbeHeight});
    return ground >= -cMoveStep::kFloorBand && ground <= cMoveStep::kFloorBand;
}

// 0.9 of a point and 0.1 of the target, per coordinate.
sFixedVector Blend(const sFixedVector& p, const sFixedVector& t) {
    // The weights add up to 4095, not 4096, so a coordinate of 4096 in both points blends to 4095.
    return {Shift(int64_t{p.x} * kNear) + Shift(int64_t{t.x} * kFar),
            Shift(int64_t{p.y} * kNear) + Shift(int64_t{t.y} * kFar),
            Shift(int64_t{p.z} * kNear) + Shift(int64_t{t.z} * kFar)};
}

}  // namespace

void cMoveStep::Start(const Ped& ped, const sFixedVector& towards, int32_t mode, const sCallbackHandle& timeout,
                      const sCallbackHandle& arrival) {
    walker.Assign(ped);
    onTick = timeout;
    onArrive = arrival;
    // The AI flag set cleared whole.
    if (walker.IsAlive()) walker.ClearEnemies();
    if (target.IsValid()) target.Reset();
    ComputeDestination(walker.GetPosition(), towards, mode);
    SetState(MVK_SCRIPT_FN(cMoveStep::STEP));
}

void cMoveStep::ComputeDestination(const sFixedVector& p, const sFixedVector& t, int32_t mode) {
    if (mode == kSidestep) {
        int32_t low = 24576, high = 32768;
        const int32_t r = RandomIntSorted(low, high);
        sFixedVector n{};
        // n is the line to t turned by a quarter: from (0, 0) to (1, 0) it is (0, 1). r is 6 to 8
        // units and s is half of it, negative while side is 0. Two steps of s make the whole
        // sidestep, so the halfway point can be tested for floor as well as the end.
        NormaliseVector(n, {p.y - t.y, t.x - p.x, 0});
        const int32_t s = side != 0 ? r / 2 : -r / 2;
        const sFixedVector a{p.x + Shift(int64_t{n.x} * s), p.y + Shift(int64_t{n.y} * s), p.z};
        if (OverFloor(a.x, a.y)) {
            const sFixedVector b =
                Blend({a.x + Shift(int64_t{n.x} * s), a.y + Shift(int64_t{n.y} * s), a.z}, t);
            if (OverFloor(b.x, b.y)) {
                destination = b;
                return;
            }
        }
        // s keeps its sign when side flips, so taking it off twice goes the whole distance to the
        // other side.
        side = side != 0 ? 0 : 1;
        destination = Blend({p.x - 2 * Shift(int64_t{n.x} * s), p.y - 2 * Shift(int64_t{n.y} * s), p.z}, t);
        return;
    }
    if (mode != kStepBack && mode != kStepForward) return;
    sFixedVector u{};
    NormaliseVector(u, mode == kStepBack ? sFixedVector{p.x - t.x, p.y - t.y, p.z - t.z}
                                         : sFixedVector{t.x - p.x, t.y - p.y, t.z - p.z});
    int32_t low = -12288, high = 12288;
    const int32_t f = RandomIntSorted(low, high);
    // Six units along u and up to 3 units across it: with u = (1, 0, 0) and f = 4096 the step is 6
    // units in x and -1 in y.
    destination = {p.x + kStepLength * u.x + Shift(int64_t{f} * u.y), p.y + kStepLength * u.y - Shift(int64_t{f} * u.x),
                   p.z + kStepLength * u.z};
}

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
    // A death fires neither onTick nor onArrive.
    ClearCallbacks();
    walker.Reset();
    target.Reset();
}
