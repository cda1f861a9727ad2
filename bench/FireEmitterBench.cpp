// One frame of the burning things at their worst: the 30 fires the world
// allows, each in view with all ten flames alive and a new one asked for
// every frame, and a flame thrower jetting every frame. Each runs against
// plain emitters with as many blims doing the base update and emission, the
// part of the frame every emitter pays anyway. A flame does about four times
// the base's work per update (drag, cooling, the turn-back test and, every
// third update or so, a turn-back with a normalisation), each fire leans by
// two normalisations per frame, and a flame is drawn with five random
// numbers where the base copies its template: the fire frame must stay
// within 6x the plain one. A jet flame updates much like a base blim but is
// emitted with three random numbers and, limited, two square roots: within
// 3x.
//
// The flame thrower's search for what it sets alight runs against the bare
// sector gather of the same reach: a crowd of 100 stands all round the
// flame, within its reach but out of its cone, so that the gather fills its
// 100 places, every ped in it is tested and none is lit (a ped in the cone
// that can burn ends the search). Each candidate pays for its position, a
// distance and a cheap test of its angle off the flame's line; only one
// near the cone pays the arc tangent and the virtual calls. That is about
// two list steps: the search must stay within 4x the gather. Peds in the
// cone that cannot burn (alight already, or fire-proof) pay the arc tangent
// and the calls as well; this crowd has none.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/ParticleBenchWorld.h"
#include "engine/ai/AITaskPool.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/EntityPools.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/ParticleMemory.h"

namespace {

constexpr int32_t kFires = 30;
constexpr int32_t kMiddle = kParticleBenchMiddle;

// Behind the player, looking along +y and a little down.
class cBenchCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void Place(const sFixedVector& position) {
        mPosition = position;
        mPitch = static_cast<uint16_t>(-2000);
        BuildViewMatrix();
    }
};

// Pools, particle memory, one resident sector and the current player with
// a camera in the middle of it; made once per program.
class cBenchWorld {
public:
    cBenchWorld() {
        MakeParticleBenchWorld(300);
        CreateCameraPool();
        CreateWeaponPool();
        AITaskPool().Init();
        if (cPlayer* player = CreatePlayer(0)) {
            player->SetPosition({kMiddle, kMiddle - 8 * kFixedOne, 0});
            auto* camera = new cBenchCam;
            camera->Place({kMiddle, kMiddle - 12 * kFixedOne, 3 * kFixedOne});
            player->CamManager().SetCamera(nullptr, camera, 0, true);
        }
    }
};

void EnsureWorld() { static cBenchWorld world; }

sFixedVector FirePlace(int32_t i) { return {kMiddle + kFixedOne * (i % 6), kMiddle + kFixedOne * (i / 6), 0}; }

template <class Emitter>
void DeleteAll(std::vector<Emitter*>& emitters) {
    for (Emitter* emitter : emitters) emitter->Delete(true);
    emitters.clear();
}

void BM_FireFrame(benchmark::State& state) {
    EnsureWorld();
    std::vector<cParticleEmitterFire*> fires;
    for (int32_t i = 0; i < kFires; ++i) {
        cParticleEmitterFire* fire = CreateFireEmitter(FirePlace(i));
        if (fire == nullptr) break;
        fire->SetOnScreen(true);
        fires.push_back(fire);
    }
    int64_t blims = 0;
    for (auto _ : state) {
        for (cParticleEmitterFire* fire : fires) {
            fire->Process();
            fire->EmitFlame(kFixedOne);
        }
        benchmark::ClobberMemory();
    }
    for (const cParticleEmitterFire* fire : fires) blims += fire->LiveCount();
    state.counters["blims"] = static_cast<double>(blims);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fires.size()));
    DeleteAll(fires);
}
BENCHMARK(BM_FireFrame);

