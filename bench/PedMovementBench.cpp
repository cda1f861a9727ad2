// A ped's frame of movement on the sample city: Integrate for a crowd of
// peds walking along the pavement at the start (the swept step against the
// gathered boxes, cylinders and triangles, then the ground step), against
// the plain integration that moves the same peds by their velocity with no
// collision at all. The peds come down at 1.0 unit per second, so that no
// frame takes the shortcut of an unchanged ground probe: every frame runs
// the full swept step. 84 peds (the most the entity pools allow) must stay
// under one percent of a 30 Hz frame (333 us) and allocate nothing.
//
// The player's frame among a crowd of standing peds (which its step takes
// in as cylinders, and which it sweeps twice against) beside a walker's
// frame at the same place: the one player must stay under a tenth of a
// percent of a frame (33 us) with the crowd at its largest.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/peds/Ped.h"
#include "engine/world/CollisionWorld.h"

namespace {

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// The peds start in rows on the pavement, walking at 1.5 units per second;
// each frame starts them there again, so every frame is the same.
struct sCrowd {
    explicit sCrowd(int32_t count) {
        const sFixedVector start = City().Start();
        for (int32_t i = 0; i < count; ++i) {
            auto* ped = new cBenchPed;
            sFixedVector at{start.x + U(1.5) * (i % 10) - U(7), start.y + U(2) * (i / 10), U(5)};
            at.z = CollisionWorld().GetGroundAt(at, 0).point.z;
            starts.push_back(at);
            peds.push_back(ped);
        }
    }
    ~sCrowd() {
        for (cBenchPed* ped : peds) ped->Delete(true);
    }
    void Restart() {
        for (size_t i = 0; i < peds.size(); ++i) {
            peds[i]->SetPosition(starts[i]);
            peds[i]->SetVelocity({U(1.06), U(1.06), -U(1.0)});
        }
    }
    std::vector<cBenchPed*> peds;
    std::vector<sFixedVector> starts;
};

template <typename Step>
void RunCrowd(benchmark::State& state, Step step) {
    City();
    sCrowd crowd(static_cast<int32_t>(state.range(0)));
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        crowd.Restart();
        for (cBenchPed* ped : crowd.peds) step(*ped);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

class cBenchPlayer : public cBenchPed {
public:
    int32_t GetTypeId() const override { return 54; }
};

// One ped walking into the middle of a standing crowd; each frame starts it
// there again.
template <typename Walker>
void RunThroughCrowd(benchmark::State& state) {
    City();
    sCrowd crowd(static_cast<int32_t>(state.range(0)));
    for (size_t i = 0; i < crowd.peds.size(); ++i) crowd.peds[i]->SetPosition(crowd.starts[i]);
    auto* walker = new Walker;
    const sFixedVector start = crowd.starts[crowd.starts.size() / 2];
    const sFixedVector at{start.x + U(0.75), start.y - U(1.0), start.z};
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        walker->SetPosition(at);
        walker->SetVelocity({0, U(3.0), -U(1.0)});
        walker->Integrate(kFixedOne);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    walker->Delete(true);
}

void PlayerThroughCrowd(benchmark::State& state) { RunThroughCrowd<cBenchPlayer>(state); }

void WalkerThroughCrowd(benchmark::State& state) { RunThroughCrowd<cBenchPed>(state); }

void PedIntegrate(benchmark::State& state) {
    RunCrowd(state, [](cBenchPed& ped) { ped.Integrate(kFixedOne); });
}

void PlainIntegrate(benchmark::State& state) {
    RunCrowd(state, [](cBenchPed& ped) { ped.cSimpleMover::Integrate(kFixedOne); });
}

}  // namespace

BENCHMARK(PedIntegrate)->Arg(20)->Arg(84);
BENCHMARK(PlainIntegrate)->Arg(20)->Arg(84);
BENCHMARK(PlayerThroughCrowd)->Arg(20)->Arg(83);
BENCHMARK(WalkerThroughCrowd)->Arg(20)->Arg(83);
BENCHMARK_MAIN();
