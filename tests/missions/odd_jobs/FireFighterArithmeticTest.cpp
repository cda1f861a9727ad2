// The fire fighter's arithmetic on its own: the scene table against its
// rows and the sample plan's places, the nearest station, the scene a level
// plays, the level's stop at 255, the medals and the end reports.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "missions/odd_jobs/FireFighterScenes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace firefigher;

constexpr int32_t U(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

// Exact on all three axes, with no tolerance, so a position that is off by one 4096th of a unit
// fails.
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// What the test expects of one scene. The rows below fill it by position, so the field order is
// part of the table: swapping two counts would still compile and check the wrong lists.
struct sSceneRow {
    int32_t island;
    int32_t index;
    int32_t kind;
    uint16_t text;
    int32_t baseFrames;
    // Counts are size_t so that they compare with size() without mixing signed and unsigned. As an
    // example, the row for island 2, scene 5 reads 3, 1, 0, 0, 0, 1: three cars, one tanker and
    // one parked vehicle.
    size_t cars, tankers, fires, protesters, smoke, vehicles;
    bool area, nodesOff;
};

// The table's rows: kind, text, time and how many of each object.
constexpr sSceneRow kRows[] = {
    {2, 0, 1, 1337, 900, 3, 0, 0, 0, 0, 0, false, false},
    {2, 1, 3, 1338, 900, 0, 0, 7, 0, 2, 0, true, false},
    {2, 2, 0, 1339, 1200, 0, 0, 0, 5, 0, 0, false, false},
    {2, 3, 2, 1340, 1200, 4, 0, 0, 0, 0, 3, true, false},
    {2, 4, 0, 1341, 2100, 0, 0, 0, 8, 0, 0, true, true},
    {2, 5, 2, 1342, 1800, 3, 1, 0, 0, 0, 1, true, false},
    {2, 6, 3, 1343, 2700, 0, 0, 9, 0, 4, 0, true, false},
    {2, 7, 2, 1344, 2400, 0, 2, 0, 0, 0, 3, true, false},
    {2, 8, 0, 1345, 3600, 0, 0, 0, 11, 0, 2, true, true},
    {2, 9, 3, 1346, 1800, 0, 1, 9, 0, 0, 2, true, false},
    {0, 0, 1, 1327, 600, 3, 0, 0, 0, 0, 0, false, false},
    {0, 1, 3, 1328, 900, 0, 0, 7, 0, 2, 2, true, false},
    {0, 2, 0, 1329, 1200, 0, 0, 0, 5, 0, 0, false, false},
    {0, 3, 2, 1330, 1200, 4, 0, 0, 0, 0, 3, true, false},
    {0, 4, 0, 1331, 2100, 0, 0, 0, 8, 0, 0, true, true},
    {0, 5, 2, 1332, 1800, 3, 1, 0, 0, 0, 1, true, false},
    {0, 6, 3, 1333, 1800, 0, 0, 9, 0, 4, 0, false, false},
    {0, 7, 2, 1334, 2400, 0, 2, 0, 0, 0, 3, true, false},
    {0, 8, 0, 1335, 3600, 0, 0, 0, 11, 0, 3, false, false},
    {0, 9, 3, 1336, 1800, 0, 1, 9, 0, 0, 2, false, false},
};

// Compares sizes, not places; positions are left to the tests further down. Island 0 stands for
// the whole group shared by the islands other than 2.
TEST(FireFighterSceneTableTest, EveryRowHasItsKindTextTimeAndObjects) {
    for (const sSceneRow& row : kRows) {
        // All twenty rows run through the same assertions, so a failure needs the island and scene
        // to tell which row it came from.
        SCOPED_TRACE(testing::Message() << "island " << row.island << " scene " << row.index);
        const sScene& scene = SceneFor(row.island, row.index);
        EXPECT_EQ(scene.kind, row.kind);
        EXPECT_EQ(scene.text, row.text);
        EXPECT_EQ(scene.baseFrames, row.baseFrames);
        EXPECT_EQ(scene.cars.size(), row.cars);
        EXPECT_EQ(scene.tankers.size(), row.tankers);
        EXPECT_EQ(scene.fires.size(), row.fires);
        EXPECT_EQ(scene.protesters.size(), row.protesters);
        EXPECT_EQ(scene.smoke.size(), row.smoke);
        EXPECT_EQ(scene.vehicles.size(), row.vehicles);
        EXPECT_EQ(scene.hasArea, row.area);
        EXPECT_EQ(scene.nodesOff, row.nodesOff);
        // Holds for every car and protester in the table, which is why neither value has a column
        // in the rows. An empty list passes without a check.
        for (const sSceneCar& car : scene.cars) EXPECT_EQ(car.fires, 0);
        for (const sSceneProtester& protester : scene.protesters) EXPECT_EQ(protester.threshold, 10);
    }
}

// Addresses are compared rather than contents: the fallback has to hand back the very same scene
// object, not an equal one.
TEST(FireFighterSceneTableTest, GroupsAndIndicesOutOfRange) {
    // Every island but 2 (outside every island zone too) takes the other
    // group; an index of 10 or more is scene 0.
    for (const int32_t island : {-1, 0, 1, 3}) EXPECT_EQ(&SceneFor(island, 4), &SceneFor(0, 4));
    // Without this the checks above would also pass if both groups were one and the same.
    EXPECT_NE(&SceneFor(2, 4), &SceneFor(0, 4));
    // The index falls back inside the group the island chose: 10 on island 2 gives that island's
    // scene 0, while 17 on island 1 gives scene 0 of the other group.
    EXPECT_EQ(&SceneFor(2, 10), &SceneFor(2, 0));
    EXPECT_EQ(&SceneFor(1, 17), &SceneFor(1, 0));
}

// Pins raw fixed-point values, so this test needs no plan file. The fixed indices rely on the
// counts in kRows: cars[2] needs the three cars of island 2's scene 0, and protesters[4] the five
// protesters of the other group's scene 2.
TEST(FireFighterSceneTableTest, TheRowsGivenWholeKeepTheirValues) {
    const sScene& cars = SceneFor(2, 0);
    EXPECT_TRUE(Same(cars.position, sFixedVector{-8045158, 6575554, 0}));
    EXPECT_TRUE(Same(cars.cars[0].at, sFixedVector{-8059125, 6605537, 0}));
    EXPECT_EQ(cars.cars[1].heading, 45);
    EXPECT_TRUE(Same(cars.cars[2].at, sFixedVector{-8026071, 6588948, 0}));
    const sScene& tankers = SceneFor(0, 7);
    EXPECT_TRUE(Same(tankers.tankers[1].at, sFixedVector{-2158837, 1003356, 0}));
    EXPECT_EQ(tankers.tankers[1].variant, 1);
    EXPECT_TRUE(Same(tankers.vehicles[2].at, sFixedVector{-2200862, 1038786, 0}));
    EXPECT_EQ(tankers.vehicles[2].serviceModel, 0);
    EXPECT_TRUE(Same(tankers.areaHalfSizes, sFixedVector{355226, 154480, 0}));
    const sScene& protest = SceneFor(0, 2);
    EXPECT_TRUE(Same(protest.protesters[4].at, sFixedVector{947036, -3427205, 0}));
    EXPECT_EQ(protest.protesters[4].placard, 2);
    // Hostile: island 2's eighth scene's first; the other group's sixth
    // and eighth.
    for (size_t i = 0; i < 11; ++i) {
        // The loop bound of 11 is the number of protesters in scene 8 of either group, so each one
        // is checked, those who must stay peaceful included.
        EXPECT_EQ(SceneFor(2, 8).protesters[i].mayTurnHostile, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(SceneFor(0, 8).protesters[i].mayTurnHostile, i == 5 || i == 7 ? 1 : 0) << i;
    }
    // A random car of damage state 2.
    EXPECT_EQ(SceneFor(2, 3).vehicles[2].damage, 2);
    EXPECT_EQ(SceneFor(2, 3).vehicles[2].serviceModel, 0);
}

// The sample plan holds every station and scene with its area and the
// places its cars, tankers, protesters and parked vehicles stand on (the
// plan refuses a spot in the water or a building); the table's places are
// the plan's, and everything lies around the scene and inside its area.
class FireFighterPlanTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the tests then share the parsed plan and just read
    // it.
    static void SetUpTestSuite() {
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, sPlan, &error)) << error;
    }
    // Records a failure and returns null when the place is missing, so callers must test the
    // pointer before using it. An ASSERT cannot be used here because the function returns a value;
    // going on also lets one run report every missing place.
    static const sCityPlace* Find(eCityPlaceRole role, const std::string& name) {
        const sCityPlace* place = sPlan.Places().Find(role, name);
        EXPECT_NE(place, nullptr) << name;
        return place;
    }
    // Checks x and y but not height. A negative heading, the default, means that the heading is
    // not compared, as for scene centres and protesters. Headings are compared as plain numbers,
    // so 0 and 360 would differ.
    static void ExpectAt(const std::string& name, const sFixedVector& at, int32_t heading = -1) {
        const sCityPlace* place = Find(eCityPlaceRole::kSpot, name);
        // Find has already reported the missing place.
        if (place == nullptr) return;
        EXPECT_EQ(U(place->x), at.x) << name;
        EXPECT_EQ(U(place->y), at.y) << name;
        if (heading >= 0) {
            EXPECT_EQ(place->degrees, heading) << name;
        }
    }
    static inline cCityPlan sPlan;
};

