#pragma once
// The AI navigation network: the static nodes of "ai.bin", the nodes each
// resident world sector brings, and the dynamic nodes that ring vehicles,
// all addressed through one 32-bit node reference.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"

// Start-up: reads "ai.bin" into the static network, then makes the task
// heap. False, with the network empty, when the file is missing or fails
// its checks.
bool LoadAINodes();

// The node record as "ai.bin", the sector node blocks and the dynamic node
// slots all store it.
struct sAINode {
    // flags
    static constexpr uint16_t kFlagSwitchOffMask = 3u << 0;
    static constexpr uint16_t kFlagLinkCountShift = 2;
    static constexpr uint16_t kFlagLinkCountMask = 7u << kFlagLinkCountShift;
    static constexpr uint16_t kFlagMarkedLink = 1u << 5;
    static constexpr uint16_t kFlagDynamic = 1u << 6;
    static constexpr uint16_t kFlagBoundaryLink = 1u << 7;
    static constexpr uint16_t kFlagTwoLanes = 1u << 9;
    static constexpr uint16_t kFlagWideLanes = 1u << 10;
    static constexpr uint16_t kFlagRestricted = 1u << 11;
    static constexpr uint16_t kFlagTrafficLight = 1u << 15;
    // Heights at or below -2.5 units are water.
    static constexpr int8_t kWaterZ = -5;

    uint16_t firstLink;
    uint16_t flags;
    int16_t x;  // world x >> 9
    int16_t y;  // world y >> 9
    int8_t z;   // world z >> 11
    uint8_t laneBits;

    uint32_t LinkCount() const { return (flags & kFlagLinkCountMask) >> kFlagLinkCountShift; }
    uint32_t SwitchOffCount() const { return flags & kFlagSwitchOffMask; }
    bool IsSwitchedOff() const { return SwitchOffCount() != 0; }
    bool IsWater() const { return z <= kWaterZ; }
};
static_assert(sizeof(sAINode) == 10);
static_assert(offsetof(sAINode, flags) == 2 && offsetof(sAINode, x) == 4 && offsetof(sAINode, y) == 6 &&
              offsetof(sAINode, z) == 8 && offsetof(sAINode, laneBits) == 9);

// A node anywhere in the network: the low 16 bits are the index, bits 16-17
// the source; a sector reference keeps its sector number in bits 18-31.
using AINodeRef = uint32_t;

constexpr uint32_t kNodeSourceStatic = 0;
constexpr uint32_t kNodeSourceSector = 1;
constexpr uint32_t kNodeSourceDynamic = 2;
constexpr uint32_t kNodeSourceNone = 3;

constexpr uint32_t NodeRefSource(AINodeRef ref) { return (ref >> 16) & 3u; }
constexpr uint32_t NodeRefIndex(AINodeRef ref) { return ref & 0xFFFFu; }
constexpr uint32_t NodeRefSectorNumber(AINodeRef ref) { return ref >> 18; }

// Whether the node can be used now: static nodes always, sector nodes while
// their sector is resident, loaded and spawning there is on, dynamic nodes
// while their slot is held and its owner lives, the no-node never.
bool IsNodeRefLoaded(AINodeRef ref);

inline constexpr uint32_t kAINodeRecordBytes = 10;
// The record as every store lays it out (little-endian).
sAINode ReadAINodeRecord(const uint8_t* bytes);

// 4.12 world position of a node's coarse coordinates.
sFixedVector GetNodePosition(const sAINode& node);
// x and y only (z left 0).
sFixedVector GetNodePosition2D(const sAINode& node);

// Lane claims: direction selects the high nibble, lane 0-3 the bit in it.
void SetLaneBit(sAINode& node, bool direction, uint32_t lane);
void ClearLaneBit(sAINode& node, bool direction, uint32_t lane);
// The two-bit switch-off counter; overlapping areas count separately and a
// fourth raise wraps back to "on", as the record stores it.
void RaiseNodeOff(sAINode& node);
void LowerNodeOff(sAINode& node);

// How a link from the node is driven: lane count and the widths the lane
// choice spreads movers over.
struct sLinkInfo {
    int32_t lanes;
    uint8_t marked;
    int32_t lanesMinusOne;
    int32_t laneWidth;       // 4.12
    int32_t totalWidth;      // whole units
    int32_t lanePushOut;     // 4.12
    int32_t laneJitterStep;  // 4.12
};
sLinkInfo GetNodeLinkInfo(const sAINode& node);

constexpr AINodeRef kNoNodeRef = kNodeSourceNone << 16;

