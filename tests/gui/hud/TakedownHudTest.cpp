// The takedown display under the stars: its slots and rows, the fly-in of a
// kill into the next slot, the queue of kills and wanted changes that wait
// for an animation, the blinking of a lit slot and the queue's limits.

#include "gui/hud/TakedownHud.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/peds/Wanted.h"
#include "tests/gui/hud/HudOverlayFixture.h"

namespace {

using Gui::cTakedownHud;

// Without a camera an icon appears at the screen centre at scale 3.0,
// shrinks to 2.0 in 21 frames, hovers 19 and flies 15: it lands on the
// 55th frame after the kill.
constexpr int32_t kLandingFrame = 55;
// The 21 shrinking frames and the 19 hovering frames make 40, so the 41st is the first on which
// the icon moves towards a slot. A flight with no slot to reach ends here instead of on the 55th.
constexpr int32_t kFirstFlightFrame = 41;

class TakedownHudTest : public HudOverlayTest {
protected:
    // Looks the display up on each call, so a test holds no pointer to it. The overlay must have
    // one by then, as the result is dereferenced.
    cTakedownHud& Display() { return *HudOverlay::Takedown(); }

    // The record's level changes, which starts a new tally.
    void SetLevel(int32_t level) { mPlayer->Wanted().SetLevel(level, false, true); }

    // Frames until done holds; the frame count, or -1 past limit.
    int32_t FramesUntil(const std::function<bool()>& done, int32_t limit = 400) {
        // Runs a frame before it tests done, so the smallest result is 1 even if done held
        // beforehand. Tests that have already run frames after the kill add those to the result.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (done()) return frame;
        }
        return -1;
    }
    int32_t FramesUntilLanded() {
        // Watches the state alone. When a queued kill takes off on the landing frame, the state
        // stays kFlyingIn and this would run on to the end of that second flight; such tests wait
        // for a lit slot instead.
        return FramesUntil([&] { return Display().State() != cTakedownHud::kFlyingIn; });
    }
};

TEST_F(TakedownHudTest, ThreeSlotsStandInOneRowAndFiveInARowOfThreeAndOneOfTwoBelow) {
    struct sPlace {
        int32_t x, y;
    };
    // x0 = 764 on a 4:3 screen; the last slot in use stands leftmost.
    const std::vector<sPlace> three = {{846, 44}, {806, 44}, {766, 44}};
    // Slots 0 and 1 fill the lower row, 24 down, and slots 2 to 4 the upper one. Columns are 40
    // apart from 764 + 2 = 766, giving 766, 806 and 846, so index 4 is the leftmost of the upper
    // row.
    const std::vector<sPlace> five = {{806, 68}, {766, 68}, {846, 44}, {806, 44}, {766, 44}};
    for (const auto& [level, places] : {std::pair{3, three}, std::pair{5, five}}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        Frames(1);
        ASSERT_EQ(Display().State(), cTakedownHud::kShown);
        ASSERT_EQ(Display().SlotsShown(), level);
        EXPECT_EQ(Display().Remaining(), level);
        for (int32_t i = 0; i < cTakedownHud::kSlotCount; ++i) {
            const cTakedownHud::sSlot& slot = Display().Slot(i);
            if (i >= level) {
                EXPECT_EQ(slot.shown, 0) << i;
                EXPECT_FALSE(Shown(slot.emptyIcon)) << i;
                continue;
            }
            EXPECT_EQ(slot.shown, 1) << i;
            EXPECT_TRUE(Shown(slot.emptyIcon)) << i;
            EXPECT_FALSE(Shown(slot.litIcon)) << i;
            const sPlace& at = places[static_cast<size_t>(i)];
            EXPECT_EQ(slot.emptyIcon->x, at.x) << i;
            EXPECT_EQ(slot.emptyIcon->y, at.y) << i;
            EXPECT_EQ(slot.glow->x, at.x + 9) << i;
            EXPECT_EQ(slot.glow->y, at.y + 4) << i;
        }
        SetLevel(0);
    }

    // Lock modes 3 and 4 lower the rows; a locked player with mode 0 parks
    // them off screen.
    SetLevel(3);
    HudOverlay::SetLockMode(3);
    Frames(1);
    EXPECT_EQ(Display().Slot(2).emptyIcon->y, 69);
    HudOverlay::SetLockMode(0);
    mPlayer->SetInputLocked(true);
    Frames(1);
    EXPECT_EQ(Display().Slot(2).emptyIcon->x, 0);
    EXPECT_EQ(Display().Slot(2).emptyIcon->y, -16);
    // The glow keeps its offset of 9 and 4 from the icon when parked: 0 + 9 and -16 + 4.
    EXPECT_EQ(Display().Slot(2).glow->x, 9);
    EXPECT_EQ(Display().Slot(2).glow->y, -12);
    mPlayer->SetInputLocked(false);
}

