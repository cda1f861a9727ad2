// The cover manager's pass with 12 peds and 32 points, against a bare loop
// over the same 12 peds that reads each one's position (the floor any pass
// over the peds pays). Two cases: every ped holds a point (the steady
// fight: one status test per ped), and no ped can use any point, so every
// pass tests all 12 x 32 pairs in full (the target stands in front of the
// points, the peds beyond it). The pass runs once in 7 frames; it must
// allocate nothing, and even the full 12 x 32 tests stay a few
// microseconds, a sliver of a frame.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "script/library/CoverManager.h"

namespace {

constexpr int32_t kUnit = 4096;

sFixedVector At(int32_t x, int32_t y) { return {x * kUnit, y * kUnit, 0}; }

class cCoverFight {
public:
    // holding: every ped gets a point; else none can use one.
    explicit cCoverFight(bool holding) {
        MakeScriptBenchWorld(60);
        // The peds' state entries arm timers that no frame here runs.
        ResetDispatcher();
        mManager = std::make_unique<cCoverManager>();
        mTarget = new cScriptBenchPed(At(0, 40));
        for (int32_t i = 0; i < cCoverManager::kMaxPoints; ++i) {
            const sFixedVector hide = At(i * 2 - 32, 10);
            mManager->AddCoverPoint(hide, At(i * 2 - 31, 10), 0, 1, 5 * kUnit, 25 * kUnit);
        }
        for (int32_t i = 0; i < cCoverManager::kMaxPeds; ++i) {
            mPeds[static_cast<size_t>(i)] = new cScriptBenchPed(holding ? At(i * 4 - 24, 0) : At(i * 4 - 24, 80));
            const Ped ped(mPeds[static_cast<size_t>(i)]);
            mManager->AddPed(ped, 0, true);
        }
        mManager->SetTarget(Ped(mTarget));
        mManager->rangeCheck = 1;
        // The first pass hands out the points or reports none once.
        mManager->UpdatePointRange();
        mManager->AssignCover();
    }
    ~cCoverFight() {
        mManager.reset();
        for (cScriptBenchPed* ped : mPeds) {
            ped->AbortTasks();
            delete ped;
        }
        delete mTarget;
        ReleaseDispatcher();
    }

    cCoverManager& Manager() { return *mManager; }
    int64_t BareLoop() const {
        int64_t sum = 0;
        for (const cCoverPed& cover : mManager->peds) {
            if (!cover.IsPedAlive()) continue;
            const sFixedVector at = cover.ped.GetPosition();
            sum += at.x + at.y;
        }
        return sum;
    }

private:
    std::unique_ptr<cCoverManager> mManager;
    std::array<cScriptBenchPed*, cCoverManager::kMaxPeds> mPeds{};
    cScriptBenchPed* mTarget = nullptr;
};

// range(0): 1 while every ped holds a point, 0 while none can use one.
void BM_CoverPass(benchmark::State& state) {
    cCoverFight fight(state.range(0) != 0);
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        fight.Manager().UpdatePointRange();
        fight.Manager().AssignCover();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a pass allocated");
    state.SetItemsProcessed(state.iterations() * cCoverManager::kMaxPeds);
}
BENCHMARK(BM_CoverPass)->Arg(1)->Arg(0);

void BM_BarePedLoop(benchmark::State& state) {
    cCoverFight fight(true);
    for (auto _ : state) benchmark::DoNotOptimize(fight.BareLoop());
    state.SetItemsProcessed(state.iterations() * cCoverManager::kMaxPeds);
}
BENCHMARK(BM_BarePedLoop);

}  // namespace

BENCHMARK_MAIN();
