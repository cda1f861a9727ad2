/*
 * Runs a mission as a chain of states: reach a police van in an alley, open it through a minigame,
 * gather two goons and then an accountant or his briefcase, and drive to the docks. Each state
 * arms its own callbacks on entry, and those callbacks mostly just choose the next state. GETGANG
 * is the hub: whenever a follower is left behind the flow returns there, and the accountant's
 * flags decide where it resumes. Failures share one route, which fades out, cleans up and reports,
 * while a dead or arrested player is reported at once without a fade.
 */
#include "missions/jao/JaoB02.h"

#include <cstdlib>

#include "engine/renderer/TextTable.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob02 {

namespace {

constexpr const char* kTextTable = "JAO_B02";

constexpr uint16_t kGoToAlleyText = 1334;
constexpr uint16_t kBigCarText = 1336;
constexpr uint16_t kBustOutText = 1337;
constexpr uint16_t kGetClearText = 1338;
constexpr uint16_t kEscapeText = 1339;
constexpr uint16_t kGetGangText = 1341;
constexpr uint16_t kDocksText = 1347;
constexpr uint16_t kStartText = 1332;
constexpr uint16_t kAccountantNewsText = 1333;
constexpr int32_t kAlleyRouteLabel = 1330;
constexpr int32_t kDocksRouteLabel = 1331;
constexpr int32_t kCountdownLabel = 119;
constexpr int32_t kRouteColour = 7;

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kGetClearFrames = 300;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kSmallCarSeats = 2;

constexpr int32_t kTolerance = kFixedOne;
constexpr int32_t kClearRadius = 100 * kFixedOne;
// Whole units behind the van. BehindVan multiplies them by kFixedOne, so they must not be given in
// fixed point like the radii below.
constexpr int32_t kMarkerBehind = 4;
constexpr int32_t kStandBehind = 6;
constexpr int32_t kStandRadius = 3 * kFixedOne;
constexpr int32_t kGameDistance = 4 * kFixedOne;
constexpr int32_t kGetClearRadius = 10 * kFixedOne;
constexpr int32_t kDocksRadius = 5 * kFixedOne;
constexpr int32_t kLostDistance = 150 * kFixedOne;
constexpr int32_t kFacingLimit = 60;
constexpr int32_t kFacingWrap = 301;
constexpr int32_t kBusyTask = 7;

constexpr int32_t kCountdownKind = 2;
constexpr int32_t kCountdownY = 180;
constexpr int32_t kCountdownBeep = 450;

constexpr int32_t kGameRetryFrames = 150;
constexpr int32_t kGetClearFramesMax = 240;
constexpr int32_t kFirstGoonFrames = 45;
constexpr int32_t kSecondGoonFrames = 20;
constexpr int32_t kCarPromptFrames = 150;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBlastWanted = 3;

// Offsets in the van's own frame: one to each side, both four units behind its centre and one unit
// up, so they turn with its heading.
constexpr sFixedVector kBlastOffsets[2] = {
    {-6144, -4 * kFixedOne, kFixedOne},
    {6144, -4 * kFixedOne, kFixedOne},
};
constexpr int32_t kBlastSize = 1433;
constexpr sFixedVector kSparkDirection{0, -kFixedOne, 0};
constexpr int32_t kSparkCount = 5;
constexpr int32_t kSparkSpread = 2;
// Breaks off the rear doors and the boot: parts 2 to 4.
constexpr int32_t kRearDoors = -2;

constexpr int32_t kDamagedByPlayerOnly = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

bool Alive(const cTriad& member) { return member.IsPedAlive(); }

void Objective(uint16_t text) { PrintObjective(text, kObjectiveFrames, true, true); }

void ProofVan(const Vehicle& van, bool heavy) {
    if (!van.IsValid()) return;
    // Only the third proof follows the argument. The sixth stays on and targeting stays off in
    // both calls, so lifting the heavy proof does not put the van back as it was created.
    van.SetProofs(false, false, heavy, false, false, true, false, false, false);
    van.SetTargetable(false);
}

// A player in a vehicle of two seats or fewer.
bool InSmallCar() {
    // On foot there is no valid vehicle, so the answer is no and the small-car help stays away.
    // Two seats cannot hold the player and both goons.
    const Vehicle car = Player().GetVehicle();
    return car.IsValid() && car.GetSeatCount() <= kSmallCarSeats;
}

}  // namespace

