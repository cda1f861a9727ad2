// The sliding gate: a step a frame while it opens and the half-unit open
// test, closing behind the player and waiting in 10-frame steps while
// something stands in its path, the held modes (open at once far from the
// player, no sound; a held gate keeps its mode whoever stands in front),
// the one-way gate that ignores its front area, an unplaced gate that only
// cleans up until Init applies its mode, removal, Restart, and the table
// row a manager fills it from.

#include "script/library/Gate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EventDispatcher.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// Each test drives one gate through the real script loop: it sets mode or flags, enters Init,
// moves the player and runs frames, then compares the prop's position, the open state and the
// states recorded by the script probe. The fixture supplies a fresh world and a gate that is
// defined but not yet placed, so tests can change fields before Init reads them. Positions are
// fixed point with 4096 to the unit, and as the gate moves one unit a frame, frame counts double
// as distances. Tests that need several gates or worlds rebuild them by hand inside their loops.
constexpr int32_t kGateClass = 7;

class GateTest : public cLibraryWorldTest {
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs against missing prop
    // data. The gate is left defined only; a test that needs a prop must call Init itself.
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        ASSERT_TRUE(mProps.loaded);
        mGate = std::make_unique<cGate>();
        // Shut at (0, 40); it slides 10.3 units along +x to open, a unit a
        // frame. The front area is around (0, 45), the back one around
        // (0, 28.5); the player starts at the origin, 40 units away.
        mGate->Define(Row());
    }
    void TearDown() override {
        // The gate goes first, while the world that its prop and areas belong to is still up.
        mGate.reset();
        cLibraryWorldTest::TearDown();
    }

    static sGateDefinition Row() {
        sGateDefinition row;
        row.propClass = kGateClass;
        row.heading = 0;
        row.closed = At(0.0, 40.0);
        row.open = At(10.3, 40.0);
        // One unit along -x, pointing from the open position to the shut one. Closing adds it to
        // the position and opening moves against it, so its length is also the speed.
        row.closingDirection = {-4096, 0, 0};
        return row;
    }
    // One frame in the game's order: the script frame counter, the posted
    // events and due timers, then the entities (whose triggers post).
    static void Frame() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
        // A crossing posted here is handled by DispatchEvents in the next call, so tests that rely
        // on an area's trigger allow a few frames after moving the player.
        ProcessLists().RunProcesses();
        ProcessLists().RunDeferredDeletes();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    void PutPlayer(double x, double y) { mPlayer->SetPosition(At(x, y)); }
    // The state function runs inside this call: the prop, and with the player in front even the
    // first sliding step, are there before any frame has run.
    void Init() { mGate->SetState(MVK_SCRIPT_FN(cGate::Init)); }
    int32_t PropX() const { return mGate->prop.GetPosition().x; }
    std::string State() const {
        const sScriptProcessRecord* record = ScriptProbe().Record(*mGate);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // Answers how often the gate has entered the named state, 0 if it never did. A state that
    // re-enters itself counts each time, so a slide adds one entry per step. Names are compared as
    // text, since equal literals need not share an address.
    uint32_t Entries(const char* state) const {
        const sScriptProcessRecord* record = ScriptProbe().Record(*mGate);
        if (record == nullptr) return 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (std::string(visit.state) == state) return visit.count;
        }
        return 0;
    }
    // Runs frames until the gate is open (or the limit); answers the frames.
    int32_t RunUntil(int32_t openState, int32_t limit) {
        // The state is tested after each frame, so the answer is at least 1 even if the gate was
        // already in that state. Running out of frames gives -1, which is why callers check for a
        // result above 0.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            Frame();
            if (mGate->openState == openState) return frame;
        }
        return -1;
    }

    proptest::cScopedPropData mProps{kGateClass + 1};
    std::unique_ptr<cGate> mGate;
};

