// One frame of many projectiles in flight: each grenade's Process (the
// entity step, gravity, ribbon, timer, model) and its swept Integrate
// against the static world, against the world's sweep of the same moves
// alone, with bare objects doing the entity step and an unswept move as the
// floor. The sweep is what keeps a projectile out of walls and is most of
// its frame: all else a grenade does must cost less than the sweep, so its
// frame stays under twice the bare sweep.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/WorldMemory.h"
#include "engine/renderer/Model.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"

namespace {

constexpr int32_t kMiddle = 20 * kFixedOne;
// Thirty of each: the Object pool holds both sets.
constexpr int32_t kCount = 30;
constexpr uint8_t kBareObjectList = 10;
// About 10 units a second forward and 5 up: a throw.
constexpr sFixedVector kThrow{0, 10 * kFixedOne, 5 * kFixedOne};

sFixedVector StartOf(int32_t i) { return {kMiddle + kFixedOne * (i % 8), kMiddle + kFixedOne * (i / 8), kFixedOne}; }

class cBenchWorld {
public:
    cBenchWorld() {
        CreateModelPool();
        for (int32_t i = 0; i < kCount; ++i) {
            if (auto* grenade = new cGrenade(nullptr, StartOf(i), {}, -1, 0)) mGrenades.push_back(grenade);
            if (auto* object = new cObject(kBareObjectList)) {
                object->SetPosition(StartOf(i));
                mObjects.push_back(object);
            }
        }
    }

    std::vector<cGrenade*>& Grenades() { return mGrenades; }
    std::vector<cObject*>& Objects() { return mObjects; }

private:
    cBenchEntityWorldMemory mMemory{kMiddle};
    std::vector<cGrenade*> mGrenades;
    std::vector<cObject*> mObjects;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

void BM_GrenadeFrame(benchmark::State& state) {
    std::vector<cGrenade*>& grenades = World().Grenades();
    for (auto _ : state) {
        int32_t i = 0;
        for (cGrenade* grenade : grenades) {
            // Kept in its first second of flight, so that it never ends.
            grenade->SetTimer(cGrenade::kDefaultTimer);
            grenade->SetPosition(StartOf(i++));
            grenade->SetVelocity(kThrow);
            grenade->Process();
            grenade->Integrate(kFixedOne);
        }
    }
    state.counters["projectiles"] = static_cast<double>(grenades.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grenades.size()));
}
BENCHMARK(BM_GrenadeFrame);

void BM_BareObjectFrame(benchmark::State& state) {
    std::vector<cObject*>& objects = World().Objects();
    for (auto _ : state) {
        int32_t i = 0;
        for (cObject* object : objects) {
            object->SetPosition(StartOf(i++));
            object->SetVelocity(kThrow);
            object->Process();
            object->Integrate(kFixedOne);
        }
    }
    state.counters["objects"] = static_cast<double>(objects.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}
BENCHMARK(BM_BareObjectFrame);

// The world's sweep of the same moves, without the projectiles around it.
void BM_SweepOnly(benchmark::State& state) {
    World();
    const sFixedVector step{0, (kThrow.y * 17) >> 9, (kThrow.z * 17) >> 9};
    for (auto _ : state) {
        for (int32_t i = 0; i < kCount; ++i) {
            const sFixedVector at = StartOf(i);
            benchmark::DoNotOptimize(CollisionWorld().SweepSphere(
                at, {at.x + step.x, at.y + step.y, at.z + step.z}, kFixedOne / 2, collision::kWorldGeometry));
        }
    }
    state.counters["sweeps"] = kCount;
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SweepOnly);

}  // namespace

BENCHMARK_MAIN();
