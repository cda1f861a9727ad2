// The turf map as it is drawn, read back from a headless GL surface of a
// 1024 x 768 screen: the backdrop alone without the picture (also when the
// background table is too short to name one), and with it the picture and
// the discs of known turfs in their gangs' colours.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/ProgressSets.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/Pda.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/worldapps/TurfMap.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/TestResourcePackage.h"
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
    TurfMapDrawTest() : GlSurfaceTest(1024, 768) {}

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

    // At the disc's own brightness the colour is darker, by the same measure.
    map.SetAlpha(1.0f);
    DrawFrame();
    const sRgba dim = Pixel(DiscX(), kDiscY);
    EXPECT_LT(dim.r, kGang2.r);
    EXPECT_GT(dim.r, kPicture.r);
}

TEST_F(TurfMapDrawTest, NothingIsDrawnWhileTheFadeIsZero) {
    Package(400);
    cTurfMap& map = LoadedMap(1.0f);
    map.SetFade(0.0f);
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(kOpenX, kOpenY), {0, 0, 0, 255}));
}

}  // namespace
