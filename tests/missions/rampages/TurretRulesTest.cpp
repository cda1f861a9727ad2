// The turret rampage's rules on their own: which rampage a start plays, the
// score targets from a best score, the targets and medals a kill moves on,
// the HUD's target line, the result's cash and medals and the result
// scene's medal line, the repair cap, the burning target's reverse, and
// the start points against the sample world's fixed points.

#include "missions/rampages/TurretRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using namespace turret;

// The index is not checked here, so n must be a valid rampage number, from 0 to kRampageCount - 1.
sFixedVector Point(int32_t n) { return TurretRecords()[static_cast<size_t>(n)].point; }

// The height is set to 0. The halving is integer division on raw fixed-point values, so an odd sum
// loses half a raw step and the result can sit a hair closer to one end.
sFixedVector Midway(const sFixedVector& a, const sFixedVector& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
}

TEST(TurretRulesTest, ChoiceByLaunchWordInAVehicleAndByNearestPointOtherwise) {
    const sFixedVector nearThree{Point(3).x + 10 * kFixedOne, Point(3).y, 0};
    struct sCase {
        bool inVehicle;
        int32_t param;
        sFixedVector at;
        int32_t expected;
    };
    // Row two stands on start 4's rival, start 0, and still plays 4, so a valid word beats the
    // position. The stray words 5 and -1 lie just outside the valid 0 to 4 on either side, and the
    // last row's 0 would be valid in a vehicle but is ignored on foot.
    const sCase cases[] = {
        {true, 2, nearThree, 2},    // the word names the rampage
        {true, 4, Point(0), 4},
        {false, 2, nearThree, 3},   // on foot the word is not read
        {true, 5, nearThree, 3},    // a stray word plays the nearest rampage
        {true, -1, Point(1), 1},
        {false, 0, Point(4), 4},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(ChooseRampage(c.inVehicle, c.param, c.at), c.expected) << c.param << " " << c.inVehicle;
    }
}

TEST(TurretRulesTest, HalfwayBetweenTwoPointsGivesTheLowerNumber) {
    // Distances count in whole units, so the midpoint of two start points
    // is as far from each.
    const sFixedVector mid03 = Midway(Point(0), Point(3));
    const sFixedVector mid34 = Midway(Point(3), Point(4));
    for (const auto& [midway, lower, higher] :
         {std::tuple{mid03, 0, 3}, std::tuple{mid34, 3, 4}}) {
        // The lambda below captures this plain copy, since a structured binding cannot be captured
        // before C++20.
        const sFixedVector mid = midway;
        // Rounds down to whole units and leaves height out, so two distances that differ by a raw
        // step or so normally still compare equal.
        const auto units = [&](const sFixedVector& p) {
            const double dx = (mid.x - p.x) / 4096.0;
            const double dy = (mid.y - p.y) / 4096.0;
            return std::floor(std::sqrt(dx * dx + dy * dy));
        };
        // The tie is a precondition of the next check: if the start points move and the whole-unit
        // distances differ, the test stops here instead of blaming the choice of the lower number.
        ASSERT_EQ(units(Point(lower)), units(Point(higher)));
        EXPECT_EQ(NearestRampage(mid), lower);
        // One unit toward the higher point makes it strictly nearer.
        const sFixedVector toward{mid.x + (Point(higher).x - mid.x) / 10, mid.y + (Point(higher).y - mid.y) / 10, 0};
        // The shifted point has gone a tenth of the way to the higher start: were the two starts
        // 100 units apart, it would be 45 from the higher and 55 from the lower, a gap that
        // survives whole-unit rounding.
        EXPECT_EQ(NearestRampage(toward), higher);
    }
}

