/*
 * Runs a race mission in which the player does not compete himself but has to get one racer, bao,
 * over the line first and then come near him. Control passes through states: the drive to the
 * start, the grid scene, the race watch, then a won, lost or dead ending. Each step hands the next
 * to a callback from a timer, a fade, an area or a race event. The shared race object links the
 * racers, their monitors and the display, so SetUpRace has to fill it before a racer joins. The
 * endings switch the ambient traffic back on before they report through End.
 */
#include "missions/jao/JaoA02.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "platform/base/EnginePlatform.h"
#include "script/library/FadeOutAndFadeIn.h"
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
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa02 {

// SetUpRace uses this one table both as the checkpoints and as the nodes, with different counts.
// BAOLOST_Setup also takes entry 9 for its camera, so inserting or moving a point shifts that shot
// as well.
const std::array<sFixedVector, kCheckpoints> kCourse{{
    {1529569, -788766, 0},
    {2071224, -787537, 0},
    {2088837, -746496, 0},
    {2088591, -471736, 0},
    {2089041, 516956, 0},
    {2061025, 532152, 0},
    {793436, 527032, 0},
    {776273, 488366, 0},
    {768819, 89292, 0},
    {768532, -655605, 0},
    {767590, -752640, 0},
}};

// Two staggered columns: y alternates between about -767000 and -799000 while x falls from slot to
// slot. Each slot needs its entry in kGridHeadings.
const std::array<sFixedVector, kGridSlots> kGrid{{
    {808386, -767508, 0},
    {798392, -799293, 0},
    {778158, -767016, 0},
    {768737, -799047, 0},
    {747847, -767959, 0},
}};

const std::array<int32_t, kGridSlots> kGridHeadings{90, 90, 90, 90, 90};

namespace {

constexpr const char* kTextTable = "JAO_A02";

constexpr uint16_t kGoText = 134;
constexpr uint16_t kGpsText = 1329;
constexpr uint16_t kToStartCentred = 1330;
constexpr uint16_t kRaceCentred = 1331;
constexpr uint16_t kToStartText = 1332;
constexpr uint16_t kGetInCarText = 1333;
constexpr uint16_t kRaceHudText = 1334;
constexpr uint16_t kFollowText = 1335;
constexpr uint16_t kBaoLeadsText = 1336;
constexpr uint16_t kBaoBehindText = 1337;
constexpr uint16_t kAllRetiredText = 1338;
constexpr uint16_t kFirstTakenOutText = 1339;
constexpr uint16_t kFinalLapLeadText = 1340;
constexpr uint16_t kFinalLapBehindText = 1341;
constexpr uint16_t kGoToBaoText = 1342;
constexpr uint16_t kBaoWonText = 1343;
constexpr uint16_t kBaoLostObjective = 1344;

constexpr int32_t kTextFrames = 210;
constexpr int32_t kGoToBaoFrames = 300;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kQuickFadeFrames = 5;
constexpr int32_t kSetRightFrames = 30;
constexpr int32_t kUpdateFrames = 5;
constexpr int32_t kPassWaitFrames = 30;
constexpr int32_t kLostEndFrames = 120;
constexpr int32_t kLostCameraFrames = 5;
constexpr int32_t kLostFadeInFrames = 10;
// Compared with baoMonitor.stuckCount in DORACE_Update; at this count Bao's car is set right
// behind a fade.
constexpr int32_t kStuckChecks = 3;
constexpr int32_t kTolerance = 4096;

constexpr sFixedVector kGpsPoint{1105797, -532684, 0};
constexpr int32_t kStartMarkerRadius = 20480;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kStartHeading = 150;
constexpr int32_t kHandlingProfile = 17;

constexpr int32_t kGoFont = 5;
constexpr int32_t kGoY = 334;
constexpr int32_t kGoFrames = 30;
constexpr int32_t kGoWidth = 1024;
constexpr int32_t kGoSound = 701;

constexpr int32_t kDriverKind = 1;
constexpr int32_t kBaoKind = 6;
constexpr int32_t kBaoLook = 1;
constexpr int32_t kGridSceneHealth = 100;

// Set whenever the player gets into a car during DORACE, whether or not the rivals have been
// provoked; kOnFootPercent replaces it when he gets out.
constexpr int32_t kProvokedPercent = 5;
constexpr int32_t kOnFootPercent = 150;
constexpr int32_t kFirstRivalSpeed = 105;
constexpr int32_t kLowestRivalSpeed = 103;

constexpr sFixedVector kBaoDrivePoint{839352, -695296, 0};
constexpr uint32_t kBaoDriveFlags = 33;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kBaoFinishMph = 40;
// Offsets from the finish point before they are turned by race.finishPropHeading, so the shot
// follows the heading if that is changed.
constexpr sFixedVector kLostCameraFrom{0, -40960, 102400};
constexpr sFixedVector kLostCameraTo{0, -36864, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// A PDA game screen (an app above 51) holds the won state back.
bool IsGameScreenOpen() { return GetCurrentPdaApp() > kPdaHighApp; }

int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

}  // namespace

// --- the race's tuning -----------------------------------------------------------------

void SetUpRace(sRace& race) {
    // Only pointers to the tables are stored, which works because the tables are constants that
    // live as long as the program. The values are the calm first phase of the race; ProvokeRace
    // later overwrites some of them.
    race.checkpoints = kCourse.data();
    race.nodes = kCourse.data();
    race.gridPositions = kGrid.data();
    race.gridHeadings = kGridHeadings.data();
    race.checkpointCount = kCheckpointsPerLap;
    race.nodeCount = kCheckpoints;
    race.finishPropHeading = 180;
    race.normalSpeed = MphToSpeed(110);
    race.normalDriveFlags = 512;
    race.resumeNearReference = 61440;
    race.resumeNearBehind = 0;
    race.referenceJitter = 0;
    race.behindJitter = 0;
    race.slowSpeed = MphToSpeed(60);
    race.slowDriveFlags = 0;
    race.leadOverReference = 122880;
    race.leadOverBehind = 122880;
    race.defaultSpeed = MphToSpeed(65);
    race.defaultDriveFlags = 512;
    race.spreadMin = 69632;
    race.spreadMax = 73728;
    race.spreadSpeedFactor = 2457;
    race.minimumSpeed = MphToSpeed(50);
    race.avoidanceMargin = 12;
    race.rubberBanding = 1;
    race.laps = kLaps;
}

// Raises the default speed from 65 to 72 but lowers the minimum from 50 to 30, and widens the
// spread range from 69632..73728 to 40960..90112. normalSpeed is left alone, because
// DORACE_RivalTakenOut steps it down separately.
void ProvokeRace(sRace& race) {
    race.defaultSpeed = MphToSpeed(72);
    race.defaultDriveFlags = 512;
    race.spreadMin = 40960;
    race.spreadMax = 90112;
    race.spreadSpeedFactor = 3686;
    race.minimumSpeed = MphToSpeed(30);
}

// Zero means that no rival has been taken out yet. Successive calls give 105, 104, 103 and then
// 103 again, with setSpeed true only for 104 and 103. The race therefore keeps its 110 after the
// first loss, goes to 104 after the second and to 103 after the third, and stays there.
int32_t NextRivalSpeed(int32_t current, bool& setSpeed) {
    setSpeed = false;
    if (current == 0) return kFirstRivalSpeed;
    if (current - 1 < kLowestRivalSpeed) return current;
    setSpeed = true;
    return current - 1;
}

// The mission owns mFade, which PASSED hands to StartFadeOutAndFadeIn; deleting a null pointer
// does nothing.
cJAO_A02::~cJAO_A02() { delete mFade; }

// --- start and the hook ------------------------------------------------------------------

void cJAO_A02::Launch() {
    // The requests are all made before OnModelsLoaded is armed, and the intro starts only from
    // that callback, so the later creation of cars can count on the models. Nodes and spawning in
    // the race area go off here already, well before the grid is filled.
    LoadMissionText(kTextTable);
    gridSceneCarModel.Request(kGridSceneCarModel);
    for (int32_t k = 0; k < kRivals; ++k) rivalCarModels[k].Request(kRivalCarModels[k]);
    baoCarModel.Request(kBaoCarModel);
    heldModel.Request(kHeldModel);
    raceArea.SetCentreSize(kRaceAreaCentre, kRaceAreaHalf);
    raceArea.SetNodesOff(true);
    raceArea.SetSpawningOff(true);
    NameEndPaths(MVK_SCRIPT_FN(cJAO_A02::MISSION_FAILED), MVK_SCRIPT_FN(cJAO_A02::PASSED_TimerWait),
                 MVK_SCRIPT_FN(cJAO_A02::BAOLOST_FadeIn), MVK_SCRIPT_FN(cJAO_A02::FAILED_BAODEAD_FadedOut));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::Init_ResourcesLoaded)));
}

