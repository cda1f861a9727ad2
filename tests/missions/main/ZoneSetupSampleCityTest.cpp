// The zone set-up over the sample city's zone files: every zone the plan
// names is one the world start's set-up writes, so the game on the sample
// data shows the districts' texts and the population zones' own records.
// The islands lie where the jobs that read them keep their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Zones.h"
#include "missions/main/ZoneSetup.h"
#include "missions/odd_jobs/ChineseDeliveryDistricts.h"
#include "missions/odd_jobs/FireFighterScenes.h"
#include "missions/odd_jobs/PackageRunScenes.h"
#include "missions/odd_jobs/VigilanteOffers.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

// Parses the sample plan, encodes its three kinds of zone into file bytes and reads those back
// through the game's own loader, so the tests query the same tables the game does. Loading gives
// the zones' places only as far as the file holds them; a test that compares island numbers or
// district texts calls SetupDistrictZones() first.
class ZoneSetupSampleCityTest : public ::testing::Test {
protected:
    // The plan has to be parsed before the three loads, since Load() encodes from mPlan. A fatal
    // failure here, also one raised inside Load(), keeps the test body from running on half-filled
    // tables.
    void SetUp() override {
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        Load(eZoneKind::kNavigation, NavigationZones());
        Load(eZoneKind::kIsland, IslandZones());
        Load(eZoneKind::kInfo, PopulationZones());
    }
    // The tables are shared by the whole test program, so they are emptied for the next test.
    void TearDown() override {
        NavigationZones().Clear();
        IslandZones().Clear();
        PopulationZones().Clear();
    }
    // Returns void because the ASSERT macros can only leave a void function. The count check makes
    // a plan with no zones of this kind fail here, where otherwise the loops over ZonesOf() would
    // have nothing to check and pass.
    void Load(eZoneKind kind, cZoneMgr& table) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeCityZones(mPlan, kind, bytes, &error)) << error;
        ASSERT_TRUE(table.LoadFromBytes(bytes));
        ASSERT_GT(table.Count(), 0);
    }
    // Collects addresses, not copies, so the result is good only while mPlan is left as it is.
    std::vector<const sCityZone*> ZonesOf(eZoneKind kind) const {
        std::vector<const sCityZone*> zones;
        for (const sCityZone& zone : mPlan.Zones()) {
            if (zone.kind == kind) zones.push_back(&zone);
        }
        return zones;
    }

    // A missing place is reported with ADD_FAILURE, because a function that returns a value cannot
    // use ASSERT. The caller then carries on with the zero point, so one wrong name can bring a
    // second, misleading island failure after it.
    sFixedVector Spot(std::string_view name) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, std::string(name));
        if (place == nullptr) {
            ADD_FAILURE() << "no plan place " << name;
            return {};
        }
        return {static_cast<int32_t>(place->x * 4096), static_cast<int32_t>(place->y * 4096), 0};
    }
    static int32_t IslandAt(const sFixedVector& point) { return IslandZones().GetAtPoint(point); }

    cCityPlan mPlan;
};

// The records hold densities up to 100, while a set-up row may list more: a row value of 120 is
// expected as 100, one of 65 as 65.
uint8_t Percent(int32_t density) { return static_cast<uint8_t>(std::min(density, 100)); }

TEST_F(ZoneSetupSampleCityTest, EveryDistrictOfThePlanGetsTheTextItsScreensShow) {
    CScriptInit::SetupDistrictZones();
    const auto districts = DistrictSetups();
    for (const sCityZone* zone : ZonesOf(eZoneKind::kNavigation)) {
        SCOPED_TRACE(zone->name);
        // The position in the set-up's list decides the text: the first district has 144, the one
        // at index 5 has 149. Reordering the list therefore changes every text behind the moved
        // entry, and the plan's textId values must follow.
        const auto it = std::find_if(districts.begin(), districts.end(),
                                     [&](const sDistrictSetup& d) { return d.name == zone->name; });
        ASSERT_NE(it, districts.end()) << "not a district of the set-up";
        const int32_t place = static_cast<int32_t>(it - districts.begin());
        EXPECT_EQ(zone->textId, 144 + place) << "the plan's text is the set-up's";
        // The middle of the zone's area is turned from plan to world coordinates and then to 4096
        // per unit, which gives a point inside the zone for the lookup.
        const sFixedVector inside{static_cast<int32_t>(mPlan.WorldX(zone->area.CentreX()) * 4096),
                                  static_cast<int32_t>(mPlan.WorldY(zone->area.CentreY()) * 4096), 0};
        EXPECT_EQ(NavigationZones().GetTextAtPoint(inside), 144 + place);
    }
}

