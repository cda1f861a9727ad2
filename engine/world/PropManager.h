#pragma once
// The prop manager: the prop definitions and the prop class table (two
// resources of the package, kept for the whole game), the creation queue
// that turns the placements of the loaded sectors into props near the
// player a little each frame, the making of props by definition for
// scripts, pickups and the set pieces, and the attendants and queue
// attractors of the props that have them. One global object, made at
// start-up and updated once a frame.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"

class cDynamicProp;
class cDynamicCollisionMesh;

// One row of the prop class table as the props read it.
struct sPropClass {
    uint8_t material = 0;
    uint8_t smashKind = 0;
    uint8_t health = 0;
    uint8_t collisionDamage = 0;  // damaged and pushed by collisions
    uint8_t weaponDamage = 0;     // damaged and pushed by weapon hits
    uint8_t flammable = 0;
    uint8_t launchesVehicle = 0;
    uint8_t noRotation = 0;
    int16_t mass = 0;  // 4.12; kImmovableMass makes the prop immovable
    int16_t smashSpeed = 0;  // negative: never smashed by force
    int16_t knockLooseSpeed = 0;  // negative: only an own-weight force frees it
};

// The prop class table (resource of fixed-id entry 17): 64 rows of 16 bytes.
inline constexpr int32_t kPropClassCount = 64;
inline constexpr uint32_t kPropClassRowBytes = 16;
inline constexpr uint32_t kPropClassTableBytes = kPropClassCount * kPropClassRowBytes;
inline constexpr int16_t kImmovableMass = -4096;
inline constexpr int16_t kFixedClassSpeed = -4096;

// The prop definitions (resource of fixed-id entry 16): definitions back to
// back, each an 8-byte head (u16 model, u16 broken model, 2 bytes not read,
// i8 class, u8 primitive count) and its primitives, ended by kPropDefinitionEnd
// where the next would start.
inline constexpr uint32_t kPropDefinitionEnd = 0xDEADBEEF;
inline constexpr uint32_t kPropDefinitionHeadBytes = 8;
enum ePropPrimitive : int32_t {
    kPropPrimitiveBox = 1,  // centre x, y, z; size x, y, z
    kPropPrimitiveCylinder = 2,  // centre x, y, z; radius; height
    kPropPrimitiveSphere = 3,  // centre x, y, z; radius
    kPropPrimitiveMeshOrigin = 4,  // x, y, z
    kPropPrimitiveMeshVertex = 5,  // x, y, z from the origin
    kPropPrimitiveMeshTriangle = 6,  // three 1-based vertex numbers
};
// Words in all (the type word included) of primitive types 1 to 6.
inline constexpr std::array<uint32_t, 7> kPropPrimitiveWords = {0, 7, 6, 5, 4, 4, 4};

// A sector's prop placement table (block 6): a u32 count, then 20-byte
// records.
inline constexpr uint32_t kPropPlacementHeaderBytes = 4;
inline constexpr uint32_t kPropPlacementBytes = 20;
struct sPropPlacement {
    uint16_t definition = 0;
    uint16_t kind = 0;
    uint16_t heading = 0;
    uint16_t created = 0;  // kept in memory only
    sFixedVector position{};
};
inline constexpr uint16_t kPlacementGarageDoor = 1;
inline constexpr uint16_t kPlacementFirst = 2;
inline constexpr uint16_t kPlacementFirstToo = 40;

// What one definition of the loaded block gives.
struct sPropDefinition {
    uint16_t model = 0;
    uint16_t brokenModel = 0;
    int8_t classIndex = 0;
    // The primitives that can be read, from the byte offset of the first.
    uint8_t primitiveCount = 0;
    uint32_t primitives = 0;
    // The first primitive's type word is none of 1 to 6.
    bool defaultShape = false;
};

// The prop slot table: one record per "DynProp" pool element.
inline constexpr int32_t kPropSlotRecords = 106;
struct sPropSlot {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t inUse = 0;
};
// Start-up clears every in-use byte.
void ResetPropSlots();
// False for a record outside 0..kPropSlotRecords - 1.
bool PropSlotInUse(int32_t record);
void SetPropSlotInUse(int32_t record, bool on);
// Null outside the table.
sPropSlot* PropSlot(int32_t record);

class cPropManager {
public:
    static constexpr int32_t kSectorSlots = 18;
    static constexpr int32_t kQueueEntries = 180;
    // Placement numbers past this do not fit a queue entry.
    static constexpr uint32_t kMaxPlacementNumber = 255;
    static constexpr int16_t kNoCell = static_cast<int16_t>(0x8000);
    // The creation budget of one update.
    static constexpr double kBudgetSeconds = 499e-6;

    cPropManager();
    ~cPropManager();
    cPropManager(const cPropManager&) = delete;
    cPropManager& operator=(const cPropManager&) = delete;

