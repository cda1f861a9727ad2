/*
 * Checks the collision blocks of a sector and reads them in place, decoding each record from
 * little-endian bytes as it is asked for. The validators establish the sizes, indices and
 * coordinate range that the views and record lists then rely on without checking again. Two
 * iterators walk the sector's own data first and the moving objects after it, so a caller sees one
 * sequence. An unloaded sector gives an empty first part, and the moving objects still follow.
 */
#include "engine/world/CollisionData.h"

#include <algorithm>

#include "engine/core/ProcessLists.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr uint32_t kDynamicCollisionMeshList = 11;

int32_t ReadInt32(const uint8_t* p) { return static_cast<int32_t>(ReadLittleEndian32(p)); }
int16_t ReadInt16(const uint8_t* p) { return static_cast<int16_t>(ReadLittleEndian16(p)); }

sFixedVector ReadVector(const uint8_t* p) { return {ReadInt32(p), ReadInt32(p + 4), ReadInt32(p + 8)}; }
sShortVector ReadShortVector(const uint8_t* p) { return {ReadInt16(p), ReadInt16(p + 2), ReadInt16(p + 4)}; }

// Keeps edge sums, squared distances and their products with 1365 and with
// each other well inside 64 bits.
constexpr int32_t kCoordinateLimit = 1 << 28;

// Both ends are excluded, so a coordinate stays less than 65536 units (1 << 28 in 4.12) from the
// world's origin.
bool IsWithinCoordinateLimit(int32_t c) { return c > -kCoordinateLimit && c < kCoordinateLimit; }

// The water map's cell of a sector-relative coordinate: x (or y) less the
// sector's corner, in 1.25-unit cells. Computed wide, so that a point of a
// clamped cell far outside the sector cannot overflow, and clamped to the
// map.
int32_t WaterCellIndex(int32_t coordinate, int32_t cellIndex, int64_t originOffset) {
    // A sector is 204800 (50 units) wide, and the offset of 14336000 puts x = 0 at the corner of
    // column 70. Multiplying by 3276 and shifting by 24 divides by a hair more than 5120 (1.25
    // units): an offset of 5121 still gives cell 0 and 5122 gives cell 1. The shift rounds down,
    // so a point before the corner goes negative and clamps to 0.
    const int64_t offset = int64_t{coordinate} - int64_t{cellIndex} * 204800 + originOffset;
    return static_cast<int32_t>(std::clamp<int64_t>((offset * 3276) >> 24, 0, kWaterMapCells - 1));
}

}  // namespace

sBoxRecord ReadBoxRecord(const uint8_t* bytes) {
    return {ReadVector(bytes), ReadVector(bytes + 12), ReadInt16(bytes + 24), ReadLittleEndian16(bytes + 26)};
}

sCylinderRecord ReadCylinderRecord(const uint8_t* bytes) {
    return {ReadInt32(bytes),      ReadInt32(bytes + 4),  ReadInt32(bytes + 8),
            ReadInt32(bytes + 12), ReadInt32(bytes + 16), ReadInt32(bytes + 20)};
}

bool IsValidRecordBlock(std::span<const uint8_t> block, uint32_t recordBytes, uint32_t coordinateWords) {
    if (block.size() < 4) return false;
    // Taken as unsigned and widened to 64 bits, so a negative count becomes a huge one that fails
    // the size test instead of wrapping past it. Two boxes need 2 * 28 + 4 = 60 bytes; bytes
    // beyond that are allowed.
    const uint64_t count = ReadLittleEndian32(block.data());
    if (count * recordBytes + 4 > block.size()) return false;
    const uint8_t* record = block.data() + 4;
    for (uint64_t i = 0; i < count; ++i, record += recordBytes) {
        for (uint32_t word = 0; word < coordinateWords; ++word) {
            if (!IsWithinCoordinateLimit(ReadInt32(record + 4 * word))) return false;
        }
    }
    return true;
}

// Mesh blocks -------------------------------------------------------------------

