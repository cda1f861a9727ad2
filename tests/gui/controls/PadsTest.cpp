// The pads: button edges, taps and double presses, the direction from the
// direction buttons and the controller's stick, the start-up reset, the
// control map's action queries and masks, the controller record as the pads
// read it, and the touch layer's control switches and stick aim.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"

namespace {

// Pad bits as the layout gives them.
constexpr uint32_t kA = 0x0001;
constexpr uint32_t kB = 0x0002;
constexpr uint32_t kStart = 0x0008;
constexpr uint32_t kRight = 0x0010;
constexpr uint32_t kLeft = 0x0020;
constexpr uint32_t kUp = 0x0040;
constexpr uint32_t kDown = 0x0080;

// 16-bit angles, 0 up and clockwise.
constexpr int16_t Angle(int32_t units) { return static_cast<int16_t>(static_cast<uint16_t>(units)); }

// A pad past its start-up reset, fed one input word per update.
class PadStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameControllerState();
        // With the reset still armed, the first update would take its buttons as already down and
        // give no press edges.
        mState.reset = 0;
    }
    void TearDown() override { ResetGameControllerState(); }

    // Repeats the same word for the given number of updates. No angle is passed, so GetDirection
    // has to fall back on the stick or the direction buttons.
    void Feed(uint32_t bits, int32_t updates = 1) {
        for (int32_t i = 0; i < updates; ++i) mState.Update(bits, sPadState::kNoDirection);
    }

    sPadState mState;
};

TEST_F(PadStateTest, EdgesFollowTheInputAndTheActiveHeldWordFollowsTheEdges) {
    Feed(kA | kStart);
    EXPECT_EQ(mState.held, kA | kStart);
    EXPECT_EQ(mState.heldCopy, kA | kStart);
    EXPECT_EQ(mState.justPressed, kA | kStart);
    EXPECT_EQ(mState.activeHeld, kA | kStart);
    EXPECT_EQ(mState.justReleased, 0);

    // The word goes from 0x0009 to 0x0003: bit 0x0002 is new and gives the press edge, 0x0008 is
    // gone and gives the release edge, and 0x0001 stays without an edge.
    Feed(kA | kB);
    EXPECT_EQ(mState.justPressed, kB);
    EXPECT_EQ(mState.justReleased, kStart);
    EXPECT_EQ(mState.activeHeld, kA | kB);

    Feed(kA | kB);
    EXPECT_EQ(mState.justPressed, 0);
    EXPECT_EQ(mState.justReleased, 0);
    EXPECT_EQ(mState.activeHeld, kA | kB);
}

TEST_F(PadStateTest, TheInputIsCutToThirteenButtonsAndInjectedBitsCountOnce) {
    // 0x3001 comes in and 0x1001 is kept, as the word is cut to its low thirteen bits, 0x1FFF.
    Feed(0x2000 | 0x1000 | kA);
    EXPECT_EQ(mState.held, 0x1000 | kA) << "bit 13 is never a button";

    // Injected bits join the next update's input and are cleared by it, so the update after that
    // sees the button released again.
    mState.injected = kB;
    Feed(0);
    EXPECT_EQ(mState.held, kB);
    EXPECT_EQ(mState.injected, 0);
    Feed(0);
    EXPECT_EQ(mState.held, 0);
}

TEST_F(PadStateTest, InputStampsTheGamesLastInputFrame) {
    // The stamp is taken from the script frame counter, here 500, and only when the update has a
    // button bit set. The 7 would be overwritten if an empty update stamped too.
    SetScriptFrameCounter(500);
    Game().SetLastInputFrame(7);
    Feed(0);
    EXPECT_EQ(Game().LastInputFrame(), 7u) << "no input";
    Feed(kB);
    EXPECT_EQ(Game().LastInputFrame(), 500u);
    // The counters and the game's last input frame are shared with other tests, so they are put
    // back.
    ClearFrameCounters();
    Game().SetLastInputFrame(0);
}

