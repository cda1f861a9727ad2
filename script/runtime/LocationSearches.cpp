/*
 * Finds one vehicle, prop or ped inside a Location and hands it back as a script handle. The
 * public searches choose the filters, and FirstInLocation runs a visitor built from them over the
 * entities of nearby sectors until one is accepted. The sectors are the coarse pass and Qualifies
 * the exact one, so the answer is the first entity met, not the nearest. A ped search may go on to
 * a second pass over vehicles, which can create a driver.
 */
#include "script/runtime/LocationSearches.h"

#include "engine/ai/FadeEntity.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/UseAttractor.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "script/runtime/Location.h"

namespace {

// Inside with the shape at its own size.
constexpr int32_t kInsideTolerance = kFixedOne;
// -1 switches a filter off; 0 is an ordinary value and is compared like the rest.
constexpr int32_t kNoType = -1;
constexpr int32_t kNoTask = -1;

// Peds share their process list with the player, which no search takes.
constexpr uint32_t kPedLists = 1u << cPlayer::kPlayerList;
constexpr uint32_t kVehicleLists = 1u << cVehicle::kProcessList;
constexpr uint32_t kPropLists = 1u << cDynamicProp::kPropList;

// Asks the slots in turn and stops at the first match; an entity without a task list runs nothing.
// Callers pass a task class's type tag, whereas RunsTaskOfKind goes by number.
bool RunsTask(cEntity& entity, const sTaskQuery& query) {
    const cTaskManager* tasks = entity.GetTaskList();
    for (int32_t slot = 0; tasks != nullptr && slot < cTaskManager::kSlotCount; ++slot) {
        if (tasks->FindTask(slot, query, true)) return true;
    }
    return false;
}

bool RunsTaskOfKind(cEntity& entity, int32_t kind) {
    const cTaskManager* tasks = entity.GetTaskList();
    return tasks != nullptr && tasks->HasTaskOfType(kind, true);
}

// The tests every search makes: inside, not on its way out, shown, alive
// and free of scripts as asked.
bool Qualifies(cEntity& entity, const Location& location, bool allowDead, bool allowHeld) {
    // The plain state tests run first; only entities that pass them reach the shape test and the
    // walk through the task slots.
    if (entity.IsDying() || !entity.IsEnabled()) return false;
    if (!allowDead && !entity.IsAlive()) return false;
    if (!allowHeld && entity.ScriptRefs() != 0) return false;
    if (!location.IsPointInside(entity.GetPosition(), kInsideTolerance)) return false;
    return !RunsTask(entity, &cFadeEntity::kTypeTag);
}

// The searches below fill this by position, so swapping two fields of the same type would still
// compile but exchange their filters.
struct sPedFilter {
    bool allowDead = false;
    bool allowHeld = false;
    bool alsoInVehicles = false;
    bool skipAttractorUsers = false;
    int32_t pedType = kNoType;
    int32_t taskKind = kNoTask;
};

// Visits the entities of the lists in the sectors that the Location's
// circle touches until visit answers true; answers that entity.
template <typename Visit>
cEntity* FirstInLocation(const Location& location, uint32_t lists, Visit visit) {
    // An empty Location ends the search here, before its primitive is asked for centre and radius.
    iPosition* primitive = location.GetPrimitive();
    if (primitive == nullptr) return nullptr;
    sFixedVector centre{};
    primitive->GetPosition(centre);
    int32_t radius = 0;
    primitive->GetRadius(radius);
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(centre, radius, lists); entity != nullptr; entity = entities.Next()) {
        if (visit(*entity)) return entity;
    }
    return nullptr;
}

// A null skip leaves nothing out, as no entity has that address. The dynamic_cast in the visitor
// is what entitles the static_cast to treat the result as a vehicle; a null result stays null.
cVehicle* FindVehicle(const Location& location, const cEntity* skip, bool allowDead, bool allowHeld) {
    return static_cast<cVehicle*>(FirstInLocation(location, kVehicleLists, [&](cEntity& entity) {
        return &entity != skip && dynamic_cast<cVehicle*>(&entity) != nullptr &&
               Qualifies(entity, location, allowDead, allowHeld);
    }));
}

// The caller supplies pedType because for a driver it is the vehicle's GetDriverPedType, not a
// reading of the ped itself.
bool PedPasses(cEntity& ped, int32_t pedType, const sPedFilter& filter) {
    if (filter.pedType != kNoType && pedType != filter.pedType) return false;
    if (filter.taskKind != kNoTask && !RunsTaskOfKind(ped, filter.taskKind)) return false;
    return !filter.skipAttractorUsers || !RunsTask(ped, &cUseAttractor::kTypeTag);
}

