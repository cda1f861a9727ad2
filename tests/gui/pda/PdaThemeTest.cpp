// The PDA themes over a package of their own: colours and backgrounds by
// type, the particles' spawning, motion, fade and reset in a screen's
// container, the green logo's fade-in, and the panels drawn on a headless
// surface and read back.

#include "gui/pda/PdaTheme.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/Pda.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using Gui::cContainerWnd;
using Gui::cPdaTheme;
using Gui::sThemeParticle;
using tBytes = std::vector<uint8_t>;

// Package: resource 1 the background table, 2 to 6 the pictures of entries
// 84, 89, 90, 91 and 92.
constexpr uint16_t kTableId = 1;
// The picture ids must stay consecutive from here to kPurpleId, since SetUp fills them by counting
// from one to the other.
constexpr uint16_t kLaptopId = 2;
constexpr uint16_t kRedId = 3;
constexpr uint16_t kGreenId = 4;
constexpr uint16_t kLogoId = 5;
constexpr uint16_t kPurpleId = 6;
constexpr uint16_t kPictureSize = 64;
constexpr uint8_t kOrange[4] = {255, 136, 0, 255};

// 16-bit texture ids by background number, 0xFFFF for none.
tBytes BackgroundTable() {
    tBytes table(2 * 100, 0xFF);
    const std::pair<uint32_t, uint16_t> entries[] = {
        {84, kLaptopId}, {89, kRedId}, {90, kGreenId}, {91, kLogoId}, {92, kPurpleId}};
    for (const auto& [entry, id] : entries) {
        // The low byte comes first: entry 84 lies at bytes 168 and 169 and holds 2 and 0.
        table[2 * entry] = static_cast<uint8_t>(id);
        table[2 * entry + 1] = static_cast<uint8_t>(id >> 8);
    }
    return table;
}

tBytes OrangePicture() {
    tBytes texels;
    // 64 x 64 texels of 4 bytes make 16384 bytes. They all have one colour, so a test may read any
    // pixel of the drawn picture, however it is scaled or tiled.
    for (uint32_t i = 0; i < uint32_t{kPictureSize} * kPictureSize; ++i) texels.insert(texels.end(), kOrange, kOrange + 4);
    return TextureFileBytes(kPictureSize, kPictureSize, GL_RGBA, texels);
}

// Solid frames (texture 0): 30 of them, so that the green theme's frame 29
// exists.
std::vector<sSpriteFrame> SolidFrames() { return std::vector<sSpriteFrame>(30, sSpriteFrame{0, 0, 0, 0, 0, 0, 4, 4}); }

// A colour word (red in the low byte) as the pixel it draws, alpha aside.
sRgba Rgb(uint32_t colour) {
    // 0xFF470089, for example, becomes red 137, green 0, blue 71. Alpha is left at 0 to agree with
    // RgbNear.
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF), 0};
}

::testing::AssertionResult RgbNear(const sRgba& actual, const sRgba& expected) {
    // Alpha is set to 0 on this side too, so the surface's own alpha cannot decide a comparison.
    return RgbaNear({actual.r, actual.g, actual.b, 0}, expected);
}

// Positions carry 12 fraction bits, so one pixel is 4096 units and Fixed(-32) is -131072. Shifting
// a negative number left is well defined from C++20 on, which std::span below needs anyway.
constexpr int32_t Fixed(int32_t pixels) { return pixels << 12; }

