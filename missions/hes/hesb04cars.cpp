/*
 * Runs the moving parts of the chase: the enemy's drive along a fixed route, a road block that
 * swaps between two sites, and the car driven up for the player. Each is a small state machine
 * whose methods arm callbacks and leave the next step to them. The route is a table of positions
 * joined with a drive mode per waypoint, and the enemy's state runs again for each waypoint until
 * the table ends and doneCallback fires. The default car's states clear all callbacks on entry, so
 * the death handlers must be armed again straight after.
 */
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
// Validity is tested first, so IsAlive is not asked of an empty handle. False covers both a
// missing and a dead entity; callers that must tell them apart test IsValid themselves.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// --- the route ---------------------------------------------------------------------

// The route's positions by waypoint, on the streets from the meeting place
// to the hideout: 0 to 2 and 56, 59, 114 and 115 are the telling rows, the
// rest lie on the street corners and evenly along the streets between them.
// 22 and 37 are the turns off bank block and bank south just north of their
// road blocks, whose barriers stand across the roads that run straight on.
constexpr std::array<sFixedVector, kRouteLength> kRoutePositions{{
    At(-2031.75, 1045.53, 0), At(-2029.48, 1008.63, 0), At(-1968.72, 971.37, 0),
    At(-1916.00, 971.50, 0), At(-1916.00, 919.10, 0), At(-1916.00, 866.70, 0),
    At(-1916.00, 814.30, 0), At(-1916.00, 761.90, 0), At(-1916.00, 709.50, 0),
    At(-1866.31, 709.50, 0), At(-1816.62, 709.50, 0), At(-1766.92, 709.50, 0),
    At(-1717.23, 709.50, 0), At(-1667.54, 709.50, 0), At(-1617.85, 709.50, 0),
    At(-1568.15, 709.50, 0), At(-1518.46, 709.50, 0), At(-1468.77, 709.50, 0),
    At(-1419.08, 709.50, 0), At(-1369.38, 709.50, 0), At(-1319.69, 709.50, 0),
    At(-1270.00, 709.50, 0), At(-1270.00, 668.00, 0), At(-1235.00, 668.00, 0),
    At(-1200.00, 668.00, 0), At(-1200.00, 623.50, 0), At(-1200.00, 579.00, 0),
    At(-1200.00, 534.50, 0), At(-1200.00, 490.00, 0), At(-1200.00, 445.50, 0),
    At(-1200.00, 401.00, 0), At(-1149.00, 401.00, 0), At(-1149.00, 361.67, 0),
    At(-1149.00, 322.33, 0), At(-1149.00, 283.00, 0), At(-1149.00, 243.67, 0),
    At(-1149.00, 204.33, 0), At(-1149.00, 165.00, 0), At(-1100.00, 165.00, 0),
    At(-1100.00, 224.00, 0), At(-1100.00, 283.00, 0), At(-1100.00, 342.00, 0),
    At(-1100.00, 401.00, 0), At(-1152.92, 401.00, 0), At(-1205.85, 401.00, 0),
    At(-1258.77, 401.00, 0), At(-1311.69, 401.00, 0), At(-1364.62, 401.00, 0),
    At(-1417.54, 401.00, 0), At(-1470.46, 401.00, 0), At(-1523.38, 401.00, 0),
    At(-1576.31, 401.00, 0), At(-1629.23, 401.00, 0), At(-1682.15, 401.00, 0),
    At(-1735.08, 401.00, 0), At(-1788.00, 401.00, 0), At(-1788.00, 317.69, 0),
    At(-1788.00, 250.00, 0), At(-1817.25, 250.00, 0), At(-1817.15, 508.74, 0),
    At(-1817.16, 533.84, 0), At(-1817.18, 558.93, 0), At(-1817.19, 584.02, 0),
    At(-1817.20, 609.12, 0), At(-1817.21, 634.22, 0), At(-1817.23, 659.31, 0),
    At(-1817.24, 684.40, 0), At(-1817.25, 709.50, 0), At(-1841.94, 709.50, 0),
    At(-1866.62, 709.50, 0), At(-1891.31, 709.50, 0), At(-1916.00, 709.50, 0),
    At(-1916.00, 736.00, 0), At(-1916.00, 762.50, 0), At(-1916.00, 789.00, 0),
    At(-1916.00, 815.50, 0), At(-1916.00, 842.00, 0), At(-1916.00, 868.50, 0),
    At(-1916.00, 895.00, 0), At(-1916.00, 921.50, 0), At(-1916.00, 948.00, 0),
    At(-1916.00, 974.50, 0), At(-1916.00, 1001.00, 0), At(-1916.00, 1027.50, 0),
    At(-1916.00, 1054.00, 0), At(-1916.00, 1080.50, 0), At(-1916.00, 1107.00, 0),
    At(-1916.00, 1133.50, 0), At(-1916.00, 1160.00, 0), At(-1916.00, 1186.50, 0),
    At(-1916.00, 1213.00, 0), At(-1916.00, 1239.50, 0), At(-1916.00, 1266.00, 0),
    At(-1916.00, 1292.50, 0), At(-1916.00, 1319.00, 0), At(-1916.00, 1345.50, 0),
    At(-1916.00, 1372.00, 0), At(-1916.00, 1398.50, 0), At(-1916.00, 1424.00, 0),
    At(-1916.00, 1451.50, 0), At(-1916.00, 1478.00, 0), At(-1916.00, 1504.50, 0),
    At(-1916.00, 1531.00, 0), At(-1916.00, 1557.50, 0), At(-1916.00, 1584.00, 0),
    At(-1916.00, 1610.50, 0), At(-1916.00, 1637.00, 0), At(-1916.00, 1663.50, 0),
    At(-1916.00, 1690.00, 0), At(-1942.33, 1690.00, 0), At(-1968.67, 1690.00, 0),
    At(-1995.00, 1690.00, 0), At(-1995.00, 1712.62, 0), At(-1995.00, 1735.25, 0),
    At(-1974.46, 1734.98, 0), At(-1957.09, 1735.31, 0),
}};

