/*
 * Keeps a damped camera behind a vehicle and decides when it may leave that place. Update picks a
 * forward direction, gets distance and height from ComputeDistances, lets Swing change the offset
 * and the mode, then springs the position towards the result and turns pitch, roll and heading.
 * The distance is worked out before Swing runs, so a change to the reverse view shows one frame
 * later. Reverse and hold counters belong to each camera, while the heading snap is one counter
 * shared by all car cameras.
 */
#include "engine/renderer/FollowCarCam2.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/MissionState.h"
#include "engine/core/Process.h"
#include "engine/peds/Player.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"
#include "platform/base/EnginePlatform.h"

namespace {

int32_t gHeadingSnapFrames = 0;

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

// Equals kDrivePitch in unsigned form: 54500 - 65536 = -11036, so the pitch needs no correction
// after a reset.
constexpr uint16_t kResetPitch = 54500;  // -60.6 degrees
constexpr int32_t kDrivePitch = -11036;
constexpr int32_t kResetBack = Units(10);
constexpr int32_t kPhoneHeight = Units(28);
constexpr int32_t kTabletHeight = Units(35);
// Buses and trucks: a fixed view from far up.
constexpr int32_t kLongVehicleHalfLength = 22117;  // 5.4
constexpr int32_t kLongBack = Units(10);
constexpr int32_t kMaxHeight = Units(42);
// The height lift of fast driving over high ground.
constexpr int32_t kLiftSpeedStart = Units(20);
constexpr int32_t kLiftSpeedRange = Units(70);
constexpr int32_t kLiftBase = Units(2);
constexpr int32_t kMaxLift = Units(2);
// Below this speed a new camera starts in swing mode.
constexpr int32_t kSwingStartSpeed = 41;

constexpr int32_t kFovStep = 128;
// The view-reset control: swing behind, hold for a while, snap the heading.
constexpr int16_t kResetSwingAngle = 0x3FFF;
constexpr int8_t kResetHold = 21;
constexpr int32_t kResetSnapFrames = 30;
constexpr int8_t kHoldLimit = 100;
constexpr int8_t kHolding = 21;

constexpr int32_t kFastReverse = -32769;  // reversing faster than 8.0
constexpr int32_t kFastForward = Units(8);
constexpr int8_t kReverseFramesToSwing = 31;
constexpr int32_t kSwingBack = 910;  // 5 degrees
constexpr int32_t kHoldSwingFactor = 100;
constexpr int32_t kMaxSwing = 0x8000;

constexpr int64_t kSpringGain = 400;
constexpr int64_t kSpringDamping = 500;
constexpr int64_t kHeightGain = 410;  // 0.1 of the spring
constexpr int32_t kSlowSpeed = Units(6);
constexpr int32_t kSnapStep = 0x4000;


int32_t DeviceHeight() { return IsPhoneIdiom() ? kPhoneHeight : kTabletHeight; }

}  // namespace

int32_t CarCameraHeadingSnapFrames() { return gHeadingSnapFrames; }

void ResetCarCameraHeadingSnap() { gHeadingSnapFrames = 0; }

cFollowCarCam2::cFollowCarCam2(cEntity* vehicle) {
    // The helicopter rotor sounds only behind this camera.
    SoundManager().SetCameraKind(0);
    SetTarget(vehicle);
    // Swing mode with an angle of 0 makes Swing take its first angle from where the camera
    // actually stands.
    if (vehicle != nullptr && VectorLength(GetEntityVelocity(*vehicle)) < kSwingStartSpeed) {
        mSwingMode = kSwingSwinging;
    }
    ResetView(false, false, 0);
}

void cFollowCarCam2::ResetView(bool, bool useHeading, int32_t heading) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    mPitch = kResetPitch;
    const sFixedVector& t = target->GetPosition();
    mPosition = PointBack({t.x, t.y, t.z + DeviceHeight()}, kResetBack, useHeading, heading,
                          target->GetForward());
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}

