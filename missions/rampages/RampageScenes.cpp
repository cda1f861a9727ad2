// The rampage's intro and outro scenes.

#include <array>

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/rampages/Rampage.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"

namespace rampage {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kSkipButtonA = 42;
constexpr int32_t kSkipButtonB = 43;
// While a fade still runs, the intro tries again after this many frames to arm its skip buttons.
constexpr int32_t kButtonRetryFrames = 5;
constexpr int32_t kTouchPromptMode = 2;
constexpr int32_t kTouchPromptIcon = 88;
constexpr float kSceneTextScale = 1.5f;
constexpr float kNormalTextScale = 1.0f;

constexpr uint16_t kTextTitle = 1327;
constexpr uint16_t kTextBronzeObjective = 1328;
constexpr uint16_t kTextWeaponObjective = 1329;
constexpr uint16_t kTextOneBuddy = 1330;
constexpr uint16_t kTextBuddies = 1331;
constexpr uint16_t kTextFailed = 1352;
constexpr uint16_t kTextPassed = 1353;
constexpr uint16_t kTextKills = 1361;
constexpr uint16_t kTextVehicles = 1362;
constexpr uint16_t kTextChains = 1363;
constexpr uint16_t kTextLongestChain = 1364;
constexpr uint16_t kTextScore = 1366;
constexpr uint16_t kTextNotBeaten = 1367;
constexpr uint16_t kTextBeaten = 1368;
constexpr uint16_t kTextAllMedals = 1369;
constexpr uint16_t kTextForGold = 1370;
constexpr uint16_t kTextForSilver = 1371;
constexpr uint16_t kTextForBronze = 1372;
constexpr uint16_t kTextLauncherObjective = 1373;
constexpr uint16_t kTextGangVehicleObjective = 1375;

constexpr int32_t kFailedSound = 461;
constexpr int32_t kPassedSound = 582;
constexpr int32_t kLineSound = 783;
constexpr int32_t kTitleY = 182;
constexpr int32_t kScoreY = 334;
// The outro's three scenes last 120, 150 and 151 frames when nobody skips, with one more one-frame
// case in Start_Scene3.
constexpr int32_t kScene1Frames = 120;
constexpr int32_t kScene2Frames = 150;
constexpr int32_t kScene3Frames = 151;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// The player's settings while the result shows.
void HoldPlayerForResult() {
    // The outro applies these settings twice: once as the fade-out begins, and again in
    // Event_SceneSetup right after TakePlayerControl.
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
}

void PrintObjectiveValues(uint16_t textId, std::span<const int32_t> values, int32_t frames) {
    PrintObjectiveFormatted(textId, values, PackObjective(frames, false, true));
}

}  // namespace

// ---- the intro ----

void cRampageIntro::Start(const sRampageDef* def, int32_t nameText, const sCallbackHandle& end) {
    ClearCallbacks();
    // The pointer is kept and read again frames later in State_Scene1, so the caller's definition
    // has to outlive the intro.
    definition = def;
    weaponNameText = nameText;
    endHandle = end;
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_SceneSetup)),
            false, true);
}

void cRampageIntro::Event_SceneSetup() {
    TakePlayerControl(1, 0);
    TouchControlLayer::EnterScriptMode(kTouchPromptMode, kTouchPromptIcon);
    QueuePlayerCameraMode(GetPlayer(kPlayer), 0);
    PrintCentredText(kTextTitle, 0, kObjectiveFrames, 0);
    titler.ScheduleTitle(static_cast<int32_t>(kMissionId), kFadeFrames);
    FadeIn(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_Scene1)), false,
           true);
}

// The events of both scenes only switch state; the work sits in the state they name, so a timer
// and a button can share one way forward.
void cRampageIntro::Event_Scene1() { SetState(MVK_SCRIPT_FN(rampage::cRampageIntro::State_Scene1)); }

