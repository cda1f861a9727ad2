/*
 * Keeps short lists of the peds and vehicles closest to a player and answers from them what lies
 * in a tracked entity's way and what is nearest to it. Refresh rebuilds the lists from the sector
 * entities; queries then look up the entity's tracker and fill it in on demand. Two marks steer
 * the obstacle test: needsTest asks for a search of the lists, while tested says the stored answer
 * still holds. Purge drops entries whose entity is gone and clears tested, the cached velocity and
 * the nearest vehicle, so answers follow movement only if it runs regularly. Threat alerts use
 * just the context's cooldown, not the lists.
 */
#include "engine/peds/TrafficAwareness.h"

#include <algorithm>

#include "engine/ai/TaskManager.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedGeometry.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedsOnFootAround.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

// Squares of raw 4.12 values: 100 units is 409600, whose square no longer fits 32 bits.
constexpr int64_t kTrackRadiusSquared = int64_t{Units(100)} * Units(100);
constexpr int64_t kObstacleRangeSquared = 41943040000;  // (50.0)^2
// A velocity this fast (6.0 units) is its own prediction.
constexpr int64_t kOwnVelocitySquared = 603979775;
constexpr int32_t kPredictedSpeed = 6;
// Raw 48 squared is 2304, so a target within about 0.012 units counts as reached.
constexpr int64_t kTargetReachedSquared = 2305;
// Look-ahead margins as a share of the size (4.12), at most one unit.
constexpr int32_t kVehicleLead = 819;
// Negative, so a reversing vehicle is tested smaller than it is: a size of 8192 (2.0 units)
// becomes 7782.
constexpr int32_t kVehicleBackingLead = -205;
constexpr int32_t kPedLead = 205;
constexpr int32_t kMaxMargin = kFixedOne;

constexpr uint16_t kAlertCooldown = 30;
constexpr int32_t kAlertValue = 29;
constexpr int32_t kAlertKindBase = 16;
constexpr int32_t kAlertKinds = 3;
// Players are left out: only plain peds are alerted.
constexpr int32_t kPlainPedTypeId = 53;

