#pragma once
// The run-time navigation nodes that ring moving vehicles so that walkers can
// route around them: one table of 64 slots, handed out four at a time to the
// group object a vehicle holds. Slot n is the node reference 0x20000 | n.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"

class cDynamicNodes;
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

struct DynamicNodeTable {
    std::array<sDynamicNodeSlot, kDynamicNodeSlotCount> slots;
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
