#pragma once
// "ai.bin" as its layout stands, for fixtures: i32 link count L, node count
// N, vehicle node count V and the node array's offset at 0, 4, 8 and 12,
// the L u16 links from 16, then the N 10-byte node records (u16 first link,
// u16 flags with the link count in bits 2-4, i16 x and y in 1/8 units, i8 z
// in 1/2 units, u8 lane bits). Each node lists the nodes its links lead to;
// the writer lays the links out in node order and fills in first link and
// link count.

#include <cstdint>
#include <span>
#include <vector>

#include "tests/engine/foundation/RecordBytes.h"

namespace ai_file_bytes {

struct sNode {
    int16_t x = 0;  // 1/8 unit
    int16_t y = 0;
    int8_t z = 0;   // 1/2 unit
    uint16_t flags = 0;  // bits other than the link count
    uint8_t laneBits = 0;
    std::vector<uint16_t> links;
};

inline void Append16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// vehicleCount < 0: every node is a vehicle node.
inline std::vector<uint8_t> Encode(std::span<const sNode> nodes, int32_t vehicleCount = -1) {
    uint32_t linkCount = 0;
    for (const sNode& node : nodes) linkCount += static_cast<uint32_t>(node.links.size());
    std::vector<uint8_t> out(16, 0);
    record_bytes::Put32(out, 0, linkCount);
    record_bytes::Put32(out, 4, static_cast<uint32_t>(nodes.size()));
    record_bytes::Put32(out, 8, static_cast<uint32_t>(vehicleCount < 0 ? static_cast<int32_t>(nodes.size()) : vehicleCount));
    record_bytes::Put32(out, 12, 16 + 2 * linkCount);
    for (const sNode& node : nodes) {
        for (const uint16_t link : node.links) Append16(out, link);
    }
    uint32_t firstLink = 0;
    for (const sNode& node : nodes) {
        Append16(out, firstLink);
        Append16(out, (node.flags & ~(7u << 2)) | (static_cast<uint32_t>(node.links.size()) << 2));
        Append16(out, static_cast<uint16_t>(node.x));
        Append16(out, static_cast<uint16_t>(node.y));
        out.push_back(static_cast<uint8_t>(node.z));
        out.push_back(node.laneBits);
        firstLink += static_cast<uint32_t>(node.links.size());
    }
    return out;
}

}  // namespace ai_file_bytes
