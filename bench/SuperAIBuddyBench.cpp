// Buddies following a leader: four buddies in formation while the leader
// walks a circle, one whole world frame at a time (the peds' steps, their
// triggers, the script timers and the buddies' states). Against the same
// frame with the same peds standing unscripted: the buddies' share must
// stay below the frame's own cost (less than twice the unscripted frame),
// and a frame with buddies must allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/BaseCam.h"
#include "script/library/SuperAIBuddy.h"

namespace {

constexpr int32_t kBuddies = 4;

using cBenchPed = cScriptBenchPed;

void MakeWorld() { MakeScriptBenchWorld(20); }

// The leader walks a circle of 12 units, a step every frame.
void StepLeader(cPed& leader, int32_t frame) {
    const int32_t angle = (frame * 64) & 0xffff;
    leader.SetPosition({FixedCos(angle) * 12, FixedSin(angle) * 12, 0});
}

void RunWorldFrame() {
    ProcessLists().RunProcesses();
    ProcessLists().RunDeferredDeletes();
    DispatchEvents();
    AdvanceScriptFrameCounter();
}

// range(0): 1 with the buddies' scripts, 0 with the peds unscripted.
void BM_BuddiesFollowingALeader(benchmark::State& state) {
    MakeWorld();
    const bool scripted = state.range(0) != 0;
    auto* leader = new cBenchPed({0, 0, 0});
    std::array<cBenchPed*, kBuddies> peds{};
    std::array<std::unique_ptr<cSuperAIBuddy>, kBuddies> buddies;
    for (int32_t i = 0; i < kBuddies; ++i) {
        peds[static_cast<size_t>(i)] = new cBenchPed({(i - 2) * 3 * kFixedOne, -3 * kFixedOne, 0});
        if (!scripted) continue;
        auto& buddy = buddies[static_cast<size_t>(i)];
        buddy = std::make_unique<cSuperAIBuddy>();
        buddy->SetPed(Ped(peds[static_cast<size_t>(i)]));
        buddy->SetLeader(Ped(leader));
    }
    int32_t frame = 0;
    // Every state and trigger has been met once before counting.
    for (; frame < 300; ++frame) {
        StepLeader(*leader, frame);
        RunWorldFrame();
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        StepLeader(*leader, frame++);
        RunWorldFrame();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations());
    for (auto& buddy : buddies) buddy.reset();
    ProcessLists().ClearProcessLists();
}
BENCHMARK(BM_BuddiesFollowingALeader)->ArgName("scripted")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
