// The holder with its owners: the ambient monitor round an ambient ped's
// primary task, the idle routine by the active task's class, the ped's run
// of its tasks, the app id of the primary root, pushing and handing chains
// over, and the fade that removes its owner.

#include <gtest/gtest.h>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/AppTask.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/FadeEntity.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// A vehicle whose model is set at construction, since the tests depend on it: model 18 is expected
// to get no routine and model 12 to get one. The empty Render lets it exist with nothing to draw.
class cHolderCar : public cVehicle {
public:
    explicit cHolderCar(int32_t model) : cVehicle(4, 0, 47) { SetModel(model); }
    void Render(const cBaseCam&) override {}
};

// A task of no routine's kind.
class cPlainTask : public tTaggedTask<kTaskTypeOther, 53> {
public:
    cPlainTask() : tTaggedTask(kTaskOptionsCommon) {}
};

// An app task whose state the test moves by hand. Process and Reset do nothing, so a step never
// changes the state; Open and Cancel do.
class cTestAppTask : public iAppTask {
public:
    // This class derives from iAppTask directly and not through tTaggedTask, so it carries its own
    // tag. The tests compare tags by address, not by value.
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 54};
    explicit cTestAppTask(int32_t app) : iAppTask(app) {}
    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool CanRun(const sTaskContext&) const override { return true; }
    bool OnAppResult(int32_t, sTaskContext&) override { return true; }
    void Open() { SetState(kStateRunning); }
};

class TaskHolderOwnerTest : public PedTaskTest {};

// Reads the primary slot. A task just given is pending until a step starts it, so the pending root
// comes first and the running root is the fallback. An empty slot gives null.
const sTaskTypeTag* RootTag(const cTaskManager& holder) {
    const iAITask* root = holder.PendingRoot(0) != nullptr ? holder.PendingRoot(0) : holder.RunningRoot(0);
    return root != nullptr ? root->GetTypeTag() : nullptr;
}

