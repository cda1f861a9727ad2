/*
 * Runs the whole mission as a chain of states: intro, drive to the car park, burning the cars, a
 * gang wave there, two more gangs in either order, then the jetty and the getaway by boat. A state
 * arms callbacks or a frame wait, and a small SetState method answers by entering the next one.
 * The waves share `spawned`, `kills`, `dead` and `active`, so these are zeroed between the car
 * park and the locations. OnEnterState puts the death and arrest watchers on every state outside
 * the fail path. Passing and failing share RestorePlayerSettings and ReleaseMissionEntities, which
 * must undo whatever the states set up.
 */
#include "missions/hes/hesa02.h"

#include <cmath>

#include "engine/renderer/TextTable.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesa02 {

namespace {

constexpr const char* kTextTable = "HES_A02";

constexpr uint16_t kOpeningText = 1328;
constexpr uint16_t kLocationsText = 1331;
constexpr uint16_t kBothGangsDeadText = 1332;
constexpr uint16_t kGoToCarParkText = 1333;
constexpr uint16_t kBurnCarsText = 1335;
constexpr uint16_t kKillDoorGangText = 1336;
constexpr uint16_t kGoToGangsText = 1337;
constexpr uint16_t kGoToJettyText = 1338;
constexpr uint16_t kBoardBoatText = 1339;
constexpr uint16_t kGetAwayText = 1340;
constexpr uint16_t kCarParkRouteText = 1341;
constexpr uint16_t kRudovoVevoRouteText = 1342;
constexpr uint16_t kGasStationRouteText = 1343;
constexpr uint16_t kBoatDestroyedText = 1344;
constexpr uint16_t kKillGangText = 1345;
constexpr uint16_t kNextGangText = 1347;

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kPassFrames = 45;
constexpr int32_t kTripSkipFrames = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kExplodeFrames = 60;
constexpr int32_t kCarsKilledFrames = 45;
constexpr int32_t kDoorGangOverFrames = 45;
constexpr int32_t kCarParkPollFrames = 30;
constexpr int32_t kLocationPollFrames = 10;
constexpr int32_t kPromptFrames = 360;

// The first two distances work as a pair: the cars are put in place at 100 units and the scene
// starts at 7, so the car park is ready before the player gets there.
constexpr int32_t kCarParkNear = 100 * kFixedOne;
constexpr int32_t kGangFound = 7 * kFixedOne;
constexpr int32_t kLocationNear = 50 * kFixedOne;
// Whole units: the prompt for the second location within this.
constexpr int32_t kPromptRange = 50;
constexpr int32_t kBarrelTriggerRadius = 10 * kFixedOne;
constexpr int32_t kGetAwayDistance = 60 * kFixedOne;
constexpr int32_t kAreaTolerance = kFixedOne;

constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kPlaceBlipPulse = 1;
constexpr int32_t kEntityBlipKind = 4;
constexpr int32_t kEntityBlipPulse = 1;
constexpr int32_t kBoatBlipColour = 9;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kNoDriver = -1;
constexpr int32_t kCarDamagePercent = 200;
constexpr uint32_t kStaticCarForces = 31;
constexpr int32_t kDoorCloseSound = 393;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kTripSkipState = 0;

constexpr int32_t kGangLevelsIndex = 12;
// The player's percent parameter through the mission: 20 from MakeStuff, 16 once the cars may be
// burnt, and 100 again from RestorePlayerSettings.
constexpr int32_t kWantedPercentGang = 20;
constexpr int32_t kWantedPercentCars = 16;
constexpr uint8_t kHalfPercent = 50;
constexpr uint8_t kFullPercent = 100;
constexpr int32_t kFullWantedLevel = 7;
constexpr int32_t kMailDelay = 3;
constexpr int32_t kMailValue = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void Objective(uint16_t textId) { PrintObjective(textId, kMessageFrames, true, true); }
void Message(uint16_t textId) { PrintCentredText(textId, 0, kMessageFrames, 0); }

// Takes markers as well as areas. Empty handles are passed over, so the clean-up can call it
// whatever stage the mission had reached.
void ClearIfValid(Location& location) {
    if (location.IsValid()) location.Clear();
}

// The whole-unit script distance of the 3-D difference.
int32_t WholeDistance(const sFixedVector& a, const sFixedVector& b) {
    // The work is done in double because the squares of fixed-point differences this large would
    // not fit in 32 bits.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    // The shift drops the fraction: 49.9 units gives 49 and is below a limit of 50, while 50.0 is
    // not.
    return static_cast<int32_t>(static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) >> kFixedShift);
}

}  // namespace