// Arms the two player callbacks for whichever state is being entered, so the states need not do it
// themselves. The death callback is armed only while the player is valid and alive.
void cJAO_A02::OnEnterState() {
    if (IsPlayerUp()) Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GLOBAL_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GLOBAL_PlayerBusted)));
}

void cJAO_A02::End(bool passed, uint32_t kind, uint32_t textId) {
    EndMission(passed, kind, textId);
}

// Sets each switch outright instead of restoring a saved value, since a failure can come here
// before DORACE has switched anything off. A switch added to DORACE needs its counterpart here.
void cJAO_A02::SwitchAmbientBackOn() {
    SetMolotovStationsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetPropOption(1);
}

bool cJAO_A02::IsBaoDriverUp() const { return bao.racer.ped.IsValid() && bao.racer.ped.IsAlive(); }

// --- up to the race ------------------------------------------------------------------------

void cJAO_A02::Init_ResourcesLoaded() {
    // Drops what Launch left armed. The done callback is filled before the intro is started, so
    // the intro has somewhere to report from its first step.
    ClearCallbacks();
    intro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::Init_IntroDone));
    intro.SetState(MVK_SCRIPT_FN(cIntro::BEGIN));
}

void cJAO_A02::Init_IntroDone() { SetState(MVK_SCRIPT_FN(cJAO_A02::GOTOSTART)); }

