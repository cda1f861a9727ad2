/*
 * Runs the mission as a chain of states: an intro, a drive to a building, downloads at hotspots,
 * an e-mail to read, then a drive to a meeting and an outro. Most steps end by arming a callback
 * whose small handler sets the next state. The drive can be cut short by a trip skip, which joins
 * the normal path at the building. Before the meeting, WantedLevelChanged is the hub that picks
 * between losing the police and going on. Success, death, arrest and failure all pass through
 * CleanUp.
 */
#include "missions/hes/hesb05.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HelpText.h"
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

namespace hesb05 {

namespace {

constexpr const char* kTextTable = "HES_B05";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kPercentParam = 25;
constexpr int32_t kInstructionFrames = 150;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kCentredFont = 1;
constexpr int32_t kCentredColour = 0;
constexpr int32_t kHelpFrames = 600;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kTripSkipFrames = 30;
constexpr int32_t kTripSkipState = 0;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kBlipColour = 7;
constexpr int32_t kNoDriver = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
void Objective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }

}  // namespace

// --- start and the hook -----------------------------------------------------------

void cHES_B05::StartMission() {
    LoadMissionText(kTextTable);
    // Stored once: a relaunch finds it there and offers the skip to it.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    Player().SetPercentParam(kPercentParam);
    // Cleared at each start: a flag left over from an earlier try would suppress the mail prompt
    // and its help, or make the hub wait for a text.
    mailPromptShown = helpShown = fadeSeen = 0;
    NameEndPaths(MVK_SCRIPT_FN(cHES_B05::PlayerDeadOrBusted), MVK_SCRIPT_FN(cHES_B05::PlayerDeadOrBusted),
                 MVK_SCRIPT_FN(cHES_B05::Failed), MVK_SCRIPT_FN(cHES_B05::Passed));
    carModel.Request(kCarModel);
    // The intro waits for the models, so the car that a trip skip makes later has its model ready.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToDoIntro)));
}

// A player out of play is the mission frame's: it sends the state change
// down the death path.
void cHES_B05::OnEnterState() {
    if (!cMissionFrame::IsPlayerInPlay()) return;
    // Armed here for every state, so the states themselves need not think of death or arrest. The
    // skip callback is added only while a skip is on offer.
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B05::PlayerDeadOrBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_B05::PlayerDeadOrBusted)));
    if (TripSkip().IsSkipAvailable()) {
        TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cHES_B05::TripSkipTriggered)));
    }
}

// --- helpers ------------------------------------------------------------------------

void cHES_B05::SetUpGoalBlip(const sFixedVector& blipPoint, const sFixedVector& gpsPoint, uint16_t label) {
    // Does nothing while a blip stands, even if the new goal is elsewhere. The old goal must
    // therefore be removed with ClearGoalBlip first, as CloseToFBIBuilding does before the
    // meeting's blip is set.
    if (goalBlip.IsValid()) return;
    goalBlip = CreateMarkerAtPosition(blipPoint, kPlaceBlipKind, 1);
    ConfigureMarker(goalBlip, kBlipColour, 0, kFixedOne, 0);
    SetGpsRouteToLocation(gpsPoint, false, label, kBlipColour, goalBlip);
}

void cHES_B05::ClearGoalBlip() {
    // Without a blip the route is left alone too, which is why ReachedVedezo and CleanUp also
    // clear the route themselves.
    if (!goalBlip.IsValid()) return;
    goalBlip.Clear();
    ClearGpsRoute(true);
}

void cHES_B05::ReleaseTripSkipCar() {
    if (tripSkipCar.IsValid()) tripSkipCar.Reset();
}

// --- the intro and the drive ----------------------------------------------------------

void cHES_B05::SetStateToDoIntro() { SetState(MVK_SCRIPT_FN(cHES_B05::DoIntro)); }

