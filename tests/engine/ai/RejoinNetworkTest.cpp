// Rejoining the network: the rejoin cache shared by all vehicles, the point
// on the road a vehicle drives to, a rejoin with no road near, and a ped's
// walk back to the path network.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/HelpPrompts.h"
#include "engine/ai/RejoinNetwork.h"
#include "tests/engine/ai/RoadDrivingFixture.h"

namespace {

constexpr uint32_t kOptions = kTaskOptionsCommon;

class RejoinNetworkTest : public RoadDrivingTest {
protected:
    void SetUp() override {
        RoadDrivingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadCity());
    }

    // The link the spline was started on, either way round.
    static bool OnLink(const cAISpline& spline, AINodeRef x, AINodeRef y) {
        const sAITarget& start = spline.Target(1);
        return (NodeRefsEqual(start.a, x) && NodeRefsEqual(start.b, y)) ||
               (NodeRefsEqual(start.a, y) && NodeRefsEqual(start.b, x));
    }
    // The link a fresh search finds for the car.
    static void FreshLink(cSteppingCar& car, AINodeRef& a, AINodeRef& b) {
        ClearRejoinCache();
        cAISpline spline;
        ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
        a = spline.Target(1).a;
        b = spline.Target(1).b;
        ClearRejoinCache();
    }
};

TEST_F(RejoinNetworkTest, APlanWithinTenFramesForTheSameVehicleReusesTheCachedLink) {
    // One street west of the other: the nearest links differ.
    cSteppingCar& car = MakeCar(-962, -690);
    cSteppingCar& other = MakeCar(-822, -690);
    AINodeRef westA = kNoNodeRef, westB = kNoNodeRef, eastA = kNoNodeRef, eastB = kNoNodeRef;
    ASSERT_NO_FATAL_FAILURE(FreshLink(car, westA, westB));
    ASSERT_NO_FATAL_FAILURE(FreshLink(other, eastA, eastB));
    ASSERT_FALSE(NodeRefsEqual(westA, eastA) || NodeRefsEqual(westA, eastB));
    cAISpline spline;
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, westA, westB));

    // The car moves over to the eastern street: ten frames on it still
    // plans on the cached western link; eleven on it searches again.
    car.SetPosition(other.GetPosition());
    SetFrameCounter(FrameCounter() + 10);
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, westA, westB));
    // The cache was renewed by that plan: another vehicle searches anyway.
    ASSERT_GE(StartSplineOnRejoinLink(spline, other, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, eastA, eastB));

    car.SetPosition({Units(-962), Units(-690), 0});
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, westA, westB));
    car.SetPosition(other.GetPosition());
    SetFrameCounter(FrameCounter() + 11);
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, eastA, eastB));
}

TEST_F(RejoinNetworkTest, TheTaskStaticsResetAtShutdownClearsTheCache) {
    cSteppingCar& car = MakeCar(-962, -690);
    cSteppingCar& east = MakeCar(-822, -690);
    AINodeRef eastA = kNoNodeRef, eastB = kNoNodeRef;
    ASSERT_NO_FATAL_FAILURE(FreshLink(east, eastA, eastB));
    cAISpline spline;
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    car.SetPosition(east.GetPosition());
    ResetTaskStatics();
    ASSERT_GE(StartSplineOnRejoinLink(spline, car, nullptr, kOptions), 0);
    EXPECT_TRUE(OnLink(spline, eastA, eastB));
}

TEST_F(RejoinNetworkTest, AVehicleFarFromEveryRoadEndsItsRejoinAtOnceWithoutSuccess) {
    cSteppingCar& car = MakeCar(9000, 9000);  // past the 4000-unit box round every road
    auto& rejoin = Own(new cRejoinNetworkInVehicle(&car, kOptions));
    EXPECT_TRUE(rejoin.HasFailed());
    const sTaskResult result = Step(rejoin, car);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(rejoin.SubTask(), nullptr);

    // Neither is a rejoin for something that is not a vehicle.
    auto& none = Own(new cRejoinNetworkInVehicle(nullptr, kOptions));
    EXPECT_TRUE(none.HasFailed());
}

