// The shell's touch entry: touches matched to four records by distance, the
// events each posts to the input state, and the records' ageing.

#include "shell/TouchEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"
#include "platform/host/MediaClock.h"
#include "shell/GameWiring.h"
#include "shell/PlatformEvents.h"

namespace {

std::vector<int32_t> gEvents;
void Record(int32_t event) { gEvents.push_back(event); }

class TouchEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state passes its events on as in the wired game.
        WireGameLayers();
        ResetClock();
        ResetTouches();
        InputState::Reset();
        InputState::Advance();
        gEvents.clear();
        SetPlatformEventObserver(Record);
    }
    void TearDown() override {
        SetPlatformEventObserver(nullptr);
        ResetTouches();
        InputState::Reset();
    }

    static void Touch(int32_t phase, float x, float y, float force = 0.5f) {
        HandleTouch(phase, x, y, GetSystemUptime(), force);
    }
    // Slot and state of every record, as "state" per slot.
    static std::vector<int32_t> States() {
        std::vector<int32_t> states;
        for (int32_t slot = 0; slot < GetTouchSlotCount(); ++slot) states.push_back(GetTouchRecord(slot).state);
        return states;
    }

    cTestMediaClock mClock{100.0};
};

TEST_F(TouchEntryTest, ABeganTouchTakesTheFirstFreeRecordAndPostsItsPositionThenItsPhase) {
    Touch(kTouchPhaseBegan, 300.7f, 200.2f);
    EXPECT_EQ(gEvents, (std::vector<int32_t>{kInputPointerMove, kInputPointerButton}));
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 1, 1, 1}));
    const sTouchRecord& record = GetTouchRecord(0);
    EXPECT_FLOAT_EQ(record.x, 300.7f);
    EXPECT_FLOAT_EQ(record.force, 0.5f);

    // Positions reach the input state truncated, at its advance.
    InputState::Advance();
    int32_t x = 0;
    int32_t y = 0;
    float force = 0.0f;
    ASSERT_TRUE(GetPointerPosition(0, x, y, &force));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    EXPECT_FLOAT_EQ(force, 0.5f);
    EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustPressed);
}

TEST_F(TouchEntryTest, TwoFingersCloserThanThirtyPixelsAreOneTouch) {
    struct sCase {
        float secondX;
        std::vector<int32_t> states;
    };
    const sCase cases[] = {
        {129.0f, {2, 1, 1, 1}},  // 29 pixels: a move of the first
        {131.0f, {2, 2, 1, 1}},  // 31 pixels: a touch of its own
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.secondX);
        ResetTouches();
        Touch(kTouchPhaseBegan, 100.0f, 100.0f);
        Touch(kTouchPhaseBegan, c.secondX, 100.0f);
        EXPECT_EQ(States(), c.states);
    }
    // The 29-pixel finger moved the first record.
    ResetTouches();
    Touch(kTouchPhaseBegan, 100.0f, 100.0f);
    gEvents.clear();
    Touch(kTouchPhaseBegan, 129.0f, 100.0f);
    EXPECT_FLOAT_EQ(GetTouchRecord(0).x, 129.0f);
    EXPECT_EQ(gEvents, std::vector<int32_t>{kInputPointerMove});
}

TEST_F(TouchEntryTest, AFifthFingerTakesOverTheNearestActiveRecord) {
    const float xs[] = {100.0f, 300.0f, 500.0f, 700.0f};
    for (const float x : xs) Touch(kTouchPhaseBegan, x, 100.0f);
    ASSERT_EQ(States(), (std::vector<int32_t>{2, 2, 2, 2}));
    AgeTouches(0.0f);
    InputState::Advance();
    InputState::Advance();
    ASSERT_EQ(GetPointerButtonState(2, 0), kKeyStateHeld);

    gEvents.clear();
    Touch(kTouchPhaseBegan, 540.0f, 300.0f);
    // Slot 2 (x 500) is nearest; it begins again where the fifth finger is.
    EXPECT_EQ(States(), (std::vector<int32_t>{3, 3, 2, 3}));
    EXPECT_FLOAT_EQ(GetTouchRecord(2).x, 540.0f);
    EXPECT_EQ(gEvents, (std::vector<int32_t>{kInputPointerMove, kInputPointerButton}));
}

TEST_F(TouchEntryTest, AMoveThatChangesNothingPostsNothingAndAnEndPostsItsPhaseOnly) {
    Touch(kTouchPhaseBegan, 50.0f, 60.0f, 0.25f);
    gEvents.clear();
    Touch(kTouchPhaseMoved, 50.0f, 60.0f, 0.25f);
    EXPECT_TRUE(gEvents.empty());

    Touch(kTouchPhaseMoved, 50.0f, 60.0f, 0.75f);  // the force alone changed
    EXPECT_EQ(gEvents, std::vector<int32_t>{kInputPointerMove});

    gEvents.clear();
    Touch(kTouchPhaseEnded, 50.0f, 60.0f, 0.75f);
    EXPECT_EQ(gEvents, std::vector<int32_t>{kInputPointerButton});
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordEnded);

    // Ended, then free on the next ageing.
    AgeTouches(1.0f / 30.0f);
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordFree);
}

TEST_F(TouchEntryTest, AnEndFarFromEveryTouchPostsNothing) {
    Touch(kTouchPhaseBegan, 0.0f, 0.0f);
    gEvents.clear();
    // 1,000 pixels away is no match; 999 is.
    Touch(kTouchPhaseEnded, 1000.0f, 0.0f);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordBegan);
    Touch(kTouchPhaseEnded, 999.0f, 0.0f);
    EXPECT_EQ(gEvents, (std::vector<int32_t>{kInputPointerMove, kInputPointerButton}));
}

TEST_F(TouchEntryTest, AFingerStillForOverThirtySecondsIsEndedWhereItIs) {
    Touch(kTouchPhaseBegan, 400.0f, 300.0f, 0.5f);
    AgeTouches(0.0f);
    InputState::Advance();
    ASSERT_EQ(GetTouchRecord(0).state, kTouchRecordActive);
    gEvents.clear();

    AgeTouches(30.0f);  // exactly 30 seconds: still held
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordActive);
    EXPECT_TRUE(gEvents.empty());

    AgeTouches(0.01f);
    EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordEnded);
    // The force goes to 0, so the position event comes with the end.
    EXPECT_EQ(gEvents, (std::vector<int32_t>{kInputPointerMove, kInputPointerButton}));
    InputState::Advance();
    EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustReleased);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(GetPointerPosition(0, x, y));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
}

TEST_F(TouchEntryTest, ResetFreesEveryRecord) {
    Touch(kTouchPhaseBegan, 100.0f, 100.0f);
    Touch(kTouchPhaseBegan, 500.0f, 100.0f);
    ResetTouches();
    EXPECT_EQ(States(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(GetTouchRecord(1).x, 0.0f);
    EXPECT_EQ(GetTouchSlotCount(), kPointerCount);
}

}  // namespace
