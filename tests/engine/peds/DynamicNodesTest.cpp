/*
 * Checks the table of 64 node slots that vehicles' footprints are written to, the pool that the
 * groups of four slots come from, and the lookups that lead from a node reference to a slot, its
 * owner or its group. Held slots form one ring per group through prev and next; free slots form a
 * list through next, starting at freeHead and ended by 255. Tests of links and corners use a table
 * of their own, while the lookups take no table and so are tested on the shared one. A test must
 * delete the groups it makes, since tear-down expects a full pool.
 */
#include "engine/peds/DynamicNodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/AINodes.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// A vehicle that draws nothing, for tests that need a living entity to own slots or a matrix to
// place a footprint.
class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

// Every slot's links, free mark and the tail, as one comparable picture.
struct sLinks {
    // 255 on a free slot, because the free list is linked in one direction only.
    uint8_t prev;
    // The neighbour in the ring for a held slot, the next free slot for a free one; 255 ends the
    // free list.
    uint8_t next;
    // 255 while the slot is free, 0 while a group holds it.
    uint8_t freeMark;
};

// Needs the base fixture's entity world, because a slot's owner is a weak reference to an entity
// in it.
class DynamicNodesTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // Must come before any call of cDynamicNodes::Create, as each group takes one element of
        // this pool.
        CreateDynamicNodesPool();
        ResetNodeSlots(mTable);
        ResetNodeSlots(DynamicNodeSlots());
    }

    void TearDown() override {
        // The slots hold references into this test's proxy pool.
        ReleaseNodeSlotRefs(mTable);
        ReleaseNodeSlotRefs(DynamicNodeSlots());
        // The shared table is not a member that goes away with the test, so its links and count
        // are put back here.
        ResetNodeSlots(DynamicNodeSlots());
        // A group left alive keeps its pool element and makes this count fall short.
        EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount);
        cEntityWorldTest::TearDown();
    }

    static sLinks Links(const DynamicNodeTable& table, uint32_t slot) {
        return {table.slots[slot].prev, table.slots[slot].next, table.slots[slot].freeMark};
    }

    // The slot number goes into the trace, so that a failure names the slot whose link is wrong.
    static void ExpectLinks(const DynamicNodeTable& table, uint32_t slot, sLinks expected) {
        SCOPED_TRACE(slot);
        const sLinks links = Links(table, slot);
        EXPECT_EQ(links.prev, expected.prev);
        EXPECT_EQ(links.next, expected.next);
        EXPECT_EQ(links.freeMark, expected.freeMark);
    }

    // Private to each test, so links can be damaged on purpose without touching the shared table.
    DynamicNodeTable mTable{};
};

TEST_F(DynamicNodesTest, ResetFreesEverySlotInOrder) {
    // The head, the count, a node and a free mark are spoiled first, since SetUp has already reset
    // the table and a reset that did nothing would pass otherwise.
    mTable.freeHead = 9;
    mTable.usedCount = 12;
    mTable.slots[5].node = {1, 2, 3, 4, 5, 6};
    mTable.slots[5].freeMark = 0;
    ResetNodeSlots(mTable);

    EXPECT_EQ(mTable.freeHead, 0);
    EXPECT_EQ(mTable.usedCount, 0);
    for (uint32_t i = 0; i < kDynamicNodeSlotCount; ++i) {
        const sDynamicNodeSlot& slot = mTable.slots[i];
        // Slot i leads to i + 1 and slot 63 to 255. Groups made on a fresh table therefore get
        // 0-3, 4-7 and so on, which the slot numbers in the other tests depend on.
        ExpectLinks(mTable, i, {255, static_cast<uint8_t>(i == 63 ? 255 : i + 1), 255});
        // The fields joined by OR give 0 only when every one of them is 0.
        EXPECT_EQ(slot.node.firstLink | slot.node.flags | slot.node.x | slot.node.y | slot.node.z |
                      slot.node.laneBits,
                  0);
        EXPECT_EQ(slot.owner.Target(), nullptr);
    }
}

