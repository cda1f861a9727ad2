// Button regions under real touches: the on-down behaviour and the
// rectangle combined into one button, as games build them, stepped a frame
// at a time against scripts of finger events.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/minigames/touch/ButtonRegion.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

// The behaviour and the shape over one followed touch; it records what it
// was last told by SetPressed (-1 when it was told nothing).
class cRecordingButton final : public Gui::cButtonRegion_OnDown, public Gui::cRectButtonRegion {
public:
    cRecordingButton() { SetRect(100, 200, 50, 40); }
    void SetPressed(bool pressed) override { told = pressed ? 1 : 0; }
    int32_t told = -1;
};

enum class eFinger { None, Press, Move, Lift };

struct sFrame {
    eFinger finger;
    int32_t x;
    int32_t y;
    bool fires;
    int32_t told;  // what SetPressed heard this frame, -1 nothing
};

struct sScript {
    const char* name;
    bool downBeforeReset;  // a finger is on the button when it is reset
    std::vector<sFrame> frames;
};

TEST(ButtonRegionTest, FiresOnceOnTheFrameAFreshTouchComesDownOnIt) {
    const sScript scripts[] = {
        {"held two frames",
         false,
         {{eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 120, 210, true, 1},
          {eFinger::None, 0, 0, false, 1},
          {eFinger::Lift, 120, 210, false, 0},
          // Re-armed at once; the touch state keeps the lifted touch one
          // more frame, and an armed button passes over it untold.
          {eFinger::None, 0, 0, false, -1},
          {eFinger::Press, 120, 210, true, 1}}},
        {"down at reset",
         true,
         {{eFinger::None, 0, 0, false, 0},
          {eFinger::Move, 125, 215, false, 0},
          {eFinger::Lift, 125, 215, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 125, 215, true, 1}}},
        {"slid off and back",
         false,
         {{eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 120, 210, true, 1},
          {eFinger::Move, 150, 210, false, 0},
          {eFinger::Move, 149, 210, false, 0},
          {eFinger::Move, 120, 210, false, 0},
          {eFinger::Lift, 120, 210, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 120, 210, true, 1}}},
        {"came down outside",
         false,
         {{eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 90, 210, false, 0},
          {eFinger::Move, 120, 210, false, 0},
          {eFinger::Lift, 120, 210, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::None, 0, 0, false, 0},
          {eFinger::Press, 120, 239, true, 1}}},
    };
    for (const sScript& script : scripts) {
        SCOPED_TRACE(script.name);
        window_test::cWindowTestScope scope;
        cRecordingButton button;
        if (script.downBeforeReset) {
            window_test::Press(1, 120, 210);
            window_test::Step();
        }
        button.Reset();
        for (size_t i = 0; i < script.frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const sFrame& frame = script.frames[i];
            if (frame.finger == eFinger::Press) window_test::Press(1, frame.x, frame.y);
            if (frame.finger == eFinger::Move) window_test::Move(1, frame.x, frame.y);
            if (frame.finger == eFinger::Lift) window_test::Lift(1, frame.x, frame.y);
            window_test::Step();
            button.told = -1;
            EXPECT_EQ(button.Update(), frame.fires);
            EXPECT_EQ(button.told, frame.told);
        }
    }
}

TEST(ButtonRegionTest, AnArmedButtonIgnoresATouchAlreadyLifted) {
    window_test::cWindowTestScope scope;
    cRecordingButton button;
    button.Reset();
    window_test::Step();
    button.Update();
    ASSERT_EQ(button.State(), Gui::cButtonRegion_OnDown::kNoInput);
    // Down and up within one frame: the button sees it lifted.
    window_test::Press(1, 120, 210);
    window_test::Lift(1, 120, 210);
    window_test::Step();
    button.told = -1;
    EXPECT_FALSE(button.Update());
    EXPECT_EQ(button.told, -1);
    EXPECT_EQ(button.State(), Gui::cButtonRegion_OnDown::kNoInput);
}

TEST(ButtonRegionTest, TheRectangleTakesTruncatedPointsFromItsLeftEdgeUpToItsRight) {
    struct sCase {
        float x;
        float y;
        bool inside;
    };
    // x 10 width 5, y 20 height 5.
    const sCase cases[] = {
        {10.0f, 20.0f, true}, {14.99f, 24.99f, true}, {15.0f, 22.0f, false},
        {9.5f, 22.0f, false}, {12.0f, 25.0f, false},  {12.0f, 19.9f, false},
    };
    cRecordingButton button;
    button.SetRect(10, 20, 5, 5);
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(button.Contains({c.x, c.y}), c.inside);
    }
}

}  // namespace
