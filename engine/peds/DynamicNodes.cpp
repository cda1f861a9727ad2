/*
 * Lends navigation node slots out in groups of four and lets a used slot double as cover. The same
 * next field threads either the free list or a group's closed ring, depending on who holds the
 * slot. A group takes its slots in its constructor and returns them in its destructor, so Create
 * has to confirm four free ones first. Cover data sits in a parallel array under the slot's index,
 * with a generation that lets reservation calls refuse outdated references. Cover calls work on
 * the game's table, groups and footprints on the table they are given.
 */
#include "engine/peds/DynamicNodes.h"

#include <algorithm>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/CoverLine.h"
#include "engine/vehicles/Vehicle.h"

namespace {

struct sTableHolder {
    // Static storage is zeroed before this runs, so the generations that the reset counts up from
    // are defined: each one starts at 1.
    sTableHolder() { ResetNodeSlots(table); }
    DynamicNodeTable table;
};

sTableHolder gTable;
uPermanentPool gDynamicNodesPool;

// The slot's cover goes, its generation moves on: references to it are
// stale from now on, even once the slot carries a cover again.
void ClearCoverNode(sCoverNode& cover) {
    // Saved first, because the wipe below would set the generation back to zero.
    const uint32_t generation = cover.generation + 1;
    cover = {};
    cover.generation = generation;
}

// One unit of margin around the vehicle's extents.
constexpr int32_t kFootprintMargin = kFixedOne;

}  // namespace

DynamicNodeTable& DynamicNodeSlots() { return gTable.table; }

// No group may still hold slots here: its destructor would later push slots onto a free list that
// already contains them.
void ResetNodeSlots(DynamicNodeTable& table) {
    for (uint32_t i = 0; i < kDynamicNodeSlotCount; ++i) {
        sDynamicNodeSlot& slot = table.slots[i];
        slot.node = {};
        slot.prev = kNoNodeSlot;
        slot.next = i + 1 < kDynamicNodeSlotCount ? static_cast<uint8_t>(i + 1) : kNoNodeSlot;
        slot.freeMark = 255;
        slot.owner.Assign(nullptr);
        slot.group = nullptr;
        ClearCoverNode(table.covers[i]);
    }
    table.freeHead = 0;
    table.usedCount = 0;
}

void ReleaseNodeSlotRefs(DynamicNodeTable& table) {
    for (sDynamicNodeSlot& slot : table.slots) slot.owner.Assign(nullptr);
}

// The search includes index itself, so a caller walking on must first step past the slot it was
// given.
void NextLiveNodeSlot(uint32_t& index) {
    const DynamicNodeTable& table = DynamicNodeSlots();
    for (; index < kDynamicNodeSlotCount; ++index) {
        if (table.slots[index].freeMark != 0) continue;
        if (!IsNodeRefLoaded(NodeRefOfSlot(index))) continue;
        return;
    }
}

AINodeRef NodeRefOfSlot(uint32_t index) { return (kNodeSourceDynamic << 16) + index; }

// --- cover nodes ---

namespace {

// The index is checked before the table is read, and a free slot counts as no cover whatever its
// cover entry says.
sCoverNode* CoverNodeOf(AINodeRef node) {
    if (NodeRefSource(node) != kNodeSourceDynamic) return nullptr;
    const uint32_t index = NodeRefIndex(node);
    DynamicNodeTable& table = DynamicNodeSlots();
    if (index >= kDynamicNodeSlotCount || table.slots[index].freeMark != 0) return nullptr;
    sCoverNode& cover = table.covers[index];
    return cover.isCover ? &cover : nullptr;
}

sCoverSide* CoverSideOf(AINodeRef node, uint8_t side) {
    sCoverNode* cover = CoverNodeOf(node);
    return cover != nullptr && side < cover->sides.size() ? &cover->sides[side] : nullptr;
}

// Suppose a ped took a slot at generation 3. When the group goes the generation becomes 4, and a
// new cover makes it 5, so the ped's late call with 3 gets null and leaves the new reservations
// alone.
sCoverSide* HeldCoverSlot(AINodeRef node, uint32_t generation, uint8_t side, uint8_t slot) {
    const sCoverNode* cover = CoverNodeOf(node);
    if (cover == nullptr || cover->generation != generation || slot >= sCoverSide::kSlotCount) return nullptr;
    return CoverSideOf(node, side);
}

}  // namespace

