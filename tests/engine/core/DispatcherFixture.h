#pragma once
// Fresh system pools, a fresh dispatcher and the script frame counter at 0
// around each test, and the script step of one frame.

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

class cDispatcherTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        ResetDispatcher();
        SetScriptFrameCounter(0);
    }
    void TearDown() override {
        ReleaseDispatcher();
        ClearFrameCounters();
        cSystemPoolsTest::TearDown();
    }

    // Advances the script frame counter by one and dispatches.
    static void RunFrame() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
};
