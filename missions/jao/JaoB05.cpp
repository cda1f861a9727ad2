/*
 * Runs a timed sniping mission as a chain of states, from the drive to the hotel and the rifle on
 * the balcony to the shot, the way out and a spell without police attention. A state sets up its
 * markers and callbacks, then an Update method polls by queuing itself again with WaitFrames. The
 * phase number records how far the player has come, and the deadline and wanted-level handlers use
 * it to choose where to go. Every ending passes through Failed or Passed, which share Cleanup.
 */
#include "missions/jao/JaoB05.h"

#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/library/ScriptFunctions.h"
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
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

namespace jaob05 {

namespace {

constexpr const char* kTextTable = "JAO_B05";
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kRouteColour = 7;
constexpr uint8_t kChevronStyle = 1;
constexpr int32_t kChevronType = 7;
constexpr int32_t kCaseMarkerKind = 4;
constexpr int32_t kCaseMarkerType = 11;
constexpr int32_t kCaseAmount = 0xffff;
constexpr int32_t kMaxWanted = 7;
constexpr int32_t kTripSkipWait = 60;
constexpr int32_t kRifleWait = 10;
constexpr int32_t kLeadIn = 45;
constexpr int32_t kAfterKill = 60;
constexpr int32_t kBeforeLeaving = 15;
// Polling intervals in frames. Something that happens just after a check is noticed up to 5 frames
// later while sniping and up to 3 while leaving; the other polls run on each frame.
constexpr int32_t kAssassinationUpdate = 5;
constexpr int32_t kLeaveUpdate = 3;
constexpr uint8_t kGettingRiflePeds = 200;
constexpr uint8_t kGettingRifleCars = 10;
constexpr uint8_t kLeavingPeds = 50;
constexpr uint8_t kLeavingPair = 200;
constexpr uint8_t kLeavingCars = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Validity is tested before life, so an empty player handle gives false without being asked
// anything more.
bool PlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

bool OnFoot() { return !Player().GetVehicle().IsValid(); }

}  // namespace

// The remainder keeps the sign of the heading in C++, so a negative one is lifted by 360: -10
// becomes 350, and 725 becomes 5. The wanted heading is not normalised and has to be given in 0 to
// 359. A difference equal to the limit already counts as outside.
bool FacesWithin(int32_t heading, int32_t wanted) {
    int32_t h = heading % 360;
    if (h < 0) h += 360;
    return std::abs(h - wanted) < kFacingLimit;
}

// The timer keeps a plain pointer to the mark inside this same object, so the mission object has
// to stay where it was built.
cJAO_B05::cJAO_B05() { killTimer.mark = &mark; }

void cJAO_B05::Objective(uint16_t text) const { PrintObjective(text, kObjectiveFrames, true, true); }

// Does nothing on an empty marker, so states can call it first without knowing which state came
// before them.
void cJAO_B05::ClearMarker() {
    if (marker.IsValid()) marker.Clear();
}

// Runs the next step once the picture is back. When the screen is not black there is nothing to
// wait for, and the step runs at once inside this call, so callers make this their last action.
void cJAO_B05::AfterFadeIn(const sScriptFn<cJAO_B05>& next) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(next), false, true);
        return;
    }
    (this->*next.function)();
}

// --- start-up --------------------------------------------------------------------

void cJAO_B05::RegisterTripSkipPoint() { TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading); }

// Clears the results of an earlier attempt before anything can read them. The skip point is
// registered here because State_GotoHotel later asks whether a skip is available.
void cJAO_B05::Setup() {
    LoadMissionText(kTextTable);
    markKilled = 0;
    failReason = kNoReason;
    savedWantedLevel = 0;
    timedOut = 0;
    borrowed = {};
    rifleSlotWeapon = {};
    RegisterTripSkipPoint();
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B05::Event_PlayerDead), MVK_SCRIPT_FN(cJAO_B05::Event_PlayerBusted),
                 MVK_SCRIPT_FN(cJAO_B05::Failed), MVK_SCRIPT_FN(cJAO_B05::Passed));
    RequestModels();
}

