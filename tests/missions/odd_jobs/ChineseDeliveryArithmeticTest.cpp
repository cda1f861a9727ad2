// The food delivery job's arithmetic without the game: the districts'
// centres and radii against the job's table and the sample plan's houses,
// the district draw, the answer delays, the allowance and the deadline, the
// medals, the result texts, the counters' rows, the door order and the
// whistle chance.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "missions/odd_jobs/ChineseDelivery.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace chinese;

// Coordinates are held in steps of 1/4096 unit, and this rounds to the nearest step instead of
// cutting. 425.58 becomes 1743175.68 and so 1743176; halves go away from zero, so east and west
// coordinates round alike. The exact comparisons against the city plan rely on this rounding.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

struct sTableRow {
    const char* name;
    double x, y, radius;
};
// The districts' centres and radii as the job's description gives them.
constexpr std::array<sTableRow, 10> kIsland0Rows{{
    {"BEACHGATE", 425.58, -1499.06, 97.41},  {"DST03", -139.77, -157.11, 121.53},
    {"DST04", 338.97, 14.08, 144.90},        {"HOVEBEACH", -136.71, -1009.08, 124.01},
    {"MEADOWHILLS", 834.75, 249.86, 81.01},  {"PROJECTS", 338.10, -1186.56, 135.15},
    {"ROTTERDAM", -47.03, -590.55, 115.49},  {"SCHOTTLER", 371.01, -465.58, 129.65},
    {"SOUTHSLOPES", 480.98, -851.86, 142.10}, {"STEINWAY", 118.72, 493.41, 123.38},
}};
// Both tables are matched to DistrictRows by index as well as by name, so a district added or
// moved there needs the same change in the same place here.
constexpr std::array<sTableRow, 10> kIsland2Rows{{
    {"CHINA", -1204.98, -1072.75, 157.95},   {"HALTON", -1250.76, 285.50, 142.14},
    {"HOLLAND", -1630.00, 1070.01, 135.96},  {"LANCASTER", -1257.33, 768.49, 146.25},
    {"PARKWEST", -1787.26, 208.74, 145.52},  {"PRESIDENT", -1071.74, -601.59, 146.36},
    {"STAR", -1306.56, -109.07, 173.48},     {"SUFFOLK", -1733.06, -827.19, 133.93},
    {"VARSITY", -1916.79, 713.35, 151.03},   {"WESTMINSTER", -1849.50, -336.12, 143.57},
}};

// Within half a hundredth of a unit of the table's figure.
constexpr int32_t kTableTolerance = 21;

TEST(ChineseDeliveryArithmeticTest, EveryDistrictKeepsItsCentreAndRadiusAndItsDoorsLieTwoToThirteenUnitsOut) {
    for (const int32_t island : {0, 2}) {
        const std::span<const sDistrictRow> rows = DistrictRows(island);
        const auto& table = island == 0 ? kIsland0Rows : kIsland2Rows;
        // The loop indexes the table with the rows' count, so a mismatch has to end the test
        // before it reads past the end.
        ASSERT_EQ(rows.size(), table.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_STREQ(rows[i].name, table[i].name);
            const sDeliveryDistrict district = FillDistrict(rows[i]);
            EXPECT_STREQ(district.name, table[i].name);
            EXPECT_EQ(district.doorCount, 5);
            // The table has two decimals, so a figure may be off by 0.005 unit, which is 20.48
            // steps; hence the tolerance of 21.
            EXPECT_NEAR(district.centre.x, Fixed(table[i].x), kTableTolerance);
            EXPECT_NEAR(district.centre.y, Fixed(table[i].y), kTableTolerance);
            EXPECT_NEAR(district.radius, Fixed(table[i].radius), kTableTolerance);
            for (int32_t d = 0; d < 5; ++d) {
                // The squared distance is in raw steps, so the root is taken first and the
                // division by 4096 then gives units.
                const double gap = std::sqrt(static_cast<double>(DistanceSquared(district.doorsteps[d], district.doors[d]))) / 4096.0;
                EXPECT_GE(gap, 2.0) << "door " << d;
                EXPECT_LE(gap, 13.1) << "door " << d;
                const int32_t h = district.doorHeadings[d];
                EXPECT_TRUE(h == -90 || h == -45 || h == 0 || h == 35 || h == 90 || h == 135 || h == 180 || h == -135);
            }
        }
    }
    EXPECT_TRUE(DistrictRows(1).empty()) << "no district off the two start islands";
}

