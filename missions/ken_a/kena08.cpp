/*
 * Runs a mission from loading to its pass or fail as a chain of states on one main process. The
 * player goes to a store against a single deadline, perhaps fetching a gun first, then forms
 * barricades and holds off waves of cars. Helper processes do the detailed work and report through
 * callback handles, whose handlers mostly just enter the next state. The flags failReason,
 * defenceStarted, arrivedLate and tripSkipUsed carry earlier events forward to later choices.
 * Passed and Failed both run CleanupMission before they report the result.
 */
#include "missions/ken_a/kena08.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

CKEN_A08 gKEN_A08("CKEN_A08");

// The cast is unchecked and relies on the module's main process being a cKEN_A08. A null process
// stays null through it.
kena08::cKEN_A08* KenA08Process() { return static_cast<kena08::cKEN_A08*>(gKEN_A08.MainProcess()); }

void RegisterKenA08Module() { kena::RegisterModule(kena08::kMissionId, gKEN_A08); }

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kStoreBlipKind = 1;
constexpr int32_t kStoreBlipColour = 7;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kDumpsterBlipKind = 4;
constexpr int32_t kDumpsterBlipColour = 11;
constexpr int32_t kDumpsterBlipRange = 6144;
constexpr int32_t kBlipScale = 4096;
constexpr int32_t kPickupQuantity = 1;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kWanderSpeed = 4096;
// Where the mission leaves the wanted limit and the ambient events it
// switched off for the defence.
constexpr int32_t kWantedLimitBack = 7;
// The two screens' fades, as the trip skip's fade takes them.
constexpr kena::sFadeScreens kBothScreens{true, true};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void ShowCentred(uint16_t textId) { PrintCentredText(textId, kCentredFont, kObjectiveFrames, kCentredColour); }
// The objective's second line, behind what the queue holds.
void ShowObjectiveAfter(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, false, true); }

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// Does nothing for a player on foot, so callers needn't ask first.
void StopPlayerCar() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
}

// One switch for the four kinds of event, so that what the defence turns off and what
// CleanupMission turns back on are the same set.
void SetAmbientEventsEnabled(bool on) {
    SetAmbientCriminalsEnabled(on);
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

}  // namespace

// --- start and the frame's watch --------------------------------------------

void cKEN_A08::Launch() {
    LoadMissionText(kena::FindModuleRow(kMissionId)->textTable);
    TripSkip().AddSkipPoint(kStorePoint, kTripSkipHeading);
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    // Reset before the OnEnterState call below, which reads failReason and defenceStarted. A 1
    // left in defenceStarted would arm the store-lost handler before the player had even set out.
    failReason = kFailNone;
    defenceStarted = 0;
    arrivedLate = 0;
    tripSkipUsed = 0;
    // A player out of play at a state entry takes the death path, which
    // reports (0, 0, 0): the pass and the delayed fails never run for him.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A08::PlayerDeadOrBusted), MVK_SCRIPT_FN(cKEN_A08::Failed));
    // The watch stands from the start: the models may take frames to come.
    OnEnterState();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToResourcesLoaded)));
}

// Arms the watches that hold across states: death and arrest, the trip skip while it is on offer,
// and loss of the store. When the player is already lost and not yet reported, it goes to Failed
// instead. The IsEntering test keeps an entry into Failed from asking for Failed again.
void cKEN_A08::OnEnterState() {
    if (kena::IsPlayerUp()) {
        kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kWhilePlayerUp,
                                MVK_SCRIPT_FN(cKEN_A08::PlayerDeadOrBusted),
                                MVK_SCRIPT_FN(cKEN_A08::PlayerDeadOrBusted));
        if (TripSkip().IsSkipAvailable()) {
            TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::TripSkipTriggered)));
        }
        // Distance from the store counts only during the defence, and only while no reason for
        // failing is set; on the journey the player is free to be far off.
        if (failReason == kFailNone && defenceStarted != 0) {
            distanceCheck.storeLost = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeStoreFirebombed));
        }
        return;
    }
    if (kena::IsPlayerLostUnreported() && !IsEntering(MVK_SCRIPT_FN(cKEN_A08::Failed))) {
        SetState(MVK_SCRIPT_FN(cKEN_A08::Failed));
    }
}