// Both models are requested before the one wait, and the intro starts only when they are loaded.
// The boat is needed when the mark is set up, the car only after the shooting.
void cJAO_B05::RequestModels() {
    carModel.Request(kCarModel);
    boatModel.Request(kBoatModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::DoneLoadResources)));
}

// Death, arrest and the deadline lead to the same handlers in whatever phase they come, so they
// are hooked up here once instead of in each state. The timer's report needs no living player and
// stays outside the check.
void cJAO_B05::OnEnterState() {
    if (PlayerInPlay()) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_PlayerBusted)));
    }
    killTimer.report = MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_TimeOut));
}

void cJAO_B05::DoneLoadResources() { SetState(MVK_SCRIPT_FN(cJAO_B05::PlayIntro)); }

// Two callbacks: the intro calls for the clock to be set at a moment of its own, and reports its
// end separately.
void cJAO_B05::PlayIntro() {
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_SetTime)), MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_IntroDone)));
}

void cJAO_B05::Event_SetTime() {
    int32_t time = kStartTime;
    SetTimeOfDay(time);
}

void cJAO_B05::Event_IntroDone() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_Setup)); }

void cJAO_B05::State_Setup() {
    Player().SetPosition(kPlayerStart, 1);
    // Uses the same start time as Event_SetTime, so the deadline is counted from the hour the
    // clock was set to. It must come before State_GotoHotel, which prints the deadline's digits
    // from the timer.
    killTimer.Setup(kStartTime, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_TimeOut)));
    PrintCentredText(kStartText, 0, kCentredFrames, 1);
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_GotoHotel));
}

// --- to the hotel ----------------------------------------------------------------

void cJAO_B05::State_GotoHotel() {
    // Phases run 0 to the hotel, 1 at its entrance, 2 fetching the rifle, 3 sniping, 4 leaving, 5
    // losing the police, 6 staying clean. Event_TimeOut and Event_LoseWantedLevelChanged compare
    // these bare numbers, so a renumbering has to reach them too.
    phase = 0;
    ClearMarker();
    const std::array<int32_t, 3> digits{killTimer.deadlineHour, killTimer.deadlineTens, killTimer.deadlineUnits};
    PrintObjectiveFormatted(kDeadlineText, digits, PackObjective(kObjectiveFrames, true, true));
    CreateMarker3DAt(marker, kHotelEntrance, kHotelMarkerHeading, kChevronStyle, kChevronType, 0);
    // The marker is handed to the route, so it has to exist by now.
    SetGpsRouteToLocation(kHotelEntrance, false, kRouteLabel, kRouteColour, marker);
    Player().OnNearPoint(kHotelEntrance, kArrivalRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_GotoHotelComplete)));
    if (TripSkip().IsSkipAvailable()) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_TripSkipStart)));
    // Called directly for a first check in the same frame: a player who is already wanted goes
    // straight on to lose the police.
    Update_GotoHotel();
}

// Looks at the wanted level on each frame. The return after SetState matters, since otherwise a
// wait for the abandoned state would be queued on top of the new one.
void cJAO_B05::Update_GotoHotel() {
    if (Player().GetWantedLevel() > 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_LoseWantedLevel));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_GotoHotel)));
}

void cJAO_B05::Event_GotoHotelComplete() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_EnterHotel)); }

// The warp has to happen behind a black screen. If it is black already, the next step is called
// directly instead of fading a second time.
void cJAO_B05::Event_TripSkipStart() {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Event_TripSkipFadeStart();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_TripSkipFadeStart)), false, true);
}

void cJAO_B05::Event_TripSkipFadeStart() {
    TripSkip().WarpPlayer();
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_TripSkipActive));
}

