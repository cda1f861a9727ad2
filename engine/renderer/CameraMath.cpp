/*
 * Computes camera positions and angles in fixed point and corrects positions against the collision
 * world. Products are taken in 64 bits and shifted back, which rounds negative results towards
 * minus infinity. The collision routines read the world's hit record straight after a sweep that
 * reported contact, before starting another. Nothing is kept here between calls: the pitch
 * spring's velocity belongs to the caller, who must hand back the same variable at each step.
 */
#include "engine/renderer/CameraMath.h"

#include <cstdlib>

#include "engine/world/CollisionWorld.h"

namespace {

// Contact normals are lengthened a little before use (66176/65536), so a
// restarted sweep begins just outside the surface it slid off.
constexpr int64_t kNormalScale = 66176;
constexpr int32_t kNormalScaleShift = 16;
constexpr int32_t kMaxSweeps = 4;

// The default distance of a follow camera.
constexpr int64_t kFollowDistance = 24 * kFixedOne;

// A unit component of 4096 becomes 4136, so an offset built from the result is about 1% longer
// than the radius asked for.
sFixedVector ScaledNormal(const sShortVector& n) {
    auto scale = [](int32_t c) {
        return static_cast<int32_t>((c * kNormalScale) >> kNormalScaleShift);
    };
    return {scale(n.x), scale(n.y), scale(n.z)};
}

// v x s, 4.12.
sFixedVector Times(const sFixedVector& v, int64_t s) {
    return {static_cast<int32_t>((v.x * s) >> kFixedShift),
            static_cast<int32_t>((v.y * s) >> kFixedShift),
            static_cast<int32_t>((v.z * s) >> kFixedShift)};
}

sFixedVector Plus(const sFixedVector& a, const sFixedVector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

int64_t Dot(const sFixedVector& a, const sFixedVector& b) {
    return (static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y +
            static_cast<int64_t>(a.z) * b.z) >>
           kFixedShift;
}

}  // namespace

int32_t HorizontalDistanceForPitch(int32_t pitch) {
    return static_cast<int32_t>((kFollowDistance * std::abs(FixedCos(pitch))) >> kFixedShift);
}

sFixedVector PointBehind(const sFixedVector& origin, int32_t heading, int32_t distance) {
    const int64_t d = distance;
    return {origin.x - static_cast<int32_t>((d * FixedSin(heading)) >> kFixedShift),
            origin.y - static_cast<int32_t>((d * FixedCos(heading)) >> kFixedShift), origin.z};
}

// Inverts the convention of PointBehind: for a direction (sin h, cos h) the arctangent of (-sin h,
// cos h) is -h, and the outer minus gives h back.
int32_t HeadingOfDirection(int32_t x, int32_t y) {
    const int32_t across = -x;
    return -FixedAtan2(across, y);
}

// Each contact cuts a sweep short; what is left of the move is flattened onto the contact plane
// and swept again from just beside the surface. A sweep without contact reaches its end, which is
// returned. After a contact on the fourth sweep the last restart point is returned and the
// remaining movement is given up.
sFixedVector SweepAndSlide(const sFixedVector& from, const sFixedVector& to, int32_t radius,
                           uint32_t mask, bool* firstContact) {
    cCollisionWorld& world = CollisionWorld();
    sFixedVector start = from;
    sFixedVector end = to;
    for (int32_t sweep = 0; sweep < kMaxSweeps; ++sweep) {
        const bool contact = world.SweepSphere(start, end, radius, mask);
        if (sweep == 0 && firstContact != nullptr) *firstContact = contact;
        if (!contact) return end;
        const sFixedVector hit = world.Hit().point;
        const sFixedVector n = ScaledNormal(world.Hit().normal);
        const sFixedVector offset = Times(n, radius);
        start = Plus(hit, offset);
        if (sweep == kMaxSweeps - 1) break;
        // The end pushed back onto the plane radius off the contact plane.
        const sFixedVector penetration = {end.x - hit.x, end.y - hit.y, end.z - hit.z};
        // For a floor at z 0 with n (0, 0, 4136), radius 5324 and end.z -8192, the dot product is
        // -8272, back.z -8353 and offset.z 5375. The new end.z is 5536, slightly more than the
        // radius above the floor, while x and y pass unchanged.
        const sFixedVector back = Times(n, Dot(penetration, n));
        end = {end.x + offset.x - back.x, end.y + offset.y - back.y, end.z + offset.z - back.z};
    }
    return start;
}

int32_t VectorLength(const sFixedVector& v) {
    const int64_t x = v.x, y = v.y, z = v.z;
    // The root of a sum of squared 4.12 values is 4.12 again, so no shift is needed: (12288,
    // 16384, 0) gives 20480, which is 5.0.
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y + z * z)));
}

