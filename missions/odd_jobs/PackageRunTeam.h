#pragma once
// A rival crew of the package run: a car with a driver and a gunner of one
// gang. Each run the crew spawns out of the player's sight, races to the
// package, runs the last stretch on foot, picks it up and takes it to the
// delivery point. While someone else holds the package the crew hunts the
// holder instead: it drives at him, reverses off and fights on foot. It
// finds another car when its own is wrecked, takes its car back when it
// was stolen and is moved closer, out of view, when it falls far behind.
// The run manager sets the crew up, points it and hears from it through
// three handles; the gunner is a shared super AI buddy led by the driver.
// The reverse-direction sums are free functions, so that they can be
// checked without the game.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "script/library/SuperAIBuddy.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace packagerun {

inline constexpr int32_t kUnit = kFixedOne;
// The four gangs, in team order: their ped models are their ids.
inline constexpr int32_t kGangIds[4] = {7, 11, 8, 15};

inline constexpr int32_t kSpawnViewRadius = 10 * kUnit;
inline constexpr int32_t kSpawnRetryFrames = 30;
inline constexpr int32_t kWaitForSpawnFrames = 30;
// A walker far from his goal looks for a car, a fighter far from his
// target goes back to one, after this.
inline constexpr int32_t kLookAgainFrames = 30;
inline constexpr int32_t kRespotFrames = 27;
inline constexpr int32_t kGunnerWaitFrames = 30;
inline constexpr int32_t kStopFrames = 5;

inline constexpr int32_t kNearGoal = 30 * kUnit;
inline constexpr int32_t kObtainRadius = 10240;  // 2.5 units
inline constexpr int32_t kFarFromPackage = 60 * kUnit;
inline constexpr int32_t kDeliveryRadius = 5 * kUnit;
inline constexpr int32_t kFarFromDelivery = 10 * kUnit;
inline constexpr int32_t kNearTarget = 15 * kUnit;
inline constexpr int32_t kFightRange = 60 * kUnit;
inline constexpr int32_t kFindCarRadius = 25 * kUnit;
inline constexpr int32_t kRespotHunting = 100 * kUnit;
inline constexpr int32_t kRespotCollecting = 200 * kUnit;

// A car below this is never boarded again; at the one below it after a
// hit it is backed off and left.
inline constexpr int32_t kBoardableHealth = 31;
inline constexpr int32_t kBailOutHealth = 29;
inline constexpr int32_t kReverseLow = 10;
inline constexpr int32_t kReverseHigh = 30;

inline constexpr int32_t kDriverWeapon = 5;
inline constexpr int32_t kGunnerWeapon = 8;
inline constexpr int32_t kUnlimitedAmmo = -1;
inline constexpr int32_t kDriverSkill = 5460;
inline constexpr int32_t kGunnerSkill = 9100;
inline constexpr int32_t kDriverBurst = 25;
inline constexpr int32_t kGunnerBurst = 15;
inline constexpr int32_t kCrewAccuracy = 50;
inline constexpr int32_t kCrewHealth = 255;
inline constexpr int32_t kCollectSpeedMph = 60;
inline constexpr int32_t kDeliverSpeedMph = 70;
inline constexpr int32_t kHuntSpeed = 120;

inline constexpr uint32_t kDriveToPointFlags = 0x20006021u;
inline constexpr uint32_t kDriveAtTargetFlags = 0x4210u;
inline constexpr uint32_t kWanderFlags = 0x20000021u;
inline constexpr uint32_t kWalkFlags = 0x20000000u;
inline constexpr uint32_t kFleeFlags = 0x40000000u;
inline constexpr uint32_t kGunnerKeepBlip = 0x4000u;
inline constexpr uint32_t kGunnerBehaviour = 0xb810u;
// The gunner's AI flags before the other gangs' ids.
inline constexpr int32_t kGunnerFlagA = 13;
inline constexpr int32_t kGunnerFlagB = 19;

