// The route: an entity already inside the arrival circle reaches its point
// in the same frame, and points that all lie inside their circles pass one
// a frame (also looping, without end); a one-point route; turning back
// with and without loop; the backward wrap; a direction never set; waits
// at points (none without a table); a death, an empty entity and a point
// outside the list end the route without the end callback; an owner that
// lets go of the route or sends it elsewhere when told of a point; the
// unsticking manoeuvres; the markers; the owner's handles as waits held by
// the route.

#include "script/library/Route.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EventDispatcher.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// The mission that embeds the route and logs what it hears.
class cRouteOwner : public cScriptProcess<cRouteOwner, 10> {
public:
    // Only a reference to the route is kept, so the route has to exist whenever Point runs.
    explicit cRouteOwner(const cRoute& route) : mRoute(route) {}
    // currentPoint is read while the callback runs, before the route steps on, so the log holds
    // the index of the point just reached and not of the next one.
    void Point() { log += std::to_string(mRoute.currentPoint) + " "; }
    void Finished() { log += "end"; }
    std::string log;

private:
    const cRoute& mRoute;
};

class RouteTest : public cLibraryWorldTest {
protected:
    // The route is made first because the owner takes a reference to it. The two callbacks set
    // here stay with the route after it ends, which is why tests can start it several times
    // without setting them again.
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mRoute = std::make_unique<cRoute>();
        mOwner = std::make_unique<cRouteOwner>(*mRoute);
        mRoute->onPoint = mOwner->MakeCallback(MVK_SCRIPT_FN(cRouteOwner::Point));
        mRoute->onEnd = mOwner->MakeCallback(MVK_SCRIPT_FN(cRouteOwner::Finished));
        mRoute->arrivalRadius = Units(2);
        mRoute->waitAtPoints = 0;
        mRoute->direction = 1;
    }
    // The route goes first, while the owner whose callbacks it holds still exists; the world they
    // both run in goes last.
    void TearDown() override {
        mRoute.reset();
        mOwner.reset();
        cLibraryWorldTest::TearDown();
    }

    // One script frame in a fixed order: the counter moves on, events are delivered, processes
    // run, and deferred deletes come last. The counter has to advance first, since the route's
    // limit of one arrival a frame is what many tests here count.
    static void Frame() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
        ProcessLists().RunProcesses();
        ProcessLists().RunDeferredDeletes();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    // A walker standing at at, watched along points.
    cLibraryPed& Walk(const sFixedVector* points, int32_t count, const sFixedVector& at) {
        auto* walker = new cLibraryPed(at);
        mRoute->onFoot = 1;
        mRoute->ped = Ped(walker);
        mRoute->points = points;
        mRoute->pointCount = count;
        return *walker;
    }
    // SetState runs Update at once, so a first point whose circle already holds the entity is
    // reached before any Frame. currentPoint is left as it is; a test that starts a second run
    // must set it itself.
    void Start() {
        mRoute->running = 1;
        mRoute->ended = 0;
        mRoute->SetState(MVK_SCRIPT_FN(cRoute::Update));
    }

    std::unique_ptr<cRoute> mRoute;
    std::unique_ptr<cRouteOwner> mOwner;
};

// Fixed-point value with 4096 steps to the unit, so U(20.5) is 83968. The cast drops whatever is
// finer than a step.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// Three points far apart along y, and three inside one another's circles.
const std::array<sFixedVector, 3> kApart{{{0, U(20), 0}, {0, U(40), 0}, {0, U(60), 0}}};
// From the middle point the other two are 0.5 away, well within the radius of 2, so a walker
// standing there is inside all three circles. The points of kApart are 20 apart and their circles
// never overlap.
const std::array<sFixedVector, 3> kTogether{{{U(20), 0, 0}, {U(20.5), 0, 0}, {U(21), 0, 0}}};