// The first match wins and unlisted waypoints get 0: 73 gives 5, 74 gives 3, 61 gives 1 and 60
// gives 0. Mode 0 is special beyond its row in kModes, because Callback_MonitorCarSpeed adjusts
// the speed only on those legs. Modes 2 and 4 are not handed out here. The numbers are indices
// into kRoutePositions, so inserting or removing a position means shifting them too.
constexpr int32_t ModeOf(int32_t i) {
    if (i == 2 || (i >= 24 && i <= 27) || i == 36 || i == 37 || (i >= 39 && i <= 47) || (i >= 71 && i <= 73) ||
        i == 75 || i == 77 || i == 78 || (i >= 107 && i <= 109)) {
        return 5;
    }
    if (i == 62 || i == 74 || i == 79 || i == 81 || i >= 110) return 3;
    if (i == 61 || i == 80 || i == 82) return 1;
    return 0;
}

constexpr std::array<sWaypoint, kRouteLength> BuildRoute() {
    std::array<sWaypoint, kRouteLength> route{};
    for (int32_t i = 0; i < kRouteLength; ++i) route[static_cast<size_t>(i)] = {kRoutePositions[static_cast<size_t>(i)], ModeOf(i)};
    return route;
}

// One way of driving a leg. The flags and the two values go into the drive order as they are,
// cruise is set right after it, and arrivalUnits is in whole units, scaled by kFixedOne when used.
struct sDriveMode {
    uint32_t flags;
    int32_t speedValue;
    int32_t value;
    int32_t arrivalUnits;
    int32_t cruise;
};
// Indexed by sWaypoint::mode. Rows 0 to 2 share one set of drive values and rows 3 to 5 another;
// within each group only the cruise speed differs. The second group also halves the arrival radius
// to 10, which close waypoints need: 114 and 115 lie about 17.4 units apart, so with a radius of
// 20 a car standing on 114 would already count as having reached 115.
constexpr std::array<sDriveMode, 6> kModes{{
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 57},
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 20},
    {0x20004221u, Fixed(20.0), Fixed(2.0), 20, 6},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 20},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 6},
    {0x20000021u, Fixed(40.0), Fixed(1.0), 10, 57},
}};

// From this waypoint until kRollBackWaypoint the car drives with self-righting off and the control
// option on. Both numbers are route indices and must follow any change to the table.
constexpr int32_t kRollWaypoint = 56;
constexpr int32_t kRollBackWaypoint = 59;
constexpr int32_t kRollSpeed = 40;
constexpr int32_t kNearSpeed = 57;
constexpr int32_t kFarSpeed = 20;
// Within this distance of the player the enemy drives at kNearSpeed, beyond it at the slower
// kFarSpeed, so a player who falls behind can close the gap.
constexpr int32_t kFarUnits = 100;
constexpr int32_t kLastWaypoint = 115;

// Straight-line distance in the same fixed-point scale as the inputs, rounded down. The
// differences are widened to 64 bits before squaring, since the squares of fixed-point map
// distances would overflow 32 bits.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    int64_t sum = dx * dx + dy * dy + dz * dz;
    int64_t root = 0;
    // Integer square root, one result bit per step, going down through the powers of four. For a
    // sum of 25, bit 16 leaves sum 9 and root 16, bit 4 does not fit and halves root to 8, and bit
    // 1 fits exactly and gives 4 + 1 = 5.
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

