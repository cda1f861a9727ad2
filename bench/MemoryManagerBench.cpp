// Heap Allocate/Free against malloc/free over the game's size mix: mostly
// small objects, some mid-size buffers and a few blocks of up to 4 KB, with
// a working set of live blocks replaced at random.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/foundation/MemoryManager.h"

namespace {

constexpr size_t kSequenceLength = 4096;
constexpr size_t kWorkingSet = 128;
constexpr size_t kHeapBytes = 1 << 20;  // room for the whole working set at 4 KB each

struct sRequest {
    uint32_t size;
    uint32_t slot;  // the live block it replaces
};

const std::vector<sRequest>& Sequence() {
    static const std::vector<sRequest> sequence = [] {
        std::mt19937 random(0x4D454D31u);
        std::vector<sRequest> requests(kSequenceLength);
        for (sRequest& r : requests) {
            const uint32_t band = random() % 100;
            if (band < 70) {
                r.size = 24 + random() % (256 - 24 + 1);
            } else if (band < 95) {
                r.size = 257 + random() % (1024 - 257 + 1);
            } else {
                r.size = 1025 + random() % (4096 - 1025 + 1);
            }
            r.slot = random() % kWorkingSet;
        }
        return requests;
    }();
    return sequence;
}

template <typename Allocate, typename Release>
void RunSequence(benchmark::State& state, Allocate allocate, Release release) {
    std::array<void*, kWorkingSet> live{};
    for (auto _ : state) {
        for (const sRequest& r : Sequence()) {
            release(live[r.slot]);
            live[r.slot] = allocate(r.size);
            benchmark::DoNotOptimize(live[r.slot]);
        }
        for (void*& p : live) {
            release(p);
            p = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSequenceLength));
}

void BM_HeapAllocateFree(benchmark::State& state) {
    std::vector<std::byte> memory(kHeapBytes);
    cMemoryManager heap(memory);
    RunSequence(
        state, [&heap](uint32_t size) { return heap.Allocate(size); },
        [&heap](void* p) { heap.Free(p); });
}
BENCHMARK(BM_HeapAllocateFree);

void BM_MallocFree(benchmark::State& state) {
    RunSequence(
        state, [](uint32_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_MallocFree);

}  // namespace

BENCHMARK_MAIN();
