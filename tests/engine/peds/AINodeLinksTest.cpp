#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/SectorNodeBlock.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/NodeBlockBytes.h"

namespace {

using namespace world_image;
using node_block_bytes::sBlock;

constexpr uint16_t OneLink(uint16_t extra = 0) { return static_cast<uint16_t>((1u << 2) | extra); }

// Two sectors side by side. West: node 0 linked to node 1, which sits on
// the shared edge and crosses it. East: a decoy boundary node 0 away from
// the edge, the twin node 1 on the edge leading on to node 2. (Cells are
// passed row first.)
class AINodeLinksTest : public cEntityWorldTest {
protected:
    static constexpr sSectorCell kWest{20, 10};
    static constexpr sSectorCell kEast{20, 11};
    static constexpr uint16_t kWestNumber = 10 + 140 * 20;
    static constexpr uint16_t kEastNumber = 11 + 140 * 20;
    static constexpr sSectorCell kHub{21, 11};
    static constexpr uint16_t kHubNumber = 11 + 140 * 21;
    static constexpr sSectorCell kListOnly{22, 11};
    static constexpr uint16_t kListOnlyNumber = 11 + 140 * 22;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        ResetNodeSlots(DynamicNodeSlots());

        sBlock west;
        west.sectorNumber = kWestNumber;
        west.nodes = {{0, OneLink(), 100, 0, 1, 0}, {1, OneLink(sAINode::kFlagBoundaryLink), 200, 0, 1, 0}};
        west.links = {1, 0};
        west.boundary = {{1, kEastNumber}};
        sBlock east;
        east.sectorNumber = kEastNumber;
        east.nodes = {{0, OneLink(sAINode::kFlagBoundaryLink), 999, 0, 1, 0},
                      {1, OneLink(sAINode::kFlagBoundaryLink), 200, 0, 1, 0},
                      {2, OneLink(), 300, 0, 1, 0}};
        east.links = {1, 2, 1};
        east.boundary = {{0, kWestNumber}, {1, 0xC000 | kWestNumber}};

        // A hub north of the east sector: node 0 with seven links of its
        // own and a boundary link into the east sector, where no twin
        // stands on its spot.
        sBlock hub;
        hub.sectorNumber = kHubNumber;
        hub.nodes.push_back({0, static_cast<uint16_t>((7u << 2) | sAINode::kFlagBoundaryLink), 500, 40, 1, 0});
        hub.links = {1, 2, 3, 4, 5, 6, 7};
        for (uint16_t i = 1; i <= 7; ++i) {
            hub.nodes.push_back({static_cast<uint16_t>(hub.links.size()), OneLink(), static_cast<int16_t>(500 + i),
                                 60, 1, 0});
            hub.links.push_back(0);
        }
        hub.boundary = {{0, kEastNumber}};

        cWorldImage world;
        world.SetSector(kWest, SectorData(Blocks(west)));
        world.SetSector(kEast, SectorData(Blocks(east)));
        world.SetSector(kHub, SectorData(Blocks(hub)));
        // Ped nodes of ai.bin but no roads: a block without nodes.
        sBlock listOnly;
        listOnly.sectorNumber = kListOnlyNumber;
        listOnly.staticIndices = {0, 2};
        world.SetSector(kListOnly, SectorData(Blocks(listOnly)));
        world.Install();
    }

    void TearDown() override {
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }

    static tBlocks Blocks(const sBlock& nodes) {
        tBlocks blocks;
        blocks[kSectorBlockNodes] = node_block_bytes::Encode(nodes);
        blocks[kSectorBlockWaterMap] = tBytes(400, 0x55);
        return blocks;
    }

    cTestResourcePackage mPackage{{tBytes(16, 0)}};
};