TEST_F(DynamicNodesTest, GroupsTakeFourSlotsAsAnAscendingRing) {
    cDynamicNodes* first = cDynamicNodes::Create(mTable);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FirstSlot(), 0);
    EXPECT_EQ(first->SlotCount(), 4);
    EXPECT_EQ(&first->Table(), &mTable);
    EXPECT_EQ(first->WeakProxy()->target, first);
    // The ring closes within the group: slot 0 has 3 before it, and slot 3 has 0 after it.
    ExpectLinks(mTable, 0, {3, 1, 0});
    ExpectLinks(mTable, 1, {0, 2, 0});
    ExpectLinks(mTable, 2, {1, 3, 0});
    ExpectLinks(mTable, 3, {2, 0, 0});
    EXPECT_EQ(mTable.freeHead, 4);
    EXPECT_EQ(mTable.usedCount, 4);

    cDynamicNodes* second = cDynamicNodes::Create(mTable);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->FirstSlot(), 4);
    ExpectLinks(mTable, 4, {7, 5, 0});
    ExpectLinks(mTable, 7, {6, 4, 0});
    EXPECT_EQ(mTable.freeHead, 8);
    EXPECT_EQ(mTable.usedCount, 8);
    EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount - 2);

    // Given back in ring order, each pushed on the free list: 3, 2, 1, 0, 8.
    delete first;
    // Every slot given back becomes the head and points at the former head: 0 gets 8 behind it,
    // then 1 gets 0, 2 gets 1 and 3 gets 2.
    ExpectLinks(mTable, 3, {255, 2, 255});
    ExpectLinks(mTable, 2, {255, 1, 255});
    ExpectLinks(mTable, 1, {255, 0, 255});
    ExpectLinks(mTable, 0, {255, 8, 255});
    EXPECT_EQ(mTable.freeHead, 3);
    EXPECT_EQ(mTable.usedCount, 4);
    // The ring of the group that stays is not disturbed.
    ExpectLinks(mTable, 4, {7, 5, 0});

    // Taken again from the head as 3, 2, 1, 0: the ring is ascending all
    // the same.
    cDynamicNodes* third = cDynamicNodes::Create(mTable);
    ASSERT_NE(third, nullptr);
    // The first slot is the lowest of the four, not the one taken first, which was 3.
    EXPECT_EQ(third->FirstSlot(), 0);
    ExpectLinks(mTable, 0, {3, 1, 0});
    ExpectLinks(mTable, 3, {2, 0, 0});
    EXPECT_EQ(mTable.freeHead, 8);

    delete second;
    delete third;
    EXPECT_EQ(mTable.usedCount, 0);
}