void cHES_B05::DoIntro() {
    // One scene object serves both intro and outro. The flag and the completion callback must be
    // set before Begin runs, or it would play and report as the other one.
    scene.isIntro = 1;
    scene.completionCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToHeadTowardsFBIBuilding));
    scene.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_B05::SetStateToHeadTowardsFBIBuilding() { SetState(MVK_SCRIPT_FN(cHES_B05::HeadTowardsFBIBuilding)); }

void cHES_B05::HeadTowardsFBIBuilding() {
    ReleaseTripSkipCar();
    SetUpGoalBlip(kBuildingPoint, kBuildingPoint, kTextBuildingRoute);
    buildingArea.SetCentreRadius(kBuildingAreaCentre, kBuildingAreaRadius);
    Player().OnEnterArea(buildingArea, MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToCloseToFBIBuilding)));
    PrintCentredText(kTextTitle, kCentredFont, kCentredFrames, kCentredColour);
    Objective(kTextGoToBuilding);
}

void cHES_B05::SetStateToCloseToFBIBuilding() { SetState(MVK_SCRIPT_FN(cHES_B05::CloseToFBIBuilding)); }

// Both ways to the building meet here: driving into the area and the trip skip. After a skip the
// goal blip of the drive is still up, so it is removed here.
void cHES_B05::CloseToFBIBuilding() {
    ClearGoalBlip();
    TripSkip().SetSkipState(kTripSkipState);
    SetState(MVK_SCRIPT_FN(cHES_B05::StartDownloading));
}

// --- the downloads ---------------------------------------------------------------------

void cHES_B05::StartDownloading() {
    PrintObjective(kTextInstructions, kInstructionFrames, true, true);
    PrintObjective(kTextInstructions2, kInstructionFrames, false, false);
    PrintObjective(kTextInstructions3, kInstructionFrames, false, false);
    hotspots.downloadsDone = 0;
    hotspots.downloadsTotal = kHotspotCount;
    hotspots.indicators.CreateSprites();
    // The callback is made by the hotspot manager and not by this process, so it runs on the
    // manager. Its counters and sprites are set up beforehand.
    OnModelsLoaded(hotspots.MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotManager::StartHotspotManager)));
    hotspots.completionCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToShortWaitBeforeSendVedezoMail));
}

void cHES_B05::SetStateToShortWaitBeforeSendVedezoMail() {
    SetState(MVK_SCRIPT_FN(cHES_B05::ShortWaitBeforeSendVedezoMail));
}

void cHES_B05::ShortWaitBeforeSendVedezoMail() {
    ClearAllObjectives();
    ClearObjective();
    // CleanUp shuts the manager down again at the mission's end, so Shutdown has to bear repeated
    // calls.
    hotspots.Shutdown();
    WaitFrames(kMailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToSendVedezoMail)));
}

// --- the e-mail --------------------------------------------------------------------------

void cHES_B05::SetStateToSendVedezoMail() { SetState(MVK_SCRIPT_FN(cHES_B05::SendVedezoMail)); }

void cHES_B05::SendVedezoMail() {
    if (!SendEmailToStore(kMailSender, kMailSubject, kTextMailBody, 0, true, true)) {
        // The mailbox took no mail (a replay's holds all mail back): with
        // none to read, waiting for its reading would end the mission
        // nowhere. The mail's word is shown as when it is read.
        SetState(MVK_SCRIPT_FN(cHES_B05::VedezoMailRead));
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_B05::WaitForEmailToBeRead));
}

