// The map screen's sample data: district names given by the city plan's nav
// zones and written into the main text tables, and the built data set read
// back the way the game reads it - the zone under each district's middle
// names its district, and the map's sprite sets and texts are there.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/MapQueries.h"
#include "tests/tools/SampleDataSet.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

// One block of 120 x 120 and a nav zone line to finish.
constexpr const char* kPlan =
    "district -3420 -2400 240 120\n"
    "street ns-street ns 120 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 1x1 10/brick\n"
    "block 1 0 buildings 1x1 10/brick\n"
    "start 120 60\n";

bool ParsePlan(const std::string& zones, cCityPlan& plan, std::string& error) {
    return ParseCityPlan(std::string(kPlan) + zones, plan, &error);
}

// Widens each character to one 16-bit unit and adds no terminating zero, so the result compares
// equal only to a table entry that holds none either.
std::vector<uint16_t> Units(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SampleMapZoneTitlesTest, ANavZoneMayGiveTheMainTextThatNamesIt) {
    cCityPlan plan;
    std::string error;
    // The three blanks inside the first title, the line without a text and the exact repeat are
    // deliberate. Giving the same name the same id and title again is accepted; only a differing
    // title is refused, as the next test shows.
    ASSERT_TRUE(ParsePlan("zone nav DWNTOWN 0 0 0 0 text=149 Cathedral   Quarter\n"
                          "zone nav DWNTOWN 1 0 1 0\n"
                          "zone nav DST01 1 0 1 0 text=145 Crown Park\n"
                          "zone nav DST01 1 0 1 0 text=145 Crown Park\n"
                          "zone info MARKET 0 0 1 0 peds=50\n",
                          plan, error))
        << error;
    // Repeated names stay separate zones, one for each line in order. The assertion stops the test
    // here because the checks below index up to zone 4.
    ASSERT_EQ(plan.Zones().size(), 5u);
    EXPECT_EQ(plan.Zones()[0].textId, 149);
    EXPECT_EQ(plan.Zones()[0].title, "Cathedral Quarter") << "the rest of the line, one blank between words";
    EXPECT_EQ(plan.Zones()[1].textId, 0) << "a second line of the name may leave it out";
    EXPECT_EQ(plan.Zones()[2].title, "Crown Park");
    EXPECT_EQ(plan.Zones()[4].textId, 0);
}

TEST(SampleMapZoneTitlesTest, ATitleThatDoesNotFitIsRefusedWithItsLine) {
    const struct {
        const char* zones;
        const char* reason;
    } cases[] = {
        {"zone nav A 0 0 0 0 text=149\n", "line 6: expected text=<main text id 1-1326> <title>"},
        {"zone nav A 0 0 0 0 text=0 Name\n", "line 6: expected text="},
        {"zone nav A 0 0 0 0 text=1327 Name\n", "line 6: expected text="},
        {"zone nav A 0 0 0 0 peds=50\n", "line 6: expected zone nav|island|info"},
        {"zone nav A 0 0 0 0 text=149 One\nzone nav A 1 0 1 0 text=149 Two\n",
         "line 7: nav zone \"A\" is named differently before"},
        {"zone nav A 0 0 0 0 text=149 One\nzone nav B 1 0 1 0 text=149 One\n",
         "line 7: text 149 already names nav zone \"A\""},
        {"zone island A 0 0 0 0 text=149 One\n", "line 6: expected zone nav|island|info"},
    };
    for (const auto& c : cases) {
        cCityPlan plan;
        // A fresh plan and error for each case, so no message left by an earlier case can satisfy
        // a later one.
        std::string error;
        EXPECT_FALSE(ParsePlan(c.zones, plan, error)) << c.zones;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.zones << " gave: " << error;
    }
}

TEST(SampleMapZoneTitlesTest, TitlesFillEmptyEntriesAgreeWithGivenOnesAndRefuseClashes) {
    cCityPlan plan;
    std::string error;
    ASSERT_TRUE(ParsePlan("zone nav A 0 0 0 0 text=3 Old Town\nzone nav B 1 0 1 0 text=5 Docks\n", plan, error))
        << error;

    // The table is indexed by text id: six entries hold ids 0 to 5, just enough for the highest id
    // in the plan.
    std::vector<std::vector<uint16_t>> entries(6);
    entries[5] = Units("Docks");
    ASSERT_TRUE(AddCityZoneTitles(plan, entries, &error)) << error;
    EXPECT_EQ(entries[3], Units("Old Town"));
    EXPECT_EQ(entries[5], Units("Docks")) << "the source's own text, the same";
    // An entry that no zone names stays empty.
    EXPECT_TRUE(entries[4].empty());

    // Entry 3 still holds "Old Town" from the first call, which agrees with zone A, so the refusal
    // can come only from zone B.
    entries[5] = Units("Quay");
    EXPECT_FALSE(AddCityZoneTitles(plan, entries, &error));
    EXPECT_EQ(error, "nav zone B: text 5 is given another text");

    // Four entries hold ids 0 to 3: zone A's text 3 just fits, and zone B's text 5 is past the
    // end.
    std::vector<std::vector<uint16_t>> shortTable(4);
    EXPECT_FALSE(AddCityZoneTitles(plan, shortTable, &error));
    EXPECT_EQ(error, "nav zone B: the table has no text 5");
}

