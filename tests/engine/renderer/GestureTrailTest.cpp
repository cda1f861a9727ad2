#include "engine/renderer/GestureTrail.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/foundation/GestureRecogniser.h"
#include "tests/engine/foundation/TestStrokeFinger.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

// The trail on a 64 x 64 surface showing the 1024 x 768 space: a design
// pixel is 1/16 of a surface pixel across and 1/12 up.
class GestureTrailTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        SetViewSize(1024, 768);
        Iface().SetBlendEnabled(false);
        Iface().SetDepthTest(true);
        Iface().SetCullFace(1);
        ClearTo(0.0f, 0.0f, 1.0f, 1.0f);
    }

    // Each call is one frame of the recogniser.
    void Touch(int32_t x, int32_t y) {
        mFinger.Touch(x, y);
        mRecogniser.Update();
    }

    cTestStrokeFinger mFinger;
    cGestureTrail mTrail;
    const cSeamRegistration<iGestureTrailDrawing> mTrailRegistration{mTrail};
    cGestureRecogniser mRecogniser;
};

TEST_F(GestureTrailTest, DrawsSegmentsNewestFirstFadingWithAge) {
    // Out along row 32 (design y 378, GL y 390 = row 32.5) and back to the middle, so the oldest
    // segment is drawn last over the newest.
    mRecogniser.Begin(1);
    for (int32_t x : {128, 128, 384, 640, 384}) Touch(x, 378);
    ASSERT_EQ(mRecogniser.GetPointCount(), 4u);

    cGlRecorder recorder;
    mRecogniser.DrawTrail();

    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    const std::vector<sGlCall> widths = recorder.CallsNamed("glLineWidth");
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0].Float(0), 7.0);
    const std::vector<sGlCall> draws = recorder.CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 3u);
    for (const sGlCall& draw : draws) {
        EXPECT_EQ(draw.Int(0), GL_LINE_STRIP);
        EXPECT_EQ(draw.Int(2), 2);
    }

    // Vertex values 250, 242 (newest segment, x 384 to 640), 234, 226
    // (640 to 384), 218, 210 (384 to 128); grey is 255 minus the alpha.
    const auto Faded = [](double alpha) {
        const int a = static_cast<int>(alpha + 0.5);
        return sRgba{255 - a, 255 - a, 255 - a, a};
    };
    const auto Near = [](const sRgba& actual, const sRgba& expected) {
        return std::abs(actual.r - expected.r) <= 3 && std::abs(actual.a - expected.a) <= 3;
    };
    // Column 23 (design x 376) is on the oldest segment only, next to 384.
    EXPECT_TRUE(Near(Pixel(23, 32), Faded(218 - 8 * 8.0 / 256))) << Pixel(23, 32);
    // Column 8 (design 136) is its far end.
    EXPECT_TRUE(Near(Pixel(8, 32), Faded(210 + 8 * 8.0 / 256))) << Pixel(8, 32);
    // Column 39 (design 632) lies on both later segments; the older wins.
    EXPECT_TRUE(Near(Pixel(39, 32), Faded(234 - 8 * 8.0 / 256))) << Pixel(39, 32);
    // Seven pixels wide, the line covers rows 29 to 35 only.
    EXPECT_TRUE(Near(Pixel(16, 29), Faded(214)));
    EXPECT_TRUE(RgbaNear(Pixel(16, 26), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(50, 32), {0, 0, 255, 255}));
}

TEST_F(GestureTrailTest, NothingIsDrawnWithoutTheFlagOrPoints) {
    mRecogniser.Begin(0);
    for (int32_t x : {128, 128, 384}) Touch(x, 378);
    cGlRecorder recorder;
    mRecogniser.DrawTrail();
    mRecogniser.Begin(1);
    mRecogniser.DrawTrail();
    EXPECT_EQ(recorder.Count("glDrawArrays"), 0u);
    EXPECT_EQ(recorder.Count("glLineWidth"), 0u);
    EXPECT_TRUE(RgbaNear(Pixel(16, 32), {0, 0, 255, 255}));
}

}  // namespace
