// Lifting the current player's screen fades: the second at once, the first
// through the PDA's deferred action 8 with its packed argument.

#include "gui/minigames/PlayerScreenFade.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/pda/Pda.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

// Each test calls FadeOutPlayerScreenFade and reads the outcome in two places: the step, level and
// colour of the current player's fades, and the action and argument waiting in the PDA. That
// request and the current player index outlive a single call, so the fixture resets them around
// each test. RunRequestStep then turns a waiting request into a running fade.
constexpr int32_t kFadeOutAction = 8;
constexpr int32_t kOtherAction = 9;
constexpr int32_t kOtherArgument = 77;

class PlayerScreenFadeTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        Pda().SetDeferredPlayerAction(0, 0);
    }
    void TearDown() override {
        // The test without a current player leaves the index at 1 and others leave an action
        // pending, so both are put back before the base fixture tears its world down.
        PlayerTable().SetCurrentIndex(0);
        Pda().SetDeferredPlayerAction(0, 0);
        AppTaskWorldTest::TearDown();
    }
    // The PDA's step of the frame, as the game's process step runs it.
    static void RunRequestStep() {
        Pda().RunDeferredPlayerAction(0, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
    }
};

TEST_F(PlayerScreenFadeTest, TheSecondFadeLiftsAtOnceAndLeavesTheFirstAndTheRequestAlone) {
    cScreenFade& first = mPlayer->ScreenFade(0);
    cScreenFade& second = mPlayer->ScreenFade(1);
    first.SetLevel(cScreenFade::kFullLevel);
    second.SetLevel(cScreenFade::kFullLevel);
    // The pending action 9 with argument 77 is a marker: if lifting the second fade went through
    // the PDA, both values would be replaced.
    Pda().SetDeferredPlayerAction(kOtherAction, kOtherArgument);

    FadeOutPlayerScreenFade(true, 4);
    // The step is the level divided by the frames: 0x4000 taken off four times makes up the full
    // 0x10000.
    EXPECT_EQ(second.StepValue(), -0x4000);
    EXPECT_EQ(second.Colour(), cScreenFade::kBlack);
    for (int32_t frame = 0; frame < 4; ++frame) second.Step();
    EXPECT_EQ(second.Level(), 0u) << "clear after 4 frames";
    EXPECT_EQ(first.StepValue(), 0);
    EXPECT_EQ(first.Level(), cScreenFade::kFullLevel);
    EXPECT_EQ(Pda().DeferredActionKind(), kOtherAction);
    EXPECT_EQ(Pda().DeferredActionArgument(), kOtherArgument);
}

TEST_F(PlayerScreenFadeTest, TheFirstFadeIsRequestedWithTheFramesAndThePlayersNumberPacked) {
    // Index 1 needs a real player, or the cases for player 1 would find no current player and
    // request nothing.
    cPlayer* second = CreatePlayer(1);
    ASSERT_NE(second, nullptr);
    struct sCase {
        int32_t player;
        int32_t frames;
        uint32_t argument;
    };
    // The player's number sits above bit 16 and the frames below it: player 1 with 4 frames gives
    // 0x10000 + 4. Cutting -1 to 16 bits gives 65535 and keeps it out of the player's number.
    const sCase cases[] = {
        {0, 4, 4u},
        {1, 4, 0x10004u},
        {0, 65536, 0u},  // the low 16 bits only
        {0, -1, 65535u},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", " << c.frames << " frames");
        PlayerTable().SetCurrentIndex(c.player);
        Pda().SetDeferredPlayerAction(kOtherAction, kOtherArgument);
        FadeOutPlayerScreenFade(false, c.frames);
        EXPECT_EQ(Pda().DeferredActionKind(), kFadeOutAction) << "in place of the pending one";
        EXPECT_EQ(static_cast<uint32_t>(Pda().DeferredActionArgument()), c.argument);
        EXPECT_EQ(PlayerTable().Current()->ScreenFade(0).StepValue(), 0) << "not before the request step";
    }
}

TEST_F(PlayerScreenFadeTest, TheFirstFadeStartsFromItsLevelWhenTheRequestStepRuns) {
    cScreenFade& first = mPlayer->ScreenFade(0);
    first.SetLevel(cScreenFade::kFullLevel);
    FadeOutPlayerScreenFade(false, 4);
    // The level changes between request and step to show which one counts: 0x8000 / 4 is 0x2000,
    // while the level at the request would have given 0x4000.
    first.SetLevel(0x8000);
    RunRequestStep();
    EXPECT_EQ(first.StepValue(), -0x2000);
    EXPECT_EQ(first.Colour(), cScreenFade::kBlack);
    EXPECT_EQ(Pda().DeferredActionKind(), 0) << "carried out and cleared";

    // 65536 frames arrive as 0, which the fade counts as one frame.
    first.SetLevel(cScreenFade::kFullLevel);
    FadeOutPlayerScreenFade(false, 65536);
    RunRequestStep();
    EXPECT_EQ(first.StepValue(), -static_cast<int32_t>(cScreenFade::kFullLevel));
}

TEST_F(PlayerScreenFadeTest, WithoutACurrentPlayerNothingHappens) {
    // No player exists at index 1, so Current() is null, while mPlayer stays alive and its second
    // fade can still be checked for being left alone.
    PlayerTable().SetCurrentIndex(1);
    ASSERT_EQ(PlayerTable().Current(), nullptr);
    Pda().SetDeferredPlayerAction(kOtherAction, kOtherArgument);
    mPlayer->ScreenFade(1).SetLevel(cScreenFade::kFullLevel);
    for (const bool secondScreen : {true, false}) FadeOutPlayerScreenFade(secondScreen, 4);
    EXPECT_EQ(Pda().DeferredActionKind(), kOtherAction);
    EXPECT_EQ(mPlayer->ScreenFade(1).StepValue(), 0);
}

}  // namespace
