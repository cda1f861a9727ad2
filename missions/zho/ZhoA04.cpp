/*
 * Drives a mission in stages: reach the airport in time, take an ambulance with a patient aboard,
 * and bring it to a garage while the patient lives. Setup methods change markers, texts and flags
 * and then call SetState; the STATE_ methods register the events that lead onwards. Registrations
 * do not outlast a state change, so a state is often entered again just to renew them, and
 * OnEnterState restores the common ones. Fails set failReason and ended, pass through Failed, and
 * finish in ReportEnd, either at once or behind a fade that hides the removal of the ambulance.
 */
#include "missions/zho/ZhoA04.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa04 {

namespace {

constexpr const char* kTextTable = "ZHO_A04";
constexpr int32_t kTextFrames = 240;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kTripSkipWaitFrames = 60;
constexpr int32_t kCleanupFadeDelay = 20;
constexpr int32_t kGarageWaitFrames = 4;
constexpr int32_t kPatientKind = 1;
constexpr int32_t kPatientSeat = 2;
constexpr int32_t kAmbulanceDamage = 25;
constexpr int32_t kLeftAirportWanted = 3;

constexpr uint16_t kTextIntroOver = 1330;
constexpr uint16_t kTextToAirport = 1331;
constexpr uint16_t kTextBackToAirport = 1332;
constexpr uint16_t kTextStealAmbulance = 1333;
constexpr uint16_t kTextBackToAmbulance = 1334;
constexpr uint16_t kTextToGarage = 1335;
constexpr uint16_t kTextParking = 1336;
constexpr uint16_t kTextKeepAlive = 1338;
constexpr uint16_t kTextLeftAirport = 1340;
constexpr uint32_t kTextPatientLost = 1341;
constexpr uint32_t kTextTooLate = 1342;
constexpr int32_t kGpsAmbulance = 1343;
constexpr int32_t kGpsAirport = 1344;
constexpr int32_t kGpsGarage = 1345;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Runs the handle's receiver now, as a fired event would.
void CallNow(const sCallbackHandle& handle) {
    // A handle whose receiver is gone is dropped silently. Otherwise the handler runs to its end
    // before CallNow returns, so whatever the caller does next happens after it.
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }
void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

}  // namespace

cZHO_A04::~cZHO_A04() {
    ambulanceModel.Release();
    sceneModel.Release();
}

// --- start-up ---------------------------------------------------------------------

void cZHO_A04::StartUp() {
    // Refused once three are held or when it is listed already.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    ambulanceModel.Request(kAmbulanceModel);
    sceneModel.Request(kSceneVehicleModel);
    LoadMissionText(kTextTable);
    SetAmbientTaxisEnabled(false, false, false, false);
    // A death or arrest whose event was posted to handles that a state
    // change in the same dispatch dropped (the arrest pulls the player out
    // of the ambulance and out of the airport) still ends the mission: the
    // next state change, or the frame after a few quiet ones, goes to Failed.
    NameEndPaths(MVK_SCRIPT_FN(cZHO_A04::Failed), MVK_SCRIPT_FN(cZHO_A04::Failed),
                 MVK_SCRIPT_FN(cZHO_A04::WaitForCutsceneToFinishBeforeCleaningUp),
                 MVK_SCRIPT_FN(cZHO_A04::DoCleanupFade), MVK_SCRIPT_FN(cZHO_A04::FadedOutCleanup),
                 MVK_SCRIPT_FN(cZHO_A04::FailText), MVK_SCRIPT_FN(cZHO_A04::Passed));
    // The intro waits for both models, so CreateAmbulance can later use ambulanceModel without a
    // wait of its own.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::ModelsLoaded)));
}

void cZHO_A04::ModelsLoaded() { SetState(MVK_SCRIPT_FN(cZHO_A04::PlayIntro)); }

