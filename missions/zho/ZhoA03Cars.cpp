/*
 * Runs the two kinds of pursuing gang car as script processes whose states hand over with SetState
 * and repeat themselves through WaitFrames. A chase car goes from waiting for the player, through
 * the drive beside him and the stop test, to a crew on foot. The last car circles from road search
 * through chase to loss and remake. Create has to run first, because it sets up the handles and
 * flags that the later states read. Both OnEnterState methods set the event watches that pull a
 * car out of its normal path, such as death, a crew member's exit or damage.
 */
#include "missions/zho/ZhoA03Cars.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace zhoa03 {

namespace {

constexpr int32_t kDriverSeat = 0;
constexpr int32_t kShooterSeat = 1;
constexpr int32_t kCrewWeapon = 8;
constexpr int32_t kDriveSpeed = 120;
constexpr int32_t kSpeedUp = 50;
constexpr uint32_t kDriveMode = 33;
constexpr int32_t kDriveArrival = 102400;
constexpr int32_t kDriveSecond = 4096;
constexpr int32_t kRetreatArrival = 163840;
constexpr int32_t kCarDamage = 50;
constexpr int32_t kVisibleRadius = 20480;
constexpr sFixedVector kBehindPlayer{0, -122880, 0};

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// An empty handle and a dead entity give the same answer. IsValid comes first so that IsAlive is
// not asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
int32_t DistanceTo(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(a, b)); }

}  // namespace

// A side of 1 gives the positive x offset and other values the negative one, with the same 16384
// along y. Side is drawn once per car, so a car keeps to one flank through its chase.
sFixedVector DriveOffset(int32_t side) {
    return side == 1 ? sFixedVector{24576, 16384, 0} : sFixedVector{-24576, 16384, 0};
}

// The choice is made at the moment of the call. AttackPlayer and ChasePlayer ask once each, and
// the polling states after them do not give the drive order again.
Entity ChaseTarget() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) return vehicle;
    return Player();
}

// --- the chase car ----------------------------------------------------------------

void cChaseCar::Create(const ModelRequest& model, const sFixedVector& position, int32_t headingDegrees,
                       const Vehicle& targetVehicle) {
    target.Reset();
    target.Assign(targetVehicle);
    spawnPosition = position;
    heading = headingDegrees;
    jackWatch = 1;
    stopArmed = 0;
    car.Reset();
    driver.Reset();
    shooter.Reset();
    if (driverBlip.IsValid()) driverBlip.Clear();
    if (shooterBlip.IsValid()) shooterBlip.Clear();
    car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(position, 0, 0);
        car.SetHeading(headingDegrees);
        car.SetDamagePercent(kCarDamage);
        car.SetScriptByte(0);
        driver.Assign(creation::CreatePedInVehicle(kGangKind, car, kDriverSeat, 0, 0));
        shooter.Assign(creation::CreatePedInVehicle(kGangKind, car, kShooterSeat, 0, 0));
    }
    // This part runs even when the car was not made: SetUpCrewPed returns on an empty ped, no
    // marker is added, and CheckForPlayer ends at its first test of the car.
    SetUpCrewPed(driver);
    SetUpCrewPed(shooter);
    if (shooter.IsValid()) shooterBlip = CreateMarkerOnEntity(shooter, 4, 1);
    if (driver.IsValid()) driverBlip = CreateMarkerOnEntity(driver, 4, 1);
    side = RandomInt(0, 2);
    SetState(MVK_SCRIPT_FN(cChaseCar::CheckForPlayer));
}

void cChaseCar::SetUpCrewPed(const Ped& ped) {
    if (!ped.IsValid()) return;
    ped.SetWeaponSkill(5461);
    ped.SetForceRun(true);
    ped.GiveWeapon(kCrewWeapon, -1, false);
    if (RandomInt(0, 4) <= 2) ped.SetDropsWeapon(false);
    ped.SetCollisionMode(0);
    ped.SetCashDrop(0);
    ped.SetDriveBy(true, false);
    ped.SetAIFlag(13);
    ped.SetAIFlag(14);
    ped.SetBurstLength(60);
    ped.SetAccuracy(50);
}

void cChaseCar::OnEnterState() {
    const auto watch = [this](const Ped& ped, const sCallbackHandle& died) {
        if (!ped.IsValid()) return;
        if (jackWatch == 1) ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cChaseCar::PlayerJackedChaseCar)));
        if (!ped.IsAlive()) return;
        ped.OnDeath(died);
        const Vehicle vehicle = ped.GetVehicle();
        // The water watch shares the death callback, so a living man whose car goes into the water
        // reaches HandleBlip, which sets his health to 0. A man on foot has no vehicle and gets no
        // water watch.
        if (vehicle.IsValid()) vehicle.OnInWater(died);
    };
    watch(driver, MakeCallback(MVK_SCRIPT_FN(cChaseCar::HandleDriverBlip)));
    watch(shooter, MakeCallback(MVK_SCRIPT_FN(cChaseCar::HandleShooterBlip)));
}

