// Software PVRTC decoding of a 512 x 512 texture, the largest the game loads;
// the load-time budget is well under 50 ms per texture.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/base/PvrtcDecoder.h"

namespace {

constexpr int32_t kSide = 512;

// Any bit pattern is a valid block, so arbitrary bytes exercise every mode.
std::vector<uint8_t> ArbitraryBlocks(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    uint32_t state = 0x2545F491u;
    for (uint8_t& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return data;
}

void BM_DecodePvrtc(benchmark::State& state, bool twoBpp) {
    const size_t side = kSide;
    const size_t blockWidth = twoBpp ? 8 : 4;
    const std::vector<uint8_t> source = ArbitraryBlocks((side / blockWidth) * (side / 4) * 8);
    std::vector<uint8_t> pixels(side * side * 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodePVRTC(source, twoBpp, kSide, kSide, pixels));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

BENCHMARK_CAPTURE(BM_DecodePvrtc, FourBpp512, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePvrtc, TwoBpp512, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