TEST_F(TakedownHudTest, AKillFliesFromTheScreenCentreIntoTheLastSlotAndLightsIt) {
    SetLevel(3);
    Frames(1);
    HudOverlay::OnPedKilled(NewPed());
    EXPECT_EQ(Display().State(), cTakedownHud::kFlyingIn);
    EXPECT_FALSE(Display().AddsStar()) << "two slots remain after this one";
    Frames(1);
    ASSERT_TRUE(Shown(Display().FlyingIcon()));
    EXPECT_EQ(Display().FlyingIcon()->x, 512) << "no camera: from the centre";
    EXPECT_EQ(Display().FlyingIcon()->y, 384);
    // A twentieth of 4096 is 204.8, cut to 204 a frame. Twenty frames take 4080 off and leave the
    // scale 16 above 2.0, which is why the shrinking needs a 21st.
    EXPECT_EQ(Display().FlyScale(), 3 * 4096 - 204);

    // The added 1 is the frame already run above to look at the icon.
    EXPECT_EQ(FramesUntilLanded() + 1, kLandingFrame);
    EXPECT_FALSE(Shown(Display().FlyingIcon()));
    EXPECT_EQ(Display().State(), cTakedownHud::kShown);
    EXPECT_EQ(Display().Remaining(), 2);
    EXPECT_EQ(Display().Slot(2).lit, 1) << "filled from the last slot";
    EXPECT_TRUE(Shown(Display().Slot(2).litIcon));
    EXPECT_FALSE(Shown(Display().Slot(2).emptyIcon));
    EXPECT_EQ(Display().Slot(1).lit, 0);
    EXPECT_EQ(Display().Slot(0).lit, 0);
    EXPECT_TRUE(HudOverlay::HasTakedowns());
}

TEST_F(TakedownHudTest, ASecondKillWaitsAndFliesOnceTheFirstHasLanded) {
    SetLevel(3);
    Frames(1);
    HudOverlay::OnPedKilled(NewPed());
    Frames(10);
    HudOverlay::OnPedKilled(NewPed());
    EXPECT_EQ(Display().QueueLength(), 1);
    EXPECT_EQ(FramesUntil([&] { return Display().Slot(2).lit != 0; }) + 10, kLandingFrame);
    EXPECT_EQ(Display().State(), cTakedownHud::kFlyingIn) << "the waiting kill flies at once";
    EXPECT_EQ(Display().QueueLength(), 0);
    EXPECT_EQ(Display().Slot(1).lit, 0);
    // The second flight starts on the landing frame itself and takes its full 55 frames from
    // there; the time spent in the queue does not shorten it.
    EXPECT_EQ(FramesUntilLanded(), kLandingFrame);
    EXPECT_EQ(Display().Slot(1).lit, 1);
    EXPECT_EQ(Display().Remaining(), 1);
}