// Gives each test a fresh package, fresh pools and a screen container that owns the particle
// windows. The pictures are not ready until a test flushes the package, which lets it look at a
// theme both before and after loading.
class PdaThemeTest : public GlSurfaceTest {
protected:
    // One device pixel a panel pixel.
    PdaThemeTest() : GlSurfaceTest(480, 320) {}

    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        TextureManager().Init();
        CreateSpritePool();
        // A fixed seed makes spawns and gusts the same on every run; the gust test counts on its
        // seed giving a gust with some strength.
        SeedRandomStreams(0);
        Pda().SetCurrentApp(nullptr);
        std::vector<tBytes> resources(7);
        resources[0] = tBytes(56, 0);
        resources[kTableId] = BackgroundTable();
        for (uint16_t id = kLaptopId; id <= kPurpleId; ++id) resources[id] = OrangePicture();
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        // The background table is found through this fixed id, so it has to be set before Make
        // creates a theme.
        SetFixedResourceId(kFixedIdBackgroundTextures, kTableId);
        // Measured before the container exists, so the check in TearDown covers the container
        // itself as well as the windows in it.
        mGuiUsed = GuiMemory().UsedBytes();
        mScreen.reset(new cContainerWnd(1, nullptr, 0, 0, 480, 320, 120, true));
        ASSERT_TRUE(mScreen->Init());
    }

    void TearDown() override {
        // The themes are locals of the tests and have gone by now. The container must go before
        // the two checks, because its windows still hold GUI memory and sprites.
        mScreen.reset();
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "the container took the particle windows with it";
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        ClearFixedResourceIds();
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        GlSurfaceTest::TearDown();
    }

    std::unique_ptr<cPdaTheme> Make(int32_t type) {
        std::unique_ptr<cPdaTheme> theme(cPdaTheme::Create(type));
        // Create and Init are separate steps, and Create answers null for a type without a theme,
        // which is handed on for the caller to check.
        if (theme != nullptr) theme->Init();
        return theme;
    }

    // The panel's GL space (x 0..480, y 448..768) over the whole surface.
    void DrawPanel(cPdaTheme& theme) {
        cGlInterface& gl = Iface();
        // White is a colour none of the panels under test gives at the pixels read, so a pixel
        // still white means that nothing was drawn there.
        ClearTo(1.0f, 1.0f, 1.0f, 1.0f);
        gl.MatrixMode(kGlProjection);
        gl.LoadIdentity();
        // 768 - 448 is 320 units over 320 pixels, so the panel maps to the surface one to one.
        gl.Ortho(0.0f, 480.0f, 448.0f, 768.0f, -1.0f, 1.0f);
        gl.MatrixMode(kGlModelView);
        gl.LoadIdentity();
        gl.SetBlend(true, false);
        gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        theme.Draw(0);
        // The drawing has to reach the surface before a test reads pixels back.
        gl.Flush();
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
    std::unique_ptr<cContainerWnd> mScreen;
    // Kept as a member so that the frames outlive the themes that are attached with them.
    std::vector<sSpriteFrame> mFrames = SolidFrames();
    int32_t mGuiUsed = 0;
};

TEST_F(PdaThemeTest, EachTypeHasItsColoursAndBackgroundAndOtherTypesHaveNoTheme) {
    struct sCase {
        int32_t type;
        uint32_t a, b, c;
        uint16_t background;
    };
    // The laptop's second and third colours are its first.
    const sCase cases[] = {{0, 0xFF0000BF, 0xFF3F3F3F, 0xFF0000BF, kRedId},
                           {1, 0xFF386D0B, 0xFF8EBC6F, 0xFF386D0B, kGreenId},
                           {2, 0xFFD2D2D2, 0xFF704B91, 0xFF470089, kPurpleId},
                           {4, 0xFFBFBFBF, 0xFFBFBFBF, 0xFFBFBFBF, kLaptopId}};
    // The red theme's first colour, 0xFF0000BF, has its 191 in the low byte, which is red.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<cPdaTheme> theme = Make(c.type);
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(theme->ColourA(), c.a);
        EXPECT_EQ(theme->ColourB(), c.b);
        EXPECT_EQ(theme->ColourC(), c.c);
        EXPECT_EQ(theme->BackgroundTexture(), c.background);
        EXPECT_TRUE(theme->IsPanelShown());
        EXPECT_EQ(theme->Parameter(), 0.0f);
        theme->ReleaseBackground();
        EXPECT_EQ(theme->BackgroundTexture(), cPdaTheme::kNoTexture);
    }
    // Type 3 lies between valid types and still has no theme, so a check of the lowest and highest
    // type alone would not do.
    for (int32_t type : {-1, 3, 5, 6}) {
        EXPECT_FALSE(cPdaTheme::IsType(type)) << type;
        EXPECT_EQ(cPdaTheme::Create(type), nullptr) << type;
    }
}

