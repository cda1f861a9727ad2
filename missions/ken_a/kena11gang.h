#pragma once
// KEN_A11's fighters: the runner who leads the player to the gang's
// hide-out and fights there, the two gunmen in cover with their car, and
// the boss and his passenger who arrive by car and, the survivor of the
// two, try to get away.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena11 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

// The gang's hide-out, where the runner waits and the boss arrives.
inline constexpr sFixedVector kHideOutCentre = Point(89.51, 382.60, 0.0);
inline constexpr sFixedVector kHideOutHalfSizes = Point(17.50, 27.67, 0.0);

inline constexpr int32_t kRunnerRoutePoints = 6;
inline constexpr std::array<sFixedVector, kRunnerRoutePoints> kRunnerRoute{
    Point(37.68, 537.51, 0.0), Point(38.34, 511.91, 0.0), Point(42.39, 483.64, 0.0),
    Point(55.06, 458.51, 0.0), Point(75.73, 444.04, 0.0), Point(76.67, 390.25, 0.0)};

// Where a side-step from at goes: offset (4.12, signed) along the unit
// vector across the line to the player; at itself when the two stand at
// one point.
sFixedVector SideStepPoint(const sFixedVector& at, const sFixedVector& player, int32_t offset);
// A fleeing car rammed while above the swerve floor loses 30 health, but
// never goes below the floor through it.
int32_t SwervedHealth(int32_t health);

// The boss's spawn point from what the player's camera sees: the first
// hidden spawn point whose approach is in view, else the first hidden one,
// else 0.
int32_t PickSpawn(const std::array<bool, 4>& spawnSeen, const std::array<bool, 4>& approachSeen);

// The gunmen's weapon and what a fighter is armed with again.
inline constexpr int32_t kGunWeapon = 5;
inline constexpr int32_t kGunAmmo = 50;
inline constexpr int32_t kGunmanModel = 8;
// The weapon slot a gunman's gun sits in.
inline constexpr int32_t kGunSlot = 2;

// The runner: along the route on foot at a run, then waits in the hide-out
// and fights the player in short bursts.
class cRunner : public cScriptProcess<cRunner, 10> {
public:
    static constexpr int32_t kArrival = 3 * kFixedOne;
    static constexpr int32_t kStrafeStep = 6 * kFixedOne;
    static constexpr int32_t kNear = 3 * kFixedOne;

    cRunner() = default;
    cRunner(const cRunner&) = delete;
    cRunner& operator=(const cRunner&) = delete;

    // Takes the ped; with points, sends him along them.
    void Setup(const Ped& from, const sFixedVector* routePoints, int32_t count, int32_t wait);
    void OnEnterState() override;

    // --- states ---
    void ROUTE();
    void ROUTE_Damaged();
    void ROUTE_Done();
    void WAIT();
    void WAIT_Attack();
    void WAIT_Trigger();
    void ATTACK();
    void ATTACK_TimeOut();
    void STRAFE();
    void STRAFE_TimeOut();
    void APPROACH();
    void APPROACH_NearPlayer();
    void APPROACH_TimeOut();
    void GLOBAL_Dead();

    Ped ped;
    Marker marker;
    cRoute route;
    Area area;
    int32_t waitFrames = 0;

private:
    // Attacks now for no wait, else after it.
    void AttackAfterWait();
};

// The two gunmen at the hide-out: they fight from the cover points once one
// of them or their car is seen, hurt or killed.
class cGang : public cScriptProcess<cGang, 10> {
public:
    static constexpr int32_t kCarModel = 0;
    static constexpr int32_t kCarHeading = 125;
    static constexpr int32_t kCoverLostHealth = 50;
    static constexpr int32_t kCoverKind = 1;
    static constexpr int32_t kCoverNear = 5 * kFixedOne;
    static constexpr int32_t kCoverFar = 25 * kFixedOne;

    cGang() = default;
    cGang(const cGang&) = delete;
    cGang& operator=(const cGang&) = delete;

    // The points, the car and the gunmen; on to IDLE.
    void Setup(const sCallbackHandle& attack);
    // Both cover points out of the manager's table, a taken one too; a
    // point gone already changes nothing.
    void RemoveCoverPoints();

    // --- states ---
    void IDLE();
    void IDLE_Trigger();
    void ATTACK();
    void ATTACK_CarDamaged();
    void ATTACK_PedOtuOfAmmo();
    void ATTACK_PedDead();