// BuildRoute is constexpr, so the table is filled before any run-time initialisation and other
// static objects can read it.
const std::array<sWaypoint, kRouteLength> kRoute = BuildRoute();

// --- cHesB04RoadBlocks -------------------------------------------------------------------

void cHesB04RoadBlocks::State_DoRoadblock() {
    // The previous site's barriers and car have to go before the handles are assigned again below.
    // On the first run the handles are still empty and are skipped.
    for (Entity* thing : {static_cast<Entity*>(&barrier1), static_cast<Entity*>(&barrier2),
                          static_cast<Entity*>(&blockCar)}) {
        if (thing->IsValid()) thing->Delete(0);
    }
    const sRoadBlockSite& site = kRoadBlockSites[static_cast<size_t>(siteIndex)];
    // Turns two opposite corners into a centre and half extents: corners at 10 and 16 on an axis
    // give a half of 3 and a centre of 13. corner2 must hold the larger coordinates, or the half
    // extents come out negative.
    const sFixedVector half{(site.corner2.x - site.corner1.x) / 2, (site.corner2.y - site.corner1.y) / 2,
                            (site.corner2.z - site.corner1.z) / 2};
    blockArea.SetCentreSize({site.corner1.x + half.x, site.corner1.y + half.y, site.corner1.z + half.z}, half);
    blockArea.SetNodesOff(true);

    barrier1.Assign(creation::CreateDynamicProp(kBarrierClass, 0));
    barrier1.SetPosition(site.barrier);
    barrier1.SetHeading(site.barrierHeading);
    // Shifts the barrier 2 units along its own axis, which is why the heading is set first. The
    // second barrier is then placed 4 units from this one, so the pair stands at -2 and +2 around
    // the site's position.
    barrier1.SetPosition(barrier1.GetOffsetPosition({Fixed(-2.0), 0, 0}));
    barrier2.Assign(creation::CreateDynamicProp(kBarrierClass, 0));
    barrier2.SetHeading(site.barrierHeading);
    barrier2.SetPosition(barrier1.GetOffsetPosition({Fixed(4.0), 0, 0}));

    blockCar.Assign(creation::CreateVehicle(model, 0, 0, 0));
    blockCar.SetPosition(site.car);
    blockCar.SetHeading(site.carHeading);

    const int32_t reach = kRoadBlockSwitchUnits * kFixedOne;
    // Arms only the site that is not built: at site 0 the watch is on site 1, and at site 1 it is
    // on site 0. Any other index would arm both.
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
// One second, at the rate by which the mission's 1800 timer frames make 60 seconds.
constexpr int32_t kLeaveFrames = 30;
constexpr int32_t kAwayUnits = 50;
constexpr int32_t kFleeSpeed = 50;
constexpr int32_t kDriveSpeed = 15;
constexpr uint32_t kFleeMode = 0x20000021u;
constexpr uint32_t kKillFlags = 0x40000000u;
}  // namespace

// Spawns the car with its driver and sends it to the stop point. From here the run can end in
// three ways: it arrives and State_Stop takes over, the player takes the car and the driver
// attacks, or the player damages it and it flees. State_Stop is the callback itself, not entered
// through SetState, which is why it clears the callbacks by hand.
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

// Has to follow each ClearCallbacks in the states, which also drops the death handlers; without it
// a dead driver or car would stay held. Whatever is already dead or missing is skipped.
void cDefaultCar::RearmCleanups() {
    if (IsUp(driver)) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    if (IsUp(car)) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupCar)));
}

// Serves both the driver's death and his getting 50 units away from the player. The validity test
// lets it run after the handle has already been given up.
void cDefaultCar::Callback_CleanupDriver() {
    if (driver.IsValid()) driver.Reset();
}

void cDefaultCar::Callback_CleanupCar() {
    if (car.IsValid()) car.Reset();
}

