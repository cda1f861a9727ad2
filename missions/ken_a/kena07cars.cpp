/*
 * Makes and runs the mission's cars with the men in them: cover cars that only stand parked, a
 * police chase that ends near the garage, the car whose passenger ends the lock-in, and the car
 * used in the lock-in scene. The block car is a chain of states: a state arms a trigger or a wait,
 * its callback sets the next state, and OnEnterState watches both men throughout. Its result is
 * the flag gateOpened; it does not move the gate itself. The gate car stays in one state and is
 * stepped by calls from outside, in the order DriveIn, HandbrakeTurn, PedsLeaveCar,
 * PedsToPositions, DriverStop, ParkAfterCutscene.
 */
#include "missions/ken_a/kena07cars.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena07 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kDefaultDriver = 1;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kPassengerSeat = 1;
constexpr int32_t kGunWeapon = 5;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipMode = 2;
constexpr uint32_t kGateDriveFlags = 33;
// The same bits as kGateDriveFlags (33 is 0x21) with bit 29 added.
constexpr uint32_t kDriveInFlags = 0x20000021;
// Fixed point with 4096 to the unit, so 163840 is 40 units.
constexpr int32_t kRoadRange = 163840;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
// False for a man on foot and for an empty handle, so a man whose handle was reset at his death
// counts as not seated.
bool IsSeated(const Ped& ped) { return ped.IsValid() && ped.GetVehicle().IsValid(); }

void ArmBlockCarMan(const Ped& ped) {
    ped.GiveWeapon(kGunWeapon, kUnlimitedAmmo, false);
    ped.SetWeaponSkill(3641);
    ped.SetAccuracy(30);
    ped.SetBurstLength(20);
    ped.SetCashDrop(0);
}

// The caller keeps the returned handle and has to clear it when the man dies.
Marker BlipOn(const Ped& ped) {
    Marker blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    Marker copy = blip;
    ConfigureMarker(copy, kBlipColour, kBlipMode, kFixedOne, 0);
    return blip;
}

}  // namespace

// --- cCoverCar --------------------------------------------------------------

void cCoverCar::Create(const ModelRequest& request, const sFixedVector& at, int32_t heading) {
    vehicle = creation::CreateVehicle(request, kFirstPlayer, kDefaultDriver, 0);
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(at, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetTargetable(false);
    vehicle.SetDoorsLocked(true);
    vehicle.SetDamagePercent(kDamagePercent);
}

// --- cChaseCar --------------------------------------------------------------

void cChaseCar::Start(const ModelRequest& request) {
    // A start again does not leave the last start's garage trigger armed.
    ClearCallbacks();
    model.Request(request.GetIndex());
    // Cleanup returns at once while this is 1, so a new start has to zero it.
    cleanedUp = 0;
    copCar.StartAutoCreate(model.GetIndex(), kOfficerType, kPoliceLevel, 0, kRespawnDelay, 0);
    copCar.createEnabled = {0, 1};
    for (cPretendCop* cop : {&copCar.driverCop, &copCar.secondCop}) {
        cop->SetBurstLength(kBurstLength);
        cop->SetAccuracy(kAccuracy);
        cop->SetWeapon(kWeapon);
    }
    Player().OnNearPoint(kGarageBlipPoint, kGarageNear, MakeCallback(MVK_SCRIPT_FN(cChaseCar::Cleanup)));
}

// Reached from the garage trigger, but may be called at any time: the flag makes a second call do
// nothing.
void cChaseCar::Cleanup() {
    if (cleanedUp != 0) return;
    // The garage trigger posts at every test while the player is near: it
    // goes with the chase.
    ClearCallbacks();
    copCar.ClearCallbacks();
    if (copCar.IsCarAlive()) copCar.vehicle.SetPoliceLevel(0);
    copCar.Dismiss();
    cleanedUp = 1;
}

// --- cBlockCar --------------------------------------------------------------

void cBlockCar::Create(const ModelRequest& request) {
    car = creation::CreateVehicle(request, kFirstPlayer, kDefaultDriver, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kStart, 0, 0);
    car.SetHeading(kStartHeading);
    car.SetProofs(true, true, true, true, true, true, true, true, false);
    driver = creation::CreatePedInVehicle(kPedModel, car, kDriverSeat, kFirstPlayer, 0);
    passenger = creation::CreatePedInVehicle(kPedModel, car, kPassengerSeat, kFirstPlayer, 0);
    // The driver gets no proofs, so he can be killed while the car waits, and Start allows for
    // that. The passenger keeps his until AttackPlayer, after the gate has been reported open.
    passenger.SetProofs(true, true, true, true, true, true, true, true, false);
    ArmBlockCarMan(driver);
    ArmBlockCarMan(passenger);
    // The car stands waiting out the fight: its men are held in their seats,
    // or their own routine would walk them off from a car at rest.
    driver.SetStaysSeated(true);
    passenger.SetStaysSeated(true);
    gateOpened = 0;
    driverGone = 0;
    passengerGone = 0;
    // The state does nothing, but entering it runs OnEnterState, so deaths and exits are noticed
    // during the wait too.
    SetState(MVK_SCRIPT_FN(cBlockCar::NoState));
}

void cBlockCar::Start() {
    // Only the passenger opens the gate: without him (a car that could not
    // be made, a passenger gone already) the player would stay locked in.
    if (!car.IsValid() || !passenger.IsValid()) gateOpened = 1;
    if (!car.IsValid()) return;
    if (driver.IsValid()) driverBlip = BlipOn(driver);
    if (passenger.IsValid()) passengerBlip = BlipOn(passenger);
    // Nobody at the wheel (the driver killed, or out of the car while it
    // waited): the car will never come to the gate, so the passenger walks
    // to the lock from where he is.
    if (!IsSeated(driver)) {
        if (passenger.IsValid()) passenger.SetStaysSeated(false);
        if (IsSeated(passenger)) passenger.ExitVehicle(true, false, 1);
        SetState(MVK_SCRIPT_FN(cBlockCar::ShooterGoToLock));
        return;
    }
    car.DriveToPosition(kGatePoint, false, true, kGateDriveFlags, kRoadRange, kFixedOne);
    car.SetDriveSpeed(kDriveSpeed);
    SetState(MVK_SCRIPT_FN(cBlockCar::GetToGate));
}

// Runs at each state change, so a state may clear the callbacks and still have both men watched
// once it moves on.
void cBlockCar::OnEnterState() {
    if (driver.IsValid()) {
        if (driver.IsAlive()) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBlockCar::DriverDead)));
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBlockCar::DriverLeftCar)));
    }
    if (passenger.IsValid()) {
        // A passenger already dead is gone: his death will not come again.
        OnDeathOrDone(passenger, MakeCallback(MVK_SCRIPT_FN(cBlockCar::ShooterDead)));
        passenger.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBlockCar::ShooterLeftCar)));
    }
}