// --- start-up --------------------------------------------------------------------------

void cJAO_B02::Setup() {
    LoadMissionText(kTextTable);
    helicopterModel.Request(kHelicopterModel);
    policeCarModel.Request(kPoliceCarModel);
    vanModel.Request(kVanModel);
    // The run starts without a wanted level; BLAST raises it later.
    Player().SetWantedLevel(0, false, true, true);
    accountantTextShown = 0;
    briefcaseTextShown = 0;
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerDead), MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerBusted),
                 MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD), MVK_SCRIPT_FN(cJAO_B02::FAIL_OUTOFTIME),
                 MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONLOST), MVK_SCRIPT_FN(cJAO_B02::FAIL_MONEYSEIZED));
    // Nothing is created until the three models are in. The police unit, the van and the outro's
    // helicopter take them from these requests.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::Setup_ResourcesLoaded)));
}

void cJAO_B02::OnEnterState() {
    // A player already dead or gone when a state is entered ends the run here, since waiting for a
    // death callback could leave the mission hanging.
    if (!PlayerInPlay()) {
        ClearCallbacks();
        DeathCleanUp();
        Report(false, 0, 0);
        return;
    }
    // Armed again on each entry, so the individual states need not watch for death or arrest
    // themselves.
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerBusted)));
}

void cJAO_B02::Setup_ResourcesLoaded() {
    ClearCallbacks();
    // The callback is set before the intro begins, so that the scene has someone to report to
    // however soon it ends.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::Setup_IntroDone));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
    // The intro is no state of the flow: the player's death or arrest in it
    // still ends the run.
    if (PlayerInPlay()) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GLOBAL_PlayerBusted)));
    }
}

void cJAO_B02::Setup_IntroDone() {
    alleyArea.SetCentreSize(kAlleyCentre, kAlleyHalf);
    firingArea.SetCentreSize(kFiringCentre, kFiringHalf);
    alarmArea.SetCentreSize(kAlarmCentre, kAlarmHalf);
    {
        // The surroundings are cleared before the van is created, as a later sweep could take the
        // van with it. The player's preserved car is moved to its own point if it stands inside
        // the circle.
        Area around;
        around.SetCentreRadius(kVanSpot, kClearRadius);
        around.Clear(true, true, false, false, false);
        MovePreservedCarIfInArea(around, kPreservedCarPoint, kPreservedCarHeading);
    }
    // The unit is handed the firing and alarm areas, so both must have their bounds by now.
    policeUnit.Setup(policeCarModel, firingArea, alarmArea);
    van.Assign(creation::CreateVehicle(vanModel, 0, 1, 0));
    // If creation fails the mission goes on without a van: positions then fall back to kVanSpot
    // and headings to kVanHeading.
    if (van.IsValid()) {
        van.SetPosition(kVanSpot, 0, 1);
        van.SetHeading(kVanHeading);
        van.SetDamagedBy(kDamagedByPlayerOnly);
        van.SetDoorsLocked(true);
        van.SetImmovable(true);
    }
    // The timer is given this member's address, so the full count must be in it before Create, and
    // the member has to outlive the timer.
    timerFrames = kCountdownFrames;
    timer.Create(MissionHudLeftX(), kCountdownY, kCountdownKind, kCountdownLabel, &timerFrames, nullptr,
                 kCountdownBeep);
    // The warning hangs on timeWarning and not on the flow, so it outlasts the flow's changes of
    // state and has to be cleared through timeWarning.
    WaitFrames(kWarningFrame, timeWarning.MakeCallback(MVK_SCRIPT_FN(cTimeWarning::Warning)));
    PrintCentredText(kStartText, 0, kCentredFrames, 1);
    SetState(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY));
}

