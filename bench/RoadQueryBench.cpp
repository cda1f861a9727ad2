// The road searches around a player over nine resident sectors full of
// nodes: a 30 x 30 grid of "ai.bin" nodes 5 units apart (the north half on
// the vehicle network), each registered with the sector it lies in, and a
// 10 x 10 grid of the sector's own nodes in every sector.
//
// - The road context's frames (one pass and fifteen purges per 16 frames,
//   both phases over 32) against rebuilding both lists from every link of
//   the network and of the sectors each frame: the context must cost less
//   per frame, and its due frame alone less than one rebuild; neither
//   allocates.
// - FindNearestNode for the ped network from the player's list, from the
//   position's sector list and over every ped node (the wide search): the
//   first two must beat the wide one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/WorldMemory.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/SectorNodeBlock.h"
#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/WorldWriter.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

constexpr int32_t kSide = 30;
constexpr int32_t kSpacing = 5;       // units
constexpr int32_t kOrigin = -48;      // the grid's south-west node, units
constexpr int32_t kSectorSide = 10;   // own nodes per sector row
constexpr int32_t kFramesPerRound = 32;
// Sector (70, 50) spans 0..50 units; the nine round it are resident.
constexpr int32_t kCentreColumn = 70;
constexpr int32_t kCentreRow = 50;

void Put16(std::vector<uint8_t>& out, uint32_t value) { AppendLittleEndian(out, value, 2); }
void Put32(std::vector<uint8_t>& out, uint32_t value) { AppendLittleEndian(out, value, 4); }
void Set16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    Set16(out, at, value & 0xFFFF);
    Set16(out, at + 2, value >> 16);
}
void PutNode(std::vector<uint8_t>& out, uint32_t firstLink, uint32_t linkCount, int32_t x, int32_t y) {
    Put16(out, firstLink);
    Put16(out, linkCount << 2);
    Put16(out, static_cast<uint16_t>(x * 8));
    Put16(out, static_cast<uint16_t>(y * 8));
    out.push_back(0);
    out.push_back(0);
}

// Links of a side x side grid to its neighbours along x and y.
std::vector<std::vector<uint16_t>> GridLinks(int32_t side) {
    std::vector<std::vector<uint16_t>> links(static_cast<size_t>(side * side));
    for (int32_t row = 0; row < side; ++row) {
        for (int32_t column = 0; column < side; ++column) {
            auto& out = links[static_cast<size_t>(row * side + column)];
            if (column > 0) out.push_back(static_cast<uint16_t>(row * side + column - 1));
            if (column + 1 < side) out.push_back(static_cast<uint16_t>(row * side + column + 1));
            if (row > 0) out.push_back(static_cast<uint16_t>((row - 1) * side + column));
            if (row + 1 < side) out.push_back(static_cast<uint16_t>((row + 1) * side + column));
        }
    }
    return links;
}

int32_t GridX(int32_t node) { return kOrigin + (node % kSide) * kSpacing; }
// Row 0 lies north: the vehicle half of the grid is its north half.
int32_t GridY(int32_t node) { return kOrigin + (kSide - 1 - node / kSide) * kSpacing; }

std::vector<uint8_t> NetworkFile() {
    const auto links = GridLinks(kSide);
    uint32_t linkCount = 0;
    for (const auto& nodeLinks : links) linkCount += static_cast<uint32_t>(nodeLinks.size());
    std::vector<uint8_t> file;
    Put32(file, linkCount);
    Put32(file, kSide * kSide);
    Put32(file, kSide * kSide / 2);
    Put32(file, 16 + 2 * linkCount);
    for (const auto& nodeLinks : links) {
        for (const uint16_t link : nodeLinks) Put16(file, link);
    }
    uint32_t first = 0;
    for (int32_t node = 0; node < kSide * kSide; ++node) {
        const auto count = static_cast<uint32_t>(links[static_cast<size_t>(node)].size());
        PutNode(file, first, count, GridX(node), GridY(node));
        first += count;
    }
    return file;
}

