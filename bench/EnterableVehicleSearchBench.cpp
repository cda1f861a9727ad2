// A ped's search for the nearest vehicle it may take, on the sample city
// round the first start with kCars parked cars around the ped (as many as
// the traffic keeps near the player; every one a candidate that passes the
// whole test), against the
// bare walk over the same sectors' vehicle lists. The player's enter action
// and every ped that looks for a car run it; one search must stay under one
// percent of a 30 Hz frame (333 us) and allocate nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "bench/StreetEntities.h"
#include "engine/ai/AITask.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"

namespace {

constexpr int32_t kCivilianModel = 12;
constexpr int32_t kCars = 16;

struct sSearchWorld {
    sSearchWorld() {
        City();
        const sFixedVector start = City().Start();
        ped = new cBenchPed;
        if (ped == nullptr) std::abort();
        ped->SetPosition(start);
        ped->SetAlive();
        // Rows of parked cars beside the ped.
        for (int32_t i = 0; i < kCars; ++i) {
            auto* car = new cBenchCar;
            if (car == nullptr) break;
            car->SetModel(kCivilianModel);
            car->SetPosition({start.x + U(6) * (i % 6) - U(15), start.y + U(4) * (i / 6) + U(3), 0});
            car->SetAlive();
            car->SetEnabled(true);
            cars.push_back(car);
        }
        if (cars.empty()) {
            std::fprintf(stderr, "no vehicles\n");
            std::abort();
        }
    }
    ~sSearchWorld() {
        for (cBenchCar* car : cars) car->Delete(true);
        ped->Delete(true);
    }

    cBenchPed* ped = nullptr;
    std::vector<cBenchCar*> cars;
};

sSearchWorld& World() {
    static sSearchWorld world;
    return world;
}

void BM_FindNearestEnterableVehicle(benchmark::State& state) {
    sSearchWorld& world = World();
    sTaskContext context;
    context.ped = world.ped;
    sEnterableFilter filter;
    filter.maxDistance = U(60);
    const uint64_t before = AllocationCount();
    int64_t found = 0;
    for (auto _ : state) {
        sEnterableVehicle out;
        FindNearestEnterableVehicle(context, false, out, filter);
        found += out.vehicle != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(out);
    }
    // Counted before the counters' own entries are made.
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["vehicles"] = static_cast<double>(world.cars.size());
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindNearestEnterableVehicle);

// The walk alone: the same sectors and lists, each vehicle only counted.
void BM_SectorVehicleWalk(benchmark::State& state) {
    sSearchWorld& world = World();
    const sFixedVector at = world.ped->GetPosition();
    for (auto _ : state) {
        int32_t count = 0;
        cSectorEntityIterator entities;
        for (cEntity* entity = entities.Begin(at, kEnterableSearchRadius, 1u << cVehicle::kProcessList);
             entity != nullptr; entity = entities.Next()) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SectorVehicleWalk);

}  // namespace

BENCHMARK_MAIN();
