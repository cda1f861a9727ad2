// Driving to a target along the road network: the drive from joining the
// road to waiting at the target's link on the sample city's streets (and
// under the dispatcher), the ring detour round the map, the node set that
// follows the vehicle, the path search's widened retry and midpoint retry,
// the re-plan after a hard hit, and a compaction that moves the route.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetInVehicleOnNetwork.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/RoadQuery.h"
#include "engine/world/Contact.h"
#include "tests/engine/ai/RoadDrivingFixture.h"

namespace {

using cRoute = cGotoTargetInVehicleOnNetwork;
constexpr uint32_t kRouteOptions = kTaskOptionsCommon | kTaskOptionPersistent;

// The box distance from a point to the nearest land road link.
int32_t DistanceFromRoad(const sFixedVector& at) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, at, link, nullptr, nullptr, query, true)) return INT32_MAX;
    return link.distance;
}

class GotoTargetInVehicleOnNetworkTest : public RoadDrivingTest {
protected:
    static bool SameLinkEitherWay(AINodeRef a, AINodeRef b, AINodeRef x, AINodeRef y) {
        return (NodeRefsEqual(a, x) && NodeRefsEqual(b, y)) || (NodeRefsEqual(a, y) && NodeRefsEqual(b, x));
    }
    // What a drive showed along the way.
    struct sDriveLog {
        int32_t worstOffRoad = 0;
        int32_t rightTurns = 0;
        int32_t leftTurns = 0;
        int32_t bothSides = 0;
        int32_t withoutSpline = 0;
        char firstSide = 0;
    };

    // Runs the route until it reaches the state or the frames run out; the
    // frames it took, or -1.
    int32_t DriveUntil(cRoute& route, cVehicle& car, uint8_t state, int32_t frames, sDriveLog* log = nullptr) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            sProcessContext record(2);
            Step(route, car, record);
            NextFrame();
            if (log != nullptr && route.State() == cRoute::kStateFollow) {
                log->worstOffRoad = std::max(log->worstOffRoad, DistanceFromRoad(car.GetPosition()));
                if (record.spline != &route.Spline() || record.routeActive == 0) ++log->withoutSpline;
                if (record.indicatorsValid != 0) {
                    if (log->firstSide == 0) log->firstSide = record.indicatorRight != 0 ? 'R' : 'L';
                    log->rightTurns += record.indicatorRight;
                    log->leftTurns += record.indicatorLeft;
                    if (record.indicatorRight != 0 && record.indicatorLeft != 0) ++log->bothSides;
                }
            }
            if (route.State() == state) return frame;
        }
        return -1;
    }
};

TEST_F(GotoTargetInVehicleOnNetworkTest, DrivesAlongTheStreetsToATargetAndWaitsAtItsLink) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    // Off the kerb of the western street, which runs north, to a point on
    // a street that runs north from the northern avenue, three streets east
    // (well within 750.0).
    cSteppingCar& car = MakeCar(-965, -440);
    sAITarget target;
    target.SetPosition(Fixed(-540), Fixed(-160), 0);
    auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));

    // North past the westward street to the avenue, right along it and left
    // up the target's street, whose link starts at the avenue.
    sDriveLog log;
    const int32_t frames = DriveUntil(route, car, cRoute::kStateWait, 3000, &log);
    ASSERT_GE(frames, 0) << "state " << int{route.State()};
    const int64_t dx = car.GetPosition().x - int64_t{Fixed(-540)};
    const int64_t dy = car.GetPosition().y - int64_t{Fixed(-160)};
    EXPECT_LT(dx * dx + dy * dy, int64_t{Fixed(10)} * Fixed(10));
    // Along the streets all the way (corners cut by the curves, and the
    // avenue's lanes 4.5 off its middle, aside).
    EXPECT_LT(log.worstOffRoad, Fixed(13));
    EXPECT_GT(log.rightTurns, 0);
    EXPECT_GT(log.leftTurns, 0);
    EXPECT_EQ(log.bothSides, 0);
    EXPECT_EQ(log.firstSide, 'R');
    EXPECT_EQ(log.withoutSpline, 0);
    EXPECT_EQ(car.GetPosition().z, 0);
}