TEST_F(FireFighterPlanTest, TheStationsAreThePlans) {
    for (const int32_t island : {2, 0}) {
        const auto stations = StationsFor(island);
        for (size_t i = 0; i < stations.size(); ++i) {
            // Builds the plan's key from group and index: station 1 of island 2 is
            // "fire-station-2-1", and station 0 of the other group is "fire-station-other-0".
            const std::string name =
                "fire-station-" + std::string(island == 2 ? "2-" : "other-") + std::to_string(i);
            ExpectAt(name, stations[i].position, stations[i].heading);
        }
    }
}

// Two passes for each scene: first each listed object is matched with its plan place and its point
// collected, then all the points are held against the arrival circle and, where there is one, the
// area.
TEST_F(FireFighterPlanTest, EveryScenesObjectsStandOnThePlanAroundTheSceneAndInItsArea) {
    for (const int32_t island : {2, 0}) {
        for (int32_t index = 0; index < kScenesPerGroup; ++index) {
            const std::string base =
                "fire-scene-" + std::string(island == 2 ? "2-" : "other-") + std::to_string(index);
            SCOPED_TRACE(base);
            const sScene& scene = SceneFor(island, index);
            ExpectAt(base, scene.position);
            std::vector<sFixedVector> points;
            for (size_t i = 0; i < scene.cars.size(); ++i) {
                ExpectAt(base + "-car-" + std::to_string(i), scene.cars[i].at, scene.cars[i].heading);
                points.push_back(scene.cars[i].at);
            }
            for (size_t i = 0; i < scene.tankers.size(); ++i) {
                ExpectAt(base + "-tanker-" + std::to_string(i), scene.tankers[i].at, scene.tankers[i].heading);
                points.push_back(scene.tankers[i].at);
            }
            for (size_t i = 0; i < scene.protesters.size(); ++i) {
                ExpectAt(base + "-protester-" + std::to_string(i), scene.protesters[i].at);
                points.push_back(scene.protesters[i].at);
            }
            for (size_t i = 0; i < scene.vehicles.size(); ++i) {
                ExpectAt(base + "-vehicle-" + std::to_string(i), scene.vehicles[i].at, scene.vehicles[i].heading);
                points.push_back(scene.vehicles[i].at);
            }
            // Fires and smoke are not looked up in the plan; they join the points just for the
            // distance and area checks.
            for (const sSceneFire& fire : scene.fires) points.push_back(fire.at);
            for (const sFixedVector& smoke : scene.smoke) points.push_back(smoke);
            if (scene.hasArea) {
                // The area is stored as a yard, not a spot, so it is looked up under another role
                // and also compared by its half sizes.
                const sCityPlace* area = Find(eCityPlaceRole::kYard, base + "-area");
                if (area != nullptr) {
                    EXPECT_EQ(U(area->x), scene.areaCentre.x);
                    EXPECT_EQ(U(area->y), scene.areaCentre.y);
                    EXPECT_EQ(U(area->halfX), scene.areaHalfSizes.x);
                    EXPECT_EQ(U(area->halfY), scene.areaHalfSizes.y);
                }
            }
            // The point's height is set to zero before measuring, because StationDistance counts
            // height and a raised fire or smoke point would otherwise seem farther away. The limit
            // is 614400, and a point exactly on it passes.
            for (const sFixedVector& at : points) {
                // Inside the arrival circle, so on scene every blip shows.
                EXPECT_LE(StationDistance({at.x, at.y, 0}, scene.position), U(150.0));
                if (!scene.hasArea) continue;
                // Widened to 64 bits before subtracting, since the difference of two 32-bit
                // coordinates can overflow. A point on the area's edge counts as inside.
                EXPECT_LE(std::abs(int64_t{at.x} - scene.areaCentre.x), int64_t{scene.areaHalfSizes.x});
                EXPECT_LE(std::abs(int64_t{at.y} - scene.areaCentre.y), int64_t{scene.areaHalfSizes.y});
            }
        }
    }
}