TEST_F(AINodeLinksTest, BoundaryLinkIsOfferedOnlyWhileTheNeighbourIsThere) {
    SectorGrid().LoadSectorNow(kWest.column, kWest.row);
    const AINodeRef edge = MakeSectorNodeRef(kWestNumber, 1);
    ASSERT_TRUE(IsNodeRefLoaded(edge));
    EXPECT_EQ(GetLinkCount(edge), 1u);
    EXPECT_TRUE(NodeRefsEqual(GetLinkedNodeRef(edge, 0), MakeSectorNodeRef(kWestNumber, 0)));
    EXPECT_EQ(GetLinkedNodeRef(edge, 1), kNoNodeRef);
    ASSERT_NE(ResolveNodeRef(edge), nullptr);
    EXPECT_EQ(ResolveNodeRef(edge)->x, 200);

    // Once the east sector is in, the link leads past the twin on the same
    // spot, not past the decoy listed first.
    SectorGrid().LoadSectorNow(kEast.column, kEast.row);
    EXPECT_EQ(GetLinkCount(edge), 2u);
    EXPECT_TRUE(NodeRefsEqual(GetLinkedNodeRef(edge, 1), MakeSectorNodeRef(kEastNumber, 2)));
    EXPECT_EQ(GetLinkedNodeRef(edge, 2), kNoNodeRef);

    // Spawning switched off across the edge withdraws the offer.
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);
    EXPECT_EQ(GetLinkCount(edge), 1u);
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);

    // A node index past the block names nothing.
    EXPECT_EQ(ResolveNodeRef(MakeSectorNodeRef(kWestNumber, 2)), nullptr);
    EXPECT_EQ(GetLinkCount(MakeSectorNodeRef(kWestNumber, 2)), 0u);
}

TEST_F(AINodeLinksTest, NeighbourListHoldsSevenLinksAndTheBoundaryLink) {
    SectorGrid().LoadSectorNow(kHub.column, kHub.row);
    const AINodeRef hub = MakeSectorNodeRef(kHubNumber, 0);
    tNodeNeighbours neighbours;
    neighbours.fill(0xDEADBEEF);
    ASSERT_EQ(GetNodeNeighbours(hub, neighbours), 7u);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(NodeRefsEqual(neighbours[i], MakeSectorNodeRef(kHubNumber, i + 1)));
    EXPECT_EQ(neighbours[7], 0xDEADBEEFu);

    // With the east sector in, the eighth entry crosses the edge: with no
    // twin on the hub's spot, past the east block's node 0.
    SectorGrid().LoadSectorNow(kEast.column, kEast.row);
    ASSERT_EQ(GetLinkCount(hub), 8u);
    ASSERT_EQ(GetNodeNeighbours(hub, neighbours), 8u);
    EXPECT_TRUE(NodeRefsEqual(neighbours[7], MakeSectorNodeRef(kEastNumber, 1)));

    // A switched-off node drops out and the rest close up.
    RaiseNodeOff(*ResolveNodeRef(MakeSectorNodeRef(kHubNumber, 3)));
    ASSERT_EQ(GetNodeNeighbours(hub, neighbours), 7u);
    EXPECT_TRUE(NodeRefsEqual(neighbours[2], MakeSectorNodeRef(kHubNumber, 4)));
    EXPECT_TRUE(NodeRefsEqual(neighbours[6], MakeSectorNodeRef(kEastNumber, 1)));
    LowerNodeOff(*ResolveNodeRef(MakeSectorNodeRef(kHubNumber, 3)));

    // Spawning off across the edge withdraws the boundary link; the no-node
    // has no neighbours.
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);
    EXPECT_EQ(GetNodeNeighbours(hub, neighbours), 7u);
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);
    EXPECT_EQ(GetNodeNeighbours(kNoNodeRef, neighbours), 0u);
}

TEST_F(AINodeLinksTest, ABlockWithoutNodesStillListsItsStaticNodes) {
    const sFixedVector points[] = {{0, 0, 0}, {4096, 0, 0}, {8192, 0, 0}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(node_block_bytes::UnlinkedAIFile(points), "ai.bin"));
    SectorGrid().LoadSectorNow(kListOnly.column, kListOnly.row);
    const AINodeRef first = MakeSectorNodeRef(kListOnlyNumber, 0);
    const cSectorNodeBlock block = GetSectorNodeBlock(first);
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(block.SectorNumber(), kListOnlyNumber);
    ASSERT_EQ(block.StaticIndexCount(), 2u);
    EXPECT_EQ(block.StaticIndex(1), 2);
    EXPECT_EQ(ResolveNodeRef(first), nullptr);
    EXPECT_EQ(GetLinkCount(first), 0u);

    // A sector without a block has none to read.
    const cSectorNodeBlock none = GetSectorNodeBlock(MakeSectorNodeRef(kEastNumber, 0));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.StaticIndexCount(), 0u);
    EXPECT_EQ(none.LinkCount(), 0u);
    EXPECT_EQ(none.BoundaryCount(), 0u);
}

