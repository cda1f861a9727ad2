#pragma once
// World sector data built byte by byte from its layout: sector streams of
// 12 counted blocks, the "world.bin" image with its descriptor table, and
// the collision meshes of block 2, for the tests that stream sectors in.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace world_image {

using tBytes = std::vector<uint8_t>;
using tBlocks = std::array<tBytes, kSectorBlockCount>;

inline void Put32(tBytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void Put16(tBytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Inflated sector data: 12 blocks, each a u32 length then its bytes.
inline tBytes SectorData(const tBlocks& blocks) {
    tBytes out;
    for (const tBytes& block : blocks) {
        Put32(out, static_cast<uint32_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

inline tBytes Compress(const tBytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    tBytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

inline uint32_t Units64(size_t bytes) { return static_cast<uint32_t>((bytes + 63) / 64); }

inline uint32_t Descriptor(uint32_t offsetUnits, uint32_t packedUnits, uint32_t extraUnits) {
    return offsetUnits | packedUnits << 17 | extraUnits << 24;
}

// "world.bin": the 56,000-byte descriptor table (875 units of 64 bytes),
// then streams at 64-byte boundaries.
class cWorldImage {
public:
    cWorldImage() : mBytes(56000, 0) {}

    // Appends a stream and returns its offset in 64-byte units.
    uint32_t AddStream(const tBytes& stream) {
        const uint32_t offset = Units64(mBytes.size());
        mBytes.resize(offset * 64, 0);
        mBytes.insert(mBytes.end(), stream.begin(), stream.end());
        mBytes.resize(Units64(mBytes.size()) * 64, 0);
        return offset;
    }
    void SetDescriptor(int32_t index, uint32_t descriptor) { record_bytes::Put32(mBytes, index * 4, descriptor); }
    // The sector's data compressed, with the sizes its descriptor gives.
    void SetSector(sSectorCell cell, const tBytes& data) { SetDescriptor(SectorIndex(cell), AddSectorData(data)); }
    // Every sector shares the one stream of this data, as the sample data's do.
    void ShareSector(const tBytes& data) {
        const uint32_t descriptor = AddSectorData(data);
        for (int32_t index = 0; index < kSectorCount; ++index) SetDescriptor(index, descriptor);
    }
    void Install() const {
        auto copy = std::make_unique<uint8_t[]>(mBytes.size());
        std::memcpy(copy.get(), mBytes.data(), mBytes.size());
        ASSERT_TRUE(SectorGrid().SetWorldData(std::move(copy), static_cast<uint32_t>(mBytes.size())));
    }
    tBytes& Bytes() { return mBytes; }

private:
    // Appends the data's stream; returns the descriptor that reads it.
    uint32_t AddSectorData(const tBytes& data) {
        const tBytes stream = Compress(data);
        const uint32_t offset = AddStream(stream);
        const uint32_t packed = Units64(stream.size());
        const uint32_t inflated = Units64(data.size());
        return Descriptor(offset, packed, inflated > packed ? inflated - packed : 0);
    }

    tBytes mBytes;
};

struct sVertex {
    int32_t x;
    int32_t y;
    int32_t z;
};

// One mesh: its horizontal bounds (min x, min y, max x, max y of its
// vertices), u16 vertex and triangle counts, vertices of 3 x i32, 40-byte
// triangles of which only the indices (at 12) are filled.
inline tBytes Mesh(const std::vector<sVertex>& vertices, const std::vector<std::array<uint8_t, 3>>& triangles) {
    tBytes out;
    int32_t bounds[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < vertices.size(); ++i) {
        const sVertex& v = vertices[i];
        bounds[0] = i == 0 ? v.x : std::min(bounds[0], v.x);
        bounds[1] = i == 0 ? v.y : std::min(bounds[1], v.y);
        bounds[2] = i == 0 ? v.x : std::max(bounds[2], v.x);
        bounds[3] = i == 0 ? v.y : std::max(bounds[3], v.y);
    }
    for (const int32_t bound : bounds) Put32(out, static_cast<uint32_t>(bound));
    Put16(out, static_cast<uint16_t>(vertices.size()));
    Put16(out, static_cast<uint16_t>(triangles.size()));
    for (const sVertex& v : vertices) {
        Put32(out, static_cast<uint32_t>(v.x));
        Put32(out, static_cast<uint32_t>(v.y));
        Put32(out, static_cast<uint32_t>(v.z));
    }
    for (const auto& t : triangles) {
        tBytes triangle(40, 0);
        triangle[12] = t[0];
        triangle[13] = t[1];
        triangle[14] = t[2];
        out.insert(out.end(), triangle.begin(), triangle.end());
    }
    return out;
}

inline tBytes CollisionBlock(const std::vector<tBytes>& meshes) {
    tBytes out;
    Put32(out, static_cast<uint32_t>(meshes.size()));
    for (const tBytes& mesh : meshes) out.insert(out.end(), mesh.begin(), mesh.end());
    return out;
}

// One box record of block 0 (28 bytes): centre and half extents in units,
// the heading, the flags.
inline void PutBox(tBytes& out, double x, double y, double z, double hx, double hy, double hz, int16_t heading,
                   uint16_t flags) {
    for (const double v : {x, y, z, hx, hy, hz}) Put32(out, static_cast<uint32_t>(static_cast<int32_t>(v * 4096.0)));
    Put16(out, static_cast<uint16_t>(heading));
    Put16(out, flags);
}

// One cylinder record of block 1 (24 bytes): axis x, y, base, radius and
// height in units, then the word the queries do not read.
inline void PutCylinder(tBytes& out, double x, double y, double base, double radius, double height,
                        uint32_t extra = 0xDEADBEEF) {
    for (const double v : {x, y, base, radius, height}) {
        Put32(out, static_cast<uint32_t>(static_cast<int32_t>(v * 4096.0)));
    }
    Put32(out, extra);
}

// A counted record list: the u32 count, then the records.
inline tBytes Counted(uint32_t count, const tBytes& records) {
    tBytes out;
    Put32(out, count);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// The water map of block 10: 40 x 40 cells of 1.25 units, 2 bits each, four
// to a byte, the cell of column c and row r at bits (c & 3) x 2 of byte
// (r x 40 + c) / 4; value(column, row) gives each cell.
template <typename CellValue>
tBytes WaterMapOf(CellValue value) {
    tBytes map(400, 0);
    for (int32_t row = 0; row < 40; ++row) {
        for (int32_t column = 0; column < 40; ++column) {
            const int32_t cell = row * 40 + column;
            map[static_cast<size_t>(cell / 4)] |= static_cast<uint8_t>(value(column, row) << ((column & 3) * 2));
        }
    }
    return map;
}

// Every sector of the world shares one stream, as the sample data does.
inline void InstallSharedWorld(const tBytes& data) {
    cWorldImage world;
    world.ShareSector(data);
    world.Install();
}

}  // namespace world_image
