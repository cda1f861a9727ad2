/*
 * Runs four one-shot scenes as states and callbacks of a single process. DoIncidentalEvents
 * watches the areas of the scenes not yet played; entering one switches to that scene's setup
 * state, which creates the actors, and later steps follow from callbacks such as a point reached,
 * a death or a wait. Each scene ends in its own cleanup, which resets the handles, marks the scene
 * done and calls Rearm to go back to watching. Setup has to run before that watching begins, and
 * after Stop nothing is watched again until the next Setup.
 */
#include "missions/ken_b/kenb01incidental.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint32_t kDriveMode = 33;
constexpr uint32_t kChaseMode = 16;
constexpr int32_t kDriveSpeed = 40 * kFixedOne;
constexpr int32_t kChasedDriverType = 11;
constexpr int32_t kPoliceType = 10;
constexpr int32_t kCivilianType = 1;
constexpr int32_t kVictimType = 15;
constexpr int32_t kGunmanType = 11;
constexpr int32_t kGunmanWeapon = 10;
constexpr int32_t kShootRadius = 40 * kFixedOne;
constexpr int32_t kRunRadius = 3 * kFixedOne;
constexpr int32_t kDriveOffRadius = 5 * kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is never asked of a handle whose creation failed.
bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Makes any of the scenes' vehicles, the sinking boat included. When creation fails the invalid
// handle is returned without being placed, so a caller must test it before giving orders.
Vehicle MakeCar(const ModelRequest& model, const sFixedVector& place, int32_t heading) {
    Vehicle car = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    if (!car.IsValid()) return car;
    car.SetPosition(place, 0, 0);
    car.SetHeading(heading);
    car.SetMoverBit0Inverse(1);
    return car;
}

// Gives the car a running start along the way it faces, by multiplying each raw component of its
// forward vector. With factor 30 a forward x of 100 becomes a velocity x of 3000.
void SetOff(const Vehicle& car, int32_t factor) {
    const sShortVector f = car.GetForwardVector();
    car.SetVelocity({factor * f.x, factor * f.y, factor * f.z});
}

template <typename Handles>
void ResetAll(Handles& handles) {
    for (auto& handle : handles) handle.Reset();
}

}  // namespace

// Requests the models and clears the done flags, but watches nothing by itself: the owner still
// has to enter DoIncidentalEvents. Until this has run, Rearm does nothing, because active starts
// out false.
void cMissionIncidentalEvent::Setup() {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    active = true;
    done = {};
}

void cMissionIncidentalEvent::Stop() {
    ClearCallbacks();
    // Has to be false before the cleanups below, since each of them ends in Rearm, which would
    // otherwise enter DoIncidentalEvents again in the middle of stopping. The cleanups run for
    // scenes that never started too, so all four end up marked done.
    active = false;
    CleanupCopChase();
    CleanupSinkingBoat();
    CleanupParty();
    CleanupMafiaShooting();
}

void cMissionIncidentalEvent::Rearm() {
    if (active) SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::DoIncidentalEvents));
}

// Entered again after each cleanup while the process is active, so it registers just the scenes
// still to be played. Once all four are done it registers nothing.
void cMissionIncidentalEvent::DoIncidentalEvents() {
    const ScriptPlayer& player = Player();
    if (!done[kChase]) {
        chaseArea1.SetCentreSize(kChaseArea1, kChaseArea1Size);
        chaseArea2.SetCentreSize(kChaseArea2, kChaseArea2Size);
        player.OnEnterArea(chaseArea1, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToSetupCopChase1)));
        player.OnEnterArea(chaseArea2, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToSetupCopChase2)));
    }
    if (!done[kSinkingBoat]) {
        sinkingArea.SetCentreSize(kSinkingArea, kSinkingAreaSize);
        player.OnEnterArea(sinkingArea,
                           MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToSetupSinkingBoat)));
    }
    if (!done[kParty]) {
        partyArea.SetCentreSize(kPartyArea, kPartyAreaSize);
        player.OnEnterArea(partyArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToSetupParty)));
    }
    if (!done[kShooting]) {
        shootingArea.SetCentreSize(kShootingArea, kShootingAreaSize);
        player.OnEnterArea(shootingArea,
                           MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToSetupMafiaShooting)));
    }
}

