#pragma once
// Where a vehicle steers to pass an obstacle between it and its destination:
// the obstacle and the vehicle count as one circle of their combined radius,
// and the detour aims at the side of that circle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;

struct sDetour {
    cEntity* own;
    cEntity* obstacle;
    sFixedVector target;  // the point on the obstacle that the probe found
    int32_t extra;        // passed through for the caller
    int32_t obstacleRadius;
    int32_t ownRadius;
    int32_t combinedRadius;
    sFixedVector start;  // own position, pulled back out of the circle
    sFixedVector obstaclePosition;
    sFixedVector toTarget;
    sFixedVector targetDirection;  // unit
    int32_t targetDistance;
    sFixedVector toDestination;
    sFixedVector pathDirection;  // unit
    int32_t pathLength;
    sFixedVector destination;
};

// Vehicles (type ids 40 to 52) use their radius adjustment in place of the
// radius given. An obstacle may be null (then its position reads as zero).
void PrepareDetour(sDetour& detour, cEntity& own, cEntity* obstacle, int32_t ownRadius, int32_t obstacleRadius,
                   const sFixedVector& target, int32_t extra, const sFixedVector& destination);

// The point to steer to: the destination itself when nothing needs passing.
// Side 0 passes the obstacle on the side of the path's right-hand normal
// (u.y, -u.x), side 1 on the other; the natural side is the one away from
// the obstacle. chosenSide is written only when a detour point is returned.
sFixedVector ComputeDetourPoint(const sDetour& detour, const int32_t* preferredSide, int32_t& chosenSide);
