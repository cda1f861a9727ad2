/*
 * Plays the raising of one sunken object, from the hook going down to control returning to the
 * player. The scene owns the sunken object, which owns the crane; Start sets up all three, and the
 * winch game then drives the crane directly through Callback_Raise. Completion travels back up
 * through done handles: crane to object to scene to the caller of Start. Kind 0 is loaded onto a
 * deck slot, kinds 1 and 2 are let go and sink, and kind 3 is armed to explode. The crane reports
 * when the object breaks the surface, so loading goes on while the find text is showing.
 */
#include "missions/zho/ZhoB03Raise.h"

#include <algorithm>

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhob03 {

namespace {

constexpr int32_t kObjectAttachMode = 1;
constexpr int32_t kExplosionScale = 4096;
constexpr int32_t kArmedPropClass = 33;
constexpr int32_t kBlastKind = 6;
constexpr int32_t kAfterBlastKind = 8;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void DetachIfAttached(const Entity& entity) {
    if (entity.IsValid() && entity.IsAttached()) entity.Detach();
}

void PlaceWithHeading(const DynamicProp& prop, const sFixedVector& at, int32_t heading) {
    if (!prop.IsValid()) return;
    prop.SetPosition(at, 0, 0);
    prop.SetHeading(heading);
}

int32_t Wrap360(int32_t degrees) {
    degrees %= 360;
    // The remainder of a negative number is negative in C++, so -2 needs the added turn to become
    // 358.
    return degrees < 0 ? degrees + 360 : degrees;
}

// One axis a step towards its target: up first, then down.
int32_t StepTowards(int32_t value, int32_t goal, int32_t step) {
    // The second test sees the value already raised, so a value less than a step below the goal
    // goes up and straight back. With goal 10 and step 4, 8 becomes 12 and then 8 again: the value
    // settles within a step of the goal but may not land on it.
    if (value < goal) value += step;
    if (value > goal) value -= step;
    return value;
}

// The degrees' sine as the 16-bit angle the engine takes.
int32_t SinDegrees(int32_t degrees) { return FixedSin(degrees * 182); }

}  // namespace

// --- the crane -----------------------------------------------------------------------------

sFixedVector cReeferCrane::SlotOffset(int32_t slot) {
    // The four offsets equal kDeckSlotOffsets in ZhoB03.h, so a change here has to be made there
    // too.
    switch (slot) {
        case 0: return {-2457, -13926, 8192};
        case 1: return {2457, -13926, 8192};
        case 2: return {-2457, -19660, 8192};
        case 3: return {2457, -19660, 8192};
        default: return {0, 0, 0};
    }
}

int32_t cReeferCrane::SlotTurn(int32_t slot) {
    // Slots 0 and 2 are reached by turning up and slots 1 and 3 by turning down. That makes 150
    // and 210 the same swing, 75 steps of 2 degrees, and 120 and 240 one of 60 steps.
    switch (slot) {
        case 0: return 150;
        case 1: return 210;
        case 2: return 120;
        case 3: return 240;
        default: return 180;
    }
}

void cReeferCrane::Setup(const Vehicle& onBoat, const DynamicProp& craneArm, const DynamicProp& craneHook,
                         const DynamicProp& raised, int32_t heading, int32_t objectKind, const sCallbackHandle& done,
                         int32_t deckSlot) {
    boat.Assign(onBoat);
    arm.Assign(craneArm);
    hook.Assign(craneHook);
    object.Assign(raised);
    objectHeading = heading;
    kind = objectKind;
    doneHandle = done;
    slot = deckSlot;
    // Mounting comes before lowering because StartLowering reads the hook's rest point from the
    // arm. The hook is detached again below so that it can be moved by position.
    Remount();
    // Kind 0 sits right at the hook; the others hang one unit beneath it.
    hangingOffset = kind == 0 ? sFixedVector{0, 0, 0} : sFixedVector{0, 0, -4096};
    slotOffset = SlotOffset(slot);
    DetachIfAttached(hook);
    StartLowering();
}

void cReeferCrane::Remount() {
    if (!arm.IsValid() || !hook.IsValid() || !boat.IsValid()) return;
    DetachIfAttached(arm);
    DetachIfAttached(hook);
    DetachIfAttached(object);
    // The heading is set while the arm is loose, and the hook goes on last because its place is
    // given relative to the arm.
    arm.SetHeading(boat.GetHeading());
    arm.AttachTo(boat, kArmOnBoat, kCraneAttachMode);
    hook.AttachTo(arm, kHookOnArm, kCraneAttachMode);
}

void cReeferCrane::MoveHook(const sFixedVector& to) const {
    if (hook.IsValid()) hook.SetPosition(to, 0, 0);
}

void cReeferCrane::StopSound() {
    if (soundSlot >= 0) StopScriptSound(soundSlot);
    // -1 means no sound is playing, which makes repeated calls harmless. Stop a running sound
    // before starting another, or its slot number is overwritten and it can no longer be stopped.
    soundSlot = -1;
}

void cReeferCrane::TurnArm(int32_t heading) const {
    if (!arm.IsValid()) return;
    arm.Detach();
    arm.SetHeading(heading);
    arm.AttachTo(boat, kTurningArm, kCraneAttachMode);
}

void cReeferCrane::StartLowering() {
    ClearCallbacks();
    splashed = false;
    restPoint = arm.IsValid() ? arm.GetOffsetPosition(kHookOnArm) : sFixedVector{};
    // Only x and y come from the arm; the depth is a fixed world height, not one measured from the
    // boat.
    workPoint = {restPoint.x + hangingOffset.x, restPoint.y + hangingOffset.y, hangingOffset.z + kCargoDepth};
    PlaceWithHeading(object, workPoint, objectHeading);
    hookPosition = hook.IsValid() ? hook.GetPosition() : restPoint;
    soundSlot = PlayScriptSound(kWinchSound, 127);
    // Called directly, so the first step happens at once and the callback then rearms itself frame
    // by frame.
    Callback_MoveGrabberDown();
}

void cReeferCrane::Callback_MoveGrabberDown() {
    MoveHook(hookPosition);
    hookPosition.z -= kLowerStep;
    // The flag limits the splash to the first frame below the surface; later frames are below it
    // too.
    if (!splashed && hookPosition.z < kSurfaceZ) {
        creation::TriggerExplosion({hookPosition.x, hookPosition.y, kSurfaceZ}, kSplash, kExplosionScale, false, 0);
        splashed = true;
    }
    if (workPoint.z < hookPosition.z) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_MoveGrabberDown)));
        return;
    }
    ClearCallbacks();
    StopSound();
    // The last step may pass the working depth, so the hook is snapped onto it before the object
    // is attached. After this the crane rests until the winch game calls Callback_Raise.
    PlaceWithHeading(hook, workPoint, objectHeading);
    if (object.IsValid() && hook.IsValid()) {
        PlaceWithHeading(object, hook.GetPosition(), objectHeading);
        object.AttachTo(hook, hangingOffset, kObjectAttachMode);
    }
}

