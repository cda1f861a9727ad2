// The controls' answers to the engine's input seams: what the engine reads
// through them is what the pads, the controller record, the touch state and
// the touch control layer hold, and an index without a pad answers as none.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "engine/core/FrameInput.h"
#include "engine/peds/PlayerInput.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "tests/gui/controls/WiredControls.h"

namespace {

// The pads, the controller record and the touch state are shared by the process, so they are reset
// before and after each test.
class ControlsInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameControllerState();
        cMainPad::ResetAll();
        // Comes after the pads are reset, so each test starts with the standard scheme's buttons
        // assigned.
        Map().Setup(cPadControlMap::kStandardScheme);
        TouchState().Reset();
    }
    void TearDown() override {
        cMainPad::ResetAll();
        ResetGameControllerState();
        TouchState().Reset();
    }

    static cMainPad& Pad() { return *cMainPad::Get(0); }
    static cPadControlMap& Map() { return Pad().ControlMap(); }

    // As a member it is in place before SetUp runs and stays until after TearDown.
    cWiredControls mWiredControls;
};

TEST_F(ControlsInputTest, ThePadsActionsAndButtonWordsAreThoseOfThePadOfThatIndex) {
    constexpr int32_t kAction = 26;
    const uint16_t mask = Map().Mask(kAction);
    // An action without a button would make the checks below meaningless, so the test stops here
    // if the scheme assigns none.
    ASSERT_NE(mask, cPadControlMap::kUnassigned);
    sPadState& state = Pad().State();
    // Written straight into the pad's state, so no pad update is needed before the engine's side
    // reads it.
    state.justPressed = mask;
    state.activeHeld = mask;

    const cPadActions pad0(0);
    EXPECT_TRUE(pad0.IsJustPressed(kAction));
    EXPECT_TRUE(pad0.IsHeld(kAction));
    EXPECT_FALSE(pad0.IsJustReleased(kAction));
    EXPECT_EQ(PadInput().HeldButtons(0), mask);
    EXPECT_EQ(PadInput().JustPressedButtons(0), mask);
    EXPECT_FALSE(cPadActions(1).IsHeld(kAction)) << "pad 1 holds nothing";

    // An index without a pad: nothing held, nothing taken in.
    for (const int32_t index : {-1, cMainPad::kPadCount}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cPadActions(index).IsHeld(kAction));
        EXPECT_EQ(cPadActions(index).GetDirection(), kNoPadDirection);
        EXPECT_EQ(PadInput().JustPressedButtons(index), 0);
        EXPECT_FALSE(PadInput().InjectButtons(index, 1));
    }

    ASSERT_TRUE(PadInput().InjectButtons(0, 0x0004));
    EXPECT_EQ(state.injected, 0x0004) << "taken in at the pad's next update";
    PadInput().ResetControlMap(0, 2);
    // The test leaves activeHeld as it was, so it is the reset that ends the hold.
    EXPECT_FALSE(pad0.IsHeld(kAction));
    EXPECT_EQ(Map().LastResetMode(), 2);
    // Setting up no scheme takes the button away from the action.
    PadInput().SetupControlMap(0, cPadControlMap::kNoScheme);
    EXPECT_EQ(Map().Mask(kAction), cPadControlMap::kUnassigned);
}

TEST_F(ControlsInputTest, TheControllerAndTouchAreTheRecordsTheControlsKeep) {
    GameControllerState& controller = GetGameControllerState();
    controller.inUse = 1;
    controller.controllerType = 10;
    // Full deflection, so the stick counts as deflected whatever small dead zone is applied.
    controller.leftStickY = -4096;
    controller.tiltX = 300;
    EXPECT_TRUE(ControllerInput().IsControllerInUse());
    EXPECT_EQ(ControllerInput().ControllerType(), 10);
    EXPECT_TRUE(ControllerInput().IsTwinStickLayout());
    EXPECT_TRUE(ControllerInput().IsLeftStickDeflected());
    EXPECT_EQ(ControllerInput().LeftStickY(), -4096);
    EXPECT_EQ(ControllerInput().TiltX(), 300);

    // The touch update of a process step, after the frame counter moved on.
    TouchState().OnTouchBegin(7, 100, 200);
    AdvanceFrameCounter();
    FrameInput().UpdateTouch();
    EXPECT_TRUE(TouchInput().HasTouchBegun());
    EXPECT_EQ(TouchInput().ActiveCount(), 1u);
    EXPECT_EQ(TouchInput().X(), TouchState().X());
    // The cancelled touch leaves the count at the next touch update, which again needs the frame
    // counter to have moved on.
    TouchState().CancelAllTouches();
    AdvanceFrameCounter();
    FrameInput().UpdateTouch();
    EXPECT_EQ(TouchInput().ActiveCount(), 0u);
}

TEST_F(ControlsInputTest, TheEnginesControlIndicesAreTheLayersControls) {
    // The call returns the state it replaces. It is kept to put the control back at the end, and
    // that second call must return 0 because the control was off by then.
    const uint8_t before = TouchControls().SetControlEnabled(kTouchControlEnterVehicle, false);
    EXPECT_FALSE(TouchControlLayer::IsControlEnabled(TouchControlLayer::kEnterVehicleControl));
    EXPECT_EQ(TouchControls().SetControlEnabled(kTouchControlEnterVehicle, before != 0), 0);
    EXPECT_EQ(TouchControlLayer::IsControlEnabled(TouchControlLayer::kEnterVehicleControl), before != 0);
}

}  // namespace
