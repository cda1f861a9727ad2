#pragma once
// KEN_B02's helicopter in stage two: a copter kept ahead of the player's
// car, its pilot and a gunner hung under it, and the lock-on cycle the
// gunner fires rockets through: an aim marker leads the car, locks on and
// a rocket goes at the car's intercept or at the marker. A destroyed
// copter comes back ahead of the player until the mission lets it go.
//
//   copter.model.Request(45); copter.target.Assign(car);
//   copter.SetState(MVK_SCRIPT_FN(cLockOnCopter::State_AutoCreate));
//   ...
//   copter.Cleanup();   // or lockOn.Cleanup, target.Reset and Release (true)

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb02 {

// Where a projectile of the speed p sent from shooter meets a target at
// target moving with velocity (both speeds in units a second, 4.12): the
// smaller positive time of |D + V t| = p t. False when the target can
// never be met (no real root, a target as fast as the projectile, or both
// times in the past).
bool SolveIntercept(const sFixedVector& shooter, const sFixedVector& target, const sFixedVector& velocity,
                    int32_t speed, sFixedVector& aimPoint);

// A vehicle spawn point near the point 20 units ahead of the entity, with
// its heading in degrees; false for an entity that is gone or dead, or no
// road near the point.
bool FindSpawnPointAhead(const SimpleMover& entity, sFixedVector& position, int32_t& heading);

// The aim marker and the rocket cycle of a gunner against a target.
class cLockOnTarget : public cScriptProcess<cLockOnTarget, 10> {
public:
    static constexpr int32_t kMarkerClass = 190;
    static constexpr int32_t kLockFrames = 45;
    static constexpr int32_t kChargeFrames = 30;
    static constexpr int32_t kRocketFrames = 300;
    static constexpr int32_t kDelayFrames = 30;
    static constexpr int32_t kTargettingPeriod = 2;
    static constexpr int32_t kTurnDegrees = 10;
    static constexpr int32_t kRocketSpeed = 6 * kFixedOne;
    // What the intercept is solved for: the rocket's 6 units a frame.
    static constexpr int32_t kInterceptSpeed = 180 * kFixedOne;
    static constexpr int32_t kNearMarker = 5 * kFixedOne;

    cLockOnTarget() = default;
    cLockOnTarget(const cLockOnTarget&) = delete;
    cLockOnTarget& operator=(const cLockOnTarget&) = delete;

    void OnEnterState() override;
    // Every callback gone, the marker deleted, the handles let go.
    void Cleanup();

    // --- states and events ---
    void Start_ChaseTargetting();
    void Update_ChaseTargetting();
    void State_ChargeUp();
    void Event_FireAtTarget();
    void Event_FireAtMarker();
    void State_FireAtTarget();
    void State_FireAtMarker();
    void Update_Targetting();
    void State_Fire();
    void Event_RocketDead();
    void State_DelaySomeTime();

    SimpleMover target;
    DynamicProp marker;
    Ped gunner;
    ::Object rocket;
    int32_t lockDeadline = 0;
    sFixedVector aimPoint{};
    // 0: chase targeting, the only mode the mission sets.
    uint8_t mode = 0;

private:
    sFixedVector LeadPoint() const;
    void TurnMarker();
    void LaunchRocket();
};

class cLockOnCopter : public cScriptProcess<cLockOnCopter, 10> {
public:
    static constexpr int32_t kCreateRetryFrames = 15;
    static constexpr int32_t kRespotRetryFrames = 5;
    static constexpr int32_t kRespotRange = 70 * kFixedOne;
    static constexpr int32_t kHeightAbove = 13 * kFixedOne;
    static constexpr int32_t kHealth = 255;
    static constexpr int32_t kGunsWeapon = 15;
    static constexpr int32_t kGunsSlot = 6;

    cLockOnCopter() = default;
    cLockOnCopter(const cLockOnCopter&) = delete;
    cLockOnCopter& operator=(const cLockOnCopter&) = delete;

    void OnEnterState() override;
    // The crew let go and the copter sent off: to the far point when
    // driveOff, else fleeing the player.
    void Release(bool driveOff);
    // The hunted target died (or the mission ends): the lock-on stopped,
    // the target let go and the copter fleeing.
    void Cleanup();

    // --- states and events ---
    void State_AutoCreate();
    void State_Update();
    void Update();
    void Event_Respot();
    void State_Respot();
    void Event_Dead();

    Vehicle copter;
    // Filled by the mission before the start; held for the copter's life.
    ModelRequest model;
    Marker blip;
    Ped pilot;
    Ped gunner;
    // What the copter hunts, set by the mission.
    SimpleMover target;
    cLockOnTarget lockOn;
    uint8_t switchedToGuns = 0;

private:
    void CreateCopter(const sFixedVector& point, int32_t heading);
    void DriveAheadOfTarget();
    void StartLockOn();
};

}  // namespace kenb02
