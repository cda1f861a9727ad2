/*
 * Keeps an overhead camera circling its target, at a fixed height and a distance derived from the
 * pitch. Each update works the roll and pitch first, then turns and places the camera, then hands
 * over to the base camera. Placement rests on the target, mHeading and mPitch; the old position
 * only decides whether the heading may turn.
 */
#include "engine/renderer/MatrixCam.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kHeadLift = 2 * kFixedOne;
constexpr uint16_t kStartPitch = 55000;
constexpr int32_t kOrbitHeight = 17 * kFixedOne;
constexpr int32_t kResetBack = 30 * kFixedOne;
constexpr int32_t kResetOrbit = 0x7FFF;
constexpr int32_t kOrbitPerFrame = 728;  // 4 degrees
// Closer than this the camera is over the target and has no side to orbit.
constexpr int64_t kMinOrbitDistance = kFixedOne;
constexpr int32_t kRollStep = 1024;


}  // namespace

cMatrixCam::cMatrixCam(cEntity* player) {
    SoundManager().SetCameraKind(4);
    SetTarget(player);
    mPitch = kStartPitch;
}

void cMatrixCam::SetTarget(cEntity* target) {
    cBaseCam::SetTarget(target);
    if (target == nullptr) return;
    const sFixedVector& t = target->GetPosition();
    // Two units off in y, so the next Orbit has a side to turn from while the target stays put.
    mPosition = {t.x, t.y - kHeadLift, t.z};
}

void cMatrixCam::ResetView(bool, bool useHeading, int32_t heading) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    const sFixedVector& t = target->GetPosition();
    mPosition = PointBack(t, kResetBack, useHeading, heading, target->GetForward());
    // The position set above only feeds Orbit's distance test; Orbit then places the camera
    // afresh.
    Orbit(kResetOrbit);
    cBaseCam::Update(CameraStepContext());
}

bool cMatrixCam::IsViewClear() const {
    const cEntity* target = GetTarget();
    return target == nullptr || IsOverheadViewClear(target->GetPosition(), mHeading, kOrbitHeight);
}

// Needs a target: the callers check for null. The heading wraps at 16 bits, so 65000 + 728 becomes
// 192.
void cMatrixCam::Orbit(int32_t angle) {
    const sFixedVector& t = GetTarget()->GetPosition();
    const int64_t dx = static_cast<int64_t>(mPosition.x) - t.x;
    const int64_t dy = static_cast<int64_t>(mPosition.y) - t.y;
    if (dx * dx + dy * dy >= kMinOrbitDistance * kMinOrbitDistance) mHeading = static_cast<uint16_t>(mHeading + angle);
    mPosition = PointBehind(t, mHeading, HorizontalDistanceForPitch(mPitch));
    mPosition.z = t.z + kOrbitHeight;
}

void cMatrixCam::Update(const sProcessContext& context) {
    if (GetTarget() == nullptr) return;
    if (!IsCameraTrackingEnabled() && context.cameraOverride == 0) return;
    mRoll = ApproachAngle(mRoll, 0, kRollStep);
    // Must precede Orbit, which takes its distance from mPitch.
    mPitch = SpringOverheadPitch(mPitch, IsViewClear(), mPitchVelocity);
    Orbit(kOrbitPerFrame);
    cBaseCam::Update(context);
}
