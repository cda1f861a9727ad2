#include <gtest/gtest.h>

#include <cstdint>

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
    EXPECT_NEAR(x, -2458, 1);
    EXPECT_NEAR(y, 3277, 1);
    EXPECT_EQ(momentum.DirectionX(), x);
    int32_t zeroX = 0;
    int32_t zeroY = 0;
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
    momentum.Update(12);
    EXPECT_EQ(momentum.VelocityX(), -3165);
    momentum.Update(13);
    EXPECT_EQ(momentum.VelocityX(), 0) << "below 4096 it stops";
    EXPECT_FALSE(momentum.IsMoving());
}

}  // namespace
