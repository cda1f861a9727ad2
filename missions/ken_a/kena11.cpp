/*
 * Runs a mission as a chain of states: an intro scene, a drive to a house, a second scene, an
 * on-foot chase, a gang fight, a fight with two bosses and the pursuit of the survivor, ending in
 * a pass or fail state. The states set up their handles and return; events, timers and deaths then
 * call the short handler methods, which pick the next state. The two scene processes know nothing
 * of the mission and report through handles that it fills in before starting them. The second
 * scene's ped becomes the runner of the chase, so the runner must be set up before that scene lets
 * go of its ped.
 */
#include "missions/ken_a/kena11.h"

#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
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
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"

CKEN_A11 gKEN_A11("CKEN_A11");

void RegisterKenA11Module() { RegisterOverlayModule(kKenA11Descriptor, gKEN_A11); }

namespace kena11 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kHouseMarkerKind = 1;
constexpr int32_t kHouseRouteColour = 7;
constexpr int32_t kSceneAudio = 29;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kScenePlayedEnd = 27;
constexpr int32_t kSceneSkippedEnd = 28;
// Three world units towards negative y, as a raw fixed-point value.
constexpr int32_t kIntroStartOffset = -3 * kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so an empty handle counts as not alive and is never asked for its
// state.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

}  // namespace

// --- cIntroCS ---------------------------------------------------------------

void cIntroCS::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCS::SequenceWalkOut)));
    // Played to the end or skipped, the scene leaves through the same handler, so control comes
    // back either way.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntroCS::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    // Tasks are dropped before the move so that an old one doesn't steer the player away from the
    // door.
    Player().AbortTasks();
    sFixedVector behind{};
    // The angle is 0, so the offset stays (0, -3 units, 0) and the player starts three units below
    // the door in y. The 0 passed to WalkOut has to change along with this angle if the door ever
    // faces another way.
    RotatePointAroundZ({0, kIntroStartOffset, 0}, 0, behind);
    Player().SetPosition({kIntroDoor.x + behind.x, kIntroDoor.y + behind.y, kIntroDoor.z + behind.z}, 1);
    // Comes after the player has been placed, so a screen that starts black hides the jump. The
    // empty handle means that nothing waits for the fade.
    FadeIn(GetPlayer(kFirstPlayer), 15, sCallbackHandle(), false, true);
}

void cIntroCS::SequenceWalkOut() {
    door.WalkOut(Player(), kIntroDoor, 0);
}

void cIntroCS::SequenceEnd() {
    // Cleared before done fires, because done takes the mission on to its next state and no scene
    // event should arrive after that.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cMidtroCS --------------------------------------------------------------

void cMidtroCS::BEGIN() {
    // Reset on each start: SequenceEnd reads the flag to learn whether event 2 has come in this
    // run.
    runnerMade = false;
    slot = LoadSequence(kScene, 0);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCS::SequenceEnd));
    SetSequenceCallback(slot, kScenePlayedEnd, end);
    SetSequenceCallback(slot, kSceneSkippedEnd, end);
    // The handler names run one ahead of the event numbers: event 0 calls Sequence1, event 1
    // Sequence2 and event 2 Sequence3.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCS::Sequence1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCS::Sequence2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCS::Sequence3)));
    TakePlayerControl(1, 0);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
    ped = creation::CreatePed(kPedModel, 0, kFirstPlayer);
    ped.SetPosition(kMidtroPedStart, 1);
    ped.GoToOnFoot(kMidtroPedWalk, 0);
    // The forced walk lasts until event 1, when Sequence2 lifts it and sends the ped on to its
    // leaving point.
    ped.SetForceWalk(true);
}

void cMidtroCS::Sequence1() {
    Player().GoToOnFoot(kMidtroPlayerWalk, 0);
    Player().SetForceWalk(true);
}

void cMidtroCS::Sequence2() {
    ped.GoToOnFoot(kMidtroPedLeave, 0);
    ped.SetForceWalk(false);
}

