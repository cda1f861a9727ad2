#include "engine/peds/RoadQuery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/SectorNodeBlock.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/NodeBlockBytes.h"

namespace {

using world_image::cWorldImage;
using world_image::tBlocks;
using world_image::tBytes;

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }
constexpr AINodeRef Static(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }

constexpr uint16_t kRestricted = sAINode::kFlagRestricted;
constexpr uint16_t kSwitchedOff = 1;

// An "ai.bin" node at whole units (x, y) and half units z.
ai_file_bytes::sNode At(int32_t x, int32_t y, std::vector<uint16_t> links, uint16_t flags = 0, int8_t z = 0) {
    return {.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .z = z, .flags = flags,
            .links = std::move(links)};
}

// A sector node record at whole units.
node_block_bytes::sNode SectorNode(uint16_t firstLink, uint16_t linkCount, int32_t x, int32_t y, uint16_t flags = 0) {
    return {firstLink, static_cast<uint16_t>((linkCount << 2) | flags), static_cast<int16_t>(x * 8),
            static_cast<int16_t>(y * 8), 0, 0};
}

class RoadQueryTest : public cEntityWorldTest {
protected:
    // Sector (70, 50) spans 0..50 units on x and y.
    static constexpr sSectorCell kHome{50, 70};
    static constexpr uint16_t kHomeNumber = 70 + 140 * 50;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        SeedRandomStreams(0);
        SetFrameCounter(0);
        mContext.emplace();
    }

    void TearDown() override {
        mContext.reset();
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }

    static void LoadNetwork(const std::vector<ai_file_bytes::sNode>& nodes, int32_t vehicleNodes = -1) {
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes, vehicleNodes), "ai.bin"));
    }

    // Streams the given sectors' node blocks in (after the network, which
    // their registered indices must name).
    static void LoadSectors(const std::vector<std::pair<sSectorCell, node_block_bytes::sBlock>>& sectors) {
        cWorldImage world;
        for (const auto& [cell, block] : sectors) {
            tBlocks blocks;
            blocks[kSectorBlockNodes] = node_block_bytes::Encode(block);
            blocks[kSectorBlockWaterMap] = tBytes(400, 0x55);
            world.SetSector(cell, world_image::SectorData(blocks));
        }
        world.Install();
        for (const auto& [cell, block] : sectors) {
            ASSERT_TRUE(SectorGrid().LoadSectorNow(cell.column, cell.row).loaded);
        }
    }

    static node_block_bytes::sBlock Registering(std::vector<uint16_t> indices, uint16_t number = kHomeNumber) {
        node_block_bytes::sBlock block;
        block.sectorNumber = number;
        block.staticIndices = std::move(indices);
        return block;
    }

    // Runs frames until the context has made one pass.
    void RunPass(const cEntity& player) {
        const uint8_t phase = mContext->Phase();
        for (int32_t frame = 0; frame < cPlayerRoadContext::kPeriod && mContext->Phase() == phase; ++frame) {
            SetFrameCounter(FrameCounter() + 1);
            mContext->Update(player);
        }
        ASSERT_NE(mContext->Phase(), phase);
    }

    void List(uint32_t mode, AINodeRef a, AINodeRef b, int32_t length, int16_t entry = 0,
              int16_t exit = kFixedOne) {
        sRoadLinkList& list = mContext->List(mode);
        list.entries[list.count++] = {a, b, length, entry, exit};
    }

    static sRoadQuery Query(uint32_t mode) {
        sRoadQuery query;
        InitRoadQuery(query, mode);
        return query;
    }

    cTestResourcePackage mPackage{{tBytes(16, 0)}};
    std::optional<cPlayerRoadContext> mContext;
};

// --- the query record ---

