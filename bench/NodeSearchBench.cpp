// Route search corner to corner of a 20 x 20 grid of road nodes 10 units
// apart: the record-table search with each of its three policies in a table
// of 850 records (the GPS and the ped route finder's larger table), against
// a plain A* over the same graph, link costs and Manhattan estimate with a
// heap-allocated priority queue and cost map. The record-table search must
// allocate nothing and find a route of the same cost.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/NodePathControls.h"
#include "engine/peds/NodeSearch.h"

namespace {

constexpr uint32_t kSide = 20;
constexpr uint32_t kNodes = kSide * kSide;
constexpr int16_t kSpacing = 80;  // 10 units in eighths
constexpr uint32_t kRecords = 850;
constexpr AINodeRef kStart = MakeNodeRef(kNodeSourceStatic, 0);
constexpr AINodeRef kGoal = MakeNodeRef(kNodeSourceStatic, kNodes - 1);

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// "ai.bin" for the grid: each node links to its neighbours along x and y.
std::vector<uint8_t> GridFile() {
    std::vector<std::vector<uint16_t>> links(kNodes);
    uint32_t linkCount = 0;
    for (uint32_t row = 0; row < kSide; ++row) {
        for (uint32_t column = 0; column < kSide; ++column) {
            std::vector<uint16_t>& out = links[row * kSide + column];
            if (column > 0) out.push_back(static_cast<uint16_t>(row * kSide + column - 1));
            if (column + 1 < kSide) out.push_back(static_cast<uint16_t>(row * kSide + column + 1));
            if (row > 0) out.push_back(static_cast<uint16_t>((row - 1) * kSide + column));
            if (row + 1 < kSide) out.push_back(static_cast<uint16_t>((row + 1) * kSide + column));
            linkCount += static_cast<uint32_t>(out.size());
        }
    }
    std::vector<uint8_t> file;
    Put32(file, linkCount);
    Put32(file, kNodes);
    Put32(file, kNodes);
    Put32(file, 16 + 2 * linkCount);
    for (const auto& nodeLinks : links) {
        for (const uint16_t link : nodeLinks) Put16(file, link);
    }
    uint32_t first = 0;
    for (uint32_t node = 0; node < kNodes; ++node) {
        const auto count = static_cast<uint32_t>(links[node].size());
        Put16(file, first);
        Put16(file, count << 2);
        Put16(file, static_cast<uint16_t>((node % kSide) * kSpacing));
        Put16(file, static_cast<uint16_t>((node / kSide) * kSpacing));
        file.push_back(0);
        file.push_back(0);
        first += count;
    }
    return file;
}

void LoadGrid() {
    if (StaticAINodes().NodeCount() == static_cast<int32_t>(kNodes)) return;
    if (!StaticAINodes().LoadFromBytes(GridFile(), "ai.bin")) std::abort();
}

// The record-table search as its callers run it; the route's cost, or -1.
int32_t RunRecordSearch(std::array<sSearchRecord, kRecords>& records, const iAStarPathControl& policy,
                        bool includeSwitchedOff) {
    sSearchRecordPool pool;
    PrepareRecordPool(pool, records);
    cNodeSearch search;
    search.InitSearch(pool);
    search.SetPolicy(&policy);
    sSearchRequest request;
    InitRequest(request, kStart, kGoal, 0, 0, includeSwitchedOff, true);
    if (!search.StartSearch(request)) return -1;
    while (!search.StepSearch(request)) {
    }
    if (request.status != kSearchFound) return -1;
    const int32_t cost = search.FinishSearch();
    // Walk the route back as the callers do.
    uint32_t steps = 0;
    while (search.GetCurrentNode() != kNoNodeRef && steps < kNodes) {
        benchmark::DoNotOptimize(search.GetCurrentNode());
        search.StepToParent();
        ++steps;
    }
    search.ClearSearch();
    return cost;
}

// A plain A* over the same links, costs and estimate; the route's cost.
int32_t RunPlainAStar() {
    const cWorldNodePathControl costs;
    using tEntry = std::pair<uint32_t, uint16_t>;  // cost + estimate, node index
    std::priority_queue<tEntry, std::vector<tEntry>, std::greater<>> open;
    std::vector<uint32_t> best(kNodes, UINT32_MAX);
    std::vector<uint16_t> parent(kNodes, UINT16_MAX);
    best[0] = 0;
    open.emplace(costs.GetEstimate(kStart, kStart, kGoal), 0);
    while (!open.empty()) {
        const auto [sum, node] = open.top();
        open.pop();
        const AINodeRef ref = MakeNodeRef(kNodeSourceStatic, node);
        if (sum - costs.GetEstimate(ref, ref, kGoal) > best[node]) continue;
        if (NodeRefsEqual(ref, kGoal)) break;
        const uint32_t links = GetLinkCount(ref);
        for (uint32_t i = 0; i < links; ++i) {
            const AINodeRef next = GetLinkedNodeRef(ref, i);
            const uint32_t index = NodeRefIndex(next);
            const uint32_t cost = best[node] + costs.GetLinkCost(ref, next);
            if (cost >= best[index]) continue;
            best[index] = cost;
            parent[index] = node;
            open.emplace(cost + costs.GetEstimate(ref, next, kGoal), static_cast<uint16_t>(index));
        }
    }
    benchmark::DoNotOptimize(parent.data());
    return best[kNodes - 1] == UINT32_MAX ? -1 : static_cast<int32_t>(best[kNodes - 1]);
}

template <class tPolicy>
void BM_RecordTableSearch(benchmark::State& state) {
    LoadGrid();
    const tPolicy policy{};
    const int32_t expected = RunPlainAStar();
    std::array<sSearchRecord, kRecords> records{};
    int32_t cost = RunRecordSearch(records, policy, true);
    if (cost != expected) {
        state.SkipWithError("the record-table search found another cost than plain A*");
        return;
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        cost = RunRecordSearch(records, policy, true);
        benchmark::DoNotOptimize(cost);
    }
    const uint64_t allocations = AllocationCount() - before;
    if (allocations != 0) state.SkipWithError("the record-table search allocated");
    state.counters["cost"] = cost;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_RecordTableSearch<cWorldNodePathControl>);
BENCHMARK(BM_RecordTableSearch<cGPSNodePathControl>);
BENCHMARK(BM_RecordTableSearch<cGPSNodeManhattenPathControl>);

void BM_PlainAStar(benchmark::State& state) {
    LoadGrid();
    int32_t cost = 0;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        cost = RunPlainAStar();
        benchmark::DoNotOptimize(cost);
    }
    state.counters["cost"] = cost;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainAStar);

}  // namespace

BENCHMARK_MAIN();
