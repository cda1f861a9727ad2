// The HUD's counters and text boxes, once per frame. Eight countdown
// counters step as the process lists step them: the text is formatted
// every frame but its sprite is made again only when the text changes, so
// the step must beat the same counters remaking their sprites every frame
// by a wide margin. The text layout over a shown objective and a shown
// help text must allocate nothing in its frame. Fonts come from a font
// file written into a temporary bundle, so the text sprites are real.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFonts.h"
#include "bench/WorldMemory.h"
#include "engine/core/Game.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/Counter.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/ObjectiveText.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

constexpr int32_t kCounters = 8;

// Fonts 0 to 2, the sprite pool and the screen, once for the program.
void MakeServices() {
    static const bool made = [] {
        static cBenchWorldMemory memory;
        if (!LoadBenchFonts("mvk_bench_hud_texts", 2)) return false;
        CreateSpritePool();
        return true;
    }();
    if (!made) std::abort();
}

std::vector<uint16_t> Units(const char* text) {
    std::vector<uint16_t> units;
    for (; *text != 0; ++text) units.push_back(static_cast<uint16_t>(*text));
    units.push_back(0);
    return units;
}

// Eight countdown clocks of ten minutes with a label each; the benchmark
// loops wind them back before they run out, so they keep counting.
struct sCounters {
    sCounters() {
        const std::vector<uint16_t> label = Units("Time");
        for (int32_t i = 0; i < kCounters; ++i) {
            starts[static_cast<size_t>(i)] = 18000;
            counters[static_cast<size_t>(i)] = std::make_unique<Gui::cCounter>(
                100, 40 * i, Gui::cCounter::kStyleCountDown, label.data(), &starts[static_cast<size_t>(i)],
                nullptr, false, 0);
        }
    }
    std::array<int32_t, kCounters> starts{};
    std::array<std::unique_ptr<Gui::cCounter>, kCounters> counters;
};

// The counters' frames; with remake their sprites are remade every frame
// too, as the comparison.
void RunCounters(benchmark::State& state, bool remake) {
    MakeServices();
    sCounters set;
    for (auto _ : state) {
        for (auto& counter : set.counters) {
            counter->Update();
            if (counter->GetValue() < 1) counter->SetSeconds(600);
            if (remake) counter->MakeTextSprite(false);
        }
        if (remake) {
            benchmark::DoNotOptimize(set.counters[0]->TextSprite());
        } else {
            benchmark::DoNotOptimize(set.counters[0]->Text());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCounters);
}

void BM_CountersStep(benchmark::State& state) { RunCounters(state, false); }
BENCHMARK(BM_CountersStep);

// The comparison: the same counters remaking their sprites every frame.
void BM_CountersRemakeEveryFrame(benchmark::State& state) { RunCounters(state, true); }
BENCHMARK(BM_CountersRemakeEveryFrame);

// The layout with an untimed objective and an untimed help text on screen.
void BM_TextLayoutFrame(benchmark::State& state) {
    MakeServices();
    Gui::cObjectiveText objective;
    Gui::cHelpText_DynamicHudElement help;
    const std::array<Gui::cDynamicHudElement*, 2> elements{&objective, &help};
    Gui::cDynamicHudLayout layout(elements, 40);
    const std::vector<uint16_t> goal = Units("Drive the car back to the garage before the police find it");
    const std::vector<uint16_t> hint = Units("Tap the box to close it");
    objective.Append(objective.MakeEntry(goal.data(), 2, 0));
    help.AddHelp(hint.data(), 0, false, false, {});
    for (int32_t i = 0; i < 100; ++i) layout.Update(false);
    if (!help.IsShowing() || objective.State() != Gui::cObjectiveText::kShowing) {
        state.SkipWithError("the texts did not come up");
        return;
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        layout.Update(false);
        benchmark::DoNotOptimize(layout.LastY());
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextLayoutFrame);

}  // namespace

BENCHMARK_MAIN();
