/*
 * Turns a readable list of sectors into the bytes of world.bin, and encodes single blocks from
 * records. ParseWorldText gathers the triangles of the current sector and encodes them once the
 * next sector line or the end of the text arrives, while the other keywords write straight into
 * that sector's blocks. EncodeWorldFile then reserves the descriptor table, appends compressed
 * streams behind it and fills the table in last, when the offsets are known. The box, cylinder,
 * effect and placement encoders are not reached from the text path.
 */
#include "tools/sampledata/WorldWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/foundation/ByteOrder.h"
#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kColumns = 140;
constexpr int32_t kRows = 100;
constexpr uint32_t kUnit = 64;
// Offsets have 17 bits, so the last possible stream start is 131071 * 64 = 8,388,544 bytes into
// the file.
constexpr uint32_t kMaxOffsetUnits = 0x1FFFF;
// Seven bits for the packed size allow 127 * 64 = 8128 bytes; the growth on inflating has the same
// limit.
constexpr uint32_t kMaxSizeUnits = 0x7F;
constexpr int32_t kFixedOne = 4096;
// A triangle record: centre, corner indices, radius, normal, edge normals.
constexpr size_t kTriangleBytes = 40;
// The centre's three i32 words come first, so the three index bytes lie at 12, 13 and 14.
constexpr size_t kTriangleIndexOffset = 12;

// Rounds up to whole units: 64 bytes give 1, 65 give 2, and 0 gives 0.
uint32_t Units(size_t bytes) { return static_cast<uint32_t>((bytes + kUnit - 1) / kUnit); }

// Appends the sector's stream and gives its descriptor.
bool AddStream(const tWorldBlocks& blocks, std::vector<uint8_t>& file, uint32_t& descriptor,
               std::string* error) {
    // The length before each block is what separates the blocks after inflating, so an empty block
    // still takes its four zero bytes.
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& block : blocks) {
        AppendLittleEndian(data, static_cast<uint32_t>(block.size()), 4);
        data.insert(data.end(), block.begin(), block.end());
    }
    // packedSize goes into compress2 as the room available and comes back as the length used,
    // hence the resize after it.
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> stream(packedSize);
    if (compress2(stream.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) {
        SetError(error, "cannot compress a sector");
        return false;
    }
    stream.resize(packedSize);
    const uint32_t offset = Units(file.size());
    const uint32_t packed = Units(stream.size());
    const uint32_t inflated = Units(data.size());
    // Sizes are compared in units, not bytes. Data that zlib cannot shrink may pack larger than it
    // inflates; the extra is then 0, since the unsigned subtraction would wrap.
    const uint32_t extra = inflated > packed ? inflated - packed : 0;
    // Checked before the file is touched, so a stream that does not fit leaves both file and
    // descriptor as they were.
    if (offset > kMaxOffsetUnits || packed > kMaxSizeUnits || extra > kMaxSizeUnits) {
        SetError(error, "a sector stream does not fit its descriptor");
        return false;
    }
    // Pads up to the start already rounded into offset; the resize after the insert pads the tail,
    // so the file ends on a unit boundary again.
    file.resize(static_cast<size_t>(offset) * kUnit, 0);
    file.insert(file.end(), stream.begin(), stream.end());
    file.resize(static_cast<size_t>(Units(file.size())) * kUnit, 0);
    // Example: offset 875, packed 2 units and inflated 5 give extra 3, so the descriptor is 0x36B
    // | 0x40000 | 0x3000000 = 0x0304036B.
    descriptor = offset | packed << 17 | extra << 24;
    return true;
}

}  // namespace

