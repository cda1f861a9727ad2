/*
 * Tests segments, spheres and upright circles against boxes, cylinders and triangles, both at rest
 * and along a path, and builds the mesh blocks whose triangles are tested. Positions are widened
 * to 64 bits before they are subtracted, and paths are measured as 4.12 fractions from 0 to
 * kFixedOne. Turned boxes are handled by turning the query into the box's frame, solving it
 * axis-aligned and turning the result back. SlabTest and FirstRoot carry most of the sweeps; the
 * triangle tests depend on the outward edge normals that the mesh builder stores. A test that
 * answers false leaves its output untouched.
 */
#include "engine/world/CollisionPrimitives.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/foundation/ByteOrder.h"

namespace {

using int128 = __int128;

// A slab whose path component is at most this is taken as parallel.
constexpr int32_t kParallelLimit = 7;
// The bound of a parallel slab.
constexpr int64_t kOpenSlab = int64_t{10000} * kFixedOne;
// A segment starting inside a box hits only this close to its entry face.
constexpr int64_t kInsideEntryReach = 819;
// SphereVsOrientedBox gives no normal this close to the box.
constexpr int64_t kNormalLessDistance = 40;
// SegmentVsTriangle: a start further behind than this is no hit.
constexpr int64_t kBehindTolerance = 409;
// A nearly vertical triangle (|normal z| at most this) is not hit within
// kTopBand below its highest corner.
constexpr int32_t kSteepNormalZ = 39;
constexpr int32_t kTopBand = 818;
// CircleVsBoxRecordSide: the body stands below the box top less this.
constexpr int32_t kSideTopMargin = 204;

struct sWide {
    int64_t x, y, z;
};

sWide Wide(const sFixedVector& v) { return {v.x, v.y, v.z}; }
sWide Minus(const sFixedVector& a, const sFixedVector& b) {
    return {int64_t{a.x} - b.x, int64_t{a.y} - b.y, int64_t{a.z} - b.z};
}
// Differences of 32-bit positions take 33 bits, so their products and sums
// can pass 64 bits for far-apart points: they are summed in 128 bits and
// clamped, so such a pair reads as very far rather than wrapping round.
int64_t Dot(const sWide& a, const sWide& b) {
    const __int128 sum = static_cast<__int128>(a.x) * b.x + static_cast<__int128>(a.y) * b.y +
                         static_cast<__int128>(a.z) * b.z;
    return static_cast<int64_t>(std::clamp<__int128>(sum, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
}
sWide Unit(const sShortVector& n) { return {n.x, n.y, n.z}; }
// Keeps the low 32 bits of each component without a check, so the value must already fit.
sFixedVector Narrow(const sWide& v) {
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z)};
}
sFixedVector Plus(const sFixedVector& a, const sWide& d) {
    return Narrow({a.x + d.x, a.y + d.y, a.z + d.z});
}
// d x fraction (4.12).
sWide Scaled(const sWide& d, int64_t fraction) {
    // The shift rounds down rather than towards zero: half of -1 gives -1, while half of 1 gives
    // 0.
    return {(d.x * fraction) >> kFixedShift, (d.y * fraction) >> kFixedShift, (d.z * fraction) >> kFixedShift};
}
// A unit normal times a length (4.12).
sWide AlongNormal(const sShortVector& n, int64_t length) {
    return {(n.x * length) >> kFixedShift, (n.y * length) >> kFixedShift, (n.z * length) >> kFixedShift};
}

uint64_t LengthOf(const sWide& v) {
    const __int128 sum = static_cast<__int128>(v.x) * v.x + static_cast<__int128>(v.y) * v.y +
                         static_cast<__int128>(v.z) * v.z;
    // Capped at 64 bits before the root, so a length never reads above 0xFFFFFFFF.
    return IntegerSqrt(static_cast<uint64_t>(std::min<__int128>(sum, std::numeric_limits<uint64_t>::max())));
}

sShortVector UnitOf(const sWide& v) {
    const uint64_t length = LengthOf(v);
    // No direction exists for a zero vector, so callers get a zero normal instead of a division by
    // zero.
    if (length == 0) return {0, 0, 0};
    const auto component = [length](int64_t c) {
        // The quotient is taken with 32 fraction bits and then cut to 12, so short vectors keep
        // their precision. For (3, 0, 4) the length is 5 and the result is (2457, 0, 3276), or 0.6
        // and 0.8 in 4.12.
        return static_cast<int16_t>(((c * (int64_t{1} << 32)) / static_cast<int64_t>(length)) >> 20);
    };
    return {component(v.x), component(v.y), component(v.z)};
}

uint64_t IntegerSqrt128(unsigned __int128 v) {
    if (v <= std::numeric_limits<uint64_t>::max()) return IntegerSqrt(static_cast<uint64_t>(v));
    // The floating-point root is just an estimate, as the type may hold fewer bits than v. The two
    // loops step it down and then up until r * r <= v < (r + 1) * (r + 1).
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
    while (static_cast<unsigned __int128>(r) * r > v) --r;
    while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The first root of a x t^2 + 2 b x t + c = 0 (a path against a sphere:
// a = |d|^2, b = (s - centre) . d, c = |s - centre|^2 - r^2) as a 4.12
// fraction. A path that does not close in (b >= 0) meets nothing, whether
// it starts outside or gets out from inside; one starting inside and
// closing in roots at 0.
bool FirstRoot(int64_t a, int64_t b, int64_t c, int64_t& fraction) {
    if (a <= 0 || b >= 0) return false;
    // Because b is half the usual middle term, the root is (-b - sqrt(b * b - a * c)) / a. A path
    // of 10 towards a centre 5 away with radius 2 has a = 100, b = -50 and c = 21, so disc = 400
    // and t = 30 / 100, giving 1228 in 4.12: contact after 3 units.
    const int128 disc = int128{b} * b - int128{a} * c;
    if (disc < 0) return false;
    const auto root = static_cast<int64_t>(IntegerSqrt128(static_cast<unsigned __int128>(disc)));
    const int128 t = (int128{-b - root} * kFixedOne) / a;
    // A start inside the sphere gives a negative root and is pulled up to 0. The upper cap keeps a
    // huge root from wrapping into the valid range when it is cut to 64 bits; the last test then
    // refuses it.
    fraction = t < 0 ? 0 : static_cast<int64_t>(std::min<int128>(t, int128{1} << 40));
    return fraction <= kFixedOne;
}

// Rotation of a box record's heading: into its frame (by -heading) and out.
struct sTurn {
    int64_t c;
    int64_t s;
};

// An unturned box gets a sine of exactly 0, which lets TurnInto and TurnOut hand vectors back
// unchanged and free of rounding. Where a half turn reads a sine of 0 it is skipped as well: the
// box covers the same space, and as both directions skip it they still cancel out.
sTurn TurnOf(const sBoxRecord& box) {
    if (box.heading == 0) return {kFixedOne, 0};
    return {FixedCos(box.heading), FixedSin(box.heading)};
}

sWide TurnInto(const sWide& d, sTurn t) {
    if (t.s == 0) return d;
    return {(d.x * t.c + d.y * t.s) >> kFixedShift, (-d.x * t.s + d.y * t.c) >> kFixedShift, d.z};
}

// The inverse of TurnInto, with the sign of the sine exchanged. Both must use the same sTurn for a
// point to come back to its place, give or take rounding.
sWide TurnOut(const sWide& d, sTurn t) {
    if (t.s == 0) return d;
    return {(d.x * t.c - d.y * t.s) >> kFixedShift, (d.x * t.s + d.y * t.c) >> kFixedShift, d.z};
}

int64_t Component(const sWide& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
int64_t Component(const sFixedVector& v, int32_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void SetComponent(sWide& v, int32_t axis, int64_t value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }

// The slab test of a path against a box centred at the origin with the
// given half extents: entry and exit fractions and the entry face (-1 when
// every slab is parallel).
struct sSlabs {
    int64_t enter = -kOpenSlab;
    int64_t exit = kOpenSlab;
    int32_t face = -1;
};

// Each axis gives the stretch of path between its two faces, and the overlap of the three
// stretches is the part inside the box. With p = -8192, dp = 16384 and h = 4096 the path enters at
// 1024 and leaves at 3072, a quarter and three quarters along. A start inside the box leaves enter
// negative, which callers treat in their own ways.
bool SlabTest(const sWide& s, const sWide& d, const sWide& half, sSlabs& out) {
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int64_t p = Component(s, axis);
        const int64_t dp = Component(d, axis);
        const int64_t h = Component(half, axis);
        // With so little movement the division would be by zero or give wild fractions, so the
        // axis merely has to contain the start and sets no limit on the path.
        if (std::abs(dp) <= kParallelLimit) {
            if (p < -h || p > h) return false;
            continue;
        }
        const int64_t t1 = ((-h - p) * kFixedOne) / dp;
        const int64_t t2 = ((h - p) * kFixedOne) / dp;
        const int64_t near = std::min(t1, t2);
        const int64_t far = std::max(t1, t2);
        if (near > out.enter) {
            out.enter = near;
            // Faces 0 to 2 are the low sides, met when moving up the axis, and 3 to 5 the high
            // sides. This is the order of kAxisNormals, so the number serves as its index, and
            // face % 3 gives the axis.
            out.face = dp > 0 ? axis : 3 + axis;
        }
        out.exit = std::min(out.exit, far);
    }
    return out.enter <= out.exit && out.exit >= 0 && out.enter <= kFixedOne;
}

// The closest point to p on the segment a-b.
sWide ClosestOnSegment(const sWide& p, const sWide& a, const sWide& b) {
    const sWide ab{b.x - a.x, b.y - a.y, b.z - a.z};
    const sWide ap{p.x - a.x, p.y - a.y, p.z - a.z};
    const int64_t length2 = Dot(ab, ab);
    // Both ends coincide, and the division below would be by zero.
    if (length2 == 0) return a;
    const int64_t t = std::clamp<int64_t>(static_cast<int64_t>((int128{Dot(ap, ab)} * kFixedOne) / length2), 0,
                                          kFixedOne);
    return {a.x + ((ab.x * t) >> kFixedShift), a.y + ((ab.y * t) >> kFixedShift), a.z + ((ab.z * t) >> kFixedShift)};
}

sWide Sub(const sWide& a, const sWide& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
sWide Add(const sWide& a, const sWide& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A sphere of radius moving s -> s + d against the capsule of the segment
// a-b: the first touch and the point of the segment touched.
bool SweepAgainstCapsule(const sWide& s, const sWide& d, int64_t radius, const sWide& a, const sWide& b,
                         int64_t& fraction, sWide& touched) {
    const sWide axis = Sub(b, a);
    const int64_t axis2 = Dot(axis, axis);
    bool hit = false;
    // One past the end of the path stands for no hit yet, so any root FirstRoot accepts is
    // smaller.
    fraction = kFixedOne + 1;
    if (axis2 > 0) {
        // The infinite cylinder about the axis: the components across it.
        const sWide q = Sub(s, a);
        // Taking away the part along the axis flattens the problem to a circle, while the path
        // fraction keeps its meaning for the full movement.
        const auto across = [&](const sWide& v) {
            const int64_t along = static_cast<int64_t>((int128{Dot(v, axis)} * kFixedOne) / axis2);
            return Sub(v, Scaled(axis, along));
        };
        const sWide qa = across(q);
        const sWide da = across(d);
        int64_t t = 0;
        if (FirstRoot(Dot(da, da), Dot(qa, da), Dot(qa, qa) - radius * radius, t)) {
            const sWide centre = Add(s, Scaled(d, t));
            const int64_t along = static_cast<int64_t>((int128{Dot(Sub(centre, a), axis)} * kFixedOne) / axis2);
            // A touch beyond either end lies on the endless cylinder but not on the capsule; the
            // rounded ends below answer for it.
            if (along >= 0 && along <= kFixedOne) {
                fraction = t;
                touched = Add(a, Scaled(axis, along));
                hit = true;
            }
        }
    }
    // The two rounded ends.
    for (const sWide& end : {a, b}) {
        const sWide q = Sub(s, end);
        int64_t t = 0;
        // Only an earlier touch replaces the one found, so the result is the first contact of side
        // and ends together.
        if (FirstRoot(Dot(d, d), Dot(q, d), Dot(q, q) - radius * radius, t) && t < fraction) {
            fraction = t;
            touched = end;
            hit = true;
        }
    }
    return hit;
}

}  // namespace

// Indexed by the face numbers of SlabTest: the low faces of x, y and z, then the high ones.
const std::array<sShortVector, 6> kAxisNormals = {{
    {-kFixedOne, 0, 0},
    {0, -kFixedOne, 0},
    {0, 0, -kFixedOne},
    {kFixedOne, 0, 0},
    {0, kFixedOne, 0},
    {0, 0, kFixedOne},
}};

sShortVector UnitVector(const sFixedVector& v) { return UnitOf(Wide(v)); }

sFixedVector IntoBoxFrame(const sFixedVector& point, const sBoxRecord& box) {
    return Narrow(TurnInto(Minus(point, box.centre), TurnOf(box)));
}

sFixedVector OutOfBoxFrame(const sFixedVector& local, const sBoxRecord& box) {
    return Plus(box.centre, TurnOut(Wide(local), TurnOf(box)));
}

sShortVector OutOfBoxFrame(const sShortVector& local, const sBoxRecord& box) {
    const sWide v = TurnOut(Unit(local), TurnOf(box));
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

// The rows are the box's own axes in world coordinates, matching TurnOut: local x goes along (c,
// s) and local y along (-s, c). Queries that take a matrix and those that take the record
// therefore see the same box.
sFixedMatrix BoxRecordMatrix(const sBoxRecord& box) {
    sFixedMatrix m;
    m.SetIdentity();
    if (box.heading != 0) {
        const auto c = static_cast<int16_t>(FixedCos(box.heading));
        const auto s = static_cast<int16_t>(FixedSin(box.heading));
        m.m[0] = c;
        m.m[1] = s;
        m.m[3] = static_cast<int16_t>(-s);
        m.m[4] = c;
    }
    m.t = box.centre;
    return m;
}

// Overlaps ---------------------------------------------------------------------------

bool SphereVsOrientedBox(const sFixedVector& centre, int32_t radius, const sFixedMatrix& box,
                         const sFixedVector& halfExtents, sOverlapHit& out) {
    // The offset to the centre is measured along each box axis and cut to the half extent, which
    // gives the nearest point of the box. If the centre is inside, nothing is cut, so the nearest
    // point is the centre itself, give or take rounding, and the depth comes out close to the full
    // radius.
    const sWide d = Minus(centre, box.t);
    sWide closest = {box.t.x, box.t.y, box.t.z};
    for (int32_t axis = 0; axis < 3; ++axis) {
        const sWide row{box.m[axis * 3], box.m[axis * 3 + 1], box.m[axis * 3 + 2]};
        const int64_t h = Component(halfExtents, axis);
        const int64_t local = std::clamp<int64_t>(Dot(d, row) >> kFixedShift, -h, h);
        closest = Add(closest, Scaled(row, local));
    }
    const sWide offset = Sub(Wide(centre), closest);
    const int64_t distance2 = Dot(offset, offset);
    if (distance2 > int64_t{radius} * radius) return false;
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(distance2)));
    out.point = Narrow(closest);
    // So near the surface, or inside, the direction would be mostly rounding error. Callers must
    // expect a zero normal along with a true answer.
    out.normal = distance <= kNormalLessDistance ? sShortVector{0, 0, 0} : UnitOf(offset);
    out.depth = static_cast<int32_t>(radius - distance);
    return true;
}

bool OrientedBoxVsOrientedBox(const sFixedMatrix& a, const sFixedVector& halfA, const sFixedMatrix& b,
                              const sFixedVector& halfB, sOverlapHit& out) {
    std::array<sWide, 3> rowsA, rowsB;
    for (int32_t i = 0; i < 3; ++i) {
        rowsA[i] = {a.m[i * 3], a.m[i * 3 + 1], a.m[i * 3 + 2]};
        rowsB[i] = {b.m[i * 3], b.m[i * 3 + 1], b.m[i * 3 + 2]};
    }
    const sWide between = Minus(b.t, a.t);
    // Both sides of each comparison are in 8.24.
    const auto extent = [](const std::array<sWide, 3>& rows, const sFixedVector& half, const sWide& axis) {
        return std::abs(Dot(rows[0], axis) >> kFixedShift) * half.x +
               std::abs(Dot(rows[1], axis) >> kFixedShift) * half.y +
               std::abs(Dot(rows[2], axis) >> kFixedShift) * half.z;
    };
    // Compares the distance between the centres along the axis with the two boxes' reach along it.
    // Boxes that just touch are not separated and count as overlapping.
    const auto separates = [&](const sWide& axis) {
        return std::abs(Dot(between, axis)) > extent(rowsA, halfA, axis) + extent(rowsB, halfB, axis);
    };
    // Two boxes are apart exactly when one of 15 axes separates them: the three axes of each box,
    // tried first as the cheapest, and the nine products of one axis from each. A single
    // separating axis settles the answer.
    for (int32_t i = 0; i < 3; ++i) {
        if (separates(rowsA[i]) || separates(rowsB[i])) return false;
    }
    for (const sWide& u : rowsA) {
        for (const sWide& v : rowsB) {
            // Shifted back to 4.12 to compare like the face axes. Parallel edges give a zero axis,
            // for which both sides are 0, so it never separates.
            const sWide cross{(u.y * v.z - u.z * v.y) >> kFixedShift, (u.z * v.x - u.x * v.z) >> kFixedShift,
                              (u.x * v.y - u.y * v.x) >> kFixedShift};
            if (separates(cross)) return false;
        }
    }
    const sWide fromB = Minus(a.t, b.t);
    // Coincident centres leave no direction to push along, so just the point is set.
    if (fromB.x == 0 && fromB.y == 0 && fromB.z == 0) {
        out.point = a.t;
        return true;
    }
    out.normal = UnitOf(fromB);
    const sWide n = Unit(out.normal);
    // The surfaces facing each other along the line between the centres.
    const int64_t reachA = extent(rowsA, halfA, n) >> kFixedShift;
    const int64_t reachB = extent(rowsB, halfB, n) >> kFixedShift;
    // Each reach is taken from its own centre towards the other box, and the contact point is put
    // midway between the two surfaces found.
    const sWide surfaceA = Sub(Wide(a.t), AlongNormal(out.normal, reachA));
    const sWide surfaceB = Add(Wide(b.t), AlongNormal(out.normal, reachB));
    out.point = Narrow({(surfaceA.x + surfaceB.x) / 2, (surfaceA.y + surfaceB.y) / 2, (surfaceA.z + surfaceB.z) / 2});
    // Measured along the line between the centres, which need not be the shortest way out. Reaches
    // of 4096 and 6144 with centres 8192 apart leave 2048, half a unit.
    out.depth = static_cast<int32_t>(reachA + reachB - (Dot(fromB, n) >> kFixedShift));
    return true;
}

namespace {

// Whether p lies inside every edge of the triangle; the index of the first
// edge it lies outside of otherwise.
int32_t FirstOutsideEdge(const sWide& p, const sMeshTriangle& triangle) {
    // Edge e starts at corner e and its normal points outward, so a positive product means
    // outside. A point exactly on an edge counts as inside, so two triangles sharing it leave no
    // gap there.
    for (int32_t e = 0; e < 3; ++e) {
        const sWide rel = Sub(p, Wide(triangle.corners[e]));
        if (Dot(Unit(triangle.edges[e]), rel) > 0) return e;
    }
    return -1;
}

sWide EdgeClosest(const sWide& p, const sMeshTriangle& triangle, int32_t edge) {
    return ClosestOnSegment(p, Wide(triangle.corners[edge]), Wide(triangle.corners[(edge + 1) % 3]));
}

// Signed distance of p to the triangle's plane (4.12).
int64_t PlaneDistance(const sWide& p, const sMeshTriangle& triangle) {
    // The normal is 4.12 as well, so the product is shifted back. Positive is the side the normal
    // points to.
    return Dot(Sub(p, Wide(triangle.corners[0])), Unit(triangle.normal)) >> kFixedShift;
}

}  // namespace

bool SphereVsTriangle(const sFixedVector& centre, int32_t radius, const sMeshTriangle& triangle, sOverlapHit& out) {
    const sWide c = Wide(centre);
    const int64_t distance = PlaneDistance(c, triangle);
    // Triangles have one solid side: a centre on the plane or behind it touches nothing.
    if (distance <= 0 || distance > radius) return false;
    const sWide projection = Sub(c, AlongNormal(triangle.normal, distance));
    // The edges are tested with the centre dropped onto the plane. Inside all of them the contact
    // is the face itself; otherwise it is the nearest point of the edge found, with the normal
    // pointing from there to the centre.
    const int32_t edge = FirstOutsideEdge(projection, triangle);
    if (edge < 0) {
        out.point = Narrow(projection);
        out.normal = triangle.normal;
        out.depth = static_cast<int32_t>(radius - distance);
        return true;
    }
    const sWide contact = EdgeClosest(c, triangle, edge);
    const sWide offset = Sub(c, contact);
    const int64_t distance2 = Dot(offset, offset);
    if (distance2 > int64_t{radius} * radius) return false;
    out.point = Narrow(contact);
    out.normal = UnitOf(offset);
    out.depth = static_cast<int32_t>(radius - static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(distance2))));
    return true;
}

bool CircleVsBoxRecordSide(const sFixedVector& base, int32_t radius, int32_t height, const sBoxRecord& box,
                           sOverlapHit& out) {
    // The margin of about 0.05 units keeps a body standing on the box from being pushed sideways
    // by it. The second half asks that the body's head, base plus height, be above the box's
    // underside.
    if (!(base.z < box.Top() - kSideTopMargin && base.z > box.Bottom() - height)) return false;
    const sWide local = TurnInto(Minus(base, box.centre), TurnOf(box));
    const sWide clamped{std::clamp<int64_t>(local.x, -box.halfExtents.x, box.halfExtents.x),
                        std::clamp<int64_t>(local.y, -box.halfExtents.y, box.halfExtents.y), local.z};
    const sWide offset{local.x - clamped.x, local.y - clamped.y, 0};
    const int64_t distance2 = Dot(offset, offset);
    // A centre inside the rectangle has no offset to give a direction, so it is no side contact.
    // Touching at exactly the radius does not count here either.
    if (distance2 <= 0 || distance2 >= int64_t{radius} * radius) return false;
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(distance2)));
    const sShortVector normal = UnitOf(offset);
    out.normal = OutOfBoxFrame(normal, box);
    out.depth = static_cast<int32_t>(radius - distance);
    // Gives the place where the base would just clear the box, not the spot touched. With a half
    // extent of 4096, a base at local x 6144 and a radius of 3072, the depth is 1024 and the point
    // lies at 7168.
    out.point = OutOfBoxFrame(Narrow(Add(clamped, AlongNormal(normal, radius))), box);
    return true;
}

