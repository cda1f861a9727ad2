#pragma once
// The world's grid of 140 x 100 sectors of 50 units. The static content of
// each sector lies compressed in "world.bin"; only the sectors inside the
// players' streaming windows (and those that script-held entities stand in)
// are held in memory. Each resident sector keeps the entities standing in it
// in 13 lists that match the process lists.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/peds/AINodes.h"

class cEntity;
struct sFixedVector;

inline constexpr int32_t kSectorColumns = 140;
inline constexpr int32_t kSectorRows = 100;
inline constexpr int32_t kSectorCount = kSectorColumns * kSectorRows;
inline constexpr int32_t kSectorEntityLists = 13;
inline constexpr int32_t kSectorBlockCount = 12;

// Masks of the entity lists that hold each kind of entity.
inline constexpr uint32_t kPedEntityLists = 1u << 0;
inline constexpr uint32_t kPropEntityLists = 1u << 1;
inline constexpr uint32_t kVehicleEntityLists = (1u << 4) | (1u << 5);
inline constexpr uint32_t kPickupEntityLists = 1u << 6;

// Blocks of the inflated sector data.
enum eSectorBlock : int32_t {
    kSectorBlockBoxes = 0,
    kSectorBlockCylinders = 1,
    kSectorBlockCollisionMeshes = 2,
    kSectorBlockNodes = 3,
    kSectorBlockPickups = 4,
    kSectorBlockProps = 6,
    kSectorBlockCarGenerators = 7,
    kSectorBlockParticles = 8,
    kSectorBlockAi = 9,
    kSectorBlockWaterMap = 10,
};

// "world.bin": the descriptor table at the start, streams in 64-byte units.
inline constexpr uint32_t kWorldDescriptorBytes = kSectorCount * 4;
inline constexpr uint32_t kWorldUnitBytes = 64;
inline constexpr uint32_t kDescriptorOffsetMask = 0x1FFFF;  // bits 0-16
inline constexpr uint32_t kDescriptorPackedShift = 17;  // bits 17-23
inline constexpr uint32_t kDescriptorExtraShift = 24;  // bits 24-30
inline constexpr uint32_t kDescriptorSizeMask = 0x7F;

// Node table block: read by the node lookups at these offsets.
inline constexpr uint32_t kNodeTableEntriesOffset = 32;  // u32 offset of the m entries
inline constexpr uint32_t kNodeTableCountN = 36;  // u16 n
inline constexpr uint32_t kNodeTableCountM = 38;  // u16 m
inline constexpr uint32_t kNodeTableValueV = 40;  // u16 v
inline constexpr uint32_t kNodeTableValues = 44;  // n u16 values
inline constexpr uint32_t kNodeEntryBytes = 10;

// Water map block: 100 words; 0x55555555 is ground everywhere.
inline constexpr uint32_t kWaterMapBytes = 400;
inline constexpr uint32_t kDryWaterWord = 0x55555555;

// Collision mesh layout.
inline constexpr uint32_t kMeshHeaderBytes = 20;
inline constexpr uint32_t kMeshVertexCountOffset = 16;
inline constexpr uint32_t kMeshTriangleCountOffset = 18;
inline constexpr uint32_t kMeshVertexBytes = 12;
inline constexpr uint32_t kMeshTriangleBytes = 40;
// Triangle fields: centre 3 x i32, vertex indices 3 bytes, radius byte in
// whole units, normal 3 x i16, three edge normals 3 x 3 x i16.
inline constexpr uint32_t kMeshTriangleIndexOffset = 12;
inline constexpr uint32_t kMeshTriangleRadiusOffset = 15;
inline constexpr uint32_t kMeshTriangleNormalOffset = 16;
inline constexpr uint32_t kMeshTriangleEdgeNormalsOffset = 22;

// Passed row first, then column.
struct sSectorCell {
    uint8_t row = 0;
    uint8_t column = 0;

    friend bool operator==(const sSectorCell&, const sSectorCell&) = default;
};