sMeshTriangle DecodeTriangle(const sTriangleRef& ref) {
    // The corner lookups below trust the stored index bytes, so the record must come from a mesh
    // that MeasureCollisionMesh accepted.
    const uint8_t* t = ref.triangle;
    sMeshTriangle out;
    out.centroid = ReadVector(t);
    out.indices = {t[kMeshTriangleIndexOffset], t[kMeshTriangleIndexOffset + 1], t[kMeshTriangleIndexOffset + 2]};
    out.radiusClass = t[kMeshTriangleRadiusOffset];
    out.normal = ReadShortVector(t + kMeshTriangleNormalOffset);
    for (int32_t e = 0; e < 3; ++e) out.edges[e] = ReadShortVector(t + kMeshTriangleEdgeNormalsOffset + 6 * e);
    for (int32_t c = 0; c < 3; ++c) out.corners[c] = ReadVector(ref.vertices + out.indices[c] * kMeshVertexBytes);
    return out;
}

int32_t cMeshBlockView::MinX() const { return ReadInt32(mBytes); }
int32_t cMeshBlockView::MinY() const { return ReadInt32(mBytes + 4); }
int32_t cMeshBlockView::MaxX() const { return ReadInt32(mBytes + 8); }
int32_t cMeshBlockView::MaxY() const { return ReadInt32(mBytes + 12); }
uint32_t cMeshBlockView::VertexCount() const { return ReadLittleEndian16(mBytes + kMeshVertexCountOffset); }
uint32_t cMeshBlockView::TriangleCount() const { return ReadLittleEndian16(mBytes + kMeshTriangleCountOffset); }
const uint8_t* cMeshBlockView::Vertices() const { return mBytes + kMeshHeaderBytes; }

sFixedVector cMeshBlockView::Vertex(uint32_t index) const {
    return ReadVector(Vertices() + index * kMeshVertexBytes);
}

sTriangleRef cMeshBlockView::Triangle(uint32_t index) const {
    // The triangles start right behind the last vertex, so their place depends on the stored
    // vertex count.
    return {Vertices() + VertexCount() * kMeshVertexBytes + index * kMeshTriangleBytes, Vertices()};
}

bool cMeshBlockView::BoundsContain(int32_t x, int32_t y, int32_t margin) const {
    // Widened first, since an empty mesh has bounds near the ends of the 32-bit range and adding
    // the margin there would overflow.
    return int64_t{x} >= int64_t{MinX()} - margin && int64_t{x} <= int64_t{MaxX()} + margin &&
           int64_t{y} >= int64_t{MinY()} - margin && int64_t{y} <= int64_t{MaxY()} + margin;
}

uint32_t MeasureCollisionMesh(std::span<const uint8_t> bytes) {
    // The counts lie inside the header, so its size has to be established before they are read.
    if (bytes.size() < kMeshHeaderBytes) return 0;
    const uint32_t vertices = ReadLittleEndian16(bytes.data() + kMeshVertexCountOffset);
    const uint32_t triangles = ReadLittleEndian16(bytes.data() + kMeshTriangleCountOffset);
    // Four vertices and two triangles make 20 + 48 + 80 = 148 bytes. A mesh with neither still
    // measures 20, which keeps 0 free to mean a refusal.
    const uint64_t length = uint64_t{kMeshHeaderBytes} + uint64_t{vertices} * kMeshVertexBytes +
                            uint64_t{triangles} * kMeshTriangleBytes;
    if (length > bytes.size()) return 0;
    const uint8_t* vertex = bytes.data() + kMeshHeaderBytes;
    for (uint32_t i = 0; i < vertices * 3; ++i) {
        const int32_t c = ReadInt32(vertex + i * 4);
        if (!IsWithinCoordinateLimit(c)) return 0;
    }
    const uint8_t* triangle = vertex + vertices * kMeshVertexBytes;
    for (uint32_t t = 0; t < triangles; ++t, triangle += kMeshTriangleBytes) {
        for (int32_t corner = 0; corner < 3; ++corner) {
            if (triangle[kMeshTriangleIndexOffset + corner] >= vertices) return 0;
        }
    }
    return static_cast<uint32_t>(length);
}