// Negative once the deadline has passed: a deadline of 1000 read at frame 1200 gives -200. Callers
// that turn this into a wait must raise it to a usable least value, as ReachStore and
// CreateBarricades do with std::max.
int32_t cKEN_A08::FramesToDeadline() const { return deadline - static_cast<int32_t>(ScriptFrameCounter()); }

void cKEN_A08::RemoveDumpsterBlip() { ClearMarker(dumpsterBlip); }

// The route was set up together with the blip, so it is cleared only if the blip is still held. A
// repeated call does nothing.
void cKEN_A08::RemoveStoreBlip() {
    if (!storeBlip.IsValid()) return;
    storeBlip.Clear();
    ClearGpsRoute(true);
}

void cKEN_A08::CreateStoreBlip() {
    // Creating a second marker would overwrite the handle to the first, which could then no longer
    // be cleared.
    if (storeBlip.IsValid()) return;
    storeBlip = CreateMarkerAtPosition(kStorePoint, kStoreBlipKind, 1);
    ConfigureMarker(storeBlip, kStoreBlipColour, 0, kBlipScale, 0);
    SetGpsRouteToLocation(kStorePoint, false, kTextStoreRoute, kRouteColour, storeBlip);
}

void cKEN_A08::CreateDumpsterBlip() {
    // Needs dumpsterGun to have been created, as the marker is attached to that pickup.
    if (dumpsterBlip.IsValid()) return;
    dumpsterBlip = CreateMarkerOnEntity(dumpsterGun, kDumpsterBlipKind, 1);
    ConfigureMarker(dumpsterBlip, kDumpsterBlipColour, 0, kBlipScale, 0);
    dumpsterBlip.SetRange(kDumpsterBlipRange);
}

// --- the opening and the way to the store -----------------------------------

void cKEN_A08::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cKEN_A08::ResourcesLoaded)); }

void cKEN_A08::ResourcesLoaded() {
    // The handle is set before Begin is entered, so the scene can report its end however soon that
    // comes.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToIntroCutsceneDone));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_A08::SetStateToIntroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_A08::IntroCutsceneDone)); }

void cKEN_A08::IntroCutsceneDone() {
    ShowCentred(kTextOpeningOver);
    // The meter is only zeroed here; BeginAttackWaves starts it. StoreFirebombed reads hitCount
    // even if the store is lost before the first wave, so it needs a clean zero from this point
    // on.
    storeMeter.active = 0;
    storeMeter.hitCount = 0;
    for (size_t i = 0; i < pickups.size(); ++i) {
        pickups[i] = creation::CreatePickup(kPickups[i].type, kPickups[i].point, kPickupQuantity, -1, 0);
        pickups[i].SetMoverBit0Inverse(1);
    }
    spawnOffArea.SetCentreSize(kNoSpawnCentre, kNoSpawnHalfSizes);
    spawnOffArea.SetSpawningOff(true);
    nodesOffArea.SetCentreSize(kNoSpawnCentre, kNoSpawnHalfSizes);
    nodesOffArea.SetNodesOff(true);
    carMonitor.Start(models[kCar67], models[kCar19], models[kCar9], models[kCar24], models[kCar2]);
    barricades.needsExit = 0;
    barricades.formedCount = 0;
    barricades.spotRadius.fill(cMissionUpdateBarricades::kSmallRadius);
    barricades.filled.fill(0);
    // Asked once and kept, so that the gun in the dumpster, the time limit and the state chosen at
    // the end agree with each other.
    const bool armed = cMissionAmmoChecker::IsPlayerArmed();
    if (!armed) {
        dumpsterArea.SetCentreRadius(kDumpsterPoint, kDumpsterRadius);
        dumpsterArea.Clear(false, false, true, false, false);
        dumpsterGun = creation::CreatePickup(kDumpsterGunType, kDumpsterPoint, kDumpsterGunAmount, -1, 0);
        dumpsterGun.CreateContainer(kDumpsterHeading);
        dumpsterGun.SetMoverBit0Inverse(1);
        timeLimit = kDumpsterJourneyFrames;
    } else {
        timeLimit = kJourneyFrames;
    }
    // Stored as a frame number, not a length, so the dumpster search and the drive share one
    // allowance. With a limit of 3000 set at frame 5000, the deadline is 8000; if the gun is found
    // at frame 7000, ReachStore has 1000 frames left.
    deadline = timeLimit + static_cast<int32_t>(ScriptFrameCounter());
    if (armed) {
        SetState(MVK_SCRIPT_FN(cKEN_A08::ReachStore));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A08::CollectGunFromDumpster));
    }
}

