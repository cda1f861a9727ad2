#include "script/runtime/EntityCreation.h"

#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"
#include "engine/world/Stinger.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"

namespace {

constexpr int32_t kRoadSearchRange = 5 * kFixedOne;

sFixedVector PlayerPosition(int32_t player) {
    const sFixedVector* position = GetPlayerPosition(player);
    return position != nullptr ? *position : sFixedVector{0, 0, 0};
}

cVehicle* MakeVehicle(const ModelRequest& request, int32_t player, int32_t driverType, int32_t driverVariant) {
    cVehicle* vehicle = CreateVehicleMakingRoom(player, request.GetIndex());
    if (vehicle == nullptr) return nullptr;
    vehicle->SetScriptCreated(true);
    vehicle->SetDefaultPeds(driverType, driverVariant);
    return vehicle;
}

// The launch of a fired projectile: speed (4.12 a frame) along from -> to;
// none when the two points coincide.
sFixedVector LaunchBetween(const sFixedVector& from, const sFixedVector& to, int32_t speed) {
    const sFixedVector delta = Sub(to, from);
    if (LengthSquared(delta) == 0) return {};
    sFixedVector unit;
    NormaliseVector(unit, delta);
    const auto times = [speed](int32_t v) { return static_cast<int32_t>((int64_t{v} * speed) >> 12); };
    return {times(unit.x), times(unit.y), times(unit.z)};
}

// The handle of a new projectile, or empty when it could not be made.
Object HandProjectile(cBaseProjectile* projectile, const sFixedVector& from) {
    if (projectile == nullptr || projectile->IsDying()) return Object();
    Object handle(projectile);
    projectile->SetPosition(from);
    return handle;
}

// The firer: the entity of the handle, or the current player for an empty
// one (a launch no ped or vehicle makes).
cEntity* Firer(const Entity& owner) {
    if (cEntity* entity = owner.GetEntity()) return entity;
    return PlayerTable().Current();
}

bool IsWaterCraft(const cEntity& entity) {
    const int32_t type = entity.GetTypeId();
    return type >= cVehicle::kFirstBoatTypeId && type <= cVehicle::kLastBoatTypeId;
}

}  // namespace

namespace creation {

Ped CreatePed(int32_t pedType, int32_t variant, int32_t player) {
    cPed* made = CreatePopulationPed(player, pedType, variant);
    if (made == nullptr) return Ped();
    // The handle's reference is the one that keeps the ped from here on.
    Ped ped(made);
    made->SetPosition(PlayerPosition(player));
    // A script's ped starts plain: no prop over its head, no kinds it hates
    // or stands by, neither population mark.
    made->SetTopFigureAllowed(false, cPed::kTopFigureRandomColour);
    made->ClearHostileKinds();
    made->ClearFriendlyKinds();
    made->ClearPopulationMarks();
    auto* idle = new cIdle(cIdle::kRandomWithPauses);
    if (!cPed::GiveTask(*made, idle, cTaskManager::kPrimarySlot, true)) delete idle;
    return ped;
}

Ped CreatePedDefault(int32_t pedType, int32_t player) { return CreatePed(pedType, 0, player); }

Ped CreatePedInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat, int32_t player, int32_t variant) {
    auto* car = dynamic_cast<cVehicle*>(vehicle.GetEntity());
    if (car == nullptr) return Ped();
    const cSeats& seats = car->Seats();
    if (seat == kFirstFreeSeat) seat = seats.FindFreeSeat();
    // Checked before the ped is made, so that a full vehicle costs no ped.
    if (seat < 0 || seat >= seats.Count() || seats.IsSeatTaken(seat)) return Ped();
    Ped ped = CreatePed(pedType, variant, player);
    if (!ped.IsValid()) return ped;
    // Riders of open seats sit in the other body set; a kind that keeps one
    // look refuses, and rides as it is.
    if (car->IsExposedRide()) ped.SetAltAnimations(true);
    if (!ped.WarpIntoVehicle(vehicle, seat, 0)) {
        ped.Delete(0);
        return Ped();
    }
    return ped;
}

