#include "engine/foundation/FixedGeometry.h"

#include <gtest/gtest.h>

#include "tests/engine/foundation/FixedExpect.h"

#include <cstdint>

namespace {

constexpr int32_t kUnit = 4096;


TEST(IntersectLines2DTest, StepsAlongTheUnitDirectionInWholeUnits) {
    struct sCase {
        const char* name;
        sFixedVector c;
        sFixedVector out;
    };
    // a-b is the x axis; c-d points up by one unit from c.
    const sCase cases[] = {
        {"five units below", {3 * kUnit, -5 * kUnit, 0}, {3 * kUnit, 0, 0}},
        {"five units above", {-2 * kUnit, 5 * kUnit, 0}, {-2 * kUnit, 0, 0}},
        // 5.5 units away: the step is cut to 5 whole units.
        {"half unit short", {3 * kUnit, -5 * kUnit - 2048, 0}, {3 * kUnit, -2048, 0}},
    };
    const sFixedVector a{0, 0, 0};
    const sFixedVector b{10 * kUnit, 0, 0};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sFixedVector d{c.c.x, c.c.y + kUnit, 0};
        sFixedVector out{-1, -1, 555};
        ASSERT_TRUE(IntersectLines2D(a, b, c.c, d, out));
        ExpectVector(out, {c.out.x, c.out.y, 555});
    }
}

TEST(IntersectLines2DTest, DiagonalLinesMeet) {
    // y = x against the line x = 6 running down; c sits 4 units above the hit.
    const sFixedVector a{0, 0, 0};
    const sFixedVector b{kUnit, kUnit, 0};
    const sFixedVector c{6 * kUnit, 10 * kUnit, 0};
    const sFixedVector d{6 * kUnit, 9 * kUnit, 0};
    sFixedVector out{};
    ASSERT_TRUE(IntersectLines2D(a, b, c, d, out));
    EXPECT_EQ(out.x, 6 * kUnit);
    EXPECT_EQ(out.y, 6 * kUnit);
}

TEST(IntersectLines2DTest, NearlyParallelLinesLeaveOutAlone) {
    struct sCase {
        int32_t bx;  // a = origin, b = (bx, 0); c-d = (0, 1), so |l| = |bx|
        bool meets;
    };
    const sCase cases[] = {
        {163839, false}, {-163839, false}, {163840, true}, {-163840, true}, {0, false},
    };
    const sFixedVector a{0, 0, 0};
    const sFixedVector c{5, 0, 0};
    const sFixedVector d{5, 1, 0};
    for (const sCase& tc : cases) {
        SCOPED_TRACE(tc.bx);
        sFixedVector out{-1, -1, -1};
        EXPECT_EQ(IntersectLines2D(a, {tc.bx, 0, 0}, c, d, out), tc.meets);
        if (tc.meets) {
            ExpectVector(out, {5, 0, -1});
        } else {
            ExpectVector(out, {-1, -1, -1});
        }
    }

    sFixedVector out{-1, -1, -1};
    EXPECT_FALSE(IntersectLines2D(a, {10 * kUnit, 0, 0}, {0, kUnit, 0}, {kUnit, kUnit, 0}, out));
    ExpectVector(out, {-1, -1, -1});
}

