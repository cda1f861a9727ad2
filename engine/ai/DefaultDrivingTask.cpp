#include "engine/ai/DefaultDrivingTask.h"

#include <algorithm>
#include <array>

#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/WanderRoads.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// The police cars, helicopter and boat.
constexpr std::array<int32_t, 6> kPoliceModels = {3, 4, 7, 18, 34, 37};
constexpr uint32_t kPoliceOptions = 1595;
constexpr int32_t kHeliTypeId = 44;

bool IsPoliceUnit(const cVehicle& vehicle) {
    return std::find(kPoliceModels.begin(), kPoliceModels.end(), vehicle.GetModel()) != kPoliceModels.end();
}

}  // namespace

iAITask* BuildVehicleDrivingTask(cVehicle& vehicle, uint32_t options, bool forceCivilian) {
    if (forceCivilian || !IsPoliceUnit(vehicle)) return new cWanderRoads(options);
    cEntity* player = PlayerTable().Get(vehicle.GetPlayerIndex());
    if (vehicle.GetTypeId() == kHeliTypeId) return new cHeliEnforcerWanderRoads(player, kPoliceOptions);
    if (IsBoatTypeId(vehicle.GetTypeId())) return new cBoatEnforcerWanderRoads(player, kPoliceOptions);
    return new cEnforcerWanderRoads(&vehicle, kPoliceOptions, 1);
}

bool OffersDrivingTask(const cVehicle&) { return true; }
