/*
 * Runs one mission as a chain of script states that hand over through callbacks: a bike is fetched
 * and ridden by way of a hangout, three route legs, two ramp jumps, a compound, a rival gang and a
 * meeting to the monument where a bomb is planted. The stage field, rising from 0 to 13, picks the
 * texts, route tables and jumps, so callbacks that move it do so before SetState. Leaving the bike
 * in a riding stage leads to State_GetMissionBike, whose callback uses stage to return to the
 * interrupted part. Fails set failKind and meet in State_Failed, which like State_Passed runs
 * MissionCleanup before EndMission.
 */
#include "missions/bik_b/bikb01.h"

#include <array>

#include "engine/core/CurrentScreen.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/TradeCommands.h"

CBIK_B01 gBIK_B01("CBIK_B01");

void RegisterBikB01Module() { RegisterOverlayModule(kBikB01Descriptor, gBIK_B01); }

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
// The area tests' tolerance, 1.0 in 4.12.
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kHalfSize = kFixedOne / 2;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBikeBlip = 9;
constexpr int32_t kSmallBikeBlip = 10;
constexpr int32_t kBombBlip = 11;
constexpr int32_t kGoalColour = 7;
constexpr int32_t kBikeHealth = 255;
constexpr int32_t kBikeColour = 24;
constexpr int32_t kBikeDamagePercent = 10;
// BikeDamaged warns at this health and again at kWreckedHealth, so this one has to stay the higher
// of the two.
constexpr int32_t kDamagedHealth = 130;
constexpr int32_t kWreckedHealth = 80;
constexpr int32_t kMeetingHealth = 100;
constexpr int32_t kPlantedHealthFloor = 30;
constexpr int32_t kBurnHelpDelay = 5;
constexpr int32_t kBurnHelpFrames = 999999;
constexpr int32_t kAccelAction = 26;
constexpr int32_t kReleaseFrames = 90;
constexpr int32_t kResprayFailFrames = 150;
constexpr int32_t kGlobeWait = 15;
constexpr int32_t kAutoSaveWait = 30;
constexpr int32_t kBuyInWait = 15;
constexpr int32_t kBuyInEndWait = 150;
constexpr int32_t kBuyInHelpFrames = 240;
constexpr int32_t kRefusedReportKind = 5;
// Clock times count 4096 to the hour: half an hour is 2048, and a quarter past nine is 9 * 4096 +
// 1024 = 37888.
constexpr int32_t kHour = 4096;
constexpr uint16_t kTextBeginCentred = 1339;
constexpr uint16_t kTextAfterHangout = 1340;
constexpr uint16_t kTextAfterLebrun = 1341;
constexpr uint16_t kTextHangoutRoute = 1336;
constexpr uint16_t kTextLebrunRoute = 1337;
constexpr uint16_t kTextMonumentRoute = 1338;
constexpr uint16_t kTextMeetAgain = 1345;
constexpr int32_t kBombPropClass = 1;
constexpr int32_t kBombHeading = 320;
constexpr int32_t kGlobeProp = cGlobe::kGlobeProp;
constexpr int32_t kStylePaletteA = 4;
constexpr int32_t kStylePaletteB = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

// The monument's object groups back to state 0, whatever state the globe's
// fall left them in: the first entry of the world's table with the id, when
// its mode word makes it a group swap; an id without one changes nothing.
void ResetObjectGroup(uint32_t group) { gScriptMain.SwapManager().SetObjectGroupState(group, 0); }

}  // namespace

// --- cBIK_B01 -----------------------------------------------------------------

cBIK_B01::~cBIK_B01() {
    // Releases whichever model requests still hold a resource. The id test is needed because the
    // globe scene's biker model is requested late, in PlantedBomb, and may already have been
    // released by Callback_DoneGlobe.
    for (ModelRequest* model : {&globeScene.bikerModel, &gangModel, &bikeModel, &spareModel}) {
        if (model->GetResourceId() != kNoResourceId) model->Release();
    }
}

void cBIK_B01::Init() {
    // The text is loaded ahead of the launch test because the refusal path prints mission texts
    // too.
    LoadMissionText("BIK_B01");
    if (!IsLaunchParamClear()) {
        // Short of the buy-in: the refusal alone, nothing else set up.
        buyInScene.endHandle = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::ShortWaitForCutsceneToEnd));
        buyInScene.SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::Begin));
        // A death or arrest during the scene ends the refusal at once.
        const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BuyInNotSuccessfulEndMission));
        Player().OnDeath(end);
        Player().OnBusted(end);
        return;
    }
    // The mission object is a global, so the starting values are written here and not left to its
    // construction. newStage and routeRestart start at 1, which makes the first objective count as
    // new and the first leg announce itself.
    stage = 0;
    newStage = 1;
    routeRestart = 1;
    bikeDamagedOnce = 0;
    bikeDamagedTwice = 0;
    failKind = kDeadOrBusted;
    waypoint = {};
    waypointIndex = 0;
    bikeSpot.SetCentreSize(kBikeSpotCentre, kBikeSpotHalfSizes);
    yard.SetCentreSize(kYardCentre, kYardHalfSizes);
    spareModel.Request(kSpareModel);
    bikeModel.Request(kBikeModel);
    gangModel.Request(kGangModel);
    area1.RequestModels();
    area2.RequestModels();
    ResetObjectGroup(kGlobeGroup);
    ResetObjectGroup(kPlinthGroup);
    // These ambient switches are turned back on in MissionCleanup. The refusal above returns
    // before reaching them, which is why its own end does without that cleanup.
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    NameEndPaths(MVK_SCRIPT_FN(cBIK_B01::State_Failed), MVK_SCRIPT_FN(cBIK_B01::State_Passed));
    // The rest of the set-up waits for the requested models, since SetupBike may have to create
    // the bike from one of them.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_SetupMission)));
}