// --- start and the hook ----------------------------------------------------------------

void cHES_A02::StartMission() {
    LoadMissionText(kTextTable);
    spawned = kills = 0;
    dead.fill(0);
    active.fill(0);
    // Both models are asked for before the wait is set, so one callback covers the two. The cars
    // need theirs at the car park, the boat not until the jetty.
    carModel.Request(kCarModel);
    boatModel.Request(kBoatModel);
    // A player out of play at a state entry goes down the fail path's
    // clean-up, which reports (0, 0, 0); the pass states are not end paths,
    // so such a player never passes.
    NameEndPaths(MVK_SCRIPT_FN(cHES_A02::CleanUpForFailed), MVK_SCRIPT_FN(cHES_A02::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateShowIntro)));
}

// Watches the player for death and arrest. False means the mission has already been sent to
// CleanUpForFailed, so a caller outside a state change must return at once, as
// DestroyOrigStaticCar does.
bool cHES_A02::WatchPlayer() {
    const ScriptPlayer& player = Player();
    // With no valid player there is nothing to arm, and the caller carries on.
    if (!player.IsValid()) return true;
    if (!player.IsAlive()) {
        // Inside a state change this takes the place of the state being
        // entered, which therefore runs nothing of its own.
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cHES_A02::CleanUpForFailed));
        return false;
    }
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateCleanUpForFailed)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateCleanUpForFailed)));
    return true;
}

// Doing this at every state entry leaves the states free to arm just the callbacks that move the
// mission on.
void cHES_A02::OnEnterState() {
    // The fail path itself is not sent round again.
    if (IsEntering(MVK_SCRIPT_FN(cHES_A02::CleanUpForFailed)) || IsEntering(MVK_SCRIPT_FN(cHES_A02::Failed))) return;
    WatchPlayer();
}

// --- to the car park ---------------------------------------------------------------------

void cHES_A02::SetStateShowIntro() { SetState(MVK_SCRIPT_FN(cHES_A02::ShowIntro)); }

void cHES_A02::ShowIntro() {
    // The callback is set before the scene begins, so the intro has somewhere to report however
    // soon it ends.
    intro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A02::MakeStuff));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

// Each slot holds one marker, and the old one is cleared before its handle is overwritten, or it
// could no longer be reached. `which` is not checked, so it must be a valid index into
// locationBlips.
void cHES_A02::BlipLocation(int32_t which, const sFixedVector& point) {
    Marker& blip = locationBlips[static_cast<size_t>(which)];
    ClearIfValid(blip);
    blip = CreateMarkerAtPosition(point, kPlaceBlipKind, kPlaceBlipPulse);
}

// Sets up the drive once the intro is over. The player and ambient settings changed here are put
// back by RestorePlayerSettings, so a setting added here needs its counterpart there.
void cHES_A02::MakeStuff() {
    SetPlayerPercentPair(kGangLevelsIndex, 0, 0, kFirstPlayer);
    SetPlayerByteG(kFirstPlayer, 0);
    Player().SetMaxWantedLevel(0);
    Player().SetPercentParam(kWantedPercentGang);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(true, false, true, true);
    TripSkip().AddSkipPoint(kCarParkPoint, kCarParkHeading);
    finalArea.SetCentreSize(kFinalAreaCentre, kFinalAreaHalf);
    Message(kOpeningText);
    // These flags steer the later branches: which gang is left, whether the barrels and the second
    // chase car exist, and why the mission failed. They must be clear before the first leg.
    rudovoVevoGangDead = gasStationGangDead = barrelsMade = secondChaseCarStarted = boatDestroyed = 0;
    Objective(kGoToCarParkText);
    waveGroup = kGroupCarPark;
    BlipLocation(kLocationBlipCarPark, kCarParkPoint);
    // The route takes the blip's handle, so the blip has to be made first.
    SetGpsRouteToLocation(kCarParkPoint, false, kCarParkRouteText, kRouteColour,
                          locationBlips[kLocationBlipCarPark]);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetCloseToCarPark));
}

