#pragma once
// The game run by the shell's headless frame on the sample data, with the
// way from the HUD to the PDA's desktop and back that the desktop and help
// tests take.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/FrameCounters.h"
#include "gui/pda/DesktopEx.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/MessageBox.h"
#include "tests/shell/ShellHarness.h"

// The shell's game started on a screen of the size, its first frame run on
// the HUD.
inline void StartOnTheHud(cShellHarness& shell, int32_t width, int32_t height) {
    std::string error;
    ASSERT_TRUE(shell.Start(width, height, error)) << error;
    shell.RunFrames(1);
    ASSERT_EQ(Pda().GetCurrentAppId(), 16) << "the game starts on the HUD";
}

// Frames until the PDA's app of the id is current and settled; false when
// it never is within the frames.
inline bool RunUntilPdaApp(cShellHarness& shell, int32_t id, int32_t frameLimit) {
    for (int32_t frame = 0; frame < frameLimit; ++frame) {
        if (Pda().GetCurrentAppId() == id && !Pda().IsAppSwitching()) return true;
        shell.RunFrames(1);
    }
    return false;
}

class cDesktopSession : public ::testing::Test {
protected:
    // A 16:9 screen 768 pixels high.
    static constexpr int32_t kWidth = 1366;
    static constexpr int32_t kHeight = 768;
    static constexpr int32_t kFrameLimit = 600;

    void SetUp() override { StartOnTheHud(mShell, kWidth, kHeight); }

    bool RunUntilApp(int32_t id) { return RunUntilPdaApp(mShell, id, kFrameLimit); }

    // From the HUD to the desktop, the way the PDA button goes.
    Gui::cDesktopEx* OpenDesktop() {
        Pda().LoadApp(Gui::cDesktopEx::kAppId);
        if (!RunUntilApp(Gui::cDesktopEx::kAppId)) return nullptr;
        return dynamic_cast<Gui::cDesktopEx*>(Pda().GetCurrentApp());
    }

    void HideMessage() {
        if (Gui::cMessageBox* box = TaskBar().MessageBox()) box->Hide(true);
    }

    cShellHarness mShell;
};