void cChaseCar::CheckForPlayer() {
    if (!car.IsValid()) return;
    if (DistanceTo(Player().GetPosition(), car.GetPosition()) < kAttackRange) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cChaseCar::AttackPlayer));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cChaseCar::CheckForPlayer)));
}

void cChaseCar::AttackPlayer() {
    if (!car.IsValid()) return;
    car.SetDriveSpeed(kDriveSpeed);
    car.DriveToEntityOffset(ChaseTarget(), DriveOffset(side), true, true, kDriveMode, kDriveArrival, kDriveSecond);
    SetState(MVK_SCRIPT_FN(cChaseCar::CheckIfPlayerStopped));
}

void cChaseCar::CheckIfPlayerStopped() {
    if (car.IsValid() && car.IsOnFire()) {
        SetState(MVK_SCRIPT_FN(cChaseCar::LeaveCar));
        return;
    }
    if (car.IsValid() && DistanceTo(Player().GetPosition(), car.GetPosition()) < kStopRange && target.IsValid() &&
        target.GetSpeed() < kStopSpeed) {
        // The first poll that finds the player near and the target slow starts the timer; a poll
        // that fails either test disarms it. Armed at frame 1000, the deadline is 1060, so polls
        // at 1030 and 1060 wait and the one at 1090 sends the crew out.
        if (stopArmed == 0) {
            stopDeadline = Now() + kStopFrames;
            stopArmed = 1;
        } else if (Now() > stopDeadline) {
            ClearCallbacks();
            car.BringToStop(false);
            SetState(MVK_SCRIPT_FN(cChaseCar::LeaveCar));
            return;
        }
    } else {
        stopArmed = 0;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cChaseCar::CheckIfPlayerStopped)));
}

void cChaseCar::PlayerJackedChaseCar() {
    ClearCallbacks();
    // Dropped before SetState so that OnEnterState does not watch for exits again. The crew's own
    // exits in LeaveCar would otherwise lead back here.
    jackWatch = 0;
    SetState(MVK_SCRIPT_FN(cChaseCar::LeaveCar));
}

void cChaseCar::HandleBlip(Marker& blip, const Ped& ped) {
    if (blip.IsValid()) blip.Clear();
    // Still alive: the car went into the water with him.
    if (IsUp(ped)) ped.SetHealth(0);
}

void cChaseCar::HandleDriverBlip() { HandleBlip(driverBlip, driver); }
void cChaseCar::HandleShooterBlip() { HandleBlip(shooterBlip, shooter); }

void cChaseCar::LeaveCar() {
    // Men already out are passed over, so entering this state a second time, as the exit watch can
    // cause, orders out just those still seated.
    for (const Ped* ped : {&shooter, &driver}) {
        if (ped->IsValid() && ped->GetVehicle().IsValid()) ped->ExitVehicle(true, false, 1);
    }
    stopArmed = 0;
    SetState(MVK_SCRIPT_FN(cChaseCar::CheckLeftCar));
}

void cChaseCar::CheckLeftCar() {
    WaitFrames(kLeaveFrames, MakeCallback(MVK_SCRIPT_FN(cChaseCar::SetStateAttackPlayerOnFoot)));
}

// Goes through SetState rather than calling the attack directly, so that OnEnterState can renew
// the death watches that clear the markers.
void cChaseCar::SetStateAttackPlayerOnFoot() { SetState(MVK_SCRIPT_FN(cChaseCar::AttackPlayerOnFoot)); }

void cChaseCar::AttackPlayerOnFoot() {
    for (const Ped* ped : {&driver, &shooter}) {
        if (!ped->IsValid()) continue;
        ped->SetBurstLength(70);
        ped->SetAccuracy(60);
        ped->KillTarget(Player(), 0);
    }
}

// A survivor gets his attack order before the handle is emptied, because this process cannot reach
// him afterwards. A second call on an emptied pair finds nothing to clear or to order.
void cChaseCar::Release(Marker& blip, Ped& ped) {
    if (blip.IsValid()) blip.Clear();
    if (IsUp(ped)) ped.KillTarget(Player(), 0);
    ped.Reset();
}

