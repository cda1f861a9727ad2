// The fixed-place list's reader, and the check's verdicts over a small
// fake world whose answers are known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tools/worldcheck/FixedPointList.h"
#include "tools/worldcheck/WorldCheck.h"

namespace {

// Runs literal list texts through the parser and compares the entries, the refusal messages and
// the contradictions it yields. The check is then run over parsed entries with cFakeWorld as its
// only source of answers, so each expected verdict follows from the fake's small formulas. The
// helper Check joins the two halves: it parses entries under a fixed group title, builds a fresh
// world and returns the result. Changing a coordinate or limit in the fake therefore changes
// expected messages in several tests. Here the parser reads a text with comments, a blank line,
// two groups, single points and routes.
TEST(FixedPointListTest, ReadsGroupsPointsAndRoutes) {
    const char* text =
        "# the list\n"
        "== KEN_B01: the harbour\n"
        "water -339.43 27.48 -7.5   the plunge   # where the car goes in\n"
        "floor 330.2 107.81 2.5 hospital door\n"
        "\n"
        "== KEN_B02: the convoy\n"
        "route road the convoy's way\n"
        "  - 10 20 0 start\n"
        "  - 30.5 -40 0\n"
        "nothing 1 2 60 a camera\n"
        "cargen 60 100 0 6 the fire truck\n"
        "route road straight the truck's loop\n"
        "  - 1 2 0\n"
        "  - 3 4 0\n";
    std::vector<sFixedEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
    // Six entries come from fourteen lines, because a route and its points make one entry. The
    // assertion stops the test here, since the lines below index up to entries[5].
    ASSERT_EQ(entries.size(), 6u);

    EXPECT_EQ(entries[0].group, "KEN_B01: the harbour");
    // The blanks before the name and the trailing comment with the blanks before it are cut away.
    EXPECT_EQ(entries[0].name, "the plunge");
    // Comment and title lines count towards the number: the water entry is the third line of the
    // text.
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[0].expect, eFixedExpect::kWater);
    ASSERT_EQ(entries[0].points.size(), 1u);
    EXPECT_DOUBLE_EQ(entries[0].points[0].x, -339.43);
    EXPECT_DOUBLE_EQ(entries[0].points[0].y, 27.48);
    EXPECT_DOUBLE_EQ(entries[0].points[0].z, -7.5);
    EXPECT_EQ(entries[1].expect, eFixedExpect::kFloor);
    EXPECT_EQ(entries[1].name, "hospital door");

    const sFixedEntry& route = entries[2];
    EXPECT_TRUE(route.route);
    EXPECT_EQ(route.group, "KEN_B02: the convoy");
    EXPECT_EQ(route.network, eFixedNetwork::kRoad);
    EXPECT_EQ(route.name, "the convoy's way");
    // A route carries the number of its opening line, not of its points. The blank line counts
    // too, which makes it 7.
    EXPECT_EQ(route.line, 7);
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_EQ(route.points[0].label, "start");
    // A point's label is optional and stays empty when nothing follows the third number.
    EXPECT_EQ(route.points[1].label, "");
    EXPECT_DOUBLE_EQ(route.points[1].x, 30.5);
    EXPECT_EQ(entries[3].expect, eFixedExpect::kNothing);
    EXPECT_EQ(entries[3].group, "KEN_B02: the convoy");
    EXPECT_EQ(entries[4].expect, eFixedExpect::kCarGen);
    // The fourth number of a cargen line is taken as the model, so the name starts only after it.
    EXPECT_EQ(entries[4].model, 6);
    EXPECT_EQ(entries[4].name, "the fire truck");
    EXPECT_FALSE(route.straight);
    // The word after the network is consumed as a setting, so it does not turn up in the name
    // checked next.
    EXPECT_TRUE(entries[5].straight);
    EXPECT_EQ(entries[5].name, "the truck's loop");
}