// Both rows use bare raw steps rather than units, so that a difference of one step shows which way
// a division rounds.
TEST(ChineseDeliveryArithmeticTest, TheCentreIsTheMeanRoundedDownAndTheRadiusTruncated) {
    const sDistrictRow row{"T",
                           {{{-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
                           {{{}, {}, {}, {}, {}}},
                           {0, 0, 0, 0, 0}};
    // Plain integer division would give 0 here, since C++ cuts towards zero. The expected -1 pins
    // a floor, which rounds the same way on both sides of the origin.
    EXPECT_EQ(FillDistrict(row).centre.x, -1) << "-1 / 5 rounds down";
    const sDistrictRow wide{"W",
                            {{{3, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
                            {{{}, {}, {}, {}, {}}},
                            {0, 0, 0, 0, 0}};
    // The x sum is 3 and the y sum 4, so both means fall to 0. From that centre the five points
    // lie 3, 4, 0, 0 and 0 steps away, and the expected radius is the farthest of them, not their
    // mean.
    EXPECT_EQ(FillDistrict(wide).centre.x, 0);
    EXPECT_EQ(FillDistrict(wide).radius, 4);
}

// The plan of the sample city holds every house of the job's table at its
// doorstep and door, and the two start points.
TEST(ChineseDeliveryArithmeticTest, ThePlanHoldsEveryHouseOfTheTable) {
    std::string text, error;
    // Reading, parsing and checking build on each other, so each must succeed before the next
    // runs; a failure stops the test with the message left in error.
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    ASSERT_TRUE(plan.Places().Check(plan, error)) << error;
    for (const int32_t island : {0, 2}) {
        for (const sDistrictRow& row : DistrictRows(island)) {
            for (int32_t d = 0; d < 5; ++d) {
                // The lookup key is built from the district's name and the door's index, as in
                // deliver-BEACHGATE-0-step. Renaming a district in the job's rows therefore breaks
                // the lookup unless the plan's spots are renamed too.
                const std::string stem = std::string("deliver-") + row.name + "-" + std::to_string(d);
                SCOPED_TRACE(stem);
                const sCityPlace* step = plan.Places().Find(eCityPlaceRole::kSpot, stem + "-step");
                const sCityPlace* door = plan.Places().Find(eCityPlaceRole::kSpot, stem + "-door");
                ASSERT_NE(step, nullptr);
                ASSERT_NE(door, nullptr);
                // There is no tolerance here: the plan's decimals must round back to the very same
                // step. That needs an error under half a step, about 0.00012 unit, so four
                // decimals are enough and two are not.
                EXPECT_EQ(Fixed(step->x), row.doorsteps[d].x);
                EXPECT_EQ(Fixed(step->y), row.doorsteps[d].y);
                EXPECT_EQ(Fixed(door->x), row.doors[d].x);
                EXPECT_EQ(Fixed(door->y), row.doors[d].y);
                EXPECT_EQ(door->degrees, row.doorHeadings[d]);
            }
        }
    }
    const sCityPlace* start0 = plan.Places().Find(eCityPlaceRole::kSpot, "deliver-start-0");
    const sCityPlace* start1 = plan.Places().Find(eCityPlaceRole::kSpot, "deliver-start-1");
    ASSERT_NE(start0, nullptr);
    ASSERT_NE(start1, nullptr);
    // The start points are pinned as raw steps: this one lies near 297.16, -115.82 in units.
    EXPECT_EQ(Fixed(start0->x), 1217167);
    EXPECT_EQ(Fixed(start0->y), -474398);
    EXPECT_EQ(start0->degrees, 95);
    // This start lies on whole units: -1352 * 4096 is -5537792 and -1025 * 4096 is -4198400.
    EXPECT_EQ(Fixed(start1->x), -5537792);
    EXPECT_EQ(Fixed(start1->y), -4198400);
    EXPECT_EQ(start1->degrees, 275);
}

// Draws from a list, then the rest forever.
struct sDraws {
    std::vector<int32_t> values;
    int32_t rest = 0;
    size_t next = 0;
    // Counts the calls answered from rest as well as those from the list, so a test can check how
    // many draws were made.
    int32_t count = 0;
    // Values are returned as they were listed, without any range check, so a list must keep to
    // what its consumer accepts, such as indices 0 to 3 for four districts.
    int32_t operator()() {
        ++count;
        return next < values.size() ? values[next++] : rest;
    }
};

TEST(ChineseDeliveryArithmeticTest, TheDistrictIsTheFirstDrawInTheRoundsWindowElseTheHundredAndSecond) {
    // Districts 0..3 on a line east of the origin, radius 10 units: gaps
    // 190, 390, 790 and 1290.
    std::array<sDeliveryDistrict, 4> districts{};
    const std::array<double, 4> east{200, 400, 800, 1300};
    for (size_t i = 0; i < districts.size(); ++i) {
        districts[i].centre = {Fixed(east[i]), 0, 0};
        districts[i].radius = Fixed(10.5);
    }
    // The gap runs from the position to the district's edge, not its centre, and comes in whole
    // units: 400 less 10.5 is 389.5, and 390 is expected.
    EXPECT_EQ(DistrictGap({}, districts[1]), 390);
    struct sCase {
        int32_t round;
        std::vector<int32_t> draws;
        int32_t rest;
        int32_t district;
        int32_t drawsMade;
    };
    // In the last case 101 draws give district 1, whose gap of 390 misses 800..1300. The 102nd
    // gives district 2, whose 790 misses as well but is taken all the same, which tells the final
    // draw apart from the ones before it.
    const std::vector<sCase> cases{
        {0, {0, 0, 1}, 0, 1, 3},       // 190 misses 200..650, 390 fits
        {1, {1, 2}, 0, 2, 2},          // 500..1000: 790
        {2, {2, 3}, 0, 3, 2},          // 800..1300: 1290
        {0, {1, 1}, 0, 1, 1},          // the same district may come twice
        {2, {}, 0, 0, 102},            // every draw misses: the last stands
        {2, std::vector<int32_t>(101, 1), 2, 2, 102},
    };
    for (const sCase& c : cases) {
        sDraws draws{c.draws, c.rest};
        // The count is read after the call, so the draws must be used by reference; a copy would
        // leave the count at 0.
        EXPECT_EQ(ChooseDistrict({}, districts, c.round, draws), c.district) << "round " << c.round;
        EXPECT_EQ(draws.count, c.drawsMade) << "round " << c.round;
    }
}

TEST(ChineseDeliveryArithmeticTest, AnswerDelaysByRoundAndIsland) {
    struct sCase {
        int32_t round, island, low, high;
    };
    // Equal bounds mean a fixed delay, as in round 0 on both islands. From round 1 on, the bounds
    // listed for island 2 reach higher than island 0's for the same round, and rounds 3 and 7
    // share one pair.
    for (const sCase& c : std::vector<sCase>{{0, 0, 3, 3}, {0, 2, 3, 3}, {1, 0, 4, 5}, {2, 0, 4, 5}, {1, 2, 4, 10},
                                             {3, 0, 6, 8}, {7, 0, 6, 8}, {3, 2, 8, 13}}) {
        const sDelayBounds bounds = AnswerDelayBounds(c.round, c.island);
        EXPECT_EQ(bounds.low, c.low) << c.round << "/" << c.island;
        EXPECT_EQ(bounds.high, c.high) << c.round << "/" << c.island;
    }
    // Neighbouring windows overlap, so a gap of 600 fits both round 0 and round 1. Round 5 is
    // included to show that the upper end is still 1300 in later rounds.
    const std::array<sDistanceWindow, 4> windows{DistanceWindow(0), DistanceWindow(1), DistanceWindow(2),
                                                 DistanceWindow(5)};
    EXPECT_EQ(windows[0].low, 200);
    EXPECT_EQ(windows[0].high, 650);
    EXPECT_EQ(windows[1].low, 500);
    EXPECT_EQ(windows[1].high, 1000);
    EXPECT_EQ(windows[2].low, 800);
    EXPECT_EQ(windows[3].high, 1300);
}

// The allowance takes the delays of the customers the round placed (not
// of slots 0 and 1, which may still hold the last round's); the time left
// never shrinks.
TEST(ChineseDeliveryArithmeticTest, TheAllowanceAndTheDeadline) {
    const std::array<int32_t, 2> round0{90, 90};
    // The arguments are the gap, the island, the round, the delays and the time left. The gap
    // gives one second per 20 units, so 400 gives 20. Each delay of 90 counts as 3 seconds at 30
    // to the second, and 50 + 3 + 3 makes the 56.
    EXPECT_EQ(RoundAllowance(400, 0, 0, round0, 0), 20 + 56);
    // With all else equal, island 2 gets 10 seconds more.
    EXPECT_EQ(RoundAllowance(400, 2, 0, round0, 0), 20 + 66);
    const std::array<int32_t, 3> three{150, 120, 135};
    // Each delay is cut to whole seconds on its own: 150, 120 and 135 give 5, 4 and 4, the last
    // from 4.5. Adding them up first would give 405 / 30 = 13 as well, but from 13.5.
    EXPECT_EQ(RoundAllowance(600, 0, 1, three, 0), 30 + (50 + 5 + 4 + 4 + 10 - 3));
    // A late round's base falls to its floor of 30.
    EXPECT_EQ(RoundAllowance(1000, 0, 20, three, 0), 50 + 30);
    // The larger of the two is taken, not their sum: 80 seconds would be earned, but 200 are left.
    EXPECT_EQ(RoundAllowance(1000, 0, 20, three, 200), 200) << "the time left stands";
    // A negative gap arises when the position is already inside the district's radius. It is not
    // raised to 0, so it costs 2 seconds and leaves 54.
    EXPECT_EQ(RoundAllowance(-40, 0, 0, round0, 0), -2 + 56) << "a gap under the radius";

    // 10:00 with g = 400 on island 0: 76 seconds, the deadline 11:20.
    const sDeadline deadline = Deadline(MinutesOfDay(10 * 4096), RoundAllowance(400, 0, 0, round0, 0));
    EXPECT_EQ(deadline.hour, 11);
    EXPECT_EQ(deadline.minute, 20);
    EXPECT_EQ(deadline.countdownSeconds, 80);
    struct sCase {
        int32_t now, allowance, hour, minute, countdown;
    };
    // The deadline is the next multiple of five strictly after the sum. 600 + 75 is 675, already
    // 11:15, yet it moves on to 11:20, while 674 stops at 11:15. 1430 + 30 is 1460, which goes to
    // 1465 and wraps to 0:25; the countdown uses the unwrapped value, 35.
    for (const sCase& c : std::vector<sCase>{{600, 75, 11, 20, 80},
                                             {600, 74, 11, 15, 75},
                                             {1430, 30, 0, 25, 35},  // past midnight
                                             {59, 0, 1, 0, 1}}) {
        const sDeadline d = Deadline(c.now, c.allowance);
        EXPECT_EQ(d.hour, c.hour) << c.now << "+" << c.allowance;
        EXPECT_EQ(d.minute, c.minute) << c.now << "+" << c.allowance;
        EXPECT_EQ(d.countdownSeconds, c.countdown) << c.now << "+" << c.allowance;
    }
    // The clock counts hours in steps of 4096, so half an hour is 2048 steps.
    EXPECT_EQ(MinutesOfDay(4096 / 2), 30);
    // The last step of the day is cut to 23:59 rather than rounded up to 24:00.
    EXPECT_EQ(MinutesOfDay(23 * 4096 + 4095), 23 * 60 + 59);
}

TEST(ChineseDeliveryArithmeticTest, MedalsResultTextsAndCounterRows) {
    for (int32_t n = 0; n <= 14; ++n) {
        // The medal belongs to the exact count and not to a threshold: 7 gives 0 just as 5 does.
        // The function therefore has to be asked at each delivery, as a count that skips 6 would
        // miss that medal.
        const int32_t expected = n == 6 ? 1 : n == 10 ? 2 : n == 12 ? 3 : 0;
        EXPECT_EQ(DeliveryMedal(n), expected) << n;
    }
    struct sCase {
        int32_t deliveries;
        uint16_t text;
        int32_t target;
    };
    // Unlike the medal, the result text goes by thresholds: 6 to 9 deliveries all name 10 as the
    // next target. From 12 on there is no next medal, and the target is 0.
    for (const sCase& c : std::vector<sCase>{{0, kTextNextBronze, 6},
                                             {5, kTextNextBronze, 6},
                                             {6, kTextNextSilver, 10},
                                             {9, kTextNextSilver, 10},
                                             {10, kTextNextGold, 12},
                                             {12, kTextAllMedals, 0},
                                             {20, kTextAllMedals, 0}}) {
        const sShiftResult result = ShiftResult(c.deliveries);
        EXPECT_EQ(result.text, c.text) << c.deliveries;
        EXPECT_EQ(result.deliveries, c.deliveries);
        EXPECT_EQ(result.target, c.target) << c.deliveries;
    }
    // The clock's row keeps 24 below the deliveries' value in both layouts when read as a
    // difference, 224 - 200 and 184 - 160; the flag shifts the pair by 40.
    EXPECT_EQ(DeliveryCounterY(true), 200);
    EXPECT_EQ(ClockCounterY(true), 224);
    EXPECT_EQ(DeliveryCounterY(false), 160);
    EXPECT_EQ(ClockCounterY(false), 184);
}

TEST(ChineseDeliveryArithmeticTest, DoorOrderAndWhistleChance) {
    sDraws swaps{{0, 0, 3}, 1};
    // 0 swaps back and forth; 3 swaps the last pair; twelve swaps of the
    // pair at 1 leave it as it was.
    const std::array<int32_t, 5> order = DoorOrder(swaps);
    // Three listed draws and twelve from rest. Each draw swaps the door at that position with the
    // one after it, so a draw must stay within 0 to 3, and the outcome is always some order of the
    // same five doors.
    EXPECT_EQ(swaps.count, 15);
    EXPECT_EQ(order, (std::array<int32_t, 5>{0, 1, 2, 4, 3}));

    int32_t low = 0, high = 0;
    // Takes the place of the random range: it keeps the bounds it was asked for and answers with
    // the lower one, so the frame returned is predictable.
    const auto record = [&](int32_t a, int32_t b) {
        low = a;
        high = b;
        return a;
    };
    // The upper bound is the delay less 30 and is itself excluded. A delay of 75 would give 45 to
    // 45, which holds no frame, so -1 is returned; 76 is the shortest delay that leaves one.
    EXPECT_EQ(WhistleFrame(75, record), -1) << "too short a delay";
    EXPECT_EQ(WhistleFrame(76, record), 45);
    EXPECT_EQ(low, 45);
    EXPECT_EQ(high, 46) << "45 .. 76 - 31";
    WhistleFrame(390, record);
    EXPECT_EQ(high, 360);
}

// The rivals' kinds: weapon, skill, accuracy, retreat drop and the health
// sum below which a killed rival leaves a pickup; no other kind.
TEST(ChineseDeliveryArithmeticTest, RivalKindsAndTheirValues) {
    struct sCase {
        int32_t kind;
        sRivalKind values;
    };
    // The values are filled by position, so their order must follow the fields of sRivalKind.
    const sCase cases[] = {{0, {5, 7280, 65, 25, 95}}, {1, {8, 7280, 60, 20, 105}}, {2, {8, 5460, 40, 20, 115}}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.kind);
        sRivalKind got;
        // The comparisons below read what the call filled in, so a refused kind must stop the test
        // here.
        ASSERT_TRUE(RivalKind(c.kind, got));
        EXPECT_EQ(got.weapon, c.values.weapon);
        EXPECT_EQ(got.weaponSkill, c.values.weaponSkill);
        EXPECT_EQ(got.accuracy, c.values.accuracy);
        EXPECT_EQ(got.retreatDrop, c.values.retreatDrop);
        EXPECT_EQ(got.pickupBelow, c.values.pickupBelow);
    }
    sRivalKind none;
    // 3 and -1 are the nearest values outside the valid kinds 0 to 2.
    EXPECT_FALSE(RivalKind(3, none));
    EXPECT_FALSE(RivalKind(-1, none));
}

// Whether a rival goes for the customer at the door: past 120 frames every
// kind from anywhere; before, kind 0 never, kind 2 from frame 46, kind 1
// at once, then by the distance to the doorstep (one unit of tolerance)
// with the draw below 75 within 20 units and below 40 within 35.
TEST(ChineseDeliveryArithmeticTest, ARivalGoesForTheCustomerByKindTimeAndDistance) {
    // The distance is passed squared and in raw steps, which needs 64 bits: 500 units are 2048000
    // steps, and their square is about 4.2 million million.
    const auto squared = [](double units) {
        const auto raw = static_cast<int64_t>(units * 4096.0);
        return raw * raw;
    };
    struct sCase {
        int32_t kind;
        int32_t frames;
        double units;
        int32_t draw;
        bool goes;
    };
    // The cases sit in pairs on either side of a limit. For kind 1 a distance of 11 goes even with
    // a draw of 99, being 10 plus the unit of tolerance, while 11.5 already depends on the draw.
    // The draw must be below 75 up to 21 units and below 40 up to 36; at 36.5 even a draw of 0
    // fails.
    const sCase cases[] = {
        {0, 121, 500, 99, true},  {1, 121, 500, 99, true},  {2, 121, 500, 99, true},
        {0, 120, 1, 0, false},    {2, 45, 1, 0, false},     {2, 46, 1, 0, true},
        {1, 0, 11, 99, true},     {1, 0, 11.5, 99, false},  {1, 0, 21, 74, true},
        {1, 0, 21, 75, false},    {1, 0, 36, 39, true},     {1, 0, 36, 40, false},
        {1, 0, 36.5, 0, false},   {2, 60, 15, 74, true},    {2, 60, 30, 39, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.frames) + " " + std::to_string(c.units));
        int32_t draws = 0;
        const bool goes = ShouldDeliverAt(c.kind, c.frames, squared(c.units), [&] {
            ++draws;
            return c.draw;
        });
        EXPECT_EQ(goes, c.goes);
        // A single draw has to serve both distance bands. A second one for the wider band would
        // change the odds, and drawing none is fine where kind, time or distance already decides.
        EXPECT_LE(draws, 1);
    }
}

}  // namespace
