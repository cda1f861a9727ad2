// The task heap under pressure: chains of random owners moved by forced
// compactions (with running chains pinned), and the way out of a full heap
// through the population.

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PopulationLists.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// A task that knows its owner; a sub-task keeps a pointer to its parent's
// owner word, inside the parent's block, as movement tasks keep one into
// their harness.
class cOwnedTask : public iAITask {
public:
    cOwnedTask(uint32_t owner, const uint32_t* parentOwner)
        : iAITask(kTaskOptionsCommon), owner(owner), parentOwner(parentOwner) {}

    void Process(sTaskContext& context, sTaskResult& result) override {
        if (onStep) onStep(*this, context, result);
        if (SubTask() != nullptr) {
            RunSubTask(context, result);
            FinishSubTaskStep(context, result);
        }
    }
    void Reset(sTaskContext&) override {}
    void Relocate() override {
        AITaskPool().FixupPointer(parentOwner);
        iAITask::Relocate();
    }

    uint32_t owner;
    const uint32_t* parentOwner;
    void (*onStep)(cOwnedTask&, sTaskContext&, sTaskResult&) = nullptr;
};

class cSmallTask : public cOwnedTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 50};
    using cOwnedTask::cOwnedTask;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
};
static_assert(sizeof(cSmallTask) <= iAITask::kMaxTaskBytes);

class cLargeTask : public cOwnedTask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 51};
    using cOwnedTask::cOwnedTask;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    std::array<uint8_t, 160> payload{};
};
static_assert(sizeof(cLargeTask) <= iAITask::kMaxTaskBytes);

class TaskHeapTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mUsedAtStart = AITaskPool().UsedBytes();
        mRemoval = AITaskPool().GetRemovalHandler();
    }
    void TearDown() override {
        AITaskPool().SetRemovalHandler(mRemoval);
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart) << "no block outlives its owners";
        cEntityWorldTest::TearDown();
    }

    int32_t mUsedAtStart = 0;
    cAITaskPool::RemovalHandler mRemoval = nullptr;
};

// ===== The stress run =====

struct sStress {
    std::mt19937 random{1234};
    uint32_t allocations = 0;
    size_t movedBlocks = 0;

    uint32_t Roll(uint32_t n) { return static_cast<uint32_t>(random() % n); }

    // Every third task made forces a compaction first, wherever it is made
    // (inside a running step too).
    cOwnedTask* Make(uint32_t owner, const uint32_t* parentOwner) {
        if (++allocations % 3 == 0) {
            AITaskPool().CompactAndRelocate(0);
            movedBlocks += cMemoryManager::MovedBlocks().size();
        }
        if (Roll(2) == 0) return new cSmallTask(owner, parentOwner);
        return new cLargeTask(owner, parentOwner);
    }

    // A chain 1 to 3 deep; null (nothing left over) when the heap is full.
    iAITask* Chain(uint32_t owner, uint32_t depth) {
        cOwnedTask* root = Make(owner, nullptr);
        cOwnedTask* last = root;
        for (uint32_t level = 1; root != nullptr && level < depth; ++level) {
            cOwnedTask* sub = Make(owner, &last->owner);
            if (sub == nullptr) {
                iAITask::DeleteChain(root);
                return nullptr;
            }
            sTaskContext context;
            last->SetSubTask(context, sub);
            last = sub;
        }
        return root;
    }
};

sStress* gStress = nullptr;

// What a running task does in its step: grow its chain (the allocation may
// compact the heap while this chain is on the stack), end, or carry on.
void StressStep(cOwnedTask& task, sTaskContext& context, sTaskResult& result) {
    switch (gStress->Roll(4)) {
        case 0:
            if (task.SubTask() == nullptr && task.parentOwner == nullptr) {
                cOwnedTask* sub = gStress->Make(task.owner, &task.owner);
                if (sub != nullptr) {
                    sub->onStep = StressStep;
                    task.SetSubTask(context, sub);
                }
            }
            break;
        case 1:
            result.remove = 1;
            break;
        default:
            break;
    }
}

void Arm(iAITask* root) {
    for (iAITask* task = root; task != nullptr; task = task->SubTask()) {
        static_cast<cOwnedTask*>(task)->onStep = StressStep;
    }
}