Ped FindPed(const Location& location, const sPedFilter& filter) {
    cEntity* found = FirstInLocation(location, kPedLists, [&](cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        if (ped == nullptr || dynamic_cast<cPlayer*>(ped) != nullptr) return false;
        // With alsoInVehicles a ped that has a vehicle can already be accepted in this first pass.
        if (!filter.alsoInVehicles && ped->GetVehicle() != nullptr) return false;
        return Qualifies(entity, location, filter.allowDead, filter.allowHeld) &&
               PedPasses(entity, ped->GetPedType(), filter);
    });
    if (found != nullptr || !filter.alsoInVehicles) return Ped(found);

    // The drivers of the vehicles inside, by the vehicles' own tests and
    // the type filter on the vehicle's driver type. A reserved driver's seat
    // is filled with its ped first when one can be made and the vehicle's
    // own tasks pass the task filter; otherwise the seated driver counts.
    cEntity* driver = nullptr;
    // The vehicle returned here is dropped; the answer leaves through driver. Returning false
    // moves on to the next vehicle, so one without a usable driver does not end the search.
    FirstInLocation(location, kVehicleLists, [&](cEntity& entity) {
        auto* vehicle = dynamic_cast<cVehicle*>(&entity);
        if (vehicle == nullptr || !Qualifies(entity, location, filter.allowDead, filter.allowHeld)) return false;
        if (filter.pedType != kNoType && vehicle->GetDriverPedType() != filter.pedType) return false;
        cEntity* occupant = nullptr;
        // CreateOccupant makes a ped, so it comes after the vehicle's tests. The new ped skips
        // PedPasses: its type was matched on the vehicle and the task on the vehicle's own list.
        if (vehicle->Seats().IsVirtual(0) && CanCreatePed() &&
            (filter.taskKind == kNoTask || RunsTaskOfKind(entity, filter.taskKind))) {
            occupant = vehicle->CreateOccupant(0, vehicle->GetDefaultPedType(), vehicle->GetDefaultPedVariant());
        } else {
            occupant = vehicle->GetOccupant(0);
            // The type filter has already matched this same value above, so PedPasses can reject
            // here only on the task or attractor use.
            if (occupant != nullptr && !PedPasses(*occupant, vehicle->GetDriverPedType(), filter)) occupant = nullptr;
        }
        // Qualifies judged the vehicle, not its occupant, so a driver on its way out is caught
        // here.
        if (occupant == nullptr || occupant->IsDying()) return false;
        driver = occupant;
        return true;
    });
    return Ped(driver);
}

}  // namespace

namespace search {

Vehicle FindVehicleInLocation(const Location& location, bool allowDead, bool allowHeld) {
    return Vehicle(FindVehicle(location, nullptr, allowDead, allowHeld));
}

Vehicle FindOtherVehicleInLocation(const Location& location, const Vehicle& skip, bool allowDead, bool allowHeld) {
    return Vehicle(FindVehicle(location, skip.GetEntity(), allowDead, allowHeld));
}

DynamicProp FindDynamicPropInLocation(const Location& location, bool allowDead, bool allowHeld) {
    return DynamicProp(FirstInLocation(location, kPropLists, [&](cEntity& entity) {
        return dynamic_cast<cDynamicProp*>(&entity) != nullptr && Qualifies(entity, location, allowDead, allowHeld);
    }));
}

Ped FindPedInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                      bool skipAttractorUsers) {
    return FindPed(location, {allowDead, allowHeld, alsoInVehicles, skipAttractorUsers, kNoType, kNoTask});
}

Ped FindCopInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                      bool skipAttractorUsers) {
    return FindPed(location, {allowDead, allowHeld, alsoInVehicles, skipAttractorUsers, kPoliceType, kNoTask});
}

Ped FindPedOfTypeInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                            int32_t pedType, bool skipAttractorUsers) {
    return FindPed(location, {allowDead, allowHeld, alsoInVehicles, skipAttractorUsers, pedType, kNoTask});
}

Ped FindPedWithTaskInLocation(const Location& location, bool allowDead, bool allowHeld, bool alsoInVehicles,
                              int32_t taskKind, int32_t pedType, bool skipAttractorUsers) {
    // A pedType of -1 equals kNoType and searches by task alone; a taskKind of -1 likewise drops
    // the task test.
    return FindPed(location, {allowDead, allowHeld, alsoInVehicles, skipAttractorUsers, pedType, taskKind});
}

}  // namespace search
