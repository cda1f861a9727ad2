// The ambient monitor's look, which every ambient ped on foot runs each
// frame before its own task: twenty peds with nothing in their sensor cones
// and a wrapped task that does nothing. Against the same twenty wrapped
// steps run bare: the look on top of them must stay within three times
// their cost, and it must allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kPeds = 20;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cErrand : public tTaggedTask<kTaskTypeOther, 90> {
public:
    cErrand() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext&, sTaskResult& result) override { result.finished = 0; }
};

class cStreet {
public:
    cStreet() {
        static cBenchEntityWorldMemory memory(0);
        MakePlayerBenchServices();
        for (int32_t i = 0; i < kPeds; ++i) {
            auto* ped = new cBenchPed;
            ped->SetAlive();
            ped->SetPosition({i * kFixedOne, 0, 0});
            mPeds[static_cast<size_t>(i)] = ped;
            mMonitors[static_cast<size_t>(i)] = new cAmbientMonitor(new cErrand, ped, kTaskOptionsCommon);
            mBare[static_cast<size_t>(i)] = new cErrand;
        }
    }
    ~cStreet() {
        for (int32_t i = 0; i < kPeds; ++i) {
            iAITask::DeleteChain(mMonitors[static_cast<size_t>(i)]);
            iAITask::DeleteChain(mBare[static_cast<size_t>(i)]);
            delete mPeds[static_cast<size_t>(i)];
        }
    }
    bool IsMade() const {
        for (int32_t i = 0; i < kPeds; ++i) {
            if (mMonitors[static_cast<size_t>(i)] == nullptr || mBare[static_cast<size_t>(i)] == nullptr) return false;
            if (mMonitors[static_cast<size_t>(i)]->SubTask() == nullptr) return false;
        }
        return true;
    }
    // One frame of every ped's root, the monitors' or the bare errands.
    void Step(bool monitored) {
        for (int32_t i = 0; i < kPeds; ++i) {
            iAITask* root = monitored ? static_cast<iAITask*>(mMonitors[static_cast<size_t>(i)])
                                      : mBare[static_cast<size_t>(i)];
            sProcessContext record(3);
            sTaskContext context;
            context.ped = mPeds[static_cast<size_t>(i)];
            context.task = root;
            context.root = root;
            sTaskResult result;
            result.record = &record;
            root->Process(context, result);
            benchmark::DoNotOptimize(result.finished);
        }
    }

private:
    std::array<cBenchPed*, kPeds> mPeds{};
    std::array<cAmbientMonitor*, kPeds> mMonitors{};
    std::array<iAITask*, kPeds> mBare{};
};

void Run(benchmark::State& state, bool monitored) {
    cStreet street;
    if (!street.IsMade()) {
        state.SkipWithError("no street of peds");
        return;
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        street.Step(monitored);
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("the step allocated");
    state.SetItemsProcessed(state.iterations() * kPeds);
}

void BM_MonitoredStep(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_MonitoredStep);

void BM_BareStep(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_BareStep);

}  // namespace

BENCHMARK_MAIN();
