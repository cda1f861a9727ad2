#pragma once
// The records that the world's broadcasts hand to every script process:
// built on the stack by the producer, read during the broadcast only.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/VehicleHandle.h"

// A new explosion (AddExplosion).
struct sExplosionReport {
    sFixedVector position{};
    int32_t kind = 0;
};

// A ped took a vehicle.
struct sVehicleTakenReport {
    sFixedVector position{};
    uint8_t points = 0;
    // The vehicle carries a scripted police level.
    uint8_t scriptedPolice = 0;
    Vehicle vehicle;
};

// The object thrower threw: the thrower's facing (4.12) and how hard.
struct sObjectThrownReport {
    int32_t facingX = 0;
    int32_t facingY = 0;
    int32_t strength = 0;
};
