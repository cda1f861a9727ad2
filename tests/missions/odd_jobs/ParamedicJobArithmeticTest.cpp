// The paramedic job's arithmetic without the game: the nearest hospital,
// the spawn-slot draw with its cool-downs and its bounded fallback, the
// meter, the rescue rate and the medals by tables of cases, the greeting's
// line, and the job's tables against the plan's places.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "missions/odd_jobs/ParamedicJob.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace paramedic;

// Cuts the fraction towards zero, so U(1.99) is 8151, just short of two units of 4096.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// Draws from a list, then the rest value forever.
struct sDraws {
    std::vector<int32_t> values;
    int32_t rest = 0;
    size_t next = 0;
    // Counts every draw, those answered with the rest value included, so a test can tell how many
    // tries the code under test made.
    int32_t count = 0;
    int32_t operator()() {
        ++count;
        return next < values.size() ? values[next++] : rest;
    }
};

TEST(ParamedicJobArithmeticTest, TheNearestHospitalKeepsTheLowerIndexOnATie) {
    const sFixedVector h0 = kHospitals[0].position;
    const sFixedVector h3 = kHospitals[3].position;
    EXPECT_EQ(NearestHospital(h0), 0);
    EXPECT_EQ(NearestHospital({h3.x + U(10), h3.y, 0}), 3);
    EXPECT_EQ(NearestHospital(kHospitals[1].position), 1);
    EXPECT_EQ(NearestHospital(kHospitals[2].position), 2);
    // Halfway between hospitals 0 and 3 in whole units: 0 stays.
    const sFixedVector middle{(h0.x + h3.x) / 2, (h0.y + h3.y) / 2, 0};
    // Makes sure the point really is a tie in whole units; otherwise the next check would not test
    // the tie rule.
    ASSERT_EQ(WholeUnits(middle, h0), WholeUnits(middle, h3));
    EXPECT_EQ(NearestHospital(middle), 0);
    // The whole units are rounded down: 1.99 units is 1.
    EXPECT_EQ(WholeUnits({0, 0, 0}, {U(1.99), 0, 0}), 1);
    // A 3-4-5 triangle: the distance is the straight line, not the sum of the two axes.
    EXPECT_EQ(WholeUnits({0, 0, 0}, {U(3), U(4), 0}), 5);
}

// A point used in this level holds 1, one used in the level before holds 2, and 0 is free. One
// step turns 1 into 2 and 2 into 0, and leaves 0 alone, so a point sits out two steps after its
// use.
TEST(ParamedicJobArithmeticTest, CoolDownsAdvanceFromThisLevelToTheLastAndThenFree) {
    std::array<int32_t, kSpawnPoints> cool{};
    cool[0] = 1;
    cool[1] = 2;
    cool[2] = 0;
    AdvanceCoolDowns(cool);
    EXPECT_EQ(cool[0], 2);
    EXPECT_EQ(cool[1], 0);
    EXPECT_EQ(cool[2], 0);
}