// Arms the events that must be heard whatever the state: death, arrest, respray, detection and the
// clock. ClearCallbacks drops such waits, so a method that clears them and then stays in its
// state, as the callbacks that start a scene do, calls this by hand right afterwards.
void cBIK_B01::OnEnterState() {
    const ScriptPlayer& player = Player();
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::DeadOrBusted));
    player.OnDeath(lost);
    player.OnBusted(lost);
    player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::OnRespray)));
    if (crowd.active != 0) crowd.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Detected));
    clock.expiry = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::OutOfTime));
}

// --- helpers ------------------------------------------------------------------

bool cBIK_B01::IsPlayerOnBike() const {
    // The validity test comes first so that the empty vehicle handle of a player on foot cannot
    // match an empty bike handle. After State_Outro has reset the bike this answers false.
    return bike.IsValid() && Player().GetVehicle().GetEntity() == bike.GetEntity();
}

void cBIK_B01::RemoveMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

void cBIK_B01::RemoveBikeBlip() { RemoveMarker(bikeBlip); }

// The old blip goes first: bikeBlip holds a single marker, and overwriting a live one would lose
// the handle needed to remove it.
void cBIK_B01::ShowBikeBlip(int32_t type, int32_t size) {
    RemoveBikeBlip();
    bikeBlip = CreateMarkerOnEntity(bike, kBlipKind, kBlipPulse);
    ConfigureMarker(bikeBlip, type, 0, size, 0);
}

// Closes the planting mini game when a fail interrupts it and hands the controls back. Outside
// stage 13, or with no game running, it does nothing, so State_Failed can call it again after a
// fail path that has already done so.
void cBIK_B01::EndBombGame() {
    if (stage != 13 || bomb.miniGameRunning == 0) return;
    bomb.ClearCallbacks();
    bomb.miniGameRunning = 0;
    Player().SetControlLock(1, 1);
    EndPdaMiniGame();
}

// Prints the stage's first text once and its reminder on later calls. After the burnout, stage 3
// starts with newStage 1 and shows the first text; a player who leaves the bike and remounts comes
// back with newStage 0 and gets the reminder. A text id of 0 prints nothing, and stages 0 and 1
// use up the flag without printing because their states print their own texts. The stage must be a
// valid index into kStageTexts.
void cBIK_B01::ShowStageObjective() {
    ClearAllObjectives();
    const sStageTexts& texts = kStageTexts[static_cast<size_t>(stage)];
    if (newStage != 0) {
        newStage = 0;
        if (stage >= 2 && texts.first != 0) ShowObjective(texts.first);
        return;
    }
    if (texts.reminder != 0) ShowObjective(texts.reminder);
}

// Arms the bike's watches for the current stage, so it has to be called after stage is set. Stages
// 6, 8, 10 and 13 may be played on foot: leaving the bike there just shows a small blip. In the
// other stages, apart from 0, leaving it breaks off the part under way through LeftBike. Damage,
// death and water are watched in all stages, provided the bike exists.
void cBIK_B01::WatchBike() {
    if (!bike.IsValid()) return;
    if (stage == 6 || stage == 8 || stage == 10 || stage == 13) {
        if (IsPlayerOnBike()) {
            SmallBlipOff();
        } else {
            SmallBlipOn();
        }
    } else if (stage != 0) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::LeftBike)));
    }
    bike.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BikeDamaged)));
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BikeDead));
    bike.OnDeath(dead);
    bike.OnInWater(dead);
}

// Works as a pair with SmallBlipOff: this one waits for the next entry, the other for the next
// exit, and each arms its partner. Both test for the mission bike itself, so getting into some
// other vehicle leaves the blip showing.
void cBIK_B01::SmallBlipOn() {
    if (!IsPlayerOnBike() && bike.IsValid()) ShowBikeBlip(kSmallBikeBlip, kHalfSize);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SmallBlipOff)));
}

void cBIK_B01::SmallBlipOff() {
    if (IsPlayerOnBike()) RemoveBikeBlip();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SmallBlipOn)));
}

void cBIK_B01::LeftBike() {
    // Drops the waits of the interrupted part, such as the next waypoint's, so that they cannot
    // fire while the player is off the bike.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_GetMissionBike));
}

void cBIK_B01::BikeDamaged() {
    const int32_t health = bike.GetHealth();
    // The lower limit is tested first and sets both flags. A single crash from 200 to 75 therefore
    // prints the wrecked warning alone, and the next hit does not follow it with the milder one. A
    // drop to 120 prints the damaged warning, and a later one to 80 still prints the wrecked
    // warning.
    if (health <= kWreckedHealth && bikeDamagedTwice == 0) {
        PrintObjective(kTextBikeWrecked, kObjectiveFrames, false, true);
        bikeDamagedTwice = 1;
        bikeDamagedOnce = 1;
    } else if (health <= kDamagedHealth && bikeDamagedOnce == 0) {
        PrintObjective(kTextBikeDamaged, kObjectiveFrames, false, true);
        bikeDamagedOnce = 1;
    }
}

// --- the start ----------------------------------------------------------------

void cBIK_B01::Callback_SetupMission() {
    ClearCallbacks();
    // The intro's wait still hears the player's death, arrest and respray.
    OnEnterState();
    intro.Setup(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetupBike)), MakeCallback(MVK_SCRIPT_FN(cBIK_B01::IntroDone)));
}

void cBIK_B01::SetupBike() {
    bike = search::FindVehicleInLocation(bikeSpot, false, true);
    // A vehicle found on the spot is taken over if it is the mission's model. With none there, or
    // a different one, a new bike is made at the fallback position, so the mission has a bike
    // either way.
    if (!bike.IsValid() || bike.GetModelIndex() != kBikeModel) {
        bike = creation::CreateVehicle(bikeModel, kFirstPlayer, 0, 0);
        bike.SetPosition(kBikeFallback);
        bike.SetHeading(kBikeFallbackHeading);
    }
    bike.SetByteSetting(1);
    bike.SetColour(kBikeColour);
    bike.SetHealth(kBikeHealth);
    bike.SetDamagePercent(kBikeDamagePercent);
    bike.SetTargetable(false);
    // Keeps generated cars off the bike's spot until MissionCleanup allows them again.
    bikeSpot.SetCarGensOff(true);
}

