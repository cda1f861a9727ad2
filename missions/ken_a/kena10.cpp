/*
 * Runs one mission from its intro through a drive to Ling, a midtro, the shaking off of a wanted
 * level and a drive to the apartment, ending in a pass or a fail. Control moves by states: a state
 * arms watches and waits, and their callbacks call SetState, often through small SetStateTo
 * wrappers. The convoy and the flashing-star help run as processes of their own beside the main
 * one. The stage field remembers the current leg, so a player who left the car can resume it. Both
 * endings go through MissionCleanup before EndMission reports the result.
 */
#include "missions/ken_a/kena10.h"

#include <cmath>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

CKEN_A10 gKEN_A10("CKEN_A10");

void RegisterKenA10Module() { RegisterOverlayModule(kKenA10Descriptor, gKEN_A10); }

namespace kena10 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kShortObjectiveFrames = 150;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kHelpDelay = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kFadeFrames = 15;
// Radii are in fixed point, hence the kFixedOne factor. On the Ling leg, coming within 80 sets off
// the clearing, 30 is the radius that gets cleared, and 5 counts as arrival.
constexpr int32_t kDestinationRadius = 5 * kFixedOne;
constexpr int32_t kLingTriggerRadius = 80 * kFixedOne;
constexpr int32_t kLingClearRadius = 30 * kFixedOne;
// The car's blip: kind 4, pulsing, shown as a mission vehicle.
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kVehicleBlipColour = 9;
constexpr int32_t kPlaceBlipColour = 7;
// An index into the mission's own models array, not a model id.
constexpr int32_t kCarModel = 0;
constexpr int32_t kCarDamagePercent = 75;
// StartGPSTutorial skips the tutorial when the stored step is 3, and writes 2 when it starts one.
constexpr int32_t kMapTutorialDone = 3;
constexpr int32_t kMapTutorialRunning = 2;
constexpr int32_t kGpsTutorial = 4;
constexpr int32_t kTripSkipState = 0;
constexpr int32_t kProgressFlagA = 12;
constexpr int32_t kProgressFlagB = 13;
constexpr int32_t kFullPercent = 100;
constexpr int32_t kLowPercent = 5;
// Serves both as the wanted level handed out after the midtro and as the new cap, which
// IntroCutsceneDone had set to 1.
constexpr int32_t kWanted = 2;
constexpr std::array<int32_t, cMissionIncidentalEvent::kCars> kConvoyModels{65, 66, 82, 84};
// The convoy's car settings and its driving.
constexpr int32_t kConvoyColour = 3;
constexpr int32_t kConvoyCruise = 15;
constexpr int32_t kConvoyWanderCruise = 40;
constexpr uint32_t kConvoyDriveFlags = 33;
constexpr int32_t kConvoySpeed = 40 * kFixedOne;
constexpr int32_t kConvoyHeading = 180;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void ShowObjective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }
void ClearObjectives() {
    ClearAllObjectives();
    ClearObjective();
}

// Validity is tested first, so an empty handle gives false without being asked whether it is
// alive.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// Straight-line distance in the same raw fixed-point units as its inputs, cut down to a whole
// number: differences of 3000, 4000 and 0 give 5000. The squares are taken in double because a raw
// difference above 46340 would overflow 32 bits when squared. The differences themselves are still
// 32-bit and must fit.
int64_t RawDistance(const sFixedVector& a, const sFixedVector& b) {
    const auto square = [](int32_t d) { return static_cast<double>(d) * static_cast<double>(d); };
    return static_cast<int64_t>(std::sqrt(square(a.x - b.x) + square(a.y - b.y) + square(a.z - b.z)));
}

// --- cMissionFlashingBlueHelpText -------------------------------------------

void cMissionFlashingBlueHelpText::SetStateToDisplayHelpText() {
    SetState(MVK_SCRIPT_FN(cMissionFlashingBlueHelpText::DisplayHelpText));
}

// Tries to put the help up and, if another text is in the way or ShowHelp refuses, comes back
// through SetStateToDisplayHelpText after kRetryFrames. The shown flag is set on success alone;
// the main process reads it to decide whether to arm the radar watch, and clears it in LoseCops.
void cMissionFlashingBlueHelpText::DisplayHelpText() {
    if (!shown && !IsObjectiveTextType4() &&
        ContextHelp().ShowHelp(kTextFlashingBlueHelp, false, kHelpFrames, true)) {
        shown = true;
    }
    if (shown) {
        SetState(MVK_SCRIPT_FN(cMissionFlashingBlueHelpText::End));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMissionFlashingBlueHelpText::SetStateToDisplayHelpText)));
}