void cReeferCrane::Callback_Raise() {
    // A call from the winch game buys one burst of lifting, counted from zero.
    stepCount = 0;
    Callback_RaiseCargo();
}

void cReeferCrane::Callback_RaiseCargo() {
    if (workPoint.z < kSurfaceZ) {
        workPoint.z += kStep;
        MoveHook(workPoint);
        // Lifting happens before this test, so a burst makes kStepsPerTurn + 1 steps, at counts 0
        // to kStepsPerTurn. It then returns without a new wait, and the hook hangs still until the
        // next call.
        if (stepCount > kStepsPerTurn - 1) {
            stepCount = 0;
            return;
        }
        ++stepCount;
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_RaiseCargo)));
        return;
    }
    creation::TriggerExplosion(workPoint, kSplash, kExplosionScale, false, 0);
    if (kind != 0) {
        // The object is let go at the surface and the hook goes up alone, leaving cSunkenObject
        // free to move the object. Kind 0 stays on the hook for loading.
        DetachIfAttached(object);
        SetState(MVK_SCRIPT_FN(cReeferCrane::State_DropCargo));
    } else {
        SetState(MVK_SCRIPT_FN(cReeferCrane::State_RaiseGrabberToLoadingHeight));
    }
    ClearAllHelp();
    doneHandle.Fire();
}

