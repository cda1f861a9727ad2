#pragma once
// Writes the world sector data "world.bin": a table of 14,000 u32 sector
// descriptors (stream offset in 64-byte units in bits 0-16, packed size in
// 64-byte units in bits 17-23, inflated minus packed size in 64-byte units
// in bits 24-30), then each sector's zlib stream at a 64-byte boundary. A
// stream inflates to 12 blocks, each a u32 length and its bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using tWorldBlocks = std::array<std::vector<uint8_t>, 12>;

struct sWorldSector {
    int32_t column = 0;
    int32_t row = 0;
    tWorldBlocks blocks;
};

// A corner of a collision triangle in 4.12 world units.
using tCollisionCorner = std::array<int32_t, 3>;
// Where a sector's blocks hold its collision boxes, cylinders and meshes
// and its water map.
inline constexpr size_t kWorldBoxBlock = 0;
inline constexpr size_t kWorldCylinderBlock = 1;
inline constexpr size_t kWorldCollisionBlock = 2;
inline constexpr size_t kWorldWaterMapBlock = 10;
inline constexpr size_t kWorldEffectBlock = 8;
inline constexpr size_t kWorldPropBlock = 6;
inline constexpr size_t kWorldPickupBlock = 4;
inline constexpr size_t kWorldCarGeneratorBlock = 7;
// A sector's water map has 40 x 40 cells of 1.25 units from its corner.
inline constexpr int32_t kWaterMapSide = 40;

// A collision block: each mesh a list of triangles, three corners each,
// counter-clockwise seen from the side the surface faces. Only the corner
// indices of a triangle are written; the game computes the rest when the
// sector loads. False when a mesh is empty or has more than 256 corners.
bool EncodeCollisionBlock(const std::vector<std::vector<tCollisionCorner>>& meshes, std::vector<uint8_t>& block,
                          std::string* error);

// A collision box in 4.12 world units: centre, half extents, heading (a
// 16-bit angle about the vertical) and flag bits.
struct sCollisionBox {
    std::array<int32_t, 3> centre{};
    std::array<int32_t, 3> half{};
    int16_t heading = 0;
    uint16_t flags = 0;
};

// An upright collision cylinder in 4.12 world units.
struct sCollisionCylinder {
    int32_t x = 0, y = 0, base = 0, radius = 0, height = 0;
};

// A box block: a u32 count, then 28-byte records (centre, half extents as
// i32, heading i16, flags u16). A cylinder block: a u32 count, then 24-byte
// records (axis x, y, base, radius, height, a spare word, all i32).
std::vector<uint8_t> EncodeBoxBlock(const std::vector<sCollisionBox>& boxes);
std::vector<uint8_t> EncodeCylinderBlock(const std::vector<sCollisionCylinder>& cylinders);

// A world effect placement in 4.12 world units; kind 0 a steam vent, 1 a
// fountain jet.
struct sWorldEffect {
    uint8_t kind = 0;
    std::array<int32_t, 3> position{};
};

// An effect block: a u32 count, then 16-byte records (kind u8, three zero
// bytes, position x, y, z as i32).
std::vector<uint8_t> EncodeWorldEffectBlock(const std::vector<sWorldEffect>& effects);

// A car generator in 4.12 world units: heading a 16-bit angle, flags as
// the car generators read them (bit 0 random model, 1 random heading, 2
// random position, 3-5 chance threshold, 6 keep the parked mark, 7 only
// after progress level 102), colour 25 for the model's own.
struct sCarGeneratorRecord {
    std::array<int32_t, 3> position{};
    uint16_t heading = 0;
    uint8_t model = 0;
    uint8_t flags = 0;
    uint8_t colour = 25;
};

// A car-generator block: a u32 count, then 20-byte records (position x, y,
// z as i32, heading u16, model u8, flags u8, colour u8, three zero bytes).
std::vector<uint8_t> EncodeCarGeneratorBlock(const std::vector<sCarGeneratorRecord>& generators);

// A prop placement in 4.12 world units: the definition it makes, its
// placement kind (1 a garage door, 2 made first) and its heading.
struct sPropPlacementRecord {
    uint16_t definition = 0;
    uint16_t kind = 0;
    uint16_t heading = 0;
    std::array<int32_t, 3> position{};
};

// A prop placement block: a u32 count, then 20-byte records (definition,
// kind, heading and a created word 0 as u16, position x, y, z as i32).
std::vector<uint8_t> EncodePropPlacementBlock(const std::vector<sPropPlacementRecord>& placements);

// A pickup placement in 4.12 world units: the record's amount, its kind
// byte (bits 0-5 the kind, bit 6 only with progress, bit 7 in a container)
// and its heading in units of 5 degrees.
struct sPickupPlacementRecord {
    int16_t amount = 0;
    uint8_t kind = 0;
    uint8_t heading = 0;
    std::array<int32_t, 3> position{};
};

// A pickup placement block: a u32 count, then 16-byte records (amount i16,
// kind u8, heading u8, position x, y, z as i32).
std::vector<uint8_t> EncodePickupPlacementBlock(const std::vector<sPickupPlacementRecord>& placements);

// A water map of ground cells only; SetWaterCell makes one cell (column
// from the sector's west edge, row from its south edge) water.
std::vector<uint8_t> DryWaterMap();
void SetWaterCell(std::vector<uint8_t>& map, int32_t column, int32_t row);

// Every sector not listed shares one stream of the default blocks. False,
// with the reason, when a stream outgrows what a descriptor can hold.
bool EncodeWorldFile(const tWorldBlocks& defaultBlocks, const std::vector<sWorldSector>& sectors,
                     std::vector<uint8_t>& out, std::string* error);

// The blocks of a sector with nothing in it: dry ground.
tWorldBlocks DefaultWorldBlocks();

// The sectors of a readable source (tools/sample/world/world.txt), in
// their order; false, with the line at fault, on a malformed line.
bool ParseWorldText(std::string_view text, std::vector<sWorldSector>& sectors, std::string* error);

// The readable source to "world.bin".
bool ConvertWorldText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
