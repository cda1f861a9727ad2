#pragma once
// The free sample world played with no input, for the game-level tests that
// steer the player and the world themselves: each test's one game start,
// run until the world has started, and its player.

#include <gtest/gtest.h>

#include <string>

#include "engine/peds/Player.h"
#include "shell/InputScript.h"
#include "tests/game/ScriptedRun.h"

class FreeWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mScript.Parse("", error)) << error;
        ASSERT_TRUE(mRun.Start(error)) << error;
        mPlayer = PlayerTable().Get(0);
        ASSERT_NE(mPlayer, nullptr);
    }

    // Declared before the run, which keeps a reference to it.
    cInputScript mScript;
    cScriptedRun mRun{mScript};
    cPlayer* mPlayer = nullptr;
};