// There are two ways on to GRIDSCENE: driving into the marker, or getting into a car while already
// inside it. The marker is created first because the GPS route and the area watch both take it.
void cJAO_A02::GOTOSTART() {
    startMarker = CreateMarkerAtPosition(kStartMarker, 1, 1);
    PrintCentredText(kToStartCentred, 0, kTextFrames, 1);
    PrintObjective(kToStartText, kTextFrames, true, true);
    SetGpsRouteToLocation(kGpsPoint, false, kGpsText, kGpsColour, startMarker);
    startMarker.SetRadius(kStartMarkerRadius);
    Player().OnEnterArea(startMarker, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GOTOSTART_AtDest)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GOTOSTART_PlayerEntersVehicle)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GOTOSTART_PlayerExitsVehicle)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GOTOSTART_CleanUp)));
}

void cJAO_A02::GOTOSTART_AtDest() {
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cJAO_A02::GRIDSCENE));
        return;
    }
    PrintObjective(kGetInCarText, kTextFrames, true, true);
}

void cJAO_A02::GOTOSTART_PlayerEntersVehicle() {
    playerCar.Assign(Player().GetVehicle());
    if (!playerCar.IsValid()) return;
    playerCar.SetSelfRighting(true);
    if (playerCar.GetModelIndex() == kHandlingModel) playerCar.SetHandling(kHandlingProfile);
    // Covers the player who walked into the marker: GOTOSTART_AtDest only told him to get a car,
    // so getting into one here has to start the grid scene.
    if (startMarker.IsValid() && startMarker.ContainsEntity(Player().GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cJAO_A02::GRIDSCENE));
    }
}

// The handle is kept, so GOTOSTART_CleanUp still finds the car the player left and can release it.
void cJAO_A02::GOTOSTART_PlayerExitsVehicle() {
    if (playerCar.IsValid()) playerCar.SetSelfRighting(false);
}

// Undoes what the state put on the car and the map. The handle is emptied here, and DORACE assigns
// it afresh from the car the player then sits in.
void cJAO_A02::GOTOSTART_CleanUp() {
    if (playerCar.IsValid()) {
        playerCar.SetSelfRighting(false);
        playerCar.Reset();
    }
    if (startMarker.IsValid()) startMarker.Clear();
    ClearGpsRoute(true);
}

// The scene does the timing and calls back for the work: first the race is created, then started,
// then the mission moves on. The callbacks and the first countdown text have to be in place before
// Begin is entered.
void cJAO_A02::GRIDSCENE() {
    gridScene.createRace = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GRIDSCENE_CreateRace));
    gridScene.startRace = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GRIDSCENE_StartRace));
    gridScene.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::GRIDSCENE_Done));
    gridScene.nextCountdownText = kFirstCountdownText;
    gridScene.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// Each failure ends the set-up early and leaves the racer out: without a car there is no driver,
