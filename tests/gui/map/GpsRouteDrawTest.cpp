// The GPS route's radar line as it is drawn, read back from a headless GL
// surface.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "gui/map/Radar.h"
#include "gui/map/GpsRoute.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

using Gui::cGpsRoute;

constexpr sRgba kBackground{0, 0, 0, 255};
constexpr sRgba kGreenLine{44, 205, 18, 255};
// Map view y of the test lines (the view is 320 high); the lines' vertices
// stand at 768 - y, and the projection shows screen x 0..64 and 768 - y
// from kBottom up, so a line lies on surface row 28.
constexpr int32_t kLineHeight = 300;
constexpr int32_t kBottom = 768 - kLineHeight - 28;

// A route on the PDA map whose lines are shown.
class GpsRouteDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        WeakProxyPool().Create("WeakProxy", 100, sizeof(sWeakProxy));
        CreatePositionPool();
        ResetPositionList();
        Radar().SetMode(Gui::cRadar::kModePdaMap);
        mRoute = std::make_unique<cGpsRoute>();
        mRoute->PrepareDrawing();
        mRoute->SetDestination({{0, 0, 0}, 11, 0, -1});
        mRoute->UpdateColour();
        mRoute->SetShown(1);
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, kSize, kBottom, kBottom + kSize, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(0, 0, 0, 1);
    }

    void TearDown() override {
        mRoute.reset();
        Radar().SetMode(Gui::cRadar::kModeHud);
        Radar().SetDestinationOnMap(false);
        GlSurfaceTest::TearDown();
    }

    // World point in the middle of map pixel (x, y) on a view at the
    // origin: the map runs 1638/4096 pixels a unit from (-3540, 2520).
    static sFixedVector MapPoint(int32_t x, int32_t y) {
        constexpr double kPerPixel = 4096.0 * 4096.0 / 1638.0;
        return {static_cast<int32_t>((x + 0.5) * kPerPixel) - 14499840,
                10321920 - static_cast<int32_t>((y + 0.5) * kPerPixel), 0};
    }

    void Line(int32_t x0, int32_t x1, int32_t segmentFrom, int32_t segmentTo) {
        mRoute->AddRadarLine(MapPoint(x0, kLineHeight), MapPoint(x1, kLineHeight), segmentFrom, segmentTo);
    }

    sRgba At(int32_t x, int32_t viewY) const { return Pixel(x, 768 - viewY - kBottom); }

    std::unique_ptr<cGpsRoute> mRoute;
};

TEST_F(GpsRouteDrawTest, ALineIsFourPixelsWideInTheRouteColourAndStopsAtItsEnds) {
    Radar().SetViewOrigin(0, 0);
    Line(10, 50, -1, 0);
    ASSERT_EQ(mRoute->LinePoints().size(), 2u);
    ASSERT_EQ(mRoute->LinePoints()[0].x, 10);
    ASSERT_EQ(mRoute->LinePoints()[0].y, kLineHeight);
    ASSERT_EQ(mRoute->LinePoints()[1].x, 50);
    ASSERT_EQ(mRoute->RouteColour(), 11);

    mRoute->DrawRadarLines();
    Iface().Flush();
    // Rows 26 to 29 from the bottom: two either side of the line's row 28.
    for (int32_t y = kLineHeight - 1; y <= kLineHeight + 2; ++y) {
        EXPECT_TRUE(RgbaNear(At(30, y), kGreenLine)) << "screen row " << y;
        EXPECT_TRUE(RgbaNear(At(11, y), kGreenLine)) << "screen row " << y;
    }
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight - 2), kBackground));
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight + 3), kBackground));
    // Nothing before the first point or past the second.
    EXPECT_TRUE(RgbaNear(At(8, kLineHeight), kBackground));
    EXPECT_TRUE(RgbaNear(At(51, kLineHeight), kBackground));
    EXPECT_TRUE(RgbaNear(At(56, kLineHeight), kBackground));
}

TEST_F(GpsRouteDrawTest, PointsWhoseSegmentsDifferByTwoOrMoreAreNotJoined) {
    Radar().SetViewOrigin(0, 0);
    Line(4, 20, 0, 1);
    Line(40, 60, 5, 6);
    mRoute->DrawRadarLines();
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(At(10, kLineHeight), kGreenLine));
    EXPECT_TRUE(RgbaNear(At(50, kLineHeight), kGreenLine));
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight), kBackground)) << "a gap between segments 1 and 5";

    // Neighbouring segments are joined across the gap between their points.
    ClearTo(0, 0, 0, 1);
    mRoute->PrepareDrawing();
    Line(4, 20, 0, 1);
    Line(40, 60, 1, 2);
    mRoute->DrawRadarLines();
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight), kGreenLine));
}

TEST_F(GpsRouteDrawTest, HiddenLinesOrAFadedRouteDrawNothing) {
    Radar().SetViewOrigin(0, 0);
    Line(10, 50, -1, 0);
    mRoute->HideLines();
    mRoute->DrawRadarLines();
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight), kBackground));

    mRoute->ShowLines();
    mRoute->SetAlpha(0.0f);
    mRoute->DrawRadarLines();
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(At(30, kLineHeight), kBackground));
}

// The arrow on the ground: world x and y from -8 to 8 across the surface,
// 4 pixels a unit; the shape is drawn a quarter unit a shape unit.
class GpsArrowDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(-8.0f, 8.0f, -8.0f, 8.0f, -16.0f, 16.0f);
        Iface().MatrixMode(kGlModelView);
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Iface().SetDepthTest(false);
        ClearTo(0, 0, 0, 1);
        mRoute.InitArrowShape();
    }

    void Draw(int32_t angle) {
        std::array<cGlVtx2dPC, Gui::kGpsArrowVertices> shape{};
        std::copy(mRoute.ArrowShape().begin(), mRoute.ArrowShape().end(), shape.begin());
        for (cGlVtx2dPC& vertex : shape) {
            vertex.r = 44;
            vertex.g = 205;
            vertex.b = 18;
        }
        Gui::iGpsArrowPainter& painter = Gui::GlGpsArrowPainter();
        painter.Begin(shape);
        painter.DrawArrow({0, 0, 0}, angle);
        painter.End();
        Iface().Flush();
    }

    cGpsRoute mRoute;
};

TEST_F(GpsArrowDrawTest, TheArrowsCoreLiesAlongItsAngleInTheRouteColour) {
    // The core's alpha is 216 of 255, blended over opaque black (the
    // surface keeps 216 x 216/255 + 255 x 39/255 of alpha).
    const sRgba core{37, 174, 15, 222};
    Draw(0);
    EXPECT_TRUE(RgbaNear(Pixel(32, 38), core)) << "1.6 units up, toward the tip";
    EXPECT_TRUE(RgbaNear(Pixel(32, 28), kBackground)) << "behind the arrow";
    EXPECT_TRUE(RgbaNear(Pixel(38, 31), kBackground));

    // A quarter turn: the tip runs along +x.
    ClearTo(0, 0, 0, 1);
    Draw(16384);
    EXPECT_TRUE(RgbaNear(Pixel(38, 31), core));
    EXPECT_TRUE(RgbaNear(Pixel(32, 38), kBackground));
}

}  // namespace
