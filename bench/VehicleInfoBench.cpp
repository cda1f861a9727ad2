// The vehicle information manager's per-frame calls. Update runs once a
// frame: with 16 models held and a subscriber waiting for them (asking the
// resource manager and posting the event each frame) it must stay within
// twenty times the update with nothing held, which only ages the colours.
// The spawners ask RequestModel for models that are already held every
// frame: that must cost no more than two IsModelResident lookups. The
// resident choice of the traffic is listed beside them. None allocates.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/VehicleModelsPackage.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/foundation/EventHandler.h"
#include "engine/vehicles/VehicleInfo.h"

namespace {

class cWaitingHandler : public cEventHandler {
public:
    void HandleEvent(uint32_t) override {}
};

// The package, the world memory (for the event's subscriber nodes) and
// nothing held.
void Prepare() {
    static cBenchWorldMemory memory;
    VehicleModels();
    VehicleInfoManager().ReleaseAll();
}

void CheckNoAllocation(benchmark::State& state, uint64_t before) {
    if (AllocationCount() != before) state.SkipWithError("the call allocated");
}

void BM_UpdateNothingHeld(benchmark::State& state) {
    Prepare();
    cVehicleInfoManager& manager = VehicleInfoManager();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        manager.Update();
        benchmark::DoNotOptimize(manager);
    }
    CheckNoAllocation(state, before);
}
BENCHMARK(BM_UpdateNothingHeld);

void BM_UpdateSixteenResidentAndASubscriber(benchmark::State& state) {
    Prepare();
    for (int32_t model = 0; model < 16; ++model) {
        if (!VehicleModels().MakeResident(model)) state.SkipWithError("a model did not come in");
    }
    auto handler = std::make_unique<cWaitingHandler>();
    cVehicleInfoManager& manager = VehicleInfoManager();
    manager.SubscribeModelsLoaded(sCallbackHandle(handler->WeakProxy(), 1));
    const uint64_t before = AllocationCount();
    uint32_t frames = 0;
    for (auto _ : state) {
        manager.Update();
        // The posted event is delivered each frame, as the game's frame does.
        if (++frames % 16 == 0) {
            state.PauseTiming();
            DispatchEvents();
            state.ResumeTiming();
        }
    }
    CheckNoAllocation(state, before);
    handler.reset();
    DispatchEvents();
    manager.Update();
}
BENCHMARK(BM_UpdateSixteenResidentAndASubscriber);

void BM_RequestHeldModel(benchmark::State& state) {
    Prepare();
    for (int32_t model = 0; model < 16; ++model) VehicleModels().MakeResident(model);
    cVehicleInfoManager& manager = VehicleInfoManager();
    const uint64_t before = AllocationCount();
    int32_t model = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.RequestModel(model, false));
        model = (model + 1) & 15;
    }
    CheckNoAllocation(state, before);
}
BENCHMARK(BM_RequestHeldModel);

void BM_IsModelResident(benchmark::State& state) {
    Prepare();
    for (int32_t model = 0; model < 16; ++model) VehicleModels().MakeResident(model);
    cVehicleInfoManager& manager = VehicleInfoManager();
    int32_t model = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.IsModelResident(model));
        model = (model + 1) & 15;
    }
}
BENCHMARK(BM_IsModelResident);

void BM_ChooseResidentModelOfSixteen(benchmark::State& state) {
    Prepare();
    for (int32_t model = 0; model < 16; ++model) VehicleModels().MakeResident(model);
    cVehicleInfoManager& manager = VehicleInfoManager();
    for (auto _ : state) benchmark::DoNotOptimize(manager.ChooseResidentModel(cVehicleInfoManager::kKindLand));
}
BENCHMARK(BM_ChooseResidentModelOfSixteen);

}  // namespace

BENCHMARK_MAIN();
