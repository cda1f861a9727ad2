#pragma once
// MOB_B04, the hunt: three targets at three sites (a park, a stretch of
// water, a shopping street), taken in any order. Entering a site's trigger
// area sets up its encounter (target, guards, vehicles, pickups), stronger
// the later the site is taken; the target's death ends it, the third death
// passes the mission. A target that gets away fails it.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/library/PursuitMonitor.h"
#include "script/library/Route.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace mobb04 {

inline constexpr uint32_t kMissionId = 995;
inline constexpr int32_t kDescriptor = 102;

// Targets already killed in this run (0, 1 or 2): the set-up of every
// later site reads it. Reset by the start function.
extern int32_t gTargetsKilled;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

inline constexpr int32_t kSites = 3;
inline constexpr int32_t kPark = 0;
inline constexpr int32_t kWater = 1;
inline constexpr int32_t kShop = 2;

struct sSite {
    sFixedVector marker;
    sFixedVector areaCentre;
    sFixedVector areaHalf;
};
// By current-encounter number: park, water, shop.
inline constexpr std::array<sSite, kSites> kSiteTable{{
    {At(-1720.00, 420.00), At(-1740.00, 410.00), At(80.00, 110.00)},
    {At(-2200.00, 580.00), At(-2235.00, 545.00), At(105.00, 85.00)},
    {At(-1580.00, -180.00), At(-1595.00, -180.00), At(85.00, 80.00)},
}};

inline constexpr int32_t kMaxGuards = 10;
// Guards by site and by targets already killed.
inline constexpr std::array<std::array<int32_t, 3>, kSites> kGuardCounts{{{3, 5, 10}, {4, 6, 8}, {3, 5, 8}}};

struct sSpot {
    sFixedVector position;
    int32_t heading;
};

inline constexpr sSpot kParkTargetSpawn{At(-1726.25, 425.75), 100};
inline constexpr sSpot kWaterTargetSpawn{At(-2280.00, 540.00, -7.50), 200};
inline constexpr sSpot kShopTargetSpawn{At(-1617.50, -165.00), 270};
inline constexpr sSpot kParkCarSpot{At(-1786.25, 475.00), 0};
inline constexpr sSpot kShopCarSpot{At(-1617.50, -206.25), 270};
inline constexpr sSpot kJetSkiSpot{At(-2242.50, 567.50, -7.50), 270};
inline constexpr sFixedVector kParkPickup = At(-1728.75, 348.75);
inline constexpr sFixedVector kWaterPickup = At(-2190.00, 513.75);
inline constexpr sFixedVector kWaterExtraPickup = At(-2242.50, 572.50, -6.75);
inline constexpr sFixedVector kShopPickup = At(-1630.00, -137.50);

inline constexpr std::array<sSpot, 10> kParkGuardSpots{{
    {At(-1716.50, 432.96), 225},
    {At(-1710.00, 422.50), 270},
    {At(-1717.35, 410.00), 0},
    {At(-1738.50, 405.00), 270},
    {At(-1732.50, 389.00), 180},
    {At(-1720.00, 476.50), 270},
    {At(-1755.00, 420.00), 0},
    {At(-1755.00, 355.00), 0},
    {At(-1715.00, 380.00), 180},
    {At(-1710.00, 385.00), 90},
}};
inline constexpr std::array<sSpot, 8> kShopGuardSpots{{
    {At(-1600.00, -180.00), 270},
    {At(-1617.50, -197.50), 90},
    {At(-1645.00, -202.50), 90},
    {At(-1580.00, -220.00), 0},
    {At(-1543.75, -198.75), 225},
    {At(-1602.50, -170.00), 90},
    {At(-1557.50, -170.00), 0},
    {At(-1620.00, -237.50), 90},
}};
struct sWaterGuardSpot {
    sFixedVector position;
    int32_t heading;
    bool onJetSki;
};
inline constexpr std::array<sWaterGuardSpot, 8> kWaterGuardSpots{{
    {At(-2211.25, 572.50), 90, false},
    {At(-2205.00, 590.00), 90, false},
    {At(-2260.00, 535.00, -7.50), 315, true},
    {At(-2300.00, 545.00, -7.50), 100, true},
    {At(-2182.50, 513.75), 90, false},
    {At(-2180.00, 566.25), 90, false},
    {At(-2270.00, 575.00, -7.50), 210, true},
    {At(-2183.75, 523.75), 90, false},
}};

