// Fleeing on foot: the straight legs across open ground (and the way off
// from a threat the ped stands on), when the ped counts as safe, and the
// flight along the sample city's pavement nodes, node after node away from
// the threat.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/ai/ExitCar.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "platform/host/MediaClock.h"
#include "tests/engine/ai/CrossroadsSectorFixture.h"
#include "tests/engine/ai/ExitCarWorld.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/NodeBlockBytes.h"
#include "tests/engine/peds/SampleCityNodes.h"

namespace {

// Converts to fixed point with 4096 steps to the unit, cutting off any fraction towards zero.
// Units(-20) gives -81920. The result must fit 32 bits, so the argument has to stay below 524288
// units either way.
[[maybe_unused]] constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0); }
// Or'ed into the options of a flight that has to go on whatever the distance. The tasks the flight
// starts are expected to carry kTaskOptionsCommon without it.
constexpr uint32_t kNeverSafe = 1u << 30;

// A task counts as over when both flags are set; finished alone, or remove alone, does not end a
// test loop.
bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

// Height is dropped before measuring, so two points one above the other are 0 apart. The length
// comes back in fixed point and is divided into plain units for comparison with values such as
// 200.0.
double HorizontalDistance(const sFixedVector& a, const sFixedVector& b) {
    const sFixedVector d{a.x - b.x, a.y - b.y, 0};
    return Length(d) / 4096.0;
}

// Peds come from the base fixture, while the flights made here belong to this class. A test may
// therefore hold plain references to both until TearDown.
class FleeOnFootTest : public PedTaskTest {
protected:
    // The sample city is encoded once for the whole suite and released after its last test. A test
    // that wants its nodes still has to load them itself.
    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    // Puts the global state back to a fixed start: the same frame number, the same random sequence
    // and no path nodes. Without the last step, a city loaded by one test would turn another
    // test's open ground into pavement.
    void SetUp() override {
        PedTaskTest::SetUp();
        SetFrameCounter(100);
        SeedRandomStreams(0);
        StaticAINodes().Clear();
    }
    // Tasks go before the base teardown, because each was built around a ped that came from the
    // base fixture. Deleting the chain takes the sub-task along with its flight.
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        StaticAINodes().Clear();
        PedTaskTest::TearDown();
    }

    static void NextFrame() { SetFrameCounter(FrameCounter() + 1); }

    cTaskPed& PedAt(const sFixedVector& at) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition(at);
        return ped;
    }
    // The target names the threat as an entity rather than a point, which lets a test move the
    // threat in mid-flight. The check is an EXPECT because ASSERT macros need a function that
    // returns nothing.
    cFleeOnFoot& Flee(cTaskPed& ped, cEntity& threat, uint32_t options, int32_t safeDistance) {
        sAITarget target;
        target.SetEntity(&threat);
        auto* flee = new cFleeOnFoot(&ped, target, options, safeDistance);
        EXPECT_NE(flee, nullptr);
        mTasks.push_back(flee);
        return *flee;
    }
    // One frame of the flight, with the checks every frame must pass.
    // highest: the fastest pace the ped's record starts with (2 for a ped
    // held by a script).
    static sTaskResult Run(cFleeOnFoot& flee, cTaskPed& ped, uint8_t highest = 3) {
        // A new record every frame means the values checked below were written by this step and
        // are not left over from the one before.
        sProcessContext record(highest);
        // Read before the step, since the step may drop the sub-task or change the state. A frame
        // that starts without a sub-task, such as one that has yet to launch its run, is expected
        // to leave noDetour at 0.
        const bool pathRun = flee.State() == cFleeOnFoot::kStatePath && flee.SubTask() != nullptr;
        const sTaskResult result = Step(flee, &ped, record);
        NextFrame();
        // The frame that ends the flight is exempt: the pace and flags are required only while the
        // ped is still fleeing.
        if (!Ended(result)) {
            EXPECT_EQ(record.lowestSpeedIndex, cFleeOnFoot::kSprintPace) << "the ped always sprints";
            // Holds for a record that starts at 2 as well, so the flight has to raise the upper
            // limit and not just the lower one.
            EXPECT_EQ(record.highestSpeedIndex, cFleeOnFoot::kSprintPace);
            EXPECT_EQ(record.sprintRequest, 1);
            EXPECT_EQ(record.fleeing, 1);
            EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleOrdinary);
            EXPECT_EQ(record.noDetour, pathRun ? 1 : 0);
        }
        return result;
    }

    // Owning pointers, freed in TearDown; a test must not delete them itself.
    std::vector<iAITask*> mTasks;
};

