// The wanted record's frame step, once per player and frame, against the
// level queries that the population and the police ask of the same record
// every frame: the step must stay within a small multiple of them, so that
// a chase costs nothing beside the population it steers.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/WorldMemory.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"

namespace {

// The player whose frame counter, update rate and HUD the record uses.
class cBenchPlayer {
public:
    cBenchPlayer() {
        static cBenchWorldMemory memory;
        MakePlayerBenchServices();
        mPlayer = CreatePlayer(0);
    }
    ~cBenchPlayer() { DestroyPlayers(); }
    cPlayer* Get() const { return mPlayer; }

private:
    cPlayer* mPlayer = nullptr;
};

// range(0): the level the record is set to; at 1 the points decay on the
// player's decay frames.
void BM_WantedUpdate(benchmark::State& state) {
    cBenchPlayer player;
    if (player.Get() == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    cWanted& wanted = player.Get()->Wanted();
    const auto level = static_cast<int32_t>(state.range(0));
    wanted.SetLevel(level, false, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted.Update());
        // Keep the level where the case put it.
        if (wanted.GetRawLevel() != level) wanted.SetLevel(level, false, true);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WantedUpdate)->Arg(0)->Arg(1)->Arg(4);

void BM_WantedQueries(benchmark::State& state) {
    cBenchPlayer player;
    if (player.Get() == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    cWanted& wanted = player.Get()->Wanted();
    wanted.SetLevel(4, false, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(wanted.GetLevel());
        benchmark::DoNotOptimize(wanted.GetEffectiveLevel());
        benchmark::DoNotOptimize(wanted.IsPoliceActive());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WantedQueries);

}  // namespace

BENCHMARK_MAIN();
