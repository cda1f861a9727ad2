/*
 * Runs two scripted scenes around a loaded sequence. Each takes control from the player, ties the
 * sequence's end cues to a closing state, and there gives control back and fires endHandle. The
 * intro also places the player, may fade the screen in before playing, and starts a walk through a
 * door on a cue. That walk runs beside the sequence, so the closing state has to stop it.
 */
#include "missions/zho/ZhoB04Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob04 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kWalkOutCue = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr uint16_t kIntroHeading = 1328;
constexpr uint16_t kMidtroHeading = 1327;
constexpr int32_t kFacedHeading = 180;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// --- the intro --------------------------------------------------------------------

void cCutscene_ZHO_B04_Intro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::WalkOut)));
    // One handle serves both end cues, so a scene that is skipped closes through the same steps as
    // one played out.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerStart, 1);
    }
    // A level of 16 or more plays the sequence at once. At 15 or below the screen counts as faded
    // out, so the sequence, already loaded, is held back until the fade-in calls
    // ReadyToPlaySequence.
    if (GetFadeLevel(GetPlayer(0)) > kFadedLevel) {
        if (PlayerUp()) Player().SetHeading(0);
        PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
        return;
    }
    if (PlayerUp()) {
        Player().SetHeading(kFacedHeading);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::ReadyToPlaySequence)),
           false, true);
}

void cCutscene_ZHO_B04_Intro::ReadyToPlaySequence() {
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
}

// The finished handle is left empty because the scene closes on its sequence's cues, not on the
// walk. Assigning door.ped also tells End that there is a walk to stop.
void cCutscene_ZHO_B04_Intro::WalkOut() {
    door.Create(kIntroDoor, 0);
    door.doorOption = 0;
    door.finished = sCallbackHandle();
    door.ped.Reset();
    door.ped.Assign(Player());
    door.StartWalkThrough(cDoorHandler::kLeave, true);
}

void cCutscene_ZHO_B04_Intro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::End)); }

void cCutscene_ZHO_B04_Intro::End() {
    ClearCallbacks();
    // The walk out of the door does not outlast the scene: left to give up
    // on a player who never reached its far side, it would take whatever
    // tasks he has by then, the lock game's among them.
    if (door.ped.IsValid()) {
        door.Stop();
        Player().ClearTasks();
    }
    // Control returns before endHandle fires, so whatever it calls finds the player released.
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- the midtro -------------------------------------------------------------------

void cCutscene_ZHO_B04_Midtro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kMidtroScene, kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Midtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
}

void cCutscene_ZHO_B04_Midtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Midtro::Finish)); }

void cCutscene_ZHO_B04_Midtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

}  // namespace zhob04
