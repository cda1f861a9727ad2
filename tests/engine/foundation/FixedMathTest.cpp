/*
 * Pins the integer results of fixed-point trigonometry, square root, vector, distance, segment and
 * text helpers down to the last unit. Each table pairs inputs with expected outputs, and a loop
 * feeds the rows to the function under test. The expected numbers include the truncation and
 * rounding of the arithmetic, so a more accurate formula would fail just as a wrong one does.
 * Values are mostly 4.12, where 4096 is 1.0, and a full turn is 65536 angle units. The text helper
 * returns buffers that it reuses between calls, so its last test compares pointers as well as
 * characters.
 */
#include "engine/foundation/FixedMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUnit = 4096;

// A quarter turn is 16384. In the low 16 bits, -16384 and 0x7FFFC000 are both 49152, three
// quarters of a turn, and INT32_MIN is 0. Adding 16384 to 0x7FFFC000 as a signed int32 would leave
// its range, so a cosine taken as a shifted sine has to mask first or add unsigned.
TEST(FixedTrigTest, SineAndCosineAtQuarterTurns) {
    struct sCase {
        int32_t angle;
        int32_t sine;
        int32_t cosine;
    };
    const sCase cases[] = {
        {0, 0, 4096},
        {16384, 4096, 0},
        // float pi overshoots pi, so the sine is a tiny negative that truncates to 0.
        {32768, 0, -4096},
        {49152, -4096, 0},
        {8192, 2896, 2896},  // sin 45 deg = 2896.31
        // Only the low 16 bits count.
        {65536, 0, 4096},
        {-16384, -4096, 0},
        // Adding the quarter turn for the cosine must not overflow.
        {0x7FFFC000, -4096, 0},
        {INT32_MIN, 0, 4096},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(FixedSin(c.angle), c.sine);
        EXPECT_EQ(FixedCos(c.angle), c.cosine);
    }
}

// The half turn has to be applied before truncation: for (1000, -4000) the angle is 32768 -
// 2555.22 = 30212.78, which gives 30212, while subtracting an already truncated 2555 would give
// 30213. The same holds at -26634, from -26634.91. Both arguments zero give angle 0.
TEST(FixedTrigTest, Atan2CoversEveryQuadrantAndClampsAtHalfTurn) {
    struct sCase {
        int32_t y;
        int32_t x;
        int32_t angle;
    };
    // atan(1/4) = 2555.22 units, atan(2/3) = 6133.09; truncated toward zero.
    const sCase cases[] = {
        {0, 4096, 0},
        {1000, 4000, 2555},
        {1000, -4000, 30212},
        {-1000, -4000, -30212},
        {-1000, 4000, -2555},
        {2000, 3000, 6133},
        {-2000, -3000, -26634},
        {0, 0, 0},
        // Exactly a half turn lands on 32768 and is clamped.
        {0, -4096, 32767},
        // Just past it on the other side: -32765.45.
        {-1, -4096, -32765},
        {1, -4096, 32765},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y << ", " << c.x);
        EXPECT_EQ(FixedAtan2(c.y, c.x), c.angle);
    }
}

// The ratio is 4.12 and the result stays strictly inside a quarter turn: INT32_MAX is a ratio of
// about 524288, whose angle is 16383.98 and truncates to 16383. Negative ratios mirror this
// because truncation goes toward zero.
TEST(FixedTrigTest, AtanOfRatios) {
    struct sCase {
        int32_t ratio;
        int32_t angle;
    };
    const sCase cases[] = {
        {0, 0},
        {1000, 2497},     // atan(0.244) = 2497.62 units
        {-12288, -13028},  // atan(-3) = -13028.02
        {40960, 15344},   // atan(10) = 15344.42
        {INT32_MAX, 16383},
        {INT32_MIN, -16383},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(FixedAtan(c.ratio), c.angle);
    }
}

