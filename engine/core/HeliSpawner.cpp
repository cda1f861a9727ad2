/*
 * Puts an ambient helicopter beside a route segment near the player and keeps it flying.
 * UpdateHeliSpawner runs down the cooldown and searches a few segments; on a match StartOnSegment
 * works out a place and SpawnAmbientHeli makes the helicopter. They share one sHeliSpawner, whose
 * activeSegment holds back new searches until the reference to the helicopter comes up empty.
 * ResetHeliSpawner loads the route file, and without segments an update does nothing.
 */
#include "engine/core/HeliSpawner.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t kSearchesPerFrame = 5;
constexpr int64_t kNearStart = 400 * kFixedOne;
constexpr int64_t kNearLineSquared = int64_t{25 * kFixedOne} * (25 * kFixedOne);
constexpr int64_t kOnLineSquared = 16777216;  // 1.0 squared
constexpr int32_t kAheadFactor = 1843;        // 0.9, shifted by 11
constexpr int32_t kAheadMargin = 5 * kFixedOne;
constexpr int32_t kSideOffset = 40;
constexpr int32_t kFlyingHeight = 13 * kFixedOne;
constexpr int32_t kFlyingSpeed = 35;
constexpr uint16_t kHeliProofs = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8);
constexpr int32_t kHeliRadius = 10 * kFixedOne;
constexpr int32_t kResetCooldown = 600;
constexpr int32_t kMinCooldown = 601;
constexpr uint32_t kCooldownSpread = 450;
constexpr const char* kRouteFile = "helis.ltr";

int64_t Dot(const sShortVector& a, const sFixedVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// A cheap test comes first: a start point 400 units or more away on x or y rules the segment out
// before the projection. The rest must pass less than 25 units from the position, compared as
// squares in 64 bits because 102400 squared is over ten billion.
bool IsNearSegment(const sFixedVector& position, const sRouteSegment& segment) {
    if (std::llabs(int64_t{position.x} - segment.start.x) >= kNearStart) return false;
    if (std::llabs(int64_t{position.y} - segment.start.y) >= kNearStart) return false;
    sFixedVector closest{};
    return ClosestPointOnSegment(position, segment.start, segment.end, closest) < kNearLineSquared;
}

// The unit direction from start to end. Route files may hold any 32-bit
// points, so the difference is taken in 64 bits and halved when it would
// not fit; the direction stays the same.
sFixedVector Direction(const sRouteSegment& segment) {
    int64_t d[3] = {int64_t{segment.end.x} - segment.start.x, int64_t{segment.end.y} - segment.start.y,
                    int64_t{segment.end.z} - segment.start.z};
    constexpr int64_t kLimit = INT32_MAX;
    // Two 32-bit coordinates differ by at most 4294967295, and half of that is 2147483647, so one
    // halving is enough. All three parts are halved together to keep their ratio.
    if (std::llabs(d[0]) > kLimit || std::llabs(d[1]) > kLimit || std::llabs(d[2]) > kLimit) {
        for (int64_t& c : d) c /= 2;
    }
    sFixedVector direction{static_cast<int32_t>(d[0]), static_cast<int32_t>(d[1]), static_cast<int32_t>(d[2])};
    NormaliseVector(direction, direction);
    return direction;
}

// Up to five segments past the cursor; the cursor stays on a match, or
// where the search got to.
bool FindNearSegment(sHeliSpawner& spawner, const sFixedVector& position) {
    const auto count = static_cast<int32_t>(spawner.segments.size());
    for (int32_t i = 0; i < kSearchesPerFrame; ++i) {
        // The cursor moves before the test, so a search resumes after the segment tried last; with
        // 12 segments a full round takes three calls. The count must not be 0, which
        // UpdateHeliSpawner checks beforehand.
        spawner.segmentCursor = (spawner.segmentCursor + 1) % count;
        if (IsNearSegment(position, spawner.segments[spawner.segmentCursor])) return true;
    }
    return false;
}

// Places a helicopter beside the matched segment, ahead of the player.
void StartOnSegment(sHeliSpawner& spawner, const cEntity& player, int32_t playerIndex) {
    const sRouteSegment& segment = spawner.segments[spawner.segmentCursor];
    // Claimed before a place is found; both ways out without a helicopter set it back to
    // kNoSegment.
    spawner.activeSegment = spawner.segmentCursor;

    const sFixedVector& position = player.GetPosition();
    const sShortVector forward = player.GetForward();
    sFixedVector direction = Direction(segment);
    // A segment may run against the player's facing; turning the direction round makes the lead
    // below point the way the player looks.
    if (Dot(forward, direction) < 0) direction = {-direction.x, -direction.y, -direction.z};

    const sFixedVector velocity = GetEntityVelocity(player);
    int64_t ahead = 0;
    if (Dot(forward, velocity) >= 0) {
        const auto square = [](int32_t c) { return static_cast<uint64_t>(int64_t{c} * c); };
        const auto speed =
            static_cast<int64_t>(IntegerSqrt(square(velocity.x) + square(velocity.y) + square(velocity.z)));
        // A player at rest gets the bare 5 units, and one moving backwards gets no lead. At a
        // speed of 40960 (10.0) the lead is 36860 + 20480 = 57340, about 14 units.
        ahead = ((speed * kAheadFactor) >> 11) + kAheadMargin;
    }

    sFixedVector closest{};
    ClosestPointOnSegment(position, segment.start, segment.end, closest);
    const sFixedVector target{closest.x + static_cast<int32_t>((ahead * direction.x) >> kFixedShift),
                              closest.y + static_cast<int32_t>((ahead * direction.y) >> kFixedShift),
                              closest.z + static_cast<int32_t>((ahead * direction.z) >> kFixedShift)};
    sFixedVector onLine{};
    if (ClosestPointOnSegment(target, segment.start, segment.end, onLine) > kOnLineSquared) {
        // The point ahead lies beyond the segment's end.
        spawner.activeSegment = sHeliSpawner::kNoSegment;
        return;
    }

    const int32_t side = (FrameCounter() & 1u) != 0 ? 1 : -1;
    // (y, -x) is at right angles to the direction, so on a level segment the point lies 40 units
    // to one side. The frame's parity picks the side, and the heading below takes the same sign,
    // so changing sides also reverses the heading.
    const sFixedVector point{onLine.x + side * kSideOffset * direction.y,
                             onLine.y - side * kSideOffset * direction.x, onLine.z};
    const int32_t sideY = side * direction.y;
    const int32_t sideX = side * direction.x;
    const int32_t heading = -FixedAtan2(sideY, sideX);
    if (SpawnAmbientHeli(point, heading, playerIndex)) {
        // Only a success starts the cooldown. After a refused spawn it is still 0, so the search
        // goes on at the next update.
        spawner.cooldown = kMinCooldown + Random16A(kCooldownSpread);
    } else {
        spawner.activeSegment = sHeliSpawner::kNoSegment;
    }
}

}  // namespace

