/*
 * Runs the three set pieces of the drive: a cop who runs to a point and attacks, a car driven to a
 * point where it brakes, and a crash site. Each goes forward on distance watches and is let go
 * once the player is far enough away. The cops and the crash site are released into the world,
 * while the car and its driver are deleted. The mission can also call the cops' and the crash
 * site's Cleanup at any stage, so those test their handles first.
 */
#include "missions/jao/JaoA05Road.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa05 {

namespace {

constexpr int32_t kCopPed = 10;
constexpr int32_t kCopWeapon = 5;
constexpr int32_t kCopRounds = 14;
constexpr uint32_t kRunFacingFlags = 0x40000;
constexpr uint32_t kKillFlags = 0x10000000;
constexpr int32_t kStopReach = 12288;
constexpr int32_t kCopLine = 1;
constexpr int32_t kCopLineVolume = 70;
constexpr int32_t kCopLineRange = 800;

constexpr int32_t kDriverPed = 10;
constexpr int32_t kSpawnKind = 1;
constexpr int32_t kSpawnedHealth = 100;
constexpr int32_t kCloseDistance = 204800;
constexpr uint32_t kDriveFlags = 0x20000000;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;
constexpr int32_t kCruiseSpeed = 15;
// The car starts at 50 units a second along its heading (204800 / 4096).
constexpr int32_t kStartSpeed = 50;
constexpr int32_t kBrakeReach = 12288;
constexpr uint32_t kReverseManoeuvre = 2;
constexpr uint32_t kReverseValue = 120;

constexpr sFixedVector kCrashAreaCentre{-2412994, 3569725, 0};
constexpr sFixedVector kCrashAreaHalf{43909, 290959, 0};
constexpr std::array<int32_t, 3> kCrashModels{18, 5, 13};
constexpr int32_t kBodyPed = 1;
constexpr sFixedVector kBodySpot{-2413076, 3690700, 0};
constexpr int32_t kWreckAHeading = 60;
constexpr sFixedVector kWreckBSpot{-2403082, 3678248, 0};
constexpr int32_t kWreckBHeading = 340;
constexpr sFixedVector kCarCSpot{-2395873, 3624427, 0};
constexpr int32_t kCarCHeading = 350;
constexpr sFixedVector kCarDSpot{-2418769, 3652321, 0};
constexpr int32_t kCarDHeading = 290;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A handle may still be valid when its ped is dead, so both are asked.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Release(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

}  // namespace

// --- the cops on foot -------------------------------------------------------------

void FootChaseCop::Start(const sFixedVector& start, const sFixedVector& runToPoint) {
    if (started != 0) return;
    runTo = runToPoint;
    started = 1;
    stopped = 0;
    cop.Assign(creation::CreatePedDefault(kCopPed, 0));
    if (cop.IsValid()) {
        cop.SetAltAnimations(true);
        cop.SetPosition(start, 0);
        // He is turned after being placed, as the facing is worked out from where he stands.
        cop.TurnToFacePoint(Player().GetPosition());
        cop.GiveWeapon(kCopWeapon, kCopRounds, false);
        // Bit 7 of the ped flags: the cop keeps his weapon when he dies.
        cop.SetDropsWeapon(false);
        cop.SetMoverBit0Inverse(1);
    }
    SetState(MVK_SCRIPT_FN(FootChaseCop::AttackToPosition));
}

// Set on each state entry while he lives. On his death Cleanup finds him not alive and only drops
// the handle.
void FootChaseCop::OnEnterState() {
    if (Up(cop)) cop.OnDeath(MakeCallback(MVK_SCRIPT_FN(FootChaseCop::Cleanup)));
}

void FootChaseCop::AttackToPosition() {
    if (!cop.IsValid()) return;
    cop.KillTargetFromPosition(Player(), runTo, kRunFacingFlags);
    // The run counts as finished 12288 / 4096 = 3 units from the point.
    cop.OnNearPoint(runTo, kStopReach, MakeCallback(MVK_SCRIPT_FN(FootChaseCop::SetStopRunning)));
}

void FootChaseCop::SetStopRunning() { SetState(MVK_SCRIPT_FN(FootChaseCop::StopRunning)); }

// stopped keeps the attack order and the spoken line to one time, even if the state is entered
// again. The release watch stands outside that check, so it is set on every entry.
void FootChaseCop::StopRunning() {
    if (cop.IsValid() && stopped == 0) {
        stopped = 1;
        cop.KillTarget(Player(), kKillFlags);
        if (Up(cop)) cop.Say(kCopLine, kCopLineVolume, kCopLineRange);
    }
    if (cop.IsValid()) {
        Player().OnFarFromEntity(cop, kCopReleaseDistance, MakeCallback(MVK_SCRIPT_FN(FootChaseCop::Cleanup)));
    }
}

// A living cop has his attack tasks aborted and is set wandering before the handle goes, so he
// does not carry on the chase after his release.
void FootChaseCop::Cleanup() {
    if (!cop.IsValid()) return;
    if (cop.IsAlive()) {
        cop.AbortTasks();
        cop.Wander(0);
    }
    cop.Reset();
}

// --- the car that comes at the tanker ------------------------------------------------

void cCleverVehicle::WaitUntilClose() {
    Player().OnNearPoint(spawn, kCloseDistance, MakeCallback(MVK_SCRIPT_FN(cCleverVehicle::Close)));
}

void cCleverVehicle::Close() { SetState(MVK_SCRIPT_FN(cCleverVehicle::CreateVehicle)); }

// Makes the car from the given model or, with useModel 0, as a spawned vehicle whose health is set
// here. Without a driver it stays parked at the spawn point.
void cCleverVehicle::CreateVehicle() {
    // A car made again after the last one went brakes again.
    braked = 0;
    if (useModel != 0) {
        car.Assign(creation::CreateVehicle(model, 0, 1, 0));
    } else {
        car.Assign(creation::SpawnVehicleForPlayer(kSpawnKind, 0, Vehicle()));
        if (car.IsValid()) car.SetHealth(kSpawnedHealth);
    }
    if (car.IsValid()) {
        car.SetPosition(spawn);
        car.SetHeading(heading);
        car.SetParkedFlag(true);
        car.SetMoverBit0Inverse(1);
    }
    if (withDriver != 0 && car.IsValid()) {
        driver.Assign(creation::CreatePedDefault(kDriverPed, 0));
        if (driver.IsValid()) {
            driver.WarpIntoVehicle(car, 0, 0);
            driver.SetMoverBit0Inverse(1);
        }
        car.SetDoorsLocked(true);
        car.DriveToPosition(destination, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
        car.SetDriveSpeed(kCruiseSpeed);
        const sShortVector forward = car.GetForwardVector();
        // The forward vector depends on the heading set above, so this must come after it. A
        // forward component of 4096 gives 4096 * 50 = 204800, and the car is already moving when
        // it appears.
        car.SetVelocity({forward.x * kStartSpeed, forward.y * kStartSpeed, forward.z * kStartSpeed});
    }
    SetState(MVK_SCRIPT_FN(cCleverVehicle::WaitForVehicleFarEnoughAway));
}

// If the creation failed there is nothing to watch, and the process goes no further. Otherwise the
// car brakes 3 units from its destination, and the release distance is measured from the car
// itself, wherever it has got to.
void cCleverVehicle::WaitForVehicleFarEnoughAway() {
    if (!car.IsValid()) return;
    car.OnNearPoint(destination, kBrakeReach, MakeCallback(MVK_SCRIPT_FN(cCleverVehicle::Handbrake)));
    Player().OnFarFromEntity(car, kCleverCarReleaseDistance,
                             MakeCallback(MVK_SCRIPT_FN(cCleverVehicle::DeleteVehicle)));
}

void cCleverVehicle::Handbrake() {
    // The manoeuvre is given once for each car; CreateVehicle clears the flag for the next.
    if (braked != 0 || !car.IsValid()) return;
    braked = 1;
    car.SetDriveSpeed(0);
    car.Reverse(kReverseManoeuvre, kReverseValue);
}

void cCleverVehicle::DeleteVehicle() {
    // The driver goes before the car he sits in.
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
}

// --- the crash site ---------------------------------------------------------------------

void CrashScene::Setup() {
    area.SetCentreSize(kCrashAreaCentre, kCrashAreaHalf);
    area.SetNodesOff(true);
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kCrashModels[i]);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(CrashScene::WaitForTrigger)));
}

