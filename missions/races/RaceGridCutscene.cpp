/*
 * Runs the lead-in to a race as a chain of steps in which each one schedules the next, through a
 * state change, a timed wait or the end of a fade. The owner supplies two callbacks: setup runs
 * while the screen is black and may stop the scene, and done runs once the count is over. The
 * intro length picks the path in between, as zero goes straight to the count.
 */
#include "missions/races/RaceGridCutscene.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace races {

namespace {

constexpr uint16_t kFirstDigitText = 274;
constexpr int32_t kDigitFont = 5;
constexpr int32_t kDigitY = 334;
// Shorter than the 30 frames between digits, so the screen is empty for five frames before the
// next one.
constexpr int32_t kDigitShowFrames = 25;
constexpr int32_t kTextWidth = 1024;
constexpr int32_t kBeep = 700;
constexpr int32_t kBeepVolume = 127;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

void cRaceGridCutscene::Start(const sCallbackHandle& setupHandle, const sCallbackHandle& doneHandle,
                              int32_t restore, int32_t intro) {
    ClearCallbacks();
    setup = setupHandle;
    done = doneHandle;
    controlRestore = restore;
    introFrames = intro;
    countdown = kCount;
    Player().SetControlLock(0, 1);
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cRaceGridCutscene::Start_FadedOut));
    // On a screen that is already black there is no fade to wait for, so the next step is entered
    // directly.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        SetState(MVK_SCRIPT_FN(cRaceGridCutscene::Start_FadedOut));
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, true);
}

void cRaceGridCutscene::Start_FadedOut() {
    RemoveObjectiveText(nullptr);
    ClearObjective();
    ClearSubtitles();
    if (introFrames != 0) TakePlayerControl(1, 0);
    // Setup may end the race (and this scene with it): nothing after it
    // runs on a scene that was stopped.
    if (!setup.FireAndCheckHolder()) return;
    WaitFrames(kSetupFrames, MakeCallback(MVK_SCRIPT_FN(cRaceGridCutscene::Start_Wait)));
}

void cRaceGridCutscene::Start_Wait() {
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Setup or something else may have brought the picture back during the wait; the fade-in is
    // then left out.
    if (!IsFadedOut(GetPlayer(0), true, false)) {
        SetState(MVK_SCRIPT_FN(cRaceGridCutscene::Start_FadedIn));
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cRaceGridCutscene::Start_FadedIn)), true, true);
}

void cRaceGridCutscene::Start_FadedIn() {
    if (introFrames == 0) {
        Start_IntroDone();
        return;
    }
    WaitFrames(introFrames, MakeCallback(MVK_SCRIPT_FN(cRaceGridCutscene::Start_IntroDone)));
}

void cRaceGridCutscene::Start_IntroDone() {
    RestorePlayerControl(0, 1);
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    // Stays set through the whole count, until FINISHED clears it.
    Player().SetPlayerFlagA(true);
    SetState(MVK_SCRIPT_FN(cRaceGridCutscene::COUNTDOWN));
}

void cRaceGridCutscene::COUNTDOWN() {
    // The digit texts have consecutive ids, so a countdown of 3, 2 and 1 gives 274, 275 and 276.
    // The x position centres the digit on 512, the middle of a 1024-wide screen.
    const auto text = static_cast<uint16_t>(kFirstDigitText + (kCount - countdown));
    ShowCountdownText(text, 512 - GetTextWidth(kDigitFont, text) / 2, kDigitY, kDigitFont, kTextWidth,
                      kDigitShowFrames);
    PlaySound(kBeep, kBeepVolume, 13, false, 0, 63);
    WaitFrames(kDigitFrames, MakeCallback(MVK_SCRIPT_FN(cRaceGridCutscene::COUNTDOWN_Loop)));
}

void cRaceGridCutscene::COUNTDOWN_Loop() {
    // The test uses the value before the decrement: a 1 means the last digit has had its time.
    // Three digits of 30 frames make the count 90 frames long.
    const int16_t was = countdown--;
    if (was == 1) {
        SetState(MVK_SCRIPT_FN(cRaceGridCutscene::FINISHED));
        return;
    }
    SetState(MVK_SCRIPT_FN(cRaceGridCutscene::COUNTDOWN));
}

void cRaceGridCutscene::FINISHED() {
    ClearCallbacks();
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
    TakePlayerControl(0, 0);
    RestorePlayerControl(controlRestore, 1);
    // Giving control back leaves the script flag alone; the count's end
    // clears it.
    Player().SetPlayerFlagA(false);
    // Comes last, when control is already back with the player, so nothing of this scene runs
    // after the owner's handler.
    done.Fire();
}

}  // namespace races
