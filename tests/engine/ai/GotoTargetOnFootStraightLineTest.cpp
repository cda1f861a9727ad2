// Walking to a target in a straight line: arrival and the persistent
// facing, the detours of a blocked ped, the no-detour option, the stop at
// water, the sprint burst, the way round other movers and a walk that
// starts in a vehicle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/audio/PedSounds.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/core/PositionPrimitive.h"
#include "platform/host/MediaClock.h"
#include "tests/engine/ai/ExitCarWorld.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

using exit_world::cExitPed;
using exit_world::Units;

// The base of the options for the walks built below. Tests OR further bits into it, so a value
// equal to kOptions itself means that no extra bit was asked for.
constexpr uint32_t kOptions = kTaskOptionsCommon;
constexpr uint32_t kNoDetours = cGotoTargetOnFootStraightLine::kOptionNoDetours;

// Owns the tasks a test creates and steps them by hand. mRecord, Step and Ended come from the base
// fixture; the second argument of Ended is the outcome expected, 1 for success and 0 for failure.
class GotoTargetOnFootStraightLineTest : public exit_world::cExitWorldTest {
protected:
    // The tasks go first, while the peds and vehicles of the base fixture still exist, then the
    // record, and the base teardown runs last.
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        mRecord.reset();
        cExitWorldTest::TearDown();
    }
    // Takes ownership of the task and returns a reference that stays valid until mTasks is
    // emptied, in TearDown or by a test that deletes its tasks early.
    cGotoTargetOnFootStraightLine& Keep(cGotoTargetOnFootStraightLine* task) {
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    // A ped in view at the origin, facing +y.
    cExitPed& WalkingPed() {
        cExitPed& ped = MakePed();
        ped.SetPosition({0, 0, 0});
        ped.SetOnScreen(true);
        ped.SetEnabled(true);
        return ped;
    }
    // Runs one step with mayFinish cleared, as for a task that has to stay in place. The returned
    // result points into mRecord, so its record is good only until the next emplace.
    sTaskResult StepPersistent(iAITask& task, cPed& ped) {
        // A new record for each step, so that the values a test reads afterwards were written by
        // this step and not left over from the one before.
        mRecord.emplace(2);
        sTaskContext context;
        context.ped = &ped;
        context.vehicle = ped.GetVehicle();
        context.task = &task;
        context.root = &task;
        context.mayFinish = 0;
        sTaskResult result;
        result.record = &*mRecord;
        task.Process(context, result);
        return result;
    }

    // Owning raw pointers, freed with DeleteChain. Code that frees them before TearDown must also
    // clear the vector, or they would be deleted twice.
    std::vector<iAITask*> mTasks;
};

