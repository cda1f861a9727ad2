/*
 * Runs the truck, the van, the camera and the thrown crate as small state machines. Truck and van
 * each drive to one route point at a time: a near-point callback clears the callbacks, raises the
 * index and enters the drive state again. The van also sets its speed by its distance to the truck
 * while it has one to follow. A throw launches one crate and watches for its catch, death or
 * landing. Results go out through held callbacks. Distances are 4.12 fixed point, so 4096 is 1.0.
 */
#include "missions/zho/ZhoA01Parts.h"

#include <algorithm>
#include <limits>

#include "engine/core/RandomInt.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa01 {

// clang-format off
const std::array<sRoutePoint, kRoutePoints> kCargoRoute{{
    {790855, -722575}, {721879, -824074}, {724664, -1096540}, {751288, -1161748},
    {751984, -1291059}, {803143, -1364090}, {1073233, -1363558}, {1097195, -1601658},
    {1081999, -1663795}, {1080442, -1734041}, {1089536, -1830092}, {1097195, -2143805},
    {1393827, -2186649}, {1428275, -2370027}, {1448140, -2417254}, {1429299, -2540503},
    {1349918, -2603827}, {1345699, -2790113}, {1366548, -2838978}, {1345617, -2953297},
    {1481973, -3002286}, {1505034, -3091988}, {1525104, -3131310}, {1522728, -3226132},
    {1500078, -3344138}, {1504706, -3448995}, {1526169, -3496468}, {1527480, -3869368},
    {2074705, -3877027}, {2096455, -3034071}, {2079784, -2959564}, {2090475, -2610216},
    {2016624, -2569994}, {2004008, -2484305}, {2002698, -2206883}, {2040872, -2180915},
    {2206433, -2178785}, {2253209, -2136555}, {2261565, -1800519}, {2205982, -1758126},
    {2131025, -1757306}, {2104320, -1813504}, {2100346, -1910824}, {2099486, -2022318},
}};
// Indexed like kCargoRoute; an entry is the speed on the way to that point. Entry 29 gives 45 mph
// on the longest leg, and entries 39 to 43 slow the truck from 35 to 20 before the end.
const std::array<int32_t, kRoutePoints> kCargoSpeedMph{{
    40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
    42, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 42, 43, 44, 45, 43, 42, 40,
    40, 40, 40, 40, 40, 40, 35, 30, 25, 25, 20,
}};
const std::array<sRoutePoint, kRoutePoints> kVanRoute{{
    {826408, -677273}, {766115, -722001}, {696197, -855736}, {688291, -1068195},
    {666910, -1102110}, {667443, -1207951}, {719298, -1260994}, {754401, -1350533},
    {1085685, -1354055}, {1096294, -1628938}, {1129758, -1674977}, {1132052, -1791344},
    {1105305, -1828290}, {1097072, -2155601}, {1404354, -2178990}, {1423360, -2383831},
    {1448632, -2425774}, {1429463, -2551603}, {1350369, -2592931}, {1345167, -2802647},
    {1366958, -2852290}, {1345126, -2964357}, {1498767, -3002327}, {1504583, -3113779},
    {1524858, -3149086}, {1521786, -3247349}, {1500610, -3357409}, {1505198, -3461898},
    {1525268, -3511459}, {1527480, -3877396}, {2080481, -3886817}, {2095472, -3023503},
    {2080890, -2948628}, {2083430, -2603991}, {2010275, -2579005}, {1993646, -2477301},
    {1991434, -2200616}, {2023792, -2174320}, {2211307, -2185994}, {2262138, -2128363},
    {2262016, -1785937}, {2193612, -1747312}, {2143805, -1746247}, {2118656, -1704099},
}};
// clang-format on

