// The police patrols on the sample city's road nodes, run by hand with fake
// physics: a patrol car that spots a wanted player only near enough, its
// pursuit with the siren and the pursuit cruise speed, the return to the
// patrol once the player is no longer wanted, a foot officer's dive from a
// car bearing down on him, and the police boat's chase and fire.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/ArrestInCar.h"
#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderPath.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/vehicles/Seats.h"
#include "tests/engine/ai/RoadDrivingFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// These tests put police and the player at known distances on a loaded city, step one patrol task
// by hand and read the state, subtask and speed it leaves. The fixture picks the road node nearest
// (-600, -400), and the officers, cars and the player are mostly placed by offset from it. A step
// often only switches the patrol's state, and the subtask for the new state appears on the
// following step, so many tests step twice before looking at it. The player's wanted level drives
// the pursuits, and teardown resets it.
class cPatrolBoat : public cVehicle {
public:
    cPatrolBoat() : cVehicle(4, 0, 43) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
};

class PolicePatrolTest : public RoadDrivingTest {
protected:
    void SetUp() override {
        RoadDrivingTest::SetUp();
        // A fatal failure inside LoadCity returns only from LoadCity itself; this wrapper makes it
        // stop SetUp as well, so the node search below never runs without a city.
        ASSERT_NO_FATAL_FAILURE(LoadCity());
        AINodeRef node = kNoNodeRef;
        ASSERT_TRUE(NearestRoadNode(-600, -400, node));
        mStreet = GetNodePosition(*ResolveNodeRef(node));
        mPlayer = &EnsurePlayer(0);
        mPlayer->SetPedFlags2(cPed::kFlag2MayFightBack | cPed::kFlag2PoliceMayFightBack);
        // At 50 units the player starts outside the 20 within which a level 1 player is noticed,
        // so a test has to bring him closer on purpose.
        Away(50);
    }
    void TearDown() override {
        // The player is obtained through EnsurePlayer rather than built by the test, so his wanted
        // level and tasks are put back here by hand.
        mPlayer->Wanted().SetLevel(0, false, false);
        mPlayer->GetTaskList()->AbortAll();
        // Tasks are aborted and the peds taken out of their vehicles before the base fixture's own
        // teardown runs.
        for (cTaskPed* ped : mPeds) {
            ped->Tasks().AbortAll();
            ped->SetVehicle(nullptr, false);
        }
        for (cVehicle* car : mCars) car->GetTaskManager()->AbortAll();
        RoadDrivingTest::TearDown();
    }

    // The player this far east of the street's node.
    void Away(int32_t units) { mPlayer->SetPosition({mStreet.x + Units(units), mStreet.y, mStreet.z}); }
    cTaskPed& Officer(const sFixedVector& at) {
        cTaskPed& officer = MakeOwnedPed();
        officer.SetPedType(cPed::kPoliceType);
        officer.SetPosition(at);
        return officer;
    }
    // A police car on the street with its officer at the wheel.
    cSteppingCar& PatrolCar(cTaskPed*& driver) {
        cSteppingCar& car = MakeCar(0, 0);
        car.SetPosition(mStreet);
        car.SetModel(3);
        car.SetAwake(false);
        driver = &Officer(mStreet);
        car.Seats().Occupy(driver, 0);
        car.Seats().SetSeated(0, true);
        driver->SetVehicle(&car, false);
        return car;
    }
    // Each call gets a fresh record that is thrown away afterwards. Tests that check what a step
    // wrote into the record build their own instead of calling this.
    static sTaskResult Run(iAITask& task, cPed& officer) {
        sProcessContext record(3);
        return StepTask(task, &officer, record);
    }

    // Position of the street's node, filled in by SetUp; Away measures from it along x only, so an
    // offset of 15 is also the straight distance to anyone standing on the node.
    sFixedVector mStreet{};
    cPlayer* mPlayer = nullptr;
};