// At the target's link the route waits, looking again every 240 frames:
// a target still on that link keeps it waiting, one moved to another
// street sends it back to planning.
TEST_F(GotoTargetInVehicleOnNetworkTest, TheWaitPlansAgainOnlyWhenTheTargetHasMovedToAnotherLink) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    cSteppingCar& car = MakeCar(-965, -700);
    sAITarget target;
    target.SetPosition(Fixed(-660), Fixed(-400), 0);
    auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
    ASSERT_GE(DriveUntil(route, car, cRoute::kStateWait, 3000), 0);

    // Two full looks at the link: still waiting, and standing.
    const sFixedVector parked = car.GetPosition();
    EXPECT_EQ(DriveUntil(route, car, cRoute::kStateJoin, 2 * 241), -1);
    EXPECT_EQ(route.State(), cRoute::kStateWait);
    sProcessContext record(2);
    Step(route, car, record);
    EXPECT_EQ(record.wantsToMove, 0);
    EXPECT_EQ(car.GetPosition().x, parked.x);
    EXPECT_EQ(car.GetPosition().y, parked.y);

    // Over to the western street: the next look plans again.
    target.SetPosition(Fixed(-962), Fixed(-690), 0);
    const int32_t frames = DriveUntil(route, car, cRoute::kStateJoin, 241);
    EXPECT_GE(frames, 0);
}

// The dispatcher routes a far target over the streets and drives the last
// 40.0 straight, ending on arrival.
TEST_F(GotoTargetInVehicleOnNetworkTest, TheDispatcherRoutesAFarTargetAndArrives) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    cSteppingCar& car = MakeCar(-965, -700);
    sAITarget target;
    target.SetPosition(Fixed(-660), Fixed(-400), 0);
    auto& drive = Own(new cGotoTargetInVehicle(&target, kTaskOptionsCommon));
    bool routed = false;
    sTaskResult result;
    for (int32_t frame = 0; frame < 3000 && !Ended(result); ++frame) {
        result = Step(drive, car);
        NextFrame();
        if (dynamic_cast<cRoute*>(drive.SubTask()) != nullptr) routed = true;
    }
    EXPECT_TRUE(routed);
    ASSERT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
    const int64_t dx = car.GetPosition().x - int64_t{Fixed(-660)};
    const int64_t dy = car.GetPosition().y - int64_t{Fixed(-400)};
    EXPECT_LT(dx * dx + dy * dy, int64_t{Fixed(6)} * Fixed(6));
}

TEST_F(GotoTargetInVehicleOnNetworkTest, TheRingDetoursOnlyFarTargetsWhoseNearestWaypointsDiffer) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    AINodeRef southWest = kNoNodeRef;
    AINodeRef northEast = kNoNodeRef;
    ASSERT_TRUE(NearestRoadNode(-1020, -840, southWest));
    ASSERT_TRUE(NearestRoadNode(-300, -120, northEast));
    const sFixedVector sw = GetNodePosition(*ResolveNodeRef(southWest));
    const sFixedVector ne = GetNodePosition(*ResolveNodeRef(northEast));
    const auto at = [](double x, double y) { return sFixedVector{Fixed(x), Fixed(y), 0}; };

    struct sCase {
        const char* name;
        sFixedVector from;
        sFixedVector goal;
        int32_t waypoint;
    };
    const sCase cases[] = {
        // Across the city's diagonal (about 900 away): the start is nearest
        // waypoint 1 of those nearer the target, the target nearest 5;
        // (5 - 1) mod 7 = 4 goes back round the ring to 0.
        {"across the city", sw, ne, 0},
        // Within 750.0 nothing is looked at.
        {"within 750 of a city node", sw, at(-500, -300), cRoute::kNoRingWaypoint},
        // Beyond the city's south-west corner: both ends are nearest 0.
        {"same nearest waypoint", sw, at(-1400, -1600), cRoute::kNoRingWaypoint},
        // s = 6, t = 1: (1 - 6) mod 7 is 2, below 3, so on to 6 + 1 = 0.
        {"s 6 t 1", at(-150, -1100), at(-1270, -160), 0},
        // s = 6, t = 0 just past and just short of 750.0.
        {"s 6 t 0 at 768", at(-150, -1100), at(-880, -860), 0},
        {"s 6 t 0 at 740", at(-150, -1100), at(-850, -860), cRoute::kNoRingWaypoint},
        // s = 1, t = 4: (4 - 1) mod 7 = 3 goes the other way, to 0.
        {"s 1 t 4", at(-1300, -300), at(310, 480), 0},
        // s = 0, t = 2: (2 - 0) mod 7 = 2, on to 1.
        {"s 0 t 2", at(-1100, -1100), at(-1150, 900), 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cRoute::ChooseRingWaypoint(c.from, c.goal), c.waypoint);
    }
}

