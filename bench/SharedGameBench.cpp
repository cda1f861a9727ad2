// A game-level test's start: the first in its process wakes a GL context,
// compiles the shader programs and starts the engine's services and the
// game on the sample data set; every later test restarts the process's
// shared game on what the first made. Timed to the first frame drawn. A
// later test must be ready in well under half a second, against the first
// start.

#include <benchmark/benchmark.h>

#include <string>

#include "tests/game/SampleGameSession.h"
#include "tests/game/SharedGame.h"

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;

// Prepare, start and one frame, as a game test's set-up runs them.
bool StartAndDrawAFrame(benchmark::State& state) {
    cSampleGameSession session(eDrawing::kDrawn);
    std::string error;
    if (!session.Prepare(kWidth, kHeight, error) || !session.Start(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    session.RunFrames(1);
    return true;
}

// The first start of a process: nothing is shared yet.
void BM_FirstGameOfTheProcess(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        cSharedGame::Get().Stop();
        state.ResumeTiming();
        if (!StartAndDrawAFrame(state)) return;
    }
}
BENCHMARK(BM_FirstGameOfTheProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

// A later test of the process: the shared game restarted.
void BM_LaterGameOfTheProcess(benchmark::State& state) {
    if (!StartAndDrawAFrame(state)) return;
    for (auto _ : state) {
        if (!StartAndDrawAFrame(state)) return;
    }
}
BENCHMARK(BM_LaterGameOfTheProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
