#include "engine/core/Zones.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/ZoneFileWriter.h"

namespace {

constexpr int32_t kOne = 4096;  // 1.0 in 4.12

// A point well inside the cell (5 world units to a cell).
sFixedVector PointInCell(int32_t cellX, int32_t cellY) {
    return sFixedVector{(cellX * 5 + 2) * kOne, (cellY * 5 + 2) * kOne, 0};
}

std::vector<uint8_t> EncodeZones(const std::vector<sZoneSource>& zones) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeZoneFile(zones, bytes, &error)) << error;
    return bytes;
}

template <typename Table>
void LoadZones(Table& table, const std::vector<sZoneSource>& zones) {
    ASSERT_TRUE(table.LoadFromBytes(EncodeZones(zones)));
}

// Counts the zone changes the table reports.
class cCountingZones : public cZoneMgr {
public:
    void OnZoneChanged(int32_t player) override { ++mChanges[player]; }
    int32_t mChanges[kPlayerCount] = {};
};

class ZonesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld() {
        DestroyPlayers();
        PopulationInfo().Drop();
        VehicleInfoManager().ReleaseAll();
        TimeCycle().SetClock(12 * 4096, true);
    }
};

// ---------------------------------------------------------------------------
// The file format and loading

TEST_F(ZonesTest, LoadsHandMadeRecordsAndIgnoresTrailingBytes) {
    const std::vector<uint8_t> bytes = {
        // "BRIDGE1", minX -3, minY 258, maxX 32767, maxY -32768
        'B', 'R', 'I', 'D', 'G', 'E', '1', 0, 0xFD, 0xFF, 0x02, 0x01, 0xFF, 0x7F, 0x00, 0x80,
        // An 8-byte name without a terminator, 1 2 3 4
        'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,
        // 15 bytes of a record that is not whole
        'X', 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    cZoneMgr table;
    ASSERT_TRUE(table.LoadFromBytes(bytes));
    ASSERT_EQ(table.Count(), 2);

    const sZoneRecord& bridge = table.Record(0);
    EXPECT_EQ(bridge.Name(), "BRIDGE1");
    EXPECT_EQ(bridge.minX, -3);
    EXPECT_EQ(bridge.minY, 258);
    EXPECT_EQ(bridge.maxX, 32767);
    EXPECT_EQ(bridge.maxY, -32768);

    const sZoneRecord& unterminated = table.Record(1);
    EXPECT_EQ(unterminated.Name(), "ABCDEFGH");
    EXPECT_EQ(unterminated.minX, 1);
    EXPECT_EQ(unterminated.minY, 2);
    EXPECT_EQ(unterminated.maxX, 3);
    EXPECT_EQ(unterminated.maxY, 4);

    EXPECT_EQ(table.FindByName("ABCDEFGH", 0), 1);
    EXPECT_EQ(table.FindByName("ABCDEFGH\x01", 0), -1);
    EXPECT_EQ(table.FindByName("ABCDEFG", 0), -1);
}

TEST_F(ZonesTest, EmptyDataGivesAnEmptyTableWithNoZoneAnswers) {
    cNavigationZones navigation;
    cIslandZones islands;
    cPopulationZones population;
    for (cZoneMgr* table : std::initializer_list<cZoneMgr*>{&navigation, &islands, &population}) {
        ASSERT_TRUE(table->LoadFromBytes({}));
        EXPECT_EQ(table->Count(), 0);
        EXPECT_EQ(table->FindAtPoint(PointInCell(0, 0)), -1);
    }
    // A record shorter than 16 bytes is no record either.
    const std::vector<uint8_t> shortRecord(15, 0x41);
    ASSERT_TRUE(navigation.LoadFromBytes(shortRecord));
    EXPECT_EQ(navigation.Count(), 0);

    PlacePlayer(0, PointInCell(3, 3));
    EXPECT_EQ(navigation.GetTextForPlayer(0), 143);
    EXPECT_EQ(navigation.GetTextAtPoint(PointInCell(3, 3)), 0);
    EXPECT_EQ(islands.GetAtPoint(PointInCell(3, 3)), -1);
    EXPECT_EQ(population.GetRecordForPlayer(0, ZONE_PERIOD_DAY).group, 5);
    EXPECT_EQ(population.DistinctNameCount(), 0);
}

TEST_F(ZonesTest, RefusesMoreRecordsThanTheCountCanHold) {
    cZoneMgr table;
    ASSERT_TRUE(table.LoadFromBytes(std::vector<uint8_t>(32767 * 16, 0)));
    EXPECT_EQ(table.Count(), 32767);

    cTraceCapture trace;
    EXPECT_FALSE(table.LoadFromBytes(std::vector<uint8_t>(32768 * 16, 0), "big.bin"));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(trace.Contains("big.bin"));
    EXPECT_TRUE(trace.Contains("32768"));
}

TEST_F(ZonesTest, ReloadingReplacesRecordsAndEmptiesTheCache) {
    cZoneMgr table;
    LoadZones(table, {{"A", 0, 0, 10, 10}});
    EXPECT_EQ(table.FindAtPoint(PointInCell(5, 5)), 0);
    LoadZones(table, {{"B", 20, 20, 30, 30}});
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FindAtPoint(PointInCell(5, 5)), -1);
    EXPECT_EQ(table.FindAtPoint(PointInCell(25, 25)), 0);
}

