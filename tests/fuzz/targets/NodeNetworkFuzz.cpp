// The navigation node network's two stores. "ai_nodes": the input is
// "ai.bin", loaded as start-up loads it. "node_block": the input is a
// sector's node block (block 3), arriving in two neighbouring sectors (the
// second copy names its own sector) over a small ai.bin. Every node is then
// walked as the navigation code walks it: its links followed across
// sources and sector edges, its neighbours listed, its lanes described. A
// link that leads to a node said to be loaded must resolve.

#include <string>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/SectorNodeBlock.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr const char* kFile = "ai.bin";

void Walk(AINodeRef ref, sSectorLoadCache& cache) {
    if (IsNodeRefLoadedCached(ref, cache) != IsNodeRefLoaded(ref)) FuzzFailure("the loaded-test cache disagrees");
    const uint32_t count = GetLinkCount(ref);
    if (count > kMaxNodeNeighbours) FuzzFailure("a node offers %u links", count);
    for (uint32_t link = 0; link <= count; ++link) {
        const AINodeRef next = GetLinkedNodeRef(ref, link);
        if (link < count && IsNodeRefLoaded(next) && ResolveNodeRef(next) == nullptr) {
            FuzzFailure("link %u of node %08x leads to %08x, loaded but not there", link, ref, next);
        }
    }
    tNodeNeighbours neighbours;
    GetNodeNeighbours(ref, neighbours);
    sLinkInfo info{};
    GetNodeLinkInfo(ref, info);
    IsVehicleNetworkRef(ref);
    sLinkProjection projection{};
    ProjectOntoLink(ref, GetLinkedNodeRef(ref, 0), info, {0, 0, 0}, projection);
}

void RunAIFile(tFuzzInput input) {
    InstallArchiveFile(kFile, input);
    {
        const cFuzzTrace trace;
        if (!LoadAINodes()) trace.ExpectNamed(kFile, "LoadAINodes");
    }
    AINodeData& data = StaticAINodes();
    sSectorLoadCache cache;
    for (int32_t i = 0; i < data.NodeCount(); ++i) Walk(MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i)), cache);
    Walk(kNoNodeRef, cache);
    data.Clear();
}

bool AIFileSeeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("ai_nodes", {kFile}); }

// Node blocks index ai.bin nodes below this count.
constexpr uint32_t kStaticNodes = 64;

tFuzzBytes SmallAIFile() {
    tFuzzBytes file(16, 0);
    file[4] = kStaticNodes;
    file[8] = kStaticNodes;
    file[12] = 16;
    file.resize(16 + 10 * kStaticNodes, 0);
    return file;
}

void RunNodeBlock(tFuzzInput input) {
    constexpr size_t kHeaderBytes = size_t{kSectorBlockCount} * 4;
    if (input.size() + kHeaderBytes > kMaxFuzzSectorBytes) return;
    PrepareFuzzWorld();
    const tFuzzBytes resources[] = {FixedIdTable({})};
    cFuzzPackage package(resources);
    if (!StaticAINodes().LoadFromBytes(SmallAIFile(), kFile)) FuzzFailure("the small ai.bin does not load");

    const sSectorCell first = MakeSectorCell(70, 50);
    const sSectorCell second = MakeSectorCell(71, 50);
    tFuzzBytes own(input.begin(), input.end());
    const uint32_t secondNumber = NodeSectorNumber(second.column, second.row);
    if (own.size() >= 2) {
        own[0] = static_cast<uint8_t>(secondNumber);
        own[1] = static_cast<uint8_t>(secondNumber >> 8);
    }
    const tFuzzBytes firstData = FuzzSectorWithBlock(kSectorBlockNodes, input);
    const tFuzzBytes secondData = FuzzSectorWithBlock(kSectorBlockNodes, own);
    const sFuzzSectorStream streams[] = {{first, firstData}, {second, secondData}};
    InstallArchiveFile("world.bin", FuzzWorldFile(streams));
    cSectorGrid& grid = SectorGrid();
    if (!grid.LoadWorld()) FuzzFailure("the world file made for the node block does not load");
    {
        // Refused blocks are traced, not printed.
        const cFuzzTrace trace;
        grid.LoadSectorNow(first.column, first.row);
        grid.LoadSectorNow(second.column, second.row);
    }
    sSectorLoadCache cache;
    for (const sSectorCell cell : {first, second}) {
        const uint32_t number = NodeSectorNumber(cell.column, cell.row);
        const cSectorNodeBlock block = GetSectorNodeBlock(MakeSectorNodeRef(number, 0));
        for (uint32_t i = 0; i < block.StaticIndexCount(); ++i) {
            if (block.StaticIndex(i) >= kStaticNodes) FuzzFailure("a listed ai.bin node lies past the network");
        }
        for (uint32_t i = 0; i <= block.NodeCount(); ++i) Walk(MakeSectorNodeRef(number, i), cache);
    }
    ClearFuzzWorld();
    StaticAINodes().Clear();
}

// The node blocks of the sample world's sectors, each made the first
// sector's own.
bool NodeBlockSeeds(cFuzzSeeds& seeds) {
    std::vector<tFuzzBytes> sectors;
    if (!SampleWorldSectors(seeds, 64, sectors)) return false;
    const uint32_t number = NodeSectorNumber(70, 50);
    size_t added = 0;
    for (const tFuzzBytes& sector : sectors) {
        const tFuzzInput nodes = FuzzSectorBlock(sector, kSectorBlockNodes);
        if (nodes.size() < 2) continue;
        tFuzzBytes block(nodes.begin(), nodes.end());
        block[0] = static_cast<uint8_t>(number);
        block[1] = static_cast<uint8_t>(number >> 8);
        seeds.Add("node_block", "block-" + std::to_string(added++), block);
    }
    return added > 0;
}

const sFuzzTarget kAIFileTarget = {"ai_nodes", "the static node network (ai.bin)", RunAIFile, AIFileSeeds};
const cFuzzTargetRegistration kAIFileRegistration(kAIFileTarget);
const sFuzzTarget kNodeBlockTarget = {"node_block", "a sector's node block (world.bin block 3) over ai.bin",
                                      RunNodeBlock, NodeBlockSeeds};
const cFuzzTargetRegistration kNodeBlockRegistration(kNodeBlockTarget);

}  // namespace
