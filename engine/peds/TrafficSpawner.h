#pragma once
// Random traffic: a vehicle of a population category placed on the road
// network out of the player's view, with its driver and task.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPlayerRoadContext;
struct sPopulationRecord;
struct sPopulationSpawner;

// One traffic vehicle of the category near position for the zone; true
// when one was made.
bool SpawnTrafficVehicle(sPopulationSpawner& spawner, cPlayerRoadContext& roadContext, const sFixedVector& position,
                         int32_t category, const sPopulationRecord& zone, int32_t zoneIndex);