// --- the police chase ---------------------------------------------------------

void cMissionIncidentalEvent::SetStateToSetupCopChase1() {
    // Remembers which of the two areas was entered. SetupCopChase takes the starting places from
    // it and ChaseArea the area whose leaving ends the chase, so it must be set before the state
    // changes.
    chaseVariant = true;
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetupCopChase));
}

void cMissionIncidentalEvent::SetStateToSetupCopChase2() {
    chaseVariant = false;
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetupCopChase));
}

// Places the chased car and up to four police cars, all with heading 270, then hands over to
// DoCopChase to set them moving. A vehicle that could not be created is skipped along with its
// driver, and the rest of the scene goes on.
void cMissionIncidentalEvent::SetupCopChase() {
    const ModelRequest& carModel = models[3];
    chasedCar = MakeCar(carModel, kChasedCarPlaces[chaseVariant ? 0 : 1], 270);
    if (chasedCar.IsValid()) {
        chasedDriver =
            creation::CreatePedInVehicle(kChasedDriverType, chasedCar, creation::kFirstFreeSeat, kFirstPlayer, 0);
        chasedCar.SetDriveSpeed(50);
        if (chasedDriver.IsValid()) chasedDriver.SetMoverBit0Inverse(1);
    }
    for (size_t i = 0; i < policeCars.size(); ++i) {
        sFixedVector place = kPoliceCarPlaces[i];
        // Moves the police by the same 50 units that separate the two chased car places, which
        // keeps the gap equal. The first police car goes from x -219.85 to -269.85 behind a car at
        // -292.52; unshifted it is behind one at -242.52. Both gaps are 22.67.
        if (chaseVariant) place.x -= kFirstVariantShift;
        policeCars[i] = MakeCar(models[1], place, 270);
        if (!policeCars[i].IsValid()) continue;
        policeDrivers[i] =
            creation::CreatePedInVehicle(kPoliceType, policeCars[i], creation::kFirstFreeSeat, kFirstPlayer, 0);
        policeCars[i].SetSiren(true);
        // Each police car draws its own speed, and even the upper bound stays below the chased
        // car's 50.
        policeCars[i].SetDriveSpeed(RandomInt(35, 45));
        if (policeDrivers[i].IsValid()) policeDrivers[i].SetMoverBit0Inverse(1);
    }
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::DoCopChase));
}

void cMissionIncidentalEvent::DoCopChase() {
    // Registered before any car is tested, so the chase can still end when no vehicle was created.
    Player().OnLeaveArea(ChaseArea(), MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::CleanupCopChase)));
    if (IsLive(chasedCar)) {
        chasedCar.DriveToPosition(kChaseGoal, false, false, kDriveMode, kDriveSpeed, kFixedOne);
        SetOff(chasedCar, 30);
    }
    for (const Vehicle& car : policeCars) {
        // The chased car only has to be valid, not alive: the police still set off towards it if
        // it is already wrecked.
        if (!IsLive(car) || !chasedCar.IsValid()) continue;
        car.DriveToEntity(chasedCar, false, false, kChaseMode, kDriveSpeed, kFixedOne);
        SetOff(car, 30);
    }
}

void cMissionIncidentalEvent::CleanupCopChase() {
    chasedCar.Reset();
    ResetAll(policeCars);
    chasedDriver.Reset();
    ResetAll(policeDrivers);
    // Set before Rearm, because DoIncidentalEvents reads this flag to decide whether to watch the
    // chase areas again.
    done[kChase] = true;
    Rearm();
}

// --- the sinking boat ---------------------------------------------------------

void cMissionIncidentalEvent::SetStateToSetupSinkingBoat() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetupSinkingBoat));
}

void cMissionIncidentalEvent::SetupSinkingBoat() {
    sinkingBoat = MakeCar(models[2], kSinkingBoatPlace, 160);
    if (sinkingBoat.IsValid()) {
        // The boat goes down in steps: health 40 here, 30 when it is first seen, and the explosion
        // kSinkingFrames later.
        sinkingBoat.SetHealth(40);
        sinkingBoat.SetDoorsLocked(true);
    }
    for (size_t i = 0; i < swimmers.size(); ++i) {
        swimmers[i] = creation::CreatePedDefault(kCivilianType, kFirstPlayer);
        if (!swimmers[i].IsValid()) continue;
        swimmers[i].SetPosition(kSwimmerPlaces[i]);
        swimmers[i].SetHeading(kSwimmerHeadings[i]);
        swimmers[i].SetHealth(5);
        swimmers[i].SetCashDrop(0);
        swimmers[i].SetMoverBit0Inverse(1);
    }
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::DoSinkingBoat));
}