// Renews the watches that must hold whatever the stage is. It is also called by hand where
// ClearCallbacks was used without a state change, as in SetupInGarage.
void cZHO_A04::OnEnterState() {
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::PlayerBusted)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::PlayerResprayed)));
    // There is no patient until CreateAmbulance has run, so the early states skip this watch; a
    // patient already dead is not watched either.
    if (IsUp(patient)) patient.OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::PatientDead)));
    if (tripSkipArmed != 0) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::FadeOutForTripSkip)));
}

// --- the airport ------------------------------------------------------------------

void cZHO_A04::SetAirportAreas(bool on) {
    if (on) {
        for (size_t i = 0; i < airportAreas.size(); ++i) {
            airportAreas[i].SetCentreSize(kAirportAreaBoxes[i].centre, kAirportAreaBoxes[i].halfSizes);
        }
        // Only the first box switches nodes off, and its validity stands for the whole set in the
        // checks elsewhere.
        airportAreas[0].SetNodesOff(true);
        return;
    }
    // Has to come before the loop, while the first box still exists to act on.
    airportAreas[0].SetNodesOff(false);
    for (Area& area : airportAreas) area.Clear();
}

// The airport is the union of the boxes: being in one is enough. The boxes are made on first use,
// so callers need no set-up.
bool cZHO_A04::IsPlayerInAirport() {
    if (!airportAreas[0].IsValid()) SetAirportAreas(true);
    for (const Area& area : airportAreas) {
        if (area.ContainsEntity(Player().GetEntity(), kAirportTolerance)) return true;
    }
    return false;
}

// Watches each box the player is in. Where boxes overlap, leaving one can fire while he is still
// in another, so the handlers ask IsPlayerInAirport again before they believe it. If he is in
// none, the handle runs at once, inside this call.
void cZHO_A04::OnLeaveAirport(const sCallbackHandle& handle) {
    if (!airportAreas[0].IsValid()) SetAirportAreas(true);
    bool inside = false;
    for (const Area& area : airportAreas) {
        if (!area.ContainsEntity(Player().GetEntity(), kAirportTolerance)) continue;
        inside = true;
        Player().OnLeaveArea(area, handle);
    }
    if (!inside) CallNow(handle);
}

void cZHO_A04::OnEnterAirport(const sCallbackHandle& handle) {
    if (!airportAreas[0].IsValid()) SetAirportAreas(true);
    for (const Area& area : airportAreas) {
        // A box he is already in gets no watch, and unlike OnLeaveAirport this makes no immediate
        // call.
        if (!area.ContainsEntity(Player().GetEntity(), kAirportTolerance)) Player().OnEnterArea(area, handle);
    }
}

// Returns true only when a new blip was made. False covers hiding, a missing, burning or sunken
// ambulance, and a blip that is already there.
bool cZHO_A04::BlipAmbulance(bool show) {
    if (!show) {
        ClearMarker(ambulanceBlip);
        return false;
    }
    if (!ambulance.IsValid()) return false;
    if (ambulance.IsOnFire() || ambulance.IsInWater()) {
        // A patient in a burning or sunken ambulance gets kBurningDelay from now, but only if the
        // countdown has begun; before that there is nothing to change.
        if (flatlineTimer.started != 0) {
            flatlineTimer.delay = kBurningDelay;
            flatlineTimer.Restart();
        }
        return false;
    }
    if (ambulanceBlip.IsValid()) return false;
    ambulanceBlip = CreateMarkerOnEntity(ambulance, 4, 1);
    ConfigureMarker(ambulanceBlip, 9, 0, 4096, 0);
    return true;
}

