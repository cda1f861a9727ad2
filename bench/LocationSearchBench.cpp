// The scripts' Location searches on the sample city round the first start:
// a mission area of 20 units with kPeds peds and kCars cars in and around
// it, searched for a police officer none of them is, in vehicles too (so
// both passes run to the end, the search's worst case), against the bare
// walk over the same sectors' ped and vehicle lists. A mission polls this
// from its states, now and then a few in one frame: one search must stay
// under a tenth of a percent of a 30 Hz frame (33 us), within ten times
// the bare walk, and allocate nothing. The vehicle spawn point on the
// sample roads (a point 2 units off the road nearest the start) is
// measured beside it, under the same 33 us.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "bench/StreetEntities.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/SpawnPoints.h"

namespace {

constexpr int32_t kCivilianType = 1;
constexpr int32_t kPeds = 24;
constexpr int32_t kCars = 16;

struct sSearchWorld {
    sSearchWorld() {
        City();
        CreatePositionPool();
        const sFixedVector start = City().Start();
        for (int32_t i = 0; i < kPeds; ++i) {
            auto* ped = new cBenchPed;
            if (ped == nullptr) break;
            ped->SetPedType(kCivilianType, 0);
            ped->SetPosition({start.x + U(3) * (i % 8) - U(12), start.y + U(3) * (i / 8) - U(4), 0});
            ped->SetAlive();
            peds.push_back(ped);
        }
        for (int32_t i = 0; i < kCars; ++i) {
            auto* car = new cBenchCar;
            if (car == nullptr) break;
            car->SetPosition({start.x + U(6) * (i % 6) - U(15), start.y + U(5) * (i / 6) + U(3), 0});
            car->SetAlive();
            cars.push_back(car);
        }
        if (cars.empty() || peds.empty()) {
            std::fprintf(stderr, "no peds or vehicles\n");
            std::abort();
        }
        area.MakeRound(start, U(20), 0, false);
        if (!area.IsValid()) std::abort();
    }
    ~sSearchWorld() {
        area.Clear();
        for (cBenchCar* car : cars) car->Delete(true);
        for (cBenchPed* ped : peds) ped->Delete(true);
    }

    std::vector<cBenchPed*> peds;
    std::vector<cBenchCar*> cars;
    Area area;
};

sSearchWorld& World() {
    static sSearchWorld world;
    return world;
}

void BM_FindCopInLocation(benchmark::State& state) {
    sSearchWorld& world = World();
    const uint64_t before = AllocationCount();
    int64_t found = 0;
    for (auto _ : state) {
        const Ped cop = search::FindCopInLocation(world.area, false, true, true, true);
        found += cop.IsValid() ? 1 : 0;
        benchmark::DoNotOptimize(cop.GetEntity());
    }
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["entities"] = static_cast<double>(world.peds.size() + world.cars.size());
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindCopInLocation);

// The walk alone: the same sectors, the ped list and then the vehicle list.
void BM_SectorPedAndVehicleWalk(benchmark::State& state) {
    sSearchWorld& world = World();
    const sFixedVector at = world.area.GetCentre();
    for (auto _ : state) {
        int32_t count = 0;
        for (const uint32_t lists : {1u << 0, 1u << cVehicle::kProcessList}) {
            cSectorEntityIterator entities;
            for (cEntity* entity = entities.Begin(at, U(20), lists); entity != nullptr; entity = entities.Next()) {
                ++count;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SectorPedAndVehicleWalk);

// 2 units across from the vehicle link nearest the start.
sFixedVector NearRoad() {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, City().Start(), link, nullptr, nullptr, query, false)) std::abort();
    return {link.point.x + U(2), link.point.y, 0};
}

void BM_FindVehicleSpawnPoint(benchmark::State& state) {
    World();
    const sFixedVector start = NearRoad();
    const uint64_t before = AllocationCount();
    int64_t found = 0;
    for (auto _ : state) {
        sFixedVector out{};
        int32_t heading = 0;
        found += FindVehicleSpawnPoint(start, 0, out, heading, 0, 0) ? 1 : 0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindVehicleSpawnPoint);

}  // namespace

BENCHMARK_MAIN();
