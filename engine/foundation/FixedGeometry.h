#pragma once
// Fixed-point intersection and curve tests used by navigation, vehicles and
// peds. 2D operations read and write only x and y of their vectors. Like the
// rest of the fixed-point maths, the roundings are part of the behaviour.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Where line c-d meets line a-b. The step along d - c is taken in whole
// multiples of d - c (callers pass a unit direction). Nearly parallel lines
// answer false and leave out alone.
bool IntersectLines2D(const sFixedVector& a, const sFixedVector& b, const sFixedVector& c,
                      const sFixedVector& d, sFixedVector& out);

// Entry and exit fractions (0..4096) of segment a-b through a circle. length
// (the segment's 2D length) is always written; t0 and t1 only on a hit.
// Segments of 4095 or less never hit.
bool SegmentCircleIntersection(const sFixedVector& a, const sFixedVector& b,
                               const sFixedVector& centre, int32_t radius, uint16_t& t0,
                               uint16_t& t1, int32_t& length);

// When two spheres moving by dp and dq per step first touch. t (2^17 per
// step) is written once a contact time is found, even one beyond tMax; the
// contact positions and the accumulator only on a true answer.
bool SweptSpheresContact(const sFixedVector& p, const sFixedVector& dp, int32_t rp,
                         const sFixedVector& q, const sFixedVector& dq, int32_t rq, int32_t tMax,
                         int32_t& t, sFixedVector& pOut, sFixedVector& qOut,
                         int32_t& accumulator);

// Solves |a + u b| = u r for the first non-negative u (4.12, whole units),
// capped at uMax: where something covering r per unit of u meets a target at
// a moving by b. Writes u and out = a + u b unless no such u exists.
bool ReachAlongDirection(const sFixedVector& a, const sFixedVector& b, int64_t radiusSquared,
                         sFixedVector& out, int32_t& u, int32_t uMax);

// Point at t (4.12) of the quadratic curve p0, p1, p2 and its unit tangent.
void QuadraticBezier2D(const sFixedVector& p0, const sFixedVector& p1, const sFixedVector& p2,
                       int32_t t, sFixedVector& point, sFixedVector& tangent);