bool IsValidCollisionBlock(std::span<const uint8_t> block) {
    if (block.size() < 4) return false;
    const uint32_t count = ReadLittleEndian32(block.data());
    block = block.subspan(4);
    // Each accepted mesh uses up at least its header, so an absurd count ends in a refusal once
    // the bytes run out.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = MeasureCollisionMesh(block);
        if (length == 0) return false;
        block = block.subspan(length);
    }
    return true;
}

CollisionMeshIterator::CollisionMeshIterator(std::span<uint8_t> block) {
    // A block too short for its count leaves no meshes, and the walk goes straight to the dynamic
    // list.
    if (block.size() >= 4) {
        mBlockMeshes = ReadLittleEndian32(block.data());
        mRest = block.subspan(4);
    }
}

namespace {

std::span<uint8_t> SectorMeshBlock(const sFixedVector& position) {
    const sSector* sector = CollisionSectorAt(position.x, position.y);
    if (!sector) return {};
    return {sector->blocks[kSectorBlockCollisionMeshes], sector->blockLengths[kSectorBlockCollisionMeshes]};
}

}  // namespace

CollisionMeshIterator::CollisionMeshIterator(const sFixedVector& position)
    : CollisionMeshIterator(SectorMeshBlock(position)) {}

// Works in two stages: the block's meshes are measured one after another, each length giving the
// start of the next, and then the process list is followed. Calling it again after the end gives
// another empty span.
std::span<uint8_t> CollisionMeshIterator::Next() {
    if (!mInDynamic) {
        if (mBlockMeshes > 0) {
            --mBlockMeshes;
            const uint32_t length = MeasureCollisionMesh(mRest);
            if (length != 0) {
                const std::span<uint8_t> mesh = mRest.first(length);
                mRest = mRest.subspan(length);
                return mesh;
            }
            // Without a length the start of the next mesh is unknown, so the rest of the block is
            // given up.
            mBlockMeshes = 0;
        }
        mInDynamic = true;
        // Looked up when the block is used up, not at construction, so the list is walked as it
        // stands at that moment.
        mLink = ProcessLists().EntityList(kDynamicCollisionMeshList).mNext;
    }
    // The list is a ring closed by its own head, which carries no process and marks the end.
    cListLink<cProcess>* const end = &ProcessLists().EntityList(kDynamicCollisionMeshList);
    while (mLink != nullptr && mLink != end) {
        cProcess* process = mLink->Object();
        // Stepped on before the mesh is handed out, so the walk no longer needs this process's own
        // link.
        mLink = mLink->mNext;
        auto* source = dynamic_cast<iCollisionMeshSource*>(process);
        if (!source) continue;
        const std::span<uint8_t> mesh = source->CollisionMesh();
        const uint32_t length = MeasureCollisionMesh(mesh);
        if (length != 0) {
            mCurrent = dynamic_cast<cEntity*>(process);
            return mesh.first(length);
        }
    }
    mCurrent = nullptr;
    return {};
}

// Water map -----------------------------------------------------------------------

uint8_t WaterMapValue(std::span<const uint8_t> map, const sSector& sector, int32_t x, int32_t y) {
    // A map that is too short reads as ground everywhere.
    if (map.size() < kWaterMapBytes) return kWaterGround;
    const int32_t column = WaterCellIndex(x, sector.column, 14336000);
    const int32_t row = WaterCellIndex(y, sector.row, 10240000);
    const int32_t cell = row * kWaterMapCells + column;
    // Four cells share a byte, the lowest bits first. Column 6 of row 2 is cell 86, so byte 21
    // shifted right by 4. The column alone gives the shift because a row's 40 cells fill whole
    // bytes.
    return static_cast<uint8_t>((map[static_cast<size_t>(cell / 4)] >> ((column & 3) * 2)) & 3);
}

