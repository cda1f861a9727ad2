#include "engine/peds/NodeChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/core/TrafficSignal.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/SectorNodeBlock.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/NodeBlockBytes.h"

namespace {

constexpr AINodeRef Node(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr uint16_t kOff = 1;  // switch-off counter 1
constexpr uint16_t kRestricted = sAINode::kFlagRestricted;
constexpr uint16_t kTrafficLight = sAINode::kFlagTrafficLight;

void Load(const std::vector<ai_file_bytes::sNode>& nodes) {
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
}

// Every node ChooseNextNode picks from current over many draws.
std::set<uint32_t> Picks(AINodeRef current, AINodeRef previous, int32_t lane, const sLinkInfo& link,
                         bool allowSwitchedOff = false, bool allowEverything = false) {
    std::set<uint32_t> picks;
    for (int i = 0; i < 64; ++i) {
        AINodeRef node = current;
        if (ChooseNextNode(StaticAINodes(), node, previous, lane, link, allowSwitchedOff, allowEverything)) {
            picks.insert(NodeRefIndex(node));
        }
    }
    return picks;
}

class NodeChoiceTest : public testing::Test {
protected:
    void SetUp() override { SeedRandomStreams(0); }
    void TearDown() override {
        StaticAINodes().Clear();
        ResetTrafficMode();
    }

    // A T junction: the stem 0 (10 units south) meets the bar 1 (west) -
    // 2 (east) at node 3. Node 4, 10 units north of 3, is not linked. The
    // flags given go to nodes 1 and 2.
    static void LoadJunction(uint16_t barFlags, bool oneWayFromStem = false) {
        const std::vector<uint16_t> junctionLinks =
            oneWayFromStem ? std::vector<uint16_t>{1, 2} : std::vector<uint16_t>{0, 1, 2};
        Load({{.x = 0, .y = -80, .links = {3}},
              {.x = -80, .y = 0, .flags = barFlags, .links = {3}},
              {.x = 80, .y = 0, .flags = barFlags, .links = {3}},
              {.links = junctionLinks},
              {.x = 0, .y = 80, .links = {}}});
    }

    sLinkInfo mOneLane = GetNodeLinkInfo(sAINode{});
};

TEST_F(NodeChoiceTest, AtATJunctionTheStemNeverLeadsStraightBack) {
    LoadJunction(0);
    EXPECT_EQ(Picks(Node(3), Node(0), kNoLane, mOneLane), (std::set<uint32_t>{1, 2}));
    // Along the bar both straight on and the stem lie within 135 degrees.
    EXPECT_EQ(Picks(Node(3), Node(1), kNoLane, mOneLane), (std::set<uint32_t>{0, 2}));
    // From nowhere in particular any link goes.
    EXPECT_EQ(Picks(Node(3), kNoNodeRef, kNoLane, mOneLane), (std::set<uint32_t>{0, 1, 2}));

    // Only the way back usable: it is taken.
    LoadJunction(kOff);
    EXPECT_EQ(Picks(Node(3), Node(0), kNoLane, mOneLane), (std::set<uint32_t>{0}));
    // A node without links goes nowhere.
    AINodeRef node = Node(4);
    EXPECT_FALSE(ChooseNextNode(StaticAINodes(), node, Node(3), kNoLane, mOneLane, true, true));
    EXPECT_EQ(node, Node(4));
}

TEST_F(NodeChoiceTest, OnlySwitchedOffOrRestrictedOnwardLinksNeedAnAllowFlag) {
    const struct {
        uint16_t barFlags;
        bool allowSwitchedOff;
        bool allowEverything;
        bool chosen;
    } cases[] = {
        {kOff, false, false, false},       {kOff, true, false, true},         {kOff, false, true, true},
        {kRestricted, false, false, false}, {kRestricted, true, false, false}, {kRestricted, false, true, true},
        {0, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barFlags << " " << c.allowSwitchedOff << c.allowEverything);
        // One-way out of the junction, so the stem is not among its links.
        LoadJunction(c.barFlags, true);
        for (const AINodeRef previous : {Node(0), kNoNodeRef}) {
            AINodeRef node = Node(3);
            EXPECT_EQ(ChooseNextNode(StaticAINodes(), node, previous, kNoLane, mOneLane, c.allowSwitchedOff,
                                     c.allowEverything),
                      c.chosen);
            const bool moved = node == Node(1) || node == Node(2);
            EXPECT_EQ(moved, c.chosen);
            EXPECT_EQ(node == Node(3), !c.chosen);
        }
    }
}

TEST_F(NodeChoiceTest, LanesKeepStraightOnOrTurnToOneSide) {
    // A crossing at 4 reached from the south (0): north 1, east 2, west 3.
    Load({{.x = 0, .y = -80, .links = {4}},
          {.x = 0, .y = 80, .links = {4}},
          {.x = 80, .y = 0, .links = {4}},
          {.x = -80, .y = 0, .links = {4}},
          {.links = {0, 1, 2, 3}}});
    const sLinkInfo twoLanes = GetNodeLinkInfo(sAINode{0, sAINode::kFlagTwoLanes, 0, 0, 0, 0});
    sLinkInfo marked = twoLanes;
    marked.marked = 1;
    EXPECT_EQ(Picks(Node(4), Node(0), 1, twoLanes), (std::set<uint32_t>{1}));
    EXPECT_EQ(Picks(Node(4), Node(0), 0, twoLanes), (std::set<uint32_t>{1, 2}));
    // One lane or a marked link: the general rule.
    EXPECT_EQ(Picks(Node(4), Node(0), 1, mOneLane), (std::set<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Picks(Node(4), Node(0), 1, marked), (std::set<uint32_t>{1, 2, 3}));

    AINodeRef node = Node(4);
    EXPECT_TRUE(ChooseLaneTurn(StaticAINodes(), node, Node(0), false, false, false));
    EXPECT_EQ(node, Node(1));
    // From the east the straight link is the west one.
    node = Node(4);
    EXPECT_TRUE(ChooseLaneTurn(StaticAINodes(), node, Node(2), false, false, false));
    EXPECT_EQ(node, Node(3));

    // At a T junction lane 1 finds no straight link and falls back.
    LoadJunction(0);
    EXPECT_EQ(Picks(Node(3), Node(0), 1, twoLanes), (std::set<uint32_t>{1, 2}));
    node = Node(3);
    EXPECT_FALSE(ChooseLaneTurn(StaticAINodes(), node, Node(0), false, false, false));
}

TEST_F(NodeChoiceTest, ATrafficLightStopsMoversOneToEightUnitsBeyondItsMargin) {
    // The light at 0 on a one-lane road (2 whole units wide): the margin is
    // 7 units. Phase 1 holds traffic along x and lets traffic along y go.
    Load({{.flags = kTrafficLight, .links = {1, 2}}, {.x = -800, .links = {0}}, {.x = 800, .links = {0}}});
    SetTrafficMode(1);
    const struct {
        double beyond;
        bool stops;
        double stopAt;  // x of the stop point
    } cases[] = {
        {0.5, false, 0}, {1.0, true, -1.0}, {6.0, true, -6.0}, {8.0, true, -7.0}, {9.0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beyond);
        sFixedVector stop{};
        int32_t distance = 0;
        bool deadEnd = true;
        const sFixedVector mover{-U(7.0 + c.beyond), 0, 0};
        EXPECT_EQ(GetJunctionStopPoint(Node(0), mover, stop, distance, deadEnd), c.stops);
        EXPECT_FALSE(deadEnd);
        if (!c.stops) continue;
        EXPECT_NEAR(stop.x, U(c.stopAt), 1);
        EXPECT_EQ(stop.y, 0);
        EXPECT_NEAR(distance, U(-c.stopAt), 1);
    }

    // Traffic along y may go; a node without a light never stops anyone.
    sFixedVector stop{};
    int32_t distance = 0;
    bool deadEnd = false;
    EXPECT_FALSE(GetJunctionStopPoint(Node(0), {0, U(10.0), 0}, stop, distance, deadEnd));
    EXPECT_FALSE(GetJunctionStopPoint(Node(1), {U(-90.0), 0, 0}, stop, distance, deadEnd));
}

TEST_F(NodeChoiceTest, ADeadEndLightReportsTheFlagAndNoStop) {
    Load({{.flags = kTrafficLight, .links = {1}}, {.x = -800, .links = {0}}});
    // Even with the approach free to go.
    SetTrafficMode(0);
    sFixedVector stop{};
    int32_t distance = 0;
    bool deadEnd = false;
    EXPECT_FALSE(GetJunctionStopPoint(Node(0), {-U(12.0), 0, 0}, stop, distance, deadEnd));
    EXPECT_TRUE(deadEnd);
    EXPECT_NEAR(stop.x, -U(5.0), 1);
    // Outside the window the flag stays clear.
    EXPECT_FALSE(GetJunctionStopPoint(Node(0), {-U(30.0), 0, 0}, stop, distance, deadEnd));
    EXPECT_FALSE(deadEnd);
}

TEST_F(NodeChoiceTest, GatesFaceBothWaysAlongATwoLinkNode) {
    // 1 - 0 - 2 along x; lanes 0 and 1 claimed toward 2, lane 2 back toward 1.
    Load({{.laneBits = 0x43, .links = {1, 2}}, {.x = -80, .links = {0}}, {.x = 160, .links = {0}},
          {.x = 1, .links = {0, 1}}, {.links = {1, 2, 0}}});
    sNodeGates gates{};
    ASSERT_TRUE(BuildNodeGates(Node(0), gates));
    EXPECT_EQ(gates.facing[0], Node(1));
    EXPECT_EQ(gates.facing[1], Node(2));
    EXPECT_EQ(gates.gates[0].normal.x, -kFixedOne);
    EXPECT_EQ(gates.gates[0].direction.x, kFixedOne);
    EXPECT_EQ(gates.gates[0].flags, 3);
    EXPECT_EQ(gates.gates[0].laneMask, 0x4);
    EXPECT_EQ(gates.gates[1].normal.x, kFixedOne);
    EXPECT_EQ(gates.gates[1].flags, 2);
    EXPECT_EQ(gates.gates[1].laneMask, 0x3);
    EXPECT_EQ(gates.gates[1].point.x, 0);

    // An end on top of the node borrows the other direction.
    ASSERT_TRUE(BuildNodeGates(Node(3), gates));
    EXPECT_EQ(gates.gates[0].direction.x, -kFixedOne);
    EXPECT_EQ(gates.gates[1].direction.x, -kFixedOne);
    // Only two-link nodes have gates.
    EXPECT_FALSE(BuildNodeGates(Node(4), gates));
    EXPECT_FALSE(BuildNodeGates(Node(1), gates));
    EXPECT_FALSE(BuildNodeGates(kNoNodeRef, gates));
}

// --- sector nodes ---

using namespace world_image;
using node_block_bytes::sBlock;

constexpr uint16_t Links(uint16_t count, uint16_t extra = 0) { return static_cast<uint16_t>((count << 2) | extra); }

// Two sectors side by side. West: a junction 1 reached from 0, with 2
// straight on and 3 to the north, and the edge node 4 reached from 5,
// whose crossing leads past its twin east 0 to east 1.
class SectorNodeChoiceTest : public cEntityWorldTest {
protected:
    static constexpr sSectorCell kWest{20, 10};
    static constexpr sSectorCell kEast{20, 11};
    static constexpr uint16_t kWestNumber = 10 + 140 * 20;
    static constexpr uint16_t kEastNumber = 11 + 140 * 20;
    static constexpr uint16_t kEdge = sAINode::kFlagBoundaryLink;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        SeedRandomStreams(0);

        sBlock west;
        west.sectorNumber = kWestNumber;
        west.nodes = {{0, Links(1), 100, 0, 1, 0},  {1, Links(3), 200, 0, 1, 0},      {4, Links(1), 300, 0, 1, 0},
                      {5, Links(1), 200, 100, 1, 0}, {6, Links(1, kEdge), 400, 0, 1, 0}, {7, Links(1), 350, 0, 1, 0}};
        west.links = {1, 0, 2, 3, 1, 1, 5, 4};
        west.boundary = {{4, kEastNumber}};
        sBlock east;
        east.sectorNumber = kEastNumber;
        east.nodes = {{0, Links(1, kEdge), 400, 0, 1, 0}, {1, Links(1), 500, 0, 1, 0}};
        east.links = {1, 0};
        east.boundary = {{0, kWestNumber}};

        cWorldImage world;
        world.SetSector(kWest, SectorData(Blocks(west)));
        world.SetSector(kEast, SectorData(Blocks(east)));
        world.Install();
        SectorGrid().LoadSectorNow(kWest.column, kWest.row);
    }

    void TearDown() override {
        ReleaseSectorHold(mHold);
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        cEntityWorldTest::TearDown();
    }

    static tBlocks Blocks(const sBlock& nodes) {
        tBlocks blocks;
        blocks[kSectorBlockNodes] = node_block_bytes::Encode(nodes);
        blocks[kSectorBlockWaterMap] = tBytes(400, 0x55);
        return blocks;
    }

    static AINodeRef West(uint32_t index) { return MakeSectorNodeRef(kWestNumber, index); }
    static AINodeRef East(uint32_t index) { return MakeSectorNodeRef(kEastNumber, index); }
    static sFixedVector At(int16_t x, int16_t y) { return {x * 512, y * 512, 0}; }

    AINodeRef Choose(AINodeRef current, const sFixedVector& from, const sFixedVector* preferred = nullptr,
                     sSectorHold* holder = nullptr) {
        sSectorNodeChoice choice;
        InitSectorNodeChoice(choice, current, from, holder);
        EXPECT_EQ(choice.flags, 1);
        if (preferred != nullptr) SetPreferredDirection(choice, *preferred);
        ChooseNextSectorNode(GetSectorNodeBlock(current), choice);
        int32_t x = 0;
        int32_t y = 0;
        const AINodeRef result = GetSectorNodeChoice(choice, x, y);
        const sAINode* node = ResolveNodeRef(current);
        EXPECT_EQ(x, node->x * 512);
        EXPECT_EQ(y, node->y * 512);
        return result;
    }

    sSectorHold mHold;
    cTestResourcePackage mPackage{{tBytes(16, 0)}};
};

TEST_F(SectorNodeChoiceTest, APreferredHeadingPicksTheClosestOnwardLink) {
    const sFixedVector north{0, kFixedOne, 0};
    const sFixedVector east{kFixedOne, 0, 0};
    const sFixedVector south{0, -kFixedOne, 0};
    EXPECT_EQ(Choose(West(1), At(100, 0), &north), West(3));
    EXPECT_EQ(Choose(West(1), At(100, 0), &east), West(2));
    // Turning back is never among the candidates.
    EXPECT_NE(Choose(West(1), At(100, 0), &south), West(0));

    std::set<AINodeRef> picks;
    for (int i = 0; i < 32; ++i) picks.insert(Choose(West(1), At(100, 0)));
    EXPECT_EQ(picks, (std::set<AINodeRef>{West(2), West(3)}));
}

TEST_F(SectorNodeChoiceTest, ADeadEndTurnsBackWhileThatNodeIsUsable) {
    EXPECT_EQ(Choose(West(2), At(200, 0)), West(1));
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, kWest, kWest);
    EXPECT_EQ(Choose(West(2), At(200, 0)), kNoNodeRef);
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchSpawning, kWest, kWest);
}

