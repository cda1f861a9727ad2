#pragma once
// Searches of a Location for a vehicle, dynamic prop or ped: the first
// entity of the resident sectors touching the Location's bounding circle
// whose position is inside (tolerance 1.0) and that passes the filters.
// Entities being deleted or faded out never qualify; nor do hidden ones.
// Each answers an empty handle when nothing qualifies.

#include <cstdint>

#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"

class Location;

namespace search {

// Ped type of the police.
inline constexpr int32_t kPoliceType = 10;

// allowDead: dead ones count too; allowHeld: ones some script holds too.
Vehicle FindVehicleInLocation(const Location& location, bool allowDead, bool allowHeld);
Vehicle FindOtherVehicleInLocation(const Location& location, const Vehicle& skip, bool allowDead, bool allowHeld);
DynamicProp FindDynamicPropInLocation(const Location& location, bool allowDead, bool allowHeld);

// Peds on foot first (players never); with alsoInVehicles, when none is
// found, the driver of a vehicle inside that passes the same tests (its
// driver's type against the type filter). skipAttractorUsers leaves out
// peds using an attractor.
Ped FindPedInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                      bool skipAttractorUsers);
Ped FindCopInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                      bool skipAttractorUsers);
Ped FindPedOfTypeInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                            int32_t pedType, bool skipAttractorUsers);
// taskKind: a task type the ped (or the vehicle's own task holder) runs.
Ped FindPedWithTaskInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                              int32_t taskKind, int32_t pedType, bool skipAttractorUsers);

}  // namespace search
