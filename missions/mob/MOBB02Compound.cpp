/*
 * Runs the fight around a compound: guards hold posts until an alarm, reinforcements refill freed
 * guard slots, blockade cars bring gunmen, and a burning tanker blows up behind a white flash.
 * Control is event driven: a state function starts an action, and a timer, death, damage or
 * arrival callback moves the process on. A guard reports a hit or its death through handles filled
 * in by Enlist, and the handler keeps the counts and raises the alarm. Guards and blockade gunmen
 * share one live total, read through the running mission, which limits new peds of both kinds.
 * Death and shutdown paths clear callbacks before they drop their handles.
 */
#include "missions/mob/MOBB02Compound.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/EventWord.h"
#include "missions/mob/MOBB02.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace mobb02 {

namespace {

constexpr int32_t kGunmanModel = 11;
constexpr int32_t kWeapon = 8;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kFollowBlip = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kGuardBlip = 3;
constexpr int32_t kAlertedBlip = 2;
constexpr int32_t kAccuracy = 65;
constexpr int32_t kCoverNear = 5 * kFixedOne;
constexpr int32_t kCoverFar = 25 * kFixedOne;
constexpr int32_t kNoCoverAction = 2;
// Past this many peds the cover manager takes no more: a guard fights in
// the open instead.
constexpr int32_t kCoverFull = 11;
// Set on guards who find the cover manager full and on the blockade gunmen, who are not given
// cover points here.
constexpr int32_t kOpenFightFlag = 13;
constexpr uint32_t kGuardAttackFlags = 0x40040000;
constexpr uint32_t kGunmanAttackFlags = 0x3000000;
constexpr int32_t kFreeFrames = 5;
constexpr int32_t kGuardPollFrames = 2;

constexpr int32_t kFirstTryFrames = 15;
constexpr int32_t kSpawnGapFrames = 60;
constexpr int32_t kMostGuards = 10;       // above it no more come
constexpr int32_t kMostLive = 5;          // above it no more come
constexpr int32_t kMostLiveForGuard = 4;  // above it a post stays empty
constexpr int32_t kAttackDrawAbove = 49;

constexpr int32_t kStartViewRadius = 8 * kFixedOne;
constexpr int32_t kRetryFrames = 5;
constexpr int32_t kBlockadeSpeed = 120;
constexpr uint32_t kBlockadeDriveFlags = 0x20000000;
constexpr int32_t kArrival = 5 * kFixedOne;
constexpr int32_t kExitFrames = 10;
constexpr int32_t kDriverSkill = 6370;
constexpr int32_t kPassengerSkill = 1820;

constexpr int32_t kFuseFrames = 90;
constexpr uint32_t kTankerForceMask = 24;
constexpr int32_t kToWhiteFrames = 5;
constexpr int32_t kWhiteHoldFrames = 4;
constexpr int32_t kBackFromWhiteFrames = 30;

constexpr int32_t kGrenadePickup = 20;
constexpr int32_t kGrenadeAmount = 3;
constexpr int32_t kGrenadeSlot = 8;
constexpr int32_t kNoWeapon = 29;
constexpr int32_t kGrenadePollFrames = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A handle can be valid while its ped or vehicle is already dead, so both tests are needed before
// giving orders or registering watchers.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

void ShowAlerted(Marker& blip) { ConfigureMarker(blip, kBlipColour, kAlertedBlip, kFixedOne, 0); }

}  // namespace

// --- the peds ------------------------------------------------------------------------

cSimplePedBase::~cSimplePedBase() {
    blip.Clear();
    ped.Reset();
}

// On failure the ped handle is left invalid and no marker is made, so a caller must test the
// result before configuring the ped or counting it.
bool cSimplePedBase::CreatePed(int32_t model, const sFixedVector& position, int32_t heading) {
    ped = creation::CreatePedDefault(model, 0);
    if (!ped.IsValid()) return false;
    ped.SetAltAnimations(true);
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    blip = CreateMarkerOnEntity(ped, kFollowBlip, 1);
    return true;
}