void cBIK_B01::IntroDone() {
    // The clock is set up and started here and not in Init, so loading the models uses up none of
    // the allowed time. It must run before the state below, which prints the deadline.
    clock.Setup(kAllowedTime);
    clock.AddWarning(kWarningTime, kTextClockWarning, sCallbackHandle());
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::OutOfTime)));
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_GetMissionBike));
}

// --- the bike -----------------------------------------------------------------

void cBIK_B01::State_GetMissionBike() {
    if (stage == 0) {
        PrintCentredText(kTextBeginCentred, kCentredFont, kObjectiveFrames, kCentredColour);
        // Splits the deadline into hours and two minute digits, so that a leading zero is kept.
        // For 37888 the hours are 37888 / 4096 = 9 and the rest, 1024, gives 1024 * 60 / 4096 = 15
        // minutes: the values are 9, 1 and 5. Five past the hour would give 0 and 5.
        const int32_t deadline = clock.deadline;
        const int32_t minutes = (deadline % kHour) * 60 / kHour;
        const std::array<int32_t, 3> values{deadline / kHour, minutes / 10, minutes % 10};
        PrintObjectiveFormatted(kTextFirstDeadline, values, PackObjective(kObjectiveFrames, false, true));
    } else if (stage == 1) {
        ClearGpsRoute(true);
        ShowObjective(kTextGetBike);
    } else {
        ShowObjective(kTextBackToBike);
    }
    if (bike.IsValid()) ShowBikeBlip(kBikeBlip, kFixedOne);
    WatchBike();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_CheckMissionBike)));
}

// Sends the player back to the part that stage names once he is on the mission bike. Any other
// vehicle just arms the wait again. Stage 13 has no case here, since WatchBike does not send the
// player away from the planting.
void cBIK_B01::Callback_CheckMissionBike() {
    if (!IsPlayerOnBike()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_CheckMissionBike)));
        return;
    }
    ClearAllObjectives();
    RemoveBikeBlip();
    switch (stage) {
        case 0:
        case 1: SetState(MVK_SCRIPT_FN(cBIK_B01::State_MeetBikers)); return;
        case 2:
            // The burnout state prints nothing: its text comes from here.
            ShowStageObjective();
            SetState(MVK_SCRIPT_FN(cBIK_B01::State_Burnout));
            return;
        case 3:
        case 5:
        case 7:
            routeRestart = 1;
            SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
            return;
        case 4:
        case 11:
            // A jump already landed need not be made again. The player who comes back to the bike
            // after it moves straight on, from stage 4 to 5 or from 11 to 12, just as
            // Callback_StuntCompleted would have moved him.
            if (stunt.landed == 0) {
                SetState(MVK_SCRIPT_FN(cBIK_B01::State_PerformStunt));
                return;
            }
            newStage = 1;
            if (stage == 4) {
                stage = 5;
                routeRestart = 1;
                SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
            } else {
                stage = 12;
                SetState(MVK_SCRIPT_FN(cBIK_B01::State_GoToMonument));
            }
            return;
        case 6: SetState(MVK_SCRIPT_FN(cBIK_B01::State_ClearCompound)); return;
        case 8: SetState(MVK_SCRIPT_FN(cBIK_B01::State_RivalTakedown)); return;
        case 9: SetState(MVK_SCRIPT_FN(cBIK_B01::State_MeetLebrun)); return;
        case 10: SetState(MVK_SCRIPT_FN(cBIK_B01::State_CollectBomb)); return;
        case 12: SetState(MVK_SCRIPT_FN(cBIK_B01::State_GoToMonument)); return;
        default: return;
    }
}

// --- the hangout --------------------------------------------------------------

void cBIK_B01::State_MeetBikers() {
    if (stage == 0) {
        ShowObjective(kTextMeetBikers);
        // Moving to stage 1 here makes the prop and the parked vehicles a one-time job when the
        // state is entered again. It also comes before WatchBike, which would not watch for the
        // player leaving the bike in stage 0.
        stage = 1;
        area1.PlaceHangoutProp();
        area1.PlaceParkedVehicles();
    } else {
        ShowObjective(kTextMeetAgain);
    }
    goalMarker = CreateMarkerAtPosition(kHangoutPoint, 1, 1);
    goalMarker.SetRadius(kGoalRadius);
    SetGpsRouteToLocation(kHangoutPoint, false, kTextHangoutRoute, kGoalColour, goalMarker);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Cleanup_MeetBikers)));
    WatchBike();
    // A player already inside the radius is taken at once, without waiting for him to enter an
    // area he is standing in.
    if (IsWithinDistance(Player().GetPosition(), kHangoutPoint, kGoalRadius)) {
        Callback_MeetBikers();
        return;
    }
    Player().OnEnterArea(goalMarker, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_MeetBikers)));
}

void cBIK_B01::Cleanup_MeetBikers() {
    ClearAllObjectives();
    RemoveMarker(goalMarker);
    ClearGpsRoute(true);
}

void cBIK_B01::Callback_MeetBikers() {
    if (!IsPlayerOnBike()) return;
    // The scene plays without a change of state, so the goal's waits are dropped here and the
    // general ones armed again by hand.
    ClearCallbacks();
    OnEnterState();
    newStage = 1;
    RemoveMarker(goalMarker);
    ClearAllObjectives();
    Player().SetWantedLevel(0, false, true, true);
    // Brings a battered bike up to 100: a health of 40 or 99 becomes 100, while 100 or more stays.
    // The warning flags are left alone, so a warning already given is not repeated.
    if (bike.GetHealth() <= 99) bike.SetHealth(kMeetingHealth);
    bike.BringToStop(false);
    // The controls stay taken through the scene and the burnout. DoneBurnout gives them back, or
    // MissionCleanup when the mission fails in between.
    Player().SetControlLock(0, 1);
    area1.Setup(1);
    crowd.Place();
    if (crowd.active != 0) crowd.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Detected));
    hangoutScene.Setup(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_DoneHangout)));
}

