// The on-screen touch control layer's per-frame update with several fingers
// down: a thumb steering the floating stick, two fingers on the action
// buttons, one on the pause control and one on the world, over the bare HUD
// on foot. The layer runs once a frame after the touch update; it must stay
// far inside the frame (under 20 microseconds against a 33,333-microsecond
// frame) and make no allocation. The same update with no finger down is
// the baseline the fingers are compared with.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SaveGame.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"

namespace {

const sSpriteFrame* Frames(int32_t n) {
    static const std::array<sSpriteFrame, 140> frames = [] {
        std::array<sSpriteFrame, 140> all{};
        for (size_t i = 0; i < all.size(); ++i) all[i] = {0, 0, static_cast<uint16_t>(i), 0, 4, 4, 8, 8};
        return all;
    }();
    return n >= 0 && n < static_cast<int32_t>(frames.size()) ? &frames[static_cast<size_t>(n)] : nullptr;
}

// The layer over the HUD on foot, its first frame done.
std::unique_ptr<Gui::cPdaApp> StartLayer() {
    static const bool pool = [] {
        CreateSpritePool();
        return true;
    }();
    (void)pool;
    SaveGameRecord().bytes[savegame::kTouchStep] = 3;
    SetKeyboardPadSetting(false);
    ResetGameControllerState();
    TouchState().Reset();
    auto hud = std::make_unique<Gui::cPdaApp>(16);
    Pda().SetCurrentApp(hud.get());
    TouchControlLayer::SetFrameSource(Frames);
    TouchControlLayer::Init();
    AdvanceFrameCounter();
    TouchState().Update();
    TouchControlLayer::Update();
    return hud;
}

void StopLayer() {
    Pda().SetCurrentApp(nullptr);
    TouchControlLayer::Shutdown();
    TouchControlLayer::SetFrameSource(nullptr);
    TouchState().Reset();
}

struct sFinger {
    int32_t x;
    int32_t y;
    int32_t moves;  // whether it wanders a little each frame
};

// Stick thumb, action 1, action 2, pause control, a finger on the world.
constexpr std::array<sFinger, 5> kFingers = {{
    {200, 500, 1},
    {952, 380, 0},
    {952, 484, 0},
    {450, 20, 0},
    {600, 300, 1},
}};

void RunFrames(benchmark::State& state, int32_t fingers) {
    const std::unique_ptr<Gui::cPdaApp> hud = StartLayer();
    cTouchState& touches = TouchState();
    for (int32_t f = 0; f < fingers; ++f) {
        touches.OnTouchBegin(static_cast<uint64_t>(f + 1), kFingers[f].x, kFingers[f].y);
    }
    int32_t n = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        for (int32_t f = 0; f < fingers; ++f) {
            const sFinger& finger = kFingers[static_cast<size_t>(f)];
            if (finger.moves != 0) {
                touches.OnTouchMove(static_cast<uint64_t>(f + 1), finger.x + (n & 63), finger.y - (n & 15));
            }
        }
        AdvanceFrameCounter();
        touches.Update();
        const uint64_t before = AllocationCount();
        TouchControlLayer::Update();
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(TouchControlLayer::OutputBits());
        ++n;
    }
    if (TouchControlLayer::Mode() != TouchControlLayer::kOnFoot ||
        (fingers > 1 && !TouchControlLayer::Control(TouchControlLayer::kAction1).IsHeld())) {
        state.SkipWithError("the layer did not take the fingers");
    }
    state.counters["allocations per frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    StopLayer();
}

void BM_TouchLayerUpdateNoFinger(benchmark::State& state) { RunFrames(state, 0); }
BENCHMARK(BM_TouchLayerUpdateNoFinger);

void BM_TouchLayerUpdateFiveFingersDown(benchmark::State& state) { RunFrames(state, 5); }
BENCHMARK(BM_TouchLayerUpdateFiveFingersDown);

}  // namespace

BENCHMARK_MAIN();
