/*
 * Takes the player from the intro through the yard fight to the warehouse door as a chain of
 * callbacks and states. Loading the models leads to the intro, its end to the attack state, and
 * the door to the next mission part; the goons' deaths are a second way into the last stretch. The
 * managers run in states of their own; the mission starts them, wires their reports to its
 * callbacks and shuts them down. Props, cars and goons share one cover manager, which is finished
 * after them. Each ending runs Cleanup first.
 */
#include "missions/jao/JaoC02.h"

#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/library/InteriorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaoc02 {

namespace {

constexpr const char* kTextTable = "JAO_C02";
constexpr int32_t kTextFrames = 210;
constexpr int32_t kTriadsCarHealth = 192;
constexpr int32_t kTriadsCarDamage = 200;
constexpr int32_t kCoverWaitMin = 15;
constexpr int32_t kCoverWaitMax = 30;
constexpr int32_t kOpenMin = 45;
constexpr int32_t kOpenMax = 60;
constexpr int32_t kDoorMarkerKind = 5;
constexpr int32_t kDoorMarkerStyle = 7;
constexpr int32_t kDoorMarkerHeading = 270;
constexpr int32_t kMissionWanted = 0;
constexpr int32_t kFreeWanted = 6;
constexpr uint8_t kMissionShare = 0;
constexpr uint8_t kFreeShare = 100;
constexpr int32_t kFadeFrames = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

// The world's ambient life and the player's limits while the mission runs
// (off) and after it (on).
void SetWorldForMission(bool mission) {
    // While the mission runs the wanted level is capped at 0 and both player bytes are 0;
    // afterwards they become 6 and 100. These are fixed values: whatever stood before Setup is not
    // remembered.
    const bool on = !mission;
    Player().SetMaxWantedLevel(mission ? kMissionWanted : kFreeWanted);
    SetPlayerByteF(0, mission ? kMissionShare : kFreeShare);
    SetPlayerByteG(0, mission ? kMissionShare : kFreeShare);
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

void ClearIfSet(Location& location) {
    if (location.IsValid()) location.Clear();
}

}  // namespace

// --- start-up ----------------------------------------------------------------------

void cJAO_C02::Setup() {
    LoadMissionText(kTextTable);
    // Watched from the start: a player killed during the intro ends the
    // mission there instead of at the first state.
    NameEndPaths(MVK_SCRIPT_FN(cJAO_C02::State_FailGeneric), MVK_SCRIPT_FN(cJAO_C02::State_FailEscaped),
                 MVK_SCRIPT_FN(cJAO_C02::EndOfPartOne));
    boatModel.Request(kBoatModel);
    chaseCarModel.Request(kChaseCarModel);
    triadsCarModel.Request(kTriadsCarModel);
    vehicleManager.modelA.Request(kParkedModelA);
    vehicleManager.modelB.Request(kParkedModelB);
    generatorArea.SetCentreSize(kGeneratorAreaCentre, kGeneratorAreaHalf);
    Player().SetControlLock(0, 1);
    SetWorldForMission(true);
    // The five model requests come before this wait, because the callback creates the triads' car
    // at once and later steps use the other models without waiting again.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_StartIntro)));
}

void cJAO_C02::ArmPlayerLoss() {
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_DeadOrBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_DeadOrBusted)));
}

// Puts back what has to hold in each state: the player's loss and the monitors' reports. Watches
// that belong to some states and not others, such as the goon reports and the warehouse approach,
// are armed by those states themselves.
void cJAO_C02::OnEnterState() {
    ArmPlayerLoss();
    ArmMonitors();
}

// Both monitors get the same four handles, so whichever of them reports, the warning, the failure
// and the blips are handled alike.
void cJAO_C02::ArmMonitors() {
    const sCallbackHandle warning = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_Warning));
    const sCallbackHandle escaped = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::State_FailEscaped));
    const sCallbackHandle clear = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_ClearBlips));
    const sCallbackHandle show = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_ShowBlips));
    carMonitor.warningReport = warning;
    carMonitor.escapedReport = escaped;
    carMonitor.clearBlipsReport = clear;
    carMonitor.showBlipsReport = show;
    seaMonitor.warningReport = warning;
    seaMonitor.escapedReport = escaped;
    seaMonitor.clearBlipsReport = clear;
    seaMonitor.showBlipsReport = show;
}