// and without a driver or a place in the race nothing is put on the grid. The other racers are
// created regardless.
void cJAO_A02::CreateGridSceneRacer() {
    gridScene.car.Assign(creation::CreateVehicle(gridSceneCarModel, 0, -1, 0));
    if (!gridScene.car.IsValid()) return;
    gridScene.driver.Assign(creation::CreatePedInVehicle(kDriverKind, gridScene.car, 0, 0, 0));
    gridScene.car.SetHealth(kGridSceneHealth);
    if (!gridScene.driver.IsValid()) return;
    gridScene.driver.SetAltAnimations(true);
    if (gridScene.racer.Join(race, gridScene.driver)) gridScene.racer.PlaceOnGrid(true);
}

void cJAO_A02::GRIDSCENE_CreateRace() {
    // Comes first because Join and Create both work on the race, whose grid, course and speeds are
    // filled here.
    SetUpRace(race);
    CreateGridSceneRacer();
    for (int32_t k = 0; k < kRivals; ++k) {
        rivals[k].Create(race, kDriverKind, 0, kRivalCarModels[k], false);
        rivals[k].avoidanceMarginEnabled = 0;
        rivalMonitors[k].Attach(rivals[k], true);
    }
    bao.Create(race, kBaoKind, kBaoLook, kBaoCarModel, true);
    bao.interpolateRecovery = 1;
    bao.avoidanceMarginEnabled = 0;
    baoMonitor.Attach(bao, false);
    // Read only after Create, since the index comes with Bao's entry into the race. It makes him
    // the racer the race's reference distances are measured against.
    race.referenceRacerIndex = bao.racer.index;
    // The grid's stop hands each driver an idle task, on which he climbs
    // out before the start; a braking stop keeps the cars held with their
    // drivers in them.
    for (cNpcRacer& rival : rivals) rival.vehicle.BringToStop(false);
    bao.vehicle.BringToStop(false);
    if (gridScene.car.IsValid()) gridScene.car.BringToStop(false);
}

void cJAO_A02::GRIDSCENE_StartRace() {
    // Half the text's width is taken from 512, the middle of the 1024 wide screen: a text 200 wide
    // starts at 412.
    ShowCountdownText(kGoText, 512 - GetTextWidth(kGoFont, kGoText) / 2, kGoY, kGoFont, kGoWidth, kGoFrames);
    PlaySound(kGoSound, 127, 13, false, 0, 63);
    // The clock and the places are set before onRaceStart is posted, so its listeners find a race
    // that is already running.
    race.startFrame = ScriptFrameCounter();
    race.timerRunning = 1;
    UpdateRacePlaces(race, true);
    PostEvent(race.onRaceStart);
    // The player is put on the start point again whatever he did during the scene: with his car if
    // he sits in one, otherwise on foot if he is alive.
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        vehicle.SetPosition(kStartMarker, 0, 1);
        vehicle.SetHeading(kStartHeading);
    } else if (IsPlayerUp()) {
        Player().SetPosition(kStartMarker, 1);
        Player().SetHeading(kStartHeading);
    }
}

void cJAO_A02::GRIDSCENE_Done() { SetState(MVK_SCRIPT_FN(cJAO_A02::DORACE)); }

void cJAO_A02::GLOBAL_PlayerDead() { SetState(MVK_SCRIPT_FN(cJAO_A02::MISSION_FAILED)); }
void cJAO_A02::GLOBAL_PlayerBusted() { SetState(MVK_SCRIPT_FN(cJAO_A02::MISSION_FAILED)); }

void cJAO_A02::MISSION_FAILED() {
    if (MissionFrame().HasReported()) return;
    SwitchAmbientBackOn();
    ShowRaceHud(false);
    End(false, 0, 0);
}

// --- the race display and the clean-up --------------------------------------------------

