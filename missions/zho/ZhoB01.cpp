/*
 * Runs the mission as a chain of script states. The truck and drive states print their objective
 * and arm the events that can end them, and the callbacks choose the next state. The phase field
 * is what these steps share: it selects the objective text and the truck events, and tells the
 * clean-up whether the dance had begun. Control passes from the loaded models through the intro,
 * the truck, the drive, the heist scene, the dance and two outros. A fail stores its reason before
 * the report is made, and the clean-up puts back the world settings that start-up and the heist
 * changed.
 */
#include "missions/zho/ZhoB01.h"

#include <array>

#include "engine/foundation/EventHandler.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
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
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WorldStateCommands.h"

namespace zhob01 {

namespace {

constexpr const char* kTextTable = "ZHO_B01";
constexpr int32_t kHeldModel = 25;
constexpr int32_t kTruckModel = 10;
constexpr int32_t kDanceCarModel = 18;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kLoseCopsFrames = 270;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kUnloadFrames = 30;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kAreaUpkeepFrames = 900;
constexpr int32_t kPlayerPercent = 25;
constexpr int32_t kTruckHandling = 10;
constexpr int32_t kGpsColour = 7;

constexpr uint16_t kTextStart = 1336;
constexpr uint16_t kTextHeistLong = 1337;
constexpr uint16_t kTextDance = 1338;
constexpr uint16_t kTextDeadline = 1339;
constexpr uint16_t kTextNearTruck = 1340;
constexpr uint16_t kTextStealLong = 1341;
constexpr uint16_t kTextSteal = 1342;
constexpr uint16_t kTextLoseCops = 1343;
constexpr uint16_t kTextHeistFirst = 1344;
constexpr uint16_t kTextHeist = 1345;
constexpr int32_t kGpsLabel = 1335;
constexpr uint16_t kTextClockWarning = 1351;
constexpr uint16_t kFailTruck = 1354;
constexpr uint16_t kFailTime = 1355;
constexpr uint16_t kFailDanceText = 1356;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// A handle called at once, as a fade that has nothing to do calls it.
void CallNow(const sCallbackHandle& handle) {
    // The receiver is looked up at the moment of the call, so a handle without a live receiver
    // does nothing. The handler runs to its end before this returns.
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

void Objective(uint16_t text, int32_t frames = kTextFrames) { PrintObjective(text, frames, true, true); }
void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 0); }

// Either path ends in a call of then. If the screen is already black no fade is started and then
// runs before this returns, so a caller must not leave work after the call that has to come first.
void FadeOutThen(int32_t frames, const sCallbackHandle& then) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        CallNow(then);
        return;
    }
    FadeOut(GetPlayer(0), frames, then, true, true);
}

// The opposite case: a picture that is already up has nothing to fade in and then runs at once.
// Callback_Failed therefore need not know whether the dance left the screen black.
void FadeInThen(int32_t frames, const sCallbackHandle& then) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), frames, then, true, true);
        return;
    }
    CallNow(then);
}

// StartUp turns these off and Cleanup turns them on again, so an ending has to pass through
// Cleanup to bring the ambient world back.
void AmbientWorld(bool on) {
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

}  // namespace

cZHO_B01::~cZHO_B01() = default;

// --- start-up ---------------------------------------------------------------------------

void cZHO_B01::RegisterTripSkipPoint() {
    cTripSkip& skip = TripSkip();
    // A full list is left as it is, and the mission goes on without a point of its own.
    if (skip.SkipPointCount() < cTripSkip::kMaxSkipPoints) skip.AddSkipPoint(kHeistPoint, kHeistHeading);
}

