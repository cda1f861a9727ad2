// The gates' and the routes' per-frame work, two dozen gates and three
// dozen routes, against the bare engine calls that work makes.
//
// Gates: the player walks into the gates' front areas and away again every
// 45 frames, so each gate slides open a step a frame, stays open, and
// slides shut with its path tested. The bare side moves the same props
// with the same area tests, path test and position calls from a plain
// loop. Routes: walkers whose points all lie inside their circles pass a
// point every frame (the worst case: a new arrival circle, the death and
// arrival watch, a wait, every frame); the bare side makes the same circle
// and containment test for each walker. The scripted frame must cost less
// than twice the bare one, and allocate nothing.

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
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "script/library/Gate.h"
#include "script/library/Route.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

constexpr int32_t kCount = 36;
// Two dozen gates: they all see the player come in the same frame, and the
// game posts at most 32 events a frame.
constexpr int32_t kGateCount = 24;
constexpr int32_t kUnit = 4096;
constexpr int32_t kGateClass = 7;
constexpr int32_t kCycleFrames = 45;
constexpr sFixedVector kClosed{0, 10 * kUnit, 0};
constexpr sFixedVector kOpen{10 * kUnit + 1229, 10 * kUnit, 0};
constexpr sFixedVector kStep{-kUnit, 0, 0};
constexpr sFixedVector kInFront{0, 15 * kUnit, 0};
constexpr sFixedVector kAway{0, -40 * kUnit, 0};

using cBenchPed = cScriptBenchPed;

cPlayer* MakeWorld() {
    static cBenchEntityWorldMemory memory(0);
    static proptest::cScopedPropData props{kGateClass + 1};
    static cPlayer* player = [] {
        MakePlayerBenchServices();
        ResetDispatcher();
        // The game's pool holds 32 area triggers; two dozen armed gates
        // want two each, and a gate that cannot arm would not be measured.
        AreaCallbackPool().Create("AreaCallbacks", 4 * kGateCount, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        CreatePositionPool();
        ResetPositionList();
        CreateWeaponPool();
        for (int32_t x = -60; x <= 60; x += 10) {
            for (int32_t y = -60; y <= 60; y += 10) SectorGrid().MakeResident(WorldToSector(x * kUnit, y * kUnit));
        }
        cPlayer* made = CreatePlayer(0);
        made->SetAlive();
        BindScriptPlayerHandles();
        return made;
    }();
    return player;
}

// The player's position in the cycle, his triggers, then the script frame.
void GateFrame(cPlayer& player, int32_t frame) {
    player.SetPosition((frame / kCycleFrames) % 2 == 0 ? kInFront : kAway);
    player.UpdateTriggers();
    AdvanceScriptFrameCounter();
    DispatchEvents();
}

bool Farther(const sFixedVector& a, const sFixedVector& b) {
    return DistanceSquared(a, b) > int64_t{kUnit / 2} * (kUnit / 2);
}

// What one gate's frame does in the engine, without the script layer.
struct sBareGate {
    DynamicProp prop;
    Area front;
    Area back;
    Area path;

    void Make() {
        prop.Assign(creation::CreateDynamicProp(kGateClass, 0));
        prop.SetPosition(kClosed, 0, 0);
        front.SetCentreSize(prop.GetOffsetPosition({0, 5 * kUnit, 0}), {49150, 49150, kUnit});
        back.SetCentreSize(prop.GetOffsetPosition({0, -47104, 0}), {49150, 49150, kUnit});
        path.MakeRound(kClosed, kUnit, 0, true);
    }
    void Step(const cEntity* player) {
        const sFixedVector at = prop.GetPosition();
        if (front.ContainsEntity(player, kUnit) || back.ContainsEntity(player, kUnit)) {
            if (Farther(at, kOpen)) prop.SetPosition(Sub(at, kStep), 0, 0);
            return;
        }
        // Shut and nobody near: the script gate waits on its areas then.
        if (!Farther(at, kClosed)) return;
        path.SetPosition(Add(at, {(kClosed.x - kOpen.x) / 2, 0, 0}));
        if (path.IsOccupied(sOccupiedKinds{false, true, false, false, true})) return;
        prop.SetPosition(Add(at, kStep), 0, 0);
    }
};

// range(0): 1 the gates' scripts, 0 the bare calls.
void BM_GatesOpeningAndClosing(benchmark::State& state) {
    cPlayer& player = *MakeWorld();
    const bool scripted = state.range(0) != 0;
    std::array<std::unique_ptr<cGate>, kGateCount> gates;
    std::array<sBareGate, kGateCount> bare;
    for (int32_t i = 0; i < kGateCount; ++i) {
        if (!scripted) {
            bare[static_cast<size_t>(i)].Make();
            continue;
        }
        auto& gate = gates[static_cast<size_t>(i)];
        gate = std::make_unique<cGate>();
        gate->Define({kGateClass, 0, kClosed, kOpen, kStep, false, false});
        gate->SetState(MVK_SCRIPT_FN(cGate::Init));
    }
    int32_t frame = 0;
    auto step = [&] {
        GateFrame(player, frame++);
        if (!scripted) {
            for (sBareGate& gate : bare) gate.Step(&player);
        }
    };
    auto at = [&](size_t i) {
        return scripted ? gates[i]->prop.GetPosition() : bare[i].prop.GetPosition();
    };
    // A whole cycle first, so every state has run once; every gate must
    // have opened and shut again in it.
    std::array<bool, kGateCount> opened{};
    for (; frame < 2 * kCycleFrames;) {
        step();
        for (size_t i = 0; i < opened.size(); ++i) opened[i] = opened[i] || !Farther(at(i), kOpen);
    }
    for (size_t i = 0; i < opened.size(); ++i) {
        if (!opened[i] || Farther(at(i), kClosed)) state.SkipWithError("the gates did not cycle");
    }
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations() * kGateCount);
    for (auto& gate : gates) {
        if (gate) gate->SetMode(cGate::kRemoved);
    }
    gates = {};
    for (sBareGate& gate : bare) {
        if (gate.prop.IsValid()) gate.prop.Delete(0);
    }
    ProcessLists().RunDeferredDeletes();
}
BENCHMARK(BM_GatesOpeningAndClosing)->ArgName("scripted")->Arg(0)->Arg(1);