void cRampageIntro::State_Scene1() {
    const std::array<int32_t, 1> bronze{definition->bronze};
    PrintObjectiveValues(kTextBronzeObjective, bronze, kObjectiveFrames);
    // This test has to come first. Rampages 9 and 23 carry weapon 16 in the table, so with the
    // order turned round they would show the launcher objective instead of the vehicle one.
    if (IsGangVehicleRampage(definition->index)) {
        PrintObjective(kTextGangVehicleObjective, kObjectiveFrames, false, true);
    } else if (definition->weapon == 16 || definition->weapon == 21) {
        PrintObjective(kTextLauncherObjective, kObjectiveFrames, false, true);
    } else {
        const std::array<sTextArgument, 1> name{sTextArgument::Text(GetText(static_cast<uint16_t>(weaponNameText)))};
        PrintObjectiveWithTexts(kTextWeaponObjective, name, kObjectiveFrames, false, true);
    }
    // The scene keeps this length with no buddies. With one or more it takes the other length,
    // because one more objective is printed. A single buddy has its own text without a number,
    // while two or more pass the count to the text.
    int32_t frames = kSceneAlone;
    if (definition->buddies >= 2) {
        const std::array<int32_t, 1> buddies{definition->buddies};
        PrintObjectiveValues(kTextBuddies, buddies, kObjectiveFrames);
        frames = kSceneWithBuddies;
    } else if (definition->buddies == 1) {
        PrintObjective(kTextOneBuddy, kObjectiveFrames, false, true);
        frames = kSceneWithBuddies;
    }
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_Scene1Done)));
    // Two waits run side by side: one ends the scene by itself, the other opens the chance to skip
    // it. Both lead to Event_Scene1Done.
    WaitFrames(kSkipFrom, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::SetupButtonPresses)));
    FadeIn(GetPlayer(kPlayer), kFadeFrames, sCallbackHandle(), false, true);
}

// Puts itself off by five frames for as long as the fade check holds, so a press during the fade
// has no skip bound to it. Once the check clears, both buttons get the same handle.
void cRampageIntro::SetupButtonPresses() {
    if (IsFading(GetPlayer(kPlayer), true, false)) {
        WaitFrames(kButtonRetryFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::SetupButtonPresses)));
        return;
    }
    const sCallbackHandle skip = MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_Scene1Done));
    OnPadButton(GetPad(kPlayer), kSkipButtonA, skip);
    OnPadButton(GetPad(kPlayer), kSkipButtonB, skip);
}

void cRampageIntro::Event_Scene1Done() { SetState(MVK_SCRIPT_FN(rampage::cRampageIntro::State_SceneFade)); }

// No fade starts here. The state just lets fifteen frames pass; the fade comes from Event_End,
// which also undoes the set-up.
void cRampageIntro::State_SceneFade() {
    WaitFrames(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_End)));
}

void cRampageIntro::Event_End() {
    // From here on the timer and the skip buttons are no longer wanted, so they go before control
    // is handed back. Otherwise a late one could send the scene back to an earlier state.
    ClearCallbacks();
    TouchControlLayer::LeaveScriptMode();
    RestorePlayerControl(0, 0);
    ClearAllObjectives();
    FadeIn(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageIntro::Event_Faded)), true,
           false);
}

void cRampageIntro::Event_Faded() { SetState(MVK_SCRIPT_FN(rampage::cRampageIntro::State_End)); }

void cRampageIntro::State_End() {
    ClearCallbacks();
    // The owner is told last, after the fade and with this process's own callbacks already
    // cleared.
    endHandle.Fire();
}

// Cuts the intro short without firing endHandle, so the caller must not wait for the end callback.
// The titler has callbacks of its own, which have to be cleared separately.
void cRampageIntro::Stop() {
    ClearCallbacks();
    titler.ClearCallbacks();
}

// ---- the outro ----

void cRampageOutro::Start(const sRampageDef* def, const sRampageScore* run, const sCallbackHandle& end) {
    ClearCallbacks();
    definition = def;
    // Both the definition and the score are kept as pointers and read scene by scene. They must
    // stay alive until the end, and medalWon, beating and rewardCash must hold their final values
    // before the scenes that read them.
    score = run;
    endHandle = end;
    HoldPlayerForResult();
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_SceneSetup)),
            true, false);
}

void cRampageOutro::Event_SceneSetup() {
    TakePlayerControl(0, 0);
    TouchControlLayer::EnterScriptMode(kTouchPromptMode, kTouchPromptIcon);
    HoldPlayerForResult();
    SetPlayerByteE(kPlayer, 0);
    SetPlayerByteF(kPlayer, 0);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_Scene1)));
}

void cRampageOutro::Event_Scene1() { SetState(MVK_SCRIPT_FN(rampage::cRampageOutro::State_Scene1)); }

// Lets either button jump straight to the final scene, whichever scene is showing. The three
// scenes each arm it anew. A skip loses only text: the reward is paid in the final state, which
// the unskipped path reaches too.
void cRampageOutro::ArmSkip() {
    const sCallbackHandle skip = MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_FinalScene));
    OnPadButton(GetPad(kPlayer), kSkipButtonA, skip);
    OnPadButton(GetPad(kPlayer), kSkipButtonB, skip);
}

