// HUD bars: the pop-in of a script's bar, the shown value's walk to its
// target, the hidden override, the fill colours and showing every bar at
// once.

#include "gui/hud/HudBar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/ProcessLists.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/TakedownHud.h"
#include "script/runtime/HudBarHandle.h"
#include "tests/gui/hud/HudHandles.h"
#include "tests/gui/hud/HudOverlayFixture.h"

namespace {

using Gui::cHudBar;
using HudBarTest = HudOverlayTest;

// The frame's drawn scale in 8.8 for a 4.12 value worked out in floats, as
// the bar works it out.
int32_t SpriteScale(float scale) { return static_cast<int32_t>(scale * 4096.0f) / 16; }

// A new bar counts down 30 updates: 20 hidden, then 10 in which the extra half unit of scale
// shrinks away. On the phone idiom, frame 21 has countdown 9 and scale 3.5 + 0.45 = 3.95, which is
// 1011 in 8.8; frame 30 has countdown 0 and 3.5, which is 896.
TEST_F(HudBarTest, AScriptBarStaysAwayFor20FramesThenPopsInOver10) {
    // The idiom is set before the bar is made, so creation and every update run under it. Only the
    // resting scale differs between the two.
    for (const auto& [idiom, s] : {std::pair{eHostIdiom::Phone, 3.5f}, std::pair{eHostIdiom::Pad, 2.5f}}) {
        SetDeviceIdiom(idiom);
        HudBar handle;
        ASSERT_TRUE(handle.Create(100, 200, 11, 0, 50, -1));
        cHudBar& bar = Made(handle);
        for (int32_t frame = 1; frame <= 20; ++frame) {
            bar.Update();
            EXPECT_FALSE(Shown(bar.FrameSprite())) << frame;
            EXPECT_FALSE(Shown(bar.FillSprite())) << frame;
        }
        for (int32_t frame = 21; frame <= 30; ++frame) {
            bar.Update();
            const int32_t countdown = 30 - frame;
            ASSERT_TRUE(Shown(bar.FrameSprite())) << frame;
            EXPECT_TRUE(Shown(bar.FillSprite())) << frame;
            const float scale = s + 0.5f * static_cast<float>(countdown) / 10.0f;
            EXPECT_EQ(bar.FrameSprite()->scaleX, SpriteScale(scale)) << frame;
            // The fill is scaled from the float, not from the frame's already truncated 8.8 value,
            // so the expected number has to be worked out in the same order.
            EXPECT_EQ(bar.FillSprite()->scaleY, SpriteScale(scale * 0.6125f)) << frame;
        }
        EXPECT_EQ(bar.FrameSprite()->scaleX, SpriteScale(s)) << "the pop ends at the bar's own scale";
        // One update past the end checks that the countdown stops at 0. A step to -1 would give
        // 3.45 on the phone idiom and the bar would keep shrinking.
        bar.Update();
        EXPECT_TRUE(Shown(bar.FrameSprite()));
        EXPECT_EQ(bar.FrameSprite()->scaleX, SpriteScale(s));
    }
}

TEST_F(HudBarTest, TheShownValueFallsFourAFrameAndRisesAtOnce) {
    HudBar handle;
    ASSERT_TRUE(handle.Create(100, 200, 15, 0, 128, -1));
    cHudBar& bar = Made(handle);
    // With false the value shows without an Update. The fill length is an integer division: 48 *
    // 100 / 128 = 37.5, cut to 37.
    bar.SetValue(100, false);
    EXPECT_EQ(bar.ShownValue(), 100);
    EXPECT_EQ(bar.FillLength(), 48 * 100 / 128);

    bar.SetValue(90, true);
    EXPECT_EQ(bar.ShownValue(), 100) << "deferred: the bar walks there";
    // The last step is cut short: 92 - 4 would be 88, below the target, so the bar lands on 90 and
    // the repeated 90 shows that it stays there.
    for (int32_t expected : {96, 92, 90, 90}) {
        bar.Update();
        EXPECT_EQ(bar.ShownValue(), expected);
    }
    EXPECT_EQ(bar.FillLength(), 48 * 90 / 128);

    // The deferred flag is the same as for the fall, yet a single Update covers all 30 units, so
    // only falls are walked.
    bar.SetValue(120, true);
    bar.Update();
    EXPECT_EQ(bar.ShownValue(), 120) << "a rise shows at once";
    EXPECT_EQ(bar.FillLength(), 45);

    // A maximum of 0 draws no fill.
    cHudBar* empty = new cHudBar(15, 0, 10, 10, 0, -1, 48, 8, nullptr, 5, 6);
    empty->SetValue(30, false);
    EXPECT_EQ(empty->FillLength(), 0);
    // Built without a handle, so the test has to delete the bar itself.
    delete empty;
}

TEST_F(HudBarTest, TheHiddenOverrideKeepsTheBarHiddenAndHidingStopsTheBlinking) {
    HudBar handle;
    ASSERT_TRUE(handle.Create(100, 200, 15, 0, 128, -1));
    cHudBar& bar = Made(handle);
    bar.SetBlinking(true);
    EXPECT_TRUE(Blinking(bar.FrameSprite()));
    EXPECT_TRUE(Blinking(bar.FillSprite()));
    EXPECT_EQ(bar.FrameSprite()->blinkPeriod, cHudBar::kBlinkPeriod);

    handle.SetHidden(true);
    EXPECT_TRUE(bar.IsVisible()) << "the override waits for the next SetVisible";
    // Asking for visible while the override is set ends up hiding the bar, and that hiding is what
    // ends the blinking started above.
    handle.SetVisible(true);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FALSE(Shown(bar.FrameSprite()));
    EXPECT_FALSE(Shown(bar.FillSprite()));
    EXPECT_FALSE(bar.IsBlinking());
    EXPECT_FALSE(Blinking(bar.FrameSprite()));

    handle.SetHidden(false);
    handle.SetVisible(true);
    EXPECT_TRUE(Shown(bar.FrameSprite()));
    EXPECT_TRUE(Shown(bar.FillSprite()));
}

TEST_F(HudBarTest, EachColourIndexFillsInItsColourAndAnyOtherInRed) {
    struct sCase {
        int32_t index;
        uint32_t rgba;  // bytes R, G, B, A from the highest
    };
    // Indices 2 and 10 to 15 have colours of their own. 1, 3, 9 and 16 sit right beside them and
    // -1 is below the range, so an off-by-one in the choice shows up as a wrong colour.
    for (const sCase c : {sCase{0, 0xFF0000FF}, sCase{1, 0xFF0000FF}, sCase{2, 0x7F0000FF}, sCase{3, 0xFF0000FF},
                          sCase{9, 0xFF0000FF}, sCase{10, 0xD0D000FF}, sCase{11, 0xFFFF00FF},
                          sCase{12, 0x00007FFF}, sCase{13, 0x0000FFFF}, sCase{14, 0x007F00FF},
                          sCase{15, 0x00FF00FF}, sCase{16, 0xFF0000FF}, sCase{-1, 0xFF0000FF}}) {
        // The sprite's colour word holds R in its lowest byte.
        const uint32_t word = (c.rgba >> 24) | ((c.rgba >> 8) & 0xFF00) | ((c.rgba << 8) & 0xFF0000) |
                              (c.rgba << 24);
        // The expected word is the colour with its bytes reversed: index 10, 0xD0D000FF, becomes
        // 0xFF00D0D0.
        cHudBar* bar = new cHudBar(c.index, 0, 10, 10, 128, -1, 48, 8, nullptr, 5, 6);
        ASSERT_NE(bar->FillSprite(), nullptr);
        EXPECT_EQ(bar->FillSprite()->colour, word) << c.index;
        delete bar;
    }
}

TEST_F(HudBarTest, SetAllVisibleReachesEveryBarAndNothingElse) {
    HudBar first;
    HudBar second;
    ASSERT_TRUE(first.Create(100, 200, 15, 0, 128, -1));
    ASSERT_TRUE(second.Create(100, 300, 13, 0, 128, -1));
    Gui::cTakedownHud* takedown = HudOverlay::Takedown();
    ASSERT_NE(takedown, nullptr);
    // Kept to compare after the hide, since the takedown display must not react to a call meant
    // for bars.
    const int32_t state = takedown->State();

    cHudBar::SetAllVisible(false);
    // Two bars come from script handles and two from the overlay itself; the one static call has
    // to reach both sorts.
    for (cHudBar* bar : {&Made(first), &Made(second), HudOverlay::HealthBar(), HudOverlay::ArmourBar()}) {
        EXPECT_FALSE(bar->IsVisible());
    }
    EXPECT_EQ(takedown->State(), state);
    cHudBar::SetAllVisible(true);
    for (cHudBar* bar : {&Made(first), &Made(second), HudOverlay::HealthBar(), HudOverlay::ArmourBar()}) {
        EXPECT_TRUE(bar->IsVisible());
    }

    // A released handle takes its bar out of the lists.
    first.Destroy();
    EXPECT_FALSE(first.IsValid());
    // A call through the emptied handle has to be harmless, and the walk over all bars that
    // follows must no longer meet the deleted one while still reaching the second.
    first.SetVisible(true);
    cHudBar::SetAllVisible(false);
    EXPECT_FALSE(Made(second).IsVisible());
}

}  // namespace
