/*
 * Drives the rival's car along a table of points while watching how closely the player follows,
 * then walks its driver away and, on the way back, makes the stolen car play up. Each leg is a
 * state: FollowRoute or PedFollowRoute sets the triggers for the point at index, and NextPoint or
 * NextFootPoint raises index and enters the state again, which drops the old triggers. The same
 * index counts route points first and foot points later. Results go out through the lost, spotted,
 * arrived and tooDamaged handles; the process itself never fails the mission.
 */
#include "missions/jao/JaoA01Target.h"

#include <cstdint>

#include "engine/core/RandomInt.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa01 {

namespace {

struct sRouteRow {
    int32_t x;
    int32_t y;
    int32_t heading;
};

// The headings matter only when a stuck car is set down again, as the driving itself uses just the
// positions. The last row, index 37, is the parking place.
constexpr std::array<sRouteRow, kRoutePoints> kRoute{{
    {2132418, -1754439, 110}, {2209955, -1753006, 125}, {2238218, -1785282, 180}, {2245304, -1824931, 180},
    {2246205, -2000035, 180}, {2244239, -2117222, 205}, {2227732, -2153963, 270}, {2195824, -2161704, 270},
    {2007531, -2161418, 270}, {1846067, -2160353, 270}, {1636597, -2162974, 270}, {1434542, -2160435, 270},
    {1207951, -2160148, 270}, {1031618, -2161172, 270}, {801996, -2161008, 235},  {719585, -2265128, 180},
    {717414, -2369740, 205},  {691978, -2399027, -100}, {645365, -2405744, 270},  {543334, -2409308, 270},
    {393666, -2410086, 270},  {190136, -2408816, 270},  {1474, -2409431, 250},    {-31211, -2426306, 205},
    {-47022, -2464194, 180},  {-50176, -2572451, 180},  {-46653, -2685050, 160},  {-32071, -2726993, 135},
    {10240, -2750709, 135},   {30638, -2793922, 180},   {30228, -3003883, 180},   {28712, -3287654, 180},
    {31621, -3602104, 160},   {49192, -3636428, 110},   {88350, -3656294, 90},    {236134, -3653632, 90},
    {279715, -3655680, 145},  {302243, -3696476, 180},
}};

// Replaces rows 0 to 9 of the route when the player is far enough along x. Row 10 of the main
// table follows on from it, so both starts share the rest.
constexpr std::array<sRouteRow, kAlternativeRows> kAlternativeStart{{
    {2105712, -1752432, -90}, {1966284, -1752432, -110}, {1934458, -1772789, -160}, {1917173, -1811210, 180},
    {1914388, -1945354, 180}, {1914429, -2111938, -170}, {1900912, -2147532, -105}, {1868800, -2158632, -90},
    {1795850, -2160762, -90}, {1734942, -2159575, -90},
}};

constexpr std::array<sFixedVector, kFootPoints> kFootRoute{{
    {341237, -3675258, 0},
    {439214, -3676160, 0},
    {439664, -3699056, 0},
}};

constexpr int32_t kLastPoint = kRoutePoints - 1;
// Raw fixed-point distances between player and car, cut into bands by TailBand. kSpottedDistance
// also serves as the alarm radius around the driver on foot.
constexpr int32_t kLostDistance = 921600;
constexpr int32_t kFarDistance = 614400;
constexpr int32_t kNormalDistance = 102400;
constexpr int32_t kSpottedDistance = 32768;
constexpr int32_t kSlowSpeed = 15;
constexpr int32_t kFastSpeed = 30;
constexpr int32_t kPointRadius = 20480;
constexpr int32_t kFootRadius = 8192;
constexpr int32_t kTolerance = 4096;
constexpr uint32_t kDriveFlags = 0x20000021u;
constexpr int32_t kArrival = 163840;
constexpr int32_t kSecondDistance = 4096;
constexpr int32_t kSpeedCheckFrames = 5;
constexpr int32_t kTextFrames = 60;
constexpr uint16_t kFarText = 1345;
constexpr uint16_t kCloseText = 1346;
constexpr uint16_t kDamageText = 1347;
constexpr uint16_t kApproachGpsText = 1354;
constexpr uint16_t kTailGpsText = 1356;
constexpr int32_t kApproachBlip = 7;
constexpr int32_t kTailBlip = 9;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kDamageWarningHealth = 219;
// JaoA01.h holds the same number under the same name; change both together.
constexpr int32_t kTooDamagedHealth = 140;
constexpr int32_t kMessSpeed = 16384;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerInVehicle() { return Player().GetVehicle().IsValid(); }

}  // namespace

