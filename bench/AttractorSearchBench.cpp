// The movers' attractor search on the sample city: a crowd of peds on the
// pavement at the first start, each searching the attractors within 40
// units ahead of it, with the attractors pool full (the city's own and
// rings, queues and spots round the start that every ped may use), against
// the same search with no attractor in the world, which leaves only the
// walk over the sectors. Peds search every 30 frames, but a crowd can come
// due together: all 84 peds (the most the Ped pool holds) searching in one
// frame must stay under one percent of a 30 Hz frame (333 us) and allocate
// nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"

namespace {

// The searching kind and category, a walking wanderer's: one the rings,
// queues and spots below admit.
constexpr int32_t kCategory = 3;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

struct sSearchWorld {
    sSearchWorld() {
        City();
        MakePlayerBenchServices();
        player = CreatePlayer(0);
        if (player == nullptr) {
            std::fprintf(stderr, "no player\n");
            std::abort();
        }
        player->SetPosition(City().Start());
        player->SetAlive();
        const sFixedVector start = City().Start();
        for (int32_t i = 0; i < 84; ++i) {
            auto* ped = new cBenchPed;
            if (ped == nullptr) break;
            ped->SetPosition({start.x + U(1.5) * (i % 10) - U(7), start.y + U(2) * (i / 10) - U(8), 0});
            ped->SetAlive();
            peds.push_back(ped);
        }
    }
    ~sSearchWorld() {
        for (cBenchPed* ped : peds) ped->Delete(true);
        DestroyPlayers();
    }

    // Rings, queues and spots ahead of the crowd until the pool is full.
    void FillAttractors() {
        const sFixedVector start = City().Start();
        for (int32_t i = 0;; ++i) {
            const sFixedVector at{start.x + U(3) * (i % 6) - U(8), start.y + U(5) + U(3) * (i / 6), 0};
            cAttractor* attractor = nullptr;
            switch (i % 3) {
                case 0: attractor = new cRingAttractor(U(5)); break;
                case 1: attractor = new cQueueAttractor(1); break;
                default: attractor = new cSingleAttractor(4); break;
            }
            if (attractor == nullptr) break;
            attractor->SetType(i % 3 == 0 ? 7 : (i % 3 == 1 ? 0 : 4));
            attractor->SetPosition(at);
            made.push_back(attractor);
        }
    }
    void ClearAttractors() {
        for (cAttractor* attractor : made) attractor->Delete(true);
        made.clear();
    }
    int32_t Standing() const {
        int32_t count = 0;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = walk.Next()) {
            ++count;
        }
        return count;
    }

    cPlayer* player = nullptr;
    std::vector<cBenchPed*> peds;
    std::vector<cAttractor*> made;
};

sSearchWorld& World() {
    static sSearchWorld world;
    return world;
}

void RunSearches(benchmark::State& state, sSearchWorld& world) {
    int32_t found = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (cBenchPed* ped : world.peds) {
            bool near = false;
            found += ped->cSimpleMover::FindAttractor(kCategory, kCategory, near) != nullptr ? 1 : 0;
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.counters["peds"] = static_cast<double>(world.peds.size());
    state.counters["attractors"] = static_cast<double>(world.Standing());
    state.counters["found per frame"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.peds.size()));
}

void SearchFullPool(benchmark::State& state) {
    sSearchWorld& world = World();
    world.FillAttractors();
    RunSearches(state, world);
    world.ClearAttractors();
}

void SearchNoAttractors(benchmark::State& state) {
    sSearchWorld& world = World();
    // The city's own go too, for this run.
    std::vector<cEntity*> standing;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = walk.Next()) {
        standing.push_back(entity);
    }
    for (cEntity* entity : standing) entity->Delete(true);
    RunSearches(state, world);
}

}  // namespace

BENCHMARK(SearchFullPool);
BENCHMARK(SearchNoAttractors);
BENCHMARK_MAIN();