void cJAO_A02::ShowRaceHud(bool show) {
    // Showing may be repeated, and DORACE_BaoChangesPlaces does so at every change of place. The
    // lap counter is therefore created only when missing, and the old text is removed before its
    // handle is overwritten. The text scale goes back to 1.0 so that later texts are not drawn at
    // 1.5.
    cRacer& tracker = bao.racer;
    if (show) {
        if (!tracker.lapCounter.Exists()) tracker.CreateLapCounter();
        tracker.ShowPlace(true);
        RemoveScriptText(raceText);
        const bool phone = IsPhoneDevice();
        SetTextScaleByDevice(1.5f, 1.5f);
        raceText = ShowCountdownText(kRaceHudText, cRacer::HudX(GetScreenWidth(), GetScreenHeight()),
                                     phone ? 236 : 196, 0, 1024, 0);
        SetTextScale(1.0f);
        return;
    }
    tracker.ShowPlace(false);
    RemoveScriptText(raceText);
    if (tracker.lapCounter.Exists()) tracker.lapCounter.Destroy();
    ClearCentredText();
}

// The monitors let go before the racers they watch are removed. The callers on the finished paths
// run this while the picture is dark, so the cars are not seen to vanish.
void cJAO_A02::CleanupRace() {
    baoMonitor.Release();
    for (cRacerMonitor& monitor : rivalMonitors) monitor.Release();
    bao.Remove(true);
    for (cNpcRacer& rival : rivals) {
        if (rival.racer.InRace()) rival.Remove(true);
    }
    ShowRaceHud(false);
}

// May run twice, at Bao's checkpoint 4 and at the first rival taken out; the second run writes the
// same tuning again. keepOrder is cleared before DRIVE is entered, so the state starts without the
// old order. The rivals' cars get the avoidance margin here, which GRIDSCENE_CreateRace had left
// off; Bao's stays off.
void cJAO_A02::ProvokeRivals() {
    ProvokeRace(race);
    if (bao.driving != 0) {
        bao.keepOrder = 0;
        bao.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    }
    for (cNpcRacer& rival : rivals) rival.avoidanceMarginEnabled = 1;
    for (cRacerMonitor& monitor : rivalMonitors) {
        if (monitor.car.IsValid() && monitor.car.IsAlive() && monitor.racer != nullptr) {
            monitor.car.SetAvoidanceMargin(race.avoidanceMargin);
        }
    }
}

// On a picture that is already dark the handler is called directly, inside this call, instead of
// after a fade. Callers must therefore set their flags before calling. If the receiver no longer
// exists, nothing is called.
void cJAO_A02::FadeOutAndCall(int32_t frames, const sCallbackHandle& handle) {
    if (!IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut(GetPlayer(0), frames, handle, true, true);
        return;
    }
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

// --- the race ------------------------------------------------------------------------------

void cJAO_A02::DORACE() {
    PrintCentredText(kRaceCentred, 0, kTextFrames, 1);
    PrintObjective(kFollowText, kTextFrames, true, true);
    ShowRaceHud(true);
    playerCar.Assign(Player().GetVehicle());
    SetMolotovStationsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetPropOption(0);
    retiredRivals = 0;
    baoLeading = 0;
    provoked = 0;
    flippedRecovery = 0;
    baoRecovery = 0;
    messageHold = 0;
    SubscribeEvent(race.onRacerRetired, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_RacerRetires)));
    SubscribeEvent(race.onRacerFinished, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_RacerFinishes)));
    SubscribeEvent(bao.racer.onChangedPlaces, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_BaoChangesPlaces)));
    SubscribeEvent(bao.racer.onCheckpoint, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_BaoMakesProgress)));
    rivalTakenOut = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_RivalTakenOut));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_PlayerExitsVehicle)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_PlayerEntersVehicle)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_CleanUp)));
    // Bao out of the race before the watch began (never made, or gone on
    // the grid) would leave the race without its end: it fails as his
    // death does.
    if (!bao.racer.InRace() || bao.racer.retired != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A02::FAILED_BAODEAD));
        return;
    }
    // A player who already sits in his car gets no enter event, so the handler is called by hand
    // to set the car's proofs and mode.
    if (Player().GetVehicle().IsValid()) DORACE_PlayerEntersVehicle();
    DORACE_Update();
}

void cJAO_A02::DORACE_Update() {
    UpdateRacePlaces(race, true);
    // Armed before the checks, so an early return cannot stop the loop.
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_Update)));
    // One recovery at a time: a second would start another fade and lock over the first. The
    // places are still updated meanwhile, and a flipped car found while Bao is being set right is
    // dealt with on a later round.
    if (flippedRecovery != 0 || baoRecovery != 0) return;
    if (baoMonitor.stuckCount >= kStuckChecks) {
        baoRecovery = 1;
        Player().SetControlLock(0, 1);
        FadeOutAndCall(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_BaoStuckFadedOut)));
        return;
    }
    const Vehicle vehicle = Player().GetVehicle();
    if (Player().IsParam855Clear() && vehicle.IsValid() && vehicle.IsAlive() && vehicle.IsFlipped()) {
        flippedRecovery = 1;
        Player().SetControlLock(0, 1);
        FadeOutAndCall(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_FlippedFadedOut)));
    }
}

