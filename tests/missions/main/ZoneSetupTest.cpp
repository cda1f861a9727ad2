// The zone set-up module: the districts with their texts, grades and spawn
// flag, the islands, the population zones' halves by the time of day, the
// mix table of the eleven pairs, the player's zone value, and the module
// loaded and unloaded around the set-up by the world start.
#include "missions/main/ZoneSetup.h"

#include <gtest/gtest.h>

#include "engine/core/PositionPrimitive.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Zones.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/engine/core/ZoneRecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// One world unit in the fixed-point coordinates. The clock uses the same scale for one hour, which
// is why At() shares it.
constexpr int32_t kOne = 4096;

using zone_bytes::sZoneRect;
using zone_bytes::ZoneBytes;

// Column n of the fixtures' row of 2-cell zones.
sFixedVector InColumn(int32_t n) { return {((2 * n + 1) * 5 + 2) * kOne, 7 * kOne, 0}; }
// A cell is 5 units wide, so column 3 spans cells 6 to 8, or 30 to 40 units, and InColumn(3) gives
// x = 37 and y = 7, well inside it. Keep the two functions in step: a point on an edge could fall
// to a neighbouring column.
sZoneRect Column(std::string_view name, int16_t n) {
    return {name, static_cast<int16_t>(2 * n), 0, static_cast<int16_t>(2 * n + 2), 2};
}

// The clock at hh:mm (4096 to the hour).
int32_t At(int32_t hours, int32_t minutes) { return hours * kOne + minutes * kOne / 60; }

// Counts the runs of CountingTables. It outlives a test, so each test that reads it sets it to 0
// first.
uint32_t gBuilds = 0;
// The module in the mission slot while the contacts were built.
const cOverlay* gLoadedDuringSetUp = nullptr;
// Takes the place of the contact builder and leaves its findings in the globals above. The one
// contact it adds lets a test see that the director was really filled.
void CountingTables(cMissionDirector& director) {
    ++gBuilds;
    gLoadedDuringSetUp = GetOverlayManager().SlotModule(OverlayManager::kMissionSlot);
    director.AddContactEntry(931, {}, 0, {}, 0, {}, 0, kNoMissionId);
}

// A module that holds the mission slot.
class cHoldingModule final : public Script {
public:
    // Start() returns true so that StartOverlay() succeeds and the module stays in the slot until
    // TearDown() stops it.
    constexpr cHoldingModule() : Script("CHOLDING") {}
    bool Start() override { return true; }
};
constinit cHoldingModule gHolding;
OverlayDescriptor gHoldingRow{0, OverlayManager::kMissionSlot, 0, &gHolding};

// Gives each test empty zone tables, fresh player pools and a clock at noon. All of these, like
// the mission director and the overlay slots, are shared by the program, so whatever a test
// changes has to be put back.
class ZoneSetupTest : public ::testing::Test {
protected:
    // Reset() comes first to drop what earlier tests left behind; the pools are created anew after
    // it and the handles are bound last.
    void SetUp() override {
        Reset();
        CreatePlayerPools();
        BindScriptPlayerHandles();
    }
    // The counting builder is taken out so that a later world start does not call it. The holding
    // module is stopped and then reaped, which frees the mission slot for the next test; this runs
    // for every test, whether or not it started the module.
    void TearDown() override {
        MissionDirector().SetTableBuilder(nullptr);
        MissionDirector().Reset();
        StopOverlay(&gHoldingRow);
        GetOverlayManager().ReapStopped();
        ResetScriptPlayerHandles();
        Reset();
    }
    static void Reset() {
        DestroyPlayers();
        NavigationZones().Clear();
        IslandZones().Clear();
        PopulationZones().Clear();
        TimeCycle().SetClock(At(12, 0), true);
    }
    static void LoadNavigation(std::initializer_list<sZoneRect> zones) {
        ASSERT_TRUE(NavigationZones().LoadFromBytes(ZoneBytes(zones)));
    }
    static void LoadPopulation(std::initializer_list<sZoneRect> zones) {
        ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes(zones)));
    }
    // Looks the zone up by a point and not by its name, so two zones that share a name can be
    // checked one by one.
    static const sPopulationRecord& Half(int32_t column, eZonePeriod period) {
        return PopulationZones().GetRecord(PopulationZones().FindAtPoint(InColumn(column)), period);
    }
};