// Speed raises the height by a and shortens the distance by a / 2, with a growing as the square of
// speed. At 20.0 with setting 0, a is 13545: on a phone 31.3 up and 8.3 back. Each step of the
// setting shortens the distance by about 5 percent of a / 2 more. Without a player at the wheel,
// setting 0 and swing on apply.
cFollowCarCam2::sDistances cFollowCarCam2::ComputeDistances(const cEntity& vehicle, int32_t speed) const {
    const int64_t scaled = static_cast<int64_t>(speed) * 34 / 1024;
    const int64_t squared = (scaled * scaled) >> kFixedShift;
    const int32_t a = static_cast<int32_t>((Units(15) / 2 * squared) >> kFixedShift);
    if (vehicle.GetHalfExtents().y > kLongVehicleHalfLength) return {kLongBack, kMaxHeight, true};

    int32_t setting = 0;
    bool swing = true;
    const cEntity* driver = vehicle.GetDriver();
    if (driver != nullptr && IsPlayerTypeId(driver->GetTypeId())) {
        // A player's own settings; without the player object, the settings'
        // defaults (nearest, no swing).
        const cPlayer* player = PlayerTable().Get(driver->GetPlayerIndex());
        setting = player != nullptr ? player->DrivingCamera() : 0;
        swing = player != nullptr && player->DrivingCameraSwing() != 0;
    }
    int32_t lift = 0;
    if (!MissionState().IsMissionRunning()) {
        const int64_t over = std::clamp(speed - kLiftSpeedStart, 0, kLiftSpeedRange);
        const int64_t fraction = over * kFixedOne / kLiftSpeedRange;
        // At speed 55.0, halfway through the range, and z = 5.0 this is half of 3.0, so lift is
        // 1.5. The result below takes 12 times that off the height and 6 times off the distance.
        const int64_t raised = (fraction * (static_cast<int64_t>(vehicle.GetPosition().z) - kLiftBase)) >> kFixedShift;
        lift = static_cast<int32_t>(std::clamp<int64_t>(raised, 0, kMaxLift));
    }
    const int32_t height = std::min(a - 12 * lift + DeviceHeight(), kMaxHeight);
    const int32_t back = kResetBack - 6 * lift - Mul12(kFixedOne + 204 * setting, a / 2);
    return {back, height, swing};
}

void cFollowCarCam2::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    // A hold count above zero keeps the camera moving on frames that would otherwise be skipped.
    if (!MovesThisFrame(context) && mHoldCounter == 0) {
        if (mBlendFrames >= 1) cBaseCam::Update(context);
        return;
    }

    const uint16_t fov = ApproachAngle(mHalfFov, kDefaultHalfFov, kFovStep);
    if (fov != mHalfFov) SetHalfFov(fov);

    const sFixedVector t = target->GetPosition();
    sShortVector forward = target->GetForward();
    if (context.carViewReset != 0 && context.cameraOverride != sProcessContext::kOverrideForce) {
        // While the control is set, the line from the camera to the car replaces the car's forward
        // axis, so the offset keeps the camera on its present side. Afterwards behind mode uses
        // the car's own axis again.
        const sFixedVector towards = HorizontalDirection(mPosition, t);
        forward = {static_cast<int16_t>(towards.x), static_cast<int16_t>(towards.y), 0};
        mSwingMode = kSwingBehind;
        mSwingAngle = kResetSwingAngle;
        mHoldCounter = kResetHold;
        gHeadingSnapFrames = kResetSnapFrames;
    } else if (mSwingMode == kSwingBehind) {
        mSwingAngle = 0;
    }
    bool snapHeading = false;
    if (gHeadingSnapFrames > 0) {
        // The reset above sets 30 before this test, so the reset frame is itself the first to
        // snap.
        --gHeadingSnapFrames;
        snapHeading = true;
    }

    const sFixedVector velocity = GetEntityVelocity(*target);
    const int32_t speed = VectorLength(velocity);
    const sDistances distances = ComputeDistances(*target, speed);
    // With the swing setting off, the reverse view adds half the speed to the distance: 5.0 more
    // at 10.0.
    const int32_t back = mSwingMode == kSwingReverseView && !distances.swing ? -distances.back - speed / 2
                                                                              : -distances.back;
    sFixedVector offset = {Mul12(back, forward.x), Mul12(back, forward.y), Mul12(back, forward.z)};

    // Counted before Swing reads it, so the 21st override frame already holds. The cap of 100
    // keeps the count within int8_t.
    if (context.cameraOverride != 0) mHoldCounter = std::min<int8_t>(mHoldCounter + 1, kHoldLimit);
    Swing(context, forward, target->GetRight(), velocity, speed, distances.swing, offset);
    const bool holding = mHoldCounter >= kHolding;

    sFixedVector desired;
    // A standing car that is not held leaves the camera on the side it is on; just distance and
    // height are corrected, so a view that has swung round stays there when the car stops.
    if (speed == 0 && !holding) {
        const sFixedVector away = HorizontalDirection(t, mPosition);
        desired = {t.x + Mul12(distances.back, away.x), t.y + Mul12(distances.back, away.y), t.z + distances.height};
    } else {
        desired = {t.x + offset.x, t.y + offset.y, t.z + distances.height + offset.z};
    }
    desired = KeepPointInSight(t, desired);

    auto spring = [](int32_t difference, int32_t v) {
        return static_cast<int32_t>((kSpringGain * difference + kSpringDamping * v) >> kFixedShift);
    };
    mPositionVelocity.x = spring(desired.x - mPosition.x, mPositionVelocity.x);
    mPositionVelocity.y = spring(desired.y - mPosition.y, mPositionVelocity.y);
    const int64_t dz = static_cast<int64_t>(desired.z) - mPosition.z;
    // Height follows at a tenth of the horizontal gain: a gap of 4096 from rest gives 40, against
    // 400 for x and y. The difference is multiplied by both gains before the shift, so less is
    // lost to rounding.
    mPositionVelocity.z = static_cast<int32_t>(
        ((kSpringGain * kHeightGain * dz) >> (2 * kFixedShift)) + ((kSpringDamping * mPositionVelocity.z) >> kFixedShift));
    const sFixedVector moved = {mPosition.x + mPositionVelocity.x, mPosition.y + mPositionVelocity.y,
                                mPosition.z + mPositionVelocity.z};
    mPosition = SweepAndSlide(mPosition, moved, kCameraSlideRadius, kCameraSlideMask);

    // Below 6.0 the turning slows with the car: the pitch step is 64 at rest, 544 at 3.0 and 1024
    // from 6.0 up, and the heading step goes from 64 to 1820, or 10 degrees. A hold turns at the
    // full rate at any speed.
    const int64_t k = speed < kSlowSpeed && !holding ? static_cast<int64_t>(speed) * kFixedOne / kSlowSpeed : kFixedOne;
    const auto poseStep = static_cast<int32_t>(((k * 15) >> 6) + 64);
    mPitch = ApproachAngle(mPitch, kDrivePitch, poseStep);
    mRoll = ApproachAngle(mRoll, 0, poseStep);
    const int32_t headingStep = snapHeading ? kSnapStep : static_cast<int32_t>(((k * 439) >> 10) + 64);
    mHeading = ApproachAngle(mHeading, GetHeadingToTarget(), headingStep);

    cBaseCam::Update(context);
}

