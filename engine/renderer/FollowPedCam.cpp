/*
 * Follows a target from above and behind, and tilts to straight down where the usual view is
 * blocked. Each Update moves the pitch first, because MoveStep derives the horizontal distance
 * from it, then turns the heading, springs the position and sweeps the move against the world. The
 * catch-up mode links the steps: ResetView or the context starts it, Update cancels it when the
 * player moves, and TurnHeading ends it once the view is nearly round. A hard reset runs the same
 * MoveStep with full gain and a heading snap.
 */
#include "engine/renderer/FollowPedCam.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kHeadLift = 2 * kFixedOne;
// Phones see less of the world: the camera stays lower (0.72).
constexpr int32_t kPhoneHeightFactor = 2949;

// Tied to kViewProbeAngle: 55000 - 0xC000 = 5848, the angle away from straight down. Changing one
// alone makes the probe test a different view from the one taken.
constexpr uint16_t kFollowPitch = 55000;  // -57.9 degrees
constexpr uint16_t kStraightDown = 0xC000;
// The default view lies behind the target by 24 x |sin 32.1 degrees|.
constexpr int32_t kViewProbeAngle = 5848;
constexpr int32_t kRoofProbeHeight = 100 * kFixedOne;

constexpr uint32_t kMaskView = 0x80002200;
constexpr uint32_t kMaskRoof = 0x80000200;

constexpr int32_t kFovStep = 128;
constexpr int32_t kRollStep = 1024;

// Pitch spring: 0.0974 of the difference (in 4.12) plus 0.4878 of the
// velocity.
constexpr int64_t kPitchGain = 399;
constexpr int64_t kPitchDamping = 1998;
// Position spring damping, 0.222.
constexpr int64_t kPositionDamping = 909;

// Turn divisors or limits in this band ask for a snap to the heading.
constexpr int32_t kSnapLow = 0x7FFF;
constexpr int32_t kSnapHigh = 0x8001;
constexpr int32_t kSnap = 0x7FFF;

// Below this (squared speed >> 12) the target counts as standing.
constexpr int64_t kStandingSpeedSquared = 40;
constexpr int32_t kAboutFaceTurn = 31859;  // 175 degrees
constexpr int32_t kWideTurn = 21847;       // 120 degrees
constexpr int32_t kWideTurnHeld = 21846;
constexpr int32_t kSmoothCatchUpBand = 3640;
// A catch-up ends once its turn steps are this small.
constexpr int32_t kCatchUpDone = 39;

// The camera looks towards the target when the cosine passes 0.9 and both
// directions are longer than about 0.1.
constexpr int64_t kMinDirectionLength = 410;

constexpr int32_t kPulledInDistance = kFixedOne;

int32_t DefaultViewDistance() {
    return static_cast<int32_t>((24 * static_cast<int64_t>(kFixedOne) * std::abs(FixedSin(kViewProbeAngle))) >>
                                kFixedShift);
}

bool IsSnap(int32_t value) { return value >= kSnapLow && value <= kSnapHigh; }

sFixedVector Above(const sFixedVector& p, int32_t height) { return {p.x, p.y, p.z + height}; }


bool IsPlayerEntity(const cEntity& entity) { return IsPlayerTypeId(entity.GetTypeId()); }

}  // namespace

// The height is set in the initialiser list because SetTarget already uses it to place the camera.
cFollowPedCam::cFollowPedCam(cEntity* target, int32_t distance)
    : mFollowHeight(IsPhoneIdiom() ? Mul12(distance, kPhoneHeightFactor) : distance) {
    SoundManager().SetCameraKind(5);
    SetTarget(target);
    if (target != nullptr) mSmoothedTarget = target->GetPosition();
    ResetView(false, false, 0);
}

void cFollowPedCam::SetTarget(cEntity* target) {
    cBaseCam::SetTarget(target);
    if (target == nullptr) return;
    const sFixedVector& t = target->GetPosition();
    mPosition = {t.x, t.y - kHeadLift, t.z + mFollowHeight};
}

