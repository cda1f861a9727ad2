// Entity creation takes its element from an entity pool: AllocEntity and the
// element's release against malloc/free of the same size, over a working set
// of live elements replaced in a fixed shuffled order, as objects come and
// go in the world.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/world/EntityPools.h"

namespace {

constexpr size_t kSequenceLength = 4096;
// Fewer than the Object pool's 62, so that the pool never runs out.
constexpr size_t kWorkingSet = 48;
constexpr std::size_t kObjectSize = kEntityPoolUnits[kObjectPool];

const std::vector<uint32_t>& Slots() {
    static const std::vector<uint32_t> slots = [] {
        std::mt19937 random(0x454E5431u);
        std::vector<uint32_t> out(kSequenceLength);
        for (uint32_t& slot : out) slot = random() % kWorkingSet;
        return out;
    }();
    return slots;
}

template <typename Allocate, typename Release>
void RunSequence(benchmark::State& state, Allocate allocate, Release release) {
    std::array<void*, kWorkingSet> live{};
    for (auto _ : state) {
        for (const uint32_t slot : Slots()) {
            release(live[slot]);
            live[slot] = allocate();
            benchmark::DoNotOptimize(live[slot]);
        }
        for (void*& p : live) {
            release(p);
            p = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSequenceLength));
}

void BM_AllocEntity(benchmark::State& state) {
    CreateEntityPools();
    RunSequence(
        state, [] { return AllocEntity(kObjectPool, kObjectSize); },
        [](void* p) {
            if (p != nullptr) FreeEntityElement(kObjectPool, p);
        });
    ResetEntityPools();
}
BENCHMARK(BM_AllocEntity);

void BM_Malloc(benchmark::State& state) {
    RunSequence(state, [] { return std::malloc(kObjectSize); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_Malloc);

}  // namespace

BENCHMARK_MAIN();
