// Touches on the PDA's small screen land on what it draws, on a phone's
// 480 x 320 screen, a 1024 x 768 one and a 1920 x 1080 one: the pause
// menu's new-game question is drawn, its yes and no buttons are found in
// the presented picture by their colours and tapped where they are drawn,
// and the menu's quit button is tapped where the small screen's zoom draws
// it (the picture changes there when it is hidden). One screen size a test shard: a shard starts one game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "gui/frontend/PauseMenuApp.h"
#include "gui/pda/DesktopEx.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/MessageBox.h"
#include "tests/gui/pda/DesktopSession.h"
#include "tests/shell/ShellHarness.h"

namespace {

constexpr int32_t kFrameLimit = 600;

struct sScreen {
    int32_t width;
    int32_t height;
};

struct sRgb {
    int32_t r, g, b;
};
// The rims of the message box's buttons in the sample's menu panels.
constexpr sRgb kYesRim{46, 139, 62};
constexpr sRgb kNoRim{168, 50, 44};

struct sPixelBox {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int32_t CentreX() const { return (left + right) / 2; }
    int32_t CentreY() const { return (top + bottom) / 2; }
};

class PdaTouchesTest : public testing::TestWithParam<sScreen> {
protected:
    void SetUp() override { StartOnTheHud(mShell, GetParam().width, GetParam().height); }

    bool RunUntilApp(int32_t id) { return RunUntilPdaApp(mShell, id, kFrameLimit); }

    Gui::cPauseGameApp* OpenPauseMenu() {
        Pda().LoadApp(Gui::cDesktopEx::kAppId);
        if (!RunUntilApp(Gui::cDesktopEx::kAppId)) return nullptr;
        Pda().LoadApp(Gui::cPauseGameApp::kAppId);
        if (!RunUntilApp(Gui::cPauseGameApp::kAppId)) return nullptr;
        auto* menu = dynamic_cast<Gui::cPauseGameApp*>(Pda().GetCurrentApp());
        for (int32_t frame = 0; menu != nullptr && frame < kFrameLimit && menu->State() != Gui::cPdaApp::kRunning;
             ++frame) {
            mShell.RunFrames(1);
        }
        return menu;
    }

    // The new-game button pressed, the question up and faded in.
    bool AskNewGame(Gui::cPauseGameApp& menu) {
        Gui::GuiEvent press(Gui::kGuiEventClick, menu.Carousel().Button(Gui::cPauseGameApp::kNewGameButton));
        Gui::cPauseGameApp::OnNewGame(&press);
        mShell.RunFrames(30);
        return Pda().IsMessageBoxShown();
    }

    // The pixels of the presented picture close to the colour.
    std::optional<sPixelBox> FindColour(sRgb colour) {
        const std::vector<uint8_t> pixels = mShell.ReadPixels();
        sPixelBox box;
        int32_t count = 0;
        for (int32_t y = 0; y < mShell.Height(); ++y) {
            for (int32_t x = 0; x < mShell.Width(); ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * mShell.Width() + x) * 4];
                if (std::abs(p[0] - colour.r) > 12 || std::abs(p[1] - colour.g) > 12 || std::abs(p[2] - colour.b) > 12) {
                    continue;
                }
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++count;
            }
        }
        if (count < 20) return std::nullopt;
        return box;
    }

    void Tap(int32_t x, int32_t y) {
        mShell.PointerDown(0, x, y);
        mShell.RunFrames(2);
        mShell.PointerUp(0, x, y);
        mShell.RunFrames(2);
    }

    // The screen pixel where the small screen draws the design point (x, y
    // down from the box's top): its view spans the widened screen's width
    // around the 480 x 320 box, and the projection's pre-scale zooms that
    // onto the screen about the screen's centre.
    std::pair<int32_t, int32_t> SmallScreenPixel(int32_t x, int32_t y) const {
        const float w = static_cast<float>(mShell.Width() * 768 / mShell.Height());
        const float e = static_cast<float>(static_cast<int32_t>((w - 480.0f) / 2.0f));
        const float s = ComputeProjectionScale();
        const float ndcX = (2.0f * (static_cast<float>(x) + e) / w - 1.0f) * s;
        const float ndcY = (2.0f * (static_cast<float>(768 - y) - 224.0f) / 768.0f - 1.0f) * s;
        const auto px = static_cast<int32_t>((ndcX + 1.0f) / 2.0f * static_cast<float>(mShell.Width()));
        const auto fromBottom = static_cast<int32_t>((ndcY + 1.0f) / 2.0f * static_cast<float>(mShell.Height()));
        return {px, mShell.Height() - fromBottom};
    }

    // Its tests read what is drawn.
    cShellHarness mShell{eDrawing::kDrawn};
};