TEST_F(GotoTargetInVehicleOnNetworkTest, ARingDetourRoutesTowardsTheWaypointsLinkNotTheTargets) {
    // Two ways out of node 1: south-west towards ring waypoint 0 (nodes 2-4)
    // and north towards the target far off near waypoint 1 (nodes 5-7).
    ASSERT_NO_FATAL_FAILURE(LoadNodes({
        At(-150, -1100, {1}),
        At(-200, -1100, {0, 2, 5}),
        At(-250, -1150, {1, 3}),
        At(-1130, -1150, {2, 4}),
        At(-1130, -1045, {3}),
        At(-200, -1000, {1, 6}),
        At(-200, -160, {5, 7}),
        At(-1270, -160, {6}),
    }));
    cSteppingCar& car = MakeCar(-150, -1100);
    sAITarget target;
    target.SetPosition(Fixed(-1270), Fixed(-160), 0);
    auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
    uint8_t lane = 0;
    int32_t flag = 0;
    EXPECT_EQ(static_cast<AINodeRef>(route.ChooseNextNode(MakeNodeRef(0, 1), MakeNodeRef(0, 0), lane, flag)),
              MakeNodeRef(0, 2));
    EXPECT_EQ(route.State(), cRoute::kStateJoin);

    // A target beside node 6, within 750.0 of node 5: straight for it.
    target.SetPosition(Fixed(-210), Fixed(-400), 0);
    EXPECT_EQ(static_cast<AINodeRef>(route.ChooseNextNode(MakeNodeRef(0, 5), MakeNodeRef(0, 1), lane, flag)),
              MakeNodeRef(0, 6));
}

TEST_F(GotoTargetInVehicleOnNetworkTest, TheNodeSetFollowsTheVehicleNotTheTarget) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    // A target out in the harbour water, east of the quay road.
    sAITarget target;
    target.SetPosition(Fixed(-370), Fixed(-540), 0);
    for (const bool inWater : {false, true}) {
        SCOPED_TRACE(inWater ? "vehicle in water" : "vehicle on land");
        cSteppingCar& car = MakeCar(inWater ? -380 : -432, -540);
        car.SetInWater(inWater);
        auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
        Step(route, car);
        EXPECT_EQ(route.NodeKind(), inWater ? cRoute::kNodeKindWater : cRoute::kNodeKindRoad);
        AINodeRef entry = kNoNodeRef;
        AINodeRef exit = kNoNodeRef;
        ASSERT_TRUE(route.FindLinkNear(target.GetPosition(), entry, exit));
        for (const AINodeRef end : {entry, exit}) {
            const sAINode* node = ResolveNodeRef(end);
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(IsVehicleNetworkRef(end));
            EXPECT_EQ(node->IsWater(), inWater);
        }
    }
}