TEST(ParamedicJobArithmeticTest, SlotsSkipCooledAndSeenPointsAndFallBackToIndexOrderAfter64Misses) {
    const struct sCase {
        const char* name;
        std::vector<int32_t> draws;
        std::vector<int32_t> cooling;
        std::vector<int32_t> seen;
        bool allSeen;
        std::array<int32_t, kSlots> slots;
        int32_t draws_made;
    } cases[] = {
        {"four free points in a row", {3, 7, 11, 19}, {}, {}, false, {3, 7, 11, 19}, 4},
        {"a repeat and a cooling point skipped", {3, 3, 5, 7, 8, 9}, {5}, {}, false, {3, 7, 8, 9}, 6},
        {"a point in view skipped", {1, 2, 4, 6, 10}, {}, {2}, false, {1, 4, 6, 10}, 5},
        // Every point in view and 8 cooling: 64 misses, then the free
        // points in index order.
        {"all in view, eight cooling", {}, {0, 1, 2, 3, 4, 5, 6, 7}, {}, true, {8, 9, 10, 11}, 64},
        // One slot filled, then 64 misses in a row: the rest in order.
        {"one found, then none", {12}, {0, 1}, {}, true, {12, 2, 3, 4}, 65},
    };
    for (const sCase& c : cases) {
        std::array<int32_t, kSpawnPoints> cool{};
        // 2 stands for a point used in the last level, which the draw must skip just like one
        // already taken in this level.
        for (int32_t p : c.cooling) cool[static_cast<size_t>(p)] = 2;
        // In the rows with everything in view the list is followed by endless 0s, and point 0 is
        // cooling there, so each further draw misses. The other rows finish within their lists and
        // never reach the 21.
        sDraws draw{c.draws, c.allSeen ? 0 : 21};
        const size_t found = c.draws.size();
        const auto inView = [&](int32_t p) {
            // Reads the live draw count: in the last row point 12 is out of view for the first
            // draw only, and from the second draw on everything is in view. That gives 1 hit and
            // 64 misses, 65 draws. The fallback then ignores the view and takes 2, 3 and 4, as 0
            // and 1 are cooling.
            if (c.allSeen) return draw.count > static_cast<int32_t>(found) || p != 12;
            for (int32_t s : c.seen) {
                if (s == p) return true;
            }
            return false;
        };
        const auto slots = PickSpawnSlots(cool, draw, inView);
        EXPECT_EQ(slots, c.slots) << c.name;
        EXPECT_EQ(draw.count, c.draws_made) << c.name;
        // The pick itself marks its points as used in this level, those from the fallback
        // included.
        for (int32_t p : slots) EXPECT_EQ(cool[static_cast<size_t>(p)], 1) << c.name;
    }
}

// A patient adds 2 for each whole unit of distance, so 100.9 units still give 200. The meter is a
// tenth of the summed shares, rounded down: 209 gives 20, and 200 + 100 for two patients gives 30.
TEST(ParamedicJobArithmeticTest, TheMeterGivesTwentySecondsForAPatientAHundredUnitsAway) {
    const struct {
        double units;
        int32_t share;
    } cases[] = {{0, 0}, {0.4, 0}, {1, 2}, {1.5, 2}, {100, 200}, {100.9, 200}, {250.5, 500}};
    for (const auto& c : cases) EXPECT_EQ(MeterShare(U(c.units)), c.share) << c.units;
    EXPECT_EQ(MeterStart(200), 20);
    EXPECT_EQ(MeterStart(0), 0);
    EXPECT_EQ(MeterStart(209), 20);
    EXPECT_EQ(MeterStart(MeterShare(U(100)) + MeterShare(U(50))), 30);
}

TEST(ParamedicJobArithmeticTest, TheRateIsTheAverageDeliveredShareOverTheGroupOfFive) {
    // The level's start: level 0 of a group keeps nothing of the stored rate.
    const struct {
        int32_t counter;
        int32_t stored;
        sLevelRate expected;
    } starts[] = {
        {0, 80, {0, 0, 0}}, {1, 100, {1, 100, 50}}, {3, 60, {3, 180, 45}}, {5, 70, {0, 0, 0}}, {9, 50, {4, 200, 40}}};
    for (const auto& c : starts) {
        // The counter's remainder by 5 is the level in the group, and the stored rate times that
        // level restores the sum. Counter 3 with rate 60 gives a sum of 180, and over four levels,
        // this one still at nothing, a rate of 45.
        const sLevelRate rate = StartLevelRate(c.counter, c.stored);
        EXPECT_EQ(rate.levelInGroup, c.expected.levelInGroup) << c.counter;
        EXPECT_EQ(rate.rateSum, c.expected.rateSum) << c.counter;
        EXPECT_EQ(rate.rate, c.expected.rate) << c.counter;
    }
    const struct {
        int32_t saved;
        int32_t count;
        int32_t rateSum;
        int32_t levelInGroup;
        int32_t rate;
    } deliveries[] = {{2, 2, 0, 0, 100},  {1, 3, 0, 0, 33},    {3, 4, 100, 1, 87},
                      {0, 0, 300, 3, 75}, {4, 4, 400, 4, 100}, {0, 2, 400, 4, 80}};
    for (const auto& c : deliveries) {
        // This level's percentage joins the sum and is divided by the levels so far: 3 of 4 saved
        // after a sum of 100 is (100 + 75) / 2, cut to 87. A level with no patients adds 0 and
        // must not divide by its count: 300 / 4 is 75.
        EXPECT_EQ(RescueRate(c.saved, c.count, c.rateSum, c.levelInGroup), c.rate) << c.saved << " of " << c.count;
    }
}