void cMissionFlashingBlueHelpText::End() { ClearCallbacks(); }

// --- cMissionIncidentalEvent ------------------------------------------------

cMissionIncidentalEvent::~cMissionIncidentalEvent() {
    // The convoy's Release lets go of cars and drivers but not of the model requests, so those
    // still held are given up here.
    for (ModelRequest& model : models) {
        if (model.GetResourceId() != kNoResourceId) model.Release();
    }
}

void cMissionIncidentalEvent::Setup(const std::array<int32_t, kCars>& modelIds) {
    for (size_t i = 0; i < models.size(); ++i) {
        // A slot already holding the wanted model is kept. A slot holding a different one is
        // released before it is requested again, so no request is overwritten while held.
        if (models[i].GetIndex() == modelIds[i] && models[i].GetResourceId() != kNoResourceId) continue;
        if (models[i].GetResourceId() != kNoResourceId) models[i].Release();
        models[i].Request(modelIds[i]);
    }
    // The gap of each car to the one ahead of it, in whole units along y. Entry 0 belongs to the
    // lead, which follows the route instead, so its value is not read.
    followOffsets = {0, -8, -7, -6};
    triggerArea.SetCentreRadius(kConvoyRoute[0], kTriggerRange);
    Player().OnEnterArea(triggerArea,
                         MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToStartIncidentalEvent)));
}

// Called when the midtro starts and again from ClearMissionHud. Dropping the callbacks first also
// covers a convoy whose trigger has not fired yet: it then has no cars, and the loop passes over
// the empty handles.
void cMissionIncidentalEvent::Release() {
    ClearCallbacks();
    for (size_t i = 0; i < cars.size(); ++i) {
        if (drivers[i].IsValid()) drivers[i].Reset();
        Vehicle& vehicle = cars[i];
        if (!vehicle.IsValid()) continue;
        // Cars still alive are told to wander before their handles go, so they drive off rather
        // than hold to a route nobody updates any more.
        if (vehicle.IsAlive()) vehicle.DriveWander(true, kConvoyDriveFlags, kFixedOne);
        vehicle.Reset();
    }
}

void cMissionIncidentalEvent::SetStateToStartIncidentalEvent() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEvent));
}

void cMissionIncidentalEvent::StartIncidentalEvent() {
    // Entry 0 of the route is where the trigger area is centred, so the first point to drive to is
    // entry 1.
    waypointIndex = 1;
    triggerArea.SetCentreRadius(kConvoyRoute[0], kClearRange);
    // The ground is cleared before the cars are made; done later, the clearing could take the
    // convoy with it.
    triggerArea.Clear(true, true, false, false, false);
    for (size_t i = 0; i < cars.size(); ++i) {
        Vehicle& vehicle = cars[i];
        vehicle = creation::CreateVehicle(models[i], kFirstPlayer, 1, 0);
        // A car that could not be made leaves a gap, and the rest of the convoy goes on without
        // it. Later loops test each handle again for the same reason.
        if (!vehicle.IsValid()) continue;
        vehicle.SetHeading(kConvoyHeading);
        vehicle.SetColour(kConvoyColour);
        vehicle.SetDriveSpeed(kConvoyCruise);
        vehicle.SetMoverBit0Inverse(1);
        Ped& driver = drivers[i];
        driver = creation::CreatePedInVehicle(kDriverType, vehicle, 0, kFirstPlayer, 0);
        if (driver.IsValid()) {
            driver.ClearEnemies();
            driver.SetCashDrop(0);
            driver.SetMoverBit0Inverse(1);
        }
        vehicle.SetDoorsLocked(true);
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].IsValid()) cars[i].SetPosition(kConvoyStarts[i]);
    }
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::FollowRoute));
}

// Entered once per waypoint, giving the orders and arming the watches afresh each time. The lead
// alone drives to the waypoint and reports reaching it; the others keep an offset from the car
// ahead. A hit on any live car sends the whole convoy to StartWandering.
void cMissionIncidentalEvent::FollowRoute() {
    const sCallbackHandle damaged = MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToStartWandering));
    const Vehicle& lead = cars[0];
    if (IsAlive(lead)) {
        const sFixedVector& target = kConvoyRoute[static_cast<size_t>(waypointIndex)];
        lead.OnDamaged(damaged);
        lead.DriveToPosition(target, false, false, kConvoyDriveFlags, kConvoySpeed, kFixedOne);
        waypointArea.SetCentreRadius(target, kWaypointRange);
        lead.OnEnterArea(waypointArea, MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::UpdateRoute)));
    }
    for (size_t k = 1; k < cars.size(); ++k) {
        const Vehicle& follower = cars[k];
        if (!IsAlive(follower)) continue;
        follower.OnDamaged(damaged);
        // The offset is scaled to fixed point here: car 2 keeps -7 * kFixedOne along y from car 1.
        follower.DriveToEntityOffset(cars[k - 1], {0, followOffsets[k] * kFixedOne, 0}, false, false,
                                     kConvoyDriveFlags, kConvoySpeed, kFixedOne);
    }
}

