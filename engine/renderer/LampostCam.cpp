#include "engine/renderer/LampostCam.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/RoadQuery.h"
#include "engine/renderer/CameraMath.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

constexpr int32_t kLampostHeight = Units(40);
constexpr int32_t kRoadReach = Units(15);
constexpr int32_t kSideOffset = 10;   // x the right vector
constexpr int32_t kAheadOffset = 30;  // x the forward vector
constexpr uint32_t kRelocationDraw = 5;
constexpr int32_t kApproachStep = 3276;  // 0.8
constexpr int32_t kShotAimStep = 1024;
// A target less steeply below than this (about 33 degrees) has left the shot.
constexpr int32_t kSteepestLostPitch = -5999;

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The nearest road link to a point: its two ends and the point on it
// nearest to the query.
struct sRoadLink {
    sFixedVector ends[2]{};
    sFixedVector nearest{};
};

// The nearest road link, when its nearest point lies within reach; b is
// then that point's distance from the target. Any vehicle link will do,
// restricted ones included.
bool FindRoadInReach(const sFixedVector& t, const sShortVector* direction, sRoadLink& link, int32_t& b) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    sNearestLink nearest;
    if (!FindNearestNode(StaticAINodes(), nullptr, t, nearest, direction, nullptr, query, false)) return false;
    link.ends[0] = GetNodePosition(*ResolveNodeRef(nearest.a));
    link.ends[1] = GetNodePosition(*ResolveNodeRef(nearest.b));
    link.nearest = nearest.point;
    b = VectorLength(Difference(link.nearest, t));
    return b <= kRoadReach;
}

// The point on the link reach away from the target, on the side of the end
// ahead of it; that end itself when it is nearer than that.
sFixedVector PointAlongRoad(const sFixedVector& t, const sShortVector& forward,
                            const sRoadLink& link, int32_t b) {
    const sFixedVector f = {forward.x, forward.y, forward.z};
    const bool firstAhead = DotProduct(f, Difference(link.ends[0], t)) >= 0;
    sFixedVector a = firstAhead ? link.ends[0] : link.ends[1];
    const sFixedVector& other = firstAhead ? link.ends[1] : link.ends[0];
    sFixedVector u;
    NormaliseVector(u, Difference(other, a));
    const int64_t m = DotProduct(u, Difference(t, a)) >> kFixedShift;
    const int64_t reach2 = static_cast<int64_t>(kRoadReach) * kRoadReach;
    const int64_t across = static_cast<int64_t>(
        IntegerSqrt(static_cast<uint64_t>(reach2 - static_cast<int64_t>(b) * b)));
    if (m >= across) {
        const int64_t move = m - across;
        a = {static_cast<int32_t>(a.x + ((move * u.x) >> kFixedShift)),
             static_cast<int32_t>(a.y + ((move * u.y) >> kFixedShift)),
             static_cast<int32_t>(a.z + ((move * u.z) >> kFixedShift))};
    }
    return a;
}

}  // namespace

sFixedVector FindLampostPoint(const cEntity& target) {
    const sFixedVector t = target.GetPosition();
    const sShortVector forward = target.GetForward();
    sRoadLink link;
    int32_t b = 0;
    // A link along the target's way is preferred; any link will do.
    if (FindRoadInReach(t, &forward, link, b) || FindRoadInReach(t, nullptr, link, b)) {
        sFixedVector p = PointAlongRoad(t, forward, link, b);
        p.z += kLampostHeight;
        return p;
    }
    const int32_t side = Random64A(2) == 0 ? kSideOffset : -kSideOffset;
    const sShortVector right = target.GetRight();
    return {t.x + side * right.x + kAheadOffset * forward.x,
            t.y + side * right.y + kAheadOffset * forward.y,
            t.z + side * right.z + kAheadOffset * forward.z + kLampostHeight};
}

int32_t ShotPitch(int32_t pitchToTarget) {
    return std::min<int32_t>(static_cast<int16_t>(pitchToTarget), kShotLookDownPitch);
}

bool CountShotRelocation(int8_t& relocationsLeft) {
    relocationsLeft = static_cast<int8_t>(relocationsLeft - 1);
    return relocationsLeft <= 0;
}

void AimShotAtTarget(uint16_t& pitch, uint16_t& roll, uint16_t& heading, int32_t pitchToTarget,
                     int32_t headingToTarget) {
    pitch = cBaseCam::ApproachAngle(pitch, ShotPitch(pitchToTarget), kShotAimStep);
    roll = cBaseCam::ApproachAngle(roll, 0, kShotAimStep);
    heading = cBaseCam::ApproachAngle(heading, headingToTarget, kShotAimStep);
}

cLampostCam::cLampostCam(cEntity& target)
    : mRelocationsLeft(static_cast<int8_t>(Random64A(kRelocationDraw))) {
    SetTarget(&target);
    mLampostPoint = FindLampostPoint(target);
    mPosition = mLampostPoint;
    mPitch = static_cast<uint16_t>(GetPitchToTarget());
    mRoll = 0;
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}

void cLampostCam::Update(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return;
    if (MovesThisFrame(context)) {
        mPosition = {ApproachValue(mPosition.x, mLampostPoint.x, kApproachStep),
                     ApproachValue(mPosition.y, mLampostPoint.y, kApproachStep),
                     ApproachValue(mPosition.z, mLampostPoint.z, kApproachStep)};
        const int32_t p = GetPitchToTarget();
        if (mLiftFlag != 0 || static_cast<int16_t>(p) < kSteepestLostPitch) {
            AimShotAtTarget(mPitch, mRoll, mHeading, p, GetHeadingToTarget());
        } else {
            Relocate(*target);
        }
    }
    cBaseCam::Update(context);
}

void cLampostCam::Relocate(const cEntity& target) {
    if (CountShotRelocation(mRelocationsLeft)) mShotFinished = 1;
    mLampostPoint = FindLampostPoint(target);
    mPosition = mLampostPoint;
    // Seen from the new point.
    mPitch = static_cast<uint16_t>(ShotPitch(GetPitchToTarget()));
    mRoll = 0;
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}