void cFollowCarCam2::Swing(const sProcessContext& context, const sShortVector& forward, const sShortVector& right,
                           const sFixedVector& velocity, int32_t speed, bool swingSetting, sFixedVector& offset) {
    const int64_t along = (static_cast<int64_t>(forward.x) * velocity.x + static_cast<int64_t>(forward.y) * velocity.y) >>
                          kFixedShift;
    const bool returns = along > kFastForward && std::abs(mSwingAngle) <= kSwingBack;
    if (mSwingMode == kSwingBehind) {
        // Drops the count in every behind frame without an override, a count just set by the view
        // reset included.
        if (context.cameraOverride == 0) mHoldCounter = 0;
        if (along <= kFastReverse) {
            // The frames must be consecutive, as a slower one zeroes the count. This frame returns
            // with the offset untouched, so the swing starts in the next.
            if (++mReverseFrames >= kReverseFramesToSwing) mSwingMode = swingSetting ? kSwingSwinging : kSwingReverseView;
        } else {
            mReverseFrames = 0;
        }
        return;
    }
    if (mSwingMode == kSwingReverseView) {
        if (returns) mSwingMode = kSwingBehind;
        return;
    }
    if (returns) mSwingMode = kSwingBehind;

    const bool holding = mHoldCounter >= kHolding;
    const sFixedVector t = GetTarget()->GetPosition();
    const sFixedVector fromTarget = {mPosition.x - t.x, mPosition.y - t.y, mPosition.z - t.z};
    const int32_t backwardHeading = HeadingOfDirection(-forward.x, -forward.y);
    int32_t angle = mSwingAngle;
    if (angle == 0) {
        // Starting from the camera's real place avoids a jump on entering swing mode. The 16-bit
        // cast picks the shorter way round: 200 - 65000 becomes 736.
        angle = static_cast<int16_t>(backwardHeading - HeadingOfDirection(fromTarget.x, fromTarget.y));
        if (angle == 0) {
            const int64_t side = static_cast<int64_t>(right.x) * fromTarget.x + static_cast<int64_t>(right.y) * fromTarget.y +
                                 static_cast<int64_t>(right.z) * fromTarget.z;
            angle = side <= 0 ? 1 : -1;
        }
    }
    // 600 a frame at 10.0, and 0 at rest. A hold uses 6000 instead, so it also works behind a
    // standing car and undoes a half turn in 6 frames.
    const int32_t rate = static_cast<int32_t>(static_cast<int64_t>(mSwingRate) * speed / kFixedOne);
    // Towards behind the car while it drives forward or the view is held,
    // further round while it reverses.
    int32_t delta = holding ? -kHoldSwingFactor * mSwingRate : (along >= 0 ? -rate : rate);
    if (angle > 0) {
        angle = std::clamp(angle + delta, 1, kMaxSwing);
    } else {
        angle = std::clamp(angle - delta, -kMaxSwing, -1);
    }
    mSwingAngle = static_cast<int16_t>(angle);
    offset = RotateHorizontal(offset, angle);

    // The hold outlasts the override until the offset is within 5 degrees of straight behind. The
    // mode is not changed here.
    if (holding && context.cameraOverride == 0 &&
        std::abs(static_cast<int16_t>(HeadingOfDirection(offset.x, offset.y) - backwardHeading)) <= kSwingBack) {
        mHoldCounter = 0;
    }
}