void cJAO_B02::GLOBAL_PlayerDead() {
    ClearCallbacks();
    DeathCleanUp();
    Report(false, 0, 0);
}

void cJAO_B02::GLOBAL_PlayerBusted() { GLOBAL_PlayerDead(); }

void cTimeWarning::Warning() { Objective(kTimeWarningText); }

// --- to the alley ------------------------------------------------------------------------

sFixedVector cJAO_B02::BehindVan(int32_t units) const {
    // Negative y is behind the van, so 4 gives an offset of -4 units along its axis. Without a van
    // the distance is ignored and the bare spot is returned.
    const sFixedVector offset{0, -units * kFixedOne, 0};
    return van.IsValid() ? van.GetOffsetPosition(offset) : kVanSpot;
}

void cJAO_B02::GOTOALLEY() {
    Objective(kGoToAlleyText);
    // While this is set, entering a vehicle prints nothing, so the first objective keeps its 210
    // frames. GOTOALLEY_FirstGodTextDone then makes up for a small car taken in the meantime.
    firstTextShowing = 1;
    WaitFrames(kObjectiveFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_FirstGodTextDone)));
    destinationMarker = CreateMarkerAtPosition(BehindVan(kMarkerBehind), 1, 1);
    OnDeathOrDone(van, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_CopVanDead)));
    SetGpsRouteToLocation(kAlleyRoutePoint, false, kAlleyRouteLabel, kRouteColour, destinationMarker);
    // Marker and route are removed through one clean-up handle, so the several exits of this state
    // need not each do it.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_CleanUp)));
    if (timer.Exists()) timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_OutOfTime)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_OutOfTime)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_PlayerEntersVehicle)));
    policeUnit.alarmReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_AlarmTriggered));
    // The alarm may have gone off before its report was armed above, and that report would never
    // come. The flag catches this case and skips the alley scene, as the report itself would.
    if (policeUnit.triggered != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT));
        return;
    }
    Player().OnEnterArea(alleyArea, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GOTOALLEY_InAlley)));
    // A player who is already inside may not count as entering, so his position is also tested
    // once by hand.
    if (alleyArea.ContainsEntity(Player().GetEntity(), kTolerance)) SetState(MVK_SCRIPT_FN(cJAO_B02::ALLEYSCENE));
}

void cJAO_B02::GOTOALLEY_FirstGodTextDone() {
    firstTextShowing = 0;
    if (InSmallCar()) Objective(kSmallCarHelp);
}

void cJAO_B02::GOTOALLEY_PlayerEntersVehicle() {
    if (firstTextShowing != 0) return;
    // Either way a text is printed: the help for a car that is too small, or the ordinary one for
    // a car with more than two seats.
    Objective(InSmallCar() ? kSmallCarHelp : kBigCarText);
}

void cJAO_B02::GOTOALLEY_CleanUp() {
    if (destinationMarker.IsValid()) destinationMarker.Clear();
    ClearGpsRoute(true);
}

void cJAO_B02::GOTOALLEY_CopVanDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::GOTOALLEY_OutOfTime() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_OUTOFTIME)); }

void cJAO_B02::GOTOALLEY_AlarmTriggered() { SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT)); }

void cJAO_B02::GOTOALLEY_InAlley() { SetState(MVK_SCRIPT_FN(cJAO_B02::ALLEYSCENE)); }