void cJAO_B05::State_TripSkipActive() {
    // Without this a wanted player would arrive at the entrance and be sent off by
    // Update_EnterHotel to lose the police.
    Player().SetWantedLevel(0, false, true, true);
    WaitFrames(kTripSkipWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_TripSkipDone)));
}

void cJAO_B05::Event_TripSkipDone() { AfterFadeIn(MVK_SCRIPT_FN(cJAO_B05::Event_TripSkipFinished)); }

// Waits another 60 frames after the fade, then joins the path of a player who drove there, so both
// arrive in State_EnterHotel the same way.
void cJAO_B05::Event_TripSkipFinished() {
    WaitFrames(kTripSkipWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_GotoHotelComplete)));
}

void cJAO_B05::State_EnterHotel() {
    // Entered on arrival, after losing the police, and again when the player drops off the
    // balcony. The phase therefore may go back from 2 to 1, and route and marker are cleared and
    // built afresh each time.
    phase = 1;
    TripSkip().SetSkipState(0);
    ClearGpsRoute(true);
    ClearMarker();
    CreateMarker3DAt(marker, kHotelEntrance, kHotelMarkerHeading, kChevronStyle, kChevronType, 0);
    Objective(kEnterHotelText);
    Player().OnNearPoint(kHotelEntrance, kEntryRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_CheckHotelChevron)));
    Update_EnterHotel();
}

void cJAO_B05::Update_EnterHotel() {
    if (Player().GetWantedLevel() > 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_LoseWantedLevel));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_EnterHotel)));
}

// Being near is not enough: the player must be on foot and face the way the marker points.
// Otherwise nothing changes and the state goes on.
void cJAO_B05::Event_CheckHotelChevron() {
    if (!OnFoot() || !FacesWithin(Player().GetHeading(), kHotelMarkerHeading)) return;
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_WarpToBalconyStart));
}

// --- up to the balcony -------------------------------------------------------------

void cJAO_B05::MakeRifleCase() {
    // An older case goes first, so the two calls on the way up, or a second climb after a fall,
    // leave one case on the spot and not several.
    if (rifleCase.IsValid()) rifleCase.Remove();
    rifleCase = creation::CreateGenericPickup(kSnipingSpot, kRifleCaseKind, kCaseAmount, 0);
}

void cJAO_B05::State_WarpToBalconyStart() {
    ClearMarker();
    MakeRifleCase();
    balconyEntry.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_WarpToBalconyStartComplete)));
}

void cJAO_B05::Event_WarpToBalconyStartComplete() {
    ClearObjective();
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_WarpToHotelBalcony));
}

void cJAO_B05::State_WarpToHotelBalcony() {
    // The case is made anew before the marker is put on it; the other way round, the marker would
    // sit on a case that is about to be removed.
    MakeRifleCase();
    ClearMarker();
    marker = CreateMarkerOnEntity(rifleCase, kCaseMarkerKind, 1);
    ConfigureMarker(marker, kCaseMarkerType, 0, kFixedOne, 0);
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_GetSniperRifle));
}

void cJAO_B05::State_GetSniperRifle() {
    phase = 2;
    SetPlayerByteE(0, kGettingRiflePeds);
    SetPlayerByteF(0, kGettingRifleCars);
    ClearObjective();
    ClearAllObjectives();
    Objective(kGetRifleText);
    rifleCase.OnCollected(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_GetSniperRifleComplete)));
    Update_GetSniperRifle();
}

// Height tells whether the player is still up there. At or below the limit he has to come in
// through the entrance again, and that path builds a new case.
void cJAO_B05::Update_GetSniperRifle() {
    if (Player().GetPosition().z <= kOffBalconyHeight) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_EnterHotel));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_GetSniperRifle)));
}

// The case is removed once its own collect event is over (the rifle's wait
// below): a pickup removed from inside that event would be freed under it.
void cJAO_B05::Event_GetSniperRifleComplete() {
    ClearMarker();
    // Kept now and put back in State_AssassinationStart, so whatever happens to the level during
    // assembly and briefing does not carry into the sniping.
    savedWantedLevel = Player().GetWantedLevel();
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssembleSniperRifle));
}

