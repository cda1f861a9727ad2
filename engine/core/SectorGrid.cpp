/*
 * Divides the world into square sectors, inflates their data from world.bin on demand and files
 * the entities of the world by sector. A sector record starts in the load queue; StreamStep takes
 * it from the front through StartJob, HandOverJob and ParseSector, and then appends it to the
 * loaded list. Windows and script-owned entities hold references on a record, and
 * EvictUnreferencedSectors destroys loaded sectors that have none left. The queries and the
 * iterator walk the entity lists of the sectors that have a record and load nothing themselves.
 * Sector buffers may be moved by the resource heap, so block pointers need FixupSectorPointers
 * after a move, or a pin while they are held.
 */
#include "engine/core/SectorGrid.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/Zones.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Player.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"

namespace {

// World units along one side of a sector. The origins shift the world so that its lowest corner,
// at -3500, -2500, falls in column 0, row 0; position 0, 0 then lies in column 3500 / 50 = 70 and
// row 2500 / 50 = 50.
constexpr int32_t kSectorSize = 50;
constexpr int32_t kOriginX = 3500;
constexpr int32_t kOriginY = 2500;
constexpr int32_t kSectorSpan = kSectorSize * kFixedOne;
constexpr int32_t kMaxPlayers = 2;
// IsPositionSafe looks this much further out than the query radius.
constexpr int32_t kSafeSearchMargin = 6 * kFixedOne;
constexpr uint32_t kSafeProbeFlags = 0x80000700;
// IsSpaceFree keeps this much room around its radius.
constexpr int32_t kFreeSpaceMargin = 3 * kFixedOne / 2;

// The heap zlib works in, over memory of its own: one inflate that ends in
// a single call never needs the 32 KB window, so this is enough.
alignas(32) std::byte gInflateMemory[cSectorGrid::kInflateHeapSize];

// Built on the first inflate and shared by every later one. Each inflate gives back what it took
// in inflateEnd, so the heap is empty again between sectors.
cMemoryManager& InflateHeap() {
    static cMemoryManager heap{std::span<std::byte>(gInflateMemory)};
    return heap;
}

// The product is formed in 64 bits because two 32-bit factors can wrap to a small number, and zlib
// would then write past the block it got. Z_NULL makes inflateInit or inflate fail with a memory
// error, which InflateSector reports as false.
voidpf InflateAlloc(voidpf, uInt items, uInt size) {
    const uint64_t bytes = uint64_t{items} * size;
    if (bytes == 0 || bytes > std::numeric_limits<uint32_t>::max()) return Z_NULL;
    return InflateHeap().Allocate(static_cast<uint32_t>(bytes));
}

void InflateFree(voidpf, voidpf p) { InflateHeap().Free(p); }

// The whole stream in one call; true only when it ended inside out.
bool InflateSector(std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t& produced) {
    // Zero-filled, so the opaque pointer passed to the two callbacks is null. zlib wants the
    // allocators and the input fields set before inflateInit. The const_cast is for zlib's
    // non-const field type; inflate does not write to its input.
    z_stream stream{};
    stream.zalloc = InflateAlloc;
    stream.zfree = InflateFree;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflateInit(&stream) != Z_OK) return false;
    // Z_FINISH gives Z_STREAM_END only when the whole stream fitted; a short input or a full
    // output gives another code. The packed size is counted in whole units, so bytes after the
    // stream's end are left unread and do no harm.
    const int result = inflate(&stream, Z_FINISH);
    // Taken before inflateEnd releases the stream. It is also set when the stream is damaged, so
    // it means something only together with a true result.
    produced = static_cast<uint32_t>(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// A descriptor packs three numbers, all counted in units of kWorldUnitBytes: the stream's offset
// in the low bits, and above it the packed size and the extra size.
uint32_t StreamOffset(uint32_t descriptor) { return (descriptor & kDescriptorOffsetMask) * kWorldUnitBytes; }
uint32_t PackedBytes(uint32_t descriptor) {
    return ((descriptor >> kDescriptorPackedShift) & kDescriptorSizeMask) * kWorldUnitBytes;
}
// How much larger than the packed stream the inflated data may be: 3 packed and 2 extra units ask
// for a buffer of 5 units.
uint32_t ExtraBytes(uint32_t descriptor) {
    return ((descriptor >> kDescriptorExtraShift) & kDescriptorSizeMask) * kWorldUnitBytes;
}

// Null means no room for now, not bad data; StartJob keeps the sector queued in that case. The
// buffer belongs to the sector that ends up holding it and goes back through FreeSectorBuffer.
uint8_t* AllocateSectorBuffer(uint32_t size) {
    cMemoryManager& heap = ResourceManager().Heap();
    // No resource heap yet: nothing can be held.
    if (heap.HeapStart() == nullptr) return nullptr;
    return static_cast<uint8_t*>(heap.Allocate(size));
}

void FreeSectorBuffer(uint8_t* buffer) {
    if (buffer) ResourceManager().Heap().Free(buffer);
}

// Triangle precomputation ---------------------------------------------------

struct sWide {
    // 64 bits wide, so that the difference of two 32-bit coordinates cannot overflow.
    int64_t x;
    int64_t y;
    int64_t z;
};

// Does not check the index, so it may be used only on a mesh whose indices have been checked. The
// coordinates are stored as signed little-endian 32-bit values and read bytewise, which asks for
// no alignment.
sWide ReadVertex(const uint8_t* vertices, uint32_t index) {
    const uint8_t* v = vertices + index * kMeshVertexBytes;
    return {static_cast<int32_t>(ReadLittleEndian32(v)), static_cast<int32_t>(ReadLittleEndian32(v + 4)),
            static_cast<int32_t>(ReadLittleEndian32(v + 8))};
}

sWide Minus(const sWide& a, const sWide& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The root of summed squares of fixed-point values is again fixed-point at the same scale: sides
// of 3.0 and 4.0 give 5.0.
uint64_t Length(const sWide& v) {
    return IntegerSqrt(static_cast<uint64_t>(v.x * v.x) + static_cast<uint64_t>(v.y * v.y) +
                       static_cast<uint64_t>(v.z * v.z));
}

sFixedVector Narrow(const sWide& v) {
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z)};
}

// Writes 6 bytes, which is the step between the three edge normals in a triangle record.
void WriteShortVector(uint8_t* out, const sShortVector& v) {
    WriteLittleEndian16(out, static_cast<uint16_t>(v.x));
    WriteLittleEndian16(out + 2, static_cast<uint16_t>(v.y));
    WriteLittleEndian16(out + 4, static_cast<uint16_t>(v.z));
}

// Fills in everything of each triangle but its vertex indices. The mesh has
// been measured, so every index names one of its vertices.
void PrecomputeTriangles(std::span<uint8_t> mesh) {
    const uint32_t vertexCount = ReadLittleEndian16(mesh.data() + kMeshVertexCountOffset);
    const uint32_t triangleCount = ReadLittleEndian16(mesh.data() + kMeshTriangleCountOffset);
    // The vertices follow the mesh header and the triangles follow the last vertex, so the start
    // of the triangles depends on the vertex count.
    const uint8_t* vertices = mesh.data() + kMeshHeaderBytes;
    uint8_t* triangle = mesh.data() + kMeshHeaderBytes + vertexCount * kMeshVertexBytes;
    for (uint32_t t = 0; t < triangleCount; ++t, triangle += kMeshTriangleBytes) {
        // Indices are single bytes, so a triangle can name vertices 0 to 255 of its mesh. They are
        // inputs here; the writes below must leave them as they are.
        const uint8_t* index = triangle + kMeshTriangleIndexOffset;
        const sWide a = ReadVertex(vertices, index[0]);
        const sWide b = ReadVertex(vertices, index[1]);
        const sWide c = ReadVertex(vertices, index[2]);
        const sWide e1 = Minus(b, a);
        const sWide e2 = Minus(c, a);
        // The centroid, a + (e1 + e2) / 3. The factor 1365 is a third of 4096 rounded down, so the
        // shift completes the division without a divide for each axis.
        const sWide centre{a.x + (((e1.x + e2.x) * 1365) >> kFixedShift),
                           a.y + (((e1.y + e2.y) * 1365) >> kFixedShift),
                           a.z + (((e1.z + e2.z) * 1365) >> kFixedShift)};
        // Measures the centre against corner a only. The distances to b and c need no measuring:
        // each is at most (2 x one edge + the other) / 3, which cannot exceed the longer of e1 and
        // e2. The bounding radius is therefore generous for most triangles but does not cut off a
        // corner.
        const uint64_t largest = std::max({Length(Minus(centre, a)), Length(e1), Length(e2)});
        // Whole units in a byte; nothing in a sector comes near the cap.
        const uint64_t radius = std::min<uint64_t>((largest + kFixedOne) >> kFixedShift, 255);
        sShortVector normal{};
        std::array<sShortVector, 3> edges{};
        ComputeTriangleNormals(Narrow(a), Narrow(b), Narrow(c), normal, edges);
        // The results go into the mesh itself, in the sector's buffer, so the collision code reads
        // them straight from the block. The centre takes the first 12 bytes of the record.
        WriteLittleEndian32(triangle, static_cast<uint32_t>(centre.x));
        WriteLittleEndian32(triangle + 4, static_cast<uint32_t>(centre.y));
        WriteLittleEndian32(triangle + 8, static_cast<uint32_t>(centre.z));
        triangle[kMeshTriangleRadiusOffset] = static_cast<uint8_t>(radius);
        WriteShortVector(triangle + kMeshTriangleNormalOffset, normal);
        for (int32_t e = 0; e < 3; ++e) WriteShortVector(triangle + kMeshTriangleEdgeNormalsOffset + 6 * e, edges[e]);
    }
}

// Block checks ----------------------------------------------------------------

// A box or cylinder list whose records do not fit its block, or lie far
// outside any world, is left out on its own; the rest of the sector stays.
void DropUnsoundRecordBlock(sSector& sector, int32_t block, uint32_t recordBytes, uint32_t coordinateWords,
                            const char* what) {
    // An absent block passes as it is. Clearing both pointer and length makes a refused list look
    // the same as one the sector does not have, so readers need no extra case.
    if (!sector.blocks[block] || IsValidRecordBlock(sector.Block(block), recordBytes, coordinateWords)) return;
    Trace("world.bin: sector %d,%d: %s out of range; left out", sector.column, sector.row, what);
    sector.blocks[block] = nullptr;
    sector.blockLengths[block] = 0;
}

// Why the sector's data is refused; null when it is sound.
const char* CheckSectorBlocks(const sSector& sector) {
    if (sector.blocks[kSectorBlockCollisionMeshes] &&
        !IsValidCollisionBlock(sector.Block(kSectorBlockCollisionMeshes))) {
        return "collision meshes out of range";
    }
    // HandOverBlocks reads kWaterMapBytes without looking at the length again, so a shorter map
    // has to be refused here. A missing map is fine and means no water.
    if (sector.blocks[kSectorBlockWaterMap] && sector.blockLengths[kSectorBlockWaterMap] < kWaterMapBytes) {
        return "short water map";
    }
    return nullptr;
}

}  // namespace