TEST(FixedTrigTest, AcosClampsWritesBackAndHandlesObtuseAngles) {
    struct sCase {
        int32_t c;
        // Nonzero flips the sign of the angle before it is cut to 16 bits.
        int32_t negate;
        int16_t angle;
        // What the argument holds after the call: the magnitude of the cosine, limited to 4096, so
        // -1000 comes back as 1000 and -5000 as 4096.
        int32_t written;
    };
    // The tangent sqrt(1 - c^2) / c is taken in whole 4.12 steps first:
    // c = 2048 gives 7094 (atan: 10922.36), 1000 gives 16269 (13811.44),
    // 3000 gives 3806 (7809.38).
    const sCase cases[] = {
        {4096, 0, 0, 4096},
        {5000, 0, 0, 4096},
        {0, 0, 16384, 0},
        {0, 1, -16384, 0},
        {2048, 0, 10922, 2048},
        {2048, 1, -10922, 2048},
        {1000, 0, 13811, 1000},
        {3000, 0, 7809, 3000},
        // Obtuse: -13811 - 32768 kept in 16 bits is 32768 - 13811.
        {-1000, 0, 18957, 1000},
        {-1000, 1, -18957, 1000},
        {-2048, 0, 21846, 2048},
        // A half turn does not fit an int16 either way round.
        {-4096, 0, -32768, 4096},
        {-4096, 1, -32768, 4096},
        {-5000, 0, -32768, 4096},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c << " negate " << c.negate);
        // The function writes through its argument, so each row needs its own variable, which is
        // read again after the call.
        int32_t argument = c.c;
        EXPECT_EQ(FixedAcos(argument, c.negate), c.angle);
        EXPECT_EQ(argument, c.written);
    }
}

// The angle runs from a to b, positive from x toward y, so swapping the vectors flips the sign. It
// is truncated to whole units before the scaling, which is why the expected values are exact
// multiples of 4096. The largest here, 30212 * 4096 = 123748352, still fits an int32.
TEST(FixedTrigTest, AngleBetween2DIsSignedAndScaledBy4096) {
    struct sCase {
        sFixedVector a;
        sFixedVector b;
        int32_t angle;
    };
    const sCase cases[] = {
        {{4096, 0, 0}, {4000, 1000, 0}, 2555 * 4096},
        {{4000, 1000, 0}, {4096, 0, 0}, -2555 * 4096},
        // The same pair turned a quarter turn.
        {{0, 4096, 0}, {-1000, 4000, 0}, 2555 * 4096},
        {{4096, 0, 0}, {-4000, -1000, 0}, -30212 * 4096},
        // z plays no part.
        {{4096, 0, 99999}, {4000, 1000, -99999}, 2555 * 4096},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(AngleBetween2D(c.a, c.b), c.angle);
    }
}

// Converts 4.12 radians to angle units, rounding down and then wrapping. Thus 6434, about pi / 2,
// gives 16384, and 25736, about 2 pi, gives 65536, whose low 16 bits are 0. A half turn of 32768
// reads as -32768 in the int16 result.
TEST(FixedTrigTest, RadiansToAngleKeepsLow16Bits) {
    struct sCase {
        int32_t radians;
        int16_t angle;
    };
    // pi in 4.12 is 12868; 12868 * 65536 / (2 pi 4096) = 32768.3.
    const sCase cases[] = {
        {0, 0},
        {6434, 16384},
        {12868, -32768},
        {-12868, 32767},  // floor(-32768.3) = -32769, wrapped
        {25736, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.radians);
        EXPECT_EQ(RadiansToAngle(c.radians), c.angle);
    }
}

// Just below (2^26 + 1)^2 the true root lies about 2^-27 under 2^26 + 1, while neighbouring
// doubles there are 2^-26 apart. A double square root therefore rounds up to 2^26 + 1, and an
// integer correction is needed to reach 2^26.
TEST(IntegerSqrtTest, FloorsExactlyWhereDoubleRoundsUp) {
    struct sCase {
        uint64_t v;
        uint64_t root;
    };
    constexpr uint64_t k26 = uint64_t{1} << 26;
    // Held in 64 bits so that the products in the table do not wrap at 32. Even UINT64_MAX has
    // this value as its root, since 2^32 squared is one more than UINT64_MAX.
    constexpr uint64_t kMax32 = UINT32_MAX;
    const sCase cases[] = {
        {0, 0},
        {1, 1},
        {15, 3},
        {16, 4},
        {(k26 + 1) * (k26 + 1) - 1, k26},
        {(k26 + 1) * (k26 + 1), k26 + 1},
        {kMax32 * kMax32 - 1, kMax32 - 1},
        {kMax32 * kMax32, kMax32},
        {UINT64_MAX, kMax32},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(IntegerSqrt(c.v), c.root);
    }
}