// Called straight from the model callback, not through SetState, so it clears the old callbacks
// itself before setting the distance watch.
void CrashScene::WaitForTrigger() {
    ClearCallbacks();
    Player().OnNearPoint(kCrashPoint, kCrashSiteDistance, MakeCallback(MVK_SCRIPT_FN(CrashScene::Create)));
}

void CrashScene::Create() {
    ClearCallbacks();
    // The indexes follow kCrashModels: the wrecks use entries 1 and 2, models 5 and 13, and both
    // parked cars share entry 0, model 18.
    wreckA.Assign(creation::CreateVehicle(models[1], 0, 1, 0));
    wreckB.Assign(creation::CreateVehicle(models[2], 0, 1, 0));
    body.Assign(creation::CreatePedDefault(kBodyPed, 0));
    if (body.IsValid()) {
        body.SetPosition(kBodySpot, 1);
        body.SetCashDrop(0);
        // Health 0 makes him a corpse. The cash drop is set to nothing first, before he dies.
        body.SetHealth(0);
    }
    const auto placeWreck = [](const Vehicle& wreck, const sFixedVector& at, int32_t heading) {
        if (!wreck.IsValid()) return;
        wreck.SetPosition(at);
        wreck.SetHeading(heading);
        wreck.SetForcedSmoke(true);
        wreck.SetMoverBit0Inverse(1);
    };
    placeWreck(wreckA, kCrashPoint, kWreckAHeading);
    placeWreck(wreckB, kWreckBSpot, kWreckBHeading);
    // Unlike placeWreck this also creates the car, and it sets the parked flag in place of the
    // smoke.
    const auto parkCar = [this](Vehicle& car, const sFixedVector& at, int32_t heading) {
        car.Assign(creation::CreateVehicle(models[0], 0, 1, 0));
        if (!car.IsValid()) return;
        car.SetPosition(at);
        car.SetHeading(heading);
        car.SetParkedFlag(true);
        car.SetMoverBit0Inverse(1);
    };
    parkCar(carC, kCarCSpot, kCarCHeading);
    parkCar(carD, kCarDSpot, kCarDHeading);
    SetState(MVK_SCRIPT_FN(CrashScene::WaitForCleanup));
}

void CrashScene::WaitForCleanup() {
    // The same distance that triggers the site also releases it, this time measured outwards from
    // the crash point.
    Player().OnFarFromPoint(kCrashPoint, kCrashSiteDistance, MakeCallback(MVK_SCRIPT_FN(CrashScene::Cleanup)));
}

// Also called from the mission's Cleanup, perhaps before Create or even Setup has run. Empty
// handles and an area not yet set are passed over.
void CrashScene::Cleanup() {
    Release(body);
    Release(wreckA);
    Release(wreckB);
    Release(carC);
    Release(carD);
    if (area.IsValid()) area.SetNodesOff(false);
}

}  // namespace jaoa05