bool cSimplePedBase::CreateInVehicle(int32_t model, const Vehicle& vehicle, int32_t seat) {
    ped = creation::CreatePedInVehicle(model, vehicle, seat, 0, 0);
    if (!ped.IsValid()) return false;
    ped.SetAltAnimations(true);
    blip = CreateMarkerOnEntity(ped, kFollowBlip, 1);
    return true;
}

void cSimplePedBase::Release() {
    // The cover flag and marker are reset before the validity test, so an empty slot or one whose
    // ped is already gone also ends up clean for its next use.
    inCover = 0;
    blip.Clear();
    if (!ped.IsValid()) return;
    if (ped.IsAlive()) ped.AbortTasks();
    // A ped still seated is not told to wander, so it is let go inside its vehicle.
    if (!ped.GetVehicle().IsValid()) ped.Wander(0);
    ped.Reset();
}

bool cCompoundPed::Setup(const sFixedVector& position, int32_t heading, int32_t weapon, int32_t blipDisplay) {
    if (!CreatePed(kGunmanModel, position, heading)) return false;
    ConfigureMarker(blip, kBlipColour, blipDisplay, kFixedOne, 0);
    ped.GiveWeapon(weapon, kUnlimitedAmmo, false);
    ped.SetDamagedBy(1);
    ped.SetScriptByte(1);
    ped.SetMoverBit0Inverse(1);
    SetPedWeaponStats(ped, weapon);
    free = 0;
    blipSwitched = 0;
    ped.SetDropsWeapon(true);
    // Entered last because OnEnterState registers the death and damage watchers on the ped, which
    // must exist by then. It also starts the marker poll.
    SetState(MVK_SCRIPT_FN(cCompoundPed::State_Null));
    return true;
}

bool cCompoundPed::SetupGuard(const sFixedVector& position, int32_t heading, int32_t weapon) {
    return Setup(position, heading, weapon, kGuardBlip);
}

bool cCompoundPed::SetupReinforcement(const sFixedVector& position, int32_t heading, int32_t weapon) {
    return Setup(position, heading, weapon, kAlertedBlip);
}

// Sends a live guard to the cover manager or, when that is full, sets it to fight in the open.
// inCover records the outcome, and Attack reads it, so this has to run before Attack for cover to
// be respected.
void cCompoundPed::TakeCover(cCoverManager& cover, int32_t accuracy) {
    if (!Up(ped)) {
        inCover = 0;
        return;
    }
    if (blip.IsValid()) ShowAlerted(blip);
    // The test is strict: at a count of 11 the ped is still added, at 12 it fights in the open.
    if (cover.pedCount > kCoverFull) {
        ped.ClearEnemies();
        ped.SetAIFlag(kOpenFightFlag);
        inCover = 0;
        return;
    }
    ped.SetBurstLength(1);
    ped.SetAccuracy(accuracy);
    cover.AddPed(ped, kNoCoverAction, true);
    inCover = 1;
}

void cCompoundPed::Attack() {
    if (!Up(ped) || alerted != 0) return;
    // A guard in cover gets no kill order, since the cover manager directs it and a direct task
    // would compete with that. It is still marked alerted so that its marker changes.
    if (inCover == 0) ped.KillTarget(Player(), kGuardAttackFlags);
    alerted = 1;
    SetState(MVK_SCRIPT_FN(cCompoundPed::State_Null));
}

// Frees the slot in two steps: the ped is let go at once, but free is set 5 frames later, so
// SpawnPed cannot refill the slot straight away. The wait must follow ClearCallbacks, which would
// otherwise drop it.
void cCompoundPed::Remove() {
    ClearCallbacks();
    Release();
    WaitFrames(kFreeFrames, MakeCallback(MVK_SCRIPT_FN(cCompoundPed::MarkFree)));
}

void cCompoundPed::OnEnterState() {
    if (!Up(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCompoundPed::Event_Dead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cCompoundPed::Event_Damaged)));
}