// The search ends on whichever comes first: the ammo checker's armed signal or the gun's
// collection, both leading to ReachStore, or the time limit, which goes to the distance test.
void cKEN_A08::CollectGunFromDumpster() {
    ShowObjective(kTextDumpster);
    CreateDumpsterBlip();
    ammoChecker.armed = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToReachStore));
    ammoChecker.SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo));
    WaitFrames(kDumpsterHurryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::DisplaySearchDumpsterWarning)));
    WaitFrames(timeLimit, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::CheckIfPlayerIsFarAway)));
    // A gun that could not be made counts as taken: the mission goes on to
    // the store rather than waiting for it for ever.
    OnCollectedOrDone(dumpsterGun, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToReachStore)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeDidntReachStore)));
}

void cKEN_A08::DisplaySearchDumpsterWarning() { ShowObjectiveAfter(kTextDumpsterHurry); }

void cKEN_A08::SetStateToReachStore() { SetState(MVK_SCRIPT_FN(cKEN_A08::ReachStore)); }

void cKEN_A08::ReachStore() {
    // When the pickup's own callback led here, the ammo checker may still be running, and its
    // armed signal would enter this state a second time.
    ammoChecker.ClearCallbacks();
    RemoveDumpsterBlip();
    CreateStoreBlip();
    ShowObjective(kTextGoToStore);
    ShowObjectiveAfter(kTextGoToStoreSecond);
    storeArrivalArea.SetCentreRadius(kStorePoint, kStoreArrivalRadius);
    // A deadline already reached runs out at the next frame.
    timeLimit = std::max(FramesToDeadline(), 1);
    incident.Start(models[kIncidentCar1], models[kIncidentCar2]);
    helpTextManager.SetState(MVK_SCRIPT_FN(cHelpTextManager::PlayerNotInVehicle));
    forceCamera.Start();
    Player().OnEnterArea(storeArrivalArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToStartBarricadeCutscene)));
    WaitFrames(kStoreHurryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::DisplayReachStoreWarning)));
    WaitFrames(timeLimit, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::CheckIfPlayerIsFarAway)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeDidntReachStore)));
}

void cKEN_A08::DisplayReachStoreWarning() { ShowObjectiveAfter(kTextStoreHurry); }

// Running out of time is not yet a failure. A player at kStoreRange or beyond fails after a short
// wait; one nearer goes straight into the defence, marked as late, without the scene at the store
// and without time for barricades.
void cKEN_A08::CheckIfPlayerIsFarAway() {
    RemoveDumpsterBlip();
    RemoveStoreBlip();
    const int32_t distance = Length(Sub(Player().GetPosition(), kStorePoint));
    if (distance >= kStoreRange) {
        SetState(MVK_SCRIPT_FN(cKEN_A08::WaitBeforeDidntReachStore));
        return;
    }
    arrivedLate = 1;
    BarricadeCutsceneFinished();
}

void cKEN_A08::SetStateToWaitBeforeDidntReachStore() { SetState(MVK_SCRIPT_FN(cKEN_A08::WaitBeforeDidntReachStore)); }

void cKEN_A08::WaitBeforeDidntReachStore() {
    RemoveDumpsterBlip();
    RemoveStoreBlip();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToDidntReachStore)));
}

// Entered as a state after the wait, so that a player wasted or busted by
// then takes the death path.
void cKEN_A08::SetStateToDidntReachStore() { SetState(MVK_SCRIPT_FN(cKEN_A08::DidntReachStore)); }

void cKEN_A08::DidntReachStore() {
    // Something else may have ended the mission during the wait. The first reason recorded stands.
    if (Player().IsWastedOrBusted() || failReason != kFailNone) return;
    failReason = kFailTooLate;
    SetState(MVK_SCRIPT_FN(cKEN_A08::Failed));
}

// --- the trip skip ----------------------------------------------------------