TEST_F(PdaThemeTest, WithAllParticlesAliveTheRedThemeStartsNoneAndTriesAgainTwoFramesLater) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kRed);
    // Particles and the logo are not reached through the base class. The cast is right only
    // because Make was given kRed; the other tests pair type and class in the same way.
    auto& red = static_cast<Gui::cThemeOtter&>(*theme);
    red.Attach(mScreen.get(), mFrames, true);
    EXPECT_NE(red.LogoId(), 0);
    // Parked far inside the box without motion, so they stay alive.
    for (sThemeParticle& p : red.Particles()) {
        p.active = 1;
        p.x = Fixed(100);
        p.y = Fixed(100);
        p.vx = p.vy = 0;
    }
    // This update wants to start a particle, finds no free record and sets the countdown.
    red.Update();
    sThemeParticle& freed = red.Particles()[7];
    // Only now is a record free, and it is the only one, so index 7 is also the first free record
    // that the next start can find.
    freed.active = 0;
    red.Update();
    EXPECT_EQ(freed.active, 0) << "the countdown runs one frame";
    red.Update();
    EXPECT_EQ(freed.active, 1) << "the first free record is started";
    // The place is exactly the corner although the velocity is not zero: a record is not moved on
    // the frame that starts it.
    EXPECT_EQ(freed.x, Fixed(480));
    EXPECT_EQ(freed.y, Fixed(320));
    EXPECT_GE(freed.brightness, Fixed(30));
    EXPECT_LT(freed.brightness, Fixed(75));
    // Up and to the left of the corner.
    EXPECT_LT(freed.vx, 0);
    EXPECT_LT(freed.vy, 0);
    // It starts unseen; the opacity comes later, with the distance from the corner.
    EXPECT_EQ(freed.window->GetSprite()->GetAlpha(), 0.0f);
}

TEST_F(PdaThemeTest, ARedGustStartsWithoutWindThenBlowsSidewaysAndDiesAwayOverItsDuration) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kRed);
    auto& red = static_cast<Gui::cThemeOtter&>(*theme);
    red.Attach(mScreen.get(), mFrames, false);
    // A record at rest in the middle, moved by the wind alone.
    sThemeParticle& p = red.Particles().back();
    // Marked active so that no spawn takes the record, and given no velocity, so whatever moves it
    // during the test is the wind.
    p.active = 1;
    p.x = Fixed(240);
    p.y = Fixed(160);
    p.vx = p.vy = 0;
    int32_t frames = 0;
    // With one chance in three a frame, 300 frames without a gust are next to impossible; the
    // limit only keeps a broken theme from looping forever.
    while (!red.IsGusting() && frames < 300) {
        red.Update();
        ++frames;
    }
    ASSERT_TRUE(red.IsGusting()) << "a gust has a chance of one in three a frame";
    EXPECT_EQ(p.x, Fixed(240)) << "no wind on the frame a gust starts";
    EXPECT_EQ(p.y, Fixed(160));
    // Read on the starting frame, before any wind has blown, so it must equal the number of windy
    // updates counted below.
    const int32_t duration = red.GustFramesLeft();
    EXPECT_GE(duration, 250);
    EXPECT_LT(duration, 300);

    int32_t x = p.x;
    int32_t y = p.y;
    red.Update();
    const int32_t firstDx = p.x - x;
    const int32_t firstDy = p.y - y;
    ASSERT_NE(firstDx, 0) << "this seed's gust has a strength";
    // Opposite signs give a product below zero, and a vertical step of zero is allowed. The
    // product is taken in 64 bits because two steps of 16 pixels, 65536 units each, would already
    // overflow 32.
    EXPECT_LE(static_cast<int64_t>(firstDx) * firstDy, 0) << "sideways and against the grain vertically";
    EXPECT_LT(std::abs(firstDy), std::abs(firstDx));
    // Starts at 1 because the first windy update has already run. The limit of 400 lies above the
    // longest gust, 299 frames.
    int32_t windyFrames = 1;
    int32_t lastDx = firstDx;
    while (red.IsGusting() && windyFrames < 400) {
        x = p.x;
        red.Update();
        lastDx = p.x - x;
        ++windyFrames;
    }
    EXPECT_EQ(windyFrames, duration);
    EXPECT_LT(std::abs(lastDx), std::abs(firstDx)) << "strongest first";
    // The record started in the middle, and the whole gust has not carried it out of the box.
    EXPECT_EQ(p.active, 1);
}

