// The cut-scene bookend's poll while four peds are on their way to their
// marks: one whole world frame at a time (the peds, their triggers, the
// script timers and the bookend's check). Against the same frame with the
// same peds and no run: the bookend's share must stay below the frame's
// own cost (less than twice the frame without it), and a polled frame must
// allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/BaseCam.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/PedHandle.h"

namespace {

constexpr int32_t kPeds = cCutsceneBookend::kMaxRecords;

using cBenchPed = cScriptBenchPed;

void MakeWorld() { MakeScriptBenchWorld(40); }

void RunWorldFrame() {
    ProcessLists().RunProcesses();
    ProcessLists().RunDeferredDeletes();
    DispatchEvents();
    AdvanceScriptFrameCounter();
}

// The waiter of the run, never called while the bench runs.
class cBenchWaiter : public cScriptProcess<cBenchWaiter, 2> {
public:
    void Done() {}
};

// range(0): 1 with a run polling the peds, 0 with the peds alone.
void BM_BookendPollingFourPeds(benchmark::State& state) {
    MakeWorld();
    const bool scripted = state.range(0) != 0;
    std::array<cBenchPed*, kPeds> peds{};
    for (int32_t i = 0; i < kPeds; ++i) peds[static_cast<size_t>(i)] = new cBenchPed({(i - 2) * 5 * kFixedOne, 0, 0});
    // The mission holds its peds in both frames: a ped a script holds is
    // stepped every frame.
    std::array<SimpleMover, kPeds> held;
    for (int32_t i = 0; i < kPeds; ++i) held[static_cast<size_t>(i)].Assign(SimpleMover(peds[static_cast<size_t>(i)]));
    auto bookend = std::make_unique<cCutsceneBookend>();
    auto waiter = std::make_unique<cBenchWaiter>();
    if (scripted) {
        for (int32_t i = 0; i < kPeds; ++i) {
            const SimpleMover mover(peds[static_cast<size_t>(i)]);
            bookend->AddRecord(mover, {(i - 2) * 5 * kFixedOne, 30 * kFixedOne, 0}, 0, true);
        }
        // Exact records skip the path sweep; the time limit lies beyond the
        // bench.
        bookend->Start(waiter->MakeCallback(MVK_SCRIPT_FN(cBenchWaiter::Done)), 1 << 30, true, -1, false, false,
                       false);
    }
    // Both frames with standing peds: the bench weighs the poll, not the
    // walk.
    for (cBenchPed* ped : peds) Ped(ped).AbortTasks();
    for (int32_t frame = 0; frame < 30; ++frame) RunWorldFrame();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        RunWorldFrame();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations());
    bookend.reset();
    waiter.reset();
    for (SimpleMover& mover : held) mover.Reset();
    ProcessLists().ClearProcessLists();
}
BENCHMARK(BM_BookendPollingFourPeds)->ArgName("scripted")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
