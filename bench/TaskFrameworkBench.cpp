// The task framework's two hot paths. One frame of the owners' task runs
// (the holder's step as RunTasks takes it: the has-any-task test, then the
// run of a three-deep chain, with the relocatable marks cleared and set
// round it) for 8, 32 and 64 owners: the cost per owner at 64 must stay
// within 1.5 times the cost at 8 ("per_owner_ns"), and the 64-owner frame
// must take less than 0.02 of the 1/30 s frame budget ("budget", the share
// of the budget). The same frame with the chain's leaf aiming (it points the
// record at a target it keeps, which the holder then finds in its chains)
// must stay within 1.5 times the plain frame's cost per owner. And one
// compaction of a full, fragmented task heap with
// the relocation pass of every holder after it, against the same budget.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/AITarget.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr double kFrameBudgetPerSecond = 30.0;

// A link of a chain: it runs its sub-task and writes a wish into the record.
class cLinkTask : public tTaggedTask<kTaskTypeOther, 60> {
public:
    cLinkTask() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext& context, sTaskResult& result) override {
        result.record->requestedHeading = static_cast<int16_t>(result.record->requestedHeading + 1);
        if (SubTask() != nullptr) {
            RunSubTask(context, result);
            FinishSubTaskStep(context, result);
        }
    }
};
static_assert(sizeof(cLinkTask) <= iAITask::kMaxTaskBytes);

// A leaf that aims: the record points at the target it keeps.
class cAimingTask : public tTaggedTask<kTaskTypeOther, 62> {
public:
    cAimingTask() : tTaggedTask(kTaskOptionsCommon) { mTarget.SetPosition(1, 2, 3); }
    void Process(sTaskContext&, sTaskResult& result) override { result.record->aimTarget = &mTarget; }

private:
    sAITarget mTarget;
};
static_assert(sizeof(cAimingTask) <= iAITask::kMaxTaskBytes);

// The compaction's blocks: large enough that the heap fills with few.
class cBlockTask : public tTaggedTask<kTaskTypeOther, 61> {
public:
    cBlockTask() : tTaggedTask(kTaskOptionsCommon) {}
    std::array<uint8_t, 200> payload{};
};
static_assert(sizeof(cBlockTask) <= iAITask::kMaxTaskBytes);

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

iAITask* ThreeDeepChain(bool aiming) {
    auto* root = new cLinkTask;
    auto* middle = new cLinkTask;
    iAITask* leaf = aiming ? static_cast<iAITask*>(new cAimingTask) : new cLinkTask;
    sTaskContext context;
    middle->SetSubTask(context, leaf);
    root->SetSubTask(context, middle);
    return root;
}

void RunTasksFrame(benchmark::State& state, bool aiming) {
    AITaskPool().Init();
    const auto owners = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<cTaskManager>> holders;
    for (size_t i = 0; i < owners; ++i) {
        holders.push_back(std::make_unique<cTaskManager>(nullptr));
        if (!holders.back()->SetTask(ThreeDeepChain(aiming), cTaskManager::kPrimarySlot, false)) {
            state.SkipWithError("the task heap has no room for the chains");
            return;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::unique_ptr<cTaskManager>& holder : holders) {
            sProcessContext record(3);
            if (holder->HasAnyTask()) holder->Process(record);
            benchmark::DoNotOptimize(record.requestedHeading);
            benchmark::DoNotOptimize(record.aimTarget);
        }
    }
    const double frame = Seconds(start) / static_cast<double>(state.iterations());
    state.counters["per_owner_ns"] = frame * 1e9 / static_cast<double>(owners);
    state.counters["budget"] = frame * kFrameBudgetPerSecond;
}
void BM_RunTasksFrame(benchmark::State& state) { RunTasksFrame(state, false); }
BENCHMARK(BM_RunTasksFrame)->Arg(8)->Arg(32)->Arg(64);

void BM_RunAimingTasksFrame(benchmark::State& state) { RunTasksFrame(state, true); }
BENCHMARK(BM_RunAimingTasksFrame)->Arg(8)->Arg(32)->Arg(64);

void BM_CompactFragmentedHeap(benchmark::State& state) {
    cAITaskPool& heap = AITaskPool();
    heap.Init();
    const cAITaskPool::RemovalHandler removal = heap.GetRemovalHandler();
    heap.SetRemovalHandler(nullptr);
    std::vector<std::unique_ptr<cTaskManager>> holders;
    size_t moved = 0;
    double timed = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        holders.clear();
        // Full: every block a holder's, then every other one freed.
        for (;;) {
            iAITask* task = new cBlockTask;
            if (task == nullptr) break;
            holders.push_back(std::make_unique<cTaskManager>(nullptr));
            holders.back()->SetTask(task, cTaskManager::kPrimarySlot, false);
        }
        for (size_t i = 0; i < holders.size(); i += 2) holders[i]->AbortAll();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        heap.CompactAndRelocate(0);
        timed += Seconds(start);
        moved = cMemoryManager::MovedBlocks().size();
    }
    holders.clear();
    heap.SetRemovalHandler(removal);
    state.counters["moved"] = static_cast<double>(moved);
    state.counters["budget"] = timed / static_cast<double>(state.iterations()) * kFrameBudgetPerSecond;
}
BENCHMARK(BM_CompactFragmentedHeap);

}  // namespace

BENCHMARK_MAIN();
