/*
 * Turns a look-at point or entity into heading and pitch, at construction unless the given angles
 * are kept, and again on updates while no blend runs. The looking constructors delegate to the
 * plain one, so the position is in place before the aim is worked out from it. An update aims
 * first and then runs the base update on the fresh angles.
 */
#include "engine/renderer/StaticCam.h"

#include "engine/core/Entity.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"

namespace {

// The aim's pitch is the arctangent scaled by 12868/16384.
constexpr int64_t kPitchScale = 12868;
constexpr int64_t kPitchScaleDivisor = 16384;

}  // namespace

cStaticCam::cStaticCam(const sFixedVector& position, const sFixedVector& lookAt, bool keepAngles,
                       int32_t pitch, int32_t heading)
    : cStaticCam(position, pitch, heading) {
    mLookAt = lookAt;
    mLookFlag = 1;
    if (!keepAngles) Aim();
}

cStaticCam::cStaticCam(const sFixedVector& position, cEntity& target, bool keepAngles,
                       int32_t pitch, int32_t heading)
    : cStaticCam(position, pitch, heading) {
    SetTarget(&target);
    mLookAt = target.GetPosition();
    mLookFlag = 1;
    if (!keepAngles) Aim();
}

cStaticCam::cStaticCam(const sFixedVector& position, int32_t pitch, int32_t heading)
    : mAnchor(position) {
    mPosition = position;
    mPitch = static_cast<uint16_t>(pitch);
    mHeading = static_cast<uint16_t>(heading);
}

void cStaticCam::Aim() {
    if (mLookFlag == 0) return;
    const cEntity* target = GetTarget();
    const sFixedVector ref = target != nullptr ? target->GetPosition() : mLookAt;
    // Widened because the squares below soon pass 32 bits: a distance of 100000 already does.
    const int64_t dx = static_cast<int64_t>(ref.x) - mPosition.x;
    const int64_t dy = static_cast<int64_t>(ref.y) - mPosition.y;
    mHeading = static_cast<uint16_t>(
        HeadingOfDirection(static_cast<int32_t>(dx), static_cast<int32_t>(dy)));
    const int32_t horizontal =
        static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    const int32_t drop = mPosition.z - ref.z;
    // The negated pitch wraps into 16 bits: an angle of 1000 scales to 785 and is stored as 64751.
    const int64_t angle = FixedAtan2(drop, horizontal);
    // Division truncates, so the scaled angle rounds towards zero.
    mPitch = static_cast<uint16_t>(-(angle * kPitchScale / kPitchScaleDivisor));
}

void cStaticCam::Update(const sProcessContext& context) {
    // While a blend runs it owns the angles.
    if (mBlendFrames < 1 && MovesThisFrame(context)) Aim();
    cBaseCam::Update(context);
}

void cStaticCam::TakeOverAsSequence(const cBaseCam& previous, int32_t frames) {
    if (frames != 1) {
        cBaseCam::TakeOverFrom(previous, frames);
        return;
    }
    // Two frames record the deltas; one of them is left to run.
    cBaseCam::TakeOverFrom(previous, 2);
    // Being 1 and not 0, this keeps the next Update from aiming over the blend's last step.
    mBlendFrames = 1;
}