inline constexpr int32_t kPatrolPoints = 4;
using tPatrol = std::array<sFixedVector, kPatrolPoints>;
using tPauses = std::array<int32_t, kPatrolPoints>;
// Guards 5 to 9 of the park, 5 to 7 of the shop.
inline constexpr int32_t kFirstPatroller = 5;
inline constexpr std::array<tPatrol, 5> kParkPatrols{{
    {At(-1730.00, 477.00), At(-1743.50, 475.80), At(-1755.00, 475.00), At(-1770.00, 475.00)},
    {At(-1755.00, 435.00), At(-1753.50, 450.00), At(-1755.00, 460.00), At(-1755.00, 468.75)},
    {At(-1755.00, 370.00), At(-1755.00, 385.00), At(-1755.00, 400.00), At(-1755.00, 412.50)},
    {At(-1715.00, 370.00), At(-1715.00, 355.00), At(-1715.00, 340.00), At(-1715.00, 320.00)},
    {At(-1700.00, 385.00), At(-1690.00, 385.00), At(-1679.57, 385.12), At(-1665.00, 385.00, 5.00)},
}};
inline constexpr tPauses kParkPauses{90, 0, 0, 90};
inline constexpr std::array<tPatrol, 3> kShopPatrols{{
    {At(-1602.50, -162.50), At(-1602.50, -155.00), At(-1602.50, -147.50), At(-1602.50, -140.00)},
    {At(-1557.50, -162.50), At(-1557.50, -155.00), At(-1557.50, -147.50), At(-1557.50, -140.00)},
    {At(-1610.00, -237.50), At(-1597.50, -237.50), At(-1597.50, -250.00), At(-1597.50, -260.00)},
}};
inline constexpr std::array<tPauses, 3> kShopPauses{{{0, 0, 0, 90}, {90, 0, 0, 90}, {90, 0, 0, 90}}};

// The intro's places.
inline constexpr sSpot kScenePedSpawn{At(-1355.00, 332.85), 270};
inline constexpr sSpot kSceneDoor{At(-1359.25, 332.85), 270};
inline constexpr sSpot kIntroCarSpot{At(-1364.25, 322.50), 355};
inline constexpr sSpot kPlayerStaged{At(-1365.25, 330.50), 35};
inline constexpr sFixedVector kStagingCentre = At(-1365.00, 332.50);
inline constexpr sFixedVector kStagingHalf = At(5.00, 7.50);
inline constexpr sSpot kScenePedStaged{At(-1361.80, 332.85), 270};

inline constexpr const char* kIntroScene = "CSS_MOB_B04_Intro.seq";

// Car settings of a target or a water guard.
struct sCarSettings {
    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t health = 255;
};

// Spawn settings of a target or a water guard.
struct sSpawnSettings {
    sFixedVector position{};
    int32_t heading = 0;
    uint8_t blip = 1;
    int32_t weapon = 5;
    int32_t aimAngle = 40;
    Collective group;
    bool freeze = true;
};

// --- the targets ---------------------------------------------------------------

// The park target's escape paths, by kill count when the path starts.
inline constexpr std::array<sFixedVector, 8> kParkEscape0{
    At(-1727.50, 455.00), At(-1755.00, 460.00), At(-1755.00, 475.00), At(-1757.50, 520.00),
    At(-1755.00, 540.00), At(-1757.50, 600.00), At(-1756.00, 630.00), At(-1760.00, 663.75)};
inline constexpr std::array<sFixedVector, 10> kParkEscape1{
    At(-1727.50, 455.00), At(-1727.50, 462.50), At(-1727.50, 472.50), At(-1716.00, 473.75),
    At(-1705.00, 475.00), At(-1660.00, 525.00), At(-1640.00, 525.00), At(-1572.50, 535.00, -7.50),
    At(-1572.50, 565.00), At(-1540.00, 565.00)};
inline constexpr std::array<sFixedVector, 4> kParkEscape2{At(-1727.50, 455.03), At(-1730.00, 477.00),
                                                          At(-1755.00, 475.00), At(-1778.75, 475.00)};
inline constexpr std::array<int32_t, 3> kParkEscapeLast{7, 9, 3};