// Reached when the lead enters the waypoint area. From the first target, entry 1, the index goes
// to 2, and the convoy drives on to entry 2 unless kLastIndex has been reached.
void cMissionIncidentalEvent::UpdateRoute() {
    ++waypointIndex;
    if (waypointIndex >= kLastIndex) {
        SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StopDriving));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::FollowRoute));
    }
}

void cMissionIncidentalEvent::StopDriving() {
    const sCallbackHandle damaged = MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::SetStateToStartWandering));
    for (const Vehicle& vehicle : cars) {
        if (!IsAlive(vehicle)) continue;
        vehicle.BringToStop(false);
        // The damage watch is armed again here, so a parked convoy still scatters when one of its
        // cars is hit.
        vehicle.OnDamaged(damaged);
    }
}

void cMissionIncidentalEvent::SetStateToStartWandering() {
    SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartWandering));
}

void cMissionIncidentalEvent::StartWandering() {
    for (const Vehicle& vehicle : cars) {
        if (!IsAlive(vehicle)) continue;
        vehicle.SetDriveSpeed(kConvoyWanderCruise);
        vehicle.DriveWander(true, kWanderMode, kFixedOne);
    }
}

// --- cKEN_A10 ---------------------------------------------------------------

cKEN_A10::~cKEN_A10() {
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        // Some requests may already have been released by StartMidtroCutscene; the id test keeps
        // them from being released twice.
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

// Stricter than IsAlive: a car that is alive but can no longer be driven fails too. States that
// return early on this test arm none of their own watches and rest on those from OnEnterState.
bool cKEN_A10::IsCarOk() const { return car.IsValid() && car.IsAlive() && car.IsDrivable(); }

bool cKEN_A10::IsPlayerInCar() const {
    const Vehicle inside = Player().GetVehicle();
    // Both handles must be valid before they are compared, so a player on foot cannot match a
    // mission car that does not exist.
    return inside.IsValid() && car.IsValid() && inside.Equals(car);
}

// Every progress flag is set back here, so a new run of the same object does not inherit the
// stage, fail reason or one-time texts of the last one. The resource watch comes last, after the
// models have been requested.
void cKEN_A10::Init() {
    LoadMissionText("KEN_A10");
    ContextHelp().SetHold(true);
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    failKind = 0;
    stage = 0;
    midtroDone = false;
    convoyStarted = steeringHelpShown = copsGiven = gpsTutorialActive = pdaBriefHelpShown = false;
    tripSkipArmed = true;
    apartmentTextShown = false;
    SetPlayerByteG(kFirstPlayer, 0);
    if (Player().GetWantedLevel() > 0) Player().SetWantedLevel(0, false, true, true);
    AddTripSkipPoint();
    // A player out of play at any state entry is sent down the frame's
    // death path, which reports (0, 0, 0): the states that would send
    // nothing while the wasted-or-busted sequence runs never run then.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A10::PlayerDeadOrBusted), MVK_SCRIPT_FN(cKEN_A10::PlayerDeadOrBusted),
                 MVK_SCRIPT_FN(cKEN_A10::Failed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToResourcesLoaded)));
}

void cKEN_A10::AddTripSkipPoint() {
    // The trip skip refuses a point it already stores and a fourth one.
    TripSkip().AddSkipPoint(kLingPoint, kLingHeading);
}

// Arms the watches common to the states: the player's death or arrest, the trip skip while it is
// still on offer, and the car's loss. Death and water share one handler for the car, so either one
// fails the mission the same way. With no live player, nothing is armed.
void cKEN_A10::OnEnterState() {
    if (!Player().IsValid() || !Player().IsAlive()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::PlayerDeadOrBusted));
    Player().OnDeath(lost);
    Player().OnBusted(lost);
    if (tripSkipArmed) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToFadeOutForTripSkip)));
    if (car.IsValid() && car.IsAlive()) {
        const sCallbackHandle carLost = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToWaitBeforeCarDestroyed));
        car.OnDeath(carLost);
        car.OnInWater(carLost);
    }
}

