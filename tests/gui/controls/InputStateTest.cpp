/*
 * Posts key, pointer and button events through InputState::OnEvent, plays frames by calling
 * Advance and checks what the state readers then answer. Events wait in queues until an Advance,
 * which lets a key change at most once and leaves the rest of its events, in order, for later
 * frames. The state numbers are 0 just released, 1 up, 2 just pressed and 3 held; an Advance with
 * nothing queued moves 0 to 1 and 2 to 3. InputState is shared by the whole process, so the
 * fixture resets it before and after each test. A recording sink notes the type of each event
 * passed on to the platform.
 */
#include "gui/controls/InputState.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gui/controls/PlatformInput.h"

namespace {

class cRecordingSink final : public iPlatformEventSink {
public:
    void OnPlatformEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override { InputState::Reset(); }
    void TearDown() override { InputState::Reset(); }

    cRecordingSink mSink;
    // Must stay declared after mSink: members are made in order and destroyed in reverse, so the
    // registration does not outlive the sink it refers to.
    cSeamRegistration<iPlatformEventSink> mSinkRegistration{mSink};

    static void Key(int32_t type, int32_t key) {
        const sKeyEvent event{key, 0};
        InputState::OnEvent(type, &event);
    }
    static void Move(int32_t pointer, int32_t x, int32_t y, float extra = 0.0f) {
        const sPointerMoveEvent event{pointer, x, y, extra};
        InputState::OnEvent(kInputPointerMove, &event);
    }
    // newState takes the key state constants: kKeyStateJustPressed for a press,
    // kKeyStateJustReleased for a release.
    static void Button(int32_t pointer, int32_t button, int32_t newState, int32_t x = 0, int32_t y = 0) {
        const sPointerButtonEvent event{pointer, button, x, y, 0.0, 0.5f, newState};
        InputState::OnEvent(kInputPointerButton, &event);
    }
    static std::pair<int32_t, int32_t> Position(int32_t pointer) {
        // No test posts -7, so a call that answers true without writing x and y would show.
        int32_t x = -7;
        int32_t y = -7;
        EXPECT_TRUE(GetPointerPosition(pointer, x, y));
        return {x, y};
    }
};

// A reset leaves state 0, just released, and not up. Tests that need a key at rest therefore call
// Advance once before they post anything.
TEST_F(InputStateTest, KeysReadJustReleasedUntilTheFirstAdvance) {
    EXPECT_EQ(GetKeyState(7), kKeyStateJustReleased);
    EXPECT_EQ(GetPointerButtonState(3, 2), kKeyStateJustReleased);
    InputState::Advance();
    EXPECT_EQ(GetKeyState(7), kKeyStateUp);
    EXPECT_EQ(GetPointerButtonState(3, 2), kKeyStateUp);
}

// Each frame's key events are posted, then the frame advances and the
// state is read.
TEST_F(InputStateTest, QueuedKeyEventsChangeAKeyAtMostOnceAFrame) {
    struct sCase {
        const char* name;
        std::vector<std::vector<int32_t>> frames;  // 1 down, 2 up
        std::vector<int32_t> states;
    };
    // In the third case down, up and down are posted together. The first Advance takes the down
    // (2), the next the up (0), the third the last down (2), and the fourth finds nothing queued
    // and makes it held (3). An event that would not change the key, such as the release of an up
    // key, uses up no frame: the one behind it applies in the same Advance.
    const sCase cases[] = {
        {"press", {{1}, {}, {}}, {2, 3, 3}},
        {"down and up in one frame", {{1, 2}, {}, {}}, {2, 0, 1}},
        {"down, up, down in one frame", {{1, 2, 1}, {}, {}, {}}, {2, 0, 2, 3}},
        {"a release of an up key is dropped and the press behind it applies", {{2, 1}, {}}, {2, 3}},
        {"a second press in the frame changes nothing", {{1, 1}, {}}, {2, 3}},
        {"a press of a held key is dropped, the release behind it applies", {{1}, {}, {1, 2}, {}}, {2, 3, 0, 1}},
        {"events of a later frame wait behind the earlier ones", {{1, 2}, {1}, {}, {}}, {2, 0, 2, 3}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        InputState::Reset();
        InputState::Advance();
        std::vector<int32_t> states;
        for (const std::vector<int32_t>& frame : c.frames) {
            for (const int32_t type : frame) Key(type, 29);
            // Between posting and Advance the last frame's state must still be read. Before the
            // first frame that is up, because of the extra Advance after the reset.
            EXPECT_EQ(GetKeyState(29), states.empty() ? kKeyStateUp : states.back()) << "nothing before the advance";
            InputState::Advance();
            states.push_back(GetKeyState(29));
        }
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(InputStateTest, ALongBurstIsKeptInOrderAcrossFrames) {
    InputState::Advance();
    // Forty keys at once, then one key pressed and released ten times.
    for (int32_t key = 40; key < 80; ++key) Key(kInputKeyDown, key);
    for (int i = 0; i < 10; ++i) {
        Key(kInputKeyDown, 5);
        Key(kInputKeyUp, 5);
    }
    // The limit is per key, so the forty presses and the first press of key 5 all apply in this
    // one Advance.
    InputState::Advance();
    for (int32_t key = 40; key < 80; ++key) EXPECT_EQ(GetKeyState(key), kKeyStateJustPressed) << key;
    std::vector<int32_t> states{GetKeyState(5)};
    for (int i = 0; i < 20; ++i) {
        InputState::Advance();
        states.push_back(GetKeyState(5));
    }
    // Key 5's twenty events take twenty Advances, one each, which gives 2, 0 ten times. The
    // twenty-first finds the queue empty and the key goes from 0 to 1.
    std::vector<int32_t> expected;
    for (int i = 0; i < 10; ++i) expected.insert(expected.end(), {2, 0});
    expected.push_back(1);
    EXPECT_EQ(states, expected);

    // Freed queues grow again on the next event.
    InputState::FreeKeyboardQueue();
    InputState::FreePointerQueues();
    Key(kInputKeyDown, 6);
    Button(0, 0, kKeyStateJustPressed);
    InputState::Advance();
    EXPECT_TRUE(IsKeyJustPressed(6));
    EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustPressed);
}

TEST_F(InputStateTest, KeyReadersAgreeWithTheState) {
    struct sCase {
        int32_t state;
        bool down;
        bool justPressed;
        int32_t next;  // the event that leads to the next case; 0 none
    };
    InputState::Advance();
    // The order of the rows matters: each starts from the state that the previous row's event and
    // Advance left. The second row posts nothing, as the Advance alone turns just pressed into
    // held.
    const sCase cases[] = {
        {1, false, false, kInputKeyDown}, {2, true, true, 0}, {3, true, false, kInputKeyUp}, {0, false, false, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(GetKeyState(0), c.state);
        EXPECT_EQ(IsKeyDown(0), c.down);
        EXPECT_EQ(IsKeyJustPressed(0), c.justPressed);
        if (c.next != 0) Key(c.next, 0);
        InputState::Advance();
    }
}

TEST_F(InputStateTest, APointerTakesItsPositionWithTheChangesThatApply) {
    InputState::Advance();
    Move(2, 640, 480, 0.25f);
    EXPECT_EQ(Position(2), std::pair(0, 0)) << "a move alone waits for the advance";
    InputState::Advance();
    float extra = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(GetPointerPosition(2, x, y, &extra));
    EXPECT_EQ(std::pair(x, y), std::pair(640, 480));
    EXPECT_FLOAT_EQ(extra, 0.25f);

    // A press where the pointer is and a release after a move, in one frame:
    // the press applies with its place, the release waits with the later one.
    Move(2, 100, 100);
    Button(2, 1, kKeyStateJustPressed, 100, 100);
    Move(2, 150, 160);
    Button(2, 1, kKeyStateJustReleased, 150, 160);
    InputState::Advance();
    EXPECT_EQ(GetPointerButtonState(2, 1), kKeyStateJustPressed);
    EXPECT_EQ(GetPointerButtonState(2, 0), kKeyStateUp);
    // The move to 150, 160 was also posted before this Advance, but it waits with the release, so
    // a reader sees the press at the place where it happened.
    EXPECT_EQ(Position(2), std::pair(100, 100));
    InputState::Advance();
    EXPECT_EQ(GetPointerButtonState(2, 1), kKeyStateJustReleased);
    EXPECT_EQ(Position(2), std::pair(150, 160));
    EXPECT_EQ(Position(1), std::pair(0, 0)) << "pointers are apart";
}

TEST_F(InputStateTest, EventsOutsideTheTableChangeNothingAndStillReachTheSink) {
    InputState::Advance();
    int32_t x = 5;
    int32_t y = 6;
    EXPECT_FALSE(GetPointerPosition(4, x, y));
    EXPECT_FALSE(GetPointerPosition(-1, x, y));
    // A failed call leaves the caller's x and y as they were.
    EXPECT_EQ(std::pair(x, y), std::pair(5, 6));
    // -1 is none of the four states, so a bad pointer or button can be told from one that is up. A
    // bad key has no such answer and reads as up.
    for (const auto& [pointer, button] : {std::pair{4, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(GetPointerButtonState(pointer, button), -1) << pointer << "/" << button;
    }
    for (const int32_t key : {-1, 100, 1000}) EXPECT_EQ(GetKeyState(key), kKeyStateUp) << key;

    Button(4, 0, kKeyStateJustPressed);
    Button(0, 3, kKeyStateJustPressed);
    Move(4, 1, 1);
    Key(kInputKeyDown, 100);
    Key(kInputKeyDown, -1);
    InputState::Advance();
    // The valid slots are read as well, so a bad index that landed in another pointer's, button's
    // or key's place would be noticed.
    for (int32_t pointer = 0; pointer < kPointerCount; ++pointer) {
        EXPECT_EQ(Position(pointer), std::pair(0, 0));
        for (int32_t button = 0; button < kPointerButtonCount; ++button) {
            EXPECT_EQ(GetPointerButtonState(pointer, button), kKeyStateUp);
        }
    }
    for (int32_t key = 0; key < kKeyCount; ++key) EXPECT_EQ(GetKeyState(key), kKeyStateUp) << key;
    EXPECT_EQ(mSink.events, (std::vector<int32_t>{4, 4, 3, 1, 1}));
}

TEST_F(InputStateTest, AButtonEventOtherThanAPressOrAReleaseIsIgnored) {
    InputState::Advance();
    Button(1, 0, kKeyStateJustPressed);
    InputState::Advance();
    InputState::Advance();
    ASSERT_EQ(GetPointerButtonState(1, 0), kKeyStateHeld);
    // None of these is 2 (press) or 0 (release), so the held button must stay at 3 through each
    // Advance.
    for (const int32_t newState : {kKeyStateUp, 5, -1}) {
        SCOPED_TRACE(newState);
        Button(1, 0, newState);
        InputState::Advance();
        EXPECT_EQ(GetPointerButtonState(1, 0), kKeyStateHeld);
    }
}

TEST_F(InputStateTest, EveryEventTypeGoesOnToThePlatformEventSink) {
    const sKeyEvent key{26, 13};
    const sControllerButtonEvent controller{0, 9, 1};
    InputState::OnEvent(kInputKeyDown, &key);
    InputState::OnEvent(kInputKeyUp, &key);
    InputState::OnEvent(kInputControllerButtonDown, &controller);
    InputState::OnEvent(kInputControllerButtonUp, &controller);
    // The event pointer is null here, so this type has to be forwarded without reading any data
    // through it.
    InputState::OnEvent(5, nullptr);
    EXPECT_EQ(mSink.events, (std::vector<int32_t>{1, 2, 6, 7, 5}));
}

}  // namespace
