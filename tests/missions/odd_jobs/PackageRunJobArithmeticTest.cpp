// The package run job's rules on their own: the variant by island, the
// best-time slot, the medal by deliveries, the record, what a delivery
// earns during the job, the fail reports and the wanted level after
// carriers killed; and the run tables against the plan's places.

#include <gtest/gtest.h>

#include <string>

#include "missions/odd_jobs/PackageRun.h"
#include "missions/odd_jobs/PackageRunManager.h"
#include "missions/odd_jobs/PackageRunScenes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace packagerun;

// Checks the package run's pure rule functions against small tables of inputs and expected
// results, then the run tables against the city plan. The rule tests need no game running and keep
// no state between them, so their order does not matter. The table tests share one parsed plan,
// loaded before the first of them, and look up each place by a name built from activity, run and
// role.
TEST(PackageRunJobArithmetic, VariantAndBestTimeSlotByIsland) {
    struct sCase {
        int32_t island;
        int32_t activity;
        int32_t slot;
    };
    // -1 is no island at all; 3 an island the set-up does not name.
    for (const sCase& c : {sCase{0, 32, 1}, sCase{1, 32, 1}, sCase{2, 31, 0}, sCase{-1, 32, 1}, sCase{3, 32, 1}}) {
        EXPECT_EQ(ActivityForIsland(c.island), c.activity) << c.island;
        EXPECT_EQ(BestTimeSlot(ActivityForIsland(c.island)), c.slot) << c.island;
    }
    // An id that is neither variant still gets slot 1, so slot 0 belongs to activity 31 alone.
    EXPECT_EQ(BestTimeSlot(0), 1);
}

TEST(PackageRunJobArithmetic, MedalByDeliveries) {
    // The index is the number of deliveries: 3, 4 and 5 give medals 1, 2 and 3. Six, more than
    // there are runs, gives 0 and is not clamped to the top medal.
    const int32_t expected[] = {0, 0, 0, 1, 2, 3, 0};
    for (int32_t d = 0; d <= 6; ++d) EXPECT_EQ(MedalForDeliveries(d), expected[d]) << d;
}

TEST(PackageRunJobArithmetic, RecordIsAFasterTimeAtTheSameLevelOrAnyAtAHigherOne) {
    struct sCase {
        int32_t oldLevel, newLevel, seconds, best;
        bool record;
    };
    // At equal levels a tie is no record (400 against 400). A lower level loses even with the
    // faster time, 100 against 400. A best of 0 or -1 counts as no time yet, so 900 beats it.
    const sCase cases[] = {
        {1, 1, 300, 400, true},  {1, 1, 400, 400, false}, {1, 1, 500, 400, false},
        {1, 2, 900, 400, true},  {2, 1, 100, 400, false}, {0, 0, 900, 0, true},
        {0, 0, 900, -1, true},   {3, 3, 399, 400, true},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(IsRecord(c.oldLevel, c.newLevel, c.seconds, c.best), c.record)
            << c.oldLevel << " " << c.newLevel << " " << c.seconds << " " << c.best;
    }
}

