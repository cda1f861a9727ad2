#pragma once
// ZHO_C01's attack helicopter over the three roofs. It flies in to an
// attack point and fires a volley of rockets at the roof, each target
// marked a moment before its rocket; it regroups out of sight and every
// few volleys (and after every rocket hit) makes a gun run over the player
// with two door gunners. Only rockets hurt it, and only while it hovers
// and fires: each hit costs 40 of the 240 on its health bar and is
// reported to the mission, which decides when it retreats to the next
// building or, on the last roof, flies to its crash.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoc01 {

inline constexpr int32_t kHeliModel = 45;
inline constexpr int32_t kPilotModel = 19;
inline constexpr int32_t kGunnerModel = 14;
inline constexpr int32_t kHeliHealth = 240;
inline constexpr int32_t kRocketHitCost = 40;
inline constexpr int32_t kRocketDamage = 10;
inline constexpr int32_t kHealthBarY = 200;
inline constexpr uint16_t kHealthBarLabel = 1341;
inline constexpr uint16_t kWrongDamageText = 1337;
inline constexpr int32_t kRocketSlots = 5;
inline constexpr int32_t kMaxPoints = 3;
inline constexpr int32_t kMaxZones = 3;
// Where regroups are driven towards and gun runs head for.
inline constexpr sFixedVector kHeliCentre{-4588625, -7009198, 245760};
inline constexpr int32_t kGunRunGoalY = -7009198;
inline constexpr int32_t kGunRunGoalX = -4588625;

// A player range that picks an attack point: on the x axis corner 1 x <=
// player x <= corner 2 x, on the y axis corner 1 y >= player y >= corner
// 2 y. A negative index never matches.
struct sHeliZone {
    sFixedVector corner1;
    sFixedVector corner2;
    int32_t index;
};

// What a roof sets the helicopter to.
struct sHeliConfig {
    bool yAxis;
    bool strafing;
    int32_t strafeHalfLength;
    // After the first hit: strafing on with this half-length (0: as before).
    int32_t hitStrafeHalfLength;
    int32_t zoneCount;
    int32_t cycleCount;
    std::span<const sFixedVector> startPoints;
    std::span<const sFixedVector> attackPoints;
    std::array<sHeliZone, kMaxZones> zones;
    std::array<int32_t, kMaxPoints> rocketsPerPoint;
    std::array<std::span<const sFixedVector>, kMaxPoints> targets;
    int32_t attacksPerGunRun;
};

inline constexpr int32_t kRocketDelay = 15;
inline constexpr int32_t kRocketInterval = 20;
inline constexpr int32_t kHitRocketDelay = 10;
inline constexpr int32_t kHitRocketInterval = 15;

extern const sHeliConfig kRoofA;
extern const sHeliConfig kRoofB;
extern const sHeliConfig kRoofC;

class cHeliRocket : public cScriptProcess<cHeliRocket, 10u> {
public:
    static constexpr int32_t kMarkerClass = 190;
    static constexpr int32_t kSpeed = 4096;
    static constexpr int32_t kLifeFrames = 70;
    static constexpr int32_t kSpinFrames = 3;
    static constexpr sFixedVector kLaunchOffset{0, 8192, 4096};

    cHeliRocket() = default;
    cHeliRocket(const cHeliRocket&) = delete;
    cHeliRocket& operator=(const cHeliRocket&) = delete;

    int32_t spinBase = 20;
    int32_t spin = 15;
    uint8_t busy = 0;
    // Fired and not yet ended.
    uint8_t inFlight = 0;
    DynamicProp marker;
    ::Object projectile;
    Ped shooter;
    Vehicle helicopter;
    sFixedVector target{};

    void Launch(const Vehicle& heli, const Ped& pilot, const sFixedVector& at, int32_t delay);
    void End();

    // --- callbacks ---
    void SpinMe();
    void FireRocket();
};

class cGunsOnHeli : public cScriptProcess<cGunsOnHeli, 10u> {
public:
    static constexpr int32_t kGunnerWeapon = 15;
    static constexpr int32_t kRunMultiplier = 5;
    static constexpr int32_t kNormalMultiplier = 100;
    static constexpr std::array<sFixedVector, 2> kGunnerOffsets{{{4096, 0, 0}, {-4096, 0, 0}}};
    static constexpr std::array<sFixedVector, 2> kDummyOffsets{{{4096, 102400, -61440}, {-4096, 102400, -61440}}};

    cGunsOnHeli() = default;
    cGunsOnHeli(const cGunsOnHeli&) = delete;
    cGunsOnHeli& operator=(const cGunsOnHeli&) = delete;

    std::array<Ped, 2> gunners{};
    std::array<Ped, 2> dummies{};

    void Setup(const Vehicle& helicopter);
    void Remove();
};

