// The gate-smash padlock's per-update work: the damped pendulum and the
// swipe test against its box every update, and on a hit the launch of 25
// debris pieces that then fly for six updates.
//
// Goals: an update of the hanging, swinging padlock with no finger down
// costs under a tenth of an average update of a run of swipe hits (a hit
// every nine updates, its debris in flight), the hit run stays under
// 0.02% of a 33,333-microsecond frame, and neither makes an allocation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/PadlockSmash.h"
#include "gui/window/ContainerWnd.h"

namespace {

constexpr int32_t kX = 210;
constexpr int32_t kY = 122;

struct sScene {
    std::array<sSpriteFrame, 14> frames{};
    std::unique_ptr<Gui::cContainerWnd> root;
    std::unique_ptr<cPadlockSmash> padlock;

    sScene() {
        CreateSpritePool();
        TouchState().Reset();
        TouchState().CancelAllTouches();
        SetFrameCounter(100);
        for (sSpriteFrame& frame : frames) frame = {0, 0, 0, 0, 0, 0, 40, 60};
        root.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 64, true));
        root->Init();
        padlock = std::make_unique<cPadlockSmash>(kX, kY);
        padlock->Setup(frames, 0, root.get());
    }
    ~sScene() {
        padlock.reset();
        root.reset();
        TouchState().Reset();
    }
    void Frame() {
        AdvanceFrameCounter();
        TouchState().Update();
        padlock->Update();
    }
};

void BM_PadlockSwingUpdate(benchmark::State& state) {
    sScene scene;
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.padlock->Angle());
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
}
BENCHMARK(BM_PadlockSwingUpdate);

// Nine-update cycles: down, a one-pixel swipe (a hit without damage, so
// the padlock never breaks), held while the debris flies, lifted and the
// slot freed.
void BM_PadlockSwipeHitUpdate(benchmark::State& state) {
    sScene scene;
    const uint64_t allocationsBefore = AllocationCount();
    uint32_t step = 0;
    constexpr uint64_t kFinger = 1;
    for (auto _ : state) {
        switch (step) {
            case 0: TouchState().OnTouchBegin(kFinger, kX, kY + 80); break;
            case 1: TouchState().OnTouchMove(kFinger, kX + 1, kY + 80); break;
            case 6: TouchState().OnTouchEnd(kFinger, kX + 1, kY + 80); break;
            default: break;
        }
        scene.Frame();
        benchmark::DoNotOptimize(scene.padlock->IsDebrisActive());
        step = (step + 1) % 9;
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["health"] = scene.padlock->Health();
}
BENCHMARK(BM_PadlockSwipeHitUpdate);

}  // namespace

BENCHMARK_MAIN();
