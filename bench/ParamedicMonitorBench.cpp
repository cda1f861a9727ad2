// The paramedic monitor's frame: its update moves the five trace columns,
// wraps them with their beats, places the 32 trail pieces and runs the
// arrest counter, every frame while the HUD is in paramedic mode. Measured
// with a beating trace and during an arrest (red, flat, counting): both must
// allocate nothing and take a negligible share of a 33,333-microsecond
// frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/ParamedicApp.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace {

void Run(benchmark::State& state, bool arrest) {
    static cBenchWorldMemory memory;
    MakePlayerBenchServices();
    SetViewSize(1024, 768);
    CreateSpritePool();
    Init2DHeap(k2DHeapSize);
    {
        Gui::cParamedicApp monitor;
        monitor.SetPatientState(true);
        if (arrest) monitor.SetArrest(true);
        uint64_t allocations = 0;
        for (auto _ : state) {
            // The HUD would let the patient die at 301; the bench keeps the
            // arrest going.
            if (arrest) Pda().SetParamedicCounter(1);
            AdvanceFrameCounter();
            const uint64_t before = AllocationCount();
            monitor.Update();
            allocations += AllocationCount() - before;
            benchmark::DoNotOptimize(monitor.CurrentColumn());
        }
        state.counters["allocations"] = static_cast<double>(allocations);
        monitor.DeInit();
    }
    Pda().SetParamedicCounter(0);
    Shutdown2DHeap();
}

void BM_ParamedicMonitorBeating(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ParamedicMonitorBeating)->Unit(benchmark::kMicrosecond);

void BM_ParamedicMonitorArrest(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_ParamedicMonitorArrest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
