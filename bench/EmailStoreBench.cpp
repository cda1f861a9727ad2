// The e-mail store's per-frame step, which the PDA runs every frame of the
// game: it reads the game clock and, at most once a game minute, counts the
// mail queue down and delivers what has fallen due.
//
// Goals: a frame in which the clock shows the same minute (nearly every
// frame) costs under 0.001% of a 33,333-microsecond frame, one in which a
// minute passed with a full queue that does not fall due under 0.01%, and
// neither makes a single allocation.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench/AllocationCount.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/worldapps/EmailStore.h"

namespace {

constexpr int32_t kMinute = cTimeCycle::kHour / 60 + 1;

void RunSteps(benchmark::State& state, int32_t clockStep) {
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    for (uint16_t i = 0; i < progress::kMaxQueuedEmails; ++i) {
        cProgressRecord::QueueEmail(255, 1, static_cast<uint16_t>(1400 + i), 1500, 0, false, false, false);
    }
    EmailStore store;
    int32_t clock = 10 * cTimeCycle::kHour;
    TimeCycle().SetClock(clock, true);
    store.Update();

    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        clock = (clock + clockStep) % cTimeCycle::kDay;
        TimeCycle().SetClock(clock, true);
        store.Update();
        // Keeps the queue from falling due.
        for (uint32_t n = 0; n < progress::kMaxQueuedEmails; ++n) cProgressRecord::SetQueuedEmailDelay(n, 255);
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
}

void BM_EmailStepSameMinute(benchmark::State& state) { RunSteps(state, 0); }
BENCHMARK(BM_EmailStepSameMinute);

void BM_EmailStepMinuteOn(benchmark::State& state) { RunSteps(state, kMinute); }
BENCHMARK(BM_EmailStepMinuteOn);

}  // namespace

BENCHMARK_MAIN();