TEST_F(RejoinNetworkTest, TheRejoinPointLiesOnTheRoadAheadUnlessTheVehicleIsOnItAlready) {
    struct sCase {
        const char* name;
        double x;
        uint32_t options;
        bool ownPosition;
    };
    const sCase cases[] = {
        // 12 units off the western street's centre, facing north.
        {"off the road", -972, kOptions, false},
        // On its lanes: it is there already.
        {"on the road", -961, kOptions, true},
        // Bit 5: to the point on the link all the same.
        {"on the road, bit 5", -961, kOptions | cRejoinNetworkInVehicle::kOptionAlwaysToLink, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRejoinCache();
        cSteppingCar& car = MakeCar(c.x, -690);
        cAISpline spline;
        sAITarget target;
        sProcessContext record(2);
        ASSERT_TRUE(PlanRejoinTarget(car, c.options, spline, target, record));
        const sFixedVector at = target.GetPosition();
        if (c.ownPosition) {
            EXPECT_EQ(at.x, car.GetPosition().x);
            EXPECT_EQ(at.y, car.GetPosition().y);
            EXPECT_EQ(record.onNetwork, 1);
        } else {
            EXPECT_EQ(record.onNetwork, 0);
            EXPECT_EQ(target.GetRadius(), Fixed(2.5));
            // On the street (x -960, its lanes either side) and ahead of
            // the car by about 2.75 times its distance off the road.
            EXPECT_NEAR(at.x / 4096.0, -960, 4);
            const double lead = (at.y - car.GetPosition().y) / 4096.0;
            // (The spline measures from its lane, within 3.5 of the centre.)
            const double off = std::abs(c.x + 960);
            EXPECT_GE(lead, std::max(off - 3.5, 0.0) * 2.75 - 1);
            EXPECT_LE(lead, off * 2.75 + 3);
        }
    }
}

TEST_F(RejoinNetworkTest, TheVehicleDrivesOntoTheRoadAndTheRejoinSucceeds) {
    cSteppingCar& car = MakeCar(-975, -690);
    auto& rejoin = Own(new cRejoinNetworkInVehicle(&car, kOptions));
    ASSERT_FALSE(rejoin.HasFailed());
    sTaskResult result;
    int32_t frame = 0;
    for (; frame < 200 && !Ended(result); ++frame) {
        sProcessContext record(2);
        result = Step(rejoin, car, record);
        EXPECT_EQ(record.trackingMask, cRejoinNetworkInVehicle::kTrackingOrdinary);
        NextFrame();
    }
    ASSERT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
    EXPECT_GT(car.drives, 0);
    EXPECT_NEAR(car.GetPosition().x / 4096.0, -960, 4);
}

TEST_F(RejoinNetworkTest, AnOnFootRejoinWalksAndEndsWithoutSuccessWhenItsTargetGoes) {
    cTaskPed& walker = MakeOwnedPed();
    walker.SetPosition({0, 0, 0});
    auto* post = new cTaskPed;
    post->SetPosition({Units(20), 0, 0});
    sAITarget target;
    target.SetEntity(post);
    auto& rejoin = Own(new cRejoinNetworkOnFoot(target, kOptions));
    target.Clear();

    sProcessContext first(3);
    StepTask(rejoin, &walker, first);
    ASSERT_NE(dynamic_cast<cGotoTargetOnFootStraightLine*>(rejoin.SubTask()), nullptr);
    sProcessContext walking(3);
    const sTaskResult going = StepTask(rejoin, &walker, walking);
    EXPECT_EQ(going.finished, 0);
    EXPECT_EQ(walking.highestSpeedIndex, 1);

    delete post;
    sProcessContext gone(3);
    const sTaskResult ended = StepTask(rejoin, &walker, gone);
    EXPECT_TRUE(Ended(ended));
    EXPECT_EQ(ended.outcome, 0);
}

}  // namespace