TEST_F(TakedownHudTest, AWantedChangeDuringAFlyInIsPlayedWhenItsTurnComes) {
    SetLevel(3);
    Frames(1);
    HudOverlay::OnPedKilled(NewPed());
    Frames(5);
    SetLevel(5);
    EXPECT_EQ(Display().SlotsShown(), 3) << "the tally waits for the icon";
    // One change takes both a queue entry, which holds its turn, and a deferred tally, so both
    // counts go to 1.
    EXPECT_EQ(Display().QueueLength(), 1);
    EXPECT_EQ(Display().DeferredCount(), 1);
    FramesUntilLanded();
    EXPECT_EQ(Display().State(), cTakedownHud::kShown);
    EXPECT_EQ(Display().SlotsShown(), 5) << "the new tally with the takedowns level 5 needs";
    EXPECT_EQ(Display().Remaining(), 5);
    EXPECT_EQ(Display().DeferredCount(), 0);
    // The landing lit slot 2, but the change played on the same frame starts a tally of its own,
    // so that light is gone.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Display().Slot(i).lit, 0) << i;
    EXPECT_EQ(mPlayer->Wanted().TakedownTimer(), cWanted::kTakedownTimerFrames);
}

TEST_F(TakedownHudTest, TheLastSlotBlinksUntilTheLevelChangesWithOneStarLeftAndOtherwiseFor45Frames) {
    // Level 1: the one slot lights with the last star left.
    SetLevel(1);
    Frames(1);
    ASSERT_EQ(Display().SlotsShown(), 1);
    HudOverlay::OnPedKilled(NewPed());
    FramesUntilLanded();
    ASSERT_EQ(Display().State(), cTakedownHud::kAllLit);
    EXPECT_EQ(Display().Slot(0).blinkCountdown, cTakedownHud::kBlinkUntilStopped);
    EXPECT_TRUE(Display().AddsStar());
    // Well past the 45 frames of a timed blink, which shows that this one has no countdown.
    Frames(200);
    EXPECT_EQ(Display().State(), cTakedownHud::kAllLit);
    EXPECT_TRUE(Blinking(Display().Slot(0).glow));
    // A new level ends it with a new tally.
    SetLevel(3);
    EXPECT_EQ(Display().State(), cTakedownHud::kShown);
    EXPECT_EQ(Display().SlotsShown(), 3);
    EXPECT_FALSE(Blinking(Display().Slot(0).glow));

    // Level 3: a slot lights with more than one star left and blinks for
    // 45 frames.
    HudOverlay::OnPedKilled(NewPed());
    FramesUntilLanded();
    const cTakedownHud::sSlot& lit = Display().Slot(2);
    ASSERT_EQ(lit.lit, 1);
    EXPECT_EQ(lit.blinkCountdown, cTakedownHud::kBlinkFrames);
    EXPECT_EQ(FramesUntil([&] { return !Blinking(lit.glow); }), 45);
    EXPECT_TRUE(Shown(lit.glow)) << "a shown slot's glow stays on";
}

TEST_F(TakedownHudTest, ShowingTheRowDuringAFlyInLetsTheIconLandAndKeepsTheQueueInOrder) {
    SetLevel(3);
    Frames(1);
    HudOverlay::OnPedKilled(NewPed());
    Frames(10);
    cPed* second = NewPed();
    HudOverlay::OnPedKilled(second);
    SetLevel(5);
    ASSERT_EQ(Display().QueueLength(), 2);
    ASSERT_EQ(Display().DeferredCount(), 1);

    // A lock mode that shows the row, in the middle of the flight.
    HudOverlay::SetLockMode(3);
    EXPECT_EQ(Display().State(), cTakedownHud::kFlyingIn) << "the icon keeps flying";
    EXPECT_EQ(Display().QueueLength(), 2) << "the queue waits for the landing";
    EXPECT_EQ(Display().SlotsShown(), 3) << "the deferred tally waits too";
    EXPECT_EQ(Display().Slot(2).emptyIcon->y, 69) << "the row is lowered at once";

    // Same count as for an undisturbed flight: 10 frames before the lock mode changed plus 45
    // after it.
    EXPECT_EQ(FramesUntil([&] { return Display().Slot(2).lit != 0; }) + 10, kLandingFrame);
    EXPECT_FALSE(Shown(Display().FlyingIcon()));
    // The landing serves the queue from its oldest entry: the second kill
    // flies, and the wanted change then waits behind it.
    EXPECT_EQ(Display().State(), cTakedownHud::kFlyingIn);
    EXPECT_EQ(Display().QueueLength(), 1);
    EXPECT_EQ(Display().SlotsShown(), 3);
    // The wanted change behind the second kill needs no flight, so it is played on this landing
    // and the state leaves kFlyingIn. Slot 1 therefore reads unlit right after.
    EXPECT_EQ(FramesUntilLanded(), kLandingFrame);
    EXPECT_EQ(Display().Slot(1).lit, 0) << "the new tally replaced the old";
    EXPECT_EQ(Display().SlotsShown(), 5);
    EXPECT_EQ(Display().QueueLength(), 0);
    HudOverlay::SetLockMode(0);
}

