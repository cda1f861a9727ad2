/*
 * Drives a camera through two phases on the frames in which it may move: easing to a point above
 * the target, then turning and climbing there. mSettling picks the phase; Settle clears it once
 * and nothing here sets it again. The base class's update follows on every frame that has a
 * target, whether the camera moved or not.
 */
#include "engine/renderer/DeathCam.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kStraightDown = 0xC000;
constexpr int32_t kHeightAboveGround = 8 * kFixedOne;
constexpr int32_t kTopHeight = 100 * kFixedOne;
constexpr int32_t kSettleStep = kFixedOne;  // 1.0
constexpr int32_t kSettleRise = 2048;       // 0.5
constexpr int32_t kSettleTurn = 910;        // 5 degrees
constexpr int32_t kSettledDistance = 2048;  // 0.5 on every axis
constexpr int32_t kSpinDrift = 1228;        // 0.3
constexpr int32_t kSpinRise = 819;          // 0.2
constexpr int32_t kSpinGrowth = 20480;      // 5.0

bool IsNear(int32_t a, int32_t b) {
    return std::abs(static_cast<int64_t>(a) - b) <= kSettledDistance;
}

}  // namespace

cDeathCam::cDeathCam(cEntity& target) {
    SetTarget(&target);
    const sFixedVector& t = target.GetPosition();
    mPosition = {t.x, t.y, t.z + kHeightAboveGround};
    mPitch = static_cast<uint16_t>(kStraightDown);
}

void cDeathCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    if (MovesThisFrame(context)) {
        if (mSettling != 0) {
            Settle(target->GetPosition());
        } else {
            Spin(target->GetPosition());
        }
    }
    cBaseCam::Update(context);
}

void cDeathCam::Settle(const sFixedVector& t) {
    // The ground is probed from where the camera means to settle.
    const sContact ground = CollisionWorld().GetGroundAt({t.x, t.y, t.z + kHeightAboveGround}, 0);
    const sFixedVector goal = {t.x, t.y, ground.point.z + kHeightAboveGround};
    mPosition = {ApproachValue(mPosition.x, goal.x, kSettleStep),
                 ApproachValue(mPosition.y, goal.y, kSettleStep),
                 ApproachValue(mPosition.z, goal.z, kSettleRise)};
    mPitch = ApproachAngle(mPitch, kStraightDown, kSettleTurn);
    mRoll = ApproachAngle(mRoll, 0, kSettleTurn);
    mHeading = ApproachAngle(mHeading, 0, kSettleTurn);
    // The angles must match exactly, but the position only has to be within 0.5 on each axis, so a
    // target that is still moving a little does not hold up the spin.
    const bool straightDown = mHeading == 0 && mRoll == 0 && mPitch == kStraightDown;
    if (straightDown && IsNear(mPosition.x, goal.x) && IsNear(mPosition.y, goal.y) &&
        IsNear(mPosition.z, goal.z)) {
        mSettling = 0;
    }
}

void cDeathCam::Spin(const sFixedVector& t) {
    mPosition.x = ApproachValue(mPosition.x, t.x, kSpinDrift);
    mPosition.y = ApproachValue(mPosition.y, t.y, kSpinDrift);
    // The rate is applied before it grows, and its fraction is dropped: starting at 4096 with
    // 20480 added per step, the heading advances by 1, 6 and then 11 units. The cast wraps it at a
    // full turn.
    mHeading = static_cast<uint16_t>(mHeading + (mSpinRate >> kFixedShift));
    mSpinRate += kSpinGrowth;
    // The limit is an absolute z, not a height over the ground, which is no longer probed in this
    // phase. A camera already above it keeps its height.
    if (mPosition.z < kTopHeight) mPosition.z = std::min(mPosition.z + kSpinRise, kTopHeight);
    ++mFrameCount;
}