namespace {

// Both routes are driven with the same orders: the drive's values and the
// radius at which a waypoint counts as reached.
constexpr uint32_t kRouteDriveFlags = 0x20000021;
constexpr int32_t kRouteArrival = 163840;
constexpr int32_t kRouteSecond = 4096;
constexpr int32_t kWaypointRadius = 12288;
constexpr int32_t kTextFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void ClearProofsButAim(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(false, false, false, false, false, true, false, false, false);
}

void AllProofs(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(true, true, true, true, true, true, true, true, false);
}

// Saturates instead of wrapping, so an oversized force keeps its sign: 3,000,000,000 becomes
// 2,147,483,647.
int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Holds the index to 0 to 43, so the 44 left by a finished route reads the last point, not memory
// past the table.
sFixedVector RoutePoint(const std::array<sRoutePoint, kRoutePoints>& route, int32_t index) {
    const sRoutePoint& p = route[static_cast<size_t>(std::clamp(index, 0, kLastWaypoint))];
    return {p.x, p.y, 0};
}

// A limit belongs to the faster band: 32767 gives 20 mph, 32768 gives 40, 65536 gives 80. The van
// hurries when the gap grows and eases off when it closes.
int32_t VanSpeedMph(int32_t distance) {
    if (distance < 32768) return 20;
    if (distance < 49152) return 40;
    if (distance < 65536) return 50;
    return 80;
}

int32_t ThrowAnimation(int32_t touchX) {
    if (touchX < -2048) return 253;
    if (touchX <= 2048) return 254;
    return 252;
}

sFixedVector CrateForce(int32_t directionX, int32_t directionY, int32_t strength) {
    // The strength is in 128ths; scaled to 4.12 it is strength x 32.
    const int64_t scaled = int64_t{strength} * 32;
    // The direction is in 4.12 too, so the shift by 12 takes its scale out again. Strength 64 with
    // direction x 4096 gives 2048 scaled, 1,126,400 horizontally and a z of 28,672. The product
    // before the shift, 4,613,734,400, would not fit 32 bits. The lift depends on the strength
    // alone.
    const int64_t horizontal = scaled * 550;
    return {Narrow((horizontal * directionX) >> 12), Narrow((horizontal * directionY) >> 12), Narrow(scaled * 14)};
}

int32_t TruncatedDistance(const sFixedVector& a, const sFixedVector& b) {
    const uint64_t root = IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b)));
    return root > INT32_MAX ? INT32_MAX : static_cast<int32_t>(root);
}

// --- Dada's van -----------------------------------------------------------------

void cDadaTruck::Create(const ModelRequest& model) {
    if (vanModel.GetIndex() != model.GetIndex() || vanModel.GetResourceId() != model.GetResourceId()) {
        vanModel.Release();
        vanModel.Request(model.GetIndex());
    }
    van.Assign(creation::CreateVehicle(vanModel, 0, 1, 0));
    if (van.IsValid()) {
        van.SetPosition(kStartPoint, 0, 0);
        van.SetSelfRighting(true);
        van.SetColour(kVanColour);
        van.SetTargetable(false);
        van.TurnToFacePoint(kFacePoint);
    }
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kDadaPoint, 1);
        dada.SetHeading(-90);
        dada.SetCollisionMode(0);
        dada.SetMoverBit0Inverse(1);
        dada.SetCashDrop(0);
    }
    waypointIndex = 0;
    criticalHitReported = 0;
}

// Sets the watches anew on state entry, because Callback_AtWaypoint clears the callbacks at each
// point; without this the van's loss would go unreported on later legs. Water and death share a
// handler, so a van in the water counts as lost.
void cDadaTruck::OnEnterState() {
    if (!IsVanUp()) return;
    van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDadaTruck::Callback_WhenDamaged)));
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cDadaTruck::Callback_WhenDead));
    van.OnInWater(dead);
    van.OnDeath(dead);
}

void cDadaTruck::State_Active() {
    if (!dada.IsValid() || !dada.IsAlive() || !IsVanUp()) return;
    dada.SetProofs(true, true, true, true, true, true, true, true, false);
    dada.SetBehaviourBit3(false);
    dada.SetTargetable(false);
    dada.EnterVehicle(van, 1, true, false, 1, 1);
    dada.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cDadaTruck::InCar)));
}

void cDadaTruck::InCar() {
    if (!dada.IsValid() || !dada.IsAlive()) return;
    ClearProofsButAim(dada);
    dada.SetTargetable(false);
}

// Reports once, at the first damage that leaves health at 30 or less: 31 is ignored, 30 fires. The
// flag is set before firing so that damage during the callback cannot report again.
void cDadaTruck::Callback_WhenDamaged() {
    if (criticalHitReported != 0 || !IsVanUp()) return;
    if (van.GetHealth() > kCriticalHealth) return;
    criticalHitReported = 1;
    criticalHit.Fire();
}

void cDadaTruck::Callback_WhenDead() {
    ClearCallbacks();
    destroyed.Fire();
}

void cDadaTruck::PlaceAtStation() {
    if (!van.IsValid() || !dada.IsValid()) return;
    van.SetHealth(255);
    van.SetPosition(kStationPoint, 0, 0);
    van.SetHeading(180);
    dada.WarpIntoVehicle(van, 0, 0);
    van.SetHandling(kRouteHandling);
    van.BlockForces(8);
}