void cJAO_B05::State_AssembleSniperRifle() {
    RemoveObjectiveText(nullptr);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssembleSniperRifleDone));
    if (!Player().StartRifleAssemblyGame(done)) {
        // Its result is never looked at: a game that could not start is
        // one that ended.
        Event_AssembleSniperRifleDone();
        return;
    }
    // Reached only when the game did start. Cleanup switches it off again at either ending.
    SetPdaWhiteFadeTransition(true);
}

void cJAO_B05::Event_AssembleSniperRifleDone() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssembleSniperRifleWait)); }

void cJAO_B05::State_AssembleSniperRifleWait() {
    WaitFrames(kRifleWait, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssembleSniperRifleWaited)));
}

void cJAO_B05::Event_AssembleSniperRifleWaited() {
    if (rifleCase.IsValid()) rifleCase.Remove();
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssassinationIntro));
}

void cJAO_B05::State_AssassinationIntro() {
    sniperBriefing.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssasinationIntroComplete)));
}

void cJAO_B05::Event_AssasinationIntroComplete() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssassinationStart)); }

// --- the sniping ---------------------------------------------------------------------

void cJAO_B05::State_AssassinationStart() {
    // Old help is dismissed before the hold is set. The hold is released when the sniping ends,
    // and again in Cleanup for a mission that breaks off earlier.
    ContextHelp().DismissHelp();
    ContextHelp().SetHold(true);
    // The rifle takes its own slot: what the player kept there comes back
    // with the borrowed weapon.
    for (const auto& [slot, held] : {std::pair{kBorrowedSlot, &borrowed}, std::pair{kRifleSlot, &rifleSlotWeapon}}) {
        // Type and ammunition are read before the weapon is removed. A slot with 12 rounds is
        // stored as its type and 12; an empty one as kNoWeapon and 0, and GiveBackWeapon then
        // skips it.
        held->type = Player().GetWeaponInSlot(slot);
        held->ammo = held->type != kNoWeapon ? Player().GetWeaponAmmo(slot) : 0;
        if (held->type != kNoWeapon) Player().RemoveWeapon(slot);
    }
    // Tells GiveBackWeapon that there is something to undo. Until this is set, an early failure
    // leaves the player's weapons alone.
    weaponBorrowed = 1;
    Player().SetWantedLevel(savedWantedLevel, false, true, true);
    Player().TurnToFacePoint(kFountainCentre);
    // The order counts: the rifle has to be in its slot before the slot can be selected, and the
    // lock comes last so that it holds the rifle in hand.
    Player().GiveWeapon(kRifleType, -1, false);
    Player().SelectWeaponSlot(kRifleSlot);
    Player().SetWeaponSelectionLocked(true);
    Player().SetPosition(kSnipingSpot, 1);
    // Turned again because the direction to the fountain depends on where the player stands, and
    // the line before has just moved him.
    Player().TurnToFacePoint(kFountainCentre);
    WaitFrames(kLeadIn, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssassinationStartFinal)));
}

void cJAO_B05::Event_AssassinationStartFinal() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_Assassination)); }

