/*
 * Reduces a vehicle's pose, its velocity and a target to distances, speeds and an angle, then
 * turns those into steering, speed and throttle values. The geometry has to be computed first,
 * because the four driving rules read nothing but that struct, the limits and their arguments.
 * Nothing is kept between calls: results live in structs the caller owns. The class lookup fills
 * just the acceleration and deceleration of the limits, so the steering angles must come from the
 * caller.
 */
#include "engine/vehicles/DriveGeometry.h"

#include <algorithm>
#include <array>

#include "engine/core/Entity.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/SaturatingFixedMath.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr int32_t kSteeringDeadBand = 50;
constexpr int32_t kMinTurnSpeed = 8 * kFixedOne;
constexpr int32_t kMaxTurnSpeed = 128 * kFixedOne;
// Below this the turn is too slight to slow for.
constexpr int32_t kTurnSpeedFrom = 40;
// The throttle's dead band on the wanted speed change per second.
constexpr int64_t kBrakeFrom = -50 * kFixedOne;
constexpr int64_t kBrakeOffset = 50 * kFixedOne;
constexpr int64_t kAccelerateFrom = 10 * kFixedOne;
constexpr int64_t kFramesPerSecond = 30;

sFixedVector ToFixed(int16_t x, int16_t y, int16_t z) { return {x, y, z}; }

using saturating::Dot12;

int32_t Mul12(int32_t a, int32_t b) { return Saturate32((int64_t{a} * b) >> kFixedShift); }

// a / b in 4.12; b is not 0.
int64_t Div12(int64_t a, int32_t b) { return a * kFixedOne / b; }

struct sClassLimits {
    int32_t vehicleClass;
    int32_t acceleration;
    int32_t deceleration;
};

// Rows may stand in any order, but the array size must match their number: a spare element would
// be zero-filled and match class 0 with zero limits. The limits are 4.12 per second squared, so
// 50761 is about 12.4.
constexpr std::array<sClassLimits, 12> kClassLimits{{
    {4, 50761, 58425},
    {7, 14848, 28520},
    {8, 85348, 75415},
    {9, 54587, 101470},
    {12, 66232, 159858},
    {13, 119713, 99983},
    {14, 156004, 157667},
    {19, 42258, 39346},
    {21, 110895, 93200},
    {30, 123629, 101814},
    {34, 115396, 94306},
    {40, 27648, 38547},
}};
constexpr sClassLimits kOtherClassLimits{-1, 143892, 86413};

}  // namespace

sFixedVector GetFollowedVelocity(const sAITarget& target) {
    if ((target.flags & sAITarget::kFlagEntity) == 0) return {};
    cEntity* entity = target.entity.Get<cEntity>();
    // The flag alone does not promise an entity; without one the target counts as standing still.
    if (entity == nullptr) return {};
    // A seated ped stands still in its seat while its vehicle moves it.
    const cEntity* carrier = entity->GetControllingEntity();
    return GetEntityVelocity(carrier != nullptr ? *carrier : *entity);
}

void ComputeDriveGeometry(sDriveGeometry& geometry, const sFixedMatrix& vehicleMatrix,
                          const sFixedVector& vehicleVelocity, const sFixedVector& targetPosition,
                          const sFixedVector& targetVelocity, bool ignoreHeight) {
    sDriveGeometry& g = geometry;
    g.vehiclePosition = vehicleMatrix.t;
    g.targetPosition = targetPosition;
    // Ignoring height flattens delta alone. The axes keep their z, so a pitched vehicle sees a
    // cosine below 1.0 even for a target straight ahead.
    g.delta = {targetPosition.x - g.vehiclePosition.x, targetPosition.y - g.vehiclePosition.y,
               ignoreHeight ? 0 : targetPosition.z - g.vehiclePosition.z};
    const int16_t* m = vehicleMatrix.m;
    g.rightAxis = ToFixed(m[0], m[1], m[2]);
    g.forwardAxis = ToFixed(m[3], m[4], m[5]);
    g.targetVelocity = targetVelocity;

    g.speed = Length(vehicleVelocity);
    if (g.speed == 0) {
        g.velocityDirection = g.forwardAxis;
    } else {
        NormaliseVector(g.velocityDirection, vehicleVelocity);
    }
    g.velocityDotForward = Dot12(g.velocityDirection, g.forwardAxis);

    g.distance = Length(g.delta);
    // On top of the target the forward axis gives an angle of about 0, so the vehicle holds its
    // course.
    if (g.distance == 0) {
        g.targetDirection = g.forwardAxis;
    } else {
        NormaliseVector(g.targetDirection, g.delta);
    }
    // Rounding in the unit vectors can carry the product slightly past 1.0, which has no arc
    // cosine.
    g.cosAngle = std::clamp(Dot12(g.targetDirection, g.forwardAxis), -kFixedOne, kFixedOne);
    g.side = std::clamp(Dot12(g.targetDirection, g.rightAxis), -kFixedOne, kFixedOne);
    g.forwardDistance = Mul12(g.distance, g.cosAngle);
    g.sidewaysDistance = Mul12(g.distance, g.side);
    g.forwardSpeed = Mul12(g.speed, g.velocityDotForward);
    // Positive while the vehicle approaches; the target's own motion is not subtracted.
    g.closingSpeed = Mul12(g.speed, Dot12(g.velocityDirection, g.targetDirection));
    int32_t cosine = g.cosAngle;
    // The cosine is the same for left and right, so the sign of side decides between them.
    g.angle = FixedAcos(cosine, g.side < 0 ? 1 : 0);
}