void cJAO_A02::DORACE_BaoStuckFadedOut() {
    if (bao.vehicle.IsValid() && bao.vehicle.IsAlive()) {
        bao.vehicle.SetRotation(0, 0, 0);
        // Cleared here because a count still at 3 would start the fade again on the first update
        // after the recovery.
        baoMonitor.stuckCount = 0;
        bao.Recover(0);
    }
    // Outside the check on purpose: the controls are locked and the picture is dark, and this wait
    // leads to the step that ends both, even if Bao's car is gone.
    WaitFrames(kSetRightFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_BaoStuckSetRight)));
}

void cJAO_A02::DORACE_FlippedFadedOut() {
    // Read again, since the player may have left or lost the car during the fade. The wait below
    // runs in either case, so the picture comes back.
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        vehicle.SetPosition(vehicle.GetPosition(), 1, 1);
        if (bao.racer.ped.IsValid()) vehicle.TurnToFaceEntity(bao.racer.ped);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    WaitFrames(kSetRightFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::DORACE_FlippedSetRight)));
}

void cJAO_A02::DORACE_BaoStuckSetRight() {
    baoRecovery = 0;
    Player().SetControlLock(1, 1);
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
}

void cJAO_A02::DORACE_FlippedSetRight() {
    flippedRecovery = 0;
    Player().SetControlLock(1, 1);
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
}

// Leaving DORACE in the middle of a recovery would strand the player with locked controls and a
// dark picture, so both are undone here. With neither flag set there is nothing to undo.
void cJAO_A02::DORACE_CleanUp() {
    if (flippedRecovery == 0 && baoRecovery == 0) return;
    flippedRecovery = 0;
    baoRecovery = 0;
    Player().SetControlLock(1, 1);
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
}

void cJAO_A02::DORACE_PlayerEntersVehicle() {
    playerCar.Assign(Player().GetVehicle());
    if (!playerCar.IsValid()) return;
    if (playerCar.GetModelIndex() == kHandlingModel) playerCar.SetHandling(kHandlingProfile);
    playerCar.SetMode(0);
    playerCar.SetProofs(false, false, true, false, false, true, false, false, false);
    Player().SetPercentParam(kProvokedPercent);
}

// Puts back the third proof, while the sixth stays set on the car that is left behind. The handle
// is emptied last, as the calls before it need it.
void cJAO_A02::DORACE_PlayerExitsVehicle() {
    if (!playerCar.IsValid()) return;
    playerCar.SetMode(1);
    playerCar.SetProofs(false, false, false, false, false, true, false, false, false);
    playerCar.Reset();
    Player().SetPercentParam(kOnFootPercent);
}

// The event is for the whole race and does not name the racer, so Bao's own flag is asked first.
// The == below lets the message appear only once.
void cJAO_A02::DORACE_RacerRetires() {
    if (bao.racer.retired != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A02::FAILED_BAODEAD));
        return;
    }
    if (++retiredRivals == kRivals) PrintObjective(kAllRetiredText, kTextFrames, true, true);
}

// The first racer over the line decides: if Bao's flag is not set by then, another was faster and
// the race is lost.
void cJAO_A02::DORACE_RacerFinishes() {
    if (bao.racer.finished != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A02::BAOWON));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A02::BAOLOST));
}

// Place 0 is the lead. baoLeading remembers the last message, so falling from place 1 to 2 prints
// nothing. The display is refreshed even when the message is held back.
void cJAO_A02::DORACE_BaoChangesPlaces() {
    ShowRaceHud(true);
    if (Frame() < messageHold || retiredRivals > 2) return;
    if (baoLeading != 0 && bao.racer.place > 0) {
        PrintObjective(kBaoBehindText, kTextFrames, true, true);
        baoLeading = 0;
    } else if (baoLeading == 0 && bao.racer.place == 0) {
        PrintObjective(kBaoLeadsText, kTextFrames, true, true);
        baoLeading = 1;
    }
}