TEST_F(DynamicNodesTest, GroupsAreRefusedWhenTheTableIsFull) {
    struct sCase {
        const char* name;
        uint8_t usedCount;
        bool made;
    };
    // A group needs four free slots: 60 + 4 = 64 just fits, 61 + 4 = 65 does not.
    const sCase cases[] = {
        {"60 in use", 60, true},
        {"61 in use", 61, false},
        {"64 in use", 64, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetNodeSlots(mTable);
        // Only the count is changed. All 64 slots are still on the free list, so a refusal can
        // come from the count alone.
        mTable.usedCount = c.usedCount;
        cDynamicNodes* group = cDynamicNodes::Create(mTable);
        EXPECT_EQ(group != nullptr, c.made);
        EXPECT_EQ(mTable.usedCount, c.made ? c.usedCount + 4 : c.usedCount);
        EXPECT_EQ(mTable.freeHead, c.made ? 4 : 0);
        // Null for the refused cases, which delete accepts. A group that was made has to give its
        // slots back before the next round resets the table.
        delete group;
    }

    // Sixteen groups fill the table; the seventeenth gets nothing.
    ResetNodeSlots(mTable);
    std::vector<cDynamicNodes*> groups;
    for (int i = 0; i < 16; ++i) groups.push_back(cDynamicNodes::Create(mTable));
    // The last group holds 60-63, which empties the free list and leaves 255 as its head.
    EXPECT_EQ(groups.back()->FirstSlot(), 60);
    EXPECT_EQ(mTable.freeHead, 255);
    EXPECT_EQ(cDynamicNodes::Create(mTable), nullptr);
    for (cDynamicNodes* group : groups) delete group;
    EXPECT_EQ(mTable.usedCount, 0);
}

TEST_F(DynamicNodesTest, AShortFreeListRefusesAGroup) {
    // The count says room, but only slots 0, 1 and 2 are on the free list.
    mTable.slots[2].next = 255;
    // A refusal must leave the table as it was: the three slots that could be had may not be
    // missing from the head, the count or the links. Tear-down would also notice a group object
    // that was not returned to the pool.
    EXPECT_EQ(cDynamicNodes::Create(mTable), nullptr);
    EXPECT_EQ(mTable.freeHead, 0);
    EXPECT_EQ(mTable.usedCount, 0);
    ExpectLinks(mTable, 0, {255, 1, 255});
}

TEST_F(DynamicNodesTest, TheGroupPoolHoldsThirtyTwo) {
    EXPECT_EQ(DynamicNodesPool().Name(), "DynamicNodes");
    EXPECT_EQ(DynamicNodesPool().Capacity(), 32);
    // Two full tables take the whole pool; a third table's request fails
    // without touching its slots.
    DynamicNodeTable other{};
    ResetNodeSlots(other);
    std::vector<cDynamicNodes*> groups;
    // Sixteen groups of four use up the 64 slots of one table, so both tables together need 32
    // groups.
    for (int i = 0; i < 16; ++i) {
        groups.push_back(cDynamicNodes::Create(mTable));
        groups.push_back(cDynamicNodes::Create(other));
    }
    EXPECT_EQ(DynamicNodesPool().FreeCount(), 0);
    DynamicNodeTable third{};
    ResetNodeSlots(third);
    // The third table has all its slots free, so only the empty pool can be the reason for the
    // refusal.
    EXPECT_EQ(cDynamicNodes::Create(third), nullptr);
    EXPECT_EQ(third.usedCount, 0);
    EXPECT_EQ(third.freeHead, 0);
    // Half of these groups refer to a local table, so they have to go before the function ends.
    for (cDynamicNodes* group : groups) delete group;
}

// Does without the fixture, whose SetUp makes the pool itself and would hide it if CreatePools did
// not.
TEST(DynamicNodesGameTest, StartUpMakesTheGroupPool) {
    cGame::CreatePools();
    EXPECT_EQ(DynamicNodesPool().Name(), "DynamicNodes");
    EXPECT_EQ(DynamicNodesPool().Capacity(), kDynamicNodesPoolCount);
    EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount);
}