TEST_F(PdaThemeTest, AParticleLeavingItsBoxIsInactiveAtOnceAndItsSpriteStaysWhereItWas) {
    struct sCase {
        int32_t type;
        int32_t x, y, vx, vy;
    };
    // A step moves 136/4096 of the velocity: 4096 x 32 moves 136 units.
    const sCase cases[] = {
        {cPdaTheme::kRed, Fixed(-32), Fixed(100), -4096 * 32, 0},
        {cPdaTheme::kGreen, Fixed(-32), Fixed(100), -4096 * 32, 0},
        {cPdaTheme::kGreen, Fixed(512), Fixed(100), 4096 * 32, 0},
        {cPdaTheme::kGreen, Fixed(100), Fixed(352), 0, 4096 * 32},
        {cPdaTheme::kPurple, Fixed(100), Fixed(-32), 0, -4096 * 32},
    };
    // Each start lies on an edge of the box, which is the panel grown by 32 pixels: -32 to 512
    // across and -32 to 352 down. Any outward step therefore leaves it.
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << (c.x >> 12) << ", " << (c.y >> 12));
        // Each pass attaches a new theme to the same container, so the windows of the pass before
        // are cleared out first.
        mScreen->DestroyChildren();
        std::unique_ptr<cPdaTheme> theme = Make(c.type);
        theme->Attach(mScreen.get(), mFrames, false);
        std::span<sThemeParticle> particles = c.type == cPdaTheme::kPurple
                                                  ? static_cast<Gui::cThemeNetcafe&>(*theme).Particles()
                                                  : c.type == cPdaTheme::kRed
                                                        ? static_cast<Gui::cThemeOtter&>(*theme).Particles()
                                                        : static_cast<Gui::cThemeFizzo&>(*theme).Particles();
        // The last record, which the spawn does not reach first.
        sThemeParticle& p = particles.back();
        p.active = 1;
        p.x = c.x;
        p.y = c.y;
        p.vx = c.vx;
        p.vy = c.vy;
        // A place that has nothing to do with the record's own, so an update that still moved the
        // sprite would show.
        p.window->GetSprite()->SetPosition(7, 9);
        const int16_t spriteX = p.window->GetSprite()->x;
        const int16_t spriteY = p.window->GetSprite()->y;
        theme->Update();
        EXPECT_EQ(p.active, 0);
        EXPECT_EQ(p.window->GetSprite()->x, spriteX);
        EXPECT_EQ(p.window->GetSprite()->y, spriteY);
    }
}