sFixedVector Minus(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
sFixedVector Scale(const sFixedVector& v, int32_t by) { return {v.x * by, v.y * by, v.z * by}; }

// Height is ignored. The differences are widened before subtracting, so coordinates far apart do
// not overflow 32 bits.
int64_t Distance2DSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

bool IsInVehicle(const cEntity& entity) {
    const auto* ped = dynamic_cast<const cPed*>(&entity);
    return ped != nullptr && ped->GetVehicle() != nullptr;
}

bool IsLiveAndShown(const cEntity& entity) { return entity.IsAlive() && entity.IsEnabled(); }

// The entity's half-extents laid along a unit direction: how far its box
// reaches that way.
int32_t ExtentAlong(const cEntity& entity, const sFixedVector& direction) {
    // Each axis adds its half-extent times the absolute cosine to the direction. For half-extents
    // of 1 and 2 units and a level direction at 45 degrees (2896, 2896), right gives 2896, forward
    // 5792 and up 0: 8688, about 2.12 units.
    const sFixedVector half = entity.GetHalfExtents();
    auto reach = [&](const sShortVector& axis, int32_t extent) {
        const int64_t along = std::llabs(DotProduct(Widen(axis), direction)) >> kFixedShift;
        return (along * extent) >> kFixedShift;
    };
    return static_cast<int32_t>(reach(entity.GetRight(), half.x) + reach(entity.GetForward(), half.y) +
                                reach(entity.GetUp(), half.z));
}

// The size an entity takes in the obstacle test along a heading, and the
// share of it added as a look-ahead margin.
struct sTestSize {
    int32_t size = 0;
    int32_t margin = 0;
};

sTestSize SizeAlong(const cEntity& entity, const sFixedVector& heading) {
    sTestSize result;
    int32_t lead = kPedLead;
    if (const auto* vehicle = dynamic_cast<const cVehicle*>(&entity)) {
        result.size = ExtentAlong(entity, heading);
        lead = vehicle->IsReversing() ? kVehicleBackingLead : kVehicleLead;
    } else {
        result.size = entity.GetRadius();
    }
    // A vehicle reaching 8192 (2.0 units) gets 8192 x 819 >> 12 = 1638, about 0.4 units; the cap
    // takes hold a little above 5 units. The negative lead of a reversing vehicle passes through
    // the cap unchanged.
    result.margin = static_cast<int32_t>(std::min<int64_t>((int64_t{result.size} * lead) >> kFixedShift, kMaxMargin));
    return result;
}

// Where the entity is heading, per second: its own velocity when fast,
// else a walk towards its task's target, else ahead.
sFixedVector PredictVelocity(const cEntity& entity) {
    const sFixedVector velocity = GetEntityVelocity(entity);
    if (LengthSquared(velocity) > kOwnVelocitySquared) return velocity;
    const cTaskManager* tasks = entity.GetActiveTaskList();
    const sAITarget* target = tasks != nullptr ? tasks->GetCurrentMoveTarget() : nullptr;
    if (target != nullptr && target->IsValid()) {
        const sFixedVector toward = Minus(target->GetPosition(), entity.GetPosition());
        // Has to come before normalising, since a gap of zero has no direction. An entity that has
        // arrived is predicted to stand still.
        if (LengthSquared(toward) < kTargetReachedSquared) return {0, 0, 0};
        sFixedVector unit{};
        NormaliseVector(unit, toward);
        return Scale(unit, kPredictedSpeed);
    }
    return Scale(Widen(entity.GetForward()), kPredictedSpeed);
}

// Worked out at most once per tracker between purges, also when the entity is the other side of
// someone else's test. A flag marks it as filled because a zero velocity is a valid prediction.
const sFixedVector& CachedVelocity(sTrafficTracker& tracker, const cEntity& entity) {
    if ((tracker.flags & sTrafficTracker::kFlagVelocity) == 0) {
        tracker.velocity = PredictVelocity(entity);
        tracker.flags |= sTrafficTracker::kFlagVelocity;
    }
    return tracker.velocity;
}

// A vehicle takes part only while someone drives it: a ped seated in seat 0
// or a virtual driver.
bool IsTestable(const cEntity& entity) {
    if (!IsLiveAndShown(entity) || entity.IsAttached() || IsInVehicle(entity)) return false;
    const auto* vehicle = dynamic_cast<const cVehicle*>(&entity);
    return vehicle == nullptr || vehicle->Seats().IsSeated(0) || vehicle->Seats().IsVirtual(0);
}

// Tests self against the usable entries of one list and leaves the hit in self's tracker.
// approachTime goes into each contact test and takes the time of each hit, so it carries on from
// the vehicle list to the ped list; callers must run ResetTest first. The excluded entity is
// skipped, and a non-null only narrows the test to that one entity.
template <uint32_t Capacity>
void TestAgainst(sTrafficTracker& tracker, const cEntity& self, sTrackerList<Capacity>& list,
                 const cEntity* excluded, const cEntity* only) {
    const sFixedVector& at = self.GetPosition();
    const sFixedVector velocity = CachedVelocity(tracker, self);
    sFixedVector heading = velocity;
    // A zero velocity leaves the heading at zero. Vehicles then measure 0 along it, while other
    // entities keep their radius.
    if (LengthSquared(velocity) != 0) NormaliseVector(heading, velocity);
    const sTestSize own = SizeAlong(self, heading);
    const int32_t lookAhead = own.size + own.margin;
    const sFixedVector forward = Widen(self.GetForward());

    for (uint32_t i = 0; i < list.count; ++i) {
        sTrafficTracker& other = list.trackers[i];
        auto* entity = other.entity.template Get<cEntity>();
        if (entity == nullptr || entity == &self || entity == excluded) continue;
        if (only != nullptr && entity != only) continue;
        const sFixedVector& there = entity->GetPosition();
        if (DistanceSquared(at, there) >= kObstacleRangeSquared) continue;
        // Drops whatever is level with self or behind it. With self at the origin facing +y,
        // something at y = 5 gives a negative product and stays; at y = -5 it is positive and is
        // skipped.
        if (DotProduct(forward, Minus(at, there)) >= 0) continue;
        // Unlike IsTestable this does not ask for a driver, so an empty parked vehicle still
        // counts as an obstacle.
        if (!IsLiveAndShown(*entity) || entity->IsAttached() || IsInVehicle(*entity)) continue;
        const sTestSize size = SizeAlong(*entity, heading);
        int32_t time = 0;
        int32_t accumulator = 0;
        sFixedVector point{};
        sFixedVector vector{};
        if (!SweptSpheresContact(at, velocity, lookAhead, there, CachedVelocity(other, *entity),
                                 size.size + size.margin, tracker.approachTime, time, point, vector, accumulator)) {
            continue;
        }
        tracker.approachTime = time;
        tracker.obstacle.Assign(entity);
        tracker.obstaclePoint = point;
        tracker.obstacleVector = vector;
        tracker.ownSize = own.size;
        // Only half the margin is reported, although the test used all of it: size 8192 with
        // margin 1638 is stored as 9011. ownSize carries no margin at all.
        tracker.obstacleSize = size.size + size.margin / 2;
        tracker.obstacleFound = 1;
    }
}

// The tracker of an entity in the list its kind belongs to.
sTrafficTracker* FindTracker(cPlayerRoadContext* context, const cEntity& entity) {
    if (context == nullptr) return nullptr;
    sTrafficTrackers& trackers = context->Trackers();
    // Whatever is not a vehicle type is looked up among the peds, so an entity of another kind
    // just comes back as null.
    return IsVehicleTypeId(entity.GetTypeId()) ? trackers.vehicles.Find(entity) : trackers.peds.Find(entity);
}

template <uint32_t Capacity>
cEntity* NearestOther(sTrackerList<Capacity>& list, const cEntity& entity) {
    cEntity* nearest = nullptr;
    int64_t best = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        auto* other = list.trackers[i].entity.template Get<cEntity>();
        if (other == nullptr || other == &entity) continue;
        const int64_t distance = Distance2DSquared(other->GetPosition(), entity.GetPosition());
        // The null check lets the first candidate in whatever best holds. On equal distances the
        // earlier entry stays.
        if (nearest == nullptr || distance < best) {
            nearest = other;
            best = distance;
        }
    }
    return nearest;
}