// Arrival compares the distance with the radius raised to at least 1.0: 0.9 arrives with a radius
// of 0.5 because 0.5 counts as 1.0, while 1.1 does not. A radius above one unit is used as it is,
// so 1.9 arrives within 2.
TEST_F(GotoTargetOnFootStraightLineTest, ARadiusBelowOneUnitCountsAsOneUnit) {
    const struct {
        const char* name;
        double distance;
        int32_t radius;
        bool arrived;
    } cases[] = {
        {"within a unit, radius 0.5", 0.9, Units(0.5), true},
        {"within a unit, no radius", 0.9, 0, true},
        {"beyond a unit, radius 0.5", 1.1, Units(0.5), false},
        {"within radius 2", 1.9, Units(2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cExitPed& ped = WalkingPed();
        sAITarget target;
        target.SetPosition(0, Units(c.distance), 0);
        // The case without a radius leaves the target as SetPosition made it, which covers a
        // caller who never sets one.
        if (c.radius != 0) target.SetRadius(c.radius);
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
        const sTaskResult result = Step(task, ped);
        EXPECT_EQ(Ended(result, 1), c.arrived);
        if (!c.arrived) {
            EXPECT_EQ(result.finished, 0);
            EXPECT_EQ(mRecord->headingActive, 1);
            EXPECT_EQ(mRecord->requestedHeading, 0) << "straight ahead along +y";
            EXPECT_EQ(mRecord->walk, 1);
            EXPECT_NE(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0) << "within 3.0";
            // The pace goes by the radius as given, not by the raised one: half of 1.1 is 0.55,
            // and 0.5 lies below it. The raised 1.0 would lie above and allow only a walk.
            EXPECT_EQ(mRecord->highestSpeedIndex, 2) << "a run at most, the radius being under half the way";
        }
    }
}

// The target is 5.0 away, so the limit is 2.5: a radius of 1 leaves the run open and a radius of 3
// holds the ped to a walk. A forced gait sets the lowest and the highest index to the same value,
// which leaves no choice of pace.
TEST_F(GotoTargetOnFootStraightLineTest, ThePaceFollowsTheRadiusAndTheForcedMovement) {
    const struct {
        const char* name;
        int32_t radius;
        uint8_t forced;
        uint8_t lowest;
        uint8_t highest;
    } cases[] = {
        {"far: a run at most", Units(1), 0, 0, 2},
        {"the radius over half the way: a walk", Units(3), 0, 0, 1},
        {"forced walk", Units(1), cPed::kGaitOverrideWalk, 1, 1},
        {"forced run", Units(1), cPed::kGaitOverrideRun, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cExitPed& ped = WalkingPed();
        ped.SetGaitOverride(c.forced);
        sAITarget target;
        target.SetPosition(0, Units(5), 0);
        target.SetRadius(c.radius);
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
        EXPECT_EQ(Step(task, ped).finished, 0);
        EXPECT_EQ(mRecord->lowestSpeedIndex, c.lowest);
        EXPECT_EQ(mRecord->highestSpeedIndex, c.highest);
    }
}

// The ped starts 0.5 from the leader and so has already arrived. An ordinary walk would end here;
// the persistent one has to report unfinished on each step, stand still, and ask for a heading
// only if it was given a facing.
TEST_F(GotoTargetOnFootStraightLineTest, APersistentWalkNeverEndsAndKeepsTurningToItsFacing) {
    const sFixedVector at{Units(2), 0, 0};
    cExitPed& leader = MakePed();
    leader.SetPosition(at);
    // Headings count 65536 to the full turn with 0 along +y, so 0x4000 is a quarter turn, towards
    // +x. It is read back as a signed 16-bit value to match the form of the expected headings.
    leader.SetHeading(0x4000);
    const int16_t leaderHeading = static_cast<int16_t>(leader.GetHeading());
    const struct {
        const char* name;
        int32_t facing;
        bool turns;
        int16_t heading;
    } cases[] = {
        {"none", cGotoTargetOnFootStraightLine::kFacingNone, false, 0},
        {"a fixed heading", cGotoTargetOnFootStraightLine::kFacingHeading, true, 1234},
        {"the target's heading", cGotoTargetOnFootStraightLine::kFacingTargetHeading, true, leaderHeading},
        {"towards the target", cGotoTargetOnFootStraightLine::kFacingTarget, true, 16384},
        {"away from the target", cGotoTargetOnFootStraightLine::kFacingAway, true, -16384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cExitPed& ped = WalkingPed();
        // Within a unit of the leader, on its -x side.
        ped.SetPosition({at.x - Units(0.5), 0, 0});
        sAITarget target;
        target.SetEntity(&leader);
        const uint32_t options = kOptions | kTaskOptionPersistent;
        // A fixed heading has a constructor of its own that takes the angle. The other facings
        // pass the enum value and get their angle from the target, or have none.
        auto& task = c.facing == cGotoTargetOnFootStraightLine::kFacingHeading
                         ? Keep(new cGotoTargetOnFootStraightLine(&target, c.heading, options))
                         : Keep(new cGotoTargetOnFootStraightLine(
                               static_cast<cGotoTargetOnFootStraightLine::eFacing>(c.facing), &target, options));
        // Several steps, because an arrival that ended the walk or dropped the facing might show
        // only after the first one.
        for (int32_t frame = 0; frame < 3; ++frame) {
            const sTaskResult result = StepPersistent(task, ped);
            EXPECT_EQ(result.finished, 0) << frame;
            EXPECT_EQ(result.remove, 0);
            EXPECT_EQ(mRecord->highestSpeedIndex, 0) << "stopped";
            EXPECT_EQ(mRecord->headingActive, c.turns ? 1 : 0);
            if (c.turns) {
                // The leader is on the +x side, so facing it is 16384 and facing away is -16384.
                // The margin of 2 leaves room for rounding in the angle.
                EXPECT_NEAR(mRecord->requestedHeading, c.heading, 2);
            }
        }
    }
}

// Eight steps only count the contact; the ninth starts the detour, sets its countdown to 60 and
// puts the blocked count back to zero. The detour point is built from the wall normal: 15.0 along
// the wall and 0.5 away from it.
TEST_F(GotoTargetOnFootStraightLineTest, ABlockedPedStepsFifteenUnitsSidewaysAfterEightFrames) {
    cExitPed& ped = WalkingPed();
    // Pressed against a wall ahead of it, whose normal points back at it.
    ped.ContactSummary().hit = 1;
    // Normals are fixed point with 4096 as 1.0, so this one has unit length and points along -y,
    // against the ped's way.
    ped.ContactSummary().wallNormal = {0, -4096, 0};
    sAITarget target;
    target.SetPosition(0, Units(30), 0);
    auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
    for (int32_t frame = 0; frame < 8; ++frame) {
        Step(task, ped);
        EXPECT_FALSE(task.IsDetouring()) << frame;
    }
    EXPECT_EQ(task.BlockedFrames(), 8);
    Step(task, ped);
    // Stops the test if there is no detour, since the lines below read the detour's target.
    ASSERT_TRUE(task.IsDetouring());
    EXPECT_EQ(task.DetourCountdown(), 60);
    EXPECT_EQ(task.BlockedFrames(), 0);
    // A quarter turn of (0, -1): (1, 0) for an even frame phase, else
    // (-1, 0); then half the normal back from the wall.
    const int32_t side = (ped.UpdatePhase() & 1) == 0 ? 1 : -1;
    const sFixedVector point = task.DetourTarget().GetPosition();
    EXPECT_EQ(point.x, side * Units(15));
    EXPECT_EQ(point.y, -2048);
    EXPECT_EQ(task.DetourTarget().GetRadius(), Units(2));
    // The point is (15, -0.5) for the even phase, which lies about 1.9 degrees beyond a quarter
    // turn. That is some 348 heading units, hence the margin of 500 around 16384.
    EXPECT_NEAR(mRecord->requestedHeading, side > 0 ? 16384 : -16384, 500) << "heading for the detour point";

    // A script's pinned ped, or one whose outer task asks for none, is not
    // counted as blocked.
    cExitPed& held = WalkingPed();
    held.ContactSummary().hit = 1;
    held.ContactSummary().wallNormal = {0, -4096, 0};
    auto& asked = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
    // Twelve steps, well past the eight that would otherwise start a detour. The loop fills in the
    // context itself because noDetour must be set in each new record before Process reads it.
    for (int32_t frame = 0; frame < 12; ++frame) {
        mRecord.emplace(2);
        mRecord->noDetour = 1;
        sTaskContext context;
        context.ped = &held;
        context.task = &asked;
        context.root = &asked;
        sTaskResult result;
        result.record = &*mRecord;
        asked.Process(context, result);
    }
    EXPECT_FALSE(asked.IsDetouring());
}

// A wall normal without a horizontal part has no side to step to.
TEST_F(GotoTargetOnFootStraightLineTest, ABlockedPedWithAZeroContactNormalTakesARandomDetour) {
    for (const sShortVector normal : {sShortVector{0, 0, 0}, sShortVector{0, 0, 4096}}) {
        SCOPED_TRACE(normal.z);
        cExitPed& ped = WalkingPed();
        ped.ContactSummary().hit = 1;
        ped.ContactSummary().wallNormal = normal;
        sAITarget target;
        target.SetPosition(0, Units(30), 0);
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
        // Eight steps to count the contact and a ninth to start the detour.
        for (int32_t frame = 0; frame < 9; ++frame) Step(task, ped);
        ASSERT_TRUE(task.IsDetouring());
        const sFixedVector point = task.DetourTarget().GetPosition();
        // The direction is random, so only the length of the detour is checked, converted from
        // fixed point to units.
        const double reach = std::hypot(point.x / 4096.0, point.y / 4096.0);
        EXPECT_NEAR(reach, 10.0, 0.01) << "the random detour's 10.0";
    }
}

// Each of the three causes starts a detour under the common options and none does with
// kOptionNoDetours. The option does not cover a detour requested through the constructor's last
// argument, which is checked at the end.
TEST_F(GotoTargetOnFootStraightLineTest, WithoutDetoursOnlyTheDetourAskedForFirstRuns) {
    const struct {
        const char* name;
        bool blocked;
        bool bumped;
        bool stuck;
    } cases[] = {
        {"blocked", true, false, false},
        {"bumped", false, true, false},
        {"stuck", false, false, true},
    };
    sAITarget target;
    target.SetPosition(0, Units(30), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const uint32_t options : {kOptions, kOptions | kNoDetours}) {
            cExitPed& ped = WalkingPed();
            auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, options));
            bool detoured = false;
            for (int32_t frame = 0; frame < 12; ++frame) {
                // The cause is set again before each step, so it holds for all twelve whatever a
                // step does to the ped's state.
                ped.ContactSummary().hit = c.blocked ? 1 : 0;
                ped.ContactSummary().wallNormal = {0, -4096, 0};
                ped.SetBumped(c.bumped);
                ped.SetStuck(c.stuck);
                Step(task, ped);
                // Remembers a detour seen on any step, so one that is over before the last step
                // still counts.
                detoured = detoured || task.IsDetouring();
            }
            EXPECT_EQ(detoured, options == kOptions) << options;
        }
    }

    cExitPed& ped = WalkingPed();
    // The request is used up by the first step: the flag drops and the countdown starts at 60. The
    // second step counting down to 59 shows that the option does not cancel a detour under way.
    auto& first = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions | kNoDetours, true));
    EXPECT_TRUE(first.IsDetourFirst());
    Step(first, ped);
    EXPECT_FALSE(first.IsDetourFirst());
    EXPECT_EQ(first.DetourCountdown(), 60);
    Step(first, ped);
    EXPECT_EQ(first.DetourCountdown(), 59) << "the detour asked for runs its course";
}