TEST_F(PdaThemeTest, CornerParticlesFadeInBetween75And175PixelsFromTheCorner) {
    struct sCase {
        int32_t distance;  // pixels left of the corner
        float before;
        float after;
    };
    // 125 pixels: half-way, so half of 40 percent.
    const sCase cases[] = {{75, 0.0f, 0.0f}, {76, 0.0f, 0.004f}, {125, 0.0f, 0.2f}, {175, 0.7f, 0.7f}, {180, 0.7f, 0.7f}};
    // Opacity is (distance - 75) / 100 of the brightness, itself a percentage: 76 pixels give 0.01
    // x 0.4 = 0.004, and 125 give 0.5 x 0.4 = 0.2. From 175 on the opacity is left alone, which is
    // why 0.7 stays 0.7 instead of becoming 0.4.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.distance);
        mScreen->DestroyChildren();
        std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kGreen);
        theme->Attach(mScreen.get(), mFrames, true);
        sThemeParticle& p = static_cast<Gui::cThemeFizzo&>(*theme).Particles().back();
        p.active = 1;
        p.x = Fixed(480 - c.distance);
        // Level with the corner, so the distance is purely horizontal.
        p.y = Fixed(320);
        p.vx = p.vy = 0;
        p.brightness = Fixed(40);
        p.window->GetSprite()->SetAlpha(c.before);
        theme->Update();
        // The tolerance is well under 0.004, so the case at 76 pixels can still be told from no
        // opacity at all.
        EXPECT_NEAR(p.window->GetSprite()->GetAlpha(), c.after, 0.0005f);
        EXPECT_EQ(p.window->GetSprite()->x, 480 - c.distance);
        EXPECT_EQ(p.window->GetSprite()->y, 320);
    }
}

TEST_F(PdaThemeTest, TheGreenLogoRisesByAFiftiethAFrameOnceItsTextureIsLoaded) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kGreen);
    auto& green = static_cast<Gui::cThemeFizzo&>(*theme);
    green.Attach(mScreen.get(), mFrames, true);
    // The id is known as soon as the theme is attached with its panel, before the picture itself
    // is loaded.
    EXPECT_EQ(green.LogoTexture(), kLogoId);
    green.Update();
    green.Update();
    EXPECT_EQ(green.LogoOpacity(), 0.0f) << "the logo waits for its picture";
    mPackage->Flush();
    ASSERT_TRUE(IsResourceReady(kLogoId));
    for (int32_t frame = 1; frame <= 3; ++frame) {
        green.Update();
        // Each update adds 0.05, so the logo needs about twenty of them to become opaque.
        EXPECT_NEAR(green.LogoOpacity(), 0.05f * static_cast<float>(frame), 1e-5f);
    }
    // Without a stop, 33 updates would reach 1.65. The limit of 1.05 leaves room for rounding,
    // which may let one more step through at the end.
    for (int32_t frame = 0; frame < 30; ++frame) green.Update();
    EXPECT_GE(green.LogoOpacity(), 1.0f);
    EXPECT_LT(green.LogoOpacity(), 1.05f) << "it stops once it reaches 1";
    // Detaching lets the logo go and leaves the theme attached.
    green.Detach();
    EXPECT_EQ(green.LogoTexture(), cPdaTheme::kNoTexture);
    EXPECT_TRUE(green.IsAttached());
}

TEST_F(PdaThemeTest, TheGreenLogoWaitsWhilePlayerZerosScreenFadeRunsOrCoversTheScreen) {
    TouchPlayerWorld();
    CreatePlayerPools();
    cScreenFade& fade = PlacePlayer(0, {}).ScreenFade(0);
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kGreen);
    auto& green = static_cast<Gui::cThemeFizzo&>(*theme);
    green.Attach(mScreen.get(), mFrames, true);
    mPackage->Flush();
    ASSERT_TRUE(IsResourceReady(kLogoId));

    fade.SetLevel(cScreenFade::kFullLevel);
    green.Update();
    EXPECT_EQ(green.LogoOpacity(), 0.0f) << "covered";
    // The last level that still counts as covered, so the logo has to wait here just as at the
    // full level.
    fade.SetLevel(cScreenFade::kCoveredLast);
    green.Update();
    EXPECT_EQ(green.LogoOpacity(), 0.0f) << "still covered";
    fade.SetLevel(0);
    // The level is already 0, so only the running fade can hold the logo back now.
    fade.FadeIn(10, true, false);
    green.Update();
    EXPECT_EQ(green.LogoOpacity(), 0.0f) << "moving";
    fade.FadeOut(1, true, false);
    while (fade.IsActive()) fade.Step();
    // The fade has been stepped to its end; the level is put to 0 again so that neither condition
    // is left.
    fade.SetLevel(0);
    green.Update();
    // Exactly one step: the frames spent waiting were not saved up.
    EXPECT_NEAR(green.LogoOpacity(), 0.05f, 1e-6f) << "clear and at rest";
    DestroyPlayers();
}