// Two ways on: the trip skip, which fades out and moves the player, or driving within 100 units.
// Both set up the car park and meet again in FoundGang.
void cHES_A02::GetCloseToCarPark() {
    TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateFadeOutForTripSkip)));
    Player().OnNearPoint(kCarParkPoint, kCarParkNear, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePrepareCarPark)));
}

void cHES_A02::SetStatePrepareCarPark() { SetState(MVK_SCRIPT_FN(cHES_A02::PrepareCarPark)); }

void cHES_A02::SetUpCarPark() {
    carParkArea.SetCentreSize(kCarParkCentre, kCarParkHalf);
    if (carParkArea.IsValid()) {
        // Cleared before the cars are created, so that the clearing cannot take them with it.
        carParkArea.Clear(true, false, false, false, false);
        carParkArea.SetCarGensOff(false);
    }
    for (size_t i = 0; i < staticCars.size(); ++i) {
        Vehicle& car = staticCars[i];
        car.Assign(creation::CreateVehicle(carModel, kFirstPlayer, kNoDriver, 0));
        // A car that could not be made leaves an empty handle, and every later loop over
        // staticCars tests for that.
        if (!car.IsValid()) continue;
        car.SetPosition(kStaticCarPoints[i], 0, 1);
        car.SetHeading(kStaticCarHeadings[i]);
        // Until the scene has been shown the cars are kept from harm: not targetable, locked,
        // proofed and with forces blocked. BlipStaticCars lifts this again, apart from the locks.
        car.SetTargetable(false);
        car.SetDoorsLocked(true);
        car.SetProofs(true, true, true, true, true, true, true, true, false);
        car.BlockForces(kStaticCarForces);
        car.SetActive(true);
    }
}

void cHES_A02::PrepareCarPark() {
    SetUpCarPark();
    SetState(MVK_SCRIPT_FN(cHES_A02::FindGang));
}

void cHES_A02::FindGang() {
    Player().OnNearPoint(kCarParkPoint, kGangFound, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateFoundGang)));
}

void cHES_A02::SetStateFadeOutForTripSkip() { SetState(MVK_SCRIPT_FN(cHES_A02::FadeOutForTripSkip)); }

void cHES_A02::FadeOutForTripSkip() {
    // With the screen already dark there is no fade to wait for, so the skip goes straight on.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        SetState(MVK_SCRIPT_FN(cHES_A02::TripSkipTriggered));
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateTripSkipTriggered)),
            true, true);
}

void cHES_A02::SetStateTripSkipTriggered() { SetState(MVK_SCRIPT_FN(cHES_A02::TripSkipTriggered)); }

void cHES_A02::TripSkipTriggered() {
    TripSkip().WarpPlayer();
    // Set after the warp, so the player ends exactly on the car park point whatever place the warp
    // chose.
    Player().SetPosition(kCarParkPoint, 1);
    Player().SetHeading(kCarParkHeading);
    SetUpCarPark();
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    // FindGang is left out on this path, since the player already stands on the point it would
    // wait for.
    WaitFrames(kTripSkipFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateFoundGang)));
}

void cHES_A02::ClearLocationBlips() {
    for (Marker& blip : locationBlips) ClearIfValid(blip);
}

void cHES_A02::SetStateFoundGang() { SetState(MVK_SCRIPT_FN(cHES_A02::FoundGang)); }

