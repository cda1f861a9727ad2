#include "missions/hes/hesb04cars.h"

#include <algorithm>

#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace hesb04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// --- the route ---------------------------------------------------------------------

// The telling rows of the route: every other waypoint lies on the straight
// run between the two anchors either side of it. Waypoints 22 and 37 are
// the turns just before the two road-block sites, north of each block on
// its north-south road.
struct sAnchor {
    int32_t index;
    sFixedVector position;
};
constexpr std::array<sAnchor, 9> kAnchors{{
    {0, At(-2031.75, 1045.53, 0)},
    {1, At(-2029.48, 1008.63, 0)},
    {2, At(-1968.72, 971.37, 0)},
    {22, At(-1269.60, 640.00, 0)},
    {37, At(-1149.93, 110.00, 0)},
    {56, At(-1788.00, 317.69, 0)},
    {59, At(-1817.15, 508.74, 0)},
    {114, At(-1974.46, 1734.98, 0)},
    {115, At(-1957.09, 1735.31, 0)},
}};

constexpr int32_t ModeOf(int32_t i) {
    if (i == 2 || (i >= 24 && i <= 27) || i == 36 || i == 37 || (i >= 39 && i <= 47) || (i >= 71 && i <= 73) ||
        i == 75 || i == 77 || i == 78 || (i >= 107 && i <= 109)) {
        return 5;
    }
    if (i == 62 || i == 74 || i == 79 || i == 81 || i >= 110) return 3;
    if (i == 61 || i == 80 || i == 82) return 1;
    return 0;
}

constexpr sFixedVector PositionOf(int32_t i) {
    for (size_t a = 0; a + 1 < kAnchors.size(); ++a) {
        const sAnchor& from = kAnchors[a];
        const sAnchor& to = kAnchors[a + 1];
        if (i < from.index || i > to.index) continue;
        const int64_t span = to.index - from.index;
        const int64_t step = i - from.index;
        return {static_cast<int32_t>(from.position.x + (to.position.x - from.position.x) * step / span),
                static_cast<int32_t>(from.position.y + (to.position.y - from.position.y) * step / span), 0};
    }
    return {};
}

constexpr std::array<sWaypoint, kRouteLength> BuildRoute() {
    std::array<sWaypoint, kRouteLength> route{};
    for (int32_t i = 0; i < kRouteLength; ++i) route[static_cast<size_t>(i)] = {PositionOf(i), ModeOf(i)};
    return route;
}

struct sDriveMode {
    uint32_t flags;
    int32_t speedValue;
    int32_t value;
    int32_t arrivalUnits;
    int32_t cruise;
};
constexpr std::array<sDriveMode, 6> kModes{{
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 57},
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 20},
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 6},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 20},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 6},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 57},
}};

constexpr int32_t kRollWaypoint = 56;
constexpr int32_t kRollBackWaypoint = 59;
constexpr int32_t kRollSpeed = 40;
constexpr int32_t kNearSpeed = 57;
constexpr int32_t kFarSpeed = 20;
constexpr int32_t kFarUnits = 100;
constexpr int32_t kLastWaypoint = 115;

int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    int64_t sum = dx * dx + dy * dy + dz * dz;
    int64_t root = 0;
    for (int64_t bit = int64_t{1} << 62; bit != 0; bit >>= 2) {
        if (sum >= root + bit) {
            sum -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return root;
}

}  // namespace

const std::array<sWaypoint, kRouteLength> kRoute = BuildRoute();

// --- cHesB04RoadBlocks -------------------------------------------------------------------