TEST_F(GateTest, DefineFillsTheGateFromItsTableRow) {
    sGateDefinition row = Row();
    row.manual = true;
    mGate->Define(row);
    EXPECT_EQ(mGate->propClass, kGateClass);
    EXPECT_EQ(mGate->step.x, -4096) << "the closing direction is the step";
    EXPECT_EQ(mGate->mode, cGate::kHeldClosed) << "a manual gate waits held closed";
    EXPECT_EQ(mGate->manual, 1);
    EXPECT_EQ(mGate->automatic, 0);
    EXPECT_EQ(mGate->initialised, 0);
    row.manual = false;
    mGate->Define(row);
    EXPECT_EQ(mGate->mode, cGate::kAutomatic);
    EXPECT_FALSE(mGate->prop.IsValid()) << "nothing is built before Init";
    EXPECT_EQ(mGate->oneWay, 0);
    row.oneWay = true;
    // Set by hand between two Define calls, to show that refilling the gate from its row leaves
    // this flag alone.
    mGate->locked = 1;
    mGate->Define(row);
    EXPECT_EQ(mGate->oneWay, 1);
    EXPECT_EQ(mGate->locked, 1) << "the refresh's flags are the owners'";
}

TEST_F(GateTest, InitBuildsTheGateShutAndArmsItWithThePlayerAway) {
    Init();
    ASSERT_TRUE(mGate->prop.IsValid());
    EXPECT_EQ(mGate->initialised, 1);
    EXPECT_EQ(mGate->prop.GetPosition().x, 0);
    EXPECT_EQ(mGate->prop.GetPosition().y, Units(40));
    EXPECT_EQ(mGate->frontArea.GetCentre().y, Units(45));
    // 47104 is 11.5 units, which puts the back area's centre at y = 28.5.
    EXPECT_EQ(mGate->backArea.GetCentre().y, Units(40) - 47104);
    EXPECT_EQ(mGate->CallbackCount(), 1) << "both areas share DoOpen";
    Frames(30);
    EXPECT_EQ(mGate->openState, cGate::kClosed);
    EXPECT_EQ(PropX(), 0);

    PutPlayer(0.0, 46.0);
    // The limit of 5 leaves room for the crossing to be posted in one frame and handled in a later
    // one.
    const int32_t frames = RunUntil(cGate::kOpening, 5);
    EXPECT_GT(frames, 0) << "entering the front area opens it";
}

TEST_F(GateTest, AManualGateInTheAutomaticModeOpensOnlyWhenAsked) {
    sGateDefinition row = Row();
    row.manual = true;
    mGate->Define(row);
    EXPECT_EQ(mGate->manual, 1);
    EXPECT_EQ(mGate->automatic, 0);
    // Define has just chosen held closed for a manual row. Without this override the gate would
    // stay shut because of its mode, and the test would say nothing about the manual flag.
    mGate->mode = cGate::kAutomatic;
    PutPlayer(0.0, 46.0);
    Init();
    ASSERT_TRUE(mGate->prop.IsValid());
    EXPECT_EQ(mGate->CallbackCount(), 0) << "no area opens it";
    Frames(10);
    EXPECT_EQ(mGate->openState, cGate::kClosed);

    mGate->manual = 0;
    // Clearing the flag is not enough by itself: the areas are armed in Init, so the state has to
    // be entered again.
    Init();
    EXPECT_GT(RunUntil(cGate::kOpening, 5), 0) << "with the flag cleared the player in front opens it";
}

TEST_F(GateTest, AnOpeningGateMovesOneStepAFrameAndCountsAsOpenWithinHalfAUnit) {
    PutPlayer(0.0, 45.0);
    Init();
    ASSERT_EQ(State(), "cGate::DoOpen") << "the player in the front area opens it at once";
    EXPECT_EQ(PropX(), Units(1));
    EXPECT_EQ(mGate->soundStage, 1) << "the movement sound";
    // Init already made the first step, so the loop starts at 2. At step 10 the gate is only 0.3
    // units short but still counts as opening, because the distance is tested on entering the
    // state, before the next step is taken.
    for (int32_t step = 2; step <= 10; ++step) {
        Frame();
        EXPECT_EQ(PropX(), Units(step)) << step;
        EXPECT_EQ(mGate->openState, cGate::kOpening);
    }
    Frame();
    EXPECT_EQ(PropX(), Units(10)) << "0.3 units short counts as open";
    EXPECT_EQ(mGate->openState, cGate::kOpen);
    EXPECT_EQ(mGate->soundStage, 2) << "the stop sound";
    Frames(30);
    EXPECT_EQ(PropX(), Units(10)) << "it stays open while the player is near";

    PutPlayer(0.0, 0.0);
    const int32_t frames = RunUntil(cGate::kClosed, 20);
    EXPECT_EQ(frames, 11) << "ten steps back, found shut in the frame after the last";
    // 2048 is half a unit, the same tolerance the open end has.
    EXPECT_LE(std::abs(PropX()), 2048);
    EXPECT_EQ(State(), "cGate::Init") << "armed again";
    EXPECT_GT(mGate->CallbackCount(), 0);
}

