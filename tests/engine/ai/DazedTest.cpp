// A dazed ped: the one-frame daze, the staggers of a ped that does not
// burn, the runs of a burning ped until the fire is out, and death.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/Animation.h"
#include "engine/ai/Dazed.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/world/Fire.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// Positions are fixed point with 4096 to the unit, so Units(10) is 40960. The cast drops any
// fraction left after the multiplication.
[[maybe_unused]] constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0); }

// Both flags must be set. The loops below start from a default sTaskResult, so that value must not
// count as ended, or they would never take a step.
bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

// Arrival is checked once a frame.
void NextFrame() { SetFrameCounter(FrameCounter() + 1); }

// Holds what the tests allocate themselves: the dazes and one fire. Dazes handed out by MakeDaze
// stay valid until TearDown, so a test must not delete them.
class DazedTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        // A fixed seed and a fixed starting frame give each test the same random draws and frame
        // numbers, whichever test ran before it.
        SeedRandomStreams(0);
        SetFrameCounter(100);
    }
    void TearDown() override {
        // The dazes were built with pointers to peds, so they are deleted before the base fixture
        // tears down.
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        if (mFire != nullptr) delete mFire;
        PedTaskTest::TearDown();
    }

    cTaskPed& MakePed() {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition({Units(10), Units(20), 0});
        return ped;
    }
    cDazed& MakeDaze(cTaskPed& ped, int32_t frames, cEntity* source = nullptr) {
        auto* daze = new cDazed(kTaskOptionsCommon, &ped, frames, source);
        EXPECT_NE(daze, nullptr);
        mTasks.push_back(daze);
        return *daze;
    }
    void SetOnFire(cTaskPed& ped) {
        // The fire is made on the first call, at the ped's position at that moment. Later calls
        // attach the same fire, so there is only one to delete.
        if (mFire == nullptr) mFire = new cFire(ped.GetPosition(), nullptr, -1, cFire::kTypePed, false, false, false);
        ped.SetAttachedFire(mFire);
    }

    std::vector<iAITask*> mTasks;
    cFire* mFire = nullptr;
};

TEST_F(DazedTest, TheDazeKeepsItsFramesHeadingSourceAndWhetherThePedBurns) {
    cTaskPed& ped = MakePed();
    ped.SetHeading(0x2000);
    cTaskPed& source = MakeOwnedPed();
    const cDazed& cool = MakeDaze(ped, 45, &source);
    EXPECT_EQ(cool.Duration(), 45);
    EXPECT_EQ(cool.Attacker(), &source);
    EXPECT_TRUE(cool.IsOnFoot());
    EXPECT_FALSE(cool.IsBurning());
    EXPECT_FALSE(cool.IsFirstStaggerDone());
    // The heading is compared as a signed 16-bit angle and may be off by 2, which leaves room for
    // rounding when it is stored.
    EXPECT_NEAR(static_cast<int16_t>(cool.Heading()), 0x2000, 2);

    // The fire is attached before the next daze is made, because a new daze takes its burning
    // state from the ped it is given.
    SetOnFire(ped);
    EXPECT_TRUE(MakeDaze(ped, 45).IsBurning());
    // The count is 16 bits: a longer daze is held at the longest it holds.
    EXPECT_EQ(MakeDaze(ped, 100000).Duration(), 32767);
    // A negative length is held at 0 and does not wrap round to a long daze.
    EXPECT_EQ(MakeDaze(ped, -5).Duration(), 0);
}

TEST_F(DazedTest, ADazeOfOneFrameEndsAtTheFirstStepWithoutAMove) {
    cTaskPed& ped = MakePed();
    cDazed& daze = MakeDaze(ped, 1);
    sProcessContext record(3);
    const sTaskResult result = Step(daze, &ped, record);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
    EXPECT_EQ(daze.SubTask(), nullptr);
    EXPECT_FALSE(daze.IsFirstStaggerDone());
    EXPECT_EQ(ped.GetPosition().x, Units(10));
    EXPECT_EQ(ped.GetPosition().y, Units(20));
}