void cJAO_B05::State_Assassination() {
    phase = 3;
    if (GetTimeOfDay() < killTimer.deadline) {
        ContextHelp().ShowHelp(kSnipingHelpText, true, kHelpFrames, true);
        killTimer.nextSnipingHelp = Frame() + kSnipingHelpFrames;
    }
    // The flag is true once the last warning time has passed; the clock is asked for in either
    // case.
    killTimer.ShowClock(GetTimeOfDay() > killTimer.lastWarningTime);
    {
        // The square is swept before the mark is created, so the sweep cannot take him away. The
        // block ends the area's life as soon as it has done its work.
        Area square;
        square.SetCentreRadius(kSquareClearCentre, kSquareClearRadius);
        square.Clear(false, false, true, false, false);
    }
    ClearMarker();
    const sSpawn& spawn = kMarkSpawns[static_cast<size_t>(RandomInt(0, 3))];
    mark.Create(kMarkType, spawn.position, spawn.heading);
    // Both reports are in place before Setup, so neither end of the mark can go unheard. They are
    // the way out of this state, as the update below never ends it.
    mark.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_MarkDead));
    mark.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_MarkEscaped));
    mark.ped.SetDamagedBy(1);
    mark.Setup(boatModel);
    crowd.Update();
    sniperHelp.Arm(kSniperHelpDelay);
    killTimer.helpMode = 1;
    // The fade comes last, so the player first sees the square with the mark and the crowd already
    // in it.
    AfterFadeIn(MVK_SCRIPT_FN(cJAO_B05::Update_Assassination));
}

// While there is time and the mark is not fleeing, the help text is renewed at its interval. After
// the deadline the order to escape is given to a live mark who is not yet fleeing, which backs up
// the one Event_TimeOut gives directly.
void cJAO_B05::Update_Assassination() {
    if (mark.escaping == 0 && timedOut == 0) {
        if (Frame() >= killTimer.nextSnipingHelp) {
            ContextHelp().ShowHelp(kSnipingHelpText, true, kHelpFrames, true);
            killTimer.nextSnipingHelp = Frame() + kSnipingHelpFrames;
        }
    } else if (timedOut != 0 && mark.IsLive() && mark.escaping == 0) {
        mark.SetState(MVK_SCRIPT_FN(cMarkPed::State_Escape));
    }
    WaitFrames(kAssassinationUpdate, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_Assassination)));
}

void cJAO_B05::Event_MarkDead() {
    markKilled = 1;
    killTimer.helpMode = 0;
    // The money goes where the mark was last seen alive or dead, taken from his stored position
    // and not from a ped that may be gone.
    money.Create(mark.lastPosition);
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssassinationComplete));
}

// Takes the same way out as a kill. The flag alone separates the two, and State_LeaveHotel reads
// it once the scene has been cleared away.
void cJAO_B05::Event_MarkEscaped() {
    markKilled = 0;
    killTimer.helpMode = 0;
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_AssassinationComplete));
}

void cJAO_B05::State_AssassinationComplete() {
    sniperHelp.ClearCallbacks();
    WaitFrames(kAfterKill, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssassinationCompleteDelay)));
}

void cJAO_B05::Event_AssassinationCompleteDelay() {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Event_AssassinationComplete();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_AssassinationComplete)), false, true);
}

void cJAO_B05::Event_AssassinationComplete() {
    ContextHelp().SetHold(false);
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_CleanupAssassination));
}

void cJAO_B05::State_CleanupAssassination() {
    // Stopped first, so the deadline cannot run out while the player leaves. The mark's alarmed
    // flag is still read after his cleanup, here and in State_LeaveHotel, so that cleanup has to
    // leave it untouched.
    killTimer.Stop();
    mark.Cleanup();
    crowd.Cleanup();
    getawayCar.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    // A car that could not be created is passed over, and the mission goes on without it.
    if (getawayCar.IsValid()) {
        getawayCar.SetPosition(kGetawayCarSpot, 0, 1);
        getawayCar.SetHeading(kGetawayCarHeading);
    }
    GiveBackWeapon();
    Player().SetMaxWantedLevel(kMaxWanted);
    if (mark.alarmed != 0 && Player().GetWantedLevel() <= 2) Player().SetWantedLevel(kAlarmedWanted, false, true, true);
    WaitFrames(kBeforeLeaving, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_CleanupAssassinationDone)));
}

void cJAO_B05::Event_CleanupAssassinationDone() { SetState(MVK_SCRIPT_FN(cJAO_B05::State_LeaveHotel)); }

// --- down and away ---------------------------------------------------------------------