TEST_F(FleeOnFootTest, OnOpenGroundThePedRunsLegsOfTwoHundredStraightAwayFromWhereTheThreatIsNow) {
    cTaskPed& ped = PedAt({Units(100), Units(50), Units(3)});
    // The threat is 10 units south of the ped, so away means north. The leg is measured from the
    // threat and not from the ped: 40 + 200 gives y = 240, where the ped's own 50 would give 250.
    cTaskPed& threat = PedAt({Units(100), Units(40), Units(3)});
    cFleeOnFoot& flee = Flee(ped, threat, kTaskOptionsCommon, Units(1000));

    // The first frame just plans: it sets the state and the destination. The run towards it
    // appears as a sub-task on the next frame.
    EXPECT_FALSE(Ended(Run(flee, ped)));
    ASSERT_EQ(flee.State(), cFleeOnFoot::kStateStraight) << "no path nodes at all";
    struct sLeg {
        sFixedVector threat;
        sFixedVector expected;
    };
    // The threat follows: each leg runs on from where it is then.
    const sLeg legs[] = {
        {{Units(100), Units(40), Units(3)}, {Units(100), Units(240), Units(3)}},
        {{Units(100), Units(220), Units(3)}, {Units(100), Units(420), Units(3)}},
        {{Units(120), Units(420), Units(3)}, {Units(-80), Units(420), Units(3)}},
    };
    for (size_t i = 0; i < std::size(legs); ++i) {
        const sLeg& leg = legs[i];
        const sFixedVector goal = flee.Destination().GetPosition();
        // The direction is worked out in fixed point, so the goal may be off by a little in x and
        // y. Height takes no part in that and must match exactly.
        EXPECT_NEAR(goal.x / 4096.0, leg.expected.x / 4096.0, 0.05) << i;
        EXPECT_NEAR(goal.y / 4096.0, leg.expected.y / 4096.0, 0.05) << i;
        EXPECT_EQ(goal.z, leg.expected.z);
        EXPECT_FALSE(Ended(Run(flee, ped)));
        const auto* run = dynamic_cast<const cGotoTargetOnFootStraightLine*>(flee.SubTask());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->Options(), kTaskOptionsCommon);
        // There, with the threat moved on: the leg ends and the next one
        // is planned from where the threat is now.
        ped.SetPosition(goal);
        // The threat has to move before the next step, because the step that ends a leg also plans
        // the following one. The test on i keeps the last round from reading past the end of the
        // array.
        if (i + 1 < std::size(legs)) threat.SetPosition(legs[i + 1].threat);
        EXPECT_FALSE(Ended(Run(flee, ped)));
        // No sub-task although the flight goes on: the next leg is already planned, and the top of
        // the loop reads its goal before running it.
        EXPECT_EQ(flee.SubTask(), nullptr);
        EXPECT_EQ(flee.State(), cFleeOnFoot::kStateStraight);
    }
}