// Polls every 2 frames by calling itself through a wait rather than SetState, so the watchers are
// not registered again on each pass. blipSwitched limits the marker change to one time per setup.
void cCompoundPed::State_Null() {
    if (alerted != 0 && blipSwitched == 0) {
        if (blip.IsValid() && ped.IsValid()) ShowAlerted(blip);
        blipSwitched = 1;
    }
    WaitFrames(kGuardPollFrames, MakeCallback(MVK_SCRIPT_FN(cCompoundPed::State_Null)));
}

void cCompoundPed::Event_Damaged() {
    const Entity damager = ped.GetLastDamager();
    if (!damager.IsValid()) return;
    const ScriptPlayer& player = Player();
    const Vehicle seated = player.GetVehicle();
    // Being hit by the vehicle the player sits in counts as being hit by the player. Damage from
    // other sources does not raise the alarm here.
    if (damager.Equals(player) || (seated.IsValid() && damager.Equals(seated))) alert.Fire();
}

void cCompoundPed::Event_Dead() {
    ClearCallbacks();
    // Reported before Remove, while the slot still counts as taken. The handler lowers its live
    // count on this event, so it must come once for each guard counted.
    died.Fire();
    Remove();
}

void cCompoundPed::MarkFree() {
    ClearCallbacks();
    free = 1;
}

// --- the guards' handler -------------------------------------------------------------

void cCompoundPedHandler::Setup(const ModelRequest& parkedCarModel) {
    carModel = &parkedCarModel;
    guardArea.SetCentreSize(kCompoundBox.centre, kCompoundBox.halfSize);
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        Vehicle& car = parkedCars[i];
        car = creation::CreateVehicle(parkedCarModel, 0, 1, 0);
        // A car that could not be made leaves an invalid handle in its place, which Stop later
        // skips.
        if (!car.IsValid()) continue;
        car.SetPosition(kParkedCars[i].position, 0, 0);
        car.SetHeading(kParkedCars[i].heading);
        car.SetDamagedBy(1);
        car.SetDamagePercent(75);
    }
    for (const sCoverPlace& place : kCoverPlaces) {
        cover.AddCoverPoint(place.hide, place.stepOut, place.heading, place.kind, kCoverNear, kCoverFar);
    }
}

// Adds the living blockade gunmen to the handler's own count. With 3 guards alive and one car
// holding both its gunmen the total is 5. With no mission running it is the guards alone.
int32_t cCompoundPedHandler::LiveTotal() const {
    int32_t total = liveCount;
    if (const cMOB_B02* mission = RunningMission(); mission != nullptr) {
        for (const cBlockadeCar& blockade : mission->blockadeCars) {
            total += (blockade.IsDriverAlive() ? 1 : 0) + (blockade.IsPassengerAlive() ? 1 : 0);
        }
    }
    return total;
}

void cCompoundPedHandler::Enlist(cCompoundPed& guard) {
    guard.alert = MakeCallback(MVK_SCRIPT_FN(cCompoundPedHandler::Event_AlertTriggered));
    guard.died = MakeCallback(MVK_SCRIPT_FN(cCompoundPedHandler::Event_PedDied));
    // After ReleaseFromArea has cleared the flag, later reinforcements are no longer tied to the
    // guard area either.
    if (guardAreaFlag != 0) guard.ped.SetTaskLocation(guardArea);
}

// Only a guard that was made counts: one counted without a ped would never
// die, the live total would never fall and the reinforcements would stop.
void cCompoundPedHandler::SpawnInitialPeds() {
    for (size_t slot = 0; slot < guards.size(); ++slot) {
        // The total is read again for each post, since every guard made raises it. With no gunmen
        // about and no failures, posts one to five are filled and the sixth sees 5 and stays
        // empty; its slot keeps free set and can take a reinforcement.
        if (LiveTotal() > kMostLiveForGuard) continue;
        cCompoundPed& guard = guards[slot];
        if (!guard.SetupGuard(kGuardPosts[slot].position, kGuardPosts[slot].heading, kWeapon)) continue;
        Enlist(guard);
        ++spawnedCount;
        ++liveCount;
    }
}