TEST_F(PolicePatrolTest, APatrolCarPursuesAWantedLevelOnePlayerOnlyWithinTwentyUnits) {
    cTaskPed* driver = nullptr;
    cSteppingCar& car = PatrolCar(driver);
    auto& patrol = Own(new cEnforcerWanderRoads(&car, kPoliceDrivingOptions, 1));
    // The patrol speed is already in place after construction, before any step. The pursuit must
    // later raise it to 120 and the return must bring it back to 6.
    EXPECT_EQ(car.GetCruiseSpeed(), 6);
    mPlayer->Wanted().SetLevel(1, false, false);

    // 25 is beyond the limit of 20 and 15, further down, is inside it. Three frames are run here
    // so that a sighting on a later step would be caught too.
    Away(25);
    for (int32_t frame = 0; frame < 3; ++frame) {
        Run(patrol, *driver);
        NextFrame();
    }
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStateCruise) << "passed by at 25.0";
    EXPECT_FALSE(car.IsSirenOn());

    Away(15);
    Run(patrol, *driver);
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStatePursue);
    EXPECT_TRUE(car.IsSirenOn());
    EXPECT_EQ(patrol.Target().entity.Get<cEntity>(), mPlayer);
    NextFrame();
    // The step before only changed the state, target and siren; the arrest subtask and the
    // pursuit's cruise speed are checked after this second one.
    Run(patrol, *driver);
    EXPECT_NE(dynamic_cast<const cArrestInCar*>(patrol.SubTask()), nullptr);
    EXPECT_EQ(car.GetCruiseSpeed(), 120);

    // No longer wanted: the pursuit ends and the car cruises, siren off.
    mPlayer->Wanted().SetLevel(0, false, false);
    NextFrame();
    const sTaskResult result = Run(patrol, *driver);
    EXPECT_EQ(result.remove, 0) << "the patrol itself goes on";
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStateCruise);
    EXPECT_FALSE(car.IsSirenOn());
    NextFrame();
    // The way back takes two steps as well: the first drops the pursuit and the siren, and after
    // this one there is a subtask again and the cruise speed is 6.
    Run(patrol, *driver);
    EXPECT_NE(patrol.SubTask(), nullptr);
    EXPECT_EQ(car.GetCruiseSpeed(), 6);
    EXPECT_FALSE(car.IsSirenOn());
}

TEST_F(PolicePatrolTest, TheSilentPoliceModelPursuesWithoutItsSiren) {
    cTaskPed* driver = nullptr;
    cSteppingCar& car = PatrolCar(driver);
    // Replaces the model PatrolCar set, before the patrol is built on the car.
    car.SetModel(cEnforcerWanderRoads::kSilentModel);
    auto& patrol = Own(new cEnforcerWanderRoads(&car, kPoliceDrivingOptions, 1));
    mPlayer->Wanted().SetLevel(2, false, false);
    // Three times the distance at which a level 1 player is noticed, so only the higher level can
    // explain the pursuit.
    Away(60);
    Run(patrol, *driver);
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStatePursue) << "from level 2 the distance does not count";
    EXPECT_FALSE(car.IsSirenOn());
}

TEST_F(PolicePatrolTest, AFootOfficerWhoSpotsTheWantedPlayerArrestsHim) {
    cTaskPed& officer = Officer(mStreet);
    auto& patrol = Own(new cEnforcerWanderRoads(&officer, kTaskOptionsCommon, 1));
    // For a ped the constructor already makes the walking subtask, so it is there before the first
    // step.
    EXPECT_NE(dynamic_cast<const cWanderPath*>(patrol.SubTask()), nullptr);
    mPlayer->Wanted().SetLevel(1, false, false);
    // At 30 units he keeps walking and at 10 he turns to the arrest; the limit lies between the
    // two and is not pinned down here.
    Away(30);
    Run(patrol, officer);
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStateOnFoot);
    Away(10);
    Run(patrol, officer);
    EXPECT_EQ(patrol.State(), cEnforcerWanderRoads::kStateArrestOnFoot);
    Run(patrol, officer);
    EXPECT_NE(dynamic_cast<const cArrestOnFoot*>(patrol.SubTask()), nullptr);
}

TEST_F(PolicePatrolTest, AnOfficerSpawnedOnFootWalksHisBeatAlongThePathNodesAndNeedsHisOrderOut) {
    // A path node of the city near the street, and the next one along.
    const AINodeData& network = StaticAINodes();
    AINodeRef from = kNoNodeRef;
    int64_t best = INT64_MAX;
    // Path nodes follow the vehicle nodes in the network's numbering, so starting at
    // VehicleNodeCount leaves the road nodes out.
    for (int32_t i = network.VehicleNodeCount(); i < network.NodeCount(); ++i) {
        const sAINode& node = network.Node(static_cast<uint32_t>(i));
        // The beat needs a second node, read below as link 0, so a node without links cannot serve
        // as its start.
        if (node.LinkCount() == 0) continue;
        const int64_t d = DistanceSquared(GetNodePosition(node), mStreet);
        if (d < best) {
            best = d;
            from = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        }
    }
    ASSERT_NE(from, kNoNodeRef) << "the sample city has path nodes";
    const AINodeRef to = GetLinkedNodeRef(from, 0);
    const sFixedVector start = GetNodePosition(*ResolveNodeRef(from));

    // (order out, whether the beat goes on): without it an officer with no
    // car has no business of his own and ends.
    for (const uint8_t orderOut : {uint8_t{1}, uint8_t{0}}) {
        cTaskPed& officer = Officer(start);
        auto& beat = Own(new cEnforcerWanderRoads(from, to, orderOut));
        EXPECT_EQ(beat.State(), cEnforcerWanderRoads::kStateOnFoot);
        const auto* walk = dynamic_cast<const cWanderPath*>(beat.SubTask());
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->PreviousNode(), from);
        EXPECT_EQ(walk->CurrentNode(), to);
        // A record of its own, because the speed indexes the walk writes are checked after the
        // step.
        sProcessContext record(3);
        const sTaskResult result = StepTask(beat, &officer, record);
        if (orderOut != 0) {
            EXPECT_EQ(result.remove, 0);
            EXPECT_EQ(beat.State(), cEnforcerWanderRoads::kStateOnFoot);
            EXPECT_EQ(record.lowestSpeedIndex, 1) << "he walks his beat";
            EXPECT_EQ(record.highestSpeedIndex, 1);
        } else {
            // Without the order the task asks to be removed on its very first step and reports no
            // success.
            EXPECT_EQ(result.remove, 1);
            EXPECT_EQ(result.outcome, 0);
        }
    }
}