void cReeferCrane::State_DropCargo() {
    // Without an arm the target is the current point, so the first step already passes it and the
    // lift ends.
    target = arm.IsValid() ? arm.GetOffsetPosition(kHookOnArm) : workPoint;
    soundSlot = PlayScriptSound(kWinchSound, 127);
    Callback_RaiseGrabberToFullHeight();
}

void cReeferCrane::Callback_RaiseGrabberToFullHeight() {
    workPoint.z += kStep;
    if (workPoint.z < target.z) {
        MoveHook(workPoint);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_RaiseGrabberToFullHeight)));
        return;
    }
    ClearCallbacks();
    // Only the height was compared; attaching puts the hook exactly in its place on the arm.
    if (hook.IsValid() && arm.IsValid()) hook.AttachTo(arm, kHookOnArm, kCraneAttachMode);
    StopSound();
    PlaySound(kStopSound, 127, 13, false, 0, 63);
}

void cReeferCrane::State_RaiseGrabberToLoadingHeight() {
    target = arm.IsValid() ? arm.GetOffsetPosition(kHookOnArm) : workPoint;
    // Stops below the arm's end so that the cargo hangs clear on its cable during the swing.
    target.z -= kLoadingDrop;
    soundSlot = PlayScriptSound(kWinchSound, 127);
    Callback_RaiseGrabberToLoadingHeight();
}

void cReeferCrane::Callback_RaiseGrabberToLoadingHeight() {
    workPoint.z += kStep;
    if (workPoint.z >= target.z) {
        SetState(MVK_SCRIPT_FN(cReeferCrane::State_RotateOntoBoat));
        return;
    }
    MoveHook(workPoint);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_RaiseGrabberToLoadingHeight)));
}

void cReeferCrane::State_RotateOntoBoat() {
    startHeading = currentHeading = boat.IsValid() ? boat.GetHeading() : 0;
    // The target is relative to the boat: heading 300 with slot 0 gives 450, wrapped to 90.
    targetHeading = Wrap360(startHeading + SlotTurn(slot));
    StopSound();
    PlaySound(kStopSound, 120, 13, false, 0, 63);
    soundSlot = PlayScriptSound(kTurnSound, 127);
    Callback_TurnCrane();
}

void cReeferCrane::Callback_TurnCrane() {
    // The goal is read again each frame because the arm's end moves as it turns, and the hook
    // trails after it. The height stays at loading height.
    sFixedVector goal = arm.IsValid() ? arm.GetOffsetPosition(kHookOnArm) : workPoint;
    goal.z = target.z;
    workPoint = {StepTowards(workPoint.x, goal.x, kSwingStep), StepTowards(workPoint.y, goal.y, kSwingStep),
                 StepTowards(workPoint.z, goal.z, kSwingStep)};
    MoveHook(workPoint);
    const bool up = slot == 0 || slot == 2;
    currentHeading = Wrap360(currentHeading + (up ? 2 : -2));
    const int32_t off = currentHeading - targetHeading;
    // This compares plain numbers, which works because steps of 2 keep the even distance to the
    // target even, and so end on it exactly. The last step is not given to the arm, which stops 2
    // degrees short.
    if (off >= -1 && off <= 1) {
        StopSound();
        SetState(MVK_SCRIPT_FN(cReeferCrane::State_ResetGrabberAndDropCargo));
        return;
    }
    TurnArm(currentHeading);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_TurnCrane)));
}