void cBIK_B01::Callback_DoneHangout() {
    stage = 2;
    routeRestart = 1;
    PrintCentredText(kTextAfterHangout, kCentredFont, kObjectiveFrames, kCentredColour);
    ClearHelp();
    // The help stays held until DoneBurnout lets it go. The Molotov stations switched off below
    // stay off until MissionCleanup.
    ContextHelp().SetHold(true);
    SetMolotovStationsEnabled(false);
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_Burnout));
}

// --- the burnout --------------------------------------------------------------

void cBIK_B01::State_Burnout() {
    // First step of a loop: a burnout leads to BurnoutActive, letting go of the accelerator to
    // ReleaseAccel, and pressing it again to DoneBurnout. ReleaseAccel comes back here as a plain
    // callback, without SetState, so the old waits are cleared and the general ones armed by hand.
    ClearCallbacks();
    OnEnterState();
    RemoveMarker(goalMarker);
    WatchBike();
    WaitFrames(kBurnHelpDelay, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BurnHelp)));
    if (bike.IsValid()) bike.OnBurnout(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BurnoutActive)));
}

void cBIK_B01::BurnHelp() {
    // A help text that is refused is tried again one frame later. Once shown it has a time long
    // enough to outlast the burnout, and DoneBurnout clears it.
    if (!ContextHelp().ShowHelp(kTextBurnHelp, true, kBurnHelpFrames, true)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BurnHelp)));
    }
}

// Clearing also drops a help retry that is still pending. The bike's watches go with it and are
// armed again.
void cBIK_B01::BurnoutActive() {
    ClearCallbacks();
    OnEnterState();
    WatchBike();
    OnPadButtonReleased(GetPad(0), kAccelAction, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::ReleaseAccel)));
}

// Two waits compete here. Pressing the accelerator within 90 frames completes the burnout;
// otherwise State_Burnout starts the exercise over. Whichever comes first clears the other,
// because both targets begin with ClearCallbacks.
void cBIK_B01::ReleaseAccel() {
    OnPadButton(GetPad(0), kAccelAction, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::DoneBurnout)));
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::State_Burnout)));
}

void cBIK_B01::DoneBurnout() {
    ClearCallbacks();
    OnEnterState();
    WatchBike();
    ClearHelp();
    ContextHelp().SetHold(false);
    Player().SetControlLock(1, 1);
    newStage = 1;
    routeRestart = 1;
    stage = 3;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
}

// --- the route legs -----------------------------------------------------------

namespace {

// One route leg. The points belong to the static leg tables and are not copied; final is a point
// after the last waypoint that gives its marker a direction and is not driven to as a waypoint.
struct sLeg {
    const sFixedVector* points;
    int32_t count;
    sFixedVector final;
};

// Answers false for a stage that has no route and leaves the leg as it was passed in.
bool LegOfStage(int32_t stage, sLeg& leg) {
    switch (stage) {
        case 3: leg = {kLegA.data(), static_cast<int32_t>(kLegA.size()), kLegAFinal}; return true;
        case 5: leg = {kLegB.data(), static_cast<int32_t>(kLegB.size()), kLegBFinal}; return true;
        case 7: leg = {kLegC.data(), static_cast<int32_t>(kLegC.size()), kLegCFinal}; return true;
        default: return false;
    }
}

}  // namespace

// Entered anew for each waypoint. routeRestart is 0 when the player has just passed one, which
// keeps the objective from being printed again, and 1 at the start of a leg or on return to the
// bike. The markers are placed before the trigger is armed, because the trigger reads the waypoint
// marker's centre.
void cBIK_B01::State_FollowRoute() {
    if (routeRestart != 0) ShowStageObjective();
    PlaceRouteMarkers();
    WatchBike();
    ArmWaypointTrigger();
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::CleanupRoute)));
}

void cBIK_B01::PlaceRouteMarkers() {
    sLeg leg{};
    // The index is checked against the table, so a stage without a route or an index past the end
    // places no marker. On a leg of six points, index 2 aims the marker at point 3, while index 5
    // is the last and aims at the final point, whose own marker is hidden.
    if (LegOfStage(stage, leg) && waypointIndex >= 0 && waypointIndex < leg.count) {
        waypoint = leg.points[waypointIndex];
        const bool last = waypointIndex + 1 >= leg.count;
        const sFixedVector next = last ? leg.final : leg.points[waypointIndex + 1];
        nextWaypointMarker = CreateMarkerAtPosition(next, 1, 1);
        // The final point only gives the last marker its direction.
        if (last) nextWaypointMarker.SetDisplayFlag(0);
        waypointMarker = CreateRaceMarkerAttached(waypoint, nextWaypointMarker);
    }
    if (waypointMarker.IsValid()) waypointMarker.SetRadius(kWaypointRadius);
    if (nextWaypointMarker.IsValid()) ConfigureMarker(nextWaypointMarker, 8, 1, kHalfSize, 0);
}

void cBIK_B01::ArmWaypointTrigger() {
    // A player already in the marker has reached it, so the next step is taken without waiting for
    // him to come near.
    if (waypointMarker.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        Callback_AtWaypoint();
        return;
    }
    Player().OnNearPoint(waypointMarker.GetCentre(), kWaypointReach,
                         MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_AtWaypoint)));
}

void cBIK_B01::CleanupRoute() {
    RemoveMarker(waypointMarker);
    RemoveMarker(nextWaypointMarker);
}

