// The scroll bar's part of a list box's frame: the list gives the bar its
// track, runs the bar's update and gives it the scroll offset, every frame
// while the rows do not fit. The track is nearly always the one of the
// previous frame, so the 30 pieces and the caps must not be laid out again.
//
// Goals: a frame with an unchanged track costs under a fifth of one whose
// track moved (the full layout of 33 sprites), under 0.01% of a
// 33,333-microsecond frame, and neither makes a single allocation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ScrollBar.h"

namespace {

std::vector<sSpriteFrame> PdaFrames() {
    std::vector<sSpriteFrame> frames(Gui::cScrollBar::kFrameCount);
    frames[Gui::cScrollBar::kTrackFrame] = {0, 0, 0, 0, 0, 0, 12, 10};
    frames[Gui::cScrollBar::kTopCapFrame] = {0, 0, 0, 0, 0, 0, 12, 6};
    frames[Gui::cScrollBar::kBottomCapFrame] = {0, 0, 0, 0, 0, 0, 12, 6};
    frames[Gui::cScrollBar::kThumbFrame] = {0, 0, 0, 0, 0, 0, 12, 40};
    return frames;
}

// tops: the track tops given in turn, one a frame.
void RunListFrames(benchmark::State& state, std::vector<int32_t> tops) {
    CreateSpritePool();
    TouchState().Reset();
    SetFrameCounter(100);
    const std::vector<sSpriteFrame> frames = PdaFrames();
    auto root = std::unique_ptr<Gui::cContainerWnd>(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 2, true));
    root->Init();
    auto* bar = new Gui::cScrollBar(2, root.get(), 900, frames, 3);
    root->AddOwnedChild(bar);

    const uint64_t allocationsBefore = AllocationCount();
    std::size_t frame = 0;
    int32_t offset = 0;
    for (auto _ : state) {
        bar->SetTrack(tops[frame % tops.size()], 300);
        bar->Update();
        offset = (offset - 7) % 600;
        bar->SetThumb(offset, -600);
        benchmark::DoNotOptimize(bar->GetThumbPosition());
        ++frame;
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
}

void BM_ListFrameSameTrack(benchmark::State& state) { RunListFrames(state, {100}); }
BENCHMARK(BM_ListFrameSameTrack);

void BM_ListFrameMovedTrack(benchmark::State& state) { RunListFrames(state, {100, 104}); }
BENCHMARK(BM_ListFrameMovedTrack);

}  // namespace

BENCHMARK_MAIN();