void cBlockCar::NoState() {}

void cBlockCar::GetToGate() {
    car.OnNearPoint(kGatePoint, kGateNear, MakeCallback(MVK_SCRIPT_FN(cBlockCar::SetStateDoTempAction)));
}

void cBlockCar::SetStateDoTempAction() { SetState(MVK_SCRIPT_FN(cBlockCar::DoTempAction)); }

void cBlockCar::DoTempAction() {
    if (car.IsValid()) car.Reverse(0, kReverseFrames);
    // Waits as many frames as the action lasts, so the car is stopped just as it ends.
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cBlockCar::SetStateStopCar)));
}

void cBlockCar::SetStateStopCar() { SetState(MVK_SCRIPT_FN(cBlockCar::StopCar)); }

void cBlockCar::StopCar() {
    if (car.IsValid()) {
        car.BringToStop(true);
        for (const Ped* man : {&driver, &passenger}) {
            // The hold on the seat is lifted before the order to get out, which it would work
            // against.
            if (man->IsValid()) man->SetStaysSeated(false);
            if (IsSeated(*man)) man->ExitVehicle(true, false, 1);
        }
    }
    SetState(MVK_SCRIPT_FN(cBlockCar::ShooterGoToLock));
}

// Calls itself again every kPollFrames until passengerGone is set. That flag means out of the car
// or dead; the handle tells which, since ShooterDead resets it.
void cBlockCar::ShooterGoToLock() {
    if (passengerGone == 0) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cBlockCar::ShooterGoToLock)));
        return;
    }
    // Gone before the lock: nobody else opens it.
    if (!passenger.IsValid()) {
        gateOpened = 1;
        return;
    }
    // Drops the exit watch and any poll left over; the state change below arms the watches on the
    // men again.
    ClearCallbacks();
    passenger.GoToOnFoot(kLockPoint, 0);
    SetState(MVK_SCRIPT_FN(cBlockCar::CheckShooterGotToLock));
}

void cBlockCar::CheckShooterGotToLock() {
    if (!passenger.IsValid()) {
        gateOpened = 1;
        return;
    }
    passenger.OnNearPoint(kLockPoint, kLockNear, MakeCallback(MVK_SCRIPT_FN(cBlockCar::ShooterGotToLock)));
}

void cBlockCar::ShooterGotToLock() {
    // Set first, so the gate counts as open whatever becomes of the two men afterwards.
    gateOpened = 1;
    if (driver.IsValid()) driver.SetStaysSeated(false);
    if (IsSeated(driver)) {
        driver.ExitVehicle(true, false, 1);
        driver.SetAIFlag(kDriverOutFlag);
    }
    SetState(MVK_SCRIPT_FN(cBlockCar::AttackPlayer));
}

void cBlockCar::AttackPlayer() {
    if (!passenger.IsValid()) return;
    passenger.SetProofs(false, false, false, false, false, false, false, false, false);
    passenger.KillTarget(Player(), 0);
}