// Writes meshes one after another behind their count, each 20 bytes of header, 12 per distinct
// corner and 40 per triangle; one mesh of one triangle makes 4 + 20 + 36 + 40 = 100 bytes. An
// empty list is valid and gives just the count 0. On failure the block keeps what was written so
// far, so its content must not be used.
bool EncodeCollisionBlock(const std::vector<std::vector<tCollisionCorner>>& meshes, std::vector<uint8_t>& block,
                          std::string* error) {
    block.clear();
    AppendLittleEndian(block, static_cast<uint32_t>(meshes.size()), 4);
    for (const std::vector<tCollisionCorner>& corners : meshes) {
        if (corners.empty() || corners.size() % 3 != 0) {
            SetError(error, "a mesh has no triangles");
            return false;
        }
        // The vertex list keeps each distinct corner once.
        std::vector<tCollisionCorner> vertices;
        std::vector<std::array<uint8_t, 3>> triangles;
        for (size_t t = 0; t < corners.size(); t += 3) {
            std::array<uint8_t, 3> triangle{};
            for (size_t c = 0; c < 3; ++c) {
                const tCollisionCorner& v = corners[t + c];
                // A linear search keeps corners in order of first appearance, which fixes the
                // index numbers. Corners match only when all three coordinates are equal, so two
                // triangles sharing an edge store 4 corners, not 6.
                size_t index = 0;
                while (index < vertices.size() && vertices[index] != v) ++index;
                if (index == vertices.size()) vertices.push_back(v);
                // An index is one byte in the record. The corner has already been added here, so
                // the 257th distinct one, index 256, is the first to fail.
                if (index > 255) {
                    SetError(error, "a mesh has more than 256 corners");
                    return false;
                }
                triangle[c] = static_cast<uint8_t>(index);
            }
            triangles.push_back(triangle);
        }
        if (triangles.size() > 0xFFFF) {
            SetError(error, "a mesh has more than 65535 triangles");
            return false;
        }
        // Header: the horizontal bounds, then the two counts.
        std::array<int32_t, 4> bounds{vertices[0][0], vertices[0][1], vertices[0][0], vertices[0][1]};
        // The bounds start from the first corner, which exists because empty meshes were turned
        // away above. Height, v[2], takes no part.
        for (const tCollisionCorner& v : vertices) {
            bounds[0] = std::min(bounds[0], v[0]);
            bounds[1] = std::min(bounds[1], v[1]);
            bounds[2] = std::max(bounds[2], v[0]);
            bounds[3] = std::max(bounds[3], v[1]);
        }
        for (int32_t bound : bounds) AppendLittleEndian(block, static_cast<uint32_t>(bound), 4);
        AppendLittleEndian(block, static_cast<uint16_t>(vertices.size()), 2);
        AppendLittleEndian(block, static_cast<uint16_t>(triangles.size()), 2);
        for (const tCollisionCorner& v : vertices) {
            for (int32_t c : v) AppendLittleEndian(block, static_cast<uint32_t>(c), 4);
        }
        for (const auto& triangle : triangles) {
            // Zero-filled, so the fields other than the indices are written as 0.
            std::array<uint8_t, kTriangleBytes> record{};
            std::memcpy(record.data() + kTriangleIndexOffset, triangle.data(), 3);
            block.insert(block.end(), record.begin(), record.end());
        }
    }
    return true;
}

// Negative values are cast to unsigned and keep their two's complement bits, so a heading of -1 is
// written as FF FF.
std::vector<uint8_t> EncodeBoxBlock(const std::vector<sCollisionBox>& boxes) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(boxes.size()), 4);
    for (const sCollisionBox& box : boxes) {
        for (const int32_t v : box.centre) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
        for (const int32_t v : box.half) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
        AppendLittleEndian(block, static_cast<uint16_t>(box.heading), 2);
        AppendLittleEndian(block, box.flags, 2);
    }
    return block;
}

std::vector<uint8_t> EncodeWorldEffectBlock(const std::vector<sWorldEffect>& effects) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(effects.size()), 4);
    for (const sWorldEffect& effect : effects) {
        AppendLittleEndian(block, effect.kind, 1);
        // Three bytes after the kind put the position at offset 4 of the record.
        AppendLittleEndian(block, 0, 3);
        for (const int32_t v : effect.position) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
    }
    return block;
}

