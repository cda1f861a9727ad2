// An explosion's blast over a crowd: 96 peds, 24 body props and 8 vehicles
// within its reach, each hurt and (props and vehicles) pushed, against the
// least any blast must do: a sector walk that measures the distance to
// each of the same entities. Both let the bodies come to rest after each
// round. Holding them weakly, the falloffs and the
// damage records may cost a few times that walk; the blast must stay within
// six times it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/WorldMemory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "engine/world/Physical.h"

namespace {

constexpr int32_t kMiddle = 25 * kFixedOne;
constexpr int32_t kPeds = 96;
constexpr int32_t kProps = 24;
constexpr int32_t kVehicles = 8;

// A ped that only keeps the damage it is sent.
class cBenchPed final : public cEntity {
public:
    cBenchPed() : cEntity(0, 0) { SetAlive(); }
    int32_t GetTypeId() const override { return 53; }
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override { taken += damage.amount; }
    int64_t taken = 0;
};

class cBenchProp final : public cPhysical {
public:
    cBenchProp() : cPhysical(1, 0) {}
    int32_t GetTypeId() const override { return 35; }
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo&) override {}
};

class cBenchVehicle final : public cVehicle {
public:
    cBenchVehicle() : cVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo&) override {}
};

class cBenchWorld {
public:
    cBenchWorld() {
        // A ring of rows 0.5 to 12 units out, all inside the blast's reach.
        const int32_t total = kPeds + kProps + kVehicles;
        for (int32_t i = 0; i < total; ++i) {
            const sFixedVector at{kMiddle + (i % 16 - 8) * 3 * kFixedOne / 2 + kFixedOne / 2,
                                  kMiddle + (i / 16 - 4) * 3 * kFixedOne / 2 + kFixedOne / 2, 0};
            cEntity* entity = i < kPeds ? static_cast<cEntity*>(new cBenchPed())
                              : i < kPeds + kProps ? static_cast<cEntity*>(new cBenchProp())
                                                   : static_cast<cEntity*>(new cBenchVehicle());
            entity->SetPosition(at);
            mEntities.push_back(entity);
            if (auto* body = dynamic_cast<cPhysical*>(entity)) mBodies.push_back(body);
        }
        sExplosionRequest request;
        request.kind = kExplosionKind1;
        request.position = {kMiddle, kMiddle, 0};
        mExplosion = AddExplosion(request);
    }

    cBaseExplosion* Explosion() const { return mExplosion; }
    size_t EntityCount() const { return mEntities.size(); }
    // Drops the pushes the bodies gathered, so that blast after blast
    // starts from rest.
    void Settle() {
        for (cPhysical* body : mBodies) body->StopMoving();
    }

private:
    cBenchEntityWorldMemory mMemory{kMiddle};
    std::vector<cEntity*> mEntities;
    std::vector<cPhysical*> mBodies;
    cBaseExplosion* mExplosion = nullptr;
};

cBenchWorld& World() {
    static cBenchWorld world;
    return world;
}

sExplosionBlast GenericBlast() {
    sExplosionBlast blast;
    blast.damageRadius = 7 * kFixedOne;
    blast.pushRadius = 14 * kFixedOne;
    blast.pushStrength = 320 * kFixedOne;
    blast.damage = 250 * kFixedOne;
    blast.pedDamage = 500 * kFixedOne;
    return blast;
}

void BM_BlastOverCrowd(benchmark::State& state) {
    cBaseExplosion* explosion = World().Explosion();
    if (explosion == nullptr) {
        state.SkipWithError("no explosion");
        return;
    }
    const sExplosionBlast blast = GenericBlast();
    for (auto _ : state) {
        explosion->Blast(blast);
        World().Settle();
    }
    state.counters["entities"] = static_cast<double>(World().EntityCount());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(World().EntityCount()));
}
BENCHMARK(BM_BlastOverCrowd);

// The baseline: the same sector walk, measuring each distance only.
class cDistanceWalk final : public cSectorEntityVisitor {
public:
    explicit cDistanceWalk(const sFixedVector& centre) : mCentre(centre) { includeScriptOwned = true; }
    bool Visit(cEntity& entity) override {
        sum += IntegerSqrt(static_cast<uint64_t>(DistanceSquared(entity.GetPosition(), mCentre)));
        return true;
    }
    uint64_t sum = 0;

private:
    sFixedVector mCentre;
};

void BM_DistanceWalk(benchmark::State& state) {
    cBaseExplosion* explosion = World().Explosion();
    if (explosion == nullptr) {
        state.SkipWithError("no explosion");
        return;
    }
    const int32_t search = GenericBlast().pushRadius + 6 * kFixedOne;
    for (auto _ : state) {
        cDistanceWalk walk(explosion->GetPosition());
        SectorGrid().VisitSectorEntities(explosion->GetPosition(), search,
                                         kPedEntityLists | kPropEntityLists | kVehicleEntityLists, walk);
        benchmark::DoNotOptimize(walk.sum);
        World().Settle();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(World().EntityCount()));
}
BENCHMARK(BM_DistanceWalk);

}  // namespace

BENCHMARK_MAIN();
