// The scripted scene's area clear (ScriptPlayer::ClearAreaForScene) on the
// sample city round the first start, with kPeds peds and kCars cars in the
// area (more than the 50 it handles), against the bare walk over the same
// sectors' ped, vehicle and projectile lists. Every cut-scene and mini-game
// start runs it in the frame it begins; one clear must cost at most three
// times the bare walk, stay under one percent of a 30 Hz frame (333 us),
// and allocate nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "bench/StreetEntities.h"
#include "engine/core/SectorGrid.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPeds = 48;
constexpr int32_t kCars = 16;
constexpr uint32_t kSceneLists = 0xB1;

struct sSceneWorld {
    sSceneWorld() {
        City();
        start = City().Start();
        for (int32_t i = 0; i < kPeds; ++i) {
            auto* ped = new cBenchPed;
            if (ped == nullptr) break;
            ped->SetPosition({start.x + U(2) * (i % 8) - U(8), start.y + U(2) * (i / 8) - U(6), 0});
            ped->SetAlive();
            entities.push_back(ped);
        }
        for (int32_t i = 0; i < kCars; ++i) {
            auto* car = new cBenchCar;
            if (car == nullptr) break;
            car->SetPosition({start.x + U(6) * (i % 4) - U(12), start.y + U(5) * (i / 4) + U(8), 0});
            car->SetAlive();
            car->SetEnabled(true);
            entities.push_back(car);
        }
        if (entities.size() < static_cast<size_t>(ScriptPlayer::kSceneClearLimit)) {
            std::fprintf(stderr, "too few entities\n");
            std::abort();
        }
    }
    ~sSceneWorld() {
        for (cEntity* entity : entities) entity->Delete(true);
    }

    sFixedVector start{};
    std::vector<cEntity*> entities;
};

sSceneWorld& World() {
    static sSceneWorld world;
    return world;
}

void BM_ClearAreaForScene(benchmark::State& state) {
    sSceneWorld& world = World();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        ScriptPlayer::ClearAreaForScene(world.start, ScriptPlayer::kSceneRadius);
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["entities"] = static_cast<double>(world.entities.size());
}
BENCHMARK(BM_ClearAreaForScene);

// The walk alone: the same sectors and lists, each entity only counted.
void BM_SceneListWalk(benchmark::State& state) {
    sSceneWorld& world = World();
    for (auto _ : state) {
        int32_t count = 0;
        cSectorEntityIterator entities;
        for (cEntity* entity = entities.Begin(world.start, ScriptPlayer::kSceneRadius, kSceneLists);
             entity != nullptr; entity = entities.Next()) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SceneListWalk);

}  // namespace

BENCHMARK_MAIN();
