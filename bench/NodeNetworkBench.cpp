// The node network on the sample city: one search's worth of link
// following over the road nodes of the nine sectors round the start, with
// the sector loaded-tests answered by the per-search cache (a fresh cache
// per sweep, as a search keeps it on its stack) beside asking the sector
// grid every time, which is what the cache is there to save; and the
// neighbour lists a search step asks for. None may allocate.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/SampleCityWorld.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/SectorNodeBlock.h"

namespace {

// Every road node of the nine sectors, as sector references.
const std::vector<AINodeRef>& RoadNodes() {
    static const std::vector<AINodeRef> nodes = [] {
        std::vector<AINodeRef> out;
        City().EachSector([&](sSector& sector) {
            const cSectorNodeBlock block = cSectorNodeBlock::Of(sector);
            for (uint32_t i = 0; i < block.NodeCount(); ++i) out.push_back(MakeSectorNodeRef(block.SectorNumber(), i));
        });
        if (out.empty()) {
            std::fprintf(stderr, "no road nodes round the start\n");
            std::abort();
        }
        return out;
    }();
    return nodes;
}

template <typename IsLoaded>
void FollowLinks(benchmark::State& state, IsLoaded isLoaded) {
    const std::vector<AINodeRef>& nodes = RoadNodes();
    int64_t usable = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        sSectorLoadCache cache;
        for (const AINodeRef node : nodes) {
            const uint32_t links = GetLinkCount(node);
            for (uint32_t link = 0; link < links; ++link) {
                const AINodeRef next = GetLinkedNodeRef(node, link);
                if (isLoaded(next, cache) && ResolveNodeRef(next) != nullptr) ++usable;
            }
        }
    }
    benchmark::DoNotOptimize(usable);
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
}

void FollowLinksCached(benchmark::State& state) {
    FollowLinks(state, [](AINodeRef ref, sSectorLoadCache& cache) { return IsNodeRefLoadedCached(ref, cache); });
}
BENCHMARK(FollowLinksCached);

void FollowLinksUncached(benchmark::State& state) {
    FollowLinks(state, [](AINodeRef ref, sSectorLoadCache&) { return IsNodeRefLoaded(ref); });
}
BENCHMARK(FollowLinksUncached);

void NeighbourLists(benchmark::State& state) {
    const std::vector<AINodeRef>& nodes = RoadNodes();
    int64_t listed = 0;
    tNodeNeighbours neighbours;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (const AINodeRef node : nodes) listed += GetNodeNeighbours(node, neighbours);
    }
    benchmark::DoNotOptimize(listed);
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
}
BENCHMARK(NeighbourLists);

}  // namespace

BENCHMARK_MAIN();
