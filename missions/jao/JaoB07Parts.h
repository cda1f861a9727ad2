#pragma once
// JAO_B07's actors: Rocco, who flees from his shop by car or along one of
// two routes on foot and fights at the route's end, with the range watch
// and the respray watch that end the chase when he gets away; and the two
// shop goons who step out of the shop door once the chase is on, fight,
// and run off when the player is far.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/PursuitMonitor.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob07 {

// World units, as the fixed-point 4.12 the handles take.
constexpr int32_t Fx(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fx(x), Fx(y), Fx(z)}; }

inline constexpr int32_t kRoccoType = 6;
inline constexpr int32_t kRoccoVariant = 10;
inline constexpr int32_t kGoonType = 11;
inline constexpr int32_t kCarModel = 21;
inline constexpr int32_t kRoccoCash = 500;
// The chase is lost 300 frames beyond 150.
inline constexpr int32_t kLostFrames = 300;
inline constexpr int32_t kChaseRange = 150;
inline constexpr int32_t kBoardFrames = 150;
inline constexpr int32_t kAvoidPostFrames = 35;
inline constexpr sFixedVector kDriveTarget = At(-1788.75, 1253.75);
inline constexpr uint16_t kFallingBehindText = 1336;
// The goons fall back beyond 40.0 and go after 60 frames off screen.
inline constexpr int32_t kGoonFleeRange = Fx(40.0);
inline constexpr int32_t kGoonOffScreenFrames = 60;
inline constexpr int32_t kGoonMinDelay = 45;
inline constexpr int32_t kGoonMaxDelay = 60;

inline constexpr std::array<sFixedVector, 22> kRouteA{
    At(-1520.0, 1160.0),          At(-1521.25, 1117.5),  At(-1493.75, 1117.5),  At(-1473.5, 1102.5),
    At(-1473.5, 1082.91),         At(-1463.75, 1080.0),  At(-1460.0, 1072.5),   At(-1432.5, 1072.75),
    At(-1420.0, 1070.0),          At(-1410.0, 1077.5),   At(-1392.5, 1077.5),   At(-1360.0, 1092.5),
    At(-1232.5, 1092.5),          At(-1230.0, 1070.0),   At(-1210.0, 1070.0),   At(-1182.5, 1077.5),
    At(-1180.0, 1052.5),          At(-1173.75, 1052.5),  At(-1173.75, 1061.25, 2.5), At(-1163.75, 1061.25, 7.5),
    At(-1163.75, 1055.0, 7.5),    At(-1175.0, 1035.0, 7.5)};
inline constexpr std::array<sFixedVector, 15> kRouteB{
    At(-1785.0, 1195.0),  At(-1788.75, 1188.75), At(-1810.0, 1195.0),  At(-1825.0, 1192.5), At(-1900.0, 1192.5),
    At(-1917.5, 1202.5),  At(-2025.0, 1202.5),   At(-2030.0, 1187.5),  At(-2055.0, 1187.5), At(-2060.0, 1173.75),
    At(-2087.5, 1173.75), At(-2100.0, 1167.5),   At(-2135.0, 1167.5),  At(-2152.5, 1180.0), At(-2152.5, 1192.5)};

// The gait Rocco sets off with towards a waypoint; 0 leaves it as it is.
int32_t GaitTowards(bool routeA, int32_t waypoint);

// Reports a respray of the player's vehicle once armed.
class cPayAndSprayFail : public cScriptProcess<cPayAndSprayFail, 10u> {
public:
    cPayAndSprayFail() = default;
    cPayAndSprayFail(const cPayAndSprayFail&) = delete;
    cPayAndSprayFail& operator=(const cPayAndSprayFail&) = delete;

    cHeldCallbackHandle report{*this};

    void Arm(const sCallbackHandle& handle);
    void SetupMissionFailed();
    void MissionFailed();
};

// Leads Rocco along route A or B from waypoint 0 to its last one, then
// reports.
class cRoccoEscapePath : public cScriptProcess<cRoccoEscapePath, 10u> {
public:
    cRoccoEscapePath() = default;
    cRoccoEscapePath(const cRoccoEscapePath&) = delete;
    cRoccoEscapePath& operator=(const cRoccoEscapePath&) = delete;

    Ped ped;
    int32_t lastWaypoint = 0;
    int32_t currentWaypoint = 0;
    Area waypointArea;
    // 1: route A (from shop 2), 0: route B.
    uint8_t routeA = 0;
    cHeldCallbackHandle report{*this};

    const sFixedVector& Waypoint(int32_t index) const;
    void Start();
    void SetupAtWayPoint();
    void AtWayPoint();
};

class cRocco : public cScriptProcess<cRocco, 10u> {
public:
    cRocco() = default;
    cRocco(const cRocco&) = delete;
    cRocco& operator=(const cRocco&) = delete;

    cSuperAIPed superAI;
    sFixedVector spawnPosition{};
    int32_t spawnHeading = 0;
    uint8_t blipKind = 0;
    int32_t weapon = 5;
    // Degrees.
    int32_t aiming = 20;
    uint8_t freeze = 1;
    Collective* group = nullptr;
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carPosition{};
    int32_t carHeading = 0;
    uint8_t fromShop2 = 0;
    uint8_t chaseActive = 0;
    cHeldCallbackHandle deadReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    cRoccoEscapePath escapePath;
    cPursuitMonitor pursuit;
    cPayAndSprayFail respray;
    // The run's foot-escape flag, which the mid-mission scene sets.
    const uint8_t* footEscape = nullptr;
    // Rocco's body: the super-AI ped lets go of him when he dies, and his
    // cash drops where he fell.
    Ped body;

    const Ped& ped() const { return superAI.actor.ped; }
    bool IsLive() const { return ped().IsValid() && ped().IsAlive(); }
    bool CarUsable() const;

    void CreateCar();
    void Spawn();
    void AddBlip();
    void StartChase();
    // Lets go of Rocco and his car, stopping everything of his.
    void Release();
    void OnEnterState() override;

    void CheckFleePlayer();
    void SetupRoccoFleeByCar();
    void RoccoFleeByCar();
    void ResetRoccoFleeByCar();
    void SetupForRoccoToAvoidPost();
    void RoccoAvoidedPost();
    void SetupRoccoFleeByFootBackup();
    void RoccoFleeByFootBackup();
    void AttackPlayer();
    void DistanceWarning();
    void LostRocco();
    void Dead();

private:
    void FleeOnFoot();
};

// One of the two men in Rocco's shop.
class cShopGoon : public cScriptProcess<cShopGoon, 10u> {
public:
    cShopGoon() = default;
    cShopGoon(const cShopGoon&) = delete;
    cShopGoon& operator=(const cShopGoon&) = delete;

    cCombatPed combat;
    DynamicProp door;
    uint8_t opensDoor = 0;
    sFixedVector walkOutPoint{};
    uint8_t fromShop2 = 0;
    Collective* group = nullptr;

    // The combat set-up of a shop goon at the spawn point.
    void Prepare(const sFixedVector& spawn, int32_t heading);
    void Spawn();
    void Dismiss();
    bool IsLive() const { return combat.ped.IsValid() && combat.ped.IsAlive(); }

    void TimeToExitShop();
    void SetupExitShop();
    void ExitShop();
    void SetupAttackPlayer();
    void AttackPlayer();
    void SetupFleePlayer();
    void FleePlayer();
    void SetupOffscreenTimer();
    void OffScreenTimer();
    void SetupDelete();
    void Delete();
    void DeletePed();
};

// The option word of a shop goon's combat ped from the one it had.
uint32_t GoonFlags(uint32_t flags);

}  // namespace jaob07