// Prepares the drive once, then hands over to State_Running, which repeats per waypoint. The 90
// mph lasts while no truck is followed; otherwise MonitorSpeed replaces it with 20 to 80.
void cDadaTruck::State_Activated() {
    if (!van.IsValid()) return;
    van.SetDriveSpeed(MphToSpeed(kRouteTopMph));
    AllProofs(van);
    van.SetTargetable(false);
    SetState(MVK_SCRIPT_FN(cDadaTruck::State_Running));
}

void cDadaTruck::State_Running() {
    if (!van.IsValid()) return;
    // Called again on each leg, because clearing the callbacks at the last waypoint also ended the
    // speed timer.
    if (followTarget.IsValid()) MonitorSpeed();
    const sFixedVector point = RoutePoint(kVanRoute, waypointIndex);
    van.DriveToPosition(point, true, false, kRouteDriveFlags, kRouteArrival, kRouteSecond);
    van.OnNearPoint(point, kWaypointRadius, MakeCallback(MVK_SCRIPT_FN(cDadaTruck::Callback_AtWaypoint)));
}

// Rearms itself every 9 frames and ends by itself once either vehicle's handle is invalid. At a
// distance of 60000 it sets 50 mph.
void cDadaTruck::MonitorSpeed() {
    if (!van.IsValid() || !followTarget.IsValid()) return;
    const int32_t distance = TruncatedDistance(van.GetPosition(), followTarget.GetPosition());
    van.SetDriveSpeed(MphToSpeed(VanSpeedMph(distance)));
    WaitFrames(kMonitorFrames, MakeCallback(MVK_SCRIPT_FN(cDadaTruck::MonitorSpeed)));
}

// Clearing drops the old point's watch and the speed timer before the next leg arms new ones.
// Reaching point 43 makes the index 44: the van stops, loses its protection and can be targeted.
void cDadaTruck::Callback_AtWaypoint() {
    if (!van.IsValid()) return;
    ClearCallbacks();
    ++waypointIndex;
    if (waypointIndex <= kLastWaypoint) {
        SetState(MVK_SCRIPT_FN(cDadaTruck::State_Running));
        return;
    }
    van.BringToStop(true);
    ClearProofsButAim(van);
    van.SetTargetable(true);
}

void cDadaTruck::State_Stopped() {
    if (!van.IsValid()) return;
    // Letting go of the truck first makes a pending MonitorSpeed return without giving the stopped
    // van a new speed.
    if (followTarget.IsValid()) followTarget.Reset();
    van.BringToStop(false);
    ClearProofsButAim(van);
    van.SetTargetable(false);
    if (dada.IsValid()) {
        dada.AbortTasks();
        dada.WarpIntoVehicle(van, 1, 0);
        dada.SetBehaviourBit3(false);
    }
    van.SetHandling(kStoppedHandling);
    van.AllowForces(8);
}

// The flag decides about the van alone: a living Dada is deleted either way, and a dead one is let
// go so that his body stays.
void cDadaTruck::Cleanup(bool remove) {
    ClearCallbacks();
    if (followTarget.IsValid()) followTarget.Reset();
    if (dada.IsValid()) {
        if (dada.IsAlive()) {
            dada.Delete(0);
        } else {
            dada.Reset();
        }
    }
    if (van.IsValid()) {
        if (remove) {
            van.Delete(0);
        } else {
            van.Reset();
        }
    }
}

// --- the cargo truck ------------------------------------------------------------

void cAITruck::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    // The settings and the driver need a truck, so a failed creation skips them; index and state
    // are reset regardless. Forces stay blocked and doors locked until Release.
    truck.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (truck.IsValid()) {
        truck.SetPosition(position, 0, 0);
        truck.SetHeading(heading);
        truck.SetSelfRighting(true);
        truck.SetColour(kTruckColour);
        truck.SetDamagedBy(1);
        truck.SetTargetable(false);
        driver.Assign(creation::CreatePedInVehicle(kDriverType, truck, 0, 0, 0));
        if (driver.IsValid()) {
            driver.SetAltAnimations(true);
            driver.SetCashDrop(0);
        }
        truck.BlockForces(8);
        truck.SetHandling(kRouteHandling);
        truck.SetDoorsLocked(true);
    }
    waypointIndex = 0;
    messages = 1;
    SetState(MVK_SCRIPT_FN(cAITruck::State_Idle));
}

