/*
 * Drives the touch state with scripted touches and checks what its slots and gesture queries
 * report. Begin, move and end calls are placed between updates, and an update then turns them into
 * frame events, end reports, gesture flags and freed slots. The timing is counted in updates, so
 * moving a single Step changes what a test proves. The fixture restores the shared state around
 * each test: frame counter, touch state, controller and handheld app. The last test uses the
 * game's own touch state instead, because the stroke's finger reads from there.
 */
#include "gui/controls/TouchState.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "gui/controls/GameControllerState.h"
#include "gui/pda/Pda.h"

namespace {

// A place on the 1024 x 768 screen.
struct sPoint {
    // Grows to the right.
    int32_t x;
    // Grows downwards, so a smaller y lies higher on the screen.
    int32_t y;
};

class TouchStateTest : public ::testing::Test {
protected:
    // Cleaning on both sides lets a test start from a known state and leaves no controller or
    // small screen mode behind for later tests.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean() {
        // Touch-downs are stamped with the frame counter, so a fixed start keeps frame differences
        // the same whatever ran before.
        SetFrameCounter(100);
        mState.Reset();
        // Reset keeps the controller vector, so it has to be cleared on its own or it would leak
        // into the next test.
        mState.SetControllerVector(0, 0);
        ResetGameControllerState();
        // Small screen mode and the loaded app together decide whether touch positions are
        // shifted. With the mode off, the coordinates a test passes in are the ones it reads back.
        Pda().SetSmallScreenMode(false);
        Pda().LoadApp(Gui::cPda::kHudAppId);
        Pda().CreateAppNow();
    }

    // One process step: the frame counter moves on, then the update.
    static void Step(int updates = 1) {
        for (int i = 0; i < updates; ++i) {
            // The counter moves before the update, so a touch that begins at frame 100 gets its
            // first update at frame 101.
            AdvanceFrameCounter();
            mState.Update();
        }
    }
    // A touch that goes down, is seen down for the given updates and ends
    // where it began.
    static void Tap(uint64_t id, sPoint at, int updatesDown = 1) {
        mState.OnTouchBegin(id, at.x, at.y);
        Step(updatesDown);
        // No update follows the end, so the caller must Step before the end is reported. The tap
        // itself is already counted here.
        mState.OnTouchEnd(id, at.x, at.y);
    }

    // One object shared by all tests of the fixture, which lets the static helpers reach it. Its
    // contents survive from test to test unless Clean clears them.
    static inline cTouchState mState;
};

TEST_F(TouchStateTest, ASlotGoesDownIsLiftedReportedAndFreedOverFourUpdates) {
    mState.OnTouchBegin(7, 300, 200);
    Step();
    // A reference rather than a copy, so the later checks see the same slot change from update to
    // update.
    const sTouchSlot& slot = mState.Slot(0);
    EXPECT_EQ(mState.GetFrameEvent(), 1);
    EXPECT_EQ(slot.isDown, 1);
    EXPECT_EQ(slot.wasDown, 0);
    EXPECT_EQ(mState.ActiveCount(), 1u);
    EXPECT_EQ(mState.DownCount(), 1u);
    EXPECT_EQ(mState.X(), 300);
    EXPECT_EQ(mState.Y(), 200);

    mState.OnTouchMove(7, 310, 215);
    Step();
    EXPECT_EQ(mState.GetFrameEvent(), 0);
    EXPECT_EQ(slot.previousX, 300);
    EXPECT_EQ(slot.currentX, 310);
    EXPECT_EQ(slot.latestY, 215) << "the update copies the current position";

    mState.OnTouchEnd(7, 320, 230);
    // The end call marks the slot and stores the last position at once, before an update runs.
    // Only the end report and the lower down count wait for the next update.
    EXPECT_EQ(slot.lifted, 1);
    EXPECT_EQ(slot.latestX, 320);
    Step();
    EXPECT_TRUE(mState.HasEnded());
    EXPECT_EQ(slot.id, 7u) << "kept through the update that reports the end";
    EXPECT_EQ(mState.ActiveCount(), 1u);
    EXPECT_EQ(mState.DownCount(), 0u);
    Step();
    EXPECT_FALSE(mState.HasEnded());
    EXPECT_EQ(slot.id, 0u);
    // The identifier goes one update before the slot does. In between, the slot has no touch to
    // match but still counts as occupied.
    EXPECT_EQ(slot.inUse, 1);
    Step();
    EXPECT_EQ(slot.inUse, 0);
    EXPECT_EQ(mState.ActiveCount(), 0u);
}