void cZHO_B01::StartUp() {
    LoadMissionText(kTextTable);
    RegisterTripSkipPoint();
    // These fields have initialisers too, but are written again so that a second run on the same
    // object would begin at the truck, with the long texts and no fail reason.
    phase = kPhaseStopTruck;
    showLongText = 1;
    firstHeistApproach = 1;
    hasRiddenTruck = 0;
    failReason = kFailNone;
    carnivalArea.SetCentreSize(kCarnivalAreaCentre, kCarnivalAreaHalf);
    heistArea.SetCentreSize(kHeistAreaCentre, kHeistAreaHalf);
    heldModel.Request(kHeldModel);
    truckModel.Request(kTruckModel);
    dance.carModel.Request(kDanceCarModel);
    Player().SetPercentParam(kPlayerPercent);
    AmbientWorld(false);
    SetPlayerLastPairPercent(0, 0);
    NameEndPaths(MVK_SCRIPT_FN(cZHO_B01::DeadOrBusted), MVK_SCRIPT_FN(cZHO_B01::DeadOrBusted),
                 MVK_SCRIPT_FN(cZHO_B01::Callback_DeadTruck), MVK_SCRIPT_FN(cZHO_B01::OutOfTime),
                 MVK_SCRIPT_FN(cZHO_B01::State_Failed), MVK_SCRIPT_FN(cZHO_B01::Callback_Failed),
                 MVK_SCRIPT_FN(cZHO_B01::ShowFailReason), MVK_SCRIPT_FN(cZHO_B01::State_Passed));
    // Whatever needs a model waits for this callback; the truck is set up there and not here.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_SetupMission)));
}

// Besides being the state hook, this is called directly by Callback_NearTruck, because
// ClearCallbacks there has dropped the death and bust events and they must be armed again.
void cZHO_B01::OnEnterState() {
    if (cMissionFrame::IsPlayerInPlay()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::DeadOrBusted));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
    }
    if (TripSkip().IsSkipAvailable()) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::TripSkipTriggered)));
}

void cZHO_B01::Callback_SetupMission() {
    ClearCallbacks();
    truck.Setup(truckModel);
    // The scene gets its end handle before its first state, so that it has somewhere to report
    // when it is over.
    intro.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_StartMission));
    intro.SetState(MVK_SCRIPT_FN(cCutscene_Intro::Begin));
}

// Called after the intro, so the scene uses up none of the allowed time. The warning has a text
// but an empty handle: it changes nothing in the mission's flow.
void cZHO_B01::SetUpClock() {
    clock.Setup(kClockAllowed);
    clock.AddWarning(kClockWarning, kTextClockWarning, sCallbackHandle());
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::OutOfTime)));
}

void cZHO_B01::Callback_StartMission() {
    // The clock has to be set up before State_StopTruck is entered, because that state's objective
    // prints clock.deadline.
    SetUpClock();
    truck.SetMarker(true, true, true);
    truck.SetState(MVK_SCRIPT_FN(cAITruck::State_Wander));
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_StopTruck));
}

// --- what every phase state hands out -----------------------------------------------------

void cZHO_B01::PrintPhaseObjective() {
    // The long text is used up by one print: showLongText goes to 0 at the end whatever the phase,
    // so code that wants the long form sets it to 1 just before changing state.
    ClearAllObjectives();
    switch (phase) {
        case kPhaseStopTruck: {
            Centred(kTextStart);
            const int32_t deadline = clock.deadline;
            // The deadline counts hours in 1/4096 steps. For 18432 the hour is 18432 >> 12 = 4,
            // the rest is 2048, and 2048 * 60 >> 12 gives 30 minutes. Tens and units are passed as
            // separate digits, so 5 minutes become 0 and 5 and keep their leading zero.
            const int32_t minutes = ((deadline & 4095) * 60) >> 12;
            const std::array<int32_t, 3> values{deadline >> 12, minutes / 10, minutes % 10};
            PrintObjectiveFormatted(kTextDeadline, values, PackObjective(kTextFrames, true, true));
            break;
        }
        case kPhaseStealCostume: Objective(showLongText != 0 ? kTextStealLong : kTextSteal); break;
        case kPhaseLoseCops: Objective(kTextLoseCops, kLoseCopsFrames); break;
        case kPhaseGoToHeist:
            if (showLongText != 0) {
                Centred(kTextHeistLong);
                Objective(kTextHeistFirst);
            } else {
                Objective(kTextHeist);
            }
            break;
        default: break;
    }
    showLongText = 0;
}