// Vehicle 2 units wide and 4 long: a = 12288, b = 20480; Fa = 10240 x F,
// Ra = 6144 x R (>> 12). Corners C + Fa - Ra, C + Fa + Ra, C - Fa + Ra,
// C - Fa - Ra, stored >> 9; the height C.z >> 11.
TEST_F(DynamicNodesTest, FootprintCornersByCase) {
    struct sCase {
        const char* name;
        sFixedVector centre;
        std::array<int16_t, 6> rows;  // m[0] m[1] m[2], m[3] m[4] m[5]
        // In slot order. For a vehicle facing +y that is front left, front right, back right, back
        // left.
        std::array<std::array<int16_t, 2>, 4> corners;
        // Coarser than x and y: 24576 >> 11 = 12, two steps to a unit, where x and y have eight.
        // It comes from the centre alone, not from the vehicle's height.
        int8_t z;
    };
    const sCase cases[] = {
        // (409600 -/+ 6144, 819200 +/- 10240) / 512.
        {"facing +y", {409600, 819200, 24576}, {4096, 0, 0, 0, 4096, 0},
         {{{788, 1620}, {812, 1620}, {812, 1580}, {788, 1580}}}, 12},
        // R = (0, -4096), F = (4096, 0): Fa = (10240, 0), Ra = (0, -6144).
        {"a quarter turn", {409600, 819200, 24576}, {0, -4096, 0, 4096, 0, 0},
         {{{820, 1612}, {820, 1588}, {780, 1588}, {780, 1612}}}, 12},
        // (-1 - 6144) >> 9 = -13, (511 + 10240) >> 9 = 20, (511 - 10240) >> 9
        // = -20, (-1 + 6144) >> 9 = 11; -1 >> 11 = -1.
        {"shifts floor", {-1, 511, -1}, {4096, 0, 0, 0, 4096, 0}, {{{-13, 20}, {11, 20}, {11, -20}, {-13, -20}}}, -1},
    };
    // Takes slots 0-3, so that the tested group starts at 4 and corners written from the start of
    // the table would be noticed.
    cDynamicNodes* before = cDynamicNodes::Create(mTable);
    cDynamicNodes* group = cDynamicNodes::Create(mTable);
    ASSERT_EQ(group->FirstSlot(), 4);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 4; i < 8; ++i) {
            // Set afresh for each case, because the update adds to the flags already there and
            // would otherwise find those of the case before.
            mTable.slots[i].node = {0x1234, 0x8001, 0, 0, 0, 0xFF};
        }
        auto* vehicle = new cTestVehicle;
        // The corners lie 2048 outside these extents: 4096 + 2048 = 6144 to the side and 8192 +
        // 2048 = 10240 lengthwise.
        vehicle->SetHalfExtents({4096, 8192, 1000});
        sFixedMatrix matrix{};
        for (int k = 0; k < 6; ++k) matrix.m[k] = c.rows[k];
        matrix.m[8] = 4096;
        matrix.t = c.centre;
        vehicle->SetMatrix(matrix);

        UpdateVehicleFootprint(mTable, *group, *vehicle);
        for (uint32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // Corner k belongs in the group's first slot plus k.
            const sDynamicNodeSlot& slot = mTable.slots[4 + k];
            EXPECT_EQ(slot.node.x, c.corners[k][0]);
            EXPECT_EQ(slot.node.y, c.corners[k][1]);
            EXPECT_EQ(slot.node.z, c.z);
            // Link count 2 and bits 5 and 6 join what was there; the lanes
            // are cleared and the first link kept.
            EXPECT_EQ(slot.node.flags, 0x8001 | (2 << 2) | 0x20 | 0x40);
            EXPECT_EQ(slot.node.laneBits, 0);
            EXPECT_EQ(slot.node.firstLink, 0x1234);
            EXPECT_EQ(slot.owner.Target(), vehicle);
        }
        // The group next to it gets no owner from the update.
        EXPECT_EQ(mTable.slots[0].owner.Target(), nullptr);
    }
    delete before;
    delete group;
}

TEST_F(DynamicNodesTest, ReleasingTheReferencesEmptiesEverySlot) {
    auto* vehicle = new cTestVehicle;
    // None of these slots is held by a group, so the release has to go by the owner references and
    // not by the free marks.
    for (sDynamicNodeSlot& slot : mTable.slots) slot.owner.Assign(vehicle);
    ReleaseNodeSlotRefs(mTable);
    // The proxy is compared rather than the target, since a target also reads null when its entity
    // has merely died; this shows that the vehicle's proxy was let go.
    for (const sDynamicNodeSlot& slot : mTable.slots) EXPECT_EQ(slot.owner.Proxy(), &gNullWeakProxy);
}

