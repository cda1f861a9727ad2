/*
 * Loads the static AI node network from "ai.bin" and answers for nodes of three sources through
 * one kind of reference: that network, the node blocks of loaded sectors and the dynamic slots.
 * The source in the reference picks the table in ResolveNodeRef, GetLinkCount and
 * GetLinkedNodeRef, and GetNodeNeighbours combines them into a list of usable neighbours.
 * Resolving does not prove that a node is live, since a freed dynamic slot still resolves, so
 * IsNodeRefLoaded has to be asked as well. The remaining functions decode a node's record, flags
 * and lane widths.
 */
#include "engine/peds/AINodes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/ai/AITaskPool.h"
#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/SectorNodeBlock.h"

bool LoadAINodes() {
    static constexpr std::string_view kFile = "ai.bin";
    uint32_t size = 0;
    // LoadFile hands over a new[] buffer, which this pointer frees on every return. The network
    // keeps decoded copies, so nothing points into the bytes afterwards.
    const std::unique_ptr<uint8_t[]> bytes(RomArchive().LoadFile(kFile, &size));
    if (!bytes) {
        Trace("AINodes: cannot read \"%.*s\"", static_cast<int>(kFile.size()), kFile.data());
        return false;
    }
    AINodeData& data = StaticAINodes();
    // A refused file leaves the network empty, while an unreadable one, handled above, leaves it
    // as it was. Either way the task pool is not initialised here.
    if (!data.LoadFromBytes(std::span<const uint8_t>(bytes.get(), size), kFile)) return false;
    DebugTrace("-=[ AI node data loaded: %d vehicle, %d ped, %d links ]=-", data.VehicleNodeCount(),
          data.NodeCount() - data.VehicleNodeCount(), data.LinkCount());
    // The task heap is made last.
    AITaskPool().Init();
    return true;
}

namespace {

// The sector a node reference's number names; null off the grid or while it
// has no record.
sSector* NodeSector(uint32_t number) {
    if (number >= kNodeSectorCount) return nullptr;
    // Sector numbers run row by row: the remainder by the column count is the column, the quotient
    // the row.
    return SectorGrid().Sector(MakeSectorCell(static_cast<int32_t>(number % kNodeSectorColumns),
                                              static_cast<int32_t>(number / kNodeSectorColumns)));
}

bool IsNodeSectorLoaded(uint32_t number) {
    const sSector* sector = NodeSector(number);
    // Stricter than NodeBlockOf, which asks only for the loaded flag: a sector switched off for
    // spawning counts as not loaded here, though its nodes can still be resolved.
    return sector != nullptr && sector->loaded &&
           !SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, sector->Cell());
}

cSectorNodeBlock NodeBlockOf(uint32_t number) {
    sSector* sector = NodeSector(number);
    return sector != nullptr && sector->loaded ? cSectorNodeBlock::Of(*sector) : cSectorNodeBlock();
}

// A dynamic slot named by the low byte of an index; null past the table.
sDynamicNodeSlot* DynamicSlot(uint32_t index) {
    const uint32_t slot = index & 0xFFu;
    return slot < kDynamicNodeSlotCount ? &DynamicNodeSlots().slots[slot] : nullptr;
}

// The first boundary entry of the node; false when none names it.
bool FindBoundaryEntry(const cSectorNodeBlock& block, uint32_t node, sBoundaryEntry& entry) {
    for (uint32_t i = 0; i < block.BoundaryCount(); ++i) {
        // The entry is overwritten on every pass, so after a false return it holds the last one
        // looked at, not a match.
        entry = block.Boundary(i);
        if (entry.localNode == node) return true;
    }
    return false;
}

// The neighbour block a node's boundary link crosses into; empty while that
// sector has no loaded nodes.
cSectorNodeBlock BoundaryNeighbour(const cSectorNodeBlock& block, uint32_t node) {
    sBoundaryEntry entry{};
    if (!FindBoundaryEntry(block, node, entry)) return {};
    return NodeBlockOf(entry.NeighbourSector());
}