void cHesB04RoadBlocks::State_DoRoadblock() {
    for (Entity* thing : {static_cast<Entity*>(&barrier1), static_cast<Entity*>(&barrier2),
                          static_cast<Entity*>(&blockCar)}) {
        if (thing->IsValid()) thing->Delete(0);
    }
    const sRoadBlockSite& site = kRoadBlockSites[static_cast<size_t>(siteIndex)];
    const sFixedVector half{(site.corner2.x - site.corner1.x) / 2, (site.corner2.y - site.corner1.y) / 2,
                            (site.corner2.z - site.corner1.z) / 2};
    blockArea.SetCentreSize({site.corner1.x + half.x, site.corner1.y + half.y, site.corner1.z + half.z}, half);
    blockArea.SetNodesOff(true);

    barrier1.Assign(creation::CreateDynamicProp(kBarrierClass, 0));
    barrier1.SetPosition(site.barrier);
    barrier1.SetHeading(site.barrierHeading);
    barrier1.SetPosition(barrier1.GetOffsetPosition({Fixed(-2.0), 0, 0}));
    barrier2.Assign(creation::CreateDynamicProp(kBarrierClass, 0));
    barrier2.SetHeading(site.barrierHeading);
    barrier2.SetPosition(barrier1.GetOffsetPosition({Fixed(4.0), 0, 0}));

    blockCar.Assign(creation::CreateVehicle(model, 0, 0, 0));
    blockCar.SetPosition(site.car);
    blockCar.SetHeading(site.carHeading);

    const int32_t reach = kRoadBlockSwitchUnits * kFixedOne;
    if (siteIndex != 0) {
        Player().OnNearPoint(kRoadBlockSites[0].barrier, reach,
                             MakeCallback(MVK_SCRIPT_FN(cHesB04RoadBlocks::Callback_DoRoadblock0)));
    }
    if (siteIndex == 1) return;
    Player().OnNearPoint(kRoadBlockSites[1].barrier, reach,
                         MakeCallback(MVK_SCRIPT_FN(cHesB04RoadBlocks::Callback_DoRoadblock1)));
}

void cHesB04RoadBlocks::Callback_DoRoadblock0() {
    siteIndex = 0;
    SetState(MVK_SCRIPT_FN(cHesB04RoadBlocks::State_DoRoadblock));
}

void cHesB04RoadBlocks::Callback_DoRoadblock1() {
    siteIndex = 1;
    SetState(MVK_SCRIPT_FN(cHesB04RoadBlocks::State_DoRoadblock));
}

// --- cDefaultCar ------------------------------------------------------------------------------

namespace {
constexpr int32_t kDriverKind = 1;
constexpr int32_t kStopUnits = 10;
constexpr int32_t kLeaveFrames = 30;
constexpr int32_t kAwayUnits = 50;
constexpr int32_t kFleeSpeed = 50;
constexpr int32_t kDriveSpeed = 15;
constexpr uint32_t kFleeMode = 0x20000021u;
constexpr uint32_t kKillFlags = 0x40000000u;
}  // namespace

void cDefaultCar::Create(const ModelRequest& request) {
    car.Assign(creation::CreateVehicle(request, 0, 0, 0));
    car.SetPosition(kDefaultCarStart);
    car.SetHeading(kDefaultCarHeading);
    driver.Assign(creation::CreatePedInVehicle(kDriverKind, car, 0, 0, 0));
    driver.SetAltAnimations(true);
    car.DriveToPosition(kDefaultCarStop, false, true, 33, Fixed(40.0), Fixed(1.0));
    car.SetDriveSpeed(kDriveSpeed);
    car.OnNearPoint(kDefaultCarStop, kStopUnits * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cDefaultCar::State_Stop)));
    driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupCar)));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::State_CarAttacked)));
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_WhenJacked)));
}

void cDefaultCar::RearmCleanups() {
    if (IsUp(driver)) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    if (IsUp(car)) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupCar)));
}

void cDefaultCar::Callback_CleanupDriver() {
    if (driver.IsValid()) driver.Reset();
}

void cDefaultCar::Callback_CleanupCar() {
    if (car.IsValid()) car.Reset();
}

void cDefaultCar::State_Stop() {
    ClearCallbacks();
    RearmCleanups();
    if (IsUp(car)) {
        car.BringToStop(false);
        car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::State_CarAttacked)));
    }
    WaitFrames(kLeaveFrames, MakeCallback(MVK_SCRIPT_FN(cDefaultCar::State_LeaveCar)));
}

