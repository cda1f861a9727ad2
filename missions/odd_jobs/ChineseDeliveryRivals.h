#pragma once
// The food delivery job's rival gang: the manager that brings its members
// into play at a doorstep or behind the delivery vehicle, and the members,
// who fight the player, go for the customer at the door and ram the
// delivery vehicle.
// The kind's values and the rule for going to the customer are free
// functions, so that they can be checked without the game.

#include <array>
#include <cstdint>

#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"
#include "script/library/MoveStep.h"

namespace chinese {

inline constexpr int32_t kRivalSlots = 3;

// The rivals' modes, written by the job.
enum eRivalMode : int32_t {
    kRivalsIdle = 0,
    kRivalsDoorstep = 1,
    kRivalsRamming = 2,
};

// What a rival's kind decides.
struct sRivalKind {
    int32_t weapon = 0;
    int32_t weaponSkill = 0;
    int32_t accuracy = 0;
    int32_t retreatDrop = 0;
    // A pickup is dropped when the player's health and armour are below.
    int32_t pickupBelow = 0;
};
// Kinds 0 to 2; false for any other.
bool RivalKind(int32_t kind, sRivalKind& out);

// Whether a rival of the kind goes for a customer who has been at the door
// for the frames, from distanceSquared (4.12 squared) to the doorstep;
// percent() draws 0 to 99.
template <class tPercent>
bool ShouldDeliverAt(int32_t kind, int32_t framesAtDoor, int64_t distanceSquared, tPercent&& percent) {
    if (framesAtDoor > 120) return true;
    if (kind == 0) return false;
    if (kind == 2 && framesAtDoor < 46) return false;
    if (kind != 1 && kind != 2) return false;
    const auto within = [distanceSquared](int64_t units) {
        const int64_t reach = (units + 1) * 4096;
        return distanceSquared <= reach * reach;
    };
    if (within(10)) return true;
    if (within(20)) return percent() < 75;
    if (within(35)) return percent() < 40;
    return false;
}

class cRival : public cScriptProcess<cRival, 10> {
public:
    cRival() = default;
    cRival(const cRival&) = delete;
    cRival& operator=(const cRival&) = delete;
    ~cRival() override;

    void OnEnterState() override;

    // Makes the rival's ped, a member of the gang, armed as its kind says.
    void Create(Collective& gang, int32_t rivalKind);
    // Seats the ped in the vehicle: the driver drives to the point (or rams
    // the player's vehicle), the others ride.
    void EnterVehicle(const Vehicle& vehicle, bool ramming, const sFixedVector& point);
    void SetBlip(bool on);
    // Sends the rival away: the ped stays in the world.
    void Dismiss();
    // Takes the rival out of play, its ped faded out.
    void Remove();
    bool ShouldDeliver();
    bool IsTargetOutOfChaseRange(const Entity& who) const;
    void RelocateStuckCar();

    // --- states ---
    void CHASE();
    void CHASE_Damaged();
    void CHASE_AttackingRange();
    void CHASE_TimeOut();
    void ATTACK();
    void ATTACK_Damaged();
    void ATTACK_ChaseRange();
    void ATTACK_TimeOut();
    void ATTACK_TimeOutWait();
    void STRAFE();
    void STRAFE_Damaged();
    void STRAFE_AttackingRange();
    void STRAFE_ChaseRange();
    void STRAFE_Edge();
    void BACK();
    void BACK_FarAway();
    void BACK_TimeOut();
    void BACK_CleanUp();
    void DELIVER();
    void DELIVER_Damaged();
    void DELIVER_MakeDelivery();
    void DELIVER_ActiveCustomerCleared();
    void DRIVE();
    void DRIVE_ArrivedArea();
    void DRIVE_Stuck();
    void DRIVE_Arrived();
    void DRIVE_ExitsVehicle();
    void DRIVE_CleanUp();
    void RAMCAR();
    void RAMCAR_Stuck();
    void RAMCAR_CleanUp();
    void RAMCAR_ExitsVehicle();
    void RAMCAR_NearPlayer();
    void RAMCAR_PlayerExitsVehicle();
    void PASSENGER();
    void PASSENGEREXIT_ExitsVehicle();
    void DRIVEEXIT();
    void DRIVEEXIT_GetOut();
    void GLOBAL_PedDead();

    Ped ped;
    Ped target;
    Marker marker;
    int32_t kind = 0;
    cMoveStep moveStep;
    Area destination;
    Pickup healthPickup;
    int32_t strafeOffset = 0;
    int32_t strafeSteps = 0;
    int32_t pendingStrafeSteps = 0;
    int32_t retreatHealth = 0;
    int32_t retreatDrop = 0;
    int32_t attackRange = 0;
    int32_t chaseRange = 0;

private:
    bool HurtByTarget() const;
    // The retreat rule: true when the rival backs off.
    bool Retreat();
    void LetGo(bool flee);
};

class cRivalManager : public cScriptProcess<cRivalManager, 10> {
public:
    cRivalManager() = default;
    cRivalManager(const cRivalManager&) = delete;
    cRivalManager& operator=(const cRivalManager&) = delete;
    ~cRivalManager() override;

    // --- states the job enters ---
    void DOORSTEP();
    void RAMWAIT();
    // --- further states ---
    void DOORSTEP_Attempt();
    void RAMWAIT_PlayerLeftInitialArea();
    void RAMWAIT_Check();
    void RAMMING();
    void RAMMING_Attempt();
    void RAMMING_CleanUp();

    // A rival's ped within the radius (4.12) of the player; onFootOnly
    // skips rivals in a vehicle.
    bool IsRivalNear(int32_t radius, bool onFootOnly) const;
    bool BringRivalsOnFoot();
    bool BringRivalsByCar();
    bool SpawnRamCar();
    bool AnyRivalOnScreen() const;
    void RemoveRivals();

    std::array<cRival, kRivalSlots> rivals;
    ModelRequest vehicleModel;
    Vehicle gangCar;
    Collective gang;
    int32_t rivalKind = 0;
    int32_t rivalCount = 0;
    uint8_t createMissing = 0;
    uint8_t firstDoorstep = 0;
    int32_t mode = kRivalsIdle;
    Area startArea;

private:
    bool AnyRivalPed() const;
    // Steps shared by both car placements: a car the player took, rivals
    // or the car on screen.
    bool ReadyForCar();
    bool MakeGangCar();
    void GatherRivals(const sFixedVector& at);
    void BoardRivals(bool ramming, const sFixedVector& destination);
};

}  // namespace chinese