TEST_F(TakedownHudTest, AKillWhileHiddenEndsOnItsFirstFlightFrameWithoutLightingASlot) {
    SetLevel(3);
    Frames(1);
    Display().SetShown(false);
    ASSERT_EQ(Display().State(), cTakedownHud::kHidden);
    HudOverlay::OnPedKilled(NewPed());
    EXPECT_EQ(FramesUntilLanded(), kFirstFlightFrame);
    // The kill is not taken off the tally either: 3 remain, where a landing in a shown row leaves
    // 2.
    EXPECT_EQ(Display().Remaining(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Display().Slot(i).lit, 0) << i;
}

TEST_F(TakedownHudTest, AKillWithNoTallyLandsAtOnceAndLightsNothing) {
    Display().SetShown(true);
    ASSERT_EQ(Display().State(), cTakedownHud::kShown);
    ASSERT_EQ(Display().Remaining(), 0);
    HudOverlay::OnPedKilled(NewPed());
    // With nothing left to fill, the kill counts as one that adds a star, unlike the kill at level
    // 3 that leaves two slots.
    EXPECT_TRUE(Display().AddsStar());
    EXPECT_EQ(FramesUntilLanded(), kFirstFlightFrame) << "no slot to fly to";
    for (int32_t i = 0; i < cTakedownHud::kSlotCount; ++i) EXPECT_EQ(Display().Slot(i).lit, 0) << i;
    EXPECT_FALSE(HudOverlay::HasTakedowns());
}

TEST_F(TakedownHudTest, AVanishedPedEndsTheHoverAtOnce) {
    SetLevel(3);
    Frames(1);
    HudOverlay::OnPedKilled(NewPed());
    Frames(21);
    ASSERT_EQ(Display().FlyScale(), 2 * 4096);
    mPeds.clear();
    Frames(1);
    // The counter jumps to the end of the 19 hover frames, so the remaining 15 flight frames land
    // the icon on the 37th frame after the kill: 21 + 1 + 15.
    EXPECT_EQ(Display().FlyFrames(), 19) << "straight to the flight";
    EXPECT_EQ(FramesUntilLanded(), 15);
    EXPECT_EQ(Display().Slot(2).lit, 1);
}

TEST_F(TakedownHudTest, TheQueueKeeps12EntriesAndTheDeferredTalliesSix) {
    SetLevel(3);
    Frames(1);
    // This kill flies at once and takes no queue entry, so the next 12 fill the queue exactly.
    HudOverlay::OnPedKilled(NewPed());
    for (int32_t i = 0; i < 12; ++i) HudOverlay::OnPedKilled(NewPed());
    EXPECT_EQ(Display().QueueLength(), 12);
    HudOverlay::OnPedKilled(NewPed());
    EXPECT_EQ(Display().QueueLength(), 12) << "the 13th kill is dropped";
    HudOverlay::OnWantedChanged();
    EXPECT_EQ(Display().DeferredCount(), 0) << "no room in the queue: the change is dropped with it";

    HudOverlay::ResetTakedowns();
    EXPECT_EQ(Display().QueueLength(), 0);
    EXPECT_EQ(Display().State(), cTakedownHud::kHidden);
    SetLevel(3);
    // A kill in flight makes the changes below wait instead of being played at once. The seventh
    // meets the limit of six tallies while the queue still has room for six more entries.
    HudOverlay::OnPedKilled(NewPed());
    for (int32_t i = 0; i < 7; ++i) HudOverlay::OnWantedChanged();
    EXPECT_EQ(Display().DeferredCount(), 6);
    EXPECT_EQ(Display().QueueLength(), 6) << "a dropped change leaves no empty entry";
}

}  // namespace
