/*
 * Chooses, builds, places, crews and sets driving the vehicles of random traffic, civilian and
 * police alike. A kind and model are picked from the driver's preference, the zone's row or the
 * wanted level, a point is found on the road links or off the road, and the vehicle is created and
 * moved there. Only then may it get its seats and task, because the last step tests for collisions
 * at the vehicle's current position. The spawner passes the player, the helicopter cooldown and
 * the player index between these steps. Models that are not resident are requested and replaced or
 * given up for now, so a later attempt can use them.
 */
#include "engine/peds/TrafficVehicles.h"

#include <algorithm>
#include <array>

#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/core/Zones.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationMix.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/RoadQuery.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"

namespace {

// Membership here decides more than a name: GiveTrafficTask gives these models an enforcer task,
// and any other model a civilian one unless the vehicle has a scripted police level.
constexpr std::array<int32_t, 6> kPoliceModels = {kPoliceHelicopter, kPoliceCarA, kPoliceCarB,
                                                  kBasicPoliceCar,   kPoliceCarC, kPoliceBoat};

// Vehicle-info categories.
constexpr uint16_t kCategoryRoad = 0;
constexpr uint16_t kCategoryBike = 1;
constexpr uint16_t kCategoryBoat = 2;
constexpr uint16_t kCategoryJetSki = 3;
constexpr uint16_t kCategoryHelicopter = 4;
constexpr uint16_t kCategoryTank = 5;
// The special road vehicles.
constexpr int32_t kFireTruckModel = 6;
// These models share the road category with ordinary cars but have classes of their own, so
// BuildVehicleOfClass must tell them apart by model number.
constexpr int32_t kTankerModel = 15;
constexpr int32_t kHaulerModel = 19;
constexpr int32_t kBulldozerModel = 33;

constexpr int32_t kCivilianType = 1;
constexpr int32_t kPoliceType = cPed::kPoliceType;

// A roll gives 0 to 99. Values 0 to 49 bring the helicopter and 50 to 99 the basic car, an even
// chance.
constexpr uint32_t kRollRange = 100;
constexpr uint32_t kHelicopterRollAbove = 49;
constexpr int32_t kFirstHelicopterLevel = 3;

// The driving tasks' option word, also their form without nodes.
constexpr uint32_t kDrivingOptions = kTaskOptionsCommon;
constexpr uint8_t kTrafficSpeedClass = 6;
// The helicopter takes no damage from non-player attackers nor from
// vehicle hits and rams.
constexpr uint16_t kHelicopterProofs = (1u << 4) | (1u << 10);
// The test only has to answer whether the place is taken, so it can stop at the first hit.
constexpr uint32_t kPlaceTestFlags = collision::kStopAtFirst | collision::kDummyPhysicals;

// Seat masks.
constexpr uint8_t kSeatsDriver = 1;
// Bit n stands for seat n, with the driver in seat 0: 3 is seats 0 and 1, 9 is seats 0 and 3.
constexpr uint8_t kSeatsDriverAndFront = 3;
constexpr uint8_t kSeatsDriverAndRear = 9;
// These two are values of the taxi-passenger setting, not seat masks.
constexpr uint8_t kTaxiNoPassenger = 1;
constexpr uint8_t kTaxiRearPassenger = 2;

// Off-road search.
constexpr int32_t kHalfTurnRadians = 12867;  // pi in 4.12
// Twice the half turn, so that a roll below it minus the half turn covers -12867 to 12866.
constexpr uint32_t kFullTurnRadians = 25734;
// Half a unit in 4.12, so the ground probe starts a little above the origin's height.
constexpr int32_t kGroundProbeLift = 2048;
// Ground heights in this band are refused without counting: water cells
// report heights there.
constexpr int32_t kRefusedGroundLow = -28466;
constexpr int32_t kRefusedGroundHigh = -205;
// Places refused by the height filter, the view or a sweep count towards this limit; those in the
// refused height band use up only a try.
constexpr int32_t kOffRoadCountedFailures = 2;
constexpr int32_t kSweepRadius = 4 * kFixedOne;
constexpr uint32_t kSweepFlags = 0x80000f0c;
// 30 units in 4.12: the height from which the space above a place is swept.
constexpr int32_t kDropHeight = 0x1e000;

// Traffic spawn points: the road must be clear this far around the point.
constexpr int32_t kTrafficFreeSpace = 5 * kFixedOne;
// Lanes run from 0 to 5, with 0 to 2 on the first side of the link and 3 to 5 on the other.
// Choosing among three therefore keeps a vehicle on the first side.
constexpr int32_t kLaneChoices = 6;
constexpr int32_t kChaseLaneChoices = 3;
constexpr int32_t kFirstOtherSideLane = 3;
constexpr int32_t kLastLane = 5;

// A missing player counts as level 0, so callers need no test of their own.
int32_t WantedLevel(const sPopulationSpawner& spawner) {
    const cPlayer* player = spawner.Player();
    return player != nullptr ? player->Wanted().GetLevel() : 0;
}

// A zone's vehicle row, or kNoRow for none and for rows the table does not
// have.
int32_t ZoneVehicleRow(const sPopulationRecord& zone) {
    return zone.group < cPopulationInfo::kVehicleRows ? zone.group : cPopulationInfo::kNoRow;
}

// A resident model, or the request for it and the basic police car.
int32_t ResidentOrBasicCar(int32_t model) {
    // The request serves later spawns only. This call answers with the basic car at once instead
    // of waiting for the model.
    cVehicleInfoManager& models = VehicleInfoManager();
    if (models.IsModelResident(model)) return model;
    models.RequestModel(model, false);
    return kBasicPoliceCar;
}

// The helicopter alone takes the player index at construction; the other classes get it afterwards
// from CreateVehicleOfModel. An unknown category builds an ordinary car. The result may be null.
cVehicle* BuildVehicleOfClass(int32_t model, uint8_t playerIndex) {
    switch (VehicleInfoManager().GetInfoCategory(model)) {
        case kCategoryRoad:
            switch (model) {
                case kFireTruckModel: return cFireTruck::Create(model);
                case kTankerModel: return cTanker::Create(model);
                case kHaulerModel: return cHauler::Create(model);
                case kBulldozerModel: return cBulldozer::Create(model);
                default: return cCar::Create(model);
            }
        case kCategoryBike: return cBike::Create(model);
        case kCategoryBoat: return model == kPoliceBoat ? cPoliceBoat::Create(model) : cBoat::Create(model);
        case kCategoryJetSki: return cJetSki::Create(model);
        case kCategoryHelicopter: return cHeli::Create(model, playerIndex);
        case kCategoryTank: return cTank::Create(model);
        default: return cCar::Create(model);
    }
}

sFixedVector Minus(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

bool IsPoliceModel(int32_t model) {
    return std::find(kPoliceModels.begin(), kPoliceModels.end(), model) != kPoliceModels.end();
}

// A civilian model with a scripted police level passes as well, so this is a wider test than the
// one on the model.
bool IsPoliceVehicle(const cVehicle& vehicle) { return IsPoliceModel(vehicle.GetModelIndex(false)) || (vehicle.IsPretendCop() != 0); }

// ===== Creation =====

cVehicle* CreateVehicleOfModel(int32_t playerIndex, int32_t model) {
    const auto player = static_cast<uint8_t>(playerIndex);
    cVehicle* vehicle = BuildVehicleOfClass(model, player);
    // No room is made here and nothing is retried. Callers that may meet a full pool go through
    // CreateVehicleMakingRoom.
    if (vehicle == nullptr) return nullptr;
    vehicle->SetVehicleCategory(VehicleInfoManager().GetInfoCategory(model));
    vehicle->SetPlayerIndex(player);
    vehicle->RefreshModelState();
    return vehicle;
}

cVehicle* CreateVehicleOfModel(const sPopulationSpawner& spawner, int32_t model) {
    return CreateVehicleOfModel(spawner.playerIndex, model);
}

cVehicle* CreateVehicleMakingRoom(int32_t playerIndex, int32_t model) {
    // Room has to come first, since creation itself frees nothing. Creation can still answer null
    // afterwards, so the ownership mark waits for a real vehicle.
    if (!MakeTrafficRoom()) return nullptr;
    cVehicle* vehicle = CreateVehicleOfModel(playerIndex, model);
    if (vehicle != nullptr) vehicle->SetWorldOwned(true);
    return vehicle;
}

cVehicle* CreateVehicleMakingRoom(const sPopulationSpawner& spawner, int32_t model) {
    return CreateVehicleMakingRoom(spawner.playerIndex, model);
}

cVehicle* CreateVehicleMakingRoomForScript(const sPopulationSpawner& spawner, int32_t model) {
    cVehicle* vehicle = CreateVehicleMakingRoom(spawner, model);
    // The reference is taken only on a vehicle that exists, so a null result leaves the script
    // nothing to release.
    if (vehicle != nullptr) vehicle->AddScriptRef();
    return vehicle;
}

cVehicle* CreateVehicleForScript(sPopulationSpawner& spawner, int32_t category, int32_t kind) {
    int32_t zoneIndex = 0;
    const sPopulationRecord& zone = spawner.ZoneRecord(zoneIndex);
    int32_t driverModel = ModelForCategory(spawner, category, zone);
    // A negative driver model means the category has no driver to offer, and no vehicle is tried.
    if (driverModel < 0) return nullptr;
    // PickModelForCategory may change driverModel, which is why it is a variable here, but only
    // the vehicle model is used afterwards.
    const int32_t model = PickModelForCategory(spawner, category, zone, driverModel, kind, true);
    if (model == kNoVehicleModel) return nullptr;
    return CreateVehicleMakingRoomForScript(spawner, model);
}

void PlaceEntity(cEntity& entity, const sFixedVector& position, int32_t heading) {
    entity.SetPosition(position);
    entity.SetHeading(heading);
}

// ===== Model choices =====

void RequestPoliceModels(const sPopulationSpawner& spawner) {
    const int32_t level = WantedLevel(spawner);
    cVehicleInfoManager& models = VehicleInfoManager();
    // Asking ahead lets ChoosePoliceVehicle find these cars resident; until they are, it falls
    // back on the basic car.
    const auto request = [&models](int32_t model) {
        if (!models.IsModelResident(model)) models.RequestModel(model, false);
    };
    if (level >= 3) request(kPoliceCarA);
    if (level >= 4) request(kPoliceCarC);
    if (level >= cWanted::kMaxLevel) request(kPoliceCarB);
}

int32_t ChoosePoliceVehicle(sPopulationSpawner& spawner, int32_t driverModel, int32_t mode) {
    // The boat is answered whether or not it is resident. PickModelForCategory checks that
    // afterwards and may replace or drop it.
    if (mode == kTrafficWater) return kPoliceBoat;
    const cPlayer* player = spawner.Player();
    // While these conditions hold, the driver model has no say: the answer is the helicopter or
    // the basic car.
    if (player != nullptr && player->Wanted().GetLevel() >= kFirstHelicopterLevel && spawner.helicopterCooldown == 0 &&
        !IsWantedRestrained(player->Wanted())) {
        cVehicleInfoManager& models = VehicleInfoManager();
        if (!models.IsModelResident(kPoliceHelicopter)) {
            // The cooldown stays at zero on this path, so the helicopter can be tried again at the
            // next call once its model has arrived.
            models.RequestModel(kPoliceHelicopter, false);
            return kBasicPoliceCar;
        }
        // The cooldown starts before the roll, so a roll that gives a car also delays the next
        // helicopter.
        spawner.helicopterCooldown = sPopulationSpawner::kHelicopterCooldown;
        return Random64A(kRollRange) > kHelicopterRollAbove ? kBasicPoliceCar : kPoliceHelicopter;
    }
    // Driver models 1, 2 and 3 go with cars 7, 34 and 4. Any other driver gets the basic car.
    switch (driverModel) {
        case 1: return ResidentOrBasicCar(kPoliceCarB);
        case 2: return ResidentOrBasicCar(kPoliceCarC);
        case 3: return ResidentOrBasicCar(kPoliceCarA);
        default: return kBasicPoliceCar;
    }
}

int32_t ChooseTrafficModel(sPopulationSpawner& spawner, int32_t type, int32_t driverModel,
                           const sPopulationRecord& zone, int32_t& kind) {
    // The kind is set on every path, even when the answer is kNoVehiclePreference. Without a
    // preference the caller has a kind to search for but still needs PickModelForCategory for the
    // model.
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(type, driverModel);
    const int32_t preferred = record != nullptr ? PickVehicleModel(*record) : kNoVehiclePreference;
    cVehicleInfoManager& models = VehicleInfoManager();
    if (preferred != kNoVehiclePreference) {
        kind = models.IsWaterModel(preferred) ? kTrafficWater : kTrafficLand;
        return preferred;
    }
    const int32_t row = ZoneVehicleRow(zone);
    // Without a usable row there is no zone mix to go by, so the kind follows what is resident
    // now.
    if (row == cPopulationInfo::kNoRow) {
        kind = models.GetResidentKinds();
        return preferred;
    }
    if (type != kPoliceType) {
        kind = PopulationInfo().GetRowVehicleMix(row);
        return preferred;
    }
    // Police ignore the row's mix: they come by land unless a wanted player's controlling entity
    // is in the water.
    kind = kTrafficLand;
    cPlayer* player = spawner.Player();
    if (player != nullptr && player->Wanted().GetLevel() > 0) {
        const cEntity* outer = player->GetControllingEntity();
        if (outer != nullptr && outer->IsInWater()) {
            if (!models.IsModelResident(kPoliceBoat)) models.RequestModel(kPoliceBoat, false);
            // The kind becomes water even while the boat is still only requested.
            kind = kTrafficWater;
        }
    }
    return preferred;
}

int32_t PickModelForCategory(sPopulationSpawner& spawner, int32_t type, const sPopulationRecord& zone,
                             int32_t& driverModel, int32_t kind, bool allowAny) {
    // The driver's own preference wins. After it come the police choice, the zone's row for
    // civilians, and any resident model of the kind for the rest.
    const sPedInfoRecord* driver = PedInfo().GetPedInfoRecord(type, driverModel);
    int32_t model = driver != nullptr ? PickVehicleModel(*driver) : kNoVehiclePreference;
    cVehicleInfoManager& models = VehicleInfoManager();
    if (model == kNoVehiclePreference) {
        const int32_t row = ZoneVehicleRow(zone);
        if (type == kPoliceType) {
            model = ChoosePoliceVehicle(spawner, driverModel, kind);
            // The driver must match the car. For example, driver model 2 asks for car 34; if that
            // is not resident the answer is car 18, and the driver becomes 0.
            if (model == kBasicPoliceCar) driverModel = 0;
        } else if (type == kCivilianType && row != cPopulationInfo::kNoRow) {
            model = PopulationInfo().PickRowVehicleModel(row, kind);
        } else {
            model = models.ChooseResidentModel(kind);
        }
    }
    if (model != kNoVehicleModel && !models.IsModelResident(model)) {
        models.RequestModel(model, false);
        // A driver whose look1 is set accepts no substitute, and neither does a caller without
        // allowAny. The request above still stands, so a later call may succeed.
        if ((driver != nullptr && driver->look1 != 0) || !allowAny) {
            model = kNoVehicleModel;
        } else {
            const int32_t mix = models.GetResidentKinds();
            // Only a one-sided mix that contradicts the kind rules out a substitute. With a police
            // boat that is not resident, kind water and only land models resident, the answer is
            // kNoVehicleModel; a mixed cache or kind kTrafficAny goes on to a random resident
            // model.
            const bool cannotServe = (kind == kTrafficWater && mix == kTrafficLand) ||
                                     (kind == kTrafficLand && mix == kTrafficWater);
            model = cannotServe ? kNoVehicleModel : models.ChooseResidentModel(kind);
        }
    }
    // This comes after the substitution so that the mark goes to the model really returned, not to
    // the one first wanted.
    if (type == kCivilianType && model != kNoVehicleModel) models.SetAmbientRequest(model, true);
    return model;
}

// ===== Places =====

bool FindTrafficSpawnPoint(const cEntity& player, cPlayerRoadContext& roadContext, const sRoadQuery& query,
                           const sFixedVector& position, sTrafficSpawnPoint& out) {
    // The result is written only at the very end, so a failed search leaves out as it was.
    sSpawnPoint found;
    if (!FindSpawnPointOnLinks(roadContext, kTrafficFreeSpace, position, found, query)) return false;
    const sAINode* a = ResolveNodeRef(found.a);
    const sAINode* b = ResolveNodeRef(found.b);
    // A node reference can fail to resolve, and the lane and distance below need both ends.
    if (a == nullptr || b == nullptr) return false;

    int32_t choices = kLaneChoices;
    if (query.placementMode == sRoadQuery::kPlaceNearEntityOnSide) {
        sAITarget target;
        int32_t fraction = 0;
        target.SetOnLink(found.a, found.b, fraction);
        sLinkInfo link;
        // On a marked link a chasing unit is kept to lanes 0 to 2; on other links it draws from
        // all six.
        if (target.GetLinkInfo(link) && link.marked != 0) choices = kChaseLaneChoices;
    }
    int32_t lane = static_cast<int32_t>(Random64A(static_cast<uint32_t>(choices)));

    const sFixedVector from = GetNodePosition(*a);
    const sFixedVector to = GetNodePosition(*b);
    sFixedVector direction{0, 0, 0};
    // Height is left out, so the distance below is measured along the link as seen from above.
    NormaliseVector2D(direction, {to.x - from.x, to.y - from.y, 0});
    const sFixedVector offset = Minus(found.position, from);
    // The offset from a is projected on the unit direction, in 64 bits because the product of two
    // 4.12 values can overflow 32. With offset (8192, 0) and direction (4096, 0) the product
    // shifts back to 8192, two units along the link.
    const auto distance = static_cast<int32_t>(
        (int64_t{offset.x} * direction.x + int64_t{offset.y} * direction.y) >> kFixedShift);

    // Land nodes keep their lane; on the water the lanes of the far side
    // are mirrored towards the player's side.
    bool twoWay = false;
    if (a->z <= sAINode::kWaterZ) {
        twoWay = true;
        const sFixedVector toPlayer = Minus(player.GetPosition(), from);
        // The sign tells on which side of the line from a to b the player is; zero counts as the
        // first side.
        const int64_t cross = int64_t{direction.x} * toPlayer.y - int64_t{direction.y} * toPlayer.x;
        const bool playerOnFirstSide = cross >= 0;
        const bool laneOnFirstSide = lane < kFirstOtherSideLane;
        // With direction (4096, 0) and the player at (0, 8192) from a, the cross product is
        // positive, so the player is on the first side. Lane 4 is on the other side and becomes 5
        // - 4 = 1, while lane 1 stays.
        if (playerOnFirstSide != laneOnFirstSide) lane = kLastLane - lane;
    }

    out.point = found.position;
    // The vehicle faces along the link, from a towards b.
    out.headingPoint = from;
    out.a = found.a;
    out.b = found.b;
    out.lane = lane;
    out.distance = distance;
    out.twoWay = twoWay;
    return true;
}

void PlaceFacingAway(cVehicle& vehicle, const sTrafficSpawnPoint& spot) {
    // The heading goes in first because the matrix is read back afterwards and written again with
    // only its position replaced. Reading it earlier would restore the old rotation.
    vehicle.SetHeading(FixedAtan2(spot.point.x - spot.headingPoint.x, spot.point.y - spot.headingPoint.y));
    sFixedMatrix placed = vehicle.GetMatrix();
    placed.t = spot.point;
    vehicle.SetMatrix(placed);
}

bool IsSlowForChase(const cEntity& player) {
    const sFixedVector velocity = GetEntityVelocity(player);
    // The squares need 64 bits: 81920 squared is already above the 32-bit range. The root of a sum
    // of squared 4.12 values is again 4.12, so no shift is needed before comparing.
    const uint64_t squared = static_cast<uint64_t>(int64_t{velocity.x} * velocity.x + int64_t{velocity.y} * velocity.y +
                                                   int64_t{velocity.z} * velocity.z);
    return IntegerSqrt(squared) < static_cast<uint64_t>(kSlowChaseSpeed);
}

bool FindOffRoadSpawnPoint(const sFixedVector& origin, const sRoadQuery& query, const cEntity& player,
                           sFixedVector& out, int32_t depth) {
    // Two limits work together: attempts bound the whole search, while this counts only places
    // refused for their own faults.
    int32_t refused = 0;
    for (int32_t attempt = 0; attempt < kMaxOffRoadTries && refused < kOffRoadCountedFailures; ++attempt) {
        // A 4.12 angle in radians over the full circle, as a 16-bit angle.
        const int32_t radians = static_cast<int32_t>(Random64A(kFullTurnRadians)) - kHalfTurnRadians;
        // The half turn maps to 32768: -12867 becomes -32768, and 6433 becomes 16382, about a
        // quarter turn. The product is taken in 64 bits since it exceeds 32.
        const auto angle = static_cast<int32_t>(int64_t{radians} * 65536 / (2 * kHalfTurnRadians));
        const int32_t reach = query.minimumDistance;
        sFixedVector point{origin.x + static_cast<int32_t>((int64_t{reach} * FixedCos(angle)) >> kFixedShift),
                           origin.y + static_cast<int32_t>((int64_t{reach} * FixedSin(angle)) >> kFixedShift),
                           origin.z};

        const sContact ground = CollisionWorld().GetGroundAt({point.x, point.y, point.z + kGroundProbeLift}, 0);
        const int32_t height = ground.point.z;
        // The next try draws a new direction. If all eight land in this band, the search fails
        // with nothing counted as refused.
        if (height >= kRefusedGroundLow && height <= kRefusedGroundHigh) continue;
        point.z = height + depth;

        const bool water = ground.surface == sContact::kSurfaceWater;
        // kWaterOnly takes water surfaces, kAnyHeight takes everything, and any other filter takes
        // only ground that is not water.
        const bool groundFits = query.heightFilter == sRoadQuery::kAnyHeight ||
                                (query.heightFilter == sRoadQuery::kWaterOnly ? water : !water);
        // The tests stop at the first failure, with the two sweeps last. The first sweep needs a
        // clear path from the player to the point, the second a clear column above it, so a point
        // under a roof is refused.
        if (!groundFits || (query.offScreen != 0 && IsSphereOnScreen(point, query.screenRadius)) ||
            CollisionWorld().SweepSphere(player.GetPosition(), point, kSweepRadius, kSweepFlags) ||
            CollisionWorld().SweepSphere({point.x, point.y, point.z + kDropHeight}, point, kSweepRadius, kSweepFlags)) {
            ++refused;
            continue;
        }
        out = point;
        return true;
    }
    return false;
}

// ===== Seats and task =====

bool FillSeats(cVehicle& vehicle, int32_t model, bool chase) {
    // The cases are tried in order: a model with a named driver, the police boat and helicopter, a
    // chase, then the rules by model. A chasing boat or helicopter therefore still gets a real
    // driver.
    cSeats& seats = vehicle.Seats();
    // The seats of the mask hold peds that are made only when they are
    // needed (virtual seats), of the vehicle's default kind.
    const auto fill = [&seats](uint8_t mask) {
        // Both masks are set alike, so each seat opened here is also virtual. The branches that
        // make a driver at once set only the seat mask.
        seats.SetSeatMask(mask);
        seats.SetVirtualSeats(mask);
    };
    // The model's information names the driver it carries.
    if (const sVehicleModelInfo& info = VehicleInfoManager().ModelInfo(model); info.carriesDriver) {
        seats.SetSeatMask(kSeatsDriver);
        // A driver already seated is kept. The answer comes from the seat itself, so a ped that
        // could not be made shows up as false.
        if (!seats.IsSeatTaken(0)) vehicle.CreateOccupant(0, info.seat0PedType, info.seat0PedVariant);
        return seats.IsSeatTaken(0);
    }
    if (model == kPoliceBoat || model == kPoliceHelicopter) {
        seats.SetSeatMask(kSeatsDriver);
        cPed* driver = seats.IsSeatTaken(0) ? nullptr : vehicle.CreateOccupant(0, kPoliceType, 0);
        // The crew of the boat and the helicopter drop no weapons.
        if (driver != nullptr) driver->SetPedFlags(driver->PedFlags() & ~cPed::kFlagDropsWeapons);
        return seats.IsSeatTaken(0);
    }
    if (chase) {
        fill(kSeatsDriver);
        return true;
    }
    switch (model) {
        case kTaxiModel: {
            // The taxi-passenger setting: 1 none, 2 a rear passenger,
            // anything else either at random.
            uint8_t setting = TaxiPassengerSetting();
            // Settings 1 and 2 are taken as they are; any other value is settled by an even roll
            // for this taxi alone.
            if (setting != kTaxiNoPassenger && setting != kTaxiRearPassenger) {
                setting = Random64A(2) == 0 ? kTaxiNoPassenger : kTaxiRearPassenger;
            }
            if (setting == kTaxiNoPassenger) {
                // A taxi without a passenger is marked as well as given a driver only; one with a
                // rear passenger is left unmarked.
                vehicle.SetNoPassengers(true);
                fill(kSeatsDriver);
            } else {
                fill(kSeatsDriverAndRear);
            }
            return true;
        }
        case kPoliceCarA:
        case kPoliceCarB:
        case kPoliceCarC: fill(kSeatsDriverAndFront); return true;
        case kBasicPoliceCar: fill(kSeatsDriver); return true;
        default: break;
    }
    // The roll comes before the model's exclusion, so one random number is used whether or not the
    // model allows the seat.
    const bool passenger = Random64A(2) == 0 && !VehicleInfoManager().ModelInfo(model).secondSeatExcluded;
    fill(passenger ? kSeatsDriverAndFront : kSeatsDriver);
    return true;
}

bool GiveTrafficTask(sPopulationSpawner& spawner, cVehicle& vehicle, AINodeRef a, AINodeRef b, int32_t lane,
                     int32_t distance, int32_t model, bool chase) {
    cPlayer* player = spawner.Player();
    // Both ends are needed for a route. With either missing, the tasks are built in their form
    // without nodes, and lane and distance go unused.
    const bool onNodes = a != kNoNodeRef && b != kNoNodeRef;
    const auto laneByte = static_cast<uint8_t>(lane);
    iAITask* task = nullptr;
    bool madeChaseVehicle = false;

    if (IsPoliceVehicle(vehicle)) {
        if (vehicle.IsBoat()) {
            // The boat task takes a fraction of the link instead of a lane and a distance, so the
            // distance is converted here.
            task = onNodes ? new cBoatEnforcerWanderRoads(player, &vehicle, a, b, LinkFractionAt(a, b, distance))
                           : new cBoatEnforcerWanderRoads(player, kDrivingOptions);
        } else if (vehicle.GetTypeId() == cHeli::kTypeId) {
            vehicle.SetProofFlags(kHelicopterProofs);
            task = new cHeliEnforcerWanderRoads(player, kDrivingOptions);
        } else {
            // Only an ordinary police vehicle (no scripted level) orders its
            // officers out once it has caught the player.
            const uint8_t orderOut = vehicle.IsPretendCop() == 0 ? 1 : 0;
            const sWanderRoute route{.options = kDrivingOptions,
                                     .from = a,
                                     .to = b,
                                     .lane = laneByte,
                                     .speedClass = kTrafficSpeedClass,
                                     .distance = distance};
            if (!onNodes) {
                // Off the nodes a pursuit car starts as a patrol too: above
                // level 1 it spots the player at any distance at once.
                task = new cEnforcerWanderRoads(&vehicle, kDrivingOptions, orderOut);
            } else if (vehicle.GetPursuitLevel(player) > 1) {
                task = new cEnforcerWanderRoads(&vehicle, route, player, orderOut);
            } else {
                task = new cEnforcerWanderRoads(&vehicle, route, orderOut);
            }
        }
    } else {
        vehicle.SetAwake(false);
        // The first civilian boat made while the player is in the water without a chase vehicle
        // becomes that vehicle. It is noted so that a failure below can take it back.
        if (vehicle.IsBoat() && player != nullptr && player->IsInWater() && !player->HasChaseVehicle()) {
            player->SetChaseVehicle(&vehicle);
            madeChaseVehicle = true;
        }
        task = onNodes ? new cWanderRoads(&vehicle, a, b, laneByte, kTrafficSpeedClass, distance, false, kDrivingOptions)
                       : new cWanderRoads(&vehicle, kDrivingOptions);
    }

    // Until GiveTask accepts the task it belongs to this function, so each failure deletes it. The
    // chase vehicle is cleared only if it is still this one. The vehicle itself is left to the
    // caller.
    const auto fail = [&]() {
        delete task;
        if (madeChaseVehicle && player->GetChaseVehicle() == &vehicle) player->SetChaseVehicle(nullptr);
        return false;
    };
    if (task == nullptr || vehicle.IsDying()) return fail();
    vehicle.RefreshModelState();
    // Seats come before the task, so a vehicle whose required driver could not be made never
    // starts driving.
    if (!FillSeats(vehicle, model, chase)) return fail();
    sCollisionQuery query;
    // The sphere lies round the vehicle's present position, so the caller must have placed it
    // before calling.
    if (CollisionWorld().TestSphereAgainstEntities(query, vehicle.GetPosition(), vehicle.GetRadius(), kPlaceTestFlags)) {
        return fail();
    }
    // Handing over the task comes last: after it succeeds, nothing can fail and the task is no
    // longer deleted here.
    if (!cPed::GiveTask(vehicle, task, cTaskManager::kPrimarySlot, true)) return fail();
    return true;
}

bool MakeTrafficRoom() {
    cPopulationList& list = RandomVehicleList();
    // Both limits must have room, since a free pool slot does not help when the list is full.
    // Otherwise one removal is asked for, and its result decides whether a vehicle may be created.
    if (EntityPool(kVehiclePool).FreeCount() != 0 && !list.IsFull()) return true;
    return RemoveLowestScoredVehicle(list, false, false);
}
