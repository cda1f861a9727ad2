/*
 * Runs the mission's three scenes and drives the outro's two police cars. Each scene's Begin takes
 * control from the player, loads its sequence, hooks the cues and both end events to its own
 * methods, and then plays it, the outro only after its fade has run the set-up. Cues are passed on
 * through handles that the owner must fill before Begin, and the finish handle fires last, once
 * control is back with the player. A police car goes through Create, DriveIn, a brake and a halt,
 * and Release may cut in on that chain.
 */
#include "missions/hes/hesa01scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// The load parameter is stored with the sequence; these scenes pass 1.
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kHeadingStyle = 7;
// Passed as the text of a scene that has none, as the outro does.
constexpr int32_t kNoText = -1;
constexpr int32_t kFadeFrames = 15;
// The fade brings the second fader back too, with no pause before it.
constexpr uint8_t kFadeSecondFader = 1;
constexpr uint8_t kFadePause = 0;
// The police cars' drive in, their brake (a short reverse) and their
// drive about the city once released.
constexpr uint32_t kDriveInMode = 0;
constexpr int32_t kDriveInTaskSpeed = 163840;
constexpr uint32_t kBrakeManoeuvre = 1;
constexpr uint32_t kBrakeReverse = 25;
constexpr uint32_t kWanderMode = 33;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Both ends of a scene to the one handler: whichever comes first ends it,
// and the handler's clearing leaves the other nothing to call.
template <class P, class C>
void ArmEnds(P& player, int32_t slot, const sScriptFn<C>& end) {
    const sCallbackHandle handle = player.SeqMakeCallback(end);
    player.SetSequenceCallback(slot, kScenePlayedEnd, handle);
    player.SetSequenceCallback(slot, kSceneSkippedEnd, handle);
}

// Settings common to the three scenes. The slot must already be loaded, and the callers hook their
// callbacks first so that an early cue or skip finds its handler.
void Play(cScriptSequenceBase& player, int32_t slot, int32_t text) {
    player.SetSequenceFlags(slot, false, false);
    player.PlaySequence(slot, text, kHeadingStyle, true, false, true, true);
}

// The offset is turned before the door's position is added, so it swings about the door and not
// about the world's origin. A quarter turn takes the 3 units along y onto the x axis, which puts
// the player to one side of the door point in x with y unchanged.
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
    Player().SetPosition(IntroStartPoint(), 1);
    // The empty handle means nothing waits for this fade; the scene's own end events move the
    // intro on.
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
}

void cIntro::SequenceWalkOut() {
    door.doorOption = 0;
    door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

// Control comes back before the finish handle fires, so whatever the owner starts next can take it
// again without this scene undoing that.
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
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CallMakeTruckGo)));
    Play(*this, sequenceId, kText);
}

// A scene that never raises its cue leaves the truck standing.
void cMidtro::CallMakeTruckGo() { driveOffCallback.Fire(); }

// The end event only changes state; the clearing and the finish handle are left to Finish.
void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    finishCallback.Fire();
}

// --- cOutro --------------------------------------------------------------------------

cOutro::~cOutro() { delete fade; }

// Control is taken and every cue hooked before the fade starts, so RunSequence has nothing left to
// do but play the loaded slot.
void cOutro::Begin() {
    TakePlayerControl(1, 0);
    sequenceId = LoadSequence(kScene, kLoadMode);
    ArmEnds(*this, sequenceId, MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(sequenceId, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CallMakePlayerRunOff)));
    SetSequenceCallback(sequenceId, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CallMakeCopsDriveIn)));
    SetSequenceCallback(sequenceId, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CallRespotPlayer)));
    // The scene is played only once the fade's set-up has made both police
    // cars, so that its cue 1 finds them.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cOutro::DoSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::DoneFade)), kFadeSecondFader, kFadePause,
                          kFadeHoldFrames);
}

