// The left edge of mission bars and counters, and of subtitles, on screens
// narrower and wider than 4:3.

#include "script/runtime/HudLeftEdge.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/base/EnginePlatform.h"

namespace {

struct sScreen {
    uint32_t width;
    uint32_t height;
    int32_t missionX;
    int32_t subtitleX;
};

// v = W x 768 / H; x = 20 - trunc((v - 1024) / 2), + 70 above 1.9 : 1.
constexpr sScreen kScreens[] = {
    {1024, 768, 20, 20},      // v 1024
    {1920, 1080, -150, -150}, // v 1365, half 170.5 -> 170
    {2436, 1125, -229, -299}, // v 1662, above 1.9 : 1
    {1280, 1024, 52, 52},     // v 960: narrower than 4:3 moves right
    {768, 1024, 244, 244},    // portrait, v 576
};

TEST(HudLeftEdgeTest, TheEdgeFollowsTheVisiblePartOfTheColumnSignedOnEveryScreen) {
    for (const sScreen& s : kScreens) {
        const bool over190 = static_cast<float>(s.width) / static_cast<float>(s.height) > 1.9f;
        EXPECT_EQ(MissionHudLeftX(s.width, s.height, over190), s.missionX) << s.width << "x" << s.height;
        EXPECT_EQ(LeftEdgeX(20, s.width, s.height), s.subtitleX) << s.width << "x" << s.height;
    }
    // A height of 0 counts as 1: v = 1024 x 768.
    EXPECT_EQ(LeftEdgeX(20, 1024, 0), 20 - (1024 * 768 - 1024) / 2);
}

TEST(HudLeftEdgeTest, TheGameViewsEdgeAddsTheWideScreenInsetFromItsOwnAspect) {
    for (const sScreen& s : kScreens) {
        SetViewSize(s.width, s.height);
        EXPECT_EQ(MissionHudLeftX(), s.missionX) << s.width << "x" << s.height;
    }
    ClearView();
    EXPECT_EQ(MissionHudLeftX(), 20) << "no view: 1024 x 768";
}

}  // namespace
