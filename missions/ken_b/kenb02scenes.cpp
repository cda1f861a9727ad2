/*
 * Runs the mission's three cutscenes and the two small helpers they lean on. Each scene takes
 * control from the player, loads a sequence, ties its cues to methods here, plays it, and at the
 * end gives control back and fires finish so that its owner can go on. The intro adds a timed part
 * after its sequence, while the midtro moves its cast on cues and has a second way out through a
 * fade. The jump and the burning truck run frame by frame beside the midtro, which stops both in
 * Release.
 */
#include "missions/ken_b/kenb02scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadValue = 0;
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

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

constexpr int32_t kFadeFrames = 15;
// These indices go to SetSequenceCallback like the cue numbers 0 to 5, but are tied to the ways a
// scene ends.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldEnd = 29;
constexpr int32_t kSoundDoorOpen = 639;
constexpr int32_t kSoundDoorClose = 393;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;

// The intro's places: where the player starts, the door he and the intro's
// Vevar come out of, and his two walk targets by the truck.
constexpr sFixedVector kIntroPlayerStart = Point(-1510.91, 510.30, 0.0);
constexpr sFixedVector kIntroDoor = Point(-1471.98, 607.53, 0.0);
constexpr sFixedVector kIntroFirstWalk = Point(-1474.64, 613.00, 0.0);
constexpr sFixedVector kIntroSecondWalk = Point(-1473.90, 613.00, 0.0);
constexpr int32_t kIntroDoorWidth = 7 * kFixedOne / 2;
constexpr int32_t kIntroDoorHeight = 6 * kFixedOne;
constexpr sFixedVector kTruckBackSeat{0, -3 * kFixedOne, 7 * kFixedOne / 4};
constexpr int32_t kVevarPedType = 6;
constexpr int32_t kVevarVariant = 6;
constexpr int32_t kDriverVariant = 0;

// The midtro's places: the stage-one truck out of the way, the burning
// truck's start and where it drives, and the car's offsets the two walk to.
constexpr sFixedVector kTruckAway = Point(-1505.89, -67.79, 0.0);
constexpr int32_t kCarHeading = 105;
constexpr int32_t kCarColour = 4;
constexpr sFixedVector kBurningTruckStart = Point(-1467.50, -83.72, 0.0);
constexpr int32_t kBurningTruckHeading = 180;
constexpr int32_t kBurningTruckColour = 3;
constexpr sFixedVector kBurningTruckTarget = Point(-1467.50, -169.27, 0.0);
constexpr int32_t kBurningTruckSpeed = 25;
constexpr uint32_t kBurningDriveFlags = 0x20000000;
constexpr int32_t kBurningDriveRange = 40 * kFixedOne;
constexpr sFixedVector kBackOfVehicle{0, -2 * kFixedOne, 7 * kFixedOne / 4};
constexpr sFixedVector kDiveOffset{0, 5 * kFixedOne, 0};
constexpr sFixedVector kPlayerByCar{5 * kFixedOne, 0, 0};
constexpr sFixedVector kVevarByCar{0, -4 * kFixedOne, 0};
constexpr uint32_t kRunFlags = 0x20000000;

void PlayDoorSound(int32_t sound) { PlaySound(sound, kSoundVolume, kSoundPriority, false, 0, kSoundPan); }

// Proofs against all but going through vehicles and the last three.
void SceneProofs(const Entity& entity) {
    entity.SetProofs(true, true, true, true, true, true, false, false, false);
}

}  // namespace

// Moves in equal whole steps from start to target. The difference is taken in 64 bits because two
// far-apart 32-bit values could overflow it, and a frame count of zero or less returns the target
// instead of dividing. The division drops the remainder: from 0 to 100 in 8 frames each step is
// 12, so step 7 gives 84 and step 8 only 96. The caller has to set the exact end itself, as
// cJumpPed does by attaching the ped.
int32_t JumpCoordinate(int32_t start, int32_t target, int32_t frames, int32_t step) {
    if (frames <= 0) return target;
    const int64_t perFrame = (int64_t{target} - start) / frames;
    return static_cast<int32_t>(start + perFrame * step);
}

// --- cIntro -----------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadValue);
    // The callbacks are tied before PlaySequence, so that cue 0 cannot pass before its handler is
    // there. The played and the skipped end share one handler, so the timed part with the door
    // follows either way.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Event_SetupCarBoarding)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Sequence_End));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeadingText, kPlayStyle, true, false, true, true);
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    player.SetPosition(kIntroPlayerStart);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), false, true);
}

