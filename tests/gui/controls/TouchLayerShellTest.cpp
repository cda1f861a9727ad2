// The touch control layer in the game run through the shell's headless
// frame on the sample data: a thumb on the floating stick reaches the pad,
// and an idle control's picture is read back over the world.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "tests/gui/controls/ShellGameTest.h"
#include "tests/shell/ShellHarness.h"

namespace {

using L = TouchControlLayer;

constexpr uint16_t kPush = 0x0001;       // action 0
constexpr uint16_t kRight = 0x0010;      // action 21
constexpr uint16_t kDirections = 0x00F0;  // actions 20-23

class TouchLayerShellTest : public cShellGameTest {
protected:
    // Enough frames for a posted pointer change to reach the pad.
    void Settle() { mShell.RunFrames(2); }
    static uint16_t Held() { return cMainPad::Get(0)->State().held; }
};

TEST_F(TouchLayerShellTest, OnFootAThumbOnTheStickSteersThePad) {
    Start();
    mShell.PointerDown(0, 200, 500);
    Settle();
    ASSERT_TRUE(L::Control(L::kStick).IsHeld());
    EXPECT_EQ(L::Control(L::kStick).sprite->x, 200);
    EXPECT_EQ(Held() & kDirections, 0);
    mShell.PointerMove(0, 211, 500);
    Settle();
    EXPECT_EQ(Held() & kDirections, kRight) << "11 units right";
    EXPECT_EQ(Held() & kPush, 0);
    mShell.PointerMove(0, 210, 500);
    Settle();
    EXPECT_EQ(Held() & kDirections, 0) << "10 units is no direction";
    mShell.PointerMove(0, 270, 500);
    Settle();
    EXPECT_EQ(Held() & (kDirections | kPush), kRight | kPush) << "a push of 70 units";
    mShell.PointerUp(0, 270, 500);
    Settle();
    EXPECT_EQ(Held() & (kDirections | kPush), 0);
}

// The red, green and blue of the presented pixel at (x, y).
std::vector<int32_t> PixelAt(const cShellHarness& shell, int32_t x, int32_t y) {
    const std::vector<uint8_t> rgba = shell.ReadPixels();
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(shell.Width()) + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST_F(TouchLayerShellTest, AnIdleControlSettlesAtHalfOverTheWorldAndVanishesUnderAController) {
    mShell.SetDrawing(eDrawing::kDrawn);
    Start();
    // Opacity setting 3: idle alpha 0.5. The on-foot action button 1 sits
    // at entry 5.
    GetSaveCodeData()[savegame::kTouchStep - kSaveCodeOffset] = 3;
    const sTouchControl& button = L::Control(L::kAction1);
    ASSERT_NE(button.sprite, nullptr);
    const int32_t x = button.sprite->x;
    const int32_t y = button.sprite->y;
    mShell.RunFrames(60);
    EXPECT_FLOAT_EQ(button.sprite->GetAlpha(), 0.5f);
    const std::vector<int32_t> idle = PixelAt(mShell, x, y);

    // The picture alone: pressed, at alpha 1.0.
    mShell.PointerDown(1, x, y);
    mShell.RunFrames(30);
    ASSERT_TRUE(button.IsHeld());
    EXPECT_FLOAT_EQ(button.sprite->GetAlpha(), 1.0f);
    const std::vector<int32_t> full = PixelAt(mShell, x, y);
    mShell.PointerUp(1, x, y);

    // The world alone: the controller takes over and the pictures go.
    sControllerReading& controller = mShell.Controllers().Connect(eControllerProfile::Extended);
    controller.buttons[kControllerB] = 1.0f;
    mShell.RunFrames(2);
    controller.buttons[kControllerB] = 0.0f;
    mShell.RunFrames(30);
    ASSERT_EQ(GetGameControllerState().inUse, 1);
    EXPECT_FLOAT_EQ(button.sprite->GetAlpha(), 0.0f);
    const std::vector<int32_t> world = PixelAt(mShell, x, y);

    // Half shown: every channel on which the picture differs from the world
    // lies between the two (how far is the 2D layer's blending).
    bool differs = false;
    for (size_t c = 0; c < 3; ++c) {
        if (std::abs(full[c] - world[c]) < 20) continue;
        differs = true;
        EXPECT_GT(std::abs(idle[c] - world[c]), 5) << "channel " << c << " shows the picture";
        EXPECT_GT(std::abs(full[c] - idle[c]), 5) << "channel " << c << " shows the world";
        EXPECT_EQ(idle[c] > world[c], full[c] > world[c]) << "channel " << c;
    }
    EXPECT_TRUE(differs) << "the picture differs from the world under it";
}

TEST_F(TouchLayerShellTest, AControllerHintFadesInShowsItsBandAndFadesOutAfterItsTime) {
    mShell.SetDrawing(eDrawing::kDrawn);
    Start();
    L::ShowControllerHint(1, 1.0);
    EXPECT_FALSE(L::IsHintShown()) << "only while a controller is in use";
    sControllerReading& controller = mShell.Controllers().Connect(eControllerProfile::Extended);
    controller.buttons[kControllerB] = 1.0f;
    mShell.RunFrames(2);
    controller.buttons[kControllerB] = 0.0f;
    ASSERT_EQ(GetGameControllerState().inUse, 1);
    L::ShowControllerHint(1, 1.0);
    ASSERT_TRUE(L::IsHintShown()) << "Additional.png is in the sample data";
    mShell.RunFrames(1);
    EXPECT_NEAR(L::HintAlpha(), 0.1f, 1e-5f);
    mShell.RunFrames(12);
    EXPECT_FLOAT_EQ(L::HintAlpha(), 1.0f);
    // A second past its start it falls twice as fast as time passes: gone
    // half a second later.
    mShell.RunFrames(30);
    EXPECT_LT(L::HintAlpha(), 1.0f);
    mShell.RunFrames(20);
    EXPECT_FALSE(L::IsHintShown());
}

}  // namespace