void cKEN_A10::AddCarBlip() {
    // EnterCar runs again whenever the player gets into a wrong car; a blip that is still up is
    // left alone instead of being doubled.
    if (carBlip.IsValid() || !car.IsValid()) return;
    carBlip = CreateMarkerOnEntity(car, kBlipKind, kBlipPulse);
    ConfigureMarker(carBlip, kVehicleBlipColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(car.GetPosition(), true, kTextCarRoute, kVehicleBlipColour, carBlip);
}

void cKEN_A10::AddLingBlip() {
    if (lingBlip.IsValid()) return;
    lingBlip = CreateMarkerAtPosition(kLingStop, 1, 1);
    ConfigureMarker(lingBlip, kPlaceBlipColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kLingRoutePoint, false, kTextLingRoute, kPlaceBlipColour, lingBlip);
}

void cKEN_A10::AddApartmentBlip() {
    if (apartmentBlip.IsValid()) return;
    apartmentBlip = CreateMarkerAtPosition(kApartment, 1, 1);
    ConfigureMarker(apartmentBlip, kPlaceBlipColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(kApartment, false, kTextApartmentRoute, kPlaceBlipColour, apartmentBlip);
}

// The route is cleared only along with a blip that exists, so removing an absent one leaves
// another blip's route standing. Since the clearing is not tied to one blip, callers remove the
// old blip before adding the next.
void cKEN_A10::RemoveBlip(Marker& blip) {
    if (!blip.IsValid()) return;
    blip.Clear();
    ClearGpsRoute(true);
}

// Takes down texts, routes, blips and convoy but leaves the main process's callbacks alone,
// because WaitBeforeCarDestroyed calls it and then goes on waiting.
void cKEN_A10::ClearMissionHud() {
    ClearObjectives();
    ClearGpsRoute(true);
    helpText.ClearCallbacks();
    convoy.Release();
    RemoveBlip(carBlip);
    RemoveBlip(lingBlip);
    RemoveBlip(apartmentBlip);
}

void cKEN_A10::MissionCleanup() {
    // The watches go first, so nothing undone below can call back into a mission that is ending.
    ClearCallbacks();
    ClearMissionHud();
    intro.bookendHold.Give();
    midtro.Abandon();
    outro.Abandon();
    if (car.IsValid()) car.Reset();
    // Undoes the locks from StartGPSTutorial when the mission ends while the tutorial is still
    // running.
    if (gpsTutorialActive) {
        Player().SetCutsceneMode(false);
        Player().SetControlLock(1, 1);
        Player().SetControlState(false, false);
    }
    // The area is valid only if GoToApartment switched its nodes off; they are switched on again
    // before the area is given up.
    if (noTrafficArea.IsValid()) {
        noTrafficArea.SetNodesOff(false);
        noTrafficArea.Release();
    }
}

void cKEN_A10::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cKEN_A10::ResourcesLoaded)); }

void cKEN_A10::ResourcesLoaded() {
    // Both handles are filled before the intro is started, since it reports back through them:
    // first for the car to be made, then when it is over.
    intro.createCarHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CreateKenzosCar));
    intro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToIntroCutsceneDone));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_A10::CreateKenzosCar() {
    if (car.IsValid()) return;
    car = creation::CreateVehicle(models[kCarModel], kFirstPlayer, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kCarStart, 1, 0);
    car.SetHeading(kCarStartHeading);
    car.SetDamagePercent(kCarDamagePercent);
    car.SetByteSetting(1);
    car.SetMoverBit0Inverse(1);
    // Made after this state's entry: its loss is heard from now on.
    const sCallbackHandle carLost = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToWaitBeforeCarDestroyed));
    car.OnDeath(carLost);
    car.OnInWater(carLost);
}

void cKEN_A10::SetStateToIntroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_A10::IntroCutsceneDone)); }

void cKEN_A10::IntroCutsceneDone() {
    // A car that could not be made at all is a car lost.
    if (!car.IsValid()) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::WaitBeforeCarDestroyed));
        return;
    }
    ShowCentred(kTextIntroDone);
    Player().SetMaxWantedLevel(1);
    Player().SetPercentParam(kLowPercent);
    SetState(MVK_SCRIPT_FN(cKEN_A10::EnterCar));
}

void cKEN_A10::EnterCar() {
    if (!IsCarOk()) return;
    ShowObjective(kTextEnterCar, kObjectiveFrames);
    AddCarBlip();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CheckIfProperCar1)));
}

