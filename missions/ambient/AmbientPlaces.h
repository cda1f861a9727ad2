#pragma once
// What the ambient events ask of a place before they put something there.

#include "engine/foundation/FixedMath.h"

namespace ambient {

// The world sector under the point is loaded and holds road nodes: the
// traffic the events join can drive there.
bool IsRoadSectorResident(const sFixedVector& point);

}  // namespace ambient
