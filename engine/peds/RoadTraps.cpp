/*
 * Lays two kinds of police trap on the road in front of a player. Both follow the same path: a
 * road query finds the place, IsSpotClear checks it, and only then are cars, officers or a strip
 * created, so a false result leaves nothing behind in the world. PlaceRoadblock looks among the
 * links listed around the player, PlaceStinger for the road nearest a point straight ahead.
 * CreateRoadblockCop supplies the officers for both. Lengths are 4.12 fixed point and directions
 * are unit vectors in the same format.
 */
#include "engine/peds/RoadTraps.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Stinger.h"

namespace {

constexpr int32_t kRoadblockDistance = 20 * kFixedOne;
constexpr int32_t kStingerDistance = 69 * kFixedOne;
// How far from the point ahead the road's nearest point may lie, on x and y.
constexpr int32_t kStingerSearchRadius = 3 * kFixedOne;
constexpr int32_t kClearRadius = 8 * kFixedOne;
// Equal to kClearRadius, the radius kept clear around the middle of the block.
constexpr int32_t kCarSpacing = 8 * kFixedOne;
constexpr int32_t kOfficerBehindCar = 2 * kFixedOne;
constexpr int32_t kOfficerBesideCar = 1 * kFixedOne;
// The strip is 5.0 units long; it starts at the road's edge.
constexpr int32_t kStingerHalfLength = 10240;
// The ground is probed from half a unit above the spot.
constexpr int32_t kGroundProbeLift = 2048;

constexpr int32_t kPoliceCarModel = 18;
constexpr int32_t kPistol = 5;
// The roadblock officers' standing task: its flags and argument.
constexpr uint32_t kRoadblockTaskFlags = 2098203;
constexpr int32_t kRoadblockTaskArgument = 1;

// One bit per entity list, lists 4 and 5 here. kStingerLists has the same form, so the two can be
// joined for one sector visit.
constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);
constexpr uint32_t kStingerLists = 1u << cStinger::kProcessList;

// point + direction x distance, direction a 4.12 unit vector.
sFixedVector Along(const sFixedVector& point, const sFixedVector& direction, int32_t distance) {
    // Two 4.12 factors give 24 fraction bits, and the shift removes 12 of them: 4096 * 32768 >> 12
    // is 32768, that is 8.0 along a full axis. The product is formed in 64 bits to leave room for
    // long distances.
    const auto scaled = [distance](int32_t d) { return static_cast<int32_t>((int64_t{d} * distance) >> kFixedShift); };
    return {point.x + scaled(direction.x), point.y + scaled(direction.y), point.z + scaled(direction.z)};
}

sFixedVector ToFixed(const sShortVector& v) { return {v.x, v.y, v.z}; }

// Meant for direction vectors, whose parts stay within 4096 either way. A position would not fit,
// since 8.0 is already 32768.
sShortVector ToShort(const sFixedVector& v) {
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

// The level vector a quarter turn to the left of direction.
sFixedVector Across(const sFixedVector& direction) { return {-direction.y, direction.x, 0}; }

// What a driving player looks ahead from: the vehicle.
const cEntity& Facing(const cPlayer& player) {
    const cEntity* vehicle = player.GetVehicle();
    return vehicle != nullptr ? *vehicle : player;
}

// Looks for anything that would collide with a new trap. Visit returns true for entities that do
// not matter and false once one blocks the spot. The flag is never cleared, so one hit decides the
// answer.
class cSpotBlocker : public cSectorEntityVisitor {
public:
    cSpotBlocker(const sFixedVector& centre, int32_t radius) : mCentre(centre), mRadius(radius) {
        includeScriptOwned = true;
    }

    bool Visit(cEntity& entity) override {
        // A stinger blocks wherever it turns up in the visited cells. Vehicles below must also lie
        // within the radius.
        if (entity.GetTypeId() == cStinger::kTypeId) return Block();
        const auto* vehicle = dynamic_cast<const cVehicle*>(&entity);
        if (vehicle == nullptr || !vehicle->IsAlive()) return true;
        // A vehicle that is not enabled is ignored unless it is a police car, so the cars of an
        // earlier roadblock still keep a new one away.
        if (!vehicle->IsEnabled() && vehicle->GetModelIndex(false) != kPoliceCarModel) return true;
        // Measured to the vehicle's position, not to its hull, so the radius must leave room for
        // half a car.
        if (!IsWithinDistance(mCentre, vehicle->GetPosition(), mRadius)) return true;
        return Block();
    }

    bool Blocked() const { return mBlocked; }

private:
    bool Block() {
        mBlocked = true;
        return false;
    }

    sFixedVector mCentre;
    int32_t mRadius;
    bool mBlocked = false;
};

}  // namespace

bool IsSpotClear(const sFixedVector& position, int32_t radius) {
    const sContact ground = CollisionWorld().GetGroundAt({position.x, position.y, position.z + kGroundProbeLift}, 0);
    if (ground.inWater != 0) return false;
    cSpotBlocker blocker(position, radius);
    SectorGrid().VisitSectorEntities(position, radius, kVehicleLists | kStingerLists, blocker);
    return !blocker.Blocked();
}

