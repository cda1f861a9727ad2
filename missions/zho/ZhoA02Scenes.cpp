/*
 * Plays the mission's two cutscenes and hands control back to the main process through callbacks.
 * The intro places the player behind the door, walks him out on a cue from the sequence and gives
 * control back at the end. The outro wraps its scene in two fades: the first one's setup cleans up
 * the mission and places the actors, the second one's setup releases them and returns the player
 * to his vehicle or his old spot. A scene that is skipped ends through the same function as one
 * played to the end.
 */
#include "missions/zho/ZhoA02Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa02 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kWalkOutCue = 0;
constexpr uint16_t kSceneHeading = 1327;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kIntroLoadMode = 1;
constexpr uint8_t kOutroLoadMode = 70;

// The intro puts the player 3 units inside the door, behind it.
constexpr sFixedVector kInsideDoor{0, -12288, 0};
// Minus 90 degrees at 4096 to the degree; the plain headings below are in whole degrees.
constexpr int32_t kInsideTurn = -368640;

constexpr sFixedVector kOutroVehicleExit{1046364, 1543905, 0};
constexpr sFixedVector kOutroPlayerAt{1046364, 1544028, 0};
constexpr int32_t kOutroPlayerHeading = 270;
constexpr sFixedVector kTowStart{1145241, 1574707, 0};
// Thirty units. The towed car's spot lies 88596 away along x, about 22 units, so this one circle
// covers it too.
constexpr int32_t kTowClearRadius = 122880;
constexpr int32_t kTowHeading = 270;
constexpr int32_t kTowDriverType = 1;
constexpr sFixedVector kTowedCarAt{1056645, 1576140, 0};
// Three units along the negative y axis and one and a half up.
constexpr sFixedVector kTowHitch{0, -12288, 6144};
constexpr int32_t kTowAttachMode = 1;
constexpr int32_t kTowSpeed = 4;
constexpr int32_t kTowArrival = 163840;
constexpr int32_t kTowLead = 4096;
constexpr int32_t kBystanderType = 6;
constexpr int32_t kBystanderModel = 13;
constexpr sFixedVector kBystanderAt{1020968, 1579540, 0};
constexpr int32_t kBystanderHeading = 90;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// --- the intro -------------------------------------------------------------------

void cIntro::Play(const sCallbackHandle& doneCallback) {
    done = doneCallback;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kIntroLoadMode);
    // Cues are hooked after loading, which gives the slot, and before playing, so that none can be
    // missed.
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Sequence_WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Sequence_End));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kSceneHeading, kHeadingStyle, true, false, true, true);
    // Both stay off when the intro ends; the mission's State_Setup turns them on again.
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientCriminalsEnabled(false);
    if (Player().IsValid()) {
        Player().AbortTasks();
        sFixedVector inside{};
        // The offset is turned to match the door before it is added to the door's position. This
        // happens before the fade in, so the player is already in place when the picture returns.
        RotatePointAroundZ(kInsideDoor, kInsideTurn, inside);
        Player().SetPosition({kDadaDoor.x + inside.x, kDadaDoor.y + inside.y, kDadaDoor.z + inside.z}, 1);
    }
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle(), false, true);
}

void cIntro::Sequence_WalkOut() {
    // Ends any walk the handler still has before a new one starts.
    door.Stop();
    door.WalkOut(Player(), kDadaDoor, kDadaDoorHeading);
}

void cIntro::Sequence_End() {
    ClearCallbacks();
    // The walk out of the door does not outlast the scene: a scene skipped
    // before the player was through would leave him walking back to it.
    if (door.ped.IsValid()) {
        door.Stop();
        Player().ClearTasks();
    }
    RestorePlayerControl(0, 0);
    // Fired last, after control is back, because the main process goes on to its next state from
    // here.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Play(const sCallbackHandle& cleanupCallback, const sCallbackHandle& doneCallback) {
    cleanup = cleanupCallback;
    done = doneCallback;
    ClearObjective();
    ClearAllObjectives();
    // Taken before the fade, since PlaceActors moves the player. Sequence_EndSetup uses them when
    // there is no vehicle to return him to.
    savedPosition = Player().GetPosition();
    savedHeading = Player().GetHeading();
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_Play)), 1, 1, kFadeFrames);
}