void cZHO_A04::CreateAmbulance() {
    // SetupStealAmulance runs again whenever the player comes back to the airport, and this keeps
    // it from making a second ambulance. The flag is set even if creation failed, so there is no
    // retry.
    if (ambulanceCreated != 0) return;
    ambulance.Assign(creation::CreateVehicle(ambulanceModel, 0, 1, 0));
    if (ambulance.IsValid()) {
        ambulance.SetPosition(kAmbulanceStart, 0, 0);
        ambulance.SetHeading(kAmbulanceStartHeading);
        ambulance.SetSiren(true);
        ambulance.SetDamagePercent(kAmbulanceDamage);
        // The patient is put straight into a seat, so he can exist only if the ambulance does.
        patient.Assign(creation::CreatePedInVehicle(kPatientKind, ambulance, kPatientSeat, 0, 0));
    }
    if (patient.IsValid()) {
        patient.SetCashDrop(0);
        patient.SetAltAnimations(true);
        patient.SetBehaviourBit3(false);
    }
    ambulanceCreated = 1;
    scene.Setup(sceneModel, ambulance);
}

void cZHO_A04::ShowHeartMonitor() {
    // The flag pairs this with HideHeartMonitor, so either can be called repeatedly from different
    // stages without switching the display twice.
    if (heartMonitorShown != 0) return;
    heartMonitorShown = 1;
    SetParamedicHudMode();
    if (patient.IsValid()) SetPatient(patient);
}

void cZHO_A04::HideHeartMonitor() {
    if (heartMonitorShown == 0) return;
    heartMonitorShown = 0;
    EndParamedicHudMode();
    ClearPatient();
}

// Can run twice in one fail, from FadedOutCleanup and again from FailText. The validity checks and
// the monitor flag make the second pass skip what is already undone.
void cZHO_A04::Cleanup() {
    flatlineTimer.ClearCallbacks();
    ClearAllHelp();
    airportTimer.ClearCallbacks();
    if (airportAreas[0].IsValid()) SetAirportAreas(false);
    ClearAllObjectives();
    ClearAllHelp();
    HideHeartMonitor();
    ClearMarker(destination);
    ClearGpsRoute(true);
}

// --- to the airport -----------------------------------------------------------------

void cZHO_A04::PlayIntro() {
    ClearCallbacks();
    // A death or arrest during the intro still ends the mission.
    OnEnterState();
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::IntroFinished)));
}

void cZHO_A04::IntroFinished() {
    PrintCentredText(kTextIntroOver, 0, kCentredFrames, 1);
    SetupGoToAirport();
}

// Used for the first trip and again when the player leaves the airport without the ambulance;
// airportReached tells them apart and picks the text.
void cZHO_A04::SetupGoToAirport() {
    ClearAllObjectives();
    ClearGpsRoute(true);
    ClearMarker(destination);
    destination = CreateMarkerAtPosition(kAirportMarker, 1, 1);
    destination.SetRadius(kAirportMarkerRadius);
    SetGpsRouteToLocation(kAirportMarker, false, kGpsAirport, 7, destination);
    uint16_t text = kTextToAirport;
    if (airportReached != 0) {
        ClearMarker(ambulanceBlip);
        // The route target at the start position still exists only while the ambulance has not
        // moved; AmbulanceHasMoved removes it otherwise.
        if (ambulanceMoved == 0) RemoveGpsRouteTarget(ambulanceStartPosition);
        text = kTextBackToAirport;
    }
    Objective(text);
    // Must be set before SetState, because OnEnterState reads it when deciding whether to install
    // the skip callback.
    tripSkipArmed = 1;
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_GoToAirport));
}

void cZHO_A04::STATE_GoToAirport() {
    airportTimer.expiry = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::TimeUp));
    airportTimer.failDelay = kAirportFrames;
    // Entering this state asks for the full kAirportFrames again, so a player sent back to the
    // airport gets the whole allowance, not the rest of the old one.
    airportTimer.Schedule(kAirportFrames);
    OnEnterAirport(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupStealAmulance)));
}

void cZHO_A04::TimeUp() {
    if (ended != 0) return;
    failReason = kFailLate;
    RequestFailed();
}

// --- the ambulance ------------------------------------------------------------------

