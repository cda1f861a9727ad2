#pragma once
// What a particle benchmark needs first: the world's pools, the particle
// memory and one resident sector around kParticleBenchMiddle, where its
// emitters stand so that no move takes them out of the world.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/ParticleMemory.h"

inline constexpr int32_t kParticleBenchMiddle = 20 * kFixedOne;

// Once per program; callbacks: the size of the callback pool.
inline void MakeParticleBenchWorld(uint32_t callbacks) {
    ProcessLists();
    EntityAttachments();
    SectorGrid();
    WeakProxyPool().Create("WeakProxy", 1024, sizeof(sWeakProxy));
    CallbackPool().Create("Callbacks", callbacks, sizeof(sCallbackNode));
    CreateEntityPools();
    MakeListenerHeap();
    EntityAttachments().Init();
    InitParticleMemory(kParticleMemorySize);
    SectorGrid().MakeResident(WorldToSector(kParticleBenchMiddle, kParticleBenchMiddle));
}

// The baseline the flame-thrower jet is measured against: a plain emitter of
// the jet's capacity and scale, processed and emitting each frame.
inline void RunPlainEmitterOfTheJetsSize(benchmark::State& state, const sFixedVector& position) {
    auto* plain = new cParticleEmitterBase(position, cParticleEmitterFlameThrower::kCapacity,
                                           cParticleEmitterFlameThrower::kScale);
    for (auto _ : state) {
        plain->Process();
        plain->Emit();
        benchmark::ClobberMemory();
    }
    state.counters["blims"] = plain->LiveCount();
    state.SetItemsProcessed(state.iterations());
    plain->Delete(true);
}
