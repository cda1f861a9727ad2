#include <gtest/gtest.h>

#include "gui/controls/Keyboard.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchPoints.h"

namespace {

TEST(TouchPointTest, UpdateKeepsTheFadeFlagAndCountsFramesUntilCleared) {
    sTouchPoint point;
    UpdateTouchPoint(point, true);
    UpdateTouchPoint(point, true);
    EXPECT_EQ(point.fadeCovering, 1);
    EXPECT_EQ(point.frames, 2u);

    UpdateTouchPoint(point, false);
    EXPECT_EQ(point.fadeCovering, 0);
    EXPECT_EQ(point.frames, 3u);

    point.x = 100;
    point.y = -20;
    point.active = 1;
    UpdateTouchPoint(point, true);
    ClearTouchPoint(point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    EXPECT_EQ(point.active, 0);
    EXPECT_EQ(point.fadeCovering, 0);
    EXPECT_EQ(point.frames, 0u);
}

TEST(TouchPointTest, TheTwoRecordsAreDistinctAndStrayIndicesReachTheFirst) {
    ASSERT_EQ(kTouchPointCount, 2);
    EXPECT_NE(&TouchPoint(0), &TouchPoint(1));
    EXPECT_EQ(&TouchPoint(2), &TouchPoint(0));
    EXPECT_EQ(&TouchPoint(-1), &TouchPoint(0));
}

TEST(KeyboardTest, KeysReadZeroUntilSetAndKeepTheirState) {
    EXPECT_EQ(GetKeyState(42), 0);

    SetKeyState(0, kKeyStateJustPressed);
    EXPECT_EQ(GetKeyState(0), 2);
    SetKeyState(0, kKeyStateHeld);
    EXPECT_EQ(GetKeyState(0), 3);
    SetKeyState(99, kKeyStateJustReleased);
    EXPECT_EQ(GetKeyState(99), 0);

    SetKeyState(0, kKeyStateUp);
}

TEST(KeyboardTest, KeysOutsideTheTableReadUpAndCannotBeSet) {
    for (int32_t key : {-1, 100, 1000}) {
        SetKeyState(key, kKeyStateJustPressed);
        EXPECT_EQ(GetKeyState(key), kKeyStateUp) << key;
    }
}

TEST(PadControlMapTest, JustPressedIsKeptPerLayoutAndControl) {
    EXPECT_EQ(PlayerControlLayout(0), 0);
    EXPECT_EQ(PlayerControlLayout(1), 1);

    cPadControlMap::SetJustPressed(0, kPauseControl, true);
    EXPECT_TRUE(cPadControlMap::IsJustPressed(0, kPauseControl));
    EXPECT_FALSE(cPadControlMap::IsJustPressed(1, kPauseControl));
    EXPECT_FALSE(cPadControlMap::IsJustPressed(0, kPauseControl + 1));

    cPadControlMap::SetJustPressed(0, kPauseControl, false);
    EXPECT_FALSE(cPadControlMap::IsJustPressed(0, kPauseControl));
}

TEST(PadControlMapTest, LayoutsAndControlsOutsideTheTableAreNeverPressed) {
    struct sCase {
        int32_t layout;
        int32_t control;
    };
    for (const sCase c : {sCase{-1, 0}, sCase{2, 0}, sCase{0, -1}, sCase{0, 44}}) {
        cPadControlMap::SetJustPressed(c.layout, c.control, true);
        EXPECT_FALSE(cPadControlMap::IsJustPressed(c.layout, c.control)) << c.layout << "/" << c.control;
    }
}

TEST(PadRecordTest, ClearLatchForgetsHeldButtonsOnly) {
    sPadRecord& pad = GetPadRecord(0);
    pad.pressedButtons = 0x0008;
    pad.activeHeld = 0x0108;

    pad.ClearLatch();
    EXPECT_EQ(pad.activeHeld, 0);
    EXPECT_EQ(pad.pressedButtons, 0x0008);

    pad.activeHeld = 0x0001;
    InitPads();
    EXPECT_EQ(pad.activeHeld, 0);
    EXPECT_EQ(pad.pressedButtons, 0);
}

}  // namespace
