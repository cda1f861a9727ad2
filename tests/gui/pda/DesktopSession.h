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
#include "tests/platform/ios/ShellHarness.h"

class cDesktopSession : public ::testing::Test {
protected:
    // A 16:9 screen 768 pixels high.
    static constexpr int32_t kWidth = 1366;
    static constexpr int32_t kHeight = 768;
    static constexpr int32_t kFrameLimit = 600;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mShell.Start(kWidth, kHeight, error)) << error;
        mShell.RunFrames(1);
        ASSERT_EQ(Pda().GetCurrentAppId(), 16) << "the game starts on the HUD";
    }

    // Frames until the app of the id is current and settled; false when it
    // never is.
    bool RunUntilApp(int32_t id) {
        for (int32_t frame = 0; frame < kFrameLimit; ++frame) {
            if (Pda().GetCurrentAppId() == id && !Pda().IsAppSwitching()) return true;
            mShell.RunFrames(1);
        }
        return false;
    }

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
