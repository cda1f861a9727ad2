// A harbour of boats on the open sea outside the sample city's sectors,
// each under full throttle with the rudder over, through the boat's whole
// control step (engine, rudder, propeller, drag, four-corner buoyancy with
// waves, keel, heading hold) and the body's move, for 300 frames.
//
// - BM_Harbour/1 and BM_Harbour/16: the cost of one boat-frame must not
//   grow with the harbour: at 16 boats (the whole Vehicle pool) within 1.5
//   times the single boat's. The 16-boat run also reports one frame of the
//   harbour as a share of the 1/30 s frame budget (frame_budget_ratio),
//   which must stay below 0.05.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/SampleCityWorld.h"
#include "bench/VehicleModelsPackage.h"
#include "engine/core/FrameCounters.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kHarbourBoats = 16;
constexpr int32_t kFrames = 300;
constexpr int32_t kBoatModel = 10;
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
constexpr int32_t kSea = cBoat::kDefaultSeaLevel;

// A small launch: half sizes 1.0 x 3.0 x 0.5, mass 10.0, thrust about 100.0
// at the top revs of 6000.0.
void WriteLaunchHandling(uint8_t* r) {
    const auto put16 = [r](uint32_t offset, int32_t v) {
        r[offset] = static_cast<uint8_t>(v);
        r[offset + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    };
    const auto put32 = [&](uint32_t offset, int32_t v) {
        put16(offset, v & 0xFFFF);
        put16(offset + 2, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
    };
    put16(0, 2);
    put16(40, U(1));
    put16(42, U(3));
    put16(44, U(0.5));
    put16(52, U(4));
    put16(54, U(1));
    put16(56, U(1));
    put16(60, U(3));
    put16(62, 82);
    put16(64, 41);
    put16(66, U(0.5));
    put16(68, 41);
    put16(70, U(0.5));
    put16(72, U(1));
    put32(80, U(10));
    put32(84, U(1));
    put32(88, 68);
    put32(92, U(1));
    put32(96, U(60));
    put32(100, U(6));
    put32(104, U(0.5));
    put32(108, U(2));
    put32(112, U(6000));
}

class cHarbour {
public:
    cHarbour() {
        City();
        if (!VehicleModels().MakeResident(kBoatModel)) {
            std::fprintf(stderr, "the harbour's boat model did not come in\n");
            std::abort();
        }
        WriteLaunchHandling(VehicleInfoManager().Record(kBoatModel)->bytes.data());
        for (int32_t i = 0; i < kHarbourBoats; ++i) {
            cBoat* boat = cBoat::Create(kBoatModel);
            if (boat == nullptr) {
                std::fprintf(stderr, "the Vehicle pool gave no boat %d\n", i);
                std::abort();
            }
            mBoats[static_cast<size_t>(i)] = boat;
        }
    }

    // The first count boats back at their moorings, still and level.
    void Reset(int32_t count) {
        for (int32_t i = 0; i < kHarbourBoats; ++i) {
            cBoat* boat = mBoats[static_cast<size_t>(i)];
            boat->StopMoving();
            boat->SetAngularVelocity({});
            boat->SetPosition(Place(i));
            boat->SetHeading(0);
            boat->SetAwake(i < count);
        }
    }

    void Frame(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            cBoat* boat = mBoats[static_cast<size_t>(i)];
            sProcessContext context(sProcessContext::kTopSpeedIndex);
            context.throttle = kFixedOne;
            context.steering = (i & 1) != 0 ? kFixedOne / 2 : -kFixedOne / 2;
            boat->ApplyControls(context);
            boat->ApplyAccumulatedForces();
            boat->Integrate(kFixedOne);
        }
        AdvanceFrameCounter();
    }

    const cBoat& Boat(int32_t i) const { return *mBoats[static_cast<size_t>(i)]; }

private:
    // Out to sea, well clear of the city's resident sectors.
    static sFixedVector Place(int32_t i) { return {U(1500 + 20.0 * i), U(1500), kSea}; }

    std::array<cBoat*, kHarbourBoats> mBoats{};
};

cHarbour& Harbour() {
    static cHarbour harbour;
    return harbour;
}

void BM_Harbour(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    cHarbour& harbour = Harbour();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        harbour.Reset(count);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int32_t frame = 0; frame < kFrames; ++frame) harbour.Frame(count);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    if (harbour.Boat(0).GetSpeed() == 0) state.SkipWithError("the first boat never moved");
    const double frames = static_cast<double>(state.iterations()) * kFrames * count;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["ns_per_boat_frame"] = seconds * 1e9 / frames;
    if (count == kHarbourBoats) {
        state.counters["frame_budget_ratio"] =
            seconds / (static_cast<double>(state.iterations()) * kFrames) / kFrameBudgetSeconds;
    }
}
BENCHMARK(BM_Harbour)->Arg(1)->Arg(kHarbourBoats)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
