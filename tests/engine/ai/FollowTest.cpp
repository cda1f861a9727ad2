// Following a leader, run by hand: the leash, the slack kept beyond the
// formation offset, boarding the leader's car while it is held still, and
// walking up to a leader whose car is full.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/Follow.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// The least a vehicle needs to be created: drawing and controls do nothing, so the tests use it
// for its seats, its position and its tasks.
class cLeaderCar : public cVehicle {
public:
    cLeaderCar() : cVehicle(4, 0, 47) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
    void ApplyControls(sProcessContext&) override {}
};

class FollowTest : public PedTaskTest {
protected:
    // The order matters: first the follow tasks, then the links from peds to cars, then the cars,
    // and the peds last in the base teardown. Deleting a car earlier would leave its riders
    // pointing at freed memory.
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        for (cTaskPed* ped : mPeds) ped->SetVehicle(nullptr, false);
        for (cLeaderCar* car : mCars) {
            // Ends whatever tasks the car still has while it is whole, before its destructor runs.
            car->GetTaskManager()->AbortAll();
            delete car;
        }
        mCars.clear();
        PedTaskTest::TearDown();
    }
    cTaskPed& PedAt(int32_t x) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition({Units(x), 0, 0});
        return ped;
    }
    // Seats the leader in seat 0 of a new car placed where he is. The link is made on both sides,
    // in the car's seats and in the ped, because the two have to agree.
    cLeaderCar& CarOf(cTaskPed& leader) {
        auto* car = new cLeaderCar;
        mCars.push_back(car);
        car->SetPosition(leader.GetPosition());
        car->Seats().Occupy(&leader, 0);
        car->Seats().SetSeated(0, true);
        leader.SetVehicle(car, false);
        return *car;
    }
    // Leaving out the offset means zero, so the follower aims for the leader's own position.
    cFollow& Follow(cTaskPed& leader, const sFixedVector& offset = {}) {
        auto* task = new cFollow(&leader, offset, kTaskOptionsCommon);
        mTasks.push_back(task);
        return *task;
    }
    // The states the follower went through in that many frames.
    static std::vector<uint32_t> Run(cFollow& follow, cTaskPed& follower, int32_t frames) {
        std::vector<uint32_t> states;
        for (int32_t frame = 0; frame < frames; ++frame) {
            sProcessContext record(3);
            StepTask(follow, &follower, record);
            // Noted after the step, so a state both entered and left within a single step does not
            // show up in the list.
            states.push_back(follow.State());
        }
        return states;
    }
    static bool Went(const std::vector<uint32_t>& states, uint32_t state) {
        for (const uint32_t s : states) {
            if (s == state) return true;
        }
        return false;
    }

    // Both lists own what they point to; TearDown empties them.
    std::vector<iAITask*> mTasks;
    std::vector<cLeaderCar*> mCars;
};

TEST_F(FollowTest, AFollowerBeyondTheLeashNeverSetsOffTowardsTheLeader) {
    // Runs the same distance of 30 with the leader on foot and in a car, since each could tempt
    // the follower into a different state.
    for (const bool leaderDrives : {false, true}) {
        cTaskPed& leader = PedAt(30);
        if (leaderDrives) CarOf(leader);
        cTaskPed& follower = PedAt(0);
        cFollow& follow = Follow(leader);
        const std::vector<uint32_t> states = Run(follow, follower, 4);
        EXPECT_EQ(follow.Leash(), cFollow::kDefaultLeash);
        // Searches all four frames and not just the last, so a follower that set off briefly and
        // then gave up would be caught too.
        EXPECT_FALSE(Went(states, cFollow::kStateWalk)) << leaderDrives;
        EXPECT_FALSE(Went(states, cFollow::kStateDrive)) << leaderDrives;
        EXPECT_FALSE(Went(states, cFollow::kStateBoard)) << leaderDrives;
        EXPECT_EQ(follow.State(), cFollow::kStateWait);
        EXPECT_NE(dynamic_cast<const cIdle*>(follow.SubTask()), nullptr);
    }
}

TEST_F(FollowTest, AFollowerOfALeaderOnFootIdlesWithinFiveUnitsBeyondItsOffset) {
    // Offset 3.0: idle up to 5.83 away (3.0 and 5.0 squared), walk beyond.
    struct sCase {
        int32_t distance;
        uint32_t state;
    };
    // The limit is the root of 9 + 25 = 34. At 5 the square is 25 and the follower waits; at 7 it
    // is 49 and it walks.
    for (const sCase c : {sCase{5, cFollow::kStateWait}, sCase{7, cFollow::kStateWalk}}) {
        cTaskPed& leader = PedAt(c.distance);
        cTaskPed& follower = PedAt(0);
        cFollow& follow = Follow(leader, {Units(3), 0, 0});
        Run(follow, follower, 2);
        EXPECT_EQ(follow.State(), c.state) << c.distance;
    }
    cTaskPed& leader = PedAt(7);
    cTaskPed& follower = PedAt(0);
    cFollow& follow = Follow(leader, {Units(3), 0, 0});
    Run(follow, follower, 2);
    EXPECT_NE(dynamic_cast<const cGotoTargetOnFootStraightLine*>(follow.SubTask()), nullptr);
}