// Moves to the next waypoint of the same leg or, once AdvanceWaypoint reports the leg finished, to
// the stage that follows it: 3 leads to 4, 5 to 6 and 7 to 8.
void cBIK_B01::Callback_AtWaypoint() {
    if (!AdvanceWaypoint()) {
        routeRestart = 0;
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
        return;
    }
    newStage = 1;
    switch (stage) {
        case 3:
            stage = 4;
            for (cAICar& car : area1.cars) car.SetState(MVK_SCRIPT_FN(cAICar::State_Monitor));
            SetState(MVK_SCRIPT_FN(cBIK_B01::State_PerformStunt));
            return;
        case 5:
            stage = 6;
            // Lowered to 1 for the compound; Callback_ClearCompound sets it to 100 again. The
            // rivals' stage does the same with Callback_RivalTakedown.
            Player().SetPercentParam(1);
            area2.SetState(MVK_SCRIPT_FN(cMissionArea2::State_Monitor));
            SetState(MVK_SCRIPT_FN(cBIK_B01::State_ClearCompound));
            return;
        case 7:
            Player().SetPercentParam(1);
            stage = 8;
            SetState(MVK_SCRIPT_FN(cBIK_B01::State_RivalTakedown));
            return;
        default: return;
    }
}

// Counts the waypoint just passed and answers whether the leg is done. The limits 6, 5 and 6 are
// written here apart from the leg tables, so a leg that changes length needs its limit changed
// too. The index is reset at a leg's end and not when the player leaves the bike, so he resumes at
// the waypoint he was heading for.
bool cBIK_B01::AdvanceWaypoint() {
    RemoveMarker(waypointMarker);
    RemoveMarker(nextWaypointMarker);
    const int32_t old = waypointIndex;
    waypointIndex = old + 1;
    bool finished = false;
    if (stage == 3) {
        finished = waypointIndex >= 6;
    } else if (stage == 5) {
        // Passing the third waypoint, index 2, swaps the hangout for the compound, which leaves
        // the last two waypoints of the leg to reach it.
        if (old == 2) RunWaypointEvent();
        finished = waypointIndex >= 5;
    } else if (stage == 7) {
        if (old == 1) area2.Finish();
        // The test is on the new index: the gang is set up once five waypoints are passed and is
        // running before the sixth one starts the takedown.
        if (waypointIndex == 5) RunWaypointEvent();
        finished = waypointIndex >= 6;
    }
    if (finished) waypointIndex = 0;
    return finished;
}

void cBIK_B01::RunWaypointEvent() {
    if (stage == 7) {
        // A reference of the gang model for the call, given back after it.
        ModelRequest reference;
        reference.Request(gangModel.GetIndex());
        gang.Setup(reference);
        reference.Release();
        gang.SetState(MVK_SCRIPT_FN(cAIGang::State_Running));
    } else if (stage == 5) {
        // The hangout is finished before the compound is set up, so the two are not set up side by
        // side.
        area1.Finish();
        area2.Setup();
    }
}

// --- the ramp jumps -----------------------------------------------------------

void cBIK_B01::State_PerformStunt() {
    ShowStageObjective();
    // The same state serves both jumps: stage 11 takes the second, and stage 4 the first.
    const sJump& jump = stage == 11 ? kJumpTwo : kJumpOne;
    stunt.Setup(jump.takeOff, jump.ramp, jump.heading, jump.corner1, jump.corner2);
    stunt.SetState(MVK_SCRIPT_FN(cMissionStunt::State_Monitor));
    stunt.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_StuntCompleted));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::CleanupStunt)));
    WatchBike();
}

void cBIK_B01::CleanupStunt() {
    stunt.SetState(MVK_SCRIPT_FN(cMissionStunt::State_Cleanup));
    if (stage == 11) ClearGpsRoute(true);
}

void cBIK_B01::Callback_StuntCompleted() {
    // Moves on from whichever jump was under way. In a stage other than 4 or 11 the report changes
    // neither the stage nor the state.
    newStage = 1;
    if (stage == 11) {
        stage = 12;
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_GoToMonument));
    } else if (stage == 4) {
        stage = 5;
        routeRestart = 1;
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
    }
}

// --- the compound and the rivals ----------------------------------------------

void cBIK_B01::State_ClearCompound() {
    ShowStageObjective();
    WatchBike();
    // A compound whose goons are all dead already would never report.
    if (!area2.HasLiveGoon()) {
        Callback_ClearCompound();
        return;
    }
    area2.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_ClearCompound));
}

void cBIK_B01::Callback_ClearCompound() {
    Player().SetPercentParam(100);
    newStage = 1;
    routeRestart = 1;
    stage = 7;
    // The compound may be cleared on foot, but the next leg is ridden. A player off the bike is
    // sent to fetch it first; newStage stays 1 meanwhile, so the leg still opens with its first
    // text.
    if (IsPlayerOnBike()) {
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_GetMissionBike));
    }
}

void cBIK_B01::State_RivalTakedown() {
    ShowStageObjective();
    for (cAIBiker& biker : gang.bikers) biker.SetBlip(true);
    gang.requiredDeaths = 2;
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Cleanup_RivalTakedown)));
    WatchBike();
    // Starts the frame-by-frame check of the yard. State_MeetLebrun starts it again for its own
    // part of the ride.
    CheckCarGen();
    // A gang already stopped (a rival killed early) holds no rider to wait on.
    if (!gang.HasLiveRider()) {
        Callback_RivalTakedown();
        return;
    }
    gang.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_RivalTakedown));
}

void cBIK_B01::Cleanup_RivalTakedown() { gang.SetState(MVK_SCRIPT_FN(cAIGang::State_Stopped)); }

void cBIK_B01::Callback_RivalTakedown() {
    Player().SetPercentParam(100);
    newStage = 1;
    routeRestart = 1;
    stage = 9;
    if (IsPlayerOnBike()) {
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_MeetLebrun));
    } else {
        SetState(MVK_SCRIPT_FN(cBIK_B01::State_GetMissionBike));
    }
}

// --- Lebrun and the bomb ------------------------------------------------------