TEST_F(FleeOnFootTest, APedStandingExactlyOnItsThreatRunsOffLevelInARandomDirection) {
    std::vector<sFixedVector> goals;
    // With both at the same point there is no direction from one to the other, so the way off has
    // to be drawn at random. Seeding before each flight makes the draw repeatable.
    for (const uint32_t seed : {0u, 1u, 2u}) {
        SeedRandomStreams(seed);
        const sFixedVector at{Units(30), Units(-20), Units(5)};
        cTaskPed& ped = PedAt(at);
        cTaskPed& threat = PedAt(at);
        cFleeOnFoot& flee = Flee(ped, threat, kTaskOptionsCommon, Units(1000));
        EXPECT_FALSE(Ended(Run(flee, ped)));
        ASSERT_EQ(flee.State(), cFleeOnFoot::kStateStraight);
        const sFixedVector goal = flee.Destination().GetPosition();
        // Ped and threat share the starting point, so the usual leg of 200 can be measured from
        // either. The tolerance covers rounding in the direction.
        EXPECT_NEAR(HorizontalDistance(goal, at), 200.0, 0.1) << seed;
        EXPECT_EQ(goal.z, at.z) << "never straight up";
        goals.push_back(goal);

        // The point can be reached: the leg ends there and the flight goes
        // on.
        EXPECT_FALSE(Ended(Run(flee, ped)));
        ASSERT_NE(flee.SubTask(), nullptr);
        ped.SetPosition(goal);
        EXPECT_FALSE(Ended(Run(flee, ped)));
        EXPECT_EQ(flee.SubTask(), nullptr);
    }
    // Fails only if all three goals agree in x and y. Two seeds giving the same direction would
    // still pass.
    EXPECT_FALSE(goals[0].x == goals[1].x && goals[0].y == goals[1].y && goals[1].x == goals[2].x &&
                 goals[1].y == goals[2].y);
}

TEST_F(FleeOnFootTest, ThePedIsSafeBeyondTheSafeDistanceUnlessBitThirtySaysNever) {
    // One flight with the threat at the origin and the ped so many units along x. The distance
    // away is in units, but safeDistance is in fixed point. The pace limit is 3 unless a case
    // gives another.
    struct sCase {
        const char* name;
        uint32_t options;
        int32_t safeDistance;
        double away;
        bool ends;
        uint8_t highest = 3;
    };
    // The ped is 50 away in the first three cases, so the limit of 10 or 100, or bit 30, decides
    // them. In the last, 409600000 is 100000 units, far more than the 5000 between the two.
    const sCase cases[] = {
        {"beyond the safe distance", kTaskOptionsCommon, Units(10), 50, true},
        {"within it", kTaskOptionsCommon, Units(100), 50, false},
        {"bit 30", kTaskOptionsCommon | kNeverSafe, Units(10), 50, false},
        // A ped held by a script walks and runs at most, but flees at a sprint.
        {"a scripted flight", kTaskOptionsCommon, 409600000, 5000, false, 2},
    };
    for (const sCase& c : cases) {
        cTaskPed& ped = PedAt({Units(c.away), 0, 0});
        cTaskPed& threat = PedAt({0, 0, 0});
        cFleeOnFoot& flee = Flee(ped, threat, c.options, c.safeDistance);
        sTaskResult result;
        // Six frames are enough to plan a leg, start it and run on. The loop stops at the first
        // ending so that a finished task is not stepped again.
        for (int32_t frame = 0; frame < 6 && !Ended(result); ++frame) result = Run(flee, ped, c.highest);
        EXPECT_EQ(Ended(result), c.ends) << c.name;
        if (c.ends) {
            EXPECT_EQ(result.outcome, 1) << c.name;
        } else {
            // Not having ended is not enough: the ped must also be on the move with a running
            // sub-task.
            EXPECT_NE(flee.SubTask(), nullptr) << c.name;
        }
    }
}