// The order of the tests matters: a lost distance is also a far one, and a spotted one would
// otherwise fall through to kClose. For example 921601 is lost, 921600 and 614401 are far, 614400
// and 102400 are normal, 102399 and 32768 are close, and 32767 is spotted.
eTailBand TailBand(int32_t distance) {
    if (distance > kLostDistance) return eTailBand::kLost;
    if (distance < kSpottedDistance) return eTailBand::kSpotted;
    if (distance > kFarDistance) return eTailBand::kFar;
    if (distance >= kNormalDistance) return eTailBand::kNormal;
    return eTailBand::kClose;
}

// The index is that of the point being driven to, so a slow entry slows the leg that leads up to
// it. Index 5 gives 30, index 6 gives 15, and an index outside the table, such as 38, gives 15.
// The alternative start uses the same indices.
int32_t RouteSpeed(int32_t index) {
    switch (index) {
        case 2: case 3: case 6: case 7: case 17: case 18: case 23: case 24: case 33: case 34: case 36: case 37:
            return kSlowSpeed;
        default: return index >= 0 && index < kRoutePoints ? kFastSpeed : kSlowSpeed;
    }
}

int32_t TruncatedDistance(const sFixedVector& a, const sFixedVector& b) {
    const uint64_t root = IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b)));
    // Capped before the cast, since a root too large for int32_t could turn negative and TailBand
    // would then read a very distant car as spotted.
    return root > INT32_MAX ? INT32_MAX : static_cast<int32_t>(root);
}

bool cMissionTargetVehicle::IsCarUp() const { return car.IsValid() && car.IsAlive(); }
bool cMissionTargetVehicle::IsCarUsable() const { return IsCarUp() && car.IsDrivable(); }
bool cMissionTargetVehicle::IsDriverUp() const { return driver.IsValid() && driver.IsAlive(); }

// --- blips ---------------------------------------------------------------------

void cMissionTargetVehicle::AddBlip(int32_t type, bool tail) {
    // A blip that is already up stays as it is, so changing from the approach blip to the tail
    // blip takes a ReleaseBlip first.
    if (blip.IsValid() || !IsCarUp()) return;
    blip = CreateMarkerOnEntity(car, 4, 1);
    ConfigureMarker(blip, type, 0, kFixedOne, 0);
    SetGpsRouteToLocation(car.GetPosition(), tail, tail ? kTailGpsText : kApproachGpsText, type, blip);
}

void cMissionTargetVehicle::AddApproachBlip() { AddBlip(kApproachBlip, false); }
void cMissionTargetVehicle::AddTailBlip() { AddBlip(kTailBlip, true); }

void cMissionTargetVehicle::ReleaseBlip() {
    // With no blip of its own up, the process leaves the GPS route alone, as it may belong to
    // someone else.
    if (!blip.IsValid()) return;
    blip.Release();
    ClearGpsRoute(true);
}

void cMissionTargetVehicle::ReleaseOrDelete(bool remove) {
    ClearCallbacks();
    ReleaseBlip();
    if (driver.IsValid()) {
        if (remove) {
            driver.Delete(0);
            // The driver goes first, then the car he may be sitting in.
            if (car.IsValid()) car.Delete(0);
            return;
        }
        driver.Reset();
    }
    if (!car.IsValid()) return;
    if (remove) {
        car.Delete(0);
        return;
    }
    // A car the player is sitting in is not sent off to wander. The handle is reset last because
    // the calls before it still need it.
    if (!Player().GetVehicle().Equals(car)) car.DriveWander(true, 33, kFixedOne);
    car.SetControlBits(0);
    car.Reset();
}

void cMissionTargetVehicle::OnEnterState() {
    // Puts the watches for death, water and fire back on whichever state is entered, as a change
    // of state drops the earlier ones.
    if (!IsCarUp()) return;
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::DeleteBlip)));
    car.OnInWater(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::DeleteBlip)));
    car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::CarOnFire)));
}

void cMissionTargetVehicle::DeleteBlip() { ReleaseBlip(); }

void cMissionTargetVehicle::CarOnFire() {
    ReleaseBlip();
    ClearObjective();
}

// An idle state: entering it ends the triggers and waits of the state before.
void cMissionTargetVehicle::Nothing() {}

// --- the drive -------------------------------------------------------------------

