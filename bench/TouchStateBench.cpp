// The controls' per-frame input work: the touch state's update with five
// fingers moving, the thirteen on-screen controls claiming their touches,
// and the keyboard's advance through a burst of queued key changes. Each
// must stay far inside a frame: under 2 microseconds a frame, against a
// 33,333-microsecond frame, with no allocation once the queue has grown.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchState.h"

namespace {

constexpr int32_t kFingers = cTouchState::kSlotCount;
constexpr int32_t kControls = 13;

void BeginFingers(cTouchState& touches) {
    touches.Reset();
    for (int32_t finger = 0; finger < kFingers; ++finger) {
        touches.OnTouchBegin(static_cast<uint64_t>(finger + 1), 100 + finger * 180, 400);
    }
}

void Step(cTouchState& touches) {
    AdvanceFrameCounter();
    touches.Update();
}

void BM_TouchUpdateFiveFingersMoving(benchmark::State& state) {
    cTouchState& touches = TouchState();
    BeginFingers(touches);
    int32_t n = 0;
    for (auto _ : state) {
        for (int32_t finger = 0; finger < kFingers; ++finger) {
            touches.OnTouchMove(static_cast<uint64_t>(finger + 1), 100 + finger * 180 + (n & 63), 400 - (n & 31));
        }
        Step(touches);
        benchmark::DoNotOptimize(touches.GetDirection());
        ++n;
    }
}
BENCHMARK(BM_TouchUpdateFiveFingersMoving);

// A finger that taps over and over: begin, end and the updates that free its
// slot, with the tap series running.
void BM_TouchTapCycle(benchmark::State& state) {
    cTouchState& touches = TouchState();
    touches.Reset();
    for (auto _ : state) {
        touches.OnTouchBegin(1, 512, 384);
        Step(touches);
        touches.OnTouchEnd(1, 512, 384);
        for (int i = 0; i < 3; ++i) Step(touches);
        benchmark::DoNotOptimize(touches.IsDoubleTap());
    }
}
BENCHMARK(BM_TouchTapCycle);

// Every control of the touch layer asks for its touch, as it does each
// frame: a new one first, then a held one, then a lifted one.
void BM_ControlClaims(benchmark::State& state) {
    cTouchState& touches = TouchState();
    BeginFingers(touches);
    Step(touches);
    for (auto _ : state) {
        for (int32_t control = 0; control < kControls; ++control) {
            const int32_t x = control * 78;
            const auto tag = static_cast<uint32_t>(control + 1);
            sTouchSlot* slot = touches.ClaimNewTouchIn(x, 300, 80, 200, tag, tag);
            if (slot == nullptr) slot = touches.ClaimHeldTouchFromIn(x, 300, 80, 200, tag, tag);
            if (slot == nullptr) slot = touches.ClaimLiftedTouchIn(x, 300, 80, 200, tag, tag);
            benchmark::DoNotOptimize(slot);
        }
    }
}
BENCHMARK(BM_ControlClaims);

// Sixteen key changes a frame: eight keys go down as the eight held since
// the frame before come up.
void BM_InputAdvanceWithKeyBurst(benchmark::State& state) {
    InputState::Reset();
    InputState::Advance();
    int32_t n = 0;
    for (auto _ : state) {
        const int32_t pressed = (n & 1) * 8;
        const int32_t released = 8 - pressed;
        for (int32_t i = 0; i < 8; ++i) {
            const sKeyEvent down{pressed + i, 0};
            const sKeyEvent up{released + i, 0};
            InputState::OnEvent(kInputKeyDown, &down);
            InputState::OnEvent(kInputKeyUp, &up);
        }
        InputState::Advance();
        benchmark::DoNotOptimize(GetKeyState(pressed));
        ++n;
    }
}
BENCHMARK(BM_InputAdvanceWithKeyBurst);

}  // namespace

BENCHMARK_MAIN();
