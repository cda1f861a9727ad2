// The e-mail manager's walk when a mission is done or a lion collected:
// every entry of its table looked at once, each with the mail store's
// presence test, in the steady state where nothing more is due; against a
// bare walk that only asks the store for each subject. The walk may not
// allocate; besides the presence tests it looks up the director's record of
// each unsent unlock mail, and the whole walk must stay far below a frame
// (a few microseconds against 33 milliseconds): it runs at a mission's end.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/ScriptEmailManager.h"
#include "script/runtime/PdaMailCommands.h"

namespace {

void EnsurePools() {
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 64, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 64, sizeof(sCallbackNode));
}

// The game's tables with the first story mission done: its mails and the
// first story mail went out, nothing more is due.
cScriptEmailManager& BenchManager() {
    EnsurePools();
    ResetDispatcher();
    cMissionDirector& director = MissionDirector();
    director.SetupContacts(false);
    director.SetMissionDone(945);
    cScriptEmailManager& manager = ScriptEmailManager();
    manager.Setup();
    manager.SendDueEmails(945);
    return manager;
}

template <class Step>
void RunWithoutAllocation(benchmark::State& state, Step step) {
    step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) step();
    if (AllocationCount() != allocations) state.SkipWithError("the walk allocated");
}

void BM_EmailManagerNothingDue(benchmark::State& state) {
    cScriptEmailManager& manager = BenchManager();
    RunWithoutAllocation(state, [&] { manager.SendDueEmails(0); });
    // The first story mission's two mails are in; nothing else arrived.
    if (cProgressRecord::GetEmailCount() != 2 || cProgressRecord::GetQueuedEmailCount() != 0) {
        state.SkipWithError("not in the steady state");
    }
}
BENCHMARK(BM_EmailManagerNothingDue);

void BM_BarePresenceWalk(benchmark::State& state) {
    cScriptEmailManager& manager = BenchManager();
    RunWithoutAllocation(state, [&] {
        uint32_t present = 0;
        for (int32_t i = 0; i < manager.EntryCount(); ++i) {
            present += IsEmailPresent(static_cast<int32_t>(manager.Entry(i)->subject)) ? 1 : 0;
        }
        benchmark::DoNotOptimize(present);
    });
}
BENCHMARK(BM_BarePresenceWalk);

}  // namespace

BENCHMARK_MAIN();