TEST_F(FleeOnFootTest, BitTwentySevenGivesTheAggressiveStyleEveryFrame) {
    const struct {
        uint32_t options;
        uint8_t style;
    } cases[] = {
        {kTaskOptionsCommon, sProcessContext::kDrivingStyleOrdinary},
        {kTaskOptionsCommon | (1u << 27), sProcessContext::kDrivingStyleAggressive},
    };
    for (const auto& c : cases) {
        cTaskPed& ped = PedAt({Units(50), 0, 0});
        cTaskPed& threat = PedAt({0, 0, 0});
        cFleeOnFoot& flee = Flee(ped, threat, c.options, Units(1000));
        // Steps the task directly, because Run insists on the ordinary style. Each frame gets a
        // new record, so a style set just once at the start would fail on the second frame.
        for (int32_t frame = 0; frame < 3; ++frame) {
            sProcessContext record(3);
            EXPECT_FALSE(Ended(Step(flee, &ped, record)));
            NextFrame();
            EXPECT_EQ(record.drivingStyle, c.style) << std::hex << c.options << " frame " << frame;
        }
    }
}

TEST_F(FleeOnFootTest, ARunningLegIsCutOffOnceSafeAndTheFlightEndsWhenTheThreatGoesOrFailsWhenThePedDies) {
    cTaskPed& ped = PedAt({Units(50), 0, 0});
    cTaskPed& threat = PedAt({0, 0, 0});
    cFleeOnFoot& safe = Flee(ped, threat, kTaskOptionsCommon, Units(100));
    // Two frames, one to plan the leg and one to start it, so that there is something to cut off.
    Run(safe, ped);
    Run(safe, ped);
    ASSERT_NE(safe.SubTask(), nullptr);
    // Beyond the safe distance of 100 but short of the leg's goal at 200. The leg has not arrived,
    // so it is safety that ends the flight here.
    ped.SetPosition({Units(150), 0, 0});
    const sTaskResult away = Run(safe, ped);
    EXPECT_TRUE(Ended(away));
    EXPECT_EQ(away.outcome, 1);
    EXPECT_EQ(safe.SubTask(), nullptr);

    // Made with a plain new instead of through the fixture, because the test deletes this ped
    // itself while the flight is still on.
    auto* passing = new cTaskPed;
    passing->SetPosition({0, Units(5), 0});
    // The ped is now about 150 from this threat, past the safe distance of 100. Bit 30 keeps the
    // flight from ending for that reason, which leaves the loss of the threat as the cause.
    cFleeOnFoot& gone = Flee(ped, *passing, kTaskOptionsCommon | kNeverSafe, Units(100));
    Run(gone, ped);
    delete passing;
    const sTaskResult left = Run(gone, ped);
    EXPECT_TRUE(Ended(left));
    // A threat that is gone counts as success, the same outcome as getting away.
    EXPECT_EQ(left.outcome, 1);

    // Uses bit 30 for the same reason as the flight before. This part has to come last, since it
    // kills the ped that all three flights share.
    cFleeOnFoot& dying = Flee(ped, threat, kTaskOptionsCommon | kNeverSafe, Units(100));
    Run(dying, ped);
    ASSERT_TRUE(ped.Kill());
    const sTaskResult dead = Run(dying, ped);
    EXPECT_TRUE(Ended(dead));
    EXPECT_EQ(dead.outcome, 0);
}

