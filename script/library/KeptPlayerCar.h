#pragma once
// The car the garages keep for the player (the one he last drove), as a
// cut-scene's bookends use it: it stands in for the player's own car while
// he is on foot, and a clearing sweep moves it out of the way. The mission
// flow's car preserver answers once the game is wired; with none no car is
// kept.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/Location.h"
#include "script/runtime/VehicleHandle.h"

class iKeptPlayerCar {
public:
    virtual ~iKeptPlayerCar() = default;
    // Invalid when no car is kept.
    virtual Vehicle KeptCar() const { return Vehicle(); }
    // Moves the kept car to the point and heading when it stands in the
    // area; nothing otherwise.
    virtual void MoveIfInArea(const Location& /*area*/, const sFixedVector& /*point*/, int32_t /*heading*/) {}
};