void cFollowPedCam::SetHeightAndPitch(int32_t followHeight, int32_t pitch) {
    mFollowHeight = followHeight;
    mPitch = static_cast<uint16_t>(pitch);
}

// Tests the view the camera wants, not the place it is in: from 2.0 above the target to a point
// about 12.8 behind it along mHeading. Both mHeading and mSmoothedTarget have to be current before
// the call.
bool cFollowPedCam::IsViewClear() const {
    sFixedVector viewpoint = PointBehind(mSmoothedTarget, mHeading, DefaultViewDistance());
    viewpoint.z = mSmoothedTarget.z + mFollowHeight + kHeadLift;
    return !CollisionWorld().TestSegment(Above(mSmoothedTarget, kHeadLift), viewpoint, kMaskView);
}

void cFollowPedCam::ResetView(bool smooth, bool useHeading, int32_t heading) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    const sFixedVector t = target->GetPosition();
    mSmoothedTarget = t;
    // A smooth reset just starts the catch-up; the turning itself is spread over the following
    // Updates.
    if (smooth) {
        mCatchUpMode = kCatchUpSmooth;
        return;
    }
    mPitch = kFollowPitch;
    const int32_t distance = DefaultViewDistance();
    mPosition = PointBack(t, distance, useHeading, heading, target->GetForward());
    mPosition.z = t.z + mFollowHeight + kHeadLift;
    const sProcessContext noInput(0);
    // Gain 1.0 closes the whole horizontal gap in one step. Height uses twice the gain and would
    // overshoot if z had not been put at its wanted value above.
    MoveStep({kFixedOne, kSnap, kSnap}, noInput, useHeading, heading);
    cBaseCam::Update(CameraStepContext());
    // Has to follow MoveStep, which sets the heading the probe uses. Nothing swept this jump, so a
    // blocked view brings the camera in to 1.0 from the target, at the same height.
    if (!IsViewClear()) {
        const sFixedVector towards = HorizontalDirection(t, mPosition);
        mPosition.x = t.x + Mul12(towards.x, kPulledInDistance);
        mPosition.y = t.y + Mul12(towards.y, kPulledInDistance);
    }
}

void cFollowPedCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    const bool targetIsPlayer = IsPlayerEntity(*target);
    if (targetIsPlayer) {
        const cPlayer* player = PlayerTable().Get(target->GetPlayerIndex());
        if (player != nullptr && player->CameraFollow() == 0) return;
    }
    const bool tracking = IsCameraTrackingEnabled();
    if (!tracking && mCatchUpMode == kCatchUpNone) {
        if (mBlendFrames >= 1) cBaseCam::Update(context);
        return;
    }

    const uint16_t fov = ApproachAngle(mHalfFov, kDefaultHalfFov, kFovStep);
    if (fov != mHalfFov) SetHalfFov(fov);
    mRoll = ApproachAngle(mRoll, 0, kRollStep);

    bool clearOrRoof = false;
    const int32_t pitchTarget = ChoosePitchTarget(clearOrRoof);
    const int32_t difference = static_cast<int16_t>(pitchTarget - mPitch);
    // mPitchVelocity carries 12 extra fraction bits, so the gain is not shifted here. A difference
    // of -5848 from rest gives -2333352, a first step of -570.
    mPitchVelocity = static_cast<int32_t>(kPitchGain * difference + ((kPitchDamping * mPitchVelocity) >> kFixedShift));
    mPitch = static_cast<uint16_t>(mPitch + (mPitchVelocity >> kFixedShift));

    const sFixedVector t = target->GetPosition();
    // Compared before mSmoothedTarget is overwritten below; while tracking it still holds the
    // position of the previous update.
    const bool targetMoved = mSmoothedTarget.x != t.x || mSmoothedTarget.y != t.y || mSmoothedTarget.z != t.z;
    if (mCatchUpMode != kCatchUpNone && targetIsPlayer && !IsPlayerInputLocked(target->GetPlayerIndex()) &&
        targetMoved) {
        mCatchUpMode = kCatchUpNone;
    }
    // Comes after the cancel above, so an override still in the context applies again at once. The
    // larger value wins.
    mCatchUpMode = std::max(mCatchUpMode, context.cameraOverride);
    if (tracking) mSmoothedTarget = t;

    sMoveParameters parameters;
    // Each row is gain, turn divisor and turn limit. Catching up follows at 0.4 and may turn 15
    // degrees a frame; the others follow at 0.2 with 5, 0.55 and 1.65 degrees, before TurnHeading
    // adjusts them.
    if ((context.moveInput != 0 && context.secondMove == 0) || mCatchUpMode != kCatchUpNone) {
        parameters = {1638, 10, 2730};
    } else if (context.strafe != 0) {
        parameters = {819, 5, 910};
    } else if (clearOrRoof) {
        parameters = {819, 2, 100};
    } else {
        parameters = {819, 3, 300};
    }

    const sFixedVector old = mPosition;
    MoveStep(parameters, context, false, 0);
    bool contact = false;
    mPosition = SweepAndSlide(old, mPosition, kCameraSlideRadius, kCameraSlideMask, &contact);
    if (contact) ResolveOcclusion();
    cBaseCam::Update(context);
}

