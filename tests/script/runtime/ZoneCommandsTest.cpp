// The zone commands: the population mix's packing, the halves of the
// population zones written by name with their densities capped, the island
// lookups by id and point, the override and the ped-style tests, over zone
// tables read from record bytes.
#include "script/runtime/ZoneCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Zones.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/core/ZoneRecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// The tests load small zone tables from bytes built on the spot, run a script command and read the
// outcome back through the tables' getters or the zone queries. Players, tables, override and
// clock are shared by the whole process, so the fixture resets them before and after a test; the
// mix tests touch none of them and go without it. In the rows of zones two cells wide, InCell(1,
// 1), InCell(3, 1) and InCell(5, 1) fall into zones 0, 1 and 2.
constexpr int32_t kOne = 4096;

using zone_bytes::sZoneRect;
using zone_bytes::ZoneBytes;

// Inside the cell (5 units to a cell, minimum exclusive).
sFixedVector InCell(int32_t x, int32_t y) { return {(x * 5 + 2) * kOne, (y * 5 + 2) * kOne, 0}; }

// The slot's 7 bits read straight from the words.
uint32_t SlotBits(const sPopulationMix& mix, int32_t slot) {
    // A word holds four slots of 7 bits, the lowest slot in the lowest bits. Slot 10 is in word 10
    // / 4 = 2, shifted by 7 x (10 % 4) = 14. The sum is done here by hand so that Slot() can be
    // checked against it.
    return (mix.words[static_cast<size_t>(slot / 4)] >> (7 * (slot % 4))) & 0x7F;
}

class ZoneCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        DestroyPlayers();
        NavigationZones().Clear();
        IslandZones().Clear();
        PopulationZones().Clear();
        PopulationZones().ClearOverride();
        // Noon selects the day half for lookups that go by the time of day; the ped-style test
        // counts on it before it moves the clock to 22.
        TimeCycle().SetClock(12 * kGameClockHour, true);
    }
};

TEST(PopulationMixTest, PackPutsTheTwelveArgumentsIntoTheirSlotsAndLeavesTheRestEmpty) {
    // Argument n is 10 + n, so a wrong value tells which argument landed there, and none can be
    // mistaken for an empty slot.
    const sPopulationMix mix = PackPopulationMix(11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22);
    // Argument n goes to this slot.
    const int32_t slotOf[12] = {1, 10, 0, 3, 5, 19, 7, 11, 12, 8, 15, 18};
    // One bit for each slot that received an argument; the second loop expects 0 in the slots
    // whose bit is clear.
    uint32_t filled = 0;
    for (int32_t n = 0; n < 12; ++n) {
        EXPECT_EQ(SlotBits(mix, slotOf[n]), static_cast<uint32_t>(11 + n)) << "argument " << n + 1;
        filled |= 1u << slotOf[n];
    }
    for (int32_t slot = 0; slot < 20; ++slot) {
        if ((filled & (1u << slot)) == 0) {
            EXPECT_EQ(SlotBits(mix, slot), 0u) << "slot " << slot;
        }
        EXPECT_EQ(mix.Slot(slot), SlotBits(mix, slot)) << slot;
    }
    // Word 0 holds slots 0 to 3: 13 | 11 << 7 | 0 << 14 | 14 << 21.
    EXPECT_EQ(mix.words[0], 13u | 11u << 7 | 14u << 21);
}

TEST(PopulationMixTest, EachValueIsMaskedToSevenBitsAndTheTopBitsOfEveryWordStayClear) {
    // Only the low seven bits count: 255, 0x1FF and -1 all give 127, while 128 and INT32_MIN have
    // those bits clear and give 0. Without the mask, the 255 in slot 1 would run on into the
    // lowest bit of slot 2.
    const sPopulationMix mix = PackPopulationMix(255, 128, -1, 127, 0x1FF, 0, 0, 0, 0, 0, 0, INT32_MIN);
    EXPECT_EQ(mix.Slot(1), 0x7F);
    EXPECT_EQ(mix.Slot(10), 0);
    EXPECT_EQ(mix.Slot(0), 0x7F);
    EXPECT_EQ(mix.Slot(3), 0x7F);
    EXPECT_EQ(mix.Slot(5), 0x7F);
    EXPECT_EQ(mix.Slot(18), 0);
    // Neighbours untouched by the overflow.
    EXPECT_EQ(mix.Slot(2), 0);
    EXPECT_EQ(mix.Slot(4), 0);
    // Four slots of 7 bits use 28 bits, so bits 28 to 31 belong to no slot.
    for (const uint32_t word : mix.words) EXPECT_EQ(word & 0xF0000000u, 0u);
}