AINodeRef FirstLinkOf(const cSectorNodeBlock& block, uint32_t node) {
    // The range test also covers an empty neighbour block, for which BoundaryLinkTarget may ask
    // about node 0.
    if (node >= block.NodeCount() || block.Node(node).LinkCount() == 0) return kNoNodeRef;
    return MakeSectorNodeRef(block.SectorNumber(), block.Link(block.Node(node).firstLink));
}

// The boundary link leads past the node's twin across the edge: the
// neighbour's boundary node that names this sector and stands on the same
// spot.
AINodeRef BoundaryLinkTarget(const cSectorNodeBlock& block, uint32_t node) {
    const cSectorNodeBlock neighbour = BoundaryNeighbour(block, node);
    if (neighbour.IsEmpty()) return kNoNodeRef;
    const sAINode& here = block.Node(node);
    for (uint32_t i = 0; i < neighbour.BoundaryCount(); ++i) {
        const sBoundaryEntry entry = neighbour.Boundary(i);
        if (entry.NeighbourSector() != block.SectorNumber()) continue;
        const sAINode& twin = neighbour.Node(entry.localNode);
        // The twin stands on the same spot, so stopping there would make a link of no length. If A
        // here has the twin B next door and B's first link leads to C, then A's boundary link
        // gives C. Height is not compared.
        if (twin.x == here.x && twin.y == here.y) return FirstLinkOf(neighbour, entry.localNode);
    }
    // With no twin on the spot, the link falls back to the first link of the neighbour's node 0.
    return FirstLinkOf(neighbour, 0);
}

}  // namespace

bool IsNodeRefLoaded(AINodeRef ref) {
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic:
            // True whatever the index; only ResolveNodeRef checks that against the table.
            return true;
        case kNodeSourceSector:
            return IsNodeSectorLoaded(NodeRefSectorNumber(ref));
        case kNodeSourceDynamic: {
            // A freed slot keeps its owner reference but is no node.
            const sDynamicNodeSlot* slot = DynamicSlot(NodeRefIndex(ref));
            return slot != nullptr && slot->freeMark != kNoNodeSlot && slot->owner.Target() != nullptr;
        }
        default:
            return false;
    }
}

bool IsNodeRefLoadedCached(AINodeRef ref, sSectorLoadCache& cache) {
    if (NodeRefSource(ref) != kNodeSourceSector) return IsNodeRefLoaded(ref);
    const uint32_t number = NodeRefSectorNumber(ref);
    uint32_t at = number % sSectorLoadCache::kEntries;
    // Open addressing: the search starts at the number's remainder and steps on, with wrap-around,
    // until it meets the number or an empty entry. Entries are never removed here, so an empty one
    // proves that the number was not stored.
    for (uint32_t probe = 0; probe < sSectorLoadCache::kEntries; ++probe) {
        sSectorLoadCache::sEntry& entry = cache.entries[at];
        if (entry.empty) {
            entry.empty = 0;
            entry.sectorNumber = static_cast<uint16_t>(number);
            entry.answer = IsNodeSectorLoaded(number) ? 1 : 0;
            return entry.answer != 0;
        }
        // The answer is the one from the first time this sector was asked about, so a cache kept
        // while sectors load or unload goes stale.
        if (entry.sectorNumber == number) return entry.answer != 0;
        at = (at + 1) % sSectorLoadCache::kEntries;
    }
    // Every entry belongs to another sector, so the answer is worked out afresh and not stored.
    return IsNodeSectorLoaded(number);
}

cSectorNodeBlock GetSectorNodeBlock(AINodeRef ref) {
    if (NodeRefSource(ref) != kNodeSourceSector) return {};
    return NodeBlockOf(NodeRefSectorNumber(ref));
}

sAINode* ResolveNodeRef(AINodeRef ref) {
    AINodeData& data = StaticAINodes();
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic: {
            const uint32_t index = NodeRefIndex(ref);
            return index < static_cast<uint32_t>(data.NodeCount()) ? &data.Node(index) : nullptr;
        }
        case kNodeSourceSector: {
            const cSectorNodeBlock block = GetSectorNodeBlock(ref);
            return NodeRefIndex(ref) < block.NodeCount() ? &block.Node(NodeRefIndex(ref)) : nullptr;
        }
        case kNodeSourceDynamic: {
            sDynamicNodeSlot* slot = DynamicSlot(NodeRefIndex(ref));
            // The slot's node is returned even when the slot is free or its owner has died; only
            // IsNodeRefLoaded and GetDynamicNodeOwner tell those cases apart.
            return slot != nullptr ? &slot->node : nullptr;
        }
        default:
            // A reference without a known source resolves to static node 0, not to null. That is
            // why GetLinkCount and GetNodeLinkInfo turn kNodeSourceNone away before they resolve.
            return data.NodeCount() > 0 ? &data.Node(0) : nullptr;
    }
}