void cMissionTargetVehicle::SetStateToFollowRoute() {
    // Copied into members so that the start can be overwritten below. index is not touched here;
    // the drive begins at whatever it holds.
    for (int32_t n = 0; n < kRoutePoints; ++n) {
        points[static_cast<size_t>(n)] = {kRoute[static_cast<size_t>(n)].x, kRoute[static_cast<size_t>(n)].y, 0};
        headings[static_cast<size_t>(n)] = kRoute[static_cast<size_t>(n)].heading;
    }
    if (Player().GetPosition().x >= kAlternativeStartX) {
        for (int32_t n = 0; n < kAlternativeRows; ++n) {
            const sRouteRow& row = kAlternativeStart[static_cast<size_t>(n)];
            points[static_cast<size_t>(n)] = {row.x, row.y, 0};
            headings[static_cast<size_t>(n)] = row.heading;
        }
    }
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::FollowRoute));
}

void cMissionTargetVehicle::FollowRoute() {
    if (!IsCarUp()) return;
    // Past the last point the drive is over: the driver gets out there.
    if (index < 0 || index > kLastPoint) {
        index = kRoutePoints;
        SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::PedExitCar));
        return;
    }
    const sFixedVector& point = points[static_cast<size_t>(index)];
    scratch.SetCentreRadius(point, kPointRadius);
    // A car already inside the circle may never make the entry that the trigger waits for, so the
    // point counts as reached straight away.
    if (scratch.ContainsEntity(car.GetEntity(), kTolerance)) {
        NextPoint();
        return;
    }
    car.DriveToPosition(point, true, false, kDriveFlags, kArrival, kSecondDistance);
    car.OnEnterArea(scratch, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::UpdateRoute)));
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::SetStateToCarStuck)));
    SetCarSpeed();
}

void cMissionTargetVehicle::NextPoint() {
    // reached is the point just finished. At 36, index becomes 37 and the last leg starts; at 37
    // the drive is over.
    const int32_t reached = index++;
    if (reached >= kLastPoint) {
        index = kRoutePoints;
        // A state of its own: the speed checks of the last point end here.
        SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::PedExitCar));
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::FollowRoute));
}

void cMissionTargetVehicle::UpdateRoute() { NextPoint(); }

void cMissionTargetVehicle::SetCarSpeed() {
    if (!IsCarUp()) return;
    const int32_t distance = TruncatedDistance(Player().GetPosition(), car.GetPosition());
    switch (TailBand(distance)) {
        // Lost and spotted return without a new wait, so the checks stop after the report.
        case eTailBand::kLost: lost.Fire(); return;
        case eTailBand::kSpotted: spotted.Fire(); return;
        case eTailBand::kFar:
            // Slowing down lets the player catch up; the first check back in the normal band
            // restores the route's speed.
            car.SetDriveSpeed(kSlowSpeed);
            PrintObjective(kFarText, kTextFrames, true, true);
            break;
        // A player on foot can't keep up with a car, so it holds the slow speed until he is in a
        // vehicle.
        case eTailBand::kNormal: car.SetDriveSpeed(PlayerInVehicle() ? RouteSpeed(index) : kSlowSpeed); break;
        // The car keeps the speed it was last given; this band only warns.
        case eTailBand::kClose: PrintObjective(kCloseText, kTextFrames, true, true); break;
    }
    // Repeats every 5 frames until the state changes, the car is gone or a report ends it.
    WaitFrames(kSpeedCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::SetCarSpeed)));
}

// The change of state also ends the distance checks, so the player can't lose the car or be
// spotted while the screen is out.
void cMissionTargetVehicle::SetStateToCarStuck() { SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::CarStuck)); }

void cMissionTargetVehicle::CarStuck() {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        RespotCar();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::RespotCar)), false, true);
}

void cMissionTargetVehicle::RespotCar() {
    if (IsCarUp() && index >= 0 && index < kRoutePoints) {
        car.BringToStop(false);
        // The car is put on the point it was trying to reach, and UpdateRoute then counts that
        // point as done. Stuck on the way to point 5, it reappears at 5 and drives on to 6.
        car.SetPosition(points[static_cast<size_t>(index)], 0, 0);
        car.SetHeading(headings[static_cast<size_t>(index)]);
    }
    if (IsFadedOut(GetPlayer(0), true, false)) {
        // The next leg waits for the fade to finish, so the car doesn't drive off unseen.
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::UpdateRoute)), false,
               true);
        return;
    }
    UpdateRoute();
}

// --- the driver on foot ------------------------------------------------------------