// A line of 900 linked nodes westwards from node 0 at (0, 0), 2.0 apart,
// and two links on their own: one at y 700 and one at y 350.
class RouteSearchLimitsTest : public GotoTargetInVehicleOnNetworkTest {
protected:
    static constexpr uint16_t kLineNodes = 900;

    void SetUp() override {
        GotoTargetInVehicleOnNetworkTest::SetUp();
        std::vector<ai_file_bytes::sNode> nodes;
        for (uint16_t i = 0; i < kLineNodes; ++i) {
            std::vector<uint16_t> links;
            if (i > 0) links.push_back(static_cast<uint16_t>(i - 1));
            if (i + 1 < kLineNodes) links.push_back(static_cast<uint16_t>(i + 1));
            nodes.push_back(At(-2.0 * i, 0, links));
        }
        nodes.push_back(At(0, 700, {kLineNodes + 1}));
        nodes.push_back(At(10, 700, {kLineNodes}));
        nodes.push_back(At(0, 350, {kLineNodes + 3}));
        nodes.push_back(At(10, 350, {kLineNodes + 2}));
        ASSERT_NO_FATAL_FAILURE(LoadNodes(nodes));
    }
};

TEST_F(RouteSearchLimitsTest, SearchesWidenOnceThenTryTheMidpointThenGiveUp) {
    struct sCase {
        const char* name;
        double x;
        double y;
        bool routed;
    };
    const sCase cases[] = {
        // 300 nodes on: more than the first table holds, found in the wider.
        {"300 nodes on", -600, 3, true},
        // 895 nodes on: both tables run out; half way (448 on) is found.
        {"895 nodes on, midpoint found", -1790, 3, true},
        // Out of reach, and so is the link half way there: no route.
        {"unreachable, midpoint unreachable", 5, 700, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSteppingCar& car = MakeCar(0, 0);
        sAITarget target;
        target.SetPosition(Fixed(c.x), Fixed(c.y), 0);
        auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
        uint8_t lane = 0;
        int32_t flag = 0;
        const auto next = static_cast<AINodeRef>(route.ChooseNextNode(MakeNodeRef(0, 0), MakeNodeRef(0, 1), lane, flag));
        if (c.routed) {
            EXPECT_EQ(next, MakeNodeRef(0, 1));
            EXPECT_EQ(route.State(), cRoute::kStateJoin);
        } else {
            EXPECT_EQ(next, kNoNodeRef);
            EXPECT_EQ(route.State(), cRoute::kStateNoRoute);
        }
    }
    // The search itself: a route 300 nodes long, none 895 long.
    cSteppingCar& car = MakeCar(0, 0);
    sAITarget target;
    target.SetPosition(0, 0, 0);
    auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
    EXPECT_EQ(route.FindRoute(MakeNodeRef(0, 0), MakeNodeRef(0, 300)), MakeNodeRef(0, 1));
    EXPECT_EQ(route.FindRoute(MakeNodeRef(0, 0), MakeNodeRef(0, 895)), kNoNodeRef);
    EXPECT_EQ(route.FindRoute(MakeNodeRef(0, 5), MakeNodeRef(0, 3)), MakeNodeRef(0, 4));
}

// The only way on runs through a switched-off node: police drivers and
// vehicles a script holds take it, everyone else finds no route.
TEST_F(GotoTargetInVehicleOnNetworkTest, PoliceAndScriptHeldVehiclesRouteThroughSwitchedOffRoads) {
    std::vector<ai_file_bytes::sNode> nodes{At(0, 0, {1}), At(10, 0, {0, 2}), At(20, 0, {1})};
    nodes[1].flags = 1;
    ASSERT_NO_FATAL_FAILURE(LoadNodes(nodes));
    struct sCase {
        const char* name;
        int32_t driverType;
        bool scriptHeld;
        bool police;
    };
    const sCase cases[] = {
        {"ordinary driver", 4, false, false},
        {"police driver", 10, false, true},
        {"held by a script", 4, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSteppingCar& car = MakeCar(0, -5);
        car.SetDefaultPeds(c.driverType, 0);
        if (c.scriptHeld) car.AddScriptRef();
        sAITarget target;
        target.SetPosition(Fixed(20), 0, 0);
        auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
        Step(route, car);
        EXPECT_EQ(route.IsPoliceDriving(), c.police);
        EXPECT_EQ(route.FindRoute(MakeNodeRef(0, 0), MakeNodeRef(0, 2)), c.police ? MakeNodeRef(0, 1) : kNoNodeRef);
        if (c.scriptHeld) car.DropScriptRef();
    }
}

// On the target's own link the route goes on as the road does: past either
// end only a restricted road leads on, which the GPS's road rules allow and
// everyone else turns back from.
TEST_F(GotoTargetInVehicleOnNetworkTest, OnTheTargetsLinkOnlyTheGpsRulesTakeARestrictedRoadOn) {
    std::vector<ai_file_bytes::sNode> nodes{At(-20, 0, {1}), At(-10, 0, {0, 2}), At(10, 0, {1, 3}), At(20, 0, {2})};
    nodes[0].flags = sAINode::kFlagRestricted;
    nodes[3].flags = sAINode::kFlagRestricted;
    ASSERT_NO_FATAL_FAILURE(LoadNodes(nodes));
    for (const bool gps : {false, true}) {
        SCOPED_TRACE(gps ? "GPS rules" : "ordinary rules");
        cSteppingCar& car = MakeCar(0, -5);
        sAITarget target;
        target.SetPosition(0, Fixed(0.5), 0);
        const uint32_t options = kRouteOptions | (gps ? cRoute::kOptionGpsRules : 0);
        auto& route = Own(new cRoute(&car, &target, options, kFixedOne));
        AINodeRef entry = kNoNodeRef;
        AINodeRef exit = kNoNodeRef;
        ASSERT_TRUE(route.FindLinkNear(target.GetPosition(), entry, exit));
        ASSERT_TRUE(SameLinkEitherWay(entry, exit, MakeNodeRef(0, 1), MakeNodeRef(0, 2)));
        const AINodeRef onward = NodeRefsEqual(exit, MakeNodeRef(0, 2)) ? MakeNodeRef(0, 3) : MakeNodeRef(0, 0);
        uint8_t lane = 0;
        int32_t flag = 0;
        const auto next = static_cast<AINodeRef>(route.ChooseNextNode(exit, entry, lane, flag));
        EXPECT_EQ(route.State(), cRoute::kStateFinalApproach);
        EXPECT_EQ(next, gps ? onward : entry);
    }
}

TEST_F(GotoTargetInVehicleOnNetworkTest, AHardHitByAnotherVehicleReplansFromJoining) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    struct sCase {
        const char* name;
        bool byVehicle;
        double impact;
        bool replans;
        // The same push along all three axes.
        bool everyAxis = false;
    };
    const sCase cases[] = {
        {"vehicle at 500", true, 500, true},
        {"vehicle at 300", true, 300, false},
        {"ped at 500", false, 500, false},
        // A contact force at the end of the 32-bit range on every axis: its
        // squared length lies past the signed 64-bit range.
        {"vehicle at the end of the range", true, -524288, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSteppingCar& car = MakeCar(-965, -700);
        sAITarget target;
        target.SetPosition(Fixed(-660), Fixed(-400), 0);
        auto& route = Own(new cRoute(&car, &target, kRouteOptions, kFixedOne));
        ASSERT_GE(DriveUntil(route, car, cRoute::kStateFollow, 100), 0);
        Step(route, car);
        ASSERT_NE(dynamic_cast<cGotoTargetInVehicleStraightLine*>(route.SubTask()), nullptr);

        cSteppingCar& other = MakeCar(-960, -690);
        cTaskPed& ped = MakeOwnedPed();
        sContact contact;
        contact.point = car.GetPosition();
        const int32_t push = c.impact <= -524288 ? INT32_MIN : Fixed(c.impact);
        contact.force = {push, c.everyAxis ? push : 0, c.everyAxis ? push : 0};
        uint8_t proceed = 1;
        route.OnCollision(c.byVehicle ? static_cast<cEntity&>(other) : static_cast<cEntity&>(ped), contact, proceed);
        EXPECT_EQ(route.WasHitHard(), c.replans);
        Step(route, car);
        EXPECT_FALSE(route.WasHitHard());
        if (c.replans) {
            EXPECT_EQ(route.State(), cRoute::kStateJoin);
            EXPECT_EQ(route.SubTask(), nullptr);
            Step(route, car);
            EXPECT_NE(dynamic_cast<cRejoinNetworkInVehicle*>(route.SubTask()), nullptr);
        } else {
            EXPECT_EQ(route.State(), cRoute::kStateFollow);
            EXPECT_NE(dynamic_cast<cGotoTargetInVehicleStraightLine*>(route.SubTask()), nullptr);
        }
    }
}

TEST_F(GotoTargetInVehicleOnNetworkTest, AVehicleThatCannotJoinHasNoRoute) {
    // No road nodes at all.
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "persistent" : "not persistent");
        cSteppingCar& car = MakeCar(0, 0);
        sAITarget target;
        target.SetPosition(Fixed(500), 0, 0);
        auto& route =
            Own(new cRoute(&car, &target, persistent ? kRouteOptions : kTaskOptionsCommon, kFixedOne));
        Step(route, car);
        ASSERT_NE(dynamic_cast<cRejoinNetworkInVehicle*>(route.SubTask()), nullptr);
        const sTaskResult failed = Step(route, car);
        EXPECT_EQ(route.State(), cRoute::kStateNoRoute);
        EXPECT_EQ(failed.finished, 0);
        // Without the persistent bit the route then ends; with it, it holds
        // on (the dispatcher ends or replaces it).
        const sTaskResult after = Step(route, car);
        EXPECT_EQ(Ended(after), !persistent);
        if (!persistent) {
            EXPECT_EQ(after.outcome, 1);
        }
    }
}

