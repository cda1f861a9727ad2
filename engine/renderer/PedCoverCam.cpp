/*
 * Holds the camera at a fixed height over the player and swings it round to the cover's heading.
 * Each Update turns the heading first, then tests the view along it, lets the pitch react, and
 * derives the distance behind the player from that pitch.
 */
#include "engine/renderer/PedCoverCam.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kHeadLift = 2 * kFixedOne;
constexpr uint16_t kStartPitch = 55000;
constexpr int32_t kCoverHeight = 27 * kFixedOne;
// Angles have 65536 steps to a turn, so this is 5.625 degrees an update; a quarter turn takes 16.
constexpr int32_t kTurnStep = 1024;

}  // namespace

// A heading above 32767 is stored as negative and comes back through the uint16_t cast in Update:
// 49152 becomes -16384, then 49152 again.
cPedCoverCam::cPedCoverCam(cEntity* player, int32_t coverHeading) : mCoverHeading(static_cast<int16_t>(coverHeading)) {
    SoundManager().SetCameraKind(3);
    SetTarget(player);
    mPitch = kStartPitch;
    mHeading = static_cast<uint16_t>(coverHeading);
}

void cPedCoverCam::SetTarget(cEntity* target) {
    cBaseCam::SetTarget(target);
    if (target == nullptr) return;
    const sFixedVector& t = target->GetPosition();
    mPosition = {t.x, t.y - kHeadLift, t.z};
}

void cPedCoverCam::ResetView(bool, bool useHeading, int32_t heading) {
    const cEntity* target = GetTarget();
    if (useHeading) {
        mHeading = static_cast<uint16_t>(heading);
    } else if (target != nullptr) {
        mHeading = static_cast<uint16_t>(target->GetHeading());
        // Moves the goal along with the heading, or Update would turn straight back. A heading
        // passed in leaves the goal alone, so the camera does swing back from it.
        mCoverHeading = static_cast<int16_t>(mHeading);
    }
}

bool cPedCoverCam::IsViewClear() const {
    const cEntity* target = GetTarget();
    return target == nullptr || IsOverheadViewClear(target->GetPosition(), mHeading, kCoverHeight);
}

void cPedCoverCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    if (!IsCameraTrackingEnabled() && context.cameraOverride == 0) return;
    mRoll = ApproachAngle(mRoll, 0, kTurnStep);
    mHeading = ApproachAngle(mHeading, static_cast<uint16_t>(mCoverHeading), kTurnStep);
    mPitch = SpringOverheadPitch(mPitch, IsViewClear(), mPitchVelocity);
    const sFixedVector& t = target->GetPosition();
    mPosition = PointBehind(t, mHeading, HorizontalDistanceForPitch(mPitch));
    // Replaces the height from PointBehind: only the horizontal distance varies with the pitch.
    mPosition.z = t.z + kCoverHeight;
    cBaseCam::Update(context);
}