TEST_F(PolicePatrolTest, AFootOfficerDivesAsideFromAFastCarComingAtHim) {
    cTaskPed& officer = Officer(mStreet);
    officer.SetEnabled(true);
    officer.SetPosition(mStreet);
    auto& patrol = Own(new cEnforcerWanderRoads(&officer, kTaskOptionsCommon, 1));
    cSteppingCar& car = MakeCar(0, 0);
    car.SetEnabled(true);
    car.SetRadius(Units(2));
    // The car stands 15 units up the y axis with the same x as the officer and moves straight down
    // y, so its line runs right through him.
    car.SetPosition({mStreet.x, mStreet.y + Units(15), mStreet.z});
    cTaskPed& driver = MakeOwnedPed();
    car.Seats().Occupy(&driver, 0);
    car.Seats().SetSeated(0, true);
    driver.SetVehicle(&car, false);
    car.SetVelocity({0, -Units(15), 0});

    // Ten units to the side keeps the player off the car's line while the trackers, which belong
    // to his road context, are refreshed around the officer.
    mPlayer->SetPosition({mStreet.x + Units(10), mStreet.y, mStreet.z});
    mPlayer->RoadContext().Trackers().Refresh(mStreet);
    // The officer's own update asks for a new look ahead each frame.
    InvalidateTracker(&mPlayer->RoadContext(), officer, true);
    Run(patrol, officer);
    // The dive is looked up in the secondary slot of the officer's own task manager, not as the
    // patrol's subtask.
    EXPECT_TRUE(officer.Tasks().FindTask(cTaskManager::kSecondarySlot, &cRollOutOfVehicle::kTypeTag, true));
    officer.SetEnabled(false);
    car.SetEnabled(false);
}

