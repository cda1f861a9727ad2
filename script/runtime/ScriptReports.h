#pragma once
// The records that the world's broadcasts hand to every script process:
// built on the stack by the producer, read during the broadcast only.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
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
    // Held weakly: the producer's record must not hold the vehicle for
    // scripts (a script reference pins it, and the last one going may hand
    // it back or delete it), and a vehicle that went before the delivery
    // reads as none. Receivers take their handle on delivery.
    cWeakRef vehicle;

    void SetVehicle(cEntity* taken) { vehicle.Assign(taken); }
    // A handle on the vehicle, empty when it is gone; a vehicle that scripts
    // hold already keeps its world-owned mark.
    Vehicle GetVehicle() const { return Vehicle::Delivered(vehicle.Get<cEntity>()); }
};

// The object thrower threw: the thrower's facing (4.12) and how hard.
struct sObjectThrownReport {
    int32_t facingX = 0;
    int32_t facingY = 0;
    int32_t strength = 0;
};