sCoverSide MakeCoverSide(const sCoverLine& line, int32_t range, const sFixedVector& second) {
    sCoverSide side{};
    for (uint8_t i = 0; i < sCoverSide::kSlotCount; ++i) side.slots[i] = CoverLinePoint(line, i);
    side.point = side.slots[0];
    NormaliseVector(side.normal, line.normal);
    NormaliseVector(side.along, line.step);
    side.range = range;
    side.second = second;
    // The line's mask marks stand points that do not fit: mask 4 makes slot 2 start out reserved,
    // so no ped can take it.
    side.reserved = line.mask & sCoverSide::kAllSlots;
    return side;
}

bool SetCoverNode(uint32_t index, const sCoverSide& sideA, const sCoverSide& sideB) {
    DynamicNodeTable& table = DynamicNodeSlots();
    if (index >= kDynamicNodeSlotCount || table.slots[index].freeMark != 0) return false;
    sCoverNode& cover = table.covers[index];
    // Reservations on a cover the slot carried before do not carry over.
    ++cover.generation;
    cover.isCover = true;
    // The side byte is the index here: side A is stored at 1 and side B at 0. Both are copied with
    // the reserved bits they start with.
    cover.sides[1] = sideA;
    cover.sides[0] = sideB;
    return true;
}

const sCoverSide* FindCoverSide(AINodeRef node, uint8_t side) { return CoverSideOf(node, side); }

cEntity* CoverNodeEntity(AINodeRef node) {
    if (CoverNodeOf(node) == nullptr) return nullptr;
    return DynamicNodeSlots().slots[NodeRefIndex(node)].owner.Get<cEntity>();
}

// Answers for a free or plain slot too, so a nonzero result does not prove that the node is a
// cover.
uint32_t CoverNodeGeneration(AINodeRef node) {
    if (NodeRefSource(node) != kNodeSourceDynamic || NodeRefIndex(node) >= kDynamicNodeSlotCount) return 0;
    return DynamicNodeSlots().covers[NodeRefIndex(node)].generation;
}

bool cDynamicNodes::ReserveCoverSlot(AINodeRef node, uint32_t generation, uint8_t side, uint8_t slot) {
    sCoverSide* cover = HeldCoverSlot(node, generation, side, slot);
    if (cover == nullptr) return false;
    const auto bit = static_cast<uint8_t>(1u << slot);
    if ((cover->reserved & bit) != 0) return false;
    cover->reserved |= bit;
    return true;
}

// A bit set because the stand point does not fit looks the same as a ped's reservation, so callers
// must free only what ReserveCoverSlot granted them.
bool cDynamicNodes::FreeCoverSlot(AINodeRef node, uint32_t generation, uint8_t side, uint8_t slot) {
    sCoverSide* cover = HeldCoverSlot(node, generation, side, slot);
    if (cover == nullptr) return false;
    const auto bit = static_cast<uint8_t>(1u << slot);
    if ((cover->reserved & bit) == 0) return false;
    cover->reserved &= static_cast<uint8_t>(~bit);
    return true;
}

cPool& DynamicNodesPool() { return gDynamicNodesPool.pool; }

// Must run before the first group is created. One table can feed at most 64 / 4 = 16 groups, half
// of the pool's elements.
void CreateDynamicNodesPool() {
    DynamicNodesPool().Create("DynamicNodes", kDynamicNodesPoolCount, sizeof(cDynamicNodes));
}

// --- cDynamicNodes ---

void* cDynamicNodes::operator new(std::size_t size) noexcept {
    if (size > DynamicNodesPool().Unit()) FatalError("dynamic node group of %zu bytes does not fit its pool", size);
    return DynamicNodesPool().Alloc();
}

void cDynamicNodes::operator delete(void* element) noexcept {
    if (element != nullptr) DynamicNodesPool().Free(element);
}

cDynamicNodes* cDynamicNodes::Create(DynamicNodeTable& table) {
    // With 60 slots in use the last four can still go out; at 61 fewer than four remain.
    if (table.usedCount >= kRefusedUsedCount) return nullptr;
    // The count alone cannot promise four slots on the free list.
    uint8_t slot = table.freeHead;
    // Only looks ahead along the free list, so a refusal leaves the table untouched.
    for (uint8_t i = 0; i < kSlotCount; ++i) {
        if (slot >= kDynamicNodeSlotCount) return nullptr;
        slot = table.slots[slot].next;
    }
    // The class's operator new is noexcept, so when the pool returns null the constructor is
    // skipped, no slots are taken and the caller gets null.
    return new cDynamicNodes(table);
}

