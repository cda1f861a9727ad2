// The zone set-up over the sample city's zone files: every district and
// island the plan names is one the world start's set-up writes, so the game
// on the sample data shows the districts' texts.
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
    }
    void TearDown() override {
        NavigationZones().Clear();
        IslandZones().Clear();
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

TEST_F(ZoneSetupSampleCityTest, EveryIslandOfThePlanIsOneTheSetUpWrites) {
    CScriptInit::SetupDistrictZones();
    const auto islands = IslandNames();
    for (const sCityZone* zone : ZonesOf(eZoneKind::kIsland)) {
        const auto it = std::find(islands.begin(), islands.end(), zone->name);
        ASSERT_NE(it, islands.end()) << zone->name;
        const int32_t index = IslandZones().FindByName(zone->name, 0);
        EXPECT_EQ(IslandZones().GetForZone(index), it - islands.begin()) << zone->name;
    }
}

}  // namespace
