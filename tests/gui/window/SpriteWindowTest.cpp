/*
 * Runs sprite windows frame by frame and compares sprite positions and callback codes with values
 * worked out by hand. Movers are updated directly and walk a list of waypoints; draggable pieces
 * go through the full frame of touch state, dispatch and update. The callbacks append their codes
 * to two static lists, which the fixture empties before each test. Dragging also depends on the
 * current PDA app, which records the piece that owns the drag, so the fixture installs an app
 * before it creates any window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/AnimateSpriteWindow.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/SpriteWindow.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cAnimateSpriteWindow;
using Gui::cContainerWnd;
using Gui::cInteractiveSpriteWindow;
using Gui::cSpriteWindow;
using Gui::sWndPoint;

// Solid frames: a sprite showing one is its frame's size.
constexpr sSpriteFrame kPiece{0, 0, 0, 0, 0, 0, 40, 40};
// 16 is under the 20-pixel width at which the drag bounds change and the next frame is exactly 20,
// so the pair tests both sides of that limit.
constexpr sSpriteFrame kNarrowPiece{0, 0, 0, 0, 0, 0, 16, 16};
constexpr sSpriteFrame kWidePiece{0, 0, 0, 0, 0, 0, 20, 20};
// One pixel per update in fixed point; tests multiply or halve it.
constexpr int16_t kSpeedOne = 4096;
constexpr int32_t kLayer = 1;

// The path callback is a plain function pointer with no user data, so the log has to be reachable
// without the fixture.
std::vector<uint32_t>& PathEvents() {
    static std::vector<uint32_t> events;
    return events;
}
void RecordPath(Gui::sPathEvent* event) { PathEvents().push_back(event->code); }

std::vector<uint32_t>& DragEvents() {
    static std::vector<uint32_t> events;
    return events;
}
// Takes a pointer to the code, unlike the path callback, which gets a whole event.
void RecordDrag(uint32_t* code) { DragEvents().push_back(*code); }

// Reads the sprite and not the window, since the two can differ once a window no longer places its
// own sprite.
sWndPoint SpriteAt(const cSpriteWindow& window) { return {window.GetSprite()->x, window.GetSprite()->y}; }

class SpriteWindowTest : public ::testing::Test {
protected:
    // The logs are static and would carry events over from the test before. The app must be
    // current before a drag starts, as the drag's owner is kept there.
    void SetUp() override {
        CreateSpritePool();
        PathEvents().clear();
        DragEvents().clear();
        Pda().SetCurrentApp(&mApp);
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
    }
    void TearDown() override {
        mRoot.reset();
        // The app is a member of the fixture, so the global pointer to it has to be cleared before
        // the fixture is destroyed.
        Pda().SetCurrentApp(nullptr);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    cAnimateSpriteWindow& AddMover(int32_t x, int32_t y, int16_t speed) {
        const uint8_t id = mRoot->AddAnimateSpriteWindow(x, y, 40, 40, &kPiece, 0, speed, 3);
        cAnimateSpriteWindow* window = mRoot->GetAnimateSpriteWindowById(id);
        EXPECT_NE(window, nullptr);
        // Code 0 reports the start, 2 a waypoint along the way and 4 the end of the path. The last
        // waypoint gives 4 instead of 2.
        for (uint32_t code : {0u, 2u, 4u}) window->SetPathCallback(code, &RecordPath);
        return *window;
    }

    // A piece at (x, y) that is dragged freely towards a target far away.
    cInteractiveSpriteWindow& AddPiece(int32_t x, int32_t y, const sSpriteFrame& frame = kPiece) {
        // Codes 0 (grabbed), 1 (moved) and 2 (returned) are registered one by one. Code 3, the
        // target reached, comes through the callback passed to SetupDragToTarget.
        const uint8_t id = mRoot->AddInteractiveSpriteWindow(x, y, frame.width, frame.height, &frame, 0, 3);
        cInteractiveSpriteWindow* window = mRoot->GetInteractiveSpriteWindowById(id);
        EXPECT_NE(window, nullptr);
        window->SetupDragToTarget(0, 0, 5, 5, 600, 600, &RecordDrag, true, true, kLayer);
        for (uint32_t code : {0u, 1u, 2u}) window->SetCallback(code, &RecordDrag);
        return *window;
    }

    // One frame of a screen: the touch state, the dispatch, the update.
    void Frame() {
        // The order matters: the dispatch needs this frame's touches, and the update comes after
        // it. A lift therefore already counts as the first update of the return delay within its
        // own frame.
        Step();
        DispatchSlots(*mRoot);
        mRoot->Update();
    }

    cWindowTestScope mScope;
    Gui::cPdaApp mApp{60};
    std::unique_ptr<cContainerWnd> mRoot;
};

TEST_F(SpriteWindowTest, AMoverStepsAtItsSpeedAndReportsEachWaypointOnTheUpdateAfterReachingIt) {
    cAnimateSpriteWindow& mover = AddMover(100, 200, 7 * kSpeedOne);
    ASSERT_TRUE(mover.AddWaypoint(135, 200));
    ASSERT_TRUE(mover.AddWaypoint(135, 228));
    mover.Start();
    std::vector<int32_t> xs;
    // 35 pixels at 7 an update: four steps end at 128, and the fifth update is the snap to 135.
    for (int32_t update = 0; update < 4; ++update) {
        mover.Update();
        xs.push_back(SpriteAt(mover).x);
    }
    // Seven pixels short of the waypoint counts as reached; the next update
    // snaps there and reports it.
    EXPECT_EQ(xs, (std::vector<int32_t>{107, 114, 121, 128}));
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0}));
    mover.Update();
    EXPECT_EQ(SpriteAt(mover).x, 135);
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 2}));
    // The second leg is 28 pixels, so three steps end at 221, one step short. That counts as
    // reached, but nothing is reported until the next update.
    for (int32_t update = 0; update < 3; ++update) mover.Update();
    EXPECT_EQ(SpriteAt(mover), (sWndPoint{135, 221}));
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 2}));
    mover.Update();
    EXPECT_EQ(SpriteAt(mover), (sWndPoint{135, 228}));
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_FALSE(mover.IsRunning());
    // The window itself went along.
    EXPECT_EQ(mover.X(), 135);
    EXPECT_EQ(mover.Y(), 228);
}

TEST_F(SpriteWindowTest, PathsOfOneWaypointNoWaypointAndAWaypointWhereTheSpriteIs) {
    struct sCase {
        const char* name;
        std::vector<sWndPoint> waypoints;
        int32_t updates;
        std::vector<uint32_t> events;
    };
    const sCase cases[] = {
        {"one waypoint: start and end, no waypoint event", {{130, 200}}, 40, {0, 4}},
        // Reached on the first update, reported on the second.
        {"a waypoint where the sprite is", {{100, 200}, {100, 300}}, 1, {0}},
        {"a waypoint where the sprite is, one update on", {{100, 200}, {100, 300}}, 2, {0, 2}},
        {"no waypoint: start and end at once", {}, 0, {0, 4}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        PathEvents().clear();
        cAnimateSpriteWindow& mover = AddMover(100, 200, 3 * kSpeedOne);
        for (sWndPoint p : c.waypoints) mover.AddWaypoint(p.x, p.y);
        mover.Start();
        // Zero updates for the empty path shows that Start alone reports both the start and the
        // end. The 30 pixels of the first case take ten updates at speed 3, well within 40.
        for (int32_t update = 0; update < c.updates; ++update) mover.Update();
        EXPECT_EQ(PathEvents(), c.events);
        mRoot->RemoveChild(&mover);
    }
}

TEST_F(SpriteWindowTest, ASlowMoverKeepsItsFractionAndArrivesInEveryDirection) {
    // Half a pixel per update, towards each corner.
    const sWndPoint targets[] = {{110, 210}, {90, 190}, {110, 190}, {90, 210}};
    // A position cut to whole pixels after each update would lose the half pixel every time and
    // never arrive. The four signs catch rounding that favours one direction.
    for (sWndPoint target : targets) {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
        PathEvents().clear();
        cAnimateSpriteWindow& mover = AddMover(100, 200, kSpeedOne / 2);
        mover.AddWaypoint(target.x, target.y);
        mover.Start();
        // The diagonal is about 14.1 pixels, some 28 updates at half a pixel, so 40 leaves room
        // while still ending a mover that never arrives.
        for (int32_t update = 0; update < 40 && mover.IsRunning(); ++update) mover.Update();
        EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 4}));
        EXPECT_EQ(SpriteAt(mover), target);
        mRoot->RemoveChild(&mover);
    }
}

TEST_F(SpriteWindowTest, APathRunAgainStartsFromItsFirstWaypoint) {
    cAnimateSpriteWindow& mover = AddMover(100, 200, 5 * kSpeedOne);
    mover.AddWaypoint(120, 200);
    mover.AddWaypoint(120, 220);
    mover.Start();
    for (int32_t update = 0; update < 20 && mover.IsRunning(); ++update) mover.Update();
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 2, 4}));
    PathEvents().clear();
    // Start goes back to the first waypoint but leaves the sprite where it is and keeps the list,
    // so the second run begins at (120, 220), not at (100, 200).
    mover.Start();
    mover.Update();
    // From (120, 220) towards (120, 200) again.
    EXPECT_EQ(SpriteAt(mover), (sWndPoint{120, 215}));
    for (int32_t update = 0; update < 20 && mover.IsRunning(); ++update) mover.Update();
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(SpriteAt(mover), (sWndPoint{120, 220}));
}

// The update that reaches the last waypoint leaves the snap there for the
// next; an owner on its own timing may start again in between.
TEST_F(SpriteWindowTest, StartingAgainBeforeTheSnapToTheLastWaypointRunsThePathAfresh) {
    cAnimateSpriteWindow& mover = AddMover(100, 200, 5 * kSpeedOne);
    mover.AddWaypoint(105, 200);
    mover.Start();
    mover.Update();
    // The index already points past the only waypoint although the end has not been reported; this
    // is the state in which the restart happens.
    ASSERT_EQ(mover.CurrentWaypoint(), 1u);
    mover.Start();
    EXPECT_EQ(mover.CurrentWaypoint(), 0u);
    // At the waypoint already: reached again, then snapped and finished once.
    mover.Update();
    mover.Update();
    // The second 0 is the restart. The interrupted run never reports its end, so there is a single
    // 4.
    EXPECT_EQ(PathEvents(), (std::vector<uint32_t>{0, 0, 4}));
    EXPECT_FALSE(mover.IsRunning());
    EXPECT_EQ(SpriteAt(mover), (sWndPoint{105, 200}));
}

TEST_F(SpriteWindowTest, AMoverHoldsFiveWaypoints) {
    cAnimateSpriteWindow& mover = AddMover(0, 0, kSpeedOne);
    for (int16_t i = 0; i < 5; ++i) EXPECT_TRUE(mover.AddWaypoint(i, i));
    // A sixth waypoint is refused with false, and the five already stored stay as they are.
    EXPECT_FALSE(mover.AddWaypoint(9, 9));
    EXPECT_EQ(mover.WaypointCount(), 5u);
}

TEST_F(SpriteWindowTest, AFollowerKeepsItsOffsetFromTheMover) {
    cAnimateSpriteWindow& mover = AddMover(100, 200, 5 * kSpeedOne);
    const uint8_t followerId = mRoot->AddSpriteWindow(&kNarrowPiece, 130, 190, 3, 16, 16, 0);
    cSpriteWindow* follower = static_cast<cSpriteWindow*>(mRoot->GetChildById(followerId));
    mover.SetFollower(follower);
    // The value passed is the follower's own starting position, not its distance from the mover.
    // The mover's travel is added to it: after one step of 5 the follower stands at 130 + 5 = 135,
    // and after the full 20 at 150.
    mover.SetFollowerOffset(130, 190);
    mover.AddWaypoint(120, 200);
    mover.Start();
    mover.Update();
    EXPECT_EQ(SpriteAt(*follower), (sWndPoint{135, 190}));
    for (int32_t update = 0; update < 4; ++update) mover.Update();
    EXPECT_EQ(SpriteAt(*follower), (sWndPoint{150, 190}));
}

TEST_F(SpriteWindowTest, ASpriteWindowPlacedByItsOwnerStaysWhenItsParentMoves) {
    auto* box = new cContainerWnd(20, mRoot.get(), 100, 100, 200, 200, 4, true);
    ASSERT_TRUE(box->Init());
    ASSERT_EQ(mRoot->AddOwnedChild(box), 20);
    // Both windows start at (10, 10) inside the box at (100, 100), so their sprites stand at (110,
    // 110); only the flag set below makes them differ.
    const uint8_t placedId = box->AddSpriteWindow(&kPiece, 10, 10, 3, 40, 40, 0);
    const uint8_t ownId = box->AddSpriteWindow(&kPiece, 10, 10, 3, 40, 40, 0);
    auto* placed = static_cast<cSpriteWindow*>(box->GetChildById(placedId));
    auto* own = static_cast<cSpriteWindow*>(box->GetChildById(ownId));
    EXPECT_EQ(SpriteAt(*placed), (sWndPoint{110, 110}));
    // With this off, moving a parent no longer rewrites the sprite's position, and whoever cleared
    // it has to place the sprite.
    own->mAutoPlace = 0;
    own->GetSprite()->SetPosition(500, 500);
    box->SetPosition(200, 150);
    EXPECT_EQ(SpriteAt(*placed), (sWndPoint{210, 160}));
    EXPECT_EQ(SpriteAt(*own), (sWndPoint{500, 500}));
}

TEST_F(SpriteWindowTest, ADraggedPieceIsKeptFurtherInsideTheBoundsWhenNarrow) {
    struct sCase {
        const sSpriteFrame* frame;
        sWndPoint kept;  // after a drag far to the top left
    };
    // Half the width outside the bounds, less 10 for a piece under 20 wide.
    const sCase cases[] = {{&kNarrowPiece, {50 + 10 - 8, 40 + 10 - 8}}, {&kWidePiece, {50 - 10, 40 - 10}}};
    // The finger's move would put the corner at (0, 0), so both axes are clamped. At 16 wide the
    // limit is 50 + 10 - 8 = 52 and 40 + 10 - 8 = 42; at 20 wide it is 50 - 10 = 40 and 40 - 10 =
    // 30.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.frame->width);
        DragEvents().clear();
        cInteractiveSpriteWindow& piece = AddPiece(300, 300, *c.frame);
        piece.SetBounds(50, 40, 900, 700);
        Press(1, 305, 305);
        Frame();
        Move(1, 5, 5);
        Frame();
        EXPECT_EQ(piece.SpritePosition(), c.kept);
        EXPECT_EQ(SpriteAt(piece), c.kept);
        EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 1}));
        Lift(1, 5, 5);
        Frame();
        mRoot->RemoveChild(&piece);
        // The next case presses with touch id 1 again, so the state is cleared to make that a new
        // touch.
        TouchState().Reset();
    }
}

TEST_F(SpriteWindowTest, AMissedDropReturnsAfterTenUpdatesUnlessTouchedMeanwhile) {
    cInteractiveSpriteWindow& piece = AddPiece(100, 100);
    Press(1, 110, 110);
    Frame();
    EXPECT_EQ(mApp.DragOwnerId(), piece.Id());
    Move(1, 210, 160);
    Frame();
    // The grab was 10 pixels inside the corner on both axes and that distance is kept: 210 - 10 =
    // 200 and 160 - 10 = 150.
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{200, 150}));
    Lift(1, 210, 160);
    Frame();
    // The lift's own frame is the first of the ten updates.
    EXPECT_EQ(mApp.DragOwnerId(), Gui::cPdaApp::kNoDragOwner);
    // Updates two to nine: the piece waits where it was dropped, and only the tenth, below, sends
    // it home with code 2.
    for (int32_t update = 2; update < 10; ++update) Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{200, 150}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 1}));
    Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{100, 100}));
    EXPECT_EQ(SpriteAt(piece), (sWndPoint{100, 100}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FALSE(piece.IsDragging());

    // Again, and a touch three updates after the drop takes the piece where
    // the finger holds it, at the grab's distance.
    DragEvents().clear();
    Press(1, 110, 110);
    Frame();
    Move(1, 210, 160);
    Frame();
    Lift(1, 210, 160);
    Frame();
    Frame();
    Frame();
    // The piece covers (200, 150) to (240, 190), so this touch lands outside it and still takes it
    // over. The old grab distance of 10 applies, which puts the corner at (240, 240).
    Press(2, 250, 250);
    Frame();
    EXPECT_EQ(piece.ReturnTimer(), 0);
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{240, 240}));
    // Twice the return delay, to show that the touch cancelled the return instead of postponing
    // it. No second 0 is logged for the takeover.
    for (int32_t update = 0; update < 20; ++update) Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{240, 240}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 1}));
}

TEST_F(SpriteWindowTest, DroppingOnTheTargetReachesItAndOnlyOnePieceIsDraggedAtATime) {
    cInteractiveSpriteWindow& first = AddPiece(100, 100);
    cInteractiveSpriteWindow& second = AddPiece(100, 100);
    Press(1, 110, 110);
    Frame();
    // Both lie under the finger; the first entry took it.
    EXPECT_TRUE(first.IsDragging());
    EXPECT_FALSE(second.IsDragging());
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0}));
    // The corner goes to (598, 602), already inside the target zone, but AddPiece leaves snapping
    // during the drag off, so this frame logs only a move and the target is reached on the lift.
    Move(1, 608, 612);
    Frame();
    EXPECT_EQ(second.SpritePosition(), (sWndPoint{100, 100}));
    Lift(1, 608, 612);
    Frame();
    // Dropped at (598, 602), inside the target's 5 pixels.
    EXPECT_EQ(first.SpritePosition(), (sWndPoint{600, 600}));
    EXPECT_FALSE(first.IsDragging());
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(mApp.DragOwnerId(), Gui::cPdaApp::kNoDragOwner);
}

TEST_F(SpriteWindowTest, ReachingTheTargetZoneWhileDraggingEndsTheDragWithSnapOn) {
    cInteractiveSpriteWindow& piece = AddPiece(100, 100);
    // Zero turns snapping during the drag on; the flag is worded as a negative.
    piece.mNoTargetSnap = 0;
    Press(1, 110, 110);
    Frame();
    // The corner would be (604, 596), 4 pixels off on both axes and so within the 5 allowed. The
    // piece snaps while the finger is still down, and 3 is logged in place of a move.
    Move(1, 614, 606);
    Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{600, 600}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{0, 3}));
    // The lift hands the app's drag back although the drag had ended.
    Lift(1, 614, 606);
    Frame();
    EXPECT_EQ(mApp.DragOwnerId(), Gui::cPdaApp::kNoDragOwner);
}

TEST_F(SpriteWindowTest, ASlidingPieceNeverMovesBackButStillReportsTheMove) {
    const uint8_t id = mRoot->AddInteractiveSpriteWindow(100, 100, 40, 40, &kPiece, 0, 3);
    cInteractiveSpriteWindow& piece = *mRoot->GetInteractiveSpriteWindowById(id);
    piece.SetupSlideToTarget(10, 10, 0, 0, 300, 100, &RecordDrag, true, true, kLayer);
    // Only the move code is registered, which is why no grab event appears in the lists below.
    piece.SetCallback(Gui::cInteractiveSpriteWindow::kDragMoved, &RecordDrag);
    Press(1, 120, 120);
    Frame();
    Move(1, 140, 130);
    Frame();
    // Held 20 pixels from its corner, projected onto the line y = 100.
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{120, 100}));
    // The corner would be at (110, 105), which projects to x = 110, behind the 120 already
    // reached. The piece holds its place, but the move callback still fires.
    Move(1, 130, 125);
    Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{120, 100}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{1, 1}));
    // A finger off the piece moves nothing and still reports.
    Move(1, 400, 125);
    Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{120, 100}));
    EXPECT_EQ(DragEvents(), (std::vector<uint32_t>{1, 1, 1}));
    // Without forward-only it goes back.
    piece.mForwardOnly = 0;
    // 135 less the grab distance of 20 gives 115, five pixels back, and this time the piece
    // follows.
    Move(1, 135, 120);
    Frame();
    EXPECT_EQ(piece.SpritePosition(), (sWndPoint{115, 100}));
}

TEST_F(SpriteWindowTest, ProjectOnSegment) {
    struct sCase {
        const char* name;
        sWndPoint a, b, p, expected;
    };
    const sCase cases[] = {
        {"on the line", {0, 0}, {100, 0}, {40, 30}, {40, 0}},
        {"before the start", {0, 0}, {100, 0}, {-20, 5}, {0, 0}},
        {"past the end", {0, 0}, {100, 0}, {130, -5}, {100, 0}},
        // 25 pixels along each axis, less the 4.12 direction's rounding.
        {"diagonal", {10, 10}, {110, 110}, {60, 10}, {34, 34}},
        {"a segment of no length", {50, 60}, {50, 60}, {80, 90}, {50, 60}},
    };
    // Points beyond either end are held at that end. When both ends coincide there is no direction
    // to project along, and the result is the start point.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixed = [](sWndPoint p) { return sFixedVector{p.x * 4096, p.y * 4096, 0}; };
        sFixedVector out{};
        cInteractiveSpriteWindow::ProjectOnSegment(fixed(c.a), fixed(c.b), fixed(c.p), out);
        // The shift rounds down, which shows in the diagonal case: 1/sqrt(2) is stored as 2896 /
        // 4096, so 50 pixels project to about 24.99 on each axis, and 34.99 becomes 34 instead of
        // 35.
        EXPECT_EQ((sWndPoint{static_cast<int16_t>(out.x >> 12), static_cast<int16_t>(out.y >> 12)}), c.expected);
    }
}

}  // namespace
