// The update of a touch mini-game screen full of travelling sprite windows:
// every frame the screen updates its children, and each moving window takes
// one step along its waypoints (square root, normalisation, its sprite and
// its follower placed). When a path ends it starts again, as the games'
// conveyor and falling pieces do.
//
// Goals: a frame of 64 travelling windows stays under 1% of a 33,333-
// microsecond frame (333 us), costs no more per window than 4 windows do
// (it grows linearly), and makes no allocation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/AnimateSpriteWindow.h"
#include "gui/window/ContainerWnd.h"

namespace {

constexpr sSpriteFrame kPiece{0, 0, 0, 0, 0, 0, 24, 24};

// The path handler starts the window again: the events carry its id.
Gui::cContainerWnd* gScreen = nullptr;
void Restart(Gui::sPathEvent* event) {
    if (Gui::cAnimateSpriteWindow* window = gScreen->GetAnimateSpriteWindowById(event->id)) {
        window->Start();
    }
}

void RunMovers(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    CreateSpritePool();
    TouchState().Reset();
    SetFrameCounter(100);
    auto screen = std::unique_ptr<Gui::cContainerWnd>(
        new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, static_cast<uint8_t>(count * 2), true));
    screen->Init();
    gScreen = screen.get();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = 40 + (i % 16) * 60;
        const int32_t y = 40 + (i / 16) * 150;
        const uint8_t id = screen->AddAnimateSpriteWindow(x, y, 24, 24, &kPiece, 0, static_cast<int16_t>(3 * 4096 + i * 97), 3);
        Gui::cAnimateSpriteWindow* mover = screen->GetAnimateSpriteWindowById(id);
        const uint8_t followerId = screen->AddSpriteWindow(&kPiece, x, y - 30, 3, 24, 24, 0);
        mover->SetFollower(screen->GetChildById(followerId));
        mover->SetFollowerOffset(static_cast<int16_t>(x), static_cast<int16_t>(y - 30));
        // A loop of five corners: there and back, diagonals included.
        mover->AddWaypoint(static_cast<int16_t>(x + 50), static_cast<int16_t>(y));
        mover->AddWaypoint(static_cast<int16_t>(x + 50), static_cast<int16_t>(y + 90));
        mover->AddWaypoint(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 120));
        mover->AddWaypoint(static_cast<int16_t>(x - 20), static_cast<int16_t>(y + 40));
        mover->AddWaypoint(static_cast<int16_t>(x), static_cast<int16_t>(y));
        mover->SetPathCallback(Gui::cAnimateSpriteWindow::kPathFinished, &Restart);
        mover->Start();
    }

    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        screen->Update();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["per_window_ns"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    screen.reset();
    gScreen = nullptr;
}
BENCHMARK(RunMovers)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