constexpr std::array<sFixedVector, 3> kTogether{{{20 * kUnit, 0, 0}, {20 * kUnit + 2048, 0, 0}, {21 * kUnit, 0, 0}}};

// range(0): 1 the routes' scripts, 0 the bare calls.
void BM_RoutesPassingAPointEveryFrame(benchmark::State& state) {
    cPlayer& player = *MakeWorld();
    player.SetPosition(kAway);
    const bool scripted = state.range(0) != 0;
    std::array<std::unique_ptr<cRoute>, kCount> routes;
    std::array<Area, kCount> circles;
    std::array<cBenchPed*, kCount> walkers{};
    std::array<int32_t, kCount> current{};
    for (int32_t i = 0; i < kCount; ++i) {
        walkers[static_cast<size_t>(i)] = new cBenchPed(kTogether[1]);
        if (!scripted) continue;
        auto& route = routes[static_cast<size_t>(i)];
        route = std::make_unique<cRoute>();
        route->onFoot = 1;
        route->ped = Ped(walkers[static_cast<size_t>(i)]);
        route->points = kTogether.data();
        route->pointCount = static_cast<int32_t>(kTogether.size());
        route->arrivalRadius = 2 * kUnit;
        route->waitAtPoints = 0;
        route->loop = 1;
        route->direction = 1;
        route->running = 1;
        route->SetState(MVK_SCRIPT_FN(cRoute::Update));
    }
    auto step = [&] {
        AdvanceScriptFrameCounter();
        DispatchEvents();
        if (scripted) return;
        for (size_t i = 0; i < walkers.size(); ++i) {
            int32_t& point = current[i];
            point = (point + 1) % static_cast<int32_t>(kTogether.size());
            circles[i].SetCentreRadius(kTogether[static_cast<size_t>(point)], 2 * kUnit);
            circles[i].SetDisplayFlag(0);
            benchmark::DoNotOptimize(circles[i].ContainsEntity(walkers[i], kUnit));
        }
    };
    for (int32_t frame = 0; frame < 30; ++frame) step();
    if (scripted && routes[0]->ended != 0) state.SkipWithError("the routes ended");
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations() * kCount);
    routes = {};
    circles = {};
    ProcessLists().ClearProcessLists();
    ProcessLists().RunDeferredDeletes();
}
BENCHMARK(BM_RoutesPassingAPointEveryFrame)->ArgName("scripted")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
