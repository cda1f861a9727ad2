#pragma once
// KEN_B02's enemy ped slots: one enemy with its blip and the standard
// enemy settings, the slot the road blocks and attack cars embed (bail-out
// and the attack on foot), the watcher that tells its owner once an entity
// has stayed off screen a while, and the attack order every enemy gets.
//
//   if (slot.CreatePed(18, point, -1)) slot.Start();   // busy until it dies
//   slot.owner = MakeCallback(...);                   // told of the death
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb02 {

// The attack order: a ped on foot kills a live target (b picks the harder
// kill flags); an attached ped, or one with no live target, holds where it
// is and shoots. a never changes the outcome.
void AttackTarget(const Ped& ped, const Entity& target, int32_t a, int32_t b);

// The sharpshooter settings of the mission's better gunmen: the weapon
// bonus, a burst of 28 to 31 shots and an accuracy of 33 to 36.
void MakeSharpshooter(const Ped& ped);

// Fires its handle once its entity has been off screen for 60 frames; a
// return to the screen restarts the count.
class cScnChecker : public cScriptProcess<cScnChecker, 10> {
public:
    static constexpr int32_t kOffScreenFrames = 60;
    static constexpr int32_t kPeriod = 2;

    cScnChecker() = default;
    cScnChecker(const cScnChecker&) = delete;
    cScnChecker& operator=(const cScnChecker&) = delete;

    // Watches the entity from the state its screen side calls for.
    void Watch(const Entity& watched, const sCallbackHandle& handle);

    // --- states and events ---
    void State_OnScreen();
    void State_OffScreen();
    void Update_StateOffScreen();
    void Event_OnScreen();
    void Event_OffScreen();

    SimpleMover entity;
    int32_t deadline = -1;
    cHeldCallbackHandle fire{*this};
};

class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10> {
public:
    static constexpr int32_t kEnemyType = 18;
    static constexpr int32_t kFacePlayer = -1;

    cSimplePedBase() = default;
    ~cSimplePedBase() override;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    bool CreatePed(int32_t pedType, const sFixedVector& position, int32_t heading);
    bool CreatePedInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat);
    bool MountOnVehicle(const Vehicle& vehicle, const sFixedVector& offset);
    void JumpOff();
    void StopTasks();
    void Release();
    bool IsFree() const { return free != 0; }

    Ped ped;
    Marker blip;
    // Fired once when the ped dies.
    cHeldCallbackHandle owner{*this};
    uint8_t free = 1;

private:
    void ApplyEnemySettings();
};

class cSimplePed : public cScriptProcessDerived<cSimplePed, cSimplePedBase> {
public:
    static constexpr int32_t kFreeFrames = 5;
    static constexpr int32_t kLandFrames = 30;

    cSimplePed() = default;
    cSimplePed(const cSimplePed&) = delete;
    cSimplePed& operator=(const cSimplePed&) = delete;

    void Start();
    void Cleanup();
    // Out of the car or off its back, and on at the target on foot.
    void Bail();

    void OnEnterState() override;

    // --- states and events ---
    void State_Null();
    void State_AttackOnFoot();
    void Event_Dead();
    void Event_AttackOnFoot();

    cScnChecker checker;

private:
    void StopChecker();
};

}  // namespace kenb02