Vehicle CreateVehicle(const ModelRequest& request, int32_t player, int32_t driverType, int32_t driverVariant) {
    cVehicle* vehicle = MakeVehicle(request, player, driverType, driverVariant);
    if (vehicle == nullptr) return Vehicle();
    Vehicle handle(vehicle);
    vehicle->SetPosition(PlayerPosition(player));
    vehicle->SetDownOnGround();
    return handle;
}

Vehicle CreateVehicleOnRoad(const ModelRequest& request, int32_t policeLevel, int32_t player, int32_t driverType,
                            int32_t driverVariant, int32_t roadMode) {
    // Roads are the vehicle network, paths the ped network, both on land as
    // the vehicle and ped spawn points are; the police form may also use the
    // restricted links (which the vehicle network's query allows anyway).
    sRoadQuery query;
    InitRoadQuery(query, roadMode == kOnPaths ? sRoadQuery::kPedNetwork : sRoadQuery::kVehicleNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    if (policeLevel >= 1) query.allowRestricted = 1;
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, PlayerPosition(player), link, nullptr, nullptr, query, false) ||
        link.distance > kRoadSearchRange) {
        return Vehicle();
    }
    cVehicle* vehicle = MakeVehicle(request, player, driverType, driverVariant);
    if (vehicle == nullptr) return Vehicle();
    Vehicle handle(vehicle);
    handle.SetPoliceLevel(policeLevel);
    const sAINode* first = ResolveNodeRef(link.a);
    const sAINode* second = ResolveNodeRef(link.b);
    int32_t heading = 0;
    if (first != nullptr && second != nullptr) {
        heading = GetHeadingBetweenPoints(GetNodePosition(*first), GetNodePosition(*second));
    }
    PlaceEntity(*vehicle, link.point, heading * 182);
    return handle;
}

Vehicle SpawnVehicleForPlayer(int32_t kind, int32_t player, const Vehicle& reference) {
    cPlayer* owner = PlayerTable().Get(player);
    if (owner == nullptr) return Vehicle();
    int32_t traffic = kTrafficAny;
    if (const cEntity* like = reference.GetEntity()) traffic = IsWaterCraft(*like) ? kTrafficWater : kTrafficLand;
    cVehicle* vehicle = CreateVehicleForScript(owner->Spawner(), kind, traffic);
    if (vehicle == nullptr) return Vehicle();
    Vehicle handle(vehicle);
    // The population's own hold goes: the handle's is the only one.
    vehicle->DropScriptRef();
    vehicle->SetScriptCreated(true);
    vehicle->SetPosition(PlayerPosition(player));
    return handle;
}

Object CreateStinger(const sFixedVector& point, const sFixedVector& direction, int32_t player) {
    const sShortVector forward{static_cast<int16_t>(direction.x), static_cast<int16_t>(direction.y),
                               static_cast<int16_t>(direction.z)};
    auto* stinger = new cStinger(PlayerTable().Get(player), PlayerPosition(player), forward);
    if (stinger == nullptr || stinger->IsDying()) return Object();
    Object handle(stinger);
    stinger->SetPosition(point);
    return handle;
}

Object FireTorpedo(const sFixedVector& from, const sFixedVector& to, const Entity& owner, int32_t speed) {
    auto* torpedo = new cTorpedo(Firer(owner), from, LaunchBetween(from, to, speed), 0);
    return HandProjectile(torpedo, from);
}

Object FireRocket(const sFixedVector& from, const sFixedVector& to, const Entity& owner, int32_t speed,
                  bool extraCollision, bool slow) {
    auto* rocket = new cRocket(Firer(owner), from, LaunchBetween(from, to, speed), -1, 0);
    if (rocket != nullptr && !rocket->IsDying()) {
        if (extraCollision) rocket->AddCollisionFlags(collision::kSkipFlaggedBoxes);
        if (slow) rocket->SetSpeedValue(cBaseProjectile::kSlowTurn);
    }
    return HandProjectile(rocket, from);
}

}  // namespace creation
