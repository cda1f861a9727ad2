// The map app's start, its view under drags, flicks and the controller
// stick, the zone name under the view centre, the crosshair and the
// keyboard-pad block it holds while open.

#include <vector>

#include "engine/core/Game.h"
#include "engine/core/Zones.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/Hud.h"
#include "gui/window/WidgetBar.h"
#include "platform/base/Clock.h"
#include "tests/engine/core/ZoneRecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

using Gui::cMapApp;

// A resource queued to keep the resource thread busy.
class cQueuedResource : public cResource {};

// The tests share one Radar(), which holds the view origin, fade and mode, so each test sets the
// origin it needs after the map is running and reads the movement back from there. Touches go in
// through TouchState() and take effect in the next Frame.
class MapAppTest : public cMapAppTest {
protected:
    void TearDown() override {
        Game().SetPaused(false, false);
        cMapAppTest::TearDown();
    }

    // A one-finger drag from one point to another in equal steps of a frame
    // each; the finger stays down.
    static void Drag(cMapApp& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t steps) {
        // The touch-down gets a frame of its own, so the first move is measured from a settled
        // start point.
        TouchState().OnTouchBegin(1, x0, y0);
        Frame(map);
        for (int32_t i = 1; i <= steps; ++i) {
            // Multiplying before dividing keeps the rounding from adding up and lands the last
            // step exactly on the end point: 300 to 260 in 5 steps gives 292, 284, 276, 268, 260.
            TouchState().OnTouchMove(1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            Frame(map);
        }
    }
    static void Lift(cMapApp& map, int32_t x, int32_t y) {
        TouchState().OnTouchEnd(1, x, y);
        Frame(map);
    }
    static void SetOrigin(int32_t x, int32_t y) { Radar().SetViewOrigin(x, y); }
};

TEST_F(MapAppTest, TheScreenIsBuiltOnTheTwentyFirstLoadingStepAndFadesInOverTenFrames) {
    cMapApp& map = OpenMap();
    EXPECT_TRUE(IsKeyboardPadBlocked()) << "the map wants touches from Init on";
    EXPECT_EQ(map.StartStep(), cMapApp::kStepWaiting);
    // This first call only moves the start from waiting to loading, so it is not among the 21
    // counted below.
    map.OnStart();
    ASSERT_EQ(map.StartStep(), cMapApp::kStepLoading);
    int32_t calls = 0;
    while (!map.IsScreenBuilt() && calls < 100) {
        map.OnStart();
        ++calls;
        EXPECT_EQ(Radar().Fade(), 0.0f);
    }
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(map.StartStep(), cMapApp::kStepFading);
    EXPECT_EQ(map.ViewRect().x, 0);
    EXPECT_EQ(map.ViewRect().y, 32);
    EXPECT_EQ(map.ViewRect().w, 480);
    EXPECT_EQ(map.ViewRect().h, 264);
    ASSERT_NE(map.WidgetBar(), nullptr);
    EXPECT_EQ(map.WidgetBar()->TabCount(), 4u);

    int32_t fadeFrames = 0;
    float last = 0.0f;
    while (map.State() != cMapApp::kRunning && fadeFrames < 100) {
        map.OnStart();
        ++fadeFrames;
        // With last starting at 0, the strict comparison demands that every fade step, the first
        // included, raises the fade.
        EXPECT_GT(Radar().Fade(), last);
        last = Radar().Fade();
    }
    EXPECT_EQ(fadeFrames, 10);
    EXPECT_EQ(Radar().Fade(), 1.0f);

    Open(Gui::cPda::kHudAppId);
    EXPECT_FALSE(IsKeyboardPadBlocked()) << "DeInit gives the block back";
}

TEST_F(MapAppTest, TheScreenWaitsWhileTheResourceThreadIsBusy) {
    cTestResourcePackage package({std::vector<uint8_t>(16, 0), std::vector<uint8_t>(64, 7)});
    ASSERT_TRUE(package.IsOpen());
    cMapApp& map = OpenMap();
    map.OnStart();
    ASSERT_EQ(map.StartStep(), cMapApp::kStepLoading);
    // The load is handed a raw pointer into this vector, so it has to keep its size and stay alive
    // until the package is flushed.
    std::vector<uint8_t> buffer(package.Manager().GetResourceSize(1));
    // The manager owns the resource from here.
    ASSERT_TRUE(package.Manager().QueueLoad(1, new cQueuedResource(), buffer.data(),
                                            static_cast<uint32_t>(buffer.size()), 0));
    ASSERT_TRUE(ResourceManager().IsBusy());
    // Forty steps are well past the 21 an idle start takes. The delay has run down to 0 by then,
    // so only the busy thread can still be holding the screen back.
    for (int32_t i = 0; i < 40; ++i) map.OnStart();
    EXPECT_FALSE(map.IsScreenBuilt());
    EXPECT_EQ(map.StartDelay(), 0);
    package.Flush();
    map.OnStart();
    EXPECT_TRUE(map.IsScreenBuilt()) << "built on the first step the thread is idle";
    Open(Gui::cPda::kHudAppId);
    package.DestroyResources();
}

TEST_F(MapAppTest, WithTheKeyboardPadSettingOnTheOpenMapStillTakesTouches) {
    // Set before the map opens, so that Init already meets the setting switched on.
    SetKeyboardPadSetting(true);
    cMapApp& map = OpenRunningMap();
    EXPECT_TRUE(IsKeyboardPadBlocked()) << "the open map keeps the keys from standing in for the touches";
    SetOrigin(1000, 800);
    Drag(map, 300, 150, 260, 150, 4);
    // The view moves against the finger: 40 pixels to the left raises the origin from 1000 to
    // 1040.
    EXPECT_EQ(Radar().ViewOriginX(), 1040) << "a mouse drag moves the view";
    Lift(map, 260, 150);
    Open(Gui::cPda::kHudAppId);
    // Neither map fixture's TearDown resets this setting, so the test puts it back itself.
    SetKeyboardPadSetting(false);
}

TEST_F(MapAppTest, DragsStopAtTheOriginLimits) {
    // dx and dy are the finger's travel per stroke, and the origin goes the other way. Three
    // strokes would overshoot each limit: "far left" would reach 300 - 600 = -300 but stops at
    // 240, and "far down" would reach 1600 + 360 = 1960 but stops at 1650.
    const struct {
        const char* what;
        bool controller;
        int32_t startX, startY;
        int32_t dx, dy;
        int32_t endX, endY;
    } cases[] = {
        {"far left", false, 300, 800, 200, 0, 240, 800},
        {"far right", false, 1600, 800, -200, 0, 1700, 800},
        {"far right with a controller", true, 1900, 800, -200, 0, 2100, 800},
        {"far up", false, 1000, 60, 0, 120, 1000, 20},
        {"far down", false, 1000, 1600, 0, -120, 1000, 1650},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMapApp& map = OpenRunningMap();
        // The right limit depends on this flag, 1700 without a controller and 2100 with one, so it
        // is set before the first drag frame.
        GetGameControllerState().inUse = c.controller ? 1 : 0;
        SetOrigin(c.startX, c.startY);
        // Several strokes, each inside the view.
        for (int32_t stroke = 0; stroke < 3; ++stroke) {
            // Centring the stroke on (240, 160) keeps both ends inside the view: a dx of 200 runs
            // from x 140 to 340, a dy of 120 from y 100 to 220.
            Drag(map, 240 - c.dx / 2, 160 - c.dy / 2, 240 + c.dx / 2, 160 + c.dy / 2, 10);
            map.Update();  // no touch moved: no further drag step
            Lift(map, 240 + c.dx / 2, 160 + c.dy / 2);
            // A 200-pixel stroke in 10 steps leaves at most 20 pixels a frame. Losing a quarter
            // every third frame, that falls below one pixel after 11 cuts, some 33 frames, so 60
            // are enough.
            for (int32_t i = 0; i < 60; ++i) Frame(map);  // let the flick run out
        }
        EXPECT_EQ(Radar().ViewOriginX(), c.endX);
        EXPECT_EQ(Radar().ViewOriginY(), c.endY);
        GetGameControllerState() = {};
        Open(Gui::cPda::kHudAppId);
    }
}

TEST_F(MapAppTest, AFlickKeepsTheLastDragStepAndSlowsByAQuarterEveryThreeFrames) {
    cMapApp& map = OpenRunningMap();
    SetOrigin(1000, 800);
    Drag(map, 300, 150, 260, 150, 5);  // 8 pixels a frame to the left
    // Speeds are fixed point with 4096 to the pixel, and positive here because the origin grows.
    EXPECT_EQ(map.DragStepX(), 8 * 4096);
    EXPECT_EQ(Radar().ViewOriginX(), 1040);
    TouchState().OnTouchEnd(1, 260, 150);
    AdvanceFrameCounter();
    TouchState().Update();
    map.Update();
    // The release frame stepped the momentum once already.
    std::vector<int32_t> speeds{map.Momentum().VelocityX()};
    std::vector<uint32_t> frames{FrameCounter()};
    int32_t x = Radar().ViewOriginX();
    for (int32_t i = 0; i < 60 && map.Momentum().VelocityX() != 0; ++i) {
        Frame(map);
        // The speed is read after the frame, so this also pins the order: the momentum is cut
        // first and then moves the view. Only whole pixels count; 18432 is 4.5 pixels and moves
        // the view by 4.
        EXPECT_EQ(Radar().ViewOriginX() - x, map.Momentum().VelocityX() >> 12);
        x = Radar().ViewOriginX();
        speeds.push_back(map.Momentum().VelocityX());
        frames.push_back(FrameCounter());
    }
    // Which of the two it is depends on whether the release fell on a frame divisible by 3, where
    // the first cut is already made.
    EXPECT_TRUE(speeds.front() == 8 * 4096 || speeds.front() == 6 * 4096) << speeds.front();
    for (size_t i = 1; i < speeds.size(); ++i) {
        const int32_t before = speeds[i - 1];
        // From 8 pixels a frame the speeds run 32768, 24576, 18432, 13824, 10368, 7776, 5832,
        // 4374, 3280. The last is under 4096, so the next frame drops it to 0 whatever its number.
        if (before < 4096) {
            EXPECT_EQ(speeds[i], 0);
        } else if (frames[i] % 3 == 0) {
            EXPECT_EQ(speeds[i], before * 3 / 4) << "frame " << frames[i];
        } else {
            EXPECT_EQ(speeds[i], before) << "frame " << frames[i];
        }
    }
    EXPECT_EQ(speeds.back(), 0) << "it ends below one pixel a frame";
    Lift(map, 260, 150);
}

TEST_F(MapAppTest, TheStickPushedDiagonallyMovesTheViewTenAcrossAndFiveDown) {
    cMapApp& map = OpenRunningMap();
    GetGameControllerState().inUse = 1;
    GetGameControllerState().leftStickX = 2458;  // 0.6
    GetGameControllerState().leftStickY = 2458;
    SetOrigin(1000, 800);
    int32_t moved = 0;
    for (int32_t i = 0; i < 6; ++i) {
        // The origin is read anew each pass, so the shorter move of a decay frame does not spoil
        // the next comparison.
        const int32_t x = Radar().ViewOriginX();
        const int32_t y = Radar().ViewOriginY();
        AdvanceFrameCounter();
        // On the momentum's decay frames the set speed is cut before it moves.
        if (FrameCounter() % 3 == 0) {
            TouchState().Update();
            map.Update();
            continue;
        }
        TouchState().Update();
        map.Update();
        EXPECT_EQ(Radar().ViewOriginX() - x, 10);
        EXPECT_EQ(Radar().ViewOriginY() - y, 5);
        ++moved;
    }
    // Six frames in a row hold two divisible by 3, which leaves four measured; this guards against
    // a loop that checked nothing.
    EXPECT_GE(moved, 3);
}

TEST_F(MapAppTest, WhileAListIsOpenDraggingDoesNothing) {
    cMapApp& map = OpenRunningMap();
    SetOrigin(1000, 800);
    map.FillMarkerList();
    ASSERT_NE(map.ListShown(), 0);
    Drag(map, 300, 150, 200, 150, 5);
    EXPECT_EQ(Radar().ViewOriginX(), 1000);
    // Asked while the finger is still down, so the answer cannot come from the release.
    EXPECT_FALSE(map.IsDragging());
    Lift(map, 200, 150);
}

TEST_F(MapAppTest, TheZoneNameFollowsTheZoneUnderTheViewCentre) {
    ASSERT_TRUE(NavigationZones().LoadFromBytes(zone_bytes::ZoneBytes({{"HARBOUR", -20, -20, 20, 20}})));
    // The name has to match the record loaded above; 501 is the id the map then reports for that
    // zone.
    NavigationZones().SetByName("HARBOUR", 501, 0, 0);
    cMapApp& map = OpenRunningMap();
    // World (0, 0) lies at map pixel (1416, 1008): the centre of origin (1176, 848).
    SetOrigin(1176, 848);
    Frame(map);
    EXPECT_EQ(map.ViewCentre().x, 0);
    EXPECT_EQ(map.ViewCentre().y, 0);
    EXPECT_EQ(map.ZoneId(), 501);
    // The centre is now map pixel (540, 260), far from the zone around (1416, 1008), so both the
    // id and the name sprite must go.
    SetOrigin(300, 100);
    Frame(map);
    EXPECT_EQ(map.ZoneId(), 0);
    EXPECT_EQ(map.ZoneNameSprite(), nullptr);
    NavigationZones().Clear();
}

TEST_F(MapAppTest, TheCrosshairShowsOneAndAHalfSecondsAfterInitOnlyWithAController) {
    cMapApp& map = OpenRunningMap();
    const double now = GetClockSeconds();
    const struct {
        const char* what;
        bool controller;
        double openedAgo;
        bool shown;
    } cases[] = {
        {"just opened", true, 0.0, false},
        {"after 1.4 s", true, 1.4, false},
        {"after 1.6 s", true, 1.6, true},
        {"without a controller", false, 5.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GetGameControllerState().inUse = c.controller ? 1 : 0;
        // Moving the open time back stands in for waiting. The clock keeps running, so the cases
        // near the limit stay 0.1 s clear of 1.5 s.
        map.SetOpenTime(now - c.openedAgo);
        EXPECT_EQ(map.IsCrosshairShown(), c.shown);
    }
    map.SetOpenTime(GetClockSeconds() - 1.6);
    // 1.6 s is 0.1 s into the quarter-second fade, 0.1 / 0.25 = 0.4. The last case left the
    // controller off, so the alpha follows from the time alone.
    EXPECT_NEAR(map.CrosshairAlpha(), 0.4f, 0.05f) << "it fades in over a quarter second";
    map.SetOpenTime(GetClockSeconds() - 3.0);
    // Without a cap, 1.5 s into the fade would give 6.
    EXPECT_EQ(map.CrosshairAlpha(), 1.0f);
    GetGameControllerState() = {};
}

TEST_F(MapAppTest, TheMapDrawsThroughTheRadarsPdaMapMode) {
    OpenMap();
    EXPECT_TRUE(Radar().IsStarted());
    EXPECT_EQ(Radar().Mode(), Gui::cRadar::kModePdaMap);
    Open(Gui::cPda::kHudAppId);
    // The HUD may run the radar in a mode of its own, so only the pair of started and PDA map mode
    // is ruled out.
    EXPECT_FALSE(Radar().IsStarted() && Radar().Mode() == Gui::cRadar::kModePdaMap);
}

}  // namespace