TEST_F(TouchStateTest, ATouchBetweenTwoUpdatesBeginsButNeverEndsAndStillTaps) {
    mState.OnTouchBegin(1, 400, 400);
    mState.OnTouchEnd(1, 400, 400);
    std::vector<int> ended;
    Step();
    EXPECT_EQ(mState.GetFrameEvent(), 1);
    EXPECT_EQ(mState.TapCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        // HasEnded is read before each Step, so the three samples cover the first three updates
        // after the touch. The slot is checked after the fourth.
        ended.push_back(mState.HasEnded() ? 1 : 0);
        Step();
    }
    EXPECT_EQ(ended, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(mState.Slot(0).inUse, 0) << "freed two updates later";
}

// Two clicks of the mouse, which always reports identifier 1, at one place:
// the second begins one update after the first was reported ended, while
// the first's lifted slot still carries the identifier.
TEST_F(TouchStateTest, TwoClicksOfOneIdentifierMakeADoubleTapAndNeverATriple) {
    const sPoint at{500, 300};
    bool tripleSeen = false;
    auto step = [&] {
        Step();
        // Checked after every update, so a triple tap that showed up for one update only would
        // still be caught.
        tripleSeen = tripleSeen || mState.IsTripleTap();
    };
    mState.OnTouchBegin(1, at.x, at.y);
    step();
    mState.OnTouchEnd(1, at.x, at.y);
    step();
    EXPECT_TRUE(mState.IsDownOnFirstTap());

    // Slot 0 is still occupied by the lifted first click, so the second click lands in slot 1.
    // Moves and ends must then skip the lifted slot, although both carry identifier 1.
    mState.OnTouchBegin(1, at.x, at.y);
    mState.OnTouchMove(1, at.x + 3, at.y);
    EXPECT_EQ(mState.Slot(0).currentX, at.x) << "the lifted touch does not move";
    EXPECT_EQ(mState.Slot(1).currentX, at.x + 3);
    step();
    // Two touches have gone down, but the second is not a tap until it ends.
    EXPECT_FALSE(mState.IsDoubleTap());
    mState.OnTouchEnd(1, at.x, at.y);
    step();
    EXPECT_TRUE(mState.IsDoubleTap());
    EXPECT_EQ(mState.TapCount(), 2u);

    // The series lasts 15 updates from the last tap, counting the one above.
    for (int i = 1; i < 14; ++i) step();
    EXPECT_EQ(mState.TapCount(), 2u);
    step();
    EXPECT_EQ(mState.TapCount(), 0u);
    EXPECT_FALSE(tripleSeen);
}

TEST_F(TouchStateTest, AClickWithinOneFrameEndsOnlyItsOwnSlot) {
    Tap(1, {500, 300});
    Step();
    // While the first click's lifted slot still carries identifier 1.
    mState.OnTouchBegin(1, 500, 300);
    // Ending 10 away from its start still counts as a tap, and the different x shows which slot
    // received the end.
    mState.OnTouchEnd(1, 510, 300);
    EXPECT_EQ(mState.TapCount(), 2u);
    EXPECT_EQ(mState.Slot(0).latestX, 500) << "the first click's slot is left alone";
    EXPECT_EQ(mState.Slot(1).latestX, 510);
}

TEST_F(TouchStateTest, ThreeQuickTapsMakeATripleTap) {
    for (uint64_t id = 1; id <= 3; ++id) {
        // The taps land at x 210, 220 and 230. The last is 20 from the first, within the tap
        // distance, and the first tap's position stays the reference for the series.
        Tap(id, {200 + static_cast<int32_t>(id) * 10, 200});
        Step();
    }
    EXPECT_TRUE(mState.IsTripleTap());
    EXPECT_EQ(mState.FirstTapX(), 210);
}

TEST_F(TouchStateTest, TapsCountOnlyNearTheFirstTapOfTheSeries) {
    struct sCase {
        const char* name;
        sPoint second;     // where the second touch begins and ends
        uint32_t count;    // taps after it
        uint8_t timeout;   // updates left in the series after the next update
    };
    // Each axis is compared on its own: 31 on both passes, though the straight distance is about
    // 44, while 32 on either one fails. A counted tap restarts the series at 15, leaving 14 after
    // the next update. A missed one lets it run on: 15 at the first tap, 14 after Step, 13 during
    // the second tap, 12 at the check.
    const sCase cases[] = {
        {"31 away on both axes", {531, 331}, 2, 14},
        {"32 away across", {532, 300}, 1, 12},
        {"32 away down", {500, 268}, 1, 12},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        Tap(1, {500, 300});
        Step();
        Tap(2, c.second);
        EXPECT_EQ(mState.TapCount(), c.count);
        EXPECT_EQ(mState.Slot(1).tap, c.count == 2 ? 1 : 0);
        Step();
        EXPECT_EQ(mState.TapTimeout(), c.timeout) << "a missed tap neither ends nor restarts the series";
    }
}

TEST_F(TouchStateTest, ATouchThatMovedAwayOrWasHeldLongIsNotAPlainTap) {
    // Ending 32 or more from its own start: no first tap.
    mState.OnTouchBegin(1, 100, 100);
    Step();
    mState.OnTouchEnd(1, 100, 132);
    Step();
    EXPECT_EQ(mState.TapCount(), 0u);
    EXPECT_FALSE(mState.IsDownOnFirstTap());

    // Held 21 frames: a long press whose tap flag is gone, though the series
    // still counts it.
    Clean();
    mState.OnTouchBegin(1, 100, 100);
    // The twentieth update is the last one without a long press; the next sets the flag.
    // longPressBefore still shows the previous update's value, so the moment of change can be told
    // from a continued press.
    Step(20);
    EXPECT_EQ(mState.Slot(0).longPress, 0);
    Step();
    EXPECT_EQ(mState.Slot(0).longPress, 1);
    EXPECT_EQ(mState.Slot(0).longPressBefore, 0);
    mState.OnTouchEnd(1, 100, 100);
    EXPECT_EQ(mState.TapCount(), 1u);
    Step();
    EXPECT_EQ(mState.Slot(0).tap, 0);
    EXPECT_TRUE(mState.IsDownOnFirstTap());
}

TEST_F(TouchStateTest, AQuickFlickGivesASwipeCodeForThreeUpdates) {
    struct sCase {
        const char* name;
        int32_t dx, dy;
        int updates;  // between touch-down and the end
        uint8_t code;
    };
    // The rows sit on both limits: 11 is far enough and 10 is not, four updates are quick enough
    // and five are not. The larger distance picks the axis and its sign the direction, with
    // positive y meaning down. At 12 and -12 the tie goes to vertical, so the code is up.
    const sCase cases[] = {
        {"right", 11, 0, 4, cTouchState::kSwipeRight},
        {"left", -11, 3, 1, cTouchState::kSwipeLeft},
        {"down", 2, 11, 4, cTouchState::kSwipeDown},
        {"up", 0, -40, 2, cTouchState::kSwipeUp},
        {"equal distances count as vertical", 12, -12, 3, cTouchState::kSwipeUp},
        {"too short", 10, 0, 2, cTouchState::kSwipeNone},
        {"too slow", 40, 0, 5, cTouchState::kSwipeNone},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        mState.OnTouchBegin(1, 500, 400);
        Step(c.updates);
        mState.OnTouchEnd(1, 500 + c.dx, 400 + c.dy);
        std::vector<uint8_t> codes;
        // Samples one update more than the code lasts, so the fourth value proves that it is
        // cleared.
        for (int i = 0; i < 4; ++i) {
            Step();
            codes.push_back(mState.SwipeCode());
        }
        EXPECT_EQ(codes, (std::vector<uint8_t>{c.code, c.code, c.code, 0}));
    }
}

TEST_F(TouchStateTest, ASixthFingerIsIgnoredEvenAfterAnotherLifts) {
    // Five touches fill the slots, leaving none for identifier 6.
    for (uint64_t id = 1; id <= 5; ++id) mState.OnTouchBegin(id, static_cast<int32_t>(id) * 100, 100);
    Step();
    mState.OnTouchBegin(6, 900, 600);
    EXPECT_EQ(mState.LastTouchDownFrame(), FrameCounter()) << "the dropped touch-down is still recorded";
    mState.OnTouchEnd(2, 200, 100);
    mState.OnTouchMove(6, 910, 610);
    // Three updates take the second finger's slot through its report, the clearing of its
    // identifier and its release. The sixth finger, still on the screen, must not move into the
    // free slot.
    Step(3);
    EXPECT_EQ(mState.ActiveCount(), 4u);
    // No slot carries identifier 6, so this end must add no tap. The series from the second finger
    // is still running, four updates old at the check.
    mState.OnTouchEnd(6, 910, 610);
    Step();
    EXPECT_EQ(mState.TapCount(), 1u) << "only the second finger's tap";
    for (const sTouchSlot& slot : mState.Slots()) EXPECT_NE(slot.id, 6u);
}

TEST_F(TouchStateTest, DragQueriesFollowTheFirstSlotFromWhereItBegan) {
    mState.OnTouchBegin(1, 600, 400);
    Step();
    EXPECT_FALSE(mState.IsOneFingerDrag()) << "no movement yet";
    // Without the movement requirement, a finger that merely rests on the screen already counts as
    // a drag.
    mState.SetRequireMovement(false);
    EXPECT_TRUE(mState.IsOneFingerDrag());
    mState.SetRequireMovement(true);

    mState.OnTouchMove(1, 300, 0);
    Step();
    EXPECT_TRUE(mState.IsOneFingerDrag());
    EXPECT_EQ(mState.DragOriginX(), 600);
    EXPECT_EQ(mState.DragX(), 300);
    const sTouchVector drag = mState.GetDragVector();
    // The vector runs from the current position back to the origin, scaled by 4096: 600 - 300
    // gives 300 across and 400 - 0 gives 400 down. Those sides make a length of 500, which
    // GetMoveLength returns unscaled.
    EXPECT_EQ(drag.x, 300 * 4096);
    EXPECT_EQ(drag.y, 400 * 4096);
    EXPECT_EQ(mState.GetMoveLength(), 500u);
    const sTouchVector direction = mState.GetDirection();
    // The direction is the same vector brought to length 4096, so 300 of 500 gives about 2457 and
    // 400 of 500 about 3276. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(direction.x, 4096 * 3 / 5, 2);
    EXPECT_NEAR(direction.y, 4096 * 4 / 5, 2);

    mState.OnTouchEnd(1, 300, 0);
    Step();
    EXPECT_TRUE(mState.IsDragging());

    // Forgotten once no slot is in use (three updates after the touch-down
    // at the least).
    Step();
    EXPECT_EQ(mState.DragX(), 300);
    Step();
    EXPECT_EQ(mState.DragX(), 0);
    EXPECT_EQ(mState.DragOriginX(), 0);
}

TEST_F(TouchStateTest, AShortDragIsNotScaledAndAGameControllerGivesItsOwnVector) {
    mState.OnTouchBegin(1, 100, 100);
    Step();
    // A move to the same place gives a zero vector, which has no direction to scale by. The length
    // must come out as 0.
    mState.OnTouchMove(1, 100, 100);
    Step();
    EXPECT_EQ(mState.GetDragVector().x, 0);
    EXPECT_EQ(mState.GetMoveLength(), 0u);

    mState.SetControllerVector(4096, -4096);
    EXPECT_EQ(mState.GetDragVector().x, 0) << "only while a controller is in use";
    GetGameControllerState().inUse = 1;
    EXPECT_EQ(mState.GetDragVector().x, 4096);
    EXPECT_EQ(mState.GetDragVector().y, -4096);
    // The sides are one unit of 4096 each, so the length is about 1.41 units and is reported as
    // the whole number 1.
    EXPECT_EQ(mState.GetMoveLength(), 1u);
}

TEST_F(TouchStateTest, ClaimsTakeTheFirstFittingSlotAndKeepTheirTag) {
    mState.OnTouchBegin(1, 100, 100);
    mState.OnTouchBegin(2, 200, 200);
    Step();
    // A new touch, by its start position; the rectangle holds its left and
    // top edges, not its right and bottom ones.
    EXPECT_EQ(mState.ClaimNewTouchIn(101, 100, 50, 50, 5, 77), nullptr);
    EXPECT_EQ(mState.ClaimNewTouchIn(50, 50, 50, 50, 5, 77), nullptr);
    sTouchSlot* claimed = mState.ClaimNewTouchIn(100, 100, 50, 50, 5, 77);
    ASSERT_EQ(claimed, &mState.Slot(0));
    EXPECT_EQ(claimed->claimTag, 5u);
    EXPECT_EQ(claimed->claimant, 77u);

    // Another tag, or no tag, cannot take it; the same tag can, and the first
    // claimant stays.
    EXPECT_EQ(mState.ClaimHeldTouchIn(0, 0, 1024, 768, 9, 88), &mState.Slot(1));
    EXPECT_EQ(mState.ClaimHeldTouchIn(0, 0, 150, 150, 9, 88), nullptr);
    EXPECT_EQ(mState.ClaimHeldTouchIn(0, 0, 150, 150, 0, 88), nullptr);
    EXPECT_EQ(mState.ClaimHeldTouchIn(0, 0, 150, 150, 5, 88), &mState.Slot(0));
    EXPECT_EQ(mState.Slot(0).claimant, 77u);

    // Not new any more.
    Step();
    EXPECT_EQ(mState.ClaimNewTouchIn(100, 100, 50, 50, 5, 77), nullptr);

    // Held: by start or latest position; by the current one.
    mState.OnTouchMove(1, 400, 400);
    // No update has run since the move, so the current position is 400 while the start and latest
    // positions are still 100. That is what separates this query from the next one.
    EXPECT_EQ(mState.ClaimHeldTouchIn(90, 90, 20, 20, 5, 0), nullptr) << "the current position has left";
    EXPECT_EQ(mState.ClaimHeldTouchFromIn(90, 90, 20, 20, 5, 0), &mState.Slot(0)) << "from where it began";
    EXPECT_EQ(mState.ClaimHeldTouchIn(390, 390, 20, 20, 5, 0), &mState.Slot(0));

    // Lifted: by the latest position, in the update after the end only.
    mState.OnTouchEnd(1, 400, 400);
    Step();
    EXPECT_EQ(mState.ClaimLiftedTouchIn(390, 390, 20, 20, 5, 0), &mState.Slot(0));
    // The touch did begin inside this rectangle, but a lifted touch no longer counts as held.
    EXPECT_EQ(mState.ClaimHeldTouchFromIn(90, 90, 20, 20, 5, 0), nullptr);
    Step();
    EXPECT_EQ(mState.ClaimLiftedTouchIn(390, 390, 20, 20, 5, 0), nullptr);
}

// Rectangles at the ends of the coordinate range, and of no or negative
// size, hold no touch and overflow nothing.
TEST_F(TouchStateTest, ARectangleFarOffTheViewOrOfNoSizeHoldsNoTouch) {
    mState.OnTouchBegin(1, 100, 100);
    Step();
    struct sRect {
        int32_t x, y, w, h;
    };
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    // The first two rectangles end far left of or above the view, and the third has a right edge
    // beyond the int32_t range. The last would cover 50 to 200, and so the touch, if a negative
    // size were read as reaching backwards.
    for (const sRect r : {sRect{kLow, 0, 100, 1000}, sRect{0, kLow, 1000, 100}, sRect{kHigh, 0, kHigh, 1000},
                          sRect{0, 0, 0, 1000}, sRect{0, 0, -50, 1000}, sRect{200, 200, -150, -150}}) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y << ", " << r.w << ", " << r.h);
        EXPECT_EQ(mState.ClaimNewTouchIn(r.x, r.y, r.w, r.h, 5, 77), nullptr);
    }
    // Shows that size alone does not rule a rectangle out: it runs from about -1.07 to 1.07
    // billion on both axes and holds the touch. The touch still counts as new because the loop
    // above runs no update.
    EXPECT_EQ(mState.ClaimNewTouchIn(kLow / 2, kLow / 2, kHigh, kHigh, 5, 77), &mState.Slot(0));
}