// The sector's node block: the network's nodes inside it, and its own grid.
std::vector<uint8_t> NodeBlock(int32_t column, int32_t row) {
    const int32_t west = (column - kCentreColumn) * 50;
    const int32_t south = (row - kCentreRow) * 50;
    std::vector<uint16_t> registered;
    for (int32_t node = 0; node < kSide * kSide; ++node) {
        if (GridX(node) >= west && GridX(node) < west + 50 && GridY(node) >= south && GridY(node) < south + 50) {
            registered.push_back(static_cast<uint16_t>(node));
        }
    }
    const auto links = GridLinks(kSectorSide);
    uint32_t linkCount = 0;
    for (const auto& nodeLinks : links) linkCount += static_cast<uint32_t>(nodeLinks.size());
    const auto nodeCount = static_cast<uint32_t>(kSectorSide * kSectorSide);
    const auto nodesAt = static_cast<uint32_t>(44 + 2 * registered.size());
    const uint32_t linksAt = nodesAt + 10 * nodeCount;
    std::vector<uint8_t> out(44, 0);
    Set16(out, 0, static_cast<uint32_t>(column + 140 * row));
    Set16(out, 2, nodeCount);
    Set32(out, 4, linksAt);
    Set32(out, 8, linksAt + 2 * linkCount);
    Set32(out, 32, nodesAt);
    Set16(out, 36, static_cast<uint32_t>(registered.size()));
    Set16(out, 38, nodeCount);
    Set16(out, 40, linkCount);
    for (const uint16_t index : registered) Put16(out, index);
    uint32_t first = 0;
    for (uint32_t node = 0; node < nodeCount; ++node) {
        const auto count = static_cast<uint32_t>(links[node].size());
        PutNode(out, first, count, west + 2 + static_cast<int32_t>(node % kSectorSide) * kSpacing,
                south + 2 + static_cast<int32_t>(node / kSectorSide) * kSpacing);
        first += count;
    }
    for (const auto& nodeLinks : links) {
        for (const uint16_t link : nodeLinks) Put16(out, link);
    }
    return out;
}

class cBenchPlayer : public cEntity {
public:
    cBenchPlayer() : cEntity(0, 0) {}
    int32_t GetTypeId() const override { return 54; }
    void Render(const cBaseCam&) override {}
};

class cDenseRoads {
public:
    cDenseRoads() {
        if (!StaticAINodes().LoadFromBytes(NetworkFile(), "ai.bin")) std::abort();

        std::vector<sWorldSector> sectors;
        for (int32_t dc = -1; dc <= 1; ++dc) {
            for (int32_t dr = -1; dr <= 1; ++dr) {
                sWorldSector sector;
                sector.column = kCentreColumn + dc;
                sector.row = kCentreRow + dr;
                sector.blocks = DefaultWorldBlocks();
                sector.blocks[kSectorBlockNodes] = NodeBlock(sector.column, sector.row);
                sectors.push_back(std::move(sector));
            }
        }
        std::vector<uint8_t> world;
        std::string error;
        if (!EncodeWorldFile(DefaultWorldBlocks(), sectors, world, &error)) {
            std::fprintf(stderr, "world: %s\n", error.c_str());
            std::abort();
        }
        auto image = std::make_unique<uint8_t[]>(world.size());
        std::copy(world.begin(), world.end(), image.get());
        SectorGrid().SetWorldData(std::move(image), static_cast<uint32_t>(world.size()));
        for (const sWorldSector& sector : sectors) {
            if (!SectorGrid().MakeResident(MakeSectorCell(sector.column, sector.row)).loaded) std::abort();
        }
        mPlayer = std::make_unique<cBenchPlayer>();
        mPlayer->SetPosition({U(25), U(25), 0});
        mContext = std::make_unique<cPlayerRoadContext>();
        // The frame on which the context's pass falls, found by watching it.
        for (uint32_t frame = 1; frame <= cPlayerRoadContext::kPeriod; ++frame) {
            const uint8_t phase = mContext->Phase();
            SetFrameCounter(frame);
            mContext->Update(*mPlayer);
            if (mContext->Phase() != phase) mDueFrame = frame;
        }
    }

    cPlayerRoadContext& Context() { return *mContext; }
    const cEntity& Player() const { return *mPlayer; }
    // The next frame counter value on which the pass runs.
    uint32_t NextDueFrame() {
        mDueFrame += cPlayerRoadContext::kPeriod;
        return mDueFrame;
    }

private:
    cBenchWorldMemory mMemory;
    std::unique_ptr<cBenchPlayer> mPlayer;
    std::unique_ptr<cPlayerRoadContext> mContext;
    uint32_t mDueFrame = 0;
};

cDenseRoads& Roads() {
    static cDenseRoads roads;
    return roads;
}

