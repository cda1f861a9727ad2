// The painter's boxes, clips and opacity, drawn on a headless surface and
// read back (premultiplied, over a transparent clear).

#include "platform/host/vellum/paint/Painter.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "platform/host/HeadlessGlSurface.h"
#include "tests/platform/host/vellum/UiEngineHarness.h"

namespace {

// Gives each test a fresh 40 by 40 surface with a painter already between Begin and End, so a test
// body can draw at once and check single pixels.
class PainterTest : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 40;

    void SetUp() override {
        std::string error;
        // The surface comes first because the GL calls below, and the painter, need its context.
        mSurface = cHeadlessGlSurface::Create(kSize, kSize, error);
        ASSERT_NE(mSurface, nullptr) << error;
        mFonts = cFontSet::Load(MVK_TEST_UI_FONTS, error);
        ASSERT_NE(mFonts, nullptr) << error;
        // Any line the painter logs fails the running test.
        mPainter = std::make_unique<cPainter>(*mFonts, [](std::string_view line) { ADD_FAILURE() << line; });
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(mPainter->Begin({0, 0, kSize, kSize}, 1.0));
    }
    // The painter goes while the surface and the fonts it was made with still exist.
    void TearDown() override { mPainter.reset(); }

    sRgba Pixel(int x, int yFromTop) {
        // End completes the drawing before it is read, and Begin reopens the painter without
        // clearing, so later drawing adds to what is there. The tests pop their clips and opacity
        // before they call this.
        mPainter->End();
        const std::vector<uint8_t> pixels = mSurface->ReadPixels();
        const size_t i = (static_cast<size_t>(yFromTop) * kSize + static_cast<size_t>(x)) * 4;
        mPainter->Begin({0, 0, kSize, kSize}, 1.0);
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
    std::unique_ptr<cFontSet> mFonts;
    std::unique_ptr<cPainter> mPainter;
};

TEST_F(PainterTest, ABoxHasItsFillBorderAndRoundedCorners) {
    // Colours are 0xAARRGGBB: a blue fill and a red border. The border lies inside the box, so
    // rows 0 and 1 are red and row 2 is blue.
    sBoxPaint paint = sBoxPaint::Filled(0xFF0000FF, 8.0);
    paint.border = 0xFFFF0000;
    paint.borderWidth = 2.0;
    mPainter->DrawBox({0, 0, 40, 40}, paint);
    EXPECT_TRUE(RgbaNear(Pixel(20, 20), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(20, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(20, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(20, 2), {0, 0, 255, 255}));
    EXPECT_EQ(Pixel(0, 0).a, 0) << "outside the rounded corner";
}

TEST_F(PainterTest, AGradientRunsBetweenItsPointsAndHoldsBeyond) {
    sBoxPaint paint;
    paint.gradient = sLinearGradient{{0, 0}, {20, 0}, 0x00000000, 0xFF000000};
    mPainter->DrawBox({0, 0, 40, 40}, paint);
    EXPECT_NEAR(Pixel(10, 5).a, 255 * 10.5 / 20, 1) << "at the pixel's centre";
    EXPECT_EQ(Pixel(30, 5).a, 255);
    // The centre of pixel 0 is at 0.5, and 255 * 0.5 / 20 is about 6.4.
    EXPECT_LE(Pixel(0, 5).a, 7);
}

TEST_F(PainterTest, RoundedClipsMaskAndRectangleClipsScissor) {
    mPainter->PushClip({10, 10, 20, 20}, 10.0);
    mPainter->DrawBox({0, 0, 40, 40}, sBoxPaint::Filled(kWhite));
    mPainter->PopClip();
    EXPECT_EQ(Pixel(20, 20).a, 255);
    EXPECT_EQ(Pixel(5, 20).a, 0) << "outside the clip's rectangle";
    // A radius of 10 turns the 20 by 20 clip into a circle around (20, 20). This pixel's centre is
    // about 12 away, though inside the rectangle.
    EXPECT_EQ(Pixel(11, 11).a, 0) << "outside the clip's rounded corner";

    mPainter->PushClip({0, 30, 40, 10});
    mPainter->PushOpacity(0.5);
    mPainter->DrawBox({0, 0, 40, 40}, sBoxPaint::Filled(0xFF00FF00));
    mPainter->PopOpacity();
    mPainter->PopClip();
    // Premultiplied, so half opacity halves the green as well as the alpha.
    EXPECT_TRUE(RgbaNear(Pixel(20, 35), {0, 128, 0, 128}));
    EXPECT_EQ(Pixel(35, 25).a, 0);
}

}  // namespace