void cChaseCar::ReleaseDriver() { Release(driverBlip, driver); }
void cChaseCar::ReleaseShooter() { Release(shooterBlip, shooter); }

// --- the last car -----------------------------------------------------------------

void cLastCar::Create(int32_t model, const Ped& dadaPed, bool first) {
    // A remake passes the index already held, so the request is skipped while that model stays
    // loaded.
    if (carModel.GetIndex() != model || !carModel.IsLoaded()) carModel.Request(model);
    dada.Reset();
    dada.Assign(dadaPed);
    firstCar = first ? 1 : 0;
    catchUpArmed = 0;
    threats = 1;
    // With the player within kGarageCalm of the garage no state is set, so this call makes no car
    // and starts no polling.
    if (DistanceTo(Player().GetPosition(), kGarage) > kGarageCalm) {
        SetState(MVK_SCRIPT_FN(cLastCar::FindOffScreenSpawn));
    }
}

void cLastCar::SetSearchOrigin() {
    const Vehicle vehicle = Player().GetVehicle();
    searchOrigin =
        vehicle.IsValid() ? vehicle.GetOffsetPosition(kBehindPlayer) : Player().GetOffsetPosition(kBehindPlayer);
}

void cLastCar::ClearAround(const sFixedVector& point) {
    clearArea.SetCentreRadius(point, kClearRadius);
    clearArea.Clear(true, false, false, false, false);
}

void cLastCar::SetUnderWay(const sFixedVector& point) {
    if (!car.IsValid()) return;
    car.SetPosition(point, 0, 0);
    car.TurnToFaceEntity(Player());
    car.SetDriveSpeed(kDriveSpeed);
    // Read after the turn, since the velocity has to point along the new heading. With kSpeedUp at
    // 50, a forward component of 1000 becomes 50000.
    const sShortVector forward = car.GetForwardVector();
    car.SetVelocity({forward.x * kSpeedUp, forward.y * kSpeedUp, forward.z * kSpeedUp});
}

void cLastCar::FindOffScreenSpawn() {
    SetSearchOrigin();
    // No road near: this car is not made, and nothing tries again.
    if (!FindRoadPositionNear(searchOrigin, 0, spawnPosition, roadHeading, 0, 0, 0)) return;
    // The garage test is on the road point, not on the player. A retry takes the search origin
    // afresh, so a player who has moved in the 30 frames between can yield a different point.
    if (IsPointVisible(spawnPosition, kVisibleRadius, 0) || DistanceTo(spawnPosition, kGarage) <= kGarageCalm) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cLastCar::FindOffScreenSpawn)));
        return;
    }
    ClearCallbacks();
    // Cleared before the car is made, because the new car is set down on this same point and a
    // later sweep would take it in.
    ClearAround(spawnPosition);
    car.Reset();
    driver.Reset();
    passenger.Reset();
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (car.IsValid()) {
        driver.Assign(creation::CreatePedInVehicle(kGangKind, car, kDriverSeat, 0, 0));
        passenger.Assign(creation::CreatePedInVehicle(kGangKind, car, kShooterSeat, 0, 0));
        car.SetMoverBit0Inverse(1);
        if (blip.IsValid()) blip.Clear();
        blip = CreateMarkerOnEntity(car, 4, 1);
        ConfigureMarker(blip, 5, 2, 4096, 0);
    }
    SetUpCrewPed(driver);
    SetUpCrewPed(passenger);
    SetUnderWay(spawnPosition);
    if (car.IsValid()) car.SetDamagePercent(kCarDamage);
    side = RandomInt(0, 2);
    SetState(MVK_SCRIPT_FN(cLastCar::ChasePlayer));
}

void cLastCar::SetUpCrewPed(const Ped& ped) {
    if (!ped.IsValid()) return;
    ped.GiveWeapon(kCrewWeapon, -1, false);
    ped.SetWeaponSkill(3641);
    ped.SetForceRun(true);
    ped.SetCollisionMode(0);
    ped.SetCashDrop(0);
    ped.SetDriveBy(true, false);
    ped.SetAIFlag(13);
    ped.SetBurstLength(60);
    ped.SetAccuracy(50);
    ped.SetMoverBit0Inverse(1);
}

void cLastCar::ChasePlayer() {
    if (car.IsValid()) {
        car.DriveToEntityOffset(ChaseTarget(), DriveOffset(side), true, true, kDriveMode, kDriveArrival, kDriveSecond);
    }
    SetState(MVK_SCRIPT_FN(cLastCar::CheckForRetreat));
}