// Getting into the mission car moves on; any other car goes back to EnterCar, which repeats the
// objective and listens for the next entry.
void cKEN_A10::CheckIfProperCar1() {
    if (!IsCarOk() || !Player().GetVehicle().IsValid()) return;
    if (IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::StartGPSTutorial));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A10::EnterCar));
    }
}

void cKEN_A10::StartGPSTutorial() {
    if (!IsCarOk()) return;
    ClearObjectives();
    RemoveBlip(carBlip);
    if (GetMapTutorialStep() == kMapTutorialDone) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::DriveToLing));
        return;
    }
    SetMapTutorialStep(kMapTutorialRunning);
    // Tells MissionCleanup that the player's controls are held by the tutorial.
    gpsTutorialActive = true;
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    SetGpsRouteToPoint(kLingPoint, true, kTextLingRoute, kPlaceBlipColour);
    StartPdaTutorial(kGpsTutorial);
    SetPdaInputAllowed(true);
    SetState(MVK_SCRIPT_FN(cKEN_A10::CheckGPSTutorialDone));
}

void cKEN_A10::SetStateToCheckGPSTutorialDone() { SetState(MVK_SCRIPT_FN(cKEN_A10::CheckGPSTutorialDone)); }

// Looks once a frame at the GPS target until it lies within kGpsTutorialRange of Ling's point, a
// distance exactly at the range included.
void cKEN_A10::CheckGPSTutorialDone() {
    if (RawDistance(GetGpsTarget(), kLingPoint) > kGpsTutorialRange) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToCheckGPSTutorialDone)));
        return;
    }
    ClearObjectives();
    ClearGpsRoute(true);
    gpsTutorialActive = false;
    SetState(MVK_SCRIPT_FN(cKEN_A10::WaitUntilFadedUp));
}

void cKEN_A10::WaitUntilFadedUp() {
    WaitFrames(kFadedUpFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToDriveToLing)));
}

// Used on the way out of the tutorial, which took the controls. When the tutorial is skipped,
// DriveToLing is entered directly, as there is nothing to give back.
void cKEN_A10::SetStateToDriveToLing() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cKEN_A10::DriveToLing));
}

// May be entered several times, since a player who gets out returns here through
// CheckIfProperCar2. The area, exit and blip setup is repeated, while the convoy and the steering
// help are guarded by flags and come once.
void cKEN_A10::DriveToLing() {
    if (!IsCarOk()) return;
    stage = 1;
    ShowObjective(kTextDriveToLing, kObjectiveFrames);
    AddLingBlip();
    destinationArea.SetCentreRadius(kLingStop, kDestinationRadius);
    Player().OnEnterArea(destinationArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToStartMidtroCutscene)));
    lingArea.SetCentreRadius(kLingPoint, kLingTriggerRadius);
    Player().OnEnterArea(lingArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::ClearEntitiesAroundLing)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
    if (!convoyStarted) {
        convoyStarted = true;
        convoy.Setup(kConvoyModels);
    }
    if (!steeringHelpShown) {
        WaitFrames(kHelpDelay, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplaySteeringAssistHelp)));
    }
}

void cKEN_A10::ClearEntitiesAroundLing() {
    // Reuses the trigger area with a smaller radius: the player sets this off 80 units out, and
    // the 30 around the point are emptied before he gets there. No state change is made, so the
    // arrival watch stays in force. DriveToLing sets the 80 again if it is re-entered.
    lingArea.SetCentreRadius(kLingPoint, kLingClearRadius);
    lingArea.Clear(true, true, false, false, false);
}

void cKEN_A10::DisplaySteeringAssistHelp() {
    if (steeringHelpShown) return;
    if (!IsObjectiveTextType4() && ContextHelp().ShowHelp(kTextSteeringHelp, false, kHelpFrames, true)) {
        steeringHelpShown = true;
        return;
    }
    WaitFrames(kHelpRetryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplaySteeringAssistHelp)));
}

void cKEN_A10::SetStateToStartMidtroCutscene() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    SetState(MVK_SCRIPT_FN(cKEN_A10::StartMidtroCutscene));
}

void cKEN_A10::StartMidtroCutscene() {
    ClearObjectives();
    convoy.Release();
    // Requests 2 to 5 are given up early. The midtro is handed 1, 6 and 7, and entry 0 is the
    // car's, so those stay.
    for (size_t i = 2; i <= 5; ++i) {
        if (models[i].GetResourceId() != kNoResourceId) models[i].Release();
    }
    RemoveBlip(lingBlip);
    SetState(MVK_SCRIPT_FN(cKEN_A10::DoMidtroCutscene));
}