TEST_F(PdaThemeTest, ThePurplePanelShowsItsGradientUntilTheBackgroundIsLoaded) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kPurple);
    // The gradient shows only while the picture is missing, so this must hold before the first
    // drawing means anything.
    ASSERT_FALSE(IsResourceReady(kPurpleId));
    DrawPanel(*theme);
    // The two opposite corners are (137, 0, 71) and (84, 153, 151), the ends of the gradient.
    EXPECT_TRUE(RgbNear(Pixel(10, 0), Rgb(0xFF470089)));
    EXPECT_TRUE(RgbNear(Pixel(470, 319), Rgb(0xFF979954)));

    mPackage->Flush();
    ASSERT_TRUE(IsResourceReady(kPurpleId));
    DrawPanel(*theme);
    // Three heights, to show that the picture covers the panel from top to bottom.
    for (int32_t y : {0, 160, 319}) EXPECT_TRUE(RgbNear(Pixel(240, y), {255, 136, 0, 0})) << y;

    // With the panel off nothing is drawn.
    theme->Attach(mScreen.get(), mFrames, false);
    // Attaching with false switched the panel off, so the white from the clear stays.
    DrawPanel(*theme);
    EXPECT_TRUE(RgbNear(Pixel(240, 160), {255, 255, 255, 0}));
}

TEST_F(PdaThemeTest, RedDrawsBlackUnderItsTilesAndTheLaptopItsDarkGradient) {
    std::unique_ptr<cPdaTheme> red = Make(cPdaTheme::kRed);
    DrawPanel(*red);
    EXPECT_TRUE(RgbNear(Pixel(240, 160), {0, 0, 0, 0}));
    std::unique_ptr<cPdaTheme> laptop = Make(cPdaTheme::kLaptop);
    DrawPanel(*laptop);
    // A dark grey of 25 at one edge, running to black at the other.
    EXPECT_TRUE(RgbNear(Pixel(240, 0), Rgb(0xFF191919)));
    EXPECT_TRUE(RgbNear(Pixel(240, 319), {0, 0, 0, 0}));
    // One flush loads the pictures of both themes, which were made before it; the same objects
    // then draw their pictures in place of the plain colours.
    mPackage->Flush();
    DrawPanel(*red);
    EXPECT_TRUE(RgbNear(Pixel(240, 160), {255, 136, 0, 0}));
    DrawPanel(*laptop);
    EXPECT_TRUE(RgbNear(Pixel(240, 160), {255, 136, 0, 0}));
}

TEST_F(PdaThemeTest, ReattachingToTheNextScreenKeepsTheRecordsWithFreshWindowsAndResetParksThem) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kRed);
    auto& red = static_cast<Gui::cThemeOtter&>(*theme);
    red.Attach(mScreen.get(), mFrames, true);
    for (int32_t frame = 0; frame < 9; ++frame) red.Update();
    // A copy, not a reference, because attaching to the next screen rewrites the window fields of
    // the live record.
    const sThemeParticle moving = red.Particles()[0];
    ASSERT_EQ(moving.active, 1);
    red.Detach();
    // Here detaching really ends the attachment, while the green theme stays attached and only
    // lets its logo go.
    EXPECT_FALSE(red.IsAttached());

    std::unique_ptr<cContainerWnd> next(new cContainerWnd(2, nullptr, 0, 0, 480, 320, 120, true));
    ASSERT_TRUE(next->Init());
    red.Attach(next.get(), mFrames, false);
    EXPECT_TRUE(red.IsAttached());
    EXPECT_EQ(red.LogoId(), 0) << "no logo without the panel";
    const sThemeParticle& again = red.Particles()[0];
    EXPECT_EQ(again.container, next.get());
    // Container, child id and window have to change together: the id must lead to the same window
    // in the new container.
    EXPECT_EQ(next->GetChildById(again.childId), again.window);
    EXPECT_EQ(again.x, moving.x);
    EXPECT_EQ(again.active, 1);
    // With no logo window, the particles are all that the new screen holds.
    EXPECT_EQ(next->UsedCount(), Gui::cThemeOtter::kParticles);

    red.ResetParticles();
    for (const sThemeParticle& p : red.Particles()) {
        EXPECT_EQ(p.active, 0);
        EXPECT_EQ(p.x, Fixed(480));
        // 370 is 50 pixels below the panel's lower edge, so parked particles are out of sight.
        EXPECT_EQ(p.y, Fixed(370));
    }
    red.Update();
    // The screen ends before its theme here. In the other tests the theme goes first and the
    // fixture drops the container later.
    next.reset();
}

