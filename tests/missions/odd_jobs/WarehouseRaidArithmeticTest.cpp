// The warehouse raid's numbers on their own: what a raid count gives (guards,
// chase cars, ground-route guards, the van), the guards' equipment, the
// load's rows, the gate test, the patrol routes, and the warehouse
// manager's district edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "missions/ambient/WHouseManager.h"
#include "missions/odd_jobs/WarehouseGuard.h"
#include "missions/odd_jobs/WarehouseRaid.h"

namespace {

using namespace warehouseoj;

// Rounds to the nearest 1/4096, where a plain cast would cut towards zero. The two can differ by
// one step, which matters to the tests that compare for equality: 1151.83 becomes 4717896 here but
// 4717895 by a cast.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
sFixedVector At(double x, double y, double z = 0) { return {Fixed(x), Fixed(y), Fixed(z)}; }

TEST(WarehouseRaidArithmeticTest, TheRaidCountSetsGuardsChaseCarsAndTheVan) {
    struct sRow {
        uint64_t raids;
        int32_t guards, chaseCars, groundGuards, vanShare, hotwire;
    };
    // The values step at different counts: guards rise at 2 and 4, chase cars at 1 and 3, the
    // van's damage at 2 and 5, the hotwire level at 2 only. From 5 on nothing changes. 255 is the
    // largest count the game's statistic reaches before it wraps to 0, so the caps must hold up to
    // there.
    const sRow rows[] = {
        {0, 6, 1, 3, 30, 1}, {1, 6, 2, 3, 30, 1}, {2, 7, 2, 3, 60, 3}, {3, 7, 3, 3, 60, 3},
        {4, 8, 3, 4, 60, 3}, {5, 8, 3, 4, 90, 3}, {6, 8, 3, 4, 90, 3}, {255, 8, 3, 4, 90, 3},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.raids);
        const sRaidSetUp setUp = RaidSetUp(row.raids);
        EXPECT_EQ(setUp.guardCount, row.guards);
        EXPECT_EQ(setUp.chaseCarCount, row.chaseCars);
        // Half the guards, rounded down: 7 guards give 3 on the ground route and leave 4 for the
        // upper one.
        EXPECT_EQ(setUp.innerGuards, row.groundGuards);
        EXPECT_EQ(setUp.vanDamagePercent, row.vanShare);
        EXPECT_EQ(setUp.vanHotwireLevel, row.hotwire);
    }
}

TEST(WarehouseRaidArithmeticTest, GuardsCarryTheWeaponAndValuesOfTheirRow) {
    struct sRow {
        uint64_t raids;
        sGuardEquipment kit;
    };
    // Counts 1 and 2, then 4 and 5, stand on either side of a change of row, so moving a threshold
    // by one raid fails here. The last row has no upper end: 9 gives the same as 5.
    const sRow rows[] = {
        {0, {5, 30, 30, 3641, 150}}, {1, {5, 30, 30, 3641, 150}}, {2, {8, 40, 15, 1820, 140}},
        {4, {8, 40, 15, 1820, 140}}, {5, {13, 40, 30, 5461, 130}}, {9, {13, 40, 30, 5461, 130}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.raids);
        const sGuardEquipment kit = GuardEquipment(row.raids);
        EXPECT_EQ(kit.weapon, row.kit.weapon);
        EXPECT_EQ(kit.accuracy, row.kit.accuracy);
        EXPECT_EQ(kit.burstLength, row.kit.burstLength);
        EXPECT_EQ(kit.weaponSkill, row.kit.weaponSkill);
        EXPECT_EQ(kit.damageMultiplier, row.kit.damageMultiplier);
    }
}

TEST(WarehouseRaidArithmeticTest, EachDrawGivesItsLoad) {
    struct sRow {
        int32_t r;
        sLoad load;
    };
    // Goods 1096 and 1098 come as a small or a large load, 1106 only as a small one. The two
    // bounds are compared as stored; whether the highest quantity can itself be drawn is not
    // tested here.
    const sRow rows[] = {
        {0, {1096, false, 2, 3}}, {1, {1096, true, 5, 7}}, {2, {1098, false, 2, 3}},
        {3, {1098, true, 4, 6}},  {4, {1106, false, 2, 4}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.r);
        const sLoad load = LoadOfDraw(row.r);
        EXPECT_EQ(load.drugType, row.load.drugType);
        EXPECT_EQ(load.large, row.load.large);
        EXPECT_EQ(load.lowest, row.load.lowest);
        EXPECT_EQ(load.highest, row.load.highest);
    }
}