// The shift rounds down, also for negative coordinates: 12.7 units become 12 and fall in column
// 3512 / 50 = 70. Positions outside the grid get the nearest border cell, so the result alone does
// not tell whether a position is on the grid; IsOnSectorGrid does.
sSectorCell WorldToSector(int32_t x, int32_t y) {
    const int32_t column = std::clamp(((x >> kFixedShift) + kOriginX) / kSectorSize, 0, kSectorColumns - 1);
    const int32_t row = std::clamp(((y >> kFixedShift) + kOriginY) / kSectorSize, 0, kSectorRows - 1);
    return MakeSectorCell(column, row);
}

bool IsOnSectorGrid(int32_t x, int32_t y) {
    const int32_t units[2] = {x >> kFixedShift, y >> kFixedShift};
    const int32_t origin[2] = {kOriginX, kOriginY};
    const int32_t cells[2] = {kSectorColumns, kSectorRows};
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t offset = int64_t{units[axis]} + origin[axis];
        // The range is half open: on the x axis -3500 units is the first coordinate inside, and an
        // offset of exactly kSectorColumns x 50 is already outside. The sum is taken in 64 bits so
        // that extreme coordinates cannot wrap back onto the grid.
        if (offset < 0 || offset >= int64_t{cells[axis]} * kSectorSize) return false;
    }
    return true;
}

// A list head is a link of its own that must point to itself when empty; the walks end when they
// come back to it.
sSector::sSector() {
    for (cListLink<cEntity>& list : entityLists) list.MakeEmpty();
}

// make_unique zero-fills both arrays, so at the start no sector has a record and each switch count
// is 0, which is on.
cSectorGrid::cSectorGrid()
    : mSectors(std::make_unique<std::unique_ptr<sSector>[]>(kSectorCount)),
      mSwitches(std::make_unique<uint8_t[]>(kSwitchTableBytes)) {
    mLoadQueue.MakeEmpty();
    mLoadedList.MakeEmpty();
}

cSectorGrid::~cSectorGrid() = default;

// The file ---------------------------------------------------------------------

bool cSectorGrid::LoadWorld() {
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile("world.bin", &size));
    if (!file) {
        Trace("world.bin: cannot be read");
        return false;
    }
    if (!SetWorldData(std::move(file), size)) {
        Trace("world.bin: %u bytes cannot hold the sector table", size);
        return false;
    }
    return true;
}

bool cSectorGrid::SetWorldData(std::unique_ptr<uint8_t[]> file, uint32_t size) {
    // A file too short for the descriptor table also drops the one held before. The minimum size
    // is what lets Descriptor read any sector's entry without a check of its own.
    if (!file || size < kWorldDescriptorBytes) {
        mFile.reset();
        mFileSize = 0;
        return false;
    }
    mFile = std::move(file);
    mFileSize = size;
    return true;
}

uint32_t cSectorGrid::Descriptor(int32_t sectorIndex) const {
    // The descriptor table is the start of the file.
    return mFile ? ReadLittleEndian32(mFile.get() + sectorIndex * 4) : 0;
}