TEST_F(RoadQueryTest, InitialisedQueriesDifferByNetwork) {
    const sAINode plain{};
    sAINode restricted{};
    restricted.flags = kRestricted;
    const struct {
        uint32_t mode;
        int32_t minimumDistance;
        bool allowsRestricted;
    } cases[] = {{0, U(69), false}, {1, U(60), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const sRoadQuery query = Query(c.mode);
        EXPECT_EQ(query.minimumDistance, c.minimumDistance);
        EXPECT_EQ(query.heightFilter, 0);
        EXPECT_EQ(query.playerIndex, sRoadQuery::kNoPlayer);
        EXPECT_EQ(query.offScreen | query.loadedSector | query.zones, 0);
        EXPECT_EQ(query.placementMode, 0);
        EXPECT_TRUE(NodePairPassesQuery(query, plain, plain));
        // Either end being restricted counts.
        EXPECT_EQ(NodePairPassesQuery(query, restricted, plain), c.allowsRestricted);
        EXPECT_EQ(NodePairPassesQuery(query, plain, restricted), c.allowsRestricted);
    }
}

TEST_F(RoadQueryTest, HeightFiltersSplitWaterAtMinusFive) {
    const struct {
        int8_t z;
        int32_t filter;
        bool passes;
    } cases[] = {
        {-5, 1, true}, {-5, 2, false}, {-4, 1, false}, {-4, 2, true}, {-5, 0, true}, {-4, 0, true},
        // Any filter other than 0 and 1 asks for land.
        {-4, 7, true}, {-5, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << int{c.z} << " filter " << c.filter);
        sRoadQuery query = Query(1);
        query.heightFilter = c.filter;
        sAINode x{};
        x.z = c.z;
        // Only the first node's height counts.
        sAINode other{};
        other.z = c.z == -5 ? -4 : -5;
        EXPECT_EQ(NodePairPassesQuery(query, x, other), c.passes);
    }
}

// --- the nearest link ---

TEST_F(RoadQueryTest, APositionOnANodeProjectsToItsEndButNotIntoTheList) {
    LoadNetwork({At(0, 0, {1}), At(20, 0, {0})});
    const sRoadQuery query = Query(1);
    sNearestLink nearest;
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, {0, 0, 0}, nearest, nullptr, nullptr, query, false));
    EXPECT_EQ(nearest.a, Static(0));
    EXPECT_EQ(nearest.b, Static(1));
    EXPECT_EQ(nearest.fraction, 0);
    EXPECT_EQ(nearest.distance, 0);

    // The list needs the position strictly inside the link.
    List(1, Static(0), Static(1), U(20));
    sNearestLink listed;
    EXPECT_FALSE(FindNearestLinkInList(*mContext, {0, 0, 0}, listed, U(25), query));
    EXPECT_FALSE(FindNearestLinkInList(*mContext, {U(20), 0, 0}, listed, U(25), query));
    ASSERT_TRUE(FindNearestLinkInList(*mContext, {U(5), U(3), 0}, listed, U(25), query));
    EXPECT_EQ(listed.fraction, 1024);
    EXPECT_EQ(listed.point.x, U(5));
    EXPECT_EQ(listed.point.y, 0);
    // The ped list is another list: empty.
    EXPECT_FALSE(FindNearestLinkInList(*mContext, {U(5), U(3), 0}, listed, U(25), Query(0)));
}

TEST_F(RoadQueryTest, NearestNodeKeepsToDirectionDistanceBoxAndFilters) {
    // Node 0 -> 1 runs north 10 units east of the origin; 2 -> 3 runs south
    // 20 units west; 4 -> 5 is restricted, 5 units north; 6 -> 7 lies 350
    // units out; 8 -> 9 is switched off at 8.
    LoadNetwork({At(10, -50, {1}), At(10, 50, {}), At(-20, 50, {3}), At(-20, -50, {}),
                 At(-50, 5, {5}, kRestricted), At(50, 5, {}), At(350, -10, {7}), At(350, 10, {}),
                 At(-50, 1, {9}, kSwitchedOff), At(50, 1, {})});
    const sShortVector south{0, -4096, 0};
    const int32_t beyond15 = U(15);
    const struct {
        const char* name;
        uint32_t mode;
        const sShortVector* direction;
        const int32_t* minimum;
        bool wide;
        uint32_t a;
        int32_t distance;
    } cases[] = {
        {"nearest, restricted allowed", 1, nullptr, nullptr, false, 4, U(5)},
        {"only links leading south", 1, &south, nullptr, false, 2, U(20)},
        {"only links beyond 15", 1, nullptr, &beyond15, false, 2, U(20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sRoadQuery query = Query(c.mode);
        sNearestLink nearest;
        ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, {0, 0, 0}, nearest, c.direction, c.minimum, query, c.wide));
        EXPECT_EQ(nearest.a, Static(c.a));
        EXPECT_EQ(nearest.distance, c.distance);
    }

    // Refusing restricted nodes leaves the link 10 units east.
    sRoadQuery query = Query(1);
    query.allowRestricted = 0;
    sNearestLink nearest;
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, {0, 0, 0}, nearest, nullptr, nullptr, query, false));
    EXPECT_EQ(nearest.a, Static(0));
    EXPECT_EQ(nearest.fraction, 2048);

    // 350 units out only the wide box reaches.
    const sFixedVector far{U(700), 0, 0};
    EXPECT_FALSE(FindNearestNode(StaticAINodes(), nullptr, far, nearest, nullptr, nullptr, Query(1), false));
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, far, nearest, nullptr, nullptr, Query(1), true));
    EXPECT_EQ(nearest.a, Static(6));
    EXPECT_EQ(nearest.distance, U(350));
}

