// The list box's frame while it scrolls: momentum, the visibility window
// (rows shown or hidden, enabled or disabled as they cross it), every row
// and its extra sprite moved, the arrows and the highlight, and the touch
// dispatch over its rows. Rows carry a frame sprite each, no text, so the
// figures are the list's own work and not the text layout's.
//
// Goals: a scrolling frame of a 150-row list stays under 1% of a
// 33,333-microsecond frame; it costs less than ten times a 15-row list's
// (the rows outside the window are skipped by the dispatch, so the cost
// grows slower than the row count); and the frame allocates nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ListBox.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr sSpriteFrame kRowFrame = {0, 0, 0, 0, 0, 0, 32, 32};

void RunScrolling(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    SetViewSize(1024, 768);
    CreateSpritePool();
    TouchState().Reset();
    SetFrameCounter(100);
    auto root = std::unique_ptr<Gui::cContainerWnd>(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 2, true));
    root->Init();
    auto* list = new Gui::cListBox(2, root.get(), 100, 100, 300, 210, 5, 42, 150, nullptr, 0, 0, 0);
    root->AddOwnedChild(list);
    list->Init();
    list->mHighlightOn = 1;
    for (int32_t i = 0; i < rows; ++i) {
        Gui::cListBoxItem* row = list->AddItem(nullptr, nullptr, 0, 1, 0, 200, 42, 0);
        if (row != nullptr) row->AddSprite(&kRowFrame, 100, 100 + 42 * i, 8, 4, 256);
    }
    // A finger resting on the list, so the dispatch walks its rows.
    TouchState().OnTouchBegin(1, 200, 150);

    const uint64_t allocations = AllocationCount();
    int32_t direction = -1;
    for (auto _ : state) {
        AdvanceFrameCounter();
        TouchState().Update();
        // A steady push back and forth keeps it moving every frame.
        if (list->ScrollOffset() <= list->GetFreeSpace()) direction = 1;
        if (list->ScrollOffset() >= 0) direction = -1;
        list->Momentum().SetVelocityValue(0, direction * 12 * 4096);
        root->InputUpdate(0);
        root->Update();
        benchmark::DoNotOptimize(list->ScrollOffset());
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    TouchState().Reset();
    root.reset();
}

BENCHMARK(RunScrolling)->Name("BM_ListScrolling")->Arg(15)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
