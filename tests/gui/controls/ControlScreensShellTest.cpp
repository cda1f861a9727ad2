// The two control screens in the game run through the shell's headless
// frame on the sample data: the controller screen lays out its labels from
// the sample texts once its scheme picture is in, and the layout editor
// saves the player's layout, which the touch controls take when the game is
// back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/renderer/SpriteManager.h"
#include "gui/controls/AdjustableHUDApp.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/ControllerConfigApp.h"
#include "gui/controls/TouchLayer.h"
#include "gui/pda/Pda.h"
#include "platform/host/HostFolders.h"
#include "tests/platform/ios/ShellHarness.h"

namespace {

using L = TouchControlLayer;

class ControlScreensShellTest : public ::testing::Test {
protected:
    void Start() {
        std::string error;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        ASSERT_TRUE(mShell.Start(info->name(), 1024, 768, error)) << error;
        mShell.RunFrames(3);
        ASSERT_EQ(L::Mode(), L::kOnFoot);
    }
    // Asks for the app and runs frames until it is up and settled.
    template <class tApp>
    tApp* Open(int32_t id) {
        Pda().LoadApp(id);
        for (int frame = 0; frame < 120; ++frame) {
            mShell.RunFrames(1);
            if (Pda().GetCurrentAppId() == id && !Pda().IsAppSwitching()) break;
        }
        // The PDA holds input back for a few frames after a switch.
        mShell.RunFrames(5);
        return dynamic_cast<tApp*>(Pda().GetCurrentApp());
    }
    void Tap(int32_t x, int32_t y) {
        mShell.PointerDown(0, x, y);
        mShell.RunFrames(2);
        mShell.PointerUp(0, x, y);
        mShell.RunFrames(2);
    }

    cShellHarness mShell;
};

}  // namespace

TEST_F(ControlScreensShellTest, TheControllerScreenLaysItsLabelsOutInsideTheScreen) {
    Start();
    auto* screen = Open<Gui::cControllerConfigApp>(Gui::cControllerConfigApp::kAppId);
    ASSERT_NE(screen, nullptr);
    for (int frame = 0; frame < 60 && screen->IsPictureChanged(); ++frame) mShell.RunFrames(1);
    ASSERT_FALSE(screen->IsPictureChanged()) << "GenericOnFoot.png is in the sample data";
    ASSERT_EQ(screen->LabelCount(), 15u);
    for (size_t i = 0; i < screen->LabelCount(); ++i) {
        ASSERT_NE(screen->LabelSprite(i), nullptr) << "text " << screen->LabelId(i);
        const sAdjustablePoint at = screen->LabelPosition(i);
        EXPECT_GE(at.x, 0.0075f * 1024 - 0.01f) << screen->LabelId(i);
        EXPECT_GT(screen->LabelWidth(i), 0.0f) << screen->LabelId(i);
        EXPECT_LE(at.x + screen->LabelWidth(i), 1024 - 0.0075f * 1024 + 0.01f) << screen->LabelId(i);
    }
    // The back button leaves to the HUD.
    Tap(screen->BackButton()->X(), screen->BackButton()->Y());
    for (int frame = 0; frame < 120 && Pda().GetCurrentAppId() != 16; ++frame) mShell.RunFrames(1);
    EXPECT_EQ(Pda().GetCurrentAppId(), 16);
}

TEST_F(ControlScreensShellTest, ALayoutSavedInTheEditorMovesTheControlBackInTheGame) {
    Start();
    auto* editor = Open<Gui::cAdjustableHUDApp>(Gui::cAdjustableHUDApp::kAppId);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Mode(), 1);
    // Button 8 is the first action button on foot (entry 5).
    const Gui::SAdjustableButton& button = editor->Button(8);
    const int32_t fromX = button.X();
    const int32_t fromY = button.Y();
    mShell.PointerDown(0, fromX, fromY);
    mShell.RunFrames(2);
    for (int step = 1; step <= 10; ++step) {
        mShell.PointerMove(0, fromX - 30 * step, fromY - 10 * step);
        mShell.RunFrames(1);
    }
    mShell.PointerUp(0, fromX - 300, fromY - 100);
    mShell.RunFrames(2);
    const int32_t toX = button.X();
    const int32_t toY = button.Y();
    EXPECT_NE(toX, fromX);
    Tap(editor->SaveButton()->X(), editor->SaveButton()->Y());
    for (int frame = 0; frame < 120 && Pda().GetCurrentAppId() != 16; ++frame) mShell.RunFrames(1);
    ASSERT_EQ(Pda().GetCurrentAppId(), 16);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(GetDocumentsFolder()) / "Adjustable.cfg"), 132u);
    mShell.RunFrames(3);
    ASSERT_EQ(L::Mode(), L::kOnFoot);
    const sTouchControl& action = L::Control(L::kAction1);
    ASSERT_NE(action.sprite, nullptr);
    EXPECT_NEAR(action.sprite->x, toX, 1);
    EXPECT_NEAR(action.sprite->y, toY, 1);
}