TEST_F(ZoneSetupTest, DistrictsGetTheirTextGradeAndSpawnFlagAndAnUnknownNameIsSkipped) {
    // DWNTOWN stands in columns 0 and 6 to show that the set-up writes every zone of a name, not
    // just the first it finds.
    LoadNavigation({Column("DWNTOWN", 0), Column("AIRPORT", 1), Column("VARSITY", 2), Column("DST58", 3),
                    Column("DST02", 4), Column("NOWHERE", 5), Column("DWNTOWN", 6)});
    CScriptInit::SetupDistrictZones();
    const struct {
        int32_t column;
        int32_t text;
        uint8_t grade;
        bool flag;
    } cases[] = {
        {0, 149, 1, false}, {1, 144, 0, true},  {2, 195, 2, false}, {3, 205, 1, false},
        {4, 146, 3, false}, {6, 149, 1, false},
        // Untouched: the store's text for no district, value and flag 0.
        {5, cNavigationZones::kNoZoneText, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(GetNavigationZone(InColumn(c.column)), c.text);
        // The text is read by point, but grade and flag are read for a player, so player 0 has to
        // stand in the column before they are asked for.
        PlacePlayer(0, InColumn(c.column));
        EXPECT_EQ(NavigationZones().GetValueForPlayer(0), c.grade);
        EXPECT_EQ(NavigationZones().GetFlagForPlayer(0), c.flag);
    }
}

TEST_F(ZoneSetupTest, TheDistrictListRunsFromText144To205) {
    const auto districts = DistrictSetups();
    EXPECT_EQ(districts.front().name, "AIRPORT");
    EXPECT_EQ(districts[5].name, "DWNTOWN");
    EXPECT_EQ(districts[22].name, "INDUST");
    EXPECT_EQ(districts.back().name, "DST58");
    // 144 to 205 makes 62 districts. Adding or removing one moves the last text and must be
    // matched by the texts themselves.
    EXPECT_EQ(kFirstDistrictText + districts.size() - 1, 205u);
}

TEST_F(ZoneSetupTest, IslandsGetTheirIndex) {
    // The names run against the columns, ISLE2 in column 0 and ISLE0 in column 2, so a value taken
    // from the load order would be caught.
    ASSERT_TRUE(IslandZones().LoadFromBytes(
        ZoneBytes({Column("ISLE2", 0), Column("ISLE1", 1), Column("ISLE0", 2), Column("OTHER", 3)})));
    // An island that no set-up names reads 0 after loading; mark it to see
    // that the set-up leaves it alone.
    IslandZones().SetByName("OTHER", 9);
    CScriptInit::SetupDistrictZones();
    const int32_t expected[] = {2, 1, 0, 9};
    for (int32_t column = 0; column < 4; ++column) {
        EXPECT_EQ(IslandZones().GetAtPoint(InColumn(column)), expected[column]) << column;
    }
}

TEST_F(ZoneSetupTest, PopulationZonesGetBothHalvesWithTheDensitiesCapped) {
    LoadPopulation({Column("SHOP1", 0), Column("GANG1A", 1), Column("AIRPOT3", 2), Column("DOCKS2", 3),
                    Column("PARK1", 4), Column("TOUR1", 5), Column("NOWHERE", 6), Column("SHOP1", 7)});
    tPopulationMixTable mixes{};
    CScriptInit::SetupPopulationZones(mixes);
    // The pair selects two neighbouring mixes, day at 2 * pair and night right after it: pair 10
    // uses mixes 20 and 21. SHOP1 appears twice, in columns 0 and 7, and both zones must be
    // written.
    const struct {
        int32_t column;
        int32_t pair;
        uint16_t row;
        uint8_t dayPeds, dayTraffic, nightPeds, nightTraffic, style, last;
    } cases[] = {
        {0, 0, 3, 100, 95, 100, 65, 0, 0},  {7, 0, 3, 100, 95, 100, 65, 0, 0}, {1, 1, 3, 100, 60, 55, 40, 0, 0},
        {2, 10, 0, 0, 10, 0, 8, 0, 0},      {3, 0, 4, 20, 30, 10, 20, 1, 0},   {4, 0, 3, 100, 65, 8, 55, 0, 1},
        {5, 0, 3, 100, 0, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const sPopulationRecord& day = Half(c.column, ZONE_PERIOD_DAY);
        const sPopulationRecord& night = Half(c.column, ZONE_PERIOD_NIGHT);
        EXPECT_EQ(day.pedDensity, c.dayPeds);
        EXPECT_EQ(day.vehicleDensity, c.dayTraffic);
        EXPECT_EQ(night.pedDensity, c.nightPeds);
        EXPECT_EQ(night.vehicleDensity, c.nightTraffic);
        // Day and night differ in densities and weights only; the model row, group and two flags
        // are the same in both halves.
        for (const sPopulationRecord* half : {&day, &night}) {
            EXPECT_EQ(half->value, 1) << "the ordinary peds' model row";
            EXPECT_EQ(half->group, c.row);
            EXPECT_EQ(half->firstFlag, c.style);
            EXPECT_EQ(half->secondFlag, c.last);
        }
        const std::array<uint8_t, 20> dayMix = mixes[static_cast<size_t>(2 * c.pair)].Bytes();
        const std::array<uint8_t, 20> nightMix = mixes[static_cast<size_t>(2 * c.pair + 1)].Bytes();
        // This shows only that the record's 20 weight bytes agree with the mix table. The numbers
        // themselves are checked in TheMixPairsHoldTheirSlotsAndNothingElse.
        EXPECT_EQ(std::memcmp(day.weights, dayMix.data(), 20), 0);
        EXPECT_EQ(std::memcmp(night.weights, nightMix.data(), 20), 0);
    }
    // The name the set-up does not know keeps the default record.
    EXPECT_EQ(Half(6, ZONE_PERIOD_DAY).pedDensity, 25);
    // Only known names are written, so NOWHERE still has the values it got on loading.
    EXPECT_EQ(Half(6, ZONE_PERIOD_NIGHT).group, kDefaultPopulationGroup);
}

TEST_F(ZoneSetupTest, ThePopulationReadsTheDayHalfFromSevenUntilBeforeEight) {
    LoadPopulation({Column("SHOP1", 0)});
    tPopulationMixTable mixes{};
    CScriptInit::SetupPopulationZones(mixes);
    PlacePlayer(0, InColumn(0));
    // The times sit on both sides of each change: 19:59 still reads the day's 95 and 20:00 the
    // night's 65, 6:59 reads 65 and 7:00 reads 95. Midnight is included because the night half
    // runs across the clock's return to 0.
    const struct {
        int32_t clock;
        uint8_t traffic;
    } cases[] = {{At(19, 59), 95}, {At(20, 0), 65}, {At(23, 59), 65}, {At(0, 0), 65},
                 {At(6, 59), 65},  {At(7, 0), 95},  {At(12, 0), 95}};
    for (const auto& c : cases) {
        TimeCycle().SetClock(c.clock, true);
        EXPECT_EQ(PopulationZones().GetRecordForPlayer(0, CurrentZonePeriod()).vehicleDensity, c.traffic)
            << c.clock;
    }
}

TEST_F(ZoneSetupTest, TheMixPairsHoldTheirSlotsAndNothingElse) {
    tPopulationMixTable mixes{};
    // A table left over from before is built afresh.
    for (sPopulationMix& mix : mixes) mix.words.fill(0x0FFFFFFF);
    CScriptInit::BuildPopulationMixes(mixes);
    // Each pair's one gang slot at 20 beside the ordinary peds and police.
    const int32_t gangSlot[11] = {-1, 0, 3, 5, 19, 7, 11, 12, 8, 15, -1};
    for (int32_t pair = 0; pair < kPopulationMixPairs; ++pair) {
        for (const int32_t night : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "pair " << pair << (night ? " night" : " day"));
            const sPopulationMix& mix = mixes[static_cast<size_t>(2 * pair + night)];
            for (int32_t slot = 0; slot < 20; ++slot) {
                int32_t expected = 0;
                // Slot 1 holds 80 by day and 100 by night, but 21 in both halves of pair 10. Slot
                // 10 holds 5, except for 1 in pair 10 by day. No gang slot is 1 or 10, so the
                // order of these three lines does not matter.
                if (slot == 1) expected = pair == 10 ? 21 : night ? 100 : 80;
                if (slot == 10) expected = pair == 10 && !night ? 1 : 5;
                if (slot == gangSlot[pair]) expected = 20;
                // Four weights of 7 bits share a word, the lowest slot in the lowest bits. Slot 10
                // is in word 2 at bit 14, slot 19 in word 4 at bit 21.
                const uint32_t bits = (mix.words[static_cast<size_t>(slot / 4)] >> (7 * (slot % 4))) & 0x7F;
                EXPECT_EQ(bits, static_cast<uint32_t>(expected)) << "slot " << slot;
            }
            // Four times 7 leaves the top four bits of a word over, and they must stay 0.
            for (const uint32_t word : mix.words) EXPECT_EQ(word >> 28, 0u);
        }
    }
}

TEST_F(ZoneSetupTest, TheWorldZonesSetUpTheContactsTheZonesAndThePlayersZoneValue) {
    // The player's zone value comes from the zone at (-1480, -680): cell
    // (-296, -136).
    LoadPopulation({{"HIGHWY1", -297, -137, -296, -136}});
    LoadNavigation({Column("AIRPORT", 0)});
    // The player stands in column 0, outside the only population zone, so the densities below can
    // only come from the fixed point and not from where the player is.
    cPlayer& player = PlacePlayer(0, InColumn(0));
    // SetUp() bound the handles while no player existed, so they are bound again now that there is
    // one.
    BindScriptPlayerHandles();
    gBuilds = 0;
    MissionDirector().SetTableBuilder(CountingTables);
    gScriptInit.SetupWorldZones(gScriptMain);
    EXPECT_EQ(gBuilds, 1u);
    EXPECT_EQ(MissionDirector().ContactCount(), 1u);
    EXPECT_EQ(GetNavigationZone(InColumn(0)), 144);
    // HIGHWY1's night traffic.
    EXPECT_EQ(player.DensityA(), 65u);
    // The second density is twice the first, 2 * 65 = 130. The clock is at noon, so the night
    // figure is not chosen by the time of day.
    EXPECT_EQ(player.DensityB(), 130u);
}

TEST_F(ZoneSetupTest, TheModuleIsLoadedForTheSetUpOnlyAndTheSetUpRunsWhenItsSlotIsTaken) {
    LoadNavigation({Column("DWNTOWN", 0)});
    MissionDirector().SetTableBuilder(CountingTables);
    OverlayDescriptor& row = *GetOverlayDescriptor(kScriptInitDescriptor);
    EXPECT_EQ(row.module, &gScriptInit);
    gBuilds = 0;
    // Cleared so that the pointer checked below can only have been recorded during this run.
    gLoadedDuringSetUp = nullptr;
    RunZoneSetupModule(gScriptMain);
    EXPECT_EQ(gBuilds, 1u);
    EXPECT_EQ(gLoadedDuringSetUp, &gScriptInit) << "the set-up runs while the module is loaded";
    EXPECT_EQ(GetNavigationZone(InColumn(0)), 149);
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    // The test has not reaped anything itself, so a clear flag and an empty slot show that the
    // module was fully unloaded before RunZoneSetupModule() returned.
    EXPECT_EQ(row.stopPending, 0);
    EXPECT_EQ(gScriptInit.MainProcess(), nullptr);

    // A module still in the slot stays; the zones are written all the same.
    NavigationZones().SetByName("DWNTOWN", 1, 0, 0);
    // The district's text was overwritten just before, so reading 149 again proves that the second
    // run wrote it and that it is not left from the first.
    ASSERT_TRUE(StartOverlay(&gHoldingRow));
    RunZoneSetupModule(gScriptMain);
    EXPECT_EQ(gBuilds, 2u);
    EXPECT_EQ(GetNavigationZone(InColumn(0)), 149);
    // The set-up must not push out the module it found in the slot, and must leave no stop of its
    // own waiting.
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gHolding);
    EXPECT_EQ(row.stopPending, 0);
}