inline constexpr int32_t kShopFronts = 7;
inline constexpr std::array<sSpot, kShopFronts> kShopFrontSpots{{
    {At(-1617.50, -172.50), 270},
    {At(-1617.50, -178.75), 270},
    {At(-1616.00, -190.00), 270},
    {At(-1612.50, -201.75), 135},
    {At(-1630.00, -202.50), 270},
    {At(-1640.00, -198.50), 0},
    {At(-1652.25, -198.50), 0},
}};

inline constexpr int32_t kWaterLoopPoints = 7;
inline constexpr std::array<sFixedVector, kWaterLoopPoints> kWaterLoop{
    At(-2460.00, 50.00, -7.50),    At(-2462.72, -1380.00, -7.50), At(-2360.00, -1830.00, -7.50),
    At(-2150.00, -1860.00, -7.50), At(-1955.00, -1725.00, -7.50), At(-1990.00, -1480.00),
    At(-2200.00, -1320.00)};

// Runs its handle when the player has his vehicle resprayed.
class cPayAndSprayFail : public cScriptProcess<cPayAndSprayFail, 10u> {
public:
    cPayAndSprayFail() = default;
    cHeldCallbackHandle onSprayed{*this};
    void Start(const sCallbackHandle& handle);
    void SetupMissionFailed();
    void DisplaySniperHelp();
};

// The park target's walk along its escape path.
class cParkTargetEscapePath : public cScriptProcess<cParkTargetEscapePath, 10u> {
public:
    cParkTargetEscapePath() = default;
    Ped ped;
    int32_t lastIndex = 0;
    int32_t index = 0;
    Area area;
    cHeldCallbackHandle onEnd{*this};
    void Start();
    void SetupAtWayPoint();
    void AtWayPoint();
    void StopPath();
};

// The shop target's stroll along the shop fronts, 0 to 6 and back.
class cShopTargetPath : public cScriptProcess<cShopTargetPath, 10u> {
public:
    cShopTargetPath() = default;
    Ped ped;
    int32_t index = 0;
    Area area;
    // 0 forward, 1 backward.
    uint8_t backward = 0;
    void StartShopping();
    void SetupLookAtShop();
    void LookAtShop();
    void SetupTurn();
    void Turn();
    void SetupAtShop();
    void AtShop();
};

// The water target's boat along the loop on the water.
class cWaterTargetEscapePath : public cScriptProcess<cWaterTargetEscapePath, 10u> {
public:
    cWaterTargetEscapePath() = default;
    Vehicle boat;
    int32_t index = 0;
    Area area;
    void Start();
    void SetupAtWayPoint();
    void AtWayPoint();
};

// What the three targets share: their ped actor, the owner's handles, the
// escape watches and the alarm that warns them.
template <class T>
class cTargetBase : public cScriptProcess<T, 10u> {
public:
    cSuperAIPed pedActor;
    sSpawnSettings spawn;
    Vehicle vehicle;
    sCarSettings car;
    uint8_t aware = 0;
    uint8_t fleeWatch = 0;
    cHeldCallbackHandle onDead{*this};
    cHeldCallbackHandle onAware{*this};
    cHeldCallbackHandle onLost{*this};
    cPursuitMonitor pursuit;
    cPayAndSprayFail sprayWatch;

    const Ped& TargetPed() const { return pedActor.actor.ped; }
    // An alarm at the position: a target not yet aware within its alarm
    // radius becomes aware.
    void Alert(const sFixedVector& position);

    // --- states ---
    void SetupSeenPlayer();
    void SeenPlayer();
    void SetupAwareOfPlayer();
    void LostTarget();
    void Dead();

protected:
    cTargetBase() = default;
    void MakePed(bool damageMultiplier);
    void MakeVehicle();
    void StartPursuit();
    // The hook's common part: false when the ped is gone or dead.
    bool KeepWatches();
};

// The park and shop targets: after noticing the player they run, the last
// of them for its car.
template <class T>
class cLandTarget : public cTargetBase<T> {
public:
    void Stop();
    void OnEnterState() override;
    void WatchForPlayer();

    // --- states ---
    void FleePlayer();
    void SetupFleeByCar();
    void FleeByCar();
    void SetupFleeOnFoot();
    void FleeOnFoot();
    void DistanceWarning();

protected:
    cLandTarget() = default;
};