void cKEN_A10::SetStateToDoMidtroCutscene() { SetState(MVK_SCRIPT_FN(cKEN_A10::DoMidtroCutscene)); }

void cKEN_A10::DoMidtroCutscene() {
    // The midtro drives the scene's cars from the mission's own requests,
    // which it holds for the mission's life.
    midtro.Setup(car, &models[1], &models[6], &models[7],
                 MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToMidtroCutsceneDone)));
}

void cKEN_A10::SetStateToMidtroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_A10::MidtroCutsceneDone)); }

void cKEN_A10::MidtroCutsceneDone() {
    // A relaunch offers the skip to Ling's point.
    TripSkip().SetSkipState(kTripSkipState);
    SetPlayerByteG(kFirstPlayer, kFullPercent);
    ClearObjectives();
    // From here on, losing the car is reported with the second fail text rather than the first.
    midtroDone = true;
    ShowCentred(kTextMidtroDone);
    SetState(MVK_SCRIPT_FN(cKEN_A10::LoseCops));
}

void cKEN_A10::LoseCops() {
    if (!IsCarOk()) return;
    stage = 2;
    ShowObjective(kTextLoseCops, kObjectiveFrames);
    // The wanted level is handed out once. A player who leaves the car and returns to this state
    // finds the level as it stands, not raised back to 2.
    if (!copsGiven) {
        copsGiven = true;
        Player().SetWantedLevel(kWanted, false, true, true);
        Player().SetMaxWantedLevel(kWanted);
    }
    helpText.shown = false;
    SetState(MVK_SCRIPT_FN(cKEN_A10::WaitForWantedLevelChange));
}

// Three ways lead out: leaving the car, the stars starting to flash, or a bribe that brings the
// level to 0. The radar watch starts the help process and leaves this state as it is.
void cKEN_A10::WaitForWantedLevelChange() {
    if (!IsCarOk()) return;
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
    Player().OnWantedSuspended(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToWantedStarsFlashing)));
    Player().OnBribeCollected(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::IsWantedLevelClean)));
    if (!helpText.shown) Player().OnRadarEvent(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplayFlashingBlueHelpText)));
}

void cKEN_A10::IsWantedLevelClean() {
    // A bribe that takes the level from 2 to 1 changes nothing; the state keeps waiting.
    if (IsCarOk() && Player().GetWantedLevel() == 0) SetState(MVK_SCRIPT_FN(cKEN_A10::GoToApartment));
}

void cKEN_A10::DisplayFlashingBlueHelpText() {
    if (!helpText.shown) helpText.SetState(MVK_SCRIPT_FN(cMissionFlashingBlueHelpText::DisplayHelpText));
}

void cKEN_A10::SetStateToWantedStarsFlashing() { SetState(MVK_SCRIPT_FN(cKEN_A10::WantedStarsFlashing)); }

void cKEN_A10::WantedStarsFlashing() {
    helpText.ClearCallbacks();
    if (!IsCarOk()) return;
    // Stage 3 is set while the level may still be above 0. If the player gets out now and comes
    // back with 2 stars, CheckIfProperCar2 turns the 3 into 4.
    stage = 3;
    ClearObjectives();
    ContextHelp().ShowHelp(kTextShakeHelp, true, kHelpFrames, true);
    // GetBackIntoCar listens for the flashing too, so this can be reached on foot. In the car, a
    // lapse leads on to the apartment; on foot, it leads back to the car first.
    if (IsPlayerInCar()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
        Player().OnWantedLapsed(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToShortWaitBeforeProgressing)));
        Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CheckPlayerLostCopsAgain)));
    } else {
        Player().OnWantedLapsed(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CheckIfProperCar2)));
    }
}

void cKEN_A10::SetStateToShortWaitBeforeProgressing() {
    SetState(MVK_SCRIPT_FN(cKEN_A10::ShortWaitBeforeProgressing));
}

void cKEN_A10::ShortWaitBeforeProgressing() {
    stage = 3;
    if (!apartmentTextShown) {
        ShowCentred(kTextApartment);
        apartmentTextShown = true;
    }
    ShowObjective(kTextApartmentShort, kShortObjectiveFrames);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToLoseCopsAgain)));
    WaitFrames(kShortObjectiveFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGoToApartment)));
}

void cKEN_A10::SetStateToGoToApartment() { SetState(MVK_SCRIPT_FN(cKEN_A10::GoToApartment)); }