uint32_t GetLinkCount(AINodeRef ref) {
    if (NodeRefSource(ref) == kNodeSourceNone) return 0;
    const sAINode* node = ResolveNodeRef(ref);
    if (node == nullptr) return 0;
    uint32_t count = node->LinkCount();
    // The boundary link is not in the node's own count. It is added only while the neighbour is
    // loaded, not switched off and has nodes, so the count can change as sectors come and go.
    if (NodeRefSource(ref) == kNodeSourceSector && (node->flags & sAINode::kFlagBoundaryLink)) {
        sBoundaryEntry entry{};
        const cSectorNodeBlock block = GetSectorNodeBlock(ref);
        if (FindBoundaryEntry(block, NodeRefIndex(ref), entry) && IsNodeSectorLoaded(entry.NeighbourSector()) &&
            !NodeBlockOf(entry.NeighbourSector()).IsEmpty()) {
            ++count;
        }
    }
    return count;
}

AINodeRef GetLinkedNodeRef(AINodeRef ref, uint32_t link) {
    const uint32_t index = NodeRefIndex(ref);
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic: {
            const AINodeData& data = StaticAINodes();
            if (index >= static_cast<uint32_t>(data.NodeCount())) return kNoNodeRef;
            const sAINode& node = data.Node(index);
            return link < node.LinkCount() ? MakeNodeRef(kNodeSourceStatic, data.Link(node.firstLink + link))
                                           : kNoNodeRef;
        }
        case kNodeSourceSector: {
            const cSectorNodeBlock block = GetSectorNodeBlock(ref);
            if (index >= block.NodeCount()) return kNoNodeRef;
            const sAINode& node = block.Node(index);
            if (link < node.LinkCount()) {
                return MakeSectorNodeRef(block.SectorNumber(), block.Link(node.firstLink + link));
            }
            // The number just past the node's own links stands for the boundary link, matching the
            // extra one in GetLinkCount: with three own links, 0 to 2 are read from the block and
            // 3 crosses the edge.
            if (link == node.LinkCount() && (node.flags & sAINode::kFlagBoundaryLink)) {
                return BoundaryLinkTarget(block, index);
            }
            return kNoNodeRef;
        }
        case kNodeSourceDynamic: {
            const sDynamicNodeSlot* slot = DynamicSlot(index);
            if (slot == nullptr) return kNoNodeRef;
            // 255 ends an opened ring; nothing past the table is a slot.
            const uint8_t next = link == 1 ? slot->next : slot->prev;
            return next < kDynamicNodeSlotCount ? MakeNodeRef(kNodeSourceDynamic, next) : kNoNodeRef;
        }
        default:
            // As in ResolveNodeRef, an unknown source is taken as static node 0.
            return MakeNodeRef(kNodeSourceStatic, 0);
    }
}

bool GetNodeLinkInfo(AINodeRef ref, sLinkInfo& info) {
    if (NodeRefSource(ref) == kNodeSourceNone) return false;
    const sAINode* node = ResolveNodeRef(ref);
    if (node == nullptr) return false;
    info = GetNodeLinkInfo(*node);
    return true;
}

uint32_t GetNodeNeighbours(AINodeRef ref, tNodeNeighbours& neighbours) {
    // The link count is at most seven plus the boundary link, so the list
    // never overflows; the bound keeps it so should that ever change.
    const uint32_t links = std::min(GetLinkCount(ref), kMaxNodeNeighbours);
    uint32_t count = 0;
    for (uint32_t link = 0; link < links; ++link) {
        const AINodeRef next = GetLinkedNodeRef(ref, link);
        if (!IsNodeRefLoaded(next)) continue;
        const sAINode* node = ResolveNodeRef(next);
        if (node == nullptr || node->IsSwitchedOff()) continue;
        // Skipped links leave no gaps, so a place in the list is not a link number. Entries from
        // the returned count on are not written.
        neighbours[count++] = next;
    }
    return count;
}