    cCoverManager cover;
    uint8_t carCoverLost = 0;
    Ped member1;
    Ped member2;
    Marker marker1;
    Marker marker2;
    Area area;
    Vehicle car;
    ModelRequest carModel;
    cHeldCallbackHandle attackHandle{*this};
    cHeldCallbackHandle pedDeadHandle{*this};

private:
    Ped CreateMember(const sFixedVector& at, int32_t heading);
};

// The boss or his passenger: the arrival by car, the fight, and the escape
// of the one the owner picks.
class cBoss : public cScriptProcess<cBoss, 10> {
public:
    static constexpr int32_t kCarModel = 1;
    static constexpr int32_t kSpawnPoints = 4;
    static constexpr int32_t kSpawnHidden = 5 * kFixedOne;
    static constexpr int32_t kApproachSeen = kFixedOne;
    static constexpr int32_t kApproachRadius = 4 * kFixedOne;
    static constexpr int32_t kArrivalFrames = 180;
    static constexpr int32_t kStrafeStep = 6 * kFixedOne;
    // The fleeing car's health the swerve rule keeps.
    static constexpr int32_t kSwerveFloor = 115;
    static constexpr int32_t kSwerveCut = 30;
    // The damage kind of a ram (another vehicle).
    static constexpr int32_t kRamDamage = 8;
    static constexpr int32_t kWreckedHealth = 100;

    cBoss() = default;
    cBoss(const cBoss&) = delete;
    cBoss& operator=(const cBoss&) = delete;

    // The boss with no vehicle (a car at a hidden spawn point), the
    // passenger in the boss's.
    void Setup(const Vehicle& with);
    // The owner's pick: away on foot or by car, or on fighting from a car.
    void Escape(const sCallbackHandle& escaped);
    void Cleanup();
    void OnEnterState() override;
    // The spawn point the boss's car comes from.
    static int32_t ChooseSpawn();

    // --- states ---
    void ENTER();
    void ENTER_Dest();
    void ENTER_GoingToHitPlayer();
    void ENTER_GetOut();
    void PASSENGER();
    void PASSENGER_ExitsVehicle();
    void ATTACK();
    void ATTACK_TimeOut();
    void STRAFE();
    void STRAFE_Edge();
    void ESCAPETOCAR();
    void ESCAPETOCAR_InCar();
    void ESCAPETOCAR_PlayerEntersVehicle();
    void ESCAPEINCAR();
    void ESCAPEINCAR_AtPoint();
    void ESCAPEINCAR_Abort();
    void ESCAPEINCAR_PlayerEntersVehicle();
    void ESCAPEONFOOT();
    void ESCAPEONFOOT_AtPoint();
    void FLEEINCAR();
    void FLEEINCAR_Damaged();
    void FLEEINCAR_Abort();
    void SWERVE();
    void SWERVE_AttackOnFoot();
    void SWERVE_TimeOut();
    void SWERVE_CheckCarDamage();
    void FLEEONFOOT();
    void GLOBAL_Dead();
    void GLOBAL_OutOfAmmo();

    Ped ped;
    Marker marker;
    Vehicle vehicle;
    ModelRequest model;
    int32_t strafeCount = 0;
    int32_t strafeOffset = 0;
    cHeldCallbackHandle escapeHandle{*this};
    cHeldCallbackHandle deathHandle{*this};
    Area hideOut;
    Area destination;
    int32_t spawnIndex = 0;
    const sFixedVector* escapeRoute = nullptr;
    int32_t routeSize = 0;
    int32_t routeIndex = 0;
    int32_t vehicleHealth = 0;

private:
    // The first escape state picks the route and tells the owner.
    void ChooseRoute(bool inCar);
    bool PlayerSitsIn(const Vehicle& car) const;
};

inline constexpr std::array<sFixedVector, cBoss::kSpawnPoints> kBossSpawns{
    Point(74.70, 335.60, 0.0), Point(75.09, 435.36, 0.0), Point(106.78, 408.09, 0.0), Point(104.69, 354.92, 0.0)};
inline constexpr std::array<sFixedVector, cBoss::kSpawnPoints> kBossApproaches{
    Point(78.53, 375.05, 0.0), Point(76.67, 395.34, 0.0), Point(84.75, 390.89, 0.0), Point(85.54, 376.94, 0.0)};
inline constexpr std::array<sFixedVector, 2> kEscapeRouteA{Point(75.25, 411.49, 0.0), Point(75.41, 443.81, 0.0)};
inline constexpr std::array<sFixedVector, 3> kEscapeRouteB{Point(74.42, 352.44, 0.0), Point(75.30, 327.36, 0.0),
                                                           Point(144.32, 325.89, 0.0)};

}  // namespace kena11
