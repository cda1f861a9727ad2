// The shell's per-frame input work: the touch entry for a moving finger, the
// four touch slots forwarded into the game's screen space, the input
// table's advance, and the controller poll with the pad mapping (from a
// source fed in memory, and from SDL with no controller attached). Together
// they must stay far inside a frame: under 10 microseconds a frame, against
// a 33,333-microsecond frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "shell/GameControllers.h"
#include "shell/GlView.h"
#include "shell/PadInput.h"
#include "shell/TouchEntry.h"
#include "tests/shell/FakeControllers.h"

namespace {

void BM_HandleMovingTouch(benchmark::State& state) {
    ResetTouches();
    HandleTouch(kTouchPhaseBegan, 100.0f, 100.0f, 0.0, 0.5f);
    float x = 100.0f;
    for (auto _ : state) {
        x = x < 900.0f ? x + 1.0f : 100.0f;
        HandleTouch(kTouchPhaseMoved, x, 100.0f, 0.0, 0.5f);
    }
}
BENCHMARK(BM_HandleMovingTouch);

void BM_ScreenToGameCoords(benchmark::State& state, int32_t flags) {
    SetViewSize(2436, 1125);
    Gui::cPdaApp app(20);
    app.SetProjectionFlags(flags);
    Pda().SetCurrentApp(flags >= 0 ? &app : nullptr);
    int32_t n = 0;
    for (auto _ : state) {
        int32_t x = 1218 + (n & 63);
        int32_t y = 562;
        ScreenToGameCoords(x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        ++n;
    }
    Pda().SetCurrentApp(nullptr);
}
BENCHMARK_CAPTURE(BM_ScreenToGameCoords, HeightFitted, -1);
BENCHMARK_CAPTURE(BM_ScreenToGameCoords, Zoom1_5, static_cast<int32_t>(Gui::cPdaApp::kZoom1_5));

void BM_ForwardTouchesAndAdvance(benchmark::State& state) {
    SetViewSize(2436, 1125);
    InputState::Reset();
    for (auto _ : state) {
        ForwardTouches();
        InputState::Advance();
    }
}
BENCHMARK(BM_ForwardTouchesAndAdvance);

// Two controllers, one with its stick and A moving, the pointer screen
// showing so the virtual cursor moves too.
void BM_ControllerPollAndPadMapping(benchmark::State& state) {
    SetViewSize(2436, 1125);
    cFakeControllers controllers;
    sControllerReading& first = controllers.Connect(eControllerProfile::Extended);
    controllers.Connect(eControllerProfile::Basic);
    SetControllerSourceForTest(&controllers);
    InitGameControllers();
    Gui::cPdaApp app(60);
    Pda().SetCurrentApp(&app);
    int32_t n = 0;
    for (auto _ : state) {
        first.buttons[kControllerA] = (n & 8) != 0 ? 1.0f : 0.0f;
        first.axes[kControllerLeftX] = static_cast<float>(n & 31) / 31.0f;
        PollGameControllers();
        ControllerToPad();
        KeysToPad();
        InputState::Advance();
        ++n;
    }
    benchmark::DoNotOptimize(GetGameControllerState().cursor.x);
    Pda().SetCurrentApp(nullptr);
    SetControllerSourceForTest(nullptr);
    ShutdownGameControllers();
}
BENCHMARK(BM_ControllerPollAndPadMapping);

// SDL's own poll, which also looks for controllers plugged in.
void BM_SdlControllerPoll(benchmark::State& state) {
    if (!InitGameControllers()) {
        state.SkipWithError("SDL's game controllers do not start");
        return;
    }
    for (auto _ : state) PollGameControllers();
    ShutdownGameControllers();
}
BENCHMARK(BM_SdlControllerPoll);

}  // namespace

BENCHMARK_MAIN();