void cCompoundPedHandler::AlertAll() {
    // The target is set before peds are handed to the cover manager, and its update state is
    // started after the loop. Slots without a living ped pass through, as TakeCover and Attack
    // both return early for them.
    cover.SetTarget(Player());
    for (cCompoundPed& guard : guards) {
        if (guard.inCover == 0) guard.TakeCover(cover, kAccuracy);
        guard.Attack();
    }
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
}

void cCompoundPedHandler::StartSpawner() {
    // Set ahead of the first UpdateSpawner call, so that call spawns nothing. The later test is
    // strict, so a start at frame 100 gives 115 and the first try comes at frame 116.
    nextSpawnTime = Now() + kFirstTryFrames;
    if (mSpawnerRunning != 0) return;
    mSpawnerRunning = 1;
    UpdateSpawner();
}

void cCompoundPedHandler::UpdateSpawner() {
    if (nextSpawnTime < Now()) TrySpawn();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCompoundPedHandler::UpdateSpawner)));
}

void cCompoundPedHandler::TrySpawn() {
    // spawnedCount covers the first guards and the reinforcements and does not fall on a death.
    // From 5 first guards, a count of 10 still passes, so six more can come, 11 in all. Likewise a
    // live total of 5 passes and becomes 6.
    if (spawnedCount > kMostGuards || LiveTotal() > kMostLive) return;
    const sFixedVector& point = kReinforcementPoints[static_cast<size_t>(RandomInt(0, 6))];
    // A point in view is given up for this frame. nextSpawnTime moves only on success, so after a
    // failed try the next frame draws a point again instead of waiting out the 60 frame gap.
    if (IsPointVisible(point, kFixedOne, 0)) return;
    if (SpawnPed(point, kReinforcementHeading, kWeapon)) nextSpawnTime = Now() + kSpawnGapFrames;
}

bool cCompoundPedHandler::SpawnPed(const sFixedVector& position, int32_t heading, int32_t weapon) {
    cCompoundPed* freeGuard = nullptr;
    for (cCompoundPed& guard : guards) {
        if (guard.free != 0) {
            freeGuard = &guard;
            break;
        }
    }
    // The live limit is tested here as well as in TrySpawn, because this method can be called
    // directly. Even under the limit, a spawn fails while no slot has been marked free.
    if (freeGuard == nullptr || LiveTotal() > kMostLive) return false;
    cCompoundPed& guard = *freeGuard;
    if (!guard.SetupReinforcement(position, heading, weapon)) return false;
    Enlist(guard);
    // About half the draws send the ped straight at the player, the rest to cover.
    if (RandomInt(0, 100) > kAttackDrawAbove) {
        guard.Attack();
    } else {
        guard.TakeCover(cover, kAccuracy);
    }
    cover.SetTarget(Player());
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    ++spawnedCount;
    ++liveCount;
    return true;
}

void cCompoundPedHandler::Event_AlertTriggered() {
    // The alarm goes out once. Later hits and deaths, including those of reinforcements, still
    // arrive here but change nothing beyond the count that Event_PedDied lowers.
    if (alarmed != 0) return;
    AlertAll();
    alarm.Fire();
    alarmed = 1;
}

void cCompoundPedHandler::Event_PedDied() {
    --liveCount;
    Event_AlertTriggered();
}

void cCompoundPedHandler::ReleaseFromArea() {
    guardAreaFlag = 0;
    for (cCompoundPed& guard : guards) {
        if (Up(guard.ped)) guard.ped.ClearTaskLocation();
    }
}

void cCompoundPedHandler::Stop() {
    // Clearing the callbacks ends the spawner's frame loop, so its running flag is cleared with
    // it. Otherwise a later StartSpawner would return without starting a loop.
    ClearCallbacks();
    mSpawnerRunning = 0;
    for (cCompoundPed& guard : guards) guard.Remove();
    for (Vehicle& car : parkedCars) {
        if (car.IsValid()) car.Reset();
    }
    cover.Finish();
}