void cJAO_B02::ALLEYSCENE() {
    // Arriving stops the countdown. The warning has a callback of its own and would still appear
    // during or after the scene if it were not cleared too.
    if (timer.Exists()) {
        timer.Destroy();
        timeWarning.ClearCallbacks();
    }
    alleyScene.done = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ALLEYSCENE_Done));
    alleyScene.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cJAO_B02::ALLEYSCENE_Done() { SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT)); }

// --- the van opened --------------------------------------------------------------------------

void cJAO_B02::BUSTOUT() {
    Objective(kBustOutText);
    const int32_t heading = van.IsValid() ? van.GetHeading() : kVanHeading;
    CreateMarker3DAt(destinationMarker, BehindVan(kStandBehind), heading, 2, 7, 0);
    destinationMarker.SetRadius(kStandRadius);
    // The trigger circle is centred 4 units behind the van with a radius of 3, so along the axis
    // it covers 1 to 7 units. The marker is centred at 6 and covers 3 to 9.
    Player().OnNearPoint(BehindVan(kMarkerBehind), kStandRadius, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT_AtDest)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT_Respray)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT_CleanUp)));
    OnDeathOrDone(van, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT_CopVanDead)));
    // Covers a player who already stands in the marker, as after a failed game. BUSTOUT_AtDest is
    // called directly, so its tests still decide whether the game starts.
    if (destinationMarker.ContainsEntity(Player().GetEntity(), kTolerance)) BUSTOUT_AtDest();
}

void cJAO_B02::BUSTOUT_AtDest() {
    // Each unmet condition just returns and leaves the state as it is: the player must be on foot,
    // free of task 7 and standing still.
    if (Player().GetVehicle().IsValid()) return;
    if (Player().HasTask(kBusyTask, true)) return;
    if (!Player().IsStandingStill()) return;
    if (!van.IsValid()) return;
    // Standing behind the van, the player faces its rear when both headings agree to within 60
    // degrees. Headings of 350 and 10 differ by 340, really 20, and pass; 301 is really 59 and
    // passes, while 300 is really 60 and is refused just as 60 is.
    const int32_t difference = std::abs(Player().GetHeading() - van.GetHeading());
    if (difference < kFacingLimit || difference >= kFacingWrap) SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUTGAME));
}

void cJAO_B02::BUSTOUT_Respray() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_OUTOFTIME)); }

void cJAO_B02::BUSTOUT_CleanUp() {
    if (destinationMarker.IsValid()) destinationMarker.Clear();
}

void cJAO_B02::BUSTOUT_CopVanDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::BUSTOUTGAME() {
    Player().StartPoliceVanGame(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUTGAME_Done)), 0);
    OnDeathOrDone(van, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUTGAME_CopVanDead)));
}

void cJAO_B02::BUSTOUTGAME_Done() {
    if (IsMiniGamePassed()) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::GETCLEAR));
        return;
    }
    // One handle serves both triggers: moving 4 units from the point behind the van or waiting 150
    // frames, whichever comes first. The pause keeps a player who has not moved from falling
    // straight back into the game.
    const sCallbackHandle reset = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BUSTOUTGAME_CanReset));
    Player().OnFarFromPoint(BehindVan(kMarkerBehind), kGameDistance, reset);
    WaitFrames(kGameRetryFrames, reset);
}

void cJAO_B02::BUSTOUTGAME_CanReset() { SetState(MVK_SCRIPT_FN(cJAO_B02::BUSTOUT)); }

void cJAO_B02::BUSTOUTGAME_CopVanDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::GETCLEAR() {
    PrintObjective(kGetClearText, kGetClearFrames, true, true);
    getClearArea.SetCentreRadius(BehindVan(kMarkerBehind), kGetClearRadius);
    // Leaving the 10-unit circle or 240 frames passing leads to the blast, so a player who stays
    // put cannot hold the mission up.
    const sCallbackHandle clear = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETCLEAR_PlayerIsClear));
    Player().OnLeaveArea(getClearArea, clear);
    WaitFrames(kGetClearFramesMax, clear);
}

