/*
 * Repeats one step every few frames: ChooseNextPoint picks a point from the group leader's
 * position, then Navigate sends the walker there or lets him stand if he has arrived. When no
 * choice can be made, current keeps its value and the walker carries on to the old point. The loop
 * also runs on without points, so a list set later is picked up.
 */
#include "script/library/BuddyRoute.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CollectiveHandle.h"

namespace {

constexpr int32_t kStepFrames = 5;
constexpr int64_t kAtPointRadius = 6144;  // 1.5 units
constexpr int64_t kLeaderNearRadius = 10 * 4096;
// The nearest-point search starts from this squared distance (over 4096).
constexpr int64_t kFarthestSquared = 40955904;

int64_t PlanDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

void cBuddyRoute::Navigate() {
    ClearCallbacks();
    ChooseNextPoint();
    if (points != nullptr && current >= 0 && current < pointCount) {
        const sFixedVector& point = points[current];
        if (PlanDistanceSquared(walker.GetPosition(), point) <= kAtPointRadius * kAtPointRadius) {
            // The idle order is given once on arrival; later steps only add a look around now and
            // then.
            if (lastAction != kActionStanding) {
                walker.SetIdle(0, false);
            } else if (RandomInt(0, 5) == 0) {
                walker.LookAround(RandomInt(60, 120), 0, 0);
            }
            lastAction = kActionStanding;
        } else {
            walker.GoToOnFoot(point, 0);
            lastAction = kActionWalking;
        }
    }
    WaitFrames(kStepFrames, MakeCallback(MVK_SCRIPT_FN(cBuddyRoute::Navigate)));
}

void cBuddyRoute::ChooseNextPoint() {
    if (points == nullptr || pointCount < 1) return;
    const SimpleMover leader = walker.GetCollective().GetLeader();
    if (!leader.IsValid()) return;
    const sFixedVector from = leader.GetPosition();
    int64_t best = kFarthestSquared;
    int32_t nearest = -1;
    for (int32_t index = 0; index < pointCount; ++index) {
        const int64_t squared = DistanceSquared(from, points[index]) / 4096;
        if (squared < best) {
            best = squared;
            nearest = index;
        }
    }
    if (nearest < 0) return;
    const sFixedVector& point = points[nearest];
    const sShortVector forward = leader.GetForwardVector();
    // Dot product of the leader's forward vector and the way to the point: negative means behind.
    // The division rounds towards 0, so a point barely behind still passes.
    const int64_t ahead = (int64_t{forward.x} * (point.x - from.x) + int64_t{forward.y} * (point.y - from.y) +
                           int64_t{forward.z} * (point.z - from.z)) /
                          4096;
    // A point behind the leader keeps the walker on its old point.
    if (ahead < 0) return;
    current = nearest;
    // The last point has no successor and stays chosen.
    if (PlanDistanceSquared(from, point) <= kLeaderNearRadius * kLeaderNearRadius && nearest + 1 < pointCount) {
        current = nearest + 1;
    }
}

void cBuddyRoute::Stop() {
    if (active == 0) return;
    ClearCallbacks();
    walker.SetIdle(0, false);
    // Makes a later Navigate at the point give the idle order again.
    lastAction = kActionNone;
}
