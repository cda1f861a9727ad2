#pragma once
// A GL surface with the grid font (FontTestSupport.h) loaded: its texture is
// package resource 1, named by resident texture slot 0, and its file is
// "grid.bin" in the archive. Fonts 3 (line height 10), 4 (icons, 16) and 7
// (10) use it with glyph offset 0.

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/FontTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"

class GridFontTest : public GlSurfaceTest {
protected:
    static constexpr uint16_t kGridTexture = 1;
    static constexpr int32_t kGridSlot = 0;
    static constexpr int32_t kLineHeight = 10;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        mPackage = std::make_unique<cTestResourcePackage>(
            std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(56, 0),
                                              font_test::GridFontTexture()});
        ASSERT_TRUE(mPackage->IsOpen());
        font_test::WriteFontArchive(mPackage->Folders().Bundle(),
                                    {{"grid.bin", font_test::GridFontFile()},
                                     {"big.bin", font_test::GridFontFile(150)}});
        ResidentResources() = sResidentResources{};
        ResidentResources().textures[kGridSlot] = kGridTexture;
        ASSERT_TRUE(LoadFont(3, "grid.bin", kGridSlot, kLineHeight, 0));
        ASSERT_TRUE(LoadFont(4, "grid.bin", kGridSlot, 16, 0));
        ASSERT_TRUE(LoadFont(7, "grid.bin", kGridSlot, kLineHeight, 0));
    }

    void TearDown() override {
        font_test::ResetFontState();
        ResidentResources() = sResidentResources{};
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        RomArchive().InitWithoutResourceManager();
        GlSurfaceTest::TearDown();
    }

    // Pixel projection with premultiplied blending, as 2D text is drawn.
    void Prepare2D() {
        UsePixelProjection();
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // True when the pixel is lit white, false when it is the black ground.
    ::testing::AssertionResult Lit(int32_t x, int32_t y, bool lit) const {
        const sRgba expected = lit ? sRgba{255, 255, 255, 255} : sRgba{0, 0, 0, 255};
        return RgbaNear(Pixel(x, y), expected) << " at (" << x << ", " << y << ")";
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
};