TEST_F(FleeOnFootTest, OnTheCityPavementsThePedJoinsTheNearestPathAndRunsNodeAfterNodeAwayFromTheThreat) {
    // A fatal failure inside Load returns from Load alone; the wrapper stops this test as well,
    // before it reads nodes that are not there.
    ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
    const AINodeData& nodes = StaticAINodes();
    // The pavement corner nearest the middle of the city whose first way
    // on leads to another corner with three ways on or more: room to run.
    const sFixedVector middle{Units(-650), Units(-480), 0};
    AINodeRef start = kNoNodeRef;
    int64_t nearest = INT64_MAX;
    // Vehicle nodes take the first indices and pavement nodes follow, so starting at the vehicle
    // count skips the roads.
    for (int32_t i = nodes.VehicleNodeCount(); i < nodes.NodeCount(); ++i) {
        const AINodeRef ref = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        tNodeNeighbours next{};
        // The count is tested first, so next[0] is read only once it has been filled in.
        if (GetNodeNeighbours(ref, next) < 3 || GetLinkCount(next[0]) < 3) continue;
        const int64_t d = DistanceSquared(GetNodePosition(*ResolveNodeRef(ref)), middle);
        // Squared distances order the same way as distances and need no root. On a tie the earlier
        // node stays.
        if (d < nearest) {
            nearest = d;
            start = ref;
        }
    }
    ASSERT_NE(start, kNoNodeRef);
    const sFixedVector corner = GetNodePosition(*ResolveNodeRef(start));
    tNodeNeighbours neighbours{};
    ASSERT_GE(GetNodeNeighbours(start, neighbours), 1u);
    const sFixedVector along = GetNodePosition(*ResolveNodeRef(neighbours[0]));
    // The ped stands a little way along the first pavement out of the
    // corner, the threat a few units behind the corner.
    const sFixedVector at{corner.x + (along.x - corner.x) / 4, corner.y + (along.y - corner.y) / 4, corner.z};
    const sFixedVector threatAt{corner.x - (along.x - corner.x) / 4, corner.y - (along.y - corner.y) / 4,
                                corner.z};
    cTaskPed& ped = PedAt(at);
    cTaskPed& threat = PedAt(threatAt);
    // Bit 30 is needed here: the safe distance is just 10, and the ped is about to be taken from
    // node to node away from the threat.
    cFleeOnFoot& flee = Flee(ped, threat, kTaskOptionsCommon | kNeverSafe, Units(10));

    EXPECT_FALSE(Ended(Run(flee, ped)));
    ASSERT_EQ(flee.State(), cFleeOnFoot::kStateRejoin);
    // The ped stands between two nodes, so the flight first makes for a point on a link and not
    // for a node.
    EXPECT_NE(flee.Destination().flags & sAITarget::kFlagOnLink, 0);
    EXPECT_EQ(flee.Destination().GetRadius(), cFleeOnFoot::kNodeRadius);
    EXPECT_FALSE(Ended(Run(flee, ped)));
    const auto* rejoin = dynamic_cast<const cRejoinNetworkOnFoot*>(flee.SubTask());
    ASSERT_NE(rejoin, nullptr);
    EXPECT_EQ(rejoin->Options(), kTaskOptionsCommon) << "less bit 30";

    // The joined link's two ends: the flight goes on to the one farther
    // along the way from the threat.
    ped.SetPosition(rejoin->Target().GetPosition());
    // Placed at the join point, the ped may need a few frames to finish rejoining. The limit of 5
    // turns a flight that is stuck into a failure of the next check instead of an endless loop.
    for (int32_t frame = 0; frame < 5 && flee.State() == cFleeOnFoot::kStateRejoin; ++frame) Run(flee, ped);
    ASSERT_EQ(flee.State(), cFleeOnFoot::kStatePath);
    const AINodeRef ends[] = {flee.JoinPoint().a, flee.JoinPoint().b};
    const AINodeRef first = flee.Destination().a;
    ASSERT_TRUE(NodeRefsEqual(first, ends[0]) || NodeRefsEqual(first, ends[1]));
    const sFixedVector& from = ped.GetPosition();
    // The dot product of threat-to-node with threat-to-ped: the larger it is, the farther the node
    // lies along the flight. It is left unscaled, since both ends are multiplied by the same
    // vector. The products need 64 bits: 100 units is 409600, and its square is about 1.7e11.
    const auto alongFlight = [&](AINodeRef node) {
        const sFixedVector p = GetNodePosition(*ResolveNodeRef(node));
        return int64_t{p.x - threatAt.x} * (from.x - threatAt.x) + int64_t{p.y - threatAt.y} * (from.y - threatAt.y);
    };
    const AINodeRef other = NodeRefsEqual(first, ends[0]) ? ends[1] : ends[0];
    // Equal values are allowed, as a link lying square across the flight gives both ends the same
    // figure.
    EXPECT_GE(alongFlight(first), alongFlight(other));

    // Node after node, each farther from the threat than the last.
    double last = HorizontalDistance(GetNodePosition(*ResolveNodeRef(first)), threatAt);
    int32_t reached = 0;
    for (int32_t frame = 0; frame < 60 && reached < 4; ++frame) {
        // Remembered before the step, so that a change of destination during it can be seen.
        const AINodeRef heading = flee.Destination().a;
        ASSERT_FALSE(Ended(Run(flee, ped)));
        ASSERT_EQ(flee.State(), cFleeOnFoot::kStatePath) << "the path goes on at every node";
        // Takes turns: while a run is active the ped is put straight at its goal, and the next
        // step then finds it arrived. A frame without a run whose destination has changed means a
        // node was reached and the next one chosen.
        if (const auto* run = dynamic_cast<const cGotoTargetOnFootStraightLine*>(flee.SubTask())) {
            EXPECT_EQ(run->Options(), kTaskOptionsCommon) << "less bit 30";
            ped.SetPosition(flee.Destination().GetPosition());
        } else if (!NodeRefsEqual(heading, flee.Destination().a)) {
            ++reached;
            const double now = HorizontalDistance(flee.Destination().GetPosition(), threatAt);
            EXPECT_GT(now, last) << "node " << reached;
            last = now;
        }
    }
    // Tells a loop that passed four nodes from one that used up its 60 frames.
    EXPECT_EQ(reached, 4);
}