bool CircleTouchesBlock(int32_t x, int32_t y, int32_t radius, const cMeshBlockView& block) {
    // An empty block's bounds are inverted and touch nothing.
    if (block.MinX() > block.MaxX() || block.MinY() > block.MaxY()) return false;
    // Clamping needs ordered bounds, so the test for an empty block has to come first. Inside the
    // rectangle both differences are 0 and the circle touches.
    const int64_t dx = int64_t{x} - std::clamp(x, block.MinX(), block.MaxX());
    const int64_t dy = int64_t{y} - std::clamp(y, block.MinY(), block.MaxY());
    return dx * dx + dy * dy <= int64_t{radius} * radius;
}

// Sweeps -----------------------------------------------------------------------------

bool SphereVsSphereSweep(const sFixedVector& start, const sFixedVector& end, const sFixedVector& centre,
                         int32_t radius, sSweepHit& out) {
    // Treats the mover as a point and the target as a sphere of the given radius, so two spheres
    // are tested by passing the sum of their radii.
    const sWide d = Minus(end, start);
    const sWide q = Minus(start, centre);
    int64_t fraction = 0;
    if (!FirstRoot(Dot(d, d), Dot(q, d), Dot(q, q) - int64_t{radius} * radius, fraction)) return false;
    const sFixedVector point = Plus(start, Scaled(d, fraction));
    // Checked again at the rounded contact: if the path no longer heads towards the centre there,
    // it merely grazes and is let go.
    if (Dot(d, Minus(point, centre)) >= 0) return false;
    out.fraction = static_cast<int32_t>(fraction);
    out.point = point;
    out.normal = UnitOf(Minus(point, centre));
    return true;
}