// Records and windows ----------------------------------------------------------------

sSector& cSectorGrid::CreateRecord(sSectorCell cell) {
    // Replaces whatever record the cell had, so callers first make sure there is none. The new
    // record is in no list yet; the caller must put it into the load queue, or it will never load.
    const int32_t index = SectorIndex(cell);
    auto sector = std::make_unique<sSector>();
    sector->column = cell.column;
    sector->row = cell.row;
    // The sector's low corner in fixed-point world coordinates: column 70 gives 70 x 50 - 3500 =
    // 0.
    sector->cornerX = cell.column * kSectorSpan - kOriginX * kFixedOne;
    sector->cornerY = cell.row * kSectorSpan - kOriginY * kFixedOne;
    // The record works from its own copy from now on; DestroySector writes that copy back to the
    // table.
    sector->descriptor = Descriptor(index);
    mSectors[index] = std::move(sector);
    return *mSectors[index];
}

namespace {

// Every cell of the box within radius of cell, clipped to the grid.
template <typename tVisit>
void ForEachWindowCell(sSectorCell cell, int32_t radius, tVisit&& visit) {
    const int32_t lastColumn = std::min(cell.column + radius, kSectorColumns - 1);
    const int32_t lastRow = std::min(cell.row + radius, kSectorRows - 1);
    for (int32_t column = std::max(cell.column - radius, 0); column <= lastColumn; ++column) {
        for (int32_t row = std::max(cell.row - radius, 0); row <= lastRow; ++row) visit(MakeSectorCell(column, row));
    }
}

}  // namespace

// References add up where windows overlap, so a sector stays as long as one of them covers it. A
// call must later be matched by UnmarkWindow with the same cell and radius, or the counts no
// longer return to zero.
void cSectorGrid::MarkWindow(sSectorCell cell, int32_t radius) {
    ForEachWindowCell(cell, radius, [this](sSectorCell at) {
        sSector* sector = Sector(at);
        if (!sector) {
            sector = &CreateRecord(at);
            // Inserting before the list's head appends at the back, and inserting after it puts
            // the sector at the front, to be loaded next.
            sector->InsertBefore(&mLoadQueue);
        }
        sector->inWindow = 1;
        ++sector->refCount;
    });
}

// Destroys nothing; a sector without references waits for EvictUnreferencedSectors. When a window
// moves, the old one must be unmarked before the new one is marked: inWindow is one flag, not a
// count, so the other order would clear it on the cells both windows share.
void cSectorGrid::UnmarkWindow(sSectorCell cell, int32_t radius) {
    ForEachWindowCell(cell, radius, [this](sSectorCell at) {
        sSector* sector = Sector(at);
        if (!sector) return;
        sector->inWindow = 0;
        if (sector->refCount > 0) --sector->refCount;
    });
}

// Streaming ------------------------------------------------------------------------

bool cSectorGrid::StreamStep(bool flush) {
    for (;;) {
        // Each turn first finishes the sector that the turn before handed over and then starts the
        // next one. With A alone in the queue, the first turn inflates A and the second parses it,
        // finds the queue empty and returns true. False means that the front sector found no room,
        // and the rest waits for the next step.
        if (mReadySector) {
            sSector* sector = mReadySector;
            uint8_t* buffer = mReadyBuffer;
            // Emptied before the parse, so that a nested step from one of the calls below could
            // not parse or free the same sector twice.
            mReadySector = nullptr;
            mReadyBuffer = nullptr;
            if (flush) {
                // A flush parses nothing: the sector goes back to the front of the queue and is
                // inflated again when streaming goes on.
                sector->InsertAfter(&mLoadQueue);
                FreeSectorBuffer(buffer);
            } else {
                ParseSector(*sector, buffer, mReadyLength);
                sector->InsertBefore(&mLoadedList);
                sector->loaded = true;
                // The effects, pickups and attractors are entities: they
                // need their sector loaded. The pickups and attractors
                // belong to player 0.
                PlaceWorldEffects(sector->Block(kSectorBlockParticles));
                PlaceSectorPickups(sector->Block(kSectorBlockPickups), 0);
                PlaceSectorAttractors(sector->Block(kSectorBlockAi), 0);
                if (sector->inWindow && sector->blocks[kSectorBlockProps]) RebuildPropQueue();
            }
        }
        if (mLoadQueue.IsEmptyList()) return true;
        // A flush starts no new job; it ends as soon as none is in progress.
        if (flush && mLoaderState == kLoaderIdle) return true;
        if (mLoaderState == kLoaderIdle && !StartJob()) return false;
        if (flush) {
            // The job's sector was not taken out of the queue by StartJob, so dropping the buffer
            // is enough to have it load again later.
            FreeSectorBuffer(mJobBuffer);
            mJobBuffer = nullptr;
            mJobSector = nullptr;
            mLoaderState = kLoaderIdle;
            return true;
        }
        HandOverJob();
    }
}

bool cSectorGrid::StartJob() {
    // Needs a queue that is not empty. The sector stays linked until HandOverJob. True with a null
    // mJobBuffer means that the sector loads empty, which covers a missing, misplaced or damaged
    // stream; false is kept for lack of room.
    sSector& sector = *mLoadQueue.mNext->Object();
    const uint32_t descriptor = sector.descriptor;
    const uint32_t packed = PackedBytes(descriptor);
    mJobSector = &sector;
    mJobBuffer = nullptr;
    mJobLength = 0;
    mLoaderState = kLoaderReady;
    // No stream: the sector loads empty.
    if (packed == 0 || !mFile) return true;
    // 64 bits, so that the sum of offset and size cannot wrap and slip past the comparison with
    // the file size.
    const uint64_t offset = StreamOffset(descriptor);
    if (offset + packed > mFileSize) {
        Trace("world.bin: sector %d,%d: stream past the end of the file; loaded empty", sector.column,
              sector.row);
        return true;
    }
    const uint32_t size = packed + ExtraBytes(descriptor);
    uint8_t* buffer = AllocateSectorBuffer(size);
    if (!buffer) {
        // Behind the others, so that it blocks no sector that fits and the
        // heap's out-of-memory escalation does not run for it every step.
        Trace("world.bin: sector %d,%d: no room for %u bytes; queued behind the others", sector.column,
              sector.row, size);
        sector.Unlink();
        sector.InsertBefore(&mLoadQueue);
        mJobSector = nullptr;
        mLoaderState = kLoaderIdle;
        return false;
    }
    uint32_t produced = 0;
    if (!InflateSector({mFile.get() + offset, packed}, {buffer, size}, produced)) {
        Trace("world.bin: sector %d,%d: damaged stream; loaded empty", sector.column, sector.row);
        FreeSectorBuffer(buffer);
        return true;
    }
    mJobBuffer = buffer;
    // The bytes inflate really wrote, which may be fewer than the buffer holds. ReadBlocks
    // measures against this length, so it does not read the unwritten rest.
    mJobLength = produced;
    return true;
}