void cKEN_A08::TripSkipTriggered() { SetState(MVK_SCRIPT_FN(cKEN_A08::TripSkipFadeDown)); }

// The skip can come in either leg of the journey, so both blips and the ammo checker are dealt
// with here. Control is taken before the fade and given back in TripSkipFadeUp, after the warp, so
// the player can't drive off in the dark.
void cKEN_A08::TripSkipFadeDown() {
    RemoveDumpsterBlip();
    RemoveStoreBlip();
    ammoChecker.ClearCallbacks();
    // Read by CreateBarricades, which then gives a fixed time instead of what is left of the
    // journey.
    tripSkipUsed = 1;
    TakePlayerControl(0, 0);
    kena::FadeOutThen(*this, kFadeFrames, kBothScreens, MVK_SCRIPT_FN(cKEN_A08::TripSkipFadedDown));
}

void cKEN_A08::TripSkipFadedDown() { SetState(MVK_SCRIPT_FN(cKEN_A08::TripSkipWait)); }

void cKEN_A08::TripSkipWait() {
    TripSkip().WarpPlayer();
    WaitFrames(kTripSkipWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::TripSkipWaited)));
}

void cKEN_A08::TripSkipWaited() { SetState(MVK_SCRIPT_FN(cKEN_A08::TripSkipFadeUp)); }

void cKEN_A08::TripSkipFadeUp() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    // The scene is started by the end of the fade, not by the arrival area. That area is armed in
    // ReachStore, which hasn't run if the skip was taken during the dumpster search.
    kena::FadeInThen(*this, kFadeFrames, kBothScreens, MVK_SCRIPT_FN(cKEN_A08::SetStateToStartBarricadeCutscene));
}

// --- the scene at the store -------------------------------------------------

void cKEN_A08::SetStateToStartBarricadeCutscene() { SetState(MVK_SCRIPT_FN(cKEN_A08::StartBarricadeCutscene)); }

void cKEN_A08::StartBarricadeCutscene() {
    // A retry of the mission offers the trip skip from now on.
    TripSkip().SetSkipState(0);
    ClearAllObjectives();
    ClearObjective();
    RemoveStoreBlip();
    incident.SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::Cleanup));
    StopPlayerCar();
    midtro.finished = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToBarricadeCutsceneFinished));
    midtro.blips = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::CreateBlipsInCutscene));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cKEN_A08::CreateBlipsInCutscene() { barricades.CreateBlips(); }

void cKEN_A08::SetStateToBarricadeCutsceneFinished() { SetState(MVK_SCRIPT_FN(cKEN_A08::BarricadeCutsceneFinished)); }

// Entered as a state after the scene, but called directly by CheckIfPlayerIsFarAway for a late
// arrival, so it must not rely on the scene having run.
void cKEN_A08::BarricadeCutsceneFinished() {
    SetAmbientEventsEnabled(false);
    Player().SetWantedLevel(0, false, true, true);
    Player().SetMaxWantedLevel(0);
    // Set before the state change below, so that OnEnterState arms the store-lost handler on the
    // way in. It also tells CleanupMission that the wanted limit and ambient events need putting
    // back.
    defenceStarted = 1;
    distanceCheck.SetState(MVK_SCRIPT_FN(cMissionDistanceCheck::DoDistanceCheck));
    ShowCentred(kTextDefenceBegins);
    if (arrivedLate != 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A08::SetupAttackWaves));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A08::CreateBarricades));
    }
}

// --- the defence ------------------------------------------------------------

void cKEN_A08::CreateBarricades() {
    carMonitor.CheckIfPlayerIsInVehicle();
    ShowObjective(barricades.formedCount == 3 ? kTextThreeBarricades : kTextFewBarricades);
    // The scene can ask for these blips through midtro.blips; this call means they don't depend on
    // the scene having got that far.
    barricades.CreateBlips();
    barricades.SetState(MVK_SCRIPT_FN(cMissionUpdateBarricades::PlayerFormingBarricades));
    barricades.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToSetupAttackWaves));
    // Time saved on the journey is spent here, with a floor for those who cut it fine. If the
    // least were 600, 900 frames left would give 900 and 200 left would give 600. The limit chosen
    // must be longer than kBarricadeHurryBefore, which is taken off it for the warning below.
    timeLimit = tripSkipUsed != 0 ? kTripSkipBarricadeFrames : std::max(FramesToDeadline(), kLeastBarricadeFrames);
    // From here on a respray counts as losing the store, where on the journey it counted as not
    // reaching it.
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeStoreFirebombed)));
    WaitFrames(timeLimit, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToSetupAttackWaves)));
    WaitFrames(timeLimit - kBarricadeHurryBefore, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::DisplayHurryUp)));
}