TEST(SegmentCircleIntersectionTest, EntryAndExitFractions) {
    struct sCase {
        const char* name;
        sFixedVector a;
        sFixedVector b;
        sFixedVector centre;
        int32_t radius;
        uint16_t t0;
        uint16_t t1;
        int32_t length;
    };
    const sCase cases[] = {
        // Chord from x = 3 to x = 7 of a ten-unit segment: 0.3 and 0.7.
        {"through", {0, 0, 0}, {10 * kUnit, 0, 0}, {5 * kUnit, 0, 0}, 2 * kUnit, 1228, 2867,
         10 * kUnit},
        // Starts inside: the entry clamps to 0, the exit is at 0.2.
        {"from inside", {0, 0, 0}, {10 * kUnit, 0, 0}, {0, 0, 0}, 2 * kUnit, 0, 819, 10 * kUnit},
        // Both ends on the circle.
        {"diameter", {0, 0, 0}, {6 * kUnit, 8 * kUnit, 0}, {3 * kUnit, 4 * kUnit, 0}, 5 * kUnit,
         0, 4095, 10 * kUnit},
        // 3 units off the line with radius 5: y from 2 to 10 on a 1..11 segment.
        {"vertical", {kUnit, kUnit, 0}, {kUnit, 11 * kUnit, 0}, {4 * kUnit, 6 * kUnit, 0},
         5 * kUnit, 409, 3686, 10 * kUnit},
        {"shortest allowed", {0, 0, 0}, {kUnit, 0, 0}, {2048, 0, 0}, kUnit, 0, 4096, kUnit},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t t0 = 9999;
        uint16_t t1 = 9999;
        int32_t length = -1;
        ASSERT_TRUE(SegmentCircleIntersection(c.a, c.b, c.centre, c.radius, t0, t1, length));
        EXPECT_EQ(t0, c.t0);
        EXPECT_EQ(t1, c.t1);
        EXPECT_EQ(length, c.length);
    }
}