TEST_F(AINodeLinksTest, ProjectionOntoALink) {
    // A from (0, 0) to B at (10, 0); C on A's spot but higher.
    const std::vector<node_block_bytes::sNode> nodes = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 80, 0, 0, 0}, {0, 0, 0, 0, 6, 0}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(node_block_bytes::AIFile({}, nodes, 3), "ai.bin"));
    const AINodeRef a = MakeNodeRef(kNodeSourceStatic, 0);
    const AINodeRef b = MakeNodeRef(kNodeSourceStatic, 1);
    const AINodeRef c = MakeNodeRef(kNodeSourceStatic, 2);
    // Two wide land lanes: 7 whole units across.
    constexpr auto kTwoWide = static_cast<uint16_t>(sAINode::kFlagTwoLanes | sAINode::kFlagWideLanes);
    const sLinkInfo twoWide = GetNodeLinkInfo(sAINode{0, kTwoWide, 0, 0, 0, 0});
    ASSERT_EQ(twoWide.totalWidth, 7);

    struct sCase {
        const char* name;
        int32_t x, y;  // 4.12
        bool on;
        int32_t fraction;
        int32_t lane;
    };
    const sCase cases[] = {
        {"half way, left of the middle", 5 * 4096, 4096, true, 2048, 1},
        {"half way, right of the middle", 5 * 4096, -4096, true, 2048, 0},
        {"at the left kerb", 5 * 4096, 14336, true, 2048, 1},
        {"beyond the left kerb", 5 * 4096, 8 * 4096, false, 2048, 2},
        {"beyond b", 11 * 4096, 0, false, 4505, 1},
        // Only the far end bounds the link.
        {"just short of a", -4096, 0, true, -409, 1},
    };
    for (const sCase& k : cases) {
        SCOPED_TRACE(k.name);
        sLinkProjection projection{};
        EXPECT_EQ(ProjectOntoLink(a, b, twoWide, {k.x, k.y, 0}, projection), k.on);
        EXPECT_EQ(projection.fraction, k.fraction);
        EXPECT_EQ(projection.lanePosition, k.lane);
        EXPECT_EQ(projection.lanes, 2);
    }

    // Ends on one spot give no direction; nodes that are not there none.
    sLinkProjection untouched{1, 2, 3};
    EXPECT_FALSE(ProjectOntoLink(a, c, twoWide, {4096, 0, 0}, untouched));
    EXPECT_FALSE(ProjectOntoLink(a, MakeNodeRef(kNodeSourceStatic, 3), twoWide, {4096, 0, 0}, untouched));
    EXPECT_FALSE(ProjectOntoLink(kNoNodeRef, kNoNodeRef, twoWide, {4096, 0, 0}, untouched));
    EXPECT_EQ(untouched.fraction, 1);
    EXPECT_EQ(untouched.lanePosition, 2);
    EXPECT_EQ(untouched.lanes, 3);
}

TEST_F(AINodeLinksTest, CachedLoadedTestAgreesAndSurvivesAFullCache) {
    SectorGrid().LoadSectorNow(kWest.column, kWest.row);
    const AINodeRef west = MakeSectorNodeRef(kWestNumber, 0);
    const AINodeRef east = MakeSectorNodeRef(kEastNumber, 0);
    sSectorLoadCache cache;
    EXPECT_TRUE(IsNodeRefLoadedCached(west, cache));
    EXPECT_FALSE(IsNodeRefLoadedCached(east, cache));
    // The answers are kept for the search even when the grid changes.
    SectorGrid().LoadSectorNow(kEast.column, kEast.row);
    EXPECT_FALSE(IsNodeRefLoadedCached(east, cache));

    // Every entry taken by other sectors: asked afresh.
    sSectorLoadCache full;
    for (uint32_t i = 0; i < sSectorLoadCache::kEntries; ++i) {
        full.entries[i] = {0, static_cast<uint16_t>(5000 + i), 0};
    }
    EXPECT_TRUE(IsNodeRefLoadedCached(east, full));
    EXPECT_TRUE(IsNodeRefLoadedCached(MakeNodeRef(kNodeSourceStatic, 3), full));
    EXPECT_FALSE(IsNodeRefLoadedCached(kNoNodeRef, full));
}

