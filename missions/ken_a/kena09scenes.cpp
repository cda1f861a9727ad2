/*
 * Runs the mission's two cut-scenes as chains of states that report back through held callbacks.
 * The opening passes on its timed cues and then ends in one of two ways: played out, it hands
 * control straight back, while skipped, it goes through a fade and moves the player to his end
 * position. The closing runs the sequence and a frame-by-frame descent of the helicopter side by
 * side, and the end of the sequence decides when it is over. The helicopter handle is not set
 * here, so the owner has to fill it before the closing begins.
 */
#include "missions/ken_a/kena09scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kIntroAudio = 29;
constexpr uint8_t kEndMode = 70;

}  // namespace

int32_t NextDescentHeight(int32_t height) {
    // The rhythm's remainder keeps the sign of t, as the step was first
    // written; below the base t is never negative, so r is 0 to 2 there.
    const int32_t t = (height - 409) >> 12;
    const int32_t r = t - 3 * (t / 3);
    // From the start height of 81920, t is 81511 >> 12 = 19 and r is 1, so the result is 81920 +
    // 81 - 490 = 81511, a drop of 409.
    return height + 81 * r - 490;
}

// --- cIntro -----------------------------------------------------------------

cIntro::~cIntro() { delete fade; }

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::StartHeli)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::VevarLeave)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetupEnemies)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::MoveCam)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::StopPlayer)));
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEndNoFade)));
    SetSequenceCallback(slot, kSkippedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEndWithFade)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeading, kSceneStyle, true, false, true, true);
    SetSequenceAudio(slot, kIntroAudio);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, {}, false, true);
}

void cIntro::StartHeli() { startHeli.Fire(); }
void cIntro::VevarLeave() { vevarLeave.Fire(); }
void cIntro::SetupEnemies() { setupEnemies.Fire(); }

void cIntro::MoveCam() {
    SetGarageDoorNear(kGarageDoor, false);
    moveCam.Fire();
}

void cIntro::StopPlayer() { stopPlayer.Fire(); }

void cIntro::SequenceEndNoFade() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::FinishNoFade));
}

void cIntro::FinishNoFade() { finishedNoFade.Fire(); }

void cIntro::SequenceEndWithFade() {
    SetSequenceEndMode(slot, kEndMode);
    SetState(MVK_SCRIPT_FN(cIntro::EndWithFade));
}

void cIntro::EndWithFade() {
    // The fade object is kept in the member, and the destructor deletes it.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndFinished)), 1, 1, kFadeFrames);
}

void cIntro::IntroEndSetup() {
    const ScriptPlayer& player = GetScriptPlayer(kFirstPlayer);
    player.SetPosition(kIntroPlayerEnd, 1);
    player.SetHeading(kIntroPlayerHeading);
    // Repeated from MoveCam, because a scene skipped before cue 3 has not been through there.
    SetGarageDoorNear(kGarageDoor, false);
}

void cIntro::IntroEndFinished() {
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    SetState(MVK_SCRIPT_FN(cIntro::FinishWithFade));
}

void cIntro::FinishWithFade() { finishedWithFade.Fire(); }

// --- cOutro -----------------------------------------------------------------

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, 0);
    SetSequenceFlags(slot, false, false);
    SetState(MVK_SCRIPT_FN(cOutro::IntroFinished));
}

void cOutro::IntroFinished() {
    height = kStartHeight;
    helicopter.SetPosition({kLandingPoint.x, kLandingPoint.y, kLandingBase}, 0, 0);
    helicopter.SetHeading(kPlacedHeading);
    helicopter.SetHeliValueA(false);
    helicopter.SetCollisionMode(1);
    SetState(MVK_SCRIPT_FN(cOutro::WaitForHelicopterToComeDown));
}

void cOutro::WaitForHelicopterToComeDown() {
    // Played out or skipped, the closing ends alike, so one handle serves both cues.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    PlaySequence(slot, kHeading, kSceneStyle, true, false, true, true);
    BringDownCopter();
}

void cOutro::BringDownCopter() {
    if (!helicopter.IsValid()) return;
    // height counts from kLandingBase, so the first step places the helicopter at 81511 + 40960 =
    // 122471. The step that comes down to kLandedAbove or less moves nothing: the helicopter stays
    // where the step before put it and just gets its final heading.
    height = NextDescentHeight(height);
    if (height > kLandedAbove) {
        helicopter.SetPosition({kLandingPoint.x, kLandingPoint.y, height + kLandingBase}, 0, 0);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cOutro::BringDownCopter)));
        return;
    }
    landed = 1;
    helicopter.SetHeading(kLandedHeading);
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    // The state change above killed the descent's frame wait: one more step
    // is all a scene that ended first gets.
    if (landed == 0) BringDownCopter();
    // The step above may have armed a new frame wait; this change ends that one too, so the
    // descent cannot run on into the finish.
    SetState(MVK_SCRIPT_FN(cOutro::IntroEndFinished));
}

void cOutro::IntroEndFinished() {
    if (helicopter.IsValid()) helicopter.Reset();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() { finished.Fire(); }

}  // namespace kena09