// From here until the next turn of StreamStep the sector is in neither list. The ready slot must
// be empty on entry, as the turn's first part ensures; otherwise the buffer in it would be lost.
void cSectorGrid::HandOverJob() {
    mJobSector->Unlink();
    mReadySector = mJobSector;
    mReadyBuffer = mJobBuffer;
    mReadyLength = mJobLength;
    mJobSector = nullptr;
    mJobBuffer = nullptr;
    mLoaderState = kLoaderIdle;
}

void cSectorGrid::ParseSector(sSector& sector, uint8_t* buffer, uint32_t length) {
    // A null buffer is a valid input and gives a loaded sector without blocks. The fields are
    // reset first because ReadBlocks may stop partway.
    sector.data = buffer;
    sector.blocks.fill(nullptr);
    sector.blockLengths.fill(0);
    sector.hasWater = 0;
    // A fault in the chain gives up all the data, not just one block, since the later blocks could
    // no longer be located. The sector still counts as loaded and is not tried again.
    if (buffer && !ReadBlocks(sector, length)) FreeSectorData(sector);
    if (sector.data) HandOverBlocks(sector);

    // Dynamic meshes are walked with every load, whatever the sector holds.
    CollisionMeshIterator meshes({sector.blocks[kSectorBlockCollisionMeshes],
                                  sector.blockLengths[kSectorBlockCollisionMeshes]});
    for (std::span<uint8_t> mesh = meshes.Next(); !mesh.empty(); mesh = meshes.Next()) {
        PrecomputeTriangles(mesh);
    }

    // Last, because the heap may move a relocatable block, and the steps above hold raw pointers
    // into it.
    if (sector.data) ResourceManager().Heap().MarkRelocatable(sector.data);
}

bool cSectorGrid::ReadBlocks(sSector& sector, uint32_t length) {
    const char* fault = nullptr;
    uint32_t position = 0;
    for (int32_t block = 0; block < kSectorBlockCount; ++block) {
        // The data is a chain of blocks, each a 4-byte little-endian length and then that many
        // bytes. If the first length is 20, its block covers bytes 4 to 23 and the next length is
        // read at 24. position never exceeds length, so the subtraction cannot wrap.
        if (length - position < 4) {
            fault = "block chain past the end of the data";
            break;
        }
        const uint32_t blockLength = ReadLittleEndian32(sector.data + position);
        position += 4;
        // Compared with what remains instead of adding to position, because a huge stored length
        // would wrap the sum.
        if (blockLength > length - position) {
            fault = "block length past the end of the data";
            break;
        }
        // An empty block gets a null pointer, so one test on the pointer tells whether there is
        // anything to read.
        sector.blocks[block] = blockLength ? sector.data + position : nullptr;
        sector.blockLengths[block] = blockLength;
        position += blockLength;
    }
    if (!fault) fault = CheckSectorBlocks(sector);
    if (fault) {
        Trace("world.bin: sector %d,%d: %s; loaded empty", sector.column, sector.row, fault);
        return false;
    }
    DropUnsoundRecordBlock(sector, kSectorBlockBoxes, kBoxRecordBytes, kBoxCoordinateWords, "box list");
    DropUnsoundRecordBlock(sector, kSectorBlockCylinders, kCylinderRecordBytes, kCylinderCoordinateWords,
                           "cylinder list");
    return true;
}

void cSectorGrid::HandOverBlocks(sSector& sector) {
    // The block stays as stored; its readers find the entries here. A block
    // that fails its check leaves the sector without nodes, and the rest of
    // the sector stays.
    if (const std::span<const uint8_t> nodes = sector.Block(kSectorBlockNodes); !nodes.empty()) {
        // The check also needs the count of static nodes, so these must be in place before sectors
        // are parsed.
        const uint32_t staticNodes = static_cast<uint32_t>(StaticAINodes().NodeCount());
        if (const char* fault = CheckSectorNodeBlock(nodes, NodeSectorNumber(sector.column, sector.row), staticNodes)) {
            Trace("world.bin: sector %d,%d: %s; no nodes", sector.column, sector.row, fault);
        } else {
            // A sound block without nodes of its own still lists the
            // sector's ai.bin nodes, so it keeps an (empty) entry copy.
            const uint16_t m = ReadLittleEndian16(nodes.data() + kNodeTableCountM);
            const uint32_t entries = ReadLittleEndian32(nodes.data() + kNodeTableEntriesOffset);
            // The entries are decoded into memory of their own, so moving the sector's buffer does
            // not affect them. The stored entries offset counts from the start of the node block,
            // not of the sector.
            sector.nodeEntries = std::make_unique<sAINode[]>(m);
            for (uint32_t i = 0; i < m; ++i) {
                sector.nodeEntries[i] = ReadAINodeRecord(nodes.data() + entries + i * kNodeEntryBytes);
            }
            sector.nodeEntryCount = m;
        }
    }

    // The switch is read once, as the sector loads. Changing it later alters only the counter and
    // neither queues generators nor takes any back.
    if (sector.blocks[kSectorBlockCarGenerators] && !IsSwitchedOff(kSwitchCarGenerators, sector.Cell())) {
        QueueSectorCarGens(CarGenSlotTable(), sector.Block(kSectorBlockCarGenerators));
    }

    if (const std::span<const uint8_t> water = sector.Block(kSectorBlockWaterMap); !water.empty()) {
        // Stops at the first word that is not dry, so a map that is dry throughout leaves hasWater
        // at 0.
        for (uint32_t word = 0; word < kWaterMapBytes / 4 && !sector.hasWater; ++word) {
            if (ReadLittleEndian32(water.data() + word * 4) != kDryWaterWord) sector.hasWater = 1;
        }
    }
}

// Clears everything that points into the buffer together with it, since a block pointer left
// behind would outlive its memory. Works on a sector without data as well.
void cSectorGrid::FreeSectorData(sSector& sector) {
    FreeSectorBuffer(sector.data);
    sector.data = nullptr;
    sector.blocks.fill(nullptr);
    sector.blockLengths.fill(0);
    sector.nodeEntries.reset();
    sector.nodeEntryCount = 0;
}

// A step also drains the queue, so waiting may load every queued sector. It gives up when a step
// finds no room, so callers cannot count on an empty queue afterwards.
void cSectorGrid::WaitForLoader() {
    // Loading is synchronous: one step finishes whatever is in progress.
    while (mLoaderState != kLoaderIdle || mReadySector) {
        if (!StreamStep(false)) break;
    }
}

// The reference is valid in any case, but loaded may still be false when the heap had no room, so
// callers must check it before they use the blocks.
sSector& cSectorGrid::LoadSectorNow(int32_t column, int32_t row) {
    const sSectorCell cell = MakeSectorCell(column, row);
    // Settles any sector that is between the lists first; such a sector has no links and could not
    // be moved to the front below.
    WaitForLoader();
    sSector* sector = Sector(cell);
    if (!sector) {
        sector = &CreateRecord(cell);
        sector->InsertAfter(&mLoadQueue);
    } else if (!sector->loaded && sector->mNext) {
        sector->Unlink();
        sector->InsertAfter(&mLoadQueue);
    }
    // One step drains the queue from the front, this sector first; a step
    // that finds no room for it gives up for now.
    if (!sector->loaded) StreamStep(false);
    return *sector;
}

