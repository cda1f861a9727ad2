#include "engine/renderer/DebugOverlay.h"

#include <gtest/gtest.h>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/engine/renderer/FontTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

TEST(DebugText, SpriteFollowsTheTextFrameByFrame) {
    // The text needs a font with glyphs to have any height.
    const font_test::cFontArchive archive(
        {{"debug.bin", font_test::FontFile(64, 16, [](uint16_t) {
              return font_test::sGlyph{8, 0, 0};
          })}});
    ASSERT_TRUE(LoadFont(0, "debug.bin", 0, 0, 0));
    CreateSpritePool();
    const int32_t before = SpriteManager().CountLayer(0);

    SetDebugText("FPS 30");
    DrawDebugText();
    const cSprite* sprite = GetDebugTextSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->x, 110);
    EXPECT_EQ(sprite->y, 40);
    // White text in font 0 comes with its drop shadow.
    ASSERT_NE(sprite->shadow, nullptr);
    EXPECT_EQ(SpriteManager().CountLayer(0), before + 2);

    // Next frame: last frame's sprite goes, a new one shows the text.
    DrawDebugText();
    EXPECT_NE(GetDebugTextSprite(), nullptr);
    EXPECT_EQ(SpriteManager().CountLayer(0), before + 2);

    ClearDebugText();
    EXPECT_EQ(GetDebugText(), "");
    DrawDebugText();
    EXPECT_EQ(GetDebugTextSprite(), nullptr);
    EXPECT_EQ(SpriteManager().CountLayer(0), before);
}

TEST(DebugText, LongTextIsCutToTheBuffer) {
    SetDebugText(std::string(1000, 'x'));
    EXPECT_EQ(GetDebugText().size(), static_cast<size_t>(kDebugTextCapacity - 1));
    ClearDebugText();
}

class DebugOverlayGlTest : public GlSurfaceTest {};

TEST_F(DebugOverlayGlTest, ColouredRectFillsItsDesignSpaceBox) {
    // Show design-space x 0..64 and y 0..64 from the top (GL y 704..768).
    Iface().MatrixMode(kGlProjection);
    Iface().LoadIdentity();
    Iface().Ortho(0.0f, kSize, 768.0f - kSize, 768.0f, -1.0f, 1.0f);
    Iface().MatrixMode(kGlModelView);
    Iface().UnbindTexture();
    ClearTo(0.0f, 0.0f, 0.0f, 1.0f);

    const uint8_t colour[4] = {200, 100, 50, 255};
    // x 8..24, y 16..48 from the top, in 4.12.
    DrawColouredRect({8 << 12, 16 << 12, 16 << 12, 32 << 12}, colour);

    const sRgba inside{200, 100, 50, 255};
    const sRgba outside{0, 0, 0, 255};
    // Pixel rows count from the bottom: design y 16..48 is rows 47..16.
    EXPECT_TRUE(RgbaNear(Pixel(8, 47), inside));
    EXPECT_TRUE(RgbaNear(Pixel(23, 16), inside));
    EXPECT_TRUE(RgbaNear(Pixel(15, 30), inside));
    EXPECT_TRUE(RgbaNear(Pixel(7, 30), outside));
    EXPECT_TRUE(RgbaNear(Pixel(24, 30), outside));
    EXPECT_TRUE(RgbaNear(Pixel(15, 48), outside));
    EXPECT_TRUE(RgbaNear(Pixel(15, 15), outside));
}

TEST_F(DebugOverlayGlTest, TimingBarsLeaveTheInterfaceSetFor2d) {
    SetViewSize(1024, 768);
    Iface().SetDepthTest(true);
    Iface().SetBlendEnabled(true);
    Iface().MatrixMode(kGlModelView);
    Iface().Translate(5.0f, 6.0f, 0.0f);

    DrawTimingBars(FrameProfile());

    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const GlMatrix4& modelView = Iface().GetModelViewMatrix();
    const GlMatrix4& projection = Iface().GetProjectionMatrix();
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    // Orthographic over x 0..1024 and y 0..768, z -1..1.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 768.0f);
    EXPECT_FLOAT_EQ(projection[10], -1.0f);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], -1.0f);
    EXPECT_FLOAT_EQ(projection[14], 0.0f);
}

}  // namespace
