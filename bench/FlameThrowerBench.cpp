// One frame of a held flame thrower as its ped runs it: the use (the sweep
// for a wall, one jet into the emitter, the search for what to set alight),
// the weapon's update (the spraying bit and the sound level), the ribbon and
// the emitter's own frame. It runs against the emitter's frame alone with
// the same jet, the part that a flame-throwing vehicle pays too. The weapon
// adds a sphere sweep against the world's boxes, the cone's sector gather
// with nobody to light and its arc tangent, two sounds and the ribbon; the
// emitter updates its twenty blims and emits with three random numbers and
// two square roots. The weapon's frame must stay within 3x the emitter's,
// and make no allocation.
//
// The ribbon alone is what the render step adds every frame the trigger is
// held: it must cost less than a plain emitter of the jet's size doing the
// base update and emission, the least any effect pays a frame. It passes
// the wobble down (one random number), follows the heading (one arc
// tangent; a sine and cosine only while a sharp turn blends) and builds
// five sections with twenty multiplies; the plain emitter steps twenty
// blims.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/ParticleBenchWorld.h"
#include "engine/ai/AITaskPool.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/FlameThrower.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/FireEmitters.h"

namespace {

constexpr int32_t kMiddle = kParticleBenchMiddle;
constexpr int32_t kFlameThrower = 16;

class cBenchPed final : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Pools, particle memory, one resident sector and a ped in the middle of
// it holding a flame thrower; made once per program.
class cBenchWorld {
public:
    cBenchWorld() {
        MakeParticleBenchWorld(300);
        CreateCameraPool();
        CreateWeaponPool();
        AITaskPool().Init();
        SoundManager().Reset();
        ped = new cBenchPed;
        ped->SetPosition({kMiddle, kMiddle, 0});
        ped->SetHeading(0);
        ped->SetAlive();
        ped->SetEnabled(true);
        cWeaponInventory& weapons = ped->GetWeaponInventory();
        weapons.GiveWeapon(kFlameThrower, -1, true);
        weapons.SelectWeapon(kFlameThrower);
        flamer = dynamic_cast<cFlameThrower*>(weapons.GetGroupWeapon(cWeaponInventory::kMainGroup));
        ped->GetWeaponControl().held = 1;
    }

    cBenchPed* ped = nullptr;
    cFlameThrower* flamer = nullptr;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

void BM_FlameThrowerWeaponFrame(benchmark::State& state) {
    cBenchWorld& world = World();
    if (world.flamer == nullptr) {
        state.SkipWithError("no flame thrower");
        return;
    }
    cBenchPed& ped = *world.ped;
    cFlameThrower& flamer = *world.flamer;
    sWeaponControl& control = ped.GetWeaponControl();
    // The first jet makes the emitter; the frames that follow reuse it.
    flamer.Use(ped, ped.GetWeaponInventory(), control);
    uint32_t frame = 0;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        // A sharp turn now and then, blended over the frames after it.
        if ((++frame & 63) == 0) ped.SetHeading(static_cast<int32_t>(frame * 40));
        flamer.Use(ped, ped.GetWeaponInventory(), control);
        flamer.Update(ped);
        flamer.DrawEffect(ped);
        if (cParticleEmitterFlameThrower* emitter = flamer.GetEmitter()) emitter->Process();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    if (const cParticleEmitterFlameThrower* emitter = flamer.GetEmitter()) state.counters["blims"] = emitter->LiveCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlameThrowerWeaponFrame);

void BM_FlameJetEmitterFrame(benchmark::State& state) {
    cBenchWorld& world = World();
    auto* jet = new cParticleEmitterFlameThrower(*world.ped);
    const sFixedVector direction{0, kFixedOne, 0};
    const sFixedVector nozzle{0, 14336, -kFixedOne};
    const sFixedVector reach{0, 10 * kFixedOne, 0};
    for (auto _ : state) {
        jet->SetPosition({kMiddle, kMiddle, 2 * kFixedOne});
        jet->EmitJet(direction, nozzle, kFixedOne, false, reach);
        jet->Process();
        benchmark::ClobberMemory();
    }
    state.counters["blims"] = jet->LiveCount();
    state.SetItemsProcessed(state.iterations());
    jet->Delete(true);
}
BENCHMARK(BM_FlameJetEmitterFrame);

void BM_FlameRibbonFrame(benchmark::State& state) {
    cBenchWorld& world = World();
    if (world.flamer == nullptr) {
        state.SkipWithError("no flame thrower");
        return;
    }
    cBenchPed& ped = *world.ped;
    cFlameThrower& flamer = *world.flamer;
    uint32_t frame = 0;
    const uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        // A sharp turn now and then, blended over the frames after it.
        if ((++frame & 63) == 0) ped.SetHeading(static_cast<int32_t>(frame * 40));
        flamer.DrawEffect(ped);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlameRibbonFrame);

void BM_PlainEmitterFrameOfTheJetsSize(benchmark::State& state) {
    World();
    RunPlainEmitterOfTheJetsSize(state, {kMiddle, kMiddle, 0});
}
BENCHMARK(BM_PlainEmitterFrameOfTheJetsSize);

}  // namespace

BENCHMARK_MAIN();