bool ProjectOntoLink(AINodeRef a, AINodeRef b, const sLinkInfo& governing, const sFixedVector& point,
                     sLinkProjection& projection) {
    const sAINode* from = ResolveNodeRef(a);
    const sAINode* to = ResolveNodeRef(b);
    // The widths and lanes are divisors or factors below. On this and the next early return the
    // projection is left untouched.
    if (from == nullptr || to == nullptr || governing.totalWidth <= 0 || governing.lanes <= 0) return false;
    // Ends on one spot give the link no direction to project along.
    if (from->x == to->x && from->y == to->y) return false;
    const sFixedVector start = GetNodePosition2D(*from);
    const sFixedVector end = GetNodePosition2D(*to);
    const int64_t dx = int64_t{end.x} - start.x;
    const int64_t dy = int64_t{end.y} - start.y;
    // Node coordinates reach 32767 * 512, so the squares need 64 bits; their sum stays below 2^51,
    // which a double holds exactly. Ends that differ do so by at least 512, so the length is never
    // 0 as a divisor.
    const auto length = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    const int64_t ux = dx * kFixedOne / length;
    const int64_t uy = dy * kFixedOne / length;
    const int64_t px = int64_t{point.x} - start.x;
    const int64_t py = int64_t{point.y} - start.y;
    // With (ux, uy) as the unit vector from a to b, the dot product gives the distance along the
    // link and the cross product the signed distance to its side. Both products carry the
    // fixed-point scale twice, and the shift takes one off.
    const int64_t along = (ux * px + uy * py) >> kFixedShift;
    const int64_t lateral = (ux * py - uy * px) >> kFixedShift;
    const int64_t lanes = governing.lanes;
    // The lateral offset in widths (4.12) shifted to run 0 to 1.0 across
    // the whole road, then scaled to lanes. Only the far end bounds the
    // fraction: a point just short of a is still on the link's lanes.
    const int64_t lanePosition = (lanes * (lateral / governing.totalWidth + kFixedOne) / 2) >> kFixedShift;
    // The fraction is 0 at a and 1.0 at b, and negative behind a.
    const int64_t fraction = along * kFixedOne / length;
    projection.fraction = static_cast<int32_t>(std::clamp<int64_t>(fraction, INT32_MIN, INT32_MAX));
    projection.lanePosition = static_cast<int32_t>(std::clamp<int64_t>(lanePosition, INT32_MIN, INT32_MAX));
    projection.lanes = static_cast<int32_t>(lanes);
    // A point off the lanes or past b gives false, but the projection is already filled in. For
    // two narrow land lanes totalWidth is 5: a lateral of 10240 gives 10240 / 5 = 2048, plus 4096
    // is 6144, which is lane 1; -10240 gives 2048, which is lane 0.
    return lanePosition >= 0 && lanePosition < lanes && fraction <= kFixedOne;
}

cEntity* GetDynamicNodeOwner(AINodeRef ref) {
    if (NodeRefSource(ref) != kNodeSourceDynamic) return nullptr;
    const sDynamicNodeSlot* slot = DynamicSlot(NodeRefIndex(ref));
    if (slot == nullptr || slot->freeMark == kNoNodeSlot) return nullptr;
    return slot->owner.Get<cEntity>();
}

cDynamicNodes* GetDynamicNodeGroup(AINodeRef ref) {
    if (GetDynamicNodeOwner(ref) == nullptr) return nullptr;
    // An owner was found, so the reference is dynamic and its slot exists; the pointer needs no
    // second test.
    return DynamicSlot(NodeRefIndex(ref))->group;
}

bool IsVehicleNetworkRef(AINodeRef ref) {
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic:
            // Vehicle nodes come first in the static table, so the index alone tells them from ped
            // nodes.
            return NodeRefIndex(ref) < static_cast<uint32_t>(StaticAINodes().VehicleNodeCount());
        case kNodeSourceSector:
        case kNodeSourceDynamic:
            return true;
        default:
            return false;
    }
}

