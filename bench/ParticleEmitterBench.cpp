// One frame of the particle emitters: Process over the "Particle" pool full
// of emitters whose blims are all alive, with the emitters standing still
// against moved every frame (as the shared emitters follow the player). A
// move corrects each blim by one multiply per axis, so the moved frame
// must stay within twice the still one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ParticleBenchWorld.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/SharedParticleEmitters.h"

namespace {

// The whole pool; five blims each fit the particle memory 120 times.
constexpr int32_t kEmitters = 120;
constexpr uint8_t kBlims = 5;
constexpr uint16_t kLongLife = 0xFFFE;
constexpr int32_t kMiddle = kParticleBenchMiddle;

class cBenchWorld {
public:
    cBenchWorld() {
        MakeParticleBenchWorld(64);
        // A grid of emitters in the middle of the resident sector, so that
        // their moves never take them out of the world.
        for (int32_t i = 0; i < kEmitters; ++i) {
            auto* emitter = new cParticleEmitterBase(
                {kMiddle + kFixedOne * (i % 8), kMiddle + kFixedOne * (i / 8 % 8), 0}, kBlims, kSharedEmitterScale);
            if (emitter == nullptr) break;
            mEmitters.push_back(emitter);
        }
        Refill();
    }

    // Every blim alive again (a blim lives 32,767 updates).
    void Refill() {
        for (cParticleEmitterBase* emitter : mEmitters) {
            for (int16_t i = 0; emitter->LiveCount() < emitter->Capacity() && i < kBlims; ++i) {
                sBlim blim{};
                blim.position = {static_cast<int16_t>(10 * i), static_cast<int16_t>(-5 * i), 0};
                blim.angularVelocity = 64;
                blim.life = kLongLife;
                blim.alive = 1;
                blim.fadeLevel = 31;
                emitter->EmitBlim(blim);
            }
        }
    }

    int64_t LiveBlims() const {
        int64_t live = 0;
        for (const cParticleEmitterBase* emitter : mEmitters) live += emitter->LiveCount();
        return live;
    }

    std::vector<cParticleEmitterBase*>& Emitters() { return mEmitters; }

private:
    std::vector<cParticleEmitterBase*> mEmitters;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

template <typename Frame>
void RunFrames(benchmark::State& state, Frame frame) {
    cBenchWorld& world = World();
    world.Refill();
    int64_t frames = 0;
    for (auto _ : state) {
        frame(world.Emitters(), frames);
        if ((++frames & 0x3FFF) == 0) world.Refill();
    }
    state.counters["emitters"] = static_cast<double>(world.Emitters().size());
    state.counters["blims"] = static_cast<double>(world.LiveBlims());
    state.SetItemsProcessed(state.iterations() * world.LiveBlims());
}

void BM_ProcessStill(benchmark::State& state) {
    RunFrames(state, [](std::vector<cParticleEmitterBase*>& emitters, int64_t) {
        for (cParticleEmitterBase* emitter : emitters) emitter->Process();
    });
}
BENCHMARK(BM_ProcessStill);

// Back and forth by a unit on every axis, so that the blims stay near.
void BM_ProcessMoved(benchmark::State& state) {
    RunFrames(state, [](std::vector<cParticleEmitterBase*>& emitters, int64_t frame) {
        const int32_t step = (frame & 1) != 0 ? kFixedOne : -kFixedOne;
        for (cParticleEmitterBase* emitter : emitters) {
            const sFixedVector& at = emitter->GetPosition();
            emitter->SetPosition({at.x + step, at.y + step, at.z + step});
            emitter->Process();
        }
    });
}
BENCHMARK(BM_ProcessMoved);

}  // namespace

BENCHMARK_MAIN();
