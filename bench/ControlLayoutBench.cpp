// The per-frame work of aiming and of the control layout editor.
//
// The aim follows a dragged finger once a frame inside the touch control
// layer's update: with a finger down it must stay far inside the layer's own
// 20-microsecond budget (under 1 microsecond) and make no allocation; the
// idle aim (no finger on the aiming control) is the baseline.
//
// The editor moves the grabbed button every frame of a drag. Dropped onto
// another button it tries up to 100 places along the line of their centres
// against every button of the mode; that must stay under 1 % of the
// 33,333-microsecond frame (333 microseconds) with no allocation. A drag
// over free space, which tries one place, is the baseline.
//
// While a throw is aimed the preview follows its path every frame: a full
// arc of 64 steps (one that never comes down) must stay under 2
// microseconds with no allocation; a straight shot's 16 steps are the
// baseline.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/BenchFolder.h"
#include "engine/peds/ProjectilePreview.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/AdjustableHUDApp.h"
#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/TouchAim.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HostFolders.h"
#include "tests/gui/controls/SpreadLayout.h"

namespace {

void RunAim(benchmark::State& state, bool fingerDown) {
    sAimSituation at;
    at.hasSecondWeapon = true;
    at.secondKind = 2;
    at.secondCount = 30;
    cTouchAim aim;
    sAimTouch touch;
    touch.control = 7;
    touch.startX = 400;
    touch.startY = 400;
    touch.hasTouch = fingerDown;
    touch.held = fingerDown;
    touch.firstPress = fingerDown;
    int32_t n = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        touch.currentX = touch.latestX = static_cast<int16_t>(400 + (n & 127));
        touch.currentY = touch.latestY = static_cast<int16_t>(400 - (n & 63));
        sAimEvents events;
        const uint64_t before = AllocationCount();
        aim.UpdateTouch(touch, false, false, at, events);
        const auto requests = aim.RequestsAfterOutput(false, true, at);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(requests);
        benchmark::DoNotOptimize(aim.RequestValue());
        touch.firstPress = false;
        ++n;
    }
    if (fingerDown && !aim.IsAiming()) state.SkipWithError("the aim did not start");
    state.counters["allocations per frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_AimIdle(benchmark::State& state) { RunAim(state, false); }
BENCHMARK(BM_AimIdle);

void BM_AimFollowingADrag(benchmark::State& state) { RunAim(state, true); }
BENCHMARK(BM_AimFollowingADrag);

void RunThrowPath(benchmark::State& state, bool arc) {
    std::array<sFixedVector, kPreviewMaxSteps + 1> points{};
    int32_t n = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Fast enough that the arc is still climbing after 64 steps.
        const int32_t speed = arc ? 40000 + (n & 255) : 8192 + (n & 255);
        const uint64_t before = AllocationCount();
        const sProjectilePreview path = ComputeProjectilePath({n & 1023, 0, 0}, 2896, 2896, speed, !arc, 20, points);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(path);
        benchmark::DoNotOptimize(points.data());
        ++n;
    }
    state.counters["allocations per frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ThrowPathStraight(benchmark::State& state) { RunThrowPath(state, false); }
BENCHMARK(BM_ThrowPathStraight);

void BM_ThrowPathFullArc(benchmark::State& state) { RunThrowPath(state, true); }
BENCHMARK(BM_ThrowPathFullArc);

void RunEditorDrag(benchmark::State& state, bool ontoAnother) {
    static const bool pool = [] {
        CreateSpritePool();
        return true;
    }();
    (void)pool;
    const cBenchFolder folder("mvk-control-layout");
    SetDocumentsFolder(folder.Path().string());
    SetViewSize(1024, 768);
    if (!WriteAdjustableConfig(SpreadAdjustableRecords())) {
        state.SkipWithError("the layout file could not be written");
        return;
    }
    auto app = std::make_unique<Gui::cAdjustableHUDApp>();
    const Gui::SAdjustableButton& button = app->Button(6);
    app->Press({static_cast<float>(button.X()), static_cast<float>(button.Y())});
    int32_t n = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Onto button 7 from the left, or to and fro over the free top left.
        const sAdjustablePoint to = ontoAnother ? sAdjustablePoint{598.0f - static_cast<float>(n & 3), 401.0f}
                                                : sAdjustablePoint{200.0f + static_cast<float>(n & 31), 300.0f};
        const uint64_t before = AllocationCount();
        app->Drag(to);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(button.X());
        ++n;
    }
    state.counters["allocations per frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    app.reset();
    ClearView();
}

void BM_EditorDragOverFreeSpace(benchmark::State& state) { RunEditorDrag(state, false); }
BENCHMARK(BM_EditorDragOverFreeSpace);

void BM_EditorDragOntoAnotherButton(benchmark::State& state) { RunEditorDrag(state, true); }
BENCHMARK(BM_EditorDragOntoAnotherButton);

}  // namespace

BENCHMARK_MAIN();
