// The mission tables: a world start's SetupContacts (every contact entry,
// the 99 records with their module rows looked up by name, the prerequisite
// pairs), which must stay far below one frame (16.7 ms) and allocate
// nothing; and the restart-point and reward lookups of a mission's end,
// against a plain walk over the 99 records that a lookup must not exceed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"

namespace {

// The director's embedded script processes take weak proxies and callback
// nodes from the system pools.
std::unique_ptr<cMissionDirector> MakeDirector() {
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    return std::make_unique<cMissionDirector>();
}

void BM_SetupContacts(benchmark::State& state) {
    auto director = MakeDirector();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        director->SetupContacts(true);
        benchmark::DoNotOptimize(director->RecordCount());
    }
    if (AllocationCount() != allocations) state.SkipWithError("the build allocated");
    if (director->RecordCount() != 99) state.SkipWithError("not 99 records");
}
BENCHMARK(BM_SetupContacts);

// Every end lookup once for each of the 99 ids.
void BM_EndLookups(benchmark::State& state) {
    auto director = MakeDirector();
    director->SetupContacts(false);
    for (auto _ : state) {
        uint32_t found = 0;
        for (int32_t i = 0; i < 99; ++i) {
            const uint32_t id = director->RecordMissionId(i);
            sFixedVector point;
            sMissionReward reward;
            found += FindMissionRestartPoint(id, 1, point) ? 1 : 0;
            found += FindMissionReward(id, reward) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_EndLookups);

// The baseline: FindRecord for each of the 99 ids, the walk the director
// makes anyway at a mission's end.
void BM_FindRecordBaseline(benchmark::State& state) {
    auto director = MakeDirector();
    director->SetupContacts(false);
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t i = 0; i < 99; ++i) sum += director->FindRecord(director->RecordMissionId(i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FindRecordBaseline);

}  // namespace

BENCHMARK_MAIN();
