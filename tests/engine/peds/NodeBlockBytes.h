#pragma once
// The node stores as their layouts stand, for fixtures. "ai.bin": i32 link
// count, node count, vehicle node count and node array offset, the u16
// links from 16, the 10-byte node records at the offset. A sector's node
// block: u16 sector
// number and node count at 0 and 2, u32 offsets of the link array and of the
// boundary table at 4 and 8, bytes 12-31 unused, u32 offset of the node
// records at 32, the ai.bin index count at 36, the node count at 38, the
// link count at 40, the boundary entry count at 42, the ai.bin indices from
// 44, then the records, the links and the boundary entries.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/FixedMath.h"

#include "tests/engine/foundation/RecordBytes.h"

namespace node_block_bytes {

struct sNode {
    uint16_t firstLink;
    uint16_t flags;
    int16_t x;
    int16_t y;
    int8_t z;
    uint8_t laneBits;
};

struct sBoundary {
    uint16_t localNode;
    uint16_t neighbourCode;
};

struct sBlock {
    uint16_t sectorNumber = 0;
    std::vector<uint16_t> staticIndices;
    std::vector<sNode> nodes;
    std::vector<uint16_t> links;
    std::vector<sBoundary> boundary;
};

inline void Append16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendNode(std::vector<uint8_t>& out, const sNode& node) {
    Append16(out, node.firstLink);
    Append16(out, node.flags);
    Append16(out, static_cast<uint16_t>(node.x));
    Append16(out, static_cast<uint16_t>(node.y));
    out.push_back(static_cast<uint8_t>(node.z));
    out.push_back(node.laneBits);
}

// "ai.bin" with padding bytes between the links and the node records.
inline std::vector<uint8_t> AIFile(const std::vector<uint16_t>& links, const std::vector<sNode>& nodes,
                                   int32_t vehicleNodes, uint32_t padding = 0) {
    std::vector<uint8_t> out(16, 0);
    record_bytes::Put32(out, 0, static_cast<uint32_t>(links.size()));
    record_bytes::Put32(out, 4, static_cast<uint32_t>(nodes.size()));
    record_bytes::Put32(out, 8, static_cast<uint32_t>(vehicleNodes));
    record_bytes::Put32(out, 12, static_cast<uint32_t>(16 + 2 * links.size() + padding));
    for (const uint16_t link : links) Append16(out, link);
    out.insert(out.end(), padding, 0xEE);
    for (const sNode& node : nodes) AppendNode(out, node);
    return out;
}

// "ai.bin" of unlinked vehicle nodes at 4.12 points, which must lie on
// the records' eighths of a unit across and halves up.
inline std::vector<uint8_t> UnlinkedAIFile(std::span<const sFixedVector> points) {
    std::vector<sNode> nodes;
    for (const sFixedVector& p : points) {
        nodes.push_back({0, 0, static_cast<int16_t>(p.x / 512), static_cast<int16_t>(p.y / 512),
                         static_cast<int8_t>(p.z / 2048), 0});
    }
    return AIFile({}, nodes, static_cast<int32_t>(nodes.size()));
}

inline std::vector<uint8_t> Encode(const sBlock& block) {
    std::vector<uint8_t> out(44, 0);
    const auto nodesAt = static_cast<uint32_t>(44 + 2 * block.staticIndices.size());
    const auto linksAt = static_cast<uint32_t>(nodesAt + 10 * block.nodes.size());
    const auto boundaryAt = static_cast<uint32_t>(linksAt + 2 * block.links.size());
    record_bytes::Put16(out, 0, block.sectorNumber);
    record_bytes::Put16(out, 2, static_cast<uint16_t>(block.nodes.size()));
    record_bytes::Put32(out, 4, linksAt);
    record_bytes::Put32(out, 8, boundaryAt);
    record_bytes::Put32(out, 32, nodesAt);
    record_bytes::Put16(out, 36, static_cast<uint16_t>(block.staticIndices.size()));
    record_bytes::Put16(out, 38, static_cast<uint16_t>(block.nodes.size()));
    record_bytes::Put16(out, 40, static_cast<uint16_t>(block.links.size()));
    record_bytes::Put8(out, 42, static_cast<uint8_t>(block.boundary.size()));
    for (const uint16_t index : block.staticIndices) Append16(out, index);
    for (const sNode& node : block.nodes) AppendNode(out, node);
    for (const uint16_t link : block.links) Append16(out, link);
    for (const sBoundary& entry : block.boundary) {
        Append16(out, entry.localNode);
        Append16(out, entry.neighbourCode);
    }
    return out;
}

}  // namespace node_block_bytes
