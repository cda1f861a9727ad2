// The task framework: the task heap, the holder's slots and their rules
// (refusals, aborts, preemption, deferred abort-all, fade-only holders,
// wrappers, the framework's option bits), the target harness and the
// default driving tasks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/FadeEntity.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderRoads.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Logs what the framework does with it; its step does what the test asks.
class cLogTask : public tTaggedTask<kTaskTypeOther, 62> {
public:
    // A task with default arguments is an ordinary one that carries the common options. With
    // delegates set it acts as a wrapper, which the holder looks through.
    cLogTask(Log& log, std::string name, bool delegates = false, uint32_t options = kTaskOptionsCommon)
        : tTaggedTask(options), mLog(log), mName(std::move(name)), mDelegates(delegates) {}
    // Logged apart from OnDelete's "deleted", so a log can show a task destroyed without its
    // OnDelete having been called.
    ~cLogTask() override { mLog.push_back(mName + " gone"); }

    void Process(sTaskContext& context, sTaskResult& result) override {
        // Logged before the hook and before the sub-task, so a chain's lines run from root to
        // leaf. An abort takes precedence over a suspend request in the text.
        mLog.push_back(mName + (context.abort ? " last step" : context.suspendRequested ? " step, suspend" : " step"));
        if (onProcess) onProcess(context, result);
        // Looked up after the hook has run, so a hook that changes the chain is honoured in the
        // same step. FinishSubTaskStep must follow RunSubTask, as it acts on what the sub-task's
        // step left in the result.
        if (SubTask() != nullptr) {
            RunSubTask(context, result);
            FinishSubTaskStep(context, result);
        }
    }
    void OnDelete() override { mLog.push_back(mName + " deleted"); }
    void Reset(sTaskContext&) override { mLog.push_back(mName + " reset"); }
    bool DelegatesToSubTask() const override { return mDelegates; }

    // Builds a chain before the holder gets it. SetSubTask wants a context, and as no step is
    // under way a default one will do.
    void Chain(iAITask* sub) {
        sTaskContext context;
        SetSubTask(context, sub);
    }

    // Empty unless a script sets it, hence the test before the call. It may be replaced between
    // steps, as the override's is.
    std::function<void(sTaskContext&, sTaskResult&)> onProcess;

private:
    // A reference, so the log must outlive the tasks: their destructors still write to it. The
    // fixture's log does.
    Log& mLog;
    std::string mName;
    bool mDelegates;
};

// A vehicle with its type id chosen by the test; together with the model it decides which default
// driving task is made.
class cTestVehicle : public cVehicle {
public:
    explicit cTestVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

class TaskManagerTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        // Taken after Init, so that it measures the heap as the test body finds it. The later
        // balance checks compare against this.
        mUsedAtStart = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        // Checked before the base class tears the world down: a test must have given back all task
        // memory it took by itself.
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
        cEntityWorldTest::TearDown();
    }

public:
    // Runs one frame with a fresh record and expects a task to have run, so it is not for an empty
    // holder. A frame that gives a chain its abort or suspend step counts as a run too. Public,
    // like Task and the log, because the scripts reach them through a TaskManagerTest reference.
    void Step(cTaskManager& holder) {
        sProcessContext record(2);
        holder.Process(record);
        EXPECT_EQ(record.taskRun, 1);
    }
    cLogTask* Task(std::string name, bool delegates = false, uint32_t options = kTaskOptionsCommon) {
        auto* task = new cLogTask(mLog, std::move(name), delegates, options);
        // Allocation from the task heap yields null when it is full, so a failure is reported here
        // and not at a later use.
        EXPECT_NE(task, nullptr);
        return task;
    }

    Log mLog;
    int32_t mUsedAtStart = 0;
};

