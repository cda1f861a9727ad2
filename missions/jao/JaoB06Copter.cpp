/*
 * Flies the player's helicopter along numbered routes, counts the damage it takes and films it
 * from a smoothed chase camera. Setup puts pilot and player on board and starts the approach;
 * SetRoute then starts a cycle of flying to a waypoint, pausing and stepping on, which runs until
 * another route is set or a pass-through route ends and reports. The flight steps begin by
 * dropping the old callbacks and arming damage and death again, so hits count at every stage. The
 * camera runs its own loop of one frame beside this. Cleanup gives the player back what Setup
 * took.
 */
#include "missions/jao/JaoB06Copter.h"

#include <algorithm>

#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob06 {

namespace {

constexpr uint32_t kDriveFlags = 33;
constexpr uint32_t kHoldFlags = 128;
constexpr uint32_t kFaceFlags = 0x10000100;
constexpr int32_t kDriveSpeed = Fx(40.0);
constexpr int32_t kDriveValue = Fx(1.0);
constexpr int32_t kSetupMph = 20;
constexpr int32_t kChaseMph = 30;
constexpr int32_t kBossFrames = 30;
constexpr int32_t kTargetPauseFrames = 240;
// Thirty units behind the target and ten above it, in the target's own axes.
constexpr sFixedVector kBossOffset = At(0.0, -30.0, 10.0);
constexpr int32_t kBossFloor = Fx(20.0);
constexpr sFixedVector kAwayOffset = At(0.0, 50.0, 0.0);
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
constexpr int32_t kAttachFollow = 2;

using sWaypoint = cAICopter::sWaypoint;

// Flown to and fro. The approach from Setup stands in for waypoint 1, so the order is 1, 2, 1, 0,
// 1, 2 and so on.
constexpr std::array<sWaypoint, 3> kRoute0{{
    {At(-2138.66, -1649.68, 20.0), 10}, {At(-2134.22, -1642.89, 15.0), 10}, {At(-2138.67, -1636.05, 15.0), 10}}};
constexpr std::array<sWaypoint, 4> kRoute1{{{At(-2128.02, -1642.42, 15.0), 15},
                                            {At(-2149.6, -1631.34, 15.0), 15},
                                            {At(-2165.53, -1642.79, 15.0), 15},
                                            {At(-2149.65, -1654.71, 15.0), 20}}};
constexpr std::array<sWaypoint, 3> kRoute2{
    {{At(-2184.31, -1669.18, 15.0), 50}, {At(-2210.69, -1650.15, 18.0), 120}, {At(-2193.01, -1622.3, 18.0), 50}}};
constexpr std::array<sWaypoint, 4> kRoute3{{{At(-2181.16, -1607.01, 15.0), 15},
                                            {At(-2197.37, -1618.65, 15.0), 15},
                                            {At(-2207.05, -1632.5, 15.0), 15},
                                            {At(-2218.52, -1646.61, 15.0), 15}}};
// Waypoints 0 to 3 lead to the pier without a pause; 4 to 6 are the patrol that is then flown to
// and fro.
constexpr std::array<sWaypoint, 7> kRoute4{{{At(-2162.4, -1587.94, 15.0), 50},
                                            {At(-2109.93, -1587.88, 13.0), 45},
                                            {At(-2071.12, -1588.48, 11.0), 45},
                                            {At(-2062.29, -1603.23, 15.0), 30},
                                            {At(-2058.4, -1608.82, 15.0), 15},
                                            {At(-2047.37, -1616.12, 15.0), 15},
                                            {At(-2034.39, -1605.07, 15.0), 15}}};
// With two points, flying to and fro simply alternates between them.
constexpr std::array<sWaypoint, 2> kRoute5{{{At(-2064.25, -1620.49, 11.0), 20}, {At(-2069.25, -1636.68, 11.0), 20}}};
constexpr std::array<sWaypoint, 15> kRoute6{{{At(-2031.14, -1592.56, 13.0), 80},
                                             {At(-2040.88, -1564.39, 13.0), 100},
                                             {At(-2074.0, -1555.0, 13.0), 100},
                                             {At(-2104.96, -1554.74, 18.0), 60},
                                             {At(-2122.37, -1555.3, 22.0), 30},
                                             {At(-2158.35, -1565.81, 24.0), 30},
                                             {At(-2192.57, -1576.27, 22.0), 50},
                                             {At(-2213.07, -1573.36, 18.0), 50},
                                             {At(-2227.21, -1560.28, 15.0), 30},
                                             {At(-2227.61, -1485.39, 12.0), 30},
                                             {At(-2190.2, -1460.89, 15.0), 50},
                                             {At(-2171.16, -1443.71, 15.0), 50},
                                             {At(-2171.32, -1396.79, 15.0), 30},
                                             {At(-2189.33, -1385.27, 15.0), 50},
                                             {At(-2208.96, -1399.28, 15.0), 50}}};
constexpr std::array<sWaypoint, 4> kRoute7{{{At(-2193.78, -1419.99, 32.0), 20},
                                            {At(-2213.46, -1422.78, 32.0), 20},
                                            {At(-2216.27, -1440.77, 32.0), 25},
                                            {At(-2192.45, -1440.35, 32.0), 20}}};

struct sRoute {
    const sWaypoint* waypoints;
    int32_t count;
    // Where the helicopter faces while it pauses, and for how long.
    sFixedVector look;
    int32_t pause;
};
// Takes the count from the array's type, so a route can gain or lose points without a second
// number to keep in step. The stored pointer stays valid because the arrays have static storage.
template <size_t N>
constexpr sRoute RouteOf(const std::array<sWaypoint, N>& points, const sFixedVector& look, int32_t pause) {
    return {points.data(), static_cast<int32_t>(N), look, pause};
}
// Routes 2 and 6 only pass through; route 7 faces its target.
constexpr std::array<sRoute, cAICopter::kRoutes> kRouteTable{{
    RouteOf(kRoute0, At(-2149.0, -1643.0, 15.0), 180),
    RouteOf(kRoute1, At(-2149.0, -1643.0, 15.0), 150),
    RouteOf(kRoute2, {}, 0),
    RouteOf(kRoute3, At(-2178.2, -1642.11, 13.0), 120),
    RouteOf(kRoute4, At(-2043.8, -1590.14, 13.0), 120),
    RouteOf(kRoute5, At(-2034.4, -1626.68, 15.0), 300),
    RouteOf(kRoute6, {}, 0),
    RouteOf(kRoute7, {}, kTargetPauseFrames),
}};
// The second targets the pilot keeps the nose on while he flies to a
// waypoint of routes 0, 1, 4 (its patrol) and 5.
constexpr sFixedVector kBaseFacing = At(-2149.0, -1643.0, 15.0);
// The same point that route 4 looks at while it pauses, so the nose does not swing away between
// flying and waiting. The boats' point below matches route 5 in the same way.
constexpr sFixedVector kPierFacing = At(-2043.8, -1590.14, 13.0);
constexpr sFixedVector kBoatsFacing = At(-2034.4, -1626.68, 15.0);
// Both the flight order and the turning point of route 4 rest on this index, so it has to move if
// points are added before the patrol.
constexpr int32_t kPierPatrolFirst = 4;
constexpr int32_t kHighCameraWaypoint = 3;

const sRoute& RouteData(int32_t number) {
    return kRouteTable[static_cast<size_t>(std::clamp(number, 0, cAICopter::kRoutes - 1))];
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Averages the samples. The sums are 64 bits wide because sixteen 32-bit coordinates can overflow
// 32 bits. The shift by 4 divides by 16, so it holds only while kSamples is 16; it rounds down, so
// a sum of -17 gives -2 where a division would give -1.
sFixedVector Sum16(const std::array<sFixedVector, cHeliCam::kSamples>& samples) {
    int64_t x = 0, y = 0, z = 0;
    for (const sFixedVector& s : samples) {
        x += s.x;
        y += s.y;
        z += s.z;
    }
    return {static_cast<int32_t>(x >> 4), static_cast<int32_t>(y >> 4), static_cast<int32_t>(z >> 4)};
}

}  // namespace

// --- the heli camera ------------------------------------------------------------------

void cHeliCam::Setup(const Vehicle& heli) {
    helicopter.Assign(heli);
    sampleIndex = 0;
    if (highCamera != nullptr) *highCamera = 0;
    cameraSamples.fill(helicopter.GetOffsetPosition(kCameraOffset));
    lookSamples.fill(helicopter.GetOffsetPosition(kLookOffset));
    cameraPoint = cameraSamples[0];
    lookPoint = lookSamples[0];
}

// Writes the newest sample over the oldest and averages them all. A change of offset is therefore
// eased in over sixteen frames: eight frames after the high camera is switched on, half of the
// samples are high and the view is about halfway up.
void cHeliCam::Update() {
    const bool high = highCamera != nullptr && *highCamera != 0;
    const size_t at = static_cast<size_t>(sampleIndex);
    cameraSamples[at] = helicopter.GetOffsetPosition(high ? kHighCameraOffset : kCameraOffset);
    lookSamples[at] = helicopter.GetOffsetPosition(kLookOffset);
    sampleIndex = (sampleIndex + 1) % kSamples;
    cameraPoint = Sum16(cameraSamples);
    lookPoint = Sum16(lookSamples);
}

// Calls itself again each frame, and goes on until the camera's callbacks are cleared.
void cHeliCam::State_Active() {
    Update();
    SetStaticCamera(GetPlayer(0), cameraPoint, lookPoint, 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHeliCam::State_Active)));
}