void cJAO_A02::DORACE_BaoMakesProgress() {
    const cRacer& tracker = bao.racer;
    if (provoked == 0 && tracker.checkpoint == 4 && tracker.lapsDone == 0) ProvokeRivals();
    // The last checkpoint of the final lap; with three laps that is lapsDone 2. Rubber banding
    // ends here, and the rivals still driving enter DRIVE again without their old order.
    if (tracker.lapsDone == race.laps - 1 && tracker.checkpoint == race.checkpointCount - 1) {
        race.rubberBanding = 0;
        for (cNpcRacer& rival : rivals) {
            if (rival.driving == 0) continue;
            rival.keepOrder = 0;
            rival.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
        }
    }
    // From here on only the start of a lap counts. With the rivals all retired Bao is finished
    // there, without driving the remaining laps.
    if (tracker.checkpoint != 0) return;
    if (retiredRivals == kRivals) {
        bao.racer.Finish();
        return;
    }
    if (tracker.lapsDone == race.laps - 1) {
        PrintObjective(tracker.place == 0 ? kFinalLapLeadText : kFinalLapBehindText, kTextFrames, true, true);
        // Keeps DORACE_BaoChangesPlaces from printing over the final lap message.
        messageHold = Frame() + kMessageHoldFrames;
    }
}

void cJAO_A02::DORACE_RivalTakenOut() {
    // Zero also marks the first rival taken out, so the message appears once.
    if (rivalSpeed == 0) {
        PrintObjective(kFirstTakenOutText, kTextFrames, true, true);
        provoked = 1;
        ProvokeRivals();
    }
    bool setSpeed = false;
    rivalSpeed = NextRivalSpeed(rivalSpeed, setSpeed);
    if (setSpeed) {
        race.normalSpeed = MphToSpeed(rivalSpeed);
        race.normalDriveFlags = 512;
    }
}

// --- won and passed ----------------------------------------------------------------------

void cJAO_A02::BAOWON() {
    // Bao can still die after winning, so his death is watched until the player has reached him.
    // The update is called directly and then arms itself for every frame.
    PrintObjective(kBaoWonText, kTextFrames, true, true);
    wonTimer = Frame() + kWonWaitFrames;
    if (bao.racer.ped.IsValid()) bao.racer.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOWON_BaoDead)));
    BAOWON_Update();
}

void cJAO_A02::BAOWON_Update() {
    UpdateRacePlaces(race, true);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOWON_Update)));
    // Asked before the timer, which is thus not used up while a game screen is open; the step
    // follows once the screen is closed.
    if (IsGameScreenOpen()) return;
    // Zero means the step is done, so the watch is set up once. With a timer of 1060 it runs at
    // frame 1061 at the earliest.
    if (wonTimer == 0 || wonTimer >= Frame()) return;
    wonTimer = 0;
    if (!IsBaoDriverUp()) return;
    Area near;
    near.SetCentreRadius(bao.racer.ped.GetPosition(), kNearBao);
    if (!near.ContainsEntity(Player().GetEntity(), kTolerance)) {
        PrintObjective(kGoToBaoText, kGoToBaoFrames, true, true);
    }
    Player().OnNearEntity(bao.racer.ped, kNearBao, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOWON_Nearby)));
}

void cJAO_A02::BAOWON_Nearby() {
    // The watch posts at every test while the player is near, so a closed
    // app lets the next one through.
    if (IsGameScreenOpen()) return;
    SetState(MVK_SCRIPT_FN(cJAO_A02::PASSED));
}

void cJAO_A02::BAOWON_BaoDead() { SetState(MVK_SCRIPT_FN(cJAO_A02::FAILED_BAODEAD)); }

void cJAO_A02::PASSED() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    // Filled before the fade starts, because the scene calls setup and done from it. CleanupRace
    // runs from setup, so Bao's car is still there to drive off while the picture darkens.
    finishScene.setup = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::PASSED_SetupScene));
    finishScene.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A02::PASSED_Done));
    StartFadeOutAndFadeIn(mFade, finishScene.MakeCallback(MVK_SCRIPT_FN(cFinishScene::IntroSetup)),
                          finishScene.MakeCallback(MVK_SCRIPT_FN(cFinishScene::IntroFinished)), 0, 1, kFadeFrames);
    if (bao.vehicle.IsValid() && bao.vehicle.IsAlive()) {
        bao.vehicle.DriveToPosition(kBaoDrivePoint, false, true, kBaoDriveFlags, kDriveSpeed, kDriveValue);
        bao.vehicle.SetDriveSpeed(MphToSpeed(kBaoFinishMph));
    }
}