void cHES_A02::FoundGang() {
    ClearLocationBlips();
    ClearGpsRoute(true);
    ClearGpsRoute(true);
    const Vehicle vehicle = Player().GetVehicle();
    // The player may arrive at speed, so his vehicle is stopped before the scene begins.
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    midtro.finishCallback = MakeCallback(MVK_SCRIPT_FN(cHES_A02::DestroyOrigStaticCar));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// Turns the protected cars into targets, undoing what SetUpCarPark put on them. Blip and car share
// an index, which BlowCarUp relies on to clear the right marker.
void cHES_A02::BlipStaticCars() {
    for (size_t i = 0; i < staticCars.size(); ++i) {
        const Vehicle& car = staticCars[i];
        if (!car.IsValid()) continue;
        staticCarBlips[i] = CreateMarkerOnEntity(car, kEntityBlipKind, kEntityBlipPulse);
        car.SetTargetable(true);
        car.SetDamagePercent(kCarDamagePercent);
        car.SetScriptByte(0);
        car.SetProofs(false, false, false, false, false, false, false, false, false);
        car.AllowForces(kStaticCarForces);
    }
}

void cHES_A02::DestroyOrigStaticCar() {
    // Called by the midtro's end, not entered: the watchers are armed here,
    // and a player who died during the scene ends the state at once.
    if (!WatchPlayer()) return;
    Objective(kBurnCarsText);
    BlipStaticCars();
    TripSkip().SetSkipState(kTripSkipState);
    Player().SetPercentParam(kWantedPercentCars);
    // All the cars share one callback, so the first to burn or be wrecked moves the mission on;
    // the player need not set fire to each.
    const sCallbackHandle burnt = MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateWaitBeforeExploding));
    bool anyCar = false;
    for (const Vehicle& car : staticCars) {
        if (!car.IsValid()) continue;
        anyCar = true;
        car.OnCatchFire(burnt);
        if (car.IsAlive()) car.OnDeath(burnt);
    }
    // With none of the cars made there is nothing to burn: the gang comes
    // out all the same.
    if (!anyCar) OnDeathOrDone(Vehicle(), burnt);
}

void cHES_A02::SetStateWaitBeforeExploding() {
    // The other cars still have the same callback armed. Without this a second one catching fire
    // would start the wait over.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_A02::WaitBeforeExploding));
}

void cHES_A02::WaitBeforeExploding() {
    // Gives the fire 60 frames to be seen, and to spread, before the cars go up.
    WaitFrames(kExplodeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateBlowCarUp)));
}

void cHES_A02::SetStateBlowCarUp() { SetState(MVK_SCRIPT_FN(cHES_A02::BlowCarUp)); }

void cHES_A02::BlowCarUp() {
    // The markers and the targeting go from all the cars first, burning or not, so nothing still
    // points at a car when it explodes.
    for (size_t i = 0; i < staticCars.size(); ++i) {
        if (!staticCars[i].IsValid()) continue;
        staticCars[i].SetTargetable(false);
        ClearIfValid(staticCarBlips[i]);
    }
    for (const Vehicle& car : staticCars) {
        // A car that did not catch fire is left standing: with one alight and the rest untouched,
        // one explosion follows.
        if (car.IsValid() && car.IsOnFire()) car.Explode();
    }
    SetState(MVK_SCRIPT_FN(cHES_A02::StaticCarKilled));
}

void cHES_A02::StaticCarKilled() {
    WaitFrames(kCarsKilledFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToKillOrigGangPeds)));
}

void cHES_A02::SetStateToKillOrigGangPeds() { SetState(MVK_SCRIPT_FN(cHES_A02::SetStateKillOrigGangPeds)); }

// The one-time start of the wave, kept apart from KillOrigGangPeds because that state is entered
// again on every poll and would otherwise reset its own count.
void cHES_A02::SetStateKillOrigGangPeds() {
    Objective(kKillDoorGangText);
    SetPlayerByteF(kFirstPlayer, kHalfPercent);
    SetPlayerByteE(kFirstPlayer, kHalfPercent);
    dead.fill(0);
    active.fill(0);
    spawned = kills = 0;
    // The counters are zeroed before this call, so members set up here are not wiped from the
    // count.
    SetUpCarParkGang();
    SetState(MVK_SCRIPT_FN(cHES_A02::KillOrigGangPeds));
}

void cHES_A02::SetStateToKillOrigGangPedsAgain() { SetState(MVK_SCRIPT_FN(cHES_A02::KillOrigGangPeds)); }

