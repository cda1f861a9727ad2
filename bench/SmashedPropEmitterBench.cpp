// The frames of a smash: each kind of smashed-prop emitter made, its pieces
// thrown and then moved for the first kFrames frames of their lives (the
// garbage behind a prop moving fast enough to keep shedding), then
// removed. Each runs against a plain emitter of the same size and scale
// filled to capacity by the base emission and moved for as many frames,
// the part every emitter pays anyway. A piece is thrown with up to nine
// random numbers and a daylight or fog colour where the base copies its
// template, and moves with a fall, a floor and a drag where the base only
// steps: spread over the frames, each kind must stay within 3x the plain
// frame of its size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "bench/ParticleBenchWorld.h"
#include "engine/core/ProcessLists.h"
#include "engine/world/SimpleMover.h"
#include "engine/world/SmashedPropEmitters.h"

namespace {

constexpr int32_t kMiddle = kParticleBenchMiddle;
constexpr int32_t kFrames = 16;
const sFixedVector kAt{kMiddle, kMiddle, 0};

// A prop rolling away at 3.0 units a second; it is never processed.
class cBenchProp final : public cSimpleMover {
public:
    cBenchProp() : cSimpleMover(1, 0) {}
    int32_t GetTypeId() const override { return 35; }
    void Render(const cBaseCam&) override {}
};

// A living owner for the splat.
class cBenchOwner final : public cEntity {
public:
    cBenchOwner() : cEntity(2, 0) {}
    int32_t GetTypeId() const override { return 57; }
    void Render(const cBaseCam&) override {}
};

struct sBenchWorld {
    sBenchWorld() {
        MakeParticleBenchWorld(64);
        prop = new cBenchProp;
        prop->SetPosition(kAt);
        prop->SetVelocity({0, 3 * kFixedOne, 0});
        owner = new cBenchOwner;
        owner->SetPosition(kAt);
        owner->SetAlive();
    }
    cBenchProp* prop;
    cBenchOwner* owner;
};

sBenchWorld& World() {
    static sBenchWorld world;
    return world;
}

// An emitter that emptied early has already queued itself for deletion.
void Remove(cParticleEmitterBase* emitter) {
    if (emitter->IsDying()) {
        ProcessLists().RunDeferredDeletes();
    } else {
        emitter->Delete(true);
    }
}

void RunSmashes(benchmark::State& state, const std::function<cParticleEmitterBase*()>& make) {
    World();
    int64_t blims = 0;
    for (auto _ : state) {
        cParticleEmitterBase* emitter = make();
        if (emitter == nullptr) {
            state.SkipWithError("no emitter");
            return;
        }
        for (int32_t frame = 0; frame < kFrames && !emitter->IsDying(); ++frame) emitter->Process();
        blims += emitter->LiveCount();
        Remove(emitter);
        benchmark::ClobberMemory();
    }
    state.counters["blims"] = benchmark::Counter(static_cast<double>(blims), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_SmashFrames(benchmark::State& state, std::function<cParticleEmitterBase*()> make) {
    RunSmashes(state, make);
}

void BM_PlainFrames(benchmark::State& state, uint8_t capacity, int32_t scale) {
    RunSmashes(state, [=] {
        auto* plain = new cParticleEmitterBase(kAt, capacity, scale);
        for (int32_t i = 0; i < capacity; ++i) plain->Emit();
        SetDestroyWhenEmpty(plain);
        return plain;
    });
}

constexpr int32_t kPropScale = cParticleEmitterProp::kScale;

BENCHMARK_CAPTURE(BM_SmashFrames, Wood, [] {
    return static_cast<cParticleEmitterBase*>(
        new cParticleEmitterSmashedWood(kAt, 200, -100, 0x3000, 160, 110, 60, 0x01204080));
});
BENCHMARK_CAPTURE(BM_PlainFrames, WoodSize, cParticleEmitterSmashedWood::kCapacity, kPropScale);

BENCHMARK_CAPTURE(BM_SmashFrames, Garbage, [] {
    return static_cast<cParticleEmitterBase*>(new cParticleEmitterGarbage(kAt, 600, World().prop));
});
BENCHMARK_CAPTURE(BM_PlainFrames, GarbageSize, cParticleEmitterGarbage::kCapacityWithProp, kPropScale);

BENCHMARK_CAPTURE(BM_SmashFrames, Glass,
                  [] { return static_cast<cParticleEmitterBase*>(new cParticleEmitterSmashedGlass(kAt)); });
BENCHMARK_CAPTURE(BM_PlainFrames, GlassSize, cParticleEmitterSmashedGlass::kCapacity, kPropScale);

BENCHMARK_CAPTURE(BM_SmashFrames, Paper, [] {
    return static_cast<cParticleEmitterBase*>(new cParticleEmitterPaper(kAt, 12, 400, 250, 250, 240, 0x01C0C0C0));
});
BENCHMARK_CAPTURE(BM_PlainFrames, PaperSize, 12, kPropScale);

BENCHMARK_CAPTURE(BM_SmashFrames, BillBoard, [] {
    return static_cast<cParticleEmitterBase*>(
        new cParticleEmitterSmashedBillBoard(kAt, {kFixedOne, kFixedOne, 0}, 8192));
});
BENCHMARK_CAPTURE(BM_PlainFrames, BillBoardSize, cParticleEmitterSmashedBillBoard::kCapacity, kPropScale);

BENCHMARK_CAPTURE(BM_SmashFrames, Slats, [] {
    return static_cast<cParticleEmitterBase*>(new cParticleEmitterSmashedSlats(
        {kAt.x, kAt.y, 2 * kFixedOne}, {kFixedOne, 4 * kFixedOne, 0}, {kAt.x - 2 * kFixedOne, kAt.y, 2 * kFixedOne},
        {kAt.x + 2 * kFixedOne, kAt.y, 2 * kFixedOne}, 140, 100, 60, 0x01305070));
});
BENCHMARK_CAPTURE(BM_PlainFrames, SlatsSize, cParticleEmitterSmashedSlats::kCapacity,
                  cParticleEmitterSmashedSlats::kScale);

BENCHMARK_CAPTURE(BM_SmashFrames, Splat, [] {
    return static_cast<cParticleEmitterBase*>(new cParticleEmitterSplat(kAt, World().owner, 0x040D, 2048));
});
BENCHMARK_CAPTURE(BM_PlainFrames, SplatSize, 1, cParticleEmitterSplat::kScale);

}  // namespace

BENCHMARK_MAIN();