void cReeferCrane::State_ResetGrabberAndDropCargo() {
    // The hook's real position is taken up again, and the cargo's is read once it is loose. From
    // here the two move separately: hook up to the arm, cargo over to its slot.
    if (hook.IsValid()) workPoint = hook.GetPosition();
    target = arm.IsValid() ? arm.GetOffsetPosition(kHookOnArm) : workPoint;
    soundSlot = PlayScriptSound(kWinchSound, 127);
    DetachIfAttached(object);
    if (object.IsValid()) cargoPosition = object.GetPosition();
    Callback_ResetGrabberAndDropCargo();
}

void cReeferCrane::Callback_ResetGrabberAndDropCargo() {
    workPoint.z += kStep;
    if (workPoint.z < target.z) {
        MoveHook(workPoint);
    } else if (hook.IsValid() && !hook.IsAttached()) {
        if (arm.IsValid()) hook.AttachTo(arm, kHookOnArm, kCraneAttachMode);
        StopSound();
        PlaySound(kStopSound, 127, 13, false, 0, 63);
        SetState(MVK_SCRIPT_FN(cReeferCrane::State_ResetCrane));
        return;
    }
    if (boat.IsValid()) {
        const sFixedVector deck = boat.GetOffsetPosition(slotOffset);
        const auto toward = [](int32_t value, int32_t goal) {
            // A step up may pass the goal, and the value then rests there. With goal 10 and step
            // 4, 8 goes to 12 and stays, and 13 stays as well, so the cargo can stop a little high
            // but not sunk into the deck.
            if (value < goal) return value + kStep;
            // A step down never passes the deck.
            if (value > goal && value - kStep >= goal) return value - kStep;
            return value;
        };
        cargoPosition = {toward(cargoPosition.x, deck.x), toward(cargoPosition.y, deck.y),
                         toward(cargoPosition.z, deck.z)};
    }
    if (object.IsValid()) object.SetPosition(cargoPosition, 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_ResetGrabberAndDropCargo)));
}

void cReeferCrane::State_ResetCrane() {
    StopSound();
    // The cargo may have stopped up to a step away from the slot; attaching it gives it the exact
    // offset and makes it travel with the boat.
    if (object.IsValid() && !object.IsAttached() && boat.IsValid())
        object.AttachTo(boat, slotOffset, kObjectAttachMode);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_WaitToResetCrane)));
}

void cReeferCrane::Callback_WaitToResetCrane() {
    ClearCallbacks();
    startHeading = boat.IsValid() ? boat.GetHeading() : 0;
    // The arm's own heading is read here rather than the swing's last value, which was never
    // applied to the arm.
    currentHeading = arm.IsValid() ? arm.GetHeading() : startHeading;
    soundSlot = PlayScriptSound(kTurnSound, 127);
    Callback_ResetCrane();
}

void cReeferCrane::Callback_ResetCrane() {
    // The opposite choice to Callback_TurnCrane, so the arm swings back the way it came.
    const bool up = slot == 1 || slot == 3;
    currentHeading = Wrap360(currentHeading + (up ? 2 : -2));
    const int32_t off = currentHeading - startHeading;
    // The arm's distance to the boat's heading may be odd here, and steps of 2 would jump over an
    // exact match; the margin of one degree catches it.
    if (off >= -1 && off <= 1) {
        StopSound();
        ClearCallbacks();
        return;
    }
    TurnArm(currentHeading);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_ResetCrane)));
}

void cReeferCrane::Reset() {
    ClearCallbacks();
    for (DynamicProp* prop : {&arm, &hook, &object}) {
        if (prop->IsValid()) prop->Reset();
    }
    // The crane may be cut off in the middle of a move, with a sound still running.
    StopSound();
}