constexpr AINodeRef MakeNodeRef(uint32_t source, uint32_t index) { return (source << 16) | (index & 0xFFFFu); }
// Sector numbers count column + 140 x row.
constexpr AINodeRef MakeSectorNodeRef(uint32_t sectorNumber, uint32_t index) {
    return (((sectorNumber << 2) | kNodeSourceSector) << 16) | (index & 0xFFFFu);
}
// Only sector references compare their sector number; the other sources
// ignore the upper bits of the source word.
constexpr bool NodeRefsEqual(AINodeRef a, AINodeRef b) {
    if (NodeRefSource(a) != NodeRefSource(b) || NodeRefIndex(a) != NodeRefIndex(b)) return false;
    return NodeRefSource(a) != kNodeSourceSector || NodeRefSectorNumber(a) == NodeRefSectorNumber(b);
}

// The static network of "ai.bin": nodes 0 to V-1 are vehicle nodes, V to
// N-1 ped nodes; each node's links are consecutive entries of one shared
// array of node indices. Built once at start-up and kept.
class AINodeData {
public:
    // The file's header and its arrays are checked as a whole: a file that
    // fails leaves the network empty and names the fault in the trace.
    bool LoadFromBytes(std::span<const uint8_t> bytes, std::string_view source);
    void Clear();

    int32_t LinkCount() const { return static_cast<int32_t>(mLinks.size()); }
    int32_t NodeCount() const { return static_cast<int32_t>(mNodes.size()); }
    int32_t VehicleNodeCount() const { return mVehicleNodeCount; }

    sAINode& Node(uint32_t index) { return mNodes[index]; }
    const sAINode& Node(uint32_t index) const { return mNodes[index]; }
    uint16_t Link(uint32_t index) const { return mLinks[index]; }

private:
    std::vector<sAINode> mNodes;
    std::vector<uint16_t> mLinks;
    int32_t mVehicleNodeCount = 0;
};

AINodeData& StaticAINodes();

class cSectorNodeBlock;

// The node record a reference names: an ai.bin node, a node of a resident
// sector's block, a dynamic slot's node; the no-node reference gives ai.bin
// node 0. Null when the record is not there (an index past its array, a
// sector without nodes, a slot past the table, an empty network).
sAINode* ResolveNodeRef(AINodeRef ref);
// The links the node offers now: its own, plus the boundary link of a sector
// node while the sector across the edge is usable. None for the no-node.
uint32_t GetLinkCount(AINodeRef ref);
// Where link i leads; the no-node reference where it leads nowhere.
AINodeRef GetLinkedNodeRef(AINodeRef ref, uint32_t link);
// False, with info untouched, for a node that is not there.
bool GetNodeLinkInfo(AINodeRef ref, sLinkInfo& info);
// Vehicle nodes: sector and dynamic nodes, and ai.bin nodes below V.
bool IsVehicleNetworkRef(AINodeRef ref);
// The node block of the reference's sector; empty while the sector is not
// loaded or has no nodes.
cSectorNodeBlock GetSectorNodeBlock(AINodeRef ref);

// One search's memo of sector loaded-tests, kept on the caller's stack.
struct sSectorLoadCache {
    static constexpr uint32_t kEntries = 128;
    struct sEntry {
        uint8_t empty = 1;
        uint16_t sectorNumber = 0;
        uint8_t answer = 0;
    };
    sEntry entries[kEntries];
};
// IsNodeRefLoaded, asking the grid once per sector number. A full cache
// answers uncached.
bool IsNodeRefLoadedCached(AINodeRef ref, sSectorLoadCache& cache);

// Every link a node can offer: its own seven and a sector node's boundary
// link.
inline constexpr uint32_t kMaxNodeNeighbours = 8;
using tNodeNeighbours = std::array<AINodeRef, kMaxNodeNeighbours>;
// The nodes the node's links lead to now, in link order, leaving out those
// that are not loaded or are switched off; the count written.
uint32_t GetNodeNeighbours(AINodeRef ref, tNodeNeighbours& neighbours);

// Where a point lies against the link from a to b: fraction along it (4.12,
// 0 at a, 4096 at b) and lane position across the governing end's lanes.
struct sLinkProjection {
    int32_t fraction;
    int32_t lanePosition;
    int32_t lanes;
};
// True when the point lies on the link's lanes: a lane position from 0 to
// below the lane count and a fraction of at most 4096. False for a link
// whose ends are not there or share x and y (it has no direction), or whose
// governing description has no width.
bool ProjectOntoLink(AINodeRef a, AINodeRef b, const sLinkInfo& governing, const sFixedVector& point,
                     sLinkProjection& projection);

class cEntity;
class cDynamicNodes;
// The entity that owns a dynamic node's slot; null for other sources, a
// slot past the table, a free slot or an owner that is gone.
cEntity* GetDynamicNodeOwner(AINodeRef ref);
// The owner's group of four dynamic nodes; null whenever the owner is.
cDynamicNodes* GetDynamicNodeGroup(AINodeRef ref);