TEST_F(DazedTest, APedThatDoesNotBurnStaggersBackFirstNeverRunsAndStopsWhenTheDazeRunsOut) {
    cTaskPed& ped = MakePed();
    constexpr int32_t kFrames = 400;
    cDazed& daze = MakeDaze(ped, kFrames);
    // Kept only to compare addresses and never dereferenced, since the move it points to may
    // already be deleted.
    const iAITask* last = nullptr;
    int32_t moves = 0;
    int32_t steps = 0;
    sTaskResult result;
    // The bound lies a little past the longest run allowed, so a daze that never ends fails the
    // assertion after the loop and does not hang the test.
    for (; steps < kFrames + 5 && !Ended(result); ++steps) {
        sProcessContext record(3);
        result = Step(daze, &ped, record);
        NextFrame();
        // Leaving here skips the increment, so steps counts the steps before the one that ended
        // the daze. With 400 frames it may reach 401, which means the end came at the 402nd step.
        if (Ended(result)) break;
        EXPECT_EQ(dynamic_cast<const cTargetHarness*>(daze.SubTask()), nullptr) << "only burning peds run";
        // A move that has ended leaves no sub-task; the next block may
        // reuse the same address.
        if (daze.SubTask() == nullptr) last = nullptr;
        const auto* move = dynamic_cast<const cAnimation*>(daze.SubTask());
        // The same address as last time is the same move still playing, so only a newly started
        // move is counted.
        if (move == nullptr || move == last) continue;
        last = move;
        if (moves++ == 0) {
            // The backward stagger, or the fall it leads to once played.
            EXPECT_TRUE(move->Kind() == cDazed::kFirstStaggerKind || move->Kind() == 2) << move->Kind();
            EXPECT_TRUE(daze.IsFirstStaggerDone());
        }
    }
    ASSERT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
    EXPECT_GE(moves, 1);
    // Counted down once a step; the running move is cut off at 0 and the
    // step after ends.
    EXPECT_LE(steps, kFrames + 1);
    EXPECT_EQ(daze.Duration(), 0);
}

TEST_F(DazedTest, ABurningPedRunsAboutInLegsOfSixAtSprintPaceUntilTheFireGoesOutThenTheDazeEnds) {
    cTaskPed& ped = MakePed();
    SetOnFire(ped);
    // The loops below take at most 3000 + 400 steps, so a count of 30000 cannot run out and only
    // the fire can end this daze.
    cDazed& daze = MakeDaze(ped, 30000);
    int32_t runs = 0;
    const iAITask* last = nullptr;
    sTaskResult result;
    for (int32_t step = 0; step < 3000 && runs < 4; ++step) {
        sProcessContext record(3);
        result = Step(daze, &ped, record);
        NextFrame();
        ASSERT_FALSE(Ended(result));
        auto* harness = dynamic_cast<cTargetHarness*>(daze.SubTask());
        // A move that has ended leaves no sub-task; the next block may
        // reuse the same address.
        if (daze.SubTask() == nullptr) last = nullptr;
        // Steps spent in a stagger, or with no move at all, have no harness and are passed over.
        // The pace is checked on every step of a run, the goal only when a run is new.
        if (harness == nullptr) continue;
        // A stagger stands the ped; a run sprints.
        EXPECT_EQ(record.lowestSpeedIndex, cDazed::kBurningPace);
        EXPECT_EQ(record.highestSpeedIndex, cDazed::kBurningPace);
        if (harness == last) continue;
        last = harness;
        ++runs;
        const sAITarget& goal = harness->Target();
        EXPECT_EQ(goal.GetRadius(), cDazed::kRunRadius);
        const sFixedVector to = goal.GetPosition();
        const sFixedVector& at = ped.GetPosition();
        const sFixedVector leg{to.x - at.x, to.y - at.y, 0};
        // The difference is still in fixed point, so dividing by 4096 gives units: a leg of 24576
        // is 6.0. Height is left out of the length.
        EXPECT_NEAR(Length(leg) / 4096.0, 6.0, 0.01);
        const auto* run = dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->Options(), cDazed::kRunOptions);
        // The addresses must match: the run steers by the harness's own target, not by a copy of
        // it.
        EXPECT_EQ(run->GetMoveTarget(), &goal);
        // The ped gets there: the run ends at the next step.
        ped.SetPosition({to.x, to.y, at.z});
    }
    EXPECT_EQ(runs, 4) << "burning peds run about";

    // This only detaches the fire from the ped. The object itself stays with the fixture until
    // TearDown.
    ped.SetAttachedFire(nullptr);
    int32_t steps = 0;
    for (; steps < 400 && !Ended(result); ++steps) {
        sProcessContext record(3);
        // Taken before the step, so that a sub-task found afterwards can be told apart as the old
        // move carrying on or a new one.
        const iAITask* before = daze.SubTask();
        result = Step(daze, &ped, record);
        NextFrame();
        if (!Ended(result)) {
            EXPECT_TRUE(daze.SubTask() == nullptr || daze.SubTask() == before) << "no new move once the fire is out";
        }
        // A run still under way when the fire goes out is finished by putting the ped on its goal,
        // as in the loop above.
        if (auto* harness = dynamic_cast<cTargetHarness*>(daze.SubTask())) {
            const sFixedVector to = harness->Target().GetPosition();
            ped.SetPosition({to.x, to.y, 0});
        }
    }
    ASSERT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
    EXPECT_GT(daze.Duration(), 0) << "the fire, not the count, ended it";
}