TEST(FireFighterArithmeticTest, TheNearestStationTakesTheLaterOneOnATie) {
    const auto two = StationsFor(2);
    // Halfway between stations 0 and 1 of island 2, and far from 2.
    const sFixedVector middle01{(two[0].position.x + two[1].position.x) / 2,
                                (two[0].position.y + two[1].position.y) / 2, 0};
    // Makes sure the tie is real: the halving above drops remainders, and if the distances
    // differed at all the next check would say nothing about ties.
    EXPECT_EQ(StationDistance(middle01, two[0].position), StationDistance(middle01, two[1].position));
    EXPECT_EQ(NearestStation(2, middle01), 1);
    EXPECT_EQ(NearestStation(2, two[0].position), 0);
    EXPECT_EQ(NearestStation(2, two[2].position), 2);
    const auto other = StationsFor(-1);
    // Fatal, because the checks below index both stations.
    ASSERT_EQ(other.size(), 2u);
    EXPECT_TRUE(Same(other[0].position, sFixedVector{-286638, -1728512, 0}));
    EXPECT_EQ(NearestStation(-1, other[0].position), 0);
    EXPECT_EQ(NearestStation(0, other[1].position), 1);
    // The player's height counts in the distance.
    EXPECT_EQ(StationDistance({0, 0, U(3.0)}, {U(4.0), 0, 0}), U(5.0));
}

