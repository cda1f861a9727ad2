/*
 * Stages the mission's three cutscenes. Each one takes control from the player, loads a sequence,
 * ties its numbered events and both its endings to methods, and plays it. The events move the
 * player and the other peds while the scene runs, and the common ending gives control back and
 * fires finishCallback. The later two also fire eventCallback partway, so that the main process
 * can do its share at that moment. The last scene builds its cast during a fade and starts playing
 * only from the fade's second callback.
 */
#include "missions/hes/hesa04scenes.h"

#include "engine/foundation/FixedMatrix.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/hes/hesa01scenes.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kUpright = 1;
constexpr uint8_t kFadeSecondFader = 1;
constexpr uint8_t kFadePause = 0;
// Has to equal cLeader::kPedType, also 12, or the body in the last scene would be of another type
// than the man who fought.
constexpr int32_t kLeaderType = 12;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Both ends of a scene to the one handler: whichever comes first ends it,
// and the handler's clearing leaves the other nothing to call.
template <class P, class C>
void ArmEnds(P& player, int32_t slot, const sScriptFn<C>& end) {
    const sCallbackHandle handle = player.SeqMakeCallback(end);
    player.SetSequenceCallback(slot, hesa01::kScenePlayedEnd, handle);
    player.SetSequenceCallback(slot, hesa01::kSceneSkippedEnd, handle);
}

void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.SetSequenceFlags(slot, false, false);
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

// Turns the offset by the door's heading and then adds the door's x and y, so the start point
// follows the door if it is moved or turned. The height is that of the offset alone, as the door's
// z is not added.
sFixedVector IntroStartPoint() {
    sFixedVector turned{};
    RotatePointAroundZ(cIntro::kStartOffset, cIntro::kDoorHeading * kFixedOne, turned);
    return {turned.x + cIntro::kDoor.x, turned.y + cIntro::kDoor.y, turned.z};
}

}  // namespace

// The ped's side vector reversed on all three axes: a side of (1, 0, 0) gives (-1, 0, 0).
sFixedVector AwayFromSide(const SimpleMover& ped) {
    const sFixedVector side = Widen(ped.GetSideVector());
    return {-side.x, -side.y, -side.z};
}

// --- cIntro --------------------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    // Handlers are tied before Play, so an event at the very start of the scene finds its method.
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceAudio(sequenceId, kSceneAudio);
    Play(*this, sequenceId, kText);
    // Earlier orders are dropped before he is placed, so none of them carries him off the start
    // point, and he is placed before the fade-in shows him.
    Player().AbortTasks();
    Player().SetPosition(IntroStartPoint(), kUpright);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
}

// Uses the same door and heading as IntroStartPoint, so the walk lines up with where he was put;
// change them together.
void cIntro::SequenceWalkOut() {
    door.doorOption = 0;
    door.WalkOut(Player(), kDoor, kDoorHeading);
}

void cIntro::SequenceEnd() {
    // Cleared first, so the other ending cannot call this again and finishCallback fires once. It
    // is fired last, when control is already back with the player.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    finishCallback.Fire();
}

// --- cMidtro -------------------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CallWalkPlayer)));
    SetSequenceCallback(sequenceId, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CallStartEnemyShooting)));
    SetSequenceCallback(sequenceId, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CallPlayerRun)));
    SetSequenceCallback(sequenceId, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CallPlayerCrouch)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceAudio(sequenceId, kSceneAudio);
    Play(*this, sequenceId, kText);
}

void cMidtro::CallWalkPlayer() {
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kWalkPoint, 0);
}

// The main process has the leader fire and the player dive first; the
// player, turned, is then told to dive again.
void cMidtro::CallStartEnemyShooting() {
    eventCallback.Fire();
    Player().SetHeading(kCoverHeading);
    // The side vector is read after the turn, so the dive follows kCoverHeading and not the way he
    // faced before.
    Player().Dive(AwayFromSide(Player()), 0, Entity());
}

void cMidtro::CallPlayerRun() {
    Player().SetForceRun(true);
    Player().GoToOnFoot(kRunPoint, 0);
}

void cMidtro::CallPlayerCrouch() {
    // Turned again because the run to kRunPoint may have left him facing elsewhere.
    Player().SetHeading(kCoverHeading);
    Player().CrouchOrStand(true);
}

// Can come early when the scene is skipped, so it must not count on the numbered events having
// run. The finish is fired from a state of its own, after control is returned.
void cMidtro::SequenceEnd() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro::Finish));
}

void cMidtro::Finish() { finishCallback.Fire(); }

// --- cOutro --------------------------------------------------------------------------

cOutro::~cOutro() { delete fade; }

void cOutro::Begin() {
    TakePlayerControl(0, 0);
    // The first callback prepares the scene and the second plays it, so sequenceId is loaded
    // before IntroFinished uses it. The fade object belongs to this class, whose destructor
    // deletes it.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::IntroFinished)), kFadeSecondFader, kFadePause,
                          kFadeHoldFrames);
}

void cOutro::IntroSetup() {
    sequenceId = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::VedezoWalkAway)));
    SetSequenceCallback(sequenceId, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::WalkIn)));
    SetSequenceCallback(sequenceId, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::TurnVedezo)));
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceAudio(sequenceId, kSceneAudio);
    Player().SetPosition(kPlayerPoint, kUpright);
    Player().SetHeading(kFacing);
    vedezo.Assign(creation::CreatePed(cVedezo::kPedType, cVedezo::kVariant, kFirstPlayer));
    vedezo.SetAltAnimations(true);
    vedezo.SetProofs(true, true, true, true, true, true, true, true, false);
    vedezo.SetPosition(kVedezoPoint, kUpright);
    vedezo.SetHeading(kFacing);
    // A new ped killed on the spot, separate from the one cLeader holds, so clearing away the
    // fight does not depend on it.
    deadLeader.Assign(creation::CreatePedDefault(kLeaderType, kFirstPlayer));
    deadLeader.SetAltAnimations(true);
    deadLeader.SetPosition(kDeadLeaderPoint, kUpright);
    deadLeader.SetCashDrop(0);
    deadLeader.Kill(true);
    deadLeader.SetHeading(0);
    // The main process clears the yard of the fight's bodies; these two,
    // held here, stay.
    eventCallback.Fire();
    TakePlayerControl(1, 0);
}

// Makes the same calls as Play, held back until the cast is in place.
void cOutro::IntroFinished() {
    SetSequenceFlags(sequenceId, false, false);
    PlaySequence(sequenceId, kText, kHeadingStyle, true, false, true, true);
}

void cOutro::VedezoWalkAway() {
    vedezo.GoToOnFoot(kVedezoWalkAway, 0);
    vedezo.SetForceWalk(true);
}

// Sends both men to their walk-in points. The walking pace is set again here, so it does not
// depend on VedezoWalkAway having run.
void cOutro::WalkIn() {
    Player().GoToOnFoot(kPlayerWalkIn, 0);
    vedezo.SetForceWalk(true);
    vedezo.GoToOnFoot(kVedezoWalkIn, 0);
}

void cOutro::TurnVedezo() {
    if (vedezo.IsValid()) vedezo.SetHeading(kVedezoTurn);
}

void cOutro::SequenceEnd() {
    // Vedezo is removed from the world, while the dead leader's handle is only let go, without a
    // delete.
    vedezo.Delete(0);
    if (deadLeader.IsValid()) deadLeader.Reset();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() { finishCallback.Fire(); }

}  // namespace hesa04
