#pragma once
// The ambient helicopter spawner: when a player comes near one of the
// helicopter routes of "helis.ltr", it puts a helicopter beside the route
// ahead of the player and keeps it flying straight on. It owns at most one
// helicopter at a time, weakly; the helicopter lives in the vehicle pool.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/RouteFile.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

struct sHeliSpawner {
    // Helicopter models by model counter.
    static constexpr std::array<int32_t, 3> kModels = {95, 45, 3};
    static constexpr int32_t kNoSegment = -1;

    cWeakRef helicopter;
    int32_t cooldown = 0;        // frames until the next search
    int32_t segmentCursor = 0;   // last route segment examined
    int32_t activeSegment = 0;   // segment of the living helicopter, kNoSegment when none
    // The route, read once; empty until it is loaded (the count is its size).
    std::vector<sRouteSegment> segments;
    uint8_t modelCounter = 0;
};

sHeliSpawner& HeliSpawner();

// Every frame the world runs, once per player (0 or 1); a missing player or
// a route not loaded leaves it idle. Both players share the one spawner.
void UpdateHeliSpawner(int32_t playerIndex);
// Places a helicopter of the current model at point (x, y) at flying height,
// facing heading, for the player; false, quietly, when it cannot be made now.
bool SpawnAmbientHeli(const sFixedVector& point, int32_t heading, int32_t playerIndex);
// At every shutdown: the helicopter goes, and the route is read the first
// time.
void ResetHeliSpawner();
