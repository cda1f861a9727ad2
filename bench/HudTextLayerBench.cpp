// The HUD text layer's update, once per frame, with many script texts
// queued in its seven lists: each list shows its first text and holds the
// rest. The update counts only the shown texts down and must allocate
// nothing, so with 64 texts queued a list it must stay far below the cost
// of laying every queued text out again each frame (the measuring that a
// list without kept measures would repeat). Fonts come from a font file
// written into a temporary bundle, so the text sprites are real.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchFonts.h"
#include "bench/WorldMemory.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HostFolders.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptText.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

constexpr uint32_t kTextHeapBytes = 1u << 20;

// Fonts 0 to 5, the sprite pool, the screen and a heap for the texts, once
// for the program.
cMemoryManager& MakeServices() {
    static cBenchWorldMemory memory;
    static std::unique_ptr<std::byte[]> heapMemory(new std::byte[kTextHeapBytes]);
    static cMemoryManager heap;
    static const bool made = [] {
        if (!LoadBenchFonts("mvk_bench_hud_text_layer", 5)) return false;
        CreateSpritePool();
        heap.MakeHeap(std::span<std::byte>(heapMemory.get(), kTextHeapBytes));
        SetScriptTextHeap(&heap);
        HUDText::Init();
        return true;
    }();
    if (!made) std::abort();
    return heap;
}

std::vector<uint16_t> Units(const std::string& text) {
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

// texts a list, none timed, so the queues stay as they are.
std::vector<std::vector<uint16_t>> FillLists(int32_t texts) {
    std::vector<std::vector<uint16_t>> strings;
    strings.reserve(static_cast<size_t>(texts) * HUDText::kListCount);
    for (int32_t list = 0; list < HUDText::kListCount; ++list) {
        for (int32_t i = 0; i < texts; ++i) {
            strings.push_back(Units("queued text " + std::to_string(list) + "." + std::to_string(i)));
            cScriptText* text = cScriptText::Create();
            if (text == nullptr) std::abort();
            text->SetText(false, strings.back().data(), 100, 100 + 20 * list, 0, 1, true, false);
            HUDText::List(static_cast<HUDText::eList>(list)).Add(text, false);
        }
    }
    return strings;
}

void BM_HudTextUpdate(benchmark::State& state) {
    MakeServices();
    const auto texts = static_cast<int32_t>(state.range(0));
    const std::vector<std::vector<uint16_t>> strings = FillLists(texts);
    UpdateHudText(false);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        UpdateHudText(false);
        benchmark::ClobberMemory();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    HUDText::ResetAll();
}
BENCHMARK(BM_HudTextUpdate)->Arg(1)->Arg(64);

// The comparison: every queued text measured again each frame.
void BM_RemeasureEveryText(benchmark::State& state) {
    MakeServices();
    const auto texts = static_cast<int32_t>(state.range(0));
    const std::vector<std::vector<uint16_t>> strings = FillLists(texts);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::vector<uint16_t>& string : strings) {
            sum += MeasureText(string.data(), cScriptText::kWrapWidth & kTextWidthMask, 1, 0, 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    HUDText::ResetAll();
}
BENCHMARK(BM_RemeasureEveryText)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
