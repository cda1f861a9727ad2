// The map app's costs:
//
// - The nearest-first order of the largest list (the 100 places of set B):
//   the insertion order must beat the repeated swap passes that start over
//   after every swap, on a list in reverse order and on a shuffled one.
// - Building that list when the tab is pressed (rows, shared icon, distance
//   texts, the order): one build stays under 10 % of a 30 Hz frame.
// - One map frame while the view moves under the controller stick (the
//   view step, the clamps, the locator, the zone look-up): under 1 % of a
//   30 Hz frame, allocating nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/MapBenchWorld.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/MapLists.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kPlaces = 100;

std::vector<Gui::sMapPlace> Places(bool reversed) {
    std::vector<Gui::sMapPlace> places;
    for (int32_t i = 0; i < kPlaces; ++i) {
        const uint32_t distance = reversed ? static_cast<uint32_t>(kPlaces - i) * 4096u : 0u;
        places.push_back({{0, 0, 0}, distance, i, 0});
    }
    if (!reversed) {
        std::mt19937 random(7);
        for (auto& place : places) place.distance = static_cast<uint32_t>(random() % 5000) * 4096u;
    }
    return places;
}

template <void (*Sort)(std::span<Gui::sMapPlace>)>
void RunSort(benchmark::State& state) {
    const std::vector<Gui::sMapPlace> source = Places(state.range(0) != 0);
    std::vector<Gui::sMapPlace> places = source;
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), places.begin());
        Sort(places);
        benchmark::DoNotOptimize(places.data());
    }
}

Gui::cMapApp& OpenRunningMap() {
    SetUpMapBenchWorld();
    Pda().LoadApp(Gui::cMapApp::kAppId);
    Pda().CreateAppNow();
    auto& map = dynamic_cast<Gui::cMapApp&>(*Pda().GetCurrentApp());
    while (map.State() != Gui::cPdaApp::kRunning) map.OnStart();
    return map;
}

void CloseMap() {
    Pda().LoadApp(0);
    Pda().CreateAppNow();
    Game().SetPaused(false, false);
}

void RunBuildLargestList(benchmark::State& state) {
    Gui::cMapApp& map = OpenRunningMap();
    for (uint32_t n = 0; n < kProgressSetBCount; ++n) cProgressRecord::SetPackageBit(n, true);
    for (auto _ : state) {
        map.FillList(Gui::cMapApp::kListSetB);
        benchmark::DoNotOptimize(map.TopMap().GetCount());
    }
    for (uint32_t n = 0; n < kProgressSetBCount; ++n) cProgressRecord::SetPackageBit(n, false);
    CloseMap();
}

void RunMapFrame(benchmark::State& state) {
    Gui::cMapApp& map = OpenRunningMap();
    GameControllerState& controller = GetGameControllerState();
    controller.inUse = 1;
    controller.leftStickY = 0;
    int32_t direction = 1;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        AdvanceFrameCounter();
        TouchState().Update();
        // Back and forth between the limits, so the view moves every frame.
        if (Radar().ViewOriginX() >= Gui::cMapApp::kMaxOriginXController) direction = -1;
        if (Radar().ViewOriginX() <= Gui::cMapApp::kMinOriginX) direction = 1;
        controller.leftStickX = direction * 3000;
        map.Update();
        benchmark::DoNotOptimize(map.ViewCentre());
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    controller = {};
    CloseMap();
}

BENCHMARK(RunSort<Gui::SortNearestFirst>)->Name("BM_SortInsertion")->Arg(1)->Arg(0);
BENCHMARK(RunSort<Gui::SortNearestFirstBySwaps>)->Name("BM_SortRestartingSwaps")->Arg(1)->Arg(0);
BENCHMARK(RunBuildLargestList)->Name("BM_BuildSetBList")->Unit(benchmark::kMicrosecond);
BENCHMARK(RunMapFrame)->Name("BM_MapFrame")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