// --- the sunken object ------------------------------------------------------------------

int32_t cSunkenObject::PropClass(int32_t kind) {
    switch (kind) {
        case 0: return 209;
        case 1: return 29;
        case 2: return 30;
        default: return 15;
    }
}

void cSunkenObject::Setup(int32_t objectKind, const DynamicProp& craneArm, const DynamicProp& craneHook,
                          const Vehicle& onBoat, int32_t deckSlot) {
    kind = objectKind;
    arm.Assign(craneArm);
    hook.Assign(craneHook);
    boat.Assign(onBoat);
    const int32_t boatHeading = boat.IsValid() ? boat.GetHeading() : 0;
    // Crosswise to the boat, kept within 0 to 359: 269 gives 359, 270 gives 0, 300 gives 30.
    heading = boatHeading + 90 > 359 ? boatHeading - 270 : boatHeading + 90;
    object.Assign(creation::CreateDynamicProp(PropClass(kind), 0));
    // This starts the hook on its way down at once, so the arm, hook, boat and object have to be
    // assigned before it.
    crane.Setup(boat, arm, hook, object, heading, kind, MakeCallback(MVK_SCRIPT_FN(cSunkenObject::Callback_ObjectRaised)),
                deckSlot);
}

void cSunkenObject::Callback_ObjectRaised() {
    doneHandle.Fire();
    // Kind 0 is still attached to the crane, which goes on to load it, so it must not bob; bobbing
    // would set its position each frame against the hook.
    if (kind == 0) {
        ClearCallbacks();
        return;
    }
    SetState(MVK_SCRIPT_FN(cSunkenObject::State_Bob));
}

void cSunkenObject::StartBobbing() {
    // The last two phases start apart and advance at different rates, so the two tilts do not move
    // in step.
    phases = {object.IsValid() ? object.GetHeading() : 0, 64, 145};
    if (object.IsValid()) centre = object.GetPosition();
    Callback_Bob();
}

void cSunkenObject::State_Bob() { StartBobbing(); }

void cSunkenObject::Callback_Bob() {
    if (object.IsValid()) {
        // The offset is added to the stored centre and not to the last position, so the object
        // does not drift. Halving the sine gives a swing of half a unit either way.
        object.SetPosition({centre.x, centre.y, centre.z + SinDegrees(phases[0]) / 2}, 0, 0);
        object.SetRotation(10 * SinDegrees(phases[1]), 5 * SinDegrees(phases[2]), 0);
        object.SetHeading(heading);
    }
    phases[0] += 5;
    // 355 steps to 360, which becomes 1; the next round then runs 6, 11 and on to 356.
    if (phases[0] >= 360) phases[0] = 1;
    phases[1] += 4;
    phases[2] += 6;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSunkenObject::Callback_Bob)));
}

void cSunkenObject::Finish() {
    ClearCallbacks();
    // The crane lets go of its handles; this object keeps its own.
    crane.Remount();
    crane.Reset();
    if (!object.IsValid()) return;
    DetachIfAttached(object);
    // Kind 3 falls through both branches and keeps its prop, because State_SetToExplode goes on to
    // use it.
    if (kind == 1 || kind == 2) {
        SetState(MVK_SCRIPT_FN(cSunkenObject::State_Sink));
    } else if (kind == 0) {
        object.Delete(0);
    }
}

void cSunkenObject::State_Sink() {
    centre = object.GetPosition();
    creation::TriggerExplosion(centre, cReeferCrane::kSplash, kExplosionScale, false, 0);
    Callback_Sink();
}

// Junk sinks while it is still above the sea bed and in sight; once it has
// gone down that far (never below it), or out of view, it is left to the
// world.
void cSunkenObject::Callback_Sink() {
    if (centre.z <= kSinkDepth || !IsPointVisible(centre, kSinkViewRadius, 0)) {
        ClearCallbacks();
        object.Reset();
        return;
    }
    // Clamped to the sinking depth, so the test at the top is sure to end the loop.
    centre.z = std::max(centre.z - kSinkStep, kSinkDepth);
    if (object.IsValid()) object.SetPosition(centre, 0, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSunkenObject::Callback_Sink)));
}