// --- the reverse direction ---

// The heading of x (degrees) turned the world's way, less the bearing
// from y to x, in 0..359.
int32_t HeadingDifference(int32_t headingDegrees, const sFixedVector& x, const sFixedVector& y);
// After a hit, against the attacker: 1 or 2, 0 without one.
int32_t DamageReverseDirection(bool hasAttacker, int32_t difference);
// Near the target: 0 or 1.
int32_t NearTargetReverseDirection(int32_t difference, bool carInFront);
// The car lies ahead of the target along its forward axis (or abeam).
bool LiesInFront(const sShortVector& targetForward, const sFixedVector& target, const sFixedVector& car);

// 3D distance of two points, 4.12.
int32_t Distance(const sFixedVector& a, const sFixedVector& b);

class cAITeam : public cScriptProcess<cAITeam, 10> {
public:
    cAITeam() = default;
    cAITeam(const cAITeam&) = delete;
    cAITeam& operator=(const cAITeam&) = delete;
    ~cAITeam() override = default;

    void OnEnterState() override;

    // --- states ---
    void State_Spawn();
    void State_CollectPackage();
    void State_DriveToPackage();
    void State_RunToPackage();
    void State_DeliverPackage();
    void State_DeliverInCar();
    void State_DeliverOnFoot();
    void State_StealPackage();
    void State_AttackInCar();
    void State_AttackOnFoot();
    void State_GetInVehicle();
    void State_FindVehicle();
    // --- callbacks ---
    void CollectPackage();
    void StealPackage();
    void Callback_NearPackage();
    void WaitForStop();
    void OutOfCar();
    void Callback_ObtainedPackage();
    void Callback_MadeDelivery();
    void Callback_NearTarget();
    void Callback_AttackOnFoot();
    void Callback_FarFromTarget();
    void Callback_InCar();
    void Callback_BailOut();
    void Callback_ResumeDelivery();
    void Callback_ResumeAttack();
    void Callback_ResumeCollection();
    void Callback_DriverDied();
    void Callback_GunnerDied();
    void Callback_CarDestroyed();
    void CheckRespot();
    void HandleRespot();
    void HasBeenDamaged();
    void HasBeenJacked();
    void DriveOff();

    // --- members ---
    void SpawnDriver();
    void SpawnGunner();
    void SetGunnerAIFlags();
    bool TryRespot();
    // The end of a run: the crew let go of, driving off or fleeing.
    void Dismiss();

    Ped driver;
    cSuperAIBuddy gunner;
    int32_t gangId = 0;
    sFixedVector spawnPoint{};
    int32_t spawnHeading = 0;
    uint8_t spawned = 0;
    Vehicle car;
    ModelRequest carModel;
    Marker blip;
    sFixedVector firstTarget{};
    sFixedVector packagePos{};
    sFixedVector deliveryPoint{};
    Ped target;
    uint8_t useFirstTarget = 0;
    uint8_t hasPackage = 0;
    uint8_t attacking = 0;
    sFixedVector deathPos{};
    cHeldCallbackHandle onObtained{*this};
    cHeldCallbackHandle onDelivered{*this};
    cHeldCallbackHandle onCarrierKilled{*this};

private:
    bool DriverAlive() const;
    bool GunnerAlive() const;
    bool DriverInVehicle() const;
    bool PlayerInCar() const;
    sFixedVector Goal() const;
    // Distances from the driver.
    int32_t DriverDistance(const sFixedVector& point) const;
    int32_t CarDistance() const;
    // The callback that resumes the crew's mode: delivering, hunting or
    // collecting.
    sCallbackHandle ResumeHandle();
    void Resume();
    // The car backs off for 10 to 29 frames in the direction, then the
    // handle runs.
    void ReverseThen(int32_t direction, const sCallbackHandle& then);
    void ReleaseGunner();
    void FleeFromPlayer(const Ped& ped) const;
};

}  // namespace packagerun
