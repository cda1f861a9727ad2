// The safehouses' share of a frame: the manager's update (every 7 frames it
// looks at five safehouses and the nearest owned one) with its handler
// serving an owned safehouse whose door the player neither enters nor
// leaves, so that each frame the player's triggers test the door marker and
// the walk-away distance and the script timers run. Against a bare walk
// that measures the player's plan distance to all 21 doors every frame.
// Neither may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/ScriptPlayerBenchWorld.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

constexpr int32_t kServed = 5;

cPlayer& MakeWorld() { return MakeScriptPlayerBenchWorld(); }

template <class Step>
void RunWithoutAllocation(benchmark::State& state, Step step) {
    for (int32_t i = 0; i < 60; ++i) step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) step();
    if (AllocationCount() != allocations) state.SkipWithError("the frame allocated");
}

// 20 units out from safehouse 5's door, outside its marker.
sFixedVector Waiting(const cSafehouseManager& manager) {
    const sFixedVector door = manager.Safehouse(kServed)->doorPoint;
    return {door.x - 20 * kFixedOne, door.y, 0};
}

void BM_SafehouseFrame(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    cSafehouseManager& manager = SafehouseManager();
    player.SetPosition({0, 0, 0});
    manager.Begin();
    manager.Buy(kServed, true);
    player.SetPosition(Waiting(manager));
    RunWithoutAllocation(state, [&] {
        player.UpdateTriggers();
        DispatchEvents();
        AdvanceScriptFrameCounter();
    });
    if (!manager.Handler().IsActive() || manager.Handler().Index() != kServed) {
        state.SkipWithError("the handler left its scene");
    }
    ReleaseSafehouseManager();
}
BENCHMARK(BM_SafehouseFrame);

void BM_BareDoorWalk(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    cSafehouseManager& manager = SafehouseManager();
    manager.Begin();
    player.SetPosition(Waiting(manager));
    RunWithoutAllocation(state, [&] {
        const sFixedVector at = player.GetPosition();
        int32_t near = 0;
        for (int32_t i = 0; i < manager.SafehouseCount(); ++i) {
            const sFixedVector& door = manager.Safehouse(i)->doorPoint;
            const int64_t dx = int64_t{at.x} - door.x;
            const int64_t dy = int64_t{at.y} - door.y;
            near += dx * dx + dy * dy <= int64_t{cSafehouseManager::kHandRange} * cSafehouseManager::kHandRange ? 1 : 0;
        }
        benchmark::DoNotOptimize(near);
    });
    ReleaseSafehouseManager();
}
BENCHMARK(BM_BareDoorWalk);

}  // namespace

BENCHMARK_MAIN();
