/*
 * Picks the road-wandering task for a vehicle's driver: the civilian one unless the model is a
 * police one, and otherwise by vehicle type, with helicopters and boats getting their own.
 */
#include "engine/ai/DefaultDrivingTask.h"

#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/WanderRoads.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"

namespace {

constexpr uint32_t kPoliceOptions = 1595;
constexpr int32_t kHeliTypeId = 44;

}  // namespace

iAITask* BuildVehicleDrivingTask(cVehicle& vehicle, uint32_t options, bool forceCivilian) {
    // The caller's options reach only the civilian wanderer; the police tasks get kPoliceOptions
    // instead.
    if (forceCivilian || !vehicle.IsPoliceModel()) return new cWanderRoads(options);
    cEntity* player = PlayerTable().Get(vehicle.GetPlayerIndex());
    if (vehicle.GetTypeId() == kHeliTypeId) return new cHeliEnforcerWanderRoads(player, kPoliceOptions);
    if (IsBoatTypeId(vehicle.GetTypeId())) return new cBoatEnforcerWanderRoads(player, kPoliceOptions);
    return new cEnforcerWanderRoads(&vehicle, kPoliceOptions, 1);
}

bool OffersDrivingTask(const cVehicle&) { return true; }