TEST_F(RoadQueryTest, PedSearchesScanTheSectorsRegisteredNodes) {
    // Nodes 0-1 are vehicle nodes; 2 -> 3 (ped) runs 2 units north of the
    // point but is not registered with its sector; 4 -> 5 runs 8 north and is.
    LoadNetwork({At(-10, 0, {1}), At(10, 0, {}), At(-10, 12, {3}), At(10, 12, {}), At(-10, 18, {5}),
                 At(10, 18, {})},
                2);
    LoadSectors({{kHome, Registering({4})}});
    const sFixedVector point{U(5), U(10), 0};
    sNearestLink nearest;
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, point, nearest, nullptr, nullptr, Query(0), false));
    EXPECT_EQ(nearest.a, Static(4));
    // The wide search scans every ped node.
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, point, nearest, nullptr, nullptr, Query(0), true));
    EXPECT_EQ(nearest.a, Static(2));
    // Other modes scan every ped node too; mode 1 the vehicle nodes.
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, point, nearest, nullptr, nullptr, Query(5), false));
    EXPECT_EQ(nearest.a, Static(2));
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), nullptr, point, nearest, nullptr, nullptr, Query(1), false));
    EXPECT_EQ(nearest.a, Static(0));

    // A listed ped link within 25 units answers first.
    List(0, Static(0), Static(1), U(20));
    ASSERT_TRUE(FindNearestNode(StaticAINodes(), &*mContext, point, nearest, nullptr, nullptr, Query(0), false));
    EXPECT_EQ(nearest.a, Static(0));
    EXPECT_EQ(nearest.point.y, 0);
    EXPECT_EQ(nearest.distance, U(10));
}

TEST_F(RoadQueryTest, RoadPositionGivesTheLinksFrame) {
    LoadNetwork({At(0, 0, {1}, sAINode::kFlagTwoLanes), At(0, 40, {0}, sAINode::kFlagTwoLanes)});
    sRoadPosition road;
    ASSERT_TRUE(FindNearestRoadPosition(StaticAINodes(), nullptr, {U(3), U(10), 0}, road, Query(1)));
    EXPECT_EQ(road.point.x, 0);
    EXPECT_NEAR(road.point.y, U(10), 8);
    EXPECT_EQ(road.direction.x, 0);
    EXPECT_EQ(road.direction.y, kFixedOne);
    EXPECT_EQ(road.side.x, -kFixedOne);
    EXPECT_EQ(road.side.y, 0);
    EXPECT_EQ(road.lanes, 2);
    EXPECT_EQ(road.width, 2 * 5);  // two lanes of 2.5 units each way
    EXPECT_TRUE(road.notMarked);
}

TEST_F(RoadQueryTest, ListSearchRadiusReachesFarListedLinks) {
    LoadNetwork({At(-10, 900, {1}), At(10, 900, {})});
    List(1, Static(0), Static(1), U(20));
    sNearestLink listed;
    EXPECT_FALSE(FindNearestLinkInList(*mContext, {0, 0, 0}, listed, U(25), Query(1)));
    ASSERT_TRUE(FindNearestLinkInList(*mContext, {0, 0, 0}, listed, 4096000, Query(1)));
    EXPECT_EQ(listed.point.y, U(900));
    EXPECT_EQ(listed.fraction, 2048);
}

// --- spawn points ---

