// Wandering the path network: joining the sample city's pavements and
// walking them node after node, the end where no path is near, the walking
// pace and the hurry in bad weather, attractors left alone near a wanted
// player, and the dive aside from the player's car at the horn.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TalkPair.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/UseAttractor.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/SensorCone.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/CrossroadsSectorFixture.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/NodeBlockBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/peds/SampleCityNodes.h"

namespace {


bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

// "timecycle.dat" with the rain row (file row 25) at byte low until 09:00
// and one more from 10:00 on, every other row 0; the rain level counts 8
// a byte, and between the two hours it climbs from one to the other.
std::vector<uint8_t> RainTimeCycle(int32_t low) {
    constexpr int32_t kRainFileRow = 25;
    constexpr int32_t kRiseHour = 10;
    std::vector<uint8_t> bytes;
    for (int32_t weather = 0; weather < cTimeCycle::kWeatherCount; ++weather) {
        for (int32_t row = 0; row < cTimeCycle::kFileRows; ++row) {
            for (int32_t hour = 0; hour < cTimeCycle::kHourCount; ++hour) {
                const int32_t byte = row != kRainFileRow ? 0 : hour < kRiseHour ? low : low + 1;
                const int32_t value = byte * 4096;
                for (int32_t i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        }
    }
    return bytes;
}

// The clock set somewhere between 09:00 and 10:00 where the rain level is
// the one asked for.
void SetRainLevel(int32_t level) {
    ASSERT_TRUE(TimeCycle().LoadFromBytes(RainTimeCycle(level / 8)));
    constexpr int32_t kSteps = 64;
    for (int32_t step = 0; step < kSteps; ++step) {
        TimeCycle().SetClock(9 * cTimeCycle::kHour + step * (cTimeCycle::kHour / kSteps), true);
        if (TimeCycle().GetRainLevel() == level) return;
    }
    FAIL() << "no clock gives rain level " << level;
}

class cTestCar : public cVehicle {
public:
    cTestCar() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

class WanderPathTest : public PedTaskTest {
protected:
    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    void SetUp() override {
        PedTaskTest::SetUp();
        SetFrameCounter(100);
        SeedRandomStreams(0);
        StaticAINodes().Clear();
        for (int32_t x = -100; x <= 100; x += 50) {
            for (int32_t y = -100; y <= 100; y += 50) SectorGrid().MakeResident(WorldToSector(Units(x), Units(y)));
        }
        mPlayer = &PlacePlayer(0, {Units(1), Units(1), 0});
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        for (cEntity* entity : mEntities) delete entity;
        mEntities.clear();
        StaticAINodes().Clear();
        ASSERT_TRUE(TimeCycle().LoadFromBytes(RainTimeCycle(0)));
        PedTaskTest::TearDown();
        DestroyPlayers();
    }

    static void NextFrame() { SetFrameCounter(FrameCounter() + 1); }

    cTaskPed& PedAt(const sFixedVector& at) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetEnabled(true);
        ped.SetPosition(at);
        return ped;
    }
    cWanderPath& Keep(cWanderPath* wander) {
        EXPECT_NE(wander, nullptr);
        mTasks.push_back(wander);
        return *wander;
    }
    // Between two nodes that do not exist: the walk heads for the world's
    // origin and never gets there, as the ped is never moved.
    cWanderPath& Walking(bool lookForAttractor = false) {
        return Keep(new cWanderPath(kNoNodeRef, kNoNodeRef, kTaskOptionsCommon, 1, lookForAttractor ? 1 : 0));
    }
    static sTaskResult Run(cWanderPath& wander, cTaskPed& ped, sProcessContext& record) {
        const sTaskResult result = Step(wander, &ped, record);
        NextFrame();
        return result;
    }
    static sTaskResult Run(cWanderPath& wander, cTaskPed& ped) {
        sProcessContext record(3);
        return Run(wander, ped, record);
    }

    std::vector<iAITask*> mTasks;
    std::vector<cEntity*> mEntities;
    cPlayer* mPlayer = nullptr;
};

TEST_F(WanderPathTest, WithNoPathLinkWithinAThousandUnitsTheTaskEndsAtOnce) {
    struct sCase {
        const char* name;
        bool city;
        sFixedVector at;
    };
    const sCase cases[] = {
        {"no path nodes at all", false, {Units(20), Units(20), 0}},
        {"the city's pavements far away", true, {Units(4000), Units(4000), 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        StaticAINodes().Clear();
        if (c.city) {
            ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
        }
        cTaskPed& ped = PedAt(c.at);
        cWanderPath& wander = Keep(new cWanderPath(ped.GetPosition(), kTaskOptionsCommon, 1));
        const sTaskResult result = Run(wander, ped);
        EXPECT_TRUE(Ended(result));
        EXPECT_EQ(wander.SubTask(), nullptr);
        EXPECT_EQ(wander.CurrentNode(), kNoNodeRef);
        EXPECT_EQ(wander.PreviousNode(), kNoNodeRef);
    }
}

TEST_F(WanderPathTest, OnTheCityPavementsThePedJoinsTheNearestLinkAndWalksFromNodeToLinkedNode) {
    ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
    const AINodeData& nodes = StaticAINodes();
    // A pavement corner near the middle of the city with three ways on.
    const sFixedVector middle{Units(-650), Units(-480), 0};
    AINodeRef corner = kNoNodeRef;
    int64_t nearest = INT64_MAX;
    for (int32_t i = nodes.VehicleNodeCount(); i < nodes.NodeCount(); ++i) {
        const AINodeRef ref = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        tNodeNeighbours next{};
        if (GetNodeNeighbours(ref, next) < 3) continue;
        const int64_t d = DistanceSquared(GetNodePosition(*ResolveNodeRef(ref)), middle);
        if (d < nearest) {
            nearest = d;
            corner = ref;
        }
    }
    ASSERT_NE(corner, kNoNodeRef);
    tNodeNeighbours neighbours{};
    ASSERT_GE(GetNodeNeighbours(corner, neighbours), 1u);
    const sFixedVector a = GetNodePosition(*ResolveNodeRef(corner));
    const sFixedVector b = GetNodePosition(*ResolveNodeRef(neighbours[0]));
    // A little off the pavement between the corner and its first neighbour.
    cTaskPed& ped = PedAt({a.x + (b.x - a.x) / 3 + Units(1.5), a.y + (b.y - a.y) / 3 + Units(1.5), a.z});
    cWanderPath& wander = Keep(new cWanderPath(ped.GetPosition(), kTaskOptionsCommon, 1));
    EXPECT_EQ(wander.Options(), kTaskOptionsCommon | 3u);

    sProcessContext first(3);
    ASSERT_FALSE(Ended(Run(wander, ped, first)));
    const auto* rejoin = dynamic_cast<const cRejoinNetworkOnFoot*>(wander.SubTask());
    ASSERT_NE(rejoin, nullptr);
    EXPECT_EQ(rejoin->Options(), wander.Options());
    EXPECT_EQ(rejoin->Target().GetRadius(), cWanderPath::kStandOff);
    EXPECT_EQ(first.move, 1);
    EXPECT_EQ(first.headingInstant, 1);
    EXPECT_EQ(first.wander, 1);
    const AINodeRef joined[] = {rejoin->Target().a, rejoin->Target().b};
    EXPECT_TRUE((NodeRefsEqual(joined[0], corner) && NodeRefsEqual(joined[1], neighbours[0])) ||
                (NodeRefsEqual(joined[1], corner) && NodeRefsEqual(joined[0], neighbours[0])))
        << "the link the ped stands by";
    EXPECT_TRUE(NodeRefsEqual(wander.PreviousNode(), joined[0]));
    EXPECT_TRUE(NodeRefsEqual(wander.CurrentNode(), joined[1]));

    // The rejoin walk arrives; then from node to node, each one linked to
    // the one before, each target within 0.75 of its node's centre.
    ped.SetPosition(rejoin->Target().GetPosition());
    int32_t reached = 0;
    int32_t frames = 0;
    for (; frames < 400 && reached < 8; ++frames) {
        const AINodeRef heading = wander.CurrentNode();
        const bool walking = wander.Mode() == cWanderPath::kModeFollow && wander.SubTask() != nullptr;
        sProcessContext record(3);
        ASSERT_FALSE(Ended(Run(wander, ped, record))) << "frame " << frames;
        EXPECT_EQ(record.pathFollow, walking ? 1 : 0);
        if (wander.Mode() != cWanderPath::kModeFollow) {
            // A stop at an idle spot, a look round: move on.
            if (wander.SubTask() != nullptr && wander.Mode() == cWanderPath::kModeRejoin) {
                if (const auto* again = dynamic_cast<const cRejoinNetworkOnFoot*>(wander.SubTask())) {
                    ped.SetPosition(again->Target().GetPosition());
                }
            }
            continue;
        }
        if (!NodeRefsEqual(heading, wander.CurrentNode())) {
            ++reached;
            tNodeNeighbours linked{};
            const uint32_t count = GetNodeNeighbours(heading, linked);
            bool isLinked = false;
            for (uint32_t i = 0; i < count; ++i) isLinked = isLinked || NodeRefsEqual(linked[i], wander.CurrentNode());
            EXPECT_TRUE(isLinked) << "node " << reached;
            EXPECT_TRUE(NodeRefsEqual(wander.PreviousNode(), heading));
            const sFixedVector centre = GetNodePosition(*ResolveNodeRef(wander.CurrentNode()));
            const sFixedVector goal = wander.Target().GetPosition();
            EXPECT_LE(std::abs(goal.x - centre.x), cWanderPath::kNodeOffsetReach);
            EXPECT_LE(std::abs(goal.y - centre.y), cWanderPath::kNodeOffsetReach);
        }
        if (const auto* walk = dynamic_cast<const cGotoTargetOnFootStraightLine*>(wander.SubTask())) {
            EXPECT_EQ(walk->Options(), kTaskOptionsCommon | 3u);
            ped.SetPosition(wander.Target().GetPosition());
        }
    }
    EXPECT_EQ(reached, 8);
}

TEST_F(WanderPathTest, PedsWalkUnlessTheTimeCycleLevelIsAboveSevenOrTheyAreHurriers) {
    struct sCase {
        const char* name;
        int32_t level;
        bool daytimeExtras;
        bool hurrier;
        uint8_t movementStyle;
        uint8_t lowest;
        uint8_t highest;
    };
    // The wander asks for 0..2 (walk) or 2..3 (hurry) on its first frame;
    // walking along, a ped of movement class 1 keeps to 2, any other to 1,
    // while a hurrying one keeps its floor of 2 (the walk itself holds an
    // ambient ped to 2 at most).
    const sCase cases[] = {
        {"level 0", 0, false, false, 0, 1, 1},
        {"level 7", 7, false, false, 0, 1, 1},
        {"level 7, movement class 1", 7, false, false, 1, 2, 2},
        {"level 8", 8, false, false, 0, 2, 2},
        {"level 8 with ped flag 6", 8, true, false, 0, 1, 1},
        {"a hurrier in fine weather", 0, false, true, 0, 2, 2},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetRainLevel(c.level));
        cTaskPed& ped = PedAt({Units(20), 0, 0});
        ped.SetMovementStyle(c.movementStyle);
        if (c.hurrier) {
            ASSERT_TRUE(ped.SetPedType(1, 1));
            ASSERT_EQ(ped.GetPedModel(), 1);
        }
        // A new ped draws the flag: each case sets it as it needs.
        const uint64_t flags = ped.PedFlags() & ~cPed::kFlagDaytimeExtras;
        ped.SetPedFlags(c.daytimeExtras ? flags | cPed::kFlagDaytimeExtras : flags);
        cWanderPath& wander = Walking();
        // The first frame starts the walk; the next ones run it.
        sProcessContext start(3);
        ASSERT_FALSE(Ended(Run(wander, ped, start)));
        ASSERT_NE(wander.SubTask(), nullptr);
        const bool hurries = c.lowest == 2 && c.movementStyle != 1;
        EXPECT_EQ(start.lowestSpeedIndex, hurries ? 2 : 0);
        EXPECT_EQ(start.highestSpeedIndex, hurries ? 3 : 2);
        for (int32_t frame = 0; frame < 3; ++frame) {
            sProcessContext record(3);
            ASSERT_FALSE(Ended(Run(wander, ped, record)));
            ASSERT_NE(wander.SubTask(), nullptr);
            EXPECT_EQ(record.lowestSpeedIndex, c.lowest) << frame;
            EXPECT_EQ(record.highestSpeedIndex, c.highest) << frame;
        }
    }
}

TEST_F(WanderPathTest, NearAPlayerWantedAtFourOrMoreThePedNeverHeadsForAnAttractor) {
    struct sCase {
        const char* name;
        int32_t wanted;
        bool lookFirst;
        bool uses;
    };
    const sCase cases[] = {
        {"wanted 3, walking", 3, false, true},
        {"wanted 4, walking", 4, false, false},
        {"wanted 6, walking", 6, false, false},
        {"wanted 3, looking from the start", 3, true, true},
        {"wanted 4, looking from the start", 4, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->Wanted().SetLevel(c.wanted, false, true);
        ASSERT_EQ(mPlayer->Wanted().GetEffectiveLevel(), c.wanted);
        cTaskPed& ped = PedAt({Units(2), Units(2), 0});
        ped.SetMayUseAttractors(true);
        // Ahead of the ped, which faces +y.
        auto* bench = new cAttractor(cAttractor::kSingle, {Units(2), Units(8), 0});
        bench->SetType(kNoAttractorType);
        mEntities.push_back(bench);
        cWanderPath& wander = Walking(c.lookFirst);
        bool used = false;
        for (int32_t frame = 0; frame < 100 && !used; ++frame) {
            ASSERT_FALSE(Ended(Run(wander, ped)));
            used = wander.Mode() == cWanderPath::kModeUseAttractor;
            if (used) {
                const auto* use = dynamic_cast<const cUseAttractor*>(wander.SubTask());
                ASSERT_NE(use, nullptr);
                EXPECT_EQ(use->Attractor(), bench);
                EXPECT_EQ(use->User(), &ped);
                if (!c.lookFirst) {
                    EXPECT_EQ(frame, cWanderPath::kAttractorCheckFrames) << "at the first check";
                }
            }
        }
        EXPECT_EQ(used, c.uses);
        if (!c.uses) {
            EXPECT_EQ(wander.Mode(), cWanderPath::kModeFollow);
        }
    }
}

// A queue on the way is taken only while it can serve: a stall's queue
// needs its living vendor.
TEST_F(WanderPathTest, AQueueOnTheWayIsTakenOnlyWhileItCanServe) {
    struct sCase {
        const char* name;
        int32_t mode;
        bool vendor;
        bool taken;
    };
    const sCase cases[] = {
        {"a stall's queue without its vendor", 2, false, false},
        {"a stall's queue with its vendor", 2, true, true},
        {"an ordinary queue", 1, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& ped = PedAt({Units(2), Units(2), 0});
        ped.SetMayUseAttractors(true);
        cTaskPed& vendor = PedAt({Units(4), Units(9), 0});
        auto* queue = new cQueueAttractor(c.mode);
        queue->SetType(kNoAttractorType);
        queue->SetPosition({Units(2), Units(8), 0});
        if (c.vendor) queue->SetServer(&vendor);
        mEntities.push_back(queue);
        ASSERT_EQ(queue->CanServe(), c.taken);
        cWanderPath& wander = Walking();
        bool taken = false;
        for (int32_t frame = 0; frame <= cWanderPath::kAttractorCheckFrames && !taken; ++frame) {
            ASSERT_FALSE(Ended(Run(wander, ped)));
            taken = wander.Mode() == cWanderPath::kModeUseAttractor;
        }
        EXPECT_EQ(taken, c.taken);
        ped.Tasks().AbortAll();
        ped.SetEnabled(false);
        vendor.SetEnabled(false);
        std::erase(mTasks, &wander);
        iAITask::DeleteChain(&wander);
        std::erase(mEntities, queue);
        delete queue;
    }
}

// Now and then a walking ped chats with a friendly ped its sensor cone has
// seen in front of it; with nobody seen it never starts a chat.
TEST_F(WanderPathTest, AWalkingPedStartsAChatWithAFriendlyPedItHasSeenAndNeverWithNobodyInView) {
    for (const bool someoneSeen : {true, false}) {
        SCOPED_TRACE(someoneSeen ? "a ped in view" : "nobody in view");
        SeedRandomStreams(0);
        cTaskPed& ped = PedAt({Units(2), Units(2), 0});
        cTaskPed& other = PedAt({Units(2), Units(4), 0});
        if (someoneSeen) {
            const sShortVector forward = ped.GetForward();
            sConeQuery query = BuildConeQuery(&ped, nullptr, ped.GetPosition(), {forward.x, forward.y, forward.z},
                                              ped.GetWeaponRange(), sConeQuery::kPedNearOffset);
            ped.GetSensorCone().Update(query, false, &ped, 0, true);
            ASSERT_EQ(ped.GetSensorCone().GetSeen(), &other);
        }
        cWanderPath& wander = Walking();
        bool chatted = false;
        // Forty behaviour choices, each a chat at one chance in nine.
        for (int32_t frame = 0; frame < 40 * cWanderPath::kBehaviourFrames && !chatted; ++frame) {
            ASSERT_FALSE(Ended(Run(wander, ped)));
            chatted = wander.Mode() == cWanderPath::kModeChat;
        }
        EXPECT_EQ(chatted, someoneSeen);
        if (chatted) {
            EXPECT_NE(dynamic_cast<const cTalkMaster*>(wander.SubTask()), nullptr);
            // The master pairs with the ped seen at its first step.
            ASSERT_FALSE(Ended(Run(wander, ped)));
            EXPECT_NE(dynamic_cast<const cTalkSlave*>(other.Tasks().PendingRoot(cTaskManager::kSecondarySlot)), nullptr);
        }
        ped.Tasks().AbortAll();
        other.Tasks().AbortAll();
        ped.GetSensorCone().ClearTargets();
        ped.SetEnabled(false);
        other.SetEnabled(false);
        std::erase(mTasks, &wander);
        iAITask::DeleteChain(&wander);
    }
}

class WanderPathHornTest : public WanderPathTest {
protected:
    // A car 15 units ahead of the ped at (20, 0), coming at it at speed,
    // driven by driver; the player stands by (at most 25 units away).
    cTestCar& CarComing(cPed& driver, int32_t speed) {
        auto* car = new cTestCar;
        mEntities.push_back(car);
        car->SetEnabled(true);
        car->SetAlive();
        car->SetRadius(Units(2));
        car->SetPosition({Units(20), Units(15), 0});
        car->SetVelocity({0, -speed, 0});
        car->Seats().Occupy(&driver, 0);
        car->Seats().SetSeated(0, true);
        return *car;
    }
    void Track() { mPlayer->RoadContext().Trackers().Refresh({Units(20), 0, 0}); }
    static iAITask* Dive(cTaskPed& ped) {
        iAITask* pending = ped.Tasks().PendingRoot(cTaskManager::kSecondarySlot);
        return dynamic_cast<cRollOutOfVehicle*>(pending);
    }
};

TEST_F(WanderPathHornTest, APedDivesAsideFromThePlayersCarOncePerHornSounding) {
    mPlayer->SetPosition({Units(20), Units(10), 0});
    cTaskPed& ped = PedAt({Units(20), 0, 0});
    cTestCar& car = CarComing(*mPlayer, Units(15));
    ASSERT_EQ(car.GetDriver(), mPlayer);
    cWanderPath& wander = Walking();
    ASSERT_FALSE(Ended(Run(wander, ped)));
    ASSERT_NE(wander.SubTask(), nullptr);

    mPlayer->SetHornOn(true);
    Track();
    sProcessContext record(3);
    ASSERT_FALSE(Ended(Run(wander, ped, record)));
    ASSERT_NE(Dive(ped), nullptr) << "the dive goes to the secondary slot";
    EXPECT_TRUE(wander.HasDived());
    EXPECT_EQ(record.lowestSpeedIndex, 3);
    EXPECT_EQ(record.highestSpeedIndex, 3);

    // The horn holds: no second dive, even with the first one gone.
    ped.Tasks().AbortAll();
    for (int32_t frame = 0; frame < 5; ++frame) {
        Track();
        sProcessContext held(3);
        ASSERT_FALSE(Ended(Run(wander, ped, held)));
        ASSERT_NE(wander.SubTask(), nullptr);
        EXPECT_EQ(Dive(ped), nullptr) << frame;
        EXPECT_EQ(held.highestSpeedIndex, 3) << "it still runs";
    }

    // The horn stops, and sounds again: a new dive.
    mPlayer->SetHornOn(false);
    ASSERT_FALSE(Ended(Run(wander, ped)));
    EXPECT_FALSE(wander.HasDived());
    mPlayer->SetHornOn(true);
    Track();
    ASSERT_FALSE(Ended(Run(wander, ped)));
    EXPECT_NE(Dive(ped), nullptr);
}

TEST_F(WanderPathHornTest, OtherDriversSlowCarsAndAFarHornOnlyMakeThePedRunOrNothing) {
    struct sCase {
        const char* name;
        bool playerDrives;
        int32_t speed;
        double playerY;
        bool runs;
    };
    const sCase cases[] = {
        {"a ped driver", false, Units(15), 10, true},
        {"the player, slowly", true, Units(5), 10, true},
        {"the horn beyond 25 units", true, Units(15), 40, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetPosition({Units(20), Units(c.playerY), 0});
        cTaskPed& ped = PedAt({Units(20), 0, 0});
        cTaskPed& driver = MakeOwnedPed();
        cTestCar& car = CarComing(c.playerDrives ? static_cast<cPed&>(*mPlayer) : static_cast<cPed&>(driver), c.speed);
        cWanderPath& wander = Walking();
        ASSERT_FALSE(Ended(Run(wander, ped)));
        mPlayer->SetHornOn(true);
        Track();
        sProcessContext record(3);
        ASSERT_FALSE(Ended(Run(wander, ped, record)));
        EXPECT_EQ(Dive(ped), nullptr);
        EXPECT_FALSE(wander.HasDived());
        EXPECT_EQ(record.highestSpeedIndex, c.runs ? 3 : 1);
        mPlayer->SetHornOn(false);
        std::erase(mEntities, &car);
        delete &car;
    }
}

// A sector whose node block holds a crossing: a middle node with four arms
// of five units, north, east, south and west, each leading back only.
using WanderPathSectorTest = cCrossroadsSectorTest;

TEST_F(WanderPathSectorTest, AtASectorNodeTheNextNodeLeadsOnAwayFromWhereThePedCameFromAndADeadEndTurnsBack) {
    const AINodeRef middle = Arm(0);
    ASSERT_TRUE(IsNodeRefLoaded(middle));
    // Nodes 1-4: the north, east, south and west arms.
    for (uint32_t from = 1; from <= 4; ++from) {
        for (uint32_t seed = 0; seed < 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "from arm " << from << ", seed " << seed);
            SeedRandomStreams(seed);
            auto* wander = new cWanderPath(Arm(from), middle, kTaskOptionsCommon, 1, 0);
            ASSERT_NE(wander, nullptr);
            mTasks.push_back(wander);
            uint8_t lane = 0;
            int32_t flag = 0;
            const auto next = static_cast<AINodeRef>(wander->ChooseNextNode(middle, Arm(from), lane, flag));
            EXPECT_FALSE(NodeRefsEqual(next, Arm(from))) << "never straight back";
            EXPECT_TRUE(NodeRefsEqual(next, Arm(1)) || NodeRefsEqual(next, Arm(2)) || NodeRefsEqual(next, Arm(3)) ||
                        NodeRefsEqual(next, Arm(4)))
                << std::hex << next;
        }
    }
    // At the end of an arm only the way back is left.
    auto* wander = new cWanderPath(middle, Arm(2), kTaskOptionsCommon, 1, 0);
    ASSERT_NE(wander, nullptr);
    mTasks.push_back(wander);
    uint8_t lane = 0;
    int32_t flag = 0;
    EXPECT_TRUE(NodeRefsEqual(static_cast<AINodeRef>(wander->ChooseNextNode(Arm(2), middle, lane, flag)), middle));
}

}  // namespace