TEST_F(TouchStateTest, TheLatestTouchIsTheLastToGoDown) {
    EXPECT_EQ(mState.GetLatestTouch(), nullptr);
    mState.OnTouchBegin(1, 10, 10);
    mState.OnTouchBegin(2, 20, 20);
    Step();
    // Both touches went down in the same frame, so their stamps are equal and the order of the
    // calls does not decide.
    EXPECT_EQ(mState.GetLatestTouch(), &mState.Slot(0)) << "the lower slot on a tie";
    mState.OnTouchBegin(3, 30, 30);
    // Found before an update has seen it, since the touch-down is stamped when it begins.
    EXPECT_EQ(mState.GetLatestTouch(), &mState.Slot(2));
    mState.CancelAllTouches();
    EXPECT_EQ(mState.GetLatestTouch(), nullptr);
    // A leftover identifier does not mean that the slot is occupied; inUse tells that.
    EXPECT_EQ(mState.Slot(2).id, 3u) << "cancelling frees the slots only";
}

TEST_F(TouchStateTest, ResetsClearWhatTheyOwnAndKeepTheRest) {
    mState.SetControllerVector(4096, 4096);
    mState.SetRequireMovement(false);
    Tap(1, {200, 300});
    Step();
    // The first tap's slot is not free yet, so this touch goes to slot 1, the one checked below.
    mState.OnTouchBegin(2, 250, 300);
    Step();

    mState.ResetGestures();
    EXPECT_EQ(mState.TapCount(), 0u);
    EXPECT_EQ(mState.GetFrameEvent(), 0);
    EXPECT_EQ(mState.X(), 0);
    EXPECT_EQ(mState.DragOriginX(), 0);
    EXPECT_EQ(mState.LastTouchDownFrame(), UINT32_MAX);
    EXPECT_EQ(mState.Slot(1).inUse, 1) << "the slots stay";

    mState.Reset();
    EXPECT_EQ(mState.Slot(1).inUse, 0);
    EXPECT_EQ(mState.Slot(1).id, 0u);
    EXPECT_TRUE(mState.RequiresMovement());
    EXPECT_EQ(mState.ActiveCount(), 0u);
    EXPECT_EQ(mState.ControllerVector().x, 4096) << "the controller vector is kept";
}

