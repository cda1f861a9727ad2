#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gui/controls/InputTable.h"
#include "gui/controls/Keyboard.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchPoints.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "platform/ios/PlatformEvents.h"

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

TEST(TouchStateTest, TheActiveTouchIsTheFollowedOneWhileItIsDown) {
    ResetTouchState(TouchState());
    EXPECT_EQ(GetActiveTouch(), nullptr);
    cTouchState::OnTouchBegin(3, 100, 200);
    ASSERT_EQ(GetActiveTouch(), &TouchState());
    EXPECT_EQ(GetActiveTouch()->x, 100);
    cTouchState::OnTouchEnd(3, 100, 200);
    EXPECT_EQ(GetActiveTouch(), nullptr);
}

}  // namespace

// --- the input table ---------------------------------------------------------

namespace {

std::vector<int32_t> gSinkEvents;
void RecordSink(int32_t event) { gSinkEvents.push_back(event); }

class InputTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputTable();
        gSinkEvents.clear();
        SetPlatformEventObserver(RecordSink);
    }
    void TearDown() override {
        SetPlatformEventObserver(nullptr);
        ResetInputTable();
    }

    static void Key(int32_t type, int32_t key) {
        const sKeyEvent event{key, 0};
        PostInputEvent(type, &event);
    }
    static void Button(int32_t pointer, int32_t button, int32_t newState, int32_t x = 0, int32_t y = 0) {
        const sPointerButtonEvent event{pointer, button, x, y, 0.0, 0.0f, newState};
        PostInputEvent(kInputPointerButton, &event);
    }
    // The key's state over the frames that follow, one advance apart.
    static std::vector<int32_t> KeyFrames(int32_t key, int frames) {
        std::vector<int32_t> states;
        for (int i = 0; i < frames; ++i) {
            states.push_back(GetKeyState(key));
            AdvanceInputFrame();
        }
        return states;
    }
};

TEST_F(InputTableTest, KeysStartJustReleasedAndSettleUpAtTheFirstAdvance) {
    EXPECT_EQ(GetKeyState(7), kKeyStateJustReleased);
    AdvanceInputFrame();
    EXPECT_EQ(GetKeyState(7), kKeyStateUp);
    EXPECT_EQ(GetTouchState(3, 2), kKeyStateUp);
}

TEST_F(InputTableTest, KeyEventsChangeAKeyAtMostOnceAFrame) {
    struct sCase {
        const char* name;
        std::vector<int32_t> events;  // 1 down, 2 up, posted before the first frame
        std::vector<int32_t> frames;
    };
    const sCase cases[] = {
        {"press", {1}, {2, 3, 3}},
        {"press and release together", {1, 2}, {2, 0, 1}},
        {"down, up, down", {1, 2, 1}, {2, 0, 2, 3}},
        {"release of a key that is up", {2}, {1, 1}},
        {"release of an up key, then a press", {2, 1}, {2, 3}},
        {"press of a held key", {1, 1}, {2, 3}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInputTable();
        AdvanceInputFrame();
        for (const int32_t type : c.events) Key(type, 29);
        EXPECT_EQ(KeyFrames(29, static_cast<int>(c.frames.size())), c.frames);
    }
}

TEST_F(InputTableTest, ReadersOfKeysAgreeWithTheState) {
    AdvanceInputFrame();
    Key(kInputKeyDown, 0);
    EXPECT_TRUE(GetKeyJustPressed(0));
    EXPECT_TRUE(GetKeyHeld(0));
    AdvanceInputFrame();
    EXPECT_FALSE(GetKeyJustPressed(0));
    EXPECT_TRUE(GetKeyHeld(0));
    Key(kInputKeyUp, 0);
    EXPECT_FALSE(GetKeyHeld(0));
}

TEST_F(InputTableTest, PointerEventsSetPositionsAndButtons) {
    AdvanceInputFrame();
    const sPointerMoveEvent move{2, 640, 480, 0.25f};
    PostInputEvent(kInputPointerMove, &move);
    int32_t x = 0;
    int32_t y = 0;
    float extra = 0.0f;
    ASSERT_TRUE(GetTouchPosition(2, x, y, &extra));
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 480);
    EXPECT_FLOAT_EQ(extra, 0.25f);

    Button(2, 1, kKeyStateJustPressed, 10, 20);
    EXPECT_EQ(GetTouchState(2, 1), kKeyStateJustPressed);
    EXPECT_EQ(GetTouchState(2, 0), kKeyStateUp);
    ASSERT_TRUE(GetTouchPosition(2, x, y));
    EXPECT_EQ(x, 10);
    AdvanceInputFrame();
    EXPECT_EQ(GetTouchState(2, 1), kKeyStateHeld);
}