sSectorCell WorldToSector(int32_t x, int32_t y);
// Whether the point (4.12) lies on the grid, which WorldToSector otherwise
// clamps it to.
bool IsOnSectorGrid(int32_t x, int32_t y);
inline int32_t SectorIndex(sSectorCell cell) { return cell.column * kSectorRows + cell.row; }
inline sSectorCell MakeSectorCell(int32_t column, int32_t row) {
    return {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}

// One sector record; the links put it in the load queue or the loaded list.
struct sSector : cListLink<sSector> {
    sSector();
    sSector(const sSector&) = delete;
    sSector& operator=(const sSector&) = delete;

    uint8_t refCount = 0;
    // List n holds the entities of process list n, linked through their
    // sector links.
    std::array<cListLink<cEntity>, kSectorEntityLists> entityLists;
    // The inflated buffer in the resource heap; null until loaded, and for
    // a sector that loaded empty.
    uint8_t* data = nullptr;
    std::array<uint8_t*, kSectorBlockCount> blocks{};
    // Block lengths as stored, so readers can stay inside their blocks.
    std::array<uint32_t, kSectorBlockCount> blockLengths{};
    // The node table's m entries, copied at load so that switch-off
    // counters and lane bits can change; freed with the sector. Null when
    // the sector has no node block or it failed its check.
    std::unique_ptr<sAINode[]> nodeEntries;
    uint16_t nodeEntryCount = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t cornerX = 0;  // 4.12
    int32_t cornerY = 0;
    uint32_t descriptor = 0;
    uint8_t inWindow = 0;
    uint8_t hasWater = 0;
    // In the loaded list: its data (maybe none) has been parsed.
    bool loaded = false;

    sSectorCell Cell() const { return MakeSectorCell(column, row); }
    std::span<const uint8_t> Block(int32_t block) const {
        return blocks[block] ? std::span<const uint8_t>(blocks[block], blockLengths[block])
                             : std::span<const uint8_t>();
    }
};

// Visits entities of the resident sectors around a point; Visit answering
// false ends the walk.
class cSectorEntityVisitor {
public:
    virtual ~cSectorEntityVisitor() = default;
    virtual bool Visit(cEntity& entity) = 0;

    // Never visited.
    const cEntity* ignored = nullptr;
    // Script-owned entities are left out unless this is set.
    bool includeScriptOwned = false;
};

// What IsPositionSafe looks at and may do.
struct sSafePositionQuery {
    static constexpr uint32_t kVehicles = 1u << 0;  // lists 4 and 5
    static constexpr uint32_t kProps = 1u << 1;  // list 1
    // Overlapping entities that nobody holds are deleted instead of
    // making the position unsafe.
    static constexpr uint32_t kAllowRemovals = 1u << 2;
    // A collision probe at the position must find nothing as well.
    static constexpr uint32_t kProbe = 1u << 3;

    uint32_t flags = 0;
    uint32_t listMask = 0;  // any further lists
};

// What the clear tests look for: the static collision geometry, and the
// entities of the chosen kinds, script-held ones included.
struct sClearTestKinds {
    bool geometry = false;
    bool vehicles = false;  // lists 4 and 5
    bool peds = false;      // list 0, players included
    bool props = false;     // list 1
    bool dummies = false;   // the dummy physicals, lists 3 and 5

    uint32_t ListMask() const;
};

class cSectorGrid {
public:
    // Loader states.
    static constexpr uint32_t kLoaderIdle = 0;
    static constexpr uint32_t kLoaderReady = 1;
    // Size of the private heap that inflating runs in.
    static constexpr uint32_t kInflateHeapSize = 12288;

    cSectorGrid();
    ~cSectorGrid();
    cSectorGrid(const cSectorGrid&) = delete;
    cSectorGrid& operator=(const cSectorGrid&) = delete;

    // Reads "world.bin" whole from the archive; false (logged) when it is
    // missing or shorter than its descriptor table.
    bool LoadWorld();
    // Takes over a "world.bin" image; false when it cannot hold the
    // descriptor table, which leaves the grid without a file.
    bool SetWorldData(std::unique_ptr<uint8_t[]> file, uint32_t size);
    uint32_t Descriptor(int32_t sectorIndex) const;

    // Null while the cell has no record.
    sSector* Sector(sSectorCell cell) const { return mSectors[SectorIndex(cell)].get(); }
    // A cell is resident while it has a record, queued or loaded.
    bool IsResident(sSectorCell cell) const { return Sector(cell) != nullptr; }
    // The sector under the point (4.12) is resident and its static data has
    // been parsed: spawners place nothing where the world is not there yet.
    bool IsSectorLoadedAt(int32_t x, int32_t y) const;

    // Streaming windows: the box of cells within radius of cell.
    void MarkWindow(sSectorCell cell, int32_t radius);
    void UnmarkWindow(sSectorCell cell, int32_t radius);
    // Loads every queued sector; flush abandons the work in progress.
    // False when the resource heap had no room for a sector, which then
    // stays queued for a later step.
    bool StreamStep(bool flush);
    // Makes the sector's data resident before returning; the record is not
    // loaded only when the resource heap had no room.
    sSector& LoadSectorNow(int32_t column, int32_t row);
    // Creates the cell's record when it has none, without window or
    // reference; with load its data is made resident at once.
    sSector& MakeResident(sSectorCell cell, bool load = true);
    void EvictUnreferencedSectors();
    // Nothing while the cell has no record or is being inflated.
    void DestroySector(sSectorCell cell);
    void DrawSectorEntities();
    // Destroys every record and clears the switches; the file stays.
    void ResetSectors();

    // Script-held entities count in the sector's reference count.
    void AddToSector(sSector& sector, sSectorCell cell, cEntity& entity);
    void RemoveFromSector(sSector& sector, sSectorCell cell, cEntity& entity);
    // The resident sector whose lists hold the entity; null when none does.
    sSector* FindSectorHolding(const cEntity& entity) const;

    // After a compaction of the resource heap.
    void FixupSectorPointers(sSector& sector);
    // Holds one sector's data in place while raw pointers into it are used.
    void PinSectorData(sSector* sector);
    void PinSectorData(const sFixedVector& position);
    void UnpinSectorData();
    sSector* PinnedSector() const { return mPinnedSector; }
    uint8_t PinCount() const { return mPinCount; }

    // The per-sector world switches: 2-bit counters of spawning and of car
    // generation switched off by areas and scripts.
    static constexpr int32_t kSwitchSpawning = 0;
    static constexpr int32_t kSwitchCarGenerators = 1;
    bool IsSwitchedOff(int32_t kind, sSectorCell cell) const;
    // Add or take 1 (modulo 4) over every cell from..to, both included.
    void IncrementSwitch(int32_t kind, sSectorCell from, sSectorCell to);
    void DecrementSwitch(int32_t kind, sSectorCell from, sSectorCell to);
    std::span<const uint8_t> SwitchTable() const { return {mSwitches.get(), kSwitchTableBytes}; }

    // False as soon as the visitor answers false. Cells covering centre
    // plus or minus the extents (box) or the radius (sphere: the square
    // around it; the visitor tests distances itself).
    bool VisitSectorEntities(const sFixedVector& centre, int32_t extentX, int32_t extentY,
                             uint32_t listMask, cSectorEntityVisitor& visitor);
    bool VisitSectorEntities(const sFixedVector& centre, int32_t radius, uint32_t listMask,
                             cSectorEntityVisitor& visitor);
    bool IsPositionSafe(const sFixedVector& position, int32_t radius, const sSafePositionQuery& query,
                        const cEntity* ignored);
    // False when an entity of the lists in listMask (peds 1, vehicles 48)
    // stands within radius + 1.5 units of the point, or, with probe, when
    // the static collision geometry touches the sphere. Unlike
    // IsPositionSafe it never removes anything.
    bool IsSpaceFree(const sFixedVector& point, int32_t radius, uint32_t listMask, bool probe);
    // The clear tests: true when no entity of the kinds stands inside the
    // shape and, when asked, the static geometry does not reach into it. An
    // entity counts by its position; the geometry is probed with the sphere
    // (for a box, the largest sphere inside it, so that a box beside a wall
    // is not taken as filled by it). The flat circle takes every height.
    bool IsSphereClear(const sFixedVector& centre, int32_t radius, const sClearTestKinds& kinds);
    bool IsBoxClear(const sFixedVector& centre, const sFixedVector& halfSizes, const sClearTestKinds& kinds);
    bool IsCircleClear(const sFixedVector& centre, int32_t radius, const sClearTestKinds& kinds);

    // The cell whose entities are being evicted right now; entities moving
    // during their eviction must not re-enter it.
    bool IsEvicting(sSectorCell cell) const { return mEvicting && mEvictingCell == cell; }

    // Loader state, for tests and the resource heap's fix-up.
    const cListLink<sSector>& LoadQueue() const { return mLoadQueue; }
    const cListLink<sSector>& LoadedList() const { return mLoadedList; }

private:
    static constexpr uint32_t kSwitchTableBytes = 7000;

    sSector& CreateRecord(sSectorCell cell);
    void EvictEntities(sSector& sector, sSectorCell cell);
    // Inflates the first queued sector; false when the heap had no room.
    bool StartJob();
    void HandOverJob();
    void ParseSector(sSector& sector, uint8_t* buffer, uint32_t length);
    // The block chain of sector.data, checked; false (logged) when refused.
    bool ReadBlocks(sSector& sector, uint32_t length);
    void HandOverBlocks(sSector& sector);
    void FreeSectorData(sSector& sector);
    void WaitForLoader();
    void AddToSwitch(int32_t kind, sSectorCell from, sSectorCell to, int32_t delta);

    std::unique_ptr<std::unique_ptr<sSector>[]> mSectors;
    std::unique_ptr<uint8_t[]> mSwitches;
    std::unique_ptr<uint8_t[]> mFile;
    uint32_t mFileSize = 0;
    cListLink<sSector> mLoadQueue;
    cListLink<sSector> mLoadedList;
    uint32_t mLoaderState = kLoaderIdle;
    // A sector's inflated bytes: the job while inflating, then the ready
    // buffer until parsed. Null for a sector that loads empty.
    uint8_t* mJobBuffer = nullptr;
    uint32_t mJobLength = 0;
    sSector* mJobSector = nullptr;
    uint8_t* mReadyBuffer = nullptr;
    uint32_t mReadyLength = 0;
    sSector* mReadySector = nullptr;
    sSector* mPinnedSector = nullptr;
    uint8_t mPinCount = 0;
    bool mEvicting = false;
    sSectorCell mEvictingCell{};
};

cSectorGrid& SectorGrid();

// The process step's part: one streaming step.
void UpdateSectorStreaming();

// Walks the entities of the resident sectors around a point, list by list.
class cSectorEntityIterator {
public:
    // Covers the cells from WorldToSector(centre - radius) to
    // WorldToSector(centre + radius); listMask selects lists 0-12. Returns
    // the first entity, null when there is none.
    cEntity* Begin(const sFixedVector& centre, int32_t radius, uint32_t listMask);
    // The first entity of the first selected list at or after mList in the
    // current cell; null when the cell has none.
    cEntity* FindInSector();
    // The next entity; null at the end.
    cEntity* Next();
    // Fills out from the current entity on and returns how many; callers
    // that delete entities collect them first.
    int32_t Collect(std::span<cEntity*> out);

private:
    // Moves to the next resident cell of the box; false past the last.
    bool NextCell();

    uint32_t mListMask = 0;
    sSectorCell mFrom{};
    sSectorCell mTo{};
    sSectorCell mCell{};
    int32_t mList = 0;
    cEntity* mCurrent = nullptr;
};

// Rewrites the sector data's pointers into the resource heap after a
// compaction.
void FixupWorldSectorData();
// The resource manager's way to FixupWorldSectorData.
class cSectorHeapPointers final : public iSectorHeapPointers {
public:
    void FixupAfterCompaction() override { FixupWorldSectorData(); }
};

// True when the position lies in a population zone "BRIDGE1" to "BRIDGE6".
bool IsOnBridge(const sFixedVector& position);