TEST(WarehouseRaidArithmeticTest, TheLockGameWantsThePlayerOnFootAtTheGateFacingSouth) {
    const sFixedVector gate = kGatePoint;
    struct sCase {
        const char* what;
        bool onFoot;
        sFixedVector at;
        int32_t heading;
        bool atGate;
    };
    // The heading must be less than 60 degrees from 180 after whole turns are taken out: -150 is
    // 210, so 30 off and accepted, while 120 and 240 are exactly 60 off and refused. Height counts
    // towards the 3 units as well.
    const sCase cases[] = {
        {"on the point, facing 180", true, gate, 180, true},
        {"120 is less than 60 off", true, gate, 121, true},
        {"120 exactly is not", true, gate, 120, false},
        {"239", true, gate, 239, true},
        {"240", true, gate, 240, false},
        {"a turn more", true, gate, 180 + 360, true},
        {"negative degrees", true, gate, -150, true},
        {"facing north", true, gate, 0, false},
        {"in a vehicle", false, gate, 180, false},
        {"2.99 units off", true, {gate.x + Fixed(2.99), gate.y, 0}, 180, true},
        {"3.01 units off", true, {gate.x + Fixed(3.01), gate.y, 0}, 180, false},
        {"3.01 units up", true, {gate.x, gate.y, Fixed(3.01)}, 180, false},
    };
    for (const sCase& c : cases) EXPECT_EQ(IsAtGate(c.onFoot, c.at, c.heading), c.atGate) << c.what;
    // Raw numbers, since Fixed would not match the y: 1159.33 * 4096 is 4748615.68, which it
    // rounds up to 4748616, while the constant holds the value cut towards zero.
    EXPECT_EQ(kGatePoint.x, -1907220) << "(-465.63, 1159.33) in 4.12";
    EXPECT_EQ(kGatePoint.y, 4748615);
}

TEST(WarehouseRaidArithmeticTest, ThePatrolRoutesHoldTheirPointsAndTheUpperOneIsEightUp) {
    const auto ground = PatrolRoute(false);
    const auto upper = PatrolRoute(true);
    EXPECT_EQ(ground[0].position.x, Fixed(-400.71));
    EXPECT_EQ(ground[6].heading, 45);
    EXPECT_EQ(ground[7].heading, 145);
    EXPECT_EQ(upper[8].position.y, Fixed(1151.83));
    // Valid indexes end at kPatrolPoints - 1; a guard whose index reaches kPatrolPoints goes back
    // to 0.
    for (int32_t n = 0; n < kPatrolPoints; ++n) {
        EXPECT_EQ(ground[static_cast<size_t>(n)].position.z, 0) << n;
        EXPECT_EQ(upper[static_cast<size_t>(n)].position.z, Fixed(8)) << n;
    }
}

TEST(WarehouseRaidArithmeticTest, TheDistrictIsEnteredOnBothAxesAndLeftOnEither) {
    struct sCase {
        const char* what;
        sFixedVector at;
        bool in;
        bool left;
    };
    // Entering needs both axes within about 140 units, leaving takes one axis beyond about 147.
    // Between the two both answers are false, so a player moving along the edge does not load and
    // unload the raid over and over. The police station is only 82 units off on y but 725 on x,
    // which is enough to have left.
    const sCase cases[] = {
        {"the centre", At(-455.03, 1160.96), true, false},
        {"139.9 east", At(-455.03 + 139.9, 1160.96), true, false},
        {"140.1 east", At(-455.03 + 140.1, 1160.96), false, false},
        {"146.9 north and east", At(-455.03 + 146.9, 1160.96 + 146.9), false, false},
        {"147.1 east only", At(-455.03 + 147.1, 1160.96), false, true},
        {"147.1 south only", At(-455.03, 1160.96 - 147.1), false, true},
        {"the police station in the band", At(-1179.85, 1079.09), false, true},
        {"far on both", At(0, 0), false, true},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cWHouseManager::IsInDistrict(c.at), c.in) << c.what;
        EXPECT_EQ(cWHouseManager::HasLeftDistrict(c.at), c.left) << c.what;
    }
    EXPECT_EQ(cWHouseManager::kCentre.x, -1863802);
    EXPECT_EQ(cWHouseManager::kCentre.y, 4755292);
}

}  // namespace
