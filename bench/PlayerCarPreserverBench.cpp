// The kept car's area test, which a cut-scene's clearing sweep runs for
// each of its areas: the garage manager's preserver found, its car's position (or return
// point) read and tested against the area. Against the area's own point
// test of the same position: the handle's checks on top must keep it within
// 20 ns a test (a sweep tests a handful of areas once), and neither
// allocates.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/GarageManager.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/Location.h"

namespace {

class cBenchCar : public cVehicle {
public:
    explicit cBenchCar(const sFixedVector& at) : cVehicle(4, 0, 47) {
        SetAlive();
        SetPosition(at);
        Seats().SetCount(4);
    }
    void Render(const cBaseCam&) override {}
};

template <class Step>
void Measure(benchmark::State& state, Step step) {
    const uint64_t before = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(step());
    const uint64_t allocations = AllocationCount() - before;
    state.counters["allocations/call"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("the test allocated");
}

// range(0): 1 through the preserver, 0 the area's point test alone.
void BM_KeptCarInArea(benchmark::State& state) {
    MakeScriptBenchWorld(40);
    static const bool positions = [] {
        CreatePositionPool();
        ResetPositionList();
        return true;
    }();
    (void)positions;
    auto* car = new cBenchCar({10 * kFixedOne, 5 * kFixedOne, 0});
    Area area;
    area.SetCentreSize({10 * kFixedOne, 0, 0}, {8 * kFixedOne, 8 * kFixedOne, 8 * kFixedOne});
    {
        cPlayerCarPreserver& preserver = GetGarageManager().CarPreserver();
        preserver.Keep(Vehicle(car));
        if (state.range(0) != 0) {
            Measure(state, [&] { return IsPreservedCarInArea(area); });
        } else {
            Measure(state, [&] { return area.IsPointInside(car->GetPosition(), kFixedOne); });
        }
        preserver.Release();
        ReleaseGarageManager();
    }
    ProcessLists().RunDeferredDeletes();
}
BENCHMARK(BM_KeptCarInArea)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
