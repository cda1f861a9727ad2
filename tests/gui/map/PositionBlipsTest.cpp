// The position primitives' blips on the HUD's radar: their pop-in, the
// sprites made from their settings, the colours, the unplaced blips' retry,
// the edge arrows, the list-wide operations and the scale.

#include "engine/core/PositionPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/PosPrimitive.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/map/Radar.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

// A sprite's 8.8 scale for a 4.12 one.
int32_t Shown(int32_t fixed) { return fixed / 16; }

// Colour words: bytes R, G, B from the lowest, alpha 0xF8.
constexpr uint32_t Tint(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16) | 0xF8000000u; }

// The settings bit that switches the radar off (every blip then gets its
// screen-edge arrow).
void SetRadarHidden(bool hidden) {
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    const uint32_t bit = savegame::kSettingRadarHidden;
    const uint32_t word = (uint32_t{settings[0]} | uint32_t{settings[1]} << 8 | uint32_t{settings[2]} << 16 |
                           uint32_t{settings[3]} << 24);
    const uint32_t next = hidden ? (word | bit) : (word & ~bit);
    for (int32_t i = 0; i < 4; ++i) settings[i] = static_cast<uint8_t>(next >> (8 * i));
}

// Fresh "Areas", sprite and proxy pools, an empty position list and a
// started HUD radar centred on the world origin, where the blips lie.
class BlipTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreatePositionPool();
        CreateSpritePool();
        ResetPositionList();
        SetRadarHidden(false);
        Gui::cRadar& radar = Radar();
        radar.StartupFromPDA(nullptr, Gui::cRadar::kModeHud, false);
        radar.SetCentre({0, 0, 0});
        ShowHudApp(false);
    }

    void TearDown() override {
        mOwned.clear();
        Radar().ShutdownFromPDA();
        Radar().SetCentre({0, 0, 0});
        SetRadarHidden(false);
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        cSystemPoolsTest::TearDown();
    }

    sPosPrimitive& Make(const sFixedVector& at = {U(1.0), U(2.0), U(3.0)}) {
        auto* primitive = new sPosPrimitive;
        primitive->target.SetPosition(at);
        mOwned.emplace_back(primitive);
        return *primitive;
    }

    sPosPrimitive& MakeShown() {
        sPosPrimitive& primitive = Make();
        primitive.ShowBlip(6);
        return primitive;
    }

    void Destroy(iPosition& primitive) {
        std::erase_if(mOwned, [&](const std::unique_ptr<iPosition>& p) { return p.get() == &primitive; });
    }

    static void Update(int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) UpdatePositionBlips(Radar(), false);
    }

    // Far enough from the blips that none of them is on the radar.
    static void CentreRadarFarAway() { Radar().SetCentre({U(1000.0), 0, 0}); }

    // The HUD screen (true) or the desktop shown.
    void ShowHudApp(bool hud) { mScreen.appId = hud ? iCurrentScreen::kHudAppId : 0; }

    std::vector<std::unique_ptr<iPosition>> mOwned;
    cScreenDouble mScreen;
    cRecordingHudOverlay mHudOverlay;
    cSeamRegistration<iHudOverlay> mHudOverlayRegistration{mHudOverlay};
};

// --- pop-in ---

TEST_F(BlipTest, ABurstPopsInOneAfterAnother) {
    sPosPrimitive* burst[] = {&MakeShown(), &MakeShown(), &MakeShown()};
    // The radar sprite's scale after each of four updates (4.12).
    const int32_t expected[3][4] = {
        {8192, 7373, 6554, 5735},
        {0, 0, 2867, 5734},
        {0, 0, 0, 2867},
    };
    for (int update = 0; update < 4; ++update) {
        Update();
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(burst[i]->RadarSprite(), nullptr);
            EXPECT_EQ(burst[i]->RadarSprite()->scaleX, Shown(expected[i][update])) << i << " update " << update;
        }
    }
}

TEST_F(BlipTest, RestartedPopInGrowsThenSettlesOnTheScale) {
    sPosPrimitive& blip = MakeShown();
    blip.SetShowPointer(true);
    Update(20);
    EXPECT_EQ(blip.RadarPopInPhase(), 4096);
    EXPECT_EQ(blip.PointerPopInPhase(), 4096);

    blip.RestartPopIn();
    for (int32_t scale : {2867, 5734, 8192, 7373, 6554, 5735, 4916, 4097, 4096, 4096}) {
        Update();
        EXPECT_EQ(blip.RadarSprite()->scaleX, Shown(scale)) << scale;
        EXPECT_EQ(blip.PointerSprite()->scaleX, Shown(scale)) << scale;
    }
    EXPECT_EQ(blip.RadarPopInPhase(), 4096);
}