TEST_F(ZoneSetupSampleCityTest, EveryIslandAndPopulationZoneOfThePlanIsOneTheSetUpWrites) {
    CScriptInit::SetupDistrictZones();
    // The set-up needs a mix table to fill; its contents are not looked at here.
    tPopulationMixTable mixes{};
    CScriptInit::SetupPopulationZones(mixes);
    const auto islands = IslandNames();
    for (const sCityZone* zone : ZonesOf(eZoneKind::kIsland)) {
        const auto it = std::find(islands.begin(), islands.end(), zone->name);
        ASSERT_NE(it, islands.end()) << zone->name;
        const int32_t index = IslandZones().FindByName(zone->name, 0);
        // An island's stored value is its position in IslandNames(), not its position in the
        // loaded file.
        EXPECT_EQ(IslandZones().GetForZone(index), it - islands.begin()) << zone->name;
    }
    const auto setups = PopulationZoneSetups();
    const std::vector<const sCityZone*> infoZones = ZonesOf(eZoneKind::kInfo);
    // Without this an empty list would let the loop below pass without a single comparison.
    ASSERT_FALSE(infoZones.empty());
    for (const sCityZone* zone : infoZones) {
        SCOPED_TRACE(zone->name);
        const auto it = std::find_if(setups.begin(), setups.end(),
                                     [&](const sPopulationZoneSetup& s) { return s.name == zone->name; });
        ASSERT_NE(it, setups.end()) << "not a population zone of the set-up";
        const int32_t index = PopulationZones().FindByName(zone->name, 0);
        // The index must be known to be valid before it is used to fetch the two records.
        ASSERT_NE(index, kNoZone);
        const sPopulationRecord& day = PopulationZones().GetRecord(index, ZONE_PERIOD_DAY);
        const sPopulationRecord& night = PopulationZones().GetRecord(index, ZONE_PERIOD_NIGHT);
        EXPECT_EQ(day.group, it->infoRow);
        EXPECT_EQ(day.pedDensity, Percent(it->dayPeds));
        EXPECT_EQ(day.vehicleDensity, Percent(it->dayTraffic));
        EXPECT_EQ(night.pedDensity, Percent(it->nightPeds));
        EXPECT_EQ(night.vehicleDensity, Percent(it->nightTraffic));
    }
}

// The new game's start asks whether an island zone holds its point: the
// sample world's does, and so does every start of the plan; the open sea
// off the west coast lies on none.
TEST_F(ZoneSetupSampleCityTest, AnIslandHoldsTheNewGamesStartAndEveryStartOfThePlan) {
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 4096); };
    ASSERT_FALSE(mPlan.Starts().empty());
    EXPECT_EQ(mPlan.WorldX(mPlan.Starts()[0].x), 367) << "the plan's first start is the new game's";
    EXPECT_EQ(mPlan.WorldY(mPlan.Starts()[0].y), 32);
    // The set-up has not run in this test, so only "some island" is asked for, not which one.
    EXPECT_GE(IslandZones().GetAtPoint({fixed(367), fixed(32), 0}), 0);
    for (const sCityPoint& start : mPlan.Starts()) {
        EXPECT_GE(IslandZones().GetAtPoint({fixed(mPlan.WorldX(start.x)), fixed(mPlan.WorldY(start.y)), 0}), 0)
            << mPlan.WorldX(start.x) << ", " << mPlan.WorldY(start.y);
    }
    EXPECT_LT(IslandZones().GetAtPoint({fixed(-2450), fixed(0), 0}), 0);
}