// --- the blockade cars ------------------------------------------------------------------

void cSimplePed::OnEnterState() {
    if (Up(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_Dead)));
}

void cSimplePed::Event_Dead() {
    ClearCallbacks();
    Release();
}

bool cSimpleTeam::IsDriverAlive() const { return Up(driver.ped); }
bool cSimpleTeam::IsPassengerAlive() const { return Up(passenger.ped); }

void cBlockadeCar::ArmGunman(cSimplePed& gunman, int32_t skill, int32_t burstFrom, int32_t accuracyFrom) {
    Ped& ped = gunman.ped;
    ped.SetAIFlag(kOpenFightFlag);
    ped.GiveWeapon(kWeapon, kUnlimitedAmmo, false);
    ped.SetDriveBy(true, false);
    ped.SetMoverBit0Inverse(1);
    if (ped.IsAlive()) {
        ped.SetWeaponSkill(skill);
        // The upper bound is derived from the lower one: the driver's 28 and 33 give draws from 28
        // to 32 for burst and 33 to 37 for accuracy, the passenger's 18 and 38 give 18 to 22 and
        // 38 to 42.
        ped.SetBurstLength(RandomInt(burstFrom, burstFrom + 4));
        ped.SetAccuracy(RandomInt(accuracyFrom, accuracyFrom + 4));
    }
    if (gunman.blip.IsValid() && ped.IsValid()) ShowAlerted(gunman.blip);
    // Its death watcher, without a state of its own.
    gunman.OnEnterState();
}

// Needs model, start, heading and destination filled in beforehand. It returns false with no state
// entered when the model is null or the car cannot be made, which State_AutoCreate takes as a
// reason to retry.
bool cBlockadeCar::Create() {
    if (model == nullptr) return false;
    car = creation::CreateVehicle(*model, 0, 1, 0);
    if (!car.IsValid()) return false;
    car.SetPosition(start, 0, 1);
    car.SetHeading(heading);
    car.TurnToFacePoint(destination);
    car.SetMoverBit0Inverse(1);
    if (driver.CreateInVehicle(kGunmanModel, car, 0)) ArmGunman(driver, kDriverSkill, 28, 33);
    // The driver is made first and without a limit, so for a car in the mission's list he is
    // already in the total. With 3 guards alive he makes it 4 and a passenger comes; with 4 guards
    // he makes it 5 and the seat stays empty.
    if (LiveTotal() <= kMostLiveForGuard && passenger.CreateInVehicle(kGunmanModel, car, 1)) {
        ArmGunman(passenger, kPassengerSkill, 18, 38);
    }
    SetState(MVK_SCRIPT_FN(cBlockadeCar::State_DriveToDest));
    return true;
}

// The live total as the guards' handler counts it.
int32_t cBlockadeCar::LiveTotal() const {
    const cMOB_B02* mission = RunningMission();
    return mission != nullptr ? mission->compoundGuards.LiveTotal() : 0;
}

void cBlockadeCar::State_AutoCreate() {
    ClearCallbacks();
    // The car must not appear in view, so it waits until the start point is hidden. When Create
    // succeeds it has already entered the driving state, and setting a retry here would bring the
    // process back to creation.
    if (!IsPointVisible(start, kStartViewRadius, 0) && Create()) return;
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cBlockadeCar::Set_AutoCreate)));
}

void cBlockadeCar::Set_AutoCreate() { SetState(MVK_SCRIPT_FN(cBlockadeCar::State_AutoCreate)); }

void cBlockadeCar::State_DriveToDest() {
    car.SetDriveSpeed(kBlockadeSpeed);
    car.DriveToPosition(destination, true, true, kBlockadeDriveFlags, 40 * kFixedOne, kFixedOne);
    // Arrival within 5 units moves the process on to the exit state. No time limit is set here for
    // a car that is held up on its way.
    car.OnNearPoint(destination, kArrival, MakeCallback(MVK_SCRIPT_FN(cBlockadeCar::Event_DriveToDestComplete)));
}