// The walk leads from x = 5 to x = -20, into the water on the west side. With kOptionStopAtWater
// it ends as a success although the target is not reached; a caller who needs to know the
// difference has to look at the water flags.
TEST_F(GotoTargetOnFootStraightLineTest, AtWaterTheWalkStopsAtTheShoreAndSucceeds) {
    mWorld.waterWest = true;
    for (const bool stopAtWater : {true, false}) {
        SCOPED_TRACE(stopAtWater);
        cExitPed& ped = WalkingPed();
        ped.SetPosition({Units(5), 0, 0});
        sAITarget target;
        target.SetPosition(Units(-20), 0, 0);
        const uint32_t options = kOptions | (stopAtWater ? cGotoTargetOnFootStraightLine::kOptionStopAtWater : 0);
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, options));
        const sTaskResult result = Step(task, ped);
        if (stopAtWater) {
            EXPECT_TRUE(Ended(result, 1));
            EXPECT_EQ(mRecord->waterAhead, 1);
            EXPECT_EQ(mRecord->highestSpeedIndex, 0);
            EXPECT_EQ(mRecord->wantsToMove, 0);
            EXPECT_TRUE(ped.IsWaterAhead());
        } else {
            EXPECT_EQ(result.finished, 0);
            EXPECT_EQ(mRecord->headingActive, 1) << "walks on into the water";
        }
    }

    // Dry ground ahead: on it goes.
    cExitPed& ped = WalkingPed();
    ped.SetPosition({Units(30), 0, 0});
    sAITarget target;
    target.SetPosition(Units(20), 0, 0);
    auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions | cGotoTargetOnFootStraightLine::kOptionStopAtWater));
    EXPECT_EQ(Step(task, ped).finished, 0);
    EXPECT_FALSE(ped.IsWaterAhead());
}