void cMidtroCS::Sequence3() {
    // Set before the handle fires, so that SequenceEnd doesn't create the runner a second time.
    runnerMade = true;
    createRunner.Fire();
}

void cMidtroCS::SequenceEnd() {
    // Undoes Sequence1. It runs even if event 0 never came, since a skip can happen at any point.
    Player().SetForceWalk(false);
    // A scene skipped before event 2, or one whose file is missing, never
    // raised it: without this the chase would start with no runner and
    // fail at once as if he had been killed.
    if (!runnerMade) Sequence3();
    // Has to follow the Sequence3 call above, because MIDTRO_CreateRunner reads this same ped
    // handle.
    if (ped.IsValid()) ped.Reset();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtroCS::FINISH));
}

void cMidtroCS::FINISH() { finished.Fire(); }

// --- cKEN_A11 ---------------------------------------------------------------

cKEN_A11::~cKEN_A11() {
    // The id test covers a mission destroyed before Init has requested its models: only a model
    // that holds a resource is released.
    if (boss.model.GetResourceId() != kNoResourceId) boss.model.Release();
    if (gang.carModel.GetResourceId() != kNoResourceId) gang.carModel.Release();
}

void cKEN_A11::RegisterTripSkipPoint() { TripSkip().AddSkipPoint(kSkipPoint, kSkipHeading); }

void cKEN_A11::Init() {
    LoadMissionText("KEN_A11");
    gang.carModel.Request(cGang::kCarModel);
    boss.model.Request(cBoss::kCarModel);
    RegisterTripSkipPoint();
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A11::FAIL), MVK_SCRIPT_FN(cKEN_A11::FAIL), MVK_SCRIPT_FN(cKEN_A11::PASS),
                 MVK_SCRIPT_FN(cKEN_A11::PASS_Delay), MVK_SCRIPT_FN(cKEN_A11::FAIL_BOSSLOST),
                 MVK_SCRIPT_FN(cKEN_A11::FAIL_GUYSDEAD), MVK_SCRIPT_FN(cKEN_A11::FAIL_GUYSLOST));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::Init_DelayStart)));
}

void cKEN_A11::OnEnterState() {
    // Death and arrest both lead to FAIL. The handlers are registered here, on state entry, and
    // not once in Init. A player already dead gets none.
    if (!IsAlive(Player())) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::FAIL)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::FAIL)));
}

void cKEN_A11::Init_DelayStart() { SetState(MVK_SCRIPT_FN(cKEN_A11::INTRO)); }

void cKEN_A11::INTRO() {
    // Filled in before the scene starts, as SequenceEnd fires it without knowing who is listening.
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::INTRO_Done));
    intro.SetState(MVK_SCRIPT_FN(cIntroCS::Begin));
}

void cKEN_A11::INTRO_Done() {
    PrintCentredText(kTextToHouse, kCentredFont, kObjectiveFrames, kCentredColour);
    SetState(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE));
}

void cKEN_A11::GOTOHOUSE() {
    ShowObjective(kTextGoToHouse);
    // This state is entered a second time after a trip skip, so a marker left from the first pass
    // is removed before a new one is made.
    houseMarker.Clear();
    houseMarker = CreateMarkerAtPosition(kHousePoint, kHouseMarkerKind, 1);
    houseMarker.SetRadius(kHouseRadius);
    SetGpsRouteToLocation(kSkipPoint, false, kTextHouseRoute, kHouseRouteColour, houseMarker);
    ContextHelp().SetHold(true);
    // Whatever this state switches on (context help hold, route, marker, accident) needs its
    // counterpart in GOTOHOUSE_CleanUp.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE_CleanUp)));
    accident.Setup();
    hintArea.SetCentreSize(kHintCentre, kHintHalfSizes);
    const sCallbackHandle hint = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE_Hint));
    Player().OnEnterArea(hintArea, hint);
    Player().OnExitVehicle(hint);
    Player().OnEnterArea(houseMarker, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE_AtDest)));
    // Zero lets the first hint through at once, whether the player is in a vehicle or on foot.
    hintTimer = 0;
    // The area handle reports an entry, so a player who is already inside is checked by hand.
    if (hintArea.ContainsEntity(Player().GetEntity(), kWholeSize)) GOTOHOUSE_Hint();
    if (TripSkip().IsSkipAvailable()) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE_TripSkip)));
}