void cJAO_B02::GETCLEAR_PlayerIsClear() {
    // The text was given 300 frames but the state lasts 240 at most, so it would otherwise still
    // be showing when the blast begins.
    ClearObjective();
    SetState(MVK_SCRIPT_FN(cJAO_B02::BLAST));
}

void cJAO_B02::BLAST() {
    Objective(kEscapeText);
    // The heavy proof goes on before the explosions, which are set off right at the van.
    // BLAST_CreateGoon1 lifts it after 45 + 20 = 65 frames.
    ProofVan(van, true);
    if (van.IsValid()) {
        for (const sFixedVector& offset : kBlastOffsets) {
            const sFixedVector at = van.GetOffsetPosition(offset);
            creation::TriggerExplosion(at, 0, kBlastSize, false, 0);
            creation::CreateSparks(at, kSparkDirection, kSparkCount, kSparkSpread);
        }
        van.BlowOffDoors(kRearDoors);
    }
    // The unit is triggered here even if the player came this far without setting off the alarm.
    policeUnit.Trigger();
    Player().SetWantedLevel(kBlastWanted, true, false, true);
    WaitFrames(kFirstGoonFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BLAST_CreateGoon0)));
}

void cJAO_B02::BLAST_CreateGoon0() {
    goon1.Activate(cTriad::kGoon);
    // Watches the first goon during the 20 frames before the second appears. The state entered
    // after that replaces this report.
    goon1.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BLAST_GoonDead));
    WaitFrames(kSecondGoonFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BLAST_CreateGoon1)));
}

void cJAO_B02::BLAST_CreateGoon1() {
    goon2.Activate(cTriad::kGoon);
    ProofVan(van, false);
    // No report is set for the second goon here, because ESCAPE and GETGANG both arm the two goons
    // on entry. If both have already joined the player, the order to fetch them is skipped.
    if (BothGoonsInGroup()) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::ESCAPE));
    } else {
        SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG));
    }
}

void cJAO_B02::BLAST_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

// --- the gang ------------------------------------------------------------------------------

bool cJAO_B02::BothGoonsInGroup() const { return goon1.inGroup != 0 && goon2.inGroup != 0; }

// Points both goons' reports at the state now running. Each state that needs them must call this
// on entry, since a report left over from an earlier state no longer reaches the flow. A dead goon
// is skipped, and groupedReport is left alone.
void cJAO_B02::ArmGoons(const sScriptFn<cJAO_B02>& leftBehind, const sScriptFn<cJAO_B02>& dead) {
    for (cTriad* goon : {&goon1, &goon2}) {
        if (!Alive(*goon)) continue;
        goon->leftBehindReport = MakeCallback(leftBehind);
        goon->deadReport = MakeCallback(dead);
    }
}

void cJAO_B02::VehicleCheck() {
    if (InSmallCar()) {
        Objective(kSmallCarHelp);
        return;
    }
    // A vehicle with more than two seats takes the small-car help off the screen, as it no longer
    // applies.
    RemoveObjectiveText(GetText(kSmallCarHelp));
}

// Waits until everyone who should be following is back in the group. It is also entered from
// itself when someone falls behind, which prints the text and arms the reports again.
void cJAO_B02::GETGANG() {
    Objective(kGetGangText);
    for (cTriad* goon : {&goon1, &goon2}) {
        if (!Alive(*goon)) continue;
        goon->groupedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_PickedUp));
        goon->leftBehindReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_LeftBehind));
        goon->GetPed().OnFarFromEntity(Player(), kLostDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_LostGang)));
        goon->deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_GoonDead));
    }
    if (accountant.active != 0 && Alive(accountant)) {
        // Until he has joined once, the accountant is not waited for here, since fetching him is
        // the ACCOUNTANT state's task. His death is watched in either case, because it leaves a
        // briefcase to collect.
        if (accountant.groupedOnce != 0) {
            accountant.groupedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_PickedUp));
            accountant.leftBehindReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_LeftBehind));
            accountant.GetPed().OnFarFromEntity(Player(), kLostDistance,
                                                MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_LostGang)));
        }
        accountant.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_AccountantDead));
    }
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::GETGANG_Respray)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::VehicleCheck)));
}

