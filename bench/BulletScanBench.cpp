// The entity scan of one bullet over a crowded city: entities scattered
// over the nine loaded sectors round the start, shots of a pistol's reach
// (25 units) fanned round the centre. Walking the lists of the cells the
// shot's box touches is the least any scan pays; the tests the bullet scan
// makes of every entity it meets must keep it within twice that bare walk.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/SampleCityWorld.h"
#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/BulletWeapons.h"

namespace {

// A plain standing entity of the peds' list: every scan test runs on it.
class cStandingEntity final : public cEntity {
public:
    cStandingEntity() : cEntity(0, 0) {}
    int32_t GetTypeId() const override { return 4; }
    void Render(const cBaseCam&) override {}
};

class cCrowd {
public:
    explicit cCrowd(int32_t count) {
        City();
        SeedRandomStreams(1);
        const double x0 = City().CentreX() - 74.0;
        const double y0 = City().CentreY() - 74.0;
        for (int32_t i = 0; i < count; ++i) {
            auto entity = std::make_unique<cStandingEntity>();
            entity->SetRadius(U(0.5));
            entity->SetAlive();
            entity->SetEnabled(true);
            entity->SetPosition({U(x0) + static_cast<int32_t>(Random64A(U(148.0))),
                                 U(y0) + static_cast<int32_t>(Random64A(U(148.0))), 0});
            mEntities.push_back(std::move(entity));
        }
    }

    // Shots from the centre, turned a little further each time.
    sBulletScan Shot(int32_t n, int32_t range) const {
        sBulletScan scan;
        scan.origin = {U(City().CentreX()), U(City().CentreY()), U(2.0)};
        const int32_t angle = n * 2731;
        scan.direction = {FixedSin(angle), FixedCos(angle), 0};
        scan.range = range;
        return scan;
    }

private:
    std::vector<std::unique_ptr<cStandingEntity>> mEntities;
};

void RunScans(benchmark::State& state, int32_t range) {
    cCrowd crowd(static_cast<int32_t>(state.range(0)));
    int32_t n = 0;
    int32_t hits = 0;
    for (auto _ : state) {
        cEntity* victim = ScanBulletVictim(crowd.Shot(n++, range));
        hits += victim != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(victim);
    }
    state.counters["hit share"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(n));
    state.SetItemsProcessed(state.iterations());
}

void BM_BulletScan(benchmark::State& state) { RunScans(state, U(25.0)); }
BENCHMARK(BM_BulletScan)->Arg(100)->Arg(400);

// The same cells and lists, each entity only counted.
class cCountingVisitor final : public cSectorEntityVisitor {
public:
    bool Visit(cEntity& entity) override {
        count += entity.IsAlive() ? 1 : 0;
        return true;
    }
    int32_t count = 0;
};

void BM_SectorWalkOnly(benchmark::State& state) {
    cCrowd crowd(static_cast<int32_t>(state.range(0)));
    constexpr uint32_t kLists = kPedEntityLists | kPropEntityLists | kVehicleEntityLists;
    const int32_t reach = U(25.0) + U(2.0);
    int32_t n = 0;
    for (auto _ : state) {
        cCountingVisitor visitor;
        visitor.includeScriptOwned = true;
        SectorGrid().VisitSectorEntities(crowd.Shot(n++, reach).origin, reach, kLists, visitor);
        benchmark::DoNotOptimize(visitor.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SectorWalkOnly)->Arg(100)->Arg(400);

}  // namespace

BENCHMARK_MAIN();