void cBIK_B01::State_MeetLebrun() {
    ShowStageObjective();
    goalMarker = CreateMarkerAtPosition(kLebrunPoint, 1, 1);
    goalMarker.SetRadius(kGoalRadius);
    SetGpsRouteToLocation(kLebrunPoint, false, kTextLebrunRoute, kGoalColour, goalMarker);
    CheckCarGen();
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Cleanup_MeetLebrun)));
    WatchBike();
    Player().OnEnterArea(goalMarker, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_NearLebrun)));
}

void cBIK_B01::Cleanup_MeetLebrun() {
    ClearGpsRoute(true);
    RemoveMarker(goalMarker);
}

// Looks once a frame until the player is near the yard, then empties it and turns its car
// generators off. They stay off until MissionCleanup.
void cBIK_B01::CheckCarGen() {
    sFixedVector flat = Player().GetPosition();
    // Height is taken out of the player's position, so that the distance is not stretched by how
    // high he is.
    flat.z = 0;
    if (IsWithinDistance(flat, kYardTrigger, kYardReach) && yard.IsValid()) {
        yard.Clear(true, true, false, false, false);
        yard.SetCarGensOff(true);
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::CheckCarGen)));
}

void cBIK_B01::Callback_NearLebrun() {
    // An arrest or a death in the frame the player rides in is posted with
    // this arrival, and the callbacks cleared below would drop it: no state
    // change follows that would take the mission down its fail.
    if (!cMissionFrame::IsPlayerInPlay()) {
        DeadOrBusted();
        return;
    }
    ClearCallbacks();
    OnEnterState();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        // The controls are taken before the vehicle is stopped, so the player cannot drive on
        // while it comes to rest. DoneMidtro returns them.
        Player().SetControlLock(0, 1);
        vehicle.BringToStop(false);
        Player().ExitVehicle(true, false, 1);
    }
    lebrunScene.Setup(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetupBomb)), MakeCallback(MVK_SCRIPT_FN(cBIK_B01::DoneMidtro)));
}

void cBIK_B01::SetupBomb() {
    bombProp = creation::CreateDynamicProp(kBombPropClass, kFirstPlayer);
    bombProp.SetPosition(kBombDrop);
    bombProp.SetHeading(kBombHeading);
    bombProp.SetCollisionMode(1);
}

void cBIK_B01::DoneMidtro() {
    // The player's controls come back with the scene that took them.
    Player().SetControlLock(1, 1);
    PrintCentredText(kTextAfterLebrun, kCentredFont, kObjectiveFrames, kCentredColour);
    newStage = 1;
    routeRestart = 1;
    stage = 10;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_CollectBomb));
}

void cBIK_B01::State_CollectBomb() {
    ShowStageObjective();
    if (bombProp.IsValid()) {
        // The state may find a blip from an earlier entry, which has to go before its handle is
        // overwritten.
        RemoveMarker(bombBlip);
        bombBlip = CreateMarkerOnEntity(bombProp, kBlipKind, kBlipPulse);
        ConfigureMarker(bombBlip, kBombBlip, 0, kFixedOne, 0);
    }
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Cleanup_CollectBomb)));
    WatchBike();
    Player().OnNearEntity(bombProp, kBombReach, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_BombCollected)));
}

void cBIK_B01::Cleanup_CollectBomb() { RemoveMarker(bombBlip); }

void cBIK_B01::Callback_BombCollected() {
    // The bomb is picked up on foot. A player who drives up to it gets the same wait again and has
    // to get out.
    if (Player().GetVehicle().IsValid()) {
        Player().OnNearEntity(bombProp, kBombReach, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_BombCollected)));
        return;
    }
    ClearCallbacks();
    ClearAllObjectives();
    stage = 11;
    newStage = 1;
    // The landing of the first jump must be forgotten here. Left set, it would make
    // Callback_CheckMissionBike skip the second jump and go from stage 11 straight to 12.
    stunt.landed = 0;
    if (bombProp.IsValid()) {
        bombProp.FadeOut();
        bombProp.Reset();
    }
    // The player is on foot at this point, so the way to the second jump leads through fetching
    // the bike.
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_GetMissionBike));
}

// --- the monument -------------------------------------------------------------

void cBIK_B01::State_GoToMonument() {
    ShowStageObjective();
    // Marker and route are made together, once. This relies on the earlier goal's marker having
    // been removed: one still valid here would keep the monument from being marked at all.
    if (!goalMarker.IsValid()) {
        goalMarker = CreateMarkerAtPosition(kMonumentPoint, 1, 1);
        ConfigureMarker(goalMarker, 7, 1, kFixedOne, 0);
        SetGpsRouteToLocation(kMonumentPoint, true, kTextMonumentRoute, kGoalColour, goalMarker);
    }
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Cleanup_GoToMonument)));
    WatchBike();
    if (bike.IsValid()) {
        // The distance is measured from the bike and not from the player, so the bike itself has
        // to be brought to the monument.
        bike.OnNearPoint(kMonumentPoint, kMonumentReach, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_AtMonument)));
    }
}

void cBIK_B01::Cleanup_GoToMonument() {
    ClearGpsRoute(true);
    RemoveMarker(goalMarker);
}

void cBIK_B01::Callback_AtMonument() {
    ClearCallbacks();
    newStage = 1;
    crowd.Stop();
    stage = 13;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_PlantBomb));
}

void cBIK_B01::State_PlantBomb() {
    // The bomb runs states of its own from here and reports through its owner callback. Its fields
    // are filled in before its first state is entered, so that state starts from these values and
    // not from those of an earlier attempt.
    bomb.owner = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::PlantedBomb));
    bomb.plant = kPlantPoint;
    bomb.mayPlant = 0;
    bomb.miniGameRunning = 0;
    bomb.firstAttempt = 1;
    bomb.PlaceBombMarker();
    bomb.SetState(MVK_SCRIPT_FN(cMissionBomb::State_GetInside));
    ShowStageObjective();
    WatchBike();
}