TEST_F(TouchStateTest, TheSmallScreenMovesTouchesIntoItsWindowExceptInTheFullSizeApp) {
    struct sCase {
        bool smallScreen;
        int32_t app;
        sPoint seen;
    };
    // The window shifts positions by 272 across and 224 down, so 512, 384 becomes 240, 160. It
    // does not scale them: the later moves of 10 and 20 arrive as 10 and 20.
    const sCase cases[] = {
        {false, Gui::cPda::kHudAppId, {512, 384}},
        {true, Gui::cPda::kHudAppId, {240, 160}},
        {true, -1, {240, 160}},  // no app loaded
        {true, 51, {512, 384}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.app);
        Clean();
        Pda().SetSmallScreenMode(c.smallScreen);
        Pda().LoadApp(c.app);
        Pda().CreateAppNow();
        // The current app is removed last, after the load and create calls, so that the touches
        // meet a state without one.
        if (c.app < 0) Pda().SetCurrentApp(nullptr);
        mState.OnTouchBegin(1, 512, 384);
        mState.OnTouchMove(1, 522, 394);
        mState.OnTouchEnd(1, 532, 404);
        const sTouchSlot& slot = mState.Slot(0);
        EXPECT_EQ(slot.startX, c.seen.x);
        EXPECT_EQ(slot.startY, c.seen.y);
        EXPECT_EQ(slot.currentX, c.seen.x + 10);
        EXPECT_EQ(slot.latestY, c.seen.y + 20);
    }
}

