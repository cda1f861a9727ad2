// A seated ped brought as close to a target as the roads allow: a target
// already in reach makes no drive, the driver gets out and the follow-up
// runs; without a follow-up the task ends once the ped stands outside; a
// far target is driven to; a reset during the follow-up fails the task;
// and a follow-up never run goes with the task.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/DriveAsCloseAsPossible.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "tests/engine/ai/ExitCarWorld.h"

namespace {

using namespace exit_world;

// What a follow-up saw, kept outside it: it is deleted when it ends.
struct sProbeLog {
    // Counts steps of every probe that shares the log, so two probes in one test add to the same
    // number.
    int32_t steps = 0;
    bool sawPedOutside = false;
    int32_t deletions = 0;
};

// A follow-up that counts its steps and ends after a number of them.
class cFollowUpProbe : public iAITask {
public:
    // Tests compare the address of this tag, so it identifies a probe even after the object has
    // moved in memory.
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 900};

    // The log is borrowed and must outlive the probe, whose destructor still writes to it.
    cFollowUpProbe(int32_t stepsToEnd, uint8_t outcome, sProbeLog* log)
        : iAITask(kTaskOptionsCommon), mStepsToEnd(stepsToEnd), mOutcome(outcome), mLog(log) {}
    ~cFollowUpProbe() override { ++mLog->deletions; }

    void Process(sTaskContext& context, sTaskResult& result) override {
        ++mLog->steps;
        mLog->sawPedOutside = context.ped != nullptr && context.ped->GetVehicle() == nullptr;
        // Compares the shared count and not one of the probe's own. A Probe(1) that starts after
        // another probe has stepped therefore ends at its first step as well.
        if (mLog->steps < mStepsToEnd) return;
        result.finished = 1;
        result.outcome = mOutcome;
        result.remove = 1;
    }
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

private:
    int32_t mStepsToEnd;
    uint8_t mOutcome;
    sProbeLog* mLog;
};

// Tasks made through Make stay in mTasks and are deleted with their chains in TearDown, before the
// world they refer to. Tasks handed to a ped or deleted by the test must not be on that list, or
// they would be deleted twice.
class DriveAsCloseAsPossibleTest : public cExitWorldTest {
protected:
    void SetUp() override {
        cExitWorldTest::SetUp();
        SetFrameCounter(1000);
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        cExitWorldTest::TearDown();
    }

    static sAITarget TargetAt(double x, double y, double radius) {
        sAITarget target;
        target.SetPosition(Units(x), Units(y), 0);
        target.SetRadius(Units(radius));
        return target;
    }
    cDriveAsCloseAsPossible& Make(iAITask* followUp, const sAITarget& target) {
        auto* task = new cDriveAsCloseAsPossible(followUp, target, kTaskOptionsCommon);
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    cFollowUpProbe* Probe(int32_t stepsToEnd, uint8_t outcome = 1) {
        return new cFollowUpProbe(stepsToEnd, outcome, &mLog);
    }
    // Steps until the task ends (at most frames steps); the last result.
    sTaskResult RunToEnd(cDriveAsCloseAsPossible& task, cPed& ped, int32_t frames = 400) {
        sTaskResult result{};
        // Bounded, so a task that hangs returns its last result with remove still 0 and fails the
        // caller's check instead of blocking the run.
        for (int32_t i = 0; i < frames; ++i) {
            result = Step(task, ped);
            if (result.remove != 0) break;
        }
        return result;
    }
    // Must come before a test deletes a task made with Make, since TearDown would otherwise delete
    // it again.
    void Forget(iAITask& task) { std::erase(mTasks, &task); }

    std::vector<iAITask*> mTasks;
    sProbeLog mLog;
};

TEST_F(DriveAsCloseAsPossibleTest, ATargetInReachMakesNoDriveTheDriverGetsOutAndTheFollowUpRuns) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cFollowUpProbe* probe = Probe(3);
    cDriveAsCloseAsPossible& task = Make(probe, TargetAt(6, 0, 15));