// Films in the same way once the helicopter is going down. The samples carry over, so the view
// does not jump at the change.
void cHeliCam::State_Killed() {
    Update();
    SetStaticCamera(GetPlayer(0), cameraPoint, lookPoint, 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHeliCam::State_Killed)));
}

// --- the copter ------------------------------------------------------------------------

int32_t cAICopter::WaypointCount(int32_t number) { return RouteData(number).count; }

// An index outside the route gives its first or last waypoint.
const cAICopter::sWaypoint& cAICopter::Waypoint(int32_t number, int32_t index) {
    const sRoute& data = RouteData(number);
    return data.waypoints[std::clamp(index, 0, data.count - 1)];
}

int32_t cAICopter::PauseOf(int32_t number) { return RouteData(number).pause; }

// Points lost for one hit, by damage type. A cost of 0 means the hit is ignored altogether.
int32_t cAICopter::HitCost(int32_t damageType) {
    if (damageType == 1 || damageType == 2) return 1;
    if (damageType == 10) return 85;
    return 0;
}

// Turns the points into the health the vehicle is given, rounded up to the top of their band. For
// example, 200 points less a hit of 85 leave 115, which lies above 80 and not above 130, so the
// health becomes 130. The result does not go below kDownHealth, so this alone does not bring the
// health to nothing.
int32_t cAICopter::HealthFor(int32_t points) {
    if (points > 190) return 255;
    if (points > 160) return 190;
    if (points > 130) return 160;
    if (points > 80) return 130;
    if (points > kDownHealth) return 80;
    return kDownHealth;
}

