#pragma once
// Where an AI driver's target lies from its vehicle, and the four small rules
// that every AI driver (cars, boats, helicopters) turns it into: a steering
// value, a speed limit for turning, a stopping speed and a throttle value.
// All lengths, speeds and factors are 4.12; angles are 16-bit.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

class cEntity;
class cVehicle;
struct sAITarget;

// Filled once per AI step.
struct sDriveGeometry {
    sFixedVector vehiclePosition;
    sFixedVector targetPosition;
    // target - vehicle; its height 0 when height is ignored.
    sFixedVector delta;
    // The vehicle matrix's forward and right rows.
    sFixedVector forwardAxis;
    sFixedVector rightAxis;
    sFixedVector targetVelocity;
    // The vehicle's velocity normalised; the forward axis while it stands.
    sFixedVector velocityDirection;
    int32_t velocityDotForward;
    // delta normalised; the forward axis at distance 0.
    sFixedVector targetDirection;
    // targetDirection on the forward and right axes, each within +-1.0.
    int32_t cosAngle;
    int32_t side;
    int32_t distance;
    int32_t forwardDistance;
    int32_t sidewaysDistance;
    int32_t speed;
    int32_t forwardSpeed;
    int32_t closingSpeed;
    // The angle whose cosine is cosAngle, negative towards the left (side < 0).
    int16_t angle;
};

// What the caller drives with.
struct sDriveLimits {
    // The angle that gives full steering.
    int16_t steeringLimit = 0;
    // The steering limit after its reduction with speed.
    int16_t reducedSteeringLimit = 0;
    int32_t acceleration = 0;
    int32_t deceleration = 0;
};

// The velocity of what the target follows, for the lead: the entity's own,
// or, for a ped seated in a vehicle, the vehicle's, which carries it; zero
// for a target that follows no entity or one that does not move itself.
sFixedVector GetFollowedVelocity(const sAITarget& target);

// The geometry from the vehicle's matrix (its position and axes) and
// velocity towards a target position moving at targetVelocity.
void ComputeDriveGeometry(sDriveGeometry& geometry, const sFixedMatrix& vehicleMatrix,
                          const sFixedVector& vehicleVelocity, const sFixedVector& targetPosition,
                          const sFixedVector& targetVelocity, bool ignoreHeight);
// The same towards where the AI target lies for the vehicle now.
void ComputeDriveGeometry(sDriveGeometry& geometry, const cEntity& vehicle, const sFixedVector& vehicleVelocity,
                          const sFixedVector& targetVelocity, const sAITarget& target, bool ignoreHeight);

// -1.0 (full left) to 1.0; 0 within 50 angle units of straight ahead.
int32_t GetSteering(const sDriveGeometry& geometry, const sDriveLimits& limits);
// 8.0 to 128.0: slower the farther the vehicle has to turn.
int32_t GetTurnSpeedLimit(const sDriveGeometry& geometry, const sDriveLimits& limits);
// The speed from which the vehicle can still stop at the target.
int32_t GetStoppingSpeed(const sDriveGeometry& geometry, const sDriveLimits& limits);
// Towards speedWanted (units per second): -1.0 (full brake) to
// maximumThrottle; 0 while the wanted speed lies within the dead band.
int32_t GetThrottle(const sDriveGeometry& geometry, const sDriveLimits& limits, int32_t speedWanted,
                    int32_t maximumThrottle);

// The acceleration and deceleration of an AI handling class (a model index as
// the vehicle passes for it).
void GetClassDriveLimits(sDriveLimits& limits, int32_t vehicleClass);
// The same for the class the vehicle passes for.
void GetClassDriveLimits(sDriveLimits& limits, const cVehicle& vehicle);
