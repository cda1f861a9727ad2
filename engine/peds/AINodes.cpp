#include "engine/peds/AINodes.h"

#include <utility>

#include "engine/ai/AITaskPool.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/DynamicNodes.h"

void cAINodeArray::SetNodes(std::span<const sFixedVector> positions) {
    mNodes.clear();
    mNodes.reserve(positions.size());
    for (const sFixedVector& position : positions) mNodes.emplace_back(position);
}

cAINodeArray& AINodes() {
    static cAINodeArray nodes;
    return nodes;
}

bool LoadAINodes() {
    // The task heap is made last.
    TaskMemory().Init();
    return true;
}

bool IsNodeRefLoaded(AINodeRef ref) {
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic:
            return true;
        case kNodeSourceSector: {
            const uint32_t number = NodeRefSectorNumber(ref);
            const auto column = static_cast<int32_t>(number % kSectorColumns);
            const auto row = static_cast<int32_t>(number / kSectorColumns);
            // Sector numbers past the grid name no sector.
            if (row >= kSectorRows) return false;
            const sSectorCell cell = MakeSectorCell(column, row);
            const cSectorGrid& grid = SectorGrid();
            const sSector* sector = grid.Sector(cell);
            return grid.IsResident(cell) && sector != nullptr && sector->loaded &&
                   !grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, cell);
        }
        case kNodeSourceDynamic: {
            // Only the low byte names the slot; bytes past the table name none.
            const uint32_t slot = NodeRefIndex(ref) & 0xFFu;
            if (slot >= kDynamicNodeSlotCount) return false;
            return DynamicNodeSlots().slots[slot].owner.Target() != nullptr;
        }
        default:
            return false;
    }
}

sAINode ReadAINodeRecord(const uint8_t* bytes) {
    return sAINode{
        .firstLink = ReadLittleEndian16(bytes),
        .flags = ReadLittleEndian16(bytes + 2),
        .x = static_cast<int16_t>(ReadLittleEndian16(bytes + 4)),
        .y = static_cast<int16_t>(ReadLittleEndian16(bytes + 6)),
        .z = static_cast<int8_t>(bytes[8]),
        .laneBits = bytes[9],
    };
}

sFixedVector GetNodePosition(const sAINode& node) {
    // Multiplying widens the signed coarse values without shifting negatives.
    return {node.x * 512, node.y * 512, node.z * 2048};
}

sFixedVector GetNodePosition2D(const sAINode& node) { return {node.x * 512, node.y * 512, 0}; }

namespace {

uint8_t LaneBit(bool direction, uint32_t lane) { return static_cast<uint8_t>((direction ? 16u : 1u) << (lane & 3u)); }

void StepNodeOff(sAINode& node, uint32_t step) {
    const auto counter = static_cast<uint16_t>((node.SwitchOffCount() + step) & sAINode::kFlagSwitchOffMask);
    node.flags = static_cast<uint16_t>((node.flags & ~sAINode::kFlagSwitchOffMask) | counter);
}

struct sLaneWidths {
    int32_t width;
    int32_t pushOut;
    int32_t jitterStep;
};
// Land then water, each narrow then wide. Water lanes spread their jitter
// over the width left beside a 3-unit hull.
constexpr sLaneWidths kLaneWidths[2][2] = {
    {{10240, 2048, 256}, {15360, 3072, 320}},
    {{30720, 4096, (30720 - 12288) / 8}, {92160, 4096, (92160 - 12288) / 8}},
};

}  // namespace

void SetLaneBit(sAINode& node, bool direction, uint32_t lane) {
    node.laneBits = static_cast<uint8_t>(node.laneBits | LaneBit(direction, lane));
}

void ClearLaneBit(sAINode& node, bool direction, uint32_t lane) {
    node.laneBits = static_cast<uint8_t>(node.laneBits & ~LaneBit(direction, lane));
}

void RaiseNodeOff(sAINode& node) { StepNodeOff(node, 1); }
void LowerNodeOff(sAINode& node) { StepNodeOff(node, 3); }

sLinkInfo GetNodeLinkInfo(const sAINode& node) {
    const sLaneWidths& widths = kLaneWidths[node.IsWater() ? 1 : 0][(node.flags & sAINode::kFlagWideLanes) ? 1 : 0];
    const int32_t lanes = (node.flags & sAINode::kFlagTwoLanes) ? 2 : 1;
    return sLinkInfo{
        .lanes = lanes,
        .marked = static_cast<uint8_t>((node.flags & sAINode::kFlagMarkedLink) ? 1 : 0),
        .lanesMinusOne = lanes - 1,
        .laneWidth = widths.width,
        .totalWidth = (lanes * widths.width) >> 12,
        .lanePushOut = widths.pushOut,
        .laneJitterStep = widths.jitterStep,
    };
}

// --- the static network ----------------------------------------------------

namespace {

constexpr size_t kAIFileHeaderBytes = 16;

bool RefuseAIFile(std::string_view source, const char* fault) {
    Trace("AINodes: \"%.*s\" refused: %s", static_cast<int>(source.size()), source.data(), fault);
    return false;
}

}  // namespace

bool AINodeData::LoadFromBytes(std::span<const uint8_t> bytes, std::string_view source) {
    Clear();
    if (bytes.size() < kAIFileHeaderBytes) return RefuseAIFile(source, "shorter than its header");
    const auto linkCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data()));
    const auto nodeCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data() + 4));
    const auto vehicleCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data() + 8));
    const uint32_t nodeOffset = ReadLittleEndian32(bytes.data() + 12);
    // Node indices are 16 bits wide everywhere they are stored.
    if (linkCount < 0 || nodeCount < 0 || nodeCount > 0x10000 || vehicleCount < 0 || vehicleCount > nodeCount) {
        return RefuseAIFile(source, "bad counts in the header");
    }
    const size_t size = bytes.size();
    const auto links = static_cast<size_t>(linkCount);
    const auto nodes = static_cast<size_t>(nodeCount);
    if (kAIFileHeaderBytes + 2 * links > size) return RefuseAIFile(source, "link array past the end");
    if (nodeOffset > size || nodes * kAINodeRecordBytes > size - nodeOffset) {
        return RefuseAIFile(source, "node array past the end");
    }

    std::vector<uint16_t> linkArray(links);
    for (size_t i = 0; i < links; ++i) {
        linkArray[i] = ReadLittleEndian16(bytes.data() + kAIFileHeaderBytes + 2 * i);
        if (linkArray[i] >= nodes) return RefuseAIFile(source, "a link leads past the last node");
    }
    std::vector<sAINode> nodeArray(nodes);
    for (size_t i = 0; i < nodes; ++i) {
        nodeArray[i] = ReadAINodeRecord(bytes.data() + nodeOffset + i * kAINodeRecordBytes);
        if (size_t{nodeArray[i].firstLink} + nodeArray[i].LinkCount() > links) {
            return RefuseAIFile(source, "a node's links run past the link array");
        }
    }
    mLinks = std::move(linkArray);
    mNodes = std::move(nodeArray);
    mVehicleNodeCount = vehicleCount;
    return true;
}

void AINodeData::Clear() {
    mNodes.clear();
    mLinks.clear();
    mVehicleNodeCount = 0;
}

AINodeData& StaticAINodes() {
    static AINodeData data;
    return data;
}
