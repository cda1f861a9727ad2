// The icon carousel's frame with a full set of 24 buttons: its update (pops,
// snap, momentum, the rubber band, the centre button's enabling and text)
// and its draw (the seven passes of the window walk, the depth mask and the
// button sprites' layers) on the headless EGL surface. A still carousel
// lays nothing out again; a scrolling one lays out all 24 buttons with their
// six sprites each, every frame.
//
// Goals: a still frame costs under two thirds of a scrolling one (both
// draw the same sprites, so only the layout sets them apart); a scrolling
// frame stays under 2% of a 33,333-microsecond frame; the carousel's own
// update and window walk allocate nothing (the software GL driver under the
// sprite draw allocates on its own, so those are counted apart). The empty
// carousel is the floor: the draw's fixed cost.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <array>
#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/ScrollableButtonSet.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

constexpr std::array<sSpriteFrame, 10> kFrames = [] {
    std::array<sSpriteFrame, 10> frames{};
    for (auto& frame : frames) frame = {0, 0, 0, 0, 0, 0, 96, 96};
    return frames;
}();

void Clicked(Gui::GuiEvent* /*event*/) {}

void RunCarousel(benchmark::State& state, int32_t buttons, bool scrolling) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    SetViewSize(kWidth, kHeight);
    GetGlInterface().Init();
    CreateSpritePool();
    TouchState().Reset();
    SetFrameCounter(100);
    auto root = std::unique_ptr<Gui::cContainerWnd>(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 2, true));
    root->Init();
    auto* set = new Gui::cScrollableButtonSet(2, root.get(), 10, nullptr);
    root->AddOwnedChild(set);
    set->Init();
    for (int32_t i = 0; i < buttons; ++i) set->AddButton(kFrames, i % 10, &Clicked, nullptr, nullptr, 0, nullptr);
    set->StartPopIn();
    set->SetCentreButton(buttons / 2);
    for (int32_t frame = 0; frame < 200; ++frame) {
        AdvanceFrameCounter();
        set->Update();
    }

    const uint64_t allocations = AllocationCount();
    uint64_t ownAllocations = 0;
    int32_t direction = 1;
    for (auto _ : state) {
        AdvanceFrameCounter();
        TouchState().Update();
        if (scrolling) {
            // A steady push back and forth keeps it moving every frame.
            if (set->ScrollOffset().x > 900) direction = -1;
            if (set->ScrollOffset().x < 300) direction = 1;
            set->Momentum().SetVelocityValue(direction * 16 * 4096, 0);
        }
        const uint64_t before = AllocationCount();
        set->Update();
        for (int32_t pass = 0; pass < 7; ++pass) set->Draw(pass);
        ownAllocations += AllocationCount() - before;
        for (int32_t pass = 0; pass < 7; ++pass) {
            if (pass == 1) set->DrawPost(pass);
            SpriteManager().DrawLayer(6 - pass, 1.0f);
        }
        GetGlInterface().Flush();
        benchmark::DoNotOptimize(set->GetCentreIndex());
    }
    glFinish();
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    state.counters["own_allocations"] = static_cast<double>(ownAllocations);
    root.reset();
}

void BM_CarouselEmpty(benchmark::State& state) { RunCarousel(state, 0, false); }
BENCHMARK(BM_CarouselEmpty)->Unit(benchmark::kMicrosecond);

void BM_CarouselStill24(benchmark::State& state) { RunCarousel(state, 24, false); }
BENCHMARK(BM_CarouselStill24)->Unit(benchmark::kMicrosecond);

void BM_CarouselScrolling24(benchmark::State& state) { RunCarousel(state, 24, true); }
BENCHMARK(BM_CarouselScrolling24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