void cRampageOutro::State_Scene1() {
    // The larger scale is set around the Show calls and put back to normal below, so text printed
    // later does not stay enlarged.
    SetTextScaleByDevice(kSceneTextScale, kSceneTextScale);
    // Reaching bronze exactly is a pass: with bronze at 900, a score of 899 fails and 900 passes.
    // A failed run also gets the centred text besides the title line.
    if (score->score < definition->bronze) {
        PrintCentredText(kTextFailed, 0, kObjectiveFrames, 0);
        lines[0].Show(0, kTextFailed, kTitleY, cAnimatedText::kPlainText, 0, kFailedSound, 3);
    } else {
        lines[0].Show(0, kTextPassed, kTitleY, cAnimatedText::kPlainText, 0, kPassedSound, 3);
    }
    // The four counter rows stand 24 apart, from 222 to 294, and the total is set lower at 334.
    // The total uses lines[1], so the array order is not the order on screen.
    lines[2].Show(0, kTextKills, 222, score->pedKills, 0, kLineSound, 0);
    lines[3].Show(10, kTextVehicles, 246, score->vehicleKills, 0, kLineSound, 0);
    lines[4].Show(20, kTextChains, 270, score->chains, 0, kLineSound, 0);
    lines[5].Show(30, kTextLongestChain, 294, score->longestChain, 0, kLineSound, 0);
    lines[1].Show(40, kTextScore, kScoreY, score->score, 0, kPassedSound, 0);
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
    WaitFrames(kScene1Frames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_Scene1Done)));
    ArmSkip();
}

void cRampageOutro::Event_Scene1Done() { SetState(MVK_SCRIPT_FN(rampage::cRampageOutro::Start_Scene2)); }

void cRampageOutro::Start_Scene2() {
    PrintObjective(score->beating != 0 ? kTextBeaten : kTextNotBeaten, kScene2Frames, true, true);
    WaitFrames(kScene2Frames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_Scene2Done)));
    ArmSkip();
}

void cRampageOutro::Event_Scene2Done() { SetState(MVK_SCRIPT_FN(rampage::cRampageOutro::Start_Scene3)); }

void cRampageOutro::Start_Scene3() {
    ClearAllObjectives();
    // The level picks the next goal to show. After winning a medal at level 1 the text gives the
    // cash and the silver score, at level 2 the cash and the gold score, and at level 3 the cash
    // alone. Without a medal at level 0 it gives the bronze score. Other mixes, such as no new
    // medal at level 2, show nothing.
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(definition->activity));
    bool shown = true;
    if (score->medalWon != 0 && level == 3) {
        const std::array<int32_t, 1> values{score->rewardCash};
        PrintObjectiveValues(kTextAllMedals, values, kScene3Frames);
    } else if (score->medalWon != 0 && level == 2) {
        const std::array<int32_t, 2> values{score->rewardCash, definition->gold};
        PrintObjectiveValues(kTextForGold, values, kScene3Frames);
    } else if (score->medalWon != 0 && level == 1) {
        const std::array<int32_t, 2> values{score->rewardCash, definition->silver};
        PrintObjectiveValues(kTextForSilver, values, kScene3Frames);
    } else if (score->medalWon == 0 && level == 0) {
        const std::array<int32_t, 1> values{definition->bronze};
        PrintObjectiveValues(kTextForBronze, values, kScene3Frames);
    } else {
        shown = false;
    }
    // With nothing to show, the scene still moves on through the same callback, only one frame
    // later.
    WaitFrames(shown ? kScene3Frames : 1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_FinalScene)));
    ArmSkip();
}

void cRampageOutro::Event_FinalScene() { SetState(MVK_SCRIPT_FN(rampage::cRampageOutro::State_FinalScene)); }

// Both the timed path and the skip end here. It undoes what Event_SceneSetup took, removes the
// result lines and pays before the fade-in, so the money is already added when endHandle fires.
void cRampageOutro::State_FinalScene() {
    ClearAllObjectives();
    TouchControlLayer::LeaveScriptMode();
    RestorePlayerControl(0, 0);
    ClearLines();
    PayReward();
    FadeIn(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageOutro::Event_End)), true,
           false);
}

void cRampageOutro::Event_End() {
    endHandle.Fire();
    ClearCallbacks();
}

void cRampageOutro::PayReward() {
    // The flag makes a second entry into the final state harmless to the player's money. A missing
    // score or a reward of zero or less pays nothing and leaves the flag unset.
    if (paid || score == nullptr || score->rewardCash <= 0) return;
    paid = true;
    Player().AddMoney(score->rewardCash);
    // The same sum is added to the earnings figure, so the two calls have to stay together under
    // the one flag.
    AddActivityEarnings(score->rewardCash);
}

void cRampageOutro::ClearLines() {
    for (cAnimatedText& line : lines) {
        line.ClearCallbacks();
        line.CleanupText();
    }
}

// Ends the outro early and removes its text. It neither pays the reward nor fires endHandle; both
// happen only on the path through State_FinalScene.
void cRampageOutro::Stop() {
    ClearCallbacks();
    ClearLines();
}

}  // namespace rampage
