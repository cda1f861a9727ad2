// The engine's input before anything above it is wired: every pad, key and
// touch reads as untouched and the on-screen controls take no request, so
// the player and its tasks run on their own.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameInput.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/PlayerInput.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

// The neutral answers can only be seen while no seam has an implementation, so the three ASSERTs
// stop the test at once if a registration has outlived another test.
TEST(PlayerInputTest, UnwiredInputReadsAsNothingPressedTouchedOrShown) {
    ASSERT_FALSE(cSeam<iPadInput>::IsRegistered());
    ASSERT_FALSE(cSeam<iTouchInput>::IsRegistered());
    ASSERT_FALSE(cSeam<iTouchControls>::IsRegistered());

    for (const int32_t pad : {0, 1}) {
        SCOPED_TRACE(pad);
        const cPadActions actions(pad);
        // Covers both ends of the action range, 0 and kPadActionCount - 1, plus the pause control.
        for (const int32_t action : {0, kPauseControl, kPadActionCount - 1}) {
            EXPECT_FALSE(actions.IsJustPressed(action));
            EXPECT_FALSE(actions.IsHeld(action));
            EXPECT_FALSE(actions.IsJustReleased(action));
        }
        EXPECT_EQ(actions.GetDirection(), kNoPadDirection);
        // The two masks are ORed, so the result is 0 only if neither has a bit set.
        EXPECT_EQ(PadInput().HeldButtons(pad) | PadInput().JustPressedButtons(pad), 0);
        EXPECT_FALSE(PadInput().InjectButtons(pad, 1)) << "no pad takes the press";
    }
    EXPECT_FALSE(ControllerInput().IsControllerInUse());
    EXPECT_EQ(ControllerInput().RightStickMagnitude(), 0.0f);
    EXPECT_FALSE(KeyInput().IsKeyJustPressed(0));
    EXPECT_EQ(TouchInput().ActiveCount(), 0u);
    EXPECT_FALSE(TouchInput().IsDownOnFirstTap());
    EXPECT_EQ(TouchControls().SetControlEnabled(kTouchControlEnterVehicle, false), 0);
    EXPECT_FALSE(TouchControls().IsStickAiming(0, -1));
}

TEST(PlayerInputTest, ARegisteredDoubleAnswersForItsLifetimeOnly) {
    {
        cPadInputDouble pads;
        // Declared after the double and therefore destroyed before it: at the closing brace the
        // registration ends while pads still exists.
        cSeamRegistration<iPadInput> seam(pads);
        pads.Pad(1).held.set(kPauseControl);
        pads.Pad(1).direction = 8192;
        EXPECT_TRUE(cPadActions(1).IsHeld(kPauseControl));
        EXPECT_FALSE(cPadActions(0).IsHeld(kPauseControl)) << "another pad";
        EXPECT_EQ(cPadActions(1).GetDirection(), 8192);
    }
    // Same question as inside the block, now false because the double's held bit went away with
    // its registration.
    EXPECT_FALSE(cPadActions(1).IsHeld(kPauseControl)) << "the neutral answer again";
}

}  // namespace