void cHES_B05::WaitForEmailToBeRead() {
    // Tested before anything is printed, so a mail that is already read brings up no prompt.
    // Otherwise the state calls itself again every kMailPollFrames.
    if (IsEmailRead(kMailSubject)) {
        ClearObjective();
        ClearAllObjectives();
        ClearAllHelp();
        WaitFrames(kMailReadFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::MailReadWaited)));
        return;
    }
    // Printed on the first poll alone; repeating it would restart the objective text each time.
    if (mailPromptShown == 0) {
        mailPromptShown = 1;
        Objective(kTextReadMail);
    }
    // Retried until the help line is taken: another help or a type-4
    // objective may hold the screen.
    if (helpShown == 0 && !IsObjectiveTextType4() &&
        ContextHelp().ShowHelp(kTextReadMailHelp, false, kHelpFrames, true)) {
        helpShown = 1;
    }
    WaitFrames(kMailPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::WaitForEmailToBeRead)));
}

void cHES_B05::MailReadWaited() { SetState(MVK_SCRIPT_FN(cHES_B05::VedezoMailRead)); }

// Reached after the mail is read and also when the mailbox refused it.
void cHES_B05::VedezoMailRead() {
    PrintCentredText(kTextMailBody, kCentredFont, kCentredFrames, kCentredColour);
    SetState(MVK_SCRIPT_FN(cHES_B05::WantedLevelChanged));
}

// --- the wanted level and the meeting ------------------------------------------------------

void cHES_B05::SetStateToWantedLevelChanged() { SetState(MVK_SCRIPT_FN(cHES_B05::WantedLevelChanged)); }

// Asks afresh on every visit, whatever led here: the mail, a change of the wanted level or its own
// one-frame wait. A fade is waited out first, then any wanted level wins over the meeting.
void cHES_B05::WantedLevelChanged() {
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToWantedLevelChanged));
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false) || IsFading(GetPlayer(kFirstPlayer), true, false)) {
        // Stays set for the rest of the mission, so later visits also wait for a type-4 text to
        // go.
        fadeSeen = 1;
        WaitFrames(1, again);
        return;
    }
    if (Player().GetWantedLevel() > 0) {
        ClearGoalBlip();
        SetState(MVK_SCRIPT_FN(cHES_B05::LoseWantedLevel));
        return;
    }
    // After a fade (a respawn's, a garage's) the way is shown once its
    // type-4 text has gone.
    if (fadeSeen != 0 && IsObjectiveTextType4()) {
        WaitFrames(1, again);
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_B05::GoToMeetVedezo));
}

void cHES_B05::LoseWantedLevel() {
    // A second call after the hub's own; it returns at once when the blip is already gone.
    ClearGoalBlip();
    Objective(kTextLoseWanted);
    ResetGarageMarkers(0, 1, 0);
    // Any change leads back to the hub, not just the loss of the last star: from 3 to 2 the hub
    // finds 2 > 0 and returns here, printing the objective anew.
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToWantedLevelChanged)));
}

void cHES_B05::GoToMeetVedezo() {
    Objective(kTextMeetVedezo);
    // The blip and the route have separate targets. On a return to this state with the blip still
    // up, neither is set again.
    SetUpGoalBlip(kMeetingPoint, kMeetingGpsPoint, kTextMeetingRoute);
    ResetGarageMarkers(0, 0, 0);
    meetingArea.SetCentreRadius(kMeetingPoint, kMeetingAreaRadius);
    Player().OnEnterArea(meetingArea, MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToReachedVedezo)));
    const sCallbackHandle changed = MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToWantedLevelChanged));
    // Becoming wanted on the way leads to the hub, which takes the blip down; it is set up again
    // here once the police are lost.
    Player().OnWantedLevelChanged(changed);
    Player().OnWantedResumed(changed);
}

void cHES_B05::SetStateToReachedVedezo() { SetState(MVK_SCRIPT_FN(cHES_B05::ReachedVedezo)); }

void cHES_B05::ReachedVedezo() {
    ClearAllObjectives();
    ClearObjective();
    // Cleared without a condition, as ClearGoalBlip skips the route when there is no blip.
    ClearGpsRoute(true);
    ClearGoalBlip();
    const Vehicle vehicle = Player().GetVehicle();
    // A player who arrives on foot has no vehicle to halt.
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cHES_B05::StartOutro));
}