class cKillParkTarget : public cLandTarget<cKillParkTarget> {
public:
    static constexpr int32_t kAlarmRadius = 21 * kFixedOne;
    cKillParkTarget() = default;
    cParkTargetEscapePath escapePath;
    void CreatePed();
    void CreateCar();
    void StopPath();
    // --- states ---
    void InPark();
    void Watching() { InPark(); }
    void AwareOfPlayer();
};

class cKillShopTarget : public cLandTarget<cKillShopTarget> {
public:
    static constexpr int32_t kAlarmRadius = 21 * kFixedOne;
    cKillShopTarget() = default;
    cShopTargetPath path;
    void CreatePed();
    void CreateCar();
    void BeginShopping();
    void StopPath();
    // --- states ---
    void AtShops();
    void Watching() { AtShops(); }
    void AwareOfPlayer();
};

class cKillWaterTarget : public cTargetBase<cKillWaterTarget> {
public:
    static constexpr int32_t kAlarmRadius = 31 * kFixedOne;
    cKillWaterTarget() = default;
    cWaterTargetEscapePath escapePath;
    void CreatePed();
    void CreateBoat();
    void BoardBoat();
    void StopPath();
    void OnEnterState() override;
    // --- states ---
    void OnWater();
    void Watching() { OnWater(); }
    void AwareOfPlayer();
    void SetupFlee();
    void FleePlayer();
    void DistanceWarning();
    void SetupSpeedUp();
    void SpeedUp();
};

// Polls the current target's ped for its death.
class cBackUpTargetDead : public cScriptProcess<cBackUpTargetDead, 10u> {
public:
    cBackUpTargetDead() = default;
    Ped ped;
    cHeldCallbackHandle onDead{*this};
    void DeadChecker();
};

// --- the guards ----------------------------------------------------------------

// What the three kinds of guard share: the alarm and the owner's handles.
template <class T>
class cGuardBase : public cScriptProcess<T, 10u> {
public:
    sFixedVector alarmPosition{};
    uint8_t alarm = 0;
    uint8_t aware = 0;
    cHeldCallbackHandle onDead{*this};
    cHeldCallbackHandle onAware{*this};
    // 0 stands (on foot), 1 patrols (on a jet-ski for a water guard).
    int32_t mode = 0;

    // An alarm at the position: a guard not yet aware within its alarm
    // radius becomes aware and passes the alarm on.
    void Alert(const sFixedVector& position);

    // --- states ---
    void SetupSeenPlayer();
    void SetupAwareOfPlayer();
    void StartCleanUp();
    void SetupFleePlayer();
    void FleePlayer();
    void SetupOffscreenTimer();
    void OffScreenTimer();
    void SetupDelete();
    void Delete();

protected:
    cGuardBase() = default;
};

// A park or shop guard.
template <class T>
class cCombatGuard : public cGuardBase<T> {
public:
    static constexpr int32_t kAlarmRadius = 26 * kFixedOne;
    cCombatPed combat;
    cRoute route;
    void CreatePed(const Collective& group);
    // The ped released to the world, the combat ped out of the fight.
    void CleanUpPed();
    // The ped deleted, the combat ped out of the fight.
    void DeletePed();
    const Ped& GuardPed() const { return combat.ped; }
    void OnEnterState() override;
    void WatchForPlayer();
    void Released() { CleanUpPed(); }
    void Removed() { DeletePed(); }

    // --- states ---
    void Standard();
    void Patrol();
    void SeenPlayer();
    void AwareOfPlayer();
    void AttackPlayer();
    void Dead();

private:
    void Attack();
};

class cParkGuard : public cCombatGuard<cParkGuard> {};
class cShopGuard : public cCombatGuard<cShopGuard> {};

class cWaterGuard : public cGuardBase<cWaterGuard> {
public:
    static constexpr int32_t kAlarmRadius = 36 * kFixedOne;
    cWaterGuard() = default;
    cSuperAIPed pedActor;
    sSpawnSettings spawn;
    Vehicle jetSki;
    sCarSettings jetSkiSettings;
    sFixedVector lastPlayerPosition{};
    uint8_t waiting = 0;
    void CreatePed();
    void CreateJetSki();
    void BoardJetSki();
    const Ped& GuardPed() const { return pedActor.actor.ped; }
    void OnEnterState() override;
    // Everything the actor holds let go.
    void Released();
    void Removed();