// A blocked view keeps the usual pitch if the camera looks towards the target and something lies
// within 100.0 above its head; otherwise it goes straight down. Update also uses the flag to pick
// the slowest turning.
int32_t cFollowPedCam::ChoosePitchTarget(bool& clearOrRoof) const {
    clearOrRoof = true;
    if (IsViewClear()) return kFollowPitch;
    if (LooksTowardsTarget() &&
        CollisionWorld().TestSegment(Above(mSmoothedTarget, kHeadLift),
                                     Above(mSmoothedTarget, kHeadLift + kRoofProbeHeight), kMaskRoof)) {
        return kFollowPitch;
    }
    clearOrRoof = false;
    return kStraightDown;
}

// A cosine of 0.9 allows about 26 degrees to either side. A camera within about 0.1 of straight
// above has no usable direction and gives false, so a blocked view then tilts down even under a
// roof.
bool cFollowPedCam::LooksTowardsTarget() const {
    const int64_t ax = static_cast<int64_t>(mSmoothedTarget.x) - mPosition.x;
    const int64_t ay = static_cast<int64_t>(mSmoothedTarget.y) - mPosition.y;
    const int64_t fx = FixedSin(mHeading);
    const int64_t fy = FixedCos(mHeading);
    const auto lengthA = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(ax * ax + ay * ay)));
    const auto lengthF = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(fx * fx + fy * fy)));
    if (lengthA <= kMinDirectionLength || lengthF <= kMinDirectionLength) return false;
    // Both in 4.12: the dot product over the lengths, against 0.9.
    return (ax * fx + ay * fy) * 10 > 9 * lengthA * lengthF;
}

// The heading turns first because the wanted point lies behind the target along the new heading.
// The move ignores the world, which is why Update keeps the old position and sweeps from it.
void cFollowPedCam::MoveStep(const sMoveParameters& parameters, const sProcessContext& context, bool custom,
                             int32_t customHeading) {
    TurnHeading(parameters.turnDivisor, parameters.turnLimit, context, custom, customHeading);
    sFixedVector desired = PointBehind(mSmoothedTarget, mHeading, HorizontalDistanceForPitch(mPitch));
    desired.z = mSmoothedTarget.z + mFollowHeight + kHeadLift;
    const int64_t gain = parameters.gain;
    auto spring = [](int64_t g, int32_t difference, int32_t velocity) {
        return static_cast<int32_t>(((g * difference) >> kFixedShift) + ((kPositionDamping * velocity) >> kFixedShift));
    };
    mPositionVelocity.x = spring(gain, desired.x - mPosition.x, mPositionVelocity.x);
    mPositionVelocity.y = spring(gain, desired.y - mPosition.y, mPositionVelocity.y);
    mPositionVelocity.z = spring(2 * gain, desired.z - mPosition.z, mPositionVelocity.z);
    mPosition.x += mPositionVelocity.x;
    mPosition.y += mPositionVelocity.y;
    mPosition.z += mPositionVelocity.z;
}