class cAttackHelicopter : public cScriptProcess<cAttackHelicopter, 10u> {
public:
    static constexpr int32_t kCruise = 120;
    static constexpr int32_t kStrafeCruise = 6;
    static constexpr int32_t kDriveSpeed = 163840;
    static constexpr int32_t kDriveValue = 4096;
    static constexpr uint32_t kFlyMode = 128;
    static constexpr uint32_t kFaceMode = 0x10000100;
    static constexpr uint32_t kDirectMode = 33;
    static constexpr int32_t kAttackRadius = 4096;
    static constexpr int32_t kStrafeRadius = 8192;
    static constexpr int32_t kFlyInFrames = 240;
    static constexpr int32_t kRegroupFrames = 90;
    static constexpr int32_t kPauseFrames = 90;
    static constexpr int32_t kGunRunFrames = 200;
    static constexpr int32_t kOffScreenFinishFrames = 30;
    static constexpr int32_t kTurnFrames = 30;
    static constexpr int32_t kMoveFrames = 120;
    static constexpr int32_t kSpinDegrees = 20;
    static constexpr int32_t kCrashRadius = 8192;
    static constexpr int32_t kSpunFrames = 30;
    static constexpr int32_t kHeliDamping = 3563;
    static constexpr int32_t kCreationInterval = 30;

    cAttackHelicopter() = default;
    cAttackHelicopter(const cAttackHelicopter&) = delete;
    cAttackHelicopter& operator=(const cAttackHelicopter&) = delete;

    Area attackArea;
    Marker blip;
    ModelRequest model;
    Vehicle helicopter;
    Ped pilot;
    HudBar healthBar;
    int32_t health = kHeliHealth;
    cHeldCallbackHandle hitHandle{*this};
    sFixedVector destination{};
    int32_t destinationHeading = 0;
    std::span<const sFixedVector> startPoints;
    std::span<const sFixedVector> attackPoints;
    int32_t zoneCount = 0;
    std::array<sHeliZone, kMaxZones> zones{};
    int32_t cycleCount = 0;
    std::array<int32_t, kMaxPoints> rocketsPerPoint{};
    std::array<std::span<const sFixedVector>, kMaxPoints> targets{};
    std::array<cHeliRocket, kRocketSlots> rockets{};
    int32_t rocketDelay = kRocketDelay;
    int32_t rocketInterval = kCreationInterval;
    int32_t fired = 0;
    int32_t attackIndex = 0;
    int32_t rocketSlot = 0;
    int32_t attacksPerGunRun = 0;
    int32_t attacksDone = 0;
    cGunsOnHeli guns;
    sFixedVector lastPosition{};
    int32_t lastHeading = 0;
    uint8_t yAxis = 0;
    uint8_t strafing = 0;
    int32_t strafeHalfLength = 0;
    int32_t strafeSide = 0;
    std::array<sFixedVector, 2> strafeEnds{};
    Area strafeArea;
    uint8_t strafeAreaStale = 0;
    uint32_t turnUntil = 0;
    uint8_t turning = 0;

    // The helicopter (or, with wreck, its wreck) of the model at the place.
    void Create(const ModelRequest& request, const sFixedVector& position, int32_t heading, bool wreck);
    bool PlaceAt(const sFixedVector& position, int32_t heading);
    void SetArmoured(bool armoured);
    void AddBlip();
    void ShowHealthBar(bool show);
    // A roof's tables, its timing (15, 20) and its gun-run count, with the
    // attack index and the volley count back at 0. The owner then shows the
    // bar, adds the blip, sets the hit handle and enters the roof's first
    // state (BeginFiringRockets on A, FlyInToAttack on B and C).
    void Configure(const sHeliConfig& config);
    // What a roof changes after its first hit: the timing (10, 15) and the
    // strafing the roof names.
    void AfterFirstHit(const sHeliConfig& config);
    // Both end the attacks and call done once through the hit handle: the
    // retreat off screen or after 120 frames (and then puts the helicopter
    // at to), the crash approach at the point or after 120 frames, with
    // the last position and heading kept and the helicopter cleaned up.
    void Retreat(const sFixedVector& to, int32_t heading, const sCallbackHandle& done);
    void CrashApproach(const sFixedVector& point, const sCallbackHandle& done);
    void Cleanup();
    void Release();

    void OnEnterState() override;

    // --- states and callbacks ---
    void DoDamageCheck();
    void Regroup();
    void PauseToRegroup();
    void Set_PauseToRegroup();
    void Set_FlyInToAttack();
    void Set_GunRun();
    void FlyInToAttack();
    void Set_BeginFiringRockets();
    void BeginFiringRockets();
    void StationaryAttack();
    void Set_StationaryAttack();
    void SwitchDirection();
    void GunRun();
    void WhenComeOnScreen();
    void TimedFinishGunRun();
    void FinishedGunGun();
    void WhenMovedBuilding();
    void SpinHeli();
    void HeliSpunToSpot();

    // The start point a regroup flies to: the attack index's, or the last
    // one for an index outside the configured points.
    const sFixedVector& RegroupPoint() const;
    bool IndexConfigured() const;

private:
    bool HeliUp() const;
    bool PilotUp() const;
    void SetStrafeArea();
    void Shutdown(bool deleteHeli);
};

}  // namespace zhoc01