TEST_F(RoadQueryTest, SpawnPointsLieWhereListedLinksCrossTheCircle) {
    // Inside the 60-unit circle, outside it, and one crossing it at x = 60.
    LoadNetwork({At(-20, 0, {1}), At(20, 0, {}), At(-20, 100, {3}), At(20, 100, {}), At(40, 0, {5}), At(90, 0, {})});
    List(1, Static(0), Static(1), U(40));
    List(1, Static(2), Static(3), U(40));
    sSpawnPoint spawn;
    const sRoadQuery query = Query(1);
    EXPECT_FALSE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));

    List(1, Static(4), Static(5), U(50));
    ASSERT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));
    EXPECT_EQ(spawn.a, Static(4));
    // The circle clip works in 1/128 units.
    EXPECT_NEAR(spawn.position.x, U(60), 128);
    EXPECT_EQ(spawn.position.y, 0);
    // The cursor stays after the link used.
    EXPECT_EQ(mContext->List(1).cursor, 2);

    // Placement near an entity leaves the cursor where it was.
    cTestEntity entity;
    entity.SetPosition({U(60), U(30), 0});
    sRoadQuery near = query;
    near.placementMode = sRoadQuery::kPlaceNearEntity;
    near.entity = &entity;
    mContext->List(1).cursor = 1;
    ASSERT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, near));
    EXPECT_EQ(spawn.a, Static(4));
    EXPECT_EQ(mContext->List(1).cursor, 1);
}

TEST_F(RoadQueryTest, ACrossingAVehicleStillStandsOnIsNoSpawnPointInAnyPlacement) {
    // The one crossing, at x = 60, is taken by a vehicle made there before.
    LoadNetwork({At(40, 0, {1}), At(90, 0, {})});
    List(1, Static(0), Static(1), U(50));
    SectorGrid().MarkWindow(WorldToSector(U(60), 0), 1);
    SectorGrid().StreamStep(false);
    cTestEntity player;
    player.SetPosition({U(60), U(30), 0});
    sRoadQuery plain = Query(1);
    sRoadQuery near = plain;
    near.placementMode = sRoadQuery::kPlaceNearEntity;
    near.entity = &player;
    sSpawnPoint spawn;
    for (const sRoadQuery& query : {plain, near}) EXPECT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));

    cTestEntity standing(45, 4);
    standing.SetPosition({U(61), 0, 0});
    for (const sRoadQuery& query : {plain, near}) {
        SCOPED_TRACE(int{query.placementMode});
        EXPECT_FALSE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));
    }
    // Two and a half units on, the crossing is clear again.
    standing.SetPosition({U(62.6), 0, 0});
    for (const sRoadQuery& query : {plain, near}) EXPECT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));
}

TEST_F(RoadQueryTest, SpawnPointsOnASideTakeCrossingsAheadOnLinksRunningThatWay) {
    // Round an entity at the origin facing +y, 60 units out: link 0 -> 1
    // runs north at x = 40, link 2 -> 3 south at x = -40, and 4 -> 5 south
    // at x = 40 but crosses behind the entity.
    LoadNetwork({At(40, 30, {1}), At(40, 80, {}), At(-40, 80, {3}), At(-40, 30, {}), At(40, -30, {5}),
                 At(40, -80, {})});
    List(1, Static(0), Static(1), U(50));
    List(1, Static(2), Static(3), U(50));
    List(1, Static(4), Static(5), U(50));
    cTestEntity entity;
    const struct {
        uint8_t side;
        uint32_t a;
        int32_t x;
    } cases[] = {{0, 0, U(40)}, {1, 2, U(-40)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.side});
        sRoadQuery query = Query(1);
        query.placementMode = sRoadQuery::kPlaceNearEntityOnSide;
        query.entity = &entity;
        query.side = c.side;
        sSpawnPoint spawn;
        ASSERT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {0, 0, 0}, spawn, query));
        EXPECT_EQ(spawn.a, Static(c.a));
        EXPECT_EQ(spawn.position.x, c.x);
        EXPECT_NEAR(spawn.position.y, 183162, 256);  // sqrt(60^2 - 40^2) = 44.72
    }
}

// --- the context's lists ---

