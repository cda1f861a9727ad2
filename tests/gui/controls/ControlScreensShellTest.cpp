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
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/AdjustableHUDApp.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/ControlScreen.h"
#include "gui/controls/ControllerConfigApp.h"
#include "gui/controls/TouchLayer.h"
#include "gui/pda/Pda.h"
#include "platform/host/HostFolders.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/gui/controls/ShellGameTest.h"
#include "tests/shell/ShellHarness.h"

namespace {

using L = TouchControlLayer;

class ControlScreensShellTest : public cShellGameTest {
protected:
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
};

// The colours of the textured, coloured vertices of the draws (12 bytes a
// vertex): how many are pure red and how many white.
struct sTintCount {
    int32_t red = 0;
    int32_t white = 0;
};
sTintCount CountTints(const std::vector<sCapturedDraw>& draws) {
    sTintCount count;
    for (const sCapturedDraw& draw : draws) {
        if (draw.count == 0 || draw.vertices.size() != static_cast<size_t>(draw.count) * sizeof(cGlVtx2dPTC)) continue;
        for (int32_t i = 0; i < draw.count; ++i) {
            const auto v = draw.Vertex<cGlVtx2dPTC>(i);
            if (v.r == 255 && v.g == 0 && v.b == 0) ++count.red;
            if (v.r == 255 && v.g == 255 && v.b == 255) ++count.white;
        }
    }
    return count;
}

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

TEST_F(ControlScreensShellTest, TheGrabbedButtonsPictureIsDrawnRedAndTheOthersWhite) {
    Start();
    auto* editor = Open<Gui::cAdjustableHUDApp>(Gui::cAdjustableHUDApp::kAppId);
    ASSERT_NE(editor, nullptr);
    const auto draw = [editor] {
        cGlDrawCapture capture;
        editor->Draw(Gui::kControlScreenPass);
        GetGlInterface().Flush();
        return CountTints(capture.draws);
    };
    // The pictures of the on-foot buttons, six vertices each (the weapon's
    // only with a weapon icon).
    const sTintCount idle = draw();
    EXPECT_EQ(idle.red, 0);
    EXPECT_GE(idle.white, 4 * 6);
    const Gui::SAdjustableButton& button = editor->Button(8);
    editor->Press({static_cast<float>(button.X()), static_cast<float>(button.Y())});
    const sTintCount grabbed = draw();
    EXPECT_EQ(grabbed.red, 6) << "the grabbed picture";
    EXPECT_EQ(grabbed.white, idle.white - 6);
}
