// The HUD overlay in the game on the sample data, drawn through the shell's
// headless frame on a 1024 x 768 screen and read back: where the stars
// stand, that they blink in step, and that they come and go with the level.

#include "gui/hud/HudOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/hud/HudBar.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/HudBarHandle.h"
#include "tests/gui/hud/HudHandles.h"
#include "tests/shell/ShellHarness.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

class HudOverlayDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mShell.Start(kWidth, kHeight, error)) << error;
        mShell.RunFrames(2);
        mPlayer = PlayerTable().Current();
        ASSERT_NE(mPlayer, nullptr);
    }

    struct sRgb {
        int r, g, b;
        bool operator==(const sRgb&) const = default;
    };

    // The presented picture's pixel at design point (x, y), y downwards; on
    // a 1024 x 768 screen design space and pixels are one.
    sRgb At(int32_t x, int32_t y) const {
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        if (mPixels.size() < at + 4) return {-1, -1, -1};
        return {mPixels[at], mPixels[at + 1], mPixels[at + 2]};
    }
    void Frames(int32_t count) {
        mShell.RunFrames(count);
        mPixels = mShell.ReadPixels();
    }
    void SetLevel(int32_t level, bool flash) {
        mPlayer->Wanted().SetLevel(level, false, true);
        mPlayer->Wanted().FlashCountdown() = flash ? cWanted::kFlashFrames : 0;
    }
    static int32_t StarX(int32_t i) { return 764 + 22 * i; }

    std::vector<uint8_t> mPixels;
    cShellHarness mShell{eDrawing::kDrawn};
    cPlayer* mPlayer = nullptr;
};

TEST_F(HudOverlayDrawTest, TheStarsOfLevelThreeStandAt764Plus22iAndTheOthersAreNotDrawn) {
    SetLevel(0, false);
    Frames(3);
    std::vector<sRgb> background;
    for (int32_t i = 0; i < 6; ++i) background.push_back(At(StarX(i), 12));

    SetLevel(3, false);
    Frames(12);
    const sRgb star = At(StarX(0), 12);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int32_t x = StarX(i);
        if (i >= 3) {
            EXPECT_NE(At(x, 12), star);
            continue;
        }
        EXPECT_NE(star, background[static_cast<size_t>(i)]) << "a star covers the view";
        // An 8 x 8 frame about its centre.
        EXPECT_EQ(At(x, 12), star);
        EXPECT_EQ(At(x - 4, 8), star);
        EXPECT_EQ(At(x + 3, 15), star);
        EXPECT_NE(At(x - 5, 12), star);
        EXPECT_NE(At(x + 4, 12), star);
        EXPECT_NE(At(x, 7), star);
        EXPECT_NE(At(x, 16), star);
    }
}

TEST_F(HudOverlayDrawTest, FlashingStarsBlinkInStep) {
    SetLevel(3, false);
    Frames(12);
    const sRgb star = At(StarX(0), 12);
    SetLevel(3, true);
    int32_t shownFrames = 0;
    int32_t hiddenFrames = 0;
    for (int32_t frame = 0; frame < 24; ++frame) {
        Frames(1);
        const bool shown = At(StarX(0), 12) == star;
        (shown ? shownFrames : hiddenFrames) += 1;
        for (int32_t i = 1; i < 3; ++i) EXPECT_EQ(At(StarX(i), 12) == star, shown) << frame << " " << i;
        for (int32_t i = 3; i < 6; ++i) EXPECT_NE(At(StarX(i), 12), star) << frame << " " << i;
    }
    EXPECT_GT(shownFrames, 0);
    EXPECT_GT(hiddenFrames, 0);
}

