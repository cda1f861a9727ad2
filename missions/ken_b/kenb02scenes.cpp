#include "missions/ken_b/kenb02scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kLoadValue = 0;
// The play arguments after the text id.
constexpr int32_t kPlayStyle = 7;
// The door's outer point, and a point beyond it the player faces.
constexpr sFixedVector kDoorOutside{0, 3 * kFixedOne, 0};
constexpr sFixedVector kBeyondDoor{0, 6 * kFixedOne, 0};
constexpr int32_t kWalkOutDirection = cDoorHandler::kLeave;

constexpr int32_t kJumpAnimA = 121;
constexpr int32_t kJumpAnimB = 120;
constexpr int32_t kLandAnimA = 103;
constexpr int32_t kLandAnimB = 102;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

int32_t JumpCoordinate(int32_t start, int32_t target, int32_t frames, int32_t step) {
    if (frames <= 0) return target;
    const int64_t perFrame = (int64_t{target} - start) / frames;
    return static_cast<int32_t>(start + perFrame * step);
}

// --- cJumpPed ---------------------------------------------------------------

void cJumpPed::Start(const Ped& jumper, const Vehicle& onto, const sFixedVector& offset, int32_t frames) {
    vehicle = onto;
    ped = jumper;
    startPoint = ped.GetPosition();
    attachOffset = offset;
    targetPoint = vehicle.GetOffsetPosition(offset);
    frameCount = frames;
    step = 0;
    done = false;
    ped.TurnToFacePoint(targetPoint);
    ped.PlayAnimation(kJumpAnimA, kJumpAnimB, 0);
    SetState(MVK_SCRIPT_FN(cJumpPed::Update_JumpOn));
}

void cJumpPed::Update_JumpOn() {
    if (step < frameCount) {
        ped.SetPosition({JumpCoordinate(startPoint.x, targetPoint.x, frameCount, step),
                         JumpCoordinate(startPoint.y, targetPoint.y, frameCount, step),
                         JumpCoordinate(startPoint.z, targetPoint.z, frameCount, step)});
        ++step;
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJumpPed::Update_JumpOn)));
        return;
    }
    ped.AbortTasks();
    ped.SetHeading(vehicle.GetHeading());
    ped.AttachTo(vehicle, attachOffset, 1);
    ped.PlayAnimation(kLandAnimA, kLandAnimB, 0);
    WaitFrames(kDoneFrames, MakeCallback(MVK_SCRIPT_FN(cJumpPed::Done)));
}

void cJumpPed::Done() {
    ClearCallbacks();
    doneHandle.Fire();
    SetState(MVK_SCRIPT_FN(cJumpPed::Cleanup));
}

void cJumpPed::Cleanup() {
    ClearCallbacks();
    done = true;
    vehicle.Reset();
    // The ped stays attached; only its collision goes back.
    if (ped.IsValid() && ped.IsAlive()) ped.SetCollisionMode(0);
    ped.Reset();
}

// --- cBurnHandler -----------------------------------------------------------

void cBurnHandler::Start(const Vehicle& burning) {
    vehicle = burning;
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBurnHandler::Cleanup)));
    vehicle.SetHealth(kBurnHealth);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBurnHandler::Update)));
}

void cBurnHandler::Update() {
    vehicle.SetHealth(kBurnHealth);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBurnHandler::Update)));
}

void cBurnHandler::Cleanup() {
    ClearCallbacks();
    vehicle.Reset();
}

// --- cOutro -----------------------------------------------------------------

void cOutro::Begin() {
    walkedOut = false;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadValue);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::PlayerWalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeadingText, kPlayStyle, true, false, true, true);
}

void cOutro::PlayerWalkOut() {
    walkedOut = true;
    doorHandler.Create(kDoorPoint, kDoorHeading);
    doorHandler.finished.Clear();
    doorHandler.ped = Player();
    doorHandler.StartWalkThrough(kWalkOutDirection, true);
}

void cOutro::SequenceEnd() {
    ClearCallbacks();
    // A tap before cue 0, or no scene at all, would leave the player at the
    // point inside, behind the closed door: he is put outside it instead,
    // facing away from it, where the walk out would have left him.
    const ScriptPlayer& player = Player();
    if (!walkedOut && player.IsValid() && player.IsAlive()) {
        doorHandler.Create(kDoorPoint, kDoorHeading);
        const DynamicProp& door = doorHandler.door;
        if (door.IsValid()) {
            player.SetPosition(door.GetOffsetPosition(kDoorOutside), 1);
            player.TurnToFacePoint(door.GetOffsetPosition(kBeyondDoor));
        }
        doorHandler.door.Reset();
    }
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finished));
}

void cOutro::Finished() { finish.Fire(); }

}  // namespace kenb02