TEST(FixedPointListTest, RefusesWhatItCannotCheck) {
    struct sCase {
        const char* text;
        const char* error;
    };
    // Several cases sit on either side of a rule. Model 127 is one past the last accepted, 126. In
    // "ground 1 2 a" the name is taken for z and fails as a number, while "ground 1 2" runs out of
    // fields. In "route road straight" the last word is the setting, which leaves no name.
    const sCase cases[] = {
        {"ground 1 2 0 a\n", "line 1: an entry before the first group"},
        {"== g\nlawn 1 2 0 a\n", "line 2: \"lawn\" is not a kind of entry"},
        {"== g\nground 1 2 a\n", "line 2: \"a\" is not a number"},
        {"== g\nground 1 2\n", "line 2: a point needs x, y and z"},
        {"== g\nground 1 2 0\n", "line 2: an entry needs a name"},
        {"== g\nground 3500 2 0 a\n", "line 2: (3500, 2) lies off the world"},
        {"== g\nwater 1 -2500 0 a\n", "line 2: (1, -2500) lies off the world"},
        {"== g\n- 1 2 0\n", "line 2: a route point outside a route"},
        {"== g\nroute rail the line\n- 1 2 0\n", "line 2: route network \"rail\" is not road or water"},
        {"== g\nroute water\n", "line 2: a route needs its network and a name"},
        {"== g\nroute road straight\n", "line 2: a route needs its network and a name"},
        {"== g\nroute water straight the course\n- 1 2 0\n- 3 4 0\n",
         "line 2: only a road route is driven straight"},
        {"== g\nroute water the course\n- 1 2 0\nground 1 2 0 a\n",
         "line 2: route \"the course\" needs two points or more"},
        {"== g\nroute road the way\n- 1 2 0\n", "line 2: route \"the way\" needs two points or more"},
        {"==\n", "line 1: a group needs a title"},
        {"== g\ncargen 1 2 0 a fire truck\n", "line 2: a car generator's entry gives its vehicle model (0-126) after the point"},
        {"== g\ncargen 1 2 0 127 a\n", "line 2: a car generator's entry gives its vehicle model (0-126) after the point"},
        {"== g\ncargen 1 2 0 6\n", "line 2: an entry needs a name"},
    };
    for (const sCase& c : cases) {
        // Entries and error are new for each case, so a message left by one case cannot satisfy
        // the next.
        std::vector<sFixedEntry> entries;
        std::string error;
        EXPECT_FALSE(ParseFixedPointList(c.text, entries, &error)) << c.text;
        // The whole message is compared, so the line number in front of it is tested as well.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Pairs are judged by distance across and by height. Points 0.3 and 0.4 apart count as one place
// here, while 0.6 does not. Heights 2.5 and 2.6 agree, but 2.5 and 0 do not.
TEST(FixedPointListTest, FindsEntriesNoWorldCanBothHold) {
    const char* text =
        "== harbour\n"
        "water 10 10 0 the moored boat\n"
        "ground 10.3 10 0 the quay steps\n"     // water and ground at one point
        "edge 10 10 -6 the quay's edge\n"       // an edge asks nothing of them
        "nothing 10 10 30 the camera\n"
        "floor 50 50 2.5 the forecourt\n"
        "ground 50 50.2 0 the pavement below\n"  // two heights
        "ground 50.6 50 2.5 a step away\n"       // too far to contradict
        "route water the course\n"
        "  - 90 90 0\n"
        "  - 120 90 0\n"
        "road 90 90.4 0 the slipway\n"
        "floor 50 50 2.6 the forecourt's door\n"  // within a kerb
        // What stands near a point asks nothing of the point itself.
        "swimexit 10 10 -6.5 the landing\n"
        "prop 10 10 0 the bench\n"
        "cargen 10 10 0 6 the fire truck\n";
    std::vector<sFixedEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
    EXPECT_EQ(FindContradictions(entries),
              (std::vector<std::string>{
                  "line 2 (the moored boat) and line 3 (the quay steps) need water and ground at one point",
                  "line 6 (the forecourt) and line 7 (the pavement below) need ground at two heights",
                  "line 7 (the pavement below) and line 13 (the forecourt's door) need ground at two heights",
                  "line 9 (the course) and line 12 (the slipway) need water and ground at one point",
              }));
}

// A fake world: sea west of x = 0 and land east of it at height 0, with a
// road along y = 0 (|y| <= 3), a bridge's deck at 0 over the sea at
// x -10..0, y 20..30 (stood on from above its underside at -1), a floor at
// 2.5 over x 10..20, y 10..20, a
// building over x 30..40, y 10..20, no collision beyond x = 500 (only the
// water map's bare ground) and nothing loaded beyond x = 1000. Road
// nodes lie along the road east of x = 0, water nodes along y = 0 west of
// it; none lie more than 50 units off y = 0. Ped links run along the
// road's pavements, at y = 5 and y = -5. A prop stands at (60, 60),
// the car generators below, and the road's edge is the nearest road point
// of any point on the land off it.
class cFakeWorld final : public iWorldProbe {
public:
    // Gives the face and map heights the same value as the height itself, so in this world the
    // three never disagree.
    sGroundReading GroundAt(double x, double y, double z) override {
        ++probes;
        sGroundReading r = Ground(x, y, z);
        r.faceHeight = r.height;
        r.mapHeight = r.height;
        return r;
    }
    // The order of the tests matters: beyond the loaded world the untouched reading is returned,
    // then the sea returns early, and only land reaches the floor and the building.
    static sGroundReading Ground(double x, double y, double z) {
        sGroundReading r;
        if (x > 1000) return r;
        r.onWorld = true;
        r.collided = x < 500;
        // The probe's height decides between deck and sea at the same spot. At (-5, 25) a probe
        // from 0 lands on the deck, and one from -7.5 passes beneath it and finds water.
        const bool onDeck = x >= -10 && x < 0 && y >= 20 && y < 30 && z > -1;
        if (x < 0 && !onDeck) {
            r.inWater = true;
            r.height = -2.5;
            return r;
        }
        if (onDeck) return r;
        // A probe from 1.5 or higher finds the floor, and a lower one finds the ground at 0
        // beneath it. An entry meant for the floor must therefore be probed from near its own
        // height.
        if (x >= 10 && x < 20 && y >= 10 && y < 20 && z >= 1.5) r.height = 2.5;
        // Being inside the building leaves the height at 0, which is why the expected fault names
        // both the solid and ground at 0.00.
        r.inSolid = x >= 30 && x < 40 && y >= 10 && y < 20;
        return r;
    }
    // The margin widens the band on both sides. With a margin of 5, y = 7.5 is beside the road
    // (7.5 <= 8) and y = 8.5 is not. West of x = 0 the answer is false whatever the margin.
    bool OnRoad(double x, double y, double margin) override { return x >= 0 && std::abs(y) <= 3 + margin; }
    // Measures to the closer of the two pavements by folding y to its absolute value. With a reach
    // of 5, y = 9.5 is 4.5 away and passes, and y = 11 is 6 away and fails.
    bool NearFootway(double x, double y, double reach) override { return x >= 0 && std::abs(std::abs(y) - 5) <= reach; }
    // Looks only at the two ends and never at the ground between them: they count as joined
    // whenever both have a node of the asked network. That lets a leg be joined by the path search
    // and still fail as a straight drive.
    sNodeJoin Join(const sFixedPoint& a, const sFixedPoint& b, eFixedNetwork network) override {
        const auto near = [&](const sFixedPoint& p) {
            // The comparison of two booleans pairs the water network with x < 0 and the road
            // network with the rest.
            return std::abs(p.y) <= 50 && ((network == eFixedNetwork::kWater) == (p.x < 0));
        };
        sNodeJoin join{near(a), near(b), false};
        join.joined = join.fromNode && join.toNode;
        return join;
    }
    std::vector<sPlacedProp> PropsNear(double x, double y, double reach) override {
        std::vector<sPlacedProp> near;
        for (const sPlacedProp& prop : props) {
            // Distance is measured straight, as a circle: (62, 61) is about 2.24 from the prop,
            // inside a reach of 5, and (66, 60) is 6 away.
            if (std::hypot(prop.x - x, prop.y - y) <= reach) near.push_back(prop);
        }
        return near;
    }
    std::vector<sCarGenReading> CarGeneratorsNear(double x, double y, double reach) override {
        std::vector<sCarGenReading> near;
        for (const sCarGenReading& g : generators) {
            // Reach is tested on each axis apart, as a square rather than a circle. From (64, 19)
            // the truck at (60, 15) is 4 off on both axes and is found within 6; from (67, 15) it
            // is 7 off in x and is not.
            if (std::abs(g.x - x) <= reach && std::abs(g.y - y) <= reach) near.push_back(g);
        }
        return near;
    }
    std::optional<sMapPoint> NearestRoadPoint(double x, double y, double reach) override {
        if (x < 0) return std::nullopt;
        // Clamping y to the road's band gives the nearest point at the same x, and a point already
        // on the road gives itself. From (35, 22) that is (35, 3), 19 away, and the line to it
        // crosses the building. From (200, 300) the road is 297 away, past a reach of 200.
        const double edge = std::clamp(y, -3.0, 3.0);
        if (std::abs(y - edge) > reach) return std::nullopt;
        return sMapPoint{x, edge};
    }
    int32_t probes = 0;
    std::vector<sPlacedProp> props{{60, 60, 0, 5}};
    // A parked fire truck on the land; a taxi that is not always made; a
    // truck beyond the building from the road; an ambulance too far from
    // every road.
    std::vector<sCarGenReading> generators{{60, 15, 0, 6, 0, false, true, false},
                                           {80, 10, 0, 13, 2, false, true, false},
                                           {35, 22, 0, 6, 0, false, true, false},
                                           {200, 300, 0, 8, 0, false, true, false}};
};

sWorldCheckResult Check(const std::string& entries) {
    std::vector<sFixedEntry> list;
    std::string error;
    EXPECT_TRUE(ParseFixedPointList("== place\n" + entries, list, &error)) << error;
    cFakeWorld world;
    return RunWorldCheck(list, world);
}

TEST(FixedPointCheckTest, EachKindHoldsOnlyWhereItsWorldIs) {
    struct sCase {
        const char* entry;
        const char* fault;  // empty: it holds
    };
    // Most kinds have a holding case and one or more failing ones close to the limit. "water -5 25
    // 0" must hold although a reading from height 0 there finds the bridge's deck, so one probe at
    // the entry's own height is not enough for water. "nothing" holds even at x = 2000, where no
    // sector is loaded.
    const sCase cases[] = {
        {"ground 50 50 0 a", ""},
        {"ground 50 50 0.25 a", ""},
        {"ground -5 50 0 a", "needs ground at 0.00, found water"},
        {"ground 35 15 0 a", "needs ground at 0.00, found the inside of a solid, ground at 0.00"},
        {"ground 2000 0 0 a", "needs ground at 0.00, found no loaded sector"},
        {"ground 600 0 0 a", "needs ground at 0.00, found bare ground of the water map at 0.00"},
        {"ground 50 50 1 a", "needs ground at 1.00, found ground at 0.00"},
        {"floor 15 15 2.5 a", ""},
        {"floor 50 50 2.5 a", "needs ground at 2.50, found ground at 0.00"},
        {"road 50 2 0 a", ""},
        {"road 50 8 0 a", "needs a road, found ground at 0.00, off the roads"},
        {"road -50 0 0 a", "needs a road at 0.00, found water"},
        {"way 50 2 0 a", ""},
        {"way 50 7.5 0 a", ""},
        {"way 50 8.5 0 a", "needs a road within 5.00, found ground at 0.00, off the roads"},
        {"way -50 0 0 a", "needs a way at 0.00, found water"},
        {"walk 50 9.5 0 a doorstep", ""},
        {"walk 50 11 0 a doorstep", "needs a ped link within 5.00, found ground at 0.00, off the footways"},
        {"walk -50 5 0 a doorstep", "needs ground at 0.00, found water"},
        {"water -50 7 -7.5 a", ""},
        {"water 50 7 0 a", "needs water, found ground at 0.00"},
        {"water -5 25 0 under the bridge", ""},
        {"ground -5 25 0 on the bridge", ""},
        {"water -5 25 -7.5 under the bridge", ""},
        {"edge 3 40 -6 a", ""},
        {"edge 30 40 -6 a", "needs the water's edge within 8.00, found ground at 0.00, only ground near"},
        {"edge -30 40 -6 a", "needs the water's edge within 8.00, found water, only water near"},
        {"prop 62 61 0 a bench", ""},
        {"prop 66 60 0 a bench", "needs a placed prop within 5.00, found ground at 0.00, no prop within 5.00"},
        {"cargen 64 19 0 6 a fire truck", ""},
        {"cargen 67 15 0 6 a fire truck", "needs a parked model-6 car generator within 6.00 across, found none"},
        {"cargen 60 15 0 8 an ambulance", "needs a parked model-8 car generator within 6.00 across, found none"},
        {"cargen 80 10 0 13 a taxi", "needs a parked model-13 car generator within 6.00 across, found none"},
        {"cargen 35 22 0 6 a fire truck",
         "needs a parked model-6 car generator within 6.00 across that drives away to a road, found a generator "
         "0.00 away on ground at 0.00, the way to the road 19.00 away blocked by the inside of a solid"},
        {"cargen 200 300 0 8 an ambulance",
         "needs a parked model-8 car generator within 6.00 across with a road within 200.00"},
        {"swimexit 50 50 -6.5 a", "needs a swimmer's exit, found no water at the swimming height within 5.00"},
        {"swimexit -50 50 -6.5 a", "nothing within a swimmer's reach to climb out on within 5.00"},
        {"nothing 2000 0 60 a", ""},
    };
    for (const sCase& c : cases) {
        const sWorldCheckResult result = Check(std::string(c.entry) + "\n");
        // A single point gives one report line whether it holds or not. The assertion guards the
        // report[0] used in the messages below.
        ASSERT_EQ(result.report.size(), 1u) << c.entry;
        if (*c.fault == '\0') {
            EXPECT_TRUE(result.mismatches.empty()) << c.entry << ": " << result.report[0];
        } else {
            ASSERT_EQ(result.mismatches.size(), 1u) << c.entry << ": " << result.report[0];
            // Only a part of the message is sought, since the entry's line, group, name and point
            // stand in front of it. The next test fixes that front part.
            EXPECT_NE(result.mismatches[0].find(c.fault), std::string::npos) << c.entry << ": " << result.mismatches[0];
        }
    }
}

TEST(FixedPointCheckTest, MismatchesNameTheEntryAndItsPoint) {
    const sWorldCheckResult result = Check("water 50 7 0 the plunge\nground 50 50 0 the lawn\n");
    // The report has a line for each check and the mismatches only the failed ones, so the lawn
    // appears in the first list alone.
    ASSERT_EQ(result.report.size(), 2u);
    EXPECT_EQ(result.report[1], "line 3: place / the lawn (50, 50, 0): ground; ground at 0.00: ok");
    ASSERT_EQ(result.mismatches.size(), 1u);
    EXPECT_EQ(result.mismatches[0],
              "line 2: place / the plunge (50, 7, 0): needs water, found ground at 0.00");

    // Each group's count, in list order; a group named again later counts
    // again there.
    std::vector<sFixedEntry> list;
    std::string error;
    // Parses directly instead of through Check, whose fixed title would add a group of its own.
    ASSERT_TRUE(ParseFixedPointList("== harbour\nwater -5 0 0 a\nwater 5 0 0 b\n== park\nground 50 50 0 c\n"
                                    "== harbour\nwater -9 0 0 d\n",
                                    list, &error))
        << error;
    cFakeWorld world;
    // The first harbour counts 1 of 2 because x = 5 is on land.
    EXPECT_EQ(RunWorldCheck(list, world).groups,
              (std::vector<std::string>{"harbour: 1 of 2 hold", "park: 1 of 1 hold", "harbour: 1 of 1 hold"}));
}

TEST(FixedPointCheckTest, RoutesCheckEachPointAndEachLeg) {
    // Road: on the road, beside it within a waypoint's reach, then off it;
    // the last leg runs to a point far from the nodes.
    const sWorldCheckResult road = Check(
        "route road convoy\n- 10 0 0 yard\n- 60 8 0\n- 70 9 0\n- 90 100 0 gate\n");
    // Points come first in the report and legs after them, so index 4 is the first leg.
    ASSERT_EQ(road.report.size(), 7u);  // four points, three legs
    EXPECT_EQ(road.report[1], "line 2: place / convoy point 2 (60, 8, 0): way; ground at 0.00, beside a road: ok");
    // Point 2 is at the limit, 8 <= 3 + 5, and passes; point 3 at y = 9 does not. Leg 2 to 3 still
    // holds, because a node only has to be within 50 units of y = 0.
    ASSERT_EQ(road.mismatches.size(), 3u);
    EXPECT_EQ(road.mismatches[0], "line 2: place / convoy point 3 (70, 9, 0): needs a road within 5.00, found ground "
                                  "at 0.00, off the roads");
    EXPECT_EQ(road.mismatches[1], "line 2: place / convoy point 4 (gate) (90, 100, 0): needs a road within 5.00, found "
                                  "ground at 0.00, off the roads");
    EXPECT_EQ(road.mismatches[2],
              "line 2: place / convoy leg 3 to 4: needs a path over road nodes, found no road node near point 4");
    EXPECT_EQ(road.report[4], "line 2: place / convoy leg 1 to 2: road path; joined: ok");
    // Points 1 and 2 and legs 1 and 2 hold, out of four points and three legs.
    EXPECT_EQ(road.groups, std::vector<std::string>{"place: 4 of 7 hold"});

    // Driven straight: the first leg runs along the road, the second cuts
    // away from it over the land, though the path search joins its ends.
    const sWorldCheckResult straight = Check("route road straight loop\n- 10 0 0\n- 100 2 0\n- 150 30 0\n");
    // A straight leg is checked for its path over the nodes and again for its line along the
    // roads: 3 + 2 * 2 = 7.
    ASSERT_EQ(straight.report.size(), 7u);  // three points, two legs each checked twice
    EXPECT_EQ(straight.report[4], "line 2: place / loop leg 1 to 2: a straight drive along roads; along the roads: ok");
    ASSERT_EQ(straight.mismatches.size(), 2u);  // point 3 beside no road, and leg 2's line
    // The match ends at the opening bracket, so the test does not depend on which place along the
    // line is named.
    EXPECT_NE(straight.mismatches[1].find("line 2: place / loop leg 2 to 3: needs its line along the roads, found it "
                                          "off the roads at ("),
              std::string::npos)
        << straight.mismatches[1];

    // Water: a course that runs ashore.
    const sWorldCheckResult water = Check("route water course\n- -10 0 0\n- -60 0 0\n- 20 0 0\n");
    // The leg fails along with its last point, because x = 20 has no water node, while the first
    // leg stays at sea and holds.
    ASSERT_EQ(water.mismatches.size(), 2u);
    EXPECT_EQ(water.mismatches[0], "line 2: place / course point 3 (20, 0, 0): needs water, found ground at 0.00");
    EXPECT_EQ(water.mismatches[1],
              "line 2: place / course leg 2 to 3: needs a path over water nodes, found no water node near point 3");
}

}  // namespace
