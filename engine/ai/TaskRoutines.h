#pragma once
// Routines many tasks share, and the ped and vehicle code with them: the
// driving task a vehicle's driver gets by default, the search for the
// nearest vehicle a ped may take, emptying a seat through a leave-vehicle
// sub-task, the wandering cruise speed, the vault, the player-nearby test of
// the straight-line driving step, the detail requests, the driver made for
// a vehicle, the script wander option, the weapon attack test and the
// heading that faces along a direction.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"

class cEntity;
class cPed;
class cVehicle;
struct sAITarget;
struct sProcessContext;

// The option word of the police units' default tasks and of the physics
// wanderer on a route.
inline constexpr uint32_t kPoliceDrivingOptions = 1595;
inline constexpr uint32_t kRouteWanderOptions = 1051;

// The driving task a vehicle's driver runs when nothing else is asked of
// it: a road wanderer for ordinary vehicles (and for any with
// forceCivilian), a police patrol aimed at the vehicle's player for police
// units. Null when the task heap has no room; the caller gives the task.
iAITask* CreateDefaultDrivingTask(cVehicle& vehicle, uint32_t options, bool forceCivilian);
// Where a road wanderer starts: its option word and its road position
// (node references 0 and 0, as the wanderer's form without nodes has).
struct sWanderRoute {
    uint32_t options = kTaskOptionsCommon;
    AINodeRef from = 0;
    AINodeRef to = 0;
    uint8_t lane = 0;
    uint8_t speedClass = 0;
    int32_t distance = 0;
};
// The same choice; the road wanderer starts on the route, the physics
// wanderer always with kRouteWanderOptions.
iAITask* CreateDefaultDrivingTaskOnRoute(cVehicle& vehicle, const sWanderRoute& route, bool forceCivilian);

// The share (4.12, 0 to 1.0) of the link from to to that lies distance
// (4.12 units) from from; 0 while either node is not loaded.
int32_t LinkFractionAt(AINodeRef from, AINodeRef to, int32_t distance);

// The vehicle models a search accepts: one bit per model index.
struct sVehicleModelMask {
    std::array<uint32_t, 4> words{};

    static sVehicleModelMask All() { return {{~0u, ~0u, ~0u, ~0u}}; }
    bool Has(int32_t model) const {
        return model >= 0 && model < 128 && (words[static_cast<size_t>(model) >> 5] >> (model & 31) & 1) != 0;
    }
    void Set(int32_t model, bool on) {
        if (model < 0 || model >= 128) return;
        uint32_t& word = words[static_cast<size_t>(model) >> 5];
        const uint32_t bit = 1u << (model & 31);
        word = on ? word | bit : word & ~bit;
    }
};

// What a vehicle must be for a ped's search to take it.
struct sEnterableFilter {
    static constexpr int32_t kAnyDriverType = -1;
    // Only vehicles whose driver (or default) is of this ped type.
    int32_t driverPedType = kAnyDriverType;
    // 3D distance from the ped, 4.12.
    int32_t maxDistance = 0;
    bool seatless = false;
    bool acceptScripted = false;
    sVehicleModelMask models = sVehicleModelMask::All();
    bool acceptMarked = false;
};

// The candidate test of the search; the context's ped is the searcher.
bool IsEnterableVehicle(const sTaskContext& context, const cVehicle* vehicle, const sEnterableFilter& filter);

// The best vehicle of a search: its squared distance (4.12) from the ped,
// the vehicle and the seat offered. The search starts from kNoVehicleFound.
struct sEnterableVehicle {
    static constexpr int64_t kNoVehicleFound = 0x40000000;
    int64_t squaredDistance = kNoVehicleFound;
    cVehicle* vehicle = nullptr;
    int32_t seat = 4;
};
// The sectors within kEnterableSearchRadius of the ped. With the filter's
// seatless flag the seat is 0, and freeSeat passes over a vehicle whose
// seat 0 is taken; without it the vehicle must offer the ped a seat.
// out keeps what it held when nothing nearer is found.
inline constexpr int32_t kEnterableSearchRadius = 100 * kFixedOne;
void FindNearestEnterableVehicle(const sTaskContext& context, bool freeSeat, sEnterableVehicle& out,
                                 const sEnterableFilter& filter);

// One step of emptying the seat of the context's vehicle through a
// leave-vehicle sub-task of the context's task: true once the sub-task
// succeeded, or at once when the seat is empty.
bool RunSeatExit(sTaskContext& context, sTaskResult& result, int32_t seat);

// A ped in a vehicle leaves it before its task does anything else: true
// while it is still in it or leaving it (the step's result is then left
// unfinished), false once it is out or sits in no seat to leave.
bool IsLeavingVehicleFirst(sTaskContext& context, sTaskResult& result, const cPed& ped);

// The cruise speed of a road wanderer on its road target (4.12 per frame).
int32_t GetWanderCruiseSpeed(const sTaskContext& context, const sAITarget& roadTarget);

// Whether the context's ped may vault now; requireNoSubTask refuses while
// the context's task has a sub-task.
bool CanVault(const sTaskContext& context, const sTaskResult& result, bool requireNoSubTask);
// A vault animation as the context's task's sub-task; false when none was
// started.
bool StartVault(sTaskContext& context);
inline constexpr uint16_t kVaultAnimationKind = 26;

// For tasks with option bit 13: the vehicle's player is within 15.0, on
// foot and not attached to it; alongside: its offset along the vehicle's
// forward axis is below 2.0 either way.
inline constexpr uint32_t kTaskOptionWatchPlayer = 1u << 13;
bool IsPlayerNearVehicle(const iAITask& task, const cVehicle& vehicle, bool& alongside);

// The detail request with level 1 for a fully simulated entity (on
// screen, alive and enabled), else 2.
void SetDetailRequestForPed(const cPed& ped, sProcessContext& record);
void SetDetailRequestForVehicle(const cVehicle& vehicle, sProcessContext& record);

// The vehicle's driver: none when seat 0 is neither occupied nor virtual;
// a virtual driver is made real first.
cPed* GetOrCreateDriver(cVehicle& vehicle);

// The police units' patrol until their own driving comes: the context's
// vehicle cruises at cruise level 2 through a road wanderer kept as the
// task's sub-task, started on route. Without a vehicle nothing runs.
void RunPatrolCruise(iAITask& task, sTaskContext& context, sTaskResult& result, const sWanderRoute& route = {});

// Option bit 17 follows the vehicle's script wander request; the request
// stays for the road wanderers to take.
inline constexpr uint32_t kTaskOptionScriptWander = 1u << 17;
void SetScriptWanderOption(iAITask& task, const cVehicle& vehicle);

// Option bit 22 keeps the task's ped from weapon attacks.
inline constexpr uint32_t kTaskOptionNoWeaponAttack = 1u << 22;
bool CanDoWeaponAttack(const iAITask& task, const cPed& ped);

void AttachOwner(cEntity& entity, cEntity& partner, const sFixedVector& offset, uint8_t mode);
void DetachOwner(cEntity& entity);

// The 16-bit heading that faces along a direction (x and y only), in the
// entity's convention.
inline int16_t HeadingOf(const sFixedVector& direction) {
    return static_cast<int16_t>(-FixedAtan2(-direction.x, direction.y));
}