std::vector<uint8_t> EncodeCarGeneratorBlock(const std::vector<sCarGeneratorRecord>& generators) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(generators.size()), 4);
    for (const sCarGeneratorRecord& generator : generators) {
        for (const int32_t v : generator.position) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
        AppendLittleEndian(block, generator.heading, 2);
        for (const uint8_t v : {generator.model, generator.flags, generator.colour}) AppendLittleEndian(block, v, 1);
        // Pads 12 + 2 + 3 bytes to the 20 of a record.
        AppendLittleEndian(block, 0, 3);
    }
    return block;
}

std::vector<uint8_t> EncodePropPlacementBlock(const std::vector<sPropPlacementRecord>& placements) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(placements.size()), 4);
    for (const sPropPlacementRecord& placement : placements) {
        // The last element needs its uint16_t type: with a plain 0 the list would mix types and
        // its element type could not be deduced.
        for (const uint16_t v : {placement.definition, placement.kind, placement.heading, uint16_t{0}}) {
            AppendLittleEndian(block, v, 2);
        }
        for (const int32_t v : placement.position) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
    }
    return block;
}

std::vector<uint8_t> EncodePickupPlacementBlock(const std::vector<sPickupPlacementRecord>& placements) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(placements.size()), 4);
    for (const sPickupPlacementRecord& placement : placements) {
        AppendLittleEndian(block, static_cast<uint16_t>(placement.amount), 2);
        AppendLittleEndian(block, placement.kind, 1);
        AppendLittleEndian(block, placement.heading, 1);
        for (const int32_t v : placement.position) AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
    }
    return block;
}

std::vector<uint8_t> EncodeCylinderBlock(const std::vector<sCollisionCylinder>& cylinders) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, static_cast<uint32_t>(cylinders.size()), 4);
    for (const sCollisionCylinder& c : cylinders) {
        for (const int32_t v : {c.x, c.y, c.base, c.radius, c.height, 0}) {
            AppendLittleEndian(block, static_cast<uint32_t>(v), 4);
        }
    }
    return block;
}

// Cells take two bits each, and 0x55 is four cells of value 1. 100 words make 400 bytes, or 1600
// cells for the 40 x 40 map.
std::vector<uint8_t> DryWaterMap() {
    std::vector<uint8_t> block;
    for (int i = 0; i < 100; ++i) AppendLittleEndian(block, 0x55555555, 4);
    return block;
}

// Cells off the map are ignored without a report. The map must have the 400 bytes that DryWaterMap
// gives.
void SetWaterCell(std::vector<uint8_t>& map, int32_t column, int32_t row) {
    if (row < 0 || row >= kWaterMapSide || column < 0 || column >= kWaterMapSide) return;
    const int32_t cell = row * kWaterMapSide + column;
    uint8_t& byte = map[static_cast<size_t>(cell / 4)];
    // The lowest bits hold the westernmost of a byte's four cells. The column alone gives the
    // shift because a row of 40 cells fills whole bytes. Column 5, row 1 is cell 45: byte 11,
    // shift 2, and 0x55 becomes 0x59.
    const int32_t shift = (column & 3) * 2;
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (2 << shift));
}