// The obstacle reference is kept, so a retest that misses still knows which entity to try next
// time.
void ResetTest(sTrafficTracker& tracker) {
    tracker.approachTime = sTrafficTracker::kNoApproach;
    tracker.obstacleFound = 0;
}

}  // namespace

// Does not check whether the entity is already listed; Refresh avoids duplicates by clearing
// first. The slot is wiped before it is filled, so nothing cached for the replaced entity
// survives, and needsTest makes the first query do a full search.
template <uint32_t Capacity>
sTrafficTracker* sTrackerList<Capacity>::Offer(cEntity& entity, int64_t key) {
    sTrafficTracker* slot = nullptr;
    if (count < Capacity) {
        slot = &trackers[count++];
    } else {
        sTrafficTracker* farthest = &trackers[0];
        for (sTrafficTracker& tracker : trackers) {
            if (tracker.sortKey > farthest->sortKey) farthest = &tracker;
        }
        // An equal key is refused too: in a full list whose farthest entry is at 80 units, one at
        // 80 is turned away and one at 60 takes its place.
        if (key >= farthest->sortKey) return nullptr;
        slot = farthest;
    }
    *slot = sTrafficTracker{};
    slot->sortKey = key;
    slot->entity.Assign(&entity);
    slot->needsTest = 1;
    return slot;
}

template <uint32_t Capacity>
sTrafficTracker* sTrackerList<Capacity>::Find(const cEntity& entity) {
    for (uint32_t i = 0; i < count; ++i) {
        if (trackers[i].entity.Target() == &entity) return &trackers[i];
    }
    return nullptr;
}