void cKEN_A10::GoToApartment() {
    helpText.ClearCallbacks();
    if (!IsCarOk()) return;
    stage = 3;
    destinationArea.SetCentreRadius(kApartment, kDestinationRadius);
    // A player who is already at the apartment goes straight to the outro instead of waiting to
    // enter an area he is standing in.
    if (destinationArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::StartOutroCutscene));
        return;
    }
    Player().OnEnterArea(destinationArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToStartOutroCutscene)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToLoseCopsAgain)));
    if (!apartmentTextShown) {
        apartmentTextShown = true;
        ShowCentred(kTextApartment);
    }
    // The box's nodes go off at the first arrival on this leg, whichever
    // way it came (the short wait shows the text itself).
    if (!noTrafficArea.IsValid()) {
        noTrafficArea.SetCentreSize(kNoTrafficCentre, kNoTrafficHalfSizes);
        noTrafficArea.SetNodesOff(true);
    }
    ShowObjective(kTextGoToApartment, kObjectiveFrames);
    if (!pdaBriefHelpShown) WaitFrames(kHelpDelay, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplayPDABriefHelp)));
    Player().SetPercentParam(kLowPercent);
    AddApartmentBlip();
}

void cKEN_A10::DisplayPDABriefHelp() {
    if (pdaBriefHelpShown) return;
    if (!IsObjectiveTextType4() && ContextHelp().ShowHelp(kTextPdaBriefHelp, false, kHelpFrames, true)) {
        pdaBriefHelpShown = true;
        return;
    }
    WaitFrames(kHelpRetryFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplayPDABriefHelp)));
}

void cKEN_A10::SetStateToLoseCopsAgain() { SetState(MVK_SCRIPT_FN(cKEN_A10::LoseCopsAgain)); }

void cKEN_A10::LoseCopsAgain() {
    if (!IsCarOk()) return;
    stage = 4;
    Player().SetPercentParam(kFullPercent);
    RemoveBlip(apartmentBlip);
    ShowObjective(kTextLoseCopsAgain, kObjectiveFrames);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToGetBackIntoCar)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CheckPlayerLostCopsAgain)));
}

// Shared by the flashing stars and the second chase. A change from 2 to 1 restarts LoseCopsAgain,
// and a change to 0 goes on to the apartment.
void cKEN_A10::CheckPlayerLostCopsAgain() {
    if (!IsCarOk()) return;
    if (Player().GetWantedLevel() != 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::LoseCopsAgain));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A10::GoToApartment));
    }
}

void cKEN_A10::SetStateToGetBackIntoCar() { SetState(MVK_SCRIPT_FN(cKEN_A10::GetBackIntoCar)); }

void cKEN_A10::GetBackIntoCar() {
    ClearObjectives();
    if (!IsCarOk()) return;
    ShowObjective(kTextBackInCar, kObjectiveFrames);
    // The leg's own blip goes before the car's is added, since its removal clears the GPS route.
    // Stage 2 has no blip but keeps its wanted watches alive on foot. Stage 4 needs no branch, as
    // LoseCopsAgain has already removed the apartment blip.
    if (stage == 3) {
        RemoveBlip(apartmentBlip);
    } else if (stage == 2) {
        helpText.ClearCallbacks();
        Player().OnWantedSuspended(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToWantedStarsFlashing)));
        Player().OnBribeCollected(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::IsWantedLevelClean)));
        if (!helpText.shown) {
            Player().OnRadarEvent(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::DisplayFlashingBlueHelpText)));
        }
    } else if (stage == 1) {
        RemoveBlip(lingBlip);
    }
    AddCarBlip();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A10::CheckIfProperCar2)));
}

void cKEN_A10::CheckIfProperCar2() {
    if (!IsCarOk()) return;
    if (!IsPlayerInCar()) {
        SetState(MVK_SCRIPT_FN(cKEN_A10::GetBackIntoCar));
        return;
    }
    RemoveBlip(carBlip);
    const int32_t wanted = Player().GetWantedLevel();
    // The wanted level may have changed while the player was on foot, so the stage is corrected
    // before it picks the state. Stage 2 with level 0 becomes 3 and goes to the apartment; stage 3
    // with level 1 becomes 4. Stage 1 ignores the level.
    if ((stage == 2 || stage == 4) && wanted == 0) {
        stage = 3;
    } else if (stage == 3 && wanted > 0) {
        stage = 4;
    }
    switch (stage) {
        case 1: SetState(MVK_SCRIPT_FN(cKEN_A10::DriveToLing)); break;
        case 2: SetState(MVK_SCRIPT_FN(cKEN_A10::LoseCops)); break;
        case 3: SetState(MVK_SCRIPT_FN(cKEN_A10::GoToApartment)); break;
        case 4: SetState(MVK_SCRIPT_FN(cKEN_A10::LoseCopsAgain)); break;
        default: break;
    }
}