TEST_F(SectorNodeChoiceTest, CrossingTheEdgeLoadsAndHoldsTheNextSector) {
    ASSERT_EQ(SectorGrid().Sector(kEast), nullptr);
    EXPECT_EQ(Choose(West(4), At(350, 0), nullptr, &mHold), East(1));
    const sSector* east = SectorGrid().Sector(kEast);
    ASSERT_NE(east, nullptr);
    EXPECT_TRUE(east->loaded);
    EXPECT_TRUE(mHold.held);
    EXPECT_EQ(mHold.cell, kEast);
    EXPECT_EQ(east->refCount, 1);
    // Held sectors survive the eviction of unreferenced ones.
    sSectorHold westHold;
    HoldSector(westHold, *SectorGrid().Sector(kWest));
    SectorGrid().EvictUnreferencedSectors();
    ASSERT_NE(SectorGrid().Sector(kEast), nullptr);
    ASSERT_NE(SectorGrid().Sector(kWest), nullptr);
    ReleaseSectorHold(westHold);

    // Once the sector is there, no holder is needed to cross.
    EXPECT_EQ(Choose(West(4), At(350, 0)), East(1));
    ReleaseSectorHold(mHold);
    EXPECT_FALSE(mHold.held);
    EXPECT_EQ(SectorGrid().Sector(kEast)->refCount, 0);

    // Spawning switched off across the edge takes the crossing away.
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);
    EXPECT_EQ(Choose(West(4), At(350, 0)), West(5));
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchSpawning, kEast, kEast);
}

TEST_F(SectorNodeChoiceTest, HoldingAnotherSectorLetsGoOfTheFirst) {
    sSector& west = *SectorGrid().Sector(kWest);
    sSector& east = SectorGrid().LoadSectorNow(kEast.column, kEast.row);
    const uint8_t westHolds = west.refCount;
    HoldSector(mHold, west);
    EXPECT_EQ(west.refCount, westHolds + 1);
    HoldSector(mHold, east);
    EXPECT_EQ(west.refCount, westHolds);
    EXPECT_EQ(east.refCount, 1);
    // After a reset the hold lets go of nothing.
    SectorGrid().ResetSectors();
    ReleaseSectorHold(mHold);
    EXPECT_FALSE(mHold.held);
}

}  // namespace