// The held count starts at 0 on the press update, so a button fed for seven updates has reached 6
// when it is released and still taps; one fed for eight has reached 7 and does not.
TEST_F(PadStateTest, AButtonReleasedWithinSevenHeldFramesIsATap) {
    for (int32_t frames = 1; frames <= 9; ++frames) {
        SCOPED_TRACE(frames);
        // Each round starts from a new pad, so no count or tap window carries over from the
        // shorter press before it.
        mState = sPadState{};
        mState.reset = 0;
        Feed(kA, frames);
        EXPECT_EQ(mState.tap, 0) << "not while held";
        Feed(0);
        EXPECT_EQ(mState.tap, frames <= 7 ? kA : 0);
        Feed(0);
        EXPECT_EQ(mState.tap, 0) << "a tap shows on the release update only";
    }
}

// A fresh press opens a window, and a release while it is open gives a tap. A press on the very
// next update pairs with that tap as a double press and opens no window, so its own release gives
// no tap and the following press counts as fresh.
TEST_F(PadStateTest, APressRightAfterATapIsADoublePressAndALaterOneStartsAFreshWindow) {
    Feed(kB);
    Feed(0);
    ASSERT_EQ(mState.tap, kB);
    Feed(kB);
    EXPECT_EQ(mState.doublePress, kB);
    EXPECT_EQ(mState.windowOpen, 0) << "a double press opens no window";
    Feed(0);
    EXPECT_EQ(mState.tap, 0) << "nor a tap";

    Feed(kB);
    Feed(0);
    ASSERT_EQ(mState.tap, kB);
    // This one empty update ends the tap, so the next press has nothing to pair with and opens a
    // window of its own.
    Feed(0);
    Feed(kB);
    EXPECT_EQ(mState.doublePress, 0) << "one update too late";
    EXPECT_EQ(mState.windowOpen, kB);
    Feed(0);
    EXPECT_EQ(mState.tap, kB);
}

TEST_F(PadStateTest, HeldFramesCountFromThePressAndStopAt255) {
    EXPECT_EQ(mState.heldFrames[0], sPadState::kNotHeld);
    Feed(kA);
    EXPECT_EQ(mState.heldFrames[0], 0);
    Feed(kA, 3);
    EXPECT_EQ(mState.heldFrames[0], 3);
    // The count stood at 3, and 300 more updates would make 303, but it stops at 255 for as long
    // as the button stays down.
    Feed(kA, 300);
    EXPECT_EQ(mState.heldFrames[0], 255);
    // heldFrames is indexed by bit number: entry 0 belongs to 0x0001 and entry 1 to 0x0002, which
    // was not pressed.
    EXPECT_EQ(mState.heldFrames[1], sPadState::kNotHeld);
    Feed(0);
    EXPECT_EQ(mState.heldFrames[0], sPadState::kNotHeld);
}

TEST_F(PadStateTest, AHeldDirectionKeepsTheOtherDirectionsFromTapping) {
    Feed(kRight, 2);
    Feed(0);
    ASSERT_EQ(mState.tap, kRight) << "alone, a short press is a tap";

    Feed(0, 2);
    Feed(kUp, 10);
    // Right is pressed here for two updates, as short as the press that tapped above. With up
    // already down the press opens no window, so letting go of right gives no tap.
    Feed(kUp | kRight);
    EXPECT_EQ(mState.windowOpen & kRight, 0u);
    Feed(kUp | kRight);
    Feed(kUp);
    EXPECT_EQ(mState.tap, 0) << "up was held throughout";
}

// The first update after the reset stores the word in held but gives no edge and leaves activeHeld
// empty. The release edge still appears later because it is worked out from held, and only the
// next press fills activeHeld.
TEST_F(PadStateTest, ButtonsHeldAtStartUpCountOnlyOnceReleasedAndPressedAgain) {
    mState.reset = 1;
    Feed(kA);
    EXPECT_EQ(mState.reset, 0);
    EXPECT_EQ(mState.held, kA);
    EXPECT_EQ(mState.justPressed, 0);
    EXPECT_EQ(mState.activeHeld, 0);
    Feed(kA);
    EXPECT_EQ(mState.activeHeld, 0);
    Feed(0);
    EXPECT_EQ(mState.justReleased, kA);
    Feed(kA);
    EXPECT_EQ(mState.justPressed, kA);
    EXPECT_EQ(mState.activeHeld, kA);
}