void cKEN_A10::SetStateToStartOutroCutscene() { SetState(MVK_SCRIPT_FN(cKEN_A10::StartOutroCutscene)); }

void cKEN_A10::StartOutroCutscene() {
    ClearObjectives();
    if (IsAlive(car)) car.BringToStop(true);
    RemoveBlip(apartmentBlip);
    SetState(MVK_SCRIPT_FN(cKEN_A10::DoOutroCutscene));
}

void cKEN_A10::DoOutroCutscene() {
    // The outro gets its car, callback and reposition choice before it begins. The mission's own
    // handle is reset last, because all of these read it.
    outro.car = car;
    outro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToOutroCutsceneDone));
    outro.reposition = cOutro::NeedsReposition(car);
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
    if (car.IsValid()) car.Reset();
}

void cKEN_A10::SetStateToOutroCutsceneDone() { SetState(MVK_SCRIPT_FN(cKEN_A10::OutroCutsceneDone)); }

void cKEN_A10::OutroCutsceneDone() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToPassed)));
}

void cKEN_A10::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cKEN_A10::Passed)); }

void cKEN_A10::Passed() {
    MissionCleanup();
    SetProgressFlag(kProgressFlagA);
    SetProgressFlag(kProgressFlagB);
    // The progress flags are set in either case, but the pass is not reported over a
    // wasted-or-busted sequence.
    if (!Player().IsWastedOrBusted()) EndMission(true, 0, 0);
}

void cKEN_A10::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cKEN_A10::Failed)); }

void cKEN_A10::SetStateToWaitBeforeCarDestroyed() { SetState(MVK_SCRIPT_FN(cKEN_A10::WaitBeforeCarDestroyed)); }

// Holds the failure back for kCarLossFrames with the HUD already down. Entering the state arms the
// player's death and arrest again, so either can still end the mission first.
void cKEN_A10::WaitBeforeCarDestroyed() {
    ClearMissionHud();
    WaitFrames(kCarLossFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToCarDestroyed)));
}

void cKEN_A10::SetStateToCarDestroyed() { SetState(MVK_SCRIPT_FN(cKEN_A10::CarDestroyed)); }

void cKEN_A10::CarDestroyed() {
    // A player wasted or busted meanwhile is left to his own fail path, and a fail reason already
    // chosen is not replaced.
    if (Player().IsWastedOrBusted() || failKind != 0) return;
    failKind = midtroDone ? 2 : 1;
    SetState(MVK_SCRIPT_FN(cKEN_A10::Failed));
}

void cKEN_A10::Failed() {
    MissionCleanup();
    // With failKind still 0, as after the player's death or arrest, the mission ends without a
    // fail text.
    if (failKind == 1) {
        EndMission(false, 3, kTextCarLostBefore);
    } else if (failKind == 2) {
        EndMission(false, 3, kTextCarLostAfter);
    } else {
        EndMission(false, 0, 0);
    }
}

void cKEN_A10::SetStateToFadeOutForTripSkip() {
    // Cleared before the state change, because OnEnterState would otherwise offer the skip again
    // while it is being carried out.
    tripSkipArmed = false;
    SetState(MVK_SCRIPT_FN(cKEN_A10::FadeOutForTripSkip));
}

void cKEN_A10::FadeOutForTripSkip() {
    TakePlayerControl(0, 0);
    RemoveBlip(carBlip);
    RemoveBlip(lingBlip);
    const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToDoTripSkip));
    // With the screen already out, the next step is called directly instead of starting a fade and
    // waiting for its callback.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        SetStateToDoTripSkip();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, faded, true, true);
}

void cKEN_A10::SetStateToDoTripSkip() { SetState(MVK_SCRIPT_FN(cKEN_A10::DoTripSkip)); }

void cKEN_A10::DoTripSkip() {
    TripSkip().WarpPlayer();
    // The midtro works with the mission car, so a player left on foot by the warp is put into it.
    // This comes before the position and heading are set, so that they are applied with him
    // inside.
    if (!Player().GetVehicle().IsValid() && car.IsValid()) Player().WarpIntoVehicle(car, 0, 0);
    Player().SetPosition(kLingPoint, 1);
    Player().SetHeading(kLingHeading);
    // Goes to DoMidtroCutscene directly, without the arrival states; the blips were already
    // removed in FadeOutForTripSkip.
    WaitFrames(kSkipFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A10::SetStateToDoMidtroCutscene)));
}

}  // namespace kena10

// --- CKEN_A10 ---------------------------------------------------------------