void cZHO_A04::SetupStealAmulance() {
    // He has arrived, so TimeUp must no longer be able to fail the mission.
    airportTimer.ClearCallbacks();
    // A retry after this offers the skip to the point.
    TripSkip().SetSkipState(0);
    tripSkipArmed = 0;
    ClearGpsRoute(true);
    ClearMarker(destination);
    if (airportReached == 0) {
        ContextHelp().SetHold(true);
        airportReached = 1;
    }
    CreateAmbulance();
    BlipAmbulance(true);
    // On a return visit the old circle is dropped and a new one laid around wherever the ambulance
    // is now, with ambulanceMoved back at 0.
    if (ambulanceStartArea.IsValid()) ambulanceStartArea.Clear();
    if (ambulance.IsValid()) {
        ambulanceStartPosition = ambulance.GetPosition();
        ambulanceStartArea.SetCentreRadius(ambulanceStartPosition, kAmbulanceStartRadius);
    }
    ambulanceMoved = 0;
    // The stored position doubles as the key for taking this target away later, so
    // RemoveGpsRouteTarget must be given the same value.
    SetGpsRouteToLocation(ambulanceStartPosition, true, kGpsAmbulance, 9, ambulanceBlip);
    Objective(kTextStealAmbulance);
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_StealAmbulance));
}

void cZHO_A04::STATE_StealAmbulance() {
    OnLeaveAirport(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::StealAmbulanceCheckLeftAirport)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::HasPlayerStolenAmbulance)));
    if (ambulanceStartArea.IsValid() && ambulance.IsValid()) {
        ambulance.OnLeaveArea(ambulanceStartArea, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::AmbulanceHasMoved)));
    }
}

void cZHO_A04::StealAmbulanceCheckLeftAirport() {
    // Leaving one box may still leave him in another. In that case the state is entered again to
    // watch the boxes he is now in.
    if (IsPlayerInAirport()) {
        SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_StealAmbulance));
        return;
    }
    SetupGoToAirport();
}

void cZHO_A04::HasPlayerStolenAmbulance() {
    scene.CheckPlayerVehicle();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid() && vehicle.Equals(ambulance)) {
        if (ambulanceMoved == 0) RemoveGpsRouteTarget(ambulanceStartPosition);
        SetupGoToDada();
        return;
    }
    // He got into some other vehicle. Entering the state again renews the watch for the next one.
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_StealAmbulance));
}

// A target fixed at the start position would now lead to an empty spot, so it is removed. The area
// is cleared first, so the state entered again finds no valid area and sets no leave watch.
void cZHO_A04::AmbulanceHasMoved() {
    if (ambulanceMoved != 0) return;
    ambulanceMoved = 1;
    RemoveGpsRouteTarget(ambulanceStartPosition);
    ambulanceStartArea.Clear();
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_StealAmbulance));
}

// --- to Dada's garage -------------------------------------------------------------

void cZHO_A04::SetupGoToDada() {
    ClearMarker(ambulanceBlip);
    if (!destination.IsValid()) destination = GetGarageMarkerNear(kGaragePoint);
    // FlatlineOver sets this for one pass, so a revival does not repeat the objective and the
    // route. It is reset right after, and the next call shows them as usual.
    if (skipNextObjective == 0) {
        ClearAllObjectives();
        Objective(kTextToGarage);
        SetGpsRouteToLocation(kGaragePoint, false, kGpsGarage, 7, destination);
    }
    skipNextObjective = 0;
    // Shown once per mission. PlayerResprayed also reads the flag, to tell whether the patient was
    // already aboard.
    if (driveObjectiveShown == 0) {
        driveObjectiveShown = 1;
        PrintObjective(kTextKeepAlive, kTextFrames, false, true);
    }
    streetMonitor.Start();
    // The garage stays locked during the drive; SetupParkingInGarage unlocks it.
    SetMissionGarageLockedNear(kGaragePoint, true);
    ShowHeartMonitor();
    parking = 0;
    // Undoes the suspension made for parking, as when the player drives away from the garage
    // again.
    if (flatlineTimer.suspended != 0) {
        flatlineTimer.suspended = 0;
        flatlineTimer.Restart();
    }
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_GoToDada));
}