// Without load the caller gets at least a record, whose data arrives with a later step. Neither
// way takes a reference, so the sector can be evicted once it is loaded unless something else
// holds it.
sSector& cSectorGrid::MakeResident(sSectorCell cell, bool load) {
    if (load) return LoadSectorNow(cell.column, cell.row);
    sSector* sector = Sector(cell);
    if (!sector) {
        sector = &CreateRecord(cell);
        sector->InsertBefore(&mLoadQueue);
    }
    return *sector;
}

void cSectorGrid::EvictEntities(sSector& sector, sSectorCell cell) {
    // The flag and the cell are set for as long as the entities' own code runs, so that it can
    // tell that this sector is going away.
    mEvicting = true;
    mEvictingCell = cell;
    for (cListLink<cEntity>& list : sector.entityLists) {
        // Starts from the front each time instead of keeping a next link, because unloading one
        // entity may remove others from the same list.
        while (!list.IsEmptyList()) {
            cEntity* entity = list.mNext->Object();
            // The entity's own operations may delete it.
            cWeakRef hold;
            hold.Assign(entity);
            entity->OnSectorUnloaded();
            // Already deleted by its own handler, so there is nothing left to unlink or delete.
            // One that survives is deleted even if the handler took it off the list.
            if (!hold.Target()) continue;
            if (entity->IsInSectorList()) RemoveFromSector(sector, cell, *entity);
            entity->Delete(true);
        }
    }
    mEvicting = false;
}

// Two passes, so that every unreferenced sector loses its entities while all the records still
// exist. The second pass looks at refCount again, because the entities' handlers may have changed
// it. Sectors still queued are not touched, whatever their count.
void cSectorGrid::EvictUnreferencedSectors() {
    for (cListLink<sSector>* link = mLoadedList.mNext; link != &mLoadedList; link = link->mNext) {
        sSector* sector = link->Object();
        if (sector->refCount == 0) EvictEntities(*sector, sector->Cell());
    }
    for (cListLink<sSector>* link = mLoadedList.mNext; link != &mLoadedList;) {
        sSector* sector = link->Object();
        // Moves on before DestroySector frees the record that holds the link.
        link = link->mNext;
        if (sector->refCount == 0) DestroySector(sector->Cell());
    }
}

void cSectorGrid::DestroySector(sSectorCell cell) {
    sSector* sector = Sector(cell);
    if (!sector) return;
    // A sector whose job is in progress is left alone, as the loader still holds a pointer to it;
    // a flush ends the job first.
    if (mLoaderState != kLoaderIdle && sector == mJobSector) return;
    if (sector == mReadySector) {
        FreeSectorBuffer(mReadyBuffer);
        mReadyBuffer = nullptr;
        mReadySector = nullptr;
    }
    // Entities go before the data and the record, because their handlers are called with this
    // sector's cell and may still look at it.
    EvictEntities(*sector, cell);
    if (sector->mNext) sector->Unlink();
    // The pin ends with its sector, whatever the count. UnpinSectorData calls that come later find
    // a count of 0 and return.
    if (sector == mPinnedSector) {
        mPinnedSector = nullptr;
        mPinCount = 0;
    }
    FreeSectorData(*sector);
    const int32_t index = SectorIndex(cell);
    // A record made later for this cell reads its descriptor from the table, so it gets the value
    // this one had.
    if (mFile) WriteLittleEndian32(mFile.get() + index * 4, sector->descriptor);
    mSectors[index].reset();
}

void cSectorGrid::ResetSectors() {
    // Must come first: it cancels the running job and returns a ready sector to the queue, after
    // which DestroySector refuses none.
    StreamStep(true);
    for (int32_t index = 0; index < kSectorCount; ++index) {
        sSector* sector = mSectors[index].get();
        if (!sector) continue;
        const sSectorCell cell = sector->Cell();
        EvictEntities(*sector, cell);
        // Deferred deletes run while the sector's record still exists, before DestroySector frees
        // it.
        ProcessLists().FlushDeferredDeletes();
        DestroySector(cell);
    }
    mLoadQueue.MakeEmpty();
    mLoaderState = kLoaderIdle;
    mPinnedSector = nullptr;
    mPinCount = 0;
    std::fill_n(mSwitches.get(), kSwitchTableBytes, uint8_t{0});
}

void cSectorGrid::DrawSectorEntities() {
    // Paused or frozen, the seen bit is neither read nor set, so each camera draws all it sees.
    // While running, the first player's camera that sees an entity draws it and the second one
    // skips it.
    const bool running = !Game().IsPaused() && !Game().IsWorldFrozen();
    for (cListLink<sSector>* link = mLoadedList.mNext; link != &mLoadedList; link = link->mNext) {
        sSector& sector = *link->Object();
        if (sector.refCount == 0) continue;
        for (int32_t player = 0; player < kMaxPlayers; ++player) {
            if (!PlayerTable().Get(player)) continue;
            const cBaseCam* camera = GetPlayerCamera(player);
            if (!camera) continue;
            for (cListLink<cEntity>& list : sector.entityLists) {
                for (cListLink<cEntity>* at = list.mNext; at != &list;) {
                    cEntity& entity = *at->Object();
                    // Advanced before Render, so that the walk goes on even if the entity leaves
                    // the list while it is drawn.
                    at = at->mNext;
                    // While the world runs an entity that both cameras see
                    // is drawn once.
                    if (running && (entity.StateBits() & cEntity::kStateSeen)) continue;
                    if (!camera->IsSphereInView(entity.GetPosition(), entity.GetRadius())) continue;
                    if (running) entity.MarkSeen();
                    entity.Render(*camera);
                }
            }
        }
    }
}

// Entities in sectors --------------------------------------------------------------

void cSectorGrid::AddToSector(sSector& sector, sSectorCell cell, cEntity& entity) {
    // A script-owned entity keeps its sector from being evicted. RemoveFromSector tests the
    // ownership again, so it must not change while the entity is filed without refCount being
    // adjusted too.
    if (entity.IsScriptOwned()) ++sector.refCount;
    entity.OnEnterSector(cell, sector);
    // The list number is the bit number in the list masks of the queries. An entity has several
    // links, and the qualified name picks the one for sectors.
    entity.cEntity::tSectorLink::InsertBefore(&sector.entityLists[entity.ProcessListIndex() % kSectorEntityLists]);
}

void cSectorGrid::RemoveFromSector(sSector& sector, sSectorCell cell, cEntity& entity) {
    // Told while it is still linked; the unlink comes last.
    entity.OnLeaveSector(cell);
    if (entity.IsScriptOwned() && sector.refCount > 0) --sector.refCount;
    entity.cEntity::tSectorLink::Unlink();
}