// Every task of the holder's chains is one of the test's, of its owner, and
// a kept parent pointer reads the parent's owner word where it now lies.
::testing::AssertionResult ChainsReadTheirOwner(const cTaskManager& holder, uint32_t owner) {
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (iAITask* root : {holder.RunningRoot(slot), holder.PendingRoot(slot)}) {
            const iAITask* parent = nullptr;
            for (iAITask* task = root; task != nullptr; parent = task, task = task->SubTask()) {
                const sTaskTypeTag* tag = task->GetTypeTag();
                if (tag != &cSmallTask::kTypeTag && tag != &cLargeTask::kTypeTag) {
                    return ::testing::AssertionFailure() << "owner " << owner << ": a task of another class";
                }
                const auto* owned = static_cast<const cOwnedTask*>(task);
                if (owned->owner != owner) {
                    return ::testing::AssertionFailure() << "owner " << owner << ": a task of " << owned->owner;
                }
                if (owned->parentOwner == nullptr) continue;
                if (parent == nullptr || owned->parentOwner != &static_cast<const cOwnedTask*>(parent)->owner ||
                    *owned->parentOwner != owner) {
                    return ::testing::AssertionFailure() << "owner " << owner << ": a parent pointer left behind";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TaskHeapTest, RandomChainsSurviveForcedCompactionsAndLeaveNothingBehind) {
    AITaskPool().SetRemovalHandler(nullptr);
    sStress stress;
    gStress = &stress;
    constexpr uint32_t kOwners = 30;
    std::vector<std::unique_ptr<cTaskManager>> holders;
    for (uint32_t i = 0; i < kOwners; ++i) holders.push_back(std::make_unique<cTaskManager>(nullptr));
    uint32_t refusals = 0;
    uint32_t heapFull = 0;
    for (int32_t round = 0; round < 2000; ++round) {
        const uint32_t owner = stress.Roll(kOwners);
        cTaskManager& holder = *holders[owner];
        const int32_t slot = static_cast<int32_t>(stress.Roll(cTaskManager::kSlotCount));
        switch (stress.Roll(5)) {
            case 0:
            case 1: {
                iAITask* chain = stress.Chain(owner, 1 + stress.Roll(3));
                if (chain == nullptr) {
                    ++heapFull;
                    break;
                }
                Arm(chain);
                if (!holder.SetTask(chain, slot, stress.Roll(2) == 0)) {
                    ++refusals;
                    iAITask::DeleteChain(chain);
                }
                break;
            }
            case 2: {
                cOwnedTask* task = stress.Make(owner, nullptr);
                if (task == nullptr) {
                    ++heapFull;
                    break;
                }
                // A pushed task sits above another: it keeps no parent pointer.
                task->onStep = StressStep;
                holder.PushTask(task, slot);
                break;
            }
            case 3:
                if (stress.Roll(4) == 0) holder.AbortAll();
                break;
            default: {
                sProcessContext record(3);
                if (holder.HasAnyTask()) holder.Process(record);
                break;
            }
        }
        std::string why;
        ASSERT_TRUE(AITaskPool().CheckHeap(&why)) << "round " << round << ": " << why;
        for (uint32_t i = 0; i < kOwners; ++i) ASSERT_TRUE(ChainsReadTheirOwner(*holders[i], i)) << "round " << round;
    }
    // The run must have moved blocks and come near the heap's end to mean
    // anything.
    EXPECT_GT(stress.movedBlocks, 100u);
    EXPECT_GT(refusals, 0u);
    EXPECT_GT(heapFull, 0u);
    holders.clear();
    gStress = nullptr;
}

// Its OnDelete makes room the way a task made from a callback would: the
// heap compacts while the tasks above it are being destroyed.
class cCompactingTask : public cSmallTask {
public:
    using cSmallTask::cSmallTask;
    void OnDelete() override { AITaskPool().CompactAndRelocate(0); }
};

// However a chain goes, no task of it moves while it is being destroyed,
// even when the heap compacts in the middle.
TEST_F(TaskHeapTest, AChainBeingDestroyedStaysPutThroughACompaction) {
    struct sCase {
        const char* name;
        void (*drop)(cTaskManager&);
    };
    const sCase cases[] = {
        {"a pending root replaced",
         [](cTaskManager& holder) { holder.SetTask(new cSmallTask(2, nullptr), 0, true); }},
        {"the chains aborted", [](cTaskManager& holder) { holder.AbortAll(); }},
        {"the running root removing itself",
         [](cTaskManager& holder) {
             static_cast<cOwnedTask*>(holder.PendingRoot(0))->onStep = [](cOwnedTask&, sTaskContext&,
                                                                           sTaskResult& result) { result.remove = 1; };
             sProcessContext record(3);
             holder.Process(record);
         }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskManager holder(nullptr);
        // A hole in front of the chain, for the compaction to slide it into.
        auto* gap = new cLargeTask(9, nullptr);
        auto* root = new cSmallTask(1, nullptr);
        auto* middle = new cSmallTask(1, &root->owner);
        auto* leaf = new cCompactingTask(1, &middle->owner);
        ASSERT_NE(leaf, nullptr);
        sTaskContext context;
        middle->SetSubTask(context, leaf);
        root->SetSubTask(context, middle);
        ASSERT_TRUE(holder.SetTask(root, 0, false));
        delete gap;
        c.drop(holder);
        std::string why;
        ASSERT_TRUE(AITaskPool().CheckHeap(&why)) << why;
        holder.AbortAll();
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
    }
}

// ===== Out of memory =====

class cAmbientPed : public cPed {
public:
    cAmbientPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Its step asks the heap for one more large task.
class cAskingTask : public tTaggedTask<kTaskTypeOther, 52> {
public:
    cAskingTask() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext&, sTaskResult&) override {
        made = new cLargeTask(0, nullptr);
        asked = true;
    }
    iAITask* made = nullptr;
    bool asked = false;
};

TEST_F(TaskHeapTest, AFullHeapTakesAnIdleAmbientPedButNeverOneWhoseChainRuns) {
    InitPopulationLists();
    ResetPopulationPointers();
    auto* idle = new cAmbientPed;
    auto* running = new cAmbientPed;
    idle->SetWorldOwned(true);
    running->SetWorldOwned(true);
    ASSERT_TRUE(idle->GiveTask(new cLargeTask(1, nullptr), cTaskManager::kPrimarySlot, false));
    auto* asking = new cAskingTask;
    ASSERT_TRUE(running->GiveTask(asking, cTaskManager::kPrimarySlot, false));

    // The rest of the heap is taken by tasks nobody holds: they cannot move.
    AITaskPool().SetRemovalHandler(nullptr);
    std::vector<iAITask*> filler;
    for (iAITask* task = new cLargeTask(9, nullptr); task != nullptr; task = new cLargeTask(9, nullptr)) {
        filler.push_back(task);
    }
    for (iAITask* task = new cSmallTask(9, nullptr); task != nullptr; task = new cSmallTask(9, nullptr)) {
        filler.push_back(task);
    }
    AITaskPool().SetRemovalHandler(RemoveOneAmbientEntity);
    const uint32_t removalsBefore = AITaskPool().Removals();

    sProcessContext first(3);
    running->RunTasks(first);
    ASSERT_TRUE(asking->asked);
    EXPECT_NE(asking->made, nullptr) << "the idle ped made room";
    EXPECT_TRUE(idle->IsDying());
    EXPECT_FALSE(idle->GetActiveTaskList()->HasAnyTask()) << "its tasks went back at once";
    EXPECT_FALSE(running->IsDying());
    EXPECT_EQ(AITaskPool().Removals(), removalsBefore + 1);
    delete asking->made;
    asking->made = nullptr;

    // Only the running ped is left: the allocation fails, nothing else goes.
    filler.push_back(new cLargeTask(9, nullptr));
    ASSERT_NE(filler.back(), nullptr);
    sProcessContext second(3);
    running->RunTasks(second);
    EXPECT_EQ(asking->made, nullptr);
    EXPECT_FALSE(running->IsDying());
    EXPECT_EQ(AITaskPool().Removals(), removalsBefore + 1);
    EXPECT_TRUE(AITaskPool().CheckHeap());

    for (iAITask* task : filler) delete task;
    ProcessLists().RunDeferredDeletes();
    delete running;
    ResetPopulationPointers();
}

// While the holder builds a monitor or a routine round a ped's task, that
// task is on its stack: a full heap may take another ambient ped for room,
// never the one being wrapped.
TEST_F(TaskHeapTest, AFullHeapNeverTakesThePedWhoseTaskIsBeingWrapped) {
    struct sCase {
        const char* name;
        bool pinned;  // no monitor wanted: the idle gets a routine instead
        iAITask* (*make)();
        void (*rewrap)(cTaskManager&);
        const sTaskTypeTag* wrapper;
    };
    const sCase cases[] = {
        {"the ambient monitor", false, []() -> iAITask* { return new cSmallTask(1, nullptr); },
         [](cTaskManager& holder) { holder.RefreshAmbientMonitor(); }, &cAmbientMonitor::kTypeTag},
        {"the idle routine", true, []() -> iAITask* { return new cIdle(4); },
         [](cTaskManager& holder) { holder.StartRoutine(); }, &cDailyRoutine::kTypeTag},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitPopulationLists();
        ResetPopulationPointers();
        auto* wrapped = new cAmbientPed;
        if (c.pinned) wrapped->PinForScript();
        wrapped->SetWorldOwned(true);
        // The other ped holds a task but is not in the population yet.
        auto* other = new cAmbientPed;
        ASSERT_TRUE(other->GiveTask(new cLargeTask(2, nullptr), cTaskManager::kPrimarySlot, false));
        iAITask* task = c.make();
        ASSERT_NE(task, nullptr);

        AITaskPool().SetRemovalHandler(nullptr);
        std::vector<iAITask*> filler;
        for (iAITask* t = new cLargeTask(9, nullptr); t != nullptr; t = new cLargeTask(9, nullptr)) filler.push_back(t);
        for (iAITask* t = new cSmallTask(9, nullptr); t != nullptr; t = new cSmallTask(9, nullptr)) filler.push_back(t);
        AITaskPool().SetRemovalHandler(RemoveOneAmbientEntity);

        // Nothing else can go: the task is taken as it is.
        ASSERT_TRUE(wrapped->GiveTask(task, cTaskManager::kPrimarySlot, false));
        ASSERT_FALSE(wrapped->IsDying());
        EXPECT_EQ(wrapped->GetTaskList()->PendingRoot(0), task);

        // Now the other ped can go, and its room takes the wrapper.
        other->SetWorldOwned(true);
        c.rewrap(*wrapped->GetTaskList());
        EXPECT_FALSE(wrapped->IsDying());
        EXPECT_TRUE(other->IsDying());
        iAITask* root = wrapped->GetTaskList()->PendingRoot(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetTypeTag(), c.wrapper);
        EXPECT_EQ(root->SubTask(), task);
        EXPECT_TRUE(AITaskPool().CheckHeap());

        for (iAITask* t : filler) delete t;
        ProcessLists().RunDeferredDeletes();
        delete wrapped;
        ResetPopulationPointers();
    }
}

class cAmbientCar : public cVehicle {
public:
    cAmbientCar() : cVehicle(4, 0, 47) { SetModel(12); }
    void Render(const cBaseCam&) override {}
};

// Its step asks the population to give up one entity.
class cRemovingTask : public tTaggedTask<kTaskTypeOther, 53> {
public:
    cRemovingTask() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext&, sTaskResult&) override { removed = RemoveOneAmbientEntity(); }
    bool removed = false;
};

TEST_F(TaskHeapTest, ThePopulationGivesUpAVehicleBeforeAPedAndNeverOneMidStep) {
    InitPopulationLists();
    ResetPopulationPointers();
    auto* ped = new cAmbientPed;
    auto* car = new cAmbientCar;
    auto* runningCar = new cAmbientCar;
    for (cEntity* entity : std::initializer_list<cEntity*>{ped, car, runningCar}) entity->SetWorldOwned(true);
    ASSERT_TRUE(ped->GiveTask(new cSmallTask(1, nullptr), cTaskManager::kPrimarySlot, false));
    ASSERT_TRUE(cPed::GiveTask(*car, new cSmallTask(2, nullptr), cTaskManager::kPrimarySlot, false));
    auto* removing = new cRemovingTask;
    ASSERT_TRUE(cPed::GiveTask(*runningCar, removing, cTaskManager::kPrimarySlot, false));

    // From inside the running car's step: the other car goes, its tasks at once.
    sProcessContext first(3);
    runningCar->Tasks().Process(first);
    EXPECT_TRUE(removing->removed);
    EXPECT_TRUE(car->IsDying());
    EXPECT_FALSE(car->Tasks().HasAnyTask());
    EXPECT_FALSE(ped->IsDying());
    // Then the ped, as the running car is still mid-step; then nothing.
    sProcessContext second(3);
    runningCar->Tasks().Process(second);
    EXPECT_TRUE(removing->removed);
    EXPECT_TRUE(ped->IsDying());
    sProcessContext third(3);
    runningCar->Tasks().Process(third);
    EXPECT_FALSE(removing->removed);
    EXPECT_FALSE(runningCar->IsDying());

    ProcessLists().RunDeferredDeletes();
    runningCar->Delete(true);
    ResetPopulationPointers();
}

// A removal after which the heap holds no more free room than before (an
// entity without tasks) is not followed by another: the retries end there.
int32_t gEmptyRemovals = 0;
bool RemoveNothing() { return ++gEmptyRemovals <= 3; }

TEST_F(TaskHeapTest, ARemovalThatFreesNothingEndsTheRetries) {
    cAITaskPool& heap = AITaskPool();
    heap.SetRemovalHandler(nullptr);
    std::vector<void*> filler;
    heap.CompactAndRelocate(0);
    while (heap.LargestFreeBlock() >= cMemoryManager::kMinUsable) {
        filler.push_back(heap.Allocate(std::min<uint32_t>(heap.LargestFreeBlock(), 224)));
        ASSERT_NE(filler.back(), nullptr);
    }
    heap.SetRemovalHandler(RemoveNothing);
    gEmptyRemovals = 0;
    const uint32_t removals = heap.Removals();
    EXPECT_EQ(heap.Allocate(200), nullptr);
    EXPECT_EQ(heap.Removals(), removals + 1) << "one removal, then no more";
    EXPECT_EQ(gEmptyRemovals, 1);
    for (void* block : filler) heap.Free(block);
}

}  // namespace
