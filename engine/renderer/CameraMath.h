#pragma once
// The geometry the camera kinds share: the distance that goes with a
// pitch, points behind a target at a heading, the heading of a direction,
// and the sweep-and-slide move that keeps a camera out of geometry.
// Lengths are 4.12, angles 16-bit.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"

// Radius and collision classes of the sweep-and-slide move (1.3).
constexpr int32_t kCameraSlideRadius = 5324;
constexpr uint32_t kCameraSlideMask = 0x40000200;

// 24.0 x |cos pitch|: the horizontal distance that goes with the pitch.
int32_t HorizontalDistanceForPitch(int32_t pitch);

// The point distance behind origin at heading: origin - distance x
// (sin heading, cos heading) in x and y; z stays origin's.
sFixedVector PointBehind(const sFixedVector& origin, int32_t heading, int32_t distance);

// a x b for 4.12 values, truncated.
inline int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>((a * b) >> kFixedShift); }

// The point distance back from origin: behind at heading when useHeading,
// else against the forward vector in three dimensions.
sFixedVector PointBack(const sFixedVector& origin, int32_t distance, bool useHeading,
                       int32_t heading, const sShortVector& forward);

// The heading of a horizontal direction: -atan2(-x, y).
int32_t HeadingOfDirection(int32_t x, int32_t y);

// Sweeps a sphere of radius from `from` to `to` and slides along what it
// meets, at most four sweeps; returns where the camera ends up. firstContact
// (optional) tells whether the first sweep touched anything.
sFixedVector SweepAndSlide(const sFixedVector& from, const sFixedVector& to, int32_t radius,
                           uint32_t mask, bool* firstContact = nullptr);

// The length of a vector (3D), 4.12.
int32_t VectorLength(const sFixedVector& v);

// The 4.12 unit vector of the horizontal direction from `from` to `to`; z 0.
// Zero when the two points coincide horizontally.
sFixedVector HorizontalDirection(const sFixedVector& from, const sFixedVector& to);

// x' = x cos a + y sin a, y' = y cos a - x sin a; z unchanged.
sFixedVector RotateHorizontal(const sFixedVector& v, int32_t angle);

// The vehicle cameras' sight check: when the space above the target is
// free, a thin sphere swept from just above the target to the desired point
// that meets something not far below the sea is stopped 1.3 off it (x and
// y only). Returns the desired point, adjusted or not.
sFixedVector KeepPointInSight(const sFixedVector& target, const sFixedVector& desired);

// The cover and freeze cameras' view test: the segment from 2.0 above the
// target to the point behind it at the heading by 24 x |sin 32.1 degrees|,
// `height` above the target, is clear (mask 0x80000200).
bool IsOverheadViewClear(const sFixedVector& target, int32_t heading, int32_t height);

// Their pitch spring: towards -57.9 degrees when the view is clear, else
// -85.0; velocity = 400 x difference + 1999/4096 x velocity (4.12 angle
// units). Returns the new pitch.
uint16_t SpringOverheadPitch(uint16_t pitch, bool viewClear, int32_t& velocity);
