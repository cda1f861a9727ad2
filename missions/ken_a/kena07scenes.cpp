/*
 * Plays the mission's cut-scenes, each on its own sequence player with the same order of work.
 * Begin takes player control, loads the scene into slot, binds its cues and both its ends, and
 * only then starts it. Cues call back into the player while the scene runs, to move people or pass
 * the signal on. The end handler clears the callbacks and fires done, which must have been filled
 * in beforehand for the owner to hear of it.
 */
#include "missions/ken_a/kena07scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena07 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// The load parameter is stored with the sequence; these scenes pass 1.
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kNoText = -1;
constexpr int32_t kFadeFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Both ends of a scene to the one handler.
template <class P, class C>
void ArmEnds(P& player, int32_t slot, const sScriptFn<C>& end) {
    // One handle serves both the played and the skipped end, so a skip gets the same clean-up as a
    // scene watched to its finish.
    const sCallbackHandle handle = player.SeqMakeCallback(end);
    player.SetSequenceCallback(slot, kScenePlayedEnd, handle);
    player.SetSequenceCallback(slot, kSceneSkippedEnd, handle);
}

void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    // The flags are set on the loaded slot before it is started. Callers must have bound their
    // cues by now, or an early cue could pass with nobody listening.
    player.SetSequenceFlags(slot, false, false);
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

}  // namespace

// --- cIntro -----------------------------------------------------------------

namespace {

// Behind the contact's door, turned with it.
sFixedVector IntroStartPoint() {
    // The offset is 12288 long, 3 units at 4096 to the unit, and the turn 368640 is 90 degrees at
    // the same scale, matching kContactDoorHeading. A quarter turn carries the offset from the y
    // axis to the x axis, so the start point lies 3 units from the door along x, at the same y and
    // height.
    sFixedVector turned{};
    RotatePointAroundZ(cIntro::kStartOffset, cIntro::kStartTurn, turned);
    return {turned.x + kContactDoor.x, turned.y + kContactDoor.y, turned.z + kContactDoor.z};
}

}  // namespace

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    SetSequenceAudio(slot, kAudio);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    ArmEnds(*this, slot, MVK_SCRIPT_FN(cIntro::SequenceEnd));
    Play(*this, slot, kText);
    // The player is put at the start point before the picture fades in, so the move itself isn't
    // seen.
    Player().SetPosition(IntroStartPoint(), 1);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
}

void cIntro::SequenceWalkOut() {
    door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

// Gives control back before firing done, so the owner's next step starts with the player free.
// This scene ends right here, where the others go on to a Finish state.
void cIntro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cMidtro1 ---------------------------------------------------------------

void cMidtro1::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    ArmEnds(*this, slot, MVK_SCRIPT_FN(cMidtro1::SequenceEnd));
    Play(*this, slot, kText);
}

// The sequence callback only asks for the state; clean-up and done follow in Finish.
void cMidtro1::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro1::Finish)); }

void cMidtro1::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cMidtro2 ---------------------------------------------------------------

void cMidtro2::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    // The eCue values do two jobs: they are the cue numbers bound in the scene, 0 to 7, and the
    // indices into cues. Reordering the enum would therefore bind handlers to the wrong moments of
    // the scene. They must also stay clear of 27 and 28, which mark the scene's ends.
    SetSequenceCallback(slot, kWarpPlayerToGate, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallWarpPlayerToGate)));
    SetSequenceCallback(slot, kDriveThroughGate, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallDriveThoughGate)));
    SetSequenceCallback(slot, kHandbrakeTurn, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallDoHandbrakeTurn)));
    SetSequenceCallback(slot, kPedsLeaveCar, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallMakePedsLeaveCar)));
    SetSequenceCallback(slot, kGetToPositions, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallGetToPositions)));
    SetSequenceCallback(slot, kDriverStop, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallMakeDriverStop)));
    SetSequenceCallback(slot, kCloseTheGate, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallCloseTheGate)));
    SetSequenceCallback(slot, kWarpPlayerBack, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::CallWarpPlayerBack)));
    ArmEnds(*this, slot, MVK_SCRIPT_FN(cMidtro2::SequenceEnd));
    Play(*this, slot, kNoText);
}

// A cue whose handle the main process left empty, or whose receiver is
// gone, fires nothing.
void cMidtro2::CallWarpPlayerToGate() { cues[kWarpPlayerToGate].Fire(); }
void cMidtro2::CallDriveThoughGate() { cues[kDriveThroughGate].Fire(); }
void cMidtro2::CallDoHandbrakeTurn() { cues[kHandbrakeTurn].Fire(); }
void cMidtro2::CallMakePedsLeaveCar() { cues[kPedsLeaveCar].Fire(); }
void cMidtro2::CallGetToPositions() { cues[kGetToPositions].Fire(); }
void cMidtro2::CallMakeDriverStop() { cues[kDriverStop].Fire(); }
void cMidtro2::CallCloseTheGate() { cues[kCloseTheGate].Fire(); }
void cMidtro2::CallWarpPlayerBack() { cues[kWarpPlayerBack].Fire(); }

void cMidtro2::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro2::Finish)); }

void cMidtro2::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- cOutroCamera -----------------------------------------------------------

void cOutroCamera::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    ArmEnds(*this, slot, MVK_SCRIPT_FN(cOutroCamera::SequenceEnd));
    Play(*this, slot, kNoText);
}

void cOutroCamera::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutroCamera::Finish)); }

void cOutroCamera::Finish() {
    ClearCallbacks();
    done.Fire();
}

// --- cOutro -----------------------------------------------------------------

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CallPlayerWalkOut)));
    ArmEnds(*this, slot, MVK_SCRIPT_FN(cOutro::SequenceEnd));
    Play(*this, slot, kNoText);
}

void cOutro::CallPlayerWalkOut() {
    // The garage door is set before the player is sent walking. The target lies 22118 further
    // along x than kGaragePoint, about 5.4 units.
    SetGarageDoorNear(kGaragePoint, true);
    Player().GoToOnFoot(kGarageWalkOut, 0);
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::Finish)); }

void cOutro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

}  // namespace kena07
