#include "engine/peds/TrafficSpawner.h"

// The traffic's models, places and tasks come with its own code; until then
// no vehicle is made.
bool SpawnTrafficVehicle(sPopulationSpawner& /*spawner*/, cPlayerRoadContext& /*roadContext*/,
                         const sFixedVector& /*position*/, int32_t /*category*/, const sPopulationRecord& /*zone*/,
                         int32_t /*zoneIndex*/) {
    return false;
}