sSector* cSectorGrid::FindSectorHolding(const cEntity& entity) const {
    // Compares link addresses and does not use the entity's position, so it finds the entity even
    // when it has moved away from the sector it is filed in. It may walk every entity of every
    // listed sector, which makes it expensive.
    const cListLink<cEntity>* target = &entity;
    for (const cListLink<sSector>* records : {&mLoadedList, &mLoadQueue}) {
        for (const cListLink<sSector>* link = records->mNext; link != records; link = link->mNext) {
            sSector* sector = const_cast<cListLink<sSector>*>(link)->Object();
            for (const cListLink<cEntity>& list : sector->entityLists) {
                for (const cListLink<cEntity>* at = list.mNext; at != &list; at = at->mNext) {
                    if (at == target) return sector;
                }
            }
        }
    }
    return nullptr;
}

// Fix-ups and pins --------------------------------------------------------------------

void cSectorGrid::FixupSectorPointers(sSector& sector) {
    if (!sector.data) return;
    // The offsets must be taken before FixupPointer changes sector.data. With the data moved from
    // 1000 to 5000, a block at 1024 has offset 24 and ends up at 5024.
    std::array<ptrdiff_t, kSectorBlockCount> offsets{};
    for (int32_t block = 0; block < kSectorBlockCount; ++block) {
        if (sector.blocks[block]) offsets[block] = sector.blocks[block] - sector.data;
    }
    if (!ResourceManager().Heap().FixupPointer(sector.data)) return;
    for (int32_t block = 0; block < kSectorBlockCount; ++block) {
        if (sector.blocks[block]) sector.blocks[block] = sector.data + offsets[block];
    }
}

// Keeps the heap from moving the data while raw pointers into it are in use. A null sector counts
// as well, so pin and unpin stay paired whether or not there is a record. Only the last sector
// given is remembered, so nested pins must name the same one.
void cSectorGrid::PinSectorData(sSector* sector) {
    mPinnedSector = sector;
    if (sector && sector->data) ResourceManager().Heap().ClearRelocatable(sector->data);
    if (mPinCount < std::numeric_limits<uint8_t>::max()) ++mPinCount;
}

void cSectorGrid::PinSectorData(const sFixedVector& position) {
    PinSectorData(Sector(WorldToSector(position.x, position.y)));
}

void cSectorGrid::UnpinSectorData() {
    if (mPinCount == 0) return;
    // Only the last unpin lets the heap move the data again.
    if (--mPinCount > 0) return;
    if (mPinnedSector && mPinnedSector->data) ResourceManager().Heap().MarkRelocatable(mPinnedSector->data);
    mPinnedSector = nullptr;
}

// Switches ------------------------------------------------------------------------------

namespace {

// Kind 1 sits where its readers look for it (byte column x 50 + row / 2,
// shift (row mod 2) x 4); kind 0 takes the two bits above it, so the two
// kinds never share bits.
int32_t SwitchBit(int32_t kind, int32_t sectorIndex) {
    // Each sector has 4 bits, two for each kind, so a count does not straddle a byte. Sector 3 has
    // its car generator count at bit 12, which is byte 1, shift 4, and its spawning count at bit
    // 14, which is byte 1, shift 6.
    return 4 * sectorIndex + (kind == cSectorGrid::kSwitchCarGenerators ? 0 : 2);
}

bool IsSwitchKind(int32_t kind) {
    return kind == cSectorGrid::kSwitchSpawning || kind == cSectorGrid::kSwitchCarGenerators;
}

}  // namespace

// A record that is still queued does not count as loaded.
bool cSectorGrid::IsSectorLoadedAt(int32_t x, int32_t y) const {
    const sSector* sector = Sector(WorldToSector(x, y));
    return sector != nullptr && sector->loaded;
}

bool cSectorGrid::IsSwitchedOff(int32_t kind, sSectorCell cell) const {
    // An unknown kind or a cell off the grid reads as on.
    if (!IsSwitchKind(kind) || cell.column >= kSectorColumns || cell.row >= kSectorRows) return false;
    const int32_t bit = SwitchBit(kind, SectorIndex(cell));
    return ((mSwitches[bit / 8] >> (bit % 8)) & 3) != 0;
}

// The two corners may come in any order and are included. A count has two bits and works modulo 4,
// so at most three increments may be open for a cell: a fourth would bring it back to 0, which
// reads as on, and a decrement at 0 gives 3.
void cSectorGrid::AddToSwitch(int32_t kind, sSectorCell from, sSectorCell to, int32_t delta) {
    if (!IsSwitchKind(kind)) return;
    const int32_t firstColumn = std::min<int32_t>(std::min(from.column, to.column), kSectorColumns - 1);
    const int32_t lastColumn = std::min<int32_t>(std::max(from.column, to.column), kSectorColumns - 1);
    const int32_t firstRow = std::min<int32_t>(std::min(from.row, to.row), kSectorRows - 1);
    const int32_t lastRow = std::min<int32_t>(std::max(from.row, to.row), kSectorRows - 1);
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const int32_t bit = SwitchBit(kind, SectorIndex(MakeSectorCell(column, row)));
            uint8_t& byte = mSwitches[bit / 8];
            const int32_t shift = bit % 8;
            // The mask drops the neighbouring count that the shift brings along. With byte 0x90
            // and shift 4, (9 + 1) & 3 = 2, and the byte becomes 0xA0: the upper count, 2, is
            // unchanged.
            const int32_t value = ((byte >> shift) + delta) & 3;
            byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (value << shift));
        }
    }
}

void cSectorGrid::IncrementSwitch(int32_t kind, sSectorCell from, sSectorCell to) {
    AddToSwitch(kind, from, to, 1);
}

void cSectorGrid::DecrementSwitch(int32_t kind, sSectorCell from, sSectorCell to) {
    AddToSwitch(kind, from, to, -1);
}

// Entity queries ------------------------------------------------------------------------

bool cSectorGrid::VisitSectorEntities(const sFixedVector& centre, int32_t extentX, int32_t extentY,
                                      uint32_t listMask, cSectorEntityVisitor& visitor) {
    // Picks whole sectors, so the visitor also gets entities well outside the extents and must
    // measure distances itself. Entities are found by the sector they are filed in; one that
    // reaches over from a sector outside the box is missed unless the caller widens the extents.
    // False means that the visitor stopped the walk.
    const sSectorCell from = WorldToSector(Saturate32(int64_t{centre.x} - extentX),
                                           Saturate32(int64_t{centre.y} - extentY));
    const sSectorCell to = WorldToSector(Saturate32(int64_t{centre.x} + extentX),
                                         Saturate32(int64_t{centre.y} + extentY));
    for (int32_t column = from.column; column <= to.column; ++column) {
        for (int32_t row = from.row; row <= to.row; ++row) {
            sSector* sector = Sector(MakeSectorCell(column, row));
            if (!sector) continue;
            for (int32_t list = 0; list < kSectorEntityLists; ++list) {
                if (!(listMask & (1u << list))) continue;
                cListLink<cEntity>& head = sector->entityLists[list];
                for (cListLink<cEntity>* at = head.mNext; at != &head;) {
                    cEntity& entity = *at->Object();
                    // Visitors delete deferred, so the next link stays.
                    at = at->mNext;
                    if (&entity == visitor.ignored) continue;
                    if (entity.IsScriptOwned() && !visitor.includeScriptOwned) continue;
                    if (!visitor.Visit(entity)) return false;
                }
            }
        }
    }
    return true;
}