sHeliSpawner& HeliSpawner() {
    static sHeliSpawner spawner;
    return spawner;
}

void UpdateHeliSpawner(int32_t playerIndex) {
    const cEntity* player = PlayerTable().Get(playerIndex);
    sHeliSpawner& spawner = HeliSpawner();
    if (player == nullptr || spawner.segments.empty()) return;

    // A running cooldown lets the search happen only on its last frame.
    bool search = spawner.activeSegment == sHeliSpawner::kNoSegment;
    if (spawner.cooldown > 0) {
        const int32_t before = spawner.cooldown--;
        // The cooldown also runs while a helicopter is up. Once it is 0 it no longer holds the
        // search back, and each update without an active segment looks again.
        search = search && before == 1;
    }
    if (search && FindNearSegment(spawner, player->GetPosition())) {
        StartOnSegment(spawner, *player, playerIndex);
    }

    if (spawner.activeSegment == sHeliSpawner::kNoSegment) return;
    auto* heli = spawner.helicopter.Get<cHeli>();
    if (heli == nullptr) {
        spawner.activeSegment = sHeliSpawner::kNoSegment;
    } else if (heli->IsAlive()) {
        const sShortVector forward = heli->GetForward();
        heli->SetVelocity({kFlyingSpeed * forward.x, kFlyingSpeed * forward.y, kFlyingSpeed * forward.z});
    }
}

bool SpawnAmbientHeli(const sFixedVector& point, int32_t heading, int32_t playerIndex) {
    if (EntityPool(kVehiclePool).FreeCount() == 0) return false;
    sHeliSpawner& spawner = HeliSpawner();
    const int32_t model = sHeliSpawner::kModels[spawner.modelCounter % sHeliSpawner::kModels.size()];
    VehicleInfoManager().RequestModel(model, true);
    // Returning here leaves modelCounter as it was, so the next attempt asks for the same model
    // again.
    if (!VehicleInfoManager().IsModelResident(model)) return false;
    // The point's z is dropped: the helicopter starts at 13 units whatever the height of the
    // route.
    const sFixedVector position{point.x, point.y, kFlyingHeight};
    if (!SectorGrid().IsSectorLoadedAt(position.x, position.y)) return false;

    auto* heli = cHeli::Create(model, static_cast<uint8_t>(playerIndex));
    if (heli == nullptr) return false;
    spawner.helicopter.Assign(heli);
    heli->SetPosition(position);
    heli->SetHeading(heading);
    heli->SetProofFlags(kHeliProofs);
    heli->SetRadius(kHeliRadius);
    heli->SetHeliState(0);
    spawner.modelCounter = static_cast<uint8_t>((spawner.modelCounter + 1) % sHeliSpawner::kModels.size());
    return true;
}

void ResetHeliSpawner() {
    sHeliSpawner& spawner = HeliSpawner();
    spawner.cooldown = kResetCooldown;
    spawner.segmentCursor = 0;
    // The spawner never took a counted reference: the helicopter goes once,
    // and one already queued for deletion is not queued again.
    if (auto* heli = spawner.helicopter.Get<cEntity>(); heli != nullptr && !heli->IsDying()) {
        heli->Delete(false);
    }
    spawner.helicopter.Assign(nullptr);
    spawner.activeSegment = sHeliSpawner::kNoSegment;
    // A missing or refused file leaves the spawner idle.
    if (spawner.segments.empty()) LoadRouteFile(kRouteFile, spawner.segments);
}
