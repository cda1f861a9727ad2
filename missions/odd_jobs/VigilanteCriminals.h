#pragma once
// The criminals of a vigilante encounter and the vehicles of a criminal
// convoy. A criminal is a super AI ped that this process arms by threat
// class and decides for: frozen at the scene, wandering, attacking the
// player, fleeing, escaped or dead. A vehicle wanders or follows the one
// ahead, flees when hit, is abandoned when badly damaged and gets away when
// the encounter gives up. Both tell the encounter only through the handles
// it hands them.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class ModelRequest;

namespace vigilante {

// Criminals are ped model 14.
inline constexpr int32_t kCriminalPedType = 14;
// The reach past which an escaping criminal or vehicle is gone, 4.12.
inline constexpr int32_t kEscapeRange = 120 * kFixedOne;
// A vehicle below this health is abandoned.
inline constexpr int32_t kAbandonHealth = 70;

// The offset of criminal index on foot from the scene (4.12).
sFixedVector OnFootOffset(int32_t index);

class cVigPed : public cScriptProcess<cVigPed, 10> {
public:
    cVigPed();
    cVigPed(const cVigPed&) = delete;
    cVigPed& operator=(const cVigPed&) = delete;
    // The handles go, then the actor, whose ped stays in the world.
    ~cVigPed() override;

    void SetupOnFoot(const sFixedVector& scene, int32_t heading, int32_t index, int32_t weaponClass,
                     const sCallbackHandle& killed, const sCallbackHandle& escaped, bool hostileFlag);
    void SetupInVehicle(const Vehicle& vehicle, int32_t weaponClass, const sCallbackHandle& killed,
                        const sCallbackHandle& escaped);
    void WatchOnFoot(const sCallbackHandle& attacked);
    void WatchInVehicle(const sCallbackHandle& attacked);
    void Wander();
    // The encounter's fresh handles after one of its state changes.
    void SetHandles(const sCallbackHandle& killed, const sCallbackHandle& escaped);
    void OnEnterState() override;

    // --- states ---
    void Dead();
    void Escape();
    void EscapeOnFoot();
    void HasEscaped();
    void Attack();
    void Attacked();

    bool IsPedAlive() const { return actor.actor.ped.IsValid() && actor.actor.ped.IsAlive(); }
    const Ped& GetPed() const { return actor.actor.ped; }

    cSuperAIPed actor;
    uint8_t attacking = 0;
    uint8_t dead = 0;
    uint8_t hostile = 0;
    int32_t weaponClass = 0;
    cHeldCallbackHandle killedHandle;
    cHeldCallbackHandle escapedHandle;
    cHeldCallbackHandle attackedHandle;
    uint8_t escaping = 0;
    // Set once the escape was told: the criminal is not counted again.
    uint8_t escaped = 0;

private:
    void Prepare();
    void Arm();
    void FreshDeathHandle();
    // The ped and its marker let go, the escape told.
    void Gone();
};

class cVigVehicle : public cScriptProcess<cVigVehicle, 10> {
public:
    cVigVehicle();
    cVigVehicle(const cVigVehicle&) = delete;
    cVigVehicle& operator=(const cVigVehicle&) = delete;
    ~cVigVehicle() override = default;

    // The vehicle 10 units behind the previous one, in the scene's frame.
    void Create(const ModelRequest& request, const sFixedVector& scene, int32_t heading, int32_t index);
    // The lead vehicle: wanders the roads.
    void Wander(const sCallbackHandle& attacked);

    // --- states ---
    void Flee();
    void DamageCheck();
    void Escape();
    void HasEscaped();
    void BeenHit();
    void Set_FollowTheLeader();
    void FollowTheLeader();

    bool IsVehicleAlive() const { return vehicle.IsValid() && vehicle.IsAlive(); }

    Vehicle vehicle;
    sFixedVector followPoint{};
    Vehicle leader;
    uint8_t escaping = 0;
    cHeldCallbackHandle attackedHandle;

private:
    // Everyone out, the vehicle and the leader let go.
    void Abandon();
};

}  // namespace vigilante
