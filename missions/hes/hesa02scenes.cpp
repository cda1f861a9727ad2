/*
 * Plays the scenes around HES_A02's fights. A Begin takes the controls, loads its sequence, arms
 * the callbacks and starts playing, and leaves the fade-in for last. Both end events of a scene
 * lead to one handler; the ending clears the remaining callbacks, returns the controls and fires
 * the finish handle last, so that handle must outlast ClearCallbacks. The intro also puts the
 * player behind the contact's door and walks him out at a cue.
 */
#include "missions/hes/hesa02scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// The load parameter is stored with the sequence; these scenes pass 1.
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kFadeFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Both ends of a scene to the one handler: whichever comes first ends it,
// and the handler's clearing leaves the other nothing to call.
template <class P, class C>
void ArmEnds(P& player, int32_t slot, const sScriptFn<C>& end) {
    const sCallbackHandle handle = player.SeqMakeCallback(end);
    player.SetSequenceCallback(slot, kScenePlayedEnd, handle);
    player.SetSequenceCallback(slot, kSceneSkippedEnd, handle);
}

void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.SetSequenceFlags(slot, false, false);
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

void FadeBackIn() { FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true); }

// The offset is turned about the origin first and the door's position added afterwards; in the
// other order the door's own coordinates would swing round as well. The turn keeps the length, so
// the player starts 3 units from the door.
sFixedVector IntroStartPoint() {
    sFixedVector turned{};
    RotatePointAroundZ(cIntro::kStartOffset, cIntro::kStartTurn, turned);
    return {turned.x + kContactDoor.x, turned.y + kContactDoor.y, turned.z + kContactDoor.z};
}

}  // namespace

// --- cIntro --------------------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceAudio(sequenceId, kAudio);
    Play(*this, sequenceId, kText);
    Player().AbortTasks();
    Player().SetPosition(IntroStartPoint(), 1);
    FadeBackIn();
}

void cIntro::SequenceWalkOut() {
    door.doorOption = 0;
    door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

void cIntro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    finishCallback.Fire();
}

// --- cMidtro -------------------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    Play(*this, sequenceId, kText);
    FadeBackIn();
}

// Where the intro finishes inside its handler, this one changes state first, and the controls are
// given back on entry to Finish.
void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    finishCallback.Fire();
}

}  // namespace hesa02
