// The package run crews' reverse direction on its own: the heading
// difference from the heading and the bearing between the two entities,
// and the directions it gives after a hit and near the target.

#include <gtest/gtest.h>

#include <cstdint>

#include "missions/odd_jobs/PackageRunTeam.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// The bearing a (16-bit) is taken from y's offset to x: x.x - y.x across,
// y.y - x.y along; its degrees are (a as unsigned >> 1) x 11,523 >> 20,
// and the heading h counts as 360 - h when above 0.
TEST(PackageRunArithmeticTest, TheHeadingDifferenceTurnsTheHeadingAndTakesTheBearingOff) {
    struct sCase {
        int32_t heading;
        sFixedVector x;
        sFixedVector y;
        int32_t difference;
    };
    const sFixedVector origin{0, 0, 0};
    const sCase cases[] = {
        // y north of x: bearing 0.
        {0, origin, {0, U(10), 0}, 0},
        {90, origin, {0, U(10), 0}, 270},
        {270, origin, {0, U(10), 0}, 90},
        // y south: the half turn's clamped angle 32,767 gives 180.
        {0, origin, {0, U(-10), 0}, 180},
        // y east: angle -16,384, unsigned 49,152, so 270 degrees.
        {0, origin, {U(10), 0, 0}, 90},
        {270, origin, {U(10), 0, 0}, 180},
        // y west: angle 16,384, 90 degrees.
        {0, origin, {U(-10), 0, 0}, 270},
        {90, origin, {U(-10), 0, 0}, 180},
        // Away from the origin the offset alone counts.
        {180, {U(100), U(50), 0}, {U(100), U(60), 0}, 180},
        // A heading of 360 turns to 0, less a bearing of 270: 90.
        {360, origin, {U(10), 0, 0}, 90},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heading << " from (" << c.y.x << ", " << c.y.y << ")");
        EXPECT_EQ(packagerun::HeadingDifference(c.heading, c.x, c.y), c.difference);
    }
}

TEST(PackageRunArithmeticTest, TheDirectionsAfterAHitAndNearTheTarget) {
    // After a hit: 1 below a half turn, 2 from it on, 0 without an attacker.
    EXPECT_EQ(packagerun::DamageReverseDirection(true, 0), 1);
    EXPECT_EQ(packagerun::DamageReverseDirection(true, 179), 1);
    EXPECT_EQ(packagerun::DamageReverseDirection(true, 180), 2);
    EXPECT_EQ(packagerun::DamageReverseDirection(true, 359), 2);
    EXPECT_EQ(packagerun::DamageReverseDirection(false, 10), 0);
    EXPECT_EQ(packagerun::DamageReverseDirection(false, 200), 0);
    // Near the target: below a half turn, exclusive-or the car in front.
    EXPECT_EQ(packagerun::NearTargetReverseDirection(0, false), 1);
    EXPECT_EQ(packagerun::NearTargetReverseDirection(179, true), 0);
    EXPECT_EQ(packagerun::NearTargetReverseDirection(180, false), 0);
    EXPECT_EQ(packagerun::NearTargetReverseDirection(300, true), 1);
}

TEST(PackageRunArithmeticTest, TheCarLiesInFrontWhenTheDotProductIsNotNegative) {
    const sShortVector north{0, 4096, 0};
    const sFixedVector target{U(5), U(5), 0};
    EXPECT_TRUE(packagerun::LiesInFront(north, target, {U(5), U(15), 0}));
    EXPECT_FALSE(packagerun::LiesInFront(north, target, {U(5), U(-5), 0}));
    // Abeam counts as in front.
    EXPECT_TRUE(packagerun::LiesInFront(north, target, {U(15), U(5), 0}));
    const sShortVector east{4096, 0, 0};
    EXPECT_FALSE(packagerun::LiesInFront(east, target, {U(-5), U(6), 0}));
}

TEST(PackageRunArithmeticTest, DistancesAreTheIntegerRootOfTheSquaresInThreeDimensions) {
    EXPECT_EQ(packagerun::Distance({0, 0, 0}, {U(3), U(4), 0}), U(5));
    EXPECT_EQ(packagerun::Distance({U(1), U(1), U(1)}, {U(3), U(4), U(7)}), U(7));
    EXPECT_EQ(packagerun::Distance({0, 0, 0}, {0, 0, 0}), 0);
}

}  // namespace
