#pragma once
// What the movers ask of a player's traffic awareness: the first thing
// ahead of an entity that the player's road context tracks. The trackers
// come with the road context; until then nothing is tracked.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;
class cPlayerRoadContext;

// Test masks: the low byte asks for vehicles, above 255 for peds.
inline constexpr uint32_t kObstacleVehicles = 0x001;
inline constexpr uint32_t kObstaclePeds = 0x100;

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
