/*
 * Moves the camera along a straight line whose end is worked out once, in the constructor, and
 * whose progress follows a frame count. The line is first cut short at a wall, then, without
 * fullTrack, at the last point with a clear sweep to the target's head. The first update with a
 * target takes the camera's current position as the start but keeps the end. The base update runs
 * whether or not the glide moved the camera.
 */
#include "engine/renderer/MinigameCam.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kTrackRadius = 5324;  // 1.3
constexpr int32_t kSightRadius = 2048;  // 0.5
constexpr uint32_t kStaticGeometry = 0xF00;
constexpr int32_t kHeadHeight = 5 * kFixedOne;
constexpr int32_t kTrackSteps = 8;
constexpr int32_t kGlideFrames = 25;
// The half FOV narrows by up to 455/1024 of a 4.12 unit: 30 to 20 degrees.
constexpr int64_t kFovNarrowing = 455;
constexpr int32_t kFovNarrowingShift = 10;

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

sFixedVector Plus(const sFixedVector& p, const sFixedVector& v, int64_t scale) {
    return {static_cast<int32_t>(p.x + ((v.x * scale) >> kFixedShift)),
            static_cast<int32_t>(p.y + ((v.y * scale) >> kFixedShift)),
            static_cast<int32_t>(p.z + ((v.z * scale) >> kFixedShift))};
}

// Glide time of a frame, 4.12 (1.0 at the glide's last frame).
int32_t GlideTime(int32_t frame) { return (frame << kFixedShift) / kGlideFrames; }

// sin(t x 90 degrees), 4.12.
int32_t EaseOut(int32_t t) { return FixedSin(t * (kQuarterTurn >> kFixedShift)); }

// Gives exactly from at b = 0 and exactly to at b = 4096; the 64-bit b keeps the products from
// overflowing.
int32_t Blend(int32_t from, int32_t to, int64_t b) {
    return static_cast<int32_t>((from * (kFixedOne - b) + to * b) >> kFixedShift);
}

}  // namespace

cMinigameCam::cMinigameCam(cEntity& target, const sFixedVector& start,
                           const sFixedVector& direction, int32_t distance, bool fullTrack)
    : mGlideStart(start), mGlideEnd(Plus(start, direction, distance)) {
    SetTarget(&target);
    mPosition = start;
    // Must come before the sight test, which divides the shortened track into its steps.
    SweepTrackEnd();
    if (!fullTrack) {
        const sFixedVector& t = target.GetPosition();
        mGlideEnd = LastPointInSight({t.x, t.y, t.z + kHeadHeight});
    }
}

// A wall on the track stops the glide 1.3 short of it.
void cMinigameCam::SweepTrackEnd() {
    cCollisionWorld& world = CollisionWorld();
    if (!world.SweepSphere(mGlideStart, mGlideEnd, kTrackRadius, kStaticGeometry)) return;
    const sFixedVector hit = world.Hit().point;
    sFixedVector back;
    NormaliseVector(back, Difference(mGlideStart, hit));
    mGlideEnd = Plus(hit, back, kTrackRadius);
}

sFixedVector cMinigameCam::LastPointInSight(const sFixedVector& head) const {
    const sFixedVector track = Difference(mGlideEnd, mGlideStart);
    // The division drops remainders: a length of 100 gives steps of 12 and an eighth point at 96,
    // so a clear track returns mGlideEnd itself.
    const sFixedVector step = {track.x / kTrackSteps, track.y / kTrackSteps, track.z / kTrackSteps};
    sFixedVector last = mGlideStart;
    for (int32_t k = 1; k <= kTrackSteps; ++k) {
        const sFixedVector point = {mGlideStart.x + k * step.x, mGlideStart.y + k * step.y,
                                    mGlideStart.z + k * step.z};
        if (CollisionWorld().SweepSphere(point, head, kSightRadius, kStaticGeometry)) {
            // The first blocked point ends the search, even if later ones would be clear. Blocked
            // at k = 1, the track shrinks to its start, which is not tested itself.
            return last;
        }
        last = point;
    }
    return mGlideEnd;
}

void cMinigameCam::Update(const sProcessContext& context) {
    if (GetTarget() == nullptr) return;
    // The glide starts where the hand-over left the camera.
    if (mStartCaptured == 0) {
        mGlideStart = mPosition;
        mStartCaptured = 1;
    }
    if ((IsCameraTrackingEnabled() || context.cameraOverride != 0) && mGliding != 0) Glide();
    cBaseCam::Update(context);
}

void cMinigameCam::Glide() {
    const int32_t t = GlideTime(mFrameCount);
    // Past the last frame the sine would fall back from 1; the glide ends
    // on the end point instead.
    const int64_t b = EaseOut(std::min(t, kFixedOne));
    mPosition = {Blend(mGlideStart.x, mGlideEnd.x, b), Blend(mGlideStart.y, mGlideEnd.y, b),
                 Blend(mGlideStart.z, mGlideEnd.z, b)};
    ++mFrameCount;
    // First true at frame 26, where t is 4259: the position is already clamped to the end and the
    // view keeps its last angle.
    if (t > kFixedOne) {
        mGliding = 0;
        return;
    }
    // Uses the count already raised: at 25 the sine is 4096 and the narrowing 4096 * 455 >> 10 =
    // 1820, about 10 degrees.
    const int64_t narrowing =
        (EaseOut(GlideTime(mFrameCount)) * kFovNarrowing) >> kFovNarrowingShift;
    SetHalfFov(static_cast<int32_t>(kDefaultHalfFov - narrowing));
}