    // The first step only picks the state; the sub-task for it is made in the second. A target 6
    // units off with a radius of 15 is already reached.
    Step(task, ped);
    EXPECT_EQ(task.State(), cDriveAsCloseAsPossible::kStateLeave) << "already in reach";
    EXPECT_EQ(task.SubTask(), nullptr);
    Step(task, ped);
    const auto* exit = dynamic_cast<const cExitCar*>(task.SubTask());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Vehicle(), &car);
    EXPECT_FALSE(exit->Delays());
    EXPECT_TRUE(exit->OperatesDoors());

    bool drove = false;
    sTaskResult result{};
    for (int32_t i = 0; i < 400 && result.remove == 0; ++i) {
        // Looked at before each step, and once true it stays true, so even a drive that lasted a
        // single step would be noticed.
        drove = drove || dynamic_cast<const cGotoTargetInVehicle*>(task.SubTask()) != nullptr;
        result = Step(task, ped);
    }
    EXPECT_FALSE(drove);
    EXPECT_TRUE(Ended(result, 1));
    EXPECT_EQ(ped.GetVehicle(), nullptr);
    EXPECT_EQ(mLog.steps, 3) << "the follow-up ran to its end as the sub-task";
    EXPECT_TRUE(mLog.sawPedOutside);
    // Once the follow-up becomes the sub-task, the task gives up its own pointer. If it kept one,
    // the probe would be deleted by the chain and again by the task.
    EXPECT_EQ(task.FollowUp(), nullptr);
    EXPECT_EQ(mLog.deletions, 1) << "deleted once, as the sub-task";
}

TEST_F(DriveAsCloseAsPossibleTest, WithoutAFollowUpTheTaskSucceedsOnceThePedStandsOutside) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cDriveAsCloseAsPossible& task = Make(nullptr, TargetAt(0, 3, 15));
    const sTaskResult result = RunToEnd(task, ped);
    EXPECT_TRUE(Ended(result, 1));
    EXPECT_EQ(ped.GetVehicle(), nullptr);
    EXPECT_EQ(ped.leftNotices, 1);
}

TEST_F(DriveAsCloseAsPossibleTest, AFarTargetIsDrivenToWithTheTasksOwnFlags) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    const sAITarget target = TargetAt(200, 0, 15);
    // Built directly because Make passes kTaskOptionsCommon, and this test needs other options to
    // see them arrive in the drive.
    auto* task = new cDriveAsCloseAsPossible(Probe(1), target, 0x2000041B);
    mTasks.push_back(task);
    Step(*task, ped);
    EXPECT_EQ(task->State(), cDriveAsCloseAsPossible::kStateDrive);
    Step(*task, ped);
    const auto* drive = dynamic_cast<const cGotoTargetInVehicle*>(task->SubTask());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->StraightLineDistance(), 20480);
    EXPECT_EQ(drive->WaypointRadiusScale(), 4096);
    EXPECT_EQ(drive->Options(), 0x2000041Bu);
    // The addresses are compared: the drive holds a pointer into the task, so the task must live
    // at least as long as its drive.
    EXPECT_EQ(drive->Target(), &task->Target()) << "the drive reads the target kept in the task";
    EXPECT_EQ(drive->Target()->GetPosition().x, Units(200));
}

TEST_F(DriveAsCloseAsPossibleTest, FailuresEndTheTaskNotSucceeded) {
    struct sCase {
        const char* name;
        bool seated;
        bool dropVehicleWhileDriving;
    };
    const sCase cases[] = {
        {"a ped on foot with the target out of reach has no vehicle to drive", false, false},
        {"the vehicle gone from the context while driving", true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, and each expects exactly one deletion.
        mLog = {};
        cFlammableCar& car = MakeCar();
        cExitPed& ped = c.seated ? SeatedPed(car, 0) : MakePed();
        cDriveAsCloseAsPossible& task = Make(Probe(1), TargetAt(200, 0, 15));
        // The check looks at reach and not at the vehicle, so even the ped on foot gets to the
        // drive state. The failure comes in the step after.
        Step(task, ped);
        ASSERT_EQ(task.State(), cDriveAsCloseAsPossible::kStateDrive);
        if (c.dropVehicleWhileDriving) {
            Step(task, ped);
            ASSERT_NE(task.SubTask(), nullptr);
            // Taking the ped out of its seat also takes the vehicle out of the context that the
            // next step builds.
            car.LeaveVehicle(ped, false, true);
        }
        EXPECT_TRUE(Ended(Step(task, ped), 0));
        Forget(task);
        iAITask::DeleteChain(&task);
        EXPECT_EQ(mLog.deletions, 1) << "the follow-up never ran and went with the task";
    }
}

TEST_F(DriveAsCloseAsPossibleTest, AResetDuringTheFollowUpFailsTheTaskAtTheNextStep) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    // 1000 steps keep the follow-up from ending by itself before the reset arrives.
    cFollowUpProbe* probe = Probe(1000);
    auto* task = new cDriveAsCloseAsPossible(probe, TargetAt(6, 0, 15), kTaskOptionsCommon);
    ASSERT_NE(task, nullptr);
    // From here the ped's task list owns the task, so it is not added to mTasks.
    ASSERT_TRUE(ped.GiveTask(task, cTaskManager::kPrimarySlot, true));
    cTaskManager& tasks = *ped.GetTaskList();
    auto frame = [&tasks] {
        sProcessContext record(2);
        tasks.Process(record);
    };
    for (int32_t i = 0; i < 400 && mLog.steps == 0; ++i) frame();
    ASSERT_EQ(task->State(), cDriveAsCloseAsPossible::kStateFollowUp);
    ASSERT_EQ(task->SubTask(), probe);

    // A task of a higher slot puts the drive aside: the holder resets it
    // and drops the chain below it.
    ASSERT_TRUE(ped.GiveTask(Probe(1), cTaskManager::kOverrideSlot, true));
    frame();
    EXPECT_EQ(task->State(), cDriveAsCloseAsPossible::kStateFailed);
    EXPECT_EQ(mLog.deletions, 1) << "the follow-up went with the chain below";
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), task);
    frame();
    EXPECT_EQ(mLog.deletions, 2) << "the higher task ended";

    // Back in its slot the drive ends at its first step without running
    // anything again.
    const int32_t stepsBefore = mLog.steps;
    frame();
    EXPECT_EQ(tasks.RunningRoot(cTaskManager::kPrimarySlot), nullptr);
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), nullptr);
    EXPECT_EQ(mLog.steps, stepsBefore);
}

