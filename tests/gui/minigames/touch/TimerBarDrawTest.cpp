// Timer bars as they are drawn, read back from a headless GL surface of a
// 1024 x 768 screen: how much of the fill shows over the back picture from
// the left and from the bottom, that the fill is cut rather than squeezed,
// the bar moved down the screen, and nothing at all while a picture is
// missing.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"
#include "gui/minigames/touch/TimerBar.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

constexpr uint16_t kBackId = 1;
constexpr uint16_t kStripedFillId = 2;
constexpr uint16_t kPlainFillId = 3;
constexpr uint16_t kMissingId = 4;  // in the package, never requested
constexpr int32_t kSide = 256;
constexpr int32_t kStripe = 50;  // texel columns of the striped fill's left colour

constexpr sRgba kClear{0, 0, 0, 255};
constexpr sRgba kBack{30, 60, 90, 255};
constexpr sRgba kFillLeft{200, 20, 20, 255};
constexpr sRgba kFillRest{20, 200, 20, 255};
constexpr sRgba kPlain{220, 200, 40, 255};

void Put(std::vector<uint8_t>& texels, const sRgba& c) {
    texels.insert(texels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                                 static_cast<uint8_t>(c.a)});
}

// A square picture whose first columns are left and the rest rest.
std::vector<uint8_t> Picture(const sRgba& left, const sRgba& rest, int32_t leftColumns) {
    std::vector<uint8_t> texels;
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t column = 0; column < kSide; ++column) Put(texels, column < leftColumns ? left : rest);
    }
    return TextureFileBytes(kSide, kSide, GL_RGBA, texels);
}

sSpriteFrame Frame(uint16_t texture, uint16_t width, uint16_t height) {
    return {0, texture, 0, 0, 0, 0, width, height};
}

// The horizontal bar: back 220 x 20 at (100, 300), fill 200 x 10 at (110, 305).
const sSpriteFrame kWideBack = Frame(kBackId, 220, 20);
const sSpriteFrame kWideFill = Frame(kStripedFillId, 200, 10);
// The upright bar: back 20 x 220 at (500, 100), fill 10 x 200 at (505, 110).
const sSpriteFrame kTallBack = Frame(kBackId, 20, 220);
const sSpriteFrame kTallFill = Frame(kPlainFillId, 10, 200);

class TimerBarDrawTest : public GlSurfaceTest {
protected:
    TimerBarDrawTest() : GlSurfaceTest(1024, 768) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        Iface().SetLighting(false);
        Iface().SetCullFace(0);
        CreateTexturePool();
        TextureManager().Init();
        mPackage = std::make_unique<cTestResourcePackage>(std::vector<std::vector<uint8_t>>{
            std::vector<uint8_t>(56, 0), Picture(kBack, kBack, 0), Picture(kFillLeft, kFillRest, kStripe),
            Picture(kPlain, kPlain, 0), Picture(kPlain, kPlain, 0)});
        ASSERT_TRUE(mPackage->IsOpen());
        for (uint16_t id : {kBackId, kStripedFillId, kPlainFillId}) {
            ASSERT_TRUE(RequestAndReferenceTexture(id, kTextureCategoryScreens));
        }
        mPackage->Flush();
        ASSERT_NE(LoadedTexture(kStripedFillId), nullptr);
    }

    void TearDown() override {
        mPackage->DestroyResources();
        mPackage.reset();
        GlSurfaceTest::TearDown();
    }

    void Draw(const Gui::MiniGameTimerBar& bar, int32_t dx, int32_t dy) {
        ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, 1024.0f, 0.0f, 768.0f, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
        bar.Draw(dx, dy);
        Iface().Flush();
    }

    // A layout pixel (y down).
    sRgba At(int32_t x, int32_t y) const { return Pixel(x, 767 - y); }

    static void Wide(Gui::MiniGameTimerBar& bar, uint16_t current) {
        bar.SetFrames(&kWideBack, &kWideFill);
        bar.SetPosition(100, 300);
        bar.SetFillOffset(10, 5);
        bar.SetTotal(300);
        bar.SetCurrent(current);
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
};