cDynamicNodes::cDynamicNodes(DynamicNodeTable& table) : mTable(&table) {
    std::array<uint8_t, kSlotCount> taken{};
    // Pops four slots unchecked, relying on the walk in Create.
    for (uint8_t& index : taken) {
        index = table.freeHead;
        sDynamicNodeSlot& slot = table.slots[index];
        table.freeHead = slot.next;
        slot.next = kNoNodeSlot;
        slot.freeMark = 0;
        slot.group = this;
    }
    table.usedCount = static_cast<uint8_t>(table.usedCount + kSlotCount);

    // Freed slots go back in reverse: a group that held 4 to 7 leaves 7, 6, 5, 4 on the free list.
    // Sorting restores ascending order, and the modulo below closes the ring from 7 to 4.
    std::sort(taken.begin(), taken.end());
    for (uint8_t i = 0; i < kSlotCount; ++i) {
        table.slots[taken[i]].next = taken[(i + 1) % kSlotCount];
        table.slots[taken[i]].prev = taken[(i + kSlotCount - 1) % kSlotCount];
    }
    mFirstSlot = taken[0];
}

cDynamicNodes::~cDynamicNodes() {
    DynamicNodeTable& table = *mTable;
    if (mFirstSlot >= kDynamicNodeSlotCount) return;

    // Cut the ring open before the first slot.
    const uint8_t last = table.slots[mFirstSlot].prev;
    if (last < kDynamicNodeSlotCount) table.slots[last].next = kNoNodeSlot;
    table.slots[mFirstSlot].prev = kNoNodeSlot;

    uint8_t index = mFirstSlot;
    for (uint8_t i = 0; i < kSlotCount && index < kDynamicNodeSlotCount; ++i) {
        sDynamicNodeSlot& slot = table.slots[index];
        // Read now, because next becomes the free list link further down.
        const uint8_t next = slot.next;
        if (slot.prev < kDynamicNodeSlotCount) table.slots[slot.prev].next = next;
        if (next < kDynamicNodeSlotCount) table.slots[next].prev = slot.prev;
        // A cover the slot carried goes with the group.
        ClearCoverNode(table.covers[index]);
        slot.prev = kNoNodeSlot;
        slot.next = table.freeHead;
        slot.freeMark = 255;
        slot.group = nullptr;
        table.freeHead = index;
        if (table.usedCount > 0) --table.usedCount;
        index = next;
    }
}

void UpdateVehicleFootprint(DynamicNodeTable& table, const cDynamicNodes& group, cVehicle& vehicle) {
    const sFixedVector extents = vehicle.GetExtents();
    // Extents are full sizes: a width of 8192 (2 units) plus the margin gives a half width of
    // 6144, or 1.5 units.
    const int64_t halfWidth = (extents.x + kFootprintMargin) / 2;
    const int64_t halfLength = (extents.y + kFootprintMargin) / 2;
    const sFixedMatrix& matrix = vehicle.GetMatrix();
    const sFixedVector& centre = vehicle.GetPosition();

    // Only the x and y parts of the rotation rows are used, so a tilted vehicle gets the footprint
    // seen from above.
    const int64_t fx = (halfLength * matrix.m[3]) >> 12;
    const int64_t fy = (halfLength * matrix.m[4]) >> 12;
    const int64_t rx = (halfWidth * matrix.m[0]) >> 12;
    const int64_t ry = (halfWidth * matrix.m[1]) >> 12;
    // Front signs, then across signs, going around the footprint.
    constexpr int64_t kSigns[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

    uint8_t index = group.FirstSlot();
    for (const auto& sign : kSigns) {
        if (index >= kDynamicNodeSlotCount) break;
        sDynamicNodeSlot& slot = table.slots[index];
        // For an unrotated vehicle with half sizes 6144 and 10240, the first corner is centre.x -
        // 6144, centre.y + 10240.
        const int64_t x = centre.x + sign[0] * fx + sign[1] * rx;
        const int64_t y = centre.y + sign[0] * fy + sign[1] * ry;
        // Nodes store x and y in eighths of a unit (10240 becomes 20) and z in halves, so all four
        // corners share the centre's height.
        slot.node.x = static_cast<int16_t>(x >> 9);
        slot.node.y = static_cast<int16_t>(y >> 9);
        slot.node.z = static_cast<int8_t>(centre.z >> 11);
        // The old link count is masked out first: this runs again on the same slots, and or-ing 2
        // onto a count of 1 would give 3.
        slot.node.flags = static_cast<uint16_t>((slot.node.flags & ~sAINode::kFlagLinkCountMask) |
                                                (2u << sAINode::kFlagLinkCountShift) |
                                                sAINode::kFlagMarkedLink | sAINode::kFlagDynamic);
        slot.node.laneBits = 0;
        slot.owner.Assign(&vehicle);
        index = slot.next;
    }
}