void cDefaultCar::State_LeaveCar() {
    ClearCallbacks();
    RearmCleanups();
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::State_CarAttacked)));
    if (!driver.IsValid()) return;
    if (!driver.IsAlive()) {
        driver.Reset();
    } else if (driver.GetVehicle().IsValid()) {
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_Wander)));
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    } else {
        SetState(MVK_SCRIPT_FN(cDefaultCar::State_AttackPlayer));
    }
}

void cDefaultCar::Callback_Wander() {
    ClearCallbacks();
    if (!driver.IsValid()) return;
    if (!driver.IsAlive()) {
        driver.Reset();
        return;
    }
    driver.RestoreDefaultTask();
    driver.OnFarFromEntity(Player(), kAwayUnits * kFixedOne,
                           MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    if (car.IsValid() && Player().GetVehicle().Equals(car)) {
        State_AttackPlayer();
        return;
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_WhenJacked)));
    if (!car.IsValid()) return;
    if (car.IsAlive()) {
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupCar)));
    } else {
        car.Reset();
    }
}

void cDefaultCar::Callback_WhenJacked() {
    const Vehicle inside = Player().GetVehicle();
    if (IsUp(car) && inside.IsValid() && inside.Equals(car)) SetState(MVK_SCRIPT_FN(cDefaultCar::State_AttackPlayer));
}

void cDefaultCar::State_AttackPlayer() {
    ClearCallbacks();
    RearmCleanups();
    if (!driver.IsValid()) return;
    if (driver.IsAlive() && Player().IsAlive()) {
        driver.KillTarget(Player(), kKillFlags);
        driver.OnFarFromEntity(Player(), kAwayUnits * kFixedOne,
                               MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    } else {
        driver.Reset();
    }
}

void cDefaultCar::State_CarAttacked() {
    RearmCleanups();
    if (!IsUp(car) || !car.GetLastDamager().Equals(Player())) return;
    car.DriveWander(true, kFleeMode, Fixed(1.0));
    car.SetDriveSpeed(kFleeSpeed);
    if (driver.IsValid()) driver.Reset();
    car.Reset();
}

// --- cAIEnemy ------------------------------------------------------------------------------

namespace {
constexpr int32_t kEnemyWeapon = 8;
constexpr int32_t kEnemySkill = 5461;
constexpr int32_t kEnemyBurst = 60;
constexpr int32_t kEnemyAccuracy = 100;
constexpr int32_t kEnemyAIFlag = 13;
constexpr int32_t kOnlyThePlayer = 1;
constexpr uint32_t kCarForces = 16;
constexpr int32_t kEnemyCarHeading = 90;
constexpr int32_t kVisibleUnits = 10;
}  // namespace

void cAIEnemy::Start(const Vehicle& car, const Ped& ped) {
    enemyCar.Assign(car);
    enemy.Assign(ped);
    enemy.GiveWeapon(kEnemyWeapon, -1, false);
    enemy.SetDropsWeapon(true);
    enemy.SetCashDrop(0);
    enemy.SetWeaponSkill(kEnemySkill);
    enemy.SetBurstLength(kEnemyBurst);
    enemy.SetAccuracy(kEnemyAccuracy);
    enemy.SetCollisionMode(0);
    enemy.SetDriveBy(true, false);
    enemy.ClearEnemies();
    enemy.SetAIFlag(kEnemyAIFlag);
    enemy.SetDamagedBy(kOnlyThePlayer);
    enemyCar.SetDamagedBy(kOnlyThePlayer);
    enemyCar.SetPosition(kEnemyCarStart);
    enemyCar.SetHeading(kEnemyCarHeading);
    enemyCar.SetDoorsLocked(true);
    enemyCar.BlockForces(kCarForces);
    enemyCar.SetSelfRighting(true);
    enemyCar.SetDriverIdle();
    waypoint = kFirstRouteWaypoint;
    drivingNormally = 0;
    SetState(MVK_SCRIPT_FN(cAIEnemy::State_DriveRoute));
}

void cAIEnemy::State_DriveRoute() {
    if (!enemyCar.IsValid()) return;
    const sWaypoint& point = kRoute[static_cast<size_t>(waypoint)];
    int32_t arrival = 0;
    if (point.mode >= 0 && point.mode <= 5) {
        const sDriveMode& mode = kModes[static_cast<size_t>(point.mode)];
        enemyCar.DriveToPosition(point.position, true, false, mode.flags, mode.speedValue, mode.value);
        enemyCar.SetDriveSpeed(mode.cruise);
        arrival = mode.arrivalUnits * kFixedOne;
    }
    if (waypoint == kRollWaypoint) {
        enemyCar.SetDriveSpeed(kRollSpeed);
        enemyCar.SetSelfRighting(false);
        enemyCar.SetControlOption(true);
    } else if (waypoint == kRollBackWaypoint) {
        enemyCar.SetSelfRighting(true);
        enemyCar.SetControlOption(false);
    }
    if (drivingNormally == 0) {
        Player().OnNearEntity(enemyCar, kNearUnits * kFixedOne,
                              MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_DriveNormally)));
        enemyCar.SetDriveSpeed(kCrawlSpeed);
    }
    enemyCar.OnNearPoint(point.position, arrival,
                         MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_DriveRoute_NextWaypoint)));
    enemyCar.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_Stuck)));
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_MonitorCarSpeed)));
}