void BM_PlainFrameOfTheFiresSize(benchmark::State& state) {
    EnsureWorld();
    std::vector<cParticleEmitterBase*> plain;
    for (int32_t i = 0; i < kFires; ++i) {
        auto* emitter =
            new cParticleEmitterBase(FirePlace(i), cParticleEmitterFire::kCapacity, cParticleEmitterFire::kScale);
        if (emitter == nullptr) break;
        plain.push_back(emitter);
    }
    int64_t blims = 0;
    for (auto _ : state) {
        for (cParticleEmitterBase* emitter : plain) {
            emitter->Process();
            emitter->Emit();
        }
        benchmark::ClobberMemory();
    }
    for (const cParticleEmitterBase* emitter : plain) blims += emitter->LiveCount();
    state.counters["blims"] = static_cast<double>(blims);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
    DeleteAll(plain);
}
BENCHMARK(BM_PlainFrameOfTheFiresSize);

void BM_FlameThrowerFrame(benchmark::State& state) {
    EnsureWorld();
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    auto* jet = new cParticleEmitterFlameThrower(*player);
    for (auto _ : state) {
        jet->Process();
        jet->EmitJet({0, 6 * kFixedOne, kFixedOne / 2}, {0, kFixedOne, kFixedOne}, kFixedOne, true,
                     {0, 10 * kFixedOne, 0});
        benchmark::ClobberMemory();
    }
    state.counters["blims"] = jet->LiveCount();
    state.SetItemsProcessed(state.iterations());
    jet->Delete(true);
}
BENCHMARK(BM_FlameThrowerFrame);

void BM_PlainFrameOfTheJetsSize(benchmark::State& state) {
    EnsureWorld();
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    RunPlainEmitterOfTheJetsSize(state, player->GetPosition());
}
BENCHMARK(BM_PlainFrameOfTheJetsSize);

// A standing ped that can burn.
class cBenchPed final : public cEntity {
public:
    cBenchPed() : cEntity(0, 0) {}
    int32_t GetTypeId() const override { return 53; }
    void Render(const cBaseCam&) override {}
};

// 1280 in 1/128 units: 10.0 units.
constexpr int32_t kConeRange = 1280;
constexpr int32_t kConeReach = 10 * kFixedOne;
constexpr sFixedVector kFlameAt{kMiddle, kMiddle, 0};
constexpr int32_t kCrowd = 100;

// From 25 to 335 degrees off the flame's line (it points along +y), 2.0 to
// 9.0 units out: all within its reach, none in its cone.
class cCrowdAround {
public:
    cCrowdAround() {
        constexpr int32_t kFirstAngle = 4551;
        constexpr int32_t kLastAngle = 60985;
        for (int32_t i = 0; i < kCrowd; ++i) {
            const int32_t angle = kFirstAngle + i * (kLastAngle - kFirstAngle) / (kCrowd - 1);
            const int32_t units = 2 + i % 8;
            auto* ped = new cBenchPed;
            ped->SetRadius(kFixedOne / 2);
            ped->SetAlive();
            ped->SetPosition({kMiddle - FixedSin(angle) * units, kMiddle + FixedCos(angle) * units, 0});
            mPeds.push_back(ped);
        }
    }
    ~cCrowdAround() { DeleteAll(mPeds); }

private:
    std::vector<cBenchPed*> mPeds;
};

int32_t GatherAround(const sFixedVector& at) {
    std::array<cEntity*, kCrowd> found{};
    cSectorEntityIterator iterator;
    constexpr uint32_t kLists = kPedEntityLists | kPropEntityLists | kVehicleEntityLists;
    return iterator.Begin(at, kConeReach, kLists) != nullptr ? iterator.Collect(found) : 0;
}

void BM_IgniteInCone(benchmark::State& state) {
    EnsureWorld();
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    const cCrowdAround crowd;
    auto* jet = new cParticleEmitterFlameThrower(*player);
    jet->SetPosition(kFlameAt);
    for (auto _ : state) {
        jet->IgniteInCone(player, {0, kFixedOne, 0}, kConeRange);
        benchmark::ClobberMemory();
    }
    state.counters["gathered"] = GatherAround(kFlameAt);
    state.SetItemsProcessed(state.iterations());
    jet->Delete(true);
}
BENCHMARK(BM_IgniteInCone);

void BM_GatherOfTheConesReach(benchmark::State& state) {
    EnsureWorld();
    const cCrowdAround crowd;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GatherAround(kFlameAt));
        benchmark::ClobberMemory();
    }
    state.counters["gathered"] = GatherAround(kFlameAt);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GatherOfTheConesReach);

}  // namespace

BENCHMARK_MAIN();