TEST_F(ZonesTest, FindByNameStartsAtTheGivenRecord) {
    cZoneMgr table;
    LoadZones(table, {{"A", 0, 0, 1, 1}, {"B", 0, 0, 1, 1}, {"A", 0, 0, 1, 1}, {"a", 0, 0, 1, 1}});
    struct sCase {
        const char* name;
        int32_t start;
        int32_t expected;
    };
    const sCase cases[] = {
        {"A", 0, 0}, {"A", 1, 2}, {"A", 3, -1}, {"a", 0, 3}, {"B", 0, 1}, {"C", 0, -1}, {"A", 4, -1}, {"A", 99, -1},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(table.FindByName(c.name, c.start), c.expected) << c.name << " from " << c.start;
    }
}

// ---------------------------------------------------------------------------
// Point look-ups

TEST_F(ZonesTest, CellEdgesAreExclusiveBelowAndInclusiveAbove) {
    cZoneMgr table;
    // Cells x 11..20, y 11..20; and x 0..0, y 0..0 around the origin.
    LoadZones(table, {{"BOX", 10, 10, 20, 20}, {"ORIGIN", -1, -1, 0, 0}});
    struct sCase {
        int32_t x;  // 4.12
        int32_t y;
        int32_t expected;
    };
    const sCase cases[] = {
        {50 * kOne, 60 * kOne, -1},       // cell x 10: on the minimum, outside
        {55 * kOne, 60 * kOne, 0},        // cell x 11
        {104 * kOne + 4095, 60 * kOne, 0},  // just under 105.0: cell x 20, inside
        {105 * kOne, 60 * kOne, -1},      // cell x 21
        {60 * kOne, 50 * kOne, -1},       // cell y 10
        {60 * kOne, 104 * kOne, 0},       // cell y 20
        {-4 * kOne, -4 * kOne, 1},        // -4.0 is cell 0, not -1
        {-kOne / 2, 4 * kOne, 1},         // -0.5 shifts to -1, still cell 0
        {-5 * kOne, 0, -1},               // -5.0 is cell -1, on the minimum
        {5 * kOne, 0, -1},                // cell 1
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(table.FindAtPoint(sFixedVector{c.x, c.y, 0}), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(ZonesTest, EarlierRecordWinsUnlessTheLaterIsCached) {
    cZoneMgr table;
    LoadZones(table, {{"FIRST", 0, 0, 20, 20}, {"SECOND", 10, 10, 30, 30}});
    const sFixedVector overlap = PointInCell(15, 15);
    const sFixedVector secondOnly = PointInCell(25, 25);

    EXPECT_EQ(table.FindAtPoint(overlap), 0);
    EXPECT_EQ(table.FindAtPoint(secondOnly), 1);
    // The later record is now the newest cache hit and is tested first.
    EXPECT_EQ(table.FindAtPoint(overlap), 1);
    // A cached record is re-tested: a point in neither zone stays in none.
    EXPECT_EQ(table.FindAtPoint(PointInCell(40, 40)), -1);
}

TEST_F(ZonesTest, RotatingCacheForgetsOldHitsAfterSix) {
    cZoneMgr table;
    // Record 0 overlaps record 7; records 1..6 are apart.
    std::vector<sZoneSource> zones = {{"LATE", 0, 0, 10, 10}};
    for (int16_t i = 1; i <= 6; ++i) {
        zones.push_back({"Z" + std::to_string(i), static_cast<int16_t>(100 * i), 0,
                         static_cast<int16_t>(100 * i + 10), 10});
    }
    zones.push_back({"EARLY", 0, 0, 10, 10});
    zones[0].minX = 5;  // record 0 covers cells 6..10 only
    LoadZones(table, zones);

    EXPECT_EQ(table.FindAtPoint(PointInCell(3, 3)), 7);  // only record 7 covers cell 3
    EXPECT_EQ(table.FindAtPoint(PointInCell(8, 8)), 7);  // cached, though record 0 is first
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(table.FindAtPoint(PointInCell(100 * i + 5, 5)), i);
    }
    // Six newer hits pushed record 7 out of the six rotating entries.
    EXPECT_EQ(table.FindAtPoint(PointInCell(8, 8)), 0);
}

// ---------------------------------------------------------------------------
// Players

TEST_F(ZonesTest, FindForPlayerReportsEachCrossingOnce) {
    cCountingZones table;
    LoadZones(table, {{"A", 0, 0, 10, 10}, {"B", 10, 0, 20, 10}});

    struct sStep {
        int32_t cellX;
        int32_t expectedZone;
        int32_t expectedChanges;
    };
    const sStep walk[] = {
        {2, 0, 1},    // from nowhere into A
        {8, 0, 1},    // inside A
        {12, 1, 2},   // into B
        {15, 1, 2},   // inside B
        {25, -1, 3},  // out of every zone
        {30, -1, 3},
        {5, 0, 4},
    };
    for (const sStep& step : walk) {
        PlacePlayer(0, PointInCell(step.cellX, 5));
        EXPECT_EQ(table.FindForPlayer(0), step.expectedZone) << "cell " << step.cellX;
        EXPECT_EQ(table.RememberedZone(0), step.expectedZone);
        EXPECT_EQ(table.mChanges[0], step.expectedChanges) << "cell " << step.cellX;
    }
    EXPECT_EQ(table.mChanges[1], 0);
    EXPECT_EQ(table.RememberedZone(1), -1);
}

TEST_F(ZonesTest, PlayersAreRememberedApart) {
    cCountingZones table;
    LoadZones(table, {{"A", 0, 0, 10, 10}, {"B", 10, 0, 20, 10}});
    PlacePlayer(0, PointInCell(5, 5));
    PlacePlayer(1, PointInCell(15, 5));
    EXPECT_EQ(table.FindForPlayer(0), 0);
    EXPECT_EQ(table.FindForPlayer(1), 1);
    EXPECT_EQ(table.FindForPlayer(0), 0);
    EXPECT_EQ(table.mChanges[0], 1);
    EXPECT_EQ(table.mChanges[1], 1);
}

TEST_F(ZonesTest, PlayerNotInPlayIsInNoZoneAndChangesNothing) {
    cCountingZones table;
    LoadZones(table, {{"A", 0, 0, 10, 10}});
    PlacePlayer(1, PointInCell(5, 5));
    EXPECT_EQ(table.FindForPlayer(1), 0);
    PlayerTable().Put(1, nullptr);
    EXPECT_EQ(table.FindForPlayer(1), -1);
    EXPECT_EQ(table.FindForPlayer(0), -1);
    EXPECT_EQ(table.RememberedZone(1), 0);
    EXPECT_EQ(table.mChanges[0], 0);
    EXPECT_EQ(table.mChanges[1], 1);
}

// ---------------------------------------------------------------------------
// Navigation and islands

TEST_F(ZonesTest, NavigationTextsAndHasTextChanged) {
    cNavigationZones table;
    LoadZones(table, {{"MARKETS", 0, 0, 10, 10},
                      {"MARKETS", 10, 0, 20, 10},
                      {"QUAYSDE", 20, 0, 30, 10},
                      {"UNNAMED", 30, 0, 40, 10}});
    table.SetByName("MARKETS", 501, 3, 0);
    table.SetByName("QUAYSDE", 502, 7, 1);
    table.SetByName("NOWHERE", 999, 9, 9);  // no such zone: nothing happens

    struct sStep {
        int32_t cellX;
        bool textChanged;
        uint16_t text;
        uint8_t value;
        bool flag;
    };
    const sStep walk[] = {
        {45, false, 143, 1, true},  // no zone
        {5, true, 501, 3, false},   // from no zone into a district
        {15, false, 501, 3, false}, // another rectangle of the same district
        {25, true, 502, 7, true},
        {35, true, 143, 0, false},  // a zone nobody named keeps the no-zone text
        {45, false, 143, 1, true},  // leaving every zone shows nothing new
        {25, true, 502, 7, true},
    };
    for (const sStep& step : walk) {
        PlacePlayer(0, PointInCell(step.cellX, 5));
        EXPECT_EQ(table.HasTextChanged(0), step.textChanged) << "cell " << step.cellX;
        EXPECT_EQ(table.GetTextForPlayer(0), step.text) << "cell " << step.cellX;
        EXPECT_EQ(table.GetValueForPlayer(0), step.value) << "cell " << step.cellX;
        EXPECT_EQ(table.GetFlagForPlayer(0), step.flag) << "cell " << step.cellX;
    }
    EXPECT_EQ(table.GetTextAtPoint(PointInCell(15, 5)), 501);
    EXPECT_EQ(table.GetTextAtPoint(PointInCell(45, 5)), 0);
    EXPECT_FALSE(table.HasTextChanged(1));  // player 1 is not in play
}

TEST_F(ZonesTest, IslandsAreSetForEveryRecordOfTheName) {
    cIslandZones table;
    LoadZones(table, {{"WEST", 0, 0, 10, 10}, {"EAST", 10, 0, 20, 10}, {"WEST", 20, 0, 30, 10}});
    EXPECT_EQ(table.GetAtPoint(PointInCell(5, 5)), 0);
    table.SetByName("WEST", 1);
    table.SetByName("EAST", 2);
    EXPECT_EQ(table.GetAtPoint(PointInCell(5, 5)), 1);
    EXPECT_EQ(table.GetAtPoint(PointInCell(15, 5)), 2);
    EXPECT_EQ(table.GetAtPoint(PointInCell(25, 5)), 1);
    EXPECT_EQ(table.GetAtPoint(PointInCell(35, 5)), -1);
    PlacePlayer(0, PointInCell(25, 5));
    EXPECT_EQ(table.GetForPlayer(0), 1);
    PlacePlayer(0, PointInCell(35, 5));
    EXPECT_EQ(table.GetForPlayer(0), -1);
}

// ---------------------------------------------------------------------------
// Population

// Weight bytes as the little-endian words hold them.
std::array<uint8_t, 20> WeightBytes(std::array<uint32_t, 5> words) {
    std::array<uint8_t, 20> bytes{};
    for (size_t w = 0; w < 5; ++w) {
        for (size_t b = 0; b < 4; ++b) {
            bytes[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
        }
    }
    return bytes;
}

TEST_F(ZonesTest, PopulationRecordLayoutAndDefault) {
    sPopulationRecord record{};
    // Slots 0..3 = 1, 2, 3, 4: 1 + 2*128 + 3*16384 + 4*2097152.
    for (int32_t slot = 0; slot < 4; ++slot) {
        record.SetWeight(slot, static_cast<uint8_t>(slot + 1));
    }
    record.SetWeight(19, 127);
    EXPECT_EQ(record.weights[0], 0x0080C101u);
    EXPECT_EQ(record.weights[4], 127u << 21);
    record.SetWeight(1, 0);
    EXPECT_EQ(record.weights[0], 0x0080C001u);

    const sPopulationRecord fallback = sPopulationRecord::Default();
    EXPECT_EQ(fallback.weights[0], 10u << 7);
    for (int32_t word = 1; word < 5; ++word) {
        EXPECT_EQ(fallback.weights[word], 0u);
    }
    EXPECT_EQ(fallback.value, 0);
    EXPECT_EQ(fallback.group, 5);
    EXPECT_EQ(fallback.pedDensity, 25);
    EXPECT_EQ(fallback.vehicleDensity, 25);
    EXPECT_EQ(fallback.firstFlag, 0);
    EXPECT_EQ(fallback.secondFlag, 0);

    // The byte image the population code reads.
    uint8_t image[28];
    std::memcpy(image, &fallback, sizeof(image));
    const uint8_t expected[28] = {0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0,    0,    0, 0, 0, 0, 0, 0, 5, 0, 25, 25, 0, 0};
    EXPECT_EQ(0, std::memcmp(image, expected, sizeof(image)));
}

TEST_F(ZonesTest, RecordsOfOneNameShareTheirSetUp) {
    cPopulationZones table;
    LoadZones(table, {{"CENTRE", 0, 0, 10, 10},
                      {"DOCKS", 10, 0, 20, 10},
                      {"CENTRE", 20, 0, 30, 10},
                      {"PARK", 30, 0, 40, 10},
                      {"DOCKS", 40, 0, 50, 10}});
    EXPECT_EQ(table.DistinctNameCount(), 3);
    const int32_t expectedIndex[] = {0, 1, 0, 2, 1};
    for (int32_t zone = 0; zone < 5; ++zone) {
        EXPECT_EQ(table.NameIndex(zone), expectedIndex[zone]) << zone;
    }

    const std::array<uint8_t, 20> weights = WeightBytes({0x0080C101u, 0, 0x12345, 0, 127u << 21});
    table.SetByName("DOCKS", ZONE_PERIOD_NIGHT, {weights, 1, 12, 40, 60, 1, 0});

    for (int32_t zone : {1, 4}) {
        const sPopulationRecord& night = table.GetRecord(zone, ZONE_PERIOD_NIGHT);
        EXPECT_EQ(0, std::memcmp(night.weights, weights.data(), weights.size()));
        EXPECT_EQ(night.Weight(0), 1);
        EXPECT_EQ(night.Weight(3), 4);
        EXPECT_EQ(night.Weight(19), 127);
        EXPECT_EQ(night.value, 1);
        EXPECT_EQ(night.group, 12);
        EXPECT_EQ(night.pedDensity, 40);
        EXPECT_EQ(night.vehicleDensity, 60);
        EXPECT_EQ(night.firstFlag, 1);
        EXPECT_EQ(night.secondFlag, 0);
        EXPECT_EQ(table.GetRecord(zone, ZONE_PERIOD_DAY).group, 5);
    }
    for (int32_t zone : {0, 2, 3}) {
        EXPECT_EQ(table.GetRecord(zone, ZONE_PERIOD_NIGHT).group, 5) << zone;
    }
    EXPECT_EQ(table.GetRecord(-1, ZONE_PERIOD_NIGHT).group, 5);
}

TEST_F(ZonesTest, DensitiesAreClampedToOneHundred) {
    struct sCase {
        int32_t ped;
        int32_t vehicle;
        uint8_t expectedPed;
        uint8_t expectedVehicle;
    };
    const sCase cases[] = {
        {0, 0, 0, 0},
        {100, 100, 100, 100},
        {101, 101, 100, 100},
        {100000, 255, 100, 100},
        {50, 0x164, 50, 100},  // vehicle: low byte 0x64 is 100
        {75, 0x12C, 75, 44},   // vehicle: low byte 0x2C is 44
    };
    cPopulationZones table;
    LoadZones(table, {{"CENTRE", 0, 0, 10, 10}});
    const std::array<uint8_t, 20> weights{};
    for (const sCase& c : cases) {
        table.SetByName("CENTRE", ZONE_PERIOD_DAY, {weights, 1, 6, c.ped, c.vehicle, 0, 0});
        const sPopulationRecord& record = table.GetRecord(0, ZONE_PERIOD_DAY);
        EXPECT_EQ(record.pedDensity, c.expectedPed) << c.ped;
        EXPECT_EQ(record.vehicleDensity, c.expectedVehicle) << c.vehicle;
    }
}

TEST_F(ZonesTest, OverrideAnswersEveryQueryUntilCleared) {
    cPopulationZones table;
    LoadZones(table, {{"CENTRE", 0, 0, 10, 10}});
    const std::array<uint8_t, 20> weights{};
    table.SetByName("CENTRE", ZONE_PERIOD_DAY, {weights, 1, 8, 30, 30, 0, 1});

    struct sCase {
        int32_t slot;
        std::array<uint32_t, 5> words;
    };
    const sCase cases[] = {
        {3, {28u << 21, 0, 2u << 14, 0, 0}},
        {10, {0, 0, 2u << 14, 0, 0}},
        {0, {28u, 0, 2u << 14, 0, 0}},
        {19, {0, 0, 2u << 14, 0, 28u << 21}},
    };
    for (const sCase& c : cases) {
        table.SetOverride(c.slot);
        ASSERT_TRUE(table.IsOverrideOn());
        for (int32_t zone : {0, -1}) {
            const sPopulationRecord& record = table.GetRecord(zone, ZONE_PERIOD_DAY);
            for (size_t w = 0; w < 5; ++w) {
                EXPECT_EQ(record.weights[w], c.words[w]) << "slot " << c.slot << " word " << w;
            }
            EXPECT_EQ(record.value, 0);
            EXPECT_EQ(record.group, 5);
            EXPECT_EQ(record.pedDensity, 100);
            EXPECT_EQ(record.vehicleDensity, 100);
            EXPECT_EQ(record.secondFlag, 0);
        }
    }

    // Slots past the 20 weights leave the override as it was.
    table.SetOverride(20);
    table.SetOverride(-1);
    EXPECT_EQ(table.OverrideRecord().weights[4], 28u << 21);
    table.ClearOverride();
    table.SetOverride(25);
    EXPECT_FALSE(table.IsOverrideOn());

    EXPECT_EQ(table.GetRecord(0, ZONE_PERIOD_DAY).group, 8);
    table.SetOverride(3);
    table.ResetPopulation();
    EXPECT_FALSE(table.IsOverrideOn());
    EXPECT_EQ(table.GetRecord(0, ZONE_PERIOD_DAY).group, 5);
}

TEST_F(ZonesTest, ZoneNamesAtPointsAndBetweenRecords) {
    cPopulationZones table;
    LoadZones(table, {{"CENTRE", 0, 0, 10, 10}, {"DOCKS", 10, 0, 20, 10}, {"CENTRE", 20, 0, 30, 10}});
    EXPECT_TRUE(table.IsNamedAt(PointInCell(5, 5), "CENTRE"));
    EXPECT_FALSE(table.IsNamedAt(PointInCell(5, 5), "CENTR"));
    EXPECT_FALSE(table.IsNamedAt(PointInCell(5, 5), "DOCKS"));
    EXPECT_FALSE(table.IsNamedAt(PointInCell(50, 5), "CENTRE"));

    struct sCase {
        int32_t a;
        int32_t b;
        bool same;
    };
    const sCase cases[] = {{-1, -1, true}, {0, -1, false}, {-1, 2, false}, {0, 2, true}, {0, 1, false}, {1, 1, true}};
    for (const sCase& c : cases) {
        EXPECT_EQ(table.SameZoneName(c.a, c.b), c.same) << c.a << ", " << c.b;
    }
}

TEST(ZonePeriodTest, NightRunsFromEightPmToSevenAm) {
    constexpr uint32_t hour = 4096;
    struct sCase {
        uint32_t clock;
        eZonePeriod period;
    };
    const sCase cases[] = {
        {0, ZONE_PERIOD_NIGHT},
        {7 * hour - 1, ZONE_PERIOD_NIGHT},
        {7 * hour, ZONE_PERIOD_DAY},
        {12 * hour, ZONE_PERIOD_DAY},
        {20 * hour - 1, ZONE_PERIOD_DAY},
        {20 * hour, ZONE_PERIOD_NIGHT},
        {24 * hour - 1, ZONE_PERIOD_NIGHT},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(ZonePeriodForClock(c.clock), c.period) << c.clock;
    }
}

// A population table whose vehicle rows 3, 5, 6 and 7 each hold one group
// of one model: 41, 42, 43 and 40.
std::vector<uint8_t> OneModelRows() {
    using namespace record_bytes;
    constexpr size_t kGroupsAt = 16;
    constexpr size_t kCiviliansAt = kGroupsAt + 4 * 8;
    constexpr size_t kVehiclesAt = kCiviliansAt + 16;
    constexpr size_t kItemsAt = kVehiclesAt + 64;
    constexpr size_t kModelsAt = kItemsAt + 4 * 4;
    std::vector<uint8_t> bytes(kModelsAt + 4, 0);
    Put32(bytes, 0, kGroupsAt);
    Put32(bytes, 4, kCiviliansAt);
    Put32(bytes, 8, kVehiclesAt);
    Put16(bytes, 12, 4);
    const uint8_t rowOfGroup[] = {7, 3, 5, 6};
    for (uint8_t g = 0; g < 4; ++g) {
        Put32(bytes, kGroupsAt + 8 * g, static_cast<uint32_t>(kModelsAt + g));
        Put8(bytes, kGroupsAt + 8 * g + 4, 1);
        Put8(bytes, kModelsAt + g, static_cast<uint8_t>(40 + g));
        const size_t row = kVehiclesAt + 8 * rowOfGroup[g];
        Put32(bytes, row, static_cast<uint32_t>(kItemsAt + 4 * g));
        Put16(bytes, row + 4, 1);
        Put16(bytes, kItemsAt + 4 * g, g);
        Put16(bytes, kItemsAt + 4 * g + 2, 1);
    }
    return bytes;
}

TEST_F(ZonesTest, EnteringAZoneMarksTheModelsOfItsVehicleRowForThePeriod) {
    std::string reason;
    ASSERT_TRUE(PopulationInfo().Build(OneModelRows(), &reason)) << reason;
    cVehicleModelRig models;
    models.MakeResident({40, 41, 42, 43});
    const auto wantedModel = [] {
        int32_t wanted = -1;
        for (int32_t model = 40; model < 44; ++model) {
            if (VehicleInfoManager().HasAmbientRequest(model)) wanted = wanted == -1 ? model : -2;
        }
        return wanted;
    };

    cPopulationZones table;
    LoadZones(table, {{"CENTRE", 0, 0, 10, 10}, {"DOCKS", 10, 0, 20, 10}});
    const std::array<uint8_t, 20> weights{};
    table.SetByName("CENTRE", ZONE_PERIOD_DAY, {weights, 1, 7, 50, 50, 0, 0});
    table.SetByName("CENTRE", ZONE_PERIOD_NIGHT, {weights, 1, 3, 50, 50, 0, 0});
    table.SetByName("DOCKS", ZONE_PERIOD_DAY, {weights, 1, 6, 50, 50, 0, 0});

    struct sStep {
        uint32_t clock;
        int32_t cellX;
        int32_t expectedModel;
    };
    const sStep walk[] = {
        {12 * 4096, 5, 40},  // into CENTRE by day: row 7
        {2 * 4096, 6, 40},   // night falls, but the zone is the same
        {2 * 4096, 15, 42},  // DOCKS has no night set-up: the default row 5
        {2 * 4096, 5, 41},   // CENTRE by night: row 3
        {21 * 4096, 30, 42}, // no zone: the default row
        {8 * 4096, 15, 43},  // DOCKS by day: row 6
    };
    for (const sStep& step : walk) {
        TimeCycle().SetClock(static_cast<int32_t>(step.clock), true);
        PlacePlayer(1, PointInCell(step.cellX, 5));
        table.FindForPlayer(1);
        EXPECT_EQ(wantedModel(), step.expectedModel) << "cell " << step.cellX;
    }

    table.SetOverride(4);
    PlacePlayer(1, PointInCell(5, 5));
    table.FindForPlayer(1);
    EXPECT_EQ(wantedModel(), 42) << "the override's row 5";
}

// ---------------------------------------------------------------------------
// The zone-file writer

TEST(ZoneFileWriterTest, ParsesTheReadableSource) {
    const std::string_view text =
        "# zones of a test town\n"
        "\n"
        "HARBR   -10 -20  30  40   # a comment after a zone\n"
        "\tMILL7  0 0 32767 -32768\r\n"
        "   # indented comment\n"
        "A 1 2 3 4";
    std::vector<sZoneSource> zones;
    std::string error;
    ASSERT_TRUE(ParseZoneText(text, zones, &error)) << error;
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].name, "HARBR");
    EXPECT_EQ(zones[0].minX, -10);
    EXPECT_EQ(zones[0].minY, -20);
    EXPECT_EQ(zones[0].maxX, 30);
    EXPECT_EQ(zones[0].maxY, 40);
    EXPECT_EQ(zones[1].name, "MILL7");
    EXPECT_EQ(zones[1].maxX, 32767);
    EXPECT_EQ(zones[1].maxY, -32768);
    EXPECT_EQ(zones[2].name, "A");
    EXPECT_EQ(zones[2].maxY, 4);
}

TEST(ZoneFileWriterTest, RejectsMalformedLines) {
    struct sCase {
        const char* text;
        const char* errorPart;
    };
    const sCase cases[] = {
        {"TOOLONG8 0 0 1 1\n", "line 1"},
        {"OK 0 0 1 1\nSHORT 0 0 1\n", "line 2"},
        {"EXTRA 0 0 1 1 5\n", "line 1"},
        {"BAD 0 0 x 1\n", "\"x\""},
        {"BAD 0 0 1.5 1\n", "\"1.5\""},
        {"BIG 0 0 32768 1\n", "\"32768\""},
        {"SMALL -32769 0 1 1\n", "\"-32769\""},
    };
    for (const sCase& c : cases) {
        std::vector<sZoneSource> zones;
        std::string error;
        EXPECT_FALSE(ParseZoneText(c.text, zones, &error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(ZoneFileWriterTest, EncodesSixteenByteRecords) {
    const std::vector<sZoneSource> zones = {{"BRIDGE1", -3, 258, 32767, -32768}, {"AB", 1, 2, 3, 4}};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeZoneFile(zones, bytes, &error)) << error;
    const std::vector<uint8_t> expected = {
        'B', 'R', 'I', 'D', 'G', 'E', '1', 0, 0xFD, 0xFF, 0x02, 0x01, 0xFF, 0x7F, 0x00, 0x80,
        'A', 'B', 0,   0,   0,   0,   0,   0, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00};
    EXPECT_EQ(bytes, expected);

    for (const char* name : {"", "EIGHTCHR"}) {
        const std::vector<sZoneSource> bad = {{name, 0, 0, 1, 1}};
        EXPECT_FALSE(EncodeZoneFile(bad, bytes, &error)) << name;
    }
    const std::vector<sZoneSource> tooMany(32768, sZoneSource{"Z", 0, 0, 1, 1});
    EXPECT_FALSE(EncodeZoneFile(tooMany, bytes, &error));
}

// ---------------------------------------------------------------------------
// Through the game-data archive

TEST_F(ZonesTest, LoadsZoneFilesFromTheArchive) {
    cTestFolders folders;
    std::vector<uint8_t> navBytes;
    std::string error;
    ASSERT_TRUE(ConvertZoneText("HARBOUR 0 0 10 10\nMILLS 10 0 20 10\n", navBytes, &error)) << error;
    const std::vector<sArchiveFile> files = {{"navzones.bin", navBytes}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    RomArchive().InitWithoutResourceManager();

    cNavigationZones navigation;
    ASSERT_TRUE(navigation.Load("navzones.bin"));
    ASSERT_EQ(navigation.Count(), 2);
    EXPECT_EQ(navigation.Record(1).Name(), "MILLS");
    navigation.SetByName("MILLS", 300, 0, 0);
    EXPECT_EQ(navigation.GetTextAtPoint(PointInCell(15, 5)), 300);

    cTraceCapture trace;
    cIslandZones islands;
    EXPECT_FALSE(islands.Load("islzones.bin"));
    EXPECT_TRUE(trace.Contains("islzones.bin"));
    EXPECT_EQ(islands.Count(), 0);
    EXPECT_EQ(islands.GetAtPoint(PointInCell(5, 5)), -1);
    // A failed load leaves no records of an earlier one behind.
    EXPECT_FALSE(navigation.Load("missing.bin"));
    EXPECT_EQ(navigation.Count(), 0);
}

}  // namespace