// The islands as the set-up numbers them: the west is island 2, the
// middle with the south-east and the airport island 0, the north island 1.
TEST_F(ZoneSetupSampleCityTest, EachRegionOfTheCityLiesOnItsIsland) {
    // The numbers compared below are written by the set-up, so it has to run before the first
    // lookup.
    CScriptInit::SetupDistrictZones();
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 4096); };
    const struct {
        const char* region;
        double x, y;
        int32_t island;
    } cases[] = {
        {"the west coast", -2000, 0, 2},
        {"the old town", -660, -480, 2},
        {"the west's north", -1700, 1800, 2},
        {"the west's south coast", -1200, -1600, 2},
        {"Farmoor, west of the basin", -600, 200, 0},
        {"the middle district", 200, 0, 0},
        {"the south-east", 1400, -1600, 0},
        {"the airport", 1800, 0, 0},
        {"the north over the channel", 500, 1500, 1},
        {"the loop's hill west of the river", -500, 1600, 1},
        {"the open sea", -2450, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IslandAt({fixed(c.x), fixed(c.y), 0}), c.island) << c.region;
    }
}

// Every job that reads the island finds its own points on the island its
// tables are kept for.
TEST_F(ZoneSetupSampleCityTest, EveryJobsIslandTablesLieOnTheirIsland) {
    CScriptInit::SetupDistrictZones();
    // The scene table's index is itself the island number, so each row must lie on exactly that
    // island.
    for (int32_t island = 0; island < vigilante::kIslandCount; ++island) {
        const std::span<const vigilante::sScene> rows = vigilante::SceneTable(island);
        for (size_t row = 0; row < rows.size(); ++row) {
            EXPECT_EQ(IslandAt(rows[row].position), island) << "vigilante scene " << island << "/" << row;
        }
    }
    for (const firefigher::sFireStation& station : firefigher::StationsFor(2)) {
        EXPECT_EQ(IslandAt(station.position), 2) << "island 2's fire station";
    }
    // There are two sets of stations: the one for 2 serves island 2 alone, the one asked for with
    // 0 serves both other islands. Either 0 or 1 is right here, but -1, the sea, is not.
    for (const firefigher::sFireStation& station : firefigher::StationsFor(0)) {
        const int32_t island = IslandAt(station.position);
        EXPECT_TRUE(island == 0 || island == 1) << "the other islands' fire station is on " << island;
    }
    // The fire scenes are split in the same way, with indices 0 to 9 tried in both sets.
    for (int32_t index = 0; index < 10; ++index) {
        EXPECT_EQ(IslandAt(firefigher::SceneFor(2, index).position), 2) << "island 2's fire scene " << index;
        const int32_t other = IslandAt(firefigher::SceneFor(0, index).position);
        EXPECT_TRUE(other == 0 || other == 1) << "the other islands' fire scene " << index << " is on " << other;
    }
    // Delivery rows are checked for islands 0 and 2, and each doorstep of a row has to lie on the
    // row's island.
    for (const int32_t island : {0, 2}) {
        for (const chinese::sDistrictRow& row : chinese::DistrictRows(island)) {
            for (const sFixedVector& doorstep : row.doorsteps) {
                EXPECT_EQ(IslandAt(doorstep), island) << "delivery district " << row.name;
            }
        }
    }
    EXPECT_EQ(IslandAt(Spot("deliver-start-0")), 0);
    EXPECT_EQ(IslandAt(Spot("deliver-start-1")), 2);
    // The start is followed through the job's own choice, from place to island to activity, so
    // start 31 must lead back to activity 31.
    EXPECT_EQ(packagerun::ActivityForIsland(IslandAt(Spot("packagerun-start-31"))), 31);
    EXPECT_EQ(packagerun::ActivityForIsland(IslandAt(Spot("packagerun-start-32"))), 32);
    // The activity number alone does not show that start 32 lies on land, so that is asked
    // separately.
    EXPECT_GE(IslandAt(Spot("packagerun-start-32")), 0);
}

}  // namespace