void cAIEnemy::Callback_DriveNormally() {
    enemyCar.SetDriveSpeed(kCatchUpSpeed);
    drivingNormally = 1;
}

void cAIEnemy::Callback_MonitorCarSpeed() {
    if (kRoute[static_cast<size_t>(waypoint)].mode != 0) return;
    const bool near = Distance(Player().GetPosition(), enemyCar.GetPosition()) < int64_t{kFarUnits} * kFixedOne;
    enemyCar.SetDriveSpeed(near ? kNearSpeed : kFarSpeed);
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_MonitorCarSpeed)));
}

void cAIEnemy::Callback_DriveRoute_NextWaypoint() {
    previousWaypoint = waypoint;
    ++waypoint;
    if (waypoint < kRouteLength) {
        if (waypoint == kLastWaypoint) enemyCar.SetCollisionMode(1);
        SetState(MVK_SCRIPT_FN(cAIEnemy::State_DriveRoute));
        return;
    }
    ClearCallbacks();
    enemyCar.BringToStop(false);
    ClearCallbacks();
    if (enemyMarker.IsValid()) enemyMarker.Clear();
    if (IsUp(enemy)) {
        enemy.SetIdle(0, false);
        enemy.WarpOutOfVehicleTo(kHideoutDoor, 1, 1);
        enemy.Reset();
    }
    doneCallback.Fire();
}

void cAIEnemy::PutBackOnRoute() {
    enemyCar.SetPosition(kRoute[static_cast<size_t>(std::max(waypoint - 1, 0))].position, 1, 1);
    enemyCar.TurnToFacePoint(kRoute[static_cast<size_t>(waypoint)].position);
}

void cAIEnemy::Callback_Stuck() {
    const sFixedVector& previous = kRoute[static_cast<size_t>(previousWaypoint)].position;
    if (!enemyCar.IsOnScreen() && !IsPointVisible(previous, kVisibleUnits * kFixedOne, 0)) {
        PutBackOnRoute();
        return;
    }
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        Callback_RespotCar();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kRespotFadeFrames, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_RespotCar)),
            true, true);
}

void cAIEnemy::Callback_RespotCar() {
    PutBackOnRoute();
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kRespotFadeFrames, sCallbackHandle(), true, true);
    }
    SetState(MVK_SCRIPT_FN(cAIEnemy::State_DriveRoute));
}

}  // namespace hesb04