void cKEN_A08::DisplayHurryUp() { ShowObjective(kTextBarricadeHurry); }

void cKEN_A08::SetStateToSetupAttackWaves() { SetState(MVK_SCRIPT_FN(cKEN_A08::SetupAttackWaves)); }

// Reached when the barricades are done, when their time is up, or directly by a late arrival. The
// helpers are therefore stopped here whatever state they are in, and blips that were never made
// are passed over.
void cKEN_A08::SetupAttackWaves() {
    ClearAllObjectives();
    ClearObjective();
    helpTextManager.ClearCallbacks();
    forceCamera.End();
    barricades.ClearCallbacks();
    for (Marker& blip : barricades.spotBlip) ClearMarker(blip);
    carMonitor.ClearCallbacks();
    waveIndex = 0;
    ShowCentred(kTextWavesBegin);
    WaitFrames(kWavePauseFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::BeginAttackWaves)));
}

void cKEN_A08::BeginAttackWaves() {
    // Started here and not in DoAttackWaves, which is entered again for later waves and would
    // start the meter afresh with them.
    storeMeter.Start();
    SetState(MVK_SCRIPT_FN(cKEN_A08::DoAttackWaves));
}

void cKEN_A08::SetStateToDoAttackWaves() { SetState(MVK_SCRIPT_FN(cKEN_A08::DoAttackWaves)); }

void cKEN_A08::DoAttackWaves() {
    // waveIndex picks both the car and its text, so it must be from 0 to kWaves - 1 on entry.
    // WaitBeforeNextAttackWave keeps to this by passing the mission instead of coming back here at
    // kWaves.
    const auto wave = static_cast<size_t>(waveIndex);
    waveCars[wave].Start(waveIndex, models[kWaveCar],
                         MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeNextAttackWave)));
    storeMeter.fireBombed = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeStoreFirebombed));
    ShowObjective(kTextWaves[wave]);
}

void cKEN_A08::SetStateToWaitBeforeNextAttackWave() {
    // A wave that ends as the player goes down doesn't move the mission on; the death watch
    // decides the end.
    if (Player().IsWastedOrBusted()) return;
    SetState(MVK_SCRIPT_FN(cKEN_A08::WaitBeforeNextAttackWave));
}

void cKEN_A08::WaitBeforeNextAttackWave() {
    waveCars[static_cast<size_t>(waveIndex)].Stop();
    // The store can still be lost in the pause between waves, or in the wait before the pass, so
    // the handler is set here too.
    storeMeter.fireBombed = MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToWaitBeforeStoreFirebombed));
    // Raised only after Stop has used it for the finished car. After wave 0 it is 1 and the next
    // wave follows a pause; after the last wave it equals kWaves and the pass is due.
    ++waveIndex;
    if (waveIndex >= kWaves) {
        WaitFrames(kPassWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToPassed)));
    } else {
        WaitFrames(kWavePauseFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToDoAttackWaves)));
    }
}

// --- the ends ---------------------------------------------------------------

void cKEN_A08::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cKEN_A08::Passed)); }

void cKEN_A08::Passed() {
    // Clean-up comes before the result. If the player turns out to be wasted or busted, the death
    // path follows and may clean up again through Failed, so CleanupMission has to stand being run
    // twice.
    CleanupMission();
    if (!kena::EndPassedUnlessWastedOrBusted()) EnterDeathPath();
}

void cKEN_A08::SetStateToWaitBeforeStoreFirebombed() { SetState(MVK_SCRIPT_FN(cKEN_A08::WaitBeforeStoreFirebombed)); }

void cKEN_A08::WaitBeforeStoreFirebombed() {
    // Fires are left burning through the wait and a closing scene; CleanupMission removes them
    // later by passing true.
    StopDefenceProcesses(false);
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToStoreFirebombed)));
}