void cKEN_A11::GOTOHOUSE_Hint() {
    if (Player().GetVehicle().IsValid()) {
        // In a vehicle the objective shows once, and -1 then blocks repeats. A later hint on foot
        // stores a frame number of zero or more, which lets the vehicle objective appear again.
        if (hintTimer >= 0) {
            ShowObjective(kTextOnFoot);
            hintTimer = -1;
        }
        return;
    }
    // Leaving a vehicle calls this method wherever the player is, so the area is tested again.
    if (!hintArea.ContainsEntity(Player().GetEntity(), kWholeSize)) return;
    // Widened to signed 64 bits so that the -1 mark compares as earlier than the frame count.
    // After a hint at frame 1000, the next one waits until frame 1000 + kHintRepeatFrames.
    if (static_cast<int64_t>(ScriptFrameCounter()) < hintTimer) return;
    ShowHelpTextWithCallback(kTextOnFootHelp, kObjectiveFrames, false, false, 0, 0, cPersistentCallBack<cKEN_A11>());
    TouchControlLayer::StartControlTimer(kHintTouchControl, kHintTouchSeconds);
    hintTimer = static_cast<int32_t>(ScriptFrameCounter()) + kHintRepeatFrames;
}

void cKEN_A11::GOTOHOUSE_AtDest() {
    // GOTOHOUSE_CleanUp makes this call too, so accident.Cleanup must tolerate being run twice.
    accident.Cleanup();
    SetState(MVK_SCRIPT_FN(cKEN_A11::MIDTRO));
}

void cKEN_A11::GOTOHOUSE_CleanUp() {
    accident.Cleanup();
    ContextHelp().SetHold(false);
    ClearGpsRoute(true);
    houseMarker.Clear();
}

void cKEN_A11::GOTOHOUSE_TripSkip() { SetState(MVK_SCRIPT_FN(cKEN_A11::TRIPSKIP)); }

void cKEN_A11::MIDTRO() {
    // Both handles must be set before BEGIN: createRunner fires at event 2, or from SequenceEnd if
    // that event never came, and finished fires last.
    midtro.createRunner = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::MIDTRO_CreateRunner));
    midtro.finished = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::MIDTRO_Done));
    midtro.SetState(MVK_SCRIPT_FN(cMidtroCS::BEGIN));
    TripSkip().SetSkipState(0);
}

void cKEN_A11::MIDTRO_CreateRunner() {
    // The runner takes over the ped made by the scene, so the ped the player has just watched is
    // the one he follows.
    runner.Setup(midtro.ped, kRunnerRoute.data(), kRunnerRoutePoints, 0);
}

void cKEN_A11::MIDTRO_Done() { SetState(MVK_SCRIPT_FN(cKEN_A11::CHASE)); }

void cKEN_A11::CHASE() {
    PrintCentredText(kTextFollow, kCentredFont, kObjectiveFrames, kCentredColour);
    ShowObjective(kTextKeepUp);
    // Allows one out-of-view message for the whole chase, however often the runner leaves the
    // screen.
    runnerOutOfViewShown = 0;
    gang.Setup(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::CHASE_GangAttacks)));
    // The first check waits five frames; CHASE_Update then books itself again for every following
    // frame.
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::CHASE_Update)));
}

void cKEN_A11::CHASE_GangAttacks() { SetState(MVK_SCRIPT_FN(cKEN_A11::GANGFIGHT)); }

