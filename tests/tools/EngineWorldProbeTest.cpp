// The fixed-place check through the engine's own world queries, over the
// world files the builder writes for a small harbour: two water basins east
// of a quay road, a warehouse and a park west of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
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
    "walk 4 -100 0 a doorstep on the quay pavement\n"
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
    EXPECT_EQ(result.report.size(), 14u) << Lines(result.report);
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
                                           "  - 90 -120 0\n"
                                           "walk -90 120 0 a doorstep in the park\n");
    ASSERT_EQ(result.mismatches.size(), 6u) << Lines(result.mismatches);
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
    EXPECT_EQ(result.mismatches[5],
              "line 8: misplaced / a doorstep in the park (-90, 120, 0): needs a ped link within 5.00, "
              "found ground at 0.25, off the footways");
}

}  // namespace

// A world of open land round a district east of it: a harbour basin in
// the west with an inlet running east from it (x -15..-6.25, y
// -13.75..-6.25), whose end a landing stage a unit above the water fills
// (x -11.25..-6.25), and from its north side a slipway up to the land
// (crossing a sector's edge); a paved yard north of the basin beside a
// road; a workbench on the grass.
constexpr const char* kShorePlan =
    "world -300 -240 300 240\n"
    "land -280 -220 280 220\n"
    "water -280 -50 -15 50\n"
    "water -15 -13.75 -6.25 -6.25\n"
    "water -11.25 -6.25 -6.25 8.75\n"
    "floor -11.25 -13.75 -6.25 -6.25 -6.5\n"
    "floor -11.25 -6.25 -6.25 8.75 -6.5 up=n to=0.25\n"
    "land -100 100 -80 120 paved\n"
    "road yard-road ew 125 -200 -20 lanes=1 lane=3.5 pavement=3\n"
    "district 60 -120 120 120\n"
    "street a ns 60 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 park trees=0\n"
    "block 1 0 park trees=0\n"
    "start 60 30\n"
    "cargen 56.25 60 0 6 chance=0 parked\n"
    "cargen world -90 110 90 6 chance=0 parked\n"
    "cargen world -90 106 90 8 chance=0 parked\n"
    "bench world -60 150 s work\n";

