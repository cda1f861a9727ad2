#include "engine/renderer/CinematicCamTopDown.h"

#include "engine/core/Entity.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kStraightDown = 0xC000;
constexpr int32_t kTurnStep = 64;
constexpr int32_t kHeightAboveTarget = 52 * kFixedOne;
// Per frame the velocity keeps 499/4096 of itself and takes 655/4096 of the
// distance still to go.
constexpr int64_t kVelocityKept = 499;
constexpr int64_t kDistanceTaken = 655;

int32_t NextVelocity(int32_t velocity, int32_t position, int32_t goal) {
    const int64_t kept = (kVelocityKept * velocity) >> kFixedShift;
    const int64_t taken = (kDistanceTaken * (static_cast<int64_t>(goal) - position)) >> kFixedShift;
    return static_cast<int32_t>(kept + taken);
}

}  // namespace

// It starts where it settles, over the target; a hand-over blend brings it
// in from the previous view.
cCinematicCamTopDown::cCinematicCamTopDown(cEntity& target) {
    SetTarget(&target);
    const sFixedVector& t = target.GetPosition();
    mPosition = {t.x, t.y, t.z + kHeightAboveTarget};
    mPitch = static_cast<uint16_t>(kStraightDown);
}

void cCinematicCamTopDown::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    if (MovesThisFrame(context)) {
        mPitch = ApproachAngle(mPitch, kStraightDown, kTurnStep);
        mRoll = ApproachAngle(mRoll, 0, kTurnStep);
        mHeading = ApproachAngle(mHeading, 0, kTurnStep);
        const sFixedVector& t = target->GetPosition();
        mVelocity = {NextVelocity(mVelocity.x, mPosition.x, t.x),
                     NextVelocity(mVelocity.y, mPosition.y, t.y),
                     NextVelocity(mVelocity.z, mPosition.z, t.z + kHeightAboveTarget)};
        mPosition = {mPosition.x + mVelocity.x, mPosition.y + mVelocity.y,
                     mPosition.z + mVelocity.z};
    }
    cBaseCam::Update(context);
}