// The timed states call this on entry, and Callback_NearTruck after it clears the callbacks, so
// that the running clock still ends in OutOfTime.
void cZHO_B01::ArmClock() { clock.expiry = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::OutOfTime)); }

bool cZHO_B01::IsPlayerInTruck() const {
    // The validity test comes first so that a player without a vehicle is not matched with a truck
    // that no longer exists.
    return truck.truck.IsValid() && Player().GetVehicle().Equals(truck.truck);
}

// Arms the truck events that make sense in the current phase, so phase must be set before the
// state that calls this is entered.
void cZHO_B01::ArmTruckEvents() {
    const ScriptPlayer& player = Player();
    const sCallbackHandle entered = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_CheckTruck));
    const sCallbackHandle left = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_LeftTruck));
    switch (phase) {
        case kPhaseStopTruck:
            truck.bailHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_BailTruck));
            player.OnEnterVehicle(entered);
            break;
        case kPhaseLoseCops:
            // Both directions are armed because getting in or out does not end this phase; the two
            // callbacks then just switch the truck's marker.
            player.OnExitVehicle(left);
            player.OnEnterVehicle(entered);
            break;
        default:
            // In the other phases one direction is enough: a player in the truck can only leave
            // it, one outside can only board it, and either change leads to a state that arms the
            // events anew.
            if (IsPlayerInTruck()) {
                player.OnExitVehicle(left);
            } else {
                player.OnEnterVehicle(entered);
            }
            break;
    }
    // Armed whatever the phase, since the loss of the truck fails the mission in each state that
    // calls this.
    truck.deadHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_DeadTruck));
}

// --- the truck ----------------------------------------------------------------------------

void cZHO_B01::State_StopTruck() {
    PrintPhaseObjective();
    ArmClock();
    ArmTruckEvents();
    // A truck that is already gone has no position to approach, so the hint is left unarmed.
    if (truck.truck.IsValid()) {
        Player().OnNearEntity(truck.truck, kNearTruck, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_NearTruck)));
    }
}

// Stays in the same state and arms everything again except the near event, so that the hint is
// printed once and not at each approach.
void cZHO_B01::Callback_NearTruck() {
    ClearCallbacks();
    OnEnterState();
    ArmClock();
    ArmTruckEvents();
    Objective(kTextNearTruck);
}

void cZHO_B01::Callback_BailTruck() {
    // A bail report from a truck that is gone or wrecked is ignored; that case belongs to
    // Callback_DeadTruck.
    if (!truck.truck.IsValid() || !truck.truck.IsAlive()) return;
    truck.SetMarker(true, false, true);
    showLongText = 1;
    phase = kPhaseStealCostume;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_StealCostume));
}

// On the first approach showLongText becomes 1 and the introduction is printed. If the player then
// leaves the truck and boards it again, firstHeistApproach is 0, showLongText has been used up,
// and the short kTextHeist appears.
void cZHO_B01::EnterGoToHeistPhase() {
    if (firstHeistApproach != 0) {
        showLongText = 1;
        firstHeistApproach = 0;
    }
    phase = kPhaseGoToHeist;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_GoToHeist));
}

void cZHO_B01::Callback_CheckTruck() {
    // The event also reports other vehicles, and those must not move the mission on.
    if (!IsPlayerInTruck()) return;
    truck.truck.SetHandling(kTruckHandling);
    truck.SetMarker(false, false, false);
    // In a chase, boarding changes no more than the handling and the marker. State_LoseCops stays
    // in force, and its wanted level event decides what comes next.
    if (phase == kPhaseLoseCops) return;
    // If the player boards before the bail-out has happened, it is started now.
    if (truck.bailed == 0) truck.SetState(MVK_SCRIPT_FN(cAITruck::State_BailOut));
    hasRiddenTruck = 1;
    // The level is read here because State_StealCostume does not watch it before the first ride;
    // police picked up earlier are noticed at this point.
    if (Player().GetWantedLevel() > 0) {
        phase = kPhaseLoseCops;
        SetState(MVK_SCRIPT_FN(cZHO_B01::State_LoseCops));
        return;
    }
    EnterGoToHeistPhase();
}