// The order matters: the vehicle comes before the pilot who is created in it, its health before
// the damage bar that is sized from it, and its position before the camera that samples it.
void cAICopter::Setup(const ModelRequest& heliModel) {
    model.Request(heliModel.GetIndex());
    helicopter.Assign(creation::CreateVehicle(model, 0, 1, 0));
    helicopter.SetDamagePercent(1);
    helicopter.SetDamagedBy(2);
    helicopter.SetProofs(false, true, false, false, false, true, false, false, false);
    helicopter.SetHeliValueB(kSpinDamping);
    helicopter.SetHealth(kMaximum);
    helicopter.SetHeliDust(false);
    helicopter.SetPosition(kStart, 0, 0);
    helicopter.SetHeading(kStartHeading);

    route = 0;
    // The flight ordered at the end of this method counts as the way to waypoint 1; SetRoute(0)
    // waits for its arrival.
    waypoint = 1;
    forward = 1;
    damageTaken = 0;
    hitPoints = kMaximum;
    maximum = kMaximum;

    pilot.Assign(creation::CreatePedInVehicle(kHelicopterPed, helicopter, creation::kFirstFreeSeat, 0, 0));
    pilot.SetCollisionMode(1);
    pilot.SetProofs(true, true, true, true, true, true, false, false, false);
    pilot.SetUpdateThinning(true);

    const ScriptPlayer& player = Player();
    player.SetCollisionMode(1);
    player.SetProofs(true, true, true, true, true, true, false, false, false);
    player.SetActive(false);
    // The weapons are stored before they are removed; Cleanup restores them from here.
    StorePlayerWeapons(storedWeapons);
    player.RemoveAllWeapons();
    player.GiveWeapon(kGunnerWeapon, kUnlimitedAmmo, true);
    player.SelectWeaponSlot(kGunnerSlot);
    player.SetControlLock(1, 1);
    player.SetWeaponSelectionLocked(true);
    player.SetDoorGunner(true);
    // Tells Cleanup that the player has been changed and has to be put back.
    playerOnBoard = 1;

    camera.Setup(helicopter);
    camera.SetState(MVK_SCRIPT_FN(cHeliCam::State_Active));
    ShowDamageBar(true);

    player.SetHeading(helicopter.GetHeading());
    player.AttachTo(helicopter, {0, 0, 0}, kAttachFollow);

    helicopter.SetDriveSpeed(MphToSpeed(kSetupMph));
    helicopter.DriveToPosition(kApproach, false, false, kDriveFlags, kDriveSpeed, kDriveValue);
    // Its hits and its end count from take-off: the player dies with it
    // even before the first route.
    Restart();
}