TEST_F(ZoneSetupTest, TheMainScriptsWorldStartSetsTheZonesUpWithTheNewGameFlag) {
    LoadNavigation({Column("DWNTOWN", 0)});
    ASSERT_TRUE(IslandZones().LoadFromBytes(ZoneBytes({Column("ISLE1", 0)})));
    gBuilds = 0;
    MissionDirector().SetTableBuilder(CountingTables);
    // The world start's managers put up their markers and blips.
    CreatePositionPool();
    // Start() has to succeed before StartWorld() is called; the assertion leaves the test if it
    // does not.
    ASSERT_TRUE(gScriptMain.Start());
    gScriptMain.StartWorld();
    EXPECT_TRUE(gScriptMain.IsNewGame());
    EXPECT_EQ(gBuilds, 1u) << "the contacts are built once, by the set-up";
    EXPECT_EQ(GetNavigationZone(InColumn(0)), 149);
    EXPECT_EQ(IslandZones().GetAtPoint(InColumn(0)), 1);
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) << "the zone module is gone";
    // The main script is a global that TearDown() does not stop, so it is done here. The checks
    // above are EXPECTs, which let the test reach these lines even when one of them fails.
    gScriptMain.Stop();
    CScriptMain::ResetStartupSignIn();
}

}  // namespace