// --- the built sample data, read as the game reads it ---

class SampleMapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in the set-up keeps the test body from running, so a data set that was
        // not built is reported by its folder rather than by a string of failed loads.
        ASSERT_TRUE(std::filesystem::is_directory(SampleDataSet())) << SampleDataSet();
        SetBundleFolder(SampleDataSet().string());
        RomArchive().InitWithoutResourceManager();
        MakeTextHeap();
        Game().SetLanguageId(cGame::kLanguageEnglish);
    }
    // The text tables and zones are reached through global functions and outlive the fixture. All
    // are dropped here, whichever of them the test loaded, so that the next test starts without
    // them.
    void TearDown() override {
        UnloadMainText();
        UnloadAppText();
        UnloadPdaSharedText();
        NavigationZones().Clear();
    }

    // A null entry and an empty one both come back as an empty string, so one check for emptiness
    // covers a missing text too. Each unit is cut to its low byte, which keeps plain ASCII titles
    // comparable with the plan's.
    static std::string Text(const cTextTable* table, uint32_t id) {
        const uint16_t* text = cTextTable::GetEntry(table, id);
        std::string out;
        if (text == nullptr) return out;
        for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
        return out;
    }
    static cCityPlan SamplePlan() {
        std::string text;
        std::string error;
        // The function returns a value, so it can't use the ASSERT macros, which return from a
        // void function. A failed read or parse is recorded, and the caller still gets a plan.
        EXPECT_TRUE(ReadTextFile(MVK_SAMPLE_SOURCE "/city/plan.txt", text, &error)) << error;
        cCityPlan plan;
        EXPECT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        return plan;
    }
    // The first 32-bit word of an archive file, little-endian: a sprite set's
    // frame count.
    static int64_t FirstWord(const char* name) {
        cArchiveFile file(name);
        uint8_t word[4] = {};
        // A missing or too short file gives -1, which is below every frame count asked for.
        if (!file.IsOpen() || !file.Read(word, sizeof(word))) return -1;
        // The top byte is widened before its shift, since a value of 128 or more moved up by 24
        // would reach the sign bit of a 32-bit int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
        return word[0] | word[1] << 8 | word[2] << 16 | int64_t{word[3]} << 24;
    }

};

TEST_F(SampleMapDataTest, TheZoneUnderEachDistrictsMiddleIsNamedByItsTitle) {
    const cCityPlan plan = SamplePlan();
    ASSERT_TRUE(NavigationZones().Load("navzones.bin"));
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    // What the district set-up gives each name: its text id.
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind == eZoneKind::kNavigation && zone.textId != 0) {
            NavigationZones().SetByName(zone.name, static_cast<uint16_t>(zone.textId), 0, 0);
        }
    }
    int32_t named = 0;
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind != eZoneKind::kNavigation) continue;
        // The parser lets a later line of a name leave out its text, but the sample plan may not:
        // the id found on the map is compared with this very line's id.
        ASSERT_NE(zone.textId, 0) << zone.name << " has no title";
        // World positions are fixed point with 4096 to the unit, so 1.5 units become 6144. The
        // cast drops what is left below 1/4096.
        const auto x = static_cast<int32_t>(plan.WorldX(zone.area.CentreX()) * 4096);
        const auto y = static_cast<int32_t>(plan.WorldY(zone.area.CentreY()) * 4096);
        const int32_t id = GetNavigationZone(x, y, 0);
        EXPECT_EQ(id, zone.textId) << zone.name;
        EXPECT_EQ(Text(GetMainTextTable(), static_cast<uint32_t>(id)), zone.title) << zone.name;
        ++named;
    }
    // Keeps the test from passing on a plan whose loop had little or nothing to check.
    EXPECT_GE(named, 5);
}

