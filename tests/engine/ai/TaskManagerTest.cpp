// The task framework: the task heap, the holder's slots and their rules
// (refusals, aborts, preemption, deferred abort-all, fade-only holders),
// the target harness and the default driving tasks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/DefaultDrivingTask.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/FadeEntity.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Logs what the framework does with it; its step does what the test asks.
class cLogTask : public tTaggedTask<kTaskTypeOther, 62> {
public:
    cLogTask(Log& log, std::string name, bool delegates = false)
        : tTaggedTask(kTaskOptionsCommon), mLog(log), mName(std::move(name)), mDelegates(delegates) {}
    ~cLogTask() override { mLog.push_back(mName + " gone"); }

    void Process(sTaskContext& context, sTaskResult& result) override {
        mLog.push_back(mName + (context.abort ? " last step" : context.suspendRequested ? " step, suspend" : " step"));
        if (onProcess) onProcess(context, result);
        if (SubTask() != nullptr) {
            RunSubTask(context, result);
            FinishSubTaskStep(context, result);
        }
    }
    void OnDelete() override { mLog.push_back(mName + " deleted"); }
    void Reset(sTaskContext&) override { mLog.push_back(mName + " reset"); }
    bool DelegatesToSubTask() const override { return mDelegates; }

    void Chain(iAITask* sub) {
        sTaskContext context;
        SetSubTask(context, sub);
    }

    std::function<void(sTaskContext&, sTaskResult&)> onProcess;

private:
    Log& mLog;
    std::string mName;
    bool mDelegates;
};

class cTestVehicle : public cVehicle {
public:
    explicit cTestVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

class TaskManagerTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        TaskMemory().Init();
        mUsedAtStart = TaskMemory().UsedBytes();
    }
    void TearDown() override {
        EXPECT_EQ(TaskMemory().UsedBytes(), mUsedAtStart);
        cEntityWorldTest::TearDown();
    }

    void Step(cTaskManager& holder) {
        sProcessContext record(2);
        holder.Process(record);
        EXPECT_EQ(record.taskRun, 1);
    }

    Log mLog;
    int32_t mUsedAtStart = 0;
};

TEST_F(TaskManagerTest, TasksComeFromTheTaskHeapWhichRefusesWhatDoesNotFit) {
    ASSERT_TRUE(TaskMemory().IsMade());
    auto* idle = new cIdle(4, 30, 1000);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(TaskMemory().Contains(idle));
    EXPECT_GT(TaskMemory().UsedBytes(), mUsedAtStart);
    EXPECT_EQ(idle->GetTypeTag()->type, 1);
    delete idle;
    EXPECT_EQ(TaskMemory().UsedBytes(), mUsedAtStart);

    // Full: the next task is none, and freeing one makes room again.
    std::vector<iAITask*> tasks;
    for (iAITask* task = new cIdle(4); task != nullptr; task = new cIdle(4)) tasks.push_back(task);
    EXPECT_GE(tasks.size(), cAITaskPool::kMaxTasks);
    delete tasks.back();
    tasks.pop_back();
    auto* again = new cIdle(4);
    EXPECT_NE(again, nullptr);
    tasks.push_back(again);
    for (iAITask* task : tasks) delete task;
}

TEST_F(TaskManagerTest, APendingTaskIsReplacedOnlyWhenAsked) {
    cTaskManager holder(nullptr);
    auto* first = new cLogTask(mLog, "first");
    first->Chain(new cLogTask(mLog, "first's sub"));
    ASSERT_TRUE(holder.SetTask(first, cTaskManager::kPrimarySlot, false));
    auto* second = new cLogTask(mLog, "second");
    EXPECT_FALSE(holder.SetTask(second, cTaskManager::kPrimarySlot, false));
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(holder.PendingRoot(0), first);
    // Replaced: the old root goes without its OnDelete; the base of its
    // destructor then deletes the chain below it.
    ASSERT_TRUE(holder.SetTask(second, cTaskManager::kPrimarySlot, true));
    EXPECT_EQ(mLog, (Log{"first gone", "first's sub deleted", "first's sub gone"}));
    EXPECT_FALSE(holder.SetTask(nullptr, 0, true));
    EXPECT_FALSE(holder.SetTask(second, 3, true));
}

TEST_F(TaskManagerTest, ANewTaskInTheRunningSlotEndsTheRunningChainAfterOneLastStep) {
    cTaskManager holder(nullptr);
    ASSERT_TRUE(holder.SetTask(new cLogTask(mLog, "old"), 0, false));
    Step(holder);
    EXPECT_EQ(holder.RunningRoot(0) != nullptr, true);
    ASSERT_TRUE(holder.SetTask(new cLogTask(mLog, "new"), 0, false));
    mLog.clear();
    Step(holder);
    EXPECT_EQ(mLog, (Log{"old last step", "old deleted", "old gone"}));
    mLog.clear();
    Step(holder);
    EXPECT_EQ(mLog, (Log{"new step"}));
}

