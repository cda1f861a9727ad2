#pragma once
// What the map's lists ask of the script runtime: the navigation zone at a
// point, whose id is also the main text of its name, and the distance text
// of a place.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

// The navigation zone's id at the world point (20.12); 0 where no zone lies.
// The zone's name is the main text with that id.
int32_t GetNavigationZone(int32_t x, int32_t y, int32_t z);
inline int32_t GetNavigationZone(const sFixedVector& point) { return GetNavigationZone(point.x, point.y, point.z); }

// The number a distance text shows for a place seen from a point, both
// 20.12: about 1.968 times the straight-line distance in world units.
int32_t DistanceTextValue(const sFixedVector& place, const sFixedVector& from);

// The distance text buffer: at most 31 units and the terminator.
inline constexpr size_t kDistanceTextUnits = 32;
// The PDA shared text that follows the number.
inline constexpr uint32_t kDistanceUnitText = 90;

// "<number><PDA text 90>" into out, cut to fit and always terminated (an
// empty out is left alone); the number of units written before the
// terminator.
size_t FormatDistance(const sFixedVector& place, const sFixedVector& from, std::span<uint16_t> out);
