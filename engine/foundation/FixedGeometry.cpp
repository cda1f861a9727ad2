#include "engine/foundation/FixedGeometry.h"

#include <algorithm>
#include <optional>

namespace {
// Lines whose determinant is below this (about 1/100 of a unit squared for a
// unit direction) count as parallel.
constexpr int64_t kParallelLimit = 163840;
// About 1e-4 in the 2^24 scale of squared 4.12 values.
constexpr int64_t kTinySquare = 1677;
// Squared relative motion below this counts as none.
constexpr int64_t kStillMotion = 8388;
// (100 units)^2: targets further away are not worth solving for.
constexpr int64_t kFarReachSquared = 167772160000;
constexpr int64_t kScale24 = int64_t{1} << 24;

struct sVector64 {
    int64_t x;
    int64_t y;
    int64_t z;
};

sVector64 Difference(const sFixedVector& a, const sFixedVector& b) {
    return {static_cast<int64_t>(a.x) - b.x, static_cast<int64_t>(a.y) - b.y,
            static_cast<int64_t>(a.z) - b.z};
}

sVector64 Widen(const sFixedVector& v) { return {v.x, v.y, v.z}; }

sVector64 ShiftDown5(const sVector64& v) { return {v.x >> 5, v.y >> 5, v.z >> 5}; }

int64_t Dot(const sVector64& a, const sVector64& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int64_t Dot2D(const sVector64& a, const sVector64& b) { return a.x * b.x + a.y * b.y; }

// (a * b) >> shift with the product in 128 bits: squared distances of targets
// towards the 100-unit range times squared speeds exceed 64 bits.
int64_t MultiplyShift(int64_t a, int64_t b, int shift) {
    return static_cast<int64_t>((static_cast<__int128>(a) * b) >> shift);
}

int64_t Isqrt(int64_t v) { return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(v))); }

// base + (step * amount) >> 12 per component.
sFixedVector Advance(const sFixedVector& base, const sVector64& step, int64_t amount) {
    return {static_cast<int32_t>(base.x + ((step.x * amount) >> 12)),
            static_cast<int32_t>(base.y + ((step.y * amount) >> 12)),
            static_cast<int32_t>(base.z + ((step.z * amount) >> 12))};
}

// The meeting u in 2^24 per unit (whole units); limit where no root is
// sought, none when the target can never be reached.
std::optional<int64_t> ReachRoot(int64_t d, int64_t l, int64_t m, int64_t limit) {
    if (d > kFarReachSquared) return limit;
    const int64_t disc = MultiplyShift(l, l, 24) - MultiplyShift(d, m, 24);
    if (disc <= kTinySquare) return limit;
    if (m >= -kTinySquare && m <= kTinySquare) {
        // The quadratic term vanishes: a linear root, if any.
        if (l == 0) return limit;
        const int64_t root = (-d / (2 * l)) * kScale24;
        if (root < 0) return std::nullopt;
        return root;
    }
    const int64_t s = Isqrt(disc) * 4096;
    const int64_t first = ((-l - s) / m) * kScale24;
    const int64_t second = ((s - l) / m) * kScale24;
    if (first < 0) {
        if (second < 0) return std::nullopt;
        return second;
    }
    if (second < 0) return first;
    return std::min(first, second);
}
}  // namespace

bool IntersectLines2D(const sFixedVector& a, const sFixedVector& b, const sFixedVector& c,
                      const sFixedVector& d, sFixedVector& out) {
    const sVector64 ab = Difference(a, b);  // a - b
    const sVector64 cd = Difference(d, c);  // d - c
    const int64_t l = cd.y * ab.x - cd.x * ab.y;
    if (l > -kParallelLimit && l < kParallelLimit) return false;
    const sVector64 ac = Difference(c, a);
    const int64_t m = -ab.y * ac.x + ab.x * ac.y;
    const int64_t t = (m / l) * 4096;
    out.x = static_cast<int32_t>(c.x - ((cd.x * t) >> 12));
    out.y = static_cast<int32_t>(c.y - ((cd.y * t) >> 12));
    return true;
}

