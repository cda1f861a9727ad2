// A full vehicle pool (16 vehicles) near the player at night: the process
// and late steps of every vehicle in one frame, smoking and steaming at 60
// health, half of them scraping along on their roofs. On screen they make
// their smoke, steam and sparks; off screen they must skip all of that
// particle work and cost far less. The third case is the same frame of
// healthy vehicles, the frame the traffic pays most of the time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "bench/ParticleBenchWorld.h"
#include "bench/WorldMemory.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ParticleManager.h"

namespace {

constexpr int32_t kPoolVehicles = 16;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }
// Smoking, with a steam puff from a front corner about one frame in three.
constexpr uint8_t kSmokingHealth = 60;
// Below the full health that would restore the body parts every frame.
constexpr uint8_t kHealthyHealth = 254;
constexpr int16_t kOnItsRoof[9] = {4096, 0, 0, 0, -4096, 0, 0, 0, -4096};

class cBenchVehicle : public cVehicle {
public:
    cBenchVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

class cVehiclePool {
public:
    explicit cVehiclePool(bool damaged) {
        static const bool made = [] {
            MakeParticleBenchWorld(512);
            MakePlayerBenchServices();
            return true;
        }();
        (void)made;
        const sFixedVector middle{kParticleBenchMiddle, kParticleBenchMiddle, 0};
        if (cPlayer* player = CreatePlayer(0)) player->SetPosition(middle);
        sParticleManager::SetUp(ParticleManagerRecord(0), middle, 0);
        TimeCycle().Reset(0, 22 * cTimeCycle::kHour);
        for (int32_t i = 0; i < kPoolVehicles; ++i) {
            auto* vehicle = new cBenchVehicle;
            vehicle->SetAlive();
            vehicle->SetLampKind(1);
            vehicle->SetPosition({middle.x + U(i % 4) * 6, middle.y + U(i / 4) * 6, 0});
            vehicle->SetVelocity({U(3.5), 0, 0});
            if (damaged && (i & 1) != 0) {
                sFixedMatrix matrix = vehicle->GetMatrix();
                std::copy(std::begin(kOnItsRoof), std::end(kOnItsRoof), std::begin(matrix.m));
                vehicle->SetMatrix(matrix);
            }
            mVehicles[static_cast<size_t>(i)] = vehicle;
        }
        mHealth = damaged ? kSmokingHealth : kHealthyHealth;
    }
    ~cVehiclePool() {
        for (cBenchVehicle* vehicle : mVehicles) delete vehicle;
        sParticleManager::Release(ParticleManagerRecord(0));
        ProcessLists().ClearProcessLists();
        DestroyPlayers();
    }
    cVehiclePool(const cVehiclePool&) = delete;
    cVehiclePool& operator=(const cVehiclePool&) = delete;

    // One frame of every vehicle; the health is held where it started.
    void Frame(bool onScreen) {
        for (cBenchVehicle* vehicle : mVehicles) {
            vehicle->SetHealth(mHealth);
            vehicle->SetOnScreen(onScreen);
            vehicle->Process();
            vehicle->LateProcess();
        }
        AdvanceFrameCounter();
    }
    bool AllKept() const {
        return std::none_of(mVehicles.begin(), mVehicles.end(), [](const cBenchVehicle* v) { return v->IsDying(); });
    }

private:
    std::array<cBenchVehicle*, kPoolVehicles> mVehicles{};
    uint8_t mHealth = cVehicle::kFullHealth;
};

void RunFrames(benchmark::State& state, bool damaged, bool onScreen) {
    cVehiclePool pool(damaged);
    for (auto _ : state) {
        pool.Frame(onScreen);
        benchmark::ClobberMemory();
    }
    if (!pool.AllKept()) state.SkipWithError("a vehicle left the world");
    state.SetItemsProcessed(state.iterations() * kPoolVehicles);
}

void BM_DamagedVehiclesOnScreen(benchmark::State& state) { RunFrames(state, true, true); }
BENCHMARK(BM_DamagedVehiclesOnScreen);

void BM_DamagedVehiclesOffScreen(benchmark::State& state) { RunFrames(state, true, false); }
BENCHMARK(BM_DamagedVehiclesOffScreen);

void BM_HealthyVehiclesOnScreen(benchmark::State& state) { RunFrames(state, false, true); }
BENCHMARK(BM_HealthyVehiclesOnScreen);

}  // namespace

BENCHMARK_MAIN();
