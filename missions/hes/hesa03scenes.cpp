/*
 * Plays the scenes as short chains of states on the sequence player. A Begin state loads its file,
 * keeps the returned id in sequenceId, hangs the callbacks on that id and then plays it; the intro
 * may first wait for a fade. The end callback only switches to the closing state, which clears the
 * callbacks, gives control back and fires the end handle. The main process must therefore have
 * filled that handle before it enters Begin.
 */
#include "missions/hes/hesa03scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kNoText = -1;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kUpright = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// Both ends of a scene to the one handler: whichever comes first ends it,
// and the handler's clearing leaves the other nothing to call.
template <class P, class C>
void ArmEnds(P& player, int32_t slot, const sScriptFn<C>& end) {
    const sCallbackHandle handle = player.SeqMakeCallback(end);
    player.SetSequenceCallback(slot, kScenePlayedEnd, handle);
    player.SetSequenceCallback(slot, kSceneSkippedEnd, handle);
}

void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

// The player out through a new door at the contact's, with no one to tell.
void WalkOutOfDoor(cDoorHandler& door) {
    door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

}  // namespace

// Fires no end handle from here, so the main process is not told that a scene played out.
// Callbacks go before the door is stopped, which leaves the walk-out cue unable to start the door
// again.
void StopScenes(cIntro& intro, cMidtro& midtro, cBuyInFailCutscene& refusal) {
    intro.ClearCallbacks();
    intro.door.Stop();
    midtro.ClearCallbacks();
    refusal.ClearCallbacks();
    refusal.door.Stop();
}

// --- cIntro --------------------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    // The cue and end callbacks are in place before the sequence plays; a cue at its very start
    // would otherwise find no handler.
    SetSequenceCallback(sequenceId, kSceneWalkOut, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceAudio(sequenceId, kSceneAudio);
    SetSequenceFlags(sequenceId, false, false);
    if (IsPlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroStart, kUpright);
    }
    // A fade level of 16 plays the scene at once with the player facing 90; at 15 or less he faces
    // -90 and the sequence waits for the fade-in to call ReadyToPlaySequence.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kUnfadedLevel) {
        if (IsPlayerUp()) Player().SetHeading(kUnfadedHeading);
        Play(*this, sequenceId, kSceneText);
        return;
    }
    if (IsPlayerUp()) {
        Player().SetHeading(kFadedHeading);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false,
           true);
}

void cIntro::ReadyToPlaySequence() { Play(*this, sequenceId, kSceneText); }

void cIntro::WalkOut() { WalkOutOfDoor(door); }

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    // The handle fires last, because its receiver may move the mission on at once and should find
    // the scene's callbacks cleared and control restored.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    end.Fire();
}

// --- cMidtro -------------------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    // An index outside 0 to 4 falls back to 0, so 5 or -1 loads the first file instead of reading
    // past the table.
    const int32_t index = midtroIndex >= 0 && midtroIndex < kMidtroCount ? midtroIndex : 0;
    sequenceId = LoadSequence(kScenes[index], kLoadMode);
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceFlags(sequenceId, false, false);
    Play(*this, sequenceId, kNoText);
}

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    end.Fire();
}

// --- cBuyInFailCutscene ----------------------------------------------------------------

void cBuyInFailCutscene::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceId, kSceneWalkOut, SeqMakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::WalkOut)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cBuyInFailCutscene::SequenceEnd));
    SetSequenceAudio(sequenceId, kSceneAudio);
    SetSequenceFlags(sequenceId, false, false);
    Play(*this, sequenceId, kSceneText);
}

void cBuyInFailCutscene::WalkOut() { WalkOutOfDoor(door); }

void cBuyInFailCutscene::SequenceEnd() { SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::End)); }

void cBuyInFailCutscene::End() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    end.Fire();
}

}  // namespace hesa03