// Sectors ---------------------------------------------------------------------------

const sSector* CollisionSectorAt(int32_t x, int32_t y) {
    const sSector* sector = SectorGrid().Sector(WorldToSector(x, y));
    return sector != nullptr && sector->loaded && sector->data != nullptr ? sector : nullptr;
}

void GetSectorCell(const sFixedVector& position, int32_t& column, int32_t& row) {
    const sSectorCell cell = WorldToSector(position.x, position.y);
    column = cell.column;
    row = cell.row;
}

// The dynamic props' collision list ------------------------------------------------

bool cPropCollisionList::Add(cSimpleMover& prop) {
    // Searched over the whole list first, because a free entry may come before the one that
    // already holds the prop.
    if (Contains(prop)) return false;
    for (cWeakRef& entry : mEntries) {
        // An entry whose prop has been destroyed reads as free and is used again, so list order
        // need not be the order of adding.
        if (entry.Target() == nullptr) {
            entry.Assign(&prop);
            return true;
        }
    }
    return false;
}

void cPropCollisionList::Remove(const cSimpleMover& prop) {
    for (cWeakRef& entry : mEntries) {
        // The entry is emptied without closing the gap, so the indices of the other props stay
        // put, even during a walk.
        if (entry.Target() == &prop) entry.Assign(nullptr);
    }
}

void cPropCollisionList::Clear() {
    for (cWeakRef& entry : mEntries) entry.Assign(nullptr);
}

bool cPropCollisionList::Contains(const cSimpleMover& prop) const {
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const cWeakRef& entry) { return entry.Target() == &prop; });
}

int32_t cPropCollisionList::Count() const {
    // Counts the live entries, which may have gaps between them; a walk has to cover all kCapacity
    // indices, not this number.
    return static_cast<int32_t>(std::count_if(mEntries.begin(), mEntries.end(),
                                              [](const cWeakRef& entry) { return entry.Target() != nullptr; }));
}

bool cPropCollisionList::Present(int32_t index, sBoxRecord& out) const {
    if (index < 0 || index >= kCapacity) return false;
    const cSimpleMover* prop = mEntries[static_cast<size_t>(index)].Get<cSimpleMover>();
    if (prop == nullptr) return false;
    const sFixedVector half = prop->GetHalfExtents();
    sFixedVector centre = prop->GetPosition();
    // The prop's position is taken as the middle of its underside, so the box centre lies half a
    // height above it.
    centre.z += half.z;
    // Lifted by 100 units, the box keeps its entry but is out of reach of queries near the ground.
    if (!prop->IsCollidable()) centre.z += kHiddenLift;
    out.centre = centre;
    out.halfExtents = half;
    // Box records turn the opposite way from entities; the cast wraps within a full turn.
    out.heading = static_cast<int16_t>(-prop->GetHeading());
    out.flags = sBoxRecord::kDynamic;
    return true;
}

namespace {

// Made with the program: its empty entries exist from the start.
cPropCollisionList gPropCollisionList;

}  // namespace

cPropCollisionList& PropCollisionList() { return gPropCollisionList; }

CBoxListIterator::CBoxListIterator(const sFixedVector& position) {
    if (const sSector* sector = CollisionSectorAt(position.x, position.y)) {
        mSectorBoxes = tBoxList(sector->Block(kSectorBlockBoxes));
    }
}

// Both kinds of box are copied into the one mCurrent, which is why a record lasts just until the
// next call.
const sBoxRecord* CBoxListIterator::Next() {
    if (mNextBox < mSectorBoxes.Count()) {
        mCurrent = mSectorBoxes[mNextBox++];
        return &mCurrent;
    }
    const cPropCollisionList& list = PropCollisionList();
    while (mNextEntry < cPropCollisionList::kCapacity) {
        // The index moves on whether or not the entry is live, so empty entries are passed over
        // and the loop ends.
        if (list.Present(mNextEntry++, mCurrent)) return &mCurrent;
    }
    return nullptr;
}
