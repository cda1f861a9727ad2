// The credits' frame: the four lines moved towards their targets or out of
// the screen and placed again, the skip buttons read, the frame timer that
// brings the state back, and the HUD texts' update.
//
// The comparison is BM_CreditsMovingFrame against BM_BareFrameSameTexts:
// both show the same four lines of a two-pair screen and re-arm a one-frame
// wait every frame; the credits also read the buttons and move and place
// every line. The credits' frame must stay under twice the bare one, and
// neither allocates. BM_CreditsFrame is the average over a whole run of the
// list (restarted when it ends), most of whose frames are the pauses
// between screens, where nothing wakes up; it allocates only when a new
// screen puts up its texts. BM_BareWaitingFrame is a frame with one waiting
// process and no texts.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchTextServices.h"
#include "bench/BenchFonts.h"
#include "bench/WorldMemory.h"
#include "engine/core/Game.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/SpriteManager.h"
#include "missions/main/EndGame.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The credits' table as the text-table layout holds it: "DS_WQT", the entry
// count, then each entry's length and UTF-16 units. Entry n is text id
// 1327 + n; every line is a short name, so each screen draws real glyphs.
std::vector<uint8_t> CreditsTable() {
    std::vector<uint8_t> table = {'D', 'S', '_', 'W', 'Q', 'T'};
    constexpr uint16_t kEntries = cEndGame::kLastCredit + 2 - cEndGame::kFirstCredit;
    Put16(table, kEntries);
    for (uint16_t n = 0; n < kEntries; ++n) {
        const std::string text = "CREDIT LINE " + std::to_string(n);
        Put16(table, static_cast<uint16_t>(text.size()));
        for (const char c : text) Put16(table, static_cast<uint16_t>(c));
    }
    return table;
}

// The fonts' bundle gains the credits' table.
bool AddCreditsTable() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mvk_bench_end_game";
    const std::vector<sArchiveFile> files = {{"font.bin", bench_fonts::FontFile(96, 16, 8)},
                                             {"E_CREDLE.wqt", CreditsTable()}};
    std::string error;
    if (!WriteRomArchive(folder, files, &error)) return false;
    RomArchive().InitWithoutResourceManager();
    MakeTextHeap();
    return LoadMissionText("CREDLE");
}


void StartCredits(cCreditHandler& credits) {
    credits.SetTables(cEndGame::kPairEntries, cEndGame::kHeadingEntries);
    credits.Start("CREDLE", cEndGame::kFirstCredit, cEndGame::kLastCredit, 1, 0);
}

void BM_CreditsFrame(benchmark::State& state) {
    MakeBenchTextServices("mvk_bench_end_game", AddCreditsTable);
    auto credits = std::make_unique<cCreditHandler>();
    StartCredits(*credits);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        BenchTextFrame();
        if (credits->IsFinished()) {
            credits->firstScreen = 1;
            credits->finished = 0;
            credits->index = 0;
            credits->extraLines = 0;
            StartCredits(*credits);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    credits.reset();
    BenchTextFrame();
}
BENCHMARK(BM_CreditsFrame);

// A two-pair screen (four lines) put up and moving.
void StartPairScreen(cCreditHandler& credits) {
    StartCredits(credits);
    credits.ClearCallbacks();
    credits.firstScreen = 1;
    credits.index = cEndGame::kPairEntries[0] - cEndGame::kFirstCredit;
    credits.SetupNewTitle();
}

// Lines about to arrive are sent back 500 across, so every frame moves all
// four and the screen never reaches its pause.
void KeepMoving(cCreditHandler& credits) {
    for (cTextHandler& line : credits.lines) {
        if (std::abs(line.x - line.targetX) > 2 * cCreditHandler::kMoveStep ||
            std::abs(line.y - line.targetY) > 2 * cCreditHandler::kMoveStep) {
            continue;
        }
        line.x = line.targetX + 500;
        line.active = 1;
    }
}

void ReportAllocations(benchmark::State& state, uint64_t before) {
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("the frame allocated");
}

void BM_CreditsMovingFrame(benchmark::State& state) {
    MakeBenchTextServices("mvk_bench_end_game", AddCreditsTable);
    auto credits = std::make_unique<cCreditHandler>();
    StartPairScreen(*credits);
    BenchTextFrame();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        BenchTextFrame();
        KeepMoving(*credits);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    if (credits->lines[cCreditHandler::kLineD].textId == 0 || !credits->lines[cCreditHandler::kLineD].text.IsAlive()) {
        state.SkipWithError("not a four-line screen with its texts");
    }
    credits.reset();
    BenchTextFrame();
}
BENCHMARK(BM_CreditsMovingFrame);

void BM_BareFrameSameTexts(benchmark::State& state) {
    MakeBenchTextServices("mvk_bench_end_game", AddCreditsTable);
    auto credits = std::make_unique<cCreditHandler>();
    StartPairScreen(*credits);
    // The lines stay up where they are; only a bare process wakes up.
    credits->ClearCallbacks();
    cBenchFrameWaiter waiter;
    waiter.Wait();
    BenchTextFrame();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        BenchTextFrame();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    waiter.ClearCallbacks();
    credits.reset();
    BenchTextFrame();
}
BENCHMARK(BM_BareFrameSameTexts);

void BM_BareWaitingFrame(benchmark::State& state) {
    MakeBenchTextServices("mvk_bench_end_game", AddCreditsTable);
    cBenchFrameWaiter waiter;
    waiter.Wait();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        BenchTextFrame();
        benchmark::ClobberMemory();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    waiter.ClearCallbacks();
}
BENCHMARK(BM_BareWaitingFrame);

}  // namespace

BENCHMARK_MAIN();