bool cSectorGrid::VisitSectorEntities(const sFixedVector& centre, int32_t radius, uint32_t listMask,
                                      cSectorEntityVisitor& visitor) {
    return VisitSectorEntities(centre, radius, radius, listMask, visitor);
}

namespace {

// The products are summed in 64 bits and shifted once, which brings the result back to the scale
// of v.
int64_t Dot(const sShortVector& axis, const sFixedVector& v) {
    return (int64_t{axis.x} * v.x + int64_t{axis.y} * v.y + int64_t{axis.z} * v.z) >> kFixedShift;
}

// The finer test of a mover: its box, along its own axes, against the
// query's box around the position.
bool MoverOverlaps(const cEntity& entity, const sFixedVector& position, int32_t radius) {
    const sFixedVector& at = entity.GetPosition();
    const sFixedVector delta{Saturate32(int64_t{position.x} - at.x),
                             Saturate32(int64_t{position.y} - at.y),
                             Saturate32(int64_t{position.z} - at.z)};
    const sFixedVector half = entity.GetHalfExtents();
    const sShortVector axes[3] = {entity.GetRight(), entity.GetForward(), entity.GetUp()};
    const int32_t extents[3] = {half.x, half.y, half.z};
    for (int32_t axis = 0; axis < 3; ++axis) {
        // One axis with enough distance proves the two apart: with a half extent of 2 and a radius
        // of 1, a distance of 3 along that axis is clear. Only the mover's own axes are tried, so
        // near its corners the answer may be an overlap although there is a small gap.
        if (std::abs(Dot(axes[axis], delta)) >= int64_t{extents[axis]} + radius) return false;
    }
    return true;
}

// Decides entity by entity whether something blocks the position. Visit returns true to go on and
// false, through Unsafe, to end the walk with the answer no.
class cSafePositionVisitor : public cSectorEntityVisitor {
public:
    cSafePositionVisitor(const sFixedVector& position, int32_t radius, bool allowRemovals)
        : mPosition(position), mRadius(radius), mAllowRemovals(allowRemovals) {}

    bool Visit(cEntity& entity) override {
        const int64_t reach = int64_t{entity.GetRadius()} + mRadius;
        // Spheres that just touch count as clear. This cheap test comes first and spares most
        // entities the box test.
        if (DistanceSquared(mPosition, entity.GetPosition()) >= reach * reach) return true;
        const int32_t type = entity.GetTypeId();
        if (IsMoverTypeId(type) && !MoverOverlaps(entity, mPosition, mRadius)) {
            return true;
        }
        // Comes before the two tests below, so a script-owned entity blocks the position even when
        // it is a persistent prop, and is not removed when removals are allowed.
        if (entity.IsScriptOwned()) return Unsafe();
        if (const auto* prop = dynamic_cast<const cDynamicProp*>(&entity); prop && prop->IsPersistent()) return true;
        if (!mAllowRemovals) return Unsafe();
        // Asks for the removal at once and does not take it back if a later entity or the probe
        // makes the position unsafe.
        entity.Delete(false);
        return true;
    }

    bool unsafe = false;

private:
    bool Unsafe() {
        unsafe = true;
        return false;
    }

    sFixedVector mPosition;
    int32_t mRadius;
    bool mAllowRemovals;
};

}  // namespace

bool cSectorGrid::IsPositionSafe(const sFixedVector& position, int32_t radius, const sSafePositionQuery& query,
                                 const cEntity* ignored) {
    uint32_t lists = query.listMask & kAllEntityLists;
    if (query.flags & sSafePositionQuery::kVehicles) lists |= kVehicleEntityLists;
    if (query.flags & sSafePositionQuery::kProps) lists |= kPropEntityLists;
    cSafePositionVisitor visitor(position, radius, (query.flags & sSafePositionQuery::kAllowRemovals) != 0);
    visitor.ignored = ignored;
    visitor.includeScriptOwned = true;
    // The margin brings in large entities whose centre lies in a neighbouring sector. With x = 45
    // and a radius of 2, the search runs from 37 to 53 and so also covers the column that starts
    // at 50.
    VisitSectorEntities(position, Saturate32(int64_t{radius} + kSafeSearchMargin), lists, visitor);
    if (visitor.unsafe) return false;
    if ((query.flags & sSafePositionQuery::kProbe) &&
        CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), position, radius, kSafeProbeFlags)) {
        return false;
    }
    return true;
}

namespace {

// Measures to the entities' centres only; their own size plays no part, unlike in
// cSafePositionVisitor.
class cFreeSpaceVisitor : public cSectorEntityVisitor {
public:
    cFreeSpaceVisitor(const sFixedVector& point, int32_t reach) : mPoint(point), mReach(reach) {}

    bool Visit(cEntity& entity) override {
        if (DistanceSquared(mPoint, entity.GetPosition()) >= int64_t{mReach} * mReach) return true;
        taken = true;
        return false;
    }

    bool taken = false;

private:
    sFixedVector mPoint;
    int32_t mReach;
};

}  // namespace

bool cSectorGrid::IsSpaceFree(const sFixedVector& point, int32_t radius, uint32_t listMask, bool probe) {
    // One reach serves for choosing the sectors and for the distance: a radius of 2 keeps centres
    // within 3.5 units out. The probe below uses the plain radius.
    const int32_t reach = Saturate32(int64_t{radius} + kFreeSpaceMargin);
    cFreeSpaceVisitor visitor(point, reach);
    visitor.includeScriptOwned = true;
    VisitSectorEntities(point, reach, listMask & kAllEntityLists, visitor);
    if (visitor.taken) return false;
    return !probe ||
           !CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), point, radius, kSafeProbeFlags);
}

// The clear tests ------------------------------------------------------------------------

uint32_t sClearTestKinds::ListMask() const {
    uint32_t mask = 0;
    if (vehicles) mask |= kVehicleEntityLists;
    if (peds) mask |= kPedEntityLists;
    if (props) mask |= kPropEntityLists;
    // Lists 3 and 5, which as bits are 8 + 32 = 40.
    if (dummies) mask |= (1u << 3) | (1u << 5);
    return mask;
}

namespace {

// Static geometry only: meshes, boxes and cylinders; the ground is no
// obstacle.
constexpr uint32_t kClearProbeFlags = collision::kMeshes | collision::kBoxes | collision::kCylinders |
                                      collision::kStopAtFirst;

// Finds an entity whose position lies inside; inside answers that.
template <class tInside>
class cClearTestVisitor : public cSectorEntityVisitor {
public:
    // Script-owned entities block the clear tests like any other, so the visitor turns them on for
    // itself.
    explicit cClearTestVisitor(tInside inside) : mInside(inside) { includeScriptOwned = true; }
    bool Visit(cEntity& entity) override {
        if (!mInside(entity.GetPosition())) return true;
        found = true;
        return false;
    }
    bool found = false;

private:
    tInside mInside;
};

int64_t Offset(int32_t a, int32_t b) { return int64_t{a} - b; }

}  // namespace

