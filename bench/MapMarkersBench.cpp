// The map's marker costs:
//
// - The snap after a recentre, over 20 user markers and the waypoint: far
//   under 1 % of a 30 Hz frame (it runs once a recentre, not every frame).
//   Beside it, for scale, a scan that works the markers' view positions out
//   of their saved words: cheaper, but blind to what the radar shows (a
//   hidden icon, the waypoint, the mission blips), so the snap reads the
//   placed icons instead.
// - The marker menu's pad and touch step with the waypoint selected and
//   20 markers on the map (HandlePadSelection, HandleMarkerMenuTouch and the
//   menu animation, once per frame): under 1 % of a 30 Hz frame, allocating
//   nothing.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/MapBenchWorld.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/MapPosition.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kMarkers = 20;

// A running map with 20 markers scattered round the view centre.
Gui::cMapApp& OpenMapWithMarkers() {
    SetUpMapBenchWorld();
    while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
    Radar().SetViewOrigin(1000, 800);
    for (int32_t i = 0; i < kMarkers; ++i) {
        const sFixedVector at = Gui::cMapApp::ViewToWorld(200 + 4 * i, 130 + 3 * i);
        cProgressRecord::AddMapEntry(static_cast<uint8_t>(i % 4), at);
    }
    Pda().LoadApp(Gui::cMapApp::kAppId);
    Pda().CreateAppNow();
    auto& map = dynamic_cast<Gui::cMapApp&>(*Pda().GetCurrentApp());
    while (map.State() != Gui::cPdaApp::kRunning) map.OnStart();
    Radar().SetViewOrigin(1000, 800);
    Radar().Draw(1);
    return map;
}

void CloseMap() {
    Pda().LoadApp(0);
    Pda().CreateAppNow();
    Game().SetPaused(false, false);
    while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
}

void RunSnap(benchmark::State& state) {
    Gui::cMapApp& map = OpenMapWithMarkers();
    for (auto _ : state) {
        Radar().SetViewOrigin(1000, 800);
        map.SnapToNearestIcon();
        benchmark::DoNotOptimize(map.SelectedIcon());
    }
    CloseMap();
}

// The reference scan: every marker from its word, to the view.
void RunSnapFromWords(benchmark::State& state) {
    Gui::cMapApp& map = OpenMapWithMarkers();
    for (auto _ : state) {
        int64_t best = 900;
        int32_t found = -1;
        for (uint32_t i = 0; i < cProgressRecord::GetMapEntryCount(); ++i) {
            const sFixedVector at = UnpackMapPosition(cProgressRecord::GetMapEntry(i));
            sFixedVector pixel{};
            Radar().WorldToMapPixel(at, pixel);
            const int64_t dx = (pixel.x >> 12) - Radar().ViewOriginX();
            const int64_t dy = (pixel.y >> 12) - Radar().ViewOriginY();
            const int64_t d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                found = static_cast<int32_t>(i);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    (void)map;
    CloseMap();
}

void RunMenuStep(benchmark::State& state) {
    Gui::cMapApp& map = OpenMapWithMarkers();
    map.PlaceWaypoint(240, 160);
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        AdvanceFrameCounter();
        TouchState().Update();
        map.HandlePadSelection();
        benchmark::DoNotOptimize(map.HandleMarkerMenuTouch());
        map.AnimateMarkerMenu();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    CloseMap();
}

BENCHMARK(RunSnap)->Name("BM_SnapToNearestIcon");
BENCHMARK(RunSnapFromWords)->Name("BM_SnapFromMarkerWords");
BENCHMARK(RunMenuStep)->Name("BM_MarkerMenuStep");

}  // namespace

BENCHMARK_MAIN();
