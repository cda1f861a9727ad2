// The sample city's plan: what a plan says a point of the district is, and
// plans that do not hold together refused with the line at fault.

#include "tools/sampledata/CityPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tests/tools/OpenLandPlan.h"
#include "tools/sampledata/CityMapPicture.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/PakSources.h"

namespace {

// One block of 120 x 120: a north-south street at x = 60 crossing an
// east-west one at y = 40 that ends at the first; buildings west, a park
// north-east, a square south-east... and water on a second row.
constexpr const char* kPlan =
    "district -3420 -2400 120 240\n"
    "street ns-street ns 60 lanes=1 lane=3.5 pavement=3\n"
    "street ew-street ew 40 to ns-street lanes=2 lane=3.5 pavement=4\n"
    "street top ew 150 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 2x1 10/brick parking\n"
    "block 1 0 square trees=4 stalls=2\n"
    "block 0 1 buildings 1x2\n"
    "    lots 12/stone\n"
    "    lots 20/glass\n"
    "block 1 1 park trees=3\n"
    "block 0 2 water\n"
    "block 1 2 water\n"
    "start 65 100\n"
    "garage 0 1 0 e 51\n"
    "heli ns-street\n"
    "track 3 ns-street top ns-street top\n"
    "zone nav CENTRE 0 0 1 1\n";

cCityPlan Parse(const std::string& text) {
    cCityPlan plan;
    std::string error;
    EXPECT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    return plan;
}

// The text with the first of from in it replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A plan that does not hold together and the reason it is refused with.
struct sRefusal {
    const char* name;
    std::string text;
    const char* reason;
};

void ExpectEachRefused(std::span<const sRefusal> cases) {
    for (const sRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        cCityPlan parsed;
        std::string error;
        EXPECT_FALSE(ParseCityPlan(c.text, parsed, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(CityPlanTest, EachPointOfTheDistrictIsOneSurface) {
    const cCityPlan plan = Parse(kPlan);
    ASSERT_EQ(plan.BlockColumns(), 2);
    ASSERT_EQ(plan.BlockRows(), 3);
    const struct {
        double x, y;
        eSurface kind;
        double height;
    } points[] = {
        {59, 100, eSurface::kRoad, 0},           // the ns street's carriageway
        {30, 40, eSurface::kRoad, 0},            // the ew street's
        {60, 40, eSurface::kJunction, 0},        // where they cross
        {60, 32, eSurface::kCrossing, 0},        // beside the junction on the ns street
        {54, 40, eSurface::kCrossing, 0},        // and on the ew street
        {56.25, 100, eSurface::kKerb, 0.25},     // kerbstones along the carriageway
        {54.5, 100, eSurface::kPavement, 0.25},  // then the pavement
        {64, 40, eSurface::kPavement, 0.25},     // past the end of the ew street's road
        {10, 10, eSurface::kBuilding, 0.25},     // lot 0 of block 0 0
        {45, 10, eSurface::kParking, 0.25},      // lot 1
        {100, 20, eSurface::kSquare, 0.25},
        {80, 80, eSurface::kGrass, 0.25},
        {93, 80, eSurface::kPath, 0.25},         // the park's paths cross at its land's centre
        {100, 200, eSurface::kWater, cCityPlan::kSeabedHeight},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const sSurfaceAt at = plan.SurfaceAt(p.x, p.y);
        EXPECT_EQ(at.kind, p.kind);
        EXPECT_EQ(at.height, p.height);
    }
    // The ew street ends at the far edge of the ns street's carriageway.
    EXPECT_EQ(plan.Streets()[1].to, 63.5);
    // Lots split the land inside the pavements.
    const sCityBlock& block = plan.BlockAt(0, 1);
    ASSERT_EQ(block.lots.size(), 2u);
    EXPECT_EQ(block.lots[0].area.minY, 51);
    EXPECT_EQ(block.lots[1].area.maxY, 143.5);
    EXPECT_EQ(block.lots[1].height, 20);
    EXPECT_EQ(block.lots[1].style, eBuildingStyle::kGlass);
    EXPECT_EQ(block.lots[0].garageDoor, eFacing::kEast);

    // The breaks hold every edge a surface changes at.
    for (const double x : {56.5, 56.0, 63.5, 53.5, 66.5}) {
        EXPECT_TRUE(std::binary_search(plan.BreaksX().begin(), plan.BreaksX().end(), x)) << x;
    }
    // Lamps stand on pavements, clear of junctions; trees and stalls in
    // their blocks.
    const std::vector<sCityPoint> lamps = plan.Lamps();
    EXPECT_FALSE(lamps.empty());
    for (const sCityPoint& lamp : lamps) EXPECT_EQ(plan.SurfaceAt(lamp.x, lamp.y).kind, eSurface::kPavement);
    EXPECT_EQ(plan.Trees(plan.BlockAt(1, 1)).size(), 3u);
    for (const sCityPoint& tree : plan.Trees(plan.BlockAt(1, 1))) {
        EXPECT_EQ(plan.SurfaceAt(tree.x, tree.y).kind, eSurface::kGrass);
    }
    EXPECT_EQ(plan.Stalls(plan.BlockAt(1, 0)).size(), 2u);
    ASSERT_EQ(plan.Zones().size(), 1u);
    EXPECT_EQ(plan.Zones()[0].area.maxY, 150);
}

TEST(CityPlanTest, ABenchStandsOnAPavementTurnedTheWayItsLineGives) {
    cCityPlan plan;
    std::string error;
    ASSERT_TRUE(ParseCityPlan(std::string(kPlan) + "bench 54.5 100 e\nbench 54.5 110 s\n", plan, &error)) << error;
    ASSERT_EQ(plan.Benches().size(), 2u);
    EXPECT_EQ(plan.Benches()[0].x, 54.5);
    EXPECT_EQ(plan.Benches()[0].y, 100);
    EXPECT_EQ(plan.Benches()[0].degrees, 90);
    EXPECT_EQ(plan.Benches()[1].degrees, 180);
    EXPECT_EQ(plan.SurfaceAt(54.5, 100).kind, eSurface::kPavement);
}

TEST(CityPlanTest, APlanThatDoesNotHoldTogetherIsRefusedWithTheLineAtFault) {
    const std::string plan = kPlan;
    const auto replace = [&](const std::string& from, const std::string& to) { return Replaced(plan, from, to); };
    const sRefusal cases[] = {
        {"no district first", "street a ns 60 lanes=1 lane=3.5 pavement=3\n", "line 1: the first line must be world <x0> <y0> <x1> <y1> or district"},
        {"district off the blocks", replace("-3420 -2400 120 240", "-3400 -2400 120 240"), "line 1: the district's corner"},
        {"unknown line", plan + "bridge 1 2\n", "line 18: unknown line \"bridge\""},
        {"bad street option", replace("lanes=2 lane=3.5", "lanes=9 lane=3.5"), "line 3: bad street option \"lanes=9\""},
        {"oneway across the street", replace("ns 60 lanes=1", "ns 60 oneway=east lanes=1"),
         "line 2: bad street option \"oneway=east\" (a north-south street runs north or south)"},
        {"street off a quarter", replace("ns 60 lanes", "ns 60.1 lanes"), "line 2: \"60.1\" is not a centre line"},
        {"street given twice", replace("street top", "street ns-street"), "line 4: street \"ns-street\" given twice"},
        {"unknown end street", replace("to ns-street", "to high-street"), "line 3: street \"high-street\" is not given"},
        {"parallel overlap", replace("top ew 150", "top ew 45"), "line 4: the street overlaps \"ew-street\""},
        {"pavement off the district", replace("top ew 150", "top ew 238"), "line 4: the street's pavements leave"},
        {"bad lot", replace("10/brick parking", "10/brick 12/marble"), "line 5: lot \"12/marble\""},
        {"bad lot on a lots line", replace("lots 20/glass", "lots 3/glass"), "line 9: lot \"3/glass\""},
        {"too few lots", replace("    lots 20/glass\n", ""), "line 8: 2 lots expected, 1 given"},
        {"stray lots line", replace("block 0 1 buildings", "lots 10/brick\nblock 0 1 buildings"),
         "line 7: a lots line must follow"},
        {"block twice", replace("block 1 1 park", "block 1 0 park"), "line 10: block 1 0 given twice"},
        {"block missing", replace("block 1 1 park trees=3\n", ""), "block 1 1 has no block line"},
        {"block off the grid", replace("block 1 2 water", "block 2 2 water"), "line 12: expected a block column 0..1"},
        {"start in a building", replace("start 65 100", "start 10 10"), "line 13: a start must lie on a road or a pavement"},
        {"no start", replace("start 65 100\n", ""), "the plan has no start line"},
        {"garage door onto the lot behind", replace("garage 0 1 0 e", "garage 0 1 0 n"),
         "line 14: the garage door does not open onto a pavement"},
        {"garage on parking", replace("garage 0 1 0 e", "garage 0 0 1 e"), "line 14: the lot has no building"},
        {"respawn at a garage", plan + "respawn hospital 0 1 0 e\n", "line 18: the lot has no building, or a garage"},
        {"respawn point twice", plan + "respawn hospital 0 1 1 e\nrespawn police 0 1 1 e\n",
         "line 19: the lot has no building, or a garage or respawn point already"},
        {"respawn of no kind", plan + "respawn clinic 0 1 1 e\n", "line 18: expected respawn hospital|police"},
        {"shop at a garage", plan + "shop 0 1 0 e\n", "line 18: the lot has no building, or a garage"},
        {"shop at a respawn point", plan + "respawn hospital 0 1 1 e\nshop 0 1 1 e\n",
         "line 19: the lot has no building, or a garage, respawn point or shop already"},
        {"shop door onto the lot in front", plan + "shop 0 1 1 s\n",
         "line 18: the shop door does not open onto a pavement"},
        {"shop without a facing", plan + "shop 0 1 1\n", "line 18: expected shop <column> <row>"},
        {"track streets apart", replace("ns-street top ns-street top", "top top top top"), "line 16: streets \"top\" and"},
        {"zone name too long", replace("CENTRE", "CITYCENTRE"), "line 17: a zone name has 1 to 7 characters"},
        {"zone backwards", replace("CENTRE 0 0 1 1", "CENTRE 1 1 0 0"), "line 17: the second block lies"},
        {"population on a nav zone", replace("CENTRE 0 0 1 1", "CENTRE 0 0 1 1 civilians=1"), "line 17: expected zone"},
        {"population past its rows", plan + "zone info WEST 0 0 0 1 vehicles=8\n", "line 18: \"vehicles=8\""},
        {"civilian row 2", plan + "zone info WEST 0 0 0 1 civilians=0/2\n", "line 18: \"civilians=0/2\""},
        {"unknown population key", plan + "zone info WEST 0 0 0 1 cops=3\n", "line 18: \"cops=3\""},
        {"effect in a building", plan + "effect steam 10 10\n", "line 18: an effect must stand on open ground"},
        {"effect in the water", plan + "effect fountain 20 220\n", "line 18: an effect must stand on open ground"},
        {"unknown effect", plan + "effect smoke 65 100\n", "line 18: expected effect steam|fountain"},
        {"effect off the district", plan + "effect steam 65 300\n", "line 18: expected effect steam|fountain"},
        {"bench in a building", plan + "bench 10 10 s\n", "line 18: a bench must stand on a pavement or a park path"},
        {"bench on the road", plan + "bench 59 100 s\n", "line 18: a bench must stand on a pavement or a park path"},
        {"bench without a facing", plan + "bench 54.5 100\n", "line 18: expected bench <x> <y> n|e|s|w"},
        {"bench off the district", plan + "bench 54.5 300 s\n", "line 18: expected bench <x> <y> n|e|s|w"},
        {"pickup in a building", plan + "pickup health 10 10\n", "line 18: a pickup must lie on open ground"},
        {"pickup of no kind", plan + "pickup 25 65 100\n", "line 18: expected pickup"},
        {"pickup of an unknown word", plan + "pickup money 65 100 hidden\n", "line 18: expected pickup"},
        {"lion numbered 0", plan + "pickup lion 65 100\n", "line 18: a lion's number (amount=) starts at 1"},
        {"pickup heading off the grid", plan + "pickup goods 65 100 heading=7\n", "line 18: a pickup's heading"},
        {"pickup amount too large", plan + "pickup money 65 100 amount=40000\n", "line 18: a pickup's amount"},
        {"car generator on the pavement", plan + "cargen 54.5 100 0 10\n", "line 18: a car generator stands at a kerb"},
        {"boat's generator above the water", plan + "cargen 20 220 0 10\n", "line 18: a car generator stands at a kerb"},
        {"car generator below the road", plan + "cargen 59 100 0 10 z=-6\n", "line 18: a car generator stands at a kerb"},
        {"car generator chance past 7", plan + "cargen 59 100 0 10 chance=8\n", "line 18: unknown car generator option"},
        {"car generator model 127", plan + "cargen 59 100 0 127\n", "line 18: expected cargen <x> <y> <heading>"},
    };
    ExpectEachRefused(cases);
}

// A district (plan 120..360 x 120..240 of its world) whose middle column
// and the block east of it are water, crossed by its east-west street; a
// quay stands in the south-west water block, and the land under the whole
// world leaves the water blocks water.
constexpr const char* kRiverPlan =
    "world -3420 -2400 -2940 -2040\n"
    "land -3400 -2380 -2960 -2060\n"
    "district -3300 -2280 240 120\n"
    "street w-ns ns 80 lanes=1 lane=3.5 pavement=3 oneway\n"
    "street e-ns ns 160 lanes=1 lane=3.5 pavement=3 oneway\n"
    "street mid-ew ew 60 lanes=1 lane=3.5 pavement=3 oneway\n"
    "block 0 0 buildings 1x1 parking\n"
    "block 1 0 water\n"
    "block 2 0 water\n"
    "block 0 1 buildings 1x1 parking\n"
    "block 1 1 water\n"
    "block 2 1 park trees=0\n"
    "land -3210 -2270 -3180 -2260 paved\n"
    "start 80 30\n";

TEST(CityPlanTest, AStreetWithWaterBlocksOnBothSidesIsABridge) {
    const cCityPlan plan = Parse(kRiverPlan);
    const struct {
        const char* what;
        double x, y;
        eSurface kind;
        double height;
        bool overWater;
    } points[] = {
        {"the east-west street between two water blocks", 240, 180, eSurface::kRoad, 0, true},
        {"its pavement", 240, 185, eSurface::kPavement, 0.25, true},
        {"the north-south street between two water blocks", 280, 145, eSurface::kRoad, 0, true},
        {"a street with land on one side", 200, 145, eSurface::kRoad, 0, false},
        {"the east-west street between land blocks", 150, 180, eSurface::kRoad, 0, false},
        {"where the bridge meets the street beside the park", 280, 180, eSurface::kJunction, 0, false},
        {"the quay in the water block", 225, 135, eSurface::kSquare, 0.25, false},
        {"the water beside it", 240, 150, eSurface::kWater, -10, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const sSurfaceAt at = plan.SurfaceAt(p.x, p.y);
        EXPECT_EQ(at.kind, p.kind);
        EXPECT_EQ(at.height, p.height);
        EXPECT_EQ(at.overWater, p.overWater);
    }
}

// A world of 480 x 360 (plan units from its corner at (-3420, -2400)):
// land a border in from its edge, the sea round it; a river from the south
// edge to the north at plan x 260..300; district A (plan 120..240 both
// ways) with a street each way, its east-west avenue going on east over
// the river to a road at plan x 320; district B beyond (plan x 360..480),
// one park; a raised floor south of A.
constexpr const char* kWorldPlan =
    "world -3420 -2400 -2940 -2040\n"                                  // 1
    "land -3400 -2380 -2960 -2060\n"                                   // 2
    "water -3160 -2380 -3120 -2060\n"                                  // 3
    "road link ns -3100 -2380 -2060 lanes=1 lane=3.5 pavement=3\n"     // 4
    "district -3300 -2280 120 120\n"                                   // 5
    "street a-ns ns 60 lanes=1 lane=3.5 pavement=3\n"                  // 6
    "street a-ew ew 60 lanes=2 lane=3.5 pavement=3\n"                  // 7
    "extend a-ew -3180 -3070\n"                                        // 8
    "block 0 0 buildings 1x1 10/brick\n"                               // 9
    "block 1 0 park trees=0\n"                                         // 10
    "block 0 1 square trees=0 stalls=0\n"                              // 11
    "block 1 1 buildings 1x1 12/stone\n"                               // 12
    "start 60 30\n"                                                    // 13
    "start world -3100 -2300\n"                                        // 14
    "floor -3390 -2390 -3350 -2370 2.5\n"                              // 15
    "district -3060 -2280 120 120\n"                                   // 16
    "block 0 0 park trees=0\n"                                         // 17
    "zone island ISLE1 world -3400 -2380 -2960 -2060\n";               // 18

TEST(CityPlanTest, AWorldOfSeveralDistrictsHasLandWaterFloorsAndBridgesBetweenThem) {
    const cCityPlan plan = Parse(kWorldPlan);
    EXPECT_EQ(plan.WorldX(0), -3420);
    EXPECT_EQ(plan.WorldY(0), -2400);
    EXPECT_EQ(plan.Width(), 480);
    EXPECT_EQ(plan.Depth(), 360);
    ASSERT_EQ(plan.Districts().size(), 2u);
    EXPECT_EQ(plan.BlockAt(1, 0, 0).use, eBlockUse::kPark) << "district B's own grid";
    const struct {
        const char* what;
        double x, y;
        eSurface kind;
        double height;
        bool overWater;
    } points[] = {
        {"sea beyond the land", 10, 5, eSurface::kWater, -10, false},
        {"open land", 100, 50, eSurface::kGrass, 0.25, false},
        {"the river", 280, 50, eSurface::kWater, -10, false},
        {"the floor", 50, 20, eSurface::kSquare, 2.5, false},
        {"district A's building", 140, 140, eSurface::kBuilding, 0.25, false},
        {"district A's avenue", 150, 180, eSurface::kRoad, 0, false},
        {"the avenue out of A on land", 250, 180, eSurface::kRoad, 0, false},
        {"the avenue's bridge", 280, 180, eSurface::kRoad, 0, true},
        {"its pavement on the bridge", 280, 188.5, eSurface::kPavement, 0.25, true},
        {"where it meets the road", 320, 180, eSurface::kJunction, 0, false},
        {"the road", 320, 50, eSurface::kRoad, 0, false},
        {"district B's park", 400, 160, eSurface::kGrass, 0.25, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const sSurfaceAt at = plan.SurfaceAt(p.x, p.y);
        EXPECT_EQ(at.kind, p.kind);
        EXPECT_EQ(at.height, p.height);
        EXPECT_EQ(at.overWater, p.overWater);
        EXPECT_EQ(at.Wet(), p.kind == eSurface::kWater || p.overWater);
    }
    const auto street = [&](std::string_view name) {
        return *std::find_if(plan.Streets().begin(), plan.Streets().end(),
                             [&](const sCityStreet& s) { return s.name == name; });
    };
    EXPECT_EQ(street("a-ew").from, 120);
    EXPECT_EQ(street("a-ew").to, 350);
    EXPECT_TRUE(plan.Junction(street("a-ew"), street("link")).has_value());
    ASSERT_EQ(plan.Starts().size(), 2u);
    EXPECT_EQ(plan.Starts()[0].x, 180) << "in district A's units";
    EXPECT_EQ(plan.Starts()[0].y, 150);
    EXPECT_EQ(plan.Starts()[1].x, 320) << "a world point";
    EXPECT_EQ(plan.Starts()[1].y, 100);
    ASSERT_EQ(plan.Zones().size(), 1u);
    EXPECT_EQ(plan.Zones()[0].area.minX, 20);
    EXPECT_EQ(plan.Zones()[0].area.maxY, 340);
}

TEST(CityPlanTest, PlacesThatContradictEachOtherAreRefusedNamingBothLines) {
    const std::string plan = kWorldPlan;
    const auto replace = [&](const std::string& from, const std::string& to) { return Replaced(plan, from, to); };
    const sRefusal cases[] = {
        {"districts overlapping", plan + "district -3300 -2280 240 120\nblock 0 0 park trees=0\n",
         "line 19: the district overlaps the district of line 5"},
        {"water under a building", plan + "water -3290 -2270 -3280 -2260\n",
         "line 19: the water covers a building of line 9 (lot 0)"},
        {"water over a square", plan + "water -3290 -2200 -3280 -2190\n",
         "line 19: the water covers the square of line 11"},
        {"water over a district's edge", plan + "water -3200 -2270 -3170 -2260\n",
         "line 19: the water overlaps the district of line 5 without lying inside it"},
        {"water part way across a street", plan + "water -3243 -2265 -3230 -2260\n",
         "line 19: the water ends part way across street \"a-ns\" of line 6"},
        {"a floor through a building", plan + "floor -3290 -2290 -3270 -2260 3\n",
         "line 19: the floor runs through a building of line 9"},
        {"a floor over a carriageway", plan + "floor -3250 -2250 -3230 -2230 3\n",
         "line 19: the floor covers the carriageway of street \"a-ns\" of line 6"},
        {"floors over each other", plan + "floor -3380 -2380 -3370 -2360 4\n",
         "line 19: the floor overlaps the floor of line 15"},
        {"a road through a district", plan + "road bad ew -2200 -3400 -2960 lanes=1 lane=3.5 pavement=3\n",
         "line 19: the road runs into the district of line 5"},
        {"a street extended into a district", replace("extend a-ew -3180 -3070", "extend a-ew -3180 -2950"),
         "line 8: the street runs into the district of line 16"},
        {"a road into the later district", plan + "road along ew -2220 -3050 -2960 lanes=1 lane=3.5 pavement=3\n",
         "line 19: the road runs into the district of line 16"},
        {"a second district without a world", "district -1020 -840 120 120\ndistrict -900 -840 120 120\n",
         "line 2: a second district needs a world line"},
        {"a world past x 3500", replace("world -3420", "world -3540"), "line 1: a world coordinate must lie within"},
        {"a district past y 2500", "district -60 2400 120 120\n", "line 1: a world coordinate must lie within"},
        {"land past x 3500", plan + "land -3500 -2380 -3400 -2300\n", "line 19: a world coordinate must lie within"},
        {"water past y -2500", plan + "water -3300 -2500 -3200 -2300\n", "line 19: a world coordinate must lie within"},
        {"a zone past x 3500", plan + "zone nav FAR world 3400 0 3520 100\n",
         "line 19: a world coordinate must lie within"},
        {"a start in the sea", plan + "start world -3410 -2390\n", "line 19: a start must lie on a road or a pavement"},
        {"a low floor on land", plan + "floor -3350 -2300 -3340 -2290 -1\n",
         "line 19: a floor at or below the kerb (0.25) lies inside one water line's rect"},
        {"a floor under the water", plan + "floor -3150 -2300 -3140 -2290 -7.5\n",
         "line 19: a floor stands above the water (-7.5)"},
        {"a slipway without its top", plan + "floor -3150 -2300 -3140 -2290 -6.5 up=n\n",
         "line 19: a slipway needs both up= and to="},
        {"a slipway too steep to walk", plan + "floor -3150 -2300 -3140 -2294 -6.5 up=n to=0.25\n",
         "line 19: a slipway rises from its height to a higher to= on quarter units, no steeper than 1 in 2"},
        {"a slipway going down", plan + "floor -3150 -2300 -3140 -2280 -1 up=n to=-2\n", "line 19: a slipway rises"},
        {"a workbench on the road", plan + "bench world -3100 -2300 s work\n",
         "line 19: a workbench must stand on open ground, not in a building, the water or a carriageway"},
        {"a bench on the grass", plan + "bench world -3300 -2300 s\n",
         "line 19: a bench must stand on a pavement or a park path"},
        {"a bench of an unknown word", plan + "bench world -3300 -2300 s works\n", "line 19: expected bench"},
        {"a lone building in a district", plan + "building -3290 -2200 -3280 -2190 8/brick\n",
         "line 19: a building out of the districts stands on open land or a yard"},
        {"a lone building on the water", plan + "building -3150 -2300 -3130 -2290 8/brick\n",
         "line 19: a building out of the districts stands on open land"},
        {"a lone building over a road", plan + "building -3110 -2300 -3090 -2290 8/brick\n",
         "line 19: a building out of the districts stands on open land"},
        {"a lone building of no style", plan + "building -3400 -2300 -3380 -2290 8/wood\n",
         "line 19: expected building <x0> <y0> <x1> <y1> <height 6..120>/<brick|stone|stucco|glass|concrete>"},
        {"a place inside a lone building", plan + "building -3400 -2300 -3380 -2290 8/brick\nplace spot x -3390 -2295\n",
         "lies inside a building of building -3400 -2300 -3380 -2290"},
        {"a footpath into a building", plan + "footpath -3320 -2250 -3290 -2250\n",
         "line 19: a footpath runs on open ground, not through a building, the water or a carriageway"},
        {"a footpath over a road", plan + "footpath -3110 -2300 -3095 -2300\n", "line 19: a footpath runs on open ground"},
        {"a footpath too long", plan + "footpath -3400 -2300 -3350 -2300\n",
         "line 19: expected footpath <x0> <y0> <x1> <y1> in world units, at most 40 long"},
        {"a fence a unit across", plan + "fence -3380 -2330 -3340 -2329 3\n",
         "line 19: expected fence <x0> <y0> <x1> <y1> <height 2.5..6> in world units on quarter units, 0.25 or 0.5 across"},
        {"a fence low enough to step over", plan + "fence -3380 -2330 -3340 -2329.75 2\n", "line 19: expected fence"},
        {"a fence off the quarter units", plan + "fence -3380 -2330 -3340 -2329.8 3\n", "line 19: expected fence"},
        {"a fence in a district", plan + "fence -3290 -2200 -3280 -2199.75 3\n",
         "line 19: a fence stands on open land or a yard, not in a district, on the water, a floor, a road, a "
         "building or another fence"},
        {"a fence over a road", plan + "fence -3110 -2300 -3090 -2299.75 3\n", "line 19: a fence stands on open land"},
        {"a fence on the water", plan + "fence -3150 -2300 -3130 -2299.75 3\n", "line 19: a fence stands on open land"},
        {"a fence through a lone building", plan + "building -3400 -2300 -3380 -2290 8/brick\nfence -3390 -2310 -3389.75 -2280 3\n",
         "line 20: a fence stands on open land"},
        {"fences across each other",
         plan + "fence -3380 -2330 -3340 -2329.75 3\nfence -3360 -2340 -3359.75 -2320 3\n",
         "line 20: a fence stands on open land"},
        {"a footpath through a fence", plan + "fence -3380 -2330 -3340 -2329.75 3\nfootpath -3360 -2340 -3360 -2320\n",
         "line 20: a footpath runs on open ground, not through a building"},
        {"a place inside a fence", plan + "fence -3380 -2330 -3340 -2329.75 3\nplace spot x -3360 -2329.875\n",
         "lies inside fence -3380 -2330 -3340 -2329.75 3"},
        {"a car generator on the grass", plan + "cargen world -3300 -2300 0 10\n",
         "line 19: a car generator stands at a kerb, in a car park or on a paved yard"},
    };
    ExpectEachRefused(cases);
}

// A fence on the open land south-west of district A: a thin solid the
// surface answers as a building's, with grass either side; drawn as four
// walls and a coped top and collided with as a box up to that top.
TEST(CityPlanTest, AFenceIsAThinWallOnTheOpenLandDrawnAndCollidedWith) {
    const cCityPlan plan = Parse(std::string(kWorldPlan) + "fence -3380 -2330 -3340 -2329.75 3\n");
    ASSERT_EQ(plan.Fences().size(), 1u);
    const sCityFence& fence = plan.Fences()[0];
    EXPECT_EQ(fence.area.minX, 40) << "in plan units";
    EXPECT_EQ(fence.area.maxX, 80);
    EXPECT_EQ(fence.area.minY, 70);
    EXPECT_EQ(fence.area.maxY, 70.25);
    EXPECT_EQ(fence.height, 3);
    const struct {
        const char* what;
        double y;
        eSurface kind;
        int32_t fence;
    } points[] = {
        {"south of it", 69.9, eSurface::kGrass, -1},
        {"in it", 70.125, eSurface::kBuilding, 0},
        {"north of it", 70.3, eSurface::kGrass, -1},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const sSurfaceAt at = plan.SurfaceAt(60, p.y);
        EXPECT_EQ(at.kind, p.kind);
        EXPECT_EQ(at.fence, p.fence);
        EXPECT_EQ(at.building, -1);
        EXPECT_EQ(at.height, cCityPlan::kKerbHeight);
    }

    const sCityScene scene = BuildCityScene(plan);
    constexpr double kTop = cCityPlan::kKerbHeight + 3;
    EXPECT_EQ(std::count_if(scene.boxes.begin(), scene.boxes.end(),
                            [](const sCityBox& b) {
                                return b.minX == 40 && b.maxX == 80 && b.minY == 70 && b.maxY == 70.25 &&
                                       b.minZ == cCityPlan::kKerbHeight && b.maxZ == kTop;
                            }),
              1);
    // Its drawn faces: those of one group that lie within its rect, from
    // the ground up to its top.
    std::map<eCityFacing, int32_t> sides;
    for (const sCityFace& face : scene.faces) {
        const bool within = std::all_of(face.corners.begin(), face.corners.end(), [](const sCityVec& c) {
            return c.x >= 40 && c.x <= 80 && c.y >= 70 && c.y <= 70.25 && c.z >= cCityPlan::kKerbHeight && c.z <= kTop;
        });
        if (!within || !face.Drawn() || face.group == 0) continue;
        ++sides[face.facing];
        if (face.facing == eCityFacing::kUp) {
            EXPECT_EQ(face.corners[0].z, kTop);
        } else {
            EXPECT_EQ(std::min({face.corners[0].z, face.corners[1].z, face.corners[2].z}), cCityPlan::kKerbHeight);
            EXPECT_EQ(std::max({face.corners[0].z, face.corners[1].z, face.corners[2].z}), kTop);
        }
    }
    EXPECT_EQ(sides, (std::map<eCityFacing, int32_t>{{eCityFacing::kUp, 1},
                                                     {eCityFacing::kNorth, 1},
                                                     {eCityFacing::kEast, 1},
                                                     {eCityFacing::kSouth, 1},
                                                     {eCityFacing::kWest, 1}}));
}

// A basin inside district A: a dock over the south-west block's car park
// and a pond in the park east of it, joined under the north-south street,
// which bridges it there and nowhere else; the park's trees keep out of it.
TEST(CityPlanTest, AWaterLineInsideADistrictIsABasinTheStreetsOverItBridge) {
    std::string text = kWorldPlan;
    const std::string lot = "block 0 0 buildings 1x1 10/brick\n";
    text.replace(text.find(lot), lot.size(), "block 0 0 buildings 1x1 parking\n");
    const std::string park = "block 1 0 park trees=0\n";
    text.replace(text.find(park), park.size(), "block 1 0 park trees=12\n");
    text += "water -3280 -2270 -3220 -2250\n";
    const cCityPlan plan = Parse(text);
    const struct {
        const char* what;
        double x, y;
        eSurface kind;
        double height;
        bool overWater;
    } points[] = {
        {"the dock over the car park", 150, 140, eSurface::kWater, -10, false},
        {"the pond in the park", 190, 140, eSurface::kWater, -10, false},
        {"the street over it", 180, 140, eSurface::kRoad, 0, true},
        {"its pavement over it", 175, 140, eSurface::kPavement, 0.25, true},
        {"the street beyond it", 180, 160, eSurface::kRoad, 0, false},
        {"the car park beside it", 150, 160, eSurface::kParking, 0.25, false},
        {"the park beside it", 200, 160, eSurface::kGrass, 0.25, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const sSurfaceAt at = plan.SurfaceAt(p.x, p.y);
        EXPECT_EQ(at.kind, p.kind);
        EXPECT_EQ(at.height, p.height);
        EXPECT_EQ(at.overWater, p.overWater);
        EXPECT_EQ(at.Wet(), p.kind == eSurface::kWater || p.overWater);
    }
    const std::vector<sCityPoint> trees = plan.Trees(plan.BlockAt(0, 1, 0));
    EXPECT_FALSE(trees.empty());
    for (const sCityPoint& tree : trees) {
        EXPECT_FALSE(tree.x < 200 + 3 && tree.y > 130 - 3 && tree.y < 150 + 3) << "a tree at " << tree.x << ", " << tree.y;
    }
}

// A landing stage low in a district's harbour water, where no water line
// may lie: the floor holds at its height over the block's water.
TEST(CityPlanTest, ALowFloorStandsInADistrictsWaterBlock) {
    std::string text = kWorldPlan;
    const std::string park = "block 0 0 park trees=0\nzone";
    text.replace(text.find(park), park.size(), "block 0 0 water\nzone");
    text += "floor -3040 -2260 -3030 -2250 -3.5\n";
    const cCityPlan plan = Parse(text);
    const sSurfaceAt on = plan.SurfaceAt(plan.PlanX(-3035), plan.PlanY(-2255));
    EXPECT_TRUE(on.floor);
    EXPECT_EQ(on.height, -3.5);
    EXPECT_EQ(plan.SurfaceAt(plan.PlanX(-3000), plan.PlanY(-2200)).kind, eSurface::kWater);
}

// Over the river of the world plan (plan x 260..300): a landing stage a
// unit above the water, a slipway from its north side up to the land, a
// workbench and a car generator on a paved yard beside the road, each at a
// world point.
TEST(CityPlanTest, ALandingStageAndItsSlipwayLieLowOverTheWater) {
    const cCityPlan plan = Parse(std::string(kWorldPlan) +
                                 "floor -3150 -2300 -3140 -2290 -6.5\n"
                                 "floor -3150 -2290 -3140 -2276 -6.5 up=n to=0.25\n"
                                 "land -3118 -2300 -3108 -2290 paved\n"
                                 "cargen world -3112 -2296 0 10 chance=0 parked\n"
                                 "bench world -3300 -2300 s work\n");
    const struct {
        const char* what;
        double y;  // plan y at plan x 275, mid-river
        double height;
        bool slipway;
        bool wet;
    } points[] = {
        {"the stage", 105, -6.5, false, false},
        {"the slipway's foot", 110.5, -6.5 + 6.75 * 0.5 / 14, true, false},
        {"its middle, well below the road", 117, -6.5 + 6.75 * 7 / 14, true, false},
        {"just below the road's height, awash", 121, -6.5 + 6.75 * 11 / 14, true, true},
        {"its top, at the road's height", 123.5, -6.5 + 6.75 * 13.5 / 14, true, false},
        {"the river beyond", 125, -10, false, true},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const sSurfaceAt at = plan.SurfaceAt(275, p.y);
        EXPECT_DOUBLE_EQ(at.height, p.height);
        EXPECT_EQ(at.slipway >= 0, p.slipway);
        EXPECT_EQ(at.Wet(), p.wet);
        EXPECT_FALSE(at.overWater) << "no bridge";
    }
    ASSERT_EQ(plan.CarGenerators().size(), 1u);
    EXPECT_EQ(plan.CarGenerators()[0].x, plan.PlanX(-3112));
    EXPECT_EQ(plan.CarGenerators()[0].z, 0.25) << "on the yard";
    EXPECT_TRUE(plan.Benches().empty()) << "nobody sits at a workbench";
    ASSERT_EQ(plan.Workbenches().size(), 1u);
    EXPECT_EQ(plan.Workbenches()[0].y, plan.PlanY(-2300));
    EXPECT_EQ(plan.Workbenches()[0].degrees, 180);
}

TEST(CityPlanTest, AHospitalOrPoliceStationGivesThePointBeforeItsDoor) {
    const cCityPlan plan = Parse(std::string(kPlan) + "respawn police 0 1 1 e\n");
    ASSERT_EQ(plan.Respawns().size(), 1u);
    const sCityRespawn& station = plan.Respawns()[0];
    EXPECT_EQ(station.kind, eCityRespawn::kPoliceStation);
    EXPECT_EQ(station.block, 2u);  // block 0 1
    EXPECT_EQ(station.lot, 1u);
    const sCityRespawnPlace place = RespawnPlace(plan.Blocks()[station.block].lots[station.lot].area, station.facing);
    // 1.5 out of the lot's east side at x 53.5, halfway up it, facing east.
    EXPECT_EQ(place.at.x, 55);
    EXPECT_EQ(place.at.y, (97.25 + 143.5) / 2);
    EXPECT_EQ(place.degrees, 90);
    EXPECT_EQ(plan.SurfaceAt(place.at.x, place.at.y).kind, eSurface::kPavement);
}

TEST(CityPlanTest, CarGeneratorsStandOnRoadsInCarParksOrForBoatsInTheWater) {
    const cCityPlan plan = Parse(std::string(kPlan) +
                                 "cargen 59 100 90 12 chance=4 colour=3 random-heading random-position parked progress\n"
                                 "cargen 40 15 180 14\n"
                                 "cargen 20 220 0 30 z=-6 random-model\n");
    ASSERT_EQ(plan.CarGenerators().size(), 3u);
    const sCityCarGenerator& kerb = plan.CarGenerators()[0];
    EXPECT_EQ(kerb.model, 12);
    EXPECT_EQ(kerb.degrees, 90);
    EXPECT_EQ(kerb.chance, 4);
    EXPECT_EQ(kerb.colour, 3);
    EXPECT_TRUE(kerb.randomHeading && kerb.randomPosition && kerb.keepParked && kerb.needsProgress);
    EXPECT_FALSE(kerb.randomModel);
    EXPECT_EQ(kerb.z, 0);
    const sCityCarGenerator& park = plan.CarGenerators()[1];
    EXPECT_EQ(park.chance, 0);
    EXPECT_EQ(park.colour, 25) << "the model's own";
    EXPECT_EQ(park.z, 0.25) << "the car park's ground";
    EXPECT_EQ(plan.CarGenerators()[2].z, -6);
    EXPECT_TRUE(plan.CarGenerators()[2].randomModel);
}

TEST(CityPlanTest, InfoZonesCarryTheirPopulationRowsAndDensitiesByHalf) {
    const cCityPlan plan = Parse(std::string(kPlan) + "zone info WEST 0 0 0 1 civilians=1/0 vehicles=7 peds=60/10\n");
    const sCityZone& zone = plan.Zones().back();
    EXPECT_EQ(zone.day.civilianRow, 1);
    EXPECT_EQ(zone.night.civilianRow, 0);
    EXPECT_EQ(zone.day.vehicleRow, 7);
    EXPECT_EQ(zone.night.vehicleRow, 7) << "one value serves both halves";
    EXPECT_EQ(zone.day.pedDensity, 60);
    EXPECT_EQ(zone.night.pedDensity, 10);
    EXPECT_EQ(zone.day.vehicleDensity, 25) << "the default";
}

TEST(CityPlanTest, TheSampleInfoZonesNameBothCivilianRowsAndEveryVehicleRow) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    const cCityPlan plan = Parse(text);
    std::vector<bool> civilians(2, false);
    std::vector<bool> vehicles(8, false);
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind != eZoneKind::kInfo) continue;
        for (const sCityZonePopulation* half : {&zone.day, &zone.night}) {
            civilians.at(half->civilianRow) = true;
            vehicles.at(half->vehicleRow) = true;
        }
    }
    EXPECT_EQ(std::count(civilians.begin(), civilians.end(), true), 2);
    EXPECT_EQ(std::count(vehicles.begin(), vehicles.end(), true), 8);
}

TEST(CityPlanTest, TheSamplePlanHoldsADistrictRoundItsStart) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    const cCityPlan plan = Parse(text);
    EXPECT_GE(plan.Width(), 720);
    EXPECT_GE(plan.Depth(), 720);
    ASSERT_FALSE(plan.Starts().empty());
    int32_t uses[4] = {};
    for (const sCityBlock& block : plan.Blocks()) ++uses[static_cast<int32_t>(block.use)];
    EXPECT_GE(uses[static_cast<int32_t>(eBlockUse::kBuildings)], 20);
    EXPECT_GE(uses[static_cast<int32_t>(eBlockUse::kPark)], 1);
    EXPECT_GE(uses[static_cast<int32_t>(eBlockUse::kSquare)], 1);
    EXPECT_GE(uses[static_cast<int32_t>(eBlockUse::kWater)], 1);
    // The scripts' garage table binds 27 garages at their world points; the
    // car yard drives its cars out of one of them, so there are no others.
    EXPECT_EQ(plan.Places().OfRole(eCityPlaceRole::kGarage).size(), 27u);
    EXPECT_TRUE(plan.Track().has_value());
    // Car generators that always queue and that never do, one waiting for
    // progress level 102 and a boat's below z -5.
    const auto& generators = plan.CarGenerators();
    const auto any = [&](auto test) { return std::any_of(generators.begin(), generators.end(), test); };
    EXPECT_TRUE(any([](const sCityCarGenerator& g) { return g.chance == 0; }));
    EXPECT_TRUE(any([](const sCityCarGenerator& g) { return g.chance == 4; }));
    EXPECT_TRUE(any([](const sCityCarGenerator& g) { return g.needsProgress; }));
    EXPECT_TRUE(any([](const sCityCarGenerator& g) { return g.keepParked; }));
    EXPECT_TRUE(any([](const sCityCarGenerator& g) { return g.randomModel && g.z < -5; }));
}

}  // namespace

// An angled road whose ends miss the streets' centre lines, that runs along
// the grid, over water, with a bad option or under a taken name is refused
// with its line.
TEST(CityPlanTest, AnAngledRoadThatDoesNotJoinItsStreetsOverTheLandIsRefused) {
    const std::string plan = open_land_plan::kAngledRoad;
    const auto replace = [&](const std::string& from, const std::string& to) { return Replaced(plan, from, to); };
    const sRefusal cases[] = {
        {"end off a centre line", replace("line -3260", "line -3255"),
         "line 11: the road's ends lie on the centre lines of the streets it joins"},
        {"along the grid", replace("-3010 -2205", "-3260 -2205"), "line 11: a road along a grid line is a road ns or ew"},
        {"over the water", replace("road cut", "water -3200 -2330 -3180 -2300\nroad cut"),
         "line 12: the road runs over open land, car parks and streets only"},
        {"narrow lanes", replace("-2205 lanes=2 lane=3.5", "-2205 lanes=2 lane=1"), "line 11: bad road option \"lane=1\""},
        {"no lanes given", replace("-2205 lanes=2", "-2205"), "line 11: expected road <name> line"},
        {"name taken", replace("road cut", "road middle"), "line 11: street \"middle\" given twice"},
    };
    ExpectEachRefused(cases);
}

// An angled road may cross a district's car park between its streets, and
// is drawn over it as over the land; over a building, a park or a square
// it is refused.
TEST(CityPlanTest, AnAngledRoadCrossesADistrictsCarParksButNoBuildingParkOrSquare) {
    const std::string text = open_land_plan::kCarParkCut;
    const cCityPlan plan = Parse(text);
    ASSERT_EQ(plan.AngledRoads().size(), 1u);
    size_t drawn = 0;
    for (const sCityFace& face : BuildCityScene(plan).faces) {
        const auto lifted = [](const sCityVec& c) { return c.z == cCityPlan::kKerbHeight + 0.05; };
        if (face.facing != eCityFacing::kFree || !std::all_of(face.corners.begin(), face.corners.end(), lifted)) continue;
        for (const sCityVec& corner : face.corners) {
            EXPECT_EQ(plan.SurfaceAt(corner.x, corner.y).kind, eSurface::kParking) << corner.x << ", " << corner.y;
        }
        ++drawn;
    }
    // The car park's stretch of the 57-unit road, short of both pavements.
    EXPECT_GE(drawn, 25u);

    const auto lot = [&](const char* block) { return Replaced(text, "block 1 0 buildings 1x1 parking", block); };
    const char* reason = "line 10: the road runs over open land, car parks and streets only";
    const sRefusal cases[] = {
        {"a building", lot("block 1 0 buildings 1x1 10/brick"), reason},
        {"a park", lot("block 1 0 park trees=0"), reason},
        {"a square", lot("block 1 0 square trees=0 stalls=0"), reason},
    };
    ExpectEachRefused(cases);
}

// An angled road is drawn over the open land it crosses, a little above
// it, and stops short of the streets, whose own surface shows there; the
// map picture shows it dark as a carriageway.
TEST(CityPlanTest, AnAngledRoadIsDrawnOverTheLandAndStopsShortOfTheStreets) {
    using namespace open_land_plan;
    const cCityPlan plan = Parse(open_land_plan::kAngledRoad);
    ASSERT_EQ(plan.AngledRoads().size(), 1u);
    const double length = std::hypot(kToX - kFromX, kToY - kFromY);
    const auto point = [&](double along, double across) {
        return std::array<double, 2>{kFromX + ((kToX - kFromX) * along - (kToY - kFromY) * across) / length,
                                     kFromY + ((kToY - kFromY) * along + (kToX - kFromX) * across) / length};
    };
    const auto alongOf = [&](double x, double y) {
        return ((x - kFromX) * (kToX - kFromX) + (y - kFromY) * (kToY - kFromY)) / length;
    };

    std::vector<double> drawn;  // the middles of its pieces, along it
    for (const sCityFace& face : BuildCityScene(plan).faces) {
        if (face.facing != eCityFacing::kFree || face.material != eCityMaterial::kRoadTwoLanes) continue;
        EXPECT_TRUE(face.Drawn() && !face.Collides());
        for (const sCityVec& corner : face.corners) {
            EXPECT_DOUBLE_EQ(corner.z, cCityPlan::kKerbHeight + 0.05);
            EXPECT_EQ(plan.SurfaceAt(corner.x, corner.y).kind, eSurface::kGrass) << corner.x << ", " << corner.y;
        }
        const sCityVec centre = FaceCentre(face);
        drawn.push_back(alongOf(centre.x, centre.y));
    }
    // Between the streets, clear of the corners where its width meets them,
    // every unit of it is drawn.
    const double crossAlong = alongOf(kCrossX, kCrossY);
    for (const auto& [from, to] : {std::pair{25.0, crossAlong - 25}, {crossAlong + 25, length - 25}}) {
        for (double along = from; along <= to; along += 1) {
            const bool covered = std::any_of(drawn.begin(), drawn.end(), [&](double d) { return std::abs(d - along) <= 0.51; });
            EXPECT_TRUE(covered) << "not drawn " << along << " along";
        }
    }
    EXPECT_FALSE(std::any_of(drawn.begin(), drawn.end(), [&](double d) { return std::abs(d - crossAlong) < 10; }));

    const std::array<double, 2> onLand = point(length / 4, 0);
    EXPECT_TRUE(plan.OnAngledRoad(onLand[0], onLand[1]));
    EXPECT_FALSE(plan.OnAngledRoad(kCrossX, kCrossY));
    const std::array<double, 2> beside = point(length / 4, 8);
    EXPECT_FALSE(plan.OnAngledRoad(beside[0], beside[1]));

    // A texel of 4 x 4 on it, and one on the grass well beside it.
    const auto texel = [&](double x, double y) {
        const std::array<double, 2> columns{x - 2, x + 2};
        const std::array<double, 2> rows{y + 2, y - 2};
        return PaintPlanPicture(plan, columns, rows).rgba;
    };
    const std::vector<uint8_t> road = texel(onLand[0], onLand[1]);
    const std::array<double, 2> away = point(length / 4, 20);
    const std::vector<uint8_t> grass = texel(away[0], away[1]);
    EXPECT_LT(road[1], 70);
    EXPECT_GT(grass[1], 110);
}
