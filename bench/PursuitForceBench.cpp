// A frame of script time with a pretend-cop force at its full four cars,
// each chasing with its two officers in range (every unit re-tests the
// player's car every other frame, the force tests its stand-down every fifth,
// the officers' death and range triggers wait), against a bare loop that
// does the same tests by hand on the same cars and peds. The units poll
// only through frame timers, each firing a member and arming the next: a
// car's share of the frame must stay under 100 ns over the bare loop, and
// the frame must allocate nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ScriptBenchWorld.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Weapons.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kCars = cPretendCopForce::kCarCount;
constexpr sFixedVector kSafePoint{0, 200 * kUnit, 0};

class cBenchCar : public cVehicle {
public:
    explicit cBenchCar(const sFixedVector& at) : cVehicle(4, 0, 47) {
        SetAlive();
        Seats().SetCount(4);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

cPlayer* MakeWorld() {
    static cPlayer* player = [] {
        MakeScriptBenchWorld(40);
        CreatePositionPool();
        ResetPositionList();
        CreateWeaponPool();
        cPlayer* made = CreatePlayer(0);
        made->SetAlive();
        made->SetPosition({0, 0, 0});
        BindScriptPlayerHandles();
        return made;
    }();
    return player;
}

// Four cars with two officers each, near the player.
class cChase {
public:
    explicit cChase(bool scripted) {
        MakeWorld();
        for (int32_t i = 0; i < kCars; ++i) {
            const sFixedVector at{(i - 2) * 10 * kUnit, 20 * kUnit, 0};
            mCars[static_cast<size_t>(i)] = new cBenchCar(at);
            for (int32_t k = 0; k < 2; ++k) mPeds[static_cast<size_t>(2 * i + k)] = new cScriptBenchPed(at);
        }
        if (!scripted) return;
        mForce = std::make_unique<cPretendCopForce>();
        for (int32_t i = 0; i < kCars; ++i) {
            cPretendCopCar& unit = mForce->cars[static_cast<size_t>(i)];
            unit.vehicle.AssignFromEngine(mCars[static_cast<size_t>(i)]);
            for (int32_t k = 0; k < 2; ++k) {
                cPretendCop& cop = k == 0 ? unit.driverCop : unit.secondCop;
                cop.ped.AssignFromEngine(mPeds[static_cast<size_t>(2 * i + k)]);
                cop.inRange = 1;
                cop.OnEnterState();
            }
            unit.SetState(MVK_SCRIPT_FN(cPretendCopCar::State_Null));
        }
        mForce->standDownAtPoint = 1;
        mForce->standDownPoint = kSafePoint;
        mForce->SetState(MVK_SCRIPT_FN(cPretendCopForce::Update));
    }
    ~cChase() {
        if (mForce != nullptr) {
            for (cPretendCopCar& unit : mForce->cars) {
                unit.ClearCallbacks();
                unit.driverCop.ClearCallbacks();
                unit.secondCop.ClearCallbacks();
                unit.driverCop.ped.Reset();
                unit.secondCop.ped.Reset();
                unit.vehicle.Reset();
            }
            mForce->ClearCallbacks();
            mForce.reset();
        }
        for (cScriptBenchPed* ped : mPeds) delete ped;
        for (cBenchCar* car : mCars) delete car;
    }

    // The tests the units and the force make, written out.
    int32_t BareFrame(const cPlayer& player, uint32_t frame) const {
        int32_t hits = 0;
        if (frame % 2 == 0) {
            for (const cBenchCar* car : mCars) hits += player.GetVehicle() == car ? 1 : 0;
        }
        if (frame % 5 == 0) {
            Area area;
            area.SetCentreRadius(player.GetPosition(), 327680);
            hits += area.IsPointInside(kSafePoint, kUnit) ? 1 : 0;
        }
        return hits;
    }

private:
    std::array<cBenchCar*, kCars> mCars{};
    std::array<cScriptBenchPed*, 2 * kCars> mPeds{};
    std::unique_ptr<cPretendCopForce> mForce;
};

// range(0): 1 the force's units, 0 the bare loop.
void BM_PursuitForceFrame(benchmark::State& state) {
    cPlayer& player = *MakeWorld();
    const bool scripted = state.range(0) != 0;
    cChase chase(scripted);
    for (int i = 0; i < 20; ++i) {
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    const uint64_t allocations = AllocationCount();
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        AdvanceScriptFrameCounter();
        DispatchEvents();
        if (!scripted) benchmark::DoNotOptimize(chase.BareFrame(player, frame));
        benchmark::ClobberMemory();
    }
    if (AllocationCount() != allocations) state.SkipWithError("a frame allocated");
    state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_PursuitForceFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
