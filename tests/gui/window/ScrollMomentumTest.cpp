/*
 * Steps a momentum vector through hand-picked frame numbers and checks the stored velocity, the
 * unit direction and the moment motion stops. Values are fixed point with 4096 to the pixel, so a
 * velocity reads as pixels per frame. An update first drops a velocity shorter than 4096 and then,
 * on a frame divisible by the period, scales it by 3/4; the expected numbers depend on that order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/window/ScrollMomentum.h"

namespace {

TEST(ScrollMomentumTest, SetVelocityKeepsTheVectorAndNormalisesTheCallersCopy) {
    ScrollMomentum momentum(3);
    EXPECT_EQ(momentum.DirectionX(), 4096);
    EXPECT_EQ(momentum.DirectionY(), 0);
    int32_t x = -3 * 4096 * 10;
    int32_t y = 4 * 4096 * 10;
    momentum.SetVelocity(x, y);
    EXPECT_EQ(momentum.VelocityX(), -122880);
    EXPECT_EQ(momentum.VelocityY(), 163840);
    // A 3-4-5 vector: -0.6 * 4096 is -2457.6 and 0.8 * 4096 is 3276.8, so a tolerance of 1 accepts
    // either rounding.
    EXPECT_NEAR(x, -2458, 1);
    EXPECT_NEAR(y, 3277, 1);
    EXPECT_EQ(momentum.DirectionX(), x);
    int32_t zeroX = 0;
    int32_t zeroY = 0;
    // A zero vector has no length to divide by; the direction becomes (0, 0), not the (4096, 0) of
    // a new object.
    momentum.SetVelocity(zeroX, zeroY);
    EXPECT_EQ(momentum.DirectionX(), 0);
    EXPECT_EQ(momentum.DirectionY(), 0);
}

TEST(ScrollMomentumTest, ItLosesAQuarterOnEveryPeriodsFrameUntilBelowAPixelAFrame) {
    ScrollMomentum momentum(3);
    int32_t x = -10001;
    int32_t y = 0;
    momentum.SetVelocity(x, y);
    // Frames 1 and 2 keep it; frame 3 takes 3/4, rounded toward minus
    // infinity: -7500.75 becomes -7501.
    momentum.Update(1);
    momentum.Update(2);
    EXPECT_EQ(momentum.VelocityX(), -10001);
    EXPECT_TRUE(momentum.IsMoving());
    momentum.Update(3);
    EXPECT_EQ(momentum.VelocityX(), -7501);
    momentum.Update(6);
    EXPECT_EQ(momentum.VelocityX(), -5626);
    momentum.Update(9);
    EXPECT_EQ(momentum.VelocityX(), -4220);
    // -4220 * 3/4 is -3165, already under 4096, yet it survives this frame because the stop test
    // comes before the decay.
    momentum.Update(12);
    EXPECT_EQ(momentum.VelocityX(), -3165);
    momentum.Update(13);
    EXPECT_EQ(momentum.VelocityX(), 0) << "below 4096 it stops";
    EXPECT_FALSE(momentum.IsMoving());
}

TEST(ScrollMomentumTest, ASpeedOfOnePixelPerFrameKeepsMovingAndLessStops) {
    struct sCase {
        const char* name;
        int32_t x;
        int32_t y;
        bool moving;
    };
    const std::vector<sCase> cases = {
        {"exactly 4096 along x", 4096, 0, true},
        {"exactly 4096 along y", 0, -4096, true},
        {"4095 along x", 4095, 0, false},
        {"a diagonal just short of 4096", 2896, 2896, false},
    };
    // The stop test takes the vector's length, not its separate axes: 2896 on both axes is about
    // 4095.6 long, so it stops.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An odd frame: no decay, only the stop rule.
        ScrollMomentum momentum;
        momentum.Init(2);
        momentum.SetVelocityValue(c.x, c.y);
        momentum.Update(101);
        EXPECT_EQ(momentum.IsMoving(), c.moving);
        EXPECT_EQ(momentum.VelocityX(), c.moving ? c.x : 0);
        EXPECT_EQ(momentum.VelocityY(), c.moving ? c.y : 0);
    }
}

TEST(ScrollMomentumTest, WithPeriodTwoTheVelocityLosesAQuarterOnEvenFramesOnly) {
    ScrollMomentum momentum;
    momentum.Init(2);
    momentum.SetVelocityValue(-40001, 20000);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        // frame 201: kept; 202: 3/4, rounded towards minus infinity.
        {-40001, 20000},
        {-30001, 15000},
        {-30001, 15000},
        {-22501, 11250},
    };
    for (uint32_t i = 0; i < expected.size(); ++i) {
        momentum.Update(201 + i);
        EXPECT_EQ(momentum.VelocityX(), expected[i].first) << "frame " << 201 + i;
        EXPECT_EQ(momentum.VelocityY(), expected[i].second) << "frame " << 201 + i;
    }
}

}  // namespace
