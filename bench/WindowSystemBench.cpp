// The windows' share of every frame: the shell draws the windows over the
// game's frame and offers them each pointer event, 30 times a second,
// whether or not a screen is up. Compared: the game's window alone (the
// usual frame, which must cost next to nothing and allocate nothing)
// against two stacked screens in the game's window and an overlay window
// of its own. No fonts, so no GL: this measures the walk, not the drawing.

#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "platform/host/ui/WindowSystem.h"

namespace {

class cCountingViewController final : public cViewController {
public:
    void Draw(const sViewDraw& /*draw*/) override { ++drawn; }
    bool Pointer(const VellumPointerEvent& /*event*/) override { return false; }
    uint64_t drawn = 0;
};

void WindowsFrame(benchmark::State& state) {
    cMainQueue queue;
    cWindowSystem windows(queue);
    auto gameWindow = windows.MakeWindow();
    auto game = std::make_shared<cCountingViewController>();
    gameWindow->SetRootViewController(game);
    gameWindow->MakeKeyAndVisible();
    std::shared_ptr<cWindow> overlay;
    if (state.range(0) != 0) {
        game->Present(std::make_shared<cCountingViewController>(), false);
        auto custom = std::make_shared<cCountingViewController>();
        custom->SetModalPresentationStyle(eModalPresentationStyle::Custom);
        game->Present(custom, false);
        overlay = windows.MakeWindow();
        overlay->SetRootViewController(std::make_shared<cCountingViewController>());
        overlay->SetLevel(kWindowLevelNormal + 2.0);
        overlay->SetHidden(false);
    }
    queue.Run(1.0);
    windows.Draw(1024, 768);  // the first frame finds there are no fonts
    VellumPointerEvent move{};
    move.kind = VELLUM_POINTER_MOVE;
    move.x = 512.0;
    move.y = 384.0;

    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        windows.Draw(1024, 768);
        benchmark::DoNotOptimize(windows.Pointer(move));
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    benchmark::DoNotOptimize(game->drawn);
}
BENCHMARK(WindowsFrame)->Arg(0)->Arg(1)->ArgName("screens");

}  // namespace

BENCHMARK_MAIN();