TEST_F(RoadQueryTest, AFullListTakesOnlyAWeightierLink) {
    sRoadLinkList list;
    // Links from (-25, 0) to (25, 0) lie wholly inside the circle: 50 units.
    sAINode from{};
    from.x = -25 * 8;
    sAINode to = from;
    to.x = 25 * 8;
    for (uint32_t i = 0; i < sRoadLinkList::kCapacity; ++i) {
        ASSERT_TRUE(cPlayerRoadContext::EnterLink(list, Static(i), Static(i + 100), from, to, {0, 0, 0}));
    }
    ASSERT_EQ(list.count, sRoadLinkList::kCapacity);
    EXPECT_EQ(list.entries[0].Weight(), U(50));

    // 40 units inside: lighter than every listed link, not entered.
    sAINode shortEnd = from;
    shortEnd.x = 15 * 8;
    EXPECT_TRUE(cPlayerRoadContext::EnterLink(list, Static(500), Static(501), from, shortEnd, {0, 0, 0}));
    EXPECT_FALSE(list.Contains(Static(500), Static(501)));
    // 60 units inside: replaces the first of the lightest.
    sAINode longEnd = from;
    longEnd.x = 35 * 8;
    EXPECT_TRUE(cPlayerRoadContext::EnterLink(list, Static(600), Static(601), from, longEnd, {0, 0, 0}));
    EXPECT_EQ(list.entries[0].a, Static(600));
    EXPECT_EQ(list.count, sRoadLinkList::kCapacity);
    // A link outside the circle is not entered at all.
    sAINode farA = from;
    farA.y = 200 * 8;
    sAINode farB = to;
    farB.y = 200 * 8;
    EXPECT_FALSE(cPlayerRoadContext::EnterLink(list, Static(700), Static(701), farA, farB, {0, 0, 0}));
}

TEST_F(RoadQueryTest, PassesAlternateBetweenSectorAndNetworkLinks) {
    // ai.bin: vehicle nodes 0 <-> 1 and ped nodes 2 <-> 3, 4 -> 5 switched
    // off at 5; all registered with the home sector, whose own nodes are
    // 0 <-> 1 as well.
    LoadNetwork({At(0, 0, {1}), At(30, 0, {0}), At(0, 10, {3}), At(30, 10, {2}), At(0, 20, {5}),
                 At(30, 20, {}, kSwitchedOff)},
                2);
    node_block_bytes::sBlock home = Registering({0, 1, 2, 3, 4, 5});
    home.nodes = {SectorNode(0, 1, 5, 40), SectorNode(1, 1, 45, 40)};
    home.links = {1, 0};
    LoadSectors({{kHome, home}});
    cTestEntity player;
    player.SetPosition({U(10), U(10), 0});

    // Phase 0: the sector's own link, once for its two directions.
    RunPass(player);
    const sRoadLinkList& vehicles = mContext->List(1);
    const sRoadLinkList& peds = mContext->List(0);
    ASSERT_EQ(vehicles.count, 1);
    EXPECT_EQ(vehicles.entries[0].a, MakeSectorNodeRef(kHomeNumber, 0));
    EXPECT_EQ(vehicles.entries[0].length, U(40));
    EXPECT_EQ(peds.count, 0);

    // Phase 1: the network's links by network, each pair once, the
    // switched-off end left out.
    RunPass(player);
    ASSERT_EQ(vehicles.count, 2);
    EXPECT_EQ(vehicles.entries[1].a, Static(0));
    EXPECT_EQ(vehicles.entries[1].b, Static(1));
    ASSERT_EQ(peds.count, 1);
    EXPECT_EQ(peds.entries[0].a, Static(2));

    // Between passes, vehicle links whose sector stops spawning go.
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchSpawning, kHome, kHome);
    SetFrameCounter(FrameCounter() + 1);
    mContext->Update(player);
    ASSERT_EQ(vehicles.count, 1);
    EXPECT_EQ(vehicles.entries[0].a, Static(0));
    EXPECT_EQ(peds.count, 1);

    // A reset empties both lists and starts again at phase 0.
    mContext->Reset();
    EXPECT_EQ(vehicles.count + peds.count, 0);
    EXPECT_EQ(mContext->Phase(), 0);
}