// --- sprites ---

TEST_F(BlipTest, CreatedSpritesCarryTheBlipSettings) {
    sPosPrimitive& blip = Make();
    blip.SetBlipFlag4(true);
    blip.SetBlipIcon(7, false);
    blip.SetBlipColour(9, true);
    blip.SetBlipColour(10, false);
    blip.SetShowPointer(true);
    blip.ShowBlip(3);
    Update();

    const cSprite* radar = blip.RadarSprite();
    const cSprite* pointer = blip.PointerSprite();
    const cSprite* radarOverlay = blip.RadarOverlaySprite();
    const cSprite* pointerOverlay = blip.PointerOverlaySprite();
    ASSERT_TRUE(radar && pointer && radarOverlay && pointerOverlay);
    struct sExpect {
        const cSprite* sprite;
        int32_t icon;
        uint8_t drawMode;
        uint8_t style;
        int32_t layer;  // -1: any
    };
    const sExpect expected[] = {
        {radar, 106, kSpriteDrawAlways, 9, 3},
        {pointer, 106, kSpriteDrawUnlessPaused, 9, -1},
        {radarOverlay, 7, kSpriteDrawAlways, 10, 3},
        {pointerOverlay, 7, kSpriteDrawUnlessPaused, 10, -1},
    };
    for (const sExpect& e : expected) {
        EXPECT_EQ(e.sprite->frame, Radar().GetIconFrame(e.icon)) << int{e.style};
        EXPECT_EQ(e.sprite->drawMode, e.drawMode) << e.icon;
        EXPECT_EQ(e.sprite->style, e.style) << e.icon;
        if (e.layer >= 0) {
            EXPECT_EQ(e.sprite->layer, e.layer) << e.icon;
        }
        EXPECT_TRUE(e.sprite->transformFlags & kSpriteTransformUserFlag) << e.icon;
        // The radar shows what it placed; the edge arrow stays hidden while
        // there is no camera to put it at the screen's edge.
        const bool isPointer = e.sprite == pointer || e.sprite == pointerOverlay;
        if (e.sprite != pointerOverlay) {
            EXPECT_EQ(e.sprite->visible, isPointer ? 0 : 1) << e.icon;
        }
        EXPECT_EQ(e.sprite->alpha, 1.0f) << e.icon;
    }
    EXPECT_EQ(pointerOverlay->drawWhenPaused, 1);
    // The overlays sit beside their sprites at their size.
    EXPECT_EQ(radarOverlay->x, radar->x + 7);
    EXPECT_EQ(radarOverlay->y, radar->y);
    EXPECT_EQ(radarOverlay->scaleX, radar->scaleX);
    EXPECT_EQ(pointerOverlay->x, pointer->x + 7);
    EXPECT_EQ(pointerOverlay->scaleX, pointer->scaleX);

    // The radar placed the icon at the primitive's position: 2 units north
    // of the centre is 0.8 pixels up from it.
    sFixedVector at{U(1.0), U(2.0), 0};
    ASSERT_TRUE(Radar().WorldToRadar(at, at, false));
    Radar().RadarToScreen(at);
    EXPECT_EQ(radar->x, at.x >> 12);
    EXPECT_EQ(radar->y, at.y >> 12);
}

TEST_F(BlipTest, NewSpritesStartTransparentWhileTheHudOverlayIsHidden) {
    const struct {
        bool overlayVisible;
        bool hudApp;
        float alpha;
    } cases[] = {
        {true, false, 1.0f},
        {true, true, 1.0f},
        {false, false, 1.0f},
        {false, true, 0.0f},
    };
    for (const auto& c : cases) {
        ShowHudApp(c.hudApp);
        mHudOverlay.visible = c.overlayVisible;
        sPosPrimitive& blip = MakeShown();
        blip.SetBlipIcon(3, false);
        Update();
        for (const cSprite* sprite :
             {blip.RadarSprite(), blip.PointerSprite(), blip.RadarOverlaySprite(), blip.PointerOverlaySprite()}) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->alpha, c.alpha) << c.overlayVisible << c.hudApp;
        }
        Destroy(blip);
    }
}