TEST(PopulationMixTest, BytesAreTheWordsLittleEndian) {
    sPopulationMix mix;
    // The words are set directly, which tests the byte order apart from the packing. The lone 0x80
    // of the last word must come out as byte 16.
    mix.words = {0x0A0B0C0D, 0x01020304, 0, 0x0FFFFFFF, 0x00000080};
    const std::array<uint8_t, 20> bytes = mix.Bytes();
    const uint8_t expected[20] = {0x0D, 0x0C, 0x0B, 0x0A, 0x04, 0x03, 0x02, 0x01, 0, 0,
                                  0,    0,    0xFF, 0xFF, 0xFF, 0x0F, 0x80, 0,    0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 20), 0);
}

TEST_F(ZoneCommandsTest, AHalfIsWrittenToEveryZoneOfTheNameWithItsDensitiesCapped) {
    // The two SHOP1 zones have another zone between them, so a write that stopped at the first
    // match would miss zone 2.
    ASSERT_TRUE(PopulationZones().LoadFromBytes(
        ZoneBytes({{"SHOP1", 0, 0, 2, 2}, {"OTHER", 2, 0, 4, 2}, {"SHOP1", 4, 0, 6, 2}})));
    const sPopulationMix mix = PackPopulationMix(80, 5, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The braces hold the value, the group, the ped density, the vehicle density and the two
    // flags, in that order. The ped density of 195 is stored as 100, while 95 is within the cap
    // and stays.
    EXPECT_TRUE(SetPopulationZoneMix("SHOP1", kPopulationDayHalf, mix, {1, 3, 195, 95, 1, 0}));
    // The night half has its flags the other way round and another vehicle density, so halves that
    // were swapped or written together would show.
    EXPECT_TRUE(SetPopulationZoneMix("SHOP1", kPopulationNightHalf, mix, {1, 3, 155, 65, 0, 1}));

    for (const int32_t x : {1, 5}) {
        const int32_t zone = GetPopulationZoneAt(InCell(x, 1));
        ASSERT_NE(zone, -1);
        const sPopulationRecord& day = PopulationZones().GetRecord(zone, ZONE_PERIOD_DAY);
        EXPECT_EQ(day.pedDensity, 100);
        EXPECT_EQ(day.vehicleDensity, 95);
        EXPECT_EQ(day.value, 1);
        EXPECT_EQ(day.group, 3);
        EXPECT_EQ(day.firstFlag, 1);
        EXPECT_EQ(day.secondFlag, 0);
        // The mix is read by slot, not by argument: the first argument, 80, is in slot 1, the
        // second, 5, in slot 10 and the third, 20, in slot 0.
        EXPECT_EQ(day.Weight(1), 80);
        EXPECT_EQ(day.Weight(10), 5);
        EXPECT_EQ(day.Weight(0), 20);
        const sPopulationRecord& night = PopulationZones().GetRecord(zone, ZONE_PERIOD_NIGHT);
        EXPECT_EQ(night.pedDensity, 100);
        EXPECT_EQ(night.vehicleDensity, 65);
        EXPECT_EQ(night.firstFlag, 0);
        EXPECT_EQ(night.secondFlag, 1);
    }
    // The zone of another name keeps the store's default.
    const sPopulationRecord& other = PopulationZones().GetRecord(GetPopulationZoneAt(InCell(3, 1)), ZONE_PERIOD_DAY);
    EXPECT_EQ(other.pedDensity, 25);
    EXPECT_EQ(other.Weight(1), 10);
}

TEST_F(ZoneCommandsTest, DensitiesOutsideAPercentAreKeptWithinIt) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes({{"WROAD1", 0, 0, 2, 2}})));
    const struct {
        int32_t peds, traffic;
        uint8_t storedPeds, storedTraffic;
    } cases[] = {{300, 300, 100, 100}, {256, 257, 100, 100}, {-5, -300, 0, 0}, {100, 0, 100, 0}, {101, 99, 100, 99}};
    for (const auto& c : cases) {
        // All cases write the same zone, each replacing the densities of the one before.
        SetPopulationZoneMix("WROAD1", kPopulationDayHalf, {}, {1, 2, c.peds, c.traffic, 0, 0});
        const sPopulationRecord& day = PopulationZones().GetRecord(0, ZONE_PERIOD_DAY);
        EXPECT_EQ(day.pedDensity, c.storedPeds) << c.peds;
        EXPECT_EQ(day.vehicleDensity, c.storedTraffic) << c.traffic;
    }
}

