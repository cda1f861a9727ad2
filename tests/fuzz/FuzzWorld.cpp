/*
 * Builds the process-wide world that sector targets load into, streams and queries a cell of it,
 * and both writes and reads world files. Such a file is a table of u32 descriptors, one per cell,
 * followed by zlib streams that start on 64-byte boundaries. FuzzWorldFile and SampleWorldSectors
 * pack and unpack the same descriptor fields, so a change to one has to be made in the other.
 * PrepareFuzzWorld comes before any streaming, and ClearFuzzWorld empties the shared grid again.
 */
#include "tests/fuzz/FuzzWorld.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <set>

#include "engine/core/Entity.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/CollisionWorld.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleMemory.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTarget.h"

#include <array>

namespace {

// The corner of a sector and a point inside it, 4.12.
sFixedVector SectorPoint(sSectorCell cell, int32_t dx, int32_t dy) {
    // Cells are 50 units wide and cell (0, 0) has its corner at (-3500, -2500), so cell (70, 50)
    // starts at the origin: 70 * 50 - 3500 = 0 and 50 * 50 - 2500 = 0.
    constexpr int32_t kSectorUnits = 50;
    return {(cell.column * kSectorUnits - 3500 + dx) * kFixedOne, (cell.row * kSectorUnits - 2500 + dy) * kFixedOne,
            0};
}

}  // namespace

void PrepareFuzzWorld() {
    // The initialiser of a static runs once, so later calls cost nothing and do not create the
    // pools a second time.
    static const bool made = [] {
        // The world's objects hold empty references from their first use.
        ProcessLists();
        EntityAttachments();
        SectorGrid();
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
        CreateEntityPools();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        MakeListenerHeap();
        ResetDispatcher();
        EntityAttachments().Init();
        InitParticleMemory(kParticleMemorySize);
        WaterCannons();
        return true;
    }();
    (void)made;
}

void StreamAndVisit(sSectorCell cell, int32_t radius) {
    cSectorGrid& grid = SectorGrid();
    grid.MarkWindow(cell, radius);
    grid.StreamStep(false);
    cCollisionWorld& world = CollisionWorld();
    // Three points on a diagonal of the cell: (1, 49), (25, 25) and (49, 1). The answers to the
    // queries are dropped; they are asked for the reading of sector data they cause.
    for (const int32_t d : {1, 25, 49}) {
        const sFixedVector point = SectorPoint(cell, d, 50 - d);
        grid.IsSectorLoadedAt(point.x, point.y);
        grid.IsSpaceFree(point, 2 * kFixedOne, ~0u, true);
        const sFixedVector above{point.x, point.y, 100 * kFixedOne};
        // One unit aside in x, so that the segment and the sweep are not exactly vertical.
        const sFixedVector below{point.x + kFixedOne, point.y, -100 * kFixedOne};
        world.TestSegment(above, below, ~0u);
        world.SweepSphere(above, below, kFixedOne, ~0u);
        world.GetGroundAt(point, 0);
        world.GetGroundBelow(point);
        std::array<sBoxRecord, 16> boxes{};
        GatherBoxesNear(point, 4 * kFixedOne, boxes, true);
        std::array<sCylinderRecord, 16> cylinders{};
        GatherCylindersNear(point, 4 * kFixedOne, cylinders);
        std::array<sTriangleRef, 96> triangles{};
        GatherMeshTrianglesNear(point, 4 * kFixedOne, triangles);
    }
    // Must name the same cell and radius as the marking above, or part of the window would stay
    // marked.
    grid.UnmarkWindow(cell, radius);
}

void ClearFuzzWorld() {
    cSectorGrid& grid = SectorGrid();
    grid.ResetSectors();
    grid.SetWorldData(nullptr, 0);
    ProcessLists().ClearProcessLists();
    WaterCannons().ResetAll();
}