bool SegmentCircleIntersection(const sFixedVector& a, const sFixedVector& b,
                               const sFixedVector& centre, int32_t radius, uint16_t& t0,
                               uint16_t& t1, int32_t& length) {
    const sVector64 ab = Difference(b, a);
    length = static_cast<int32_t>(Isqrt(Dot2D(ab, ab)));
    if (length <= kFixedOne - 1) return false;

    // Scaled down so that the squares below stay well inside 64 bits.
    const sVector64 d = ShiftDown5(ab);
    const sVector64 e = ShiftDown5(Difference(a, centre));
    const int64_t r5 = radius >> 5;
    // At least 3 for a segment of 4096 or more, so the division is safe.
    const int64_t m = Dot2D(d, d) >> 12;
    const int64_t l = Dot2D(e, d) >> 12;
    const int64_t disc = l * l - m * ((Dot2D(e, e) - r5 * r5) >> 12);
    if (disc < 0) return false;

    const int64_t o = Isqrt(disc);
    const int64_t k = ((int64_t{1} << 44) / m) >> 20;
    const int64_t enter = (k * -(l + o)) >> 12;
    const int64_t exit = (k * (o - l)) >> 12;
    if (enter < 0 && exit < 0) return false;
    if (enter > kFixedOne && exit > kFixedOne) return false;
    t0 = static_cast<uint16_t>(std::clamp<int64_t>(enter, 0, kFixedOne));
    t1 = static_cast<uint16_t>(std::clamp<int64_t>(exit, 0, kFixedOne));
    return true;
}

bool SweptSpheresContact(const sFixedVector& p, const sFixedVector& dp, int32_t rp,
                         const sFixedVector& q, const sFixedVector& dq, int32_t rq, int32_t tMax,
                         int32_t& t, sFixedVector& pOut, sFixedVector& qOut,
                         int32_t& accumulator) {
    const sVector64 stepP = ShiftDown5(Widen(dp));
    const sVector64 stepQ = ShiftDown5(Widen(dq));
    const sVector64 w{stepP.x - stepQ.x, stepP.y - stepQ.y, stepP.z - stepQ.z};
    const int64_t m = Dot(w, w);
    if (m <= kStillMotion) return false;

    const sVector64 diff = Difference(p, q);
    const int64_t u = 2 * Dot(w, diff);
    const int64_t reach = static_cast<int64_t>(rp) + rq;
    const int64_t gap = Dot(diff, diff) - ((reach * reach) >> 12) * 4096;
    const int64_t disc = MultiplyShift(u, u, 24) - MultiplyShift(m, gap, 22);
    if (disc <= kTinySquare) return false;

    const int64_t v = Isqrt(disc);
    t = static_cast<int32_t>((-u - v * 4096) / (m >> 11));
    if (t > tMax) return false;

    // A 32-bit total: it wraps.
    accumulator = static_cast<int32_t>(accumulator + (((v << 32) / m) >> 8));
    const sFixedVector contactP = Advance(p, stepP, t);
    const sFixedVector contactQ = Advance(q, stepQ, t);
    pOut = contactP;
    qOut = contactQ;
    return true;
}

bool ReachAlongDirection(const sFixedVector& a, const sFixedVector& b, int64_t radiusSquared,
                         sFixedVector& out, int32_t& u, int32_t uMax) {
    const sVector64 wa = Widen(a);
    const sVector64 wb = Widen(b);
    const int64_t limit = static_cast<int64_t>(uMax) * 4096;
    const std::optional<int64_t> root =
        ReachRoot(Dot(wa, wa), Dot(wa, wb), Dot(wb, wb) - radiusSquared, limit);
    if (!root) return false;

    const int64_t reach = std::min<int64_t>(std::min(limit, *root) >> 12, uMax);
    u = static_cast<int32_t>(reach);
    out = Advance(a, wb, reach);
    return true;
}

void QuadraticBezier2D(const sFixedVector& p0, const sFixedVector& p1, const sFixedVector& p2,
                       int32_t t, sFixedVector& point, sFixedVector& tangent) {
    const int64_t t64 = t;
    const int64_t tt = (t64 * t64) >> 12;
    const int64_t e = tt - t64;
    // Weights (1 - t)^2, 2t(1 - t) and t^2.
    const int64_t w0 = e - t64 + 4096;
    const int64_t w1 = -2 * e;
    auto blend = [&](int32_t c0, int32_t c1, int32_t c2) {
        return static_cast<int32_t>(((c0 * w0) >> 12) + ((tt * c2) >> 12) + ((w1 * c1) >> 12));
    };
    // Derivative weights 2(t - 1), 2(1 - 2t) and 2t.
    const int64_t g0 = 2 * t64 - 8192;
    const int64_t g1 = 8192 - 4 * t64;
    const int64_t g2 = 2 * t64;
    auto slope = [&](int32_t c0, int32_t c1, int32_t c2) {
        return static_cast<int32_t>(((g1 * c1) >> 12) + ((g0 * c0) >> 12) + ((g2 * c2) >> 12));
    };
    const sFixedVector direction{slope(p0.x, p1.x, p2.x), slope(p0.y, p1.y, p2.y), 0};
    const int32_t x = blend(p0.x, p1.x, p2.x);
    const int32_t y = blend(p0.y, p1.y, p2.y);
    point.x = x;
    point.y = y;
    NormaliseVector2D(tangent, direction);
}