TEST_F(FollowTest, WhileTheFollowerBoardsTheLeadersCarIsHeldStill) {
    cTaskPed& leader = PedAt(3);
    cLeaderCar& car = CarOf(leader);
    cTaskPed& follower = PedAt(0);
    cFollow& follow = Follow(leader);
    Run(follow, follower, 2);
    ASSERT_EQ(follow.State(), cFollow::kStateBoard);
    EXPECT_NE(dynamic_cast<const cNewGetInVehicle*>(follow.SubTask()), nullptr);
    Run(follow, follower, 1);
    ASSERT_EQ(follow.State(), cFollow::kStateBoard) << "still on the way to the door";
    // The hold is given to the leader, in his secondary slot, and not to the car or the follower.
    EXPECT_TRUE(leader.Tasks().FindTask(cTaskManager::kSecondarySlot, &cDirectVehicleControl::kTypeTag, true));
    const auto* hold = dynamic_cast<const cDirectVehicleControl*>(leader.Tasks().PendingRoot(cTaskManager::kSecondarySlot));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->Mode(), cFollow::kHoldMode);
    // The stop point is the car's present position, so it is held where it stands.
    EXPECT_EQ(hold->StopPointX(), car.GetPosition().x);
    // Given once: the next frames keep the same hold.
    Run(follow, follower, 2);
    ASSERT_EQ(follow.State(), cFollow::kStateBoard);
    // Compares addresses: a new hold of the same kind given each frame would fail here.
    EXPECT_EQ(leader.Tasks().PendingRoot(cTaskManager::kSecondarySlot), hold);
}

TEST_F(FollowTest, ALeaderInAFullCarMakesTheFollowerWalkUpInsteadOfBoarding) {
    cTaskPed& leader = PedAt(10);
    cLeaderCar& car = CarOf(leader);
    // Starts at 1 because CarOf has put the leader in seat 0. Every other seat is linked on both
    // sides in the same way, leaving none to board.
    for (int32_t seat = 1; seat < cSeats::kSeatCount; ++seat) {
        cTaskPed& rider = PedAt(10);
        car.Seats().Occupy(&rider, seat);
        car.Seats().SetSeated(seat, true);
        rider.SetVehicle(&car, false);
    }
    cTaskPed& follower = PedAt(0);
    cFollow& follow = Follow(leader);
    const std::vector<uint32_t> states = Run(follow, follower, 2);
    EXPECT_FALSE(Went(states, cFollow::kStateBoard));
    EXPECT_EQ(follow.State(), cFollow::kStateWalk);
}

// The leader gets into a car while the follower walks after him: the walk,
// which would end only against the car's body, is given up and the
// follower boards.
TEST_F(FollowTest, AFollowerWalkingAfterALeaderWhoGetsIntoACarBoardsIt) {
    cTaskPed& leader = PedAt(10);
    cTaskPed& follower = PedAt(0);
    cFollow& follow = Follow(leader);
    Run(follow, follower, 2);
    ASSERT_EQ(follow.State(), cFollow::kStateWalk);
    // The car appears around the leader after the walk has started, so the follower's earlier
    // choice no longer fits.
    CarOf(leader);
    const std::vector<uint32_t> states = Run(follow, follower, 4);
    // Passing through the deciding state shows that the walk was dropped and the choice made
    // afresh.
    EXPECT_TRUE(Went(states, cFollow::kStateDecide));
    EXPECT_EQ(follow.State(), cFollow::kStateBoard);
    EXPECT_NE(dynamic_cast<const cNewGetInVehicle*>(follow.SubTask()), nullptr);
}

TEST_F(FollowTest, ARestingFollowerDecidesAgainOnlyWhenTheRethinkTimerRunsOut) {
    // Set before the follower rests, so that the frames below can be counted from 1000.
    SetFrameCounter(1000);
    // At 4 units with no offset the leader is inside the slack of 5, so the follower settles down
    // to wait.
    cTaskPed& leader = PedAt(4);
    cTaskPed& follower = PedAt(0);
    cFollow& follow = Follow(leader);
    Run(follow, follower, 2);
    ASSERT_EQ(follow.State(), cFollow::kStateWait);
    ASSERT_NE(dynamic_cast<const cIdle*>(follow.SubTask()), nullptr);

    // The leader walks off: the idle goes on until the timer has run out.
    leader.SetPosition({Units(12), 0, 0});
    // At 12 units the leader is well outside the slack, so the timer alone keeps the follower
    // idle. The counter is moved by hand, one frame per step.
    for (uint32_t frame = 2; frame < cFollow::kRethinkFrames; ++frame) {
        SetFrameCounter(1000 + frame);
        Run(follow, follower, 1);
        ASSERT_EQ(follow.State(), cFollow::kStateWait) << frame;
    }
    // Then the idle is cut short, the next frame decides, and it walks.
    SetFrameCounter(1000 + cFollow::kRethinkFrames + 2);
    Run(follow, follower, 1);
    // This frame just ends the idle; the choice is left to the next one, which is why there is no
    // sub-task yet.
    EXPECT_EQ(follow.State(), cFollow::kStateDecide);
    EXPECT_EQ(follow.SubTask(), nullptr);
    Run(follow, follower, 2);
    EXPECT_EQ(follow.State(), cFollow::kStateWalk);
    EXPECT_NE(dynamic_cast<const cGotoTargetOnFootStraightLine*>(follow.SubTask()), nullptr);
}

}  // namespace