TEST_F(PadStateTest, TheDirectionButtonsGiveEightDirections) {
    struct sCase {
        uint32_t bits;
        int16_t angle;
    };
    // A full turn is 65536, so right is 16384 and left 49152, which is -16384 in 16 bits. Down is
    // 32767 because 32768 does not fit a signed 16-bit value. Opposite buttons give -1, no
    // direction, even when a third one is held: up with left and right is not up.
    const sCase cases[] = {
        {0, -1},
        {kRight, 16384},
        {kLeft, Angle(49152)},
        {kUp, 0},
        {kDown, 32767},
        {kUp | kRight, 8192},
        {kUp | kLeft, Angle(57344)},
        {kDown | kRight, 24576},
        {kDown | kLeft, Angle(40960)},
        {kLeft | kRight, -1},
        {kUp | kDown, -1},
        {kUp | kLeft | kRight, -1},
        {kUp | kDown | kLeft | kRight, -1},
        {kA | kB, -1},
    };
    for (const sCase& c : cases) {
        // GetDirection works from the active held word, so setting it directly is enough and no
        // update is run.
        mState.activeHeld = static_cast<uint16_t>(c.bits);
        EXPECT_EQ(mState.GetDirection(), c.angle) << "bits " << c.bits;
    }
}

// An angle given to Update wins over the held buttons, so 1234 is answered although up would give
// 0. Without one, a controller in use decides by its left stick.
TEST_F(PadStateTest, TheInputsAngleComesFirstThenTheControllersStick) {
    mState.activeHeld = kUp;
    mState.Update(kUp, 1234);
    EXPECT_EQ(mState.GetDirection(), 1234);

    mState.Update(kUp, sPadState::kNoDirection);
    GameControllerState& controller = GetGameControllerState();
    controller.inUse = 1;
    struct sCase {
        int32_t x, y;  // 4.12, y down
        int16_t angle;
    };
    // In 4.12 one is 4096, so 614 is just under 0.15 and 615 just over. The dead zone is tested
    // per axis: -614, 614 is about 868 long and still gives -1. Beyond it the angle goes to the
    // nearest of eight directions, changing at 22.5 degrees, so 13.7 stays right and 26 becomes
    // up-right.
    const sCase cases[] = {
        {614, 0, -1},     // 0.15 is still the dead zone, though up is held
        {-614, 614, -1},  //
        {615, 0, 16384},  // just beyond it: right
        {0, -4096, 0},    // up
        {0, 4096, 32767},
        {-4096, 0, Angle(49152)},
        {4096, -4096, 8192},  // up-right
        {-4096, -4096, Angle(57344)},
        {-4096, 4096, Angle(40960)},
        {4096, 4096, 24576},
        {4096, -1000, 16384},  // 13.7 degrees: still right
        {4096, -2000, 8192},   // 26 degrees
    };
    for (const sCase& c : cases) {
        controller.leftStickX = c.x;
        controller.leftStickY = c.y;
        EXPECT_EQ(mState.GetDirection(), c.angle) << c.x << ", " << c.y;
    }
}

// --- the control map ---

class PadControlMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameControllerState();
        mPad.State().reset = 0;
    }
    void TearDown() override { ResetGameControllerState(); }

    void Feed(uint32_t bits) { mPad.State().Update(bits, sPadState::kNoDirection); }

    // A pad of the test's own, separate from the two that cMainPad::Get returns, so Feed can drive
    // its state without the touch layer.
    cMainPad mPad{0};
};

// Each query looks up the action's mask and tests it against the matching word of the pad. The
// pause mask is 0x0008, the same bit as kStart, so feeding kStart acts as pause and leaves the
// horn's 0x0100 clear.
TEST_F(PadControlMapTest, QueriesTestTheActionsMaskAgainstThePad) {
    const cPadControlMap& map = mPad.ControlMap();
    ASSERT_EQ(map.Pad(), &mPad);
    constexpr int32_t kPause = kPauseControl;  // 0x0008
    constexpr int32_t kHorn = 28;              // 0x0100

    Feed(kStart);
    EXPECT_TRUE(map.IsJustPressed(kPause));
    EXPECT_TRUE(map.IsActionPressed(kPause));
    EXPECT_TRUE(map.IsHeld(kPause));
    EXPECT_FALSE(map.IsJustReleased(kPause));
    EXPECT_FALSE(map.IsHeld(kHorn));

    Feed(kStart);
    EXPECT_FALSE(map.IsJustPressed(kPause));
    EXPECT_TRUE(map.IsHeld(kPause));

    Feed(0);
    EXPECT_TRUE(map.IsJustReleased(kPause));
    EXPECT_FALSE(map.IsHeld(kPause));

    // The active held word decides: a button forgotten by a reset is not
    // held, though it is down.
    Feed(kStart);
    // The press edge is still set from the update just before, so this shows that IsJustPressed
    // needs the active held bit as well as the edge.
    mPad.State().activeHeld = 0;
    EXPECT_FALSE(map.IsJustPressed(kPause));
    EXPECT_FALSE(map.IsHeld(kPause));
}