void cOutro::Sequence_Setup() {
    // The mission's own things go first, so its bodies, pickups and trucks are gone before the
    // actors are placed.
    cleanup.Fire();
    PlaceActors();
    TakePlayerControl(1, 0);
    // Loaded here but not started: the end cues need the slot, and playing waits for the fade's
    // second callback.
    slot = LoadSequence(kOutroScene, kOutroLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_End));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
}

void cOutro::PlaceActors() {
    Player().SetControlLock(0, 1);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientCriminalsEnabled(false);
    // The vehicle has to be noted while the player is still in it, as the end of the scene puts
    // him back there. On foot the handle stays invalid and the warp is skipped.
    playerVehicle.Assign(Player().GetVehicle());
    if (playerVehicle.IsValid()) Player().WarpOutOfVehicleTo(kOutroVehicleExit, 1, 1);
    Player().SetVisible(false);
    Player().SetPosition(kOutroPlayerAt, 1);
    Player().SetHeading(kOutroPlayerHeading);

    Area clearing;
    clearing.SetCentreRadius(kTowStart, kTowClearRadius);
    // Cleared before anything is created, or the new truck and car could be swept away with the
    // traffic.
    clearing.Clear(true, true, true, false, false);

    // The truck comes before the car because the car is hitched to it. A failed creation only
    // leaves that actor out, and the scene goes on with the others.
    towTruck.Assign(creation::CreateVehicle(models[kTowTruckSlot], 0, 1, 0));
    if (towTruck.IsValid()) {
        towTruck.SetPosition(kTowStart, 0, 0);
        towTruck.SetHeading(kTowHeading);
        towDriver.Assign(creation::CreatePedInVehicle(kTowDriverType, towTruck, 0, 0, 0));
    }
    towedCar.Assign(creation::CreateVehicle(models[kTowedCarSlot], 0, 1, 0));
    if (towedCar.IsValid()) {
        towedCar.SetPosition(kTowedCarAt, 0, 0);
        towedCar.SetHeading(kTowHeading);
        if (towTruck.IsValid()) towedCar.AttachTo(towTruck, kTowHitch, kTowAttachMode);
    }
    if (towTruck.IsValid()) {
        // Sent off after the hitching, so the car is already attached when the truck starts
        // towards the car's first position.
        towTruck.SetDriveSpeed(kTowSpeed);
        towTruck.DriveToPosition(kTowedCarAt, false, false, 0, kTowArrival, kTowLead);
    }
    bystander.Assign(creation::CreatePed(kBystanderType, kBystanderModel, 0));
    if (bystander.IsValid()) {
        bystander.SetPosition(kBystanderAt, 1);
        bystander.SetHeading(kBystanderHeading);
    }
}

// The state change leads to the play call, which relies on the slot loaded in Sequence_Setup.
void cOutro::Sequence_Play() { SetState(MVK_SCRIPT_FN(cOutro::Sequence_PlayStart)); }

void cOutro::Sequence_PlayStart() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kSceneHeading, kHeadingStyle, true, false, true, true);
}

void cOutro::Sequence_End() { SetState(MVK_SCRIPT_FN(cOutro::Sequence_EndFade)); }

// Reuses the fade pointer of the opening fade. The actors remain until this fade's setup callback
// runs.
void cOutro::Sequence_EndFade() {
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_EndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::Sequence_EndComplete)), 1, 1, kFadeFrames);
}

void cOutro::Sequence_EndSetup() {
    if (towedCar.IsValid()) {
        // The car is detached while both handles are still held; once they are reset there is
        // nothing left to undo the hitch with.
        if (towedCar.IsAttached()) towedCar.Detach();
        towedCar.Reset();
    }
    if (towTruck.IsValid()) towTruck.Reset();
    if (towDriver.IsValid()) towDriver.Reset();
    if (bystander.IsValid()) bystander.Delete(0);
    Player().SetControlLock(1, 1);
    Player().SetVisible(true);
    // A driver goes back into his vehicle, and the handle is reset only after the warp has used
    // it. A player who came on foot, or whose vehicle no longer exists, returns to the saved
    // position and heading.
    if (playerVehicle.IsValid()) {
        Player().WarpIntoVehicle(playerVehicle, 0, 0);
        playerVehicle.Reset();
    } else {
        Player().SetPosition(savedPosition, 1);
        Player().SetHeading(savedHeading);
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

void cOutro::Sequence_EndComplete() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Leads to PlayOutroDone, which waits out any fade still running before the mission passes.
    done.Fire();
}

}  // namespace zhoa02