void cMissionIncidentalEvent::DoSinkingBoat() {
    // Only the explosion depends on the boat. The area callback below is registered without it, so
    // the scene is cleaned up even if the boat could not be made.
    if (sinkingBoat.IsValid()) {
        sinkingBoat.OnVisible(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SinkingBoatOnScreen)));
    }
    Player().OnLeaveArea(sinkingArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::CleanupSinkingBoat)));
}

// Runs as a plain callback, without a change of state. A boat destroyed before it was seen starts
// no countdown, and the swimmers are then left as they are.
void cMissionIncidentalEvent::SinkingBoatOnScreen() {
    if (!IsLive(sinkingBoat)) return;
    sinkingBoat.SetHealth(30);
    WaitFrames(kSinkingFrames, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::ExplodeSinkingBoat)));
}

void cMissionIncidentalEvent::ExplodeSinkingBoat() {
    // The boat is tested again because it may have been destroyed during the wait. The swimmers
    // still alive die either way.
    if (IsLive(sinkingBoat)) sinkingBoat.Explode();
    for (const Ped& swimmer : swimmers) {
        if (IsLive(swimmer)) swimmer.SetHealth(0);
    }
}

void cMissionIncidentalEvent::CleanupSinkingBoat() {
    ResetAll(swimmers);
    sinkingBoat.Reset();
    done[kSinkingBoat] = true;
    Rearm();
}

// --- the party ------------------------------------------------------------------

void cMissionIncidentalEvent::SetStateToSetupParty() { SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetupParty)); }

// Has no separate running state: once the actors stand in place, the scene waits here for the
// player to leave the area or fire a weapon, whichever comes first.
void cMissionIncidentalEvent::SetupParty() {
    partyCar = MakeCar(models[3], kPartyCarPlace, 120);
    partyFire = creation::CreateFire(kPartyFirePlace, 1);
    for (size_t i = 0; i < guests.size(); ++i) {
        guests[i] = creation::CreatePedDefault(kCivilianType, kFirstPlayer);
        if (!guests[i].IsValid()) continue;
        guests[i].SetPosition(kGuestPlaces[i]);
        guests[i].SetHeading(kGuestHeadings[i]);
        guests[i].SetForceRun(true);
        guests[i].SetMoverBit0Inverse(1);
        // Half the guests wear their kind's second look.
        guests[i].SetAltAnimations(RandomInt(0, 2) == 0);
    }
    Player().OnLeaveArea(partyArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::CleanupParty)));
    Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SplitUpParty)));
}

// The guests must get their order to wander before CleanupParty, which resets the handles needed
// to give it.
void cMissionIncidentalEvent::SplitUpParty() {
    for (const Ped& guest : guests) {
        if (IsLive(guest)) guest.Wander(0);
    }
    CleanupParty();
}

void cMissionIncidentalEvent::CleanupParty() {
    partyCar.Reset();
    // The fire is told to go out before its handle is dropped, as nothing could reach it
    // afterwards. The test matters because Stop calls this even when the party never started.
    if (partyFire.IsValid()) partyFire.RemoveAfterFrames(0);
    partyFire.Reset();
    ResetAll(guests);
    done[kParty] = true;
    Rearm();
}

// --- the execution ----------------------------------------------------------------

void cMissionIncidentalEvent::SetStateToSetupMafiaShooting() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetupMafiaShooting));
}

void cMissionIncidentalEvent::WatchShootingArea() {
    Player().OnLeaveArea(shootingArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::CleanupMafiaShooting)));
}

