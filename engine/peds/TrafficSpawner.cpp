/*
 * Tries to put one vehicle with a driver into the world for a player and returns true only when it
 * stands there with a task. The driver model and the land or water kind are settled first, then
 * the spawn point, and only then the vehicle model, so nothing is created for a spot that is
 * refused. A failed spot sets trafficBackOff in the spawner, and while that is above zero later
 * attempts search without the player-based placement.
 */
#include "engine/peds/TrafficSpawner.h"

#include "engine/core/WorldReports.h"
#include "engine/core/Zones.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// Police that find no road come this far above the ground off it.
constexpr int32_t kOffRoadDepth = 10240;

}  // namespace

bool SpawnTrafficVehicle(sPopulationSpawner& spawner, cPlayerRoadContext& roadContext, const sFixedVector& position,
                         int32_t category, const sPopulationRecord& zone, int32_t zoneIndex) {
    cPlayer* player = spawner.Player();
    if (player == nullptr) return false;
    RequestPoliceModels(spawner);
    int32_t driverModel = ModelForCategory(spawner, category, zone);
    // A zone whose civilian row gives nobody gives no driver either.
    if (driverModel < 0) return false;
    int32_t kind = kTrafficAny;
    ChooseTrafficModel(spawner, category, driverModel, zone, kind);
    if (!MakeTrafficRoom()) return false;

    const int32_t level = player->Wanted().GetLevel();
    const bool police = category == cPed::kPoliceType;
    // Police at wanted level 0 or 1 are not in a chase; from level 2 they are.
    const bool chase = police && level > 1;
    sRoadQuery query;
    // The vehicles' network: the traffic drives the roads.
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.offScreen = 1;
    query.screenRadius = kTrafficScreenRadius;
    query.heightFilter = kind == kTrafficWater ? sRoadQuery::kWaterOnly
                                               : (kind == kTrafficLand ? sRoadQuery::kLandOnly : sRoadQuery::kAnyHeight);
    if (spawner.trafficBackOff == 0) {
        query.entity = player;
        query.placementMode = sRoadQuery::kPlaceNearEntity;
        if (chase) {
            query.placementMode = sRoadQuery::kPlaceNearEntityOnSide;
            query.side = IsSlowForChase(*player) ? 1 : 0;
        }
    }

    sTrafficSpawnPoint spot;
    if (!FindTrafficSpawnPoint(*player, roadContext, query, position, spot)) {
        // Only chasing police may fall back to a point off the road. For other traffic the attempt
        // ends here and the back-off starts.
        if (!police || level < 2 || !FindOffRoadSpawnPoint(position, query, *player, spot.point, kOffRoadDepth)) {
            spawner.trafficBackOff = sPopulationSpawner::kTrafficBackOff;
            return false;
        }
        // Off the road the unit faces the player.
        const sFixedVector& at = player->GetPosition();
        // The player's position mirrored through the spawn point, because PlaceFacingAway turns
        // the vehicle away from it. With the spot at x = 10 and the player at x = 4 this gives 16,
        // and facing away from 16 looks towards 4.
        spot.headingPoint = {2 * spot.point.x - at.x, 2 * spot.point.y - at.y, spot.point.z};
        spot.a = kNoNodeRef;
        spot.b = kNoNodeRef;
        spot.lane = 0;
        spot.distance = 0;
    }

    const bool sameZoneOnly = NavigationZones().GetFlagForPlayer(spawner.playerIndex);
    // Zones are compared by name, so a spot in another zone of the same name is accepted.
    if (sameZoneOnly && !PopulationZones().SameZoneName(zoneIndex, PopulationZones().FindAtPoint(spot.point))) {
        spawner.trafficBackOff = sPopulationSpawner::kTrafficBackOff;
        return false;
    }
    const int32_t model = PickModelForCategory(spawner, category, zone, driverModel, kind, !sameZoneOnly);
    if (model == kNoVehicleModel) return false;

    cVehicle* vehicle = CreateVehicleOfModel(spawner, model);
    if (vehicle == nullptr) return false;
    vehicle->ResetState();
    vehicle->SetWorldOwned(true);
    PlaceFacingAway(*vehicle, spot);
    // Placing can leave the vehicle dying. It still goes through the steps below but is not
    // reported as created.
    if (vehicle->IsDying()) spawner.trafficBackOff = sPopulationSpawner::kTrafficBackOff;

    vehicle->SetPopulationCategory(static_cast<uint8_t>(category));
    vehicle->SetDefaultPeds(category, driverModel);
    const bool tasked = GiveTrafficTask(spawner, *vehicle, spot.a, spot.b, spot.lane, spot.distance, model, chase);
    const bool made = tasked && !vehicle->IsDying();
    if (made) {
        WorldReports().VehicleCreated(vehicle);
    } else if (!tasked && !vehicle->IsDying()) {
        // One already queued for deletion goes with the deferred list.
        vehicle->Delete(true);
    }
    // Counts down only on attempts that got as far as a vehicle; the early returns leave it alone.
    // A back-off set just above therefore loses one at once.
    if (spawner.trafficBackOff != 0) --spawner.trafficBackOff;
    return made;
}
