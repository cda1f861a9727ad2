#pragma once
// Random traffic: the vehicle class of each model, the creation of
// vehicles for the population (making room in the vehicle pool first), the
// choice of the police vehicle by wanted level, the choice of a traffic
// model for a population category, the search for a place on the road
// network (or off it, for the police) out of the player's view, the seats
// and the driving task of a new vehicle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"
#include "engine/vehicles/VehicleInfo.h"

class cEntity;
class cPlayerRoadContext;
class cVehicle;
struct sPopulationRecord;
struct sPopulationSpawner;
struct sRoadQuery;

// Vehicle models with rules of their own.
inline constexpr int32_t kBasicPoliceCar = 18;  // always resident
inline constexpr int32_t kPoliceCarA = 4;
inline constexpr int32_t kPoliceCarB = 7;
inline constexpr int32_t kPoliceCarC = 34;
inline constexpr int32_t kPoliceHelicopter = 3;
inline constexpr int32_t kPoliceBoat = 37;
inline constexpr int32_t kTaxiModel = 13;
// What a ped type's preference answers when it prefers no model.
inline constexpr int32_t kNoVehiclePreference = 103;
inline constexpr int32_t kNoVehicleModel = cVehicleInfoManager::kNoModel;

// The vehicle kinds of the traffic choice: land, water, either; the model
// cache's kinds, since its resident mix and random models answer in them.
inline constexpr int32_t kTrafficLand = cVehicleInfoManager::kKindLand;
inline constexpr int32_t kTrafficWater = cVehicleInfoManager::kKindWater;
inline constexpr int32_t kTrafficAny = cVehicleInfoManager::kKindAny;

bool IsPoliceModel(int32_t model);
// A police model, or a scripted police level.
bool IsPoliceVehicle(const cVehicle& vehicle);

// ===== Creation =====
// A vehicle of the model's class from the "Vehicle" pool for the player
// (0 or 1), its state refreshed; null when the pool is full. Makes no
// room.
cVehicle* CreateVehicleOfModel(int32_t playerIndex, int32_t model);
cVehicle* CreateVehicleOfModel(const sPopulationSpawner& spawner, int32_t model);
// When the pool or the random vehicle list is full, first destroys the
// lowest-scored random vehicle that is not police-driven, held by a
// script, attached to a ped or the focus entity; then creates the vehicle
// and counts it in the population.
cVehicle* CreateVehicleMakingRoom(int32_t playerIndex, int32_t model);
cVehicle* CreateVehicleMakingRoom(const sPopulationSpawner& spawner, int32_t model);
// The room rule alone: true when the pool and the list have room, or a
// vehicle went to make some.
bool MakeTrafficRoom();
// CreateVehicleMakingRoom that also takes the script's reference.
cVehicle* CreateVehicleMakingRoomForScript(const sPopulationSpawner& spawner, int32_t model);
// A vehicle for the category in the spawner's zone, of a model of the kind
// (land, water, either) its driver calls for, held by the script; null when
// no model qualifies or no room can be made.
cVehicle* CreateVehicleForScript(sPopulationSpawner& spawner, int32_t category, int32_t kind);
// SetPosition, then SetHeading.
void PlaceEntity(cEntity& entity, const sFixedVector& position, int32_t heading);

// ===== Model choices =====
// From wanted level 3 the further police cars are asked for: 4, from 4
// also 34, at 6 also 7.
void RequestPoliceModels(const sPopulationSpawner& spawner);
// The police vehicle for a driver model; mode 1 (water) gives the boat.
int32_t ChoosePoliceVehicle(sPopulationSpawner& spawner, int32_t driverModel, int32_t mode);
// The model (or 103 for no preference, with kind set) and the kind of
// vehicle (land 0, water 1, either 2) the category's driver calls for.
int32_t ChooseTrafficModel(sPopulationSpawner& spawner, int32_t type, int32_t driverModel,
                           const sPopulationRecord& zone, int32_t& kind);
// The vehicle model for the category, or 127; the police's basic car sets
// driverModel to 0. With allowAny a model that is not resident is replaced
// by any resident one of the kind.
int32_t PickModelForCategory(sPopulationSpawner& spawner, int32_t type, const sPopulationRecord& zone,
                             int32_t& driverModel, int32_t kind, bool allowAny);

// ===== Places =====
// A traffic place must be out of view by this much.
inline constexpr int32_t kTrafficScreenRadius = 5 * kFixedOne;
// Below this speed a chasing unit comes on the player's side of the road.
inline constexpr int32_t kSlowChaseSpeed = 81920;
struct sTrafficSpawnPoint {
    sFixedVector point{};
    // The vehicle faces away from it.
    sFixedVector headingPoint{};
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t lane = 0;
    // Along a to b (4.12).
    int32_t distance = 0;
    bool twoWay = false;
};
// A point where a listed road link crosses the query's circle around
// position, with a lane and the distance along the link.
bool FindTrafficSpawnPoint(const cEntity& player, cPlayerRoadContext& roadContext, const sRoadQuery& query,
                           const sFixedVector& position, sTrafficSpawnPoint& out);
// Puts the vehicle at the point, facing away from the heading point.
void PlaceFacingAway(cVehicle& vehicle, const sTrafficSpawnPoint& spot);
// The player's speed (the length of its velocity) is below kSlowChaseSpeed.
bool IsSlowForChase(const cEntity& player);
// A point in a random direction at the query's minimum distance from
// origin, on ground that suits the query's height filter, out of view and
// reachable from the player, depth above the ground. Gives up after two
// refused places or kMaxOffRoadTries tries in all, whichever comes first.
inline constexpr int32_t kMaxOffRoadTries = 8;
bool FindOffRoadSpawnPoint(const sFixedVector& origin, const sRoadQuery& query, const cEntity& player,
                           sFixedVector& out, int32_t depth);

// ===== Seats and task =====
// Sets the seats the seat code fills (1 driver, 3 with a front passenger,
// 9 with a rear one) or makes the driver now; false when a driver that
// must be made is missing.
bool FillSeats(cVehicle& vehicle, int32_t model, bool chase);
// Gives the vehicle its driving task; false (the vehicle untouched by the
// task) when the place is taken or the task is refused.
bool GiveTrafficTask(sPopulationSpawner& spawner, cVehicle& vehicle, AINodeRef a, AINodeRef b, int32_t lane,
                     int32_t distance, int32_t model, bool chase);
