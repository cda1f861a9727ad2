// The taxi job's arithmetic without the game: the destination choice by a
// table of cases, a trip's numbers, the tips, the boarding side and the run
// medals.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "missions/odd_jobs/TaxiJob.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

std::array<int32_t, taxi::kDestinationCount> Islands() {
    std::array<int32_t, taxi::kDestinationCount> islands{};
    for (int32_t row = 0; row < taxi::kDestinationCount; ++row) {
        islands[static_cast<size_t>(row)] = taxi::IslandOf(taxi::DestinationPosition(row));
    }
    return islands;
}

// Draws from a list, then the rest row forever.
struct sDraws {
    std::vector<int32_t> rows;
    int32_t rest = 78;
    size_t next = 0;
    int32_t count = 0;
    int32_t operator()() {
        ++count;
        return next < rows.size() ? rows[next++] : rest;
    }
};

TEST(TaxiJobArithmeticTest, TheTableAndTheIslandRectanglesSortTheRows) {
    EXPECT_EQ(taxi::DestinationPosition(0).x, -30515);
    EXPECT_EQ(taxi::DestinationPosition(0).y, 7467622);
    EXPECT_EQ(taxi::DestinationPosition(78).x, 767016);
    EXPECT_EQ(taxi::DestinationPosition(78).y, 2933350);
    EXPECT_EQ(taxi::DestinationPosition(14).z, 0);
    // Inside A (with its unit of tolerance) is island 0; B or C island 1;
    // elsewhere island 2.
    EXPECT_EQ(taxi::IslandOf({-433337, 6608711, 0}), 0);
    EXPECT_EQ(taxi::IslandOf({-433337 + 3804425 + 4096, 6608711, 0}), 0);
    EXPECT_EQ(taxi::IslandOf({-433337 - 3804425 - 4097, 6608711, 0}), 2);
    EXPECT_EQ(taxi::IslandOf({3983626, -1441792, 0}), 1);
    EXPECT_EQ(taxi::IslandOf({-2343874, 2184867, 0}), 1);
    EXPECT_EQ(taxi::IslandOf({U(-2000), U(0), 0}), 2);
    // The overlap of A and C belongs to A.
    EXPECT_EQ(taxi::IslandOf({-2343874, 4100000, 0}), 0);
    const auto islands = Islands();
    EXPECT_EQ(std::count(islands.begin(), islands.end(), 0), 9);
    EXPECT_EQ(std::count(islands.begin(), islands.end(), 1), 30);
    EXPECT_EQ(std::count(islands.begin(), islands.end(), 2), 40);
}

TEST(TaxiJobArithmeticTest, TheWindowGrowsWithTheRunUpTo600And2000Units) {
    const struct {
        int32_t fares;
        int32_t lower;
        int32_t upper;
    } cases[] = {{0, 400, 800}, {1, 410, 850}, {10, 500, 1300}, {20, 600, 1800}, {24, 600, 2000}, {50, 600, 2000}};
    for (const auto& c : cases) {
        EXPECT_EQ(taxi::LowerTripBound(c.fares), U(c.lower)) << c.fares;
        EXPECT_EQ(taxi::UpperTripBound(c.fares), U(c.upper)) << c.fares;
    }
}

TEST(TaxiJobArithmeticTest, TheDestinationIsChosenByTheCasesOfTheTable) {
    const auto islands = Islands();
    // Row 7 of island 1 and a pickup 600 units north of it: no other row of
    // the island lies 400 to 800 units from there.
    const sFixedVector row7 = taxi::DestinationPosition(7);
    const sFixedVector north7{row7.x, row7.y + U(600), 0};
    const sFixedVector row14 = taxi::DestinationPosition(14);
    struct sCase {
        const char* name;
        sFixedVector pickup;
        int32_t island;
        int32_t fares;
        int32_t last;
        int32_t before;
        std::vector<int32_t> draws;
        int32_t rest;
        int32_t row;
        int32_t newLast;
        int32_t newBefore;
        int32_t drawn;
    };
    const sCase cases[] = {
        {"taken in the window", north7, 1, 0, 99, 99, {7}, 0, 7, 7, 99, 1},
        {"other islands skipped", north7, 1, 0, 99, 99, {0, 4, 7}, 0, 7, 7, 99, 3},
        // Row 7 is the last drawn of the island, recent or not.
        {"the last row skipped", north7, 1, 0, 7, 99, {7}, 0, 7, 7, 99, taxi::kDestinationDraws},
        {"the row before skipped", north7, 1, 0, 13, 7, {7}, 0, 7, 13, 7, taxi::kDestinationDraws},
        {"recents move on", north7, 1, 0, 13, 2, {7}, 0, 7, 7, 13, 1},
        // 600 units is at the lower edge of a run of 21's window (600 to
        // 1850, both ends out); row 1 is too far.
        {"out of the grown window", north7, 1, 21, 99, 99, {7, 1}, 0, 1, 99, 99, taxi::kDestinationDraws},
        // Row 78 is 903 units away, beyond a first fare's 800.
        {"99 misses keep the last drawn of the island", north7, 1, 0, 99, 99, {1, 2, 0, 3}, 78, 78, 99, 99,
         taxi::kDestinationDraws},
        {"none of the island drawn: row 0", north7, 0, 0, 99, 99, {}, 78, 0, 99, 99, taxi::kDestinationDraws},
        {"row 14 from 600 units west", {row14.x - U(600), row14.y, 0}, 1, 0, 99, 99, {14}, 0, 14, 14, 99, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sDraws draws{c.draws, c.rest};
        const taxi::sDestinationChoice choice =
            taxi::ChooseDestination(c.pickup, c.island, islands, c.fares, c.last, c.before, draws);
        EXPECT_EQ(choice.row, c.row);
        EXPECT_EQ(choice.last, c.newLast);
        EXPECT_EQ(choice.before, c.newBefore);
        EXPECT_EQ(draws.count, c.drawn);
    }
}

TEST(TaxiJobArithmeticTest, ATripsNumbersFollowItsDistanceAndTheRun) {
    struct sCase {
        int32_t units;
        int32_t fares;
        int32_t money;
        int32_t in125s;
        int32_t timeAllowed;
        int32_t tipTime;
    };
    const sCase cases[] = {
        // 600 units, the first fare: 60 (30 paid), 35 x 100 x 30 / 100 x 96
        // / 100 = 1008 frames.
        {600, 0, 60, 4, 2016, 1814},
        {600, 10, 60, 4, 1814, 1632},
        {1500, 0, 150, 12, 4646, 4181},
        {5, 0, 0, 0, 0, 0},
        // A hundred fares or more leave no time at all.
        {600, 100, 60, 4, 0, 0},
        {600, 101, 60, 4, -18, -16},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.units);
        SCOPED_TRACE(c.fares);
        const taxi::sTripNumbers numbers = taxi::TripNumbers(U(c.units), c.fares);
        EXPECT_EQ(numbers.fareMoney, c.money);
        EXPECT_EQ(numbers.fareMoney / 2, c.money / 2);
        EXPECT_EQ(numbers.distanceIn125s, c.in125s);
        EXPECT_EQ(numbers.timeAllowed, c.timeAllowed);
        EXPECT_EQ(numbers.tipTime, c.tipTime);
    }
}