void cJAO_B05::State_LeaveHotel() {
    phase = 4;
    ClearMarker();
    // The miss is judged only now, with weapons returned and the square emptied, and the mission
    // fails after the picture is back. The return keeps the objective and exit marker from
    // appearing.
    if (markKilled == 0) {
        failReason = kMissed;
        AfterFadeIn(MVK_SCRIPT_FN(cJAO_B05::Failed));
        return;
    }
    PrintCentredText(kKilledText, 0, kCentredFrames, 1);
    Objective(kLeaveHotelText);
    SetPlayerByteE(0, kLeavingPeds);
    SetPlayerBytePair(0, kLeavingPair);
    SetPlayerByteF(0, kLeavingCars);
    if (mark.alarmed != 0) Player().SetWantedLevel(kAlarmedWanted, false, true, true);
    CreateMarker3DAt(marker, kExitMarker, kExitMarkerHeading, kChevronStyle, kChevronType, 0);
    Player().OnNearPoint(kExitTrigger, kExitRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_CheckHotelChevronExit)));
    AfterFadeIn(MVK_SCRIPT_FN(cJAO_B05::Update_LeaveHotel));
}

void cJAO_B05::Event_CheckHotelChevronExit() {
    if (!OnFoot() || !FacesWithin(Player().GetHeading(), kExitMarkerHeading)) return;
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_LevelHotelComplete));
}

// The second way off the balcony: a player who gets below the height limit without using the exit
// skips the exit scene and goes straight on to losing the police.
void cJAO_B05::Update_LeaveHotel() {
    if (Player().GetPosition().z <= kOffBalconyHeight) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_LoseWantedLevelFinal));
        return;
    }
    WaitFrames(kLeaveUpdate, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_LeaveHotel)));
}

void cJAO_B05::State_LevelHotelComplete() {
    ClearMarker();
    balconyExit.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_LeaveHotelComplete)));
}

void cJAO_B05::Event_LeaveHotelComplete() {
    ClearObjective();
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_LoseWantedLevelFinal));
}

// A level already lost on the way down sends no change: the state moves on
// at its entry then.
void cJAO_B05::State_LoseWantedLevelFinal() {
    phase = 5;
    ClearMarker();
    Objective(kLoseWantedText);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_LoseWantedLevelFinalChanged)));
    if (Player().GetWantedLevel() == 0) Event_LoseWantedLevelFinalChanged();
}

// Comes with each change of level, so a drop from 3 to 2 is ignored and only 0 moves the mission
// on.
void cJAO_B05::Event_LoseWantedLevelFinalChanged() {
    if (Player().GetWantedLevel() != 0) return;
    SetState(MVK_SCRIPT_FN(cJAO_B05::State_StayOutOfTrouble));
}

void cJAO_B05::State_StayOutOfTrouble() {
    phase = 6;
    ClearMarker();
    Objective(kStayCleanText);
    // Set at each entry, so a player who becomes wanted and loses the police again has to serve
    // the full time from the start.
    stayCleanDeadline = Frame() + kStayCleanFrames;
    Player().OnWantedLapsed(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Passed)));
    Update_StayOutOfTrouble();
}

// The deadline is tested before the wanted level, so a player who becomes wanted in the frame it
// runs out still passes. With a deadline at frame 1000, frame 1000 still waits and 1001 passes.
void cJAO_B05::Update_StayOutOfTrouble() {
    if (Frame() > stayCleanDeadline) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::Passed));
        return;
    }
    if (Player().GetWantedLevel() > 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_LoseWantedLevelFinal));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Update_StayOutOfTrouble)));
}

// Leaves the phase alone on purpose, because it is the only record of where to return to. The
// callback is registered before the level is checked, and a level that is already 0 moves on at
// once.
void cJAO_B05::State_LoseWantedLevel() {
    ClearMarker();
    ClearGpsRoute(true);
    Objective(kLoseWantedText);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cJAO_B05::Event_LoseWantedLevelChanged)));
    if (Player().GetWantedLevel() == 0) Event_LoseWantedLevelChanged();
}