TEST(PackageRunJobArithmetic, WhatADeliveryWithRunsLeftEarns) {
    struct sCase {
        int32_t delivered, level, medal;
    };
    // A medal is earned only above the level already held: 4 deliveries give 2 at level 1 but 0 at
    // level 2. Five give 0 here, since no run is left and the job's end awards that medal.
    const sCase cases[] = {
        {3, 0, 1}, {3, 1, 0}, {3, 2, 0}, {4, 0, 2}, {4, 1, 2}, {4, 2, 0}, {4, 3, 0}, {2, 0, 0}, {5, 0, 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(MidJobMedal(c.delivered, c.level), c.medal) << c.delivered << " " << c.level;
    }
}

TEST(PackageRunJobArithmetic, FailReports) {
    EXPECT_EQ(FailReport(kFailPlayer, 100), (sFailReport{0, 0}));
    EXPECT_EQ(FailReport(kFailNoDelivery, 100), (sFailReport{3, 1353}));
    EXPECT_EQ(FailReport(kFailVan, 1), (sFailReport{3, 1354}));
    // With a second argument of 0 the van's fail gives the same empty report as the player's own;
    // 1 is already enough for text 1354.
    EXPECT_EQ(FailReport(kFailVan, 0), (sFailReport{0, 0}));
}

TEST(PackageRunJobArithmetic, CarriersKilledRaiseTheWantedLevel) {
    struct sCase {
        int32_t kills, wanted, after;
    };
    // Exactly 2 kills lift the level to at least 2 and exactly 4 to at least 3; a higher level
    // stays, as 4 does after 2 kills. Other counts, 3 and 5 among them, change nothing.
    const sCase cases[] = {{1, 0, 0}, {2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {2, 4, 4}, {3, 2, 2},
                           {4, 0, 3}, {4, 2, 3}, {4, 3, 3}, {4, 5, 5}, {5, 0, 0}};
    for (const sCase& c : cases) EXPECT_EQ(WantedAfterKill(c.kills, c.wanted), c.after) << c.kills << " " << c.wanted;
}

// Each table point is the plan's place of the same name, truncated to
// 4.12 toward zero.
class PackageRunTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, sPlan, &error)) << error;
    }
    // A missing place ends only this call, before the null pointer is read, so the caller still
    // checks the remaining places. Leave heading out for points that have none.
    static void ExpectPlace(const std::string& name, const sFixedVector& point, const int32_t* heading = nullptr) {
        const sCityPlace* place = sPlan.Places().Find(eCityPlaceRole::kSpot, name);
        ASSERT_NE(place, nullptr) << name;
        // The cast drops the fraction, so -2048.4 becomes -2048 where rounding down would give
        // -2049.
        EXPECT_EQ(point.x, static_cast<int32_t>(place->x * 4096.0)) << name;
        EXPECT_EQ(point.y, static_cast<int32_t>(place->y * 4096.0)) << name;
        EXPECT_EQ(point.z, 0) << name;
        if (heading != nullptr) {
            EXPECT_EQ(*heading, place->degrees) << name;
        }
    }
    static cCityPlan sPlan;
};
cCityPlan PackageRunTables::sPlan;

TEST_F(PackageRunTables, EveryRunPlaceOfBothVariantsIsThePlans) {
    for (const int32_t activity : {kDaroradarActivity, kOtherActivity}) {
        for (int32_t run = 0; run < kRunCount; ++run) {
            const sRunPlaces& places = RunPlaces(activity, run);
            // Gives names such as "pr31-0-pickup"; renaming a place in the plan breaks the lookup.
            const std::string prefix = "pr" + std::to_string(activity) + "-" + std::to_string(run) + "-";
            ExpectPlace(prefix + "pickup", places.pickup);
            ExpectPlace(prefix + "giver", places.giver, &places.giverHeading);
            ExpectPlace(prefix + "delivery", places.delivery);
            ExpectPlace(prefix + "door", places.door, &places.doorHeading);
            ExpectPlace(prefix + "courier", places.courierStart, &places.courierHeading);
            ExpectPlace(prefix + "courier-stop", places.courierStop);
            for (size_t t = 0; t < places.teams.size(); ++t) {
                const std::string team = prefix + "team" + std::to_string(t);
                ExpectPlace(team, places.teams[t].spawn, &places.teams[t].heading);
                ExpectPlace(team + "-target", places.teams[t].firstTarget);
            }
        }
    }
    ExpectPlace("packagerun-start-31", kDaroradarVanStart);
    ExpectPlace("packagerun-start-32", kOtherVanStart);
}

TEST_F(PackageRunTables, ARunOutsideTheFiveReadsTheLastAndAnyOtherIdTheOtherDistricts) {
    // Comparing addresses proves that both calls return the same table entry, not merely equal
    // values: run 7 is clamped to 4, and -1 to 0.
    EXPECT_EQ(&RunPlaces(kDaroradarActivity, 7), &RunPlaces(kDaroradarActivity, 4));
    EXPECT_EQ(&RunPlaces(kOtherActivity, -1), &RunPlaces(kOtherActivity, 0));
    EXPECT_EQ(&RunPlaces(0, 2), &RunPlaces(kOtherActivity, 2));
    // Door sizes as the table gives them, raw.
    EXPECT_EQ(RunPlaces(kOtherActivity, 4).doorWidth, 9216);
    EXPECT_EQ(RunPlaces(kOtherActivity, 4).doorHeight, 14745);
    EXPECT_EQ(RunPlaces(kDaroradarActivity, 3).doorHeight, 24576);
}

}  // namespace