TEST(FireFighterArithmeticTest, TheSceneOfALevel) {
    int32_t draws = 0;
    // Makes a draw that returns a fixed scene and counts its calls. The inner lambda copies the
    // value, since the parameter is gone by the time it is called, but refers to the shared
    // counter.
    auto always = [&draws](int32_t value) {
        return [&draws, value] {
            ++draws;
            return value;
        };
    };
    for (int32_t level = 0; level < 10; ++level) {
        draws = 0;
        // The last scene is set equal to the level's own on purpose: below level 10 a repeat is
        // accepted and nothing is drawn.
        EXPECT_EQ(SceneForLevel(level, level, always(7)), level);
        EXPECT_EQ(draws, 0);
    }
    // Eleven draws that all hit the last scene: the last stands.
    draws = 0;
    // One first draw plus ten further ones make eleven; after that the repeat is accepted, so a
    // draw stuck on one value cannot loop forever.
    EXPECT_EQ(SceneForLevel(10, 4, always(4)), 4);
    EXPECT_EQ(draws, 11);
    // A draw off the last is taken at once.
    draws = 0;
    EXPECT_EQ(SceneForLevel(200, 4, always(6)), 6);
    EXPECT_EQ(draws, 1);
    // The tenth further draw is the last one asked for.
    int32_t n = 0;
    // Calls one to ten return 3, the last scene, and the eleventh returns 8, so the result shows
    // that the final draw is still used.
    EXPECT_EQ(SceneForLevel(12, 3, [&n] { return n++ < 10 ? 3 : 8; }), 8);
    EXPECT_EQ(n, 11);
    // A draw of 10 is past the last scene index of 9 and becomes scene 0.
    EXPECT_EQ(SceneForLevel(12, 3, [] { return 10; }), 0);
}

TEST(FireFighterArithmeticTest, LevelsStopAt255AndMedalsComeAtThreeSixAndTen) {
    EXPECT_EQ(NextLevel(0), 1);
    EXPECT_EQ(NextLevel(254), 255);
    EXPECT_EQ(NextLevel(255), 255);
    for (int32_t level = 0; level <= 255; ++level) {
        // Medals belong to the exact level, not to reaching it or more: 6 gives medal 2, but 7
        // gives 0, so counting up past a mark does not award it again.
        const int32_t expected = level == 3 ? 1 : level == 6 ? 2 : level == 10 ? 3 : 0;
        EXPECT_EQ(MedalForLevel(level), expected) << level;
    }
}

TEST(FireFighterArithmeticTest, TheEndReports) {
    struct sCase {
        int32_t failKind;
        int32_t sceneKind;
        bool inWater;
        uint32_t kind;
        uint32_t text;
    };
    // Running out of time picks its text by scene kind, 1359 for a protest and 1358 for cars or a
    // building, and water makes no difference in the building row. Being out of the truck gives
    // 1360 on land but an empty report, 0 and 0, in water, the same as no failure.
    constexpr sCase kCases[] = {
        {kFailProtesterKilled, kKindProtest, false, 3, 1361}, {kFailOutOfTime, kKindCars, false, 3, 1358},
        {kFailOutOfTime, kKindBuilding, true, 3, 1358},       {kFailOutOfTime, kKindProtest, false, 3, 1359},
        {kFailOutOfTruck, kKindCars, false, 3, 1360},         {kFailOutOfTruck, kKindCars, true, 0, 0},
        {kFailNone, kKindBuilding, false, 0, 0},
    };
    for (const sCase& c : kCases) {
        const sFailReport report = FailReport(c.failKind, c.sceneKind, c.inWater);
        EXPECT_EQ(report.kind, c.kind) << c.failKind << " " << c.sceneKind;
        EXPECT_EQ(report.text, c.text) << c.failKind << " " << c.sceneKind;
    }
}

}  // namespace