// Gives up the car but keeps the handles of the men.
void cBlockCar::ReleaseBlockCar() {
    for (const Ped* man : {&driver, &passenger}) {
        if (man->IsValid()) man->SetStaysSeated(false);
    }
    if (car.IsValid()) car.Reset();
}

void cBlockCar::DriverDead() {
    driverGone = 1;
    // There is no blip yet if he dies before Start, which makes it.
    if (driverBlip.IsValid()) driverBlip.Clear();
    if (driver.IsValid()) driver.Reset();
}

// Leaving the car at any time, even during the wait, turns him on the player.
void cBlockCar::DriverLeftCar() {
    if (driver.IsValid()) driver.KillTarget(Player(), 0);
    driverGone = 1;
}

void cBlockCar::ShooterDead() {
    passengerGone = 1;
    // Nobody else opens the gate.
    gateOpened = 1;
    if (passengerBlip.IsValid()) passengerBlip.Clear();
    if (passenger.IsValid()) passenger.Reset();
}

// Unlike the driver he is not sent at the player: ShooterGoToLock sees the flag and sends him to
// the lock first.
void cBlockCar::ShooterLeftCar() { passengerGone = 1; }

// --- cGateCar ---------------------------------------------------------------

void cGateCar::Create(const ModelRequest& request) {
    car = creation::CreateVehicle(request, kFirstPlayer, kDefaultDriver, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kStart, 0, 0);
    car.SetHeading(kStartHeading);
    car.SetTargetable(false);
    driver = creation::CreatePedInVehicle(kPedModel, car, kDriverSeat, kFirstPlayer, 0);
    passenger = creation::CreatePedInVehicle(kPedModel, car, kPassengerSeat, kFirstPlayer, 0);
    driver.GiveWeapon(kGunWeapon, kUnlimitedAmmo, false);
    passenger.GiveWeapon(kGunWeapon, kUnlimitedAmmo, false);
    SetState(MVK_SCRIPT_FN(cGateCar::Wait));
}

void cGateCar::OnEnterState() {
    if (IsAlive(car)) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGateCar::GateCarDead)));
}

void cGateCar::DriveIn() {
    if (!car.IsValid()) return;
    car.DriveToPosition(kDriveInPoint, true, true, kDriveInFlags, kRoadRange, kFixedOne);
    const sShortVector forward = car.GetForwardVector();
    // Sets the speed along the car's heading at once, so it enters the scene already moving
    // instead of pulling away from rest.
    car.SetVelocity({forward.x * kDriveInVelocity, forward.y * kDriveInVelocity, forward.z * kDriveInVelocity});
    car.SetDriveSpeed(kDriveSpeed);
}

void cGateCar::HandbrakeTurn() {
    if (!car.IsValid()) return;
    car.Reverse(1, kTurnFrames);
    WaitFrames(kStopAfter, MakeCallback(MVK_SCRIPT_FN(cGateCar::MakeCarStop)));
}

void cGateCar::PedsLeaveCar() {
    for (const Ped* man : {&driver, &passenger}) {
        if (IsSeated(*man)) man->ExitVehicle(false, false, 0);
    }
}

void cGateCar::PedsToPositions() {
    const auto send = [](const Ped& man, const sFixedVector& spot) {
        // A man still in the car is passed over and not tried again, so this call must come late
        // enough after PedsLeaveCar.
        if (!man.IsValid() || man.GetVehicle().IsValid()) return;
        man.SetForceRun(true);
        man.GoToOnFoot(spot, 0);
    };
    send(driver, kDriverSpot);
    send(passenger, kPassengerSpot);
}

void cGateCar::DriverStop() {
    if (!driver.IsValid()) return;
    // Ends the run to his spot, which would otherwise compete with the turn.
    driver.AbortTasks();
    driver.SetIdle(0, false);
    driver.TurnToFacePoint(kDriverFaces);
    WaitFrames(kCrouchAfter, MakeCallback(MVK_SCRIPT_FN(cGateCar::MakeDriverCrouch)));
}

void cGateCar::ParkAfterCutscene() {
    if (car.IsValid()) {
        car.SetPosition(kParkPoint, 0, 0);
        car.SetHeading(kParkHeading);
    }
    if (driver.IsValid()) driver.Delete(0);
    if (passenger.IsValid()) passenger.Delete(0);
    // No state change happens here, and MakeCarStop and MakeDriverCrouch clear the callbacks, so
    // the watch on the car's death is armed again by hand.
    OnEnterState();
}

void cGateCar::Wait() {}

void cGateCar::MakeCarStop() {
    ClearCallbacks();
    if (car.IsValid()) car.BringToStop(true);
}

void cGateCar::MakeDriverCrouch() {
    ClearCallbacks();
    // ParkAfterCutscene may have deleted him while the wait was running.
    if (!driver.IsValid()) return;
    driver.PlayAnimation(1, kCrouchAnim, 1);
    driver.CrouchOrStand(true);
}

// Letting go of the handle makes the later steps skip the car.
void cGateCar::GateCarDead() {
    if (car.IsValid()) car.Reset();
}

}  // namespace kena07