void cIntro::Event_SetupCarBoarding() {
    // The main process makes the truck (once) and gives the intro its
    // handle.
    carBoarding.Fire();
    door = creation::CreateDoor(kFirstPlayer, false, kIntroDoorWidth, kIntroDoorHeight, 0);
    if (door.IsValid()) {
        door.SetPosition(kIntroDoor);
        door.SetHeading(0);
        door.SetProofs(true, true, true, true, true, true, true, true, false);
        door.SetMoverBit0Inverse(0);
        door.SetCollisionMode(1);
    }
    // The player waits unseen behind the door until Vevar has gone to the
    // truck.
    const ScriptPlayer& player = Player();
    player.SetPosition(kIntroDoor);
    player.SetVisible(false);
}

void cIntro::Sequence_End() { SetState(MVK_SCRIPT_FN(cIntro::Sequence_Part2)); }

void cIntro::Sequence_Part2() {
    if (door.IsValid()) {
        door.OpenDoor(false);
        PlayDoorSound(kSoundDoorOpen);
    }
    SetState(MVK_SCRIPT_FN(cIntro::WaitBeforeFinish));
}

// The five waits start together, so each constant counts from this moment and not from the step
// before. Their sizes alone decide the order of the steps: changing one does not shift the others,
// but can move it past its neighbour.
void cIntro::WaitBeforeFinish() {
    WaitFrames(kMoveVevarFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::MoveVevarToCar)));
    WaitFrames(kRemoveVevarFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::RemoveVevar)));
    WaitFrames(kMoveVivirFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::MoveVivir)));
    WaitFrames(kAttachVivirFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::AttachVivir)));
    WaitFrames(kFinishFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::WaitedBeforeFinish)));
}

void cIntro::MoveVevarToCar() {
    vevar = creation::CreatePed(kVevarPedType, kVevarVariant, kFirstPlayer);
    if (!vevar.IsValid()) return;
    vevar.SetPosition(kIntroDoor);
    vevar.SetHeading(0);
    vevar.SetCollisionMode(1);
    if (truck.IsValid()) vevar.EnterVehicle(truck, 0, false, false, 1, 1);
}

void cIntro::RemoveVevar() {
    // The intro's Vevar only walks to the truck: the mission makes its own
    // at the set-up. The world drives a vehicle that has a driver, and the
    // boarding pulls it to him: the truck goes back to where it was made,
    // at rest, for the first route to start from.
    if (vevar.IsValid()) vevar.Delete(0);
    if (IsUp(truck)) {
        truck.SetPosition(kVehicleStart, 0, 1);
        truck.SetHeading(kVehicleStartHeading);
        truck.SetVelocity({0, 0, 0});
        truck.BringToStop(1);
    }
    const ScriptPlayer& player = Player();
    player.SetPosition(kIntroDoor);
    player.SetHeading(0);
    player.SetVisible(true);
    player.SetCollisionMode(1);
    player.GoToOnFoot(kIntroFirstWalk, 0);
}

// Resetting the handle marks the door as dealt with: Finish closes it again only if this has not
// run. The test covers a scene that ended before cue 0 made the door.
void cIntro::CloseDoor() {
    if (!door.IsValid()) return;
    PlayDoorSound(kSoundDoorClose);
    door.CloseDoor();
    door.Reset();
}

void cIntro::MoveVivir() {
    CloseDoor();
    // The second target has the same y as the first and lies 0.74 units further along x, so this
    // is only a short sidestep.
    Player().GoToOnFoot(kIntroSecondWalk, 0);
}

void cIntro::AttachVivir() {
    const ScriptPlayer& player = Player();
    // The walk is aborted before attaching, so that no task is left steering him while he sits on
    // the truck. The collision mode goes back to 0 even when there is no truck to attach him to.
    player.AbortTasks();
    player.SetCollisionMode(0);
    if (truck.IsValid()) player.AttachTo(truck, kTruckBackSeat, 0);
}

void cIntro::WaitedBeforeFinish() { SetState(MVK_SCRIPT_FN(cIntro::Finish)); }

void cIntro::Finish() {
    if (door.IsValid()) {
        door.CloseDoor();
        door.Reset();
    }
    truck.Reset();
    // The player may still be hidden when the scene was cut short of the
    // calls that show him.
    Player().SetVisible(true);
    RestorePlayerControl(1, 1);
    // Fired last, when the truck handle is dropped and control is back, so the owner's handler
    // finds the scene closed.
    finish.Fire();
}

// --- cMidtro ----------------------------------------------------------------

cMidtro::~cMidtro() { delete fade; }