void cMissionTargetVehicle::PedExitCar() {
    if (!IsCarUp()) return;
    car.BringToStop(false);
    // ReleaseOrDelete sets these bits back to 0 when the car is let go.
    car.SetControlBits(3);
    car.SetDoorsLocked(false);
    if (!IsDriverUp()) {
        // No one to get out: the car stands where the route ended.
        SetStateToPedSetWandering();
        return;
    }
    driver.ExitVehicle(true, false, 1);
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::SetStateToPedSetWandering)));
}

void cMissionTargetVehicle::SetStateToPedSetWandering() {
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::PedSetWandering));
}

void cMissionTargetVehicle::PedSetWandering() {
    // The owner may move on at this report, which ends this state too.
    if (!arrived.FireAndCheckHolder()) return;
    if (IsCarUp()) car.SetDamagedBy(0);
    if (!IsDriverUp()) return;
    // From here on index counts foot points; the drive left it at kRoutePoints.
    index = 0;
    driver.SetForceRun(true);
    driver.SetDamageMultiplier(10);
    PedFollowRoute();
}

void cMissionTargetVehicle::PedFollowRoute() {
    if (!IsDriverUp()) return;
    if (index < 0 || index >= kFootPoints) {
        SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::DeletePed));
        return;
    }
    const sFixedVector& point = kFootRoute[static_cast<size_t>(index)];
    scratch.SetCentreRadius(point, kFootRadius);
    if (scratch.ContainsEntity(driver.GetEntity(), kTolerance)) {
        NextFootPoint();
        return;
    }
    driver.GoToOnFoot(point, 0);
    driver.OnEnterArea(scratch, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::PedUpdateRoute)));
    // Hurting the driver, killing him and coming within kSpottedDistance of him all count as being
    // spotted. The triggers are set anew for each foot point.
    const sCallbackHandle alarmed = MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::PlayerSpotted));
    driver.OnDamaged(alarmed);
    driver.OnDeath(alarmed);
    Player().OnNearEntity(driver, kSpottedDistance, alarmed);
}

void cMissionTargetVehicle::NextFootPoint() {
    const int32_t reached = index++;
    // Changed once the second point is reached, so it applies to the walk to the third and last
    // one.
    if (reached == 1 && IsDriverUp()) driver.SetCollisionMode(1);
    if (index >= kFootPoints) {
        SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::DeletePed));
        return;
    }
    // Entered afresh: the last point's triggers go.
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::PedFollowRoute));
}

void cMissionTargetVehicle::PedUpdateRoute() { NextFootPoint(); }

void cMissionTargetVehicle::PlayerSpotted() {
    // The receiver may end this process during the report, so the state is touched only if it is
    // still there.
    if (!spotted.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::Nothing));
}

void cMissionTargetVehicle::DeletePed() {
    if (driver.IsValid()) driver.Delete(0);
}

// --- the drive back ------------------------------------------------------------------

void cMissionTargetVehicle::MessWithControls() {
    if (!IsCarUsable()) return;
    // Each hit leads to CheckDamage, which enters this state again and so restarts the wait below;
    // a car that keeps getting hit plays up later.
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::CheckDamage)));
    if (Player().GetVehicle().Equals(car)) {
        WaitFrames(RandomInt(90, 120), MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::DoStuff)));
        return;
    }
    // With the player out of the car nothing is triggered; the state just looks again every 30
    // frames.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMissionTargetVehicle::StartMessingWithControls)));
}

void cMissionTargetVehicle::StartMessingWithControls() {
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::MessWithControls));
}

void cMissionTargetVehicle::DoStuff() {
    if (!IsCarUsable()) return;
    // A slow or standing car is left alone this time, but the next random wait starts either way.
    if (car.GetSpeed() > kMessSpeed) {
        const uint32_t action = RandomInt(1, 4) < 3 ? 1u : 2u;
        car.Reverse(action, static_cast<uint32_t>(RandomInt(13, 16)));
    }
    SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::MessWithControls));
}

void cMissionTargetVehicle::CheckDamage() {
    if (!IsCarUsable()) return;
    const int32_t health = car.GetHealth();
    if (health > kTooDamagedHealth) {
        // The warning shows once. A first hit down to 200 prints it, a second down to 150 prints
        // nothing more, and one down to 140 ends in tooDamaged.
        if (damageWarned == 0 && health <= kDamageWarningHealth) {
            PrintObjective(kDamageText, 210, false, true);
            damageWarned = 1;
        }
        SetState(MVK_SCRIPT_FN(cMissionTargetVehicle::MessWithControls));
        return;
    }
    // Drops the pending wait and the damage trigger first, so the controls don't act up after the
    // report and it isn't made twice.
    ClearCallbacks();
    tooDamaged.Fire();
}

}  // namespace jaoa01