void cBlockadeCar::Event_DriveToDestComplete() { SetState(MVK_SCRIPT_FN(cBlockadeCar::State_ExitCar)); }

void cBlockadeCar::State_ExitCar() {
    car.BringToStop(true);
    car.OrderOccupantsOut(false, true);
    // The gunmen get 10 frames to leave the car before the attack order is given.
    WaitFrames(kExitFrames, MakeCallback(MVK_SCRIPT_FN(cBlockadeCar::Event_ExitCarComplete)));
}

void cBlockadeCar::Event_ExitCarComplete() { SetState(MVK_SCRIPT_FN(cBlockadeCar::State_PedsAttackPlayer)); }

void cBlockadeCar::State_PedsAttackPlayer() {
    if (Up(passenger.ped)) passenger.ped.KillTarget(Player(), kGunmanAttackFlags);
    if (Up(driver.ped)) driver.ped.KillTarget(Player(), kGunmanAttackFlags);
}

void cBlockadeCar::Release() {
    ClearCallbacks();
    for (cSimplePed* gunman : {&driver, &passenger}) {
        // The gunmen are processes of their own, so clearing the car's callbacks does not cover
        // their death watchers. These go before each ped is let go.
        gunman->ClearCallbacks();
        gunman->Release();
    }
    if (car.IsValid()) car.Reset();
}

// --- the bomb tanker ---------------------------------------------------------------------

void cWhiteOut::OnEnterState() {
    const ScriptPlayer& player = Player();
    // Death or arrest during the flash brings the picture back in one frame, so the player is not
    // left looking at a white screen. Done drops both watchers once a fade in has finished.
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cWhiteOut::EmergencyFadeIn)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cWhiteOut::EmergencyFadeIn)));
}

void cWhiteOut::FadeWhite() {
    FadeOutToWhite(GetPlayer(0), kToWhiteFrames, sCallbackHandle{}, false, true);
    WaitFrames(kWhiteHoldFrames, MakeCallback(MVK_SCRIPT_FN(cWhiteOut::FadeWhiteDone)));
}

void cWhiteOut::FadeWhiteDone() { SetState(MVK_SCRIPT_FN(cWhiteOut::FadeBackIn)); }

void cWhiteOut::FadeBackIn() {
    FadeIn(GetPlayer(0), kBackFromWhiteFrames, MakeCallback(MVK_SCRIPT_FN(cWhiteOut::Done)), false, true);
}

void cWhiteOut::EmergencyFadeIn() {
    FadeIn(GetPlayer(0), 1, MakeCallback(MVK_SCRIPT_FN(cWhiteOut::Done)), false, true);
}

void cWhiteOut::Done() { ClearCallbacks(); }

void cBombTanker::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    tanker = creation::CreateVehicle(model, 0, 1, 0);
    // Without a vehicle no state is entered, so no watchers exist and died is not fired from here.
    if (!tanker.IsValid()) return;
    tanker.SetPosition(position, 0, 1);
    tanker.SetHeading(heading);
    tanker.SetDamagedBy(1);
    tanker.SetScriptByte(1);
    tanker.SetDoorsLocked(true);
    tanker.SetMoverBit0Inverse(1);
    tanker.BlockForces(kTankerForceMask);
    tanker.SetHealth(255);
    SetState(MVK_SCRIPT_FN(cBombTanker::State_Null));
}

// Needs a live tanker, so Create sets the handle before its first SetState. The registration also
// runs on entering the burning state, which keeps the death watcher in place while the fuse runs.
void cBombTanker::OnEnterState() {
    if (!Up(tanker)) return;
    tanker.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBombTanker::Event_Dead)));
    tanker.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cBombTanker::Event_OnFire)));
}

void cBombTanker::State_Null() {}

void cBombTanker::Event_OnFire() { SetState(MVK_SCRIPT_FN(cBombTanker::State_OnFire)); }

void cBombTanker::State_OnFire() {
    // A fire gives the tanker 90 frames before it is blown up. If it is destroyed sooner,
    // Event_Dead ends the process and clears this wait.
    WaitFrames(kFuseFrames, MakeCallback(MVK_SCRIPT_FN(cBombTanker::Event_ForceDead)));
}

