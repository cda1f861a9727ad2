#pragma once
// The ambient boat spawner: puts a boat ahead of a player who is out on the
// water, far from any road. It owns at most one boat at a time, weakly; the
// boat lives in the vehicle pool and goes by the usual rules, after which
// the spawner may make another.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

struct sBoatSpawner {
    // Boat models by model counter.
    static constexpr std::array<int32_t, 2> kModels = {35, 44};

    cWeakRef boat;  // the boat this spawner made
    uint8_t enabled = 1;
    int32_t cooldown = 0;  // frames until the next spawn attempt
    uint8_t modelCounter = 0;
};

sBoatSpawner& BoatSpawner();

// Every frame the world runs, once per player (0 or 1); a missing player is
// ignored. Both players share the one spawner.
void UpdateBoatSpawner(int32_t playerIndex);
// Places a boat of the current model at point (x, y) facing heading for the
// player; false, quietly, when it cannot be made now.
bool SpawnAmbientBoat(const sFixedVector& point, int32_t heading, int32_t playerIndex);
// At every shutdown: the boat goes unless a script has taken it over.
void ResetBoatSpawner();
