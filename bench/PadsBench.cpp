// The pad's per-frame work: one update of pad 0 from an input word, and the
// sweep over all 44 actions that the player's script words make each frame
// (pressed, just pressed and just released of every action). Together they
// must stay under 1 microsecond a frame, against a 33,333-microsecond frame.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"

namespace {

// A mix of taps, holds and direction changes, one word a frame.
constexpr std::array<uint32_t, 8> kInputs = {0x0001, 0x0001, 0x0000, 0x0050, 0x0050, 0x0090, 0x0208, 0x0000};

void BM_PadUpdate(benchmark::State& state) {
    sPadState pad;
    uint32_t frame = 0;
    for (auto _ : state) {
        pad.Update(kInputs[frame++ % kInputs.size()], sPadState::kNoDirection);
        benchmark::DoNotOptimize(pad.tap);
    }
}
BENCHMARK(BM_PadUpdate);

void BM_ActionSweep(benchmark::State& state) {
    cMainPad pad(0);
    uint32_t frame = 0;
    for (auto _ : state) {
        pad.State().Update(kInputs[frame++ % kInputs.size()], sPadState::kNoDirection);
        const cPadControlMap& map = pad.ControlMap();
        uint32_t seen = 0;
        for (int32_t action = 0; action < cPadControlMap::kActionCount; ++action) {
            seen += map.IsActionPressed(action) ? 1u : 0u;
            seen += map.IsJustPressed(action) ? 1u : 0u;
            seen += map.IsJustReleased(action) ? 1u : 0u;
        }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_ActionSweep);

}  // namespace

BENCHMARK_MAIN();
