// The fixed-place check through the engine's own world queries, over the
// world files the builder writes for a small harbour: two water basins east
// of a quay road, a warehouse and a park west of it.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/WorldCheckFixture.h"

namespace {

// World x = plan x - 180, y = plan y - 240: the quay road runs north along
// x = 0, the cross road east along y = 0 up to it; the basins' centres lie
// at (90, -120) and (90, 120).
constexpr const char* kHarbourPlan =
    "district -180 -240 360 480\n"
    "street quay-road  ns 180              lanes=1 lane=3.5 pavement=3\n"
    "street cross-road ew 240 to quay-road lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 1x1\n"
    "    lots 10/brick\n"
    "block 1 0 water\n"
    "block 0 1 park trees=0\n"
    "block 1 1 water\n"
    "start 180 300\n";

constexpr const char* kHarbourList =
    "== harbour\n"
    "water 90 -120 0 south basin moored boat\n"
    "water 90 120 -7.5 north basin plunge\n"
    "edge 9 -120 -6 south basin quay edge\n"
    "route water south basin to north basin\n"
    "  - 90 -120 0\n"
    "  - 90 120 0\n"
    "== streets\n"
    "road 0 -120 0 quay road\n"
    "ground 4 -120 0 quay pavement\n"
    "ground -90 120 0 park lawn\n"
    "route road quay road north\n"
    "  - 0 -210 0\n"
    "  - 0 210 0\n"
    "nothing -90 -120 30 over the warehouse\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(WorldCheckTest, TheBuiltHarbourHoldsEveryEntry) {
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(kHarbourPlan, built, error)) << error;
    const sWorldCheckResult result = Check(built, kHarbourList);
    EXPECT_TRUE(result.mismatches.empty()) << Lines(result.mismatches) << "\n" << Lines(result.report);
    // Every point, route point and leg has its line.
    EXPECT_EQ(result.report.size(), 13u) << Lines(result.report);
}

TEST_F(WorldCheckTest, ABasinTurnedToLandFailsNamingItsPoints) {
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(Replaced(kHarbourPlan, "block 1 0 water", "block 1 0 park trees=0"), built, error))
        << error;
    const sWorldCheckResult result = Check(built, kHarbourList);
    ASSERT_FALSE(result.mismatches.empty());
    const std::string boat = "line 2: harbour / south basin moored boat (90, -120, 0): needs water, found ground";
    EXPECT_EQ(result.mismatches[0].rfind(boat, 0), 0u) << Lines(result.mismatches);
    // Only what needs the south basin fails: its boat, its edge, the course
    // from it.
    for (const std::string& line : result.mismatches) {
        EXPECT_NE(line.find("south basin"), std::string::npos) << line;
    }
    EXPECT_EQ(result.mismatches.size(), 4u) << Lines(result.mismatches);
}

// The cross road run on over the basins is a bridge: boats pass under it
// from basin to basin while cars and people stay on its deck; a land rect
// inside the district is a quay over the south basin.
TEST_F(WorldCheckTest, AStreetBetweenTheBasinsIsABridgeBoatsPassUnder) {
    const std::string plan = Replaced(Replaced(kHarbourPlan, "ew 240 to quay-road", "ew 240"),
                                      "start 180 300\n", "start 180 300\nland 150 -200 180 -150 paved\n");
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(plan, built, error)) << error;
    const sWorldCheckResult result = Check(built,
                                           "== bridge\n"
                                           "water 90 0 0 boats under the cross road's bridge\n"
                                           "road 90 0 0 the bridge's carriageway\n"
                                           "ground 90 5 0 the bridge's pavement\n"
                                           "route water under the bridge\n"
                                           "  - 90 -120 0\n"
                                           "  - 90 120 0\n"
                                           "ground 170 -180 0 the quay\n"
                                           "water 120 -180 0 beside the quay\n");
    EXPECT_TRUE(result.mismatches.empty()) << Lines(result.mismatches) << "\n" << Lines(result.report);
    EXPECT_EQ(result.report.size(), 8u) << Lines(result.report);
}

TEST_F(WorldCheckTest, APointInsideABuildingOrOffTheStreetsFails) {
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(kHarbourPlan, built, error)) << error;
    const sWorldCheckResult result = Check(built,
                                           "== misplaced\n"
                                           "ground -90 -120 0 inside the warehouse\n"
                                           "road -90 120 0 on the lawn\n"
                                           "ground 0 -120 2.5 a floor the plan never raised\n"
                                           "route road into the basin\n"
                                           "  - 0 -210 0\n"
                                           "  - 90 -120 0\n");
    ASSERT_EQ(result.mismatches.size(), 5u) << Lines(result.mismatches);
    EXPECT_NE(result.mismatches[0].find("inside the warehouse"), std::string::npos);
    EXPECT_EQ(result.mismatches[1],
              "line 3: misplaced / on the lawn (-90, 120, 0): needs a road, found ground at 0.25, off the roads");
    EXPECT_EQ(result.mismatches[2],
              "line 4: misplaced / a floor the plan never raised (0, -120, 2.5): needs ground at 2.50, "
              "found ground at 0.00");
    EXPECT_NE(result.mismatches[3].find("into the basin point 2 (90, -120, 0): needs a way"), std::string::npos);
    EXPECT_EQ(result.mismatches[4],
              "line 5: misplaced / into the basin leg 1 to 2: needs a path over road nodes, "
              "found no road node near point 2");
}

}  // namespace