TEST_F(WorldCheckTest, ASwimmerClimbsOutOnTheLandingAndWalksUpItsSlipway) {
    const std::string slipway = "floor -11.25 -6.25 -6.25 8.75 -6.5 up=n to=0.25\n";
    const struct {
        const char* name;
        std::string plan;
        const char* fault;  // empty: it holds
    } cases[] = {
        {"the landing and its slipway", kShorePlan, ""},
        {"a landing without a way up", Replaced(kShorePlan, slipway, ""),
         "needs a swimmer's exit, found a landing at -6.50, no walk up from it to ground at 0.00 within 40.00"},
        {"a slipway that ends a unit below the quay", Replaced(kShorePlan, "to=0.25", "to=-0.75"),
         "no walk up from it"},
        {"the quay wall alone", Replaced(Replaced(kShorePlan, "floor -11.25 -13.75 -6.25 -6.25 -6.5\n", ""), slipway, ""),
         "needs a swimmer's exit, found water, but nothing within a swimmer's reach to climb out on within 5.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sBuiltWorld built;
        std::string error;
        ASSERT_TRUE(BuildWorldFromPlan(c.plan, built, error)) << error;
        const sWorldCheckResult result = Check(built,
                                               "== shore\n"
                                               "swimexit -8.75 -10 -6.5 the shore marker\n"
                                               "edge -8.75 -10 -6.5 the water's edge\n");
        ASSERT_EQ(result.report.size(), 2u);
        if (*c.fault == '\0') {
            EXPECT_TRUE(result.mismatches.empty()) << Lines(result.report);
        } else {
            ASSERT_EQ(result.mismatches.size(), 1u) << Lines(result.report);
            EXPECT_NE(result.mismatches[0].find(c.fault), std::string::npos) << result.mismatches[0];
        }
    }
}

// A landing 5 up on the open land south of the yard, its slipway rising
// to it from the east.
TEST_F(WorldCheckTest, ALandingAWalkerMustReachHasAWayUpFromTheGround) {
    const std::string landing = "floor -60 60 -50 66 5\n";
    const std::string slipway = "floor -50 60 -34 66 0.5 up=w to=5\n";
    const struct {
        const char* name;
        std::string plan;
        const char* fault;  // empty: it holds
    } cases[] = {
        {"the landing and its slipway", std::string(kShorePlan) + landing + slipway, ""},
        {"a landing without a way up", std::string(kShorePlan) + landing,
         "needs a way up to a floor at 5.00, found no walk up to it from ground at 0.00 within 40.00"},
        {"a slipway that ends a unit below the landing", std::string(kShorePlan) + landing +
                                                             Replaced(slipway, "to=5", "to=4"),
         "no walk up to it"},
        {"no landing at all", kShorePlan, "needs ground at 5.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sBuiltWorld built;
        std::string error;
        ASSERT_TRUE(BuildWorldFromPlan(c.plan, built, error)) << error;
        const sWorldCheckResult result = Check(built, "== landing\nlanding -55 63 5 the contact on the landing\n");
        ASSERT_EQ(result.report.size(), 1u);
        if (*c.fault == '\0') {
            EXPECT_TRUE(result.mismatches.empty()) << Lines(result.report);
        } else {
            ASSERT_EQ(result.mismatches.size(), 1u) << Lines(result.report);
            EXPECT_NE(result.mismatches[0].find(c.fault), std::string::npos) << result.mismatches[0];
        }
    }
}

// A building of its own on the open land north of the yard road: drawn,
// collided with as a solid up to its roof and stood on there; the ground
// before its door stays open.
TEST_F(WorldCheckTest, ABuildingOutOfTheDistrictsIsASolidWithARoof) {
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(std::string(kShorePlan) + "building -60 160 -40 180 12/stucco\n", built, error))
        << error;
    const sWorldCheckResult result = Check(built,
                                           "== the lone building\n"
                                           "ground -50 158 0 before its door\n"
                                           "floor -50 170 12.25 on its roof\n"
                                           "ground -50 170 0 inside it\n");
    ASSERT_EQ(result.report.size(), 3u);
    ASSERT_EQ(result.mismatches.size(), 1u) << Lines(result.report);
    EXPECT_NE(result.mismatches[0].find("inside it (-50, 170, 0): needs ground at 0.00, found"), std::string::npos)
        << result.mismatches[0];
}

TEST_F(WorldCheckTest, PropsAndParkedCarsAreReadFromTheSectorsPlacements) {
    sBuiltWorld built;
    std::string error;
    ASSERT_TRUE(BuildWorldFromPlan(kShorePlan, built, error)) << error;
    const sWorldCheckResult result = Check(built,
                                           "== placed\n"
                                           "prop -58 150 0 by the workbench\n"
                                           "prop -50 150 0 away from it\n"
                                           "cargen 118 -58 0 6 the truck at the kerb\n"
                                           "cargen -90 110 0 6 the truck on the yard\n"
                                           "cargen -90 106 0 8 the ambulance on the yard\n"
                                           "cargen 118 -58 0 8 no ambulance at the kerb\n");
    ASSERT_EQ(result.report.size(), 6u);
    EXPECT_EQ(result.mismatches,
              (std::vector<std::string>{
                  "line 3: placed / away from it (-50, 150, 0): needs a placed prop within 5.00, found ground at "
                  "0.25, no prop within 5.00",
                  "line 7: placed / no ambulance at the kerb (118, -58, 0): needs a parked model-8 car generator "
                  "within 6.00 across, found none",
              }))
        << Lines(result.report);
}

namespace {

// A fence on the open land north of the yard road: a walker steered
// straight at it stops against it and stays on his side, while one
// steered the same way past its end walks on; the check finds a solid in
// it and ground either side.
class FenceWalkTest : public WorldCheckTest {
protected:
    static constexpr double kFenceSouth = 170;
    static constexpr double kFenceEnd = -110;
    static constexpr double kGoal = 185;

    class cWalker final : public cPed {
    public:
        cWalker() : cPed(0, 0) {}
        void Render(const cBaseCam&) override {}
        // Every frame runs the full ground step, as the player's does.
        bool ShouldRunHeavyUpdate() const override { return true; }
        // The player's type: his step takes the player's passes and pushes
        // him out of whatever he leans on.
        int32_t GetTypeId() const override { return 54; }
    };

    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }
    static double Units(int32_t fixed) { return fixed / static_cast<double>(kFixedOne); }

    void SetUp() override {
        WorldCheckTest::SetUp();
        std::string error;
        ASSERT_TRUE(BuildWorldFromPlan(std::string(kShorePlan) + "fence -150 170 -110 170.25 2.5\n", mBuilt, error))
            << error;
    }

    // Walks north from (x, 160) at his own pace for the frames a walk to
    // the goal takes him twice over; where he ends.
    void WalkNorth(double x, double& endY, double& highestY) {
        InstallWorld(mBuilt);
        for (double y = 150; y <= 200; y += 50) {
            for (double sx = -150; sx <= -50; sx += 50) {
                const sSectorCell cell = WorldToSector(Fixed(sx), Fixed(y));
                ASSERT_TRUE(SectorGrid().LoadSectorNow(cell.column, cell.row).loaded) << sx << ", " << y;
            }
        }
        cWalker ped;
        ped.SetPosition({Fixed(x), Fixed(160), Fixed(cCityPlan::kKerbHeight)});
        ped.SetSpeedIndex(1);
        highestY = 0;
        for (int32_t frame = 0; frame < 30 * 40; ++frame) {
            ped.SetHeading(0);
            if (ped.IsOnGround()) {
                const sProcessContext context(sProcessContext::kTopSpeedIndex);
                const int64_t speed = ped.GetMoveSpeed(context);
                const sShortVector forward = ped.GetForward();
                ped.SetVelocity({static_cast<int32_t>(forward.x * speed / kFixedOne),
                                 static_cast<int32_t>(forward.y * speed / kFixedOne), ped.GetVelocity().z});
            }
            ped.Integrate(kFixedOne);
            highestY = std::max(highestY, Units(ped.GetMatrix().t.y));
            if (Units(ped.GetMatrix().t.y) >= kGoal) break;
        }
        endY = Units(ped.GetMatrix().t.y);
        EXPECT_NEAR(Units(ped.GetMatrix().t.x), x, 0.5) << "he keeps to his line";
    }

    sBuiltWorld mBuilt;
};

TEST_F(FenceWalkTest, AWalkerStopsAgainstTheFenceAndWalksOnPastItsEnd) {
    double endY = 0, highestY = 0;
    WalkNorth(-130, endY, highestY);
    EXPECT_LT(highestY, kFenceSouth) << "never on or over the fence";
    EXPECT_GT(endY, kFenceSouth - 2) << "walked up to it";

    WalkNorth(kFenceEnd + 5, endY, highestY);
    EXPECT_GE(endY, kGoal) << "past the fence's end the way is open";
}

TEST_F(FenceWalkTest, TheCheckFindsTheFenceSolidAndGroundEitherSide) {
    const sWorldCheckResult result = Check(mBuilt,
                                           "== the fence\n"
                                           "ground -130 169 0 south of it\n"
                                           "ground -130 170.125 0 in it\n"
                                           "ground -130 171 0 north of it\n");
    ASSERT_EQ(result.report.size(), 3u);
    ASSERT_EQ(result.mismatches.size(), 1u) << Lines(result.report);
    EXPECT_NE(result.mismatches[0].find("in it (-130, 170.125, 0): needs ground at 0.00, found the inside of a solid"),
              std::string::npos)
        << result.mismatches[0];
}

}  // namespace