// Reads ten bytes without a bounds check, so the caller must have made sure they are there. The
// casts bring back the sign: 0xFFFF in x becomes -1.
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

// At 4096 to the unit, x and y are stored in eighths and z in halves: x = 8 gives 4096, or 1.0,
// and z = 3 gives 6144, or 1.5.
sFixedVector GetNodePosition(const sAINode& node) {
    // Multiplying widens the signed coarse values without shifting negatives.
    return {node.x * 512, node.y * 512, node.z * 2048};
}

sFixedVector GetNodePosition2D(const sAINode& node) { return {node.x * 512, node.y * 512, 0}; }

namespace {

// One direction uses the low four bits and the other the high four: lane 2 is 4 or 64. The lane
// number wraps at 4, so lane 5 is lane 1.
uint8_t LaneBit(bool direction, uint32_t lane) { return static_cast<uint8_t>((direction ? 16u : 1u) << (lane & 3u)); }

void StepNodeOff(sAINode& node, uint32_t step) {
    // The mask keeps a carry out of the flags that share this word.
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
// Adding 3 takes one off in a counter that wraps at 4: 2 + 3 = 5, which wraps to 1.
void LowerNodeOff(sAINode& node) { StepNodeOff(node, 3); }

// Lane widths are fixed-point but totalWidth is in whole units, rounded down: one narrow land lane
// gives 10240 >> 12 = 2, two give 20480 >> 12 = 5.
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
    // The old network goes first, so every refusal below leaves an empty one. Pointers that
    // ResolveNodeRef gave out into the static nodes do not survive a reload.
    Clear();
    if (bytes.size() < kAIFileHeaderBytes) return RefuseAIFile(source, "shorter than its header");
    const auto linkCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data()));
    const auto nodeCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data() + 4));
    const auto vehicleCount = static_cast<int32_t>(ReadLittleEndian32(bytes.data() + 8));
    const uint32_t nodeOffset = ReadLittleEndian32(bytes.data() + 12);
    // Node indices are 16 bits wide everywhere they are stored.
    if (linkCount < 0 || nodeCount < 0 || nodeCount > 0x10000 || vehicleCount < 0 || vehicleCount > nodeCount) {
        // A count of exactly 0x10000 nodes is allowed, as its last index, 0xFFFF, still fits in 16
        // bits.
        return RefuseAIFile(source, "bad counts in the header");
    }
    const size_t size = bytes.size();
    const auto links = static_cast<size_t>(linkCount);
    const auto nodes = static_cast<size_t>(nodeCount);
    if (kAIFileHeaderBytes + 2 * links > size) return RefuseAIFile(source, "link array past the end");
    // The offset is tested first, so that the unsigned subtraction cannot wrap.
    if (nodeOffset > size || nodes * kAINodeRecordBytes > size - nodeOffset) {
        return RefuseAIFile(source, "node array past the end");
    }

    std::vector<uint16_t> linkArray(links);
    for (size_t i = 0; i < links; ++i) {
        linkArray[i] = ReadLittleEndian16(bytes.data() + kAIFileHeaderBytes + 2 * i);
        // GetLinkedNodeRef passes link values on without testing them, so a bad one has to be
        // caught here. A file without nodes can therefore have no links.
        if (linkArray[i] >= nodes) return RefuseAIFile(source, "a link leads past the last node");
    }
    std::vector<sAINode> nodeArray(nodes);
    for (size_t i = 0; i < nodes; ++i) {
        nodeArray[i] = ReadAINodeRecord(bytes.data() + nodeOffset + i * kAINodeRecordBytes);
        // This lets firstLink + link be read unchecked for any link below the node's count. A node
        // without links may have firstLink equal to the array's length, but no more.
        if (size_t{nodeArray[i].firstLink} + nodeArray[i].LinkCount() > links) {
            return RefuseAIFile(source, "a node's links run past the link array");
        }
    }
    // Both arrays have passed every check by now, so a half-read network is never seen.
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

// Made on the first call and empty until LoadAINodes fills it. The reference is not const because
// nodes are changed in place, for example by RaiseNodeOff.
AINodeData& StaticAINodes() {
    static AINodeData data;
    return data;
}