TEST_F(InputTableTest, PointersAndButtonsOutsideTheTable) {
    int32_t x = 5;
    int32_t y = 6;
    EXPECT_FALSE(GetTouchPosition(4, x, y));
    EXPECT_FALSE(GetTouchPosition(-1, x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    for (const auto& [pointer, button] : {std::pair{4, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(GetTouchState(pointer, button), -1) << pointer << "/" << button;
    }
    // Such events change nothing, yet still reach the sink.
    Button(4, 0, kKeyStateJustPressed);
    Button(0, 3, kKeyStateJustPressed);
    Key(kInputKeyDown, 100);
    EXPECT_EQ(gSinkEvents, (std::vector<int32_t>{4, 4, 1}));
}

TEST_F(InputTableTest, EveryEventReachesThePlatformEventSink) {
    const sKeyEvent key{26, 0};
    const sControllerButtonEvent controller{0, 9, 1};
    PostInputEvent(kInputKeyDown, &key);
    PostInputEvent(kInputKeyUp, &key);
    PostInputEvent(kInputControllerButtonDown, &controller);
    PostInputEvent(kInputControllerButtonUp, &controller);
    PostInputEvent(5, nullptr);
    EXPECT_EQ(gSinkEvents, (std::vector<int32_t>{1, 2, 6, 7, 5}));
    EXPECT_FALSE(IsBridgeStringSet());
}

// --- the touch state's event operations ----------------------------------------

class TouchStateEventsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        ResetTouchState(TouchState());
        Pda().SetSmallScreenMode(false);
        Pda().LoadApp(Gui::cPda::kHudAppId);
        Pda().SwitchNow();
    }
};

TEST_F(TouchStateEventsTest, TheRecordFollowsTheFirstTouchUntilItEnds) {
    cTouchState::OnTouchBegin(1, 100, 200);
    cTouchState::OnTouchBegin(2, 700, 500);  // a second finger is not followed
    cTouchState::OnTouchMove(2, 710, 510);
    const sTouchState& state = TouchState();
    EXPECT_EQ(state.touched, 1);
    EXPECT_EQ(state.x, 100);
    EXPECT_EQ(state.y, 200);

    cTouchState::OnTouchMove(1, 120, 220);
    EXPECT_EQ(state.x, 120);
    cTouchState::OnTouchEnd(2, 0, 0);
    EXPECT_EQ(state.touched, 1);
    cTouchState::OnTouchEnd(1, 130, 230);
    EXPECT_EQ(state.touched, 0);
    EXPECT_EQ(state.x, 130);
    EXPECT_EQ(state.y, 230);

    // Free again: the next touch is followed, and off-screen positions read
    // as the edge.
    cTouchState::OnTouchBegin(4, -30, 100);
    EXPECT_EQ(state.id, 4u);
    EXPECT_EQ(state.x, 0);
}

TEST_F(TouchStateEventsTest, TheSmallScreenShiftsTouchesIntoItsWindowExceptInApp51) {
    struct sCase {
        bool smallScreen;
        int32_t app;
        int32_t x, y;
    };
    const sCase cases[] = {
        {false, Gui::cPda::kHudAppId, 512, 384},
        {true, Gui::cPda::kHudAppId, 240, 160},
        {true, -1, 240, 160},  // no app loaded
        {true, 51, 512, 384},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.app);
        Clean();
        Pda().SetSmallScreenMode(c.smallScreen);
        Pda().LoadApp(c.app);
        Pda().SwitchNow();
        if (c.app < 0) Pda().SetCurrentApp(nullptr);
        cTouchState::OnTouchBegin(1, 512, 384);
        EXPECT_EQ(TouchState().x, c.x);
        EXPECT_EQ(TouchState().y, c.y);
    }
}

}  // namespace
