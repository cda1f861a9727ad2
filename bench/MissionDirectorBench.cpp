// The mission director's frame: idle with the full 99 records, and the
// refresh that repeats every frame while the player stands on a trigger
// point (every record walked, ten launch points armed), against a bare walk
// over the records that only asks each for its availability. Neither frame
// may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/Overlay.h"

namespace {

// A built module (the director offers no mission whose module is a
// stand-in) that starts no process.
class cBenchModule final : public Script {
public:
    constexpr explicit cBenchModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cBenchModule gModule("CBENCHMISSION");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};

// Nine contacts; 37 odd jobs, then 62 story missions of which the first
// twelve wait for nothing. Contact 931 waits at the origin, where the
// player (absent: at the origin too) stands.
void BuildBenchTable(cMissionDirector& director) {
    for (uint32_t c = 0; c < 9; ++c) {
        const int32_t x = static_cast<int32_t>(c) * 100 * 4096;
        director.AddContactEntry(931 + c, {x, 0, 0}, 0, {x, 4096, 0}, 0, {x, 8192, 0}, 0, kNoMissionId);
    }
    for (uint32_t id = 0; id < 37; ++id) director.RegisterOddJob(800 + id, &gMission, 1371);
    for (uint32_t n = 0; n < 62; ++n) {
        director.RegisterStoryMission(941, 931 + n % 9, 945 + n, &gMission, 1371);
        if (n % 5 == 0) director.SetLastWalkIn(true);
        if (n >= 12) director.AddPrerequisite(945 + n, 945 + n - 12);
    }
}

void EnsurePools() {
    if (WeakProxyPool().Capacity() == 0) WeakProxyPool().Create("WeakProxy", 64, sizeof(sWeakProxy));
    if (CallbackPool().Capacity() == 0) CallbackPool().Create("Callbacks", 64, sizeof(sCallbackNode));
    // The launch points' markers.
    if (PositionPool().Capacity() == 0) {
        CreatePositionPool();
        ResetPositionList();
    }
}

cMissionDirector& BenchDirector() {
    EnsurePools();
    static cMissionDirector director;
    director.SetTableBuilder(BuildBenchTable);
    director.SetupContacts(false);
    return director;
}

template <class Step>
void RunWithoutAllocation(benchmark::State& state, Step step) {
    step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) step();
    if (AllocationCount() != allocations) state.SkipWithError("the frame allocated");
}

void BM_DirectorIdleFrame(benchmark::State& state) {
    cMissionDirector& director = BenchDirector();
    // Move the contact off the player so that the refresh completes.
    const sFixedVector away{-4096000, 0, 0};
    director.AddContactEntry(931, away, 0, away, 0, away, 0, kNoMissionId);
    for (int32_t frame = 0; frame < 4; ++frame) director.Update();
    // Idle: refreshed, the environment module back in the mission slot (a
    // later run finds it there still and waits in state 3).
    if (director.RefreshState() < 3) state.SkipWithError("the world did not settle");
    RunWithoutAllocation(state, [&] { director.Update(); });
}
BENCHMARK(BM_DirectorIdleFrame);

void BM_DirectorRefreshOnATriggerPoint(benchmark::State& state) {
    cMissionDirector& director = BenchDirector();
    RunWithoutAllocation(state, [&] {
        director.Update();
        benchmark::DoNotOptimize(director.LauncherCount());
    });
    if (director.RefreshState() != 1) state.SkipWithError("the refresh did not repeat");
    if (director.LauncherCount() != 10) state.SkipWithError("not ten launch points");
}
BENCHMARK(BM_DirectorRefreshOnATriggerPoint);

void BM_BareAvailabilityWalk(benchmark::State& state) {
    cMissionDirector& director = BenchDirector();
    RunWithoutAllocation(state, [&] {
        uint32_t available = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(director.RecordCount()); ++i) {
            available += director.IsMissionAvailable(i) ? 1 : 0;
        }
        benchmark::DoNotOptimize(available);
    });
}
BENCHMARK(BM_BareAvailabilityWalk);

}  // namespace

BENCHMARK_MAIN();