TEST_F(PadControlMapTest, UnassignedActionsAndActionsOutsideThePadWordAreNeverSeen) {
    const cPadControlMap& map = mPad.ControlMap();
    // 32 is unassigned; 2 and 19 are bit 13, which no pad word holds; the
    // rest are outside the table.
    for (const int32_t action : {32, 2, 19, -1, 44, 1000}) {
        SCOPED_TRACE(action);
        // All thirteen buttons down and then none gives every press, hold and release the pad can
        // produce, so a query that let one through would answer true in one of the two rounds.
        for (const uint32_t bits : {0x1FFFu, 0u}) {
            Feed(bits);
            EXPECT_FALSE(map.IsJustPressed(action));
            EXPECT_FALSE(map.IsHeld(action));
            EXPECT_FALSE(map.IsJustReleased(action));
        }
    }
}

TEST_F(PadControlMapTest, SchemesZeroAndOneGiveTheStandardMasksByControllerType) {
    struct sCase {
        int32_t action;
        uint16_t standard;
        // Types 4 and 10 move actions 12 and 28 from 0x0100 to 0x0200, give action 17 the freed
        // 0x0100, and swap the masks of 35 and 36. Action 17 normally has 0x2000, a bit no pad
        // word holds, so a button can reach it only under these two types.
        uint16_t types4And10;
    };
    // The five actions the controller types 4 and 10 move, and some that
    // stay.
    const sCase cases[] = {
        {12, 0x0100, 0x0200}, {17, 0x2000, 0x0100}, {28, 0x0100, 0x0200}, {35, 0x0008, 0x0004},
        {36, 0x0004, 0x0008}, {0, 0x0001, 0x0001},  {2, 0x2000, 0x2000},  {32, 0xFFFF, 0xFFFF},
        {18, 0x1000, 0x1000}, {43, 0x0002, 0x0002},
    };
    cPadControlMap& map = mPad.ControlMap();
    EXPECT_EQ(map.Scheme(), 0) << "scheme 0 from the start";
    GameControllerState& controller = GetGameControllerState();
    for (const int32_t type : {0, 4, 9, 10}) {
        for (const int32_t scheme : {0, 1}) {
            controller.controllerType = type;
            map.Setup(scheme);
            const bool moved = type == 4 || type == 10;
            for (const sCase& c : cases) {
                EXPECT_EQ(map.Mask(c.action), moved ? c.types4And10 : c.standard)
                    << "type " << type << " scheme " << scheme << " action " << c.action;
            }
        }
    }
    map.Setup(2);
    // Scheme 2 assigns nothing. Pressing and releasing all buttons afterwards would give action 0
    // a release edge under schemes 0 and 1, and here it gives none.
    for (const uint16_t mask : map.Masks()) EXPECT_EQ(mask, cPadControlMap::kUnassigned);
    Feed(0x1FFF);
    Feed(0);
    EXPECT_FALSE(map.IsJustReleased(0)) << "no action under scheme 2";
    EXPECT_EQ(map.Mask(44), cPadControlMap::kUnassigned) << "no such action";
}

TEST_F(PadControlMapTest, ResetForgetsHeldButtonsAndEdges) {
    cPadControlMap& map = mPad.ControlMap();
    Feed(kA | kB);
    Feed(kA);
    // At this point A is held and B has a release edge, so the reset has both to forget. The
    // argument is only checked as the mode the map remembers.
    map.Reset(3);
    EXPECT_EQ(map.LastResetMode(), 3);
    EXPECT_FALSE(map.IsHeld(0));
    EXPECT_FALSE(map.IsJustReleased(4));
    // A never went up, so this update brings no new press and the action stays not held. The
    // release and press that follow bring it back.
    Feed(kA);
    EXPECT_FALSE(map.IsHeld(0)) << "until pressed again";
    Feed(0);
    Feed(kA);
    EXPECT_TRUE(map.IsJustPressed(0));
}