// The last entry moves into the gap, so order is not kept and pointers to trackers may now mean
// another entity. The index must be below count.
template <uint32_t Capacity>
void sTrackerList<Capacity>::RemoveAt(uint32_t index) {
    --count;
    if (index != count) trackers[index] = trackers[count];
    trackers[count] = sTrafficTracker{};
}

template <uint32_t Capacity>
void sTrackerList<Capacity>::Clear() {
    for (uint32_t i = 0; i < count; ++i) trackers[i] = sTrafficTracker{};
    count = 0;
}

// The members are defined in this source file, so other files can link only against the capacities
// instantiated here. A new list size needs its own line.
template struct sTrackerList<sTrafficTrackers::kPeds>;
template struct sTrackerList<sTrafficTrackers::kVehicles>;

// Starts from empty lists, so remembered obstacles and test results are lost and each entity taken
// needs a full test again.
void sTrafficTrackers::Refresh(const sFixedVector& centre) {
    Clear();
    cSectorEntityIterator iterator;
    for (cEntity* entity = iterator.Begin(centre, Units(100), kPedEntityLists | kVehicleEntityLists);
         entity != nullptr; entity = iterator.Next()) {
        if (!entity->IsEnabled()) continue;
        const int64_t distanceSquared = DistanceSquared(entity->GetPosition(), centre);
        // Checked against the exact radius here, so the result does not depend on how closely the
        // iterator keeps to it.
        if (distanceSquared >= kTrackRadiusSquared) continue;
        // The distance itself in 4.12: distance x 4096 in whole units.
        const auto key = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(distanceSquared)));
        const int32_t type = entity->GetTypeId();
        if (IsPedTypeId(type)) {
            peds.Offer(*entity, key);
        } else if (IsVehicleTypeId(type)) {
            vehicles.Offer(*entity, key);
        }
    }
}

namespace {

template <uint32_t Capacity>
void PurgeList(sTrackerList<Capacity>& list) {
    for (uint32_t i = 0; i < list.count;) {
        sTrafficTracker& tracker = list.trackers[i];
        if (tracker.entity.Target() == nullptr) {
            // The last entry now sits at i, so the index stays put and that entry is examined
            // next.
            list.RemoveAt(i);
            continue;
        }
        // needsTest is left as it is: with it at 0, the next query only measures the remembered
        // obstacle again instead of searching both lists.
        tracker.tested = 0;
        tracker.flags &= static_cast<uint8_t>(~sTrafficTracker::kFrameFlags);
        if (tracker.obstacle.Target() == nullptr) tracker.obstacleFound = 0;
        ++i;
    }
}

}  // namespace

void sTrafficTrackers::Purge() {
    PurgeList(peds);
    PurgeList(vehicles);
}

cPlayerRoadContext* GetPlayerRoadContext(int32_t player) {
    cPlayer* entry = PlayerTable().Get(player);
    return entry != nullptr ? &entry->RoadContext() : nullptr;
}

