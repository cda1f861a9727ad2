/*
 * Checks two pieces of state the touch control layer keeps between calls: the action button's
 * pulse and the raw pad bits.
 */
#include <gtest/gtest.h>

#include "gui/controls/TouchLayer.h"

namespace {

// The later call replaces the countdown even when it is shorter: 2.5 s at 30 counts a second is
// 75, not the 150 of the first call.
TEST(TouchControlLayerTest, TheActionButtonPulsesForTheLastDurationAskedFor) {
    TouchControlLayer::Init();
    TouchControlLayer::ShowActionButton(5.0f);
    TouchControlLayer::ShowActionButton(2.5f);
    const sTouchControl& button = TouchControlLayer::Control(TouchControlLayer::kAction1);
    EXPECT_EQ(button.pulse, 1);
    EXPECT_EQ(button.pulsePhase, 1);
    EXPECT_EQ(button.countdown, 75);
}

TEST(TouchControlLayerTest, RawPadBitsAddUpUntilCleared) {
    TouchControlLayer::ClearRawPadBits();
    TouchControlLayer::AddRawPadBits(0x001);
    TouchControlLayer::AddRawPadBits(0x400);
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0x401u);
    TouchControlLayer::ClearRawPadBits();
    EXPECT_EQ(TouchControlLayer::RawPadBits(), 0u);
}

}  // namespace