// Leaving the truck during a chase just marks it again. In the other phases the player is sent
// back to recover it, with the short text because the long one has been used.
void cZHO_B01::Callback_LeftTruck() {
    if (!truck.truck.IsValid()) return;
    if (phase == kPhaseLoseCops) {
        truck.SetMarker(true, false, false);
        return;
    }
    truck.SetMarker(true, false, true);
    phase = kPhaseStealCostume;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_StealCostume));
}

void cZHO_B01::State_StealCostume() {
    PrintPhaseObjective();
    ArmClock();
    ArmTruckEvents();
    truck.SetMarker(true, false, true);
    // Until the player has been in the truck, a wanted level does not interrupt the theft;
    // Callback_CheckTruck catches it when he boards.
    if (hasRiddenTruck != 0) Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_LoseCops)));
}

void cZHO_B01::Callback_LoseCops() {
    // The event comes on a fall as well as a rise, so a level of 0 is turned away here.
    if (Player().GetWantedLevel() < 1) return;
    phase = kPhaseLoseCops;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_LoseCops));
}

void cZHO_B01::State_LoseCops() {
    PrintPhaseObjective();
    ArmClock();
    ArmTruckEvents();
    if (!IsPlayerInTruck()) truck.SetMarker(true, false, false);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_CheckCops)));
}

// Waits for the level to reach 0, then chooses by where the player is: in the truck he goes on to
// the heist, outside it he must first get the truck back.
void cZHO_B01::Callback_CheckCops() {
    if (Player().GetWantedLevel() != 0 || !truck.truck.IsValid()) return;
    ClearCallbacks();
    if (IsPlayerInTruck()) {
        EnterGoToHeistPhase();
        return;
    }
    phase = kPhaseStealCostume;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_StealCostume));
}

// --- the heist ----------------------------------------------------------------------------

void cZHO_B01::State_GoToHeist() {
    // The marker is made first, because both the GPS route and the arrival event below are tied to
    // it.
    heistMarker = CreateMarkerAtPosition(kHeistPoint, 1, 1);
    heistMarker.SetRadius(kHeistRadius);
    SetGpsRouteToLocation(kHeistPoint, false, kGpsLabel, kGpsColour, heistMarker);
    PrintPhaseObjective();
    ArmClock();
    ArmTruckEvents();
    // Leaving this state, for instance when the player gets out or the police turn up, must take
    // the route and the marker with it; the next entry makes new ones.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Cleanup_GoToHeist)));
    const ScriptPlayer& player = Player();
    player.OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_LoseCops)));
    player.OnEnterArea(heistMarker, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_AtHeist)));
}

void cZHO_B01::Cleanup_GoToHeist() {
    // The handle is emptied first so that this clean-up is not run again for the same visit.
    SetCleanupHandle(sCallbackHandle());
    ClearGpsRoute(true);
    if (heistMarker.IsValid()) heistMarker.Clear();
}

void cZHO_B01::Callback_AtHeist() {
    if (!truck.truck.IsValid()) {
        // Nothing would end the run on a black screen with control taken:
        // a truck gone by now is a truck lost.
        Callback_DeadTruck();
        return;
    }
    // The callbacks go before the wanted level is set to 0 and the truck is stopped, so that no
    // drive event can change the state under the scene. The clock is stopped so that time cannot
    // run out while it plays.
    ClearCallbacks();
    clock.Stop();
    truck.truck.BringToStop(true);
    const ScriptPlayer& player = Player();
    player.SetWantedLevel(0, false, true, true);
    TripSkip().SetSkipState(0);
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    // The scene reports twice: first for the world to be prepared for the carnival, then when the
    // dance may follow.
    heist.Start(truck.truck, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_PostHeistSetup)),
                MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_PostHeistDone)));
}