// A sector whose node block holds a crossing: a middle node with four arms
// of five units, north, east, south and west, each leading back only.
class FleeOnFootSectorTest : public cCrossroadsSectorTest {
protected:
    // Coordinates here are in eighths of a unit, since 1 << 9 is 512 and 4096 / 512 is 8. The 80
    // used below is thus 10 units, twice the length of an arm.
    static sFixedVector Raw(int32_t x, int32_t y) { return {x << 9, y << 9, 0}; }
};

TEST_F(FleeOnFootSectorTest, AtASectorNodeTheFlightTakesTheArmThatLeadsAwayFromTheThreat) {
    const AINodeRef middle = MakeSectorNodeRef(kNumber, 0);
    ASSERT_TRUE(IsNodeRefLoaded(middle));
    struct sCase {
        const char* from;
        sFixedVector threat;
        uint32_t expected;
    };
    // Nodes 1-4: the north, east, south and west arms.
    const sCase cases[] = {
        {"west", Raw(kMiddle - 80, kMiddle), 2},
        {"south", Raw(kMiddle, kMiddle - 80), 1},
        {"east", Raw(kMiddle + 80, kMiddle), 4},
        {"north", Raw(kMiddle, kMiddle + 80), 3},
    };
    for (const sCase& c : cases) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition(Raw(kMiddle, kMiddle));
        cTaskPed& threat = MakeOwnedPed();
        threat.SetPosition(c.threat);
        sAITarget target;
        target.SetEntity(&threat);
        auto* flee = new cFleeOnFoot(&ped, target, kTaskOptionsCommon, 4096 * 1000);
        ASSERT_NE(flee, nullptr);
        mTasks.push_back(flee);
        uint8_t lane = 0;
        int32_t flag = 0;
        // Asks for the choice directly, without stepping the flight. The ped stands on the middle
        // node and no previous node is given; lane and flag have to be passed but are not checked.
        const auto next = static_cast<AINodeRef>(flee->ChooseNextNode(middle, kNoNodeRef, lane, flag));
        EXPECT_TRUE(NodeRefsEqual(next, MakeSectorNodeRef(kNumber, c.expected))) << c.from << " " << std::hex << next;
    }
}

// A ped in a car, beside real seats and doors.
class FleeOnFootVehicleTest : public exit_world::cExitWorldTest {
protected:
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        cExitWorldTest::TearDown();
    }

    std::vector<iAITask*> mTasks;
};