TEST_F(TaskManagerTest, TasksComeFromTheTaskHeapWhichRefusesWhatDoesNotFit) {
    ASSERT_TRUE(AITaskPool().IsMade());
    auto* idle = new cIdle(4, 30, int16_t{1000}, false);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(AITaskPool().Contains(idle));
    EXPECT_GT(AITaskPool().UsedBytes(), mUsedAtStart);
    EXPECT_EQ(idle->GetTypeTag()->type, 1);
    delete idle;
    EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);

    // Full: the next task is none, and freeing one makes room again.
    std::vector<iAITask*> tasks;
    // Ends when new returns null, which the task heap does in place of throwing. Idle tasks are
    // used throughout, so the slot freed below fits the next one.
    for (iAITask* task = new cIdle(4); task != nullptr; task = new cIdle(4)) tasks.push_back(task);
    // A lower bound, as the heap may hold more than kMaxTasks of these.
    EXPECT_GE(tasks.size(), cAITaskPool::kMaxTasks);
    delete tasks.back();
    tasks.pop_back();
    auto* again = new cIdle(4);
    EXPECT_NE(again, nullptr);
    tasks.push_back(again);
    for (iAITask* task : tasks) delete task;
}

// The holder's rules, one script each: what it sets, steps and asks, and
// the log of what the framework did to the tasks.
TEST_F(TaskManagerTest, HolderCases) {
    // Scripts get the fixture and the holder as arguments and need no captures. The expected log
    // is compared whole, so an extra line fails a case as surely as a missing one.
    struct sCase {
        const char* name;
        std::function<void(TaskManagerTest&, cTaskManager&)> run;
        Log expected;
    };
    const sCase cases[] = {
        {"a pending root without replace refuses the new task and leaves both chains",
         [](TaskManagerTest& t, cTaskManager& holder) {
             auto* running = t.Task("running");
             running->Chain(t.Task("running's sub"));
             ASSERT_TRUE(holder.SetTask(running, 0, false));
             // The step moves the first chain from pending to running and leaves the pending place
             // free. That is why the next SetTask succeeds without replace and the third one does
             // not.
             t.Step(holder);
             auto* pending = t.Task("pending");
             ASSERT_TRUE(holder.SetTask(pending, 0, false));
             auto* refused = t.Task("refused");
             EXPECT_FALSE(holder.SetTask(refused, 0, false));
             EXPECT_EQ(holder.RunningRoot(0), running);
             EXPECT_NE(running->SubTask(), nullptr);
             EXPECT_EQ(holder.PendingRoot(0), pending);
             // A refused task stays the caller's and is not relocatable.
             EXPECT_FALSE(iAITask::IsRelocatable(refused));
             EXPECT_TRUE(iAITask::IsRelocatable(pending));
             delete refused;
             // Null is refused even with replace set, and so is slot 3, past the last of the slots
             // 0 to 2. Neither attempt disturbs the chains: the log has no line for them.
             EXPECT_FALSE(holder.SetTask(nullptr, 0, true));
             EXPECT_FALSE(holder.SetTask(pending, 3, true));
         },
         {"running step", "running's sub step", "refused gone"}},
        {"a replaced pending root goes without its OnDelete, its chain with theirs",
         [](TaskManagerTest& t, cTaskManager& holder) {
             // Never stepped, so no step lines appear. The replaced root is destroyed without
             // OnDelete, while its sub-task gets OnDelete first and is destroyed after it.
             auto* first = t.Task("first");
             first->Chain(t.Task("first's sub"));
             ASSERT_TRUE(holder.SetTask(first, 0, false));
             ASSERT_TRUE(holder.SetTask(t.Task("second"), 0, true));
         },
         {"first gone", "first's sub deleted", "first's sub gone"}},
        {"a running primary chain replaced takes one abort step, each task then deleted; the new one starts next "
         "frame",
         [](TaskManagerTest& t, cTaskManager& holder) {
             auto* old = t.Task("old");
             old->Chain(t.Task("old's sub"));
             ASSERT_TRUE(holder.SetTask(old, 0, false));
             t.Step(holder);
             // Accepted without replace because the old chain is running and not pending. Nothing
             // happens to that chain yet; its abort step comes in the next frame.
             ASSERT_TRUE(holder.SetTask(t.Task("new"), 0, false));
             t.mLog.push_back("--");
             t.Step(holder);
             // The frame that aborts the old chain does not start the new one, so for that moment
             // no root runs. The abort step goes from root to leaf, but the deletions go from leaf
             // to root.
             EXPECT_EQ(holder.RunningRoot(0), nullptr);
             t.mLog.push_back("--");
             t.Step(holder);
         },
         {"old step", "old's sub step", "--", "old last step", "old's sub last step", "old's sub deleted",
          "old's sub gone", "old deleted", "old gone", "--", "new step"}},
        {"an override preempts the primary: one suspended step, the first non-delegating task reset without its "
         "sub-tasks, and the primary resumes once the override is gone",
         [](TaskManagerTest& t, cTaskManager& holder) {
             // Being a wrapper, this one is passed over when the holder looks for the task to
             // reset. The reset goes to walk, whose sub-task is deleted.
             auto* wrapper = t.Task("wrapper", true);
             auto* walk = t.Task("walk");
             walk->Chain(t.Task("leg"));
             wrapper->Chain(walk);
             ASSERT_TRUE(holder.SetTask(wrapper, cTaskManager::kPrimarySlot, false));
             t.Step(holder);
             auto* override = t.Task("override");
             ASSERT_TRUE(holder.SetTask(override, cTaskManager::kOverrideSlot, false));
             t.mLog.push_back("--");
             t.Step(holder);
             EXPECT_EQ(holder.CurrentSlot(), cTaskManager::kOverrideSlot);
             // The preempted chain goes back to being the slot's pending root, to be started again
             // later. The override is already the running root but has not stepped: its first step
             // falls after the next marker.
             EXPECT_EQ(holder.PendingRoot(0), wrapper);
             EXPECT_EQ(holder.RunningRoot(cTaskManager::kOverrideSlot), override);
             // Asks for removal from within its own step, so the override is deleted at the end of
             // that frame and the primary gets its turn in the one after.
             override->onProcess = [](sTaskContext&, sTaskResult& result) { result.remove = 1; };
             t.mLog.push_back("--");
             t.Step(holder);
             t.mLog.push_back("--");
             // The resumed chain is one task shorter: the reset removed the leg, so the log ends
             // with walk's step.
             t.Step(holder);
             EXPECT_EQ(holder.CurrentSlot(), cTaskManager::kPrimarySlot);
             EXPECT_EQ(holder.GetActiveTask(), walk);
         },
         {"wrapper step", "walk step", "leg step", "--", "wrapper step, suspend", "walk step, suspend",
          "leg step, suspend", "walk reset", "leg deleted", "leg gone", "--", "override step", "override deleted",
          "override gone", "--", "wrapper step", "walk step"}},
        {"AbortAll from inside a task waits for the end of the step",
         [](TaskManagerTest& t, cTaskManager& holder) {
             auto* task = t.Task("task");
             // The abort comes while the task's own Process is on the stack, so it has to be put
             // off. The rest of the step, sub-task included, still runs, as "still here" and "sub
             // step" show. The chain is then deleted from the root down, unlike the leaf-first
             // order of a replaced chain.
             task->onProcess = [&t, &holder](sTaskContext&, sTaskResult&) {
                 holder.AbortAll();
                 t.mLog.push_back("still here");
             };
             task->Chain(t.Task("sub"));
             ASSERT_TRUE(holder.SetTask(task, 0, false));
             t.Step(holder);
             EXPECT_FALSE(holder.HasAnyTask());
             EXPECT_EQ(holder.CurrentSlot(), 0);
         },
         {"task step", "still here", "sub step", "task deleted", "task gone", "sub deleted", "sub gone"}},
        {"AbortSecondary from inside the secondary chain's step waits for its end; from outside it is at once",
         [](TaskManagerTest& t, cTaskManager& holder) {
             auto* response = t.Task("response");
             // Same delay as with AbortAll, here for the secondary chain alone: it may not be
             // deleted while one of its tasks is still executing.
             response->onProcess = [&t, &holder](sTaskContext&, sTaskResult&) {
                 holder.AbortSecondary();
                 t.mLog.push_back("still here");
             };
             ASSERT_TRUE(holder.SetTask(response, cTaskManager::kSecondarySlot, false));
             t.Step(holder);
             EXPECT_EQ(holder.RunningRoot(cTaskManager::kSecondarySlot), nullptr);
             ASSERT_TRUE(holder.SetTask(t.Task("again"), cTaskManager::kSecondarySlot, false));
             t.Step(holder);
             // Called between steps, so the chain goes immediately. It gets no abort step: the log
             // has "again deleted" with no "again last step" before it.
             holder.AbortSecondary();
             EXPECT_FALSE(holder.HasAnyTask());
         },
         {"response step", "still here", "response deleted", "response gone", "again step", "again deleted",
          "again gone"}},
        {"a holder that takes no task but the fade",
         [](TaskManagerTest& t, cTaskManager& holder) {
             holder.SetAcceptsAnyTask(false);
             auto* refused = t.Task("refused");
             // SetTask and PushTask apply the same rule, and both leave a refused task with the
             // caller, who has to delete it.
             EXPECT_FALSE(holder.SetTask(refused, 0, false));
             EXPECT_FALSE(holder.PushTask(refused, 0));
             delete refused;
             EXPECT_TRUE(holder.SetTask(new cFadeEntity(), 2, false));
             EXPECT_TRUE(holder.PushTask(new cFadeEntity(), 0));
             // No step has run, so the fade is still pending: the search finds it with true and
             // does not with false.
             EXPECT_TRUE(holder.FindTask(2, &cFadeEntity::kTypeTag, true));
             EXPECT_FALSE(holder.FindTask(2, &cFadeEntity::kTypeTag, false));
         },
         {"refused gone"}},
        {"the active task lies below the wrappers; a wrapper without a sub-task has none",
         [](TaskManagerTest& t, cTaskManager& holder) {
             auto* harness = new cTargetHarness();
             auto* walk = t.Task("walk");
             ChainTask(*harness, walk);
             ASSERT_TRUE(holder.SetTask(harness, 0, false));
             EXPECT_EQ(holder.GetActiveTask(), walk);
             t.Step(holder);
             EXPECT_EQ(holder.GetActiveTask(), walk);
             // The harness is still running and the monitor is pending. The pending root counts
             // first, and as this wrapper has nothing below it the answer is null, not the walk
             // still running beneath the harness.
             ASSERT_TRUE(holder.SetTask(new cAmbientMonitor(nullptr, nullptr, kTaskOptionsCommon), 0, false));
             EXPECT_EQ(holder.GetActiveTask(), nullptr);
         },
         {"walk step"}},
        {"option bit 30 clears mayFinish and bit 29 narrows the pace range to 2..3, for roots and sub-tasks",
         [](TaskManagerTest& t, cTaskManager& holder) {
             // The two bits sit on different tasks to show that each acts for its own task. The
             // root cannot finish but the sub-task can, and the sub-task's range is 2..3 while the
             // root reports 0..3.
             auto* root = t.Task("root", false, kTaskOptionsCommon | kTaskOptionPersistent);
             auto* sub = t.Task("sub", false, kTaskOptionsCommon | kTaskOptionHurry);
             root->Chain(sub);
             // Reads the context and record as they stand inside the step, after the holder or the
             // parent has applied the task's options to them.
             auto report = [&t](const char* name, const sTaskContext& context, const sTaskResult& result) {
                 t.mLog.push_back(std::string(name) + " may finish " + std::to_string(context.mayFinish) +
                                  ", paces " + std::to_string(result.record->lowestSpeedIndex) + ".." +
                                  std::to_string(result.record->highestSpeedIndex) + ", hurry " +
                                  std::to_string(result.record->hurry));
             };
             root->onProcess = [report](sTaskContext& context, sTaskResult& result) {
                 report("root", context, result);
             };
             sub->onProcess = [report](sTaskContext& context, sTaskResult& result) {
                 report("sub", context, result);
             };
             ASSERT_TRUE(holder.SetTask(root, 0, false));
             sProcessContext record(3);
             // Called directly, as Step would make its record with 2 and not 3.
             holder.Process(record);
         },
         {"root step", "root may finish 0, paces 0..3, hurry 0", "sub step", "sub may finish 1, paces 2..3, hurry 1"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mLog.clear();
        {
            cTaskManager holder(nullptr);
            c.run(*this, holder);
            // What is left goes with the holder; only the script's log counts.
            const size_t logged = mLog.size();
            // Clears what the script left, which logs further deletions. The resize cuts those
            // lines off again, so a script need not list its own cleanup.
            holder.AbortAll();
            mLog.resize(logged);
        }
        EXPECT_EQ(mLog, c.expected);
        EXPECT_TRUE(AITaskPool().CheckHeap());
        // Checked after every case, so that a leak is reported under the name of the script that
        // caused it and not at the end of the test.
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
    }
}

TEST_F(TaskManagerTest, AHarnessEndsWithItsMovementTaskAndItsOutcome) {
    struct sCase {
        bool withSub;
        uint8_t outcome;
        uint8_t expected;
    };
    // Without a sub-task the harness ends at once with outcome 0. With one it passes on that
    // task's outcome, so both 1 and 0 are tried.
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
            // The walk has asked for nothing yet, so the harness must outlast the step. The hook
            // set next makes the walk finish in the following one.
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
        // Stepped directly and not through the holder, so the result can be read before anything
        // acts on it. The record has to be hooked into the result first, as the tasks reach it
        // from there.
        harness->Process(context, result);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.outcome, c.expected);
        // The direct step reported the removal but the holder did not see it, so the harness is
        // still in its slot and is cleared here.
        holder.AbortAll();
    }
    // A movement task reads its target from the harness above it, also
    // once a compaction has moved both. The walk needs a live ped to walk:
    // the holder's owner, held by a script so that no ambient monitor wraps
    // the harness.
    struct cWalker : cPed {
        cWalker() : cPed(0, 0) {
            SetAlive();
            PinForScript();
        }
    };
    auto* walker = new cWalker;
    // Allocated ahead of the harness, so that freeing it opens a hole which the compaction fills
    // by moving the tasks behind it.
    auto* gap = new cIdle(4);
    auto* harness = new cTargetHarness();
    harness->Target().SetPosition({Units(7), 0, 0});
    // The movement task is given a pointer into the harness itself. Once the harness moves, that
    // pointer would dangle unless it were brought up to date.
    ChainTask(*harness, new cGotoTargetOnFootStraightLine(&harness->Target(), kTaskOptionsCommon));
    cTaskManager holder(walker);
    ASSERT_TRUE(holder.SetTask(harness, 0, false));
    Step(holder);
    ASSERT_NE(holder.GetCurrentMoveTarget(), nullptr);
    EXPECT_EQ(holder.GetCurrentMoveTarget()->GetPosition().x, Units(7));
    delete gap;
    AITaskPool().CompactAndRelocate(0);
    // Fetched anew from the holder, since the old pointer no longer leads to the harness. The
    // ASSERT on the next line makes sure that a move really took place; without one the checks
    // would prove nothing.
    auto* moved = static_cast<cTargetHarness*>(holder.RunningRoot(0));
    ASSERT_NE(moved, harness);
    // The address must be that of the target inside the moved harness. The position alone could
    // still read as 7 units from stale memory.
    EXPECT_EQ(holder.GetCurrentMoveTarget(), &moved->Target());
    EXPECT_EQ(holder.GetCurrentMoveTarget()->GetPosition().x, Units(7));
    // The tasks go while their owner still exists. The holder itself lasts until the end of the
    // test, by then with nothing left to delete.
    holder.AbortAll();
    delete walker;
}

TEST_F(TaskManagerTest, DefaultDrivingTasksByVehicleKind) {
    struct sCase {
        int32_t typeId;
        int32_t model;
        bool civilian;
        const sTaskTypeTag* tag;
    };
    // Type 47 needs the model and the flag to decide: model 12 wanders plainly, model 18 as an
    // enforcer, and model 18 marked civilian plainly again. The rows for types 44 and 43 expect
    // the helicopter and boat variants.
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
        iAITask* task = CreateDefaultDrivingTask(*vehicle, kTaskOptionsCommon, c.civilian);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetTypeTag(), c.tag) << c.typeId << " " << c.model;
        // The task was never given to the vehicle, so it is the test's to delete; deleting the
        // vehicle would not free it.
        delete task;
        vehicle->Delete(true);
    }
}

}  // namespace