// The zone files count cells of 5 units from the world's origin, as the
// game finds the cell of a point: the population and island zone under the
// middle of each of the plan's zones is that zone.
TEST_F(SampleMapDataTest, ThePopulationAndIslandZoneUnderEachZonesMiddleIsThatZone) {
    const cCityPlan plan = SamplePlan();
    ASSERT_TRUE(PopulationZones().Load("infozones.bin"));
    ASSERT_TRUE(IslandZones().Load("islzones.bin"));
    int32_t found = 0;
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind == eZoneKind::kNavigation) continue;
        const sFixedVector middle{static_cast<int32_t>(plan.WorldX(zone.area.CentreX()) * 4096),
                                  static_cast<int32_t>(plan.WorldY(zone.area.CentreY()) * 4096), 0};
        if (zone.kind == eZoneKind::kInfo) {
            // Population zones are checked by name, while for an island zone it is enough that
            // some zone lies at the point.
            EXPECT_TRUE(PopulationZones().IsNamedAt(middle, zone.name)) << zone.name;
        } else {
            EXPECT_NE(IslandZones().FindAtPoint(middle), -1) << zone.name;
        }
        ++found;
    }
    EXPECT_GE(found, 6);
    // Far outside the city no zone lies.
    const sFixedVector outside{-3000 * 4096, 2400 * 4096, 0};
    EXPECT_EQ(PopulationZones().FindAtPoint(outside), -1);
    EXPECT_EQ(IslandZones().FindAtPoint(outside), -1);
    // The fixture's tear-down clears only the navigation zones, so the two sets loaded here are
    // cleared by the test itself.
    PopulationZones().Clear();
    IslandZones().Clear();
}

TEST_F(SampleMapDataTest, TheMapsTextsAreInTheirTables) {
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    ASSERT_TRUE(LoadAppText("PDA_MA"));
    ASSERT_TRUE(LoadPdaSharedText("PDA"));
    for (const uint32_t id : {1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 13u, 14u, 15u, 16u, 45u, 51u, 56u, 57u, 60u,
                              245u, 248u, 250u, 251u, 252u}) {
        EXPECT_FALSE(Text(GetAppTextTable(), id).empty()) << "PDA_MA " << id;
    }
    for (const uint32_t id : {39u, 80u, 81u, 83u, 86u, 90u, 107u, 164u, 165u, 166u}) {
        EXPECT_FALSE(Text(GetPdaSharedTextTable(), id).empty()) << "PDA " << id;
    }
    for (uint32_t id = 930; id <= 940; ++id) EXPECT_FALSE(Text(GetMainTextTable(), id).empty()) << id;
    for (const uint32_t id : {73u, 77u, 143u, 837u, 838u, 842u, 1005u}) {
        EXPECT_FALSE(Text(GetMainTextTable(), id).empty()) << id;
    }
    // The 81 sites take the consecutive ids 1015 to 1095.
    for (uint32_t site = 0; site < 81; ++site) {
        EXPECT_FALSE(Text(GetMainTextTable(), 1015 + site).empty()) << "dealer site " << site;
    }
    std::array<uint16_t, kDistanceTextUnits> distance{};
    FormatDistance({1000 * 4096, 0, 0}, {0, 0, 0}, distance);
    EXPECT_EQ(distance[0], '1');
    // The points lie 1000 units apart, so the digits fill places 0 to 3 and the unit's first
    // character, from shared text 90, comes at place 4.
    EXPECT_EQ(distance[4], GetPdaSharedTextTable()->mStrings[90][0]) << "the unit follows the number";
}

TEST_F(SampleMapDataTest, TheTaxiPanelsTextsAreInTheirTables) {
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    ASSERT_TRUE(LoadAppText("PDA_MA"));
    ASSERT_TRUE(LoadPdaSharedText("PDA"));
    // The title, money label and hint, and help texts 1376 and 1388.
    for (const uint32_t id : {53u, 54u, 59u, 49u, 61u}) {
        EXPECT_FALSE(Text(GetAppTextTable(), id).empty()) << "PDA_MA " << id;
    }
    EXPECT_FALSE(Text(GetPdaSharedTextTable(), 97).empty());
    EXPECT_FALSE(Text(GetPdaSharedTextTable(), 100).empty());
    // The fare and the money are figures put into their texts.
    const uint16_t fare = 57;
    // The argument takes the address of the figure, so the fare is a named local that lives
    // through the call.
    const uint16_t* fareText = cTextTable::Format(GetPdaSharedTextTable(), 0, {sTextArgument::Number(&fare)});
    ASSERT_NE(fareText, nullptr);
    EXPECT_EQ(fareText[0], '$');
    EXPECT_EQ(fareText[1], '5');
    EXPECT_EQ(fareText[2], '7');
    // The text argument is a bare pointer without a length, so the string carries its own closing
    // zero.
    const uint16_t money[] = {'1', '2', 0};
    const uint16_t* moneyText = cTextTable::Format(GetMainTextTable(), 256, {sTextArgument::Text(money)});
    ASSERT_NE(moneyText, nullptr);
    // The figure starts at place 1, after one leading character that this check leaves open.
    EXPECT_EQ(moneyText[1], '1');
}

TEST_F(SampleMapDataTest, TheMapAndPortraitSpriteSetsHoldEveryFrameTheScreensName) {
    // Frames count from 0, so naming frame 35 takes a set of at least 36; likewise portrait 16
    // takes 17.
    EXPECT_GE(FirstWord("SS_GPS.bin"), 36) << "frames up to 35";
    EXPECT_GE(FirstWord("SS_Portraits.bin"), 17) << "portraits up to 16";
}

}  // namespace