// The gesture stroke's finger comes from the game's touch state.
TEST_F(TouchStateTest, TheStrokeFollowsTheFirstFingerDownNotALiftedSlotZero) {
    cTouchState& state = TouchState();
    // The fixture cleans its own object, not this one, so the test resets the game's state here
    // and again at its end.
    state.Reset();
    const cTouchStateFinger finger;
    const auto StepGame = [&state] {
        AdvanceFrameCounter();
        state.Update();
    };
    EXPECT_FALSE(finger.FirstFingerDown().has_value());

    state.OnTouchBegin(1, 100, 200);
    StepGame();
    ASSERT_TRUE(finger.FirstFingerDown().has_value());
    EXPECT_EQ(finger.FirstFingerDown()->x, 100);
    EXPECT_EQ(finger.FirstFingerDown()->y, 200);

    state.OnTouchEnd(1, 110, 210);
    // The finger is gone as soon as the end call is made, without waiting for an update.
    EXPECT_FALSE(finger.FirstFingerDown().has_value()) << "lifted";
    StepGame();
    // Back within two frames: slot 0 still holds the lifted touch.
    state.OnTouchBegin(2, 300, 400);
    StepGame();
    // Confirms that the old touch still occupies slot 0, so the position read next has to come
    // from the new finger in another slot.
    ASSERT_EQ(state.Slot(0).lifted, 1);
    ASSERT_TRUE(finger.FirstFingerDown().has_value());
    EXPECT_EQ(finger.FirstFingerDown()->x, 300);
    EXPECT_EQ(finger.FirstFingerDown()->y, 400);
    state.Reset();
}

}  // namespace