TEST_F(FleeOnFootVehicleTest, ThePedScreamsAsItsFlightStarts) {
    cTestMediaClock clock{100.0};
    cFakeVoicesScope sound;
    // The scream carries only to a player near enough to hear it.
    cPlayer& player = EnsurePlayer(0);
    // About 7.8 units from the ped, which stands 6 units up the other axis.
    player.SetPosition({Units(5), 0, 0});
    exit_world::cExitPed& ped = MakePed();
    ped.SetPosition({0, Units(6), 0});
    exit_world::cExitPed& threat = MakePed();
    threat.SetPosition({0, Units(-20), 0});
    // The check at the end looks the line up by this slot, so the ped must have one.
    ASSERT_NE(ped.SoundSlot(), cSoundManager::kNoRecord);
    sAITarget target;
    target.SetEntity(&threat);
    // The flight is not stepped at all: building the task is enough to start the scream.
    mTasks.push_back(new cFleeOnFoot(&ped, target, kTaskOptionsCommon, Units(1000)));

    ExpectPedLine(ped.SoundSlot(), cFleeOnFoot::kScreamSpeech, 100, 1000);
}

TEST_F(FleeOnFootVehicleTest, APedThatGetsSeatedMidFlightFirstLeavesTheVehicleThenRunsOn) {
    auto& car = MakeCar();
    exit_world::cExitPed& ped = MakePed();
    ped.SetPosition({0, Units(6), 0});
    exit_world::cExitPed& threat = MakePed();
    threat.SetPosition({0, Units(-20), 0});
    sAITarget target;
    target.SetEntity(&threat);
    auto* flee = new cFleeOnFoot(&ped, target, kTaskOptionsCommon, Units(1000));
    ASSERT_NE(flee, nullptr);
    mTasks.push_back(flee);
    // One step plans the leg and the second starts it, so the ped is already running when it is
    // seated.
    Step(*flee, ped);
    Step(*flee, ped);
    ASSERT_NE(dynamic_cast<const cGotoTargetOnFootStraightLine*>(flee->SubTask()), nullptr);

    // Put in the car under way: the leg gives way to the exit, and nothing
    // of the flight runs until the ped is out.
    SitIn(car, ped, 0);
    sTaskResult result = Step(*flee, ped);
    EXPECT_EQ(result.finished, 0);
    EXPECT_NE(dynamic_cast<const cExitCar*>(flee->SubTask()), nullptr);
    // The exit has the frame to itself: the record must not be marked as fleeing while the ped is
    // still in the car.
    EXPECT_EQ(mRecord->fleeing, 0);
    int32_t frames = 0;
    // Waits for both signs, since being out of the vehicle and the end of the exit task need not
    // fall on the same frame. The flight itself must survive throughout, hence the check on
    // remove.
    while (frames < 400 && (ped.GetVehicle() != nullptr || dynamic_cast<const cExitCar*>(flee->SubTask()) != nullptr)) {
        result = Step(*flee, ped);
        EXPECT_EQ(result.remove, 0);
        ++frames;
    }
    ASSERT_EQ(ped.GetVehicle(), nullptr);

    // Out: the flight goes on, straight away from the threat.
    for (int32_t frame = 0; frame < 3 && flee->SubTask() == nullptr; ++frame) EXPECT_FALSE(Ended(Step(*flee, ped), 1));
    EXPECT_EQ(mRecord->fleeing, 1);
    ASSERT_EQ(flee->State(), cFleeOnFoot::kStateStraight);
    EXPECT_NE(dynamic_cast<const cGotoTargetOnFootStraightLine*>(flee->SubTask()), nullptr);
    // The threat is at y = -20, south of the car and the ped, so the new goal must lie to the
    // north of the ped.
    EXPECT_GT(flee->Destination().GetPosition().y, ped.GetPosition().y);
}

}  // namespace