TEST_F(RoadQueryTest, TheNetworksWaterLinksOutlastTheSectorPass) {
    // ai.bin: the land vehicle nodes 0 <-> 1 and the water nodes 2 <-> 3
    // (4 units down, crossing the boats' 60-unit spawn circle), registered
    // with the home sector, whose own block holds the road 0 <-> 1 again
    // but no water.
    constexpr int8_t kHarbourFloor = -8;
    LoadNetwork({At(0, 0, {1}), At(30, 0, {0}), At(0, 30, {3}, 0, kHarbourFloor), At(90, 30, {2}, 0, kHarbourFloor)});
    node_block_bytes::sBlock home = Registering({0, 1, 2, 3});
    home.nodes = {SectorNode(0, 1, 5, 40), SectorNode(1, 1, 45, 40)};
    home.links = {1, 0};
    LoadSectors({{kHome, home}});
    cTestEntity player;
    player.SetPosition({U(10), U(10), 0});
    const sRoadLinkList& vehicles = mContext->List(1);
    const auto listed = [&vehicles](AINodeRef a) {
        int32_t times = 0;
        for (uint32_t i = 0; i < vehicles.count; ++i) times += vehicles.entries[i].a == a ? 1 : 0;
        return times;
    };
    sRoadQuery water = Query(1);
    water.heightFilter = sRoadQuery::kWaterOnly;
    sSpawnPoint spawn;

    // Every later sector pass keeps the water link (and only it) of the
    // network pass before; every network pass lists it anew, once. A boat's
    // spawn search finds it whichever pass ran last.
    RunPass(player);
    EXPECT_EQ(vehicles.count, 1) << "the sector's road";
    for (int32_t cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        RunPass(player);
        ASSERT_EQ(vehicles.count, 3);
        EXPECT_EQ(listed(Static(0)), 1);
        EXPECT_EQ(listed(Static(2)), 1);
        EXPECT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {U(10), U(10), 0}, spawn, water));
        EXPECT_EQ(spawn.a, Static(2));

        RunPass(player);
        ASSERT_EQ(vehicles.count, 2);
        EXPECT_EQ(listed(MakeSectorNodeRef(kHomeNumber, 0)), 1);
        EXPECT_EQ(listed(Static(0)), 0) << "the network's road goes with the sector pass";
        EXPECT_EQ(listed(Static(2)), 1);
        EXPECT_TRUE(FindSpawnPointOnLinks(*mContext, U(1), {U(10), U(10), 0}, spawn, water));
        EXPECT_EQ(spawn.a, Static(2));
    }

    // Far from the water the next network pass drops it.
    player.SetPosition({U(10), U(-200), 0});
    RunPass(player);
    EXPECT_EQ(listed(Static(2)), 0);
}

TEST_F(RoadQueryTest, ANetworkPassOverMoreThan256NodesEnds) {
    // 300 unlinked ped nodes over three sectors; the first also registers
    // the crossing pair 300 <-> 301, the last ends with the pair 302 <->
    // 303 after its nodes. The node set fills at 256 and the pass stops
    // there: the first pair is listed, the last never reached.
    std::vector<ai_file_bytes::sNode> nodes;
    for (int32_t i = 0; i < 300; ++i) nodes.push_back(At(i % 40, i / 40, {}));
    nodes.push_back(At(0, 45, {301}));
    nodes.push_back(At(30, 45, {300}));
    nodes.push_back(At(0, -45, {303}));
    nodes.push_back(At(30, -45, {302}));
    LoadNetwork(nodes, 0);
    std::vector<std::pair<sSectorCell, node_block_bytes::sBlock>> sectors;
    for (uint8_t s = 0; s < 3; ++s) {
        const sSectorCell cell{kHome.row, static_cast<uint8_t>(kHome.column + s)};
        std::vector<uint16_t> indices;
        if (s == 0) indices = {300, 301};
        for (uint16_t i = 0; i < 100; ++i) indices.push_back(static_cast<uint16_t>(s * 100 + i));
        if (s == 2) indices.insert(indices.end(), {302, 303});
        sectors.emplace_back(cell, Registering(indices, static_cast<uint16_t>(cell.column + 140 * cell.row)));
    }
    LoadSectors(sectors);
    cTestEntity player;
    player.SetPosition({U(10), U(10), 0});
    RunPass(player);  // the sectors' own nodes
    RunPass(player);  // the network's
    const sRoadLinkList& peds = mContext->List(0);
    ASSERT_EQ(peds.count, 1);
    EXPECT_EQ(peds.entries[0].a, Static(300));
}

}  // namespace
