// The PDA's seven-pass draw of a menu screen of 100 windows against the same
// draw of an empty screen: every window is visited in each of the seven
// passes, and that walk must stay a small part of the draw's fixed cost (GL
// state, the 2D layers, the projections), allocate nothing, and stay far
// inside a 33,333-microsecond frame. Drawn on the headless EGL surface.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/renderer/GlInterface.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Wnd.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kWindows = 100;

void DrawApp(benchmark::State& state, int32_t windows) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    SetViewSize(kWidth, kHeight);
    GetGlInterface().Init();
    // A menu: its windows are the app's children, laid out in a grid.
    Gui::cPdaApp app(33, static_cast<uint8_t>(windows + 1));
    if (!app.Init()) {
        state.SkipWithError("the GUI heap has no room for the app");
        return;
    }
    app.SetState(Gui::cPdaApp::kRunning);
    std::vector<std::unique_ptr<Gui::cWnd>> children;
    for (int32_t i = 0; i < windows; ++i) {
        children.push_back(std::make_unique<Gui::cWnd>(static_cast<uint8_t>(i + 1), &app, (i % 10) * 100, (i / 10) * 70,
                                                  90, 60, false));
        if (!app.AddChild(children.back().get())) {
            state.SkipWithError("a window found no slot");
            return;
        }
    }
    Gui::cPda& pda = Pda();
    pda.SetCurrentApp(&app);
    pda.SetDrawPostMask(0x7F);
    pda.Draw();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        pda.Draw();
        GetGlInterface().Flush();
    }
    glFinish();
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    pda.SetCurrentApp(nullptr);
    for (const auto& child : children) app.RemoveChild(child.get());
    children.clear();
}

void BM_PdaDrawEmptyApp(benchmark::State& state) { DrawApp(state, 0); }
BENCHMARK(BM_PdaDrawEmptyApp)->Unit(benchmark::kMicrosecond);

void BM_PdaDrawMenuOf100Windows(benchmark::State& state) { DrawApp(state, kWindows); }
BENCHMARK(BM_PdaDrawMenuOf100Windows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