// Clearing the callbacks also removes the exit handler armed in Create, so for the next 30 frames
// a driver pulled out of the car goes unreported. State_LeaveCar catches that case by checking
// whether he still sits in a vehicle.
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
        // Still in his seat, so he was left in peace: he gets out and walks off. Callback_Wander
        // replaces Callback_WhenJacked as the exit handler, because this exit is his own.
        driver.ExitVehicle(true, false, 1);
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_Wander)));
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDefaultCar::Callback_CleanupDriver)));
    } else {
        // On foot before he was told to get out, so he is taken to have been thrown out and turns
        // on the player.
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
    // The player may have got in while the driver was climbing out, and the enter handler below
    // would not report an entry that has already happened. Otherwise that handler waits for him to
    // take the car later.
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

// Reached from the driver leaving the car and from the player entering some vehicle, so it checks
// that the player really sits in this car. A driver who got out for another reason, or a player in
// a different car, changes nothing.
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
    // Damage from anyone but the player is ignored, and the car carries on with what it was doing.
    if (!IsUp(car) || !car.GetLastDamager().Equals(Player())) return;
    car.DriveWander(true, kFleeMode, Fixed(1.0));
    car.SetDriveSpeed(kFleeSpeed);
    // The flee orders are given first, because after these resets the process holds neither the
    // driver nor the car.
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

// Takes over a car and ped made elsewhere and sets both up before the drive begins. The waypoint
// and drivingNormally must be set before SetState, since State_DriveRoute reads both.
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

// Drives one leg and is entered again for each waypoint and after a respot. The speed is set up to
// three times and the last call counts: the mode's cruise, then the roll speed at waypoint 56,
// then the crawl while the player has not yet caught up.
void cAIEnemy::State_DriveRoute() {
    if (!enemyCar.IsValid()) return;
    const sWaypoint& point = kRoute[static_cast<size_t>(waypoint)];
    int32_t arrival = 0;
    // Guards the index into kModes. Without a valid mode no drive order is given and the arrival
    // radius stays 0.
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
    // Until the player has first come near, the car crawls and the watch for him is armed again on
    // each leg.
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

// The flag stays set for the rest of the route, so later legs do not drop back to the crawl.
void cAIEnemy::Callback_DriveNormally() {
    enemyCar.SetDriveSpeed(kCatchUpSpeed);
    drivingNormally = 1;
}

void cAIEnemy::Callback_MonitorCarSpeed() {
    // Ends the polling on legs with a fixed cruise speed; State_DriveRoute starts it again on the
    // next leg. On mode 0 legs it arms itself again after each check and overrides the speed set
    // at the start of the leg. A distance of exactly 100 units counts as far.
    if (kRoute[static_cast<size_t>(waypoint)].mode != 0) return;
    const bool near = Distance(Player().GetPosition(), enemyCar.GetPosition()) < int64_t{kFarUnits} * kFixedOne;
    enemyCar.SetDriveSpeed(near ? kNearSpeed : kFarSpeed);
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_MonitorCarSpeed)));
}

void cAIEnemy::Callback_DriveRoute_NextWaypoint() {
    previousWaypoint = waypoint;
    ++waypoint;
    // Going from 114 to 115 changes the car's collision mode and drives on; going from 115 to 116
    // falls through to the arrival below.
    if (waypoint < kRouteLength) {
        if (waypoint == kLastWaypoint) enemyCar.SetCollisionMode(1);
        SetState(MVK_SCRIPT_FN(cAIEnemy::State_DriveRoute));
        return;
    }
    // The stuck and speed callbacks index kRoute by waypoint, which now lies past the end, so they
    // must be gone before anything else happens.
    ClearCallbacks();
    enemyCar.BringToStop(false);
    ClearCallbacks();
    if (enemyMarker.IsValid()) enemyMarker.Clear();
    if (IsUp(enemy)) {
        enemy.SetIdle(0, false);
        enemy.WarpOutOfVehicleTo(kHideoutDoor, 1, 1);
        enemy.Reset();
    }
    // Fired last, when the car has been stopped, the marker removed and the enemy moved to the
    // hideout door and released, so the receiver finds the arrival complete.
    doneCallback.Fire();
}

// Places the car on the waypoint before the current target, facing the target: with waypoint 57 it
// stands on 56 and looks towards 57. The clamp keeps target 0 from indexing -1. waypoint must
// still be within the route.
void cAIEnemy::PutBackOnRoute() {
    enemyCar.SetPosition(kRoute[static_cast<size_t>(std::max(waypoint - 1, 0))].position, 1, 1);
    enemyCar.TurnToFacePoint(kRoute[static_cast<size_t>(waypoint)].position);
}

void cAIEnemy::Callback_Stuck() {
    const sFixedVector& previous = kRoute[static_cast<size_t>(previousWaypoint)].position;
    // The jump is made without a fade only if the player can see neither the car nor the place
    // where it will reappear. Otherwise the screen is faded out first, or the respot runs at once
    // if it is already dark.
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
    // Entering the state again gives the drive order for the same waypoint and arms its callbacks
    // anew from the new position.
    SetState(MVK_SCRIPT_FN(cAIEnemy::State_DriveRoute));
}

}  // namespace hesb04