void cFollowPedCam::TurnHeading(int32_t divisor, int32_t limit, const sProcessContext& context, bool custom,
                                int32_t customHeading) {
    const cEntity& target = *GetTarget();
    // Tested before the limit is scaled, since 0x7FFF x 2 / 3 would fall outside the band. A snap
    // also ends any catch-up.
    if (IsSnap(divisor) || IsSnap(limit)) {
        mHeading = static_cast<uint16_t>(custom ? customHeading : target.GetHeading());
        mCatchUpMode = kCatchUpNone;
        return;
    }
    // Turns are gentler while the player steers.
    if (!IsPlayerInputLocked(PlayerTable().CurrentIndex())) limit = limit * 2 / 3;
    if (custom) mHeading = static_cast<uint16_t>(customHeading);

    const sFixedVector v = GetEntityVelocity(target);
    const int64_t speedSquared = (static_cast<int64_t>(v.x) * v.x + static_cast<int64_t>(v.y) * v.y +
                                  static_cast<int64_t>(v.z) * v.z) >>
                                 kFixedShift;
    // Below a speed of about 0.1 the target can turn on the spot without taking the view round,
    // unless a catch-up is running.
    if (speedSquared < kStandingSpeedSquared && mCatchUpMode == kCatchUpNone) return;

    int32_t d = static_cast<int16_t>(DesiredHeading(target, context) - mHeading);
    switch (mCatchUpMode) {
        case kCatchUpNone:
            if (std::abs(d) >= kAboutFaceTurn) {
                // Which way round is undecided: creep until it is.
                mHeading = static_cast<uint16_t>(mHeading + (d > 0 ? 1 : -1));
                return;
            }
            break;
        case kCatchUpWide:
            if (std::abs(d) >= kWideTurn) {
                // Keeps the first direction while the gap is 120 degrees or more: if d flips from
                // 30000 to -32000 as the target turns, the view carries on the same way instead of
                // turning back.
                if (mTurnLock == 0) mTurnLock = d > 0 ? 1 : 2;
                d = mTurnLock == 1 ? kWideTurnHeld : -kWideTurnHeld;
            } else {
                mTurnLock = 0;
            }
            limit /= 2;
            divisor = divisor * 3 / 2;
            break;
        default:
            if (std::abs(d) / 8 > kSmoothCatchUpBand) {
                limit *= 2;
                // Reached above about 160 degrees. Update passes a divisor of 10 for every
                // catch-up, which becomes 2; a starting value below 4 would become 0 and divide by
                // zero below.
                divisor /= 4;
            }
            break;
    }
    int32_t step = std::abs(d) > divisor ? d / divisor : d;
    step = std::clamp(step, -limit, limit);
    // With a divisor of 10 this ends the catch-up within 399 of the wanted heading, about 2
    // degrees; with the wide mode's 15, within 599.
    if (mCatchUpMode != kCatchUpNone && std::abs(step) <= kCatchUpDone) mCatchUpMode = kCatchUpNone;
    mHeading = static_cast<uint16_t>(mHeading + step);
}

// While tracking with movement input, aiming goes before the walking direction. The result needs
// no wrapping, as the caller casts the difference to 16 bits.
int32_t cFollowPedCam::DesiredHeading(const cEntity& target, const sProcessContext& context) const {
    if (IsCameraTrackingEnabled() && context.moveInput != 0) {
        if (context.aim != 0) return context.aimAngle;
        if (const auto* ped = dynamic_cast<const cPed*>(&target)) {
            const sMoveDirection& direction = ped->GetDesiredDirection();
            return HeadingOfDirection(direction.x, direction.y);
        }
        const sShortVector f = target.GetForward();
        return HeadingOfDirection(f.x, f.y);
    }
    return target.GetHeading();
}