TEST_F(ZoneCommandsTest, AHalfThatIsNeitherDayNorNightAndAnUnknownNameChangeNothing) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes({{"SHOP1", 0, 0, 2, 2}})));
    const sPopulationMix mix = PackPopulationMix(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(SetPopulationZoneMix("SHOP1", 2, mix, {1, 3, 50, 50, 0, 0}));
    EXPECT_FALSE(SetPopulationZoneMix("SHOP1", -1, mix, {1, 3, 50, 50, 0, 0}));
    // The result tells only whether the half was valid. A name that matches no zone still returns
    // true, although nothing is written.
    EXPECT_TRUE(SetPopulationZoneMix("NOWHERE", kPopulationDayHalf, mix, {1, 3, 50, 50, 0, 0}));
    const int32_t zone = GetPopulationZoneAt(InCell(1, 1));
    for (const eZonePeriod period : {ZONE_PERIOD_DAY, ZONE_PERIOD_NIGHT}) {
        EXPECT_EQ(PopulationZones().GetRecord(zone, period).pedDensity, 25);
        EXPECT_EQ(PopulationZones().GetRecord(zone, period).group, kDefaultPopulationGroup);
    }
}

TEST_F(ZoneCommandsTest, IslandValuesByNameReadByZoneIdAndByPoint) {
    ASSERT_TRUE(IslandZones().LoadFromBytes(
        ZoneBytes({{"ISLE0", 0, 0, 2, 2}, {"ISLE2", 2, 0, 4, 2}, {"ISLE2", 4, 0, 6, 2}})));
    // One call writes both zones of that name, which is why ids 1 and 2 answer 2 below.
    SetIslandZoneValue("ISLE2", 2);
    SetIslandZoneValue("ISLE7", 7);
    // The table has three zones, so id 3 is the first past its end. Zone 0 was never given a value
    // and answers 0, which is a real answer, unlike the -1 for an id that is no zone.
    const struct {
        int32_t zone;
        int32_t island;
    } byId[] = {{0, 0}, {1, 2}, {2, 2}, {-1, -1}, {3, -1}, {1000, -1}, {-5, -1}};
    for (const auto& c : byId) EXPECT_EQ(GetIslandZoneValue(c.zone), c.island) << c.zone;
    EXPECT_EQ(GetIslandZoneValueAt(InCell(5, 1)), 2);
    EXPECT_EQ(GetIslandZoneValueAt(InCell(1, 1)), 0);
    EXPECT_EQ(GetIslandZoneValueAt(InCell(20, 20)), -1);
}

TEST_F(ZoneCommandsTest, DistrictValuesByNameAreWhatTheDistrictQueriesAnswer) {
    ASSERT_TRUE(NavigationZones().LoadFromBytes(ZoneBytes({{"DWNTOWN", 0, 0, 2, 2}, {"DST01", 2, 0, 4, 2}})));
    // The three numbers are the text, the value and the flag of the district. DST01 is given none,
    // so a point inside it still answers that there is no text.
    SetNavigationZoneValues("DWNTOWN", 149, 1, 0);
    EXPECT_EQ(NavigationZones().GetTextAtPoint(InCell(1, 1)), 149);
    EXPECT_EQ(NavigationZones().GetTextAtPoint(InCell(3, 1)), cNavigationZones::kNoZoneText);
    // The value and flag queries go by where the player stands, so one has to be placed first.
    PlacePlayer(0, InCell(1, 1));
    EXPECT_EQ(NavigationZones().GetValueForPlayer(0), 1);
    EXPECT_FALSE(NavigationZones().GetFlagForPlayer(0));
}

TEST_F(ZoneCommandsTest, PopulationZoneOfThePlayerAndOfAPoint) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes({{"A", 0, 0, 2, 2}, {"B", 2, 0, 4, 2}})));
    EXPECT_EQ(GetPopulationZoneIndex(0), -1) << "no player";
    PlacePlayer(0, InCell(3, 1));
    EXPECT_EQ(GetPopulationZoneIndex(0), 1);
    EXPECT_EQ(GetPopulationZoneIndex(-1), -1);
    // The player count is the first index past the last player. Like a missing player or a point
    // outside the zones, it answers -1.
    EXPECT_EQ(GetPopulationZoneIndex(kPlayerCount), -1);
    EXPECT_EQ(GetPopulationZoneAt(InCell(1, 1)), 0);
    EXPECT_EQ(GetPopulationZoneAt(InCell(9, 9)), -1);
}

