/*
 * Creates the leader's car and drives it point by point, first along the route with the meeting
 * stops, later along a flee route that ends in free wandering. Each leg is one entry of a Follow
 * state: it centres routeArea on the current point, orders the drive and leaves it to the area
 * callback to raise routeIndex and enter the state again. At a stop that chain ends once arrival
 * has fired, so FollowHeadmanRoute must be entered again for the next stretch. Self-renewing
 * timers fit the speed to the player.
 */
#include "missions/hes/hesa03parts.h"

#include <algorithm>
#include <cmath>

#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint32_t kRouteFlags = 0x20004021u;
constexpr uint32_t kWanderFlags = 0x20006021u;
constexpr int32_t kRouteTaskSpeed = 40 * kFixedOne;
constexpr uint32_t kReverseManoeuvre = 8;
constexpr uint32_t kReverseValue = 15;
constexpr uint32_t kBlockedForces = 8;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool ScreenFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

// Raw positions carry 12 fraction bits, so offsets of 12288 and 16384 (3 and 4 units) give a root
// of 20480, and 20480 >> 12 is 5. The sums run in double because the square of a 16 unit offset,
// 65536, already overflows 32 bits. The fraction is dropped, so 5.9 units count as 5.
int64_t WholeDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) >> 12;
}

}  // namespace

// Listed in driving order. The headings are read only by RespotCar, when it places a stuck car.
// kStops and kSlowLegs name points by their index here, so inserting or removing a point shifts
// what they refer to.
const std::array<sPlace, kRouteCount> kHeadmanRoute{{
    {At(-73.16, 1857.67), 200}, {At(-72.15, 1819.78), 160}, {At(-67.32, 1810.00), 100},
    {At(-55.07, 1807.41), 90},  {At(-19.58, 1806.65), 140}, {At(-12.71, 1799.30), 180},
    {At(-12.35, 1767.68), 180}, {At(-12.85, 1717.41), 110}, {At(-0.54, 1707.49), 90},
    {At(56.45, 1707.57), 90},   {At(130.08, 1707.17), 90},  {At(197.15, 1707.49), 90},
    {At(261.88, 1707.45), 20},  {At(272.66, 1719.95), 0},   {At(272.46, 1741.62), 340},
    {At(263.92, 1763.72), 10},  {At(288.77, 1786.80), 80},  {At(310.23, 1786.91), 90},
    {At(339.24, 1787.53), 140}, {At(347.35, 1778.09), 180}, {At(347.59, 1748.85), 180},
    {At(347.37, 1709.75), 180}, {At(347.67, 1655.68), 180}, {At(347.46, 1622.02), 240},
    {At(338.29, 1612.44), -90}, {At(326.38, 1612.23), 280}, {At(311.23, 1615.59), 260},
    {At(278.43, 1611.87), 270}, {At(256.04, 1611.88), 270}, {At(232.15, 1611.77), 270},
    {At(186.08, 1612.32), 270}, {At(112.04, 1612.74), 270}, {At(55.44, 1612.08), 270},
    {At(30.13, 1616.32), 260},  {At(-0.77, 1611.84), 270},  {At(-19.77, 1612.13), 270},
    {At(-58.73, 1612.48), 200}, {At(-72.56, 1597.88), 180}, {At(-72.72, 1562.32), 210},
    {At(-84.73, 1551.93), 190}, {At(-89.82, 1522.01), 180},
}};

const std::array<sFixedVector, kFleeCount> kFleeRoute{{
    At(-89.42, 1483.93),
    At(-66.49, 1472.70),
    At(-22.35, 1478.20),
    At(28.32, 1473.26),
    At(73.71, 1478.68),
    At(120.86, 1475.82),
}};

// The value is kept even while there is no car, because SetCarSpeedForHeadmanRoute reads it back
// once slow is set.
void cMissionLeaderCar::SetCruiseSpeed(int32_t speed) {
    cruiseSpeed = speed;
    if (car.IsValid()) car.SetDriveSpeed(speed);
}

