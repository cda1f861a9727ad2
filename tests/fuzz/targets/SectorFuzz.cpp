// One sector's data as it arrives from "world.bin": the input is the
// inflated data (twelve blocks, each a u32 length and its bytes), which is
// compressed into a world file whose descriptor gives it to two cells. The
// sectors stream in through the game's loader and are asked what the game
// asks of them.

#include <zlib.h>

#include <set>

#include "engine/core/SectorGrid.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kUnitBytes = 64;
constexpr uint32_t kMaxUnits = 0x7F;  // what a descriptor's size fields hold

uint32_t Units(size_t bytes) { return static_cast<uint32_t>((bytes + kUnitBytes - 1) / kUnitBytes); }

void Put32(tFuzzBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The world file: the descriptor table, then the compressed stream; the
// cells' descriptors give it and room for the inflated data.
tFuzzBytes WorldFile(tFuzzInput input, std::initializer_list<sSectorCell> cells) {
    uLongf packedSize = compressBound(static_cast<uLong>(input.size()));
    tFuzzBytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, input.data(), static_cast<uLong>(input.size()), 1) != Z_OK) {
        FuzzFailure("the sector does not compress");
    }
    packed.resize(packedSize);
    tFuzzBytes world(kWorldDescriptorBytes, 0);
    const uint32_t offset = Units(world.size());
    world.insert(world.end(), packed.begin(), packed.end());
    world.resize(Units(world.size()) * kUnitBytes, 0);
    const uint32_t packedUnits = std::min(Units(packed.size()), kMaxUnits);
    const uint32_t extraUnits = std::min(Units(input.size()) - std::min(Units(input.size()), packedUnits), kMaxUnits);
    for (const sSectorCell cell : cells) {
        Put32(world, 4 * static_cast<size_t>(SectorIndex(cell)),
              offset | packedUnits << kDescriptorPackedShift | extraUnits << kDescriptorExtraShift);
    }
    return world;
}

void Run(tFuzzInput input) {
    // Inflated data past what a descriptor's sizes hold cannot come from a
    // world file.
    if (input.size() > 2 * kMaxUnits * kUnitBytes) return;
    PrepareFuzzWorld();
    const tFuzzBytes resources[] = {FixedIdTable({})};
    cFuzzPackage package(resources);
    const sSectorCell first = MakeSectorCell(70, 50);
    const sSectorCell second = MakeSectorCell(71, 50);
    InstallArchiveFile("world.bin", WorldFile(input, {first, second}));
    cSectorGrid& grid = SectorGrid();
    if (!grid.LoadWorld()) FuzzFailure("the world file made for the sector does not load");
    StreamAndVisit(first, 0);
    grid.LoadSectorNow(second.column, second.row);
    StreamAndVisit(second, 0);
    grid.EvictUnreferencedSectors();
    ClearFuzzWorld();
}

// The distinct sectors of the sample world, inflated.
bool Seeds(cFuzzSeeds& seeds) {
    std::vector<uint8_t> world;
    if (!seeds.ArchiveFile("world.bin", world) || world.size() < kWorldDescriptorBytes) return false;
    std::set<uint32_t> seen;
    for (uint32_t index = 0; index < static_cast<uint32_t>(kSectorCount) && seen.size() < 24; ++index) {
        const uint8_t* at = world.data() + 4 * index;
        const uint32_t descriptor = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
        const uint32_t packed = ((descriptor >> kDescriptorPackedShift) & kDescriptorSizeMask) * kUnitBytes;
        const uint32_t offset = (descriptor & kDescriptorOffsetMask) * kUnitBytes;
        if (packed == 0 || !seen.insert(descriptor).second || uint64_t{offset} + packed > world.size()) continue;
        const uint32_t room = packed + ((descriptor >> kDescriptorExtraShift) & kDescriptorSizeMask) * kUnitBytes;
        std::vector<uint8_t> sector(room);
        z_stream stream{};
        stream.next_in = world.data() + offset;
        stream.avail_in = packed;
        stream.next_out = sector.data();
        stream.avail_out = room;
        if (inflateInit(&stream) != Z_OK) return false;
        const int result = inflate(&stream, Z_FINISH);
        sector.resize(stream.total_out);
        inflateEnd(&stream);
        if (result != Z_STREAM_END) continue;
        seeds.Add("sector", "sector-" + std::to_string(index), sector);
    }
    return !seen.empty();
}

const sFuzzTarget kTarget = {"sector", "one sector's blocks as they arrive from world.bin", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
