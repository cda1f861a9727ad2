// The map's taxi panel:
//
// - One map frame in taxi mode with the fare part shown and a finger held
//   on the confirm ring (the panel's update, its input step and the ring
//   test the view makes): under 1 % of a 30 Hz frame, allocating nothing.
// - A fare update when the player picks a point (the distance, the fare,
//   the fare text made again): under 1 % of a 30 Hz frame.
// - The fare's integer formula against the same figure in doubles: the
//   integer form must not be slower.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/MapBenchWorld.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/map/TaxiDestinationPanel.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace {

class cQuietScript final : public cEventHandler {
public:
    void HandleEvent(uint32_t /*index*/) override {}
};

// The map in taxi mode, its build animation over.
Gui::cMapApp& OpenTaxiMap(cQuietScript& script) {
    SetUpMapBenchWorld();
    Radar().Route().OpenTaxiRequest(sCallbackHandle(script.WeakProxy(), 1));
    Pda().LoadApp(Gui::cMapApp::kAppId);
    Pda().CreateAppNow();
    auto& map = dynamic_cast<Gui::cMapApp&>(*Pda().GetCurrentApp());
    for (int32_t i = 0; i < 200 && map.State() != Gui::cPdaApp::kRunning; ++i) map.OnStart();
    for (int32_t i = 0; i < 80 && map.TaxiPanel()->State() != 0; ++i) {
        AdvanceFrameCounter();
        map.Update();
    }
    return map;
}

void CloseMap() {
    Pda().LoadApp(0);
    Pda().CreateAppNow();
    Radar().Route().SetTaxiFare(0);
    Game().SetPaused(false, false);
    while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
}

void RunTaxiMapFrame(benchmark::State& state) {
    SetUpMapBenchWorld();
    // A marker under the view centre: the snap selects it, and the map's
    // touch handler then hands the panel its input every frame. The bench
    // world has no player, for whom the map frame calls that handler
    // itself, so the bench calls it after each frame.
    while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
    Radar().SetViewOrigin(1000, 800);
    cProgressRecord::AddMapEntry(0, Gui::cMapApp::ViewToWorld(240, 160));
    cQuietScript script;
    Gui::cMapApp& map = OpenTaxiMap(script);
    Radar().SetViewOrigin(1000, 800);
    Radar().Draw(1);
    map.SnapToNearestIcon();
    map.UpdateTaxiFare({1000 * 4096, 0, 0});
    for (int32_t i = 0; i < 10; ++i) {
        AdvanceFrameCounter();
        map.Update();
        map.HandleMarkerMenuTouch();
        Radar().Draw(1);
    }
    if (map.SelectedIcon() == nullptr || !map.TaxiPanel()->IsShown()) {
        state.SkipWithError("the fare part is not shown");
        CloseMap();
        return;
    }
    TouchState().OnTouchBegin(1, 240, 160);
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        AdvanceFrameCounter();
        TouchState().Update();
        map.Update();
        benchmark::DoNotOptimize(map.HandleMarkerMenuTouch());
        benchmark::DoNotOptimize(map.IsOnTaxiConfirmRing(240, 160));
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    TouchState().Reset();
    CloseMap();
}

void RunFareUpdate(benchmark::State& state) {
    SetUpMapBenchWorld();
    cQuietScript script;
    Gui::cMapApp& map = OpenTaxiMap(script);
    int32_t x = 0;
    for (auto _ : state) {
        // A fare is known from the first pick on: the help text stays shut.
        x = (x + 97) % 4000;
        map.UpdateTaxiFare({x * 4096, 2000 * 4096, 0});
        benchmark::DoNotOptimize(Radar().Route().TaxiFare());
    }
    CloseMap();
}

int32_t FareInDoubles(uint32_t distance) {
    const double units = static_cast<double>(distance) / 4096.0;
    return static_cast<int32_t>(std::min(std::floor(units * 100.0 / 3500.0), 100.0));
}

template <int32_t (*Fare)(uint32_t)>
void RunFare(benchmark::State& state) {
    uint32_t d = 12345;
    int32_t sum = 0;
    for (auto _ : state) {
        d = d * 1664525u + 1013904223u;
        sum += Fare(d >> 6);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(RunTaxiMapFrame)->Name("BM_TaxiMapFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(RunFareUpdate)->Name("BM_TaxiFareUpdate")->Unit(benchmark::kMicrosecond);
BENCHMARK(RunFare<Gui::TaxiFareForDistance>)->Name("BM_FareInteger");
BENCHMARK(RunFare<FareInDoubles>)->Name("BM_FareDoubles");

}  // namespace

BENCHMARK_MAIN();