TEST_F(HudOverlayDrawTest, NewStarsPopInAtTwiceTheirSizeAndShrinkBackInTenFrames) {
    SetLevel(2, false);
    Frames(15);
    const sRgb star = At(StarX(0), 12);
    SetLevel(4, false);
    Frames(1);
    for (int32_t i : {2, 3}) {
        EXPECT_EQ(At(StarX(i) + 7, 12), star) << i << ": 16 wide at 2.0";
        EXPECT_EQ(At(StarX(i) - 8, 12), star) << i;
    }
    EXPECT_NE(At(StarX(1) + 5, 12), star) << "the old stars keep their size";
    // 1.6 after four frames: 12.8 wide.
    Frames(4);
    EXPECT_EQ(At(StarX(2) + 5, 12), star);
    EXPECT_NE(At(StarX(2) + 6, 12), star);
    Frames(6);
    for (int32_t i : {2, 3}) {
        EXPECT_EQ(At(StarX(i) + 3, 12), star) << i;
        EXPECT_NE(At(StarX(i) + 4, 12), star) << i << ": back to 8 wide";
    }
}

TEST_F(HudOverlayDrawTest, LockModeTwoLowersTheStarsWhileTheInputIsLocked) {
    SetLevel(2, false);
    Frames(12);
    const sRgb star = At(StarX(0), 12);
    HudOverlay::SetLockMode(2);
    mPlayer->SetInputLocked(true);
    Frames(2);
    EXPECT_EQ(At(StarX(0), 37), star);
    EXPECT_EQ(At(StarX(1), 37), star);
    EXPECT_NE(At(StarX(0), 12), star);
    HudOverlay::SetLockMode(0);
    Frames(2);
    EXPECT_NE(At(StarX(0), 37), star) << "mode 0 hides them";
    EXPECT_NE(At(StarX(0), 12), star);
    mPlayer->SetInputLocked(false);
}

TEST_F(HudOverlayDrawTest, ABarLabelStandsAboveItsBarAndWaitsOutItsHold) {
    // Main text 2, and the first mission text: id 1327 on; TT_01 ends at
    // 1374.
    ASSERT_TRUE(LoadMissionText("TT_01"));
    const float oldScale = SetTextScale(1.5f);
    const int32_t lineHeight = GetFontLineHeight(0);
    SetTextScale(oldScale);

    struct sCase {
        int32_t textId;
        bool labelled;
    };
    for (const sCase c : {sCase{2, true}, sCase{1327, true}, sCase{1375, false}, sCase{-1, false}}) {
        SCOPED_TRACE(c.textId);
        HudBar bar;
        ASSERT_TRUE(bar.Create(100, 200, 11, 0, 50, c.textId));
        const cSprite* label = Made(bar).LabelSprite();
        ASSERT_EQ(label != nullptr, c.labelled) << "ids past the main table's last are mission texts";
        if (label == nullptr) continue;
        EXPECT_EQ(label->x, 100);
        EXPECT_EQ(label->y, 200 - lineHeight - 8);
        EXPECT_EQ(label->anchorFlags, 8u);
        EXPECT_FALSE(label->visible);
        // Shown or not, the label waits out its hold of 32 frames.
        bar.SetVisible(true);
        Frames(30);
        EXPECT_FALSE(label->visible);
        Frames(4);
        EXPECT_TRUE(label->visible);
        EXPECT_EQ(label->x, Made(bar).FrameSprite()->x);

        // Its hold over, the label comes and goes with the bar.
        bar.SetVisible(false);
        EXPECT_FALSE(label->visible);
        bar.SetVisible(true);
        EXPECT_TRUE(label->visible);
    }

    // A bar hidden during the hold keeps starting it again, so its label
    // waits the whole hold once the bar shows.
    HudBar bar;
    ASSERT_TRUE(bar.Create(100, 200, 11, 0, 50, 2));
    const cSprite* label = Made(bar).LabelSprite();
    ASSERT_NE(label, nullptr);
    bar.SetVisible(false);
    Frames(40);
    bar.SetVisible(true);
    EXPECT_FALSE(label->visible);
    Frames(25);
    EXPECT_FALSE(label->visible);
    Frames(10);
    EXPECT_TRUE(label->visible);
    UnloadMissionText();
}

}  // namespace
