#pragma once
// The nearest peds and vehicles around a player, kept in its road context:
// the first thing ahead of a tracked entity (a closest-approach test against
// the others), the other tracked vehicle or ped nearest to one, and a threat
// stimulus spread to the peds around a point. Every query answers only for
// entities the context tracks.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPlayerRoadContext;

// Test masks: the low byte asks for vehicles, above 255 for peds.
inline constexpr uint32_t kObstacleVehicles = 0x001;
inline constexpr uint32_t kObstaclePeds = 0x100;

struct sTrafficTracker {
    static constexpr uint8_t kFlagNearestVehicle = 1u << 1;
    static constexpr uint8_t kFlagVelocity = 1u << 2;
    static constexpr uint8_t kFrameFlags = 0x07;
    static constexpr int32_t kNoApproach = 2621440;

    // Distance from the player (4.12) when the tracker was filled.
    int64_t sortKey = 0;
    sFixedVector obstaclePoint{0, 0, 0};
    sFixedVector obstacleVector{0, 0, 0};
    sFixedVector velocity{0, 0, 0};
    int32_t ownSize = 0;
    int32_t obstacleSize = 0;
    cWeakRef entity;
    cWeakRef nearestVehicle;
    cWeakRef obstacle;
    int32_t approachTime = kNoApproach;
    uint8_t flags = 0;
    uint8_t obstacleFound = 0;
    uint8_t tested = 0;
    uint8_t needsTest = 0;
};

template <uint32_t Capacity>
struct sTrackerList {
    static constexpr uint32_t kCapacity = Capacity;

    uint8_t count = 0;
    std::array<sTrafficTracker, Capacity> trackers{};

    // Appends while there is room, else replaces the farthest when key is
    // nearer; null when the entity was not taken.
    sTrafficTracker* Offer(cEntity& entity, int64_t key);
    sTrafficTracker* Find(const cEntity& entity);
    void RemoveAt(uint32_t index);
    void Clear();
};

struct sTrafficTrackers {
    static constexpr uint32_t kPeds = 10;
    static constexpr uint32_t kVehicles = 8;

    sTrackerList<kPeds> peds;
    sTrackerList<kVehicles> vehicles;

    void Clear() {
        peds.Clear();
        vehicles.Clear();
    }
    // Fills both lists from the entities within 100 units of the centre.
    void Refresh(const sFixedVector& centre);
    // Drops trackers whose entity is gone and ends the frame's caches.
    void Purge();
};

struct sObstacleAhead {
    sFixedVector point{};
    sFixedVector vector{};
    cEntity* obstacle = nullptr;
    int32_t time = 0;
    int32_t ownSize = 0;
    int32_t obstacleSize = 0;
};

// The road context of a player; null while the player has none.
cPlayerRoadContext* GetPlayerRoadContext(int32_t player);
// True when an obstacle was found; false when the entity is not tracked.
// refresh: an obstacle whose test is to be run again, or null.
bool QueryObstacleAhead(cPlayerRoadContext* context, const cEntity& entity, sObstacleAhead& out, uint32_t testMask,
                        const cEntity* refresh);
// Marks the entity's tracker for a new test: always with force, else only
// while it holds no obstacle.
void InvalidateTracker(cPlayerRoadContext* context, const cEntity& entity, bool force);
void SetTrackerObstacle(cPlayerRoadContext* context, const cEntity& entity, cEntity* obstacle);
// The tracked vehicle nearest (2-D) to a tracked entity, kept until the next
// purge; null when the entity is not tracked or no other vehicle is.
cEntity* GetNearestOtherVehicle(cPlayerRoadContext* context, const cEntity& entity);
// The tracked ped nearest (2-D) to a tracked ped.
cEntity* GetNearestOtherPed(cPlayerRoadContext* context, const cEntity& ped);
// Hands a threat stimulus to the peds on foot within radius of the point,
// at most once every 30 frames; the number of peds alerted.
int32_t AlertPedsAround(cPlayerRoadContext* context, int32_t stimulusKind, cEntity* source, const sFixedVector& point,
                        int32_t radius);
