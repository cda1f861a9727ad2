// Two script libraries' frames against the bare engine work they stand on.
//
// Races: eight computer racers in two races of four lap a course of eight
// nodes, each car carried a unit a frame along the loop, so every car
// passes a node about every 28 frames (its node area, drive order, places,
// rubber-banding and spreading triggers renewed), and the controller sorts
// the places every 4 frames. The bare side carries the same cars and
// drives them node to node with a plain distance test and the same drive
// order. A racer also tracks its checkpoints, and every change of places
// renews its drive: the raced frame must cost less than three times the
// bare one and allocate nothing. Most of it is the engine's own trigger
// and event work for the racers' areas and distances, which the bare side
// does not have.
//
// Combat: a woken wave of ten combat peds runs its attack cycle on the
// player (kill orders, range triggers, dive subscriptions, 30- to 120-frame
// timers); the bare side gives ten peds the same kill order on the same
// rhythm from a loop with a plain range test. The wave's frame must cost
// less than three times the bare one and allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/library/CombatPed.h"
#include "script/library/NpcRacer.h"
#include "script/library/Racer.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kRacers = 8;
constexpr int32_t kPerRace = 4;
constexpr int32_t kNodes = 8;
constexpr int32_t kWave = 10;

class cBenchRaceCar : public cWheeledVehicle {
public:
    explicit cBenchRaceCar(const sFixedVector& at) : cWheeledVehicle(4, 0, 45) {
        SetAlive();
        SetWorldOwned(true);
        Seats().SetCount(2);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

cPlayer* MakeWorld() {
    static cBenchEntityWorldMemory memory(0);
    static cPlayer* player = [] {
        MakePlayerBenchServices();
        ResetDispatcher();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        CreatePositionPool();
        ResetPositionList();
        CreateWeaponPool();
        if (CollectivePool().Capacity() == 0) CreateCollectivePool();
        for (int32_t x = -80; x <= 80; x += 10) {
            for (int32_t y = -80; y <= 80; y += 10) SectorGrid().MakeResident(WorldToSector(x * kUnit, y * kUnit));
        }
        cPlayer* made = CreatePlayer(0);
        made->SetAlive();
        made->SetPosition({0, -70 * kUnit, 0});
        BindScriptPlayerHandles();
        return made;
    }();
    return player;
}

// A square loop of eight nodes, 60 units a side.
constexpr std::array<sFixedVector, kNodes> kCourse = {{
    {-30 * kUnit, -30 * kUnit, 0},
    {0, -30 * kUnit, 0},
    {30 * kUnit, -30 * kUnit, 0},
    {30 * kUnit, 0, 0},
    {30 * kUnit, 30 * kUnit, 0},
    {0, 30 * kUnit, 0},
    {-30 * kUnit, 30 * kUnit, 0},
    {-30 * kUnit, 0, 0},
}};
constexpr int32_t kLoopLength = 240 * kUnit;

// The point at distance along the loop.
sFixedVector OnLoop(int32_t distance) {
    distance %= kLoopLength;
    const int32_t leg = distance / (30 * kUnit);
    const int32_t into = distance % (30 * kUnit);
    const sFixedVector& a = kCourse[static_cast<size_t>(leg)];
    const sFixedVector& b = kCourse[static_cast<size_t>((leg + 1) % kNodes)];
    const auto along = [into](int32_t from, int32_t to) {
        return from + static_cast<int32_t>((int64_t{to - from} * into) / (30 * kUnit));
    };
    return {along(a.x, b.x), along(a.y, b.y), 0};
}

struct sGrid {
    std::array<cBenchRaceCar*, kRacers> cars{};
    std::array<cScriptBenchPed*, kRacers> drivers{};
    std::array<int32_t, kRacers> distance{};

    void Make() {
        for (int32_t i = 0; i < kRacers; ++i) {
            distance[static_cast<size_t>(i)] = i * 7 * kUnit;
            const sFixedVector at = OnLoop(distance[static_cast<size_t>(i)]);
            auto* car = new cBenchRaceCar(at);
            auto* driver = new cScriptBenchPed(at);
            car->Seats().Occupy(driver, 0);
            car->WarpIntoSeat(*driver, 0, 0);
            cars[static_cast<size_t>(i)] = car;
            drivers[static_cast<size_t>(i)] = driver;
        }
    }
    void Move() {
        for (int32_t i = 0; i < kRacers; ++i) {
            int32_t& d = distance[static_cast<size_t>(i)];
            d = (d + kUnit + (i % 3) * 512) % kLoopLength;
            cars[static_cast<size_t>(i)]->SetPosition(OnLoop(d));
            drivers[static_cast<size_t>(i)]->SetPosition(OnLoop(d));
            cars[static_cast<size_t>(i)]->UpdateTriggers();
            drivers[static_cast<size_t>(i)]->UpdateTriggers();
        }
    }
    void Drop() {
        for (int32_t i = 0; i < kRacers; ++i) {
            cars[static_cast<size_t>(i)]->Seats().ReleaseAll();
            drivers[static_cast<size_t>(i)]->SetVehicle(nullptr, false);
            drivers[static_cast<size_t>(i)]->AbortTasks();
        }
        for (cBenchRaceCar* car : cars) delete car;
        for (cScriptBenchPed* driver : drivers) delete driver;
    }
};

// What a computer racer's driving does in the engine, without the script
// layer: the node test and the drive order at each node.
struct sBareDriver {
    Vehicle car;
    int32_t node = 1;

    void Order() const {
        car.DriveToPositionAtHeight(kCourse[static_cast<size_t>(node)], 10 * kUnit, false, false, 0x20000221u,
                                    163840, 4096);
    }
    void Step() {
        if (!IsWithinDistance(car.GetPosition(), kCourse[static_cast<size_t>(node)], cNpcRacer::kNodeRadius)) return;
        node = (node + 1) % kNodes;
        Order();
    }
};

void ScriptFrame() {
    AdvanceScriptFrameCounter();
    DispatchEvents();
}

// range(0): 1 the racers, 0 the bare drivers.
void BM_RaceFrame(benchmark::State& state) {
    MakeWorld();
    const bool raced = state.range(0) != 0;
    sGrid grid;
    grid.Make();
    std::array<std::unique_ptr<sRace>, 2> races;
    std::array<std::unique_ptr<cNpcRacer>, kRacers> racers;
    std::array<sBareDriver, kRacers> bare;
    for (auto& race : races) {
        race = std::make_unique<sRace>();
        race->checkpoints = kCourse.data();
        race->checkpointCount = kNodes;
        race->nodes = kCourse.data();
        race->nodeCount = kNodes;
        race->laps = 1000000;
        race->referenceRacerIndex = 0;
    }
    for (int32_t i = 0; i < kRacers; ++i) {
        if (!raced) {
            bare[static_cast<size_t>(i)].car = Vehicle(grid.cars[static_cast<size_t>(i)]);
            bare[static_cast<size_t>(i)].Order();
            continue;
        }
        auto& racer = racers[static_cast<size_t>(i)];
        racer = std::make_unique<cNpcRacer>();
        racer->Join(*races[static_cast<size_t>(i / kPerRace)], Ped(grid.drivers[static_cast<size_t>(i)]), 0, false);
    }
    for (auto& race : races) PostEvent(race->onRaceStart);
    int32_t frame = 0;
    const auto step = [&] {
        grid.Move();
        if (!raced) {
            for (sBareDriver& driver : bare) driver.Step();
        } else if (frame % 4 == 0) {
            for (auto& race : races) UpdateRacePlaces(*race, true);
        }
        ScriptFrame();
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a race frame allocated");
    if (raced) {
        for (const auto& racer : racers) {
            if (racer->driving == 0) state.SkipWithError("a racer stopped driving");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRacers);
    for (auto& racer : racers) racer.reset();
    for (auto& driver : bare) driver.car.Reset();
    for (auto& race : races) race.reset();
    grid.Drop();
    ResetDispatcher();
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1);

// What the attack cycle does in the engine, without the script layer.
// The order goes again when the range test changes its answer (as the
// triggers fire on a crossing) or the rhythm is due.
struct sBareFighter {
    Ped ped;
    int32_t due = 0;
    bool wasFar = false;
    bool wasNear = false;

    void Step(const cPlayer& player, uint32_t frame, int32_t range) {
        const bool far = !IsWithinDistance(ped.GetPosition(), player.GetPosition(), range);
        const bool near = IsWithinDistance(ped.GetPosition(), player.GetPosition(), 16384);
        const bool changed = far != wasFar || near != wasNear;
        wasFar = far;
        wasNear = near;
        if (!changed && static_cast<int32_t>(frame) < due) return;
        ped.KillTarget(GetScriptPlayer(0), 0x3040000);
        due = static_cast<int32_t>(frame) + 75;
    }
};

// range(0): 1 the wave, 0 the bare loop.
void BM_CombatWaveFrame(benchmark::State& state) {
    cPlayer& player = *MakeWorld();
    player.SetPosition({0, 0, 0});
    const bool scripted = state.range(0) != 0;
    std::array<cScriptBenchPed*, kWave> peds{};
    auto wave = std::make_unique<cCombatPedManager>();
    std::array<sBareFighter, kWave> bare;
    for (int32_t i = 0; i < kWave; ++i) {
        auto* ped = new cScriptBenchPed({(i - 5) * 2 * kUnit, 15 * kUnit, 0});
        peds[static_cast<size_t>(i)] = ped;
        if (!scripted) {
            bare[static_cast<size_t>(i)].ped = Ped(ped);
            bare[static_cast<size_t>(i)].due = i * 7;
            continue;
        }
        cCombatPed& combat = wave->peds[static_cast<size_t>(i)];
        combat.ped = Ped(ped);
        combat.target = SimpleMover(&player);
        combat.flags = cCombatPed::kDefaultFlags;
    }
    if (scripted) {
        wave->count = kWave;
        wave->spawned = 1;
        wave->createdCount = kWave;
        wave->CauseReaction();
    }
    const auto step = [&] {
        for (cScriptBenchPed* ped : peds) ped->UpdateTriggers();
        if (!scripted) {
            for (sBareFighter& fighter : bare) fighter.Step(player, ScriptFrameCounter(), 15 * kUnit);
        }
        ScriptFrame();
    };
    for (int i = 0; i < 150; ++i) step();
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a wave frame allocated");
    state.SetItemsProcessed(state.iterations() * kWave);
    wave.reset();
    for (auto& fighter : bare) fighter.ped.Reset();
    for (cScriptBenchPed* ped : peds) {
        ped->AbortTasks();
        delete ped;
    }
    ResetDispatcher();
}
BENCHMARK(BM_CombatWaveFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