TEST_F(GateTest, SomethingInThePathKeepsAClosingGateWaitingInTenFrameSteps) {
    PutPlayer(0.0, 45.0);
    Init();
    ASSERT_GT(RunUntil(cGate::kOpen, 20), 0);
    // The sphere in the path lies half the travel ahead of the prop.
    auto* car = new cLibraryCar();
    car->SetPosition(At(5.0, 40.0));
    PutPlayer(0.0, 0.0);
    Frame();
    // The count is taken after the first blocked try, so the difference below covers just the
    // retries: 30 frames at one per 10 give 3.
    const uint32_t first = Entries("cGate::DoClose");
    ASSERT_GE(first, 1u);
    const int32_t x = PropX();
    Frames(30);
    EXPECT_EQ(PropX(), x) << "blocked: it does not move";
    EXPECT_EQ(Entries("cGate::DoClose") - first, 3u) << "a try every 10 frames";

    PutPlayer(0.0, 28.0);
    // Ten frames are a whole retry interval, so at least one try sees the player in the back area.
    Frames(10);
    EXPECT_EQ(State(), "cGate::DoOpen") << "the player in the back area opens it again";

    car->SetPosition(At(80.0, 80.0));
    PutPlayer(0.0, 0.0);
    EXPECT_GT(RunUntil(cGate::kClosed, 40), 0) << "a clear path lets it shut";
}

TEST_F(GateTest, HeldOpenFarAwayOpensAtOnceWithoutSoundAndNearbyItSlides) {
    Init();
    PutPlayer(70.0, 40.0);  // 59.7 units from the open position
    mGate->SetMode(cGate::kHeldOpen);
    EXPECT_EQ(PropX(), Units(10.3));
    EXPECT_EQ(mGate->openState, cGate::kOpen);
    EXPECT_EQ(mGate->soundStage, 0);
    EXPECT_EQ(mGate->CallbackCount(), 0) << "nothing closes it";
    Frames(30);
    EXPECT_EQ(PropX(), Units(10.3));

    // The player still stands at (70, 40), 70 units from the shut position, so this direction
    // jumps as well.
    mGate->SetMode(cGate::kHeldClosed);
    EXPECT_EQ(PropX(), 0) << "shut at once too";
    EXPECT_EQ(mGate->openState, cGate::kClosed);

    // About 22.5 units from the open position, well under the fifty that make the gate jump.
    PutPlayer(0.0, 20.0);
    mGate->SetMode(cGate::kHeldOpen);
    EXPECT_EQ(State(), "cGate::DoOpen") << "near it slides open";
    EXPECT_EQ(PropX(), Units(1));
    EXPECT_GT(RunUntil(cGate::kOpen, 20), 0);
    Frames(30);
    EXPECT_EQ(mGate->openState, cGate::kOpen) << "held open with the player outside both areas";
}

