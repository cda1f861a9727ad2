// What the GPS route uses of the radar: its transforms from world points to
// radar, screen and map pixels.

#include "gui/map/Radar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Gui::cRadar;

// Feeds known points to the one shared Radar() and checks the fixed-point results, where 4096 is
// one pixel or one world unit. Mode, centre and view origin live in that object and decide the
// outcome, so SetUp puts all three in a known state before each test. Tests that need the PDA map
// switch the mode themselves, and TearDown goes back to the HUD mode and a zero origin.
class RadarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Radar().SetMode(cRadar::kModeHud);
        Radar().SetCentre({0, 0, 0});
        Radar().SetViewOrigin(0, 0);
    }
    void TearDown() override {
        Radar().SetMode(cRadar::kModeHud);
        Radar().SetViewOrigin(0, 0);
    }
};

TEST_F(RadarViewTest, APointOnTheRimCountsAsOnTheRadarAndClampingPutsOneBeyondOnIt) {
    // 64 bits wide, since the product with 16777216 below passes the 32-bit range from a radius of
    // 128 on.
    const int64_t radius = Radar().GetSize() / 2;
    // The smallest northward distance whose radar y is exactly the rim
    // (1638/4096 pixels a world unit).
    const auto rim = static_cast<int32_t>((radius * 16777216 + 1637) / 1638);
    sFixedVector out{};
    EXPECT_TRUE(Radar().WorldToRadar({0, rim, 0}, out, false));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, -radius * 4096) << "north is up the screen";
    // Eight steps further add 8 x 1638 / 4096 = 3.2 to the radar y; a single step adds only 0.4
    // and could round back onto the rim.
    EXPECT_FALSE(Radar().WorldToRadar({0, rim + 8, 0}, out, false));

    EXPECT_TRUE(Radar().WorldToRadar({0, rim * 3, 0}, out, true));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, -radius * 4096);
    // A point inside is left where it is.
    EXPECT_TRUE(Radar().WorldToRadar({-rim / 2, 0, 0}, out, true));
    EXPECT_LT(out.x, 0);
    EXPECT_GT(out.x, -radius * 4096);
}

TEST_F(RadarViewTest, TheHudRadarMovesPointsToItsCentreOnScreenAndTheMapLeavesThem) {
    sFixedVector point{4096, 8192, 0};
    Radar().RadarToScreen(point);
    const int32_t half = Radar().GetSize() / 2;
    EXPECT_EQ(point.x, 4096 + (Radar().GetHudLeft() + half) * 4096);
    EXPECT_EQ(point.y, 8192 + half * 4096 + 40960);

    Radar().SetMode(cRadar::kModePdaMap);
    // RadarToScreen changes its argument in place, so the point has to be set afresh.
    point = {4096, 8192, 0};
    Radar().RadarToScreen(point);
    EXPECT_EQ(point.x, 4096);
    EXPECT_EQ(point.y, 8192);
}

TEST_F(RadarViewTest, MapPixelsRunFromTheMapsCornerAndThePdaMapCountsFromItsViewCentre) {
    // (x + 3540) x 0.4 and (2520 - y) x 0.4, the 0.4 as 1638/4096.
    sFixedVector out{};
    Radar().WorldToMapPixel({0, 0, 0}, out);
    // 3540 x 1638 / 4096 = 1415.65, and the shift drops the fraction.
    EXPECT_EQ(out.x >> 12, 1415);
    EXPECT_EQ(out.y >> 12, 1007);
    Radar().WorldToMapPixel({100 * 4096, -100 * 4096, 0}, out);
    EXPECT_EQ(out.x >> 12, 1455);
    EXPECT_EQ(out.y >> 12, 1047);

    Radar().SetMode(cRadar::kModePdaMap);
    Radar().WorldToMapPixel({0, 0, 0}, out);
    // Half of the 480 x 320 view comes off.
    EXPECT_EQ(out.x >> 12, 1415 - 240);
    EXPECT_EQ(out.y >> 12, 1007 - 160);
}

TEST_F(RadarViewTest, OnThePdaMapAPointIsOnItWhenItFallsInsideTheView) {
    Radar().SetMode(cRadar::kModePdaMap);
    sFixedVector out{};
    // World (0, 0) is map pixel (1415, 1007).
    Radar().SetViewOrigin(1400, 1000);
    EXPECT_TRUE(Radar().WorldToRadar({0, 0, 0}, out, false));
    EXPECT_EQ(out.x >> 12, 15);
    EXPECT_EQ(out.y >> 12, 7);
    // One pixel further right than the point, which now lies at x -1, off the left edge.
    Radar().SetViewOrigin(1416, 1000);
    EXPECT_FALSE(Radar().WorldToRadar({0, 0, 0}, out, false));
    // From (935, 687) the point is at (480, 320): the far edges still count as inside.
    Radar().SetViewOrigin(1415 - 480, 1007 - 320);
    EXPECT_TRUE(Radar().WorldToRadar({0, 0, 0}, out, false));
}

}  // namespace