void cSunkenObject::State_SetToExplode() {
    // Finish clears this process's callbacks, so it must run before the fuse and triggers below
    // are registered.
    Finish();
    if (!object.IsValid()) return;
    object.SetRotation(0, 0, 0);
    object.SetHeading(heading);
    object.SetCollisionMode(0);
    object.SetPropClass(kArmedPropClass);
    object.SetHealth(1);
    const sCallbackHandle explode = MakeCallback(MVK_SCRIPT_FN(cSunkenObject::Callback_Explode));
    // Fuse time, damage, death and distance from the player share one callback, and whichever
    // comes first sets off the blast. The health of 1 means almost no damage is needed.
    WaitFrames(kFuseFrames, explode);
    object.OnDamaged(explode);
    object.OnDeath(explode);
    object.OnFarFromEntity(Player(), kFuseDistance, explode);
    // Besides the movement, this stores the current position in centre, where Callback_Explode
    // places the blast.
    StartBobbing();
}

void cSunkenObject::Callback_Explode() {
    // Drops the remaining triggers and the bobbing, so the blast cannot run twice. The explosions
    // use the stored centre because the prop is deleted before them.
    ClearCallbacks();
    if (object.IsValid()) object.Delete(0);
    creation::TriggerExplosion(centre, kBlastKind, kExplosionScale, false, 0);
    creation::TriggerExplosion(centre, kAfterBlastKind, kExplosionScale, false, 0);
}

// --- the raise scene ---------------------------------------------------------------------

namespace {

// Per kind, the find texts in turn and how long one shows.
struct sFindTexts {
    // Entries past count are filled with 0 and are not reached by NextFindText.
    std::array<uint16_t, 4> ids;
    int32_t count;
    int32_t frames;
};
constexpr std::array<sFindTexts, cRaiseCargoCutscene::kKindCount> kFindTexts{{
    {{1360, 1345, 1361, 1362}, 4, 210},
    {{1346, 1355, 1356, 0}, 3, 150},
    {{1347, 1357, 1358, 0}, 3, 150},
    {{1348, 1359, 1348, 0}, 3, 150},
}};

}  // namespace

cRaiseCargoCutscene::sFindText cRaiseCargoCutscene::NextFindText() {
    // An unknown kind uses the texts and the counter of kind 0.
    const size_t k = kind >= 0 && kind < kKindCount ? static_cast<size_t>(kind) : 0;
    const sFindTexts& texts = kFindTexts[k];
    int32_t& counter = foundTextCounters[k];
    if (counter < 0 || counter >= texts.count) counter = 0;
    const sFindText text{texts.ids[static_cast<size_t>(counter)], texts.frames};
    // The counters outlive a single raise, so repeated finds of a kind take turns: kind 0 shows
    // 1360, 1345, 1361, 1362 and then 1360 again.
    counter = counter + 1 >= texts.count ? 0 : counter + 1;
    return text;
}

void cRaiseCargoCutscene::Start(int32_t objectKind, const Vehicle& onBoat, const DynamicProp& craneArm,
                                const DynamicProp& craneHook, const sCallbackHandle& done, int32_t deckSlot) {
    kind = objectKind;
    boat.Assign(onBoat);
    arm.Assign(craneArm);
    hook.Assign(craneHook);
    doneHandle = done;
    LoadMissionText("ZHO_B03");
    // Leaves without firing the done handle, so the caller gets no report when the player or the
    // boat is gone.
    if (!Player().IsValid() || !Player().IsAlive() || !boat.IsValid()) return;
    boat.BringToStop(true);
    ClearAllObjectives();
    ClearAllHelp();
    Player().SetControlLock(0, 1);
    anchor.Start(boat);
    // The hook goes down while the static camera is running; the winch game opens after
    // kCameraFrames.
    sunken.Setup(kind, arm, hook, boat, deckSlot);
    SetStaticCamera(GetPlayer(0), boat.GetOffsetPosition(kCameraFrom), boat.GetOffsetPosition(kCameraTo),
                    kCameraFrames, 0);
    WaitFrames(kCameraFrames, MakeCallback(MVK_SCRIPT_FN(cRaiseCargoCutscene::State_RaiseCargo)));
}