sFixedVector HorizontalDirection(const sFixedVector& from, const sFixedVector& to) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    const int64_t length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    if (length == 0) return {0, 0, 0};
    return {static_cast<int32_t>(dx * kFixedOne / length), static_cast<int32_t>(dy * kFixedOne / length), 0};
}

// Turns a direction (sin h, cos h) into (sin(h + a), cos(h + a)), so a positive angle adds to a
// heading as PointBehind uses it.
sFixedVector RotateHorizontal(const sFixedVector& v, int32_t angle) {
    const int64_t c = FixedCos(angle);
    const int64_t s = FixedSin(angle);
    return {static_cast<int32_t>((v.x * c + v.y * s) >> kFixedShift),
            static_cast<int32_t>((v.y * c - v.x * s) >> kFixedShift), v.z};
}

namespace {

// The sight probe: a thin sphere from 1.3 (lengthened like the normals)
// above the target.
constexpr int32_t kSightProbeRadius = 410;  // 0.1
constexpr int32_t kSightProbeLift = static_cast<int32_t>((kCameraSlideRadius * kNormalScale) >> kNormalScaleShift);
constexpr int32_t kSightClearanceHeight = 100 * kFixedOne;
constexpr uint32_t kSightClearanceMask = 0x40000200;
constexpr uint32_t kSightMask = 0x40002200;
// Contacts deeper than this (the sea floor) are ignored.
constexpr int32_t kSightLowestHit = -9830;  // -2.4

}  // namespace

sFixedVector KeepPointInSight(const sFixedVector& target, const sFixedVector& desired) {
    cCollisionWorld& world = CollisionWorld();
    const sFixedVector start = {target.x, target.y, target.z + kSightProbeLift};
    const sFixedVector overhead = {start.x, start.y, start.z + kSightClearanceHeight};
    // This sweep must come first, because the hit read further down has to be that of the sight
    // sweep. Anything met overhead leaves the desired point alone.
    if (world.SweepSphere(start, overhead, kSightProbeRadius, kSightClearanceMask)) return desired;
    if (!world.SweepSphere(start, desired, kSightProbeRadius, kSightMask)) return desired;
    const sFixedVector hit = world.Hit().point;
    if (hit.z < kSightLowestHit) return desired;
    const sFixedVector off = Times(ScaledNormal(world.Hit().normal), kCameraSlideRadius);
    return {hit.x + off.x, hit.y + off.y, desired.z};
}

namespace {

constexpr int32_t kOverheadProbeAngle = 5848;  // 32.1 degrees
constexpr int32_t kOverheadProbeLift = 2 * kFixedOne;
constexpr uint32_t kOverheadMask = 0x80000200;
constexpr int32_t kClearPitch = -10536;
constexpr int32_t kBlockedPitch = -15470;
constexpr int64_t kOverheadGain = 400;
constexpr int64_t kOverheadDamping = 1999;

}  // namespace

bool IsOverheadViewClear(const sFixedVector& target, int32_t heading, int32_t height) {
    const int32_t distance =
        static_cast<int32_t>((kFollowDistance * std::abs(FixedSin(kOverheadProbeAngle))) >> kFixedShift);
    sFixedVector viewpoint = PointBehind(target, heading, distance);
    // PointBehind keeps the target's own z, so the height is put in afterwards.
    viewpoint.z = target.z + height;
    const sFixedVector start = {target.x, target.y, target.z + kOverheadProbeLift};
    return !CollisionWorld().TestSegment(start, viewpoint, kOverheadMask);
}

uint16_t SpringOverheadPitch(uint16_t pitch, bool viewClear, int32_t& velocity) {
    const int32_t target = viewClear ? kClearPitch : kBlockedPitch;
    // The cast picks the shorter way round the circle. With pitch 55000 (-10536) and a blocked
    // view, -15470 - 55000 is -70470, which wraps to -4934. From rest the velocity becomes
    // -1973600, the step after the shift is -482, and the new pitch is 54518.
    const int32_t difference = static_cast<int16_t>(target - pitch);
    velocity = static_cast<int32_t>(kOverheadGain * difference + ((kOverheadDamping * velocity) >> kFixedShift));
    return static_cast<uint16_t>(pitch + (velocity >> kFixedShift));
}

sFixedVector PointBack(const sFixedVector& origin, int32_t distance, bool useHeading,
                       int32_t heading, const sShortVector& forward) {
    if (useHeading) return PointBehind(origin, heading, distance);
    return {origin.x - Mul12(distance, forward.x), origin.y - Mul12(distance, forward.y),
            origin.z - Mul12(distance, forward.z)};
}
