/*
 * Drives pointer events, wheel steps and frames through an in-process app, then checks which tap
 * handlers ran, how far scroll views and pages moved, and when timers fired. Send hands an event
 * to the app, and the outcome is read from a controller shared with the view, from recorded
 * handler calls or from a keyed node's rectangle. The tests supply the time themselves, on pointer
 * events and to Frame, so no result depends on a real clock.
 */
#include <gtest/gtest.h>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "tests/platform/host/vellum/ToolkitHarness.h"

namespace {

using GestureTest = cToolkitTest;

// Pointer id 1 is used throughout, so a Down, its Moves and its Up form one gesture. The default
// time of 0.0 will do where speed plays no part; the paging test passes its own times.
void Send(cAppInstance& app, ePointerKind kind, sPoint at, double time = 0.0, sPoint scroll = {}) {
    app.Pointer({kind, 1, at, scroll, time});
}

// A scroll view over a tall column whose first block counts taps.
struct sScrollFixture {
    std::shared_ptr<cScrollController> scroll = std::make_shared<cScrollController>();
    std::vector<std::string> events;

    tView Make() {
        // The handlers capture this, so the fixture has to stay at one address while the app can
        // still call them.
        sTapHandlers handlers;
        handlers.onTapDown = [this] { events.push_back("down"); };
        handlers.onTapCancel = [this] { events.push_back("cancel"); };
        handlers.onTap = [this] { events.push_back("tap"); };
        // The column is 50 + 250 = 300 high, which in a window 100 high leaves offsets from 0 to
        // 200.
        return ScrollView(eAxis::Vertical,
                          Column({Keyed("button", GestureArea(handlers, SizedBox(200, 50, Box(sDecoration::Filled(kWhite))))),
                                  SizedBox(200, 250)}),
                          scroll);
    }
};

TEST_F(GestureTest, ATapStaysATapWithinTheSlop) {
    auto app = Start(200, 100);
    sScrollFixture fixture;
    app->Run(fixture.Make());
    Send(*app, ePointerKind::Down, {50, 20});
    Send(*app, ePointerKind::Move, {50, 20 + cPointerRouter::kSlop - 1});
    Send(*app, ePointerKind::Up, {50, 20 + cPointerRouter::kSlop - 1});
    EXPECT_EQ(fixture.events, (std::vector<std::string>{"down", "tap"}));
    EXPECT_EQ(fixture.scroll->Offset(), 0);
}

TEST_F(GestureTest, ADragBeyondTheSlopScrollsAndCancelsTheTap) {
    auto app = Start(200, 100);
    sScrollFixture fixture;
    app->Run(fixture.Make());
    Send(*app, ePointerKind::Down, {50, 40});
    Send(*app, ePointerKind::Move, {50, 10});
    EXPECT_EQ(fixture.events, (std::vector<std::string>{"down", "cancel"}));
    // The full 30 from y 40 to y 10 is scrolled; the slop is not taken off.
    EXPECT_EQ(fixture.scroll->Offset(), 30);
    Send(*app, ePointerKind::Move, {50, -500});
    Send(*app, ePointerKind::Up, {50, -500});
    EXPECT_EQ(fixture.scroll->Offset(), 200) << "clamped to the content's end";
    EXPECT_EQ(RectOf(*app, "button").y, -200);
    // Still two events: letting go after a drag adds no tap.
    EXPECT_EQ(fixture.events.size(), 2u);

    // The wheel scrolls back, clamped at the top.
    Send(*app, ePointerKind::Wheel, {50, 50}, 0.0, {0, -120});
    EXPECT_EQ(fixture.scroll->Offset(), 80);
    Send(*app, ePointerKind::Wheel, {50, 50}, 0.0, {0, -500});
    EXPECT_EQ(fixture.scroll->Offset(), 0);
}

TEST_F(GestureTest, PointersThroughEmptyRoomReachWhatLiesBelow) {
    auto app = Start(200, 100);
    int below = 0;
    int above = 0;
    app->Run(Stack({GestureArea({[&] { ++below; }, {}, {}, {}}, Box(sDecoration::Filled(kBlack))),
                    Align(sAlignment::TopLeft(), GestureArea({[&] { ++above; }, {}, {}, {}},
                                                             SizedBox(20, 20, Box(sDecoration::Filled(kWhite)))))},
                   sAlignment::TopLeft(), true));
    Send(*app, ePointerKind::Down, {10, 10});
    Send(*app, ePointerKind::Up, {10, 10});
    // This press misses the 20 by 20 area and lands on the lower one, but Cancel ends it without a
    // tap. Only the full press after it brings below to 1.
    Send(*app, ePointerKind::Down, {100, 50});
    Send(*app, ePointerKind::Cancel, {100, 50});
    Send(*app, ePointerKind::Down, {100, 50});
    Send(*app, ePointerKind::Up, {100, 50});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(GestureTest, APageViewSettlesOnTheNearestPageOrFlings) {
    auto app = Start(200, 100);
    auto pager = std::make_shared<cPageController>(*app);
    EXPECT_FALSE(pager->Page());
    app->Run(PageView(pager, {SizedBox(0, 0), SizedBox(0, 0), SizedBox(0, 0)}));
    EXPECT_EQ(pager->Page(), 0.0);

    // A slow drag of 0.4 pages settles back; past half a page it goes on.
    Send(*app, ePointerKind::Down, {150, 50}, 0.0);
    // 80 pixels of a 200 pixel page make 0.4. The pointer then rests until 2.0, so the release has
    // no speed to fling with.
    Send(*app, ePointerKind::Move, {70, 50}, 1.0);
    EXPECT_DOUBLE_EQ(*pager->Page(), 0.4);
    Send(*app, ePointerKind::Up, {70, 50}, 2.0);
    app->Frame(1.0);
    EXPECT_DOUBLE_EQ(*pager->Page(), 0.0);

    Send(*app, ePointerKind::Down, {150, 50}, 3.0);
    Send(*app, ePointerKind::Move, {130, 50}, 3.05);
    // The drag covers 40 pixels, just 0.2 of a page, so by distance alone it would settle back;
    // the speed carries it to page 1.
    Send(*app, ePointerKind::Up, {110, 50}, 3.1);  // 400 pixels a second
    app->Frame(3.0);
    app->Frame(5.0);
    EXPECT_DOUBLE_EQ(*pager->Page(), 1.0);

    pager->AnimateToPage(2, 0.3, Curves::kEase);
    // The animation runs from the frame at 5.0, so 5.15 is half of its 0.3 seconds and 5.5 is past
    // its end.
    app->Frame(5.15);
    EXPECT_GT(*pager->Page(), 1.0);
    EXPECT_LT(*pager->Page(), 2.0);
    app->Frame(5.5);
    EXPECT_DOUBLE_EQ(*pager->Page(), 2.0);
}

TEST_F(GestureTest, CurvesAndTimers) {
    EXPECT_NEAR(Curves::kLinear.Transform(0.3), 0.3, 1e-9);
    EXPECT_NEAR(Curves::kEaseInOut.Transform(0.5), 0.5, 1e-9);
    EXPECT_EQ(Curves::kEase.Transform(0.0), 0.0);
    EXPECT_EQ(Curves::kEase.Transform(1.0), 1.0);
    EXPECT_GT(Curves::kEaseOut.Transform(0.5), 0.5);
    EXPECT_LT(Curves::kEaseIn.Transform(0.5), 0.5);

    auto app = Start();
    std::vector<int> fired;
    app->AddTimer(0.2, [&] { fired.push_back(2); });
    const uint64_t cancelled = app->AddTimer(0.1, [&] { fired.push_back(0); });
    app->AddTimer(0.1, [&] {
        fired.push_back(1);
        // Even with no delay, a timer added while timers fire waits for the next frame, so the
        // list is {1} after 0.15. At 0.25 it is due ahead of the 0.2 timer, which puts 3 before 2.
        app->AddTimer(0.0, [&] { fired.push_back(3); });
    });
    app->CancelTimer(cancelled);
    app->Frame(0.15);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    app->Frame(0.25);
    EXPECT_EQ(fired, (std::vector<int>{1, 3, 2})) << "in due order";
}

}  // namespace
