#include <gtest/gtest.h>

#include "gui/controls/TouchLayer.h"

namespace {

TEST(TouchControlLayerTest, TheActionButtonKeepsTheLastDurationAskedFor) {
    const uint32_t before = TouchControlLayer::ActionButtonRequests();
    TouchControlLayer::ShowActionButton(5.0f);
    TouchControlLayer::ShowActionButton(2.5f);
    EXPECT_EQ(TouchControlLayer::ActionButtonRequests(), before + 2);
    EXPECT_FLOAT_EQ(TouchControlLayer::ActionButtonSeconds(), 2.5f);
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