bool PointVsSphereSweep(const sFixedVector& start, const sFixedVector& end, const sFixedVector& point,
                        int32_t radius, sSweepHit& out) {
    if (!SphereVsSphereSweep(start, end, point, radius, out)) return false;
    // The sweep leaves the moving sphere's centre in out.point, so the normal has to be worked out
    // before that is replaced by the fixed point.
    out.normal = UnitOf(Minus(out.point, point));
    out.point = point;
    return true;
}

bool SegmentVsBoxRecord(const sFixedVector& start, const sFixedVector& end, const sBoxRecord& box, sSweepHit& out) {
    const sTurn turn = TurnOf(box);
    const sWide s = TurnInto(Minus(start, box.centre), turn);
    const sWide d = TurnInto(Minus(end, start), turn);
    sSlabs slabs;
    // No face was entered when the path hardly moves on any axis, so there is no normal to report.
    if (!SlabTest(s, d, Wide(box.halfExtents), slabs) || slabs.face < 0) return false;
    const int32_t axis = slabs.face % 3;
    const sShortVector& normal = kAxisNormals[static_cast<size_t>(slabs.face)];
    if (Dot(Unit(normal), d) > 0) return false;
    if (slabs.enter < 0) {
        // Starting inside: only a start just inside its entry face counts.
        const int64_t p = Component(s, axis);
        const int64_t h = Component(box.halfExtents, axis);
        // How far the start lies behind its entry face. On face 0 with h = 4096, a start at p =
        // -3500 is 596 deep and counts, while p = -3000 is 1096 deep and is ignored, so a segment
        // from well inside can leave the box.
        const int64_t depth = slabs.face < 3 ? p + h : h - p;
        if (depth > kInsideEntryReach) return false;
        out.fraction = 0;
        out.point = start;
    } else {
        out.fraction = static_cast<int32_t>(slabs.enter);
        // Worked out from the world-space path rather than the turned one, which avoids the
        // rounding of turning back.
        out.point = Plus(start, Scaled(Minus(end, start), slabs.enter));
    }
    out.normal = OutOfBoxFrame(normal, box);
    return true;
}