void cJAO_A02::PASSED_SetupScene() { CleanupRace(); }

void cJAO_A02::PASSED_Done() { WaitFrames(kPassWaitFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::PASSED_TimerWait))); }

void cJAO_A02::PASSED_TimerWait() {
    SwitchAmbientBackOn();
    End(true, 0, 0);
}

// --- lost and Bao dead -------------------------------------------------------------------

void cJAO_A02::BAOLOST() {
    // The waits run side by side: the update every frame, and the end after 120 frames on either
    // branch. A player already near the finish only gets the text; otherwise the picture cuts to
    // the finish.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_Update)));
    UpdateRacePlaces(race, true);
    Area finish;
    finish.SetCentreRadius(kFinishPoint, kNearBao);
    if (finish.ContainsEntity(Player().GetEntity(), kTolerance)) {
        PrintObjective(kBaoLostObjective, kTextFrames, true, true);
    } else {
        FadeOutAndCall(kQuickFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_Setup)));
    }
    WaitFrames(kLostEndFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_End)));
}

void cJAO_A02::BAOLOST_Update() {
    UpdateRacePlaces(race, true);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_Update)));
}

void cJAO_A02::BAOLOST_Setup() {
    TakePlayerControl(0, 0);
    ShowRaceHud(false);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    PrintObjective(kBaoLostObjective, kTextFrames, true, true);
    if (const Vehicle vehicle = Player().GetVehicle(); vehicle.IsValid()) vehicle.BringToStop(true);
    sFixedVector from{};
    sFixedVector to{};
    RotatePointAroundZ(kLostCameraFrom, race.finishPropHeading, from);
    RotatePointAroundZ(kLostCameraTo, race.finishPropHeading, to);
    // With the heading of 180 the offsets turn round: the camera stands near y -614645 at height
    // 102400 and looks at about y -618741 on the ground, so it looks almost straight down.
    const sFixedVector& banner = kCourse[9];
    SetStaticCamera(GetPlayer(0), Add(banner, from), Add(banner, to), 0, 0);
    // A 5 frame fade, these 5 frames and a 15 frame fade back make about 25, which leaves the shot
    // some 95 frames before BAOLOST_End.
    WaitFrames(kLostCameraFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_SetupDone)));
}

void cJAO_A02::BAOLOST_SetupDone() { FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, false, true); }

void cJAO_A02::BAOLOST_End() {
    Player().SetControlLock(0, 1);
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_EndFadedOut)), true, true);
}

// Reached on both branches of BAOLOST, so control and camera are given back even when
// BAOLOST_Setup never took them.
void cJAO_A02::BAOLOST_EndFadedOut() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    WaitFrames(kLostFadeInFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::BAOLOST_FadeIn)));
}

void cJAO_A02::BAOLOST_FadeIn() {
    // Stops the update that arms itself every frame, which would otherwise go on working on the
    // race while it is taken down.
    ClearCallbacks();
    // Chosen before CleanupRace removes Bao, while his ped can still be asked whether he lives.
    const uint32_t text = IsBaoDriverUp() ? kBaoLostText : kBaoDeadText;
    SwitchAmbientBackOn();
    CleanupRace();
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    End(false, 3, text);
}

void cJAO_A02::FAILED_BAODEAD() {
    FadeOutAndCall(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A02::FAILED_BAODEAD_FadedOut)));
}

// Also named in Launch as one of the end paths. The race is cleared while the picture is dark, and
// only then is it faded in and the failure reported.
void cJAO_A02::FAILED_BAODEAD_FadedOut() {
    SwitchAmbientBackOn();
    CleanupRace();
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    End(false, 3, kBaoDeadText);
}

// --- the module ----------------------------------------------------------------------------

namespace {

cScriptModule<cJAO_A02, &cJAO_A02::Launch> gModule("CJAO_A02");

}  // namespace

// The static_cast checks nothing, so it relies on kDescriptor standing for this mission alone; a
// null result stays null, and callers have to test for it.
cJAO_A02* RunningMission() { return static_cast<cJAO_A02*>(RunningMissionProcess(kDescriptor)); }

void RegisterJaoA02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoa02