// The limits are 100, 75 and 50, each included in its medal; a rate above 100 still earns the
// highest.
TEST(ParamedicJobArithmeticTest, MedalsByRate) {
    const struct {
        int32_t rate;
        int32_t medal;
    } cases[] = {{100, 3}, {120, 3}, {99, 2}, {75, 2}, {74, 1}, {50, 1}, {49, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(MedalForRate(c.rate), c.medal) << c.rate;
}

TEST(ParamedicJobArithmeticTest, TheGreetingNeverRepeatsThePreviousLine) {
    sDraws draw{{2, 2, 2, 4}};
    // The three 2s equal the previous line and are thrown away, so the fourth draw is the one
    // kept.
    EXPECT_EQ(NextVoiceLine(2, draw), 4);
    EXPECT_EQ(draw.count, 4);
    sDraws first{{0, 3}};
    EXPECT_EQ(NextVoiceLine(0, first), 3) << "a new slot's previous line is 0";
}

// The job's hospitals and every patient point are the plan's places.
TEST(ParamedicJobArithmeticTest, TheTablesAreThePlansPlaces) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    // Rounds to the nearest step, unlike U: 0.1 units are 409.6 steps, so a table entry must hold
    // 410 and not 409.
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); };
    for (int32_t h = 0; h < kHospitalCount; ++h) {
        const std::string name = "paramedic-hospital-" + std::to_string(h);
        const sCityPlace* drop = plan.Places().Find(eCityPlaceRole::kSpot, name);
        // Stops the test here, since the lines below read through the pointer.
        ASSERT_NE(drop, nullptr) << name;
        EXPECT_EQ(fixed(drop->x), kHospitals[static_cast<size_t>(h)].position.x) << name;
        EXPECT_EQ(fixed(drop->y), kHospitals[static_cast<size_t>(h)].position.y) << name;
        // A hospital has two places in the plan, the drop-off and this one at the door. The
        // heading is checked for the door alone, in plain degrees without the 4096 scale.
        const sCityPlace* entrance = plan.Places().Find(eCityPlaceRole::kSpot, name + "-entrance");
        ASSERT_NE(entrance, nullptr) << name;
        EXPECT_EQ(fixed(entrance->x), kHospitals[static_cast<size_t>(h)].entrance.x) << name;
        EXPECT_EQ(fixed(entrance->y), kHospitals[static_cast<size_t>(h)].entrance.y) << name;
        EXPECT_EQ(entrance->degrees, kHospitals[static_cast<size_t>(h)].entranceHeading) << name;
        for (int32_t p = 0; p < kSpawnPoints; ++p) {
            // The name carries the hospital and then the point, in the order of the table's two
            // indices: "paramedic-patient-3-0" is kSpawnPointTable[3][0]. Reordering the table
            // therefore means renumbering the plan's places as well.
            const std::string point = "paramedic-patient-" + std::to_string(h) + "-" + std::to_string(p);
            const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, point);
            ASSERT_NE(place, nullptr) << point;
            const sSpawnPoint& spawn = kSpawnPointTable[static_cast<size_t>(h)][static_cast<size_t>(p)];
            EXPECT_EQ(fixed(place->x), spawn.position.x) << point;
            EXPECT_EQ(fixed(place->y), spawn.position.y) << point;
            EXPECT_EQ(place->degrees, spawn.heading) << point;
        }
    }
}

}  // namespace
