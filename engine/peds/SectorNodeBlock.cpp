/*
 * Checks the raw node block of a map sector and reads it in place. The fields are little-endian
 * numbers at fixed offsets, and some of them are offsets to further arrays. CheckSectorNodeBlock
 * proves that those arrays and the numbers in them stay in range, and the accessors rely on that
 * and do no range checks. The view made by Of borrows the sector's memory, so it must not outlive
 * the loaded sector.
 */
#include "engine/peds/SectorNodeBlock.h"

#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"

namespace {

// Reads without a bounds check, so the range has to be proven with Fits beforehand.
uint16_t Read16(std::span<const uint8_t> block, uint64_t offset) { return ReadLittleEndian16(block.data() + offset); }
uint32_t Read32(std::span<const uint8_t> block, uint64_t offset) { return ReadLittleEndian32(block.data() + offset); }

// The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 plus 32 bytes would wrap to 16
// and seem to fit.
bool Fits(std::span<const uint8_t> block, uint64_t offset, uint64_t bytes) { return offset + bytes <= block.size(); }

}  // namespace

// Returns null for a good block, otherwise a message naming the first fault found. Sizes are
// checked before contents, because the loops further down read from the arrays.
const char* CheckSectorNodeBlock(std::span<const uint8_t> block, uint32_t sectorNumber, uint32_t staticNodeCount) {
    // Has to come first, as the header fields below are read straight away.
    if (!Fits(block, 0, kNodeTableValues)) return "node block shorter than its header";
    if (Read16(block, kSectorNodeNumberOffset) != sectorNumber) return "node block names another sector";
    const uint32_t nodeCount = Read16(block, kNodeTableCountM);
    if (Read16(block, kSectorNodeCountOffset) != nodeCount) return "node counts disagree";
    const uint32_t staticCount = Read16(block, kNodeTableCountN);
    const uint32_t linkCount = Read16(block, kSectorNodeLinkCountOffset);
    const uint32_t boundaryCount = block[kSectorNodeBoundaryCountOffset];
    const uint32_t nodesAt = Read32(block, kNodeTableEntriesOffset);
    const uint32_t linksAt = Read32(block, kSectorNodeLinksOffset);
    const uint32_t boundaryAt = Read32(block, kSectorNodeBoundaryOffset);
    if (!Fits(block, kNodeTableValues, 2ull * staticCount)) return "ai.bin index list past the end";
    if (!Fits(block, nodesAt, uint64_t{kAINodeRecordBytes} * nodeCount)) return "node array past the end";
    if (!Fits(block, linksAt, 2ull * linkCount)) return "link array past the end";
    if (!Fits(block, boundaryAt, uint64_t{kBoundaryEntryBytes} * boundaryCount)) return "boundary table past the end";

    for (uint32_t i = 0; i < staticCount; ++i) {
        if (Read16(block, kNodeTableValues + 2ull * i) >= staticNodeCount) return "ai.bin index past the last node";
    }
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const sAINode node = ReadAINodeRecord(block.data() + nodesAt + uint64_t{kAINodeRecordBytes} * i);
        // A node may end exactly at the end of the array: of 10 links, first link 8 with 2 links
        // passes and with 3 fails.
        if (uint64_t{node.firstLink} + node.LinkCount() > linkCount) return "a node's links run past the link array";
    }
    for (uint32_t i = 0; i < linkCount; ++i) {
        if (Read16(block, linksAt + 2ull * i) >= nodeCount) return "a link leads past the last node";
    }
    for (uint32_t i = 0; i < boundaryCount; ++i) {
        const uint64_t entry = boundaryAt + uint64_t{kBoundaryEntryBytes} * i;
        if (Read16(block, entry) >= nodeCount) return "a boundary entry names no node of the block";
        // The second half of an entry holds a sector number plus other bits, which the mask
        // removes before the comparison.
        if ((Read16(block, entry + 2) & kNeighbourSectorMask) >= kNodeSectorCount) {
            return "a boundary entry names a sector off the grid";
        }
    }
    return nullptr;
}

cSectorNodeBlock cSectorNodeBlock::Of(sSector& sector) {
    // Without decoded nodes the view is empty and its counts are 0, so a loop over them does
    // nothing.
    if (!sector.nodeEntries) return {};
    return cSectorNodeBlock(sector.Block(kSectorBlockNodes),
                            std::span<sAINode>(sector.nodeEntries.get(), sector.nodeEntryCount));
}

uint32_t cSectorNodeBlock::SectorNumber() const {
    // An empty view answers with a number just past the last sector, which can match no real one.
    return mBlock.empty() ? kNodeSectorCount : Read16(mBlock, kSectorNodeNumberOffset);
}

uint32_t cSectorNodeBlock::LinkCount() const { return mBlock.empty() ? 0 : Read16(mBlock, kSectorNodeLinkCountOffset); }

// Expects a view that is not empty and an index below LinkCount. Entries are two bytes each,
// counted from an offset stored in the header.
uint16_t cSectorNodeBlock::Link(uint32_t index) const {
    return Read16(mBlock, Read32(mBlock, kSectorNodeLinksOffset) + 2ull * index);
}

uint32_t cSectorNodeBlock::BoundaryCount() const { return mBlock.empty() ? 0 : mBlock[kSectorNodeBoundaryCountOffset]; }

sBoundaryEntry cSectorNodeBlock::Boundary(uint32_t index) const {
    const uint64_t entry = Read32(mBlock, kSectorNodeBoundaryOffset) + uint64_t{kBoundaryEntryBytes} * index;
    return {Read16(mBlock, entry), Read16(mBlock, entry + 2)};
}

uint32_t cSectorNodeBlock::StaticIndexCount() const { return mBlock.empty() ? 0 : Read16(mBlock, kNodeTableCountN); }

// The list follows the header directly, so entry 3 lies 6 bytes after kNodeTableValues. The index
// must be below StaticIndexCount.
uint16_t cSectorNodeBlock::StaticIndex(uint32_t index) const { return Read16(mBlock, kNodeTableValues + 2ull * index); }