// The spline's owner and the leg's waypoint both point into the route's
// block: a compaction that moves the route takes them along, and the moved
// route drives on to the target.
TEST_F(GotoTargetInVehicleOnNetworkTest, ACompactionThatMovesTheRouteKeepsItsSplineAndLegOnIt) {
    ASSERT_NO_FATAL_FAILURE(LoadCity());
    cSteppingCar& car = MakeCar(-965, -700);
    sAITarget target;
    target.SetPosition(Fixed(-660), Fixed(-400), 0);
    auto* gap = new cIdle();
    ASSERT_NE(gap, nullptr);
    auto* route = new cRoute(&car, &target, kRouteOptions, kFixedOne);
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(car.Tasks().SetTask(route, cTaskManager::kPrimarySlot, true));
    ASSERT_GE(DriveUntil(*route, car, cRoute::kStateFollow, 100), 0);
    Step(*route, car);
    ASSERT_NE(route->SubTask(), nullptr);
    delete gap;

    AITaskPool().CompactAndRelocate(0);
    iAITask* root = car.Tasks().PendingRoot(cTaskManager::kPrimarySlot);
    if (root == nullptr) root = car.Tasks().RunningRoot(cTaskManager::kPrimarySlot);
    auto* moved = dynamic_cast<cRoute*>(root);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, route);
    EXPECT_EQ(moved->Spline().Owner(), moved);
    auto* leg = dynamic_cast<cGotoTargetInVehicleStraightLine*>(moved->SubTask());
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->Target(), &moved->Spline().Waypoint());
    EXPECT_EQ(moved->Target(), &target);
    EXPECT_GE(DriveUntil(*moved, car, cRoute::kStateWait, 3000), 0);
    EXPECT_TRUE(AITaskPool().CheckHeap());
}

}  // namespace