    // --- states ---
    void Standard();
    void JetSki();
    void StandardCallbacks();
    void SeenPlayer();
    void AwareOfPlayer();
    void AttackPlayer();
    void SetupPlayerInWaterCheck();
    void ResetPlayerInWaterCheck();
    void SetupFleeFellInWater();
    void FleeFellInWater();
    void SetupFleeOutOfJetSki();
    void FleeOutOfJetSki();
    void Dead();

private:
    void Attack(bool straight);
    void ReportDeath();
};

// --- the intro -------------------------------------------------------------------

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cDoorHandler doorHandler;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle finish{*this};
    Ped scenePed;

    // The mission ends while the scene is staged or plays: the scene is
    // stopped and its ped deleted, so that nothing of it outlives the run.
    void Abandon();

    // --- handle targets ---
    void WalkOff();
    void SequenceEnd();

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void IntroFinished();
    void End();
    void IntroEndFinished();
    void Finish();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

// --- the main process -------------------------------------------------------------

class cMOB_B04 : public cScriptProcess<cMOB_B04, 10u> {
public:
    cMOB_B04() = default;
    cMOB_B04(const cMOB_B04&) = delete;
    cMOB_B04& operator=(const cMOB_B04&) = delete;

    cKillParkTarget parkTarget;
    cKillWaterTarget waterTarget;
    cKillShopTarget shopTarget;
    cBackUpTargetDead backUp;
    std::array<cParkGuard, kMaxGuards> parkGuards;
    std::array<cWaterGuard, kMaxGuards> waterGuards;
    std::array<cShopGuard, kMaxGuards> shopGuards;
    int32_t guardCount = 0;
    Collective group;
    Pickup parkPickup;
    Pickup waterPickup;
    Pickup shopPickup;
    Pickup waterExtraPickup;
    Vehicle jetSki;
    ModelRequest boatModel;
    ModelRequest jetSkiModel;
    ModelRequest carModel;
    std::array<Marker, kSites> markers;
    std::array<Area, kSites> areas;
    std::array<uint8_t, kSites> pending{};
    int32_t currentEncounter = 0;
    // The ambient taxis as the start found them, given back at the end.
    sAmbientServices taxisAtStart{};
    cIntro intro;

    void Init();
    void OnEnterState() override;
    void EndEncounter();
    void MissionCleanUp();
    // The first alarmed guard of the site hands its alarm to every guard
    // and then the target.
    void HandOverAlarm();
    // The creation states' last step: the target's handles, the backup
    // watcher and the state's own watch of the ped, which also ends an
    // encounter whose target could not be made.
    void WireTarget(const Ped& ped);

    // --- handle targets ---
    void TargetAware();
    void TargetDead();
    void TargetLost();
    void GuardDead();
    void GuardAware();
    void Set_SetupEnteringParkArea();
    void Set_SetupEnteringWaterArea();
    void Set_SetupEnteringShopArea();
    void Set_EndCutScene();
    void Set_FindNewEncounter();
    void Set_PassedPauseFinished();

    // --- states ---
    void ResourcesLoaded();
    void StartCutScene();
    void EndCutScene();
    void LookForEnterArea();
    void SetupEnteringParkArea();
    void SetupEnteringWaterArea();
    void SetupEnteringShopArea();
    void EnteringParkArea();
    void EnteringWaterArea();
    void EnteringShopArea();
    void CreateEnemies();
    void CreatePark();
    void CreateWater();
    void CreateShopping();
    void DelayNewEncounter();
    void FindNewEncounter();
    void PassedPause();
    void PassedPauseFinished();
    void Passed();
    void FailedTargetLost();
    void FailedPlayerDeadBusted();
    void Failed();

private:
    void LeaveSites(int32_t encounter);
    template <class tGuard>
    void CreateCombatGuards(std::array<tGuard, kMaxGuards>& guards, std::span<const sSpot> spots,
                            std::span<const tPatrol> patrols, std::span<const tPauses> pauses);
};

// The running mission's main process, or null.
cMOB_B04* RunningMission();

// The module's row of the module table takes this module.
void RegisterMobB04Module();

}  // namespace mobb04