void cLastCar::CheckForRetreat() {
    if (!car.IsValid()) return;
    if (car.IsOnFire()) {
        // No wait is scheduled after this, so polling stops once the car burns. The death watch
        // from OnEnterState then carries the process on to LastCarDead.
        car.Reverse(1, 30);
        return;
    }
    if (DistanceTo(car.GetPosition(), kGarage) < kGarageCalm) {
        ClearCallbacks();
        // The order is given while the handle is still held. LastCarDead then lets go of a car
        // that is still driving, by the same path a wrecked one takes.
        car.DriveToPosition(kGangPoint, false, true, kDriveMode, kRetreatArrival, kDriveSecond);
        SetState(MVK_SCRIPT_FN(cLastCar::LastCarDead));
        return;
    }
    CatchUp();
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cLastCar::SetStateCheckForRetreat)));
}

// Entering the state anew lets OnEnterState choose its watches again from the current wanted level
// and from whether the car is on screen. The old watches are cleared first.
void cLastCar::SetStateCheckForRetreat() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cLastCar::CheckForRetreat));
}

void cLastCar::CatchUp() {
    if (!car.IsValid()) return;
    if (car.IsOnScreen()) {
        catchUpArmed = 0;
        return;
    }
    // Coming back within range leaves the timer armed; being seen on screen disarms it. Armed at
    // frame 500, the deadline is 620, so with polls ten frames apart the one at 620 waits and the
    // one at 630 tries the move.
    if (DistanceTo(car.GetPosition(), Player().GetPosition()) <= kCatchUpRange) return;
    if (catchUpArmed == 0) {
        catchUpDeadline = Now() + kCatchUpFrames;
        catchUpArmed = 1;
    } else if (Now() > catchUpDeadline) {
        WarpBehindPlayer();
        // Disarmed whether or not the car was moved, so a search that finds no road, or a point in
        // view, costs another full wait.
        catchUpArmed = 0;
    }
}

void cLastCar::WarpBehindPlayer() {
    if (!car.IsValid()) return;
    SetSearchOrigin();
    sFixedVector point{};
    int32_t pointHeading = 0;
    if (!FindRoadPositionNear(searchOrigin, 0, point, pointHeading, 0, 0, 0)) return;
    if (IsPointVisible(point, kVisibleRadius, 0)) return;
    ClearAround(point);
    SetUnderWay(point);
}

void cLastCar::OnEnterState() {
    if (!car.IsValid()) return;
    if (car.IsAlive()) {
        if (Player().GetWantedLevel() == 0) car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cLastCar::CheckForPolice)));
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLastCar::LastCarDead)));
    }
    if (car.IsOnScreen()) {
        // The watch is for the change away from the present state, so the two callbacks take turns
        // as the car passes in and out of view.
        car.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cLastCar::TurnThreatsOff)));
    } else {
        car.OnVisible(MakeCallback(MVK_SCRIPT_FN(cLastCar::TurnThreatsOn)));
    }
}

void cLastCar::TurnThreatsOn() {
    if (threats == 1 && dada.IsValid()) dada.SetAIFlag(15);
}

void cLastCar::TurnThreatsOff() {
    if (!dada.IsValid()) return;
    dada.ClearEnemies();
    if (Player().GetWantedLevel() >= 1 && threats == 1) dada.SetAIFlag(10);
}

void cLastCar::CheckForPolice() {
    if (!car.IsValid() || car.GetLastDamageType() != kPoliceDamage) return;
    // The wanted level is tested again although the watch was set at level 0, because it may have
    // risen since then.
    if (DistanceTo(Player().GetPosition(), kGarage) <= kGarageCalm || Player().GetWantedLevel() != 0) return;
    Area around;
    around.SetCentreRadius(Player().GetPosition(), kPoliceRange);
    if (search::FindCopInLocation(around, false, false, true, true).IsValid()) {
        Player().SetWantedLevel(1, false, true, true);
    }
}

void cLastCar::LastCarDead() {
    driver.Reset();
    passenger.Reset();
    blip.Release();
    car.Reset();
    // This is the player's distance, not the car's. Near the garage the cycle ends here; farther
    // out, WaitRemakeCar holds for 120 frames before the next Create.
    if (DistanceTo(Player().GetPosition(), kGarage) > kGarageCalm) SetState(MVK_SCRIPT_FN(cLastCar::WaitRemakeCar));
}

void cLastCar::WaitRemakeCar() { WaitFrames(kRemakeFrames, MakeCallback(MVK_SCRIPT_FN(cLastCar::RemakeCar))); }

void cLastCar::RemakeCar() {
    ClearCallbacks();
    Create(carModel.GetIndex(), dada, false);
}

}  // namespace zhoa03