void cAICopter::ShowDamageBar(bool on) {
    if (on) {
        // The bar shows damage, not health: it starts at 0 and is full when only kDownHealth is
        // left, so its length is the difference of the two.
        damageBar.Create(MissionHudLeftX(), kDamageBarY, kBarColour, kBarStyle, helicopter.GetHealth() - kDownHealth,
                         kDamageBarLabel);
        damageBar.SetValue(0, false);
        return;
    }
    // Callback_WhenDead and Cleanup can both switch the bar off, so the second call must find
    // nothing to do.
    if (damageBar.IsValid()) {
        damageBar.SetVisible(false);
        damageBar.Destroy();
    }
}

void cAICopter::OnEnterState() {
    if (!IsLive()) return;
    helicopter.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAICopter::Callback_WhenDamaged)));
    helicopter.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAICopter::Callback_WhenDead)));
}

// The flight steps are reached through waits and near-point callbacks. Clearing drops what is left
// of the last step, but also the damage and death handlers, so these are armed again at once.
// Orders already given to the helicopter are not touched.
void cAICopter::Restart() {
    ClearCallbacks();
    OnEnterState();
}

// Leaves the other callbacks alone, so the flight to the next waypoint or the pause goes on
// through a hit.
void cAICopter::Callback_WhenDamaged() {
    if (!IsLive()) return;
    const int32_t cost = HitCost(helicopter.GetLastDamageType());
    if (cost == 0) return;
    // Past nothing left a hit only sends it down again.
    hitPoints = std::max(hitPoints - cost, 0);
    damageTaken = maximum - hitPoints;
    const int32_t health = HealthFor(hitPoints);
    helicopter.SetHealth(health);
    if (health > kDownHealth) {
        damageBar.SetValue(damageTaken, true);
        return;
    }
    // Out of points: one of the two proofs given in Setup is dropped, it can no longer be
    // targeted, and the camera changes state. The vehicle's own death comes later and is handled
    // by Callback_WhenDead.
    helicopter.SetHeliValueB(kDownSpinDamping);
    helicopter.SetProofs(false, false, false, false, false, true, false, false, false);
    helicopter.SetTargetable(false);
    // Damage beyond the bar's end is not shown: the value is set to exactly full, even if the last
    // hit cost far more than was left.
    damageBar.SetValue(maximum - kDownHealth, false);
    camera.SetState(MVK_SCRIPT_FN(cHeliCam::State_Killed));
}

// Takes the player down with the helicopter. A player who is already dead is left alone.
// playerOnBoard stays set, so Cleanup still detaches him.
void cAICopter::Callback_WhenDead() {
    ClearCallbacks();
    ShowDamageBar(false);
    const ScriptPlayer& player = Player();
    if (!player.IsValid() || !player.IsAlive()) return;
    // The full proofs from Setup are taken off before his health is set to 0.
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    player.SetHealth(0);
    player.SetActive(true);
}

// Starts a route from its beginning, whatever the helicopter was doing. Damage and death stay
// armed even if it then returns early.
void cAICopter::SetRoute(int32_t number) {
    Restart();
    if (!IsLive()) return;
    if (number == 0) {
        route = 0;
        waypoint = 1;
        forward = 1;
        // The flight to the approach point is already under way from Setup, so the driver is not
        // set idle here; only the arrival is awaited.
        helicopter.OnNearPoint(kApproach, kApproachReach, MakeCallback(MVK_SCRIPT_FN(cAICopter::State_Idle)));
        return;
    }
    // Route 0 has been dealt with above, so a negative number becomes route 1 and one that is too
    // large the last route.
    route = std::clamp(number, 1, kRoutes - 1);
    helicopter.SetDriverIdle();
    waypoint = route == 3 ? 1 : 0;
    forward = 1;
    SetState(MVK_SCRIPT_FN(cAICopter::State_Init));
}