bool EncodeWorldFile(const tWorldBlocks& defaultBlocks, const std::vector<sWorldSector>& sectors,
                     std::vector<uint8_t>& out, std::string* error) {
    // The table's room must be there before the first stream, since offsets count from the start
    // of the file. It takes 56,000 bytes, exactly 875 units, so the default stream starts at unit
    // 875.
    out.assign(static_cast<size_t>(kColumns) * kRows * 4, 0);
    uint32_t shared = 0;
    if (!AddStream(defaultBlocks, out, shared, error)) return false;
    std::vector<uint32_t> descriptors(static_cast<size_t>(kColumns) * kRows, shared);
    // Sectors alike (the open sea) share the stream of the first of them.
    std::map<tWorldBlocks, uint32_t> streams;
    for (const sWorldSector& sector : sectors) {
        if (sector.column < 0 || sector.column >= kColumns || sector.row < 0 || sector.row >= kRows) {
            SetError(error, "a sector lies outside the grid");
            return false;
        }
        // The table runs column by column: column 2, row 3 is entry 2 * 100 + 3 = 203, at byte
        // 812. If a place is listed twice, the later sector's descriptor stands.
        uint32_t& descriptor = descriptors[static_cast<size_t>(sector.column * kRows + sector.row)];
        // Sharing needs all 12 blocks equal byte for byte. A nodes line writes the sector's own
        // number into block 3, so sectors at different places that have one do not share.
        if (const auto same = streams.find(sector.blocks); same != streams.end()) {
            descriptor = same->second;
            continue;
        }
        if (AddStream(sector.blocks, out, descriptor, error)) {
            streams.emplace(sector.blocks, descriptor);
        } else {
            // The new message is built from the old one before it replaces it, which puts the
            // sector's place in front of the reason.
            SetError(error, "sector " + std::to_string(sector.column) + " " + std::to_string(sector.row) + ": " +
                                (error != nullptr ? *error : std::string()));
            return false;
        }
    }
    for (size_t i = 0; i < descriptors.size(); ++i) {
        WriteLittleEndian32(out.data() + i * 4, descriptors[i]);
    }
    return true;
}