void cBombTanker::Event_ForceDead() {
    if (!Up(tanker)) return;
    // The death watcher has to be gone before Explode, or the blast could run Event_Dead too and
    // report the same loss twice.
    ClearCallbacks();
    tanker.Explode();
    whiteOut.SetState(MVK_SCRIPT_FN(cWhiteOut::FadeWhite));
    died.Fire();
    ClearCallbacks();
    tanker.Reset();
}

void cBombTanker::Event_Dead() {
    whiteOut.SetState(MVK_SCRIPT_FN(cWhiteOut::FadeWhite));
    died.Fire();
    ClearCallbacks();
    if (tanker.IsValid()) tanker.Reset();
}

// --- the grenade monitors -----------------------------------------------------------------

void cGrenadeAreaMonitor::State_Null() {}

// The alarm runs when the frame's posted events are drained, not inside
// the blast's report.
void cGrenadeAreaMonitor::OnExplosion(const sExplosionReport& explosion) {
    // Reacts to one blast: the owner must arm it first, and fired is not cleared here, so arming
    // it again afterwards has no effect. Both flags change before the event is posted, so a second
    // blast in the same frame is ignored.
    if (armed == 0 || fired != 0 || !area.IsPointInside(explosion.position, kFixedOne)) return;
    armed = 0;
    fired = 1;
    sEvent event;
    InitEventWithHandler(event, alarm.Handle());
    PostEvent(event);
    DestroyEvent(event);
}

void cGrenadePickupMonitor::OnEnterState() {
    // The target must be set before the first state is entered. Its death then ends the monitor
    // even while a pickup lies uncollected and no poll is running.
    if (Up(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGrenadePickupMonitor::Cleanup)));
}

// A pickup that cannot be made (a full pickup pool) is tried again at the
// wait's rhythm: going straight back to the wait would send a player with
// no grenades straight back here, within the frame, without end.
void cGrenadePickupMonitor::State_GeneratePickup() {
    // The old pickup is removed first, so the single handle does not lose track of one still lying
    // in the world.
    if (pickup.IsValid()) pickup.Remove();
    pickup = creation::CreatePickup(kGrenadePickup, kGrenadePickupPoint, kGrenadeAmount, -1, 0);
    if (pickup.IsValid()) {
        pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cGrenadePickupMonitor::Event_WaitForPickup)));
        return;
    }
    WaitFrames(kGrenadePollFrames, MakeCallback(MVK_SCRIPT_FN(cGrenadePickupMonitor::Update_WaitForPickup)));
}

void cGrenadePickupMonitor::Event_WaitForPickup() {
    SetState(MVK_SCRIPT_FN(cGrenadePickupMonitor::State_WaitForPickup));
}

void cGrenadePickupMonitor::State_WaitForPickup() { Update_WaitForPickup(); }

void cGrenadePickupMonitor::Update_WaitForPickup() {
    const ScriptPlayer& player = Player();
    // An empty slot and a grenade weapon without ammunition both call for a new pickup. While the
    // player has grenades and the target stands, this repeats every 5 frames.
    if (player.GetWeaponInSlot(kGrenadeSlot) == kNoWeapon || player.GetWeaponAmmo(kGrenadeSlot) < 1) {
        SetState(MVK_SCRIPT_FN(cGrenadePickupMonitor::State_GeneratePickup));
        return;
    }
    if (Up(target)) {
        WaitFrames(kGrenadePollFrames, MakeCallback(MVK_SCRIPT_FN(cGrenadePickupMonitor::Update_WaitForPickup)));
        return;
    }
    Cleanup();
}

void cGrenadePickupMonitor::Cleanup() {
    // Ends both the poll and the target watcher. The target handle is merely dropped, while the
    // pickup is taken out of the world.
    ClearCallbacks();
    if (target.IsValid()) target.Reset();
    if (pickup.IsValid()) pickup.Remove();
}

}  // namespace mobb02