// The second handle fires only if the check after the first still holds; otherwise the set-up
// stops there.
void cOutro::DoSetup() {
    if (!setupCallbackA.FireAndCheckHolder()) return;
    setupCallbackB.Fire();
}

void cOutro::DoneFade() { SetState(MVK_SCRIPT_FN(cOutro::RunSequence)); }

void cOutro::RunSequence() { Play(*this, sequenceId, kNoText); }

void cOutro::CallMakePlayerRunOff() { eventCallback0.Fire(); }
void cOutro::CallMakeCopsDriveIn() { eventCallback1.Fire(); }
void cOutro::CallRespotPlayer() { eventCallback2.Fire(); }

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

// Control is restored one state ahead of the finish handle, so the owner hears of the end with the
// player already free.
void cOutro::End() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() { finishCallback.Fire(); }

// --- cScriptCop ----------------------------------------------------------------------

void cScriptCop::Create(const ModelRequest& request, int32_t row) {
    // Picks both the start and the target, so it must be 0 or 1, the two rows of those tables.
    index = row;
    // A model already loaded under the same index is kept, so a second Create does not request it
    // again.
    if (model.GetIndex() != request.GetIndex() || !model.IsLoaded()) model.Request(request.GetIndex());
    // The driver is made on his own below.
    car.Assign(creation::CreateVehicle(model, 0, -1, 0));
    // With no car there is no driver either; DriveIn, Halt and Release each test for that.
    if (!car.IsValid()) return;
    car.SetPosition(kStarts[static_cast<size_t>(index)]);
    // Turned after it is placed, as the heading depends on where the car stands: row 0 looks from
    // (-280453, 7830528) to (-262062, 7752868).
    car.TurnToFacePoint(Target());
    car.SetSiren(true);
    driver.Assign(creation::CreatePedInVehicle(kDriverType, car, 0, 0, 0));
}

void cScriptCop::DriveIn() {
    if (!car.IsValid()) return;
    car.DriveToPosition(Target(), false, false, kDriveInMode, kDriveInTaskSpeed, kFixedOne);
    // Moving at once, not from a standstill.
    const sShortVector forward = car.GetForwardVector();
    // Scales the car's own forward direction, so the push follows the way Create turned it: (0,
    // 4096, 0) becomes (0, 81920, 0).
    car.SetVelocity({forward.x * kVelocityScale, forward.y * kVelocityScale, forward.z * kVelocityScale});
    car.SetDriveSpeed(kDriveInSpeed);
    // Arrival counts from 3 units off the target, which leaves room for the brake. Without a car
    // this is never armed, so neither the brake nor the halt follows.
    car.OnNearPoint(Target(), kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cScriptCop::Brake)));
}

void cScriptCop::Brake() { SetState(MVK_SCRIPT_FN(cScriptCop::STATE_Brake)); }

void cScriptCop::STATE_Brake() {
    if (car.IsValid()) car.Reverse(kBrakeManoeuvre, kBrakeReverse);
    // The wait of 50 frames starts even if the car has gone, which is why Halt tests it again.
    WaitFrames(kBrakeFrames, MakeCallback(MVK_SCRIPT_FN(cScriptCop::Halt)));
}

void cScriptCop::Halt() {
    if (!car.IsValid()) return;
    car.SetDriveSpeed(0);
    car.BringToStop(true);
}

void cScriptCop::Release() {
    // Drops a pending arrival or halt first; a Halt still waiting would set the speed back to 0
    // after the car had been sent off.
    ClearCallbacks();
    if (car.IsValid() && car.IsAlive()) {
        car.SetSiren(false);
        car.SetDriveSpeed(kDriveInSpeed);
        car.DriveWander(true, kWanderMode, kFixedOne);
        car.Reset();
    }
    // Tested apart from the car, since either may be gone or dead while the other is still there
    // to be let go.
    if (driver.IsValid() && driver.IsAlive()) driver.Reset();
}

}  // namespace hesa01
