#include "engine/peds/CoverLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

// Found by argument lookup for the global vector type; file-local.
static bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
static void PrintTo(const sFixedVector& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace {

constexpr int32_t kUnit = 4096;
constexpr sFixedVector kP{40960, -81920, 4096};

sFixedVector Plus(const sFixedVector& p, int32_t x, int32_t y, int32_t z) { return {p.x + x, p.y + y, p.z + z}; }

TEST(CoverLineTest, StepScaleIsOneAndAHalfUnits) { EXPECT_EQ(CoverLineStepScale(), 6144); }

TEST(CoverLineTest, PrepareStoresTheLine) {
    sCoverLine line{};
    PrepareCoverLine(line, {kUnit, 0, 0}, {3, 7, 9}, {kUnit, 0, 0}, kP, kP, 0, false, 0xA5);
    EXPECT_EQ(line.normal, (sFixedVector{-7, 3, 0}));
    EXPECT_EQ(line.step, (sFixedVector{kUnit, 0, 0}));
    EXPECT_EQ(line.passed, 0xA5);
}

// base = p + (k x unit(w) >> 12) + (2048 x A >> 12), k = (2048 x 2^32 / (A .
// unit(w))) >> 8 with the dot product unshifted: half a unit along A.
TEST(CoverLineTest, BasePointByCase) {
    struct sCase {
        const char* name;
        sFixedVector a;
        sFixedVector w;
        sFixedVector expected;
    };
    const sCase cases[] = {
        // A . w = 2^24, k = 2048.
        {"w along A", {kUnit, 0, 0}, {kUnit, 0, 0}, Plus(kP, 4096, 0, 0)},
        // unit(w) = (2458, 0, 3277); A . w = 10,067,968, k = 873660 >> 8 =
        // 3412; k x 2458 >> 12 = 2047, k x 3277 >> 12 = 2729.
        {"w slanting up", {kUnit, 0, 0}, {3 * kUnit, 0, 4 * kUnit}, Plus(kP, 2047 + 2048, 0, 2729)},
        // A . w = -2^24, k = -2048.
        {"w against A", {-kUnit, 0, 0}, {kUnit, 0, 0}, Plus(kP, -4096, 0, 0)},
        // unit(w) = (2458, 3277, 0); A . w = -13,422,592, k = -655321 >> 8 =
        // -2560 (floored); -6,292,480 >> 12 = -1537, -8,389,120 >> 12 = -2049.
        {"negative products floor", {0, -kUnit, 0}, {3 * kUnit, 4 * kUnit, 0}, Plus(kP, -1537, -2049 - 2048, 0)},
        // A . w = 0: no offset along w, only the half step.
        {"w across A", {kUnit, 0, 0}, {0, kUnit, 0}, Plus(kP, 2048, 0, 0)},
        {"no w", {kUnit, 0, 0}, {0, 0, 0}, Plus(kP, 2048, 0, 0)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sCoverLine line{};
        PrepareCoverLine(line, c.a, {0, kUnit, 0}, c.w, kP, kP, 0, false, 0);
        EXPECT_EQ(line.base, c.expected);
    }
}

// s = |q - p| - 8192; n = (s / 2) / 6144 steps fit; the mask is the low byte
// of (0xFFFFFFFF << n) | flags | 0xF0.
TEST(CoverLineTest, AvailabilityMaskByLength) {
    struct sCase {
        const char* name;
        sFixedVector offset;  // q - p
        uint8_t flags;
        bool closeFlag;
        uint8_t expected;
    };
    const sCase cases[] = {
        {"shorter than 2 units", {8191, 0, 0}, 0, false, 0xFF},
        {"shorter than 2 units, close", {0, 8191, 0}, 0, true, 0xFE},
        {"no line at all, close", {0, 0, 0}, 0x0F, true, 0xFE},
        {"exactly 2 units: no step", {8192, 0, 0}, 0, true, 0xFF},
        {"just short of one step", {8192 + 12287, 0, 0}, 0, false, 0xFF},
        // 3-4-5 in y and z: 20480, s / 2 = 6144.
        {"one step", {0, 3 * kUnit, 4 * kUnit}, 0, false, 0xFE},
        {"one step, flags rule it out", {0, 3 * kUnit, 4 * kUnit}, 0x01, false, 0xFF},
        {"three steps", {8192 + 6 * 6144, 0, 0}, 0, false, 0xF8},
        {"four steps take the flags as given", {8192 + 8 * 6144, 0, 0}, 0x05, false, 0xF5},
        {"four steps, other flags", {8192 + 8 * 6144, 0, 0}, 0x0A, false, 0xFA},
        {"flags above bit 3 change nothing", {8192 + 8 * 6144, 0, 0}, 0x30, false, 0xF0},
        {"seven steps", {8192 + 14 * 6144, 0, 0}, 0x02, false, 0xF2},
        // n = 32 and far beyond: every low bit of the shifted word is clear.
        {"32 steps", {8192 + 64 * 6144, 0, 0}, 0x04, false, 0xF4},
        {"thousands of steps", {0, 0, 1000000000}, 0x08, false, 0xF8},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sCoverLine line{};
        PrepareCoverLine(line, {kUnit, 0, 0}, {0, kUnit, 0}, {kUnit, 0, 0}, kP, Plus(kP, c.offset.x, c.offset.y,
                         c.offset.z), c.flags, c.closeFlag, 0);
        EXPECT_EQ(line.mask, c.expected);
    }
}

TEST(CoverLineTest, PointsAreOneAndAHalfStepsApart) {
    sCoverLine line{};
    line.base = {1000, 2000, 3000};
    line.step = {kUnit, -kUnit, -1};
    // base + 6144 x (A x i) >> 12: z steps of -1.5 floor to -2, -3, -5.
    const sFixedVector expected[] = {
        {1000, 2000, 3000},
        {1000 + 6144, 2000 - 6144, 3000 - 2},
        {1000 + 12288, 2000 - 12288, 3000 - 3},
        {1000 + 18432, 2000 - 18432, 3000 - 5},
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CoverLinePoint(line, i), expected[i]);
    }
}

}  // namespace
