// A frame of script time with many super AI actors standing about (their
// idle check re-armed every 19 frames, their death, damage and fire
// subscriptions waiting), against the same frame with as many bare peds
// that no script holds (the dispatcher's floor). The actors poll nothing:
// their frame must cost under 10 ns per actor over the floor (their timers
// fire one frame in 19), and it must allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/BaseCam.h"
#include "script/library/SuperAIPed.h"

namespace {

constexpr int32_t kActors = 32;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cCrowd {
public:
    explicit cCrowd(bool withActors) {
        static cBenchEntityWorldMemory memory(0);
        MakePlayerBenchServices();
        ResetDispatcher();
        if (CollectivePool().Capacity() == 0) CreateCollectivePool();
        for (int32_t i = 0; i < kActors; ++i) {
            auto* ped = new cBenchPed;
            if (ped == nullptr) return;
            ped->SetAlive();
            ped->SetPosition({i * 2 * kFixedOne, 0, 0});
            mPeds[static_cast<size_t>(i)] = ped;
            if (!withActors) continue;
            auto& actor = mActors[static_cast<size_t>(i)];
            actor = std::make_unique<cSuperAIPed>();
            actor->flags = cSuperAIPed::kDefaultFlags;
            actor->actor.ped.AssignFromEngine(ped);
            // A living ped on foot: the actor idles.
            actor->Reset(false);
        }
        mMade = true;
    }
    ~cCrowd() {
        for (auto& actor : mActors) actor.reset();
        for (cBenchPed* ped : mPeds) {
            if (ped != nullptr) ped->AbortTasks();
            delete ped;
        }
        ReleaseDispatcher();
    }
    bool IsMade() const { return mMade; }

private:
    std::array<cBenchPed*, kActors> mPeds{};
    std::array<std::unique_ptr<cSuperAIPed>, kActors> mActors;
    bool mMade = false;
};

void RunScriptFrame() {
    AdvanceScriptFrameCounter();
    DispatchEvents();
}

// range(0): 1 with an actor on every ped, 0 for bare peds.
void BM_ScriptFrame(benchmark::State& state) {
    cCrowd crowd(state.range(0) != 0);
    if (!crowd.IsMade()) {
        state.SkipWithError("no crowd");
        return;
    }
    // Past the first idle checks, so every timer is in its steady cycle.
    for (int i = 0; i < 40; ++i) RunScriptFrame();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        RunScriptFrame();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a script frame allocated");
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_ScriptFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
