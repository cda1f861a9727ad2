#pragma once
// Random traffic: a vehicle of a population category placed on the road
// network out of the player's view, with its driver and task.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPlayerRoadContext;
struct sPopulationRecord;
struct sPopulationSpawner;

// One traffic vehicle of the category near position for the zone: its
// model by the driver the category calls for, a place on the roads round
// the player out of view (or off the road for the police of a wanted
// player), the vehicle of the model's class with its seats and driving
// task, announced to the scripts. True when one was made. A place that is
// not found, lies in another zone set or is taken makes the traffic rest
// (the spawner's back-off), which also relaxes the placement.
bool SpawnTrafficVehicle(sPopulationSpawner& spawner, cPlayerRoadContext& roadContext, const sFixedVector& position,
                         int32_t category, const sPopulationRecord& zone, int32_t zoneIndex);