bool SegmentVsAxisBox(const sFixedVector& start, const sFixedVector& end, const sFixedVector& min,
                      const sFixedVector& max, int32_t& enter, int32_t& exit) {
    const sWide half{(int64_t{max.x} - min.x) / 2, (int64_t{max.y} - min.y) / 2, (int64_t{max.z} - min.z) / 2};
    const sWide centre{(int64_t{max.x} + min.x) / 2, (int64_t{max.y} + min.y) / 2, (int64_t{max.z} + min.z) / 2};
    sSlabs slabs;
    if (!SlabTest(Sub(Wide(start), centre), Minus(end, start), half, slabs)) return false;
    // Starting inside gives a negative entry, and the exit may lie past the end of the path; the
    // clamp makes both fit 32 bits without hiding that.
    enter = static_cast<int32_t>(std::clamp<int64_t>(slabs.enter, -kOpenSlab, kOpenSlab));
    exit = static_cast<int32_t>(std::clamp<int64_t>(slabs.exit, -kOpenSlab, kOpenSlab));
    return true;
}

bool SphereVsBoxRecordSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius, const sBoxRecord& box,
                            sSweepHit& out) {
    const sTurn turn = TurnOf(box);
    const sWide s = TurnInto(Minus(start, box.centre), turn);
    const sWide d = TurnInto(Minus(end, start), turn);
    const sWide half = Wide(box.halfExtents);
    // The box grown by the radius on every side is the first sieve. It also has square corners
    // that the sphere's true reach lacks, so an edge or corner entry needs a closer test below.
    const sWide grown{half.x + radius, half.y + radius, half.z + radius};
    sSlabs slabs;
    if (!SlabTest(s, d, grown, slabs)) return false;
    // A sphere already within the grown box is examined where it starts.
    const int64_t t0 = std::max<int64_t>(slabs.enter, 0);
    const sWide p = Add(s, Scaled(d, t0));

    // Which faces the centre lies beyond at the entry point decides the
    // feature hit: a face, an edge (swept as a capsule) or a corner (its
    // three edges).
    std::array<int32_t, 3> beyond{};
    int32_t beyondCount = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int64_t c = Component(p, axis);
        const int64_t h = Component(half, axis);
        beyond[axis] = c > h ? 1 : c < -h ? -1 : 0;
        beyondCount += beyond[axis] != 0;
    }

    sWide contact{};
    sShortVector localNormal{};
    int64_t fraction = 0;
    // Beyond a single face, the flat of the grown box is the true surface, so the slab entry
    // already is the moment of contact.
    if (beyondCount <= 1) {
        int32_t axis = -1;
        for (int32_t a = 0; a < 3; ++a) {
            if (beyond[a] != 0) axis = a;
        }
        if (axis < 0) {
            // The centre starts inside the box itself: caught at once on the
            // face nearest to it.
            int64_t best = std::numeric_limits<int64_t>::max();
            for (int32_t a = 0; a < 3; ++a) {
                const int64_t gap = Component(half, a) - std::abs(Component(p, a));
                if (gap < best) {
                    best = gap;
                    axis = a;
                    beyond[a] = Component(p, a) >= 0 ? 1 : -1;
                }
            }
            for (int32_t a = 0; a < 3; ++a) {
                // The search marks each better face as it goes, so the marks of those that lost
                // are cleared.
                if (a != axis) beyond[a] = 0;
            }
        } else if (slabs.enter < 0 && Component(d, axis) * beyond[axis] >= 0) {
            // Already touching that face and not moving into it.
            return false;
        }
        localNormal = kAxisNormals[static_cast<size_t>(beyond[axis] > 0 ? 3 + axis : axis)];
        contact = p;
        // Pulls the centre's position onto the face, leaving the other two coordinates as they
        // are.
        SetComponent(contact, axis, beyond[axis] * Component(half, axis));
        fraction = t0;
    } else {
        // The edges of the region: along each axis the centre is not beyond,
        // at the corner's coordinates of the others.
        fraction = kFixedOne + 1;
        bool hit = false;
        for (int32_t along = 0; along < 3; ++along) {
            // Beyond two faces just one edge is near: the one running along the remaining axis.
            // Beyond three, all three edges that meet at the corner are swept.
            if (beyondCount == 2 && beyond[along] != 0) continue;
            sWide a{}, b{};
            for (int32_t axis = 0; axis < 3; ++axis) {
                const int64_t h = Component(half, axis);
                // The edge runs from -h to h along its own axis and stays on the side the centre
                // is beyond for the others.
                const int64_t at = axis == along ? -h : beyond[axis] * h;
                SetComponent(a, axis, at);
                SetComponent(b, axis, axis == along ? h : at);
            }
            int64_t t = 0;
            sWide touched{};
            if (SweepAgainstCapsule(s, d, radius, a, b, t, touched) && t < fraction) {
                fraction = t;
                contact = touched;
                hit = true;
            }
        }
        // The sphere passed through a square corner of the grown box without reaching the box.
        // With half extents and radius of 1 unit, a centre at the grown edge (2, 2) is about 1.41
        // units from the box's edge at (1, 1).
        if (!hit) return false;
        localNormal = UnitOf(Sub(Add(s, Scaled(d, fraction)), contact));
    }
    out.fraction = static_cast<int32_t>(fraction);
    out.point = Plus(box.centre, TurnOut(contact, turn));
    out.normal = OutOfBoxFrame(localNormal, box);
    return true;
}

bool SphereVsOrientedBoxSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                              const sFixedMatrix& box, const sFixedVector& halfExtents, sSweepHit& out) {
    // Along each of the box's rows: the point in the box's frame.
    const auto into = [&box](const sFixedVector& point) {
        // Projecting onto the rows undoes the box's rotation, which holds as long as they are unit
        // length and at right angles.
        const sWide d = Minus(point, box.t);
        const auto along = [&](int32_t row) {
            return Dot(d, {box.m[row * 3], box.m[row * 3 + 1], box.m[row * 3 + 2]}) >> kFixedShift;
        };
        return Narrow({along(0), along(1), along(2)});
    };
    // The path is already in the box's frame, so the box is placed at the origin without a
    // heading.
    const sBoxRecord local{{0, 0, 0}, halfExtents, 0, 0};
    if (!SphereVsBoxRecordSweep(into(start), into(end), radius, local, out)) return false;
    const sFixedVector point[1] = {out.point};
    sFixedVector world[1];
    TransformPoints(world, point, box);
    out.point = world[0];
    // Copied first so that the rotation does not read the vector it is writing. The normal is only
    // rotated, while the point above is moved by the box's position as well.
    const sShortVector normal = out.normal;
    RotateShortVector(box, out.normal, normal);
    return true;
}

