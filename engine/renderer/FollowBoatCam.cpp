/*
 * Places the camera high above and a little behind a boat and eases it along frame by frame.
 * Update turns speed and the boat's height into a distance and a height, lets Swing rotate the
 * horizontal offset when the boat goes astern, has the wanted point checked for sight of the boat,
 * and springs towards it through a collision sweep. The heading is taken last, from the place the
 * camera really reached. Swing mode, swing angle and spring velocity carry over from frame to
 * frame.
 */
#include "engine/renderer/FollowBoatCam.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

// The same angle as kBoatPitch in unsigned form: 53136 - 65536 = -12400, so a reset camera already
// has its driving pitch.
constexpr uint16_t kResetPitch = 53136;  // -68.1 degrees
constexpr int32_t kBoatPitch = -12400;
constexpr int32_t kResetHeight = Units(28);
constexpr int32_t kResetBack = Units(6);
constexpr int32_t kPoseStep = 1024;

constexpr int32_t kLongBoatHalfLength = 36863;  // 9.0
constexpr int32_t kBehind = -Units(6);
constexpr int32_t kMaxHeight = Units(44);
constexpr int32_t kBaseHeight = Units(25);
// Below the sea by more than this the boat takes no height off the view.
constexpr int32_t kSeaDepth = Units(15) / 2;
constexpr int32_t kMaxDepthTerm = Units(3);
constexpr int32_t kMinSpeedTerm = Units(3);
constexpr int32_t kSpeedTermLowBand = 12285;

constexpr int32_t kFastReverse = -32769;  // going astern faster than 8.0
constexpr int32_t kFastForward = Units(8);
constexpr int32_t kSwingBack = 910;
constexpr int32_t kMaxSwing = 0x8000;

constexpr int64_t kSpringGain = 399;
constexpr int64_t kHeightGain = 1474;
constexpr int64_t kSpringDamping = 499;

}  // namespace

cFollowBoatCam::cFollowBoatCam(cEntity* boat) {
    SoundManager().SetCameraKind(2);
    SetTarget(boat);
    // ResetView returns early without a target, so SetTarget has to come first.
    ResetView(false, false, 0);
}

void cFollowBoatCam::ResetView(bool, bool useHeading, int32_t heading) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    mPitch = kResetPitch;
    const sFixedVector& t = target->GetPosition();
    mPosition = PointBack({t.x, t.y, t.z + kResetHeight}, kResetBack, useHeading, heading,
                          target->GetForward());
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}

// The term e, which grows with the square of speed and is held at about 3.0 or more, raises the
// height by e and shortens the distance behind by e / 8. At speed 20.0 and z = 0 the speed term is
// 57792; the capped depth takes off 4 x 12288, leaving 8640, which becomes 12288: 28.0 up and
// 5.625 behind.
cFollowBoatCam::sDistances cFollowBoatCam::ComputeDistances(const cEntity& boat, int32_t speed) {
    if (boat.GetHalfExtents().y > kLongBoatHalfLength) return {kBehind, kMaxHeight};
    const int64_t scaled = static_cast<int64_t>(speed) * 34 / 1024;
    const int64_t speedTerm = 32 * ((scaled * scaled) >> kFixedShift);
    const int32_t z = boat.GetPosition().z;
    const int64_t depth = z <= -kSeaDepth ? 0 : static_cast<int64_t>(z) + kSeaDepth;
    int64_t e = speedTerm - 4 * std::min<int64_t>(depth, kMaxDepthTerm);
    if (e < kSpeedTermLowBand || e == kMinSpeedTerm) e = kMinSpeedTerm;
    return {static_cast<int32_t>(e / 8 + kBehind), static_cast<int32_t>(std::min<int64_t>(e + kBaseHeight, kMaxHeight))};
}

void cFollowBoatCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    if (!MovesThisFrame(context)) {
        if (mBlendFrames >= 1) cBaseCam::Update(context);
        return;
    }

    const sFixedVector t = target->GetPosition();
    const sShortVector forward = target->GetForward();
    const sFixedVector velocity = GetEntityVelocity(*target);
    const int32_t speed = VectorLength(velocity);
    const sDistances distances = ComputeDistances(*target, speed);

    sFixedVector offset = {Mul12(distances.along, forward.x), Mul12(distances.along, forward.y), 0};
    Swing(forward, target->GetRight(), velocity, speed, offset);

    sFixedVector desired = {t.x + offset.x, t.y + offset.y,
                            t.z + distances.height + Mul12(distances.along, forward.z)};
    desired = KeepPointInSight(t, desired);

    // From rest, a gap of 4096 moves x or y by 399 and z by 1474 in the first frame; about 0.12 of
    // the last velocity is added after that.
    auto spring = [](int64_t gain, int32_t difference, int32_t v) {
        return static_cast<int32_t>((gain * difference + kSpringDamping * v) >> kFixedShift);
    };
    mPositionVelocity.x = spring(kSpringGain, desired.x - mPosition.x, mPositionVelocity.x);
    mPositionVelocity.y = spring(kSpringGain, desired.y - mPosition.y, mPositionVelocity.y);
    mPositionVelocity.z = spring(kHeightGain, desired.z - mPosition.z, mPositionVelocity.z);
    const sFixedVector moved = {mPosition.x + mPositionVelocity.x, mPosition.y + mPositionVelocity.y,
                                mPosition.z + mPositionVelocity.z};
    mPosition = SweepAndSlide(mPosition, moved, kCameraSlideRadius, kCameraSlideMask);

    mPitch = ApproachAngle(mPitch, kBoatPitch, kPoseStep);
    mRoll = ApproachAngle(mRoll, 0, kPoseStep);
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());

    cBaseCam::Update(context);
}

void cFollowBoatCam::Swing(const sShortVector& forward, const sShortVector& right, const sFixedVector& velocity,
                           int32_t speed, sFixedVector& offset) {
    const int64_t along = (static_cast<int64_t>(forward.x) * velocity.x + static_cast<int64_t>(forward.y) * velocity.y) >>
                          kFixedShift;
    if (mSwingMode == kSwingBehind) {
        mSwingAngle = 0;
        // Going astern fast swings the view at once, this frame included.
        if (along > kFastReverse) return;
        mSwingMode = kSwingSwinging;
    }
    // Needs both speed ahead and an angle within 5 degrees. The rotation below still runs this
    // frame; the next one zeroes the angle.
    if (along > kFastForward && std::abs(mSwingAngle) <= kSwingBack) mSwingMode = kSwingBehind;

    int32_t angle = mSwingAngle;
    // Zero means no side is chosen yet, so the side the camera stands on decides. The clamps below
    // stop at 1 or -1, which keeps an angle from reaching zero and losing its side while it
    // shrinks.
    if (angle == 0) {
        const sFixedVector t = GetTarget()->GetPosition();
        const int64_t side = static_cast<int64_t>(right.x) * (static_cast<int64_t>(mPosition.x) - t.x) +
                             static_cast<int64_t>(right.y) * (static_cast<int64_t>(mPosition.y) - t.y) +
                             static_cast<int64_t>(right.z) * (static_cast<int64_t>(mPosition.z) - t.z);
        angle = side <= 0 ? -1 : 1;
    }
    // At 8.0 this is 32768 x 60 / 4096 = 480 a frame, about 2.6 degrees.
    const int32_t rate = static_cast<int32_t>(static_cast<int64_t>(speed) * mSwingRate / kFixedOne);
    const int32_t delta = along < 0 ? rate : -rate;
    if (angle > 0) {
        angle = std::clamp(angle + delta, 1, kMaxSwing);
    } else {
        angle = std::clamp(angle - delta, -kMaxSwing, -1);
    }
    // A half turn of 32768 wraps to -32768, the same direction, and goes on from the negative
    // side.
    mSwingAngle = static_cast<int16_t>(angle);
    offset = RotateHorizontal(offset, angle);
}