TEST(TurretRulesTest, TargetsFromTheBestScore) {
    struct sCase {
        int32_t best, next, top;
    };
    // The next target is the first of 400, 750 and 1250 strictly above the best, so 399 gives 400
    // but 400 already gives 750. From 1250 on there is no higher tier: next equals top, and top is
    // the larger of 1250 and the best.
    const sCase cases[] = {{0, 400, 1250},    {399, 400, 1250},   {400, 750, 1250},  {749, 750, 1250},
                           {750, 1250, 1250}, {1249, 1250, 1250}, {1250, 1250, 1250}, {1400, 1400, 1400}};
    for (const sCase& c : cases) {
        const sScoreTargets t = TargetsFromBest(c.best);
        EXPECT_EQ(t.next, c.next) << c.best;
        EXPECT_EQ(t.top, c.top) << c.best;
    }
}

TEST(TurretRulesTest, AKillThatReachesATargetAwardsItsMedalOnceAndMovesOn) {
    // StepTargets changes t in place, so the steps below form one run and their order matters:
    // each starts from the target the previous one left.
    sScoreTargets t = TargetsFromBest(0);
    // 390 plus a critical kill.
    sTargetStep step = StepTargets(490, 0, t);
    EXPECT_TRUE(step.reached);
    EXPECT_EQ(step.awarded, 1);
    EXPECT_EQ(t.next, 750);
    EXPECT_EQ(TargetCounterLine(490, t).textId, 1353);
    EXPECT_EQ(TargetCounterLine(490, t).value, 750);

    // Below the target nothing moves.
    step = StepTargets(700, 1, t);
    EXPECT_FALSE(step.reached);
    EXPECT_EQ(t.next, 750);

    // A medal already held is not awarded again, but the target moves.
    step = StepTargets(760, 2, t);
    EXPECT_TRUE(step.reached);
    EXPECT_EQ(step.awarded, 0);
    EXPECT_EQ(t.next, 1250);
    EXPECT_EQ(TargetCounterLine(760, t).textId, 1352);

    step = StepTargets(1275, 2, t);
    EXPECT_EQ(step.awarded, 3);
    // Gold is the last tier here, so next stays at top instead of moving on, even with the score
    // at 1275.
    EXPECT_EQ(t.next, 1250);
}

TEST(TurretRulesTest, AboveGoldTheCounterShowsTheTopTargetUntilTheScoreReachesIt) {
    sScoreTargets t = TargetsFromBest(1400);
    EXPECT_EQ(TargetCounterLine(0, t).textId, 1351);
    EXPECT_EQ(TargetCounterLine(0, t).value, 1400);
    EXPECT_EQ(TargetCounterLine(1375, t).value, 1400);
    EXPECT_EQ(StepTargets(1375, 0, t).reached, false);
    // Reaching it awards gold only when gold is not held.
    sScoreTargets held = t;
    // Stepping a copy leaves t as it was for the silver holder's step below, which must start from
    // the same unreached target.
    EXPECT_EQ(StepTargets(1400, 3, held).awarded, 0);
    const sTargetStep step = StepTargets(1400, 2, t);
    EXPECT_EQ(step.awarded, 3);
    EXPECT_EQ(t.next, 1400);
    EXPECT_EQ(TargetCounterLine(1400, t).value, 1400);
    // Past the top target the counter follows the score itself: 1400 shows 1400, 1525 shows 1525.
    EXPECT_EQ(TargetCounterLine(1525, t).value, 1525);
    EXPECT_EQ(TargetCounterLine(1525, t).textId, 1351);
}

