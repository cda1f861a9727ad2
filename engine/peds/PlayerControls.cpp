// The player's input side: its pad and control layout, the pad words its
// listener posts for the scripts, the control step that turns the task
// context into player state, the aim through the sensor cone, and the
// vehicle input with the grid steering.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/EventDispatcher.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/PdaSettings.h"
#include "engine/peds/ControlSettings.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/world/ProcessContext.h"

namespace {

// The pad action whose just-pressed state the control step hands the tasks.
constexpr int32_t kContextAction = 4;
// The triggered word of this action follows the HUD marker's flag instead.
constexpr int32_t kMarkerAction = 19;
// Swipe codes 1-4 post gesture words 0-3.
constexpr int32_t kSwipeCodeCount = 4;

// Vehicle actions, held queries of the control layout.
constexpr int32_t kActionSteerMinus = 20;
constexpr int32_t kActionSteerPlus = 21;
constexpr int32_t kActionTurnLeft = 22;
constexpr int32_t kActionTurnRight = 23;
constexpr int32_t kActionThrottle = 26;
constexpr int32_t kActionBrake = 27;
constexpr int32_t kActionHorn = 28;
constexpr int32_t kActionVehicle31 = 31;
constexpr int32_t kActionDown = 33;
constexpr int32_t kActionUp = 34;
// Control schemes whose pads steer with the buttons even with tilt on.
constexpr int32_t kButtonSchemes[] = {4, 10};
// Tilt beyond 0.15 (4.12) steers.
constexpr int32_t kTiltThreshold = 614;
constexpr uint16_t kWheelAngleMinus = 61440;
constexpr uint16_t kWheelAnglePlus = 4096;
constexpr int32_t kMaxFramesSinceSteer = 127;

// Grid steering: the vehicle categories it leaves alone, the acceptance
// angle (a compass axis within 18 degrees: sin 108 = cos 18) and the dot
// product (8.24) beyond which the vehicle is set onto the axis.
constexpr uint16_t kUngriddedCategories[] = {2, 3, 4};
constexpr int32_t kGridAngle = 19660;
constexpr int64_t kGridSnapDot = 16773120;
struct sCompassAxis {
    int32_t x;
    int32_t y;
};
// North first: when two axes could qualify, the first one found wins.
constexpr std::array<sCompassAxis, 4> kCompassAxes = {{
    {0, kFixedOne},
    {kFixedOne, 0},
    {0, -kFixedOne},
    {-kFixedOne, 0},
}};

// Running (2) and sprinting (3) paces.
constexpr uint8_t kRunSpeedIndex = 2;

// An aim mode that keeps the automatic acquisition off unless insisted on.
constexpr uint8_t kAimModesWithoutAcquisition[] = {1, 2};
// Headings further apart than 2 degrees end the tracking of a free aim.
constexpr int32_t kTrackingLimit = 364;

// The word is purged of dead subscribers; then, when it still has some and
// when is true, posted.
void PurgeAndPost(sEvent& word, bool when) {
    FireEvent(word, kFirePurge);
    if (when && word.Head() != 0) ::PostEvent(word);
}

sFixedVector FromShort(const sShortVector& v) { return {v.x, v.y, v.z}; }

sShortVector ToShort(const sFixedVector& v) {
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

sFixedVector HeadingVector(int32_t heading) { return {FixedSin(heading), FixedCos(heading), 0}; }

int32_t HeadingOf(const sFixedVector& v) { return FixedAtan2(v.x, v.y); }

// v (a body-space direction) turned into the world by the entity's matrix.
sFixedVector ToWorld(const cEntity& entity, const sShortVector& v) {
    const sShortVector right = entity.GetRight();
    const sShortVector forward = entity.GetForward();
    const sShortVector up = entity.GetUp();
    auto axis = [&](int16_t r, int16_t f, int16_t u) {
        return static_cast<int32_t>((int64_t{v.x} * r + int64_t{v.y} * f + int64_t{v.z} * u) >> kFixedShift);
    };
    return {axis(right.x, forward.x, up.x), axis(right.y, forward.y, up.y), axis(right.z, forward.z, up.z)};
}

template <typename T, size_t N>
bool Contains(const T (&values)[N], T value) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// The touch state's gestures of this frame.
cPlayer::sTouchGestures ReadTouchGestures() {
    const iTouchInput& touch = TouchInput();
    return {touch.SwipeCode(), touch.HasTouchBegun(), touch.IsDownOnFirstTap()};
}

}  // namespace

// --- pad and controls ---

// A player's pad index is its player index, 0 or 1: there is always a pad.
void cPlayer::SetupControlMap(int32_t scheme) { PadInput().SetupControlMap(PadIndex(), scheme); }

void cPlayer::ResetControlLayout(int32_t mode) { PadInput().ResetControlMap(PadIndex(), mode); }

void cPlayer::SetInputLocked(bool locked) {
    mInputLocked = locked ? 1 : 0;
    ReplayMgr().PauseForPlayer(locked);
}

void cPlayer::SetControlsEnabled(bool enabled, uint8_t flag2, bool silent) {
    mControlsEnabled = enabled ? 1 : 0;
    mControlFlag2 = flag2;
    if (enabled) SetFlag(kFlagControls16, false);
    if (!silent) PdaSettings().SetControlsEnabled(enabled);
}

// --- pad events ---

void cPlayer::PostPadEvents() { PostPadEvents(ReadTouchGestures()); }

void cPlayer::PostPadEvents(const sTouchGestures& gestures) {
    if (IsRespawnSequenceRunning()) return;
    cPlayerListener* listener = GetPlayerListener();
    if (listener == nullptr) return;
    const cPadActions layout = GetControlLayout();
    const iPadInput& pad = PadInput();

    for (int32_t action = 0; action < kPadActionCount; ++action) {
        const bool triggered =
            action == kMarkerAction ? HudScreenRequests().IsMarkerFlagUp() : layout.IsActionPressed(action);
        PurgeAndPost(listener->PlayerEvent(static_cast<uint8_t>(kPlayerEventActionTriggered + action)), triggered);
    }
    if (pad.JustPressedButtons(PadIndex()) != 0 || pad.JustReleasedButtons(PadIndex()) != 0) {
        for (int32_t action = 0; action < kPadActionCount; ++action) {
            PurgeAndPost(listener->PlayerEvent(static_cast<uint8_t>(kPlayerEventActionPressed + action)),
                         layout.IsJustPressed(action));
            PurgeAndPost(listener->PlayerEvent(static_cast<uint8_t>(kPlayerEventActionReleased + action)),
                         layout.IsJustReleased(action));
        }
    }

    // One gesture word at most: a swipe, else a touch that began, else a
    // first tap.
    int32_t gesture = -1;
    if (gestures.swipe >= 1 && gestures.swipe <= kSwipeCodeCount) {
        gesture = gestures.swipe - 1;
    } else if (gestures.began) {
        gesture = kSwipeCodeCount;
    } else if (gestures.firstTap) {
        gesture = kSwipeCodeCount + 1;
    }
    if (gesture >= 0) PurgeAndPost(listener->PlayerEvent(static_cast<uint8_t>(kPlayerEventGesture + gesture)), true);
}

// --- the control step ---

void cPlayer::ProcessControls(sProcessContext& context, int32_t speed) {
    const bool wasSuppressed = mInputSuppressed != 0;
    mInputSuppressed = (mInputLocked != 0 || context.suppressInput != 0) ? 1 : 0;
    if (mInputSuppressed != 0 && !wasSuppressed) CancelWorldEvents();

    // The tasks learn of the action only while the player may act; the pad
    // words above are posted either way.
    if (IsControlsEnabled()) context.action4 = GetControlLayout().IsJustPressed(kContextAction) ? 1 : 0;
    context.fromPlayer = 1;
    if (context.idleReset != 0) mIdleChoice = 0;
    // Kept for the in-vehicle task, which hands it on while a higher slot
    // holds it back.
    if (context.requestFlag != 0) mStoredRequest = context.requestCode;

    if (context.attackRequest != 0 && mAimHeld == 0) mAimStartFrame = mFrameCounter;
    mAimHeld = context.attackRequest != 0 ? 1 : 0;

    // Without controls the ped does not aim: the attack request is what the
    // ped's step takes its aiming flag and trigger from.
    if (!IsControlsEnabled()) context.attackRequest = 0;
    // An attack asked for on the run is the running blow the on-foot task
    // plays next frame: the pace is the one he ran at up to this frame.
    const bool running = GetVehicle() == nullptr && GetSpeedIndex() >= kRunSpeedIndex;
    mOnFoot.moveState =
        running && context.attackRequest != 0 ? sOnFootState::kMoveRunningBlow : sOnFootState::kMoveStill;
    mFreeMovement = (context.movementLock[0] == 0 && context.movementLock[1] == 0) ? 1 : 0;
    if (context.walk != 0) speed >>= 1;

    cPed::ProcessControls(context, speed);
    SetCameraMode(context.cameraRequest);
    UpdatePlayerCamera(context);
}

// --- aiming ---

// The ped's own aim at a node target comes with the ped's control step;
// until then every request is the player's to serve.
void cPlayer::UpdateAim(sProcessContext& context, cEntity*& target) {
    target = nullptr;
    cEntity* vehicle = GetVehicle();
    const bool fromAngle = context.aimHeadingValid != 0;
    const bool hasAimMode = context.aimModeValid != 0;
    const sFixedVector forward = FromShort(GetForward());

    sFixedVector direction = fromAngle    ? HeadingVector(context.aimHeading)
                             : hasAimMode ? FromShort(GetAimDirection())
                                          : forward;
    sConeQuery query = BuildConeQuery(this, &mRoadContext, GetPosition(), direction, GetSensorRange(*this),
                                      sConeQuery::kPedNearOffset);
    // The request's own entity is never taken.
    const cEntity* subject = context.aimedAt.Get<cEntity>();

    if (context.aimForbid == 0 && IsAlive() && !IsDazed() && IsControlsEnabled()) {
        mSensorCone.Update(query, false, subject, 0, true);
        if (context.cycleTarget != 0) {
            mSensorCone.CycleTarget(query, subject);
        } else {
            if (context.switchTargetRight != 0) mSensorCone.SwitchTarget(query, true, subject);
            if (context.switchTargetLeft != 0) mSensorCone.SwitchTarget(query, false, subject);
        }
    }

    const bool aimsFromVehicle = vehicle != nullptr && HasFlag(kFlagVehicleAim);
    const bool mayAcquire = HasFlag(kFlagMayAcquire) && context.aimForbid == 0;
    const bool acquisitionMode = !(hasAimMode && Contains(kAimModesWithoutAcquisition, context.aimMode));
    if (mayAcquire && ((acquisitionMode && !aimsFromVehicle) || context.aimInsist != 0) && context.acquire != 0) {
        mSensorCone.AcquireTarget(query, subject);
    }

    const bool valid = IsTargetInCone(mSensorCone, 0, query);
    const bool fromTarget = mayAcquire && valid;
    if (fromTarget) {
        target = mSensorCone.GetTarget();
        direction = GetDirectionToTarget(mSensorCone, GetPosition());
        mAimTracking = 1;
    } else {
        direction = fromAngle ? HeadingVector(context.aimHeading) : forward;
    }

    if (aimsFromVehicle && !fromTarget) {
        const auto* car = dynamic_cast<const cVehicle*>(vehicle);
        if (car != nullptr && !car->HasModelFlag4()) {
            const int32_t seat = car->Seats().GetSeatOf(this);
            direction = ToWorld(*car, car->GetSeatDirection(seat));
        } else {
            direction = FromShort(vehicle->GetForward());
        }
    }

    if (vehicle != nullptr) {
        mAimTracking = 0;
    } else if (mAimTracking != 0) {
        const int32_t current = HeadingOf(FromShort(GetAimDirection()));
        const auto difference = static_cast<int16_t>(HeadingOf(direction) - current);
        if (!fromTarget && !fromAngle && std::abs(difference) > kTrackingLimit) {
            mAimTracking = 0;
        } else if (difference / 4 != 0) {
            // A quarter of the way each frame; the last steps land exactly.
            direction = HeadingVector(current + difference / 4);
        }
    }
    SetAimDirection(ToShort(direction));
}

void cPlayer::FireWeaponInDirection(const sFixedVector& direction, int32_t weaponSlot) {
    cWeaponInventory& inventory = GetWeaponInventory();
    const sShortVector savedAim = GetAimDirection();
    const uint8_t savedSlot = inventory.CurrentExtraSlot();
    SetAimDirection({static_cast<int16_t>(direction.x), static_cast<int16_t>(direction.y), 0});
    inventory.SetExtraSlot(static_cast<uint8_t>(weaponSlot));

    // A fresh order: no target, no trigger edges, no projectile timer.
    sWeaponControl order;
    FireExtraWeapon(order);

    SetAimDirection(savedAim);
    inventory.SetExtraSlot(savedSlot);
}

// --- vehicle input ---

void cPlayer::ClearVehicleInput(sPlayerVehicleControl& record) const {
    record.throttle = 0;
    record.vertical = 0;
    record.launch = 0;
    if (!ControlSettings().IsTiltSteeringOn()) record.noTilt = 1;
}

void cPlayer::ReadVehicleInput(sPlayerVehicleControl& record, int32_t& framesSinceSteer) {
    const cPadActions layout = GetControlLayout();
    const iControllerInput& controller = ControllerInput();
    const bool tilt = ControlSettings().IsTiltSteeringOn();
    const bool buttons = !tilt || Contains(kButtonSchemes, controller.ControllerType());
    auto button = [&](int32_t action) { return buttons && layout.IsHeld(action); };
    // Without tilt steering the device's tilt is not read.
    const int32_t tiltX = tilt ? controller.TiltX() : 0;
    const int32_t tiltY = tilt ? controller.TiltY() : 0;

    const bool throttle = layout.IsHeld(kActionThrottle);
    const bool brake = layout.IsHeld(kActionBrake);
    record.throttle = throttle == brake ? 0 : (throttle ? kFixedOne : -kFixedOne);
    // Both together cancel as throttle and ask for the burnout instead, as
    // the game's help tells the player.
    record.launch = throttle && brake ? 1 : 0;

    record.turnRight = 0;
    record.turnLeft = 0;
    if (button(kActionTurnRight) || tiltX > kTiltThreshold) {
        record.turnRight = 1;
    } else if (button(kActionTurnLeft) || tiltX < -kTiltThreshold) {
        record.turnLeft = 1;
    }

    record.steer = 0;
    record.wheelAngle = 0;
    if (button(kActionSteerMinus) || tiltY < -kTiltThreshold) {
        record.steer = -kFixedOne;
        record.wheelAngle = kWheelAngleMinus;
    } else if (button(kActionSteerPlus) || tiltY > kTiltThreshold) {
        record.steer = kFixedOne;
        record.wheelAngle = kWheelAnglePlus;
    }
    record.vertical = layout.IsHeld(kActionDown) ? -kFixedOne : (layout.IsHeld(kActionUp) ? kFixedOne : 0);

    const bool steering = record.steer != 0;
    framesSinceSteer = steering ? 0 : std::min(framesSinceSteer + 1, kMaxFramesSinceSteer);

    record.autoSteer = 0;
    const auto* vehicle = dynamic_cast<const cVehicle*>(GetVehicle());
    if (vehicle != nullptr && !Contains(kUngriddedCategories, vehicle->GetVehicleCategory()) &&
        record.throttle >= 0 && !steering && HasFlag(kFlagGridSteering) && framesSinceSteer >= 0) {
        SteerOntoGrid(record);
    }

    record.lookBack = button(kActionTurnRight) ? -kFixedOne : (button(kActionTurnLeft) ? kFixedOne : 0);
    record.horn = layout.IsHeld(kActionHorn) ? 1 : 0;
    record.action31 = layout.IsJustPressed(kActionVehicle31) ? 1 : 0;
}

namespace {
bool gNeutralBrake = false;
}  // namespace

void cPlayer::SetNeutralBrake(bool on) { gNeutralBrake = on; }

void cPlayer::NeutralVehicleControls(sProcessContext& out) const {
    out.throttle = 0;
    out.steering = 0;
    out.secondAxis = 0;
    if (gNeutralBrake) out.brake = 1;
}

// The pad read into the player's own vehicle record, then handed to the
// frame's control record that the vehicle drives by.
void cPlayer::ApplyVehicleControls(sProcessContext& out, int32_t& steerHold) {
    // The lock counts from the frame it is set; the suppressed byte follows
    // it only in the control step after the tasks. Either way the pad is not
    // read and the vehicle rolls on without throttle.
    if (IsInputLocked() || IsInputSuppressed()) {
        ClearVehicleInput(mVehicleControl);
        out.throttle = 0;
        return;
    }
    ReadVehicleInput(mVehicleControl, steerHold);
    const sPlayerVehicleControl& record = mVehicleControl;
    out.throttle = record.throttle;
    out.leanForward = record.turnRight;
    out.leanBack = record.turnLeft;
    out.steering = record.steer;
    out.launchRequest = record.launch;
    const bool fullLock = record.steer == kFixedOne || record.steer == -kFixedOne;
    out.steeringCompanion = static_cast<int16_t>(record.throttle == 0 && fullLock ? record.steer : 0);
    // Actions 33 and 34 share their buttons with the drive-by action, so
    // the in-vehicle task's own second-axis step, run before, keeps what
    // it asked for.
    if (record.vertical != 0 && out.secondAxis == 0) out.secondAxis = record.vertical;
}

void cPlayer::SteerOntoGrid(sPlayerVehicleControl& record) {
    auto* vehicle = dynamic_cast<cVehicle*>(GetVehicle());
    const sShortVector forward = vehicle->GetForward();
    sFixedVector flat{};
    NormaliseVector2D(flat, {forward.x, forward.y, 0});
    static const int32_t threshold = FixedSin(kGridAngle);

    for (const sCompassAxis& axis : kCompassAxes) {
        const int64_t dot = int64_t{flat.x} * axis.x + int64_t{flat.y} * axis.y;  // 8.24
        if ((dot >> kFixedShift) < threshold) continue;
        int32_t t = static_cast<int32_t>((((dot >> kFixedShift) - threshold) << kFixedShift) / (kFixedOne - threshold));
        t = std::clamp(t, -kFixedOne, kFixedOne);
        const int32_t angle = FixedAcos(t, 0);
        // Positive turns the heading up (clockwise): the axis lies to the
        // right of the vehicle's forward vector.
        const int64_t cross = int64_t{flat.x} * axis.y - int64_t{flat.y} * axis.x;
        const int32_t quarter = angle / 4;
        record.steer = (cross > 0 ? -quarter : quarter) / 4;
        if (dot > kGridSnapDot && !vehicle->IsSnapLocked()) vehicle->SnapToAxis(axis.x, axis.y);
        record.autoSteer = 1;
        return;
    }
}