void cJAO_B02::GETGANG_PickedUp() {
    // Comes from any one member's report, so the first goon to return changes nothing until the
    // second is back as well.
    if (!BothGoonsInGroup()) return;
    if (accountant.active == 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::ESCAPE));
        return;
    }
    const bool alive = Alive(accountant);
    // He has followed before but is away now, so the flow stays here until his own report calls
    // this again.
    if (alive && accountant.groupedOnce != 0 && accountant.inGroup == 0) return;
    if (alive && accountant.groupedOnce == 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT));
        return;
    }
    // If he is alive at this point he is in the group. Dead with the case collected also leads to
    // the docks; dead without it falls through to BRIEFCASE.
    if (alive || accountant.briefcaseCollected != 0) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::DOCKS));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE));
}

void cJAO_B02::GETGANG_LeftBehind() { SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG)); }

void cJAO_B02::GETGANG_LostGang() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONLOST)); }

void cJAO_B02::GETGANG_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::GETGANG_Respray() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::GETGANG_AccountantDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE)); }

void cJAO_B02::ESCAPE() {
    Objective(kEscapeText);
    // The prompt waits 150 frames so that it does not replace the escape text at once.
    WaitFrames(kCarPromptFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ESCAPE_CarPrompt)));
    ArmGoons(MVK_SCRIPT_FN(cJAO_B02::ESCAPE_LeftBehind), MVK_SCRIPT_FN(cJAO_B02::ESCAPE_GoonDead));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::VehicleCheck)));
    Player().OnLeaveArea(alleyArea, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ESCAPE_LeftArea)));
    // Coming back from GETGANG, the player may already be out of the alley and would never leave
    // it again, so this test moves him on.
    if (!alleyArea.ContainsEntity(Player().GetEntity(), kTolerance)) SetState(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT));
}

void cJAO_B02::ESCAPE_CarPrompt() {
    if (InSmallCar()) Objective(kSmallCarHelp);
}

void cJAO_B02::ESCAPE_LeftBehind() { SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG)); }

void cJAO_B02::ESCAPE_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::ESCAPE_LeftArea() { SetState(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT)); }

void cJAO_B02::ACCOUNTANT() {
    // This test and the one before Activate read the same flag, so the news must be printed before
    // he is activated. On a later entry he is active, and only the objective appears.
    if (accountant.active == 0) PrintCentredText(kAccountantNewsText, 0, kCentredFrames, 1);
    if (accountantTextShown != 0) {
        Objective(kAccountantAgainText);
    } else {
        Objective(kAccountantFirstText);
        accountantTextShown = 1;
    }
    if (accountant.active == 0) accountant.Activate(cTriad::kAccountant);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::VehicleCheck)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_Respray)));
    accountant.groupedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_PickedUp));
    accountant.leftBehindReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_LeftBehind));
    accountant.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_Dead));
    // A goon lost here leads to GETGANG. Once both are back, groupedOnce is still 0 for an
    // accountant who has not joined, so the flow returns to this state.
    ArmGoons(MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_LeftBehind), MVK_SCRIPT_FN(cJAO_B02::ACCOUNTANT_GoonDead));
}

void cJAO_B02::ACCOUNTANT_PickedUp() {
    if (BothGoonsInGroup()) {
        // His joining is enough for the docks only with both goons present; otherwise GETGANG
        // gathers them and picks the docks itself.
        SetState(MVK_SCRIPT_FN(cJAO_B02::DOCKS));
    } else {
        SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG));
    }
}

void cJAO_B02::ACCOUNTANT_LeftBehind() { SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG)); }