bool ParseWorldText(std::string_view text, std::vector<sWorldSector>& sectors, std::string* error) {
    std::vector<std::vector<tCollisionCorner>> meshes;  // of the current sector
    // Encodes the gathered meshes into the last sector, so it has to run before a new sector is
    // pushed. Without meshes the collision block stays as it is; with them, it replaces whatever a
    // block line put there. Errors from here carry no line number.
    auto finishSector = [&]() -> bool {
        if (sectors.empty() || meshes.empty()) return true;
        if (!EncodeCollisionBlock(meshes, sectors.back().blocks[kWorldCollisionBlock], error)) return false;
        meshes.clear();
        return true;
    };
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        auto fail = [&](const char* why) {
            SetError(error, lines.Where() + why);
            return false;
        };
        std::vector<int32_t> numbers;
        for (size_t i = 1; i < words.size(); ++i) {
            int32_t value = 0;
            // Numbers are read before the keyword is looked at, so a word that is no number is
            // reported first, even after an unknown keyword.
            if (!ParseNumber(words[i], -100000, 100000, value)) return fail("expected a number");
            numbers.push_back(value);
        }
        const std::string_view keyword = words[0];
        if (keyword == "sector") {
            if (numbers.size() != 2) return fail("sector takes a column and a row");
            if (!finishSector()) return false;
            sWorldSector sector;
            sector.column = numbers[0];
            sector.row = numbers[1];
            sector.blocks[kWorldWaterMapBlock] = DryWaterMap();
            sectors.push_back(std::move(sector));
            continue;
        }
        if (sectors.empty()) return fail("expected a sector line first");
        tWorldBlocks& blocks = sectors.back().blocks;
        if (keyword == "mesh") {
            meshes.emplace_back();
        } else if (keyword == "triangle") {
            if (meshes.empty() || numbers.size() != 9) return fail("triangle takes 9 numbers inside a mesh");
            for (int32_t c : numbers) {
                if (c < -10000 || c > 10000) return fail("corner outside the world");
            }
            for (size_t c = 0; c < 9; c += 3) {
                // Source corners are whole world units; 4096 makes them 4.12. The limit of 10000
                // becomes 40,960,000, well inside an int32_t.
                meshes.back().push_back({numbers[c] * kFixedOne, numbers[c + 1] * kFixedOne, numbers[c + 2] * kFixedOne});
            }
        } else if (keyword == "nodes") {
            // The sector's node block: n ai.bin indices, m node records
            // with no links of their own, v link entries and no boundary
            // entries.
            if (numbers.size() != 3 || numbers[0] < 0 || numbers[1] < 1 || numbers[2] < 0) {
                return fail("nodes takes n, m (at least 1) and v");
            }
            const sWorldSector& sector = sectors.back();
            const auto n = static_cast<uint32_t>(numbers[0]);
            const auto m = static_cast<uint32_t>(numbers[1]);
            const auto v = static_cast<uint32_t>(numbers[2]);
            // The header is 44 bytes: 12 at the front, zeros up to 32, then 12 more. With n 2, m 1
            // and v 3, nodes start at 48, links at 58, and the block ends at 64.
            const uint32_t nodesAt = 44 + 2 * n;
            const uint32_t linksAt = nodesAt + 10 * m;
            const uint32_t boundaryAt = linksAt + 2 * v;
            std::vector<uint8_t>& block = blocks[3];
            block.clear();
            // This number runs along the rows, column + 140 * row, unlike the descriptor table's
            // column * 100 + row.
            AppendLittleEndian(block, static_cast<uint32_t>(sector.column + 140 * sector.row), 2);
            AppendLittleEndian(block, m, 2);
            AppendLittleEndian(block, linksAt, 4);
            AppendLittleEndian(block, boundaryAt, 4);
            block.resize(32, 0);
            AppendLittleEndian(block, nodesAt, 4);
            AppendLittleEndian(block, n, 2);
            AppendLittleEndian(block, m, 2);
            AppendLittleEndian(block, v, 2);
            AppendLittleEndian(block, 0, 2);
            for (uint32_t i = 0; i < n; ++i) AppendLittleEndian(block, i, 2);
            // Zero records and links all leading to node 0.
            block.resize(boundaryAt, 0);
        } else if (keyword == "water") {
            // Cells of the 40 x 40 map from a column, row to a column, row
            // (inclusive) are water (2); the rest is ground (1).
            if (numbers.size() != 4) return fail("water takes two corner cells");
            // Both corners are included, so equal corners mark one cell. If the second corner lies
            // before the first, no cell is marked.
            for (int32_t row = numbers[1]; row <= numbers[3]; ++row) {
                for (int32_t column = numbers[0]; column <= numbers[2]; ++column) {
                    if (row < 0 || row >= kWaterMapSide || column < 0 || column >= kWaterMapSide) {
                        return fail("water cell off the map");
                    }
                    SetWaterCell(blocks[kWorldWaterMapBlock], column, row);
                }
            }
        } else if (keyword == "block") {
            // Opaque records for the blocks whose readers own their layout.
            if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] >= 12 || numbers[1] < 0) {
                return fail("block takes a block number and a byte count");
            }
            // Replaces the block's earlier content with zeros, so the order of lines matters for a
            // block that another keyword also writes.
            blocks[static_cast<size_t>(numbers[0])].assign(static_cast<size_t>(numbers[1]), 0);
        } else {
            return fail("unknown keyword");
        }
    }
    // The last sector has no following sector line to encode its meshes, so it is done here.
    return finishSector();
}

// Eleven blocks stay empty. With the 400-byte water map and twelve lengths the stream inflates to
// 448 bytes, 7 units.
tWorldBlocks DefaultWorldBlocks() {
    tWorldBlocks defaults;
    defaults[kWorldWaterMapBlock] = DryWaterMap();
    return defaults;
}

// A malformed source leaves out untouched, as encoding starts only after the whole text has
// parsed. Text without sectors still gives a complete file, with each entry pointing at the
// default stream.
bool ConvertWorldText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sWorldSector> sectors;
    return ParseWorldText(text, sectors, error) && EncodeWorldFile(DefaultWorldBlocks(), sectors, out, error);
}
