/*
 * Lays a straight camera track above and beside a target and runs the camera along it at a small
 * share of the target's speed. FindDollyTrack places the track at random around where the target
 * is at that moment. On each moving frame the camera advances first, and the angles are then taken
 * from its new position. The track's end is not stored, so it does not limit a run: the dolly shot
 * leaves a track when its view gets too flat, and the stunt-jump shot stays on the one it has.
 */
#include "engine/renderer/DollyCam.h"

#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/LampostCam.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

constexpr int32_t kSideOffset = 5;  // x the right vector
constexpr int32_t kTrackHeight = Units(30);
constexpr int32_t kTrackLead = 50;   // world units along the axis
constexpr int32_t kShortTrack = 30;  // world units
constexpr int32_t kLongTrack = 70;
constexpr uint32_t kRelocationDraw = 2;
// A squared speed (8.24) above this, about 0.316 per frame, shows the
// target's way better than its facing.
constexpr int64_t kMovingSpeedSquared = 0x199000;
// Below this |vx| + |vy| the target stands still for the dolly.
constexpr int32_t kStillSpeed = 40;
constexpr int64_t kFastSpeedFactor = 163;
constexpr int64_t kSlowSpeedFactor = 122;
// A target less steeply below than this (45.5 degrees) has left the shot.
constexpr int32_t kSteepestLostPitch = -8279;

// The sum is not shifted back, so it is 8.24 and compares directly with kMovingSpeedSquared.
int64_t SquaredLength(const sFixedVector& v) {
    return static_cast<int64_t>(v.x) * v.x + static_cast<int64_t>(v.y) * v.y +
           static_cast<int64_t>(v.z) * v.z;
}

// The world axis (x or y, signed) nearest to a horizontal direction; a zero
// component counts as negative.
sFixedVector NearestAxis(int32_t x, int32_t y) {
    // Equal magnitudes go to the y axis, so even a zero direction yields a unit axis, (0, -1.0,
    // 0).
    if (std::abs(x) > std::abs(y)) return {x > 0 ? kFixedOne : -kFixedOne, 0, 0};
    return {0, y > 0 ? kFixedOne : -kFixedOne, 0};
}

sFixedVector Along(const sFixedVector& p, const sFixedVector& axis, int32_t units) {
    // The axis is 4.12 and units is a whole number, so the product is already 4.12 and takes no
    // shift.
    return {p.x + axis.x * units, p.y + axis.y * units, p.z + axis.z * units};
}

void MoveAlong(sFixedVector& p, const sFixedVector& direction, int32_t speed) {
    p.x += static_cast<int32_t>((static_cast<int64_t>(direction.x) * speed) >> kFixedShift);
    p.y += static_cast<int32_t>((static_cast<int64_t>(direction.y) * speed) >> kFixedShift);
    p.z += static_cast<int32_t>((static_cast<int64_t>(direction.z) * speed) >> kFixedShift);
}

}  // namespace

// The end lies 50 units ahead of the target along the axis, 30 higher and 5 right vectors to one
// side. Going back 70 from there starts a long track 20 behind the target; going back 30 starts a
// short one 20 ahead of it. Each call makes two random draws, side first and then length, and
// swapping them would change the tracks a given random sequence produces.
sDollyTrack FindDollyTrack(const cEntity& target) {
    const sFixedVector t = target.GetPosition();
    const sFixedVector velocity = GetEntityVelocity(target);
    sFixedVector way = {target.GetForward().x, target.GetForward().y, 0};
    if (SquaredLength(velocity) > kMovingSpeedSquared) NormaliseVector(way, velocity);
    const sFixedVector axis = NearestAxis(way.x, way.y);

    const int32_t side = Random64A(2) == 0 ? kSideOffset : -kSideOffset;
    const sShortVector right = target.GetRight();
    sFixedVector end = {t.x + side * right.x, t.y + side * right.y,
                        t.z + side * right.z + kTrackHeight};
    end = Along(end, axis, kTrackLead);
    const bool fast = Random64A(2) != 0;
    const sFixedVector start = Along(end, axis, fast ? -kLongTrack : -kShortTrack);
    // The track runs along the axis, so the axis is its unit direction.
    return {start, end, axis, static_cast<uint8_t>(fast ? 1 : 0)};
}

// Vertical speed is left out. A target doing 1.0 per frame horizontally moves the dolly by
// 163/4096 on a fast track and 122/4096 on a slow one, about 4% and 3% of its speed.
int32_t DollySpeed(const sFixedVector& velocity, bool fast) {
    if (std::abs(velocity.x) + std::abs(velocity.y) <= kStillSpeed) return 0;
    const int64_t horizontal = static_cast<int64_t>(
        IntegerSqrt(static_cast<uint64_t>(static_cast<int64_t>(velocity.x) * velocity.x +
                                          static_cast<int64_t>(velocity.y) * velocity.y)));
    return static_cast<int32_t>((horizontal * (fast ? kFastSpeedFactor : kSlowSpeedFactor)) >>
                                kFixedShift);
}

// --- dolly ---

cDollyCam::cDollyCam(cEntity& target)
    : mRelocationsLeft(static_cast<int8_t>(Random64A(kRelocationDraw))) {
    SetTarget(&target);
    const sDollyTrack track = FindDollyTrack(target);
    mTrackDirection = track.direction;
    mFast = track.fast;
    // The position has to be in place before the pitch and heading to the target are asked for.
    mPosition = track.start;
    mPitch = static_cast<uint16_t>(GetPitchToTarget());
    mRoll = 0;
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}

bool cDollyCam::MoveAlongTrack(const sProcessContext& context) {
    const cEntity* target = GetTarget();
    if (target == nullptr) return false;
    if (MovesThisFrame(context)) {
        MoveAlong(mPosition, mTrackDirection, DollySpeed(GetEntityVelocity(*target), mFast != 0));
    }
    return true;
}

void cDollyCam::Update(const sProcessContext& context) {
    if (!MoveAlongTrack(context)) return;
    if (MovesThisFrame(context)) {
        const int32_t p = GetPitchToTarget();
        // Downward pitches are negative, so steeper means smaller: -10000 keeps the shot, while
        // -5000 gives up the track when mLiftFlag is 0. The cast makes the 16-bit angle signed
        // first, so that 0xD8F0 reads as -10000.
        if (mLiftFlag != 0 || static_cast<int16_t>(p) < kSteepestLostPitch) {
            AimShotAtTarget(mPitch, mRoll, mHeading, p, GetHeadingToTarget());
        } else {
            Relocate(*GetTarget());
        }
    }
    cBaseCam::Update(context);
}

void cDollyCam::Relocate(const cEntity& target) {
    // Finishing the shot does not skip the move: the camera still gets a new track and fresh
    // angles in this same frame.
    if (CountShotRelocation(mRelocationsLeft)) mShotFinished = 1;
    const sDollyTrack track = FindDollyTrack(target);
    mPosition = track.start;
    mTrackDirection = track.direction;
    mFast = track.fast;
    // Seen from the new track's start.
    mPitch = static_cast<uint16_t>(ShotPitch(GetPitchToTarget()));
    mHeading = static_cast<uint16_t>(GetHeadingToTarget());
}

// --- stunt jump ---

void cUSJCam::Update(const sProcessContext& context) {
    if (!MoveAlongTrack(context)) return;
    if (MovesThisFrame(context)) {
        AimShotAtTarget(mPitch, mRoll, mHeading, GetPitchToTarget(), GetHeadingToTarget());
    }
    cBaseCam::Update(context);
}