void cKEN_A11::CHASE_Update() {
    Area around;
    // Rebuilt on each check because the circle is centred on where the player is now.
    around.SetCentreRadius(Player().GetPosition(), kChaseRange);
    bool dead = false;
    bool lost = false;
    bool onScreen = false;
    if (!IsAlive(runner.ped)) {
        dead = true;
        // A dead runner sets both flags, which is why dead is tested before lost below: the
        // mission then fails with the text for his death and not the one for losing him.
        lost = true;
    } else {
        onScreen = runner.ped.IsOnScreen();
        lost = !around.ContainsEntity(runner.ped.GetEntity(), kWholeSize);
    }
    if (runnerOutOfViewShown == 0 && !onScreen) {
        ShowObjective(kTextOutOfView);
        runnerOutOfViewShown = 1;
    }
    if (dead) {
        SetState(MVK_SCRIPT_FN(cKEN_A11::FAIL_GUYSDEAD));
        return;
    }
    if (lost) {
        SetState(MVK_SCRIPT_FN(cKEN_A11::FAIL_GUYSLOST));
        return;
    }
    // Reached only while the runner is alive and in range; the returns above end the polling.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::CHASE_Update)));
}

void cKEN_A11::GANGFIGHT() {
    ShowObjective(kTextKillGang);
    // One handle serves all three enemies, so the handler can't tell who died and looks at all of
    // them instead.
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::GANGFIGHT_EnemyDead));
    gang.pedDeadHandle = dead;
    if (IsAlive(runner.ped)) runner.ped.OnDeath(dead);
    // Someone who died before the handles were set raises no event here. Without this check, a
    // fight already won would never move on.
    if (!IsAlive(gang.member1) && !IsAlive(gang.member2) && !IsAlive(runner.ped)) {
        SetState(MVK_SCRIPT_FN(cKEN_A11::BOSS));
    }
}

void cKEN_A11::GANGFIGHT_EnemyDead() {
    // With member1 dead but member2 and the runner alive, this returns; the last of the three
    // deaths gets past it.
    if (IsAlive(gang.member1) || IsAlive(gang.member2) || IsAlive(runner.ped)) return;
    SetState(MVK_SCRIPT_FN(cKEN_A11::BOSS));
}

void cKEN_A11::BOSS() {
    // The boss goes first because the passenger is set up with boss.vehicle.
    boss.Setup(Vehicle());
    passenger.Setup(boss.vehicle);
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSS_EnemyDead));
    // Either death is enough to leave this state; BOSSESCAPE then works out who is left.
    boss.deathHandle = dead;
    passenger.deathHandle = dead;
}

// The boss is a member: his death handle only moves this process on, so
// the clean-up that follows it touches nothing freed.
void cKEN_A11::BOSS_EnemyDead() { SetState(MVK_SCRIPT_FN(cKEN_A11::BOSSESCAPE)); }

void cKEN_A11::BOSSESCAPE() {
    // Picks the survivor: 0 for the boss, 1 for the passenger. If the boss was killed and the
    // passenger lives, escaping becomes 1. With both dead there is nobody to pursue and the
    // mission passes.
    if (IsAlive(boss.ped)) {
        escaping = 0;
    } else if (IsAlive(passenger.ped)) {
        escaping = 1;
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A11::PASS));
        return;
    }
    cBoss& escaper = Escaper();
    // Replaces the handle set in BOSS, so the survivor's death now passes the mission instead of
    // starting another escape.
    escaper.deathHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSESCAPE_EnemyDead));
    escaper.ped.OnFarFromEntity(Player(), kLostRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSESCAPE_EnemyLost)));
    escaper.Escape(MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSESCAPE_Escaped)));
}

void cKEN_A11::BOSSESCAPE_Escaped() {
    ShowObjective(kTextEscaping);
    SetState(MVK_SCRIPT_FN(cKEN_A11::BOSSCHASE));
}

void cKEN_A11::BOSSESCAPE_EnemyDead() { SetState(MVK_SCRIPT_FN(cKEN_A11::PASS)); }
void cKEN_A11::BOSSESCAPE_EnemyLost() { SetState(MVK_SCRIPT_FN(cKEN_A11::FAIL_BOSSLOST)); }

