// A full ped pool (20 peds) walking the sample city: the ped's processed
// frame (tasks, speed, fatigue, weapons, removal checks) for all of them,
// against the entity's bare process step for the same peds - the part of
// the frame that every entity pays anyway.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/SampleCityWorld.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kPoolPeds = 20;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    void BareProcess() { cSimpleMover::Process(); }
};

class cPedPool {
public:
    cPedPool() {
        City();
        MakePlayerBenchServices();
        const sFixedVector start = City().Start();
        if (cPlayer* player = CreatePlayer(0)) player->SetPosition(start);
        for (int32_t i = 0; i < kPoolPeds; ++i) {
            auto* ped = new cBenchPed;
            ped->SetAlive();
            ped->SetPosition({start.x + U(i % 5), start.y + U(i / 5), start.z});
            mPeds[static_cast<size_t>(i)] = ped;
        }
    }
    ~cPedPool() {
        for (cBenchPed* ped : mPeds) delete ped;
        DestroyPlayers();
    }
    std::array<cBenchPed*, kPoolPeds>& Peds() { return mPeds; }

private:
    std::array<cBenchPed*, kPoolPeds> mPeds{};
};

void BM_PedProcess(benchmark::State& state) {
    cPedPool pool;
    for (auto _ : state) {
        for (cBenchPed* ped : pool.Peds()) ped->Process();
        benchmark::ClobberMemory();
    }
    for (cBenchPed* ped : pool.Peds()) {
        if (ped->IsDying()) state.SkipWithError("a ped left the world");
    }
    state.SetItemsProcessed(state.iterations() * kPoolPeds);
}
BENCHMARK(BM_PedProcess);

void BM_EntityProcessOnly(benchmark::State& state) {
    cPedPool pool;
    for (auto _ : state) {
        for (cBenchPed* ped : pool.Peds()) ped->BareProcess();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoolPeds);
}
BENCHMARK(BM_EntityProcessOnly);

}  // namespace

BENCHMARK_MAIN();