void cMissionIncidentalEvent::SetupMafiaShooting() {
    gunmanCar = MakeCar(models[3], kGunmanCarPlace, 170);
    victim = creation::CreatePedDefault(kVictimType, kFirstPlayer);
    gunman = creation::CreatePedDefault(kGunmanType, kFirstPlayer);
    // Applies the same setup to both men and skips one that could not be created, so the other is
    // still placed.
    const auto place = [](const Ped& ped, const sFixedVector& at, int32_t heading) {
        if (!ped.IsValid()) return;
        ped.SetPosition(at, 1);
        ped.SetHeading(heading);
        ped.SetCashDrop(0);
        ped.ClearEnemies();
        ped.SetTargetable(false);
        ped.SetMoverBit0Inverse(1);
    };
    place(victim, kVictimPlace, 180);
    place(gunman, kGunmanPlace, 0);
    if (victim.IsValid()) {
        // With a single point of health left, one hit is enough to kill him, and his death is what
        // moves the scene on to MafiaRun.
        victim.SetHealth(1);
        victim.RemoveAllWeapons();
    }
    if (gunman.IsValid()) {
        gunman.GiveWeapon(kGunmanWeapon, -1, false);
        gunman.SetDropsWeapon(false);
        gunman.SetCashDrop(0);
        gunman.SetWeaponSkill(0);
        gunman.SetAccuracy(100);
        gunman.SetBurstLength(30);
        gunman.SetProofs(true, false, false, false, false, true, false, false, false);
    }
    WatchShootingArea();
    // The actors appear when the player enters the large shooting area, but the gunman holds his
    // fire until the player is within 40 units of him.
    shootingGoal.SetCentreRadius(kGunmanPlace, kShootRadius);
    Player().OnEnterArea(shootingGoal, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToMafiaShootGuy)));
}

void cMissionIncidentalEvent::SetStateToMafiaShootGuy() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::MafiaShootGuy));
}

void cMissionIncidentalEvent::MafiaShootGuy() {
    WatchShootingArea();
    // With no living victim there is no death to wait for, so the scene goes straight to the
    // gunman's escape.
    if (!IsLive(victim)) {
        SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::MafiaRun));
        return;
    }
    // Registered before the order to kill, so that the death cannot come before anyone listens for
    // it.
    victim.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToMafiaRun)));
    if (IsLive(gunman)) gunman.KillTarget(victim, 0);
}

void cMissionIncidentalEvent::SetStateToMafiaRun() { SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::MafiaRun)); }

void cMissionIncidentalEvent::MafiaRun() {
    WatchShootingArea();
    // A dead gunman stops the sequence here. The area watch registered just above still brings the
    // cleanup when the player leaves.
    if (!IsLive(gunman)) return;
    // The goal area is reused and now follows the gunman rather than the player: he has to come
    // within 3 units of the point near his car.
    shootingGoal.SetCentreRadius(kRunPoint, kRunRadius);
    gunman.OnEnterArea(shootingGoal, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToMafiaGetIntoCar)));
    gunman.GoToOnFoot(kRunPoint, 0);
}

void cMissionIncidentalEvent::SetStateToMafiaGetIntoCar() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::MafiaGetIntoCar));
}

void cMissionIncidentalEvent::MafiaGetIntoCar() {
    WatchShootingArea();
    if (!IsLive(gunman)) return;
    // As in the earlier steps, the callback is in place before the order whose completion it
    // reports.
    gunman.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToMafiaDrive)));
    gunman.EnterVehicle(gunmanCar, 0, true, false, 1, 1);
}

void cMissionIncidentalEvent::SetStateToMafiaDrive() { SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::MafiaDrive)); }

void cMissionIncidentalEvent::MafiaDrive() {
    WatchShootingArea();
    if (!IsLive(gunmanCar)) return;
    // The car's arrival here ends the scene just as the player's leaving does, whichever happens
    // first.
    shootingGoal.SetCentreRadius(kDriveOffPoint, kDriveOffRadius);
    gunmanCar.OnEnterArea(shootingGoal, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::CleanupMafiaShooting)));
    gunmanCar.DriveToPosition(kDriveOffPoint, true, false, kDriveMode, kDriveSpeed, kFixedOne);
    gunmanCar.SetDriveSpeed(50);
}

// Reached from the car's arrival, from the player leaving in any state of the execution, or from
// Stop, so some or all of these handles may be empty.
void cMissionIncidentalEvent::CleanupMafiaShooting() {
    gunmanCar.Reset();
    victim.Reset();
    gunman.Reset();
    done[kShooting] = true;
    Rearm();
}

}  // namespace kenb01