void ComputeDriveGeometry(sDriveGeometry& geometry, const cEntity& vehicle, const sFixedVector& vehicleVelocity,
                          const sFixedVector& targetVelocity, const sAITarget& target, bool ignoreHeight) {
    ComputeDriveGeometry(geometry, vehicle.GetMatrix(), vehicleVelocity, target.GetPosition(&vehicle), targetVelocity,
                         ignoreHeight);
}

// The dead band is subtracted, not just tested, so steering grows from 0 at its edge without a
// jump. With a limit of 2000, an angle of 1050 leaves 1000 and gives 2048, or 0.5.
int32_t GetSteering(const sDriveGeometry& geometry, const sDriveLimits& limits) {
    const int32_t a = geometry.angle;
    int32_t beyond = 0;
    if (a < -kSteeringDeadBand) {
        beyond = a + kSteeringDeadBand;
    } else if (a > kSteeringDeadBand) {
        beyond = a - kSteeringDeadBand;
    }
    if (limits.steeringLimit == 0) return 0;
    // |beyond| < 2^15, so the 4.12 quotient fits a 32-bit division.
    return std::clamp(beyond * kFixedOne / limits.steeringLimit, -kFixedOne, kFixedOne);
}

int32_t GetTurnSpeedLimit(const sDriveGeometry& geometry, const sDriveLimits& limits) {
    if (limits.reducedSteeringLimit == 0) return kMaxTurnSpeed;
    // The angle as a share of the reduced limit, in 1/2048ths. At half the limit turn is 1024, and
    // a distance of 20.0 then allows a speed of 80.0.
    const int32_t turn = 2048 * std::abs(int32_t{geometry.angle}) / limits.reducedSteeringLimit;
    // Also keeps the division below from meeting a turn of 0.
    if (turn <= kTurnSpeedFrom) return kMaxTurnSpeed;
    // Clamped before dividing: the 64-bit division is needed only between
    // the limits, and the floor of the quotient clamps the same way.
    const int64_t scaled = int64_t{geometry.distance} * kFixedOne;
    if (scaled >= int64_t{kMaxTurnSpeed} * turn) return kMaxTurnSpeed;
    // Holds at distance 0 too, so a turning vehicle is never told to stop here.
    if (scaled < int64_t{kMinTurnSpeed} * turn) return kMinTurnSpeed;
    return static_cast<int32_t>(scaled / turn);
}

int32_t GetStoppingSpeed(const sDriveGeometry& geometry, const sDriveLimits& limits) {
    // Under the root in 8.24: the target's own speed counts once, as a
    // length times 1.0, not squared.
    const int64_t targetSpeed = Length(geometry.targetVelocity);
    // The root of an 8.24 value is already 4.12. For a standing target 8.0 away and a deceleration
    // of 4.0, the root of 64.0 gives 8.0.
    const int64_t underRoot = targetSpeed * kFixedOne + 2 * int64_t{geometry.distance} * limits.deceleration;
    // A negative deceleration cannot make the root imaginary: no speed then.
    if (underRoot <= 0) return 0;
    return Saturate32(static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(underRoot))));
}

int32_t GetThrottle(const sDriveGeometry& geometry, const sDriveLimits& limits, int32_t speedWanted,
                    int32_t maximumThrottle) {
    // The acceleration that would close the gap within one frame. The dead band therefore
    // tolerates about 1.67 units per second too fast, but just 0.33 too slow.
    const int64_t change = (int64_t{speedWanted} - geometry.forwardSpeed) * kFramesPerSecond;
    if (change < kBrakeFrom) {
        // Without a deceleration to divide by the wanted change is out of
        // reach at once: full brake.
        if (limits.deceleration == 0) return -kFixedOne;
        return Saturate32(std::max<int64_t>(-kFixedOne, Div12(change - kBrakeOffset, limits.deceleration)));
    }
    if (change <= kAccelerateFrom) return 0;
    if (limits.acceleration == 0) return maximumThrottle;
    // Throttle rises from 0 at the band's edge: a change of 20.0 with an acceleration of 50761
    // gives 3305, about 0.81. The maximum caps this branch alone, not the brake.
    return Saturate32(std::min<int64_t>(maximumThrottle, Div12(change - kAccelerateFrom, limits.acceleration)));
}

void GetClassDriveLimits(sDriveLimits& limits, int32_t vehicleClass) {
    const auto* found = std::find_if(kClassLimits.begin(), kClassLimits.end(), [vehicleClass](const sClassLimits& row) {
        return row.vehicleClass == vehicleClass;
    });
    const sClassLimits& row = found != kClassLimits.end() ? *found : kOtherClassLimits;
    limits.acceleration = row.acceleration;
    limits.deceleration = row.deceleration;
}

void GetClassDriveLimits(sDriveLimits& limits, const cVehicle& vehicle) {
    GetClassDriveLimits(limits, vehicle.GetModelIndex(true));
}
