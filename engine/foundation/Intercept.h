#pragma once
// Where a chaser of a given speed meets a target that keeps its velocity.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// relative: the target's position from the chaser; velocity: the target's,
// in units per second; chaserSpeedSquared: the chaser's speed squared (8.24);
// leadTime: the longest wait considered, in 4.12 seconds. True with out set
// to the meeting point relative to the chaser when the chaser can reach the
// target within the lead time.
bool SolveIntercept(const sFixedVector& relative, const sFixedVector& velocity, int64_t chaserSpeedSquared,
                    int32_t leadTime, sFixedVector& out);