TEST_F(DriveAsCloseAsPossibleTest, ResetKeepsALeavingPedLeavingAndSendsOtherStatesBackToTheCheck) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cDriveAsCloseAsPossible& task = Make(nullptr, TargetAt(6, 0, 15));
    // Only the ped is filled in, which is all Reset is given to work with here.
    sTaskContext context;
    context.ped = &ped;
    Step(task, ped);
    ASSERT_EQ(task.State(), cDriveAsCloseAsPossible::kStateLeave);
    task.Reset(context);
    EXPECT_EQ(task.State(), cDriveAsCloseAsPossible::kStateLeave);

    cDriveAsCloseAsPossible& far = Make(nullptr, TargetAt(200, 0, 15));
    Step(far, ped);
    ASSERT_EQ(far.State(), cDriveAsCloseAsPossible::kStateDrive);
    far.Reset(context);
    EXPECT_EQ(far.State(), cDriveAsCloseAsPossible::kStateCheck);
}

TEST_F(DriveAsCloseAsPossibleTest, AFollowUpStillOwnedGoesWithTheTaskOnceWhetherDeletedWithOrWithoutOnDelete) {
    for (const bool withOnDelete : {true, false}) {
        SCOPED_TRACE(withOnDelete ? "OnDelete, then deleted" : "deleted only, as a refused task is");
        mLog = {};
        auto* task = new cDriveAsCloseAsPossible(Probe(1), TargetAt(6, 0, 15), kTaskOptionsCommon);
        ASSERT_NE(task, nullptr);
        if (withOnDelete) {
            // OnDelete deletes the follow-up and clears the pointer, so the destructor finds
            // nothing left. Without OnDelete the destructor has to do it, and both ways must come
            // to one deletion.
            task->OnDelete();
            EXPECT_EQ(task->FollowUp(), nullptr);
            EXPECT_EQ(mLog.deletions, 1);
        }
        delete task;
        EXPECT_EQ(mLog.deletions, 1);
    }
}

TEST_F(DriveAsCloseAsPossibleTest, AFollowUpWaitingInItsOwnBlockIsFoundAgainAfterACompaction) {
    cExitPed& ped = MakePed();
    // Made before the follow-up so that deleting it leaves a gap for the compaction to close.
    iAITask* filler = Probe(1);
    cFollowUpProbe* followUp = Probe(1);
    auto* task = new cDriveAsCloseAsPossible(followUp, TargetAt(200, 0, 15), kTaskOptionsCommon);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(ped.GiveTask(task, cTaskManager::kPrimarySlot, true));
    // A follow-up the holder lets move, behind a hole the compaction closes.
    iAITask::SetRelocatable(followUp, true);
    delete filler;
    AITaskPool().CompactAndRelocate(0);
    // Without a moved block the checks below would pass without testing anything.
    ASSERT_FALSE(cMemoryManager::MovedBlocks().empty());

    // Fetched again through the ped because the task itself may have moved. The pointers task and
    // followUp from before the compaction must not be used any more.
    const auto* moved = dynamic_cast<const cDriveAsCloseAsPossible*>(ped.GetActiveTask());
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->FollowUp(), nullptr);
    EXPECT_EQ(moved->FollowUp()->GetTypeTag(), &cFollowUpProbe::kTypeTag);
    EXPECT_TRUE(AITaskPool().CheckHeap());
    ped.GetTaskList()->AbortAll();
    EXPECT_EQ(mLog.deletions, 2) << "the filler, then the follow-up with its task";
}

}  // namespace