void cJAO_B02::ACCOUNTANT_Dead() { SetState(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE)); }

void cJAO_B02::ACCOUNTANT_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::ACCOUNTANT_Respray() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_MONEYSEIZED)); }

void cJAO_B02::BRIEFCASE() {
    if (briefcaseTextShown != 0) {
        Objective(kBriefcaseAgainText);
    } else {
        Objective(kBriefcaseFirstText);
        // Remembers that the first wording has been shown, so that coming back after a detour
        // prints the shorter reminder's text instead.
        briefcaseTextShown = 1;
    }
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE_Respray)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::VehicleCheck)));
    accountant.briefcaseReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE_Collected));
    ArmGoons(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE_LeftBehind), MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE_GoonDead));
    // Collected while the flow was elsewhere: its report went nowhere.
    if (accountant.briefcaseCollected != 0) BRIEFCASE_Collected();
}

void cJAO_B02::BRIEFCASE_Collected() {
    if (BothGoonsInGroup()) {
        SetState(MVK_SCRIPT_FN(cJAO_B02::DOCKS));
    } else {
        // The collected flag is kept by the accountant, so after GETGANG has gathered the goons
        // the flow goes to the docks and not back here.
        SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG));
    }
}

void cJAO_B02::BRIEFCASE_LeftBehind() { SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG)); }

void cJAO_B02::BRIEFCASE_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::BRIEFCASE_Respray() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_MONEYSEIZED)); }

void cJAO_B02::DOCKS() {
    Objective(kDocksText);
    destinationMarker = CreateMarkerAtPosition(kDocksMarker, 1, 1);
    // The radius is set before the marker is used as the arrival area below.
    destinationMarker.SetRadius(kDocksRadius);
    SetGpsRouteToLocation(kDocksMarker, false, kDocksRouteLabel, kRouteColour, destinationMarker);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::DOCKS_CleanUp)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_B02::VehicleCheck)));
    Player().OnEnterArea(destinationMarker, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::DOCKS_AtDest)));
    ArmGoons(MVK_SCRIPT_FN(cJAO_B02::DOCKS_LeftBehind), MVK_SCRIPT_FN(cJAO_B02::DOCKS_GoonDead));
    // With the accountant dead and his case collected there is nobody left to watch. While he
    // lives, his death sends the flow to BRIEFCASE, even this late.
    if (accountant.active != 0 && Alive(accountant)) {
        accountant.leftBehindReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::DOCKS_LeftBehind));
        accountant.deadReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B02::DOCKS_AccountantDead));
    }
}

void cJAO_B02::DOCKS_CleanUp() {
    if (destinationMarker.IsValid()) destinationMarker.Clear();
    ClearGpsRoute(true);
}

void cJAO_B02::DOCKS_AtDest() { SetState(MVK_SCRIPT_FN(cJAO_B02::PASS)); }

void cJAO_B02::DOCKS_LeftBehind() { SetState(MVK_SCRIPT_FN(cJAO_B02::GETGANG)); }

void cJAO_B02::DOCKS_GoonDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD)); }

void cJAO_B02::DOCKS_AccountantDead() { SetState(MVK_SCRIPT_FN(cJAO_B02::BRIEFCASE)); }

// --- the ends --------------------------------------------------------------------------------

void cJAO_B02::PASS() {
    // All three are halted before the outro is given their peds, so the scene starts with them no
    // longer following the player.
    goon1.Halt();
    goon2.Halt();
    accountant.Halt();
    outro.Setup(helicopterModel, goon1.GetPed(), goon2.GetPed(), accountant.GetPed(),
                MakeCallback(MVK_SCRIPT_FN(cJAO_B02::PASS_OutroDone)));
}

// Holds for 30 frames after the outro before anyone is removed and the mission is reported as
// passed.
void cJAO_B02::PASS_OutroDone() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B02::PASS_TimerWait))); }

