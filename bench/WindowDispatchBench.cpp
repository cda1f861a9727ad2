// The window toolkit's touch dispatch: one touch slot's events walked
// through a screen's window tree, as the PDA does for every active slot each
// frame. Windows keep no screen position, so every hit test walks the parent
// chain; a deep tree pays for that on every window.
//
// Goals: a deep tree (8 nested containers, 9 windows each) is dispatched in
// under 1% of a 33,333-microsecond frame, within 3 times the time of a flat
// screen with the same number of windows, and without a single allocation.
//
// The pad's navigation walks the same trees once a frame and works out the
// frame's code again in every container it enters; the same goals hold for
// it, with a held direction, whose code is the last one the order tests.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/Wnd.h"

namespace {

constexpr int32_t kWindowsPerLevel = 8;

void NoOp(Gui::GuiEvent* event) { benchmark::DoNotOptimize(event->code); }

// Leaf windows with every touch and pad callback set, each over the whole of
// its container.
void AddLeaves(Gui::cContainerWnd& container, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        auto* leaf = new Gui::cWnd(static_cast<uint8_t>(10 + i), &container, 0, 0, container.Width(),
                                   container.Height(), true);
        for (uint32_t index = 0; index < Gui::kGuiCallbackCount; ++index) leaf->SetCallback(index, &NoOp);
        container.AddOwnedChild(leaf);
    }
}

// depth levels of containers, each 8 leaves and the next level, each level
// 4 units in from its parent.
std::unique_ptr<Gui::cContainerWnd> DeepTree(int32_t depth) {
    auto root = std::unique_ptr<Gui::cContainerWnd>(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768,
                                                                           kWindowsPerLevel + 1, true));
    root->Init();
    Gui::cContainerWnd* level = root.get();
    for (int32_t d = 1; d < depth; ++d) {
        AddLeaves(*level, kWindowsPerLevel);
        auto* next = new Gui::cContainerWnd(2, level, 4, 4, level->Width() - 8, level->Height() - 8,
                                            kWindowsPerLevel + 1, true);
        next->Init();
        level->AddOwnedChild(next);
        level = next;
    }
    AddLeaves(*level, kWindowsPerLevel);
    return root;
}

// One level holding as many windows as the deep tree of depth levels.
std::unique_ptr<Gui::cContainerWnd> FlatTree(int32_t depth) {
    const int32_t windows = depth * (kWindowsPerLevel + 1) - 1;
    auto root = std::unique_ptr<Gui::cContainerWnd>(
        new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, static_cast<uint8_t>(windows), true));
    root->Init();
    AddLeaves(*root, windows);
    return root;
}

// A finger that went down last frame, seen by this frame's update: press and
// touch begin reach every window under it, and with movement not required
// it counts as dragging too, so drags and the swipe test run as well.
void HoldNewFinger() {
    TouchState().Reset();
    TouchState().SetRequireMovement(false);
    SetFrameCounter(100);
    TouchState().OnTouchBegin(1, 500, 400);
    AdvanceFrameCounter();
    TouchState().Update();
}

void RunDispatch(benchmark::State& state, Gui::cContainerWnd& root) {
    HoldNewFinger();
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) root.InputUpdate(0);
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["windows"] = static_cast<double>(state.range(0) * (kWindowsPerLevel + 1));
    TouchState().Reset();
    TouchState().SetRequireMovement(true);
}

void BM_DispatchDeepTree(benchmark::State& state) {
    const std::unique_ptr<Gui::cContainerWnd> root = DeepTree(static_cast<int32_t>(state.range(0)));
    RunDispatch(state, *root);
}
BENCHMARK(BM_DispatchDeepTree)->Arg(2)->Arg(8);

void BM_DispatchFlatTree(benchmark::State& state) {
    const std::unique_ptr<Gui::cContainerWnd> root = FlatTree(static_cast<int32_t>(state.range(0)));
    RunDispatch(state, *root);
}
BENCHMARK(BM_DispatchFlatTree)->Arg(2)->Arg(8);

// The player whose pad the navigation reads, holding "right" (action 41).
class cBenchPadPlayer {
public:
    static constexpr int32_t kActionRight = 41;

    cBenchPadPlayer() {
        static cBenchWorldMemory memory;
        MakePlayerBenchServices();
        ResetGameControllerState();
        mPlayer = CreatePlayer(0);
        if (mPlayer == nullptr) return;
        sPadState& pad = PadOf(*mPlayer).State();
        const uint16_t right = PadOf(*mPlayer).ControlMap().Mask(kActionRight);
        pad.justPressed = 0;
        pad.activeHeld = right;
    }
    ~cBenchPadPlayer() { DestroyPlayers(); }
    cBenchPadPlayer(const cBenchPadPlayer&) = delete;
    cBenchPadPlayer& operator=(const cBenchPadPlayer&) = delete;

    bool IsMade() const { return mPlayer != nullptr; }

private:
    cPlayer* mPlayer = nullptr;
};

void RunPadNavigate(benchmark::State& state, Gui::cContainerWnd& root) {
    const cBenchPadPlayer player;
    if (!player.IsMade()) {
        state.SkipWithError("no player");
        return;
    }
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) Gui::PadNavigate(root);
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["windows"] = static_cast<double>(state.range(0) * (kWindowsPerLevel + 1));
}

void BM_PadNavigateDeepTree(benchmark::State& state) {
    const std::unique_ptr<Gui::cContainerWnd> root = DeepTree(static_cast<int32_t>(state.range(0)));
    RunPadNavigate(state, *root);
}
BENCHMARK(BM_PadNavigateDeepTree)->Arg(2)->Arg(8);

void BM_PadNavigateFlatTree(benchmark::State& state) {
    const std::unique_ptr<Gui::cContainerWnd> root = FlatTree(static_cast<int32_t>(state.range(0)));
    RunPadNavigate(state, *root);
}
BENCHMARK(BM_PadNavigateFlatTree)->Arg(2)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
