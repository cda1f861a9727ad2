#pragma once
// The collision data of a loaded world sector, read in place from the
// sector's blocks (little-endian): block 0 static boxes, block 1 vertical
// cylinders, block 2 triangle mesh blocks and block 10 the water map. Beside
// them stand the dynamic props' collision list, presented as boxes after
// every sector's own, and the dynamic collision meshes of process list 11,
// walked after every sector's own mesh blocks.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cProcess;
class cSimpleMover;

// A box of the sector's box list (28 bytes stored).
struct sBoxRecord {
    // flags
    static constexpr uint16_t kDynamic = 1u << 0;
    // Left out of the segment test's box pre-pass.
    static constexpr uint16_t kNoPrePass = 1u << 1;
    // Left out when the query sets its skip bit.
    static constexpr uint16_t kSkippable = 1u << 2;
    // Cleared for dynamic entries.
    static constexpr uint16_t kStatic = 1u << 3;
    // A water-level surface.
    static constexpr uint16_t kWaterSurface = 1u << 5;

    sFixedVector centre;
    sFixedVector halfExtents;
    // About the vertical, 65536 a full turn; 0 axis-aligned.
    int16_t heading;
    uint16_t flags;

    int32_t Top() const { return centre.z + halfExtents.z; }
    int32_t Bottom() const { return centre.z - halfExtents.z; }
};

// A vertical cylinder of the sector's cylinder list (24 bytes stored).
struct sCylinderRecord {
    int32_t x;
    int32_t y;
    int32_t base;
    int32_t radius;
    int32_t height;
    int32_t extra;  // not read by the queries

    int32_t Top() const { return base + height; }
};

inline constexpr uint32_t kBoxRecordBytes = 28;
inline constexpr uint32_t kCylinderRecordBytes = 24;
// The 32-bit fields each record opens with that the queries measure with:
// a box's centre and half extents, a cylinder's all but its last.
inline constexpr uint32_t kBoxCoordinateWords = 6;
inline constexpr uint32_t kCylinderCoordinateWords = 5;

sBoxRecord ReadBoxRecord(const uint8_t* bytes);
sCylinderRecord ReadCylinderRecord(const uint8_t* bytes);

// A counted list of records (int32 count, then the records) as its block
// holds it. A block whose records do not fit is refused when the sector
// arrives, so a list made from a loaded sector always fits.
template <typename Record, Record (*Read)(const uint8_t*), uint32_t Bytes>
class tRecordList {
public:
    tRecordList() = default;
    explicit tRecordList(std::span<const uint8_t> block) {
        if (block.size() >= 4) {
            mRecords = block.data() + 4;
            mCount = ReadLittleEndian32(block.data());
        }
    }
    uint32_t Count() const { return mCount; }
    Record operator[](uint32_t index) const { return Read(mRecords + index * Bytes); }

private:
    const uint8_t* mRecords = nullptr;
    uint32_t mCount = 0;
};
using tBoxList = tRecordList<sBoxRecord, ReadBoxRecord, kBoxRecordBytes>;
using tCylinderList = tRecordList<sCylinderRecord, ReadCylinderRecord, kCylinderRecordBytes>;

// A block of count records of size bytes: its count times size plus 4 fits
// the block, and the first coordinateWords 32-bit fields of every record lie
// within the coordinate range the queries can square inside 64 bits.
bool IsValidRecordBlock(std::span<const uint8_t> block, uint32_t recordBytes, uint32_t coordinateWords);

// Mesh blocks ----------------------------------------------------------------

// A triangle with everything the tests read: the stored record and its
// three corners.
struct sMeshTriangle {
    sFixedVector centroid;
    std::array<uint8_t, 3> indices;
    // Bounding radius in whole units.
    uint8_t radiusClass;
    sShortVector normal;
    // Outward normals of the edges P0-P1, P1-P2 and P2-P0.
    std::array<sShortVector, 3> edges;
    std::array<sFixedVector, 3> corners;
};

// A triangle record in place and the vertex array of its block.
struct sTriangleRef {
    const uint8_t* triangle = nullptr;
    const uint8_t* vertices = nullptr;
};

sMeshTriangle DecodeTriangle(const sTriangleRef& ref);

// A mesh block in place: bounds (min x, min y, max x, max y), the vertex
// and triangle counts, the vertices and the triangles. Made only over
// blocks that have been measured (MeasureCollisionMesh).
class cMeshBlockView {
public:
    explicit cMeshBlockView(std::span<const uint8_t> block) : mBytes(block.data()) {}