TEST_F(DazedTest, APedKilledWhileDazedEndsTheDazeSucceeded) {
    cTaskPed& ped = MakePed();
    cDazed& daze = MakeDaze(ped, 200);
    // The first step starts a move, so the ped dies in the middle of one and not before the daze
    // has begun.
    sProcessContext first(3);
    EXPECT_FALSE(Ended(Step(daze, &ped, first)));
    ASSERT_NE(daze.SubTask(), nullptr);
    ASSERT_TRUE(ped.Kill());
    sProcessContext dead(3);
    const sTaskResult result = Step(daze, &ped, dead);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
}

TEST_F(DazedTest, MakeDazedStunsThePedAheadOfWhatItWasDoingUntilTheDazeEnds) {
    cTaskPed& ped = MakePed();
    cTaskPed& source = MakeOwnedPed();
    cTaskManager& tasks = ped.Tasks();
    ASSERT_TRUE(tasks.SetTask(new cIdle(), cTaskManager::kPrimarySlot, true));
    {
        // One pass turns the idle from a pending task into the running one, so the daze has
        // something to interrupt.
        sProcessContext record(3);
        tasks.Process(record);
    }
    const iAITask* idle = tasks.RunningRoot(cTaskManager::kPrimarySlot);
    ASSERT_NE(idle, nullptr);

    ped.MakeDazed(45, &source);
    // MakeDazed only queues the daze: it is found among the pending tasks, yet the ped already
    // counts as dazed.
    const auto* waiting = dynamic_cast<const cDazed*>(tasks.PendingRoot(cTaskManager::kOverrideSlot));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->Duration(), 45);
    EXPECT_EQ(waiting->Attacker(), &source);
    EXPECT_EQ(waiting->Ped(), &ped);
    EXPECT_EQ(waiting->Options(), kTaskOptionsCommon);
    EXPECT_TRUE(ped.IsDazed());
    // A second shock before the first daze starts takes its place.
    ped.MakeDazed(2, nullptr);
    // Looked up again because the second call replaced the first daze, after which the earlier
    // pointer must not be used.
    const auto* daze = dynamic_cast<const cDazed*>(tasks.PendingRoot(cTaskManager::kOverrideSlot));
    ASSERT_NE(daze, nullptr);
    EXPECT_EQ(daze->Duration(), 2);
    EXPECT_EQ(daze->Attacker(), nullptr);

    // The daze runs instead of the idle, which waits its turn again.
    for (int32_t frame = 0; frame < 4 && ped.IsDazed(); ++frame) {
        sProcessContext record(3);
        tasks.Process(record);
        NextFrame();
        EXPECT_EQ(tasks.CurrentSlot(), cTaskManager::kOverrideSlot);
        EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), idle);
    }
    EXPECT_FALSE(ped.IsDazed()) << "a daze of 2 frames";
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), idle);
}

}  // namespace