// State_NearWarehouse does not call this: the goons' deaths lead to that very state, so by then
// they have nothing left to start.
void cJAO_C02::ArmGoonReports() {
    goonManager.allDeadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_GoonsDead));
    goonManager.culledReport = MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_ResetThreats));
}

// Called again after a ClearCallbacks during the fight, which drops the earlier watch. Both
// pickups are missing when the triads' car could not be created, hence the checks.
void cJAO_C02::ArmPickupCallbacks() {
    if (grenadePickup.IsValid()) grenadePickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_GrenadePickup)));
    if (uziPickup.IsValid()) uziPickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_UziPickup)));
}

void cJAO_C02::ArmWarehouseApproach() {
    Player().OnNearPoint(kNearWarehouse, kNearWarehouseRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02::State_NearWarehouse)));
}

void cJAO_C02::SetupTriads(int32_t variant) {
    triadsCar = creation::CreateVehicle(triadsCarModel, variant, 1, 0);
    // If creation fails, the car's set-up is skipped but the team is still created, with the empty
    // handle; SetupPickups then leaves out the two weapons laid by the car.
    if (triadsCar.IsValid()) {
        triadsCar.SetPosition(kTriadsCarSpot);
        triadsCar.SetHeading(0);
        triadsCar.SetHealth(kTriadsCarHealth);
        triadsCar.SetDamagePercent(kTriadsCarDamage);
        triadsCar.SetTargetable(false);
    }
    triadTeam.Create(triadsCar);
}

void cJAO_C02::AddCoverPoints() { AddYardCoverPoints(coverManager); }

void cJAO_C02::SetupPickups() {
    SetYardPickups(pickupManager);
    pickupManager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Running));
    if (triadsCar.IsValid()) {
        // The offsets are measured from the car. While it stands at its spot (-268.2, -862.47)
        // with heading 0, the grenades' (0, -6) gives (-268.2, -868.47) and the Uzi's (3, -7)
        // gives (-265.2, -869.47).
        grenadePickup = creation::CreatePickup(kGrenadeType, triadsCar.GetOffsetPosition(kGrenadeOffset), kGrenadeValue, -1, 0);
        uziPickup = creation::CreatePickup(kUziType, triadsCar.GetOffsetPosition(kUziOffset), kUziValue, -1, 0);
    }
    ArmPickupCallbacks();
}

int32_t cJAO_C02::LivingTriads() const {
    int32_t living = 0;
    for (const cAITriad* triad : {&triadTeam.first, &triadTeam.second}) {
        if (triad->IsLive()) ++living;
    }
    return living;
}

void cJAO_C02::Callback_StartIntro() {
    ClearCallbacks();
    // The intro is no state of this process: the player's loss is watched
    // through it all the same.
    ArmPlayerLoss();
    SetupTriads(0);
    propManager.Clear();
    propManager.AddProps();
    propManager.coverManager = &coverManager;
    propManager.SetState(MVK_SCRIPT_FN(cPropManager::State_Running));
    vehicleManager.AddCars(&coverManager);
    vehicleManager.SetState(MVK_SCRIPT_FN(cVehicleManager::State_Activated));
    intro.Start(triadsCar, triadTeam.second.ped, MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_IntroDone)));
}

void cJAO_C02::Callback_IntroDone() {
    PrintCentredText(kIntroEndText, 0, kTextFrames, 1);
    AddCoverPoints();
    SetupPickups();
    // The counters are reset and the cover manager is set before AddYardGoons; in the other order
    // these lines would overwrite whatever that call had counted.
    goonManager.nextFreeGoon = 0;
    goonManager.liveGoons = 0;
    goonManager.cullEnabled = 1;
    goonManager.blipsShown = 1;
    goonManager.coverManager = &coverManager;
    goonManager.AddYardGoons();
    triadTeam.FormGroup();
    triadTeam.first.SetBlip(true);
    triadTeam.second.SetBlip(true);
    triadTeam.SetState(MVK_SCRIPT_FN(cTriadTeam::State_Activated));
    carMonitor.Setup(chaseCarModel);
    seaMonitor.away = 0;
    seaMonitor.Setup(boatModel);
    SetState(MVK_SCRIPT_FN(cJAO_C02::State_AttackGoons));
}