void cBIK_B01::PlantedBomb() {
    ClearCallbacks();
    // The monument scene's wait still hears the player's death, arrest and
    // respray.
    OnEnterState();
    ClearAllObjectives();
    RemoveBikeBlip();
    // The scenes that follow use the bike, so a bike lost while the bomb was being planted fails
    // the mission here.
    if (!IsLive(bike)) {
        BikeDead();
        return;
    }
    if (bike.GetHealth() <= kPlantedHealthFloor) bike.SetHealth(1);
    bike.SetProofs(true, true, true, true, true, true, true, true, false);
    // The planting was the last thing done against time; stopping the clock keeps it from running
    // out during the closing scenes.
    clock.Stop();
    newStage = 1;
    globeScene.bike.Assign(bike);
    // A counted reference of the gang model, the scene's own.
    if (globeScene.bikerModel.GetResourceId() == kNoResourceId) globeScene.bikerModel.Request(gangModel.GetIndex());
    globeScene.Setup(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Callback_DoneGlobe)));
}

void cBIK_B01::Callback_DoneGlobe() {
    ClearCallbacks();
    OnEnterState();
    globeScene.bike.Reset();
    if (globeScene.bikerModel.GetResourceId() != kNoResourceId) globeScene.bikerModel.Release();
    // These states are what a passed mission leaves in the world. MissionCleanup puts both groups
    // back to 0 after a fail only.
    SetMonumentGroup(kGlobeGroup, 2);
    SetMonumentGroup(kPlinthGroup, 1);
    // The globe stays where it came to rest, against the bikers' bikes.
    if (globeProp.IsValid()) globeProp.Delete(0);
    globeProp = creation::CreateDynamicProp(kGlobeProp, kFirstPlayer);
    if (globeProp.IsValid()) {
        globeProp.SetPosition(kGlobeRest);
        globeProp.SetHeading(0);
        // The turn is kept in 4.12 and cut to whole units for the call: 370000 / 4096 gives 90,
        // and the fraction is dropped.
        globeProp.SetRotation(kGlobeRestTurn / kFixedOne, 0, 0);
    }
    Player().SetPalettes(kStylePaletteA, kStylePaletteB);
    Player().WarpOutOfVehicleTo(kOutroPlayer, 1, 1);
    WaitFrames(kGlobeWait, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetStateToOutro)));
}

void cBIK_B01::SetStateToOutro() { SetState(MVK_SCRIPT_FN(cBIK_B01::State_Outro)); }

void cBIK_B01::State_Outro() {
    // The bike is handed on: the scene gets it and the mission lets go of its own handle. From
    // here WatchBike would find no bike and arm nothing. WaitForAutoSave empties the scene's
    // handle in turn.
    outroScene.bike.Assign(bike);
    bike.Reset();
    outroScene.Begin(MakeCallback(MVK_SCRIPT_FN(cBIK_B01::WaitForAutoSave)));
}

void cBIK_B01::WaitForAutoSave() {
    outroScene.bike.Reset();
    WaitFrames(kAutoSaveWait, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetStateToPassed)));
}

void cBIK_B01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cBIK_B01::State_Passed)); }

void cBIK_B01::State_Passed() {
    ClearCallbacks();
    // The world is put back before the mission is reported as ended, as in State_Failed.
    MissionCleanup(true);
    EndMission(true, 0, 0);
}

// --- the fails ----------------------------------------------------------------

void cBIK_B01::DeadOrBusted() {
    failKind = kDeadOrBusted;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_Failed));
}

void cBIK_B01::OutOfTime() {
    ClearCallbacks();
    ClearAllObjectives();
    clock.Stop();
    RemoveBikeBlip();
    EndBombGame();
    failKind = kOutOfTime;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_Failed));
}

void cBIK_B01::OnRespray() {
    // A second respray while the first one's fail is on its way would only
    // put the fail off again.
    if (resprayed != 0) return;
    resprayed = 1;
    ClearCallbacks();
    // This arms the respray event again along with the others, which is why the flag above is
    // needed. Death and arrest are heard as well, so either can still end the mission during the
    // 150 frames before the fail.
    OnEnterState();
    ClearAllObjectives();
    clock.Stop();
    RemoveBikeBlip();
    EndBombGame();
    failKind = kOutOfTime;
    WaitFrames(kResprayFailFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetStateToFailed)));
}

void cBIK_B01::BikeDead() {
    ClearCallbacks();
    EndBombGame();
    RemoveBikeBlip();
    failKind = kBikeLost;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_Failed));
}

void cBIK_B01::Detected() {
    RemoveBikeBlip();
    failKind = kDetected;
    SetState(MVK_SCRIPT_FN(cBIK_B01::State_Failed));
}

void cBIK_B01::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cBIK_B01::State_Failed)); }

void cBIK_B01::State_Failed() {
    ClearCallbacks();
    // Reached for a player out of play (the frame's death path), the report
    // is his death's or arrest's.
    if (!cMissionFrame::IsPlayerInPlay()) failKind = kDeadOrBusted;
    // Death, arrest and detection come here without having closed the mini game. For the other
    // fails this second call finds it closed.
    EndBombGame();
    MissionCleanup(false);
    switch (failKind) {
        case kOutOfTime: EndMission(false, 3, kTextOutOfTime); return;
        case kBikeLost: EndMission(false, 3, kTextBikeLost); return;
        case kDetected: EndMission(false, 3, kTextDetected); return;
        default: EndMission(false, 0, 0); return;
    }
}