void cZHO_B01::Callback_PostHeistSetup() {
    if (heistArea.IsValid()) heistArea.Clear(true, true, true, false, false);
    // Spawning and nodes stay off for the whole dance and are turned on again in Cleanup, which
    // needs the area still valid to do it.
    if (carnivalArea.IsValid()) {
        carnivalArea.Clear(true, true, true, true, false);
        carnivalArea.SetSpawningOff(true);
        carnivalArea.SetNodesOff(true);
    }
    SetPlayerLastPairFirstPercent(0, 0);
    SetPlayerByteE(0, 0);
    int32_t time = kHeistTime;
    SetTimeOfDay(time);
    postHeistProp = creation::CreateDynamicProp(kPostHeistPropClass, 0);
    if (postHeistProp.IsValid()) postHeistProp.SetPosition(kPostHeistPropPoint);
}

void cZHO_B01::Callback_PostHeistDone() {
    // Set before the wait below, so that a fail from here on makes Cleanup abandon the dance as
    // well.
    phase = kPhaseDance;
    truck.Release(true);
    WaitFrames(kUnloadFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::WaitForUnload)));
}

void cZHO_B01::WaitForUnload() { SetState(MVK_SCRIPT_FN(cZHO_B01::State_DragonDance)); }

// --- the dance and the outros ---------------------------------------------------------------

void cZHO_B01::State_DragonDance() {
    Centred(kTextDance);
    // The three handles are in place before Start, so that no report from the dance can find an
    // empty one.
    dance.carnivalStartedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::MaintainArea));
    dance.failedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_Failed));
    dance.passedHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::Callback_Outro));
    dance.Start();
}

// Starts when the carnival does and then renews itself every 900 frames. An area that is no longer
// valid ends the chain.
void cZHO_B01::MaintainArea() {
    if (!carnivalArea.IsValid()) return;
    carnivalArea.Clear(false, false, false, true, false);
    WaitFrames(kAreaUpkeepFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::MaintainArea)));
}

// Cleans up here and goes straight to the report instead of through State_Failed, which would
// clean up a second time. The report waits until the picture is back.
void cZHO_B01::Callback_Failed() {
    Cleanup(false);
    failReason = kFailDance;
    FadeInThen(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::ShowFailReason)));
}

// The outros are chained by their end handles: the first starts the second, and the second leads
// to the pass after a wait of 30 frames.
void cZHO_B01::Callback_Outro() {
    outro1.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::DoneOutro1));
    outro1.SetState(MVK_SCRIPT_FN(cCutscene_Outro1::Begin));
}

void cZHO_B01::DoneOutro1() {
    outro2.endHandle = MakeCallback(MVK_SCRIPT_FN(cZHO_B01::DoneOutro2));
    outro2.SetState(MVK_SCRIPT_FN(cCutscene_Outro2::Begin));
}

void cZHO_B01::DoneOutro2() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::SetStateToPassed))); }

void cZHO_B01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cZHO_B01::State_Passed)); }

void cZHO_B01::State_Passed() {
    ClearCallbacks();
    Cleanup(true);
    // The player may have died or been arrested by the time the pass is reached; he is then given
    // the death path and no pass is reported.
    if (!cMissionFrame::IsPlayerInPlay()) {
        EnterDeathPath();
        return;
    }
    EndMission(true, 0, 0);
}

// --- the trip skip --------------------------------------------------------------------------

void cZHO_B01::TripSkipTriggered() { SetState(MVK_SCRIPT_FN(cZHO_B01::TripSkipFadeDown)); }

void cZHO_B01::TripSkipFadeDown() {
    // Control is taken before the fade, so that the player cannot drive on while the screen
    // darkens.
    TakePlayerControl(0, 0);
    FadeOutThen(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_B01::TripSkipFadedDown)));
}

void cZHO_B01::TripSkipFadedDown() { TripSkipWait(); }