void cJAO_B05::Event_LoseWantedLevelChanged() {
    if (Player().GetWantedLevel() != 0) return;
    // Only the polls of phases 0 and 1 lead here, so these two returns are enough.
    if (phase == 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_GotoHotel));
    } else if (phase == 1) {
        SetState(MVK_SCRIPT_FN(cJAO_B05::State_EnterHotel));
    }
}

// --- the deadline and the ends ------------------------------------------------------------

void cJAO_B05::Event_TimeOut() {
    // Set before the phase is looked at, because Update_Assassination goes by it as well. Before
    // the sniping, the deadline fails the mission at once: as late on the drive, as missed at the
    // hotel.
    timedOut = 1;
    if (phase == 0) {
        failReason = kLate;
        SetState(MVK_SCRIPT_FN(cJAO_B05::Failed));
        return;
    }
    if (phase == 1 || phase == 2) {
        failReason = kMissed;
        SetState(MVK_SCRIPT_FN(cJAO_B05::Failed));
        return;
    }
    killTimer.ShowClock(true);
    // From phase 3 the deadline does not fail the mission itself; it sends the mark away, and his
    // escape report does the rest. One who is fleeing already is not started over.
    if (mark.IsLive() && mark.escaping == 0) mark.SetState(MVK_SCRIPT_FN(cMarkPed::State_Escape));
}

// Clears the reason, so that Failed ends the mission without a text of its own.
void cJAO_B05::Event_PlayerDead() {
    failReason = kNoReason;
    SetState(MVK_SCRIPT_FN(cJAO_B05::Failed));
}

void cJAO_B05::Event_PlayerBusted() { Event_PlayerDead(); }

// Called after the sniping and again from Cleanup; the flag turns the second call into nothing.
// The rifle leaves its slot before the weapon that was kept there returns.
void cJAO_B05::GiveBackWeapon() {
    if (weaponBorrowed == 0) return;
    Player().SetWeaponSelectionLocked(false);
    Player().RemoveWeapon(kRifleSlot);
    for (const sHeldWeapon* held : {&rifleSlotWeapon, &borrowed}) {
        if (held->type != kNoWeapon) Player().GiveWeapon(held->type, held->ammo, false);
    }
    weaponBorrowed = 0;
}

// Runs at either ending and from whatever phase was reached, so handles that may never have been
// filled are checked before use.
void cJAO_B05::Cleanup() {
    SetPdaWhiteFadeTransition(false);
    EndPdaMiniGame();
    ClearGpsRoute(true);
    killTimer.Stop();
    money.Cleanup();
    mark.Cleanup();
    crowd.Cleanup();
    sniperHelp.ClearCallbacks();
    ContextHelp().SetHold(false);
    GiveBackWeapon();
    if (rifleCase.IsValid()) rifleCase.Remove();
    ClearMarker();
    if (getawayCar.IsValid()) getawayCar.Reset();
}

void cJAO_B05::Failed() {
    // Callbacks go first: clearing away the mark or the timer could otherwise report back and
    // change the state in the middle of the ending. EndMission comes last, after the weapons are
    // back with the player.
    ClearCallbacks();
    Cleanup();
    if (failReason == kLate || failReason == kMissed) {
        ClearObjective();
        EndMission(false, 3, failReason == kLate ? kLateText : kMissedText);
        return;
    }
    EndMission(false, 0, 0);
}

void cJAO_B05::Passed() {
    ClearCallbacks();
    Cleanup();
    EndMission(true, 0, 0);
}

// --- the module ------------------------------------------------------------------------------

namespace {

// Setup is named as the entry point of the mission, so a renamed Setup has to be changed here too.
// The object lives as long as the program, as the registration below refers to it.
cScriptModule<cJAO_B05, &cJAO_B05::Setup> gModule("CJAO_B05");

}  // namespace

void RegisterJaoB05Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob05