TEST_F(BlipTest, BlipColoursComeFromTheMarkerTable) {
    constexpr uint32_t kYellow = Tint(208, 200, 16);
    const struct {
        int32_t code;
        uint32_t tint;
    } cases[] = {
        {0, kYellow},
        {3, kYellow},
        {4, Tint(248, 248, 248)},
        {5, Tint(208, 16, 16)},
        {6, Tint(144, 40, 40)},
        {7, kYellow},
        {8, Tint(144, 144, 40)},
        {9, Tint(16, 144, 208)},
        {10, Tint(40, 72, 144)},
        {11, Tint(48, 208, 16)},
        {12, Tint(48, 144, 32)},
        {13, kYellow},
        {14, kYellow},
    };
    for (const auto& c : cases) {
        sPosPrimitive& blip = MakeShown();
        blip.SetBlipIcon(1, false);
        blip.SetBlipColour(c.code, true);
        blip.SetBlipColour(12, false);
        Update();
        EXPECT_EQ(blip.RadarSprite()->colour, c.tint) << c.code;
        EXPECT_EQ(blip.PointerSprite()->colour, c.tint) << c.code;
        EXPECT_EQ(blip.RadarOverlaySprite()->colour, Tint(48, 144, 32)) << c.code;
        EXPECT_EQ(blip.PointerOverlaySprite()->colour, Tint(48, 144, 32)) << c.code;
        Destroy(blip);
    }
}

TEST_F(BlipTest, IconAndColourChangesRemakeTheSprites) {
    sPosPrimitive& blip = MakeShown();
    Update();
    const cSprite* radar = blip.RadarSprite();

    // Out of range: nothing changes.
    blip.SetBlipIcon(200, true);
    blip.SetBlipIcon(129, false);
    blip.SetBlipColour(15, true);
    EXPECT_EQ(blip.RadarSprite(), radar);
    EXPECT_EQ(blip.MainIcon(), 106);
    EXPECT_EQ(blip.OverlayIcon(), 255);
    EXPECT_EQ(blip.MainColour(), 0);

    blip.SetScale(5120);
    EXPECT_EQ(blip.RadarSprite()->scaleX, 320);
    blip.SetBlipIcon(128, true);
    EXPECT_EQ(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.PointerSprite(), nullptr);
    EXPECT_EQ(blip.MainIcon(), 128);
    EXPECT_EQ(blip.Scale(), 4096);
    Update();
    ASSERT_NE(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.RadarSprite()->frame, Radar().GetIconFrame(128));

    blip.SetBlipColour(14, true);
    EXPECT_EQ(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.MainColour(), 14);
    EXPECT_TRUE(blip.IsBlipShown());
}

TEST_F(BlipTest, AnUnplacedBlipIsFreedAndRetriedAfterThirtyFrames) {
    sPosPrimitive& blip = MakeShown();
    CentreRadarFarAway();
    Update();
    EXPECT_EQ(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.PointerSprite(), nullptr);
    EXPECT_EQ(blip.BlipRetryCountdown(), 30);

    Update(30);
    EXPECT_EQ(blip.BlipRetryCountdown(), 0) << "waiting";
    EXPECT_EQ(blip.RadarSprite(), nullptr);
    Update();
    EXPECT_EQ(blip.BlipRetryCountdown(), 30) << "tried again and freed again";

    // A forced pass does not wait.
    Radar().SetCentre({0, 0, 0});
    UpdatePositionBlips(Radar(), true);
    EXPECT_EQ(blip.BlipRetryCountdown(), 0);
    ASSERT_NE(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.RadarSprite()->visible, 1);

    // Kept at the edge, a blip off the radar keeps its sprites and sits on
    // the rim.
    CentreRadarFarAway();
    blip.SetBlipAtEdge(true);
    Update();
    ASSERT_NE(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.RadarSprite()->visible, 1);
    const int32_t half = Radar().GetSize() / 2;
    EXPECT_NEAR(blip.RadarSprite()->x, Radar().GetHudLeft() + half - half, 1) << "on the rim toward the blip, west";
    EXPECT_EQ(blip.BlipRetryCountdown(), 0);

    // A radar that has not started places nothing.
    Radar().ShutdownFromPDA();
    blip.SetBlipAtEdge(false);
    Radar().SetCentre({0, 0, 0});
    Update();
    EXPECT_EQ(blip.RadarSprite(), nullptr);
    EXPECT_EQ(blip.BlipRetryCountdown(), 30);

    // A hidden blip is left alone.
    blip.HideBlip();
    Update(31);
    EXPECT_EQ(blip.RadarSprite(), nullptr);
}

