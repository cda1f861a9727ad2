// Player 0's population spawner and road context on the sample city, the
// player on foot at the first start with the city's population zones set
// up from its plan and the sample population table loaded. Each frame runs
// the road context's step and the spawner's update, as the player's
// process does:
//
// - frames on which neither job is due: counting the peds and vehicles
//   around the player and working out the targets and periods;
// - frames with the ped job due: the same and one random ped picked from
//   the zone's mix, placed on the ped network and given its wander task
//   (the ped is taken away again outside the timing);
// - frames with the vehicle job due: the same and the vehicle mix with its
//   category pick, handed to the traffic.
//
// The not-due frames must stay well below the due ones.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "bench/SampleCityWorld.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Zones.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationMix.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/Weapons.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/PedInfoWriter.h"
#include "tools/sampledata/PopulationInfoWriter.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "population bench: %s\n", what.c_str());
    std::abort();
}

// The info zones of the plan with their records: ordinary civilians and a
// few police, the rows and densities the plan gives each half.
void SetUpPopulationZones() {
    std::string text, error;
    cCityPlan plan;
    std::vector<uint8_t> zones;
    if (!ReadTextFile(MVK_SAMPLE_PLAN, text, &error) || !ParseCityPlan(text, plan, &error) ||
        !EncodeCityZones(plan, eZoneKind::kInfo, zones, &error) || !PopulationZones().LoadFromBytes(zones)) {
        Fail(error);
    }
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind != eZoneKind::kInfo) continue;
        for (const eZonePeriod period : {ZONE_PERIOD_DAY, ZONE_PERIOD_NIGHT}) {
            const sCityZonePopulation& half = period == ZONE_PERIOD_DAY ? zone.day : zone.night;
            sCategoryMix mix;
            mix.SetCount(kCivilianCategory, 10);
            mix.SetCount(kPoliceCategory, 1);
            const auto* weights = reinterpret_cast<const uint8_t*>(mix.words.data());
            PopulationZones().SetByName(zone.name, period,
                                        {std::span<const uint8_t, 20>(weights, 20), half.civilianRow, half.vehicleRow,
                                         half.pedDensity, half.vehicleDensity, 0, 0});
        }
    }
}

void LoadTables() {
    std::string peds, population, error, reason;
    std::vector<uint8_t> pedInfo, popInfo;
    if (!ReadTextFile(MVK_SAMPLE_PEDINFO, peds, &error) || !ConvertPedInfoText(peds, pedInfo, &error) ||
        !ReadTextFile(MVK_SAMPLE_POPINFO, population, &error) ||
        !ConvertPopulationInfoText(population, popInfo, &error)) {
        Fail(error);
    }
    if (!PedInfo().Build(pedInfo, &reason) || !PopulationInfo().Build(popInfo, &reason)) Fail(reason);
}

class cSpawnerWorld {
public:
    cSpawnerWorld() {
        City();
        MakePlayerBenchServices();
        static const bool made = [] {
            // Police are made armed: their weapons come from the pool.
            if (WeaponPool().Capacity() == 0) CreateWeaponPool();
            InitPopulationLists();
            LoadTables();
            SetUpPopulationZones();
            return true;
        }();
        (void)made;
        mPlayer = CreatePlayer(0);
        if (mPlayer == nullptr) Fail("no player");
        mPlayer->SetPosition(City().Start());
        mPlayer->SetAlive();
        // Two whole passes of the road context, so that its lists are full.
        for (int32_t frame = 0; frame < 2 * 32; ++frame) RunFrame(false, false);
        if (mPlayer->RoadContext().List(cPlayerRoadContext::kPedList).count == 0) Fail("no ped links listed");
        // The warm-up's own peds go again: every measured frame starts alike.
        ClearPeds();
        // The frames of a 64-frame window on which neither job is due, and
        // those on which only the ped or only the vehicle job is.
        const uint32_t base = FrameCounter() & ~63u;
        for (uint32_t f = base + 64; f < base + 128; ++f) {
            SetFrameCounter(f);
            const bool ped = IsFrameSlotDue(Spawner().pedJob);
            const bool vehicle = IsFrameSlotDue(Spawner().vehicleJob);
            if (!ped && !vehicle) mIdleFrames.push_back(f);
            if (ped && !vehicle) mPedFrames.push_back(f);
            if (vehicle) mVehicleFrames.push_back(f);
        }
        if (mIdleFrames.empty() || mVehicleFrames.empty()) Fail("no frames of a kind");
    }
    ~cSpawnerWorld() {
        ClearPeds();
        DestroyPlayers();
    }

    sPopulationSpawner& Spawner() { return mPlayer->Spawner(); }
    void RunFrame(bool forcePeds, bool forceVehicles) {
        SetFrameCounter(FrameCounter() + 1);
        mPlayer->RoadContext().Update(*mPlayer);
        Spawner().Update(forcePeds, forceVehicles);
    }
    void RunFrameAt(uint32_t frame, bool forcePeds, bool forceVehicles) {
        SetFrameCounter(frame);
        mPlayer->RoadContext().Update(*mPlayer);
        Spawner().Update(forcePeds, forceVehicles);
    }
    // Every random ped made so far goes again.
    void ClearPeds() {
        while (RemoveLowestScoredPed(RandomPedList(), false)) {
        }
    }
    const std::vector<uint32_t>& IdleFrames() const { return mIdleFrames; }
    const std::vector<uint32_t>& PedFrames() const { return mPedFrames; }
    const std::vector<uint32_t>& VehicleFrames() const { return mVehicleFrames; }

private:
    cPlayer* mPlayer = nullptr;
    std::vector<uint32_t> mIdleFrames;
    std::vector<uint32_t> mPedFrames;
    std::vector<uint32_t> mVehicleFrames;
};

void BM_SpawnerFrameNoJobDue(benchmark::State& state) {
    cSpawnerWorld world;
    size_t i = 0;
    for (auto _ : state) {
        world.RunFrameAt(world.IdleFrames()[i], false, false);
        i = (i + 1) % world.IdleFrames().size();
        benchmark::ClobberMemory();
    }
    if (RandomPedList().Count() != 0) state.SkipWithError("a frame with no job due spawned a ped");
}
BENCHMARK(BM_SpawnerFrameNoJobDue);

void BM_SpawnerFramePedJobDue(benchmark::State& state) {
    cSpawnerWorld world;
    // The ped job's own frames when it has some in the window; else the
    // idle ones with the job forced, which runs the same step.
    const bool own = !world.PedFrames().empty();
    const std::vector<uint32_t>& frames = own ? world.PedFrames() : world.IdleFrames();
    size_t i = 0;
    int64_t spawned = 0;
    for (auto _ : state) {
        world.RunFrameAt(frames[i], !own, false);
        i = (i + 1) % frames.size();
        benchmark::ClobberMemory();
        state.PauseTiming();
        spawned += RandomPedList().Count();
        world.ClearPeds();
        state.ResumeTiming();
    }
    if (spawned == 0) state.SkipWithError("the ped job spawned nobody");
    state.counters["peds per frame"] = static_cast<double>(spawned) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnerFramePedJobDue);

void BM_SpawnerFrameVehicleJobDue(benchmark::State& state) {
    cSpawnerWorld world;
    size_t i = 0;
    for (auto _ : state) {
        world.RunFrameAt(world.VehicleFrames()[i], false, false);
        i = (i + 1) % world.VehicleFrames().size();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpawnerFrameVehicleJobDue);

}  // namespace

BENCHMARK_MAIN();