void cJAO_B02::PASS_TimerWait() {
    EndCleanUp();
    Report(true, 0, 0);
}

// A scene still playing when the mission ends is ended as if played, so
// that it gives the player back his control and the camera.
void cJAO_B02::AbandonScenes() {
    intro.StopSequence(intro.slot);
    alleyScene.StopSequence(alleyScene.slot);
    outro.StopSequence(outro.slot);
}

// Used when the player dies or is arrested. It differs from EndCleanUp only in calling Release on
// the three followers where that one calls Remove, so a new resource has to be let go in both.
void cJAO_B02::DeathCleanUp() {
    AbandonScenes();
    policeUnit.Release();
    Player().SetControlState(false, false);
    accountant.Release();
    goon1.Release();
    goon2.Release();
}

void cJAO_B02::EndCleanUp() {
    AbandonScenes();
    policeUnit.Release();
    Player().SetControlState(false, false);
    accountant.Remove();
    goon1.Remove();
    goon2.Remove();
}

void cJAO_B02::Report(bool passed, uint32_t kind, uint32_t text) {
    EndMission(passed, kind, text);
}

void cJAO_B02::FadeThen(const sScriptFn<cJAO_B02>& fadedOut) {
    // On a screen that is already dark the next step is called at once, without a fade to wait
    // for. Otherwise it follows a fade of 15 frames, so either way the step runs in the dark.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        (this->*fadedOut.function)();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(fadedOut), true, true);
}

// Expects a dark screen, so that the followers are not seen to vanish. The empty handle means
// nothing waits for the fade back in, and the report goes out straight away.
void cJAO_B02::Failed(uint32_t text) {
    EndCleanUp();
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    Report(false, 3, text);
}

void cJAO_B02::FAIL_GOONDEAD() {
    // Settled before the fade, so a goon who dies during it does not change the message. With the
    // first dead and the second alive the flag is 0; with both dead it is 1 and the other text is
    // used.
    if (Alive(goon1)) {
        noGoonLeft = 0;
    } else {
        noGoonLeft = Alive(goon2) ? 0 : 1;
    }
    FadeThen(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONDEAD_FadedOut));
}

void cJAO_B02::FAIL_GOONDEAD_FadedOut() { Failed(noGoonLeft != 0 ? kNoGoonLeftText : kGoonDeadText); }

void cJAO_B02::FAIL_OUTOFTIME() { FadeThen(MVK_SCRIPT_FN(cJAO_B02::FAIL_OUTOFTIME_FadedOut)); }

void cJAO_B02::FAIL_OUTOFTIME_FadedOut() { Failed(kOutOfTimeText); }

void cJAO_B02::FAIL_GOONLOST() { FadeThen(MVK_SCRIPT_FN(cJAO_B02::FAIL_GOONLOST_FadedOut)); }

void cJAO_B02::FAIL_GOONLOST_FadedOut() { Failed(kGangLostText); }

void cJAO_B02::FAIL_MONEYSEIZED() { FadeThen(MVK_SCRIPT_FN(cJAO_B02::FAIL_MONEYSEIZED_FadedOut)); }

void cJAO_B02::FAIL_MONEYSEIZED_FadedOut() { Failed(kMoneySeizedText); }

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cJAO_B02, &cJAO_B02::Setup> gModule("CJAO_B02");

}  // namespace

Vehicle MissionVan() {
    // The slot is checked first because the cast below holds only while this module is the running
    // mission. In any other case the caller gets an empty handle and has to test it.
    if (GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != &gModule) return {};
    const auto* mission = static_cast<const cJAO_B02*>(gModule.MainProcess());
    if (mission == nullptr) return {};
    // The caller receives a handle of its own, so resetting it leaves the mission's handle
    // untouched.
    Vehicle van;
    van.Assign(mission->van);
    return van;
}

void RegisterJaoB02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob02