// Callback_AtWaypoint clears the death watch too, so entering the next state puts it back.
void cAITruck::OnEnterState() {
    if (IsTruckUp()) truck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_WhenDead)));
}

void cAITruck::State_Idle() {}

void cAITruck::State_Running() {
    if (!truck.IsValid()) return;
    truck.SetDriveSpeed(MphToSpeed(kCargoSpeedMph[static_cast<size_t>(std::clamp(waypointIndex, 0, kLastWaypoint))]));
    const sFixedVector point = RoutePoint(kCargoRoute, waypointIndex);
    truck.DriveToPosition(point, true, false, kRouteDriveFlags, kRouteArrival, kRouteSecond);
    truck.OnNearPoint(point, kWaypointRadius, MakeCallback(MVK_SCRIPT_FN(cAITruck::Callback_AtWaypoint)));
}

void cAITruck::Callback_AtWaypoint() {
    ClearCallbacks();
    if (!truck.IsValid()) return;
    // The distance is tested at waypoints, so a player who has fallen off is noticed at the next
    // one. Beyond 40 units no callback is fired and no further leg begins.
    if (TruncatedDistance(truck.GetPosition(), Player().GetPosition()) > kLeftBehind) {
        if (driver.IsValid()) driver.Delete(0);
        truck.Delete(0);
        return;
    }
    // The messages go by the point just reached, while the drive needs the next one, so the old
    // index is kept. Point 31 prints the halfway text, point 37 the nearly-there text.
    const int32_t reached = waypointIndex;
    ++waypointIndex;
    if (waypointIndex > kLastWaypoint) {
        // The callback runs inside this call; a false result ends the method before it touches the
        // truck again.
        if (routeFinished.FireAndCheckHolder()) Release();
        return;
    }
    if (messages != 0) {
        if (reached == kNearlyThereFrom) PrintObjective(kNearlyThereText, kTextFrames, true, true);
        if (reached == kHalfwayFrom) PrintObjective(kHalfwayText, kTextFrames, true, true);
    }
    // The depot callback fires on reaching point 42, as the last leg begins; routeFinished follows
    // at point 43.
    if (waypointIndex == kLastWaypoint && !depot.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(cAITruck::State_Running));
}

// Replaces the handling and undoes the locked doors and blocked forces set by Create, then watches
// for the player to be 50 units away, when FarAway deletes the truck. With a wrecked truck the
// driver's part still runs.
void cAITruck::Release() {
    if (IsTruckUp()) {
        truck.BringToStop(true);
        truck.SetDoorsLocked(false);
        truck.SetHandling(kReleasedHandling);
        truck.AllowForces(8);
        Player().OnFarFromEntity(truck, kFarAway, MakeCallback(MVK_SCRIPT_FN(cAITruck::FarAway)));
    }
    if (driver.IsValid() && driver.IsAlive()) driver.KillTarget(Player(), 0);
}

void cAITruck::FarAway() {
    ClearCallbacks();
    if (truck.IsValid()) truck.Delete(0);
    if (driver.IsValid()) driver.Reset();
}

void cAITruck::Callback_WhenDead() {
    ClearCallbacks();
    destroyed.Fire();
}

void cAITruck::Cleanup(bool remove) {
    ClearCallbacks();
    if (remove) {
        if (driver.IsValid()) driver.Delete(0);
        if (truck.IsValid()) truck.Delete(0);
        return;
    }
    // From the last leg on (index 43 or 44) the truck stays with this process through Release
    // until the player is far away. Earlier on the route it is simply let go.
    if (waypointIndex >= kLastWaypoint) {
        Release();
        return;
    }
    if (driver.IsValid()) driver.Reset();
    if (truck.IsValid()) {
        truck.SetDamagedBy(0);
        ClearProofsButAim(truck);
        truck.SetTargetable(true);
        truck.Reset();
    }
}

// --- the truck camera -----------------------------------------------------------

void cTruckCam::State_Update() {
    // Repeats each frame because the static camera does not follow by itself: its place, 11 units
    // along y and 19 up, is worked out again from the truck. If the truck goes, the loop ends but
    // active stays 1, so Stop still gives the camera back.
    if (!truck.IsValid()) return;
    active = 1;
    const sFixedVector camera = truck.GetOffsetPosition(kCameraOffset);
    SetStaticCamera(GetPlayer(0), camera, truck.GetPosition(), 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTruckCam::State_Update)));
}