TEST_P(PdaTouchesTest, TheNewGameQuestionIsDrawnAndItsYesTappedWhereItIsDrawnStartsANewGame) {
    Gui::cPauseGameApp* menu = OpenPauseMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AskNewGame(*menu));
    const std::optional<sPixelBox> yes = FindColour(kYesRim);
    const std::optional<sPixelBox> no = FindColour(kNoRim);
    ASSERT_TRUE(yes.has_value()) << "the yes button is drawn";
    ASSERT_TRUE(no.has_value()) << "the no button is drawn";
    EXPECT_LT(yes->right, no->left) << "yes stands left of no";

    // A tap beside the buttons, in the box's margin, answers nothing.
    Tap(yes->left - (yes->right - yes->left) / 4, yes->CentreY());
    mShell.RunFrames(20);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_FALSE(Pda().IsRestartRequested());

    Tap(yes->CentreX(), yes->CentreY());
    for (int32_t frame = 0; frame < 60 && !Pda().IsRestartRequested(); ++frame) mShell.RunFrames(1);
    EXPECT_TRUE(Pda().IsRestartRequested()) << "the yes the player tapped starts a new game";
    Pda().SetRestartRequested(false);
}

TEST_P(PdaTouchesTest, ItsNoTappedWhereItIsDrawnCloses) {
    Gui::cPauseGameApp* menu = OpenPauseMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AskNewGame(*menu));
    const std::optional<sPixelBox> no = FindColour(kNoRim);
    ASSERT_TRUE(no.has_value());
    Tap(no->CentreX(), no->CentreY());
    for (int32_t frame = 0; frame < 60 && Pda().IsMessageBoxShown(); ++frame) mShell.RunFrames(1);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    EXPECT_FALSE(Pda().IsRestartRequested());
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPauseGameApp::kAppId) << "the menu is back";
}

TEST_P(PdaTouchesTest, TheQuitButtonTappedWhereTheSmallScreenDrawsItLeavesTheMenu) {
    Gui::cPauseGameApp* menu = OpenPauseMenu();
    ASSERT_NE(menu, nullptr);
    Gui::cWnd* back = menu->GetChildById(menu->BackButtonId());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsVisible());
    const Gui::sWndPoint at = back->GetAbsolutePosition();
    const auto [x, y] = SmallScreenPixel(at.x + back->Width() / 2, at.y + back->Height() / 2);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, mShell.Width());
    // It is drawn there: hidden, the picture under the point changes.
    const auto pixelAt = [this, x = x, y = y] {
        const std::vector<uint8_t> pixels = mShell.ReadPixels();
        const size_t at = (static_cast<size_t>(y) * mShell.Width() + x) * 4;
        return std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 3);
    };
    const std::vector<uint8_t> shown = pixelAt();
    back->SetVisible(false);
    mShell.RunFrames(1);
    const std::vector<uint8_t> hidden = pixelAt();
    back->SetVisible(true);
    mShell.RunFrames(1);
    EXPECT_NE(shown, hidden) << "the quit button is drawn at (" << x << ", " << y << ")";
    Tap(x, y);
    mShell.RunFrames(5);
    EXPECT_NE(Pda().RequestedAppId(), -1) << "the quit button was hit at (" << x << ", " << y << ")";
    EXPECT_TRUE(RunUntilApp(Gui::cDesktopEx::kAppId)) << "back on the desktop";
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, PdaTouchesTest,
                         testing::Values(sScreen{480, 320}, sScreen{1024, 768}, sScreen{1920, 1080}),
                         [](const testing::TestParamInfo<sScreen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
