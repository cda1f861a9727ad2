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

}  // namespace

namespace creation {

Ped CreatePed(int32_t pedType, int32_t variant, int32_t player) {
    cPed* made = CreatePopulationPed(player, pedType, variant);
    if (made == nullptr) return Ped();
    // The handle's reference is the one that keeps the ped from here on.
    Ped ped(made);
    made->SetPosition(PlayerPosition(player));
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
    return handle;
}

Vehicle CreateVehicleOnRoad(const ModelRequest& request, int32_t policeLevel, int32_t player, int32_t driverType,
                            int32_t driverVariant, int32_t roadMode) {
    // Roads are the vehicle network, paths the ped network; the police
    // form may also use the restricted links.
    sRoadQuery query;
    InitRoadQuery(query, roadMode == kOnPaths ? sRoadQuery::kPedNetwork : sRoadQuery::kVehicleNetwork);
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

Object CreateStinger(const sFixedVector& point, const sFixedVector& direction, int32_t player) {
    const sShortVector forward{static_cast<int16_t>(direction.x), static_cast<int16_t>(direction.y),
                               static_cast<int16_t>(direction.z)};
    auto* stinger = new cStinger(PlayerTable().Get(player), PlayerPosition(player), forward);
    if (stinger == nullptr || stinger->IsDying()) return Object();
    Object handle(stinger);
    stinger->SetPosition(point);
    return handle;
}

}  // namespace creation