void cAICopter::State_Init() {
    Restart();
    if (!IsLive()) return;
    // The other routes leave the camera as it is. Route 4 raises it on the way, so it stays high
    // until route 5 lowers it, and route 7 raises it again.
    if (route == 5) highCamera = 0;
    if (route == 7) highCamera = 1;
    SetState(MVK_SCRIPT_FN(cAICopter::State_GoToWaypoint));
}

// Orders the flight to the current waypoint at that waypoint's speed, then waits to come near it.
// Where the route pauses, arrival leads to State_Idle; otherwise it goes straight to
// UpdateWaypoint and the helicopter flies on.
void cAICopter::State_GoToWaypoint() {
    Restart();
    if (!IsLive()) return;
    const sWaypoint& at = Waypoint(route, waypoint);
    helicopter.SetDriveSpeed(MphToSpeed(at.mph));
    bool pauses = true;
    switch (route) {
        case 0:
        case 1: helicopter.DriveToPositionFacing(at.point, kBaseFacing, false, false, kDriveFlags, kDriveSpeed, kDriveValue); break;
        case 2:
        case 6:
            helicopter.DriveToPosition(at.point, false, false, kDriveFlags, kDriveSpeed, kDriveValue);
            pauses = false;
            break;
        case 3: helicopter.DriveToPosition(at.point, false, false, kHoldFlags, kDriveSpeed, kDriveValue); break;
        case 4:
            if (waypoint >= kPierPatrolFirst) {
                helicopter.DriveToPositionFacing(at.point, kPierFacing, false, false, kDriveFlags, kDriveSpeed,
                                                 kDriveValue);
            } else if (waypoint == kHighCameraWaypoint) {
                helicopter.DriveToPosition(at.point, false, false, kHoldFlags, kDriveSpeed, kDriveValue);
                // Raised one waypoint before the patrol, so the easing is under way by the time
                // the pier is reached.
                highCamera = 1;
                pauses = false;
            } else {
                helicopter.DriveToPosition(at.point, false, false, kDriveFlags, kDriveSpeed, kDriveValue);
                pauses = false;
            }
            break;
        case 5:
            helicopter.DriveToPositionFacing(at.point, kBoatsFacing, false, false, kDriveFlags, kDriveSpeed,
                                             kDriveValue);
            break;
        default:
            // Route 7 flies facing its target, so target has to be assigned before that route is
            // set; without one no flight order is given here.
            if (target.IsValid()) {
                helicopter.DriveToPositionFacingEntity(at.point, target, false, false, kDriveFlags, kDriveSpeed,
                                                       kDriveValue);
            }
            break;
    }
    const sCallbackHandle arrived = pauses ? MakeCallback(MVK_SCRIPT_FN(cAICopter::State_Idle))
                                           : MakeCallback(MVK_SCRIPT_FN(cAICopter::UpdateWaypoint));
    helicopter.OnNearPoint(at.point, kWaypointReach, arrived);
}

void cAICopter::State_Idle() {
    Restart();
    if (!IsLive()) return;
    // The target can move, so route 7 turns to the entity again each frame instead of to a fixed
    // point.
    if (route == 7) {
        if (target.IsValid()) FaceTarget();
        WaitFrames(kTargetPauseFrames, MakeCallback(MVK_SCRIPT_FN(cAICopter::UpdateWaypoint)));
        return;
    }
    const sRoute& data = RouteData(route);
    // Routes 2 and 6 do not come here, so their zero look point and pause of 0 are not used.
    helicopter.DriveToPosition(data.look, false, false, kFaceFlags, kDriveSpeed, kDriveValue);
    WaitFrames(data.pause, MakeCallback(MVK_SCRIPT_FN(cAICopter::UpdateWaypoint)));
}

// Repeats itself each frame. It must not call Restart, which would drop the wait of State_Idle
// running beside it; the Restart in UpdateWaypoint is what ends this loop.
void cAICopter::FaceTarget() {
    if (!IsLive() || !target.IsValid()) return;
    helicopter.DriveToEntity(target, false, false, kFaceFlags, kDriveSpeed, kDriveValue);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAICopter::FaceTarget)));
}