void cMissionLeaderCar::SetupLeaderCar(const ModelRequest& model) {
    routeIndex = 0;
    car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    car.SetPosition(kLeaderCarSpot.point, 0, 0);
    car.SetHeading(kLeaderCarSpot.heading);
    car.SetColour(kColour);
    slow = 0;
    const int32_t heading = Player().GetHeading();
    // A player facing 91 to 269 degrees gets the normal route speed from the start, any other
    // heading the slow start: 180 gives kRouteSpeed, 90 or 270 gives kSlowStartSpeed. This speed
    // holds until the timer takes over at route point 2.
    SetCruiseSpeed(heading >= 91 && heading <= 269 ? kRouteSpeed : kSlowStartSpeed);
    if (IsUp()) {
        car.SetProofs(true, true, true, true, true, true, true, true, false);
        car.SetDoorsLocked(true);
        car.BlockForces(kBlockedForces);
        car.SetTargetable(false);
    }
    car.SetHandling(kHandling);
    car.SetDamagedBy(1);
}

void cMissionLeaderCar::DriveTo(const sFixedVector& point) {
    car.DriveToPosition(point, true, false, kRouteFlags, kRouteTaskSpeed, kFixedOne);
}

// --- the headman route -------------------------------------------------------------

void cMissionLeaderCar::FollowHeadmanRoute() {
    if (!IsUp() || routeIndex > kLastRoutePoint) return;
    const sFixedVector& point = kHeadmanRoute[static_cast<size_t>(routeIndex)].point;
    routeArea.SetCentreRadius(point, kPointRadius);
    // A car already inside the radius counts the point as reached at once, without a drive order
    // or an area callback.
    if (routeArea.ContainsEntity(car.GetEntity(), kFixedOne)) {
        UpdateHeadmanRoute();
        return;
    }
    DriveTo(point);
    car.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::UpdateHeadmanRoute)));
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetStateToRouteCarStuck)));
    if (routeIndex >= 2) SetCarSpeedForHeadmanRoute();
}

void cMissionLeaderCar::UpdateHeadmanRoute() {
    if (!IsUp()) return;
    // The index moves on before the stop test, so at a stop it already names the first point of
    // the next stretch, and entering FollowHeadmanRoute again does not fire the same arrival
    // twice.
    const int32_t reached = routeIndex++;
    if (std::ranges::find(kStops, reached) != kStops.end()) {
        car.BringToStop(false);
        arrival.Fire();
        // Only the stored speed changes here; the car gets it at the next run of
        // SetCarSpeedForHeadmanRoute. From the first stop on, slow stays 1 and lets the slow legs
        // take effect.
        cruiseSpeed = kRouteSpeed;
        slow = 1;
        return;
    }
    if (slow != 0 && std::ranges::find(kSlowLegs, reached) != kSlowLegs.end()) cruiseSpeed = kCrawlSpeed;
    SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
}

void cMissionLeaderCar::SetCarSpeedForHeadmanRoute() {
    if (!IsUp()) return;
    int32_t speed = kRouteSpeed;
    // A player on foot, or farther off than kInTouch whole units, makes the car crawl so that he
    // can keep up.
    if (WholeDistance(Player().GetPosition(), car.GetPosition()) > kInTouch || !Player().GetVehicle().IsValid()) {
        speed = kCrawlSpeed;
    } else if (slow != 0) {
        speed = cruiseSpeed;
    }
    SetCruiseSpeed(speed);
    WaitFrames(kSpeedFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetCarSpeedForHeadmanRoute)));
}

void cMissionLeaderCar::SetStateToRouteCarStuck() { SetState(MVK_SCRIPT_FN(cMissionLeaderCar::RouteCarStuck)); }

// The car is moved while the screen is dark. If it is dark already, no second fade out is started,
// and RespotCar fades the picture back in.
void cMissionLeaderCar::RouteCarStuck() {
    // Stuck at the last stop, the route has no point left to put it on.
    if (routeIndex > kLastRoutePoint) return;
    if (ScreenFadedOut()) {
        RespotCar();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::RespotCar)), false,
            true);
}

