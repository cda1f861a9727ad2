#pragma once
// The geometry the camera kinds share: the distance that goes with a
// pitch, points behind a target at a heading, the heading of a direction,
// and the sweep-and-slide move that keeps a camera out of geometry.
// Lengths are 4.12, angles 16-bit.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Radius and collision classes of the sweep-and-slide move (1.3).
constexpr int32_t kCameraSlideRadius = 5324;
constexpr uint32_t kCameraSlideMask = 0x40000200;

// 24.0 x |cos pitch|: the horizontal distance that goes with the pitch.
int32_t HorizontalDistanceForPitch(int32_t pitch);

// The point distance behind origin at heading: origin - distance x
// (sin heading, cos heading) in x and y; z stays origin's.
sFixedVector PointBehind(const sFixedVector& origin, int32_t heading, int32_t distance);

// The heading of a horizontal direction: -atan2(-x, y).
int32_t HeadingOfDirection(int32_t x, int32_t y);

// Sweeps a sphere of radius from `from` to `to` and slides along what it
// meets, at most four sweeps; returns where the camera ends up. firstContact
// (optional) tells whether the first sweep touched anything.
sFixedVector SweepAndSlide(const sFixedVector& from, const sFixedVector& to, int32_t radius,
                           uint32_t mask, bool* firstContact = nullptr);