// Scales a vector of any length to 4096. For (3, 0, 4) the length is 5 and x is 3 * 4096 / 5 =
// 2457.6, so 2458; the negated vector gives the mirrored result, which plain rounding down would
// not. The row in millions has squares of 4 * 10^12, which need 64-bit sums. A zero vector stays
// zero instead of dividing by its length.
TEST(FixedVectorTest, NormaliseRoundsHalfAwayFromZero) {
    struct sCase {
        sFixedVector in;
        sFixedVector out;
    };
    const sCase cases[] = {
        {{3, 0, 4}, {2458, 0, 3277}},  // 2457.6, 3276.8
        {{-3, 0, -4}, {-2458, 0, -3277}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {2365, 2365, 2365}},  // 2364.83
        {{1000000, -2000000, 2000000}, {1365, -2731, 2731}},
        {{0, -7, 0}, {0, -4096, 0}},
    };
    for (const sCase& c : cases) {
        // Filled with -1 so that the zero row passes only if the zeros are really written.
        sFixedVector out{-1, -1, -1};
        NormaliseVector(out, c.in);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.z, c.out.z);

        // Output and input may be the same object, so the components must be read before the first
        // one is overwritten.
        sFixedVector inPlace = c.in;
        NormaliseVector(inPlace, inPlace);
        EXPECT_EQ(inPlace.x, c.out.x);
        EXPECT_EQ(inPlace.y, c.out.y);
        EXPECT_EQ(inPlace.z, c.out.z);
    }
}

TEST(FixedVectorTest, Normalise2DRoundsAndWritesOnlyXAndY) {
    struct sCase {
        sFixedVector in;
        int32_t x;
        int32_t y;
    };
    const sCase cases[] = {
        {{0, 5, 0}, 0, 4096},
        {{3, -4, 0}, 2458, -3277},
        {{-7, 0, 0}, -4096, 0},
        {{0, 0, 0}, 0, 0},
        {{4096000, 4096000, 0}, 2896, 2896},  // 2896.31
        // 2/sqrt(5) and 1/sqrt(5): 3663.57 and 1831.79, but the whole-number
        // steps of the scale factor land on 3663 and 1832.
        {{16384, 8192, 0}, 3663, 1832},
    };
    for (const sCase& c : cases) {
        // The odd z shows that the function leaves it as it was, neither clearing it nor copying
        // the input's 0.
        sFixedVector out{-1, -1, 1234};
        NormaliseVector2D(out, c.in);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
        EXPECT_EQ(out.z, 1234);

        sFixedVector inPlace{c.in.x, c.in.y, 77};
        NormaliseVector2D(inPlace, inPlace);
        EXPECT_EQ(inPlace.x, c.x);
        EXPECT_EQ(inPlace.y, c.y);
        EXPECT_EQ(inPlace.z, 77);
    }
}