TEST_F(RouteTest, AnEntityInsideTheCircleReachesThePointInTheSameFrame) {
    cLibraryPed& walker = Walk(kApart.data(), 3, kApart[0]);
    Start();
    EXPECT_EQ(mOwner->log, "0 ") << "reached at once";
    EXPECT_EQ(mRoute->currentPoint, 1);
    EXPECT_EQ(mRoute->previousPoint, 0);
    // The walker still stands at y 20 and the next point is at y 40, so ten idle frames must add
    // nothing to the log.
    Frames(10);
    EXPECT_EQ(mOwner->log, "0 ");
    walker.SetPosition(kApart[1]);
    Frames(2);
    EXPECT_EQ(mOwner->log, "0 1 ") << "entering the circle";
    walker.SetPosition(kApart[2]);
    Frames(2);
    EXPECT_EQ(mOwner->log, "0 1 2 end");
    EXPECT_EQ(mRoute->ended, 1);
    EXPECT_EQ(mRoute->running, 0);
    // Because End clears the handle, another run needs the walker assigned again, as Walk does.
    EXPECT_FALSE(mRoute->ped.IsValid()) << "the walker is let go";
    EXPECT_FALSE(mRoute->arrivalArea.IsValid());
    EXPECT_EQ(mRoute->CallbackCount(), 0);
}