void cHES_A02::KillOrigGangPeds() {
    // The test is for more than the limit, so the wave ends one kill after it: a limit of 9 would
    // take 10 kills. It comes before the update, so no one is sent out once the wave is won.
    if (kills > kCarParkKills) {
        // The player stays watched through the wait: only the wave's own
        // poll is over.
        if (door.IsValid()) {
            PlaySound(kDoorCloseSound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
            // The handle is given up after the door has been told to close, since the order goes
            // through it.
            door.CloseDoor();
            door.Reset();
        }
        WaitFrames(kDoorGangOverFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateBlipLocations)));
        return;
    }
    UpdateGangWave(kCarParkSlots, kCarParkQuota, true);
    // The poll comes back as a full state change, which has OnEnterState watch the player again
    // each time.
    WaitFrames(kCarParkPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToKillOrigGangPedsAgain)));
}

// --- the two gang locations ------------------------------------------------------------

void cHES_A02::SetStateBlipLocations() { SetState(MVK_SCRIPT_FN(cHES_A02::BlipLocations)); }

// Closes the car park part and opens both locations at once. The first chase car starts here, the
// second when the first of the two gangs is dead.
void cHES_A02::BlipLocations() {
    Message(kLocationsText);
    Objective(kGoToGangsText);
    SetMolotovStationsEnabled(false);
    for (Vehicle& car : staticCars) {
        // The burnt cars are let go now; the empty handles make the later clean-up pass over them.
        if (car.IsValid()) car.Reset();
    }
    chaseCars[0].StartChaseCar(carModel);
    BlipLocation(kLocationBlipRudovoVevo, kRudovoVevoPoint);
    BlipLocation(kLocationBlipGasStation, kGasStationPoint);
    SetGpsRouteToLocation(kRudovoVevoPoint, true, kRudovoVevoRouteText, kRouteColour,
                          locationBlips[kLocationBlipRudovoVevo]);
    SetGpsRouteToLocation(kGasStationPoint, true, kGasStationRouteText, kRouteColour,
                          locationBlips[kLocationBlipGasStation]);
    // The car park wave leaves `kills` above its limit and the locations count in the same field,
    // so it has to start from zero.
    spawned = kills = 0;
    dead.fill(0);
    active.fill(0);
    SetState(MVK_SCRIPT_FN(cHES_A02::ChooseNextGang));
}

void cHES_A02::ChooseNextGang() {
    // Both points are watched together and the player picks the order by which one he comes near
    // first. The other is reached later through its own GetTo state.
    Player().OnNearPoint(kRudovoVevoPoint, kLocationNear,
                         MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePlayerReachedRudovoVevo)));
    Player().OnNearPoint(kGasStationPoint, kLocationNear,
                         MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePlayerReachedGasStation)));
}

// The flag goes off on both cars while a location gang is being fought, on when that gang is dead,
// and off again once the player is in the boat.
void cHES_A02::SetFirstChaseFlags(bool on) {
    for (cChaseCar& car : chaseCars) car.SetFirstFlag(on);
}

void cHES_A02::StartSecondChaseCar() {
    SetFirstChaseFlags(true);
    // Called after each of the two gangs. The flags are set both times, but the car is started by
    // the first call alone.
    if (secondChaseCarStarted != 0) return;
    chaseCars[1].StartChaseCar(carModel);
    secondChaseCarStarted = 1;
}

void cHES_A02::SetStatePlayerReachedRudovoVevo() { SetState(MVK_SCRIPT_FN(cHES_A02::PlayerReachedRudovoVevo)); }

// Reached as the first location or as the second, so it clears every location blip and route
// target and not just its own.
void cHES_A02::PlayerReachedRudovoVevo() {
    Objective(kKillGangText);
    SetFirstChaseFlags(false);
    ClearLocationBlips();
    ClearGpsRoute(true);
    ClearGpsRoute(true);
    RemoveGpsRouteTarget(kRudovoVevoPoint);
    RemoveGpsRouteTarget(kGasStationPoint);
    SetUpRudovoVevoGang();
    SetState(MVK_SCRIPT_FN(cHES_A02::KillRudovoVevoGang));
}