TEST(SegmentCircleIntersectionTest, MissesLeaveFractionsAlone) {
    struct sCase {
        const char* name;
        sFixedVector b;
        sFixedVector centre;
        int32_t length;
    };
    // a is the origin and the radius 2 units throughout.
    const sCase cases[] = {
        {"passes beside", {10 * kUnit, 0, 0}, {5 * kUnit, 3 * kUnit, 0}, 10 * kUnit},
        {"circle behind a", {10 * kUnit, 0, 0}, {-5 * kUnit, 0, 0}, 10 * kUnit},
        {"circle beyond b", {10 * kUnit, 0, 0}, {15 * kUnit, 0, 0}, 10 * kUnit},
        {"too short", {4095, 0, 0}, {0, 0, 0}, 4095},
        // Length is measured in the plane only.
        {"vertical segment", {0, 0, 10 * kUnit}, {0, 0, 0}, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t t0 = 9999;
        uint16_t t1 = 8888;
        int32_t length = -1;
        EXPECT_FALSE(
            SegmentCircleIntersection({0, 0, 0}, c.b, c.centre, 2 * kUnit, t0, t1, length));
        EXPECT_EQ(t0, 9999);
        EXPECT_EQ(t1, 8888);
        EXPECT_EQ(length, c.length);
    }
}

TEST(SweptSpheresContactTest, FindsFirstTouch) {
    struct sCase {
        const char* name;
        sFixedVector p;
        sFixedVector dp;
        sFixedVector q;
        sFixedVector dq;
        int32_t t;  // 2^17 per step
        int32_t growth;
        sFixedVector pOut;
        sFixedVector qOut;
    };
    // Radii of one unit each, so the spheres touch at a gap of 2 units. The
    // accumulator grows by the time from first touch to last.
    const sCase cases[] = {
        // Gap 10 closing at 1 a step: touch after 8 steps, apart again after 12.
        {"one moving", {0, 0, 0}, {kUnit, 0, 0}, {10 * kUnit, 0, 0}, {0, 0, 0}, 8 << 17, 4 << 17,
         {8 * kUnit, 0, 0}, {10 * kUnit, 0, 0}},
        {"both moving", {0, 0, 0}, {kUnit, 0, 0}, {10 * kUnit, 0, 0}, {-kUnit, 0, 0}, 4 << 17,
         2 << 17, {4 * kUnit, 0, 0}, {6 * kUnit, 0, 0}},
        {"other moving", {0, 0, 0}, {0, 0, 0}, {0, 10 * kUnit, 0}, {0, -2 * kUnit, 0}, 4 << 17,
         2 << 17, {0, 0, 0}, {0, 2 * kUnit, 0}},
        // 98 units to close at 64 a step: 1.53125 steps. The squares of this
        // speed and distance no longer fit 64 bits.
        {"fast and far", {0, 0, 0}, {64 * kUnit, 0, 0}, {100 * kUnit, 0, 0}, {0, 0, 0}, 200704,
         8192, {98 * kUnit, 0, 0}, {100 * kUnit, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t t = -1;
        sFixedVector pOut{};
        sFixedVector qOut{};
        int32_t accumulator = 1000;
        ASSERT_TRUE(SweptSpheresContact(c.p, c.dp, kUnit, c.q, c.dq, kUnit, 1 << 30, t, pOut,
                                        qOut, accumulator));
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(accumulator, 1000 + c.growth);
        ExpectVector(pOut, c.pOut);
        ExpectVector(qOut, c.qOut);
    }
}

TEST(SweptSpheresContactTest, RejectsLateMissedAndStillContacts) {
    struct sCase {
        const char* name;
        sFixedVector q;
        sFixedVector dq;
        int32_t tMax;
        int32_t t;  // what t holds afterwards
    };
    // p at the origin moving one unit a step along x; radii one unit each.
    const sCase cases[] = {
        // The time is still written when it comes too late.
        {"after tMax", {10 * kUnit, 0, 0}, {0, 0, 0}, (8 << 17) - 1, 8 << 17},
        {"passes beside", {10 * kUnit, 3 * kUnit, 0}, {0, 0, 0}, 1 << 30, -1},
        {"moving together", {10 * kUnit, 0, 0}, {kUnit, 0, 0}, 1 << 30, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t t = -1;
        sFixedVector pOut{1, 2, 3};
        sFixedVector qOut{4, 5, 6};
        int32_t accumulator = 1000;
        EXPECT_FALSE(SweptSpheresContact({0, 0, 0}, {kUnit, 0, 0}, kUnit, c.q, c.dq, kUnit, c.tMax,
                                         t, pOut, qOut, accumulator));
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(accumulator, 1000);
        ExpectVector(pOut, {1, 2, 3});
        ExpectVector(qOut, {4, 5, 6});
    }
}

TEST(SweptSpheresContactTest, OutputsMayAliasInputs) {
    sFixedVector p{0, 0, 0};
    sFixedVector q{10 * kUnit, 0, 0};
    int32_t t = 0;
    int32_t accumulator = 0;
    // Contact positions written straight over the other sphere's position.
    ASSERT_TRUE(SweptSpheresContact(p, {kUnit, 0, 0}, kUnit, q, {-kUnit, 0, 0}, kUnit, 1 << 30, t,
                                    q, p, accumulator));
    ExpectVector(q, {4 * kUnit, 0, 0});
    ExpectVector(p, {6 * kUnit, 0, 0});
}

TEST(ReachAlongDirectionTest, MeetsTheMovingTarget) {
    struct sCase {
        const char* name;
        sFixedVector a;  // target position
        sFixedVector b;  // target motion per unit of u
        int64_t speed;   // reach per unit of u
        int32_t uMax;
        int32_t u;
        sFixedVector out;
    };
    const sFixedVector still{0, 0, 0};
    const sCase cases[] = {
        {"still target", {10 * kUnit, 0, 0}, still, 2 * kUnit, 100 * kUnit, 5 * kUnit,
         {10 * kUnit, 0, 0}},
        {"capped", {10 * kUnit, 0, 0}, still, 2 * kUnit, 3 * kUnit, 3 * kUnit, {10 * kUnit, 0, 0}},
        // 10 + u = 3u at u = 5.
        {"fleeing", {10 * kUnit, 0, 0}, {kUnit, 0, 0}, 3 * kUnit, 100 * kUnit, 5 * kUnit,
         {15 * kUnit, 0, 0}},
        // 10 / 3 = 3.33 is cut to whole units.
        {"whole units", {10 * kUnit, 0, 0}, still, 3 * kUnit, 100 * kUnit, 3 * kUnit,
         {10 * kUnit, 0, 0}},
        // A faster target coming closer: met at 2.5 and 5, the first cut to 2.
        {"oncoming", {10 * kUnit, 0, 0}, {-3 * kUnit, 0, 0}, kUnit, 100 * kUnit, 2 * kUnit,
         {4 * kUnit, 0, 0}},
        // Equal speeds leave a linear equation: 10 units behind, |u - 10| = u at u = 5.
        {"equal speeds", {-10 * kUnit, 0, 0}, {kUnit, 0, 0}, kUnit, 100 * kUnit, 5 * kUnit,
         {-5 * kUnit, 0, 0}},
        {"in 3D", {0, 6 * kUnit, 8 * kUnit}, still, 2 * kUnit, 100 * kUnit, 5 * kUnit,
         {0, 6 * kUnit, 8 * kUnit}},
        // Exactly 100 units away is still solved, though distance squared
        // times speed squared exceeds 64 bits.
        {"at the far limit", {100 * kUnit, 0, 0}, still, 4 * kUnit, 100 * kUnit, 25 * kUnit,
         {100 * kUnit, 0, 0}},
        // Beyond it the whole budget is used without solving.
        {"too far", {101 * kUnit, 0, 0}, {kUnit, 0, 0}, kUnit, 2 * kUnit, 2 * kUnit,
         {103 * kUnit, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedVector out{-1, -1, -1};
        int32_t u = -1;
        ASSERT_TRUE(ReachAlongDirection(c.a, c.b, c.speed * c.speed, out, u, c.uMax));
        EXPECT_EQ(u, c.u);
        ExpectVector(out, c.out);
    }
}

TEST(ReachAlongDirectionTest, DegenerateEquationsUseTheBudget) {
    const int32_t uMax = 3 * kUnit;
    struct sCase {
        const char* name;
        sFixedVector b;
        int64_t radiusSquared;
        sFixedVector out;
    };
    const sCase cases[] = {
        // No discriminant to speak of.
        {"nothing moves", {0, 0, 0}, 0, {10 * kUnit, 0, 0}},
        // Quadratic term within noise and no linear term.
        {"sideways at equal speed", {0, kUnit, 0}, int64_t{kUnit} * kUnit + 1000,
         {10 * kUnit, 3 * kUnit, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedVector out{};
        int32_t u = -1;
        ASSERT_TRUE(ReachAlongDirection({10 * kUnit, 0, 0}, c.b, c.radiusSquared, out, u, uMax));
        EXPECT_EQ(u, uMax);
        ExpectVector(out, c.out);
    }
}

TEST(ReachAlongDirectionTest, UnreachableTargetsAnswerFalse) {
    struct sCase {
        const char* name;
        sFixedVector b;
        int64_t speed;
    };
    // The target starts 10 units out along x.
    const sCase cases[] = {
        {"fleeing faster", {3 * kUnit, 0, 0}, kUnit},
        {"fleeing at equal speed", {kUnit, 0, 0}, kUnit},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedVector out{1, 2, 3};
        int32_t u = -1;
        EXPECT_FALSE(
            ReachAlongDirection({10 * kUnit, 0, 0}, c.b, c.speed * c.speed, out, u, 100 * kUnit));
        EXPECT_EQ(u, -1);
        ExpectVector(out, {1, 2, 3});
    }
}

TEST(QuadraticBezier2DTest, PointsAndUnitTangents) {
    struct sCase {
        int32_t t;
        int32_t x;
        int32_t y;
        int32_t tangentX;
        int32_t tangentY;
    };
    // Control points (0, 0), (2, 2), (4, 0) units.
    const sCase cases[] = {
        {0, 0, 0, 2896, 2896},           // towards p1: (1, 1) / sqrt 2
        {1024, 4096, 3072, 3663, 1832},  // (4, 2) / sqrt 20, whole-step scale
        {2048, 8192, 4096, 4096, 0},
        {4096, 16384, 0, 2896, -2896},
    };
    const sFixedVector p0{0, 0, 0};
    const sFixedVector p1{2 * kUnit, 2 * kUnit, 0};
    const sFixedVector p2{4 * kUnit, 0, 0};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.t);
        sFixedVector point{-1, -1, 99};
        sFixedVector tangent{-1, -1, 77};
        QuadraticBezier2D(p0, p1, p2, c.t, point, tangent);
        ExpectVector(point, {c.x, c.y, 99});
        ExpectVector(tangent, {c.tangentX, c.tangentY, 77});
    }
}

}  // namespace
