// The world start's tables: the swap manager's fifteen entries, both
// respawn lists and the Ammozone stock, run together as one world start
// runs them. They must stay far below one frame (16.7 ms) and allocate
// nothing. The stock, which searches and shifts the shop list on every
// insert, is also timed on its own beside the plain rewrite of its twenty
// entries, the floor that shows what the ordering costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/StartupTables.h"

namespace {

void MakePools() {
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
}

void BM_WorldStartTables(benchmark::State& state) {
    MakePools();
    auto swaps = std::make_unique<cScriptSwapManager>();
    // The probe records the manager's first state entry once.
    swaps->Setup();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        swaps->Setup();
        RegisterRespawnPoints();
        SetupAmmozoneStock();
        benchmark::DoNotOptimize(swaps->EntryCount());
    }
    if (AllocationCount() != allocations) state.SkipWithError("the set-ups allocated");
    if (swaps->EntryCount() != 15) state.SkipWithError("not 15 swap entries");
    if (RespawnPoints(RESPAWN_POLICE_STATIONS).count != 12 || RespawnPoints(RESPAWN_HOSPITALS).count != 5) {
        state.SkipWithError("not 12 and 5 respawn points");
    }
    if (cProgressRecord::GetShopEntryCount() != 20) state.SkipWithError("not 20 stock items");
}
BENCHMARK(BM_WorldStartTables);

void BM_AmmozoneStock(benchmark::State& state) {
    for (auto _ : state) {
        SetupAmmozoneStock();
        benchmark::DoNotOptimize(cProgressRecord::GetShopEntryCount());
    }
}
BENCHMARK(BM_AmmozoneStock);

// The floor: the twenty entries written straight in place.
void BM_PlainStockRewrite(benchmark::State& state) {
    for (auto _ : state) {
        cProgressRecord::SetShopEntryCount(20);
        for (uint32_t n = 0; n < 20; ++n) {
            cProgressRecord::SetShopEntry(n, sShopEntry{static_cast<uint16_t>(100 + n), static_cast<uint8_t>(n), 1, 5});
        }
        benchmark::DoNotOptimize(cProgressRecord::GetShopEntryCount());
    }
}
BENCHMARK(BM_PlainStockRewrite);

}  // namespace

BENCHMARK_MAIN();
