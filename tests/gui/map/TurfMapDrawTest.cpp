// The turf map as it is drawn, read back from a headless GL surface of a
// 1024 x 768 screen: the backdrop alone without the picture (also when the
// background table is too short to name one), and with it the picture and
// the discs of known turfs in their gangs' colours; and the side panel's
// texts as they are laid out in the grid font.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/map/TurfMap.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/engine/renderer/TextTableBytes.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using Gui::cTurfMap;

constexpr uint16_t kTableId = 1;
constexpr uint16_t kPictureId = 2;
constexpr sRgba kBackdrop{139, 168, 182, 255};
constexpr sRgba kPicture{20, 40, 60, 255};
constexpr sRgba kGang2{208, 49, 49, 255};
// Turf 5 (gang 2) at map pixel (237.17, 148.71); a point of the map with no
// turf near.
constexpr float kTurf5X = 237.17f;
constexpr int32_t kDiscY = 768 - 149;
constexpr int32_t kOpenX = 120;
constexpr int32_t kOpenY = 768 - 200;

// The map's viewport: 4:3 of the screen's height, widened on phones.
int32_t ViewportWidth() {
    const auto w = static_cast<int32_t>(768.0f * 4.0f / 3.0f);
    return IsPhoneDevice() ? static_cast<int32_t>(static_cast<float>(w) * 1.11f) : w;
}
// A map x as the screen shows it.
int32_t ScreenX(float mapX) {
    const int32_t w = ViewportWidth();
    return (1024 - w) / 2 + static_cast<int32_t>(mapX * static_cast<float>(w) / 1024.0f);
}
// The disc's centre: its translation, phones moving it for their wider view.
int32_t DiscX() { return ScreenX(IsPhoneDevice() ? (kTurf5X + 30.0f) / 1.11f : kTurf5X + 1.0f); }
// Backdrop beside the picture: left of it on tablets (x 5), right of it on
// phones (x 315), short of the side panel at 320.
int32_t BesideX() { return IsPhoneDevice() ? (ScreenX(315.0f) + 320) / 2 : 2; }

std::vector<uint8_t> SolidTexture(const sRgba& c) {
    std::vector<uint8_t> texels;
    for (int32_t i = 0; i < 4; ++i) {
        texels.insert(texels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b), 255});
    }
    return TextureFileBytes(2, 2, GL_RGBA, texels);
}

// The fixed-id table with entry 26 naming the background table.
std::vector<uint8_t> FixedIds() {
    std::vector<uint8_t> bytes(56, 0);
    bytes[2 * kFixedIdBackgroundTextures] = static_cast<uint8_t>(kTableId);
    return bytes;
}

// A background table of size bytes; the picture's id at byte 388 when it
// holds it.
std::vector<uint8_t> Table(size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    if (size >= 390) {
        bytes[388] = static_cast<uint8_t>(kPictureId);
        bytes[389] = static_cast<uint8_t>(kPictureId >> 8);
    }
    return bytes;
}

::testing::AssertionResult Near(const sRgba& actual, const sRgba& expected) {
    const bool near = std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
                      std::abs(actual.b - expected.b) <= 2;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

class TurfMapDrawTest : public GlSurfaceTest {
protected:
    explicit TurfMapDrawTest(int32_t width = 1024) : GlSurfaceTest(width, 768) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        Iface().SetLighting(false);
        Iface().SetCullFace(0);
        CreateTexturePool();
        TextureManager().Init();
        for (uint32_t g = 0; g < 9; ++g) SetGangKnown(g, false);
        SetGangKnown(2, true);
        SetGangKnown(0, true);
    }

    void TearDown() override {
        mMap.reset();
        for (uint32_t g = 0; g < 9; ++g) SetGangKnown(g, false);
        ClearFixedResourceIds();
        if (mPackage != nullptr) {
            mPackage->DestroyResources();
            mPackage.reset();
        }
        GlSurfaceTest::TearDown();
    }

    void Package(size_t tableSize) {
        mPackage = std::make_unique<cTestResourcePackage>(
            std::vector<std::vector<uint8_t>>{FixedIds(), Table(tableSize), SolidTexture(kPicture)});
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadFixedResourceIds(mPackage->Manager()));
    }

    // The map loaded, its turfs lit (the pulse's first step gives every
    // known turf full brightness), at full fade.
    cTurfMap& LoadedMap(float alpha) {
        mMap = std::make_unique<cTurfMap>(nullptr);
        mMap->Load({});
        if (mPackage != nullptr) mPackage->Flush();
        mMap->UpdatePulse();
        mMap->SetAlpha(alpha);
        mMap->SetFade(1.0f);
        return *mMap;
    }

    void DrawFrame() {
        ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, 1024.0f, 0.0f, 768.0f, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
        mMap->Draw(0);
        Iface().Flush();
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cTurfMap> mMap;
};

TEST_F(TurfMapDrawTest, WithoutThePictureTheMapAreaShowsTheBackdropOnly) {
    for (const size_t size : {size_t{0}, size_t{388}, size_t{389}}) {
        SCOPED_TRACE(size);
        Package(size);
        cTurfMap& map = LoadedMap(1.0f);
        EXPECT_EQ(map.BackgroundTexture(), cTurfMap::kNoTexture) << "a table too short names no picture";
        DrawFrame();
        EXPECT_TRUE(Near(Pixel(kOpenX, kOpenY), kBackdrop));
        EXPECT_TRUE(Near(Pixel(DiscX(), kDiscY), kBackdrop)) << "no discs without the picture";
        mMap.reset();
        mPackage->DestroyResources();
        mPackage.reset();
    }
}