// --- the yard ----------------------------------------------------------------------

void cJAO_C02::State_AttackGoons() {
    Objective(kAttackText);
    goonManager.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
    coverManager.SetWaitInCoverFrames(kCoverWaitMin, kCoverWaitMax);
    coverManager.SetOutInOpenFrames(kOpenMin, kOpenMax);
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    ArmGoonReports();
    ArmPickupCallbacks();
    // The generator and warehouse points are about 76.7 units apart (40 by 65.5), more than their
    // radii of 50 and 15 together, so the two circles do not overlap. A player can reach the
    // warehouse without ever setting off the generator trigger.
    Player().OnNearPoint(kGeneratorTrigger, kGeneratorRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02::DisableGen)));
    ArmWarehouseApproach();
}

// Entered from a trigger, not through SetState: it is a state of its own
// all the same, and takes what every state takes.
void cJAO_C02::DisableGen() {
    ClearCallbacks();
    EnterState("cJAO_C02::DisableGen");
    // ClearCallbacks dropped the attack state's watches along with the trigger that fired, so
    // those still needed are armed again. The generator point is left out, which keeps this from
    // running a second time.
    ArmGoonReports();
    ArmPickupCallbacks();
    generatorArea.Clear(true, true, false, false, false);
    generatorArea.SetCarGensOff(true);
    ArmWarehouseApproach();
}

void cJAO_C02::Callback_GoonsDead() {
    // Cleanup sends the vehicle manager to this state again at the end, so entering it twice has
    // to be harmless.
    vehicleManager.SetState(MVK_SCRIPT_FN(cVehicleManager::State_DeActivated));
    State_NearWarehouse();
}

void cJAO_C02::Callback_ResetThreats() { triadTeam.ResetThreats(true); }

void cJAO_C02::Callback_GrenadePickup() {
    if (grenadePickup.IsValid()) grenadePickup.Remove();
}

void cJAO_C02::Callback_UziPickup() {
    if (uziPickup.IsValid()) uziPickup.Remove();
}

void cJAO_C02::State_NearWarehouse() {
    // Called directly, by the approach trigger or by Callback_GoonsDead, and not through SetState.
    // It therefore clears the callbacks and enters itself by hand, which also stops the route not
    // taken from calling it again.
    ClearCallbacks();
    EnterState("cJAO_C02::State_NearWarehouse");
    Objective(kWarehouseText);
    ClearIfSet(doorMarker);
    doorMarker = CreateMarkerAtPosition(kDoorMarkerSpot, kDoorMarkerKind, 1);
    ConfigureMarker(doorMarker, kDoorMarkerStyle, 0, kFixedOne, 0);
    doorMarker.SetChevronFlag(0);
    doorMarker.SetHeading(kDoorMarkerHeading);
    goonManager.SetBlips(false);
    ArmPickupCallbacks();
    // The marker stands 2 units west of the point watched here. With a radius of 7.5, a player
    // walking in from the west sets this off at x -327.65, 5.5 units before he reaches the marker.
    Player().OnNearPoint(kWarehouseDoor, kDoorRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_C02::Callback_AtWarehouse)));
}

// --- the door and the hand-over ----------------------------------------------------------