// The vault is started as a separate animation in the ped's secondary slot. Edges and obstacles
// each need their own option bit, and one bit does not stand in for the other, as the last case
// shows. An edge gives a strength of 4, an obstacle 8.
TEST_F(GotoTargetOnFootStraightLineTest, AnOptionedWalkVaultsAnEdgeOrAnObstacleThroughTheSecondarySlot) {
    using cGo = cGotoTargetOnFootStraightLine;
    const struct {
        const char* name;
        uint32_t options;
        bool edge;
        bool obstacle;
        bool vaults;
        uint8_t strength;
    } cases[] = {
        {"an edge, vaulting edges", cGo::kOptionVaultEdges, true, false, true, 4},
        {"an edge, without the option", 0, true, false, false, 0},
        {"an obstacle, vaulting obstacles", cGo::kOptionVaultObstacles, false, true, true, 8},
        {"an obstacle, vaulting edges only", cGo::kOptionVaultEdges, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cExitPed& ped = WalkingPed();
        // Adds the on-ground flag and keeps the ped's other flags as they were.
        ped.SetPedFlags(ped.PedFlags() | cPed::kFlagOnGround);
        ped.SetOnVaultableEdge(c.edge);
        // An obstacle met from the side, nothing above it.
        ped.ContactSummary().sideHit = c.obstacle ? 1 : 0;
        ped.ContactSummary().wallNormal = {0, -4096, 0};
        sAITarget target;
        target.SetPosition(0, Units(30), 0);
        auto& task = Keep(new cGo(&target, kOptions | kNoDetours | c.options));
        Step(task, ped);
        // Looks at the pending root, as the animation has only been queued by this step. The cast
        // gives null for an empty slot as well as for a task of another type.
        const auto* vault =
            dynamic_cast<const cAnimation*>(ped.GetTaskList()->PendingRoot(cTaskManager::kSecondarySlot));
        ASSERT_EQ(vault != nullptr, c.vaults);
        if (c.vaults) {
            EXPECT_EQ(vault->Kind(), 26);
            EXPECT_EQ(vault->Strength(), c.strength);
            // The vault goes against the wall normal: a normal along -y gives a heading of 0.
            EXPECT_NEAR(vault->Heading(), 0, 16) << "over it, along +y";
        }
        // Drops the queued vault before the next case starts.
        ped.GetTaskList()->AbortAll();
    }
}

// The ped stands at x = 5, outside a box that reaches to x = 2. One step moves it back to the edge
// and ends the walk as a success, even though the target at x = 20 was not reached.
TEST_F(GotoTargetOnFootStraightLineTest, APedOutsideItsAreaIsPutBackOnItsEdgeAndTheWalkEnds) {
    if (PositionPool().Capacity() == 0) CreatePositionPool();
    auto* area = new sAreaPrimitive({0, 0, 0}, Units(2), Units(2), 0, sAreaPrimitive::kShapeBox);
    ASSERT_NE(area, nullptr);
    area->SetRefCount(1);
    cExitPed& ped = WalkingPed();
    ped.SetPosition({Units(5), 0, 0});
    ped.SetTaskLocation(area);
    sAITarget target;
    target.SetPosition(Units(20), 0, 0);
    auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
    EXPECT_TRUE(Ended(Step(task, ped), 1));
    EXPECT_EQ(mRecord->wantsToMove, 0);
    EXPECT_LE(ped.GetPosition().x, Units(2)) << "clamped into the area";
    EXPECT_TRUE(area->ContainsPoint(ped.GetPosition(), 4096 + 64));
    // Clearing the location then starts from a count of one, whatever the walk did to the count in
    // between.
    area->SetRefCount(1);
    ped.SetTaskLocation(nullptr);
}

// While the ped is seated, the walk runs a cExitCar as its sub-task and asks for no movement. The
// walk itself stays unfinished throughout and takes over once the sub-task is gone.
TEST_F(GotoTargetOnFootStraightLineTest, APedInAVehicleFirstLeavesItThenWalks) {
    auto& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    sAITarget target;
    target.SetPosition(Units(-20), Units(20), 0);
    auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
    sTaskResult result = Step(task, ped);
    EXPECT_EQ(result.finished, 0);
    EXPECT_NE(dynamic_cast<const cExitCar*>(task.SubTask()), nullptr);
    EXPECT_EQ(mRecord->headingActive, 0) << "no walk while seated";
    int32_t frames = 0;
    // Waits for both conditions, since the ped can be out of the vehicle while the exit task is
    // still finishing. The limit of 400 steps keeps a stuck exit from hanging the test; the ASSERT
    // below then fails.
    while (frames < 400 && (ped.GetVehicle() != nullptr || task.SubTask() != nullptr)) {
        result = Step(task, ped);
        EXPECT_EQ(result.remove, 0);
        ++frames;
    }
    ASSERT_EQ(ped.GetVehicle(), nullptr);
    EXPECT_EQ(task.SubTask(), nullptr);
    Step(task, ped);
    EXPECT_EQ(mRecord->headingActive, 1) << "out, the walk starts";
    EXPECT_EQ(mRecord->walk, 1);
}

// The tap is timed by the script frame counter, so the taps are added up over eight frames and the
// sum does not depend on where the counter starts. The sprint flag and the tap are separate
// outputs: the no-sprint bit holds back only the flag.
TEST_F(GotoTargetOnFootStraightLineTest, ASprintingPlayerReadyToSprintBurstsOnceInEightSteps) {
    const struct {
        const char* name;
        bool player;
        uint8_t stamina;
        bool noSprint;
        uint8_t sprint;
        int32_t taps;
    } cases[] = {
        {"the player ready to sprint", true, cPed::kStaminaSprintReady, false, 1, 1},
        {"the no-sprint bit: no sprint flag, the tap still comes", true, cPed::kStaminaSprintReady, true, 0, 1},
        {"stamina not ready", true, 0, false, 0, 0},
        {"another ped is held to a run", false, cPed::kStaminaSprintReady, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cPed& ped = c.player ? static_cast<cPed&>(EnsurePlayer(0)) : WalkingPed();
        ped.SetPosition({0, 0, 0});
        ped.SetStaminaState(c.stamina);
        ped.SetNoSprint(c.noSprint);
        sAITarget target;
        target.SetPosition(0, Units(40), 0);
        target.SetRadius(Units(1));
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
        int32_t taps = 0;
        for (int32_t frame = 0; frame < 8; ++frame) {
            // The player and the other ped get records built alike, so the highest index of 3 for
            // one and 2 for the other is the walk's decision.
            mRecord.emplace(3);
            sTaskContext context;
            context.ped = &ped;
            context.task = &task;
            context.root = &task;
            // The first context value carries the request for speed; the cases further down set it
            // to 0 and 1 to compare.
            context.values[0] = 1;
            sTaskResult result;
            result.record = &*mRecord;
            task.Process(context, result);
            EXPECT_EQ(result.finished, 0);
            EXPECT_EQ(mRecord->highestSpeedIndex, c.player ? 3 : 2);
            EXPECT_EQ(mRecord->sprintRequest, c.sprint);
            taps += mRecord->sprintTap;
            // Without this step the counter would stand still, and all eight passes would see the
            // same frame.
            AdvanceScriptFrameCounter();
        }
        EXPECT_EQ(taps, c.taps);
        if (c.player) DestroyPlayers();
    }

    // Close to the target only the player's request keeps him from slowing
    // to a walk.
    for (const uint8_t request : {0, 1}) {
        SCOPED_TRACE(request);
        cPlayer& player = EnsurePlayer(0);
        player.SetPosition({0, 0, 0});
        sAITarget target;
        target.SetPosition(0, Units(3), 0);
        // A radius of 2 is over half of the 3.0 to go, so the highest index would be 1, a walk.
        // The request lifts the range to 2 up to 3.
        target.SetRadius(Units(2));
        auto& task = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
        mRecord.emplace(3);
        sTaskContext context;
        context.ped = &player;
        context.task = &task;
        context.root = &task;
        context.values[0] = request;
        sTaskResult result;
        result.record = &*mRecord;
        task.Process(context, result);
        EXPECT_EQ(mRecord->lowestSpeedIndex, request != 0 ? 2 : 0);
        EXPECT_EQ(mRecord->highestSpeedIndex, request != 0 ? 3 : 1);
        DestroyPlayers();
    }
}

// The other ped is 0.2 off the line and both radii are 0.5, so walking straight on would bring the
// two into contact. The test compares three reasons to keep or leave the line: who the blocker is,
// the record's style bit and the player's speed.
TEST_F(GotoTargetOnFootStraightLineTest, AWalkerStepsRoundAPedOnItsWayButNotRoundThePedItWalksTo) {
    cPlayer& player = EnsurePlayer(0);
    // Far from the walker's line, so the player is not an obstacle himself; his road context
    // supplies the trackers.
    player.SetPosition({Units(-30), Units(-30), 0});
    cExitPed& ped = WalkingPed();
    ped.SetVelocity({0, Units(0.1), 0});
    cExitPed& other = WalkingPed();
    other.SetPosition({Units(0.2), Units(5), 0});
    other.SetRadius(Units(0.5));
    other.SetHeading(-32768);  // coming the other way
    ped.SetRadius(Units(0.5));
    // Refreshed after the peds are placed, so that the trackers work from these positions.
    player.RoadContext().Trackers().Refresh({0, 0, 0});

    sAITarget point;
    point.SetPosition(0, Units(20), 0);
    auto& walk = Keep(new cGotoTargetOnFootStraightLine(&point, kOptions));
    EXPECT_EQ(Step(walk, ped).finished, 0);
    // Kept for the end of the test, where the same scene has to give exactly the same heading
    // again.
    const int32_t passing = mRecord->requestedHeading;
    EXPECT_GT(std::abs(passing), 1000) << "turned off the straight line to pass the ped";

    sAITarget toOther;
    toOther.SetEntity(&other);
    auto& approach = Keep(new cGotoTargetOnFootStraightLine(&toOther, kOptions));
    EXPECT_EQ(Step(approach, ped).finished, 0);
    // (0.2, 5) lies about 2.3 degrees off the ped's line.
    EXPECT_LT(std::abs(mRecord->requestedHeading), 500) << "straight at the ped walked to";

    // Style bit 3 of the record: the ped walked to is passed like any other.
    mRecord.emplace(2);
    mRecord->drivingStyle = 8;
    sTaskContext context;
    context.ped = &ped;
    context.task = &approach;
    context.root = &approach;
    sTaskResult result;
    result.record = &*mRecord;
    approach.Process(context, result);
    EXPECT_GT(std::abs(mRecord->requestedHeading), 1000) << "round the ped walked to";

    // While the player drives fast, the ped keeps to its line.
    exit_world::cFlammableCar& car = MakeCar();
    car.SetPosition({Units(-30), Units(-30), 0});
    SitIn(car, player, 0);
    // A speed of 5 counts as fast and the 4 set further down does not. The same task is stepped
    // for both, which shows that the speed is checked on each step and not fixed at the start.
    car.SetVelocity({0, Units(5), 0});
    auto& fast = Keep(new cGotoTargetOnFootStraightLine(&point, kOptions));
    EXPECT_EQ(Step(fast, ped).finished, 0);
    EXPECT_EQ(mRecord->requestedHeading, 0) << "straight on";
    car.SetVelocity({0, Units(4), 0});
    EXPECT_EQ(Step(fast, ped).finished, 0);
    EXPECT_EQ(mRecord->requestedHeading, passing) << "a slow player: round the ped again";
    // The player gets out before he is destroyed, so the car is not left with him in its seat.
    car.LeaveVehicle(player, false, true);
    DestroyPlayers();
}

// Passing a ped or the player on the way is worth a word; passing a vehicle
// is not.
TEST_F(GotoTargetOnFootStraightLineTest, AWalkerPassingAPedSaysSoButPassingAVehicleSaysNothing) {
    enum class eBlocker { kPed, kPlayer, kBoat };
    const struct {
        const char* name;
        eBlocker blocker;
    } cases[] = {{"ped", eBlocker::kPed}, {"player", eBlocker::kPlayer}, {"boat", eBlocker::kBoat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestMediaClock clock{100.0};
        cFakeVoicesScope sound;
        cPlayer& player = EnsurePlayer(0);
        player.SetPosition({Units(-30), Units(-30), 0});
        cExitPed& ped = WalkingPed();
        ped.SetVelocity({0, Units(1), 0});
        ped.SetRadius(Units(0.5));
        ASSERT_NE(ped.SoundSlot(), cSoundManager::kNoRecord);
        cEntity* obstacle = nullptr;
        if (c.blocker == eBlocker::kBoat) {
            // Coming on, so it lies in the walker's way.
            cBoat& boat = MakeBoat();
            boat.SetVelocity({0, -Units(7), 0});
            boat.SetEnabled(true);
            boat.SetAlive();
            obstacle = &boat;
        } else {
            cPed& other = c.blocker == eBlocker::kPed ? static_cast<cPed&>(WalkingPed()) : player;
            other.SetOnScreen(true);
            other.SetEnabled(true);
            other.SetRadius(Units(0.5));
            other.SetHeading(-32768);
            obstacle = &other;
        }
        // Sets the place for all three kinds of blocker, and for the player replaces the remote
        // position given above.
        obstacle->SetPosition({Units(0.2), Units(5), 0});
        player.RoadContext().Trackers().Refresh({0, 0, 0});

        sAITarget point;
        point.SetPosition(0, Units(20), 0);
        auto& walk = Keep(new cGotoTargetOnFootStraightLine(&point, kOptions));
        EXPECT_EQ(Step(walk, ped).finished, 0);
        EXPECT_GT(std::abs(mRecord->requestedHeading), 1000) << "turned off the line to pass";

        if (c.blocker == eBlocker::kBoat) {
            // No speech channel may be active and the walker may have no speech sound, so silence
            // is checked in the channel as well as on the ped's own slot.
            EXPECT_EQ(SoundManager().PedSounds().Channel(0).active, 0);
            EXPECT_EQ(FindEntitySound(ped.SoundSlot(), cPedSounds::kSpeechDefinition), nullptr);
        } else {
            ExpectPedLine(ped.SoundSlot(), 21, 70, 600);
        }
        // Frees this case's walk before its player, clock and fake voices go away at the end of
        // the pass. Clearing the vector leaves nothing for TearDown to delete again.
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        // Out of the next case's way.
        ped.SetPosition({Units(200), 0, 0});
        // The player needs no moving, as DestroyPlayers removes him. The peds and the boat stay in
        // the world and would otherwise block the next walker.
        if (c.blocker != eBlocker::kPlayer) obstacle->SetPosition({Units(-200), 0, 0});
        DestroyPlayers();
    }
}

// Both failures show on the first step with an outcome of 0. A target that was never set also
// makes GetMoveTarget return null, so callers have to check it.
TEST_F(GotoTargetOnFootStraightLineTest, AnInvalidTargetOrADeadPedEndsTheWalkFailed) {
    cExitPed& ped = WalkingPed();
    sAITarget unset;
    auto& task = Keep(new cGotoTargetOnFootStraightLine(&unset, kOptions));
    EXPECT_EQ(task.GetMoveTarget(), nullptr);
    EXPECT_TRUE(Ended(Step(task, ped), 0));

    sAITarget target;
    target.SetPosition(0, Units(30), 0);
    auto& walk = Keep(new cGotoTargetOnFootStraightLine(&target, kOptions));
    // The task returns the address of the caller's own target, so that object has to stay alive
    // for as long as the walk is stepped.
    EXPECT_EQ(walk.GetMoveTarget(), &target);
    EXPECT_EQ(walk.GetTypeTag(), &cGotoTargetOnFootStraightLine::TypeTag());
    EXPECT_EQ(walk.GetTypeTag()->type, 3);
    ped.Kill();
    EXPECT_TRUE(Ended(Step(walk, ped), 0));
}

}  // namespace
