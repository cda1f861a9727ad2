// The vigilante computer's start-record step, which the PDA's update runs on
// every frame the game is not paused: nearly always there is nothing
// pending; after the screen has closed it waits, a frame or a few, for the
// PDA to be back on the HUD.
//
// Goals: either frame costs under 0.0001% of a 33,333-microsecond frame
// (33 ns) and makes no allocation.

#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "gui/pda/Pda.h"
#include "script/runtime/FrontendBridges.h"

namespace {

void RunSteps(benchmark::State& state, bool pending) {
    sVigilanteComputer& computer = VigilanteComputer();
    computer.callback.reset();
    // Pending with no callback to fire and the PDA not on the HUD: the step
    // keeps waiting, as it does in the frames of the way back.
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        computer.callbackPending = pending ? 1 : 0;
        StepVigilanteComputer();
        benchmark::DoNotOptimize(computer.callbackPending);
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    computer.callbackPending = 0;
}

void BM_VigilanteStepIdle(benchmark::State& state) { RunSteps(state, false); }
BENCHMARK(BM_VigilanteStepIdle);

void BM_VigilanteStepWaitingForTheHud(benchmark::State& state) {
    if (Pda().GetCurrentAppId() == Gui::cPda::kHudAppId) {
        state.SkipWithError("the PDA must not be on the HUD");
        return;
    }
    RunSteps(state, true);
}
BENCHMARK(BM_VigilanteStepWaitingForTheHud);

}  // namespace

BENCHMARK_MAIN();
