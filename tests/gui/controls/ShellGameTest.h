#pragma once
// The game on a 1024 x 768 screen of the shell's headless frame (device
// pixels are game units), a few frames after its start-up, the touch
// control layer on foot: where the shell tests of the controls start.

#include <gtest/gtest.h>

#include <string>

#include "gui/controls/TouchLayer.h"
#include "tests/shell/ShellHarness.h"

class cShellGameTest : public ::testing::Test {
protected:
    void Start() {
        std::string error;
        ASSERT_TRUE(mShell.Start(1024, 768, error)) << error;
        mShell.RunFrames(3);
        ASSERT_EQ(TouchControlLayer::Mode(), TouchControlLayer::kOnFoot);
    }

    cShellHarness mShell;
};