// The shape is an upright side between base and top, closed above by a dome: the sphere of the
// same radius about the top centre. It has no floor, so a path that meets the circle below the
// base passes.
bool SegmentVsCylinder(const sFixedVector& start, const sFixedVector& end, const sCylinderRecord& cylinder,
                       sSweepHit& out) {
    const sWide axisPoint{cylinder.x, cylinder.y, 0};
    const sWide s{int64_t{start.x} - cylinder.x, int64_t{start.y} - cylinder.y, 0};
    const sWide d = Minus(end, start);
    const sWide dFlat{d.x, d.y, 0};
    const int64_t r = cylinder.radius;
    const int64_t top = cylinder.Top();
    const sFixedVector topCentre{cylinder.x, cylinder.y, static_cast<int32_t>(top)};
    // Decided on x and y alone; the height then picks the part of the shape that can hold the
    // start.
    const bool insideCircle = Dot(s, s) < r * r;
    if (insideCircle) {
        if (start.z > top) {
            const sWide fromTop = Minus(start, topCentre);
            // Inside the dome is a hit at once, whichever way the path leads.
            if (Dot(fromTop, fromTop) <= r * r) {
                out.fraction = 0;
                out.point = start;
                out.normal = UnitOf(fromTop);
                return true;
            }
        } else if (start.z >= cylinder.base && Dot(s, dFlat) < 0) {
            // Between base and top, just a path heading for the axis is stopped, so something
            // caught inside can move out.
            out.fraction = 0;
            out.point = start;
            out.normal = UnitOf(s);
            return true;
        }
    }
    int64_t fraction = 0;
    // The circle is solved on the flat path, yet the fraction applies to the full one and gives
    // the height of the meeting. Within the side it is the hit; above the top the dome decides.
    if (FirstRoot(Dot(dFlat, dFlat), Dot(s, dFlat), Dot(s, s) - r * r, fraction)) {
        const sFixedVector point = Plus(start, Scaled(d, fraction));
        if (point.z <= top && point.z >= cylinder.base) {
            out.fraction = static_cast<int32_t>(fraction);
            out.point = point;
            // The axis point is raised to the contact's height, which makes the normal level.
            out.normal = UnitOf(Sub(Wide(point), Add(axisPoint, {0, 0, point.z})));
            return true;
        }
        if (point.z < cylinder.base) return false;
    }
    // Above the side (or straight down onto it): the rounded top.
    return start.z > top && SphereVsSphereSweep(start, end, topCentre, cylinder.radius, out);
}

bool SphereVsCylinderSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           const sCylinderRecord& cylinder, sSweepHit& out) {
    sCylinderRecord grown = cylinder;
    // Only the radius grows, not the height. The dome takes the larger radius too, so it covers
    // the sphere's reach over the top.
    grown.radius += radius;
    if (!SegmentVsCylinder(start, end, grown, out)) return false;
    // The hit so far is the sphere's centre, which is drawn back by its radius to the cylinder's
    // surface: radii of 1 and 0.5 units meet 1.5 from the axis, and the point ends up 1 from it.
    out.point = Narrow(Sub(Wide(out.point), AlongNormal(out.normal, radius)));
    return true;
}

bool SegmentVsTriangle(const sFixedVector& start, const sFixedVector& end, const sMeshTriangle& triangle,
                       sSweepHit& out) {
    const int64_t a = PlaneDistance(Wide(start), triangle);
    const int64_t b = PlaneDistance(Wide(end), triangle);
    // A path rising along the normal is leaving through the front or coming from behind, and
    // neither is stopped.
    if (a < b) return false;
    int64_t fraction = 0;
    if (a < 0) {
        // Behind: a start just behind counts as on the plane.
        if (a < -kBehindTolerance && b < -kBehindTolerance) return false;
    } else {
        // In front: the end must lie behind.
        if (b >= 0) return false;
        // a is at least 0 and b below it, so the divisor is positive. With a = 1024 and b = -3072
        // the plane is crossed at 1024, a quarter of the way.
        fraction = (a * kFixedOne) / (a - b);
    }
    const sWide point = Add(Wide(start), Scaled(Minus(end, start), fraction));
    if (FirstOutsideEdge(point, triangle) >= 0) return false;
    if (std::abs(triangle.normal.z) <= kSteepNormalZ) {
        const int64_t highest = std::max({triangle.corners[0].z, triangle.corners[1].z, triangle.corners[2].z});
        // Lets a segment slip over the upper rim of a wall: with the highest corner at 8192, hits
        // above 7374 are passed over.
        if (point.z > highest - kTopBand) return false;
    }
    out.fraction = static_cast<int32_t>(fraction);
    out.point = Narrow(point);
    out.normal = triangle.normal;
    return true;
}