// Both lists rebuilt from every link there is, as a context without
// passes, budgets or purges would have to each frame.
void RebuildFromEverything(std::array<sRoadLinkList, 2>& lists, const sFixedVector& centre) {
    lists[0].count = 0;
    lists[1].count = 0;
    const AINodeData& network = StaticAINodes();
    for (int32_t x = 0; x < network.NodeCount(); ++x) {
        const sAINode& node = network.Node(static_cast<uint32_t>(x));
        const AINodeRef from = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(x));
        sRoadLinkList& list = lists[IsVehicleNetworkRef(from) ? 1 : 0];
        for (uint32_t link = 0; link < node.LinkCount(); ++link) {
            const uint16_t y = network.Link(node.firstLink + link);
            const AINodeRef to = MakeNodeRef(kNodeSourceStatic, y);
            if (list.Contains(to, from)) continue;
            cPlayerRoadContext::EnterLink(list, from, to, node, network.Node(y), centre);
        }
    }
    const cListLink<sSector>& loaded = SectorGrid().LoadedList();
    for (const cListLink<sSector>* link = loaded.mNext; link != &loaded; link = link->mNext) {
        const cSectorNodeBlock block = cSectorNodeBlock::Of(*const_cast<cListLink<sSector>*>(link)->Object());
        for (uint32_t j = 0; j < block.NodeCount(); ++j) {
            const sAINode& node = block.Node(j);
            const AINodeRef from = MakeSectorNodeRef(block.SectorNumber(), j);
            for (uint32_t k = 0; k < node.LinkCount(); ++k) {
                const uint16_t y = block.Link(node.firstLink + k);
                const AINodeRef to = MakeSectorNodeRef(block.SectorNumber(), y);
                if (lists[1].Contains(to, from)) continue;
                cPlayerRoadContext::EnterLink(lists[1], from, to, node, block.Node(y), centre);
            }
        }
    }
}

void BM_RoadContextFrames(benchmark::State& state) {
    cDenseRoads& roads = Roads();
    uint32_t frame = roads.NextDueFrame();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        for (int32_t i = 0; i < kFramesPerRound; ++i) {
            SetFrameCounter(++frame);
            roads.Context().Update(roads.Player());
        }
    }
    const uint64_t allocations = AllocationCount() - before;
    if (allocations != 0) state.SkipWithError("the road context allocated");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFramesPerRound);
    state.counters["ped_links"] = roads.Context().List(0).count;
    state.counters["vehicle_links"] = roads.Context().List(1).count;
}
BENCHMARK(BM_RoadContextFrames);

void BM_RoadContextDueFrame(benchmark::State& state) {
    cDenseRoads& roads = Roads();
    for (auto _ : state) {
        SetFrameCounter(roads.NextDueFrame());
        roads.Context().Update(roads.Player());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RoadContextDueFrame);

void BM_RebuildFromEverything(benchmark::State& state) {
    cDenseRoads& roads = Roads();
    std::array<sRoadLinkList, 2> lists{};
    for (auto _ : state) {
        RebuildFromEverything(lists, roads.Player().GetPosition());
        benchmark::DoNotOptimize(lists.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RebuildFromEverything);

enum eNearestSource { kFromList, kFromSector, kWide };

void BM_NearestPedLink(benchmark::State& state) {
    cDenseRoads& roads = Roads();
    // A full round of passes fills both lists.
    uint32_t frame = roads.NextDueFrame();
    for (int32_t i = 0; i < kFramesPerRound; ++i) {
        SetFrameCounter(++frame);
        roads.Context().Update(roads.Player());
    }
    const auto source = static_cast<eNearestSource>(state.range(0));
    cPlayerRoadContext* context = source == kFromList ? &roads.Context() : nullptr;
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    // On a ped link that the pass lists: the south-west sector is read
    // first, and its northern row of ped nodes first of all.
    const sFixedVector position{U(-30.5), U(-3), 0};
    sNearestLink nearest;
    if (!FindNearestNode(StaticAINodes(), context, position, nearest, nullptr, nullptr, query, source == kWide)) {
        state.SkipWithError("no ped link found");
        return;
    }
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        const bool found =
            FindNearestNode(StaticAINodes(), context, position, nearest, nullptr, nullptr, query, source == kWide);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(nearest);
    }
    if (AllocationCount() != before) state.SkipWithError("the search allocated");
    state.counters["distance"] = nearest.distance / 4096.0;
}
BENCHMARK(BM_NearestPedLink)->ArgName("source")->Arg(kFromList)->Arg(kFromSector)->Arg(kWide);

}  // namespace

BENCHMARK_MAIN();