TEST_F(DynamicNodesTest, NodeReferencesOfSlots) {
    // Source 2 sits in bits 16 and 17 and the slot in the low byte: slot 63 is 0x3F.
    EXPECT_EQ(NodeRefOfSlot(0), 0x20000u);
    EXPECT_EQ(NodeRefOfSlot(63), 0x2003Fu);
}

TEST_F(DynamicNodesTest, LoadedNodeReferencesBySource) {
    DynamicNodeTable& table = DynamicNodeSlots();
    auto* vehicle = new cTestVehicle;
    auto* gone = new cTestVehicle;
    cDynamicNodes* held = cDynamicNodes::Create(table);  // 0-3
    cDynamicNodes* second = cDynamicNodes::Create(table);  // 4-7
    ASSERT_NE(held, nullptr);
    ASSERT_NE(second, nullptr);
    table.slots[5].owner.Assign(vehicle);
    table.slots[6].owner.Assign(gone);
    delete gone;
    // A free slot whose owner lives is no node.
    table.slots[20].owner.Assign(vehicle);

    // The fixture's resident and loaded sector, and one merely queued.
    const sSectorCell loaded = WorldToSector(0, 0);
    const sSectorCell queued = MakeSectorCell(3, 7);
    SectorGrid().MakeResident(queued, false);
    // Both sectors exist in the grid, so the two cases built on them differ in being loaded.
    ASSERT_TRUE(SectorGrid().Sector(loaded)->loaded);
    ASSERT_FALSE(SectorGrid().Sector(queued)->loaded);
    // The sector number starts at bit 18, source 1 fills bits 16 and 17, and the index the low 16.
    // Column 3 of row 7 is 3 + 140 x 7 = 983; 983 x 4 + 1 = 0xF5D, so index 17 gives 0x0F5D0011.
    auto sectorRef = [](sSectorCell cell, uint32_t index) {
        const uint32_t number = cell.column + 140u * cell.row;
        return ((((number << 2) + 1) << 16) | index);
    };

    struct sCase {
        const char* name;
        AINodeRef ref;
        bool expected;
    };
    // 0xFFFC0123 has bits 16 and 17 clear and so is source 0 whatever stands above them. 0x20014
    // is slot 20, free but owned; 0x20040 is slot 64, one past the last.
    const sCase cases[] = {
        {"ai.bin node", 0x00000123, true},
        {"ai.bin node, upper source bits", 0xFFFC0123, true},
        {"loaded sector", sectorRef(loaded, 17), true},
        {"queued sector", sectorRef(queued, 17), false},
        {"sector never made", sectorRef(MakeSectorCell(100, 90), 0), false},
        {"sector number past the grid", ((((14000u << 2) + 1) << 16) | 1), false},
        {"dynamic slot with a live owner", 0x20005, true},
        {"only the low byte names the slot", 0x2FF05, true},
        {"dynamic slot whose owner died", 0x20006, false},
        {"dynamic slot never owned", 0x20007, false},
        {"free slot with a live owner", 0x20014, false},
        {"slot number past the table", 0x20040, false},
        {"no node", 0x30000, false},
        {"no node, any index", 0x3FFFF, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNodeRefLoaded(c.ref), c.expected);
    }

    // Spawning switched off in the loaded sector.
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, loaded, loaded);
    EXPECT_FALSE(IsNodeRefLoaded(sectorRef(loaded, 17)));
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchSpawning, loaded, loaded);
    EXPECT_TRUE(IsNodeRefLoaded(sectorRef(loaded, 17)));

    // Given back, the slot reads as not loaded although its owner lives.
    delete second;
    EXPECT_FALSE(IsNodeRefLoaded(0x20005));
    delete held;
}

