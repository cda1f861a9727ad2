#pragma once
// The run-time navigation nodes that ring moving vehicles so that walkers can
// route around them: one table of 64 slots, handed out four at a time to the
// group object a vehicle holds. Slot n is the node reference 0x20000 | n.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"

class cDynamicNodes;
class cEntity;
class cPool;
class cVehicle;

constexpr uint32_t kDynamicNodeSlotCount = 64;
// No slot: the end of a chain and the prev/next of a lone slot.
constexpr uint8_t kNoNodeSlot = 255;

struct sDynamicNodeSlot {
    sAINode node;
    uint8_t prev;
    // The next slot of the group's ring, or of the free list while free.
    uint8_t next;
    // 255 while the slot is free, 0 while a group holds it.
    uint8_t freeMark;
    // Left as it was when the slot is given back; the free mark keeps a
    // freed slot from reading as loaded.
    cWeakRef owner;
    // The group that holds the slot; null while free.
    cDynamicNodes* group;
};

// One face of a cover node. Peds hide at its slots from a threat on the far
// side of the cover.
struct sCoverSide {
    static constexpr uint8_t kSlotCount = 4;
    static constexpr uint8_t kAllSlots = (1u << kSlotCount) - 1;
    // Where the side's reach and facing are measured from: slot 0.
    sFixedVector point;
    // Unit, pointing from the cover towards the side's slots.
    sFixedVector normal;
    // A threat farther than this from the point is not shielded against.
    int32_t range;
    // A tall cover shields only from threats in front of this direction.
    sFixedVector second;
    // Unit, from one slot to the next.
    sFixedVector along;
    std::array<sFixedVector, kSlotCount> slots;
    // Bit i set: slot i is reserved by a ped, or its stand point does not
    // fit beside the cover.
    uint8_t reserved;
};

struct sCoverNode {
    bool isCover;
    // Counts the covers the slot has carried. A ped still holding a
    // reference to an earlier one must not free a slot of the one after it,
    // which the same reference now names.
    uint32_t generation;
    // Indexed by the side byte: 1 side A, 0 side B.
    std::array<sCoverSide, 2> sides;
};

struct DynamicNodeTable {
    std::array<sDynamicNodeSlot, kDynamicNodeSlotCount> slots;
    std::array<sCoverNode, kDynamicNodeSlotCount> covers;
    uint8_t freeHead;
    uint8_t usedCount;
};

// The game's one table, reset by static start-up.
DynamicNodeTable& DynamicNodeSlots();

// Every slot free with a zero node and an empty owner; the free list runs
// 0, 1, ..., 63.
void ResetNodeSlots(DynamicNodeTable& table);
// Empties every slot's owner reference.
void ReleaseNodeSlotRefs(DynamicNodeTable& table = DynamicNodeSlots());
// Moves index up to the first slot of the game's table that is in use and
// whose node is loaded, or to 64; an index of 64 or more stays as it is.
void NextLiveNodeSlot(uint32_t& index);
AINodeRef NodeRefOfSlot(uint32_t index);

struct sCoverLine;
// A cover side along a cover line: its stand points are the slots, those
// that do not fit start out taken.
sCoverSide MakeCoverSide(const sCoverLine& line, int32_t range, const sFixedVector& second);
// Makes a used slot of the game's table a cover node; false for a free
// slot. The group that holds the slot clears it when it lets go.
bool SetCoverNode(uint32_t index, const sCoverSide& sideA, const sCoverSide& sideB);
// The side of a used cover node of the game's table; null otherwise.
const sCoverSide* FindCoverSide(AINodeRef node, uint8_t side);
// The entity that carries a node of the game's table; null for none.
cEntity* CoverNodeEntity(AINodeRef node);
// The generation of the cover a node of the game's table carries now; 0
// for a reference that names no slot.
uint32_t CoverNodeGeneration(AINodeRef node);

// The "DynamicNodes" pool.
constexpr uint16_t kDynamicNodesPoolCount = 32;
cPool& DynamicNodesPool();
void CreateDynamicNodesPool();

// Four slots of a table held as a closed ring in ascending slot order.
class cDynamicNodes : public cWeakPtrTarget {
public:
    static constexpr uint8_t kSlotCount = 4;
    // A group is refused once this many slots or more are in use.
    static constexpr uint8_t kRefusedUsedCount = 61;

    // Null when the table has too many slots in use or fewer than four free,
    // or the pool is full.
    static cDynamicNodes* Create(DynamicNodeTable& table);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    // Gives the four slots back to the table.
    ~cDynamicNodes() override;

    // Takes or gives back one slot of a cover side of the game's table;
    // false when the node is no cover, carries another cover than the
    // generation the caller took it at, the slot does not exist, or it is
    // already taken (reserve) or not taken (free).
    static bool ReserveCoverSlot(AINodeRef node, uint32_t generation, uint8_t side, uint8_t slot);
    static bool FreeCoverSlot(AINodeRef node, uint32_t generation, uint8_t side, uint8_t slot);

    DynamicNodeTable& Table() const { return *mTable; }
    uint8_t FirstSlot() const { return mFirstSlot; }
    uint8_t SlotCount() const { return kSlotCount; }

private:
    explicit cDynamicNodes(DynamicNodeTable& table);

    DynamicNodeTable* mTable;
    uint8_t mFirstSlot = kNoNodeSlot;
};

// Places the group's four nodes at the corners of the vehicle's footprint,
// a unit wider and longer than its extents, going around it in ring order
// from the two front corners (front being where the second rotation row
// points), each owned by the vehicle. The group must belong to table.
void UpdateVehicleFootprint(DynamicNodeTable& table, const cDynamicNodes& group, cVehicle& vehicle);