void cTruckCam::Stop() {
    if (active == 0) return;
    // The pending one-frame wait must go first, or State_Update would take the camera back on the
    // next frame.
    ClearCallbacks();
    SetCameraTypeOnEntity(GetPlayer(0), kFollowCameraType, Player(), kBlendFrames);
    if (truck.IsValid()) truck.Reset();
    active = 0;
}

// --- the crate throw ------------------------------------------------------------

void cCrateThrow::Throw(int32_t dirX, int32_t dirY, int32_t throwStrength, const Vehicle& truck,
                        const Vehicle& target, const sCallbackHandle& caughtCallback) {
    // Clearing takes the watches off the previous crate, so it can no longer report; its handle is
    // released in State_Monitor. The arguments are stored before the state is set, as
    // State_Monitor reads them.
    ClearCallbacks();
    directionX = dirX;
    directionY = dirY;
    strength = throwStrength;
    cargoTruck.Assign(truck);
    van.Assign(target);
    caught = caughtCallback;
    const sFixedVector touch = GetTouchDirection();
    if (Player().IsValid()) Player().PlayAnimation(kThrowAnimationGroup, ThrowAnimation(touch.x), 0);
    SetState(MVK_SCRIPT_FN(cCrateThrow::State_Monitor));
}

void cCrateThrow::State_Monitor() {
    if (crate.IsValid()) {
        ClearProofsButAim(crate);
        crate.SetTargetable(false);
        crate.Reset();
    }
    if (!Player().IsValid()) return;
    crate.Assign(creation::CreateDynamicProp(kCrateClass, 0));
    if (!crate.IsValid()) return;
    crate.SetCollisionMode(0);
    crate.SetHealth(kCrateHealth);
    crate.SetMass(kCrateMass);
    const sFixedVector from = Player().GetPosition();
    crate.SetPosition({from.x, from.y, from.z + kThrowHeight}, 0, 0);

    // The impulse acts at a point shifted by up to 0.5 on each axis, so the push is off centre and
    // the crate's spin varies between throws.
    const sFixedVector force = CrateForce(directionX, directionY, strength);
    const sFixedVector at = crate.GetPosition();
    sFixedVector point = at;
    for (int32_t* axis : {&point.x, &point.y, &point.z}) {
        int32_t lo = -kOffsetSpread;
        int32_t hi = kOffsetSpread;
        *axis += RandomIntSorted(lo, hi);
    }
    crate.ApplyImpulse(point, force);
    if (cargoTruck.IsValid()) crate.SetVelocity(cargoTruck.GetVelocity());
    crate.SetPropClass(kFlyingClass);
    crate.SetProofs(false, true, false, false, false, true, false, false, false);

    crate.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCrateThrow::Callback_OnDead)));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCrateThrow::CheckHeight)));
    if (van.IsValid()) {
        crate.OnNearEntity(van, kCatchDistance, MakeCallback(MVK_SCRIPT_FN(cCrateThrow::Callback_OnCatch)));
    }
}

// Looks at the height each frame until the crate is below 2.0, then ends the polling. The catch
// and death watches are left as they are.
void cCrateThrow::CheckHeight() {
    if (!crate.IsValid() || !crate.IsAlive()) return;
    if (crate.GetPosition().z < kLandedHeight) {
        ClearProofsButAim(crate);
        crate.SetTargetable(false);
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCrateThrow::CheckHeight)));
}

// The callback fires last, once the crate is gone and its watches are cleared, so a new throw
// started from it does not meet the old crate.
void cCrateThrow::Callback_OnCatch() {
    if (!crate.IsValid() || !crate.IsAlive()) return;
    ClearCallbacks();
    crate.Delete(0);
    caught.Fire();
}

void cCrateThrow::Callback_OnDead() {
    ClearCallbacks();
    if (crate.IsValid()) crate.Reset();
}

// --- the car-generator switch ---------------------------------------------------

void cCarGen::Start() {
    const sFixedVector centre = area.GetCentre();
    if (Player().IsValid()) Player().OnNearPoint(centre, kNearDistance, MakeCallback(MVK_SCRIPT_FN(cCarGen::Disable)));
}

// Empties the area as well as switching its generators off, so traffic already there goes too.
// This class does not switch them on again.
void cCarGen::Disable() {
    ClearCallbacks();
    area.Clear(true, true, false, false, false);
    area.SetCarGensOff(true);
}

}  // namespace zhoa01
