// The main queue's run every frame. An idle frame (nothing due) must cost the
// same whatever waits for later: the library keeps its repeating timers and
// delayed work on the queue all the time, and the frame loop pays for the
// run 30 times a second. Compared: an idle frame with the two timers of the
// library against one with 1,000 delayed tasks waiting, and a frame that
// runs one posted task.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/host/system/MainQueue.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;

void IdleFrame(benchmark::State& state) {
    cMainQueue queue;
    std::vector<cRepeatingTimer> timers;
    timers.push_back(queue.AddRepeatingTimer(1e9, [] {}));
    timers.push_back(queue.AddRepeatingTimer(2e9, [] {}));
    for (int64_t i = 0; i < state.range(0); ++i) queue.PostAfter(1e9 + static_cast<double>(i), [] {});
    double now = 0.0;
    for (auto _ : state) {
        now += kFrame;
        queue.Run(now);
    }
    benchmark::DoNotOptimize(queue.PendingCount());
}
BENCHMARK(IdleFrame)->Arg(0)->Arg(1000);

void FrameWithOneTask(benchmark::State& state) {
    cMainQueue queue;
    int ran = 0;
    double now = 0.0;
    for (auto _ : state) {
        queue.Post([&ran] { ++ran; });
        now += kFrame;
        queue.Run(now);
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(FrameWithOneTask);

}  // namespace

BENCHMARK_MAIN();