TEST_F(ZoneCommandsTest, TheOverrideAnswersEveryQueryUntilCleared) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes({{"A", 0, 0, 2, 2}})));
    SetPopulationOverride(3);
    // While the override is on, the lookup for zone 0 answers with the override's weights and
    // densities in place of the zone's own.
    const sPopulationRecord& record = PopulationZones().GetRecord(0, ZONE_PERIOD_DAY);
    EXPECT_EQ(record.Weight(3), 28);
    EXPECT_EQ(record.Weight(10), 2);
    EXPECT_EQ(record.pedDensity, 100);
    ClearPopulationOverride();
    // Back to the default 25: the override did not write into the zone's record.
    EXPECT_EQ(PopulationZones().GetRecord(0, ZONE_PERIOD_DAY).pedDensity, 25);
    // A slot past the twenty switches nothing on.
    SetPopulationOverride(20);
    EXPECT_FALSE(PopulationZones().IsOverrideOn());
}

// A gang's override: its ped type is its slot, weighted 28 beside the
// record's police share; a number that is no slot switches nothing on.
TEST_F(ZoneCommandsTest, AGangsOverrideWeightsItsOwnPedType) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(ZoneBytes({{"A", 0, 0, 2, 2}})));
    // 0 and 19 are the first and last slots. Slot 10 is left out because it carries the fixed
    // weight of 2.
    for (const int32_t gang : {0, 3, 11, 19}) {
        SCOPED_TRACE(gang);
        SetPopulationOverrideGang(gang);
        ASSERT_TRUE(PopulationZones().IsOverrideOn());
        const sPopulationRecord& record = PopulationZones().GetRecord(0, ZONE_PERIOD_NIGHT);
        for (int32_t slot = 0; slot < sPopulationRecord::kWeightSlots; ++slot) {
            // For gang 11 this expects 28 in slot 11, 2 in slot 10 and 0 elsewhere.
            const int32_t expected = slot == gang ? 28 : slot == 10 ? 2 : 0;
            EXPECT_EQ(record.Weight(slot), expected) << "slot " << slot;
        }
        EXPECT_EQ(record.pedDensity, 100);
        // Cleared on each pass, so that the next check for an active override can't be met by the
        // gang before.
        ClearPopulationOverride();
    }
    // The nearest numbers on either side of the valid slots; the zone must go on answering with
    // its own density.
    for (const int32_t gang : {-1, 20}) {
        SetPopulationOverrideGang(gang);
        EXPECT_FALSE(PopulationZones().IsOverrideOn()) << gang;
        EXPECT_EQ(PopulationZones().GetRecord(0, ZONE_PERIOD_DAY).pedDensity, 25) << gang;
    }
}

TEST_F(ZoneCommandsTest, TheZoneTestsReadThePedStyleOfTheHalfForTheTimeOfDay) {
    ASSERT_TRUE(PopulationZones().LoadFromBytes(
        ZoneBytes({{"PLAIN", 0, 0, 2, 2}, {"STYLE1", 2, 0, 4, 2}, {"STYLE2", 4, 0, 6, 2}})));
    const sPopulationMix mix{};
    // The fifth number is the ped style: test A answers to 1 and test B to 2. Only the day halves
    // are written, which the night check below depends on.
    SetPopulationZoneMix("STYLE1", kPopulationDayHalf, mix, {1, 3, 50, 50, 1, 0});
    SetPopulationZoneMix("STYLE2", kPopulationDayHalf, mix, {1, 3, 50, 50, 2, 0});
    const struct {
        int32_t zone;
        bool a, b;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {-1, false, false}, {3, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsPopulationZoneTestA(c.zone), c.a) << c.zone;
        EXPECT_EQ(IsPopulationZoneTestB(c.zone), c.b) << c.zone;
    }
    // By night the halves hold the default style.
    TimeCycle().SetClock(22 * kGameClockHour, true);
    EXPECT_FALSE(IsPopulationZoneTestA(1));
    EXPECT_FALSE(IsPopulationZoneTestB(2));
}

}  // namespace
