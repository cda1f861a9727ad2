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

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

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