    int32_t MinX() const;
    int32_t MinY() const;
    int32_t MaxX() const;
    int32_t MaxY() const;
    uint32_t VertexCount() const;
    uint32_t TriangleCount() const;
    sFixedVector Vertex(uint32_t index) const;
    const uint8_t* Vertices() const;
    sTriangleRef Triangle(uint32_t index) const;
    // The bounds rectangle grown by margin contains (x, y), both ends
    // included.
    bool BoundsContain(int32_t x, int32_t y, int32_t margin) const;

private:
    const uint8_t* mBytes;
};

// The length of the mesh (20-byte header, vertices, 40-byte triangles) at
// the start of bytes; 0 when it does not fit, a triangle names a vertex the
// mesh lacks, or a vertex lies so far out that the triangle sums overflow.
uint32_t MeasureCollisionMesh(std::span<const uint8_t> bytes);
// A collision block: a u32 mesh count, then that many meshes that fit.
bool IsValidCollisionBlock(std::span<const uint8_t> block);

// A dynamic collision mesh (process list 11) offers the one mesh it carries,
// in world coordinates, to the world's mesh walks.
class iCollisionMeshSource {
public:
    virtual std::span<uint8_t> CollisionMesh() = 0;

protected:
    ~iCollisionMeshSource() = default;
};

// Walks the meshes of a collision block, then the mesh of every dynamic
// collision mesh in process list 11. A mesh that does not fit ends the
// block's part of the walk; a dynamic mesh that does not fit is skipped.
class CollisionMeshIterator {
public:
    explicit CollisionMeshIterator(std::span<uint8_t> block);
    // The mesh blocks of the loaded sector under position (none when it is
    // not loaded), then the dynamic ones.
    explicit CollisionMeshIterator(const sFixedVector& position);
    // The next mesh; empty at the end.
    std::span<uint8_t> Next();
    // The dynamic collision mesh whose mesh Next returned last; null for a
    // sector's own mesh.
    cEntity* CurrentEntity() const { return mCurrent; }

private:
    std::span<uint8_t> mRest;
    uint32_t mBlockMeshes = 0;
    bool mInDynamic = false;
    cListLink<cProcess>* mLink = nullptr;  // the next link of process list 11
    cEntity* mCurrent = nullptr;
};

// Water map ------------------------------------------------------------------

// Water-map values.
inline constexpr uint8_t kWaterVoid = 0;
inline constexpr uint8_t kWaterGround = 1;
inline constexpr uint8_t kWaterWater = 2;
inline constexpr int32_t kWaterMapCells = 40;

// The cell's value under (x, y) of the sector's map (400 bytes, 2 bits a
// cell). A point outside the sector (whose cell the grid clamped) lands on
// the map's nearest edge cell.
uint8_t WaterMapValue(std::span<const uint8_t> map, const sSector& sector, int32_t x, int32_t y);

// Sectors --------------------------------------------------------------------

// The sector under (x, y) when it is loaded and holds its data; null
// otherwise (an unloaded cell contributes nothing to any query).
const sSector* CollisionSectorAt(int32_t x, int32_t y);
// The cell of a position, clamped to the grid.
void GetSectorCell(const sFixedVector& position, int32_t& column, int32_t& row);

// The dynamic props' collision list --------------------------------------------

// At most ten movers whose boxes join every box walk after a sector's own.
class cPropCollisionList {
public:
    static constexpr int32_t kCapacity = 10;
    // A prop out of view is presented this much higher.
    static constexpr int32_t kHiddenLift = 100 * kFixedOne;

    // False when the list is full or the prop is on it already.
    bool Add(cSimpleMover& prop);
    void Remove(const cSimpleMover& prop);
    void Clear();
    bool Contains(const cSimpleMover& prop) const;
    // The live entries, in list order, as box records.
    int32_t Count() const;
    // False when entry index holds no live prop.
    bool Present(int32_t index, sBoxRecord& out) const;

private:
    std::array<cWeakRef, kCapacity> mEntries{};
};

cPropCollisionList& PropCollisionList();

// Box records for a position: the sector's own, then the collision list's
// entries, then none.
class CBoxListIterator {
public:
    explicit CBoxListIterator(const sFixedVector& position);
    virtual ~CBoxListIterator() = default;
    CBoxListIterator(const CBoxListIterator&) = delete;
    CBoxListIterator& operator=(const CBoxListIterator&) = delete;

    // Null at the end; the record stays valid until the next call.
    virtual const sBoxRecord* Next();

private:
    tBoxList mSectorBoxes;
    uint32_t mNextBox = 0;
    int32_t mNextEntry = 0;
    sBoxRecord mCurrent{};
};
