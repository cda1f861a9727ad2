// The zone set-up over the sample city's zone files: every zone the plan
// names is one the world start's set-up writes, so the game on the sample
// data shows the districts' texts and the population zones' own records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Zones.h"
#include "missions/main/ZoneSetup.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

class ZoneSetupSampleCityTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        Load(eZoneKind::kNavigation, NavigationZones());
        Load(eZoneKind::kIsland, IslandZones());
        Load(eZoneKind::kInfo, PopulationZones());
    }
    void TearDown() override {
        NavigationZones().Clear();
        IslandZones().Clear();
        PopulationZones().Clear();
    }
    void Load(eZoneKind kind, cZoneMgr& table) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeCityZones(mPlan, kind, bytes, &error)) << error;
        ASSERT_TRUE(table.LoadFromBytes(bytes));
        ASSERT_GT(table.Count(), 0);
    }
    std::vector<const sCityZone*> ZonesOf(eZoneKind kind) const {
        std::vector<const sCityZone*> zones;
        for (const sCityZone& zone : mPlan.Zones()) {
            if (zone.kind == kind) zones.push_back(&zone);
        }
        return zones;
    }

    cCityPlan mPlan;
};

uint8_t Percent(int32_t density) { return static_cast<uint8_t>(std::min(density, 100)); }

TEST_F(ZoneSetupSampleCityTest, EveryDistrictOfThePlanGetsTheTextItsScreensShow) {
    CScriptInit::SetupDistrictZones();
    const auto districts = DistrictSetups();
    for (const sCityZone* zone : ZonesOf(eZoneKind::kNavigation)) {
        SCOPED_TRACE(zone->name);
        const auto it = std::find_if(districts.begin(), districts.end(),
                                     [&](const sDistrictSetup& d) { return d.name == zone->name; });
        ASSERT_NE(it, districts.end()) << "not a district of the set-up";
        const int32_t place = static_cast<int32_t>(it - districts.begin());
        EXPECT_EQ(zone->textId, 144 + place) << "the plan's text is the set-up's";
        const sFixedVector inside{static_cast<int32_t>(mPlan.WorldX(zone->area.CentreX()) * 4096),
                                  static_cast<int32_t>(mPlan.WorldY(zone->area.CentreY()) * 4096), 0};
        EXPECT_EQ(NavigationZones().GetTextAtPoint(inside), 144 + place);
    }
}

TEST_F(ZoneSetupSampleCityTest, EveryIslandAndPopulationZoneOfThePlanIsOneTheSetUpWrites) {
    CScriptInit::SetupDistrictZones();
    tPopulationMixTable mixes{};
    CScriptInit::SetupPopulationZones(mixes);
    const auto islands = IslandNames();
    for (const sCityZone* zone : ZonesOf(eZoneKind::kIsland)) {
        const auto it = std::find(islands.begin(), islands.end(), zone->name);
        ASSERT_NE(it, islands.end()) << zone->name;
        const int32_t index = IslandZones().FindByName(zone->name, 0);
        EXPECT_EQ(IslandZones().GetForZone(index), it - islands.begin()) << zone->name;
    }
    const auto setups = PopulationZoneSetups();
    const std::vector<const sCityZone*> infoZones = ZonesOf(eZoneKind::kInfo);
    ASSERT_FALSE(infoZones.empty());
    for (const sCityZone* zone : infoZones) {
        SCOPED_TRACE(zone->name);
        const auto it = std::find_if(setups.begin(), setups.end(),
                                     [&](const sPopulationZoneSetup& s) { return s.name == zone->name; });
        ASSERT_NE(it, setups.end()) << "not a population zone of the set-up";
        const int32_t index = PopulationZones().FindByName(zone->name, 0);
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
    EXPECT_GE(IslandZones().GetAtPoint({fixed(367), fixed(32), 0}), 0);
    for (const sCityPoint& start : mPlan.Starts()) {
        EXPECT_GE(IslandZones().GetAtPoint({fixed(mPlan.WorldX(start.x)), fixed(mPlan.WorldY(start.y)), 0}), 0)
            << mPlan.WorldX(start.x) << ", " << mPlan.WorldY(start.y);
    }
    EXPECT_LT(IslandZones().GetAtPoint({fixed(-2450), fixed(0), 0}), 0);
}

}  // namespace