bool SphereVsTriangleSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius,
                           const sMeshTriangle& triangle, sSweepHit& out) {
    // Shifts the whole path back by the radius along the normal, so that it follows the point of
    // the sphere that meets the plane first. The face can then be tested as if by a plain segment.
    const sWide front = AlongNormal(triangle.normal, radius);
    const sWide s = Sub(Wide(start), front);
    const sWide e = Sub(Wide(end), front);
    const int64_t a = PlaneDistance(s, triangle);
    const int64_t b = PlaneDistance(e, triangle);
    if (a > 0 && b > 0) return false;
    // The shift is one radius, so both values below -radius mean that the centre starts and ends
    // behind the plane.
    if (a < -radius && b < -radius) return false;
    // Touching or behind and moving back out of the front: nothing to meet.
    if (a <= 0 && b >= a) return false;
    // A leading point already on or through the plane touches at once. Otherwise a is positive and
    // b is not, so the divisor cannot be 0.
    const int64_t fraction = a <= 0 ? 0 : (a * kFixedOne) / (a - b);
    const sWide d = Minus(end, start);
    const sWide crossing = Add(s, Scaled(d, fraction));
    const int32_t edge = FirstOutsideEdge(crossing, triangle);
    if (edge < 0) {
        out.fraction = static_cast<int32_t>(fraction);
        out.point = Narrow(crossing);
        out.normal = triangle.normal;
        return true;
    }
    // The plane was met outside the triangle, so the sphere can reach just its rim. The nearest
    // rim point to that meeting place is held fixed and the sphere is swept against it, which may
    // still miss.
    const sFixedVector target = Narrow(EdgeClosest(crossing, triangle, edge));
    sSweepHit touch;
    if (!PointVsSphereSweep(start, end, target, radius, touch)) return false;
    out.fraction = touch.fraction;
    out.point = target;
    out.normal = touch.normal;
    return true;
}

bool CircleVsBoxRecordSweep(const sFixedVector& start, const sFixedVector& end, int32_t radius, int32_t height,
                            const sBoxRecord& box, sSweepHit& out) {
    // The heights are compared at the start of the path alone; movement up or down along the way
    // plays no part in this test.
    if (!(start.z < box.Top() - kSideTopMargin && start.z > box.Bottom() - height)) return false;
    const sTurn turn = TurnOf(box);
    sWide s = TurnInto(Minus(start, box.centre), turn);
    sWide d = TurnInto(Minus(end, start), turn);
    // With no height and no vertical movement, the z slab of SlabTest always passes and sets no
    // limit.
    s.z = 0;
    d.z = 0;
    const sWide half{box.halfExtents.x, box.halfExtents.y, 0};
    // The rectangle grown by the radius, in x and y only.
    const sWide grown{half.x + radius, half.y + radius, 0};
    sSlabs slabs;
    // A path without sideways movement enters no face and is not a sweep hit.
    if (!SlabTest(s, d, grown, slabs) || slabs.face < 0) return false;
    const int64_t t0 = std::max<int64_t>(slabs.enter, 0);
    const sWide p = Add(s, Scaled(d, t0));
    const int32_t bx = p.x > half.x ? 1 : p.x < -half.x ? -1 : 0;
    const int32_t by = p.y > half.y ? 1 : p.y < -half.y ? -1 : 0;
    sWide contact{};
    int64_t fraction = t0;
    if (bx != 0 && by != 0) {
        const sWide corner{bx * half.x, by * half.y, 0};
        const sWide q = Sub(s, corner);
        // Past both sides the grown rectangle is square but the reach is round, so the circle is
        // solved against the corner itself and may pass it by.
        if (!FirstRoot(Dot(d, d), Dot(q, d), Dot(q, q) - int64_t{radius} * radius, fraction)) return false;
        contact = corner;
    } else {
        const int32_t axis = slabs.face % 3;
        const int32_t side = slabs.face < 3 ? -1 : 1;
        // Already against that side and not pressing into it: the body can slide along or step
        // away.
        if (slabs.enter < 0 && Component(d, axis) * side >= 0) return false;
        contact = {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y), 0};
    }
    // Points from the contact to the centre. A centre within the rectangle is its own contact and
    // gives the zero normal.
    const sShortVector localNormal = UnitOf(Sub(Add(s, Scaled(d, fraction)), contact));
    // The sweep was solved flat, so the contact is given the height at which the body started.
    contact.z = int64_t{start.z} - box.centre.z;
    out.fraction = static_cast<int32_t>(fraction);
    out.point = Plus(box.centre, TurnOut(contact, turn));
    out.normal = OutOfBoxFrame(localNormal, box);
    return true;
}

// Mesh building ----------------------------------------------------------------------

namespace {

sWide CrossShifted(const sWide& a, const sWide& b) {
    return {(a.y * b.z - a.z * b.y) >> kFixedShift, (a.z * b.x - a.x * b.z) >> kFixedShift,
            (a.x * b.y - a.y * b.x) >> kFixedShift};
}

sShortVector Normalised(const sWide& v) {
    sFixedVector unit{};
    NormaliseVector(unit, Narrow(v));
    return {static_cast<int16_t>(unit.x), static_cast<int16_t>(unit.y), static_cast<int16_t>(unit.z)};
}

void WriteShortVector(uint8_t* out, const sShortVector& v) {
    WriteLittleEndian16(out, static_cast<uint16_t>(v.x));
    WriteLittleEndian16(out + 2, static_cast<uint16_t>(v.y));
    WriteLittleEndian16(out + 4, static_cast<uint16_t>(v.z));
}

void WriteVector(uint8_t* out, const sFixedVector& v) {
    WriteLittleEndian32(out, static_cast<uint32_t>(v.x));
    WriteLittleEndian32(out + 4, static_cast<uint32_t>(v.y));
    WriteLittleEndian32(out + 8, static_cast<uint32_t>(v.z));
}

// Every corner of the block's triangles within 1 << 28, as measured blocks
// keep them.
constexpr int32_t kBuildCoordinateLimit = 1 << 28;

}  // namespace

void ComputeTriangleNormals(const sFixedVector& p0, const sFixedVector& p1, const sFixedVector& p2,
                            sShortVector& face, std::array<sShortVector, 3>& edges) {
    const sWide e1 = Minus(p1, p0);
    const sWide e2 = Minus(p2, p0);
    // The corners run counter-clockwise as seen from the front. Corners at (0, 0), (1, 0) and (0,
    // 1) on the ground give a face pointing up.
    face = Normalised(CrossShifted(e1, e2));
    const sWide n = Unit(face);
    // Each edge crossed with the face points away from the triangle; for that ground triangle the
    // first edge gives (0, -1, 0). The last product is the other way round because e2 runs from P0
    // to P2, against the edge's own direction. FirstOutsideEdge relies on these signs and on this
    // order.
    edges[0] = Normalised(CrossShifted(e1, n));
    edges[1] = Normalised(CrossShifted(Sub(e2, e1), n));
    edges[2] = Normalised(CrossShifted(n, e2));
}

uint32_t MeshBlockBytes(uint32_t vertices, uint32_t triangles) {
    return kMeshHeaderBytes + vertices * kMeshVertexBytes + triangles * kMeshTriangleBytes;
}