void cHES_B05::StartOutro() {
    scene.isIntro = 0;
    scene.completionCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToOutroFinished));
    scene.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_B05::SetStateToOutroFinished() { SetState(MVK_SCRIPT_FN(cHES_B05::OutroFinished)); }

void cHES_B05::OutroFinished() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::SetStateToPassed)));
}

void cHES_B05::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cHES_B05::Passed)); }

// --- the ends --------------------------------------------------------------------------------

void cHES_B05::CleanUp() {
    // Goes first, so that no pending wait or area callback can start a state during the teardown.
    // Every step must stand a second run: a refused pass goes on to Failed, which cleans up again.
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    hotspots.Shutdown();
    ClearGoalBlip();
    ReleaseTripSkipCar();
    ResetGarageMarkers(0, 0, 0);
}

void cHES_B05::Passed() {
    CleanUp();
    // A player wasted or busted since the outro does not pass: the death
    // path reports him.
    if (Player().IsWastedOrBusted() || !cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_B05::Failed));
        return;
    }
    EndMission(true, 0, 0);
}

void cHES_B05::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cHES_B05::Failed)); }

void cHES_B05::Failed() {
    // Done on failure but not on a pass. WaitForEmailToBeRead asks by subject alone, so a mail
    // left from a failed try could be taken for the new one. The call is made even if no mail was
    // sent.
    RemoveEmail(kMailSender, kMailSubject, kTextMailBody);
    CleanUp();
    EndMission(false, 0, 0);
}

// --- the trip skip -----------------------------------------------------------------------------

void cHES_B05::TripSkipTriggered() { SetState(MVK_SCRIPT_FN(cHES_B05::TripSkipFadeDown)); }

void cHES_B05::TripSkipFadeDown() {
    TakePlayerControl(0, 0);
    // If the screen is already dark the fade is passed over and the skip goes straight on.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        SetState(MVK_SCRIPT_FN(cHES_B05::TripSkipWait));
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::TripSkipFadedDown)), true,
            true);
}

void cHES_B05::TripSkipFadedDown() { SetState(MVK_SCRIPT_FN(cHES_B05::TripSkipWait)); }

void cHES_B05::TripSkipWait() {
    // The warp and the new car both happen in the dark, and the screen stays so for another 30
    // frames.
    TripSkip().WarpPlayer();
    ReleaseTripSkipCar();
    tripSkipCar.Assign(creation::CreateVehicle(carModel, kFirstPlayer, kNoDriver, 0));
    // The skip goes on without a car if none could be made.
    if (tripSkipCar.IsValid()) {
        tripSkipCar.SetPosition(kTripSkipCarPoint);
        tripSkipCar.SetHeading(kTripSkipCarHeading);
        tripSkipCar.SetActive(true);
    }
    WaitFrames(kTripSkipFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::TripSkipWaited)));
}

void cHES_B05::TripSkipWaited() { SetState(MVK_SCRIPT_FN(cHES_B05::TripSkipFadeUp)); }

void cHES_B05::TripSkipFadeUp() {
    // Control and camera are back before the picture is. If the screen is no longer dark there is
    // no fade to wait for, and the mission goes on at once.
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B05::TripSkipFadedUp)), true,
               true);
        return;
    }
    SetState(MVK_SCRIPT_FN(cHES_B05::CloseToFBIBuilding));
}

// Joins the normal path past HeadTowardsFBIBuilding, so the new car is not released there but
// stays held until CleanUp.
void cHES_B05::TripSkipFadedUp() { SetState(MVK_SCRIPT_FN(cHES_B05::CloseToFBIBuilding)); }

namespace {
// Has static storage, so it is still there whenever the overlay is started after registration.
cScriptModule<cHES_B05, &cHES_B05::StartMission> gModule("CHES_B05");
}  // namespace

void RegisterHesB05Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesb05