// An untracked entity returns false with out untouched. A tracked one gets out filled even when
// nothing was found; then obstacle is null, and point, vector and sizes may come from an earlier
// hit.
bool QueryObstacleAhead(cPlayerRoadContext* context, const cEntity& entity, sObstacleAhead& out, uint32_t testMask,
                        const cEntity* refresh) {
    sTrafficTracker* tracker = FindTracker(context, entity);
    if (tracker == nullptr) return false;
    sTrafficTrackers& trackers = context->Trackers();
    const cEntity* current = tracker->obstacle.Get<cEntity>();
    const bool refreshing = refresh != nullptr && refresh == current;
    // Once tested is set the stored answer is returned whatever testMask asks for, until a purge,
    // a new obstacle or a matching refresh reopens it.
    if (refreshing || tracker->tested == 0) {
        if (tracker->needsTest != 0 || refreshing) {
            tracker->needsTest = 0;
            ResetTest(*tracker);
            tracker->obstacle.Assign(nullptr);
            if (IsTestable(entity)) {
                // The refresh entity is excluded, so the search looks for a different obstacle. A
                // mask of 0x101 runs both tests: its low byte is 1, and 257 is above 255.
                if ((testMask & 0xFFu) != 0) TestAgainst(*tracker, entity, trackers.vehicles, refresh, nullptr);
                if (testMask > 0xFFu) TestAgainst(*tracker, entity, trackers.peds, refresh, nullptr);
            }
            tracker->tested = 1;
        } else {
            // Short path: only the remembered obstacle is measured again. Both lists are tried
            // because it may be in either, and testMask is not consulted.
            ResetTest(*tracker);
            if (current != nullptr && IsTestable(entity)) {
                TestAgainst(*tracker, entity, trackers.vehicles, nullptr, current);
                TestAgainst(*tracker, entity, trackers.peds, nullptr, current);
            }
        }
    }
    out.point = tracker->obstaclePoint;
    out.vector = tracker->obstacleVector;
    out.obstacle = tracker->obstacleFound != 0 ? tracker->obstacle.Get<cEntity>() : nullptr;
    out.time = tracker->approachTime;
    out.ownSize = tracker->ownSize;
    out.obstacleSize = tracker->obstacleSize;
    return tracker->obstacleFound != 0;
}

void InvalidateTracker(cPlayerRoadContext* context, const cEntity& entity, bool force) {
    sTrafficTracker* tracker = FindTracker(context, entity);
    if (tracker == nullptr) return;
    // tested is not cleared, so an answer already given stays in force and the full search waits
    // for the next purge.
    if (force || tracker->obstacle.Target() == nullptr) tracker->needsTest = 1;
}

void SetTrackerObstacle(cPlayerRoadContext* context, const cEntity& entity, cEntity* obstacle) {
    sTrafficTracker* tracker = FindTracker(context, entity);
    if (tracker == nullptr) return;
    tracker->obstacle.Assign(obstacle);
    // Makes the next query measure the given obstacle. If needsTest is still set, that query does
    // a full search instead and drops it.
    tracker->tested = 0;
}

cEntity* GetNearestOtherVehicle(cPlayerRoadContext* context, const cEntity& entity) {
    sTrafficTracker* tracker = FindTracker(context, entity);
    if (tracker == nullptr) return nullptr;
    if ((tracker->flags & sTrafficTracker::kFlagNearestVehicle) == 0) {
        tracker->nearestVehicle.Assign(NearestOther(context->Trackers().vehicles, entity));
        // Set even when nothing was found, so a null result is also kept until the purge.
        tracker->flags |= sTrafficTracker::kFlagNearestVehicle;
    }
    return tracker->nearestVehicle.Get<cEntity>();
}

// Scans the list on each call; unlike the nearest vehicle, the result is not cached.
cEntity* GetNearestOtherPed(cPlayerRoadContext* context, const cEntity& ped) {
    if (context == nullptr || context->Trackers().peds.Find(ped) == nullptr) return nullptr;
    return NearestOther(context->Trackers().peds, ped);
}

int32_t AlertPedsAround(cPlayerRoadContext* context, int32_t stimulusKind, cEntity* source, const sFixedVector& point,
                        int32_t radius) {
    if (context == nullptr || context->AlertCooldown() != 0) return 0;
    // Started before anyone is visited, so a call that reaches nobody still uses up the cooldown.
    context->SetAlertCooldown(kAlertCooldown);
    // Kinds 0, 1 and 2 become 16, 17 and 18; 3 and above become 0.
    const int32_t kind = stimulusKind < kAlertKinds ? kAlertKindBase + stimulusKind : 0;
    return VisitPedsOnFootAround(point, radius, [source, kind](cPed& ped) {
        if (ped.GetTypeId() != kPlainPedTypeId) return false;
        ped.ReceiveThreatStimulus(source, kind, kAlertValue);
        return true;
    });
}