TEST_F(PdaThemeTest, PurpleParticlesRiseFromTheBottomEdgeEverySixthFrameShownAndUnfaded) {
    std::unique_ptr<cPdaTheme> theme = Make(cPdaTheme::kPurple);
    auto& purple = static_cast<Gui::cThemeNetcafe&>(*theme);
    purple.Attach(mScreen.get(), mFrames, true);
    EXPECT_NE(purple.LogoId(), 0);
    EXPECT_FALSE(purple.Particles()[0].window->GetSprite()->visible) << "hidden until started";
    purple.Update();
    // A reference this time, so the checks further down read the record as it moves.
    const sThemeParticle& first = purple.Particles()[0];
    ASSERT_EQ(first.active, 1);
    // 352 is the lower edge of the box, 32 pixels under the panel, so particles rise into view
    // from below.
    EXPECT_EQ(first.y, Fixed(352));
    EXPECT_EQ(first.x % 4096, 0);
    EXPECT_EQ(first.vx, 0);
    EXPECT_LE(first.vy, -Fixed(50));
    // The range is 50 to just under 100 pixels, and negative because y grows downwards.
    EXPECT_GT(first.vy, -Fixed(100));
    EXPECT_TRUE(first.window->GetSprite()->visible);
    const float opacity = first.window->GetSprite()->GetAlpha();
    // Brightness is out of 255 here, not a percentage as for the corner particles: Fixed(51) would
    // give 0.2.
    EXPECT_NEAR(opacity, static_cast<float>(first.brightness) / 4096.0f / 255.0f, 1e-6f);
    for (int32_t frame = 0; frame < 5; ++frame) purple.Update();
    // Five updates after the first start are still too few, and the next one starts the second
    // record.
    EXPECT_EQ(purple.Particles()[1].active, 0);
    purple.Update();
    EXPECT_EQ(purple.Particles()[1].active, 1) << "the sixth frame after the first";
    // Moved through its window; the opacity stays.
    EXPECT_LT(first.y, Fixed(352));
    EXPECT_EQ(first.window->GetSprite()->GetAlpha(), opacity);
    purple.SetParameter(0.5f);
    EXPECT_EQ(purple.Parameter(), 0.5f);
    purple.ResetParticles();
    EXPECT_EQ(purple.Particles()[0].x, 0);
    // 50 pixels below the starting edge: 352 + 50 = 402.
    EXPECT_EQ(purple.Particles()[0].y, Fixed(402));
    // Parked through its window, so a move of the screen keeps it parked.
    EXPECT_EQ(first.window->X(), 0);
    EXPECT_EQ(first.window->Y(), 402);
    mScreen->SetPosition(0, 10);
    EXPECT_EQ(first.window->GetSprite()->x, 0);
    // The sprite follows the screen's move by 10, from 402 to 412. Had only the sprite been
    // parked, the move would have put it back at the window's old place.
    EXPECT_EQ(first.window->GetSprite()->y, 412);
}

}  // namespace