// Moves waypoint one on in the present direction and settles what happens past the ends. It
// returns false only when route 2 or 6 has run out.
bool cAICopter::StepWaypoint() {
    const int32_t count = WaypointCount(route);
    const int32_t last = count - 1;
    waypoint += forward != 0 ? 1 : -1;
    switch (route) {
        case 1:
        case 7:
            // Routes 1 and 7 go round in a circle: 0, 1, 2, 3, 0.
            if (waypoint > last) waypoint = 0;
            return true;
        case 2:
        case 6:
            if (waypoint <= last) return true;
            // Put back on the last point so that the index stays within the route.
            waypoint = last;
            return false;
        case 4:
            if (forward != 0 && waypoint > last) {
                // The patrol runs 4, 5, 6, 5, 4, 5 and so on. The turn at the low end is at 4, not
                // 0, so the way in is not flown again.
                waypoint = last - 1;
                forward = 0;
            } else if (forward == 0 && waypoint < kPierPatrolFirst) {
                waypoint = kPierPatrolFirst + 1;
                forward = 1;
            }
            return true;
        default:
            if (waypoint > last) {
                // Turning goes to the last point but one, as the helicopter is already at the
                // last. Route 3, begun at 1, runs 1, 2, 3, 2, 1, 0, 1.
                waypoint = count - 2;
                forward = 0;
            } else if (waypoint < 0) {
                waypoint = 1;
                forward = 1;
            }
            return true;
    }
}

// Damage and death have been armed again by Restart before the report fires, so the helicopter can
// still be shot down while it waits for its next route.
void cAICopter::UpdateWaypoint() {
    Restart();
    if (!IsLive()) return;
    if (!StepWaypoint()) {
        // The helicopter stays where the route ended until the next one.
        arrivalReport.Fire();
        return;
    }
    SetState(MVK_SCRIPT_FN(cAICopter::State_GoToWaypoint));
}

// Replaces the route: Restart drops any waypoint wait, and the chase then renews itself every 30
// frames with the target's latest position. It stops by itself when the helicopter or the target
// is gone.
void cAICopter::TrackBoss() {
    Restart();
    if (!IsLive() || !target.IsValid()) return;
    sFixedVector behind = target.GetOffsetPosition(kBossOffset);
    // Keeps the helicopter from following a low target to the ground: behind a level target at
    // height 5 the point would be at 15 and is raised to 20.
    behind.z = std::max(behind.z, kBossFloor);
    helicopter.SetDriveSpeed(MphToSpeed(kChaseMph));
    helicopter.DriveToPositionFacingEntity(behind, target, false, false, kDriveFlags, kDriveSpeed, kDriveValue);
    WaitFrames(kBossFrames, MakeCallback(MVK_SCRIPT_FN(cAICopter::TrackBoss)));
}

void cAICopter::FlyAway() {
    Restart();
    // Ending the camera loop leaves the view where it last was, so the helicopter flies out of the
    // picture instead of being followed.
    camera.ClearCallbacks();
    camera.helicopter.Reset();
    if (!IsLive()) return;
    helicopter.SetDriveSpeed(MphToSpeed(kChaseMph));
    // The point is worked out once, from the present position and heading, 50 units straight
    // ahead.
    helicopter.DriveToPosition(helicopter.GetOffsetPosition(kAwayOffset), false, false, kDriveFlags, kDriveSpeed,
                               kDriveValue);
}

void cAICopter::Cleanup() {
    // Cleared first, so that nothing done below can start Callback_WhenDead or another flight
    // step.
    ClearCallbacks();
    camera.ClearCallbacks();
    camera.helicopter.Reset();
    ShowDamageBar(false);
    // Runs only after Setup has put the player on board, and once for each time, as the flag is
    // lowered at the end. Without this guard a clean-up before Setup would restore weapons that
    // were never stored.
    if (playerOnBoard != 0) {
        const ScriptPlayer& player = Player();
        player.Detach();
        player.SetPosition(player.GetPosition(), 1);
        player.SetWeaponSelectionLocked(false);
        player.SetDoorGunner(false);
        RestorePlayerWeapons(storedWeapons, false);
        // What the set-up made of him would outlast the mission: proof
        // against everything, never colliding, pinned to every frame.
        player.SetProofs(false, false, false, false, false, false, false, false, false);
        player.SetCollisionMode(0);
        player.SetActive(true);
        playerOnBoard = 0;
    }
    target.Reset();
    // The pilot is deleted, while for the helicopter only the handle is given up.
    if (pilot.IsValid()) pilot.Delete(0);
    helicopter.Reset();
}

}  // namespace jaob06