void cKEN_A11::BOSSCHASE() {
    // BOSSFAR leads back here when the player catches up, so its warning is taken down on entry.
    RemoveObjectiveText(ScriptTextById(kTextGettingAway));
    cBoss& escaper = Escaper();
    escaper.deathHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSCHASE_EnemyDead));
    if (IsAlive(escaper.ped)) {
        // Getting this far away only switches to BOSSFAR, which warns the player; failing is
        // decided there, by kLostRange.
        escaper.ped.OnFarFromEntity(Player(), kFarRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSCHASE_EnemyFar)));
    }
}

void cKEN_A11::BOSSCHASE_EnemyDead() { SetState(MVK_SCRIPT_FN(cKEN_A11::PASS)); }
void cKEN_A11::BOSSCHASE_EnemyFar() { SetState(MVK_SCRIPT_FN(cKEN_A11::BOSSFAR)); }

void cKEN_A11::BOSSFAR() {
    ShowObjective(kTextGettingAway);
    cBoss& escaper = Escaper();
    escaper.deathHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSFAR_EnemyDead));
    if (!IsAlive(escaper.ped)) return;
    // Two distances decide what follows: beyond kLostRange the mission fails, within kNearRange
    // the pursuit returns to BOSSCHASE. The two states can alternate any number of times.
    escaper.ped.OnFarFromEntity(Player(), kLostRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSFAR_EnemyLost)));
    escaper.ped.OnNearEntity(Player(), kNearRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::BOSSFAR_EnemyNear)));
}

void cKEN_A11::BOSSFAR_EnemyDead() { SetState(MVK_SCRIPT_FN(cKEN_A11::PASS)); }
void cKEN_A11::BOSSFAR_EnemyLost() { SetState(MVK_SCRIPT_FN(cKEN_A11::FAIL_BOSSLOST)); }
void cKEN_A11::BOSSFAR_EnemyNear() { SetState(MVK_SCRIPT_FN(cKEN_A11::BOSSCHASE)); }

void cKEN_A11::PASS() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::PASS_Delay))); }

void cKEN_A11::CleanupBosses() {
    // Tests validity and not life, so a dead boss is cleaned up too. One that was never set up is
    // skipped, which lets the end states call this from any stage of the mission.
    if (boss.ped.IsValid()) boss.Cleanup();
    if (passenger.ped.IsValid()) passenger.Cleanup();
}

void cKEN_A11::PASS_Delay() {
    CleanupBosses();
    EndMission(true, 0, 0);
}

void cKEN_A11::FAIL() {
    CleanupBosses();
    EndMission(false, 0, 0);
}

void cKEN_A11::FAIL_BOSSLOST() {
    CleanupBosses();
    EndMission(false, 3, kTextLost);
}

void cKEN_A11::FAIL_GUYSDEAD() {
    CleanupBosses();
    EndMission(false, 3, kTextRunnerDead);
}

void cKEN_A11::FAIL_GUYSLOST() {
    CleanupBosses();
    EndMission(false, 3, kTextLost);
}

void cKEN_A11::TRIPSKIP() {
    // If the screen is already black there is no fade to wait for, so the next step is called
    // directly.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        TRIPSKIP_FadedOut();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::TRIPSKIP_FadedOut)), false,
            true);
}

void cKEN_A11::TRIPSKIP_FadedOut() {
    // Done while the screen is black, so neither the jump nor the camera change is seen.
    TripSkip().WarpPlayer();
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    WaitFrames(kSkipWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A11::TRIPSKIP_Delay)));
}

void cKEN_A11::TRIPSKIP_Delay() {
    // Fades in only if the screen is still black after the wait.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
    }
    // Starts the drive afresh from the warped position, setting up marker, route and area handles
    // again.
    SetState(MVK_SCRIPT_FN(cKEN_A11::GOTOHOUSE));
}

}  // namespace kena11

// --- CKEN_A11 ---------------------------------------------------------------