// The common end of both gang branches. It changes state itself, so a caller returns straight
// after it.
void cHES_A02::LeadOnToJetty() {
    Message(kBothGangsDeadText);
    Objective(kGoToJettyText);
    BlipLocation(kLocationBlipFinalArea, kFinalAreaBlipPoint);
    SetGpsRouteToLocationDefault(kFinalAreaGpsPoint, false);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToFinalArea));
}

void cHES_A02::SetStateToKillRudovoVevoGang() { SetState(MVK_SCRIPT_FN(cHES_A02::KillRudovoVevoGang)); }

void cHES_A02::KillRudovoVevoGang() {
    // While the gang lasts, this updates the wave and asks again in 10 frames; as at the car park,
    // it takes one kill more than the limit.
    if (kills <= kLocationKills) {
        UpdateGangWave(kLocationSlots, kLocationQuota, false);
        WaitFrames(kLocationPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToKillRudovoVevoGang)));
        return;
    }
    // Marked before the other gang is looked at, because the second fight reads this flag. With
    // this gang first, gasStationGangDead is 0 and the player is sent there; when that gang falls,
    // KillGasStationGang finds a 1 here and leads on to the jetty.
    rudovoVevoGangDead = 1;
    StartSecondChaseCar();
    if (gasStationGangDead != 0) {
        LeadOnToJetty();
        return;
    }
    Objective(kNextGangText);
    BlipLocation(kLocationBlipGasStation, kGasStationPoint);
    SetGpsRouteToLocation(kGasStationPoint, false, kGasStationRouteText, kRouteColour,
                          locationBlips[kLocationBlipGasStation]);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToGasStation));
}

// Waits for the player to come near and, every 360 frames, looks whether a prompt is due.
// ShowGasStationPrompt returns to this state, so the near watcher is armed again on each round.
void cHES_A02::GetToGasStation() {
    Player().OnNearPoint(kGasStationPoint, kLocationNear,
                         MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePlayerReachedGasStation)));
    if (rudovoVevoGangDead != 0) {
        WaitFrames(kPromptFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateShowGasStationPrompt)));
    }
}

void cHES_A02::SetStateShowGasStationPrompt() { SetState(MVK_SCRIPT_FN(cHES_A02::ShowGasStationPrompt)); }

void cHES_A02::ShowGasStationPrompt() {
    if (WholeDistance(Player().GetPosition(), kGasStationPoint) < kPromptRange) Objective(kGoToGangsText);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToGasStation));
}

void cHES_A02::SetStatePlayerReachedGasStation() { SetState(MVK_SCRIPT_FN(cHES_A02::PlayerReachedGasStation)); }

// The counterpart of PlayerReachedRudovoVevo. The objective is replaced and the chase flags drop
// before the gang is set up.
void cHES_A02::PlayerReachedGasStation() {
    Objective(kKillGangText);
    SetFirstChaseFlags(false);
    ClearLocationBlips();
    ClearGpsRoute(true);
    RemoveGpsRouteTarget(kGasStationPoint);
    SetUpGasStationGang();
    SetState(MVK_SCRIPT_FN(cHES_A02::KillGasStationGang));
}

void cHES_A02::SetStateToKillGasStationGang() { SetState(MVK_SCRIPT_FN(cHES_A02::KillGasStationGang)); }

// The same steps as KillRudovoVevoGang with the two places exchanged; a change to one of them
// usually belongs in the other too.
void cHES_A02::KillGasStationGang() {
    if (kills <= kLocationKills) {
        UpdateGangWave(kLocationSlots, kLocationQuota, false);
        WaitFrames(kLocationPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToKillGasStationGang)));
        return;
    }
    gasStationGangDead = 1;
    StartSecondChaseCar();
    if (rudovoVevoGangDead != 0) {
        LeadOnToJetty();
        return;
    }
    Objective(kNextGangText);
    BlipLocation(kLocationBlipRudovoVevo, kRudovoVevoPoint);
    SetGpsRouteToLocation(kRudovoVevoPoint, false, kRudovoVevoRouteText, kRouteColour,
                          locationBlips[kLocationBlipRudovoVevo]);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToRudovoVevo));
}