bool cSectorGrid::IsSphereClear(const sFixedVector& centre, int32_t radius, const sClearTestKinds& kinds) {
    cClearTestVisitor visitor([&](const sFixedVector& at) {
        // A position exactly on the surface is inside, in contrast to the safe and free tests,
        // where touching is clear. Entity sizes are not taken into account.
        return DistanceSquared(centre, at) <= int64_t{radius} * radius;
    });
    // With no kind asked for the walk is skipped, and the answer rests on the geometry alone.
    if (kinds.ListMask() != 0) VisitSectorEntities(centre, radius, kinds.ListMask(), visitor);
    if (visitor.found) return false;
    return !kinds.geometry ||
           !CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), centre, radius, kClearProbeFlags);
}

bool cSectorGrid::IsBoxClear(const sFixedVector& centre, const sFixedVector& halfSizes, const sClearTestKinds& kinds) {
    // The signs are dropped, so half sizes taken from two corners in any order work.
    const sFixedVector half{std::abs(halfSizes.x), std::abs(halfSizes.y), std::abs(halfSizes.z)};
    cClearTestVisitor visitor([&](const sFixedVector& at) {
        return std::abs(Offset(at.x, centre.x)) <= half.x && std::abs(Offset(at.y, centre.y)) <= half.y &&
               std::abs(Offset(at.z, centre.z)) <= half.z;
    });
    if (kinds.ListMask() != 0) VisitSectorEntities(centre, half.x, half.y, kinds.ListMask(), visitor);
    if (visitor.found) return false;
    // Geometry is tested with the largest sphere that fits the box around its centre: half sizes
    // of 4, 2 and 1 give a radius of 1. Geometry farther out in the box is not noticed, while
    // entities are tested against the full box.
    const int32_t inner = std::min({half.x, half.y, half.z});
    return !kinds.geometry ||
           !CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), centre, inner, kClearProbeFlags);
}

bool cSectorGrid::IsCircleClear(const sFixedVector& centre, int32_t radius, const sClearTestKinds& kinds) {
    // Height is ignored for entities, so one far above or below still blocks. The geometry test is
    // a sphere at the height of centre.
    cClearTestVisitor visitor([&](const sFixedVector& at) {
        const int64_t dx = Offset(at.x, centre.x);
        const int64_t dy = Offset(at.y, centre.y);
        return dx * dx + dy * dy <= int64_t{radius} * radius;
    });
    if (kinds.ListMask() != 0) VisitSectorEntities(centre, radius, kinds.ListMask(), visitor);
    if (visitor.found) return false;
    return !kinds.geometry ||
           !CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), centre, radius, kClearProbeFlags);
}

// The iterator ----------------------------------------------------------------------------

cEntity* cSectorEntityIterator::Begin(const sFixedVector& centre, int32_t radius, uint32_t listMask) {
    mListMask = listMask & kAllEntityLists;
    mFrom = WorldToSector(Saturate32(int64_t{centre.x} - radius), Saturate32(int64_t{centre.y} - radius));
    mTo = WorldToSector(Saturate32(int64_t{centre.x} + radius), Saturate32(int64_t{centre.y} + radius));
    mCell = mFrom;
    mList = 0;
    mCurrent = nullptr;
    if (mListMask == 0) return nullptr;
    // NextCell tests the cells it moves to, so the first one has to be tested here.
    if (!SectorGrid().IsResident(mCell) && !NextCell()) return nullptr;
    for (;;) {
        if (FindInSector()) return mCurrent;
        if (!NextCell()) return nullptr;
    }
}

// Walks row by row within a column and skips cells without a record: from 70,50 to 71,51 the order
// is 70,50, then 70,51, 71,50 and 71,51.
bool cSectorEntityIterator::NextCell() {
    const cSectorGrid& grid = SectorGrid();
    int32_t column = mCell.column;
    int32_t row = mCell.row;
    for (;;) {
        if (++row > mTo.row) {
            row = mFrom.row;
            if (++column > mTo.column) {
                mCurrent = nullptr;
                return false;
            }
        }
        mCell = MakeSectorCell(column, row);
        mList = 0;
        if (grid.IsResident(mCell)) return true;
    }
}

cEntity* cSectorEntityIterator::FindInSector() {
    mCurrent = nullptr;
    sSector* sector = SectorGrid().Sector(mCell);
    if (!sector) return nullptr;
    // Goes on from mList and leaves it at the list where it found something; Next needs it there
    // to recognise the end of that list.
    for (; mList < kSectorEntityLists; ++mList) {
        if (!(mListMask & (1u << mList))) continue;
        cListLink<cEntity>& head = sector->entityLists[mList];
        if (!head.IsEmptyList()) {
            mCurrent = head.mNext->Object();
            return mCurrent;
        }
    }
    return nullptr;
}

// Follows the links of the current entity, so that entity must still be filed in its sector;
// without a next link the rest of its list is skipped. As with the visitors, distances are left to
// the caller.
cEntity* cSectorEntityIterator::Next() {
    if (!mCurrent) return nullptr;
    sSector* sector = SectorGrid().Sector(mCell);
    cListLink<cEntity>* next = static_cast<cListLink<cEntity>*>(mCurrent)->mNext;
    if (sector && next && next != &sector->entityLists[mList]) {
        mCurrent = next->Object();
        return mCurrent;
    }
    ++mList;
    for (;;) {
        if (FindInSector()) return mCurrent;
        if (!NextCell()) return nullptr;
    }
}

// Starts with the current entity, so Begin comes first. When out is full, mCurrent is already the
// first entity that did not fit: with room for two of A, B and C, the first call gives A and B and
// a second one C.
int32_t cSectorEntityIterator::Collect(std::span<cEntity*> out) {
    int32_t count = 0;
    for (cEntity* entity = mCurrent; entity && count < static_cast<int32_t>(out.size()); entity = Next()) {
        out[static_cast<size_t>(count++)] = entity;
    }
    return count;
}

// Globals --------------------------------------------------------------------------------------

cSectorGrid& SectorGrid() {
    static cSectorGrid grid;
    return grid;
}

// One call loads everything that is queued, unless a sector finds no room.
void UpdateSectorStreaming() { SectorGrid().StreamStep(false); }

void FixupWorldSectorData() {
    cSectorGrid& grid = SectorGrid();
    // Queued sectors hold no data, so the loaded list is enough.
    for (const cListLink<sSector>* link = grid.LoadedList().mNext; link != &grid.LoadedList(); link = link->mNext) {
        grid.FixupSectorPointers(*const_cast<cListLink<sSector>*>(link)->Object());
    }
}

bool IsOnBridge(const sFixedVector& position) {
    static constexpr std::string_view kBridges[] = {"BRIDGE1", "BRIDGE2", "BRIDGE3",
                                                    "BRIDGE4", "BRIDGE5", "BRIDGE6"};
    // True for the first of the names that matches a population zone at the position.
    for (std::string_view name : kBridges) {
        if (PopulationZones().IsNamedAt(position, name)) return true;
    }
    return false;
}