// Adds the ped to the player's population through its spawner. Callers here ignore the result, so
// a trap may stand with fewer officers.
cPed* CreateRoadblockCop(const sFixedVector& position, const sFixedVector& direction, cPlayer& player) {
    sPopulationSpawner& spawner = player.Spawner();
    cPed* cop = CreatePopulationPed(spawner, cPed::kPoliceType, PickPoliceModel(spawner));
    if (cop == nullptr) return nullptr;
    auto* task = new cEnforcerWanderRoads(cop, kRoadblockTaskFlags, kRoadblockTaskArgument);
    // The ped takes over the task only when GiveTask accepts it. A refused task still belongs to
    // this function and has to be deleted here.
    if (task != nullptr && !cop->GiveTask(task, cTaskManager::kPrimarySlot, true)) delete task;
    cop->SetForward(ToShort(direction));
    cop->GiveWeapon(kPistol, cWeaponInventory::kUnlimitedAmmo, false);
    cop->SetPosition(position);
    return cop;
}

bool PlaceRoadblock(cPlayer& player) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    // Replaces the 60.0 that InitRoadQuery sets for vehicles. It is the radius of the circle round
    // the player on which the block is placed.
    query.minimumDistance = kRoadblockDistance;
    // The query's side stays 0, so only crossings ahead on links that run the way the player faces
    // are accepted.
    query.placementMode = sRoadQuery::kPlaceNearEntityOnSide;
    query.entity = &Facing(player);
    sSpawnPoint spot;
    // A free space radius of 0 leaves the real test to IsSpotClear below, which uses 8.0.
    if (!FindSpawnPointOnLinks(player.RoadContext(), 0, player.GetPosition(), spot, query)) return false;

    sAITarget target;
    int32_t fraction = 0;
    // Fraction 0 is enough because the target only serves to read the lane count. The place itself
    // comes from spot.
    target.SetOnLink(spot.a, spot.b, fraction);
    sLinkInfo link;
    const sAINode* a = ResolveNodeRef(spot.a);
    const sAINode* b = ResolveNodeRef(spot.b);
    if (!target.GetLinkInfo(link) || a == nullptr || b == nullptr) return false;
    sFixedVector road{0, 0, 0};
    const sFixedVector from = GetNodePosition(*a);
    const sFixedVector to = GetNodePosition(*b);
    // Height is dropped so that cars and officers are lined up on the level, even on a sloping
    // link.
    NormaliseVector2D(road, {to.x - from.x, to.y - from.y, 0});
    if (!IsSpotClear(spot.position, kClearRadius)) return false;

    const sFixedVector across = Across(road);
    const sFixedVector back{-road.x, -road.y, 0};
    for (int32_t lane = 0; lane < link.lanes; ++lane) {
        // Centres the row on the spot. Three lanes give offsets of -8.0, 0 and 8.0, two lanes -4.0
        // and 4.0. Multiplying before halving keeps the half steps.
        const sFixedVector at = Along(spot.position, across, kCarSpacing * (2 * lane - (link.lanes - 1)) / 2);
        // Cars that are not delivered leave a gap; their officers still stand.
        if (cVehicle* car = CreateVehicleMakingRoom(player.Spawner(), kPoliceCarModel)) {
            car->SetPosition(at);
            // Across the road, so each car bars its lane with its long side.
            car->SetForward(ToShort(across));
            car->SetDefaultPeds(cPed::kPoliceType, 0);
        }
        const sFixedVector behind = Along(at, back, kOfficerBehindCar);
        CreateRoadblockCop(Along(behind, across, kOfficerBesideCar), road, player);
        CreateRoadblockCop(Along(behind, across, -kOfficerBesideCar), road, player);
    }
    return true;
}

// The officer stands at the edge on the road's left; the strip lies across
// the road from there, so its long side crosses the lanes.
bool PlaceStinger(cPlayer& player) {
    const cEntity& facing = Facing(player);
    const sFixedVector ahead = Along(facing.GetPosition(), ToFixed(facing.GetForward()), kStingerDistance);
    sRoadQuery query;
    // With no player index set, the 60.0 minimum from this call refuses nothing. The distance
    // comes from the point ahead alone.
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    sRoadPosition road;
    if (!FindNearestRoadPosition(StaticAINodes(), &player.RoadContext(), ahead, road, query)) return false;
    // The nearest road may be far to the side when the road bends or ends, and such a match is
    // given up. Each axis is tested by itself, so up to 3.0 on both passes.
    if (std::max(std::abs(road.point.x - ahead.x), std::abs(road.point.y - ahead.y)) > kStingerSearchRadius) {
        return false;
    }
    if (!IsSpotClear(road.point, kClearRadius)) return false;

    // Half the road's width to its left, with the whole units turned into 4.12: a width of 16
    // gives 8.0.
    const sFixedVector edge = Along(road.point, road.side, road.width * kFixedOne / 2);
    CreateRoadblockCop(edge, road.direction, player);
    // Back towards the road by half the strip. For an edge 8.0 from the middle the centre is at
    // 5.5, and the strip reaches from 8.0 to 3.0.
    const sFixedVector centre = Along(edge, road.side, -kStingerHalfLength);
    // A full Object pool leaves the officer without a strip.
    new cStinger(&player, centre, ToShort(road.direction));
    return true;
}
