// The garage manager's share of a frame with the city's 27 garages bound
// to engine garages: its blips (the service shops' and the nearest of each
// kind, searched again only once the player may have come nearer another)
// and its trigger list, while the player walks between the garages and
// enters none; the walk turns where two lock-ups are nearly as near, so the
// nearest blip moves and is searched for often. Against the bare walk of a
// trigger list over the same 27 points: the manager should cost the walk
// plus a small constant. Both move the player each frame (which the
// engine's sector lists may allocate for); neither update may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/ScriptPlayerBenchWorld.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "missions/main/GarageManager.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

// "garages.dat": one record of 16 bytes per table point.
void LoadCityGarages() {
    std::vector<uint8_t> file;
    for (const sGaragePlace& place : GarageManager::CityGarages()) {
        const int32_t words[3] = {place.point.x, place.point.y, 0};
        for (const int32_t word : words) {
            for (int32_t b = 0; b < 4; ++b) file.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * b)));
        }
        file.insert(file.end(), {0, 0, 24, 0});
    }
    LoadGaragesFromBytes(file);
}

cPlayer& MakeWorld() { return MakeScriptPlayerBenchWorld(LoadCityGarages); }

// A walk to and fro between lock-ups 6 and 13, 700 units apart, through
// no trigger.
sFixedVector WalkPoint(int64_t frame) {
    const auto step = static_cast<int32_t>(frame % 400);
    const int32_t along = step < 200 ? step : 400 - step;
    return {(-400 + along * 2) * kFixedOne, 200 * kFixedOne, 0};
}

// The player moves to the frame's point, then the update runs; only the
// update's allocations count.
template <class Update>
void RunWalk(benchmark::State& state, cPlayer& player, Update update) {
    int64_t frame = 0;
    uint64_t allocations = 0;
    const auto step = [&] {
        const sFixedVector at = WalkPoint(frame++);
        player.SetPosition(at);
        const uint64_t before = AllocationCount();
        update(at);
        allocations += AllocationCount() - before;
    };
    for (int32_t i = 0; i < 60; ++i) step();
    allocations = 0;
    for (auto _ : state) step();
    if (allocations != 0) state.SkipWithError("the update allocated");
}

void BM_GarageManagerFrame(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    GarageManager& manager = GetGarageManager();
    manager.Begin();
    manager.SetNearestBlips(true, true, true);
    RunWalk(state, player, [&](const sFixedVector&) { manager.UpdateFrame(); });
    state.counters["served"] = manager.HandlersInUse();
    ReleaseGarageManager();
}

void BM_BareTriggerWalk(benchmark::State& state) {
    cPlayer& player = MakeWorld();
    std::vector<sFixedVector> points;
    for (const sGaragePlace& place : GarageManager::CityGarages()) points.push_back(place.point);
    ProximityTriggerList list;
    list.Setup(points, GarageManager::kTriggerRadius, 0);
    RunWalk(state, player, [&](const sFixedVector& at) { list.Update(at.x, at.y); });
}

}  // namespace

BENCHMARK(BM_GarageManagerFrame);
BENCHMARK(BM_BareTriggerWalk);
BENCHMARK_MAIN();
