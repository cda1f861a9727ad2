// Spawn points on a node network loaded from "ai.bin" bytes: the point on
// the nearest link within 5 units with the link's heading, land links for
// vehicles and water links for boats, and nothing beyond 5 units.
#include "script/runtime/SpawnPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/peds/AINodes.h"
#include "engine/peds/RoadQuery.h"
#include "script/runtime/Location.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// An "ai.bin" node at whole units (x, y) and half units z.
ai_file_bytes::sNode At(int32_t x, int32_t y, std::vector<uint16_t> links, int8_t z = 0) {
    return {.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .z = z, .flags = 0,
            .links = std::move(links)};
}

class SpawnPointsTest : public cEntityWorldTest {
protected:
    void TearDown() override {
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }
    // A straight road along y = 0 from x -40 to 60 in links of 20 units,
    // and a water link along y = 40.
    static void LoadRoadAndWater() {
        const std::vector<ai_file_bytes::sNode> nodes = {
            At(-40, 0, {1}),    At(-20, 0, {0, 2}), At(0, 0, {1, 3}),      At(20, 0, {2, 4}),
            At(40, 0, {3, 5}),  At(60, 0, {4}),     At(0, 40, {7}, -8), At(20, 40, {6}, -8)};
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }
};

TEST_F(SpawnPointsTest, AVehicleSpawnsOnTheNearestLandLinkFacingAlongIt) {
    LoadRoadAndWater();
    sFixedVector out{};
    int32_t heading = 0;
    ASSERT_TRUE(FindVehicleSpawnPoint({U(5), U(3), U(2)}, 33, out, heading, 0, 0));
    EXPECT_NEAR(out.x, U(5), 64);
    EXPECT_NEAR(out.y, 0, U(2)) << "on the road's lanes";
    EXPECT_EQ(out.z, 0);
    // Along the link, from its second node towards its first: the spline's
    // own heading, whole degrees.
    const int32_t along = GetHeadingBetweenPoints({U(20), 0, 0}, {0, 0, 0});
    EXPECT_NEAR(heading, along, 1);
    EXPECT_NE(heading, 33);
}

TEST_F(SpawnPointsTest, BeyondFiveUnitsOrOnTheWrongKindOfLinkNothingIsFound) {
    LoadRoadAndWater();
    sFixedVector out{};
    int32_t heading = 0;
    const sFixedVector farOff{U(5), U(12), U(1)};
    EXPECT_FALSE(FindVehicleSpawnPoint(farOff, 15, out, heading, 0, 0));
    EXPECT_EQ(out.x, farOff.x);
    EXPECT_EQ(out.y, farOff.y);
    EXPECT_EQ(out.z, farOff.z);
    EXPECT_EQ(heading, 15);

    // Next to the water link a car finds no land link within 5 units, a
    // boat finds the water.
    const sFixedVector bySea{U(10), U(38), 0};
    EXPECT_FALSE(FindVehicleSpawnPoint(bySea, 0, out, heading, 0, 0));
    ASSERT_TRUE(FindBoatSpawnPoint(bySea, 0, out, heading, 0, 0));
    EXPECT_NEAR(out.x, U(10), 64);
    EXPECT_NEAR(out.y, U(40), U(2));
    // Next to the road a boat finds nothing.
    EXPECT_FALSE(FindBoatSpawnPoint({U(10), U(2), 0}, 0, out, heading, 0, 0));
}

TEST_F(SpawnPointsTest, NavAndNodePositionsKeepToTheirReach) {
    LoadRoadAndWater();
    // Distances are box distances (the larger of x and y): points nearer the
    // middle of a link than to its nodes.
    sFixedVector out{};
    EXPECT_TRUE(FindNavPositionNear({U(10), U(8), 0}, out, 0));
    EXPECT_EQ(out.x, U(10));
    EXPECT_EQ(out.y, 0) << "the road is within 1000 units";
    // Beyond the plain search's 300 units the nav search still reaches.
    FindNavPositionNear({U(10), U(-640), 0}, out, 0);
    EXPECT_EQ(out.y, 0) << "640 units is within 1000";
    EXPECT_GE(out.x, U(-40));
    EXPECT_LE(out.x, U(60));
    EXPECT_FALSE(FindNavPositionNear({U(10), U(-1100), 0}, out, 0));
    EXPECT_EQ(out.y, U(-1100)) << "1100 units is not";
    FindNodePositionNear({U(10), U(8), 0}, out, 0);
    EXPECT_EQ(out.y, U(8)) << "but not within 1";
    FindNodePositionNear({U(10), U(0.5), 0}, out, 0);
    EXPECT_EQ(out.x, U(10));
    EXPECT_EQ(out.y, 0);

    // The road search has no reach: 8 units off it still finds the road.
    int32_t heading = 0;
    ASSERT_TRUE(FindRoadPositionNear({U(10), U(8), 0}, 5, out, heading, 0, 0, sRoadQuery::kLandOnly));
    EXPECT_NEAR(out.x, U(10), 64);
    EXPECT_NEAR(out.y, 0, U(2));
    EXPECT_FALSE(FindVehicleSpawnPoint({U(10), U(8), 0}, 5, out, heading, 0, 0));
}

// Near a dead end the spawn point stays where it was found: a spline
// running into the dead end would carry a point past its straight stretch
// through the U-turn to the far side of the link. It faces away from the
// dead end instead.
TEST_F(SpawnPointsTest, NearADeadEndTheSpawnPointStaysOnTheLinkFacingAwayFromIt) {
    LoadRoadAndWater();
    const int32_t awayFromWest = GetHeadingBetweenPoints({U(-40), 0, 0}, {U(-20), 0, 0});
    const int32_t awayFromEast = GetHeadingBetweenPoints({U(60), 0, 0}, {U(40), 0, 0});
    const struct {
        double x;
        int32_t heading;
    } cases[] = {{-39.5, awayFromWest}, {-36.0, awayFromWest}, {-31.0, awayFromWest}, {-25.0, awayFromWest},
                 {59.5, awayFromEast},  {55.0, awayFromEast},  {45.0, awayFromEast}};
    for (const auto& c : cases) {
        for (const double y : {-1.0, 1.0}) {
            sFixedVector out{};
            int32_t heading = 0;
            ASSERT_TRUE(FindVehicleSpawnPoint({U(c.x), U(y), 0}, 7, out, heading, 0, 0)) << c.x;
            EXPECT_NEAR(out.x, U(c.x), U(0.1)) << c.x << ", " << y;
            EXPECT_NEAR(out.y, 0, U(2)) << c.x << ", " << y;
            EXPECT_NEAR(heading, c.heading, 1) << c.x << ", " << y;
        }
    }
}

}  // namespace