TEST_F(TaskManagerTest, AnOverrideTaskPutsThePrimaryChainAsideUntilItEnds) {
    cTaskManager holder(nullptr);
    // A wrapper over a walk with its own step below.
    auto* wrapper = new cLogTask(mLog, "wrapper", true);
    auto* walk = new cLogTask(mLog, "walk");
    walk->Chain(new cLogTask(mLog, "step"));
    wrapper->Chain(walk);
    ASSERT_TRUE(holder.SetTask(wrapper, cTaskManager::kPrimarySlot, false));
    Step(holder);
    auto* override = new cLogTask(mLog, "override");
    ASSERT_TRUE(holder.SetTask(override, cTaskManager::kOverrideSlot, false));
    mLog.clear();
    Step(holder);
    // One more step told of the suspension, then the walk restarts later
    // without its sub-task.
    EXPECT_EQ(mLog, (Log{"wrapper step, suspend", "walk step, suspend", "step step, suspend", "walk reset",
                         "step deleted", "step gone"}));
    EXPECT_EQ(holder.CurrentSlot(), cTaskManager::kOverrideSlot);
    EXPECT_EQ(holder.PendingRoot(0), wrapper);
    mLog.clear();
    override->onProcess = [](sTaskContext&, sTaskResult& result) { result.remove = 1; };
    Step(holder);
    EXPECT_EQ(mLog, (Log{"override step", "override deleted", "override gone"}));
    mLog.clear();
    Step(holder);
    EXPECT_EQ(mLog, (Log{"wrapper step", "walk step"}));
    EXPECT_EQ(holder.CurrentSlot(), cTaskManager::kPrimarySlot);
    // The active task is the walk below the wrapper.
    EXPECT_EQ(holder.GetActiveTask(), walk);
}

TEST_F(TaskManagerTest, AbortAllFromInsideATaskWaitsForTheStepToEnd) {
    cTaskManager holder(nullptr);
    auto* task = new cLogTask(mLog, "task");
    task->onProcess = [&](sTaskContext&, sTaskResult&) {
        holder.AbortAll();
        mLog.push_back("still here");
    };
    ASSERT_TRUE(holder.SetTask(task, 0, false));
    Step(holder);
    EXPECT_EQ(mLog, (Log{"task step", "still here", "task deleted", "task gone"}));
    EXPECT_FALSE(holder.HasAnyTask());
}

TEST_F(TaskManagerTest, AHolderWithoutAnyTaskAcceptsOnlyTheFade) {
    cTaskManager holder(nullptr);
    holder.SetAcceptsAnyTask(false);
    auto* idle = new cIdle(4);
    EXPECT_FALSE(holder.SetTask(idle, 0, false));
    delete idle;
    EXPECT_TRUE(holder.SetTask(new cFadeEntity(), 2, false));
    EXPECT_TRUE(holder.HasAnyTask());
    EXPECT_TRUE(holder.FindTask(2, &cFadeEntity::kTypeTag, true));
    EXPECT_FALSE(holder.FindTask(2, &cFadeEntity::kTypeTag, false));
    holder.ClearAll();
    EXPECT_FALSE(holder.HasAnyTask());
}

TEST_F(TaskManagerTest, AHarnessEndsWithItsMovementTaskAndItsOutcome) {
    struct sCase {
        bool withSub;
        uint8_t outcome;
        uint8_t expected;
    };
    for (const sCase c : {sCase{false, 0, 0}, sCase{true, 1, 1}, sCase{true, 0, 0}}) {
        cTaskManager holder(nullptr);
        auto* harness = new cTargetHarness();
        harness->Target().SetPosition({Units(5), 0, 0});
        cLogTask* walk = nullptr;
        if (c.withSub) {
            walk = new cLogTask(mLog, "walk");
            ChainTask(*harness, walk);
            EXPECT_EQ(holder.SetTask(harness, 0, false), true);
            EXPECT_EQ(holder.GetActiveTask(), walk);
            Step(holder);
            EXPECT_NE(holder.RunningRoot(0), nullptr);
            walk->onProcess = [c](sTaskContext&, sTaskResult& result) {
                result.finished = 1;
                result.outcome = c.outcome;
                result.remove = 1;
            };
        } else {
            EXPECT_EQ(holder.SetTask(harness, 0, false), true);
            EXPECT_EQ(holder.GetActiveTask(), nullptr);
        }
        sTaskContext context;
        sProcessContext record(2);
        sTaskResult result;
        result.record = &record;
        harness->Process(context, result);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.outcome, c.expected);
        holder.ClearAll();
    }
    // A movement task reads its target from the harness above it.
    auto* harness = new cTargetHarness();
    harness->Target().SetPosition({Units(7), 0, 0});
    ChainTask(*harness, new cGotoTargetOnFootStraightLine(&harness->Target(), kTaskOptionsCommon));
    cTaskManager holder(nullptr);
    ASSERT_TRUE(holder.SetTask(harness, 0, false));
    Step(holder);
    ASSERT_NE(holder.GetCurrentMoveTarget(), nullptr);
    EXPECT_EQ(holder.GetCurrentMoveTarget()->GetPosition().x, Units(7));
}

TEST_F(TaskManagerTest, DefaultDrivingTasksByVehicleKind) {
    struct sCase {
        int32_t typeId;
        int32_t model;
        bool civilian;
        const sTaskTypeTag* tag;
    };
    const sCase cases[] = {
        {47, 12, false, &cWanderRoads::kTypeTag},
        {47, 18, false, &cEnforcerWanderRoads::kTypeTag},
        {47, 18, true, &cWanderRoads::kTypeTag},
        {44, 3, false, &cHeliEnforcerWanderRoads::kTypeTag},
        {43, 37, false, &cBoatEnforcerWanderRoads::kTypeTag},
    };
    for (const sCase& c : cases) {
        auto* vehicle = new cTestVehicle(c.typeId);
        vehicle->SetModel(c.model);
        iAITask* task = BuildVehicleDrivingTask(*vehicle, kTaskOptionsCommon, c.civilian);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetTypeTag(), c.tag) << c.typeId << " " << c.model;
        EXPECT_TRUE(OffersDrivingTask(*vehicle));
        delete task;
        vehicle->Delete(true);
    }
}

}  // namespace