TEST_F(PadControlMapTest, TheMapsDirectionIsItsPads) {
    Feed(kUp | kRight);
    EXPECT_EQ(mPad.ControlMap().GetDirection(), 8192);
    // A map without a pad answers no direction and not held, so callers may query it before it is
    // bound.
    cPadControlMap unbound;
    EXPECT_EQ(unbound.GetDirection(), sPadState::kNoDirection);
    EXPECT_FALSE(unbound.IsHeld(0));
}

// --- the two pads ---

class MainPadTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // The touch layer is emptied and updated first so that its output holds no old buttons, then
    // the pads are reset. Pad 0 is switched on again because one of the tests switches it off.
    static void Clean() {
        TouchControlLayer::ClearRawPadBits();
        TouchControlLayer::Update();
        cMainPad::ResetAll();
        cMainPad::Get(0)->SetActive(true);
    }
};

TEST_F(MainPadTest, ThereAreTwoPadsEachWithItsOwnMap) {
    cMainPad* first = cMainPad::Get(0);
    cMainPad* second = cMainPad::Get(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Index(), 0u);
    EXPECT_EQ(second->Index(), 1u);
    EXPECT_EQ(first->ControlMap().Pad(), first);
    EXPECT_EQ(second->ControlMap().Pad(), second);
    for (const int32_t index : {-1, 2, 7}) EXPECT_EQ(cMainPad::Get(index), nullptr) << index;
}