void cRaiseCargoCutscene::State_RaiseCargo() {
    ClearCallbacks();
    Player().SetControlLock(1, 1);
    // The game calls the crane directly, so turning the winch does not pass through the scene. The
    // scene hears of it again through the done handle set below.
    Player().StartWinchGame(sunken.crane.MakeCallback(MVK_SCRIPT_FN(cReeferCrane::Callback_Raise)), kWinchLayout);
    sunken.doneHandle = MakeCallback(MVK_SCRIPT_FN(cRaiseCargoCutscene::Callback_CargoRaised));
}

void cRaiseCargoCutscene::Callback_CargoRaised() { SetState(MVK_SCRIPT_FN(cRaiseCargoCutscene::State_PlayIntro)); }

void cRaiseCargoCutscene::State_PlayIntro() {
    TakePlayerControl(1, 0);
    // Ends the winch game before the text is shown; the crane no longer needs it, as it moves by
    // itself above the surface.
    EndPdaMiniGame();
    const sFindText text = NextFindText();
    PrintObjective(text.textId, text.frames, true, true);
    WaitFrames(text.frames, MakeCallback(MVK_SCRIPT_FN(cRaiseCargoCutscene::Callback_CutsceneNoFade)));
    const sCallbackHandle skip = MakeCallback(MVK_SCRIPT_FN(cRaiseCargoCutscene::Callback_PlayCutscene_Fade));
    // Both buttons lead to the faded ending, while the timer above leads to the one without a
    // fade.
    OnPadButton(GetPad(0), kSkipAction, skip);
    OnPadButton(GetPad(0), kSecondSkipAction, skip);
}

void cRaiseCargoCutscene::Callback_CutsceneNoFade() {
    skipped = false;
    ClearAllObjectives();
    Callback_FadedOut2();
}

void cRaiseCargoCutscene::Callback_PlayCutscene_Fade() {
    // Clears the text timer and the other button first, so the scene cannot be ended a second time
    // during the fade.
    ClearCallbacks();
    skipped = true;
    ClearAllObjectives();
    // With the screen already dark there is no fade to wait for, so the ending runs directly.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Callback_FadedOut2();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cRaiseCargoCutscene::Callback_FadedOut2)), true, true);
}

void cRaiseCargoCutscene::Callback_FadedOut2() {
    ClearCallbacks();
    // Kind 3 is not finished here because State_SetToExplode calls Finish itself.
    if (kind == 3) {
        sunken.SetState(MVK_SCRIPT_FN(cSunkenObject::State_SetToExplode));
    } else {
        sunken.Finish();
    }
    anchor.ClearCallbacks();
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
    RestorePlayerControl(skipped ? 0 : 1, 1);
    // Fired last, when the object is dealt with and control is back, so the caller can start its
    // next state from here.
    doneHandle.Fire();
}

// --- the cable ------------------------------------------------------------------------------

void cCraneCable::Callback_DoCable() {
    // The line is drawn anew each frame between the moving arm and hook. When a prop is missing
    // the drawing is skipped but the wait goes on, so the cable comes back with the props.
    if (arm.IsValid() && hook.IsValid()) DrawDebugLine(arm.GetOffsetPosition(kArmEnd), hook.GetOffsetPosition({0, 0, 0}));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCraneCable::Callback_DoCable)));
}

}  // namespace zhob03
