#pragma once
// The vehicle behind an entity of a script handle: null for an empty handle
// or an entity that is no vehicle.

#include "engine/core/Entity.h"
#include "engine/vehicles/Vehicle.h"

inline cVehicle* AsVehicle(cEntity* entity) { return dynamic_cast<cVehicle*>(entity); }
