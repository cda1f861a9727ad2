// One frame of the HUD on the sample city: the HUD screen's update (money,
// the bars' palette rows, the element, the radar's rotation and wanted
// flash, its windows) and the PDA's seven-pass draw with the radar, the HUD
// overlay's bars and stars and the touch controls' sprites, against the same
// seven passes with no screen current. The HUD's frame must stay a small
// part of a 33,333-microsecond frame, and the whole frame, the sprite
// layers' texture sorts included, allocates nothing. Drawn on the headless
// EGL surface the game session sets up.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>

#include "bench/AllocationCount.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

void HudFrame(benchmark::State& state, bool withHud) {
    cSampleGameSession session;
    std::string error;
    if (!session.Prepare(kWidth, kHeight, error) ||
        !session.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The start's HUD fades in and settles.
    session.RunFrames(30);
    Gui::cHudApp* hud = Gui::CurrentHudApp();
    cPlayer* player = PlayerTable().Get(0);
    if (hud == nullptr || player == nullptr) {
        state.SkipWithError("the sample city started without its HUD");
        return;
    }
    Gui::cPda& pda = Pda();
    if (!withHud) pda.SetCurrentApp(nullptr);
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        if (withHud) {
            hud->StepState();
            HudOverlay::Update(player);
        }
        pda.Draw();
        GetGlInterface().Flush();
    }
    glFinish();
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
}

void BM_HudFrameOnTheSampleCity(benchmark::State& state) { HudFrame(state, true); }
BENCHMARK(BM_HudFrameOnTheSampleCity)->Unit(benchmark::kMicrosecond);

void BM_PdaPassesWithoutAScreen(benchmark::State& state) { HudFrame(state, false); }
BENCHMARK(BM_PdaPassesWithoutAScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