TEST_F(DynamicNodesTest, NextLiveSlotSkipsFreeAndUnloadedSlots) {
    DynamicNodeTable& table = DynamicNodeSlots();
    auto* vehicle = new cTestVehicle;
    cDynamicNodes* owned = cDynamicNodes::Create(table);     // 0-3
    cDynamicNodes* unowned = cDynamicNodes::Create(table);   // 4-7, no owner
    cDynamicNodes* later = cDynamicNodes::Create(table);     // 8-11
    // The footprint update is what gives slots an owner; the middle group is left out and stays
    // without one.
    UpdateVehicleFootprint(table, *owned, *vehicle);
    UpdateVehicleFootprint(table, *later, *vehicle);
    // A free slot keeps an owner that still lives.
    table.slots[20].owner.Assign(vehicle);

    struct sCase {
        uint32_t start;
        uint32_t expected;
    };
    // The start itself is looked at first, so 3 stays 3. From 4 the walk passes the ownerless 4-7
    // and stops at 8. From 12 it passes slot 20, which is free, and ends at 64, meaning none. A
    // start of 64 or more comes back unchanged.
    const sCase cases[] = {{0, 0}, {3, 3}, {4, 8}, {11, 11}, {12, 64}, {64, 64}, {70, 70}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.start);
        // The function moves its argument, so it gets a copy and the case keeps its start.
        uint32_t index = c.start;
        NextLiveNodeSlot(index);
        EXPECT_EQ(index, c.expected);
    }

    // Freed slots are skipped although their owner references remain.
    delete owned;
    EXPECT_FALSE(IsNodeRefLoaded(NodeRefOfSlot(0)));
    uint32_t index = 0;
    NextLiveNodeSlot(index);
    EXPECT_EQ(index, 8u);

    delete unowned;
    delete later;
}

}  // namespace

namespace {

TEST_F(DynamicNodesTest, OwnerAndGroupOfADynamicNode) {
    DynamicNodeTable& table = DynamicNodeSlots();
    auto* vehicle = new cTestVehicle;
    cDynamicNodes* group = cDynamicNodes::Create(table);  // 0-3
    cDynamicNodes* other = cDynamicNodes::Create(table);  // 4-7
    ASSERT_NE(group, nullptr);
    ASSERT_NE(other, nullptr);
    UpdateVehicleFootprint(table, *group, *vehicle);

    for (uint32_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(GetDynamicNodeOwner(NodeRefOfSlot(slot)), vehicle);
        // Any of the four slots leads to the group, not only its first.
        EXPECT_EQ(GetDynamicNodeGroup(NodeRefOfSlot(slot)), group);
    }
    // Held but never placed, past the table, and of other sources.
    EXPECT_EQ(GetDynamicNodeOwner(NodeRefOfSlot(4)), nullptr);
    // The group exists, but it is found only through a slot with a living owner.
    EXPECT_EQ(GetDynamicNodeGroup(NodeRefOfSlot(4)), nullptr);
    EXPECT_EQ(GetDynamicNodeOwner(0x20040), nullptr);
    EXPECT_EQ(GetDynamicNodeGroup(0x20040), nullptr);
    EXPECT_EQ(GetDynamicNodeOwner(0x00000001), nullptr);
    EXPECT_EQ(GetDynamicNodeOwner(kNoNodeRef), nullptr);

    // Given back, the slots have neither, though the vehicle lives on.
    delete group;
    EXPECT_EQ(GetDynamicNodeOwner(NodeRefOfSlot(1)), nullptr);
    EXPECT_EQ(GetDynamicNodeGroup(NodeRefOfSlot(1)), nullptr);

    // An owner that is gone takes its group out of reach.
    UpdateVehicleFootprint(table, *other, *vehicle);
    // Found before the vehicle goes, so the null afterwards is due to the vehicle's end.
    EXPECT_EQ(GetDynamicNodeGroup(NodeRefOfSlot(5)), other);
    delete vehicle;
    EXPECT_EQ(GetDynamicNodeOwner(NodeRefOfSlot(5)), nullptr);
    EXPECT_EQ(GetDynamicNodeGroup(NodeRefOfSlot(5)), nullptr);
    // The vehicle's end does not end the group, which still holds its slots and its pool element.
    delete other;
}

}  // namespace