TEST_F(TurfMapDrawTest, AKnownTurfsDiscCoversItsMapPointInItsGangsColour) {
    Package(400);
    // Alpha 2 takes the disc's brightness of 180 past 255: the full colour.
    cTurfMap& map = LoadedMap(2.0f);
    ASSERT_EQ(map.BackgroundTexture(), kPictureId);
    ASSERT_NE(LoadedTexture(kPictureId), nullptr);
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(DiscX(), kDiscY), kGang2));
    EXPECT_TRUE(Near(Pixel(kOpenX, kOpenY), kPicture));
    EXPECT_TRUE(Near(Pixel(BesideX(), kOpenY), kBackdrop)) << "beside the picture";

    // At the disc's own brightness, 180 of 255, the colour is darker by that
    // measure: the disc is drawn in the colour scaled by it.
    map.SetAlpha(1.0f);
    DrawFrame();
    const auto scaled = [](int32_t c) { return c * 180 / 255; };
    EXPECT_TRUE(Near(Pixel(DiscX(), kDiscY), {scaled(kGang2.r), scaled(kGang2.g), scaled(kGang2.b), 255}));
}

TEST_F(TurfMapDrawTest, ThePictureFollowsTheTabFade) {
    Package(400);
    cTurfMap& map = LoadedMap(1.0f);
    ASSERT_EQ(map.BackgroundTexture(), kPictureId);
    map.SetFade(0.5f);
    DrawFrame();
    // The fade is the colour the picture is drawn in.
    const sRgba half{kPicture.r / 2, kPicture.g / 2, kPicture.b / 2, 255};
    EXPECT_TRUE(Near(Pixel(kOpenX, kOpenY), half));
}

TEST_F(TurfMapDrawTest, NothingIsDrawnWhileTheFadeIsZero) {
    Package(400);
    cTurfMap& map = LoadedMap(1.0f);
    map.SetFade(0.0f);
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(kOpenX, kOpenY), {0, 0, 0, 255}));
}

// A screen one pixel narrower than the view: the view's left edge lies
// half a pixel off it and is taken a whole pixel further left.
class TurfMapNarrowDrawTest : public TurfMapDrawTest {
protected:
    static constexpr int32_t kNarrow = 1023;
    TurfMapNarrowDrawTest() : TurfMapDrawTest(kNarrow) {}
};

TEST_F(TurfMapNarrowDrawTest, TheViewIsPlacedRoundedDown) {
    Package(400);
    LoadedMap(1.0f);
    DrawFrame();
    const int32_t w = ViewportWidth();
    const int32_t spare = kNarrow - w;
    const int32_t left = spare >= 0 ? spare / 2 : -((1 - spare) / 2);
    ASSERT_NE(left, spare / 2) << "the case where rounding down and toward zero differ";
    // The picture's right edge, x 315 on phones and 325 otherwise, and the
    // last column whose centre lies inside it.
    const double edge = left + (IsPhoneDevice() ? 315.0 : 325.0) * w / 1024.0;
    const auto last = static_cast<int32_t>(std::floor(edge - 0.5));
    EXPECT_TRUE(Near(Pixel(last, kOpenY), kPicture));
    EXPECT_TRUE(Near(Pixel(last + 1, kOpenY), kBackdrop)) << "the view one pixel further right";
}

// The panel with the grid font as fonts 0 and 1 and a PDA shared table of
// texts "p".
class TurfMapPanelTest : public GridFontTest {
protected:
    void SetUp() override {
        GridFontTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(0, "grid.bin", kGridSlot, kLineHeight, 0));
        ASSERT_TRUE(LoadFont(1, "grid.bin", kGridSlot, kLineHeight, 0));
        MakeTextHeap();
        font_test::WriteFontArchive(mPackage->Folders().Bundle(),
                                    {{"grid.bin", font_test::GridFontFile()},
                                     {"E_PDA.wqt", TextTableBytes(std::vector<std::string>(200, "p"))}});
        ASSERT_TRUE(LoadPdaSharedText("PDA"));
        CreateSpritePool();
        mMap = std::make_unique<cTurfMap>(nullptr);
        ASSERT_TRUE(mMap->Init());
        mMap->Load({});
    }
    void TearDown() override {
        mMap.reset();
        UnloadPdaSharedText();
        GridFontTest::TearDown();
    }

    // The colour pair a text window's block was made with; -1 without one.
    int32_t PairOf(cTurfMap::eWindow window) const {
        const cSprite* sprite = mMap->SpriteOf(mMap->WindowId(window));
        const cTextBlock* block = sprite != nullptr ? sprite->ShownTextBlock() : nullptr;
        return block != nullptr ? block->topColour << 8 | block->bottomColour : -1;
    }

    std::unique_ptr<cTurfMap> mMap;
};

TEST_F(TurfMapPanelTest, TheTwoLabelsAreMadeInColourPairSixAndTheOtherTextsInThePlainPair) {
    mMap->ShowTurfInfo(0);
    EXPECT_EQ(PairOf(cTurfMap::kLabel1), 0x0606);
    EXPECT_EQ(PairOf(cTurfMap::kLabel2), 0x0606);
    EXPECT_EQ(TextState().topColour, 0) << "the pair is cleared after the labels";
    EXPECT_EQ(TextState().bottomColour, 0);
    // Another turf's info keeps the labels; the note of a turf without
    // dealers, a PDA text in the same font, is in the plain pair.
    mMap->ShowTurfInfo(5);
    EXPECT_EQ(PairOf(cTurfMap::kLabel1), 0x0606);
    mMap->ShowDealerInfo(1, -1);
    EXPECT_EQ(PairOf(cTurfMap::kNoDealerNote), 0);
}

}  // namespace
