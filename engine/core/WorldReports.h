#pragma once
// What the world tells every script process: a kill, an explosion, a ped
// taking a vehicle, the object thrower's throw and a new traffic vehicle.
// The producer builds the record on the stack; the scripts read it during
// the delivery only. Without scripts nobody hears.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/WeakRef.h"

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
};

// The object thrower threw: the thrower's facing (4.12) and how hard.
struct sObjectThrownReport {
    int32_t facingX = 0;
    int32_t facingY = 0;
    int32_t strength = 0;
};

class iWorldReports {
public:
    virtual ~iWorldReports() = default;
    // An entity was killed; killer may be null or dying, weaponType is 29
    // when the killer is not a ped.
    virtual void EntityKilled(cEntity* /*victim*/, cEntity* /*killer*/, int32_t /*weaponType*/) {}
    virtual void Explosion(const sExplosionReport& /*explosion*/) {}
    virtual void VehicleTaken(const sVehicleTakenReport& /*report*/) {}
    virtual void ObjectThrown(const sObjectThrownReport& /*thrown*/) {}
    // Traffic made a vehicle.
    virtual void VehicleCreated(cEntity* /*vehicle*/) {}
};

inline iWorldReports& WorldReports() { return cSeam<iWorldReports>::Get(); }
