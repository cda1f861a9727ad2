// The restart offer's frame: the frame timer that brings DoTimer back, the
// containment test of the player in the offer's circle, the offer's line
// built again and found in the help box, and the HUD texts' update. It must
// allocate nothing and stay close to a bare frame in which one process only
// waits for the next frame (the least any per-frame script state costs).
// Fonts come from a font file written into a temporary bundle, so the help
// box's sprites are real. Both frames run in the same world of one living
// player on foot, whom the context help needs before it puts the offer up.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/BenchTextServices.h"
#include "bench/BenchFonts.h"
#include "bench/ScriptPlayerBenchWorld.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/SpriteManager.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

namespace {

template <class Step>
void Measure(benchmark::State& state, Step step) {
    for (int32_t i = 0; i < 8; ++i) step();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("the frame allocated");
}

// The text services, then the player beside them (made once).
cPlayer& MakeWorld() {
    MakeBenchTextServices("mvk_bench_mission_restarter");
    static cPlayer& player = []() -> cPlayer& {
        MakeBenchEntityServices(0);
        return MakeBenchLivingPlayer();
    }();
    return player;
}

void BM_RestarterOfferFrame(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    player.SetPosition({0, 0, 0});
    cMissionRestarter& restarter = MissionRestarter();
    // The player stands at the origin, inside the circle: the offer keeps
    // counting nothing for as long as it runs.
    restarter.Offer(970, {0, 0, 0}, nullptr);
    Measure(state, BenchTextFrame);
    if (!restarter.IsOffered() || !restarter.HasArea() || !restarter.IsHelpShown()) {
        state.SkipWithError("the offer did not stand");
    }
    restarter.Cancel();
    BenchTextFrame();
}
BENCHMARK(BM_RestarterOfferFrame);

void BM_BareWaitingFrame(benchmark::State& state) {
    MakeWorld();
    cBenchFrameWaiter waiter;
    waiter.Wait();
    Measure(state, BenchTextFrame);
    waiter.ClearCallbacks();
}
BENCHMARK(BM_BareWaitingFrame);

}  // namespace

BENCHMARK_MAIN();