TEST_F(TimerBarDrawTest, TheFillShowsFromTheLeftInProportionCutNotSqueezed) {
    struct sProbe {
        int32_t x;
        sRgba colour;
    };
    struct sCase {
        uint16_t current;
        std::vector<sProbe> probes;  // along the fill's middle row, y 310
    };
    const sCase cases[] = {
        {0, {{105, kBack}, {111, kBack}, {300, kBack}, {315, kBack}, {325, kClear}}},
        // Half of 200: the left 100 pixels, the texture's own left stripe
        // at 40 in (a squeezed picture would show its rest there).
        {150, {{110, kFillLeft}, {150, kFillLeft}, {185, kFillRest}, {209, kFillRest}, {212, kBack}, {260, kBack}}},
        {300, {{110, kFillLeft}, {309, kFillRest}, {312, kBack}}},
        // Let run past its total, the fill takes the texture beyond its frame.
        {330, {{315, kFillRest}, {328, kFillRest}, {331, kClear}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current);
        Gui::MiniGameTimerBar_LeftToRight bar;
        Wide(bar, c.current);
        Draw(bar, 0, 0);
        for (const sProbe& probe : c.probes) {
            SCOPED_TRACE(testing::Message() << "x " << probe.x);
            EXPECT_TRUE(RgbaNear(At(probe.x, 310), probe.colour));
        }
        EXPECT_TRUE(RgbaNear(At(150, 299), kClear)) << "above the back";
    }
}

TEST_F(TimerBarDrawTest, AnUprightBarFillsFromItsBottom) {
    Gui::MiniGameTimerBar_BottomToTop bar;
    bar.SetFrames(&kTallBack, &kTallFill);
    bar.SetPosition(500, 100);
    bar.SetFillOffset(5, 10);
    bar.SetTotal(300);
    bar.SetCurrent(150);
    Draw(bar, 0, 0);
    // The fill runs from y 110 to 309; its bottom 100 pixels show.
    EXPECT_TRUE(RgbaNear(At(510, 309), kPlain));
    EXPECT_TRUE(RgbaNear(At(510, 260), kPlain));
    EXPECT_TRUE(RgbaNear(At(510, 211), kPlain));
    EXPECT_TRUE(RgbaNear(At(510, 208), kBack));
    EXPECT_TRUE(RgbaNear(At(510, 150), kBack));
    EXPECT_TRUE(RgbaNear(At(510, 315), kBack));
}

TEST_F(TimerBarDrawTest, TheWholeBarMovesWithTheOffset) {
    Gui::MiniGameTimerBar_LeftToRight bar;
    Wide(bar, 150);
    Draw(bar, 30, 10);
    EXPECT_TRUE(RgbaNear(At(180, 320), kFillLeft));
    EXPECT_TRUE(RgbaNear(At(290, 320), kBack));
    EXPECT_TRUE(RgbaNear(At(180, 312), kBack)) << "10 pixels down, the fill starts at 315";
    EXPECT_TRUE(RgbaNear(At(180, 309), kClear)) << "and the back at 310";
    EXPECT_TRUE(RgbaNear(At(120, 320), kClear)) << "30 pixels right, the back starts at 130";
}

TEST_F(TimerBarDrawTest, NothingIsDrawnWithoutBothPicturesLoaded) {
    const sSpriteFrame unloaded = Frame(kMissingId, 200, 10);
    struct sCase {
        const char* name;
        const sSpriteFrame* back;
        const sSpriteFrame* fill;
    };
    const sCase cases[] = {
        {"no back frame", nullptr, &kWideFill},
        {"back not loaded", &unloaded, &kWideFill},
        {"fill not loaded", &kWideBack, &unloaded},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::MiniGameTimerBar_LeftToRight bar;
        Wide(bar, 150);
        bar.SetFrames(c.back, c.fill);
        Draw(bar, 0, 0);
        EXPECT_TRUE(RgbaNear(At(150, 310), kClear));
        EXPECT_TRUE(RgbaNear(At(260, 310), kClear));
    }
}

}  // namespace
