// The sample city's places at world points: what a place line keeps, the
// garages they add to "garages.dat", and the lines refused, a place the
// plan's ground contradicts naming the plan line that does.

#include "tools/sampledata/CityPlanPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"

namespace {

// A district of 120 x 240 whose south-west corner lies at world (-60, 0):
// a north-south street at plan x 60 (world 0), buildings and a car park
// south-west, a park north-east, water on the top row (world y 150..240).
constexpr const char* kPlan =
    "district -60 0 120 240\n"
    "street ns-street ns 60 lanes=1 lane=3.5 pavement=3\n"
    "street ew-street ew 40 to ns-street lanes=2 lane=3.5 pavement=4\n"
    "street top ew 150 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 2x1 10/brick parking\n"
    "block 1 0 square trees=4 stalls=2\n"
    "block 0 1 buildings 1x1 12/stone\n"
    "block 1 1 park trees=3\n"
    "block 0 2 water\n"
    "block 1 2 water\n"
    "start 65 100\n";
// The number of lines in kPlan, which must change with it: the expected error lines are counted
// from here, the first appended line being 12.
constexpr int kPlanLines = 11;

// Relies on kPlan ending in a newline, so that the added text starts a line of its own.
std::string WithLines(const std::string& lines) { return std::string(kPlan) + lines; }

// The prefix that parse errors open with, and that a parsed place also keeps in its "where".
std::string Line(int n) { return "line " + std::to_string(n) + ": "; }

// The five lines sit at points where a stricter check could refuse them: off the plan there is no
// ground to contradict them, while a sign over water and a prop in a doorway are accepted because
// of their roles.
TEST(CityPlanPlacesTest, APlaceKeepsItsWorldPointHeightHeadingAndRole) {
    cCityPlan plan;
    std::string error;
    ASSERT_TRUE(ParseCityPlan(WithLines("place start alt-start 225 -1900 0 heading=270\n"      // off the plan
                                        "place hospital east 1500 80 2.5 heading=315\n"        // off the plan
                                        "place safehouse-sign sign-1 40 200 7.6 heading=-90\n" // over the water
                                        "place safehouse-prop prop-1 -50 10 3\n"               // in a doorway
                                        "area airport field 1775.605 -78.305 79.115 120.845\n"),
                              plan, &error))
        << error;
    const cCityPlaces& places = plan.Places();
    ASSERT_EQ(places.All().size(), 5u);
    const sCityPlace* start = places.Find(eCityPlaceRole::kStart, "alt-start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->x, 225);
    EXPECT_EQ(start->y, -1900);
    EXPECT_EQ(start->degrees, 270);
    EXPECT_FALSE(start->IsArea());
    // The place remembers its source line, so an error found after parsing can still point to it.
    EXPECT_EQ(start->where, Line(kPlanLines + 1));
    const sCityPlace* hospital = places.Find(eCityPlaceRole::kHospital, "east");
    ASSERT_NE(hospital, nullptr);
    EXPECT_EQ(hospital->z, 2.5);
    // The answer is optional: a height where something to stand on is needed, or nothing. It takes
    // both a role that stands and a z above the ground, so the start at 0 and the sign at 7.6 each
    // give none.
    EXPECT_EQ(cCityPlaces::FloorHeight(*hospital), 2.5) << "a person 2.5 up stands on a floor there";
    EXPECT_EQ(cCityPlaces::FloorHeight(*start), std::nullopt) << "on the ground";
    EXPECT_EQ(cCityPlaces::FloorHeight(*places.Find(eCityPlaceRole::kSafehouseSign, "sign-1")), std::nullopt)
        << "a sign stands on nothing";
    const sCityPlace* airport = places.Find(eCityPlaceRole::kAirport, "field");
    ASSERT_NE(airport, nullptr);
    EXPECT_TRUE(airport->IsArea());
    // An area line gives half sizes round a centre, so this field spans 158.23 in x, twice the
    // 79.115 kept.
    EXPECT_EQ(airport->halfX, 79.115);
    EXPECT_EQ(airport->halfY, 120.845);
    EXPECT_EQ(places.OfRole(eCityPlaceRole::kGarage).size(), 0u);
    // The hospital is also named "east", but a lookup matches the role as well as the name, so two
    // roles may share one.
    EXPECT_EQ(places.Find(eCityPlaceRole::kContact, "east"), nullptr) << "a name belongs to its role";
}

// Follows garages through three stages: parsed lines, the merged list at world points, then the
// 16-byte records in the same order. One garage lies off the plan, one on a lot and one is given
// by block and lot, since each gets its position or height differently.
TEST(CityPlanPlacesTest, GaragesAtWorldPointsComeFirstInTheGarageFileAtTheirPoints) {
    cCityPlan plan;
    std::string error;
    ASSERT_TRUE(ParseCityPlan(WithLines("place garage far 1105.5 -152.5 kind=respray facing=w door=25\n"
                                        "place garage yard -15 10 kind=lockup facing=e door=24\n"
                                        "garage 0 1 0 n 51\n"),
                              plan, &error))
        << error;
    const std::vector<sCityGarageAt> garages = CityGaragesInWorld(plan);
    ASSERT_EQ(garages.size(), 3u);
    EXPECT_EQ(garages[0].x, 1105.5);
    // Facings become signed degrees, with north as 0: west is -90 and east 90.
    EXPECT_EQ(garages[0].degrees, -90);
    EXPECT_EQ(garages[0].z, 0) << "off the plan: as given";
    EXPECT_EQ(garages[1].degrees, 90);
    // Neither place line gives a z. Over the plan the height comes from the ground of the lot,
    // while off it the value stays 0.
    EXPECT_EQ(garages[1].z, cCityPlan::kKerbHeight) << "on its lot, a kerb up";
    EXPECT_EQ(garages[2].doorType, 51) << "the block-and-lot garage after them";

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCityGarages(plan, bytes, &error)) << error;
    ASSERT_EQ(bytes.size(), 3u * 16);
    // Record 0: x, y, z 4.12, heading as a 16-bit angle, door prop type.
    EXPECT_EQ(I32(bytes.data()), 1105 * 4096 + 2048);
    // Fixed point with 12 fraction bits, so the half in -152.5 is 2048 and the sign covers the
    // whole sum.
    EXPECT_EQ(I32(bytes.data() + 4), -(152 * 4096 + 2048));
    EXPECT_EQ(I32(bytes.data() + 8), 0);
    // A full turn is 65536, so -90 degrees is -16384, which reads as 0xC000 in an unsigned 16-bit
    // field.
    EXPECT_EQ(U16(bytes.data() + 12), 0xC000) << "west";
    EXPECT_EQ(U16(bytes.data() + 14), 25);
    EXPECT_EQ(U16(bytes.data() + 16 + 12), 0x4000) << "east";
    // The z of record 1: a kerb height of 0.25 times 4096.
    EXPECT_EQ(I32(bytes.data() + 16 + 8), 1024);

    // The file holds 30; the 31st garage is refused.
    std::string many;
    // The points run from x 100 to 1000 at y -1000, clear of the district, so no ground check can
    // refuse them and the count is the one thing left to fail.
    for (int i = 0; i < 31; ++i) {
        many += "place garage g" + std::to_string(i) + " " + std::to_string(100 + 30 * i) + " -1000 kind=lockup "
                "facing=n door=24\n";
    }
    cCityPlan full;
    // Parsing accepts all 31 garages; the limit belongs to the file and is applied when it is
    // encoded.
    ASSERT_TRUE(ParseCityPlan(WithLines(many), full, &error)) << error;
    EXPECT_FALSE(EncodeCityGarages(full, bytes, &error));
    EXPECT_NE(error.find("more than 30 garages"), std::string::npos) << error;
}

// Each case adds one or two lines to the valid base plan, so the refusal must come from them.
// Several cases sit right on a limit: x 3500 and y -2500 already count as outside, and the area
// centred at 3450 is refused because its half width of 50 reaches 3500.
TEST(CityPlanPlacesTest, LinesThatDoNotHoldTogetherAreRefusedWithTheirLine) {
    // The first added line. Cases expecting one line later have a first line that must be
    // accepted, such as the depot, whose edge reaches y 160 over the water while its middle stays
    // at 120.
    const int at = kPlanLines + 1;
    const struct {
        const char* lines;
        std::string expected;
    } cases[] = {
        // The plan's ground contradicts the place, naming the line that does.
        {"place contact dock 40 200 heading=0\n",
         Line(at) + "contact \"dock\" at (40, 200) lies in the water of block 1 2 water"},
        {"place start inside -50 10\n",
         Line(at) + "start \"inside\" at (-50, 10) lies inside a building of block 0 0 (lot 0)"},
        {"place garage road -1 100 kind=lockup facing=w door=24\n",
         Line(at) + "garage \"road\" at (-1, 100) lies on the carriageway of street \"ns-street\""},
        {"place safehouse-prop wet 40 200 3\n", Line(at) + "safehouse-prop \"wet\" at (40, 200) lies in the water of"},
        // An area stands on its middle; its edges may reach over water.
        {"area yard depot 20 120 10 40\narea yard quay 20 180 10 40\n",
         Line(at + 1) + "yard \"quay\" at (20, 180) lies in the water of block 1 2 water"},
        // Off the world's sectors.
        {"place start east 3500 0\n", Line(at) + "(3500, 0) lies outside the world"},
        {"place start south 0 -2500\n", Line(at) + "(0, -2500) lies outside the world"},
        {"area airport wide 3450 0 50 10\n", Line(at) + "(3450, 0) lies outside the world"},
        // Malformed lines.
        {"place shop corner 10\n", Line(at) + "expected place <role> <name> <x> <y>"},
        {"place runway r 0 0\n", Line(at) + "\"runway\" is not a role of a place"},
        {"area start s 0 0 1 1\n", Line(at) + "\"start\" is not a role of an area"},
        {"place start s 0 0 heading=400\n", Line(at) + "\"heading=400\" is not a heading"},
        {"place gate g 0 0 -0.2 width=3\n", Line(at) + "bad option \"width=3\""},
        {"place contact a 0 0 0\nplace contact a 5 5 0\n", Line(at + 1) + "contact \"a\" given twice"},
        {"place garage g 0 0 kind=lockup facing=n\n", Line(at) + "a garage needs kind="},
        {"place garage g 0 0 kind=shed facing=n door=1\n", Line(at) + "\"kind=shed\" is not a garage kind"},
        {"place garage g 0 0 kind=bomb facing=up door=1\n", Line(at) + "\"facing=up\" is not a facing"},
        {"place garage g 0 0 kind=bomb facing=n door=1 heading=90\n", Line(at) + "bad option \"heading=90\""},
        {"area range r 0 0 0 5\n",
         Line(at) + "expected area <role> <name> <centre x> <centre y> <half width> <half depth>, sizes above 0"},
    };
    for (const auto& c : cases) {
        // Puts the added lines into any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.lines);
        cCityPlan plan;
        std::string error;
        EXPECT_FALSE(ParseCityPlan(WithLines(c.lines), plan, &error));
        // Compares just the opening of the message, so a case may stop before the wording that
        // follows. A message shorter than expected still fails, as substr then returns all of it.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << error;
    }
}

TEST(CityPlanPlacesTest, EveryContradictedPlaceIsListedAtOnce) {
    cCityPlan plan;
    std::string error;
    EXPECT_FALSE(ParseCityPlan(WithLines("place contact a 40 200\n"
                                         "place contact b 20 80\n"  // in the park: fine
                                         "place gate c 30 210\n"),
                               plan, &error));
    EXPECT_EQ(error, Line(kPlanLines + 1) + "contact \"a\" at (40, 200) lies in the water of block 1 2 water\n" +
                         Line(kPlanLines + 3) + "gate \"c\" at (30, 210) lies in the water of block 1 2 water");
}

// Over a world of land, a pond, a raised floor, a district and the sea
// round them, a contradicted place names the line under it: the water
// line or the sea, the building, or the ground not at its height.
TEST(CityPlanPlacesTest, PlacesOverTheWorldNameTheLineUnderThemAndStandAtTheirHeight) {
    // World coordinates throughout, with rectangles given by two corners. The land ends at x 0 and
    // the district covers x 60 to 180 and y 0 to 120, so a point such as (100, 200) falls on
    // neither and counts as sea.
    const std::string world =
        "world -180 -120 180 240\n"
        "land -180 -120 0 240\n"
        "water -150 -100 -100 -50\n"
        "floor -60 0 -20 40 2.5\n"
        "district 60 0 120 120\n"
        "street ns-street ns 60 lanes=1 lane=3.5 pavement=3\n"
        "block 0 0 buildings 1x1 10/brick\n"
        "block 1 0 park trees=1\n"
        "start 65 60\n";
    const int first = 10;
    cCityPlan plan;
    std::string error;
    // The accepted cases come first: a hospital whose z equals the height of the floor under it,
    // and a contact on the land with no z given.
    EXPECT_TRUE(ParseCityPlan(world + "place hospital raised -40 20 2.5\nplace contact field -90 150\n", plan, &error))
        << error;
    EXPECT_EQ(cCityPlaces::FloorHeight(*plan.Places().Find(eCityPlaceRole::kHospital, "raised")), 2.5);
    // Seven places, of which the first five are refused. The last two pass for different reasons:
    // the gate's -0.2 is only 0.45 below the land at 0.25, and a sign needs no ground at its
    // height.
    EXPECT_FALSE(ParseCityPlan(world + "place contact offshore 100 200\n"
                                       "place contact pond -120 -70\n"
                                       "place start lobby 80 50\n"
                                       "place hospital low -120 150 2.5\n"
                                       "place contact beneath -40 20 0\n"
                                       "place gate kerb -120 150 -0.2\n"        // a kerb over its z: fine
                                       "place safehouse-sign high -40 20 9\n",  // nothing needed
                               plan, &error));
    // An exact match, so it also proves that the gate and the sign add no message. A z above the
    // ground reports a missing floor, as 2.5 over land at 0.25 does, while a z below it reports
    // lying under, as 0 beneath the floor at 2.5 does.
    EXPECT_EQ(error, Line(first) + "contact \"offshore\" at (100, 200) lies in the water of the sea round the "
                                   "world line's land\n" +
                         Line(first + 1) + "contact \"pond\" at (-120, -70) lies in the water of water -150 -100 "
                                           "-100 -50\n" +
                         Line(first + 2) + "start \"lobby\" at (80, 50) lies inside a building of block 0 0 (lot 0)\n" +
                         Line(first + 3) + "hospital \"low\" at (-120, 150) needs a floor at 2.5, but the ground of "
                                           "land -180 -120 0 240 lies at 0.25\n" +
                         Line(first + 4) + "contact \"beneath\" at (-40, 20) lies under floor -60 0 -20 40 2.5 at 2.5");
}

}  // namespace
