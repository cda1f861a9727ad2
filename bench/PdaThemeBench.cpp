// A menu screen's frame of the PDA theme's particle layer: every menu screen
// updates the current theme each frame, and the red and green themes step
// up to 100 particles with one square root each for their fade, the purple
// one moves 50 windows. Measured once the layer is in its steady state
// (particles spawning, flying and leaving the panel).
//
// Goals: a red, green or purple frame costs under 0.05% of a
// 33,333-microsecond frame (about 17 microseconds), and none allocates.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/pda/PdaTheme.h"
#include "gui/window/ContainerWnd.h"

namespace {

// Long enough for the layer to fill: a particle crosses the panel in about
// 150 frames.
constexpr int32_t kWarmUpFrames = 600;

int32_t ActiveParticles(const Gui::cPdaTheme& theme) {
    std::span<const Gui::sThemeParticle> particles;
    if (const auto* red = dynamic_cast<const Gui::cThemeOtter*>(&theme)) particles = red->Particles();
    if (const auto* green = dynamic_cast<const Gui::cThemeFizzo*>(&theme)) particles = green->Particles();
    if (const auto* purple = dynamic_cast<const Gui::cThemeNetcafe*>(&theme)) particles = purple->Particles();
    int32_t active = 0;
    for (const Gui::sThemeParticle& particle : particles) active += particle.active != 0 ? 1 : 0;
    return active;
}

void RunThemeFrames(benchmark::State& state, int32_t type) {
    CreateSpritePool();
    SeedRandomStreams(0);
    // Solid frames: the green theme's particles are frame 29.
    const std::vector<sSpriteFrame> frames(30, sSpriteFrame{0, 0, 0, 0, 0, 0, 4, 4});
    auto screen = std::unique_ptr<Gui::cContainerWnd>(new Gui::cContainerWnd(1, nullptr, 0, 0, 480, 320, 120, true));
    screen->Init();
    // Without Init: the update does not read the background or the colours.
    const std::unique_ptr<Gui::cPdaTheme> theme(Gui::cPdaTheme::Create(type));
    theme->Attach(screen.get(), frames, true);
    for (int32_t frame = 0; frame < kWarmUpFrames; ++frame) theme->Update();

    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        theme->Update();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["particles"] = static_cast<double>(ActiveParticles(*theme));
    theme->Detach();
    screen.reset();
}

void BM_RedThemeFrame(benchmark::State& state) { RunThemeFrames(state, Gui::cPdaTheme::kRed); }
BENCHMARK(BM_RedThemeFrame);

void BM_GreenThemeFrame(benchmark::State& state) { RunThemeFrames(state, Gui::cPdaTheme::kGreen); }
BENCHMARK(BM_GreenThemeFrame);

void BM_PurpleThemeFrame(benchmark::State& state) { RunThemeFrames(state, Gui::cPdaTheme::kPurple); }
BENCHMARK(BM_PurpleThemeFrame);

}  // namespace

BENCHMARK_MAIN();
