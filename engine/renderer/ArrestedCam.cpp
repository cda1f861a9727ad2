#include "engine/renderer/ArrestedCam.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/world/CollisionWorld.h"

namespace {

constexpr int32_t kStraightDown = 0xC000;
constexpr int32_t kStartHeight = 10 * kFixedOne;  // over the ground
constexpr int32_t kTopHeight = 100 * kFixedOne;
constexpr int32_t kRiseRange = kTopHeight - kStartHeight;
constexpr int32_t kDriftStep = 1228;  // 0.3
constexpr int32_t kRiseStep = 2048;   // 0.5
// Over the rise the half FOV loses 64080/65536 of a 4.12 unit of angle.
constexpr int64_t kFovNarrowing = 64080;
constexpr int32_t kFovNarrowingShift = 16;

}  // namespace

// It starts 10.0 over the ground below the target, where its rise and the
// narrowing of its view count from; the ground is probed from above the
// target, so a target standing on it still finds it.
cArrestedCam::cArrestedCam(cEntity& target) {
    SetTarget(&target);
    const sFixedVector& t = target.GetPosition();
    const sContact ground = CollisionWorld().GetGroundAt({t.x, t.y, t.z + kStartHeight}, 0);
    mPosition = {t.x, t.y, ground.point.z + kStartHeight};
    mPitch = static_cast<uint16_t>(kStraightDown);
}

void cArrestedCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    const sFixedVector& t = target->GetPosition();
    mPosition.x = ApproachValue(mPosition.x, t.x, kDriftStep);
    mPosition.y = ApproachValue(mPosition.y, t.y, kDriftStep);
    mHeading = static_cast<uint16_t>(target->GetHeading());
    if (mPosition.z < kTopHeight) mPosition.z = std::min(mPosition.z + kRiseStep, kTopHeight);
    // Rise progress, 4.12: 0 at 10.0, 1.0 at 100.0.
    const int64_t rise =
        (static_cast<int64_t>(mPosition.z - kStartHeight) << kFixedShift) / kRiseRange;
    SetHalfFov(
        static_cast<int32_t>(kDefaultHalfFov - ((rise * kFovNarrowing) >> kFovNarrowingShift)));
    ++mFrameCount;
    cBaseCam::Update(context);
}