TEST_F(PolicePatrolTest, ASpawnedPursuitCarStartsOnTheRoadAndMatchesTheWantedDriversWay) {
    AINodeRef from = kNoNodeRef;
    ASSERT_TRUE(NearestRoadNode(-600, -400, from));
    const AINodeRef to = GetLinkedNodeRef(from, 0);
    const sAINode* a = ResolveNodeRef(from);
    const sAINode* b = ResolveNodeRef(to);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const sFixedVector pa = GetNodePosition(*a);
    const sFixedVector pb = GetNodePosition(*b);
    // The length is taken in the ground plane, with z left out, because the direction below has
    // only x and y. The check that follows also keeps the divisions from dividing by zero.
    const int64_t length = static_cast<int64_t>(
        IntegerSqrt(static_cast<uint64_t>(DistanceSquared({pa.x, pa.y, 0}, {pb.x, pb.y, 0}))));
    ASSERT_GT(length, Units(4));
    // A fixed-point unit direction: multiplying it by 30 gives a point 30 units along the road,
    // and by 20 a velocity of 20.0.
    const int32_t ux = static_cast<int32_t>((int64_t{pb.x} - pa.x) * kFixedOne / length);
    const int32_t uy = static_cast<int32_t>((int64_t{pb.y} - pa.y) * kFixedOne / length);
    const sWanderRoute route{.from = from, .to = to, .lane = 0, .speedClass = 6, .distance = 0};
    mPlayer->Wanted().SetLevel(2, false, false);

    // (where the wanted driver is along the road, the speed the police car
    // starts with): behind him it overtakes at his speed plus 10.0, ahead of
    // him it starts at 10.0.
    struct sCase {
        int32_t along;
        int32_t startSpeed;
    };
    // The route starts at distance 0, on the first node. With the getaway at 30 the police car is
    // behind it and starts at 20 + 10 = 30; with it at -30 the police car is ahead and starts at
    // 10.
    for (const sCase& row : {sCase{30, 30}, sCase{-30, 10}}) {
        cSteppingCar& getaway = MakeCar(0, 0);
        getaway.SetPosition({pa.x + ux * row.along, pa.y + uy * row.along, pa.z});
        getaway.SetHeading(FixedAtan2(ux, uy));
        getaway.SetVelocity({ux * 20, uy * 20, 0});
        getaway.Seats().Occupy(mPlayer, 0);
        getaway.Seats().SetSeated(0, true);
        mPlayer->SetVehicle(&getaway, false);
        mPlayer->SetPosition(getaway.GetPosition());

        cSteppingCar& police = MakeCar(0, 0);
        police.SetModel(3);
        // 200 units off the node, so ending up within 4 of it shows that the constructor moved the
        // car; no step is run in this test.
        police.SetPosition({pa.x + Units(200), pa.y, pa.z});
        auto& pursuit = Own(new cEnforcerWanderRoads(&police, route, mPlayer, 1));

        EXPECT_LT(DistanceSquared(police.GetPosition(), pa), int64_t{Units(4)} * Units(4)) << "put on the road";
        const sShortVector forward = police.GetForward();
        // Both vectors are fixed point with 4096 as one, so a perfect match gives 1 << 24. The
        // bound 3 << 22 is 0.75 of that, a heading within about 41 degrees of the road.
        EXPECT_GT(int64_t{forward.x} * ux + int64_t{forward.y} * uy, int64_t{3} << 22) << "along the road";
        const auto speed = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(police.GetVelocity()))));
        // One unit of slack absorbs the rounding in the direction and in the integer square root.
        EXPECT_NEAR(speed, Units(row.startSpeed), Units(1)) << row.along;
        EXPECT_EQ(pursuit.State(), cEnforcerWanderRoads::kStatePursue);
        EXPECT_EQ(pursuit.Target().entity.Get<cEntity>(), mPlayer);
        const auto* arrest = dynamic_cast<const cArrestInCar*>(pursuit.SubTask());
        ASSERT_NE(arrest, nullptr);
        EXPECT_TRUE(arrest->OrdersOut());
        EXPECT_TRUE(police.IsSirenOn());
        EXPECT_EQ(police.GetCruiseSpeed(), cVehicle::GetCruiseSpeedLevel(4)) << "at the pursuit's speed";

        // The same player is seated in a new getaway car for the next row, so he leaves this one
        // and its seat is emptied.
        mPlayer->SetVehicle(nullptr, false);
        getaway.Seats().Vacate(0);
    }
}

TEST_F(PolicePatrolTest, ThePoliceBoatAlternatesAFrameOfFireWithTheChaseWhileThePlayerIsWanted) {
    auto* boat = new cPatrolBoat;
    // Listed with the cars so that TearDown's loop aborts the boat's tasks too.
    mCars.push_back(boat);
    boat->SetPosition(mStreet);
    mPlayer->Wanted().SetLevel(1, false, false);
    Away(10);
    auto& chase = Own(new cBoatEnforcerWanderRoads(mPlayer, kPoliceDrivingOptions));
    sProcessContext first(2);
    StepVehicleTask(chase, *boat, first);
    EXPECT_NE(dynamic_cast<const cGotoTargetInVehicle*>(chase.SubTask()), nullptr);
    EXPECT_EQ(first.pursuit, 1);

    // Within its stand-off the chase has arrived: one frame of fire.
    NextFrame();
    sProcessContext arrived(2);
    // This step only notices the arrival and switches to the attack; the shots are requested on
    // the next one.
    StepVehicleTask(chase, *boat, arrived);
    EXPECT_EQ(chase.State(), cBoatEnforcerWanderRoads::kStateAttack);
    NextFrame();
    sProcessContext fire(2);
    StepVehicleTask(chase, *boat, fire);
    // The three counters are added up, so the total is checked and not how it is spread. The same
    // step already returns to the chase, which limits the fire to one frame.
    EXPECT_EQ(fire.fireRequests[0] + fire.fireRequests[1] + fire.fireRequests[2], 3);
    EXPECT_EQ(chase.State(), cBoatEnforcerWanderRoads::kStateChase);

    mPlayer->Wanted().SetLevel(0, false, false);
    sProcessContext last(2);
    const sTaskResult result = StepVehicleTask(chase, *boat, last);
    // Losing the wanted level ends the whole task, and as a success, whereas the patrol car above
    // merely goes back to cruising.
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 1);
}

}  // namespace