// Entered as a state after the wait, so that a player wasted or busted by
// then takes the death path.
void cKEN_A08::SetStateToStoreFirebombed() { SetState(MVK_SCRIPT_FN(cKEN_A08::StoreFirebombed)); }

void cKEN_A08::StoreFirebombed() {
    if (Player().IsWastedOrBusted() || failReason != kFailNone) return;
    failReason = kFailStoreLost;
    for (cMissionEnemyCar& car : waveCars) {
        for (cMissionEnemy& man : car.men) man.Remove();
    }
    // The closing scene plays only if the store was hit and the player can't see it from where he
    // is. With hitCount at 0, as when he strayed too far before an attack landed, or with the
    // store in view, the mission fails at once.
    if (storeMeter.hitCount != 0 && !IsPointVisible(kStorePoint, kFailOutroViewRadius, kFirstPlayer)) {
        SetState(MVK_SCRIPT_FN(cKEN_A08::FailedStartOutro));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A08::Failed));
    }
}

void cKEN_A08::FailedStartOutro() {
    StopPlayerCar();
    failOutro.Start(MakeCallback(MVK_SCRIPT_FN(cKEN_A08::SetStateToFailed)));
}

void cKEN_A08::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cKEN_A08::Failed)); }

void cKEN_A08::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cKEN_A08::Failed)); }

void cKEN_A08::Failed() {
    CleanupMission();
    // A death or arrest leaves failReason at kFailNone unless another failure was recorded first,
    // and so reports no reason or text.
    switch (failReason) {
        case kFailStoreLost: EndMission(false, kena::kKindMissionReason, kTextStoreLost); return;
        case kFailTooLate: EndMission(false, kena::kKindMissionReason, kTextTooLate); return;
        default: EndMission(false, kena::kKindNone, 0); return;
    }
}

// Runs twice when the store is lost, first at the start of the wait and again from CleanupMission,
// so its steps must bear repeating.
void cKEN_A08::StopDefenceProcesses(bool removeFires) {
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    distanceCheck.ClearCallbacks();
    storeMeter.Stop(removeFires);
    barricades.ClearCallbacks();
    for (Marker& blip : barricades.spotBlip) ClearMarker(blip);
    carMonitor.Cleanup();
    helpTextManager.ClearCallbacks();
    forceCamera.End();
    for (cMissionEnemyCar& car : waveCars) {
        car.Stop();
        // Cars of waves that never came have no vehicle to let go.
        if (!car.vehicle.IsValid()) continue;
        car.vehicle.SetTargetable(true);
        car.vehicle.DriveWander(true, kWanderMode, kWanderSpeed);
        // Comes last, since the orders above go through this handle. The car is left driving in
        // the world instead of being removed. Its men are still reached through the car object, as
        // StoreFirebombed does after this.
        car.vehicle.Reset();
    }
}

void cKEN_A08::GiveBackScenes() {
    // An end inside a scene leaves its people behind.
    intro.ClearCallbacks();
    intro.ReleaseBookend();
    midtro.ClearCallbacks();
    failOutro.ClearCallbacks();
    failOutro.RemoveMan();
}

void cKEN_A08::CleanupMission() {
    // Goes first, so that a wait or signal still pending can't start a new state while things are
    // being taken down.
    ClearCallbacks();
    StopDefenceProcesses(true);
    incident.SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::Cleanup));
    ammoChecker.ClearCallbacks();
    // The two areas are set up only after the intro. A mission that ends sooner has nothing to
    // switch back on.
    if (nodesOffArea.IsValid()) nodesOffArea.SetNodesOff(false);
    if (spawnOffArea.IsValid()) spawnOffArea.SetSpawningOff(false);
    RemoveStoreBlip();
    RemoveDumpsterBlip();
    // Left in the world, no longer the script's.
    for (Pickup& pickup : pickups) {
        if (pickup.IsValid()) pickup.Reset();
    }
    if (dumpsterGun.IsValid()) dumpsterGun.Reset();
    // An end on the journey never changed these settings, so they are left as they were.
    if (defenceStarted != 0) {
        SetAmbientEventsEnabled(true);
        Player().SetMaxWantedLevel(kWantedLimitBack);
    }
    GiveBackScenes();
}

}  // namespace kena08