TEST_F(RouteTest, PointsInsideTheirCirclesPassOneAFrame) {
    struct sCase {
        const char* name;
        uint8_t loop;
        uint8_t turnBack;
        int32_t direction;
        int32_t first;
        // Frames run after Start, which already reaches the first point itself. Forwards, Start
        // logs 0, frame one logs 1, and frame two logs 2 and the end; the rest show that nothing
        // follows.
        int32_t frames;
        const char* log;
    };
    const sCase cases[] = {
        {"forwards", 0, 0, 1, 0, 4, "0 1 2 end"},
        {"a direction never set goes forwards", 0, 0, 0, 0, 4, "0 1 2 end"},
        {"turn back without loop", 0, 1, 1, 0, 8, "0 1 2 2 1 0 end"},
        // Turning back reaches the same point again in the same frame.
        {"turn back with loop goes on", 1, 1, 1, 0, 9, "0 1 2 2 1 0 0 1 2 2 1 0 0 1 "},
        {"loop backwards wraps to the last", 1, 0, -1, 0, 6, "0 2 1 0 2 1 0 "},
        {"backwards to the end", 0, 0, -1, 2, 4, "2 1 0 end"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mOwner->log.clear();
        Walk(kTogether.data(), 3, kTogether[1]);
        mRoute->loop = c.loop;
        mRoute->turnBack = c.turnBack;
        // A run that turned back leaves this flag set, and without a loop the route turns only
        // once. Clearing it lets each case begin as a fresh outward trip.
        mRoute->turnedBack = 0;
        mRoute->direction = c.direction;
        mRoute->currentPoint = c.first;
        Start();
        Frames(c.frames);
        EXPECT_EQ(mOwner->log, c.log);
        // The looping cases are still running here and have to be stopped before the next case
        // changes the fields.
        mRoute->End();
        // The next run's first arrival is then not the second of a frame.
        Frame();
    }
}

TEST_F(RouteTest, ALoopOfPointsInsideTheirCirclesStepsOnePointAFrameForGood) {
    Walk(kTogether.data(), 3, kTogether[1]);
    mRoute->loop = 1;
    Start();
    EXPECT_EQ(mOwner->log, "0 ");
    for (int32_t frame = 1; frame <= 300; ++frame) {
        mOwner->log.clear();
        Frame();
        // Start took point 0, so frame 1 gives 1, frame 2 gives 2 and frame 3 wraps to 0. With the
        // log cleared before each frame, an exact match also proves that no frame reaches two
        // points.
        EXPECT_EQ(mOwner->log, std::to_string(frame % 3) + " ") << frame;
        // Once one step is wrong the later ones would be too, so the loop stops instead of
        // reporting up to 300 failures.
        if (HasFailure()) break;
    }
    EXPECT_EQ(mRoute->running, 1);
}

// An owner that sends the route round again from its end callback.
class cRestartingOwner : public cScriptProcess<cRestartingOwner, 10> {
public:
    cRestartingOwner(cRoute& route, cPed& walker) : mRoute(route), mWalker(walker) {}
    // Runs inside the route's own ending. All fields are put back before SetState, because the new
    // state may look at them immediately.
    void Finished() {
        ++ends;
        // End let the walker go.
        mRoute.ped = Ped(&mWalker);
        mRoute.currentPoint = 0;
        mRoute.running = 1;
        mRoute.ended = 0;
        mRoute.SetState(MVK_SCRIPT_FN(cRoute::Update));
    }
    int32_t ends = 0;

private:
    cRoute& mRoute;
    cPed& mWalker;
};

TEST_F(RouteTest, ARestartFromTheEndCallbackReachesItsFirstPointInTheNextFrame) {
    cLibraryPed& walker = Walk(kTogether.data(), 3, kTogether[1]);
    cRestartingOwner owner(*mRoute, walker);
    mRoute->onEnd = owner.MakeCallback(MVK_SCRIPT_FN(cRestartingOwner::Finished));
    Start();
    Frames(2);
    EXPECT_EQ(owner.ends, 1) << "points 0 and 1, then 2 and the end in the frame after";
    Frames(30);
    // The first end comes in frame 2. The new round may not reach point 0 in that same frame, so
    // it uses frames 3, 4 and 5, and the ends fall on frames 2, 5, 8 and so on to 32, which makes
    // eleven.
    EXPECT_EQ(owner.ends, 11) << "three points a round, one a frame, never all at once";
    // This route would restart itself without end, so it is stopped while the local owner still
    // exists.
    mRoute->End();
}

// An owner that, told of a point, lets go of its route or sends it to
// another point.
class cPointOwner : public cScriptProcess<cPointOwner, 10> {
public:
    // The reference is to the fixture's smart pointer itself and not to the route, so that Point
    // can destroy the route and the test can see the pointer become null.
    explicit cPointOwner(std::unique_ptr<cRoute>& route) : mRoute(route) {}
    void Point() {
        ++points;
        if (redirectTo < 0) {
            // The route is destroyed in the middle of its own callback. Nothing may use it
            // afterwards, neither this method, hence the return, nor the route code that made the
            // call.
            mRoute.reset();
            return;
        }
        // The route must notice that it was redirected and not step on from the point it had just
        // reached; otherwise the owner's choice would be overwritten.
        mRoute->currentPoint = redirectTo;
        mRoute->SetState(MVK_SCRIPT_FN(cRoute::Update));
    }
    void Finished() { ++ends; }
    int32_t redirectTo = -1;
    int32_t points = 0;
    int32_t ends = 0;

private:
    std::unique_ptr<cRoute>& mRoute;
};

TEST_F(RouteTest, TheOwnerMayLetGoOfTheRouteOrSendItElsewhereWhenToldOfAPoint) {
    for (const int32_t redirectTo : {-1, 2}) {
        SCOPED_TRACE(redirectTo < 0 ? "let go" : "sent to the last point");
        // The first pass destroys the route from SetUp, so the second needs a new one. The radius,
        // direction and callbacks set in SetUp went with it and are set again below.
        if (mRoute == nullptr) mRoute = std::make_unique<cRoute>();
        cPointOwner owner(mRoute);
        owner.redirectTo = redirectTo;
        mRoute->arrivalRadius = Units(2);
        mRoute->direction = 1;
        Walk(kApart.data(), 3, kApart[0]);
        mRoute->onPoint = owner.MakeCallback(MVK_SCRIPT_FN(cPointOwner::Point));
        mRoute->onEnd = owner.MakeCallback(MVK_SCRIPT_FN(cPointOwner::Finished));
        Start();
        Frames(3);
        // The walker stays at y 20 while the new target is at y 60, so one call is all that can
        // come, in both passes.
        EXPECT_EQ(owner.points, 1);
        EXPECT_EQ(owner.ends, 0);
        if (redirectTo < 0) {
            EXPECT_EQ(mRoute, nullptr);
            continue;
        }
        EXPECT_EQ(mRoute->currentPoint, 2) << "the owner's point stands";
        EXPECT_EQ(mRoute->running, 1);
        mRoute->End();
    }
}

TEST_F(RouteTest, AOnePointRouteFinishesWhenItsPointIsReached) {
    // The walker starts at the origin, 20 units from the only point, so the empty log after five
    // frames shows that being the last point is not enough to finish.
    cLibraryPed& walker = Walk(kApart.data(), 1, {});
    Start();
    Frames(5);
    EXPECT_EQ(mOwner->log, "");
    walker.SetPosition(kApart[0]);
    Frames(2);
    EXPECT_EQ(mOwner->log, "0 end");
}

TEST_F(RouteTest, WaitsAtPointsComeFromTheTableAndAreNoneWithoutOne) {
    // The table is indexed by point and gives the frames to stay there after reaching it. Start
    // reaches point 0, frame 1 reaches point 1, frames 2 to 5 are spent waiting, and frame 6
    // reaches point 2 and ends the route.
    const std::array<int32_t, 3> waits{0, 5, 0};
    Walk(kTogether.data(), 3, kTogether[1]);
    mRoute->waitAtPoints = 1;
    mRoute->waitTable = waits.data();
    Start();
    Frames(1);
    EXPECT_EQ(mOwner->log, "0 1 ");
    Frames(4);
    EXPECT_EQ(mOwner->log, "0 1 ") << "five frames at point 1";
    Frames(1);
    EXPECT_EQ(mOwner->log, "0 1 2 end");

    mOwner->log.clear();
    Walk(kTogether.data(), 3, kTogether[1]);
    mRoute->waitTable = nullptr;  // wait at points still set
    // The first run finished at the end of the list, and Start does not rewind.
    mRoute->currentPoint = 0;
    Start();
    Frames(3);
    EXPECT_EQ(mOwner->log, "0 1 2 end") << "no table, no waits";
}

TEST_F(RouteTest, ADeathAnEmptyEntityOrAPointOutsideTheListEndWithoutTheEndCallback) {
    struct sCase {
        const char* name;
        int32_t current;
        bool walker;
        bool dies;
    };
    const sCase cases[] = {
        {"the walker dies on the way", 0, true, true},
        {"no walker", 0, false, false},
        {"a point past the list", 3, true, false},
        {"a point before the list", -1, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mOwner->log.clear();
        // The walker starts at the origin, outside all the circles, so no arrival can add to the
        // log and hide what the case tests.
        cLibraryPed& walker = Walk(kApart.data(), 3, {});
        if (!c.walker) mRoute->ped.Reset();
        mRoute->currentPoint = c.current;
        Start();
        if (c.dies) {
            EXPECT_EQ(mRoute->ended, 0);
            // The death comes after Start, so a running route has to notice it. The other cases
            // fail on what Start finds.
            walker.Kill();
        }
        Frames(3);
        EXPECT_EQ(mRoute->ended, 1);
        EXPECT_EQ(mOwner->log, "") << "no end callback";
        EXPECT_EQ(mRoute->CallbackCount(), 0);
    }
    // The last case left -1 here. A valid index makes the empty list the only reason to end.
    mRoute->currentPoint = 0;
    Walk(nullptr, 0, {});
    Start();
    EXPECT_EQ(mRoute->ended, 1) << "no points at all";
}

TEST_F(RouteTest, WithOrdersTheWalkerWalksOrRunsAndTheCarGetsItsSpeedAtEachPoint) {
    for (const uint8_t run : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(run);
        cLibraryPed& walker = Walk(kApart.data(), 3, {});
        mRoute->giveOrders = 1;
        mRoute->run = run;
        Start();
        EXPECT_EQ(walker.GetGaitOverride(), run != 0 ? cPed::kGaitOverrideRun : cPed::kGaitOverrideWalk);
        mRoute->End();
    }
    auto* car = new cLibraryCar();
    // This flag chooses which handle the route follows: the vehicle when it is 0, the ped
    // otherwise.
    mRoute->onFoot = 0;
    mRoute->vehicle = Vehicle(car);
    mRoute->points = kApart.data();
    mRoute->pointCount = 3;
    mRoute->giveOrders = 1;
    mRoute->driveSpeed = 17;
    mRoute->currentPoint = 0;
    Start();
    EXPECT_EQ(car->GetCruiseSpeed(), 17);
    // 3 differs from both the earlier 17 and the new -1, so any write by the route at the next
    // point would show.
    car->SetCruiseSpeed(3);
    mRoute->driveSpeed = -1;
    car->SetPosition(kApart[0]);
    Frames(2);
    ASSERT_EQ(mRoute->currentPoint, 1);
    EXPECT_EQ(car->GetCruiseSpeed(), 3) << "a negative speed leaves the car's alone";
}

TEST_F(RouteTest, AStuckCarCyclesItsManoeuvresOrAlwaysBacksOut) {
    auto* car = new cLibraryCar();
    car->SetPosition({});
    mRoute->onFoot = 0;
    mRoute->vehicle = Vehicle(car);
    mRoute->points = kApart.data();
    mRoute->pointCount = 3;
    mRoute->giveOrders = 1;
    mRoute->watchStuck = 1;
    mRoute->unstickFrames = 5;
    mRoute->simpleUnsticking = 0;
    Start();
    ASSERT_EQ(mRoute->ended, 0);
    // Called directly, without waiting for the car to get stuck. The counter selects the manoeuvre
    // and then moves on: 0 gives 9 and becomes 1, 1 gives 10 and becomes 2, and 2 gives 8 and
    // returns to 0.
    for (const int32_t counter : {1, 2, 0, 1}) {
        mRoute->VehicleStuck();
        EXPECT_EQ(mRoute->unstickCounter, counter) << "manoeuvres 9, 10, 8 in turn";
    }
    mRoute->unstickCounter = 7;
    mRoute->VehicleStuck();
    EXPECT_EQ(mRoute->unstickCounter, 2) << "out of the cycle";
    mRoute->simpleUnsticking = 1;
    mRoute->VehicleStuck();
    EXPECT_EQ(mRoute->unstickCounter, 0) << "manoeuvre 8, the cycle reset";
    // One frame more than unstickFrames, so the manoeuvre's time runs out and the route returns to
    // its normal state, still heading for the same point.
    Frames(6);
    const sScriptProcessRecord* record = ScriptProbe().Record(*mRoute);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->state, "cRoute::Update") << "the drive order is given again";
    EXPECT_EQ(mRoute->currentPoint, 0);

    car->Kill();
    mRoute->Update();
    EXPECT_EQ(mRoute->ended, 1) << "a wrecked car ends the route";
    EXPECT_EQ(mOwner->log, "");
}

// The manoeuvre the driver's reverse task carries.
uint32_t ReverseManoeuvre(cPed& driver) {
    // Reads the root still pending in the override slot, as no frame runs between VehicleStuck and
    // the check. The search follows the subtasks down to the first direct vehicle control; 0 means
    // there was none.
    const cTaskManager& tasks = *driver.GetTaskList();
    for (iAITask* task = tasks.PendingRoot(cTaskManager::kOverrideSlot); task != nullptr; task = task->SubTask()) {
        if (const auto* reverse = dynamic_cast<const cDirectVehicleControl*>(task)) return reverse->Mode();
    }
    return 0;
}

TEST_F(RouteTest, AStuckCarsDriverBacksOutWithManoeuvresNineTenEightAndDrivesOnSlowly) {
    auto* car = new cLibraryCar();
    auto* driver = new cLibraryPed();
    // The reverse task is given to whoever sits in seat 0, so the driver is placed there by hand
    // and marked as seated.
    car->Seats().Occupy(driver, 0);
    car->Seats().SetSeated(0, true);
    mRoute->onFoot = 0;
    mRoute->vehicle = Vehicle(car);
    mRoute->points = kApart.data();
    mRoute->pointCount = 3;
    mRoute->giveOrders = 1;
    mRoute->watchStuck = 1;
    mRoute->driveSpeed = 17;
    mRoute->unstickFrames = 5;
    mRoute->simpleUnsticking = 0;
    Start();
    ASSERT_EQ(car->GetCruiseSpeed(), 17);
    for (const uint32_t manoeuvre :
         {cDirectVehicleControl::kModeReverseLeft, cDirectVehicleControl::kModeReverseRight,
          cDirectVehicleControl::kModeReverse}) {
        mRoute->VehicleStuck();
        EXPECT_EQ(ReverseManoeuvre(*driver), manoeuvre);
    }
    mRoute->simpleUnsticking = 1;
    // In the cycle, 1 would select the reverse to the right. Getting the straight reverse shows
    // that the simple setting ignores the counter.
    mRoute->unstickCounter = 1;
    mRoute->VehicleStuck();
    EXPECT_EQ(ReverseManoeuvre(*driver), cDirectVehicleControl::kModeReverse) << "simple: always straight back";
    // Getting stuck overwrites the 17 set above, and the later checks show that it does not come
    // back at the next point.
    EXPECT_EQ(mRoute->driveSpeed, cRoute::kUnstickSpeed);

    Frames(6);
    ASSERT_EQ(mRoute->ended, 0);
    EXPECT_EQ(car->GetCruiseSpeed(), cRoute::kUnstickSpeed) << "the drive order again, slowly";
    car->SetPosition(kApart[0]);
    Frames(2);
    ASSERT_EQ(mRoute->currentPoint, 1);
    EXPECT_EQ(car->GetCruiseSpeed(), cRoute::kUnstickSpeed) << "and at the points after it";

    mRoute->End();
    // The leftover orders and the manual seating are undone before the fixture tears the world
    // down.
    driver->GetTaskList()->AbortAll();
    car->Seats().ReleaseAll();
}

TEST_F(RouteTest, MarkersShowTheCurrentAndNextPointsAndGoWithTheRoute) {
    cLibraryPed& walker = Walk(kApart.data(), 3, {});
    mRoute->showMarkers = 1;
    mRoute->showNext = 1;
    Start();
    EXPECT_TRUE(mRoute->currentMarker.IsValid());
    EXPECT_TRUE(mRoute->nextMarker.IsValid());
    // With point 0 as the target, the second marker has to stand on point 1.
    EXPECT_EQ(mRoute->nextMarker.GetCentre().y, kApart[1].y);
    walker.SetPosition(kApart[0]);
    Frames(2);
    walker.SetPosition(kApart[1]);
    Frames(2);
    ASSERT_EQ(mRoute->currentPoint, 2);
    EXPECT_TRUE(mRoute->currentMarker.IsValid());
    EXPECT_FALSE(mRoute->nextMarker.IsValid()) << "no point after the last";
    mRoute->End();
    EXPECT_FALSE(mRoute->currentMarker.IsValid());
    mRoute->End();
    EXPECT_EQ(mRoute->ended, 1) << "a second End does nothing";
}

TEST_F(RouteTest, TheOwnersHandlesAreWaitsHeldByTheRoute) {
    Walk(kApart.data(), 3, {});
    Start();
    int32_t held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        // The owner's list may hold other waits, so only those whose holder is this route count.
        // SetUp made two of them, and their outlook says that the owner hears of them through the
        // route.
        if (wait.holder != mRoute.get()) continue;
        ++held;
        EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder);
    }
    EXPECT_EQ(held, 2) << "the end and point callbacks";
}

}  // namespace
