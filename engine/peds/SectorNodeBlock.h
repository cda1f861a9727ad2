#pragma once
// The navigation nodes a world sector brings with it (its node table block,
// little-endian): u16 sector number and u16 node count at 0 and 2, the
// offsets of the link array and of the boundary table at 4 and 8, the node
// records at the offset in the u32 at 32, the ai.bin index count n at 36,
// the node count m at 38, the link count at 40, the boundary entry count at
// 42 and the n ai.bin indices from 44. Links are node indices within the
// block; a boundary entry pairs a local node with the sector across the
// edge, whose number sits in the low 14 bits of its neighbour code.

#include <cstdint>
#include <span>

#include "engine/peds/AINodes.h"

struct sSector;

inline constexpr uint32_t kSectorNodeNumberOffset = 0;
inline constexpr uint32_t kSectorNodeCountOffset = 2;
inline constexpr uint32_t kSectorNodeLinksOffset = 4;
inline constexpr uint32_t kSectorNodeBoundaryOffset = 8;
inline constexpr uint32_t kSectorNodeLinkCountOffset = 40;
inline constexpr uint32_t kSectorNodeBoundaryCountOffset = 42;
inline constexpr uint32_t kBoundaryEntryBytes = 4;
// Node references number sectors column + 140 x row over the 140 x 100 grid.
inline constexpr uint32_t kNodeSectorColumns = 140;
inline constexpr uint32_t kNodeSectorCount = 14000;
inline constexpr uint16_t kNeighbourSectorMask = 0x3FFF;

struct sBoundaryEntry {
    uint16_t localNode;
    uint16_t neighbourCode;

    uint32_t NeighbourSector() const { return neighbourCode & kNeighbourSectorMask; }
};

constexpr uint32_t NodeSectorNumber(int32_t column, int32_t row) {
    return static_cast<uint32_t>(column) + kNodeSectorColumns * static_cast<uint32_t>(row);
}

// Why the block cannot serve as the sector's nodes; null when it is sound:
// the block names its own sector, its counts agree, its arrays lie inside
// it, links and boundary entries name nodes of the block, neighbours lie on
// the grid and the ai.bin indices below staticNodeCount.
const char* CheckSectorNodeBlock(std::span<const uint8_t> block, uint32_t sectorNumber, uint32_t staticNodeCount);

// A checked block read in place; the node records are the sector's writable
// copy, so switch-off counters and lane bits change there.
class cSectorNodeBlock {
public:
    // No block: every count is 0.
    cSectorNodeBlock() = default;
    cSectorNodeBlock(std::span<const uint8_t> block, std::span<sAINode> nodes) : mBlock(block), mNodes(nodes) {}
    // The checked block of a loaded sector; none when the sector has no
    // node block or it failed its check. A block may list ai.bin nodes
    // without having nodes of its own.
    static cSectorNodeBlock Of(sSector& sector);

    // No nodes of its own to lead into.
    bool IsEmpty() const { return mNodes.empty(); }
    // kNodeSectorCount for no block.
    uint32_t SectorNumber() const;
    uint32_t NodeCount() const { return static_cast<uint32_t>(mNodes.size()); }
    sAINode& Node(uint32_t index) const { return mNodes[index]; }
    uint32_t LinkCount() const;
    uint16_t Link(uint32_t index) const;
    uint32_t BoundaryCount() const;
    sBoundaryEntry Boundary(uint32_t index) const;
    uint32_t StaticIndexCount() const;
    uint16_t StaticIndex(uint32_t index) const;

private:
    std::span<const uint8_t> mBlock;
    std::span<sAINode> mNodes;
};