void cZHO_A04::StartFlatlineTimerOnce() {
    // Renewed on each call, ahead of the guard below, while delay and count are set only the first
    // time. Going in and out of the ambulance therefore does not start the countdown afresh.
    flatlineTimer.flatline = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::ForcedFlatline));
    if (flatlineTimer.started != 0) return;
    flatlineTimer.started = 1;
    flatlineTimer.delay = cFlatlineTimer::kFirstDelay;
    flatlineTimer.count = 0;
    flatlineTimer.Restart();
}

// Serves both the drive and the parking, told apart by parking. The airport check comes first
// because its second branch enters the state anew.
void cZHO_A04::STATE_GoToDada() {
    StartFlatlineTimerOnce();
    if (leftAirport == 0) {
        if (IsPlayerInAirport()) {
            OnLeaveAirport(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::GoToDadaCheckLeftAirport)));
        } else {
            // LeftAirportStep sets leftAirport, so the repeated entry skips this block and goes on
            // to register the watches below; it cannot loop.
            LeftAirportStep();
            SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_GoToDada));
            return;
        }
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupOutOfAmbulance)));
    if (parking != 0) {
        WaitFrames(kGarageWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetGarageCallbacks)));
        // Coming near and going far use separate distances. Parking begins at kNearGarage and is
        // given up at kFarFromGarage, which sends him back to the driving stage.
        Player().OnFarFromPoint(kGaragePoint, kFarFromGarage, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupGoToDada)));
    } else {
        Player().OnNearPoint(kGaragePoint, kNearGarage, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupParkingInGarage)));
    }
}

void cZHO_A04::LeftAirportStep() {
    // Raises the wanted level but does not lower it: a level of 1 becomes 3, while a level of 5
    // stays as it is and the text is not shown.
    if (Player().GetWantedLevel() <= kLeftAirportWanted) {
        Player().SetWantedLevel(kLeftAirportWanted, false, true, true);
        PrintObjective(kTextLeftAirport, kTextFrames, false, true);
    }
    // Happens once: the delay goes back to kFirstDelay, and shorten records that the airport is
    // behind him.
    if (flatlineTimer.shorten == 0) {
        flatlineTimer.shorten = 1;
        flatlineTimer.delay = cFlatlineTimer::kFirstDelay;
    }
    leftAirport = 1;
}

void cZHO_A04::GoToDadaCheckLeftAirport() {
    if (!IsPlayerInAirport()) LeftAirportStep();
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_GoToDada));
}

void cZHO_A04::ForcedFlatline() {
    if (ended != 0) return;
    const Vehicle vehicle = Player().GetVehicle();
    // A flatline can be treated only from inside the ambulance. Anywhere else, the patient is lost
    // at once.
    if (vehicle.IsValid() && vehicle.Equals(ambulance)) {
        ForceFlatline();
        // Locking the garage keeps him from parking during the flatline. If he was already
        // parking, the marker goes too, and SetupParkingInGarage fetches it again after the
        // revival.
        SetMissionGarageLockedNear(kGaragePoint, true);
        if (destination.IsValid() && parking != 0) destination.Clear();
        SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_IsFlatlining));
        return;
    }
    failReason = kFailPatientLost;
    RequestFailed();
}

// No distance or garage watches are set here, so driving does not advance the mission until the
// revival. Getting out leads to SetupOutOfAmbulance, which fails him because the flatline is still
// on.
void cZHO_A04::STATE_IsFlatlining() {
    flatlineTimer.revived = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::FlatlineOver));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupOutOfAmbulance)));
}