void cZHO_B01::TripSkipWait() {
    // Player and truck are both moved before Callback_AtHeist, which stops the truck and hands it
    // to the scene just as after a normal drive.
    TripSkip().WarpPlayer();
    truck.MoveToHeist(kHeistPoint);
    ClearGpsRoute(true);
    if (heistMarker.IsValid()) heistMarker.Clear();
    Callback_AtHeist();
}

// --- the fails ------------------------------------------------------------------------------

void cZHO_B01::DeadOrBusted() {
    ClearCallbacks();
    failReason = kFailDeadOrBusted;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_Failed));
}

void cZHO_B01::Callback_DeadTruck() {
    ClearCallbacks();
    failReason = kFailTruckDestroyed;
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_Failed));
}

void cZHO_B01::OutOfTime() {
    ClearCallbacks();
    // A reason already stored is kept. If the truck was destroyed first, a late expiry still
    // reports the truck and not the time.
    if (failReason == kFailNone) {
        ClearAllObjectives();
        clock.Stop();
        failReason = kFailOutOfTime;
    }
    SetState(MVK_SCRIPT_FN(cZHO_B01::State_Failed));
}

void cZHO_B01::State_Failed() {
    ClearCallbacks();
    Cleanup(false);
    ShowFailReason();
}

// Expects the clean-up to be done already. Truck, time and dance each have their own text; death
// or arrest ends the mission without one.
void cZHO_B01::ShowFailReason() {
    ClearCallbacks();
    switch (failReason) {
        case kFailTruckDestroyed: EndMission(false, 3, kFailTruck); break;
        case kFailOutOfTime: EndMission(false, 3, kFailTime); break;
        case kFailDance: EndMission(false, 3, kFailDanceText); break;
        case kFailDeadOrBusted: EndMission(false, 0, 0); break;
        default:
            // No reason would end the run without a report.
            if (!EnterDeathPath()) EndMission(false, 0, 0);
            break;
    }
}

// --- the clean-up ---------------------------------------------------------------------------

void cZHO_B01::Cleanup(bool passed) {
    const ScriptPlayer& player = Player();
    player.SetPercentParam(100);
    player.SetControlLock(1, 1);
    // The player is put out where he stands before the truck is released, so that he is not
    // sitting in it when it goes.
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(player.GetPosition(), 1, 1);
    SetPdaInputAllowed(true);
    if (heistMarker.IsValid()) heistMarker.Clear();
    if (postHeistProp.IsValid()) postHeistProp.Delete(0);
    clock.Stop();
    truck.Release(false);
    // Before the dance phase there is nothing to abandon, and the phase is the sign of it.
    if (phase == kPhaseDance) dance.Abandon();
    if (carnivalArea.IsValid()) {
        carnivalArea.SetSpawningOff(false);
        carnivalArea.SetNodesOff(false);
        // The qualified name reaches Location's Clear without arguments; Area's own Clear takes
        // five flags and empties the streets. Spawning and nodes must be restored before this,
        // while the area still exists.
        carnivalArea.Location::Clear();
    }
    if (heistArea.IsValid()) heistArea.Location::Clear();
    // The swap group ends in state 3 after a pass and in state 0 after a fail.
    gScriptMain.SwapManager().SetObjectGroupState(kSwapGroup, passed ? kSwapPassed : kSwapFailed);
    // These return to 100 what the post-heist set-up had put to 0; the last line of this function
    // does the same for StartUp's setting.
    SetPlayerLastPairFirstPercent(100, 0);
    SetPlayerByteE(0, 100);
    AmbientWorld(true);
    SetPlayerLastPairPercent(100, 0);
}

// --- the module -----------------------------------------------------------------------------

namespace {

// Ties the script's name to the mission class and to StartUp as its entry; the function below
// registers it under the mission's descriptor.
cScriptModule<cZHO_B01, &cZHO_B01::StartUp> gModule("CZHO_B01");

}  // namespace

void RegisterZhoB01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhob01