// The difference is widened before squaring: from -2^30 to 2^30 it is 2^31, one more than an int32
// can hold. The comparison is strict, so at distance 5 a radius of 5 is outside and 6 is inside.
TEST(FixedVectorTest, DistanceSquaredAndStrictWithinDistance) {
    const sFixedVector origin{0, 0, 0};
    const sFixedVector p{3, 4, 0};
    EXPECT_EQ(DistanceSquared(origin, p), 25);
    EXPECT_EQ(DistanceSquared(sFixedVector{1, 2, 3}, sFixedVector{4, 6, 3}), 25);
    // Coordinates a full 2^31 apart still square within 64 bits.
    EXPECT_EQ(DistanceSquared(sFixedVector{-(1 << 30), 0, 0}, sFixedVector{1 << 30, 0, 0}),
              int64_t{1} << 62);

    struct sCase {
        int32_t r;
        bool within;
    };
    const sCase cases[] = {{4, false}, {5, false}, {6, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(IsWithinDistance(origin, p, c.r), c.within);
    }
    // r squared in 64 bits: 100000^2 exceeds 32 bits.
    EXPECT_TRUE(IsWithinDistance(origin, sFixedVector{99999, 0, 0}, 100000));
    EXPECT_FALSE(IsWithinDistance(origin, sFixedVector{100000, 0, 0}, 100000));
}

// Projects p onto the segment from a to b, writes the nearest point and returns the squared
// distance to it. The position along the segment is a 4.12 fraction limited to 0..4096, so points
// beyond an end give that end. The distance is measured to the written point, not to the exact
// projection: in the truncated row x is 4095, one short of p's 4096, which gives 1 + 25. A segment
// with no length, or one too short to project onto, gives a.
TEST(FixedVectorTest, ClosestPointOnSegment) {
    struct sCase {
        const char* name;
        sFixedVector p;
        sFixedVector a;
        sFixedVector b;
        sFixedVector closest;
        int64_t distanceSquared;
    };
    const sFixedVector origin{0, 0, 0};
    const sFixedVector tenX{10 * kUnit, 0, 0};
    const sCase cases[] = {
        {"middle", {5 * kUnit, 3 * kUnit, 0}, origin, tenX, {5 * kUnit, 0, 0},
         int64_t{9} * kUnit * kUnit},
        {"beyond b", {15 * kUnit, kUnit, 0}, origin, tenX, tenX,
         int64_t{26} * kUnit * kUnit},
        {"before a", {-2 * kUnit, kUnit, 0}, origin, tenX, origin, int64_t{5} * kUnit * kUnit},
        // u = 50331648 / 36864 = 1365.33, truncated: 12288 * 1365 / 4096 = 4095.
        {"truncated fraction", {kUnit, 5, 0}, origin, {3 * kUnit, 0, 0}, {4095, 0, 0}, 1 + 25},
        {"degenerate", {7, 8, 9}, {100, 200, 300}, {100, 200, 300}, {100, 200, 300},
         93 * 93 + 192 * 192 + 291 * 291},
        // Shorter than 1/64 unit: too short to project onto.
        {"very short", {50, 60, 0}, origin, {10, 0, 0}, origin, 50 * 50 + 60 * 60},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedVector out{-1, -1, -1};
        EXPECT_EQ(ClosestPointOnSegment(c.p, c.a, c.b, out), c.distanceSquared);
        EXPECT_EQ(out.x, c.closest.x);
        EXPECT_EQ(out.y, c.closest.y);
        EXPECT_EQ(out.z, c.closest.z);
    }
}

// The decimals are truncated, not rounded: 1 with 12 fraction bits is 1000 / 4096 thousandths,
// which gives 000. The minus sign has to come from the value itself, and the magnitude of
// INT32_MIN, 2147483648, does not fit an int32, so negating it needs a wider or unsigned type.
TEST(FormatFixedTest, FormatsThreeDecimalsWithSign) {
    struct sCase {
        int32_t value;
        // Number of fraction bits in the value; 0 means a whole number.
        int32_t shift;
        const char* text;
    };
    const sCase cases[] = {
        {6144, 12, "1.500"},
        {-6144, 12, "-1.500"},
        {0, 12, "0.000"},
        {1, 4, "0.062"},  // 1000 / 16 = 62.5, truncated
        {4096 * 12345 + 2048, 12, "12345.500"},
        {5, 0, "5.000"},
        // The sign follows the value even when the magnitude rounds to zero.
        {-1, 12, "-0.000"},
        {INT32_MIN, 0, "-2147483648.000"},
        {INT32_MAX, 0, "2147483647.000"},
    };
    for (const sCase& c : cases) {
        EXPECT_STREQ(FormatFixed(c.value, c.shift), c.text);
    }
}

// A returned text stays valid for the next 30 calls, and the call after those overwrites it. The
// test does not depend on which buffer comes first, since 31 calls in a row visit each one once,
// whatever earlier tests used.
TEST(FormatFixedTest, UsesARingOf31Buffers) {
    std::vector<const char*> texts;
    for (int32_t i = 0; i < 31; ++i) texts.push_back(FormatFixed(i * 4096, 12));
    EXPECT_EQ(std::set<const char*>(texts.begin(), texts.end()).size(), 31u);
    // All 31 texts are still intact.
    for (int32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(std::string(texts[i]), std::to_string(i) + ".000");
    }

    const char* reused = FormatFixed(-4096, 12);
    // Compares addresses, not characters: the 32nd call must return the oldest buffer. The next
    // oldest, texts[1], is still untouched.
    EXPECT_EQ(reused, texts[0]);
    EXPECT_STREQ(texts[0], "-1.000");
    EXPECT_STREQ(texts[1], "1.000");
}

}  // namespace