void cJAO_C02::Callback_AtWarehouse() {
    ClearCallbacks();
    ClearIfSet(doorMarker);
    Player().SetControlLock(0, 1);
    Player().SetCutsceneMode(true);
    // A player in a vehicle is told to get out and nothing more; the walk to the point inside the
    // door is given to one already on foot.
    if (Player().GetVehicle().IsValid()) {
        Player().ExitVehicle(false, false, 0);
    } else {
        Player().SetForceRun(false);
        Player().SetForceWalk(true);
        Player().GoToOnFoot(kInsideDoor, 0);
    }
    BeginScriptCameraShot(GetPlayer(0), true, 0);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    SetStaticCamera(GetPlayer(0), kDoorCameraFrom, kDoorCameraTo, kFadeFrames, 0);
    // The swap manager looks for an entrance near the player only every
    // few frames: a player who came to the door quickly would find its
    // handler without the warehouse's doors, and their set-up would then
    // close them again.
    cScriptSwapManager& swaps = gScriptMain.SwapManager();
    if (!swaps.Interior().IsActive()) swaps.Scan();
    swaps.Interior().OpenDoors();
    SetObjectGroupState(kWarehouseGroup, 1);
    // This wait, the fade and the camera move all last 30 frames. Keep them in step: with a
    // shorter wait the mission would be replaced while the picture is still visible.
    WaitFrames(kHandOverFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_C02::EndOfPartOne)));
}

void cJAO_C02::EndOfPartOne() {
    ClearCallbacks();
    Cleanup();
    ReplaceMission(kNextPartId);
}

// Runs at any stage, even before the intro has begun, so it checks the handles that may never have
// been set before it clears them.
void cJAO_C02::Cleanup() {
    ClearAllObjectives();
    // A mission that ends during the intro takes back what the scene holds.
    intro.Abandon();
    for (Area* area : {&intro.firstArea, &intro.secondArea}) {
        if (!area->IsValid()) continue;
        area->SetNodesOff(false);
        area->Clear();
    }
    ClearIfSet(doorMarker);
    triadsCar.Reset();
    for (const cAITriad* triad : {&triadTeam.first, &triadTeam.second}) {
        if (triad->IsLive()) triad->ped.ClearEnemies();
    }
    goonManager.SetState(MVK_SCRIPT_FN(cGoonManager::State_DeActivate));
    vehicleManager.SetState(MVK_SCRIPT_FN(cVehicleManager::State_DeActivated));
    // Counted before the team is deactivated below, since the count asks each triad whether he is
    // live. The value is 0, 1 or 2, and the second module creates its triads from it.
    SetMissionCarryValue(LivingTriads());
    triadTeam.SetState(MVK_SCRIPT_FN(cTriadTeam::State_DeActivated));
    pickupManager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Shutdown));
    propManager.SetState(MVK_SCRIPT_FN(cPropManager::State_Shutdown));
    // Finished after the goons, cars and props have been told to stop, because all three were
    // given this manager to work with.
    coverManager.Finish();
    if (generatorArea.IsValid()) {
        generatorArea.SetCarGensOff(false);
        generatorArea.Clear();
    }
    carMonitor.ClearCallbacks();
    carMonitor.Cleanup();
    seaMonitor.Cleanup();
    SetWorldForMission(false);
}

// --- the ends ----------------------------------------------------------------------

void cJAO_C02::Callback_DeadOrBusted() { SetState(MVK_SCRIPT_FN(cJAO_C02::State_FailGeneric)); }

void cJAO_C02::State_FailGeneric() {
    Cleanup();
    EndMission(false, 0, 0);
}

void cJAO_C02::Callback_Warning() { Objective(kWarningText); }

// Called straight by a monitor's report, not through SetState, so it has to drop the callbacks
// itself before it cleans up.
void cJAO_C02::State_FailEscaped() {
    ClearCallbacks();
    Cleanup();
    EndMission(false, 3, kEscapedText);
}

// The monitors' word that the player left the yard or came back: the
// goons' and triads' blips go with him.
void cJAO_C02::Callback_ClearBlips() {
    goonManager.SetBlips(false);
    for (cAITriad* triad : {&triadTeam.first, &triadTeam.second}) {
        if (triad->ped.IsValid() && triad->marker.IsValid()) triad->marker.Clear();
    }
}

void cJAO_C02::Callback_ShowBlips() {
    goonManager.SetBlips(true);
    triadTeam.first.SetBlip(true);
    triadTeam.second.SetBlip(true);
}

// --- the module ----------------------------------------------------------------------

namespace {

// Names Setup as the module's entry point, so everything else in the class is reached from the
// callbacks and states that Setup begins.
cScriptModule<cJAO_C02, &cJAO_C02::Setup> gModule("CJAO_C02");

}  // namespace

void RegisterJaoC02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoc02