TEST_F(MainPadTest, PadZeroTakesTheTouchLayersOutputWhileActive) {
    cMainPad& pad = *cMainPad::Get(0);
    // Pad 1 is compared with whatever it holds now and is not assumed to be empty.
    const uint16_t secondHeld = cMainPad::Get(1)->State().held;
    // The reset is armed, so the first start press is forgotten. The second frame only holds it,
    // the third releases it, and the fourth presses it anew, which gives the single true.
    const std::vector<uint32_t> frames = {kStart, kStart, 0, kStart};
    std::vector<bool> pressed;
    for (const uint32_t bits : frames) {
        // The order matters: the layer's Update turns the raw bits into its output, and the pad's
        // Update then takes that output. A pad updated first would be one frame behind.
        TouchControlLayer::ClearRawPadBits();
        TouchControlLayer::AddRawPadBits(bits);
        TouchControlLayer::Update();
        pad.Update();
        pressed.push_back(pad.ControlMap().IsJustPressed(kPauseControl));
    }
    // The first update after the reset forgets the button already down.
    EXPECT_EQ(pressed, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(cMainPad::Get(1)->State().held, secondHeld) << "pad 1 is not updated";

    pad.SetActive(false);
    TouchControlLayer::ClearRawPadBits();
    TouchControlLayer::Update();
    pad.Update();
    // The layer's output is empty by now, so an update would have cleared held. That kStart is
    // still there shows that the update was skipped.
    EXPECT_EQ(pad.State().held, kStart) << "an inactive pad is not updated";
}

TEST_F(MainPadTest, ResetAllClearsTheEdgesAndHeldWordsAndArmsTheReset) {
    sPadState& state = cMainPad::Get(0)->State();
    state.reset = 0;
    state.Update(kA, sPadState::kNoDirection);
    state.Update(0, sPadState::kNoDirection);
    state.Update(kB, sPadState::kNoDirection);
    ASSERT_NE(state.justPressed, 0);
    // The last update left B as just pressed and held, so there is something to clear. The reset
    // is armed too, so buttons still down at the next update will not count as pressed.
    cMainPad::ResetAll();
    EXPECT_EQ(state.heldCopy, 0);
    EXPECT_EQ(state.activeHeld, 0);
    EXPECT_EQ(state.justPressed, 0);
    EXPECT_EQ(state.justReleased, 0);
    EXPECT_EQ(state.reset, 1);
}

TEST(TouchControlLayerTest, SetControlEnabledAnswersThePreviousByte) {
    // Gives the switch a known value. What this call answers depends on earlier code and is not
    // checked.
    TouchControlLayer::SetControlEnabled(5, true);
    EXPECT_EQ(TouchControlLayer::SetControlEnabled(5, false), 1);
    EXPECT_EQ(TouchControlLayer::SetControlEnabled(5, false), 0);
    EXPECT_FALSE(TouchControlLayer::IsControlEnabled(5));
    EXPECT_EQ(TouchControlLayer::SetControlEnabled(5, true), 0);
    EXPECT_TRUE(TouchControlLayer::IsControlEnabled(5));
    // kControlCount is the first index past the table. Like -1 it answers 0, the same as a control
    // that was switched off, so the answer alone does not show a bad index.
    EXPECT_EQ(TouchControlLayer::SetControlEnabled(TouchControlLayer::kControlCount, false), 0);
    EXPECT_EQ(TouchControlLayer::SetControlEnabled(-1, false), 0);
}

TEST(TouchControlLayerTest, StickAimingNeedsTheAimButtonsTheStickAndNoBlockedVehicle) {
    ResetGameControllerState();
    cMainPad& pad = *cMainPad::Get(0);
    pad.State() = sPadState{};
    const cPadControlMap& layout = pad.ControlMap();
    // Taken from the pad's present layout, so the test follows the action to whichever buttons it
    // is assigned.
    const uint16_t aim = layout.Mask(TouchControlLayer::kStickAimAction);
    struct sCase {
        const char* name;
        bool held;
        // In 4.12, so 2048 is 0.5 and 512 is 0.125.
        int32_t stickX;
        // -1 stands for on foot. Of the two vehicle rows only model 6 blocks the stick aim.
        int32_t vehicleModel;
        bool aiming;
    } cases[] = {
        {"held, stick out, on foot", true, 2048, -1, true},
        {"held, stick in the dead zone", true, 512, -1, false},
        {"not held", false, 2048, -1, false},
        {"in a vehicle of model 6", true, 2048, 6, false},
        {"in another vehicle", true, 2048, 5, true},
    };
    for (const sCase& c : cases) {
        pad.State().activeHeld = c.held ? aim : 0;
        GetGameControllerState().rightStickX = c.stickX;
        EXPECT_EQ(TouchControlLayer::IsStickAiming(layout, c.vehicleModel), c.aiming) << c.name;
    }
    pad.State() = sPadState{};
    ResetGameControllerState();
}

TEST(MainPadStateTest, TheControllerStateReadsThePadRecord) {
    ResetGameControllerState();
    GameControllerState& state = GetGameControllerState();
    EXPECT_FALSE(cMainPad::IsControllerInUse());
    state.inUse = 1;
    state.leftStickX = 100;
    // X at 100 is inside the dead zone and Y at -700 beyond it, and one axis is enough to count as
    // deflected. With Y at 600 both are inside.
    state.leftStickY = -700;
    // 3/5 and 4/5 make a vector of length one. Integer division gives 2457 and 3276, whose length
    // is 4095, or 0.9998, hence the tolerance.
    state.rightStickX = 3 * 4096 / 5;
    state.rightStickY = 4 * 4096 / 5;
    state.controllerType = 10;
    EXPECT_TRUE(cMainPad::IsControllerInUse());
    EXPECT_EQ(cMainPad::LeftStickX(), 100);
    EXPECT_EQ(cMainPad::LeftStickY(), -700);
    EXPECT_TRUE(cMainPad::IsLeftStickDeflected());
    EXPECT_NEAR(cMainPad::RightStickMagnitude(), 1.0f, 0.001f);
    EXPECT_TRUE(cMainPad::IsTwinStickLayout());
    state.controllerType = 9;
    EXPECT_FALSE(cMainPad::IsTwinStickLayout());
    state.leftStickY = 600;
    EXPECT_FALSE(cMainPad::IsLeftStickDeflected());
    ResetGameControllerState();
}

TEST(EngineServices, PadsStartCleared) {
    cMainPad::Get(0)->State().justPressed = 0x0FFF;
    cMainPad::Get(1)->State().justPressed = 0x0001;
    // Both pads were given press edges beforehand, so this shows that the reset reaches the second
    // pad and not just the first.
    cMainPadReset().ResetPads();
    EXPECT_EQ(cMainPad::Get(0)->State().justPressed, 0);
    EXPECT_EQ(cMainPad::Get(1)->State().justPressed, 0);
}

}  // namespace