void cZHO_A04::FlatlineOver() {
    skipNextObjective = 1;
    if (parking != 0) {
        SetupParkingInGarage();
    } else {
        SetupGoToDada();
    }
}

void cZHO_A04::SetupOutOfAmbulance() {
    if (ended != 0) return;
    if (IsFlatlining()) {
        failReason = kFailPatientLost;
        RequestFailed();
        return;
    }
    ClearAllObjectives();
    ClearGpsRoute(true);
    ClearMarker(destination);
    HideHeartMonitor();
    SetMissionGarageLockedNear(kGaragePoint, true);
    // Coming from the driver's seat, the blip was cleared earlier, so a new one is made and the
    // text sends him back. Coming from fire or water, the call returns false and the old blip is
    // taken away.
    if (BlipAmbulance(true)) {
        Objective(kTextBackToAmbulance);
    } else {
        ClearMarker(ambulanceBlip);
    }
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_OutOfAmbulance));
}

void cZHO_A04::STATE_OutOfAmbulance() {
    StartFlatlineTimerOnce();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::HasPlayerReturnedToAmbulance)));
    if (!ambulance.IsValid()) return;
    // A condition that already holds is not watched, so the event that led here cannot bring the
    // state round again.
    if (!ambulance.IsOnFire()) ambulance.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupOutOfAmbulance)));
    if (!ambulance.IsInWater()) ambulance.OnInWater(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupOutOfAmbulance)));
}

void cZHO_A04::HasPlayerReturnedToAmbulance() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid() && vehicle.Equals(ambulance)) {
        // parking survives the time on foot, so he resumes the stage he left.
        if (parking != 0) {
            SetupParkingInGarage();
        } else {
            SetupGoToDada();
        }
        return;
    }
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_OutOfAmbulance));
}

void cZHO_A04::SetupParkingInGarage() {
    ClearMarker(ambulanceBlip);
    if (!destination.IsValid()) destination = GetGarageMarkerNear(kGaragePoint);
    ClearGpsRoute(true);
    if (skipNextObjective == 0) {
        ClearAllObjectives();
        Objective(kTextParking);
    }
    skipNextObjective = 0;
    SetMissionGarageLockedNear(kGaragePoint, false);
    ShowHeartMonitor();
    parking = 1;
    // The guard restarts the timer only when the suspension begins, not on a repeated entry while
    // still parking.
    if (flatlineTimer.suspended == 0) {
        flatlineTimer.suspended = 1;
        flatlineTimer.Restart();
    }
    SetState(MVK_SCRIPT_FN(cZHO_A04::STATE_GoToDada));
}

void cZHO_A04::SetGarageCallbacks() {
    WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupInGarage)), ambulance,
                MakeCallback(MVK_SCRIPT_FN(cZHO_A04::ClearGarageMarker)));
}

void cZHO_A04::ClearGarageMarker() {
    flatlineTimer.ClearCallbacks();
    ClearAllHelp();
    ClearAllObjectives();
    SetCameraLineOfSightEnabled(false);
    ClearMarker(destination);
    // SetupInGarage repeats this step. The flag lets whichever runs first do the white fade and
    // hide the monitor, and the other skip it.
    if (heartMonitorShown != 0) {
        SetPdaWhiteFadeTransition(true);
        HideHeartMonitor();
    }
}

void cZHO_A04::SetupInGarage() {
    // No state change happens here, so the watches are dropped and the common ones put back by
    // hand. Death or arrest is thus still noticed during the fade.
    ClearCallbacks();
    OnEnterState();
    ClearMarker(destination);
    if (heartMonitorShown != 0) {
        SetPdaWhiteFadeTransition(true);
        HideHeartMonitor();
    }
    const sCallbackHandle outro = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::ShowOutro));
    // With the screen already dark there is no fade to wait for, so the handler is called
    // directly. The trip skip and the fail cleanup use the same pattern.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        CallNow(outro);
    } else {
        FadeOut(GetPlayer(0), kFadeFrames, outro, true, true);
    }
}