// The fifty units are counted from the position the gate is sent to:
// exactly fifty away it jumps there at once, just within it slides.
TEST_F(GateTest, FiftyUnitsFromTheTargetPositionJumpAndJustWithinSlide) {
    struct sCase {
        const char* name;
        int32_t mode;
        double x, y;  // the player
        bool atOnce;
    };
    // Each sliding row lies within fifty units of its target but about 51 from the other end, so
    // measuring from the wrong end would make the gate jump and fail the row.
    const sCase cases[] = {
        {"held open, 50 from the open position", cGate::kHeldOpen, 10.3, 90.0, true},
        {"held open, 49.9 from it and 51 from the shut position", cGate::kHeldOpen, 10.3, 89.9, false},
        {"held shut, 50 from the shut position", cGate::kHeldClosed, 0.0, -10.0, true},
        {"held shut, 49.9 from it", cGate::kHeldClosed, 0.0, -9.9, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is cycled by hand to give each row a fresh world, with the player back at
        // the origin. The calls stay paired: this one undoes the framework's SetUp or the previous
        // row's, and the framework's own TearDown undoes the last.
        TearDown();
        SetUp();
        Init();
        if (c.mode == cGate::kHeldClosed) {
            // Open first, far away, so that there is something to shut.
            PutPlayer(200.0, 200.0);
            mGate->SetMode(cGate::kHeldOpen);
            ASSERT_EQ(mGate->openState, cGate::kOpen);
        }
        PutPlayer(c.x, c.y);
        mGate->SetMode(c.mode);
        const int32_t target = c.mode == cGate::kHeldOpen ? Units(10.3) : 0;
        const int32_t wanted = c.mode == cGate::kHeldOpen ? cGate::kOpen : cGate::kClosed;
        // A sliding gate has made just one step by now, for example x = 1 on the way to 10.3, so
        // both the position and the open state still differ from the target.
        EXPECT_EQ(PropX() == target, c.atOnce);
        EXPECT_EQ(mGate->openState == wanted, c.atOnce);
        if (!c.atOnce) {
            EXPECT_GT(RunUntil(wanted, 30), 0) << "it gets there a step a frame";
        }
    }
}

TEST_F(GateTest, AHeldGateKeepsItsModeWhereverThePlayerStands) {
    struct sCase {
        const char* name;
        int32_t mode;
        uint8_t oneWay;
        double playerY;
        int32_t openState;
    };
    const sCase cases[] = {
        {"held shut, player in front", cGate::kHeldClosed, 0, 45.0, cGate::kClosed},
        {"held shut, player behind", cGate::kHeldClosed, 0, 28.0, cGate::kClosed},
        {"held open on a one-way gate, player in front", cGate::kHeldOpen, 1, 45.0, cGate::kOpen},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mGate = std::make_unique<cGate>();
        mGate->Define(Row());
        mGate->oneWay = c.oneWay;
        // Written straight to the field, so it is Init that has to apply the mode with the player
        // already in place.
        mGate->mode = c.mode;
        PutPlayer(0.0, c.playerY);
        Init();
        // Enough for the longest row: the held-open gate is about 11.4 units from the player, so
        // it slides and needs some 11 frames.
        Frames(40);
        EXPECT_EQ(mGate->openState, c.openState);
        mGate->SetMode(cGate::kRemoved);
    }
}

TEST_F(GateTest, HoldingAnOpenGateShutClosesItWithThePlayerInFront) {
    PutPlayer(0.0, 45.0);
    Init();
    ASSERT_GT(RunUntil(cGate::kOpen, 20), 0);
    mGate->SetMode(cGate::kHeldClosed);
    EXPECT_EQ(State(), "cGate::DoClose") << "near it slides shut";
    EXPECT_GT(RunUntil(cGate::kClosed, 20), 0) << "the player in front does not open it again";
    Frames(30);
    EXPECT_EQ(mGate->openState, cGate::kClosed);
    EXPECT_EQ(PropX(), 0);
    // Ten entries that each moved the gate one unit, the first of them during Init, and an
    // eleventh that found it open. A larger count would mean the player in front had started
    // another opening.
    EXPECT_EQ(Entries("cGate::DoOpen"), 11u) << "only the first opening";
}

TEST_F(GateTest, AOneWayGateIgnoresItsFrontArea) {
    mGate->oneWay = 1;
    PutPlayer(0.0, 45.0);
    Init();
    Frames(30);
    EXPECT_EQ(mGate->openState, cGate::kClosed) << "the front area does not open it";
    EXPECT_EQ(PropX(), 0);

    PutPlayer(0.0, 28.0);
    ASSERT_GT(RunUntil(cGate::kOpen, 30), 0) << "the back area does";
    PutPlayer(0.0, 45.0);
    // One frame is enough: the open gate notices by itself that the player has left the back area,
    // without waiting for a trigger's event.
    Frame();
    EXPECT_EQ(State(), "cGate::DoClose") << "nor does the front area keep it open";
    EXPECT_GT(RunUntil(cGate::kClosed, 30), 0);
}

TEST_F(GateTest, AnUnplacedGateOnlyCleansUpAndInitAppliesTheStoredMode) {
    // Held open comes last on purpose of the check after the loop: it is the mode still stored
    // when Init runs.
    for (const int32_t mode : {cGate::kAutomatic, cGate::kHeldClosed, cGate::kHeldOpen}) {
        mGate->SetMode(mode);
        EXPECT_FALSE(mGate->prop.IsValid()) << mode;
        EXPECT_EQ(mGate->initialised, 0);
        EXPECT_EQ(mGate->mode, mode) << "stored";
    }
    // 59.7 units from the open position, so Init puts the gate there at once and no frames are
    // needed.
    PutPlayer(70.0, 40.0);
    Init();
    ASSERT_TRUE(mGate->prop.IsValid());
    EXPECT_EQ(mGate->openState, cGate::kOpen) << "Init applied the held-open request";
    EXPECT_EQ(PropX(), Units(10.3));

    mGate->SetMode(cGate::kRemoved);
    EXPECT_FALSE(mGate->prop.IsValid());
    EXPECT_FALSE(mGate->frontArea.IsValid());
    EXPECT_FALSE(mGate->backArea.IsValid());
    EXPECT_EQ(mGate->initialised, 0);
    EXPECT_EQ(mGate->openState, cGate::kClosed);
    mGate->SetMode(cGate::kAutomatic);
    EXPECT_FALSE(mGate->prop.IsValid()) << "a removed gate is built again only by Init";
    // The player is still at (70, 40), outside both areas, so the rebuilt gate stays shut.
    Init();
    EXPECT_TRUE(mGate->prop.IsValid());
    EXPECT_EQ(mGate->openState, cGate::kClosed);
}

TEST_F(GateTest, RestartReleasesAHeldShutGateUnlessItIsLocked) {
    struct sCase {
        const char* name;
        bool placed;
        uint8_t locked;
        int32_t mode;
        int32_t modeAfter;
        bool armed;
    };
    const sCase cases[] = {
        {"held shut, unlocked", true, 0, cGate::kHeldClosed, cGate::kAutomatic, true},
        {"held shut, locked", true, 1, cGate::kHeldClosed, cGate::kHeldClosed, false},
        {"held open stays held open", true, 0, cGate::kHeldOpen, cGate::kHeldOpen, false},
        {"not placed: nothing is built", false, 0, cGate::kHeldClosed, cGate::kAutomatic, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mGate = std::make_unique<cGate>();
        mGate->Define(Row());
        mGate->locked = c.locked;
        mGate->mode = c.mode;
        // Far from the gate, so a held mode is applied at once.
        PutPlayer(0.0, -40.0);
        if (c.placed) Init();
        // A pending wait that Restart must drop.
        WaitFrames(5, mGate->MakeCallback(MVK_SCRIPT_FN(cGate::DoClose)));
        // Restart must do three things here: turn an unlocked held-shut mode back to automatic,
        // enter Init again only if the gate was placed, and drop the pending wait.
        mGate->Restart();
        EXPECT_EQ(mGate->mode, c.modeAfter);
        EXPECT_EQ(mGate->prop.IsValid(), c.placed);
        // For the unarmed rows this demands a count of zero, as a held or unplaced gate has no
        // area waiting for the player.
        EXPECT_EQ(mGate->CallbackCount() > 0, c.armed) << "Init re-entered and armed the areas";
        // Ten frames outlast the five of the wait, so a surviving one would have entered DoClose
        // by now. The held modes add no entry of their own, because at this distance they jump.
        Frames(10);
        EXPECT_EQ(Entries("cGate::DoClose"), 0u) << "the old wait was cleared";
    }
}

}  // namespace