void cMidtro::Begin() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    slot = LoadSequence(kScene, kLoadValue);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_PlayerBail)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_VevarBail)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_Explode)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_GoToCar)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_TurnPlayer)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_MountCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_End));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::Sequence_SkipToEnd)));
    // With the fade, the set-up waits for the first callback and the play for the second, which
    // hides the change of vehicles and places. Without it both run at once, in the same order:
    // Begin_PlayStart needs the truck and the audio that Begin_Setup prepares.
    if (openWithFade) {
        StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::Begin_Setup)),
                              MakeCallback(MVK_SCRIPT_FN(cMidtro::Begin_PlayStart)), 1, 1, kFadeFrames);
        return;
    }
    Begin_Setup();
    Begin_PlayStart();
}

void cMidtro::Begin_Setup() {
    if (truck.IsValid()) truck.SetPosition(kTruckAway, 0, 1);
    // The main process's clean-up of stage one.
    cleanup.Fire();

    car = creation::CreateVehicle(models[1], kFirstPlayer, 1, 0);
    if (car.IsValid()) {
        car.SetPosition(kMidtroPoint, 0, 1);
        car.SetHeading(kCarHeading);
        car.SetProofs(true, true, true, true, true, true, false, false, false);
        car.SetColour(kCarColour);
    }
    burningTruck = creation::CreateVehicle(models[0], kFirstPlayer, 1, 0);
    if (burningTruck.IsValid()) {
        burningTruck.SetColour(kBurningTruckColour);
        burningTruck.SetPosition(kBurningTruckStart, 0, 1);
        burningTruck.SetHeading(kBurningTruckHeading);
        burningTruck.SetMoverBit0Inverse(0);
        // Seat 0 goes to a driver who is made invisible below and deleted in Release; Vevar sits
        // in seat 1 and is the one seen to bail out.
        driver = creation::CreatePedInVehicle(kVevarPedType, burningTruck, 0, kFirstPlayer, kDriverVariant);
        vevar = creation::CreatePedInVehicle(kVevarPedType, burningTruck, 1, kFirstPlayer, kVevarVariant);
    }
    driver.SetAltAnimations(true);
    vevar.SetAltAnimations(true);
    driver.SetVisible(false);
    SceneProofs(vevar);

    const ScriptPlayer& player = Player();
    // The player may still be attached to something from the stage before, so he is taken off it
    // before being put on the back of the burning truck.
    if (player.IsAttached()) player.Detach();
    if (burningTruck.IsValid()) {
        player.AttachTo(burningTruck, kBackOfVehicle, 1);
        player.SetAttachmentHeading(0);
    }
    player.SetCollisionMode(1);
    SceneProofs(player);

    if (burningTruck.IsValid()) burnHandler.Start(burningTruck);
    SetSequenceAudio(slot, kAudio);
    TakePlayerControl(1, 0);
}

void cMidtro::Begin_PlayStart() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeadingText, kPlayStyle, true, false, true, true);
    if (!IsUp(burningTruck)) return;
    // The velocity is the forward vector times 25, so the truck is already at speed in the first
    // frame instead of pulling away from rest. The target has the same x as the start and lies
    // 85.55 units lower in y, a straight run.
    const sShortVector forward = burningTruck.GetForwardVector();
    burningTruck.SetVelocity({kBurningTruckSpeed * forward.x, kBurningTruckSpeed * forward.y,
                              kBurningTruckSpeed * forward.z});
    burningTruck.SetDriveSpeed(kBurningTruckSpeed);
    burningTruck.DriveToPosition(kBurningTruckTarget, false, false, kBurningDriveFlags, kBurningDriveRange,
                                 kFixedOne);
}

void cMidtro::Sequence_PlayerBail() {
    const ScriptPlayer& player = Player();
    if (player.IsAttached()) player.Detach();
    // Dive is given a direction, not a point. Subtracting his position from the point 5 units
    // ahead of him turns the offset from his own axes into world axes, whichever way the truck was
    // facing.
    const sFixedVector at = player.GetPosition();
    const sFixedVector ahead = player.GetOffsetPosition(kDiveOffset);
    player.Dive({ahead.x - at.x, ahead.y - at.y, ahead.z - at.z}, 0, Entity());
    player.SetCollisionMode(0);
}

void cMidtro::Sequence_VevarBail() {
    if (vevar.IsValid() && vevar.GetVehicle().IsValid()) vevar.ExitVehicle(false, false, 1);
}

void cMidtro::Sequence_Explode() {
    if (burningTruck.IsValid()) burningTruck.Explode();
}

void cMidtro::Sequence_GoToCar() {
    if (!car.IsValid()) return;
    // The two points are in the car's axes and suit what Sequence_MountCar does next: the player
    // waits at its side to get in, Vevar 4 units behind it to jump on its back.
    Player().GoToOnFoot(car.GetOffsetPosition(kPlayerByCar), kRunFlags);
    vevar.GoToOnFoot(car.GetOffsetPosition(kVevarByCar), kRunFlags);
}