void cZHO_A04::ShowOutro() {
    ClearCallbacks();
    // The player leaves the vehicle before it is moved, so he stays at the drop point instead of
    // travelling with it to the parking place.
    Player().WarpOutOfVehicleTo(kGarageDropPoint, 1, 1);
    if (ambulance.IsValid()) {
        ambulance.SetSiren(false);
        ambulance.SetPosition(kAmbulanceParking, 0, 0);
        ambulance.SetHeading(0);
    }
    outro.Play(MakeCallback(MVK_SCRIPT_FN(cZHO_A04::PauseForPassed)));
}

void cZHO_A04::PauseForPassed() {
    ClearCallbacks();
    OnEnterState();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::Passed)));
}

void cZHO_A04::Passed() { EndMission(true, 0, 0); }

// --- the trip skip ------------------------------------------------------------------

void cZHO_A04::FadeOutForTripSkip() {
    ClearCallbacks();
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    // Stops the countdown, so TimeUp cannot fail the mission while the screen is dark and the
    // player is being moved.
    airportTimer.ClearCallbacks();
    const sCallbackHandle triggered = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::TripSkipTriggered));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        CallNow(triggered);
    } else {
        FadeOut(GetPlayer(0), kFadeFrames, triggered, true, true);
    }
}

void cZHO_A04::TripSkipTriggered() {
    ClearCallbacks();
    TripSkip().WarpPlayer();
    WaitFrames(kTripSkipWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetStateFadeUpAfterTripSkip)));
}

void cZHO_A04::SetStateFadeUpAfterTripSkip() {
    ClearCallbacks();
    // Going through SetState restores the death and arrest watches that the ClearCallbacks calls
    // in the skip have removed.
    SetState(MVK_SCRIPT_FN(cZHO_A04::FadeUpAfterTripSkip));
}

void cZHO_A04::FadeUpAfterTripSkip() {
    // The skip has been used up, so later states do not install its callback again.
    tripSkipArmed = 0;
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Goes straight to the ambulance stage instead of waiting for an enter event, which a player
    // set down inside an airport box would not cause.
    const sCallbackHandle steal = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::SetupStealAmulance));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, steal, true, true);
    } else {
        CallNow(steal);
    }
}

// --- the fails --------------------------------------------------------------------

// An event already under way when the mission failed (the player pulled
// out of the ambulance by his arrest) must neither replace the fail nor
// fail it again.
void cZHO_A04::RequestFailed() {
    ended = 1;
    SetState(MVK_SCRIPT_FN(cZHO_A04::Failed));
}

void cZHO_A04::PlayerDead() {
    if (ended == 0) RequestFailed();
}

void cZHO_A04::PlayerBusted() {
    if (ended == 0) RequestFailed();
}

void cZHO_A04::PlayerResprayed() {
    if (ended != 0) return;
    // Before the drive began there was no patient to lose, so the fail counts as being late.
    failReason = driveObjectiveShown != 0 ? kFailPatientLost : kFailLate;
    RequestFailed();
}

void cZHO_A04::PatientDead() {
    if (ended != 0) return;
    // Tells a death in a working ambulance from one where the ambulance went too. ReportEnd shows
    // text 1341 for both.
    failReason = IsUp(ambulance) ? kFailPatientDead : kFailPatientLost;
    RequestFailed();
}