// The wait for the other order of visits, with the same 360-frame round through ShowBurgerPrompt.
void cHES_A02::GetToRudovoVevo() {
    Player().OnNearPoint(kRudovoVevoPoint, kLocationNear,
                         MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePlayerReachedRudovoVevo)));
    if (gasStationGangDead != 0) {
        WaitFrames(kPromptFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateShowBurgerPrompt)));
    }
}

void cHES_A02::SetStateShowBurgerPrompt() { SetState(MVK_SCRIPT_FN(cHES_A02::ShowBurgerPrompt)); }

void cHES_A02::ShowBurgerPrompt() {
    if (WholeDistance(Player().GetPosition(), kRudovoVevoPoint) < kPromptRange) Objective(kGoToGangsText);
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToRudovoVevo));
}

// --- the jetty and the boat -------------------------------------------------------------

void cHES_A02::GetToFinalArea() {
    // The watcher below waits for him to come in, so a player who is already inside is dealt with
    // first. That can happen, since this state is entered again after the barrels are made.
    if (finalArea.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        SetState(MVK_SCRIPT_FN(cHES_A02::PlayerAtFinalArea));
        return;
    }
    Player().OnEnterArea(finalArea, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStatePlayerAtFinalArea)));
    // MakeJettyBarrells leads back here with the player still near the trigger. Without the flag
    // the watcher would be armed again and the barrels set up over and over.
    if (barrelsMade == 0) {
        Player().OnNearPoint(kBarrelTrigger, kBarrelTriggerRadius,
                             MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateMakeJettyBarrells)));
    }
}

void cHES_A02::SetStateMakeJettyBarrells() { SetState(MVK_SCRIPT_FN(cHES_A02::MakeJettyBarrells)); }

void cHES_A02::MakeJettyBarrells() {
    for (size_t i = 0; i < barrels.size(); ++i) barrels[i].SetUpBarrel(static_cast<int32_t>(i));
    barrelsMade = 1;
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToFinalArea));
}

void cHES_A02::SetStatePlayerAtFinalArea() { SetState(MVK_SCRIPT_FN(cHES_A02::PlayerAtFinalArea)); }

// The boat is created on arrival, not earlier, so there is nothing to wreck while the gangs are
// being fought.
void cHES_A02::PlayerAtFinalArea() {
    Objective(kBoardBoatText);
    ClearLocationBlips();
    ClearGpsRoute(true);
    boat.Assign(creation::CreateVehicle(boatModel, kFirstPlayer, kNoDriver, 0));
    // If the boat could not be made it gets no marker, and the mission still moves on to
    // GetToBoat.
    if (boat.IsValid()) {
        boat.SetPosition(kBoatPoint);
        boat.SetHeading(kBoatHeading);
        boatBlip = CreateMarkerOnEntity(boat, kEntityBlipKind, kEntityBlipPulse);
        ConfigureMarker(boatBlip, kBoatBlipColour, 0, kFixedOne, 0);
    }
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToBoat));
}

void cHES_A02::GetToBoat() {
    // A boat already wrecked is destroyed all the same; none at all leaves
    // the wait on the player's boarding only.
    if (boat.IsValid()) OnDeathOrDone(boat, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateBoatDestroyed)));
    // Answers to any vehicle, so CheckPlayerInBoat has to find out whether it was the boat.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_A02::CheckPlayerInBoat)));
}

void cHES_A02::SetStateBoatDestroyed() { SetState(MVK_SCRIPT_FN(cHES_A02::BoatDestroyed)); }

void cHES_A02::BoatDestroyed() {
    ClearIfValid(boatBlip);
    // Set ahead of the fail path, because Failed reads it to choose the reason it reports.
    boatDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cHES_A02::CleanUpForFailed));
}

void cHES_A02::CheckPlayerInBoat() {
    if (boat.IsValid() && Player().GetVehicle().Equals(boat)) {
        Objective(kGetAwayText);
        ClearIfValid(boatBlip);
        ClearIfValid(getAwayBlip);
        getAwayBlip = CreateMarkerAtPosition(kBoardedBlipPoint, kPlaceBlipKind, kPlaceBlipPulse);
        SetFirstChaseFlags(false);
        SetState(MVK_SCRIPT_FN(cHES_A02::PlayerInBoat));
        return;
    }
    // The wrong vehicle: GetToBoat is entered again, which arms both the boarding and the boat's
    // destruction anew.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_A02::GetToBoat));
}