TEST(TaxiJobArithmeticTest, TipsFallWithTimeAndDamageAndPayFiveToTwenty) {
    // The speed tip: half the tip time gone loses half the points.
    EXPECT_EQ(taxi::SpeedTip(907, 1814).points, 64);
    EXPECT_EQ(taxi::SpeedTip(907, 1814).lost, 64);
    EXPECT_EQ(taxi::SpeedTip(0, 1814).points, 128);
    EXPECT_EQ(taxi::SpeedTip(2000, 1814).points, 0);
    EXPECT_EQ(taxi::SpeedTip(-5, 1814).points, 128);
    EXPECT_EQ(taxi::SpeedTip(500, 0).points, 128);
    // The careful tip: 32 a hit on a short trip, 16 on one over 1000 units.
    EXPECT_EQ(taxi::CarefulTipAfterDamage(128, U(600)).points, 96);
    EXPECT_EQ(taxi::CarefulTipAfterDamage(128, U(600)).lost, 32);
    EXPECT_EQ(taxi::CarefulTipAfterDamage(128, U(1000)).points, 96);
    EXPECT_EQ(taxi::CarefulTipAfterDamage(128, U(1000) + 1).points, 112);
    EXPECT_EQ(taxi::CarefulTipAfterDamage(20, U(600)).points, 0);
    // What the points pay.
    const std::array<std::array<int32_t, 2>, 8> paid = {
        {{0, 0}, {1, 5}, {19, 5}, {20, 5}, {40, 10}, {64, 16}, {80, 20}, {128, 20}}};
    for (const auto& [points, tip] : paid) EXPECT_EQ(taxi::TipPaid(points), tip) << points;
}

TEST(TaxiJobArithmeticTest, TheFareBoardsOnHisOwnSideOfTheTaxi) {
    // Headings clockwise from north; seat 2 is the rear left, 3 the rear
    // right.
    const sFixedVector taxiAt{U(100), U(-50), 0};
    struct sCase {
        int32_t heading;
        sFixedVector offset;
        int32_t seat;
    };
    const sCase cases[] = {
        {0, {U(-3), 0, 0}, 2},  {0, {U(3), 0, 0}, 3},   {0, {0, U(3), 0}, 3},   {90, {0, U(3), 0}, 2},
        {90, {0, U(-3), 0}, 3}, {180, {U(3), 0, 0}, 2}, {270, {0, U(3), 0}, 3}, {270, {0, U(-3), 0}, 2},
        {45, {U(-3), U(3), 0}, 2},
    };
    for (const sCase& c : cases) {
        const sFixedVector fare{taxiAt.x + c.offset.x, taxiAt.y + c.offset.y, 0};
        EXPECT_EQ(taxi::BoardingSeat(c.heading, taxiAt, fare), c.seat)
            << c.heading << " " << c.offset.x << " " << c.offset.y;
    }
}

TEST(TaxiJobArithmeticTest, TheFifthTenthAndFifteenthFareRaiseTheMedalOneStep) {
    EXPECT_EQ(taxi::RunMedal(0, 5), 1);
    EXPECT_EQ(taxi::RunMedal(1, 10), 2);
    EXPECT_EQ(taxi::RunMedal(2, 15), 3);
    EXPECT_EQ(taxi::RunMedal(0, 10), 0);
    EXPECT_EQ(taxi::RunMedal(1, 5), 0);
    EXPECT_EQ(taxi::RunMedal(3, 15), 0);
    EXPECT_EQ(taxi::RunMedal(2, 20), 0);
    EXPECT_EQ(taxi::TripTimerY(true), 248);
    EXPECT_EQ(taxi::TripTimerY(false), 208);
    EXPECT_EQ(taxi::TipBarY(true), 200);
    EXPECT_EQ(taxi::TipBarY(false), 160);
}

}  // namespace
