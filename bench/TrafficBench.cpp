// The car generators' update and the traffic's spawn-point searches on the
// sample city streamed in round the start.
//
// - UpdateCarGens with no slot pending, with eight slots waiting for a model
//   that is not resident, and with eight ready slots whose places are taken
//   by parked cars (each slot's free-place check walks the vehicle lists of
//   the sectors round it, then frees the slot; the slots are queued again
//   each round): the idle update must cost next to nothing, the eight
//   waiting ones stay far below the eight place checks; none allocates.
// - FindTrafficSpawnPoint from the player's vehicle link list against
//   FindOffRoadSpawnPoint, whose places each cost a ground probe and two
//   swept spheres: the road search must be the cheaper.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "bench/VehicleModelsPackage.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CarGenerators.h"

namespace {

constexpr uint8_t kWaitingModel = 60;
constexpr uint8_t kParkedModel = 10;

class cBenchPlayer : public cEntity {
public:
    cBenchPlayer() : cEntity(0, 0) {}
    int32_t GetTypeId() const override { return 54; }
    void Render(const cBaseCam&) override {}
};

// The city with a player at the start whose road context has listed the
// links round it, and eight parked cars along bridge street.
class cTrafficCity {
public:
    cTrafficCity() {
        City();
        mPlayer = std::make_unique<cBenchPlayer>();
        mPlayer->SetPosition(City().Start());
        mContext = std::make_unique<cPlayerRoadContext>();
        for (uint32_t frame = 1; frame <= 2 * cPlayerRoadContext::kPeriod; ++frame) {
            SetFrameCounter(frame);
            mContext->Update(*mPlayer);
        }
        if (mContext->List(sRoadQuery::kVehicleNetwork).count == 0) {
            std::fprintf(stderr, "the road context listed no vehicle links round the start\n");
            std::abort();
        }
        if (!VehicleModels().MakeResident(kParkedModel)) {
            std::fprintf(stderr, "the parked cars' model did not come in\n");
            std::abort();
        }
        for (uint32_t i = 0; i < CarGenSlots::kSlotCount; ++i) {
            const sFixedVector place = Place(i);
            auto* car = cCar::Create(kParkedModel);
            car->SetPosition(place);
            mParked.push_back(car);
        }
    }

    // Along bridge street's carriageway east of the start, 12 units apart.
    static sFixedVector Place(uint32_t i) {
        return {City().Start().x + U(10 + 12.0 * i), City().Start().y - U(5), 0};
    }

    const cEntity& Player() const { return *mPlayer; }
    cPlayerRoadContext& Context() { return *mContext; }

private:
    std::unique_ptr<cBenchPlayer> mPlayer;
    std::unique_ptr<cPlayerRoadContext> mContext;
    std::vector<cCar*> mParked;
};

cTrafficCity& Traffic() {
    static cTrafficCity city;
    return city;
}

void Fill(CarGenSlots& slots, uint8_t model) {
    for (uint32_t i = 0; i < CarGenSlots::kSlotCount; ++i) {
        slots.Slots()[i] = {cTrafficCity::Place(i), 0, 0, model, 1, 0, 100, 25};
    }
}

void CheckNoAllocation(benchmark::State& state, uint64_t before) {
    if (AllocationCount() != before) state.SkipWithError("the update allocated");
}

void BM_UpdateCarGensNonePending(benchmark::State& state) {
    Traffic();
    CarGenSlots slots;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        UpdateCarGens(slots);
        benchmark::DoNotOptimize(slots);
    }
    CheckNoAllocation(state, before);
}
BENCHMARK(BM_UpdateCarGensNonePending);

void BM_UpdateCarGensEightWaitingForTheirModel(benchmark::State& state) {
    Traffic();
    CarGenSlots slots;
    Fill(slots, kWaitingModel);
    const uint64_t before = AllocationCount();
    uint32_t round = 0;
    for (auto _ : state) {
        UpdateCarGens(slots);
        // Kept from ageing out.
        if (++round % 200 == 0) {
            for (sCarGenSlot& slot : slots.Slots()) slot.age = 0;
        }
    }
    CheckNoAllocation(state, before);
    if (slots.PendingCount() != CarGenSlots::kSlotCount) state.SkipWithError("a waiting slot went");
}
BENCHMARK(BM_UpdateCarGensEightWaitingForTheirModel);

void BM_UpdateCarGensEightOnTakenPlaces(benchmark::State& state) {
    Traffic();
    CarGenSlots slots;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Fill(slots, kParkedModel);
        UpdateCarGens(slots);
    }
    CheckNoAllocation(state, before);
    if (slots.PendingCount() != 0) state.SkipWithError("a slot on a taken place was kept");
}
BENCHMARK(BM_UpdateCarGensEightOnTakenPlaces);

sRoadQuery TrafficQuery() {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.offScreen = 1;
    query.screenRadius = 5 * kFixedOne;
    query.heightFilter = sRoadQuery::kLandOnly;
    return query;
}

void BM_FindTrafficSpawnPoint(benchmark::State& state) {
    cTrafficCity& city = Traffic();
    const sRoadQuery query = TrafficQuery();
    sTrafficSpawnPoint point;
    int64_t found = 0;
    for (auto _ : state) {
        found += FindTrafficSpawnPoint(city.Player(), city.Context(), query, city.Player().GetPosition(), point) ? 1 : 0;
        benchmark::DoNotOptimize(point);
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindTrafficSpawnPoint);

void BM_FindOffRoadSpawnPoint(benchmark::State& state) {
    cTrafficCity& city = Traffic();
    const sRoadQuery query = TrafficQuery();
    sFixedVector point{};
    int64_t found = 0;
    for (auto _ : state) {
        found += FindOffRoadSpawnPoint(city.Player().GetPosition(), query, city.Player(), point, 10240) ? 1 : 0;
        benchmark::DoNotOptimize(point);
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindOffRoadSpawnPoint);

}  // namespace

BENCHMARK_MAIN();
