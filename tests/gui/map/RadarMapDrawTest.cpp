// The radar's map picture as it is drawn, read back from a headless GL
// surface: tiles from a package, the HUD disc with its rim arcs, the flash
// tint, interference and the PDA map's blank tiles.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Texture.h"
#include "gui/map/Radar.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using Gui::cRadar;

constexpr uint16_t kWhiteTile = 1;
constexpr uint16_t kBlankTile = 2;
constexpr uint16_t kOverlay = 3;
constexpr uint16_t kNoTile = 0xFFFF;
constexpr sRgba kBlack{0, 0, 0, 255};
constexpr sRgba kWhite{255, 255, 255, 255};
constexpr sRgba kGrey{100, 100, 100, 255};

std::vector<uint8_t> SolidTexture(uint8_t value) {
    std::vector<uint8_t> texels;
    for (int32_t i = 0; i < 4; ++i) texels.insert(texels.end(), {value, value, value, 255});
    return TextureFileBytes(2, 2, GL_RGBA, texels);
}

::testing::AssertionResult Near(const sRgba& actual, const sRgba& expected, int tolerance) {
    const bool near = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// An 80 x 80 surface; a package with a white tile, a grey blank tile and a
// white overlay; a player for the rim's arcs.
class RadarMapDrawTest : public GlSurfaceTest {
protected:
    RadarMapDrawTest() : GlSurfaceTest(80, 80) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        // As the PDA's pass draws.
        Iface().SetLighting(false);
        Iface().SetCullFace(0);
        CreatePlayerPools();
        ResetPositionList();
        CreateTexturePool();
        TextureManager().Init();
        std::vector<std::vector<uint8_t>> resources(kOverlay + 1);
        resources[0] = std::vector<uint8_t>(56, 0);
        resources[kWhiteTile] = SolidTexture(255);
        resources[kBlankTile] = SolidTexture(100);
        resources[kOverlay] = SolidTexture(255);
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        mPlayer = &PlacePlayer(0, {0, 0, 0});
        Radar().LoadTileTable({});
        Radar().SetInterference(0);
        Radar().SetFade(1.0f);
    }

    void TearDown() override {
        Radar().ShutdownFromPDA();
        Radar().SetInterference(0);
        Radar().LoadTileTable({});
        Radar().SetFlashMode(0, 20);
        Radar().SetViewOrigin(0, 0);
        Radar().SetCentre({0, 0, 0});
        DestroyPlayers();
        SetViewSize(80, 80);
        mPackage->DestroyResources();
        mPackage.reset();
        GlSurfaceTest::TearDown();
    }

    // A table of columns x rows of the one id, in the layout of the game's
    // data: x0, y0, columns, rows, two unused words, blank, ids, overlay.
    static std::vector<uint8_t> Table(uint16_t x0, uint16_t y0, std::vector<std::vector<uint16_t>> rows) {
        std::vector<uint16_t> words{x0, y0, static_cast<uint16_t>(rows[0].size()), static_cast<uint16_t>(rows.size()),
                                    0, 0, kBlankTile};
        for (const auto& row : rows) words.insert(words.end(), row.begin(), row.end());
        words.push_back(kOverlay);
        std::vector<uint8_t> bytes;
        for (const uint16_t w : words) {
            bytes.push_back(static_cast<uint8_t>(w));
            bytes.push_back(static_cast<uint8_t>(w >> 8));
        }
        return bytes;
    }

    // The HUD radar's disc in the middle of the surface, two screen units a
    // pixel. On a 4:3 screen the radar button's 70 is the radar's left edge.
    void ViewHudRadar(uint32_t width = 1024, uint32_t height = 768) {
        SetViewSize(width, height);
        const int32_t size = Radar().GetSize();
        mCentreX = static_cast<float>(size / 2 + Radar().GetHudLeft());
        mCentreY = static_cast<float>(310 - size / 2 + 448);
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(mCentreX - 80.0f, mCentreX + 80.0f, mCentreY - 80.0f, mCentreY + 80.0f, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
    }

    // The PDA map's 480 x 320 view, five screen units a pixel.
    void ViewPdaMap() {
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, 400.0f, 368.0f, 768.0f, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
    }

    // Draws until the textures asked for are loaded, then once more.
    void DrawLoaded(void (cRadar::*draw)()) {
        for (int32_t frame = 0; frame < 4; ++frame) {
            ClearTo(0, 0, 0, 1);
            (Radar().*draw)();
            Iface().Flush();
            mPackage->Flush();
        }
    }

    void Frame(void (cRadar::*draw)(), float r = 0, float g = 0, float b = 0) {
        ClearTo(r, g, b, 1);
        (Radar().*draw)();
        Iface().Flush();
    }

    // The pixel r screen units from the radar's centre along the angle
    // (0 up, counter-clockwise in degrees).
    sRgba AtRim(double radius, double degrees) const {
        const double a = degrees * 3.14159265358979 / 180.0;
        return Pixel(static_cast<int32_t>(40 - std::sin(a) * radius / 2), static_cast<int32_t>(40 + std::cos(a) * radius / 2));
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    cPlayer* mPlayer = nullptr;
    float mCentreX = 0;
    float mCentreY = 0;
};

TEST_F(RadarMapDrawTest, HealthFillsTheLeftHalfOfTheRimAndArmourTheRight) {
    Radar().StartupFromPDA(nullptr, cRadar::kModeHud, false);
    ViewHudRadar();
    const double rim = 0.515 * Radar().GetSize();
    const sRgba outline{153, 153, 153, 255};  // 40 % black over white
    const sRgba health{82, 122, 82, 255};
    const sRgba armour{51, 112, 156, 255};
    const struct {
        int32_t health, armour;
        sRgba left, right;
    } cases[] = {
        {127, 0, health, outline},
        {0, 127, outline, armour},
        {0, 0, outline, outline},
        {127, 127, health, armour},
        {200, 127, health, armour},  // more than the rim holds
    };
    for (const auto& c : cases) {
        mPlayer->SetHealth(c.health);
        cPlayer::SetArmour(*mPlayer, c.armour);
        Frame(&cRadar::DrawHudRadar, 1, 1, 1);
        for (const double degrees : {30.0, 90.0, 150.0}) {
            EXPECT_TRUE(Near(AtRim(rim, degrees), c.left, 2)) << c.health << " left " << degrees;
            EXPECT_TRUE(Near(AtRim(rim, -degrees), c.right, 2)) << c.armour << " right " << degrees;
        }
        // Beyond the rim and inside the disc nothing of the arcs.
        EXPECT_TRUE(Near(AtRim(0.6 * Radar().GetSize(), 90), kWhite, 1));
        EXPECT_TRUE(Near(AtRim(0.3 * Radar().GetSize(), 90), kWhite, 1)) << "no tiles: the disc shows through";
    }
}

TEST_F(RadarMapDrawTest, EachFlashPhaseTintsTheMapTowardItsColourBy63AFrame) {
    // Tiles all over the city.
    std::vector<std::vector<uint16_t>> rows(9, std::vector<uint16_t>(12, kWhiteTile));
    Radar().LoadTileTable(Table(0, 0, rows));
    Radar().StartupFromPDA(nullptr, cRadar::kModeHud, false);
    ViewHudRadar();
    DrawLoaded(&cRadar::DrawHudRadar);
    // White at rest: v = 0.75 with alpha 0.75 over black.
    constexpr double kShare = 0.75 * 0.75;
    auto shade = [](int32_t c) { return static_cast<int>(std::lround(kShare * c)); };
    Frame(&cRadar::DrawHudRadar);
    EXPECT_TRUE(Near(Pixel(40, 40), {shade(255), shade(255), shade(255), 255}, 2));

    const struct {
        int32_t mode;
        int32_t r, g, b;
    } phases[] = {{1, 0, 0, 192}, {5, 255, 0, 0}, {4, 128, 128, 128}, {0, 255, 255, 255}};
    std::array<int32_t, 3> tint = Radar().Tint();
    for (const auto& p : phases) {
        Radar().SetFlashMode(p.mode, 1);
        // Modes 4 and 5 step their phase every frame: follow what the phase is.
        for (int32_t frame = 0; frame < 8; ++frame) {
            Radar().UpdateFlash();
            const int32_t phase = Radar().FlashPhase();
            static constexpr int32_t kTargets[4][3] = {{255, 255, 255}, {0, 0, 192}, {255, 0, 0}, {128, 128, 128}};
            for (size_t i = 0; i < 3; ++i) {
                const int32_t d = kTargets[phase][i] - tint[i];
                tint[i] = std::abs(d) <= 63 ? kTargets[phase][i] : tint[i] + (d > 0 ? 63 : -63);
            }
            Frame(&cRadar::DrawHudRadar);
            EXPECT_EQ(Radar().Tint(), tint) << p.mode << " frame " << frame;
            EXPECT_TRUE(Near(Pixel(40, 40), {shade(tint[0]), shade(tint[1]), shade(tint[2]), 255}, 2))
                << p.mode << " frame " << frame;
        }
    }
    EXPECT_EQ(Radar().Tint(), (std::array<int32_t, 3>{255, 255, 255}));
}

TEST_F(RadarMapDrawTest, WithoutInterferenceNothingShakesAndTheOverlayIsReleased) {
    std::vector<std::vector<uint16_t>> rows(9, std::vector<uint16_t>(12, kWhiteTile));
    Radar().LoadTileTable(Table(0, 0, rows));
    Radar().StartupFromPDA(nullptr, cRadar::kModeHud, false);
    ViewHudRadar();
    Radar().SetInterference(3);
    DrawLoaded(&cRadar::DrawHudRadar);
    EXPECT_EQ(Radar().OverlayTexture(), kOverlay);
    bool shook = false;
    for (int32_t frame = 0; frame < 20; ++frame) {
        Frame(&cRadar::DrawHudRadar);
        EXPECT_LT(Radar().ShakeX(), 3);
        EXPECT_LT(Radar().ShakeY(), 3);
        shook = shook || Radar().ShakeX() != 0 || Radar().ShakeY() != 0;
    }
    EXPECT_TRUE(shook);
    // The static shows over the map: its alpha is (16 x 3 + 16) / 255.
    EXPECT_FALSE(Near(Pixel(40, 40), {143, 143, 143, 255}, 2));

    Radar().SetInterference(0);
    Frame(&cRadar::DrawHudRadar);
    EXPECT_EQ(Radar().OverlayTexture(), cRadar::kNoTexture);
    const sRgba calm = Pixel(40, 40);
    EXPECT_TRUE(Near(calm, {143, 143, 143, 255}, 2));
    for (int32_t frame = 0; frame < 5; ++frame) {
        Frame(&cRadar::DrawHudRadar);
        EXPECT_EQ(Radar().ShakeX(), 0);
        EXPECT_EQ(Radar().ShakeY(), 0);
        EXPECT_TRUE(Near(Pixel(40, 40), calm, 0));
    }
}

// The disc is covered by tiles wherever the radar's left edge lies and
// wherever the centre falls within its tile: the four sides of the disc
// show the tile (black where no tile was drawn).
TEST_F(RadarMapDrawTest, TheTilesCoverTheDiscForAnyLeftEdge) {
    std::vector<std::vector<uint16_t>> rows(9, std::vector<uint16_t>(12, kWhiteTile));
    Radar().LoadTileTable(Table(0, 0, rows));
    Radar().StartupFromPDA(nullptr, cRadar::kModeHud, false);
    const sRgba tile{143, 143, 143, 255};  // white at 0.75 x 0.75 over black
    const struct {
        uint32_t width, height;
        const char* screen;
    } screens[] = {
        {1024, 768, "4:3, left edge 70"},
        {1280, 1024, "5:4, left edge 102"},
        {1366, 768, "16:9, left edge -101"},
        {2000, 1000, "2:1, left edge -186, one column to the right"},
    };
    for (const auto& screen : screens) {
        ViewHudRadar(screen.width, screen.height);
        const double side = 0.42 * Radar().GetSize();
        // One tile is 640 world units: ten centres 64 units apart cross it.
        for (int32_t step = 0; step < 10; ++step) {
            const int32_t x = -1000 + 64 * step;
            Radar().SetCentre({x * kFixedOne, 300 * kFixedOne, 0});
            DrawLoaded(&cRadar::DrawHudRadar);
            Frame(&cRadar::DrawHudRadar);
            for (const double degrees : {0.0, 90.0, 180.0, 270.0}) {
                EXPECT_TRUE(Near(AtRim(side, degrees), tile, 2))
                    << screen.screen << ", centre x " << x << " units, at " << degrees << " degrees";
            }
        }
    }
}

// The PDA map over a table of 2 columns x 3 rows at the map's corner, the
// view 160 pixels in and 320 down: view x 0..96 is column 0, 96..352
// column 1 and beyond column 1 the table ends; view y 0..192 is row 1 and
// 192..320 row 2.
class RadarPdaMapDrawTest : public RadarMapDrawTest {
protected:
    void SetUp() override {
        RadarMapDrawTest::SetUp();
        Radar().LoadTileTable(Table(0, 0, {{kWhiteTile, kWhiteTile}, {kWhiteTile, kNoTile}, {kWhiteTile, kWhiteTile}}));
        Radar().StartupFromPDA(nullptr, cRadar::kModePdaMap, false);
        Radar().SetViewOrigin(160, 320);
        ViewPdaMap();
    }
    // A point of the 480 x 320 view (y down).
    sRgba AtView(int32_t x, int32_t y) const { return Pixel(x / 5, (400 - y) / 5); }
};

TEST_F(RadarPdaMapDrawTest, ATileOfNoneOrOutsideTheTableShowsTheBlankTile) {
    DrawLoaded(&cRadar::DrawPdaMap);
    Frame(&cRadar::DrawPdaMap);
    EXPECT_TRUE(Near(AtView(50, 68), kWhite, 1)) << "row 1, column 0";
    EXPECT_TRUE(Near(AtView(200, 68), kGrey, 1)) << "row 1, column 1: no tile";
    EXPECT_TRUE(Near(AtView(380, 68), kGrey, 1)) << "column 2: past the table";
    EXPECT_TRUE(Near(AtView(200, 268), kWhite, 1)) << "row 2, column 1";
    EXPECT_TRUE(Near(AtView(380, 268), kGrey, 1));
    // The cache holds the blank and the five tiles of the table.
    int32_t held = 0;
    for (const uint32_t id : Radar().TileCache()) held += id != cRadar::kNoTexture ? 1 : 0;
    // Every tile of the table in the 5 x 5 block is asked for, in view or not.
    EXPECT_EQ(held, 6);
    EXPECT_EQ(Radar().TileCache().size(), 101u);

    // Faded out, no quads at all.
    Radar().SetFade(0.0f);
    Frame(&cRadar::DrawPdaMap);
    EXPECT_TRUE(Near(AtView(50, 68), kBlack, 1));
    Radar().SetFade(1.0f);
}

TEST_F(RadarPdaMapDrawTest, OnAScreenWiderThanOnePointEightTheFirstColumnMovesOneRight) {
    DrawLoaded(&cRadar::DrawPdaMap);
    Frame(&cRadar::DrawPdaMap);
    ASSERT_TRUE(Near(AtView(50, 68), kWhite, 1));
    SetViewSize(2000, 1000);
    Frame(&cRadar::DrawPdaMap);
    SetViewSize(80, 80);
    EXPECT_TRUE(Near(AtView(50, 68), kBlack, 1)) << "column 0 is no longer drawn";
    EXPECT_TRUE(Near(AtView(200, 68), kGrey, 1)) << "column 1 stays where it is";
    EXPECT_TRUE(Near(AtView(200, 268), kWhite, 1));
}

}  // namespace