namespace {

// A scene the mission ends in stops where it is: its sequence goes, and
// with it the events that would still call the scene.
void StopScene(cScriptSequenceBase& scene, int32_t slot) {
    scene.ClearCallbacks();
    // A negative slot means the scene holds no sequence, and an empty slot that it is gone
    // already. Both are passed over, so scenes that were not played can be stopped too.
    if (slot >= 0 && scene.Slot(slot) != nullptr) scene.UnloadSequence(slot);
}
// A short scene's end guard is dropped first: its sequence's end, which
// gives back what the sequence holds, then calls nobody.
template <class S>
void EndScene(S& scene) {
    scene.running = 0;
    // The one the cut-scene screen shows ends as a played one does, which
    // gives the screen back.
    for (sSequence* shown : ActiveSequenceTable()) {
        if (shown != nullptr && shown->owner == &scene && shown->playing != 0) scene.StopSequence(shown->slot);
    }
    // Run after the loop so that a sequence still loaded, shown or not, is unloaded; one that is
    // already gone is skipped by the slot test.
    StopScene(scene, scene.slot);
}

}  // namespace

// Stops the mission's scenes, whichever of them happens to be playing, and then looks at the
// cut-scene screen. That order matters: the screen is sent away when no sequence is left to show,
// which can be told only after the scenes are stopped.
void cBIK_B01::GiveSceneBack() {
    EndScene(intro);
    EndScene(buyInScene);
    EndScene(hangoutScene);
    EndScene(lebrunScene);
    EndScene(outroScene);
    // The globe scene plays from two slots and has a globe with callbacks of its own, so it is
    // taken apart here piece by piece.
    StopScene(globeScene, globeScene.firstSlot);
    StopScene(globeScene, globeScene.secondSlot);
    globeScene.globe.ClearCallbacks();
    // The cut-scene screen a stopped scene asked for (still on its way in)
    // would come up with nothing to show and hide the HUD for good.
    iCurrentScreen& pda = CurrentScreen();
    // The screen may be open, asked for or next in line, and any one of the three counts as still
    // to be sent away.
    const bool sceneScreen = pda.GetCurrentAppId() == iSequenceScreen::kAppId ||
                             pda.RequestedAppId() == iSequenceScreen::kAppId ||
                             pda.GetNextAppId() == iSequenceScreen::kAppId;
    if (sceneScreen && CutsceneScreenSequence() == nullptr) pda.OpenApp(sSequence::kDefaultReturnApp);
}

// Undoes what the mission changed in the world, for a pass and a fail alike. A fail can come at
// almost any stage, so the steps have to cope with things that were not yet set up.
void cBIK_B01::MissionCleanup(bool passed) {
    if (!passed) {
        Player().SetPalettes(kStylePaletteA, kStylePaletteB);
        ResetObjectGroup(kGlobeGroup);
        ResetObjectGroup(kPlinthGroup);
    }
    // A mission ending in Lebrun's scene gives the shared bookend back.
    lebrunScene.Abandon();
    GiveSceneBack();
    ClearAllObjectives();
    clock.Stop();
    crowd.Stop();
    RemoveBikeBlip();
    bike.Reset();
    // A fail inside the hangout's burnout or at Lebrun's would leave the
    // controls locked and the help held.
    Player().SetControlLock(1, 1);
    ContextHelp().SetHold(false);
    for (Area* area : {&bikeSpot, &yard}) {
        if (!area->IsValid()) continue;
        area->SetCarGensOff(false);
        // Naming the class makes the base's Clear run, which takes no flags, and not the Area call
        // that CheckCarGen uses to empty the yard.
        area->Location::Clear();
    }
    // The counterpart of the switches turned off in Init and in Callback_DoneHangout. A switch
    // added there has to be turned back on here.
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetMolotovStationsEnabled(true);
}

// --- the buy-in refusal -------------------------------------------------------

void cBIK_B01::ShortWaitForCutsceneToEnd() {
    // A player already dead or arrested raises no event any more.
    if (!cMissionFrame::IsPlayerInPlay()) {
        BuyInNotSuccessfulEndMission();
        return;
    }
    // The refusal runs on two waits: 15 frames until the text is shown, then 150 more until the
    // mission ends. Death or arrest cuts either one short.
    WaitFrames(kBuyInWait, MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BuyInNotSuccessful)));
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BuyInNotSuccessfulEndMission));
    Player().OnDeath(end);
    Player().OnBusted(end);
}

void cBIK_B01::BuyInNotSuccessful() {
    int32_t amount = 0;
    int32_t value = 0;
    GetCarriedGoods(kBuyInGoods, amount, value);
    static constexpr uint16_t kEmpty[] = {0};
    const uint16_t* name = GetText(kTextGoods);
    // How much is lacking, and at least 0. At a cost of 10, carrying 7 gives 3 and carrying 12
    // gives 0; without the test, 10 - 12 would wrap to 65534 in the unsigned 16-bit value.
    const auto missing = static_cast<uint16_t>(amount < kBuyInCost ? kBuyInCost - amount : 0);
    const std::array<sTextArgument, 2> args{sTextArgument::Number(&missing),
                                            sTextArgument::Text(name != nullptr ? name : kEmpty)};
    // The goods' name is a text, which the formatted form's number values
    // cannot carry: the text-argument form shows both.
    PrintObjectiveWithTexts(kTextBuyInShort, args, kObjectiveFrames, true, true);
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cBIK_B01::BuyInNotSuccessfulEndMission));
    if (!cMissionFrame::IsPlayerInPlay()) {
        BuyInNotSuccessfulEndMission();
        return;
    }
    WaitFrames(kBuyInEndWait, end);
    Player().OnDeath(end);
    Player().OnBusted(end);
}

void cBIK_B01::BuyInNotSuccessfulEndMission() {
    // Clearing first makes this run once: the timed end, death and arrest all lead here, and
    // whichever comes first drops the others.
    ClearCallbacks();
    buyInScene.ClearCallbacks();
    GiveSceneBack();
    ClearAllObjectives();
    ClearObjective();
    EndMission(false, kRefusedReportKind, 0);
    ShowMissionHelpWithCallback(kTextBuyInHelp, true, kBuyInHelpFrames, nullptr);
}

}  // namespace bikb01

// --- CBIK_B01 -----------------------------------------------------------------