void cHES_A02::PlayerInBoat() { SetState(MVK_SCRIPT_FN(cHES_A02::GetAway)); }

void cHES_A02::GetAway() {
    // Measured from the boat's starting place, not from the boat, so the player has to get 60
    // units clear of the jetty.
    Player().OnFarFromPoint(kBoatPoint, kGetAwayDistance, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToMissionPassed)));
}

void cHES_A02::SetStateToMissionPassed() { SetState(MVK_SCRIPT_FN(cHES_A02::SetStateMissionPassed)); }

void cHES_A02::SetStateMissionPassed() {
    ClearObjective();
    ClearIfValid(getAwayBlip);
    // The settings and entities are given back before the closing wait. The player is still
    // watched during those 45 frames, so a death then goes to the fail path after all.
    RestorePlayerSettings();
    ReleaseMissionEntities();
    SetState(MVK_SCRIPT_FN(cHES_A02::WaitBeforePassed));
}

void cHES_A02::WaitBeforePassed() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToPassed)));
}

void cHES_A02::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cHES_A02::Passed)); }

void cHES_A02::Passed() {
    // The mail is queued before EndMission, which comes last because it closes the run.
    QueueEmail(kMailDelay, kMailSender, kMailSubject, kMailBody, kMailValue, true, false, false);
    EndMission(true, 0, 0);
}

// --- the shared clean-up and the fails ---------------------------------------------------

void cHES_A02::RestorePlayerSettings() {
    // Puts back what MakeStuff, SetStateKillOrigGangPeds, DestroyOrigStaticCar and BlipLocations
    // changed. Fixed values are written, not saved ones, so it can run at any stage and more than
    // once.
    SetPlayerByteG(kFirstPlayer, kFullPercent);
    SetPlayerByteF(kFirstPlayer, kFullPercent);
    SetPlayerByteE(kFirstPlayer, kFullPercent);
    Player().SetPercentParam(kFullPercent);
    Player().SetMaxWantedLevel(kFullWantedLevel);
    SetMolotovStationsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
}

void cHES_A02::ReleaseMissionEntities() {
    // Called from both endings and, on failure, from any stage, so the handles tested here may
    // well be empty: a player who dies on the first drive has no cars and no door yet.
    if (door.IsValid()) door.Reset();
    if (finalArea.IsValid()) finalArea.Release();
    for (size_t i = 0; i < staticCars.size(); ++i) {
        ClearIfValid(staticCarBlips[i]);
        if (staticCars[i].IsValid()) staticCars[i].Reset();
    }
    for (cGangPed& member : gangPeds) member.DismissGangPed();
    ClearLocationBlips();
    for (cChaseCar& car : chaseCars) car.Dismiss();
    for (cBarrel& barrel : barrels) barrel.ReleaseBarrel();
}

void cHES_A02::SetStateCleanUpForFailed() {
    // Death and arrest are armed together. Clearing both keeps the second from starting the
    // clean-up again during its wait.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_A02::CleanUpForFailed));
}

void cHES_A02::CleanUpForFailed() {
    RemoveEmail(kMailSender, kMailSubject, kMailBody);
    RestorePlayerSettings();
    ReleaseMissionEntities();
    // The world is tidied at once, but the result is reported 30 frames later.
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A02::SetStateToFailed)));
}

void cHES_A02::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cHES_A02::Failed)); }

void cHES_A02::Failed() {
    ClearCallbacks();
    // The player's own end comes first: wasted after the boat has gone down, he still gets the
    // plain (0, 0). Reason 3 and its text need a destroyed boat and a player neither wasted nor
    // busted.
    if (Player().IsWastedOrBusted() || boatDestroyed == 0) {
        EndMission(false, 0, 0);
    } else {
        EndMission(false, 3, kBoatDestroyedText);
    }
}

namespace {
// Ties the module's name to StartMission, which is therefore where each run begins and where the
// counters are reset.
cScriptModule<cHES_A02, &cHES_A02::StartMission> gModule("CHES_A02");
}  // namespace

void RegisterHesA02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesa02