TEST_F(TaskHolderOwnerTest, AnAmbientPedOnFootOrOneWithAIFlagsHasItsPrimaryTaskMonitored) {
    struct sCase {
        const char* name;
        bool pinned;
        bool aiFlag;
        bool inVehicle;
        bool monitored;
    };
    const sCase cases[] = {
        {"ambient on foot", false, false, false, true},
        {"pinned", true, false, false, false},
        {"pinned with an AI flag", true, true, false, true},
        {"ambient in a vehicle", false, false, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ped = new cTaskPed;
        auto* car = new cHolderCar(12);
        if (c.pinned) ped->PinForScript();
        // One nonzero entry is enough to count as having AI flags. It is written before the task
        // is given, so the wrap is already there when the task is set and needs no separate
        // notification.
        if (c.aiFlag) ped->HostileKinds()[0] = 1;
        if (c.inVehicle) ped->SetVehicle(car, false);
        auto* task = new cPlainTask;
        ASSERT_TRUE(ped->GiveTask(task, cTaskManager::kPrimarySlot, false));
        // Nothing has run yet, so this reads the pending root: the monitor where the case expects
        // one, else the task itself.
        EXPECT_EQ(RootTag(ped->Tasks()), c.monitored ? &cAmbientMonitor::kTypeTag : &cPlainTask::kTypeTag);
        EXPECT_EQ(ped->GetActiveTask(), task) << "the monitor is looked through";
        // It runs its task and keeps its option word.
        sProcessContext record(3);
        // The step turns the pending root into the running one, which is why the next check reads
        // RunningRoot. The option word must be the common one whether the root is the monitor or
        // the bare task.
        ped->RunTasks(record);
        EXPECT_EQ(ped->Tasks().RunningRoot(0)->Options(), kTaskOptionsCommon);
        EXPECT_EQ(ped->GetActiveTask(), task);
        if (c.inVehicle) ped->SetVehicle(nullptr, false);
        ped->Delete(true);
        car->Delete(true);
    }
}

TEST_F(TaskHolderOwnerTest, TheMonitorFollowsTheAIFlagSetOfAPinnedPed) {
    auto* ped = new cTaskPed;
    ped->PinForScript();
    auto* task = new cPlainTask;
    // Pinned and without flags, the ped gets the task as its bare root. The step below makes it
    // the running root, so the wrapping that follows happens to a chain already under way.
    ASSERT_TRUE(ped->GiveTask(task, cTaskManager::kPrimarySlot, false));
    sProcessContext record(3);
    ped->RunTasks(record);
    EXPECT_EQ(RootTag(ped->Tasks()), &cPlainTask::kTypeTag);
    // Taken before the write, because NoteHostileSetChange is told what the state was before the
    // set changed. Read afterwards, it would be true and no change would show.
    const bool had = ped->HasHostileKinds();
    ped->HostileKinds()[3] = 0x10;
    ped->NoteHostileSetChange(had);
    EXPECT_EQ(RootTag(ped->Tasks()), &cAmbientMonitor::kTypeTag);
    // The wrap is in place at once, with no step between: the monitor takes over as running root
    // and the task becomes its sub-task, still the same object.
    EXPECT_EQ(ped->Tasks().RunningRoot(0)->SubTask(), task);
    // Clearing needs no NoteHostileSetChange from the caller; the root must already be unwrapped
    // when this returns.
    ped->ClearHostileKinds();
    EXPECT_EQ(ped->Tasks().RunningRoot(0), task) << "unwrapped, the monitor alone deleted";
    // One more step shows that the task survived the loss of its wrapper and still runs as the
    // active task.
    ped->RunTasks(record);
    EXPECT_EQ(ped->GetActiveTask(), task);
    ped->Delete(true);
}

TEST_F(TaskHolderOwnerTest, TheIdleRoutineWrapsThePlainAmbientTasksByClass) {
    struct sCase {
        const char* name;
        // A factory and not a ready task, because cWanderPath needs the ped, which each case makes
        // anew. The lambdas capture nothing and so convert to plain function pointers.
        iAITask* (*make)(cPed&);
        bool police;
        bool seated;
        int32_t activity;  // -1: no routine
    };
    const sCase cases[] = {
        {"wandering the roads under physics",
         [](cPed&) -> iAITask* { return new cWanderRoadsUnderPhysics(nullptr, kTaskOptionsCommon); }, false, false, 4},
        {"wandering the roads", [](cPed&) -> iAITask* { return new cWanderRoads(kTaskOptionsCommon); }, false, false,
         5},
        {"wandering the paths", [](cPed& p) -> iAITask* { return new cWanderPath(&p, kTaskOptionsCommon, 1); }, false,
         false, 6},
        {"idle seated in a vehicle", [](cPed&) -> iAITask* { return new cIdle(4); }, false, true, 7},
        {"idle on foot", [](cPed&) -> iAITask* { return new cIdle(4); }, false, false, 9},
        {"any other task", [](cPed&) -> iAITask* { return new cPlainTask; }, false, false, -1},
        {"a police officer", [](cPed& p) -> iAITask* { return new cWanderPath(&p, kTaskOptionsCommon, 1); }, true,
         false, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ped = new cTaskPed;
        auto* car = new cHolderCar(12);
        // Police type and seat are settled before the task is given, because the routine is chosen
        // while giving it. The same cIdle yields activity 7 when seated and 9 on foot.
        if (c.police) ped->SetPedType(cPed::kPoliceType);
        if (c.seated) {
            ped->SetVehicle(car, false);
            car->Seats().Occupy(ped, 1);
            car->Seats().SetSeated(1, true);
        }
        iAITask* task = c.make(*ped);
        ASSERT_TRUE(ped->GiveTask(task, cTaskManager::kPrimarySlot, false));
        // GetActiveTask looks through the monitor round a ped on foot but stops at a routine. It
        // therefore returns the routine where one was started and the bare task otherwise.
        iAITask* active = ped->GetActiveTask();
        if (c.activity < 0) {
            EXPECT_EQ(active, task);
        } else {
            // Must be an ASSERT: the static_cast on the next line is valid only if the tag has
            // proved the class.
            ASSERT_EQ(active->GetTypeTag(), &cDailyRoutine::kTypeTag);
            EXPECT_EQ(static_cast<cDailyRoutine*>(active)->Activity(), static_cast<uint32_t>(c.activity));
            EXPECT_EQ(active->SubTask(), task);
            // Once is enough: a routine is not wrapped again.
            ped->Tasks().StartRoutine();
            EXPECT_EQ(ped->GetActiveTask(), active);
            EXPECT_EQ(active->SubTask(), task);
        }
        if (c.seated) {
            // Undoes the seating in reverse, seat first and then the ped's vehicle, so that
            // neither still refers to the other when both are deleted.
            car->Seats().ClearSeat(1);
            ped->SetVehicle(nullptr, false);
        }
        ped->Delete(true);
        car->Delete(true);
    }
}

// Vehicles are given tasks through the static GiveTask. No monitor comes round a vehicle's root
// here, so RootTag sees the routine itself for model 12 and the bare wander for model 18.
TEST_F(TaskHolderOwnerTest, PoliceVehiclesStartNoRoutineAndOthersDo) {
    for (const int32_t model : {12, 18}) {
        auto* car = new cHolderCar(model);
        ASSERT_TRUE(cPed::GiveTask(*car, new cWanderRoads(kTaskOptionsCommon), cTaskManager::kPrimarySlot, false));
        const sTaskTypeTag* tag = RootTag(car->Tasks());
        EXPECT_EQ(tag, model == 18 ? &cWanderRoads::kTypeTag : &cDailyRoutine::kTypeTag) << model;
        car->Delete(true);
    }
}

TEST_F(TaskHolderOwnerTest, TheIdleCountdownOffersTheRoutineAfter480StillFrames) {
    auto* ped = new cTaskPed;
    // Set while the ped is police, the idle gets no routine at once.
    ped->SetPedType(cPed::kPoliceType);
    auto* idle = new cIdle(4);
    ASSERT_TRUE(ped->GiveTask(idle, cTaskManager::kPrimarySlot, false));
    // Changing the type does not start a routine by itself; the idle stays active until the
    // countdown offers one.
    ped->SetPedType(1);
    // Counting from 1 makes one update fewer than kIdleCountdownFrames, so with 480 frames this is
    // 479 updates and the idle must still be active.
    for (int32_t frame = 1; frame < cPed::kIdleCountdownFrames; ++frame) ped->UpdateIdleCountdown();
    EXPECT_EQ(ped->GetActiveTask(), idle);
    // Moving starts the count again.
    ped->SetVelocity({Units(1), 0, 0});
    // One update was left before the routine. Because the ped moves, this one puts the countdown
    // back to its full value instead of using it up.
    ped->UpdateIdleCountdown();
    EXPECT_EQ(ped->GetIdleCountdown(), cPed::kIdleCountdownFrames);
    ped->SetVelocity({0, 0, 0});
    // Again one update short. Had the movement not restarted the count, the first pass of this
    // loop would already have brought the routine; now it takes the single update after the loop.
    for (int32_t frame = 1; frame < cPed::kIdleCountdownFrames; ++frame) ped->UpdateIdleCountdown();
    EXPECT_EQ(ped->GetActiveTask(), idle);
    ped->UpdateIdleCountdown();
    ASSERT_EQ(ped->GetActiveTask()->GetTypeTag(), &cDailyRoutine::kTypeTag);
    EXPECT_EQ(ped->GetActiveTask()->SubTask(), idle);
    ped->Delete(true);
}

TEST_F(TaskHolderOwnerTest, APedWhoseDefaultTaskIsRefusedRunsNothingThatFrame) {
    auto* ped = new cTaskPed;
    // The holder now refuses the default task that RunTasks tries to give an idle ped. The ped
    // stays without a task and the record's taskRun stays 0.
    ped->Tasks().SetAcceptsAnyTask(false);
    sProcessContext refused(3);
    ped->RunTasks(refused);
    EXPECT_FALSE(ped->Tasks().HasAnyTask());
    EXPECT_EQ(refused.taskRun, 0);
    ped->Tasks().SetAcceptsAnyTask(true);
    sProcessContext given(3);
    ped->RunTasks(given);
    // The default wander ran; with no path near it also ended at once.
    EXPECT_EQ(given.wander, 1);
    EXPECT_EQ(given.taskRun, 1);
    ped->Delete(true);
}

TEST_F(TaskHolderOwnerTest, ThePrimaryAppIdWaitsForTheAppToRunUnlessAnyStateIsAsked) {
    cTaskManager holder(nullptr);
    // An empty primary slot answers -1, even when any state is accepted.
    EXPECT_EQ(holder.GetPrimaryAppId(true), -1);
    auto* app = new cTestAppTask(64);
    ASSERT_TRUE(holder.SetTask(app, 0, false));
    // The app task is set but not yet running, so the strict query gives -1 while the lenient one
    // gives its id, 64. Open then makes both agree.
    EXPECT_EQ(holder.GetPrimaryAppId(false), -1);
    EXPECT_EQ(holder.GetPrimaryAppId(true), 64);
    app->Open();
    EXPECT_EQ(holder.GetPrimaryAppId(false), 64);
    // The primary app task is found where a compaction moved it.
    holder.AbortAll();
    // Allocated before the app task, so that deleting it leaves a hole below the app task for the
    // compaction to close by moving it.
    auto* gap = new cPlainTask;
    app = new cTestAppTask(64);
    ASSERT_TRUE(holder.SetTask(app, 0, false));
    delete gap;
    AITaskPool().CompactAndRelocate(0);
    // From here the old pointer is stale and good for comparing addresses alone. The task must be
    // reached through the holder, as GetPrimaryAppTask does.
    ASSERT_NE(holder.PendingRoot(0), app);
    iAppTask* found = GetPrimaryAppTask(holder);
    ASSERT_EQ(found, holder.PendingRoot(0));
    found->Cancel();
    EXPECT_EQ(found->State(), iAppTask::kStateCancelled);
    // Cancelled is not running, so the strict query gives -1 although the task still sits in the
    // slot.
    EXPECT_EQ(holder.GetPrimaryAppId(false), -1);
    holder.AbortAll();
    EXPECT_EQ(GetPrimaryAppTask(holder), nullptr);
}

TEST_F(TaskHolderOwnerTest, PushAndTransferKeepTheChainsWhole) {
    cTaskManager holder(nullptr);
    auto* harness = new cTargetHarness();
    auto* walk = new cPlainTask;
    ChainTask(*harness, walk);
    ASSERT_TRUE(holder.SetTask(harness, 0, false));
    sProcessContext record(3);
    // One step makes the harness the running root, so the push below works on a chain under way
    // and not on a pending one.
    holder.Process(record);
    // Pushed directly above the active task, below the wrapper.
    auto* fade = new cFadeEntity();
    ASSERT_TRUE(holder.PushTask(fade, 0));
    EXPECT_EQ(holder.RunningRoot(0), harness);
    // The chain was harness, walk and is now harness, fade, walk. The wrapper keeps its place as
    // root, and the old active task hangs under the pushed one.
    EXPECT_EQ(harness->SubTask(), fade);
    EXPECT_EQ(fade->SubTask(), walk);
    EXPECT_TRUE(iAITask::IsRelocatable(fade));
    // Into an empty slot it becomes the pending root.
    auto* override = new cPlainTask;
    ASSERT_TRUE(holder.PushTask(override, 2));
    EXPECT_EQ(holder.PendingRoot(2), override);

    cTaskManager other(nullptr);
    // Running and pending roots change holders as the same objects, each in its slot and state.
    // The source is left empty and the receiver keeps its own owner, here null.
    holder.TransferTo(other);
    EXPECT_FALSE(holder.HasAnyTask());
    EXPECT_EQ(other.RunningRoot(0), harness);
    EXPECT_EQ(other.PendingRoot(2), override);
    EXPECT_EQ(other.Owner(), nullptr);
    // The chains belong to the receiver now, so aborting it is what clears them.
    other.AbortAll();
}

// 61 runs at shift 0 are 2 * 30 + 1 and 31 runs at shift 1 are 30 + 1: twice the rate halves the
// runs spent on the thirty levels, with one run more in both.
TEST_F(TaskHolderOwnerTest, TheFadeRemovesItsPedAfterThirtyLevelsAtItsUpdateRate) {
    struct sCase {
        uint8_t shift;
        bool dead;
        int32_t steps;
    };
    for (const sCase c : {sCase{0, false, 61}, sCase{1, false, 31}, sCase{0, true, 61}}) {
        SCOPED_TRACE(c.shift);
        auto* ped = new cTaskPed;
        ped->SetShift(c.shift);
        ASSERT_EQ(ped->UpdateShift(), c.shift);
        // A holder that accepts no other task must still take the fade, which here runs the same
        // 61 steps as for a living ped.
        if (c.dead) ped->Tasks().SetAcceptsAnyTask(false);
        ASSERT_TRUE(ped->GiveTask(new cFadeEntity(), cTaskManager::kOverrideSlot, false));
        int32_t steps = 0;
        uint8_t lastAlpha = 255;
        // The limit of 200 keeps a fade that never ends from hanging the test; the step count
        // below then fails.
        while (!ped->IsDying() && steps < 200) {
            sProcessContext record(3);
            ped->RunTasks(record);
            ++steps;
            // In the last run the ped is already dying and its record is not read. The alpha kept
            // is from the run before, and must have come down to 0 by then.
            if (!ped->IsDying()) {
                EXPECT_EQ(record.channels[0].fade, 1);
                EXPECT_EQ(record.channels[1].alpha, record.channels[0].alpha);
                EXPECT_LE(record.channels[0].alpha, lastAlpha);
                lastAlpha = record.channels[0].alpha;
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(lastAlpha, 0);
        EXPECT_TRUE(ped->IsDying()) << "removed in the frame's deletion pass";
        EXPECT_FALSE(ped->Tasks().HasAnyTask());
        // The fade has only marked the ped for removal, so the test does not delete it. This pass
        // does, before the next case makes its own ped.
        ProcessLists().RunDeferredDeletes();
    }
}

}  // namespace