TEST(TurretRulesTest, ResultPaysEveryTierReachedAndAwardsOnlyNewMedals) {
    struct sCase {
        int32_t score, best, medalAtStart;
        int32_t cash, awarded;
        bool held, record;
        int32_t line, value;
    };
    // Cash follows the score whatever medals are held: 80 from 400, 150 from 750, 250 from 1250. A
    // record needs a score strictly above the best, so 0 against 0 is none. Row {800, 700, 2} sets
    // a record without a new medal: 150 cash, silver already held.
    const sCase cases[] = {
        {1250, 1300, 3, 250, 0, true, false, 1342, 0},
        {399, 0, 0, 0, 0, false, true, 1336, 400},
        {399, 500, 1, 0, 0, false, false, 1340, 750},
        {400, 0, 0, 80, 1, false, true, 1337, 750},
        {500, 600, 1, 80, 0, true, false, 1340, 750},
        {800, 900, 1, 150, 2, false, false, 1338, 1250},
        {800, 700, 2, 150, 0, true, true, 1341, 1250},
        {1300, 1200, 2, 250, 3, false, true, 1339, 0},
        {0, 0, 2, 0, 0, false, false, 1341, 1250},
    };
    for (const sCase& c : cases) {
        const sTurretResult r = ComputeResult(c.score, c.best, c.medalAtStart);
        EXPECT_EQ(r.cash, c.cash) << c.score;
        EXPECT_EQ(r.medalAwarded, c.awarded) << c.score;
        EXPECT_EQ(r.medalAlreadyHeld, c.held) << c.score;
        EXPECT_EQ(r.newRecord, c.record) << c.score;
        // The line's value is the target of the next medal above the one now held: 400 with none,
        // 750 after bronze, 1250 after silver. With gold nothing is left to name, which the table
        // writes as 0 and the line reports through hasValue.
        const sMedalLine line = OutroMedalLine(r.medalAwarded, r.medalAlreadyHeld, c.medalAtStart);
        EXPECT_EQ(line.textId, c.line) << c.score;
        EXPECT_EQ(line.hasValue, c.value != 0) << c.score;
        EXPECT_EQ(line.value, c.value) << c.score;
    }
}

TEST(TurretRulesTest, RepairNeverRaisesHealthAboveFull) {
    // This row pins the additional repair at 5. The next would reach 257 and is cut to 255; the
    // critical rows show just the cap, which 240 reaches with any repair of 15 or more.
    EXPECT_EQ(RepairedHealth(200, kAdditionalRepair), 205);
    EXPECT_EQ(RepairedHealth(252, kAdditionalRepair), 255);
    EXPECT_EQ(RepairedHealth(240, kCriticalRepair), 255);
    EXPECT_EQ(RepairedHealth(255, kCriticalRepair), 255);
}

TEST(TurretRulesTest, ABurningTargetReversesAwayFromThePlayer) {
    const sFixedVector at{0, 0, 0};
    const sFixedVector north{0, 20 * kFixedOne, 0};
    const sFixedVector east{20 * kFixedOne, 0, 0};
    struct sCase {
        int32_t heading;
        sFixedVector player;
        int32_t direction;
    };
    // Heading alone does not decide: 90 gives 2 with the player along +y but 1 with the player
    // along +x. For either player position, 90 and -90 give the same direction.
    const sCase cases[] = {{0, north, 1}, {90, north, 2}, {-90, north, 2}, {0, east, 1},
                           {180, east, 2}, {-90, east, 1}, {90, east, 1}};
    for (const sCase& c : cases) {
        // The player's x is 0 in the north rows and nonzero in the east ones, which tells rows
        // with the same heading apart in a failure.
        EXPECT_EQ(BurningReverseDirection(c.heading, at, c.player), c.direction) << c.heading << " " << c.player.x;
    }
}

TEST(TurretRulesTest, TheStartPointsAreTheSampleWorldsFixedPoints) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
    std::vector<sFixedEntry> entries;
    ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
    std::vector<sFixedPoint> points;
    for (const sFixedEntry& entry : entries) {
        // Points are kept in list order, and that order is the rampage number the loop below
        // compares by. Swapping two entries in the list would therefore fail the test even with
        // the same coordinates.
        if (entry.group == "Turret rampage" && !entry.points.empty()) points.push_back(entry.points.front());
    }
    // Must stop the test on a mismatch, because the loop indexes points up to kRampageCount.
    ASSERT_EQ(points.size(), static_cast<size_t>(kRampageCount));
    for (int32_t n = 0; n < kRampageCount; ++n) {
        const sFixedVector p = Point(n);
        // The tolerance of 0.01 units is about 41 raw steps of 1/4096, room for rounding in the
        // list's decimals. Height is not compared.
        EXPECT_NEAR(p.x / 4096.0, points[static_cast<size_t>(n)].x, 0.01) << n;
        EXPECT_NEAR(p.y / 4096.0, points[static_cast<size_t>(n)].y, 0.01) << n;
    }
}

}  // namespace