TEST_F(BlipTest, EdgeArrowsArePlacedOnlyForPointerBlipsOrWithTheRadarOff) {
    const struct {
        bool showPointer;
        bool radarOff;
        bool placed;
    } cases[] = {
        {false, false, false},
        {true, false, true},
        {false, true, true},
        {true, true, true},
    };
    for (const auto& c : cases) {
        SetRadarHidden(c.radarOff);
        sPosPrimitive& blip = MakeShown();
        blip.SetBlipIcon(2, false);
        blip.SetShowPointer(c.showPointer);
        Update();
        ASSERT_NE(blip.PointerSprite(), nullptr);
        // The radar takes an arrow it goes on with to the edge-arrow layer;
        // with the radar on it hides it at once.
        const bool onEdgeLayer = c.placed && c.radarOff;
        EXPECT_EQ(blip.PointerSprite()->layer, onEdgeLayer ? Gui::cRadar::kEdgeArrowLayer : 0)
            << c.showPointer << c.radarOff;
        // No camera: the arrow has nowhere on the edge to go.
        EXPECT_EQ(blip.PointerSprite()->visible, 0) << c.showPointer << c.radarOff;
        if (!c.placed) {
            EXPECT_EQ(blip.PointerOverlaySprite()->visible, 0);
        }
        Destroy(blip);
    }
}

TEST_F(BlipTest, ListWideBlipOperations) {
    sPosPrimitive& a = MakeShown();
    sPosPrimitive& b = MakeShown();
    sPosPrimitive& c = MakeShown();
    sPosPrimitive& hidden = MakeShown();
    Update();
    a.RadarSprite()->SetPosition(250, 160);  // 10 away
    b.RadarSprite()->SetPosition(240, 180);  // 20 away
    c.RadarSprite()->SetPosition(270, 160);  // 30 away: not within
    hidden.RadarSprite()->SetPosition(240, 160);
    hidden.HideBlip();
    EXPECT_EQ(FindBlipNear(240, 160, 30), a.RadarSprite());
    EXPECT_EQ(FindBlipNear(240, 185, 30), b.RadarSprite());
    EXPECT_EQ(FindBlipNear(270, 160, 0), nullptr);
    // Strictly within: c lies exactly 30 from (300, 160), the others farther.
    EXPECT_EQ(FindBlipNear(300, 160, 30), nullptr);
    EXPECT_EQ(FindBlipNear(300, 160, 31), c.RadarSprite());
    EXPECT_EQ(FindBlipNear(240, 120, 30), nullptr);

    SetPositionBlipAlpha(0.25f, 0.75f);
    for (const sPosPrimitive* blip : {&a, &b, &c}) {
        EXPECT_EQ(blip->RadarSprite()->alpha, 0.25f);
        EXPECT_EQ(blip->PointerSprite()->alpha, 0.75f);
    }

    DestroyPositionBlips();
    for (const sPosPrimitive* blip : {&a, &b, &c}) {
        EXPECT_EQ(blip->RadarSprite(), nullptr);
        EXPECT_EQ(blip->PointerSprite(), nullptr);
        EXPECT_TRUE(blip->IsBlipShown());
    }
    Update();
    EXPECT_NE(a.RadarSprite(), nullptr) << "made again on the next update";
}

TEST_F(BlipTest, ScaleAppliesToExistingSprites) {
    sPosPrimitive& blip = MakeShown();
    blip.SetBlipIcon(4, false);
    Update();
    blip.SetScale(6144);
    EXPECT_EQ(blip.Scale(), 6144);
    for (const cSprite* sprite :
         {blip.RadarSprite(), blip.PointerSprite(), blip.RadarOverlaySprite(), blip.PointerOverlaySprite()}) {
        EXPECT_EQ(sprite->scaleX, 384);
    }
    // Clamped as sprite scales are.
    blip.SetScale(8192);
    EXPECT_EQ(blip.RadarSprite()->scaleX, 384);
}

}  // namespace