TEST_F(AINodeLinksTest, StaticAndNoNodeReferences) {
    // Three vehicle nodes in a line, 0 - 1 - 2, and one ped node 3 by 1.
    std::vector<uint8_t> file;
    auto put16 = [&](uint32_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (const uint32_t v : {5u, 0u, 4u, 0u, 3u, 0u, 16u + 10u, 0u}) put16(v);
    for (const uint32_t link : {1u, 0u, 2u, 1u, 1u}) put16(link);
    const uint16_t nodes[4][2] = {{0, 1}, {1, 2}, {3, 1}, {4, 1}};
    for (int i = 0; i < 4; ++i) {
        put16(nodes[i][0]);
        put16(static_cast<uint32_t>(nodes[i][1]) << 2);
        put16(static_cast<uint32_t>(10 * i));
        put16(0);
        put16(0);
    }
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(file, "ai.bin"));

    const AINodeRef middle = MakeNodeRef(kNodeSourceStatic, 1);
    EXPECT_EQ(GetLinkCount(middle), 2u);
    EXPECT_EQ(GetLinkedNodeRef(middle, 0), MakeNodeRef(kNodeSourceStatic, 0));
    EXPECT_EQ(GetLinkedNodeRef(middle, 1), MakeNodeRef(kNodeSourceStatic, 2));
    EXPECT_EQ(GetLinkedNodeRef(middle, 2), kNoNodeRef);
    EXPECT_TRUE(IsVehicleNetworkRef(MakeNodeRef(kNodeSourceStatic, 2)));
    EXPECT_FALSE(IsVehicleNetworkRef(MakeNodeRef(kNodeSourceStatic, 3)));
    EXPECT_TRUE(IsVehicleNetworkRef(MakeSectorNodeRef(kWestNumber, 0)));
    EXPECT_EQ(ResolveNodeRef(MakeNodeRef(kNodeSourceStatic, 4)), nullptr);

    // The no-node resolves to node 0, offers nothing and is never loaded.
    EXPECT_EQ(ResolveNodeRef(kNoNodeRef), &StaticAINodes().Node(0));
    EXPECT_EQ(GetLinkCount(kNoNodeRef), 0u);
    EXPECT_FALSE(IsNodeRefLoaded(kNoNodeRef));
    EXPECT_FALSE(IsVehicleNetworkRef(kNoNodeRef));
    sLinkInfo info{};
    info.lanes = 99;
    EXPECT_FALSE(GetNodeLinkInfo(kNoNodeRef, info));
    EXPECT_EQ(info.lanes, 99);
    EXPECT_TRUE(GetNodeLinkInfo(middle, info));
    EXPECT_EQ(info.lanes, 1);
}

TEST_F(AINodeLinksTest, DynamicLinksFollowTheRingAndEndAtAnOpenSlot) {
    DynamicNodeTable& table = DynamicNodeSlots();
    table.slots[9].prev = 8;
    table.slots[9].next = 10;
    table.slots[10].prev = kNoNodeSlot;
    table.slots[10].next = 70;
    EXPECT_EQ(GetLinkedNodeRef(0x20009, 1), 0x2000Au);
    EXPECT_EQ(GetLinkedNodeRef(0x20009, 0), 0x20008u);
    EXPECT_EQ(GetLinkedNodeRef(0x2000A, 0), kNoNodeRef);
    EXPECT_EQ(GetLinkedNodeRef(0x2000A, 1), kNoNodeRef);
    EXPECT_EQ(ResolveNodeRef(0x20040), nullptr);
    EXPECT_EQ(ResolveNodeRef(0x2FF09), &table.slots[9].node);
}

}  // namespace