void cMidtro::Sequence_TurnPlayer() { Player().TurnToFaceEntity(vevar); }

void cMidtro::Sequence_MountCar() {
    if (!car.IsValid()) return;
    Player().EnterVehicle(car, 0, true, false, 1, 1);
    if (IsUp(vevar)) jumpPed.Start(vevar, car, kBackOfVehicle, kJumpFrames);
}

// Ends the scene for the played and the skipped index alike, without moving anyone. The held index
// goes through ENDFADE instead, where Release(true) puts the player in the car. On both ways
// Release comes before finish.
void cMidtro::Sequence_End() {
    ClearCallbacks();
    Release(false);
    RestorePlayerControl(0, 0);
    finish.Fire();
}

void cMidtro::Sequence_SkipToEnd() { SetState(MVK_SCRIPT_FN(cMidtro::ENDFADE)); }

void cMidtro::ENDFADE() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cMidtro::ENDFADE_FadedOut)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::ENDFADE_FadingIn)), 1, 1, kFadeFrames);
}

void cMidtro::ENDFADE_FadedOut() { Release(true); }

void cMidtro::ENDFADE_FadingIn() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    finish.Fire();
}

void cMidtro::Release(bool skipped) {
    // The callbacks go before the handle: the burn update queues itself every frame and would
    // otherwise go on writing health through an empty one.
    burnHandler.ClearCallbacks();
    burnHandler.vehicle.Reset();
    jumpPed.ClearCallbacks();
    jumpPed.done = true;
    jumpPed.vehicle.Reset();
    // A jump cut short has not reached its own Cleanup, which puts the collision mode back, so it
    // is done here. After a completed jump the handle is already empty and this is passed over.
    if (IsUp(jumpPed.ped)) jumpPed.ped.SetCollisionMode(0);
    jumpPed.ped.Reset();

    const ScriptPlayer& player = Player();
    // Takes back five of the six proofs SceneProofs gave him; the sixth stays on.
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    player.SetCollisionMode(0);

    if (driver.IsValid()) driver.Delete(0);
    burningTruck.Reset();
    truck.Reset();
    for (ModelRequest& model : models) {
        if (model.GetResourceId() != kNoResourceId) model.Release();
    }
    if (!skipped) return;
    // Cut short, the scene may leave him on the truck's back or on foot, so he is detached first
    // and then warped into seat 0. If he is already in the car, the warp is left out.
    if (player.IsAttached()) player.Detach();
    if (car.IsValid() && !player.GetVehicle().Equals(car)) player.WarpIntoVehicle(car, 0, 0);
    area.SetCentreRadius(kMidtroPoint, kClearRadius);
    area.Clear(true, true, false, false, false);
}

// --- cJumpPed ---------------------------------------------------------------

void cJumpPed::Start(const Ped& jumper, const Vehicle& onto, const sFixedVector& offset, int32_t frames) {
    vehicle = onto;
    ped = jumper;
    startPoint = ped.GetPosition();
    attachOffset = offset;
    // Worked out once, so the flight does not follow a vehicle that moves meanwhile. The landing
    // does, because it attaches the ped to the vehicle itself.
    targetPoint = vehicle.GetOffsetPosition(offset);
    frameCount = frames;
    step = 0;
    done = false;
    ped.TurnToFacePoint(targetPoint);
    ped.PlayAnimation(kJumpAnimA, kJumpAnimB, 0);
    SetState(MVK_SCRIPT_FN(cJumpPed::Update_JumpOn));
}

// Queues itself for the next frame until step reaches frameCount. With 3 frames it places the ped
// at steps 0, 1 and 2, and the fourth call lands it. The attachment replaces the last computed
// position, which makes up for the part of the way still open.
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
    // Fired while ped and vehicle are still held, so a handler can use them. The done flag is not
    // yet set at this point; Cleanup sets it after.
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

// Writes the same health every frame, so damage taken in between does not add up. The loop has no
// end of its own: the death callback stops it through Cleanup, or the midtro through Release.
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
    // Tells SequenceEnd that the walk has started, so that it does not place the player outside a
    // second time.
    walkedOut = true;
    doorHandler.Create(kDoorPoint, kDoorHeading);
    // With this handle empty, the end of the walk calls nobody; the scene closes only through
    // SequenceEnd.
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
            // Both points lie on the door's y axis, 3 and 6 units out. Standing on the first and
            // turning to the second, he faces straight away from the door whatever its heading.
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