namespace {

constexpr uint32_t kUnitBytes = 64;

// Rounds up to whole units: 0 bytes give 0, 1 and 64 give 1, 65 give 2.
uint32_t Units(size_t bytes) { return static_cast<uint32_t>((bytes + kUnitBytes - 1) / kUnitBytes); }

// Little-endian; the four bytes must already exist in the vector.
void Put32(tFuzzBytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

tFuzzBytes FuzzWorldFile(std::span<const sFuzzSectorStream> sectors) {
    tFuzzBytes world(kWorldDescriptorBytes, 0);
    for (const sFuzzSectorStream& sector : sectors) {
        // The bound is the worst case for this input. compress2 then stores the real length in
        // packedSize, and the buffer is cut to it.
        uLongf packedSize = compressBound(static_cast<uLong>(sector.data.size()));
        tFuzzBytes packed(packedSize);
        if (compress2(packed.data(), &packedSize, sector.data.data(), static_cast<uLong>(sector.data.size()), 1) !=
            Z_OK) {
            FuzzFailure("the sector does not compress");
        }
        packed.resize(packedSize);
        // Taken before the stream is appended, so it is the stream's start. This holds only while
        // the file's length is a multiple of 64, which the padding below restores after each
        // stream.
        const uint32_t offset = Units(world.size());
        world.insert(world.end(), packed.begin(), packed.end());
        world.resize(Units(world.size()) * kUnitBytes, 0);
        // Held to the width of its field, so that a large size cannot spill into the neighbouring
        // bits.
        const uint32_t packedUnits = std::min(Units(packed.size()), kDescriptorSizeMask);
        const uint32_t dataUnits = Units(sector.data.size());
        // The units that the inflated data needs beyond the packed ones. 640 bytes packed into 100
        // give 10 data units, 2 packed and 8 extra. The inner min keeps the unsigned difference at
        // 0 when packing made the data longer.
        const uint32_t extraUnits = std::min(dataUnits - std::min(dataUnits, packedUnits), kDescriptorSizeMask);
        Put32(world, 4 * static_cast<size_t>(SectorIndex(sector.cell)),
              offset | packedUnits << kDescriptorPackedShift | extraUnits << kDescriptorExtraShift);
    }
    return world;
}

cFuzzWorldPackage::cFuzzWorldPackage(tFuzzInput worldFile) : mPackage(std::array{FixedIdTable({})}) {
    InstallArchiveFile("world.bin", worldFile);
}

namespace {

tFuzzBytes OneSectorWorldFile(sSectorCell cell, tFuzzInput sectorData) {
    const sFuzzSectorStream streams[] = {{cell, sectorData}};
    return FuzzWorldFile(streams);
}

}  // namespace

// The order of the members matters: mCell is used to build mPackage, and mTrace comes last, so it
// catches the lines of the loading and streaming done in the body.
cFuzzOneSectorWorld::cFuzzOneSectorWorld(tFuzzInput sectorData, const char* what, eArrival arrival)
    : mCell(MakeSectorCell(70, 50)), mPackage(OneSectorWorldFile(mCell, sectorData)) {
    if (!SectorGrid().LoadWorld()) FuzzFailure("the world file made for %s does not load", what);
    if (arrival == kVisit) {
        StreamAndVisit(mCell, 0);
    } else {
        // Unlike StreamAndVisit, this leaves the window marked.
        SectorGrid().MarkWindow(mCell, 0);
        SectorGrid().StreamStep(false);
    }
}

bool SampleWorldSectors(cFuzzSeeds& seeds, size_t limit, std::vector<tFuzzBytes>& sectors) {
    std::vector<uint8_t> world;
    if (!seeds.ArchiveFile("world.bin", world) || world.size() < kWorldDescriptorBytes) return false;
    std::set<uint32_t> seen;
    for (uint32_t index = 0; index < static_cast<uint32_t>(kSectorCount) && sectors.size() < limit; ++index) {
        const uint32_t descriptor = Get32(world.data() + 4 * index);
        const uint32_t packed = ((descriptor >> kDescriptorPackedShift) & kDescriptorSizeMask) * kUnitBytes;
        const uint32_t offset = (descriptor & kDescriptorOffsetMask) * kUnitBytes;
        // Cells with equal descriptors name the same stream, so the descriptor serves as the key
        // for skipping repeats. Cells without data and streams that run past the file are passed
        // over too.
        if (packed == 0 || !seen.insert(descriptor).second || uint64_t{offset} + packed > world.size()) continue;
        // The reverse of what FuzzWorldFile stores: 2 packed and 8 extra units give room for 640
        // bytes.
        const uint32_t room = packed + ((descriptor >> kDescriptorExtraShift) & kDescriptorSizeMask) * kUnitBytes;
        tFuzzBytes sector(room);
        z_stream stream{};
        stream.next_in = world.data() + offset;
        // This counts the padding after the stream as well; inflate stops at the stream's own end.
        stream.avail_in = packed;
        stream.next_out = sector.data();
        stream.avail_out = room;
        if (inflateInit(&stream) != Z_OK) return false;
        const int result = inflate(&stream, Z_FINISH);
        // The room is in whole units, so the sector is cut to the bytes that were really inflated.
        sector.resize(stream.total_out);
        inflateEnd(&stream);
        // A stream that is damaged or does not fit its room is left out without failing the
        // others.
        if (result == Z_STREAM_END) sectors.push_back(std::move(sector));
    }
    return !sectors.empty();
}

// Five bytes for block 1 give 53 bytes in all: twelve lengths of 4 bytes, the second of them 5 and
// the others 0, and the content right after its length.
tFuzzBytes FuzzSectorWithBlock(int32_t block, tFuzzInput bytes) {
    tFuzzBytes data;
    for (int32_t b = 0; b < kSectorBlockCount; ++b) {
        const tFuzzInput content = b == block ? bytes : tFuzzInput{};
        const size_t at = data.size();
        data.resize(at + 4);
        Put32(data, at, static_cast<uint32_t>(content.size()));
        data.insert(data.end(), content.begin(), content.end());
    }
    return data;
}

// Walks from length to length, as blocks have no index. The result views the sector's bytes and
// must not outlive them.
tFuzzInput FuzzSectorBlock(tFuzzInput sector, int32_t block) {
    size_t at = 0;
    for (int32_t b = 0; b < kSectorBlockCount && at + 4 <= sector.size(); ++b) {
        const uint32_t length = Get32(sector.data() + at);
        at += 4;
        // Compared with what is left rather than added to at, so a huge length cannot overflow.
        if (length > sector.size() - at) break;
        if (b == block) return sector.subspan(at, length);
        at += length;
    }
    return {};
}

bool AddSampleBlockSeeds(cFuzzSeeds& seeds, const char* target, int32_t block, size_t recordBytes, size_t limit,
                         const char* lacking) {
    std::vector<tFuzzBytes> sectors;
    // Asks for as many sectors as there are cells, because limit counts the blocks kept, and many
    // sectors may lack this one.
    if (!SampleWorldSectors(seeds, kSectorCount, sectors)) return false;
    size_t kept = 0;
    for (const tFuzzBytes& sector : sectors) {
        const tFuzzInput bytes = FuzzSectorBlock(sector, block);
        if (!bytes.empty() && kept < limit) seeds.Add(target, "sample-" + std::to_string(kept++), bytes);
    }
    if (kept == 0) {
        std::fprintf(stderr, "fuzz seeds: the sample world has no %s\n", lacking);
        return false;
    }
    // A count and room for a single zeroed record: with recordBytes of 20 that is 24 bytes.
    tFuzzBytes overlong(4 + recordBytes, 0);
    Put32(overlong, 0, 2);
    seeds.Add(target, "count-past-the-block", overlong);
    return true;
}

int32_t CountFuzzEntities(uint32_t list, int32_t typeId) {
    int32_t count = 0;
    cProcessListIterator walk;
    // Begin takes a mask with one bit per list, so list must be below 32.
    for (cEntity* entity = walk.Begin(1u << list); entity != nullptr; entity = walk.Next()) {
        if (entity->GetTypeId() == typeId) ++count;
    }
    return count;
}