void BuildTriangle(uint8_t* out, const std::array<uint8_t, 3>& indices, std::span<const sFixedVector> vertices) {
    const sFixedVector& p0 = vertices[indices[0]];
    const sFixedVector& p1 = vertices[indices[1]];
    const sFixedVector& p2 = vertices[indices[2]];
    const sFixedVector centroid{static_cast<int32_t>((int64_t{p0.x} + p1.x + p2.x) / 3),
                                static_cast<int32_t>((int64_t{p0.y} + p1.y + p2.y) / 3),
                                static_cast<int32_t>((int64_t{p0.z} + p1.z + p2.z) / 3)};
    // The radius is the distance from the centroid to the farthest corner, so the sphere about the
    // centroid holds the whole triangle.
    uint64_t largest = 0;
    for (const sFixedVector* corner : {&p0, &p1, &p2}) largest = std::max(largest, LengthOf(Minus(*corner, centroid)));
    sShortVector face{};
    std::array<sShortVector, 3> edges{};
    ComputeTriangleNormals(p0, p1, p2, face, edges);

    WriteVector(out, centroid);
    for (int32_t c = 0; c < 3; ++c) out[kMeshTriangleIndexOffset + c] = indices[static_cast<size_t>(c)];
    // Turns the distance into whole units with a tenth to spare, then adds one so that it never
    // falls short: 8192, or 2 units, becomes 2.2, cut to 2, plus 1 makes 3. The byte stops at 255.
    out[kMeshTriangleRadiusOffset] = static_cast<uint8_t>(std::min<uint64_t>((largest * 4505 >> 24) + 1, 255));
    WriteShortVector(out + kMeshTriangleNormalOffset, face);
    for (int32_t e = 0; e < 3; ++e) WriteShortVector(out + kMeshTriangleEdgeNormalsOffset + 6 * e, edges[e]);
}

bool BuildMeshBlock(std::span<uint8_t> out, std::span<const sFixedVector> vertices,
                    std::span<const uint8_t> indices) {
    // One or two indices left over at the end make no triangle and are ignored.
    const size_t triangles = indices.size() / 3;
    // Triangles name vertices by a byte and the header holds a 16-bit triangle count. All the
    // checks come before the first write, so a refusal leaves out as it was.
    if (vertices.size() > 256 || triangles > 0xFFFF) return false;
    if (out.size() < MeshBlockBytes(static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(triangles))) {
        return false;
    }
    for (const uint8_t index : indices.first(triangles * 3)) {
        if (index >= vertices.size()) return false;
    }
    for (const sFixedVector& v : vertices) {
        for (const int32_t c : {v.x, v.y, v.z}) {
            // The same range MeasureCollisionMesh asks for, so a block built here also measures as
            // valid.
            if (c <= -kBuildCoordinateLimit || c >= kBuildCoordinateLimit) return false;
        }
    }
    WriteLittleEndian16(out.data() + kMeshVertexCountOffset, static_cast<uint16_t>(vertices.size()));
    WriteLittleEndian16(out.data() + kMeshTriangleCountOffset, static_cast<uint16_t>(triangles));
    uint8_t* vertex = out.data() + kMeshHeaderBytes;
    for (const sFixedVector& v : vertices) {
        WriteVector(vertex, v);
        vertex += kMeshVertexBytes;
    }
    uint8_t* triangle = vertex;
    for (size_t t = 0; t < triangles; ++t, triangle += kMeshTriangleBytes) {
        BuildTriangle(triangle, {indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]}, vertices);
    }
    // Comes last because the bounds are read back from the finished counts, vertices and
    // triangles.
    UpdateMeshBlockBounds(out);
    return true;
}

void TransformMeshBlock(std::span<uint8_t> block, const sFixedMatrix& matrix) {
    // Nothing is checked here, so the block must already have been measured or built. It is
    // changed in place, and each further call starts from the rounded result of the one before.
    const cMeshBlockView view(block);
    // Triangles name vertices by a byte: vertices past the 256th belong to
    // none and stay where they are.
    std::array<sFixedVector, 256> vertices{};
    const uint32_t count = std::min<uint32_t>(view.VertexCount(), vertices.size());
    for (uint32_t i = 0; i < count; ++i) vertices[i] = view.Vertex(i);
    const std::span<sFixedVector> moved(vertices.data(), count);
    TransformPoints(moved, moved, matrix);
    uint8_t* vertex = block.data() + kMeshHeaderBytes;
    for (uint32_t i = 0; i < count; ++i, vertex += kMeshVertexBytes) WriteVector(vertex, moved[i]);
    // Uses the stored vertex count, not the one capped at 256, or the triangles of a larger mesh
    // would be looked for too early.
    uint8_t* triangles = block.data() + kMeshHeaderBytes + view.VertexCount() * kMeshVertexBytes;
    for (uint32_t t = 0; t < view.TriangleCount(); ++t) {
        uint8_t* triangle = triangles + t * kMeshTriangleBytes;
        // Copied out because BuildTriangle overwrites the record they come from.
        const std::array<uint8_t, 3> indices{triangle[kMeshTriangleIndexOffset], triangle[kMeshTriangleIndexOffset + 1],
                                             triangle[kMeshTriangleIndexOffset + 2]};
        // Centroid, radius and normals are all derived again from the moved corners, so they agree
        // with the vertices whatever the matrix does.
        BuildTriangle(triangle, indices, vertices);
    }
    UpdateMeshBlockBounds(block);
}

void UpdateMeshBlockBounds(std::span<uint8_t> block) {
    const cMeshBlockView view(block);
    // Starts out inverted, so the first corner sets all four values. A block without triangles
    // keeps the inverted bounds, which CircleTouchesBlock takes as touching nothing.
    int32_t minX = std::numeric_limits<int32_t>::max(), minY = minX;
    int32_t maxX = -std::numeric_limits<int32_t>::max(), maxY = maxX;
    // Goes by the triangles' corners, so a vertex that no triangle uses does not widen the bounds.
    for (uint32_t t = 0; t < view.TriangleCount(); ++t) {
        const sMeshTriangle triangle = DecodeTriangle(view.Triangle(t));
        for (const sFixedVector& corner : triangle.corners) {
            minX = std::min(minX, corner.x);
            minY = std::min(minY, corner.y);
            maxX = std::max(maxX, corner.x);
            maxY = std::max(maxY, corner.y);
        }
    }
    const std::array<int32_t, 4> bounds{minX, minY, maxX, maxY};
    for (size_t i = 0; i < bounds.size(); ++i) WriteLittleEndian32(block.data() + 4 * i, static_cast<uint32_t>(bounds[i]));
}