// Puts the car on the point it was heading for and then counts that point as reached: stuck on the
// way to point 5, it stands on 5 and drives on to 6. If 5 is a stop, arrival fires as usual.
// Without a live car the screen still fades back in, and UpdateHeadmanRoute then does nothing.
void cMissionLeaderCar::RespotCar() {
    if (routeIndex > kLastRoutePoint) return;
    if (IsUp()) {
        const sPlace& place = kHeadmanRoute[static_cast<size_t>(routeIndex)];
        car.BringToStop(false);
        car.SetPosition(place.point, 0, 0);
        car.SetHeading(place.heading);
    }
    if (ScreenFadedOut()) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames,
               MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::UpdateHeadmanRoute)), false, true);
    } else {
        UpdateHeadmanRoute();
    }
}

// --- the flee route and after ---------------------------------------------------------

void cMissionLeaderCar::NextFleePoint() {
    // Both routes share routeIndex, so it must be back at the start before the flee route is
    // entered; an index of kFleeCount or more makes FollowFleeRoute return without an order.
    ++routeIndex;
    if (routeIndex < kFleeCount) {
        SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowFleeRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionLeaderCar::Wandering));
    }
}

void cMissionLeaderCar::FollowFleeRoute() {
    if (!IsUp() || routeIndex >= kFleeCount) return;
    const sFixedVector& point = kFleeRoute[static_cast<size_t>(routeIndex)];
    routeArea.SetCentreRadius(point, kPointRadius);
    if (routeArea.ContainsEntity(car.GetEntity(), kFixedOne)) {
        NextFleePoint();
        return;
    }
    DriveTo(point);
    car.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::UpdateFleeRoute)));
    SetCarSpeedForFleeRoute();
}

void cMissionLeaderCar::UpdateFleeRoute() { NextFleePoint(); }

// Sets the speed on the car directly and leaves cruiseSpeed alone. It renews itself every
// kSpeedFrames, so a player who gets into or out of a vehicle changes the speed at the next run.
void cMissionLeaderCar::SetCarSpeedForFleeRoute() {
    if (!IsUp()) return;
    car.SetDriveSpeed(Player().GetVehicle().IsValid() ? kFleeSpeed : kFleeOnFootSpeed);
    WaitFrames(kSpeedFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetCarSpeedForFleeRoute)));
}

void cMissionLeaderCar::Wandering() {
    if (!IsUp()) return;
    car.SetDriveSpeed(kFleeSpeed);
    car.DriveWander(true, kWanderFlags, kFixedOne);
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetStateToFleeCarStuck)));
    car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetStateToCarOnFire)));
    SetCarSpeedForFleeRoute();
}

void cMissionLeaderCar::SetStateToFleeCarStuck() { SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FleeCarStuck)); }

// Backs up for kReverseFrames, then enters Wandering afresh, which gives the drive order and arms
// the stuck and fire callbacks again.
void cMissionLeaderCar::FleeCarStuck() {
    if (!IsUp()) return;
    car.Reverse(kReverseManoeuvre, kReverseValue);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cMissionLeaderCar::SetStateToWandering)));
}

void cMissionLeaderCar::SetStateToWandering() { SetState(MVK_SCRIPT_FN(cMissionLeaderCar::Wandering)); }

void cMissionLeaderCar::SetStateToCarOnFire() { SetState(MVK_SCRIPT_FN(cMissionLeaderCar::CarOnFire)); }

void cMissionLeaderCar::CarOnFire() {
    // With the player inside this car, it is left to him.
    if (!IsUp() || Player().GetVehicle().Equals(car)) return;
    car.SetDriverIdle();
    car.BringToStop(false);
}

void cMissionLeaderCar::CleanupLeaderCar() {
    ClearCallbacks();
    if (!car.IsValid()) return;
    const Vehicle inside = Player().GetVehicle();
    // The car drives off only if the player sits in another vehicle. If he is on foot or in this
    // car, it is just released where it is.
    if (car.IsAlive() && inside.IsValid() && !inside.Equals(car)) {
        car.SetDriveSpeed(kReleaseSpeed);
        car.DriveWander(true, kWanderFlags, kFixedOne);
    }
    car.Reset();
}

}  // namespace hesa03