void cZHO_A04::Failed() {
    // Both RequestFailed and the paths named in StartUp can lead here, so the first arrival alone
    // does the work.
    if (reported != 0) return;
    reported = 1;
    // Reached by the frame as well as by a fail asked for.
    ended = 1;
    // A death or arrest clears the reason, which also makes the test below skip the ambulance's
    // removal.
    if (Player().IsWastedOrBusted()) failReason = kFailNone;
    // An ambulance in view is removed behind a fade, and one out of view is deleted here without
    // it. If it is wrecked, was not created, or the player is dead or arrested, nothing is deleted
    // and the end is reported at once.
    if (ambulanceCreated != 0 && IsUp(ambulance) && failReason != kFailNone) {
        if (ambulance.IsOnScreen()) {
            inputWaitFrames = 0;
            SetState(MVK_SCRIPT_FN(cZHO_A04::WaitForCutsceneToFinishBeforeCleaningUp));
            return;
        }
        // The scene lets go of its vehicles first, then the patient goes before the ambulance he
        // sits in.
        scene.ReleaseAll();
        if (patient.IsValid()) patient.Delete(0);
        ambulance.Delete(0);
    }
    Cleanup();
    ReportEnd();
}

void cZHO_A04::ReportEnd() {
    // A death or arrest is its own report, whatever failed along with it.
    if (Player().IsWastedOrBusted()) failReason = kFailNone;
    if (failReason == kFailLate) {
        EndMission(false, 3, kTextTooLate);
    } else if (failReason == kFailPatientDead || failReason == kFailPatientLost) {
        EndMission(false, 3, kTextPatientLost);
    } else {
        EndMission(false, 0, 0);
    }
}

void cZHO_A04::WaitForCutsceneToFinishBeforeCleaningUp() {
    // This method waits by calling itself again a frame later, so old registrations are dropped on
    // each pass.
    ClearCallbacks();
    flatlineTimer.ClearCallbacks();
    ClearAllHelp();
    // A fail behind the mission's own fade (the trip skip's) left the input
    // locked with nothing to give it back: the wait gives up in the end.
    if (IsPlayerInputLocked(GetPlayer(0)) && inputWaitFrames < kInputWaitLimit) {
        // Counts one frame per pass. Failed zeroes it before the first one, so the wait lasts at
        // most kInputWaitLimit frames.
        ++inputWaitFrames;
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::WaitForCutsceneToFinishBeforeCleaningUp)));
        return;
    }
    // Taken once the input is free or the wait has run out; FadedOutCleanup gives the same
    // controls back.
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    HideHeartMonitor();
    WaitFrames(kCleanupFadeDelay, MakeCallback(MVK_SCRIPT_FN(cZHO_A04::DoCleanupFade)));
}

void cZHO_A04::DoCleanupFade() {
    ClearCallbacks();
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::FadedOutCleanup));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        CallNow(cleanup);
    } else {
        FadeOut(GetPlayer(0), kFadeFrames, cleanup, true, true);
    }
}

void cZHO_A04::FadedOutCleanup() {
    scene.ReleaseAll();
    if (ambulance.IsValid()) {
        const Vehicle vehicle = Player().GetVehicle();
        // A player still at the wheel is put down where the ambulance stands, facing its way,
        // before it is deleted beneath him.
        if (vehicle.IsValid() && vehicle.Equals(ambulance)) {
            Player().WarpOutOfVehicleTo(ambulance.GetPosition(), 1, 1);
            Player().SetHeading(ambulance.GetHeading());
        }
    }
    Cleanup();
    if (patient.IsValid()) patient.Delete(0);
    if (ambulance.IsValid()) ambulance.Delete(0);
    const sCallbackHandle text = MakeCallback(MVK_SCRIPT_FN(cZHO_A04::FailText));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, text, true, true);
    } else {
        CallNow(text);
    }
    // Runs after either branch above, so the controls come back whether or not a fade in was
    // needed.
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    SetPdaInputAllowed(true);
}

void cZHO_A04::FailText() {
    Cleanup();
    ReportEnd();
}

// --- the module -------------------------------------------------------------------

namespace {

// Names StartUp as the method the module enters by; the later steps follow from the callbacks it
// sets.
cScriptModule<cZHO_A04, &cZHO_A04::StartUp> gModule("CZHO_A04");

}  // namespace

void RegisterZhoA04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhoa04
