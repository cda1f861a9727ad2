// The main script's running frame (the director's update and the start
// fade's countdown, reached through the start-up step and the world-start
// test) against a bare update of the same director: the main script's own
// share of the frame must stay a few tests. Neither frame may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/Overlay.h"

namespace {

cPlaceholderScript gModule("CBENCHMISSION");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};

// Nine contacts far from the player and 62 story missions, the first
// twelve waiting for nothing.
void BuildBenchTable(cMissionDirector& director) {
    for (uint32_t c = 0; c < 9; ++c) {
        const int32_t x = -4096000 + static_cast<int32_t>(c) * 100 * 4096;
        director.AddContactEntry(931 + c, {x, 0, 0}, 0, {x, 4096, 0}, 0, {x, 8192, 0}, 0, kNoMissionId);
    }
    for (uint32_t n = 0; n < 62; ++n) {
        director.RegisterStoryMission(941, 931 + n % 9, 945 + n, &gMission, 1371);
        if (n >= 12) director.AddPrerequisite(945 + n, 945 + n - 12);
    }
}

// The main script started, signed in and its world started once.
CScriptMain& RunningMainScript() {
    static cBenchWorldMemory memory;
    static const bool made = [] {
        CreatePositionPool();
        ResetPositionList();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        gScriptMain.Director().SetTableBuilder(BuildBenchTable);
        gScriptMain.Start();
        CScriptMain::OnInitialComplete();
        SetWorldStartRequest(true);
        for (int32_t frame = 0; frame < 8; ++frame) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
            gScriptMain.Update();
        }
        return gScriptMain.IsWorldStarted();
    }();
    if (!made) std::abort();
    return gScriptMain;
}

template <class Step>
void RunWithoutAllocation(benchmark::State& state, Step step) {
    for (int32_t i = 0; i < 4; ++i) step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("the frame allocated");
}

void BM_MainScriptRunningFrame(benchmark::State& state) {
    CScriptMain& main = RunningMainScript();
    RunWithoutAllocation(state, [&] { main.Update(); });
}
BENCHMARK(BM_MainScriptRunningFrame);

void BM_BareDirectorUpdate(benchmark::State& state) {
    cMissionDirector& director = RunningMainScript().Director();
    RunWithoutAllocation(state, [&] { director.Update(); });
}
BENCHMARK(BM_BareDirectorUpdate);

}  // namespace

BENCHMARK_MAIN();