    // Start-up: loads both resources, indexes the definitions and requests
    // and references every definition's model. Empty on success, else what
    // is missing, which stops start-up.
    std::string_view InitPropManager();
    // The same from the resources' bytes (copied): a class table shorter
    // than 64 rows is refused. False leaves the manager without data.
    bool LoadPropData(std::span<const uint8_t> definitions, std::span<const uint8_t> classes);
    // Drops the data, the queue and the exclusion; the state of a new game.
    void Reset();

    // The creation queue from the loaded sectors; sector streaming calls it,
    // and so does every change of the player's sector focus.
    void RebuildPropQueue();
    // Once a frame.
    void UpdatePropManager();

    // Makes one prop from a placement record and marks the record created;
    // null (the record left as it was) when none could be made.
    cDynamicProp* CreatePropFromPlacement(sPropPlacement& record, uint8_t playerIndex);
    // Class, mass and collision shape from the definition, then the
    // attendant and the queue attractor of the definitions that have them.
    void SetupPropFromDefinition(cDynamicProp& prop, int32_t definitionIndex);
    // A prop of the definition's class, set up from it; null for an index
    // past the definitions or when the pool is full.
    cDynamicProp* CreatePropByDefinition(int32_t definitionIndex, uint8_t playerIndex);
    // Null when the definition has no mesh, a triangle names a vertex the
    // mesh does not have, the mesh has more than 256 vertices, or the pool
    // is full.
    cDynamicCollisionMesh* CreateCollisionMeshFromDefinition(int32_t definitionIndex);
    // Zero for a definition without primitives or past the definitions.
    sFixedVector GetDefinitionShapeCentre(int32_t definitionIndex) const;
    sFixedVector GetDefinitionShapeSize(int32_t definitionIndex) const;

    void SetPropExclusion(const sFixedVector& centre, int32_t radius);
    void ClearPropExclusion() { mExclusionRadius = 0; }
    void SetFullPlacement(bool on) { mFullPlacement = on ? 1 : 0; }

    // The class row; an all-zero row for a class outside 0..63 or without
    // a table.
    const sPropClass& PropClass(int32_t classIndex) const;
    int32_t DefinitionCount() const { return static_cast<int32_t>(mDefinitions.size()); }
    // Null past the definitions.
    const sPropDefinition* Definition(int32_t definitionIndex) const;
    bool HasData() const { return mHasData; }

    int32_t PendingCount() const { return mPendingCount; }
    int32_t SectorSlotCount() const { return mSectorSlotCount; }
    bool IsFullPlacement() const { return mFullPlacement != 0; }
    int32_t ExclusionRadius() const { return mExclusionRadius; }

    // A sector's placement table; empty when the block holds none, and when
    // its count does not fit the block (logged).
    static std::span<uint8_t> PlacementTable(sSector& sector);
    static sPropPlacement ReadPlacement(std::span<const uint8_t> table, uint32_t number);
    static sPropPlacement ReadPlacementRecord(const uint8_t* record);

private:
    struct sQueueEntry {
        uint8_t slot = 0;  // sector slot x 2, bit 0 the player index
        uint8_t placement = 0;
    };

    // Reads the definitions: the walk stays inside the block and ends at
    // the end word, at the block's end or at a primitive it cannot step
    // over.
    void IndexDefinitions();
    void RequestDefinitionModels();
    void SortQueue();
    // The queued placement's record in its sector's table; null when the
    // sector has gone or no longer holds it.
    uint8_t* QueuedRecord(const sQueueEntry& entry) const;
    bool CreateQueued(const sQueueEntry& entry);
    void ApplyShape(cDynamicProp& prop, const sPropDefinition& definition) const;
    void AddAttendant(cDynamicProp& prop, int32_t definitionIndex) const;
    std::span<const uint8_t> PrimitiveWords(const sPropDefinition& definition) const;

    std::vector<uint16_t> mReferencedModels;
    std::vector<uint8_t> mDefinitionBlock;
    std::vector<sPropDefinition> mDefinitions;
    std::array<sPropClass, kPropClassCount> mClasses{};
    bool mHasData = false;
    sFixedVector mExclusionCentre{};
    int32_t mExclusionRadius = 0;
    uint8_t mFullPlacement = 1;
    int16_t mLastCellX = kNoCell;
    int16_t mLastCellY = kNoCell;
    int32_t mPendingCount = 0;
    // The sectors by cell: their records move when the resource heap is
    // compacted and go when they unload, so the slots name cells.
    std::array<sSectorCell, kSectorSlots> mSectorSlots{};
    int32_t mSectorSlotCount = 0;
    std::array<sQueueEntry, kQueueEntries> mQueue{};
};

cPropManager& PropManager();

// The game object's calls.
inline std::string_view InitPropManager() { return PropManager().InitPropManager(); }
inline void UpdatePropManager() { PropManager().UpdatePropManager(); }
inline void RebuildPropQueue() { PropManager().RebuildPropQueue(); }
inline cDynamicProp* CreatePropByDefinition(int32_t definitionIndex, uint8_t playerIndex) {
    return PropManager().CreatePropByDefinition(definitionIndex, playerIndex);
}
