// The scroll menu's per-frame redraw: every line of both pages is taken off
// the screen and shown again at the pages' new x while a slide runs. With
// two pages of n lines each (0 beside the two empty pages of a menu that
// shows only its help lines) the cost must follow n, and a frame must
// allocate nothing: the texts come from the script text heap. The menu is
// flipped again whenever it accepts a flip, so both pages always hold
// their lines. Fonts and the menu's mission table come from a temporary
// bundle, so the texts' sprites are real.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFonts.h"
#include "bench/BenchTextServices.h"
#include "engine/core/Game.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/TextTable.h"
#include "missions/rampages/ScrollMenu.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

constexpr const char* kBundle = "mvk_bench_scroll_menu";
constexpr uint16_t kEntries = 4;

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A mission table as the text-table layout holds it: "DS_WQT", the entry
// count, then each entry's length and UTF-16 units ('~' marks a number).
std::vector<uint8_t> MenuTable() {
    std::vector<uint8_t> table = {'D', 'S', '_', 'W', 'Q', 'T'};
    Put16(table, kEntries);
    for (uint16_t n = 0; n < kEntries; ++n) {
        const std::string text = "MENU LINE " + std::to_string(n);
        Put16(table, static_cast<uint16_t>(text.size()));
        for (const char c : text) Put16(table, static_cast<uint16_t>(c));
    }
    return table;
}

bool AddMenuTable() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / kBundle;
    const std::vector<sArchiveFile> files = {{"font.bin", bench_fonts::FontFile(96, 16, 8)},
                                             {"E_SMENU.wqt", MenuTable()}};
    std::string error;
    if (!WriteRomArchive(folder, files, &error)) return false;
    RomArchive().InitWithoutResourceManager();
    MakeTextHeap();
    return LoadMissionText("SMENU");
}

void Fill(cScrollMenu& menu, int32_t lines) {
    for (int32_t i = 0; i < lines; ++i) {
        menu.AddItem(eScrollMenuItemKind::kText, 1327u + static_cast<uint32_t>(i % kEntries), 33 + 30 * i, 5, 0);
    }
}

void BM_ScrollMenuFrame(benchmark::State& state) {
    MakeBenchTextServices(kBundle, AddMenuTable);
    const auto lines = static_cast<int32_t>(state.range(0));
    cScrollMenu menu;
    menu.Reset();
    Fill(menu, lines);
    menu.FlipPage(cScrollMenu::eDirection::kRight);
    Fill(menu, lines);
    menu.Update();
    const auto frame = [&] {
        BenchTextFrame();
        if (menu.FlipPage(cScrollMenu::eDirection::kRight)) Fill(menu, lines);
    };
    for (int32_t i = 0; i < 8; ++i) frame();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("the frame allocated");
    if (menu.CurrentCount() != lines || menu.PreviousCount() != lines) state.SkipWithError("a page lost its lines");
    menu.Close();
    BenchTextFrame();
}
BENCHMARK(BM_ScrollMenuFrame)->Arg(0)->Arg(1)->Arg(3)->Arg(5);

}  // namespace

BENCHMARK_MAIN();
