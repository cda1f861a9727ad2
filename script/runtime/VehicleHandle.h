#pragma once
// The script handle of a vehicle. What exists so far is what the
// broadcasts hand to the script processes: the vehicle, held weakly, so a
// handle of a vehicle that is gone reads none.

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"

class Vehicle {
public:
    Vehicle() = default;
    explicit Vehicle(cEntity* vehicle) { mVehicle.Assign(vehicle); }

    // Null once the vehicle is gone, or for an empty handle.
    cEntity* GetEntity() const { return mVehicle.Get<cEntity>(); }
    bool IsValid() const { return GetEntity() != nullptr; }

    // --- seats, state, attributes and events ---

    // --- driving and the other vehicle tasks ---

private:
    cWeakRef mVehicle;
};
