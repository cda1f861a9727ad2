/*
 * Checks the game statistics against the raw bytes of their section in the save record, where
 * Stats() points. The byte offsets are written out here, so calls on GameStats() and direct access
 * to the bytes test each other: one side stores a value and the other has to find it in its place.
 * Counters are whole words or bit fields that share a word, lowest byte first, and several tests
 * guard a field's neighbours. The record is shared state, so tables of cases clear the section
 * where leftovers would count, while the fixture's live player supplies the wanted levels.
 */
#include "engine/core/GameStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/LivePlayerFixture.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

// Offsets are the layout's own numbers, so a wrong offset in the counters
// fails.
uint8_t* Stats() { return SaveGameRecord().bytes + 472; }

using namespace record_bytes;

// Fresh pools, for the stand-in vehicle.
using cGameStatsTest = cLivePlayerTest;

// ---------------------------------------------------------------------------
// Counters and their places

TEST_F(cGameStatsTest, EachAdderRaisesItsOwnCounter) {
    // The offset counts bytes from the start of the section, and after is the whole word read
    // back. A counter in a bit field therefore shows as a shifted one: wasted begins at bit 12 of
    // the word at 190, so one call reads as 1u << 12.
    struct sCase {
        const char* name;
        void (*add)();
        uint32_t offset;
        uint32_t width;
        // Trade deals begin at bit 36 of the seven-byte word at 214, which is bit 4 of the byte at
        // 218, hence their 1u << 4.
        uint32_t after;
    };
    // Some rows hold a rule of the adder. The fees are capped, 150 becoming 100 for the first kind
    // and 999 becoming 200 for the second. Damage kinds 11 and 12 count and 13 doesn't; a failed
    // mission counts with kind 2 but not with 1 or 5. A trade profit of -5 is stored in two's
    // complement. Arrays step by two bytes from index 0: weapon 23 lies at 142 + 46 = 188, radio
    // index 11 at 228 + 22 = 250.
    const sCase cases[] = {
        {"weapon shop", [] { GameStats().AddWeaponShopSpending(1500); }, 40, 4, 1500},
        {"script cash", [] { GameStats().AddScriptCash(7); }, 44, 4, 7},
        {"safehouses", [] { GameStats().AddSafehouseSpending(90000); }, 48, 4, 90000},
        {"street races", [] { GameStats().AddStreetRaceWinnings(250); }, 52, 4, 250},
        {"fee 1", [] { GameStats().AddFeeFirstKind(150); }, 56, 4, 100},
        {"fee 2", [] { GameStats().AddFeeSecondKind(150); }, 60, 4, 150},
        {"fee 2 capped", [] { GameStats().AddFeeSecondKind(999); }, 60, 4, 200},
        {"odd jobs", [] { GameStats().AddOddJobEarnings(3); }, 64, 4, 3},
        {"taxi", [] { GameStats().AddTaxiFare(12); }, 68, 4, 12},
        {"pickups", [] { GameStats().AddCashPickedUp(13); }, 72, 4, 13},
        {"trade income", [] { GameStats().AddTradeIncome(14); }, 76, 4, 14},
        {"trade spending", [] { GameStats().AddTradeSpending(15); }, 80, 4, 15},
        {"shots", [] { GameStats().AddShotFired(); }, 84, 4, 1},
        {"hits", [] { GameStats().AddHit(); }, 88, 4, 1},
        {"bike best", [] { GameStats().RecordBikeStateBest(44); }, 92, 4, 44},
        {"trade profit", [] { GameStats().AddTradeProfit(-5); }, 96, 4, 0xFFFFFFFB},
        {"scratch cards", [] { GameStats().AddScratchCardWinnings(16); }, 100, 4, 16},
        {"mini-game", [] { GameStats().AddMiniGameWinnings(17); }, 104, 4, 17},
        {"lucky lions", [] { GameStats().AddLuckyLion(); }, 108, 2, 1},
        {"peds killed", [] { GameStats().AddPedKilled(); }, 112, 2, 1},
        {"set on fire", [] { GameStats().AddPedSetOnFire(); }, 114, 2, 1},
        {"vehicle event", [] { GameStats().AddVehicleEvent(); }, 116, 2, 1},
        {"broken into", [] { GameStats().AddVehicleBrokenInto(); }, 118, 2, 1},
        {"police killed", [] { GameStats().AddPoliceKilled(); }, 124, 2, 1},
        {"time wanted", [] { GameStats().RecordTimeWanted(61); }, 126, 2, 61},
        {"six stars", [] { GameStats().RecordSixStarTime(62); }, 128, 2, 62},
        {"units sold", [] { GameStats().AddTradeUnitsSold(5); }, 130, 2, 5},
        {"units bought", [] { GameStats().AddTradeUnitsBought(6); }, 132, 2, 6},
        {"takedown cat 0", [] { GameStats().AddVehicleTakedown(0); }, 134, 2, 1},
        {"takedown cat 1", [] { GameStats().AddVehicleTakedown(1); }, 134, 2, 1},
        {"takedown cat 2", [] { GameStats().AddVehicleTakedown(2); }, 136, 2, 1},
        {"damage kind 11", [] { GameStats().AddPedHitWithDamageKind(11); }, 138, 2, 1},
        {"damage kind 12", [] { GameStats().AddPedHitWithDamageKind(12); }, 138, 2, 1},
        {"damage kind 13", [] { GameStats().AddPedHitWithDamageKind(13); }, 138, 2, 0},
        {"marked peds", [] { GameStats().AddMarkedPedKilled(); }, 140, 2, 1},
        {"weapon 0 hits", [] { GameStats().AddWeaponHit(0); }, 142, 2, 1},
        {"weapon 23 hits", [] { GameStats().AddWeaponHit(23); }, 188, 2, 1},
        {"busted", [] { GameStats().AddBusted(); }, 190, 4, 1},
        {"wasted", [] { GameStats().AddWasted(); }, 190, 4, 1u << 12},
        {"failed", [] { GameStats().AddMissionFailed(2); }, 194, 4, 1},
        {"failed kind 1", [] { GameStats().AddMissionFailed(1); }, 194, 4, 0},
        {"failed kind 5", [] { GameStats().AddMissionFailed(5); }, 194, 4, 0},
        {"kind 14", [] { GameStats().AddDamageKind14KillOrEscape(); }, 194, 4, 1u << 12},
        {"passed", [] { GameStats().AddMissionPassed(); }, 194, 4, 1u << 24},
        {"days", [] { GameStats().AddDayPassed(); }, 198, 4, 1},
        {"cheats", [] { GameStats().AddCheatUsed(); }, 198, 4, 1u << 12},
        {"trucks", [] { GameStats().AddTruckRobbed(); }, 198, 4, 1u << 24},
        {"saves", [] { GameStats().AddSaveMade(); }, 202, 4, 1},
        {"boxes", [] { GameStats().AddBoxSlashed(); }, 202, 4, 1u << 24},
        {"explosions", [] { GameStats().AddExplosion(); }, 214, 4, 1},
        {"weapons acquired", [] { GameStats().AddWeaponAcquired(); }, 214, 4, 1u << 12},
        {"missions started", [] { GameStats().AddMissionStarted(); }, 214, 4, 1u << 24},
        {"trade deals", [] { GameStats().AddTradeDeal(); }, 218, 2, 1u << 4},
        {"confiscated", [] { GameStats().AddConfiscatedGoods(18); }, 224, 4, 18},
        {"radio 1", [] { GameStats().AddRadioTime(0, 19); }, 228, 2, 19},
        {"radio 12", [] { GameStats().AddRadioTime(11, 20); }, 250, 2, 20},
    };
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        c.add();
        const uint32_t value = c.width == 4 ? Read32(Stats() + c.offset) : Read16(Stats() + c.offset);
        EXPECT_EQ(value, c.after) << c.name;
        // Nothing else in the section moved.
        uint32_t others = 0;
        for (uint32_t i = 0; i < kSaveStatsSize; ++i) {
            if (i < c.offset || i >= c.offset + c.width) others += Stats()[i];
        }
        EXPECT_EQ(others, 0u) << c.name;
    }
}

TEST_F(cGameStatsTest, TheScratchCardSpendSumsInTheThreeSpareBytesAndStopsAtTheirTop) {
    std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
    // The wide counters' last byte before it, the confiscated goods after.
    Stats()[220] = 0xAA;
    Stats()[224] = 0xBB;
    // The counter takes bytes 221 to 223, lowest first: 10 + 0x1234 is 0x123E, stored as 3E, 12,
    // 00. The marks at 220 and 224 would show a write that strays past either end.
    GameStats().AddScratchCardSpend(10);
    GameStats().AddScratchCardSpend(0x1234);
    EXPECT_EQ(Stats()[221], 0x3E);
    EXPECT_EQ(Stats()[222], 0x12);
    EXPECT_EQ(Stats()[223], 0x00);
    EXPECT_EQ(GameStats().ScratchCardSpend(), 0x123Eu);
    // These bytes make 0xFEFFFF. Adding 0x20000 gives 0x100FFFF, which doesn't fit 24 bits;
    // wrapping would leave 0x00FFFF, so the sum is held at 0xFFFFFF.
    Stats()[221] = 0xFF;
    Stats()[222] = 0xFF;
    Stats()[223] = 0xFE;
    GameStats().AddScratchCardSpend(0x20000);
    EXPECT_EQ(GameStats().ScratchCardSpend(), 0xFFFFFFu) << "stops at the top, never wraps below 1000";
    EXPECT_EQ(Stats()[220], 0xAA);
    EXPECT_EQ(Stats()[224], 0xBB);
}

TEST_F(cGameStatsTest, GettersReadTheSection) {
    Write32(Stats() + 4, 1000);
    Write32(Stats() + 8, 1100);
    Write32(Stats() + 12, 1200);
    Write32(Stats() + 16, 33);
    Write16(Stats() + 108, 7);
    // The shift binds tighter than the |, so this puts 5 in the low twelve bits and 6 in the next
    // twelve. In the words below, a third value takes the top eight bits.
    Write32(Stats() + 190, 5 | 6u << 12);
    Write32(Stats() + 194, 7 | 8u << 12 | 9u << 24);
    Write32(Stats() + 198, 10 | 11u << 12 | 12u << 24);
    Write32(Stats() + 202, 13 | 14u << 12 | 15u << 24);
    // Explosions 1, weapons 2, missions started 3, trade deals 0xABCDE.
    const uint64_t wide = 1 | 2ull << 12 | 3ull << 24 | 0xABCDEull << 36;
    // The seven bytes from 214 to 220 are written one at a time, lowest first, so that byte 221,
    // which belongs to another counter, isn't touched. Trade deals take the top 20 of the 56 bits.
    for (int i = 0; i < 7; ++i) Stats()[214 + i] = static_cast<uint8_t>(wide >> (8 * i));
    const cGameStats& stats = GameStats();
    EXPECT_EQ(stats.PlayTime(), 1000u);
    EXPECT_EQ(stats.CompletionTime(), 1100u);
    EXPECT_EQ(stats.StoryCompletionTime(), 1200u);
    EXPECT_EQ(stats.Heat(), 33u);
    EXPECT_EQ(stats.LuckyLions(), 7);
    EXPECT_EQ(stats.TimesBusted(), 5u);
    EXPECT_EQ(stats.TimesWasted(), 6u);
    EXPECT_EQ(stats.MissionsFailed(), 7u);
    EXPECT_EQ(stats.DamageKind14KillsOrEscapes(), 8u);
    EXPECT_EQ(stats.MissionsPassed(), 9u);
    EXPECT_EQ(stats.DaysPassed(), 10u);
    EXPECT_EQ(stats.CheatsUsed(), 11u);
    EXPECT_EQ(stats.TrucksRobbed(), 12u);
    EXPECT_EQ(stats.SavesMade(), 13u);
    EXPECT_EQ(stats.StuntBest(0), 14u);
    EXPECT_EQ(stats.BoxesSlashed(), 15u);
    EXPECT_EQ(stats.ExplosionsCaused(), 1u);
    EXPECT_EQ(stats.WeaponsAcquired(), 2u);
    EXPECT_EQ(stats.MissionsStarted(), 3u);
    EXPECT_EQ(stats.TradeDeals(), 0xABCDEu);
}

TEST_F(cGameStatsTest, BitFieldCountersWrapInsideTheirField) {
    // Raising a full field must give 0 without a carry. For busted the word goes from 0xFFFFFFFF
    // to 0xFFFFF000; adding 1 to the word as a whole would clear wasted and the top eight bits as
    // well.
    struct sCase {
        const char* name;
        void (*add)();
        uint32_t offset;
        uint64_t mask;   // the field's bits
        uint32_t bytes;  // 4, or 7 for the wide word
    };
    const sCase cases[] = {
        {"busted", [] { GameStats().AddBusted(); }, 190, 0xFFF, 4},
        {"wasted", [] { GameStats().AddWasted(); }, 190, 0xFFF000, 4},
        {"failed", [] { GameStats().AddMissionFailed(0); }, 194, 0xFFF, 4},
        {"passed", [] { GameStats().AddMissionPassed(); }, 194, 0xFF000000, 4},
        {"days", [] { GameStats().AddDayPassed(); }, 198, 0xFFF, 4},
        {"cheats", [] { GameStats().AddCheatUsed(); }, 198, 0xFFF000, 4},
        {"trucks", [] { GameStats().AddTruckRobbed(); }, 198, 0xFF000000, 4},
        {"saves", [] { GameStats().AddSaveMade(); }, 202, 0xFFF, 4},
        {"boxes", [] { GameStats().AddBoxSlashed(); }, 202, 0xFF000000, 4},
        {"explosions", [] { GameStats().AddExplosion(); }, 214, 0xFFF, 7},
        {"missions started", [] { GameStats().AddMissionStarted(); }, 214, 0xFFF000000, 7},
        {"trade deals", [] { GameStats().AddTradeDeal(); }, 214, 0xFFFFF000000000, 7},
    };
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        // Every bit of the word set: this field is full, and so are its neighbours.
        const uint64_t allBits = c.bytes == 4 ? 0xFFFFFFFFull : 0xFFFFFFFFFFFFFFull;
        for (uint32_t i = 0; i < c.bytes; ++i) Stats()[c.offset + i] = static_cast<uint8_t>(allBits >> (8 * i));
        // A seven-byte word written back as eight bytes would overwrite this mark.
        Stats()[c.offset + c.bytes] = 0x5A;  // the byte after the word
        c.add();
        uint64_t after = 0;
        for (uint32_t i = 0; i < c.bytes; ++i) after |= uint64_t{Stats()[c.offset + i]} << (8 * i);
        EXPECT_EQ(after, allBits & ~c.mask) << c.name;
        EXPECT_EQ(Stats()[c.offset + c.bytes], 0x5A) << c.name;
    }
}

TEST_F(cGameStatsTest, StuntBestsKeepTheMaximumWithinTheirField) {
    struct sCase {
        uint32_t n;
        uint32_t offset;
        uint32_t shift;
        uint32_t max;
    };
    // Bests 3 and 6 sit in the top eight bits of their words and stop at 255, the others have
    // twelve bits and stop at 4095. Best 0 lies in the word at 202, between the counts of saves
    // and boxes.
    const sCase cases[] = {{0, 202, 12, 4095}, {1, 206, 0, 4095}, {2, 206, 12, 4095}, {3, 206, 24, 255},
                           {4, 210, 0, 4095},  {5, 210, 12, 4095}, {6, 210, 24, 255}};
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        // 40 and then 30 must leave 40, since a best doesn't fall. 100000 fits none of the fields
        // and is stored as the field's maximum, not as its low bits.
        GameStats().RecordStuntBest(c.n, 40);
        GameStats().RecordStuntBest(c.n, 30);
        EXPECT_EQ(Read32(Stats() + c.offset), 40u << c.shift) << c.n;
        GameStats().RecordStuntBest(c.n, 100000);
        EXPECT_EQ(Read32(Stats() + c.offset), c.max << c.shift) << c.n;
        EXPECT_EQ(GameStats().StuntBest(c.n), c.max) << c.n;
    }
}

// ---------------------------------------------------------------------------
// Time, wanted levels and heat

TEST_F(cGameStatsTest, PlayTimeGrowsWithRunTimeAndTheWantedTimers) {
    // The run time isn't part of the section and may not start at 0, so the checks use
    // differences: 3 + 5 + 1 end at runTime + 9.
    const uint32_t runTime = GameStats().RunTime();
    GameStats().AddPlayTime(3);
    EXPECT_EQ(Read32(Stats() + 4), 3u);
    EXPECT_EQ(GameStats().RunTime(), runTime + 3);
    EXPECT_EQ(mPlayer->ScoreWhileWanted(), 0);

    mPlayer->Wanted().SetLevel(6, false, false);
    // At level 6 the 5 go to the play time, the time while wanted and the time at level 6. The 3
    // added earlier, with no wanted level, left the wanted timers at 0.
    GameStats().AddPlayTime(5);
    EXPECT_EQ(GameStats().PlayTime(), 8u);
    EXPECT_EQ(mPlayer->ScoreWhileWanted(), 5);
    EXPECT_EQ(mPlayer->ScoreAtLevel6(), 5);

    // The run time is the program's, so a new game's play time starts again.
    std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
    GameStats().AddPlayTime(1);
    EXPECT_EQ(GameStats().PlayTime(), 1u);
    EXPECT_EQ(GameStats().RunTime(), runTime + 9);
}

TEST_F(cGameStatsTest, WantedChangesCountStarsAndTellTheSoundOfADrop) {
    cPedSounds& sound = SoundManager().PedSounds();
    // The sound state is shared, so it is reset here and again after the first drop; otherwise the
    // old countdown of 20 would hide whether the drop from 2 to 1 starts one.
    sound.Reset();
    // The new level comes first and the old one second. Stars gained add up over the rises, 3 for
    // 0 to 3 and 1 for 1 to 2, which makes 4; drops are counted apart, 1 for each of the two here.
    GameStats().OnWantedLevelChanged(3, 0);
    EXPECT_EQ(Read16(Stats() + 120), 3);
    EXPECT_EQ(GameStats().PeakWantedLevel(), 3u);
    EXPECT_EQ(sound.AlertCountdown(), 0) << "a rise calls no police";

    GameStats().OnWantedLevelChanged(2, 3);
    EXPECT_EQ(Read16(Stats() + 122), 1);
    EXPECT_EQ(sound.AlertCountdown(), 20) << "the drop from 3 to 2";
    EXPECT_EQ(sound.DropKind(), 1);
    sound.Reset();
    GameStats().OnWantedLevelChanged(1, 2);
    EXPECT_EQ(sound.AlertCountdown(), 0);
    GameStats().OnWantedLevelChanged(2, 1);
    EXPECT_EQ(GameStats().StarsGained(), 4);
    EXPECT_EQ(GameStats().PeakWantedLevel(), 3u);  // still the hour's highest

    GameStats().SetWantedTracking(false);
    GameStats().OnWantedLevelChanged(6, 2);
    GameStats().SetWantedTracking(true);
    GameStats().OnWantedLevelChanged(2, 2);
    EXPECT_EQ(GameStats().StarsGained(), 4);
    EXPECT_EQ(GameStats().StarsLost(), 2);
}

TEST_F(cGameStatsTest, HeatAddsTheHoursHighestLevelUntilItPassesTheLimit) {
    // The hour peaked at 4 although the level is 2 when heat is added, so 4 is added and the peak
    // goes back to 0. The second call finds no peak and takes the current 2, making 6.
    GameStats().OnWantedLevelChanged(4, 0);
    mPlayer->Wanted().SetLevel(2, false, false);
    GameStats().AccumulateHeat();
    EXPECT_EQ(Read32(Stats() + 16), 4u);
    EXPECT_EQ(GameStats().PeakWantedLevel(), 0u);
    // Without a change this hour, the current level counts.
    GameStats().AccumulateHeat();
    EXPECT_EQ(GameStats().Heat(), 6u);

    // Heat of 249 may still grow, and by the full 2 to 251; from there nothing is added. The limit
    // is tested before the addition and is no ceiling on the result.
    Write32(Stats() + 16, 249);
    GameStats().AccumulateHeat();
    EXPECT_EQ(GameStats().Heat(), 251u);
    GameStats().AccumulateHeat();
    EXPECT_EQ(GameStats().Heat(), 251u);
}

TEST_F(cGameStatsTest, HeatTitlesFollowHeatAndTheWantedLimit) {
    struct sCase {
        uint32_t heat;
        int32_t limit;
        int32_t title;
    };
    // From heat 20 on, the rows with limit 6 fit one title for ten points: 89 gives 1363 + 8 =
    // 1371, and 200 gives 1383, where 5000 still is. A lower wanted limit holds the title back:
    // heat 105 stays at 1372 with limit 4, and heat 165 gives 1378 with limit 5 but 1379 with 6.
    const sCase cases[] = {
        {0, 6, 1363},   {2, 6, 1363},   {3, 6, 1364},   {19, 6, 1364},  {20, 6, 1365},  {89, 6, 1371},
        {99, 4, 1372},  {100, 6, 1373}, {105, 4, 1372}, {105, 5, 1373}, {149, 5, 1377}, {150, 5, 1378},
        {159, 6, 1378}, {165, 5, 1378}, {165, 6, 1379}, {199, 6, 1382}, {200, 6, 1383}, {5000, 6, 1383},
    };
    for (const sCase& c : cases) {
        Write32(Stats() + 16, c.heat);
        mPlayer->Wanted().SetMaxLevel(c.limit);
        EXPECT_EQ(GameStats().GetHeatTitle(), c.title) << c.heat << " " << c.limit;
    }
}

// ---------------------------------------------------------------------------
// Distances

TEST_F(cGameStatsTest, DistanceGoesToTheWayOfTravel) {
    // Length 5.0: (5 x 4096 x 2176 >> 12) >> 12 = 2.
    const sFixedVector movement{3 * kFixedOne, -4 * kFixedOne, 0};
    cStandInVehicle vehicle;
    struct sCase {
        int32_t category;  // -1 on foot
        bool movementFlag;
        int32_t offset;    // -1 nothing counted
    };
    // On foot the flag picks between two counters. In a vehicle, category 0, 1 or 2 picks one of
    // the next three, and category 3 counts nowhere.
    const sCase cases[] = {{-1, false, 20}, {-1, true, 24}, {0, true, 28}, {1, false, 32},
                           {2, false, 36},  {3, false, -1}};
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        if (c.category >= 0) vehicle.SetVehicleCategory(static_cast<uint16_t>(c.category));
        GameStats().AddDistance(movement, c.category >= 0 ? &vehicle : nullptr, c.movementFlag);
        for (int32_t offset = 20; offset <= 36; offset += 4) {
            EXPECT_EQ(Read32(Stats() + offset), offset == c.offset ? 2u : 0u) << c.category << " " << offset;
        }
    }
    std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
    // 2000 x 2176 >> 12 is 1062, and >> 12 again is 0, so a move this small adds nothing.
    GameStats().AddDistance({0, 0, 2000}, nullptr, false);  // under a metre of stats
    EXPECT_EQ(GameStats().TotalDistance(), 0u);
    // 100 x 2176 / 4096 is 53 with the fraction dropped. The vehicle still has category 3 from the
    // last case, so the call after this one leaves the total at 53.
    GameStats().AddDistance({100 * kFixedOne, 0, 0}, nullptr, false);  // 53
    GameStats().AddDistance(movement, &vehicle, false);
    EXPECT_EQ(GameStats().Distance(cGameStats::kOnFoot), 53u);
    EXPECT_EQ(GameStats().TotalDistance(), 53u);
}

// ---------------------------------------------------------------------------
// Rating

TEST_F(cGameStatsTest, RatingAndTitleByCases) {
    struct sCase {
        const char* name;
        uint32_t shots, hits;
        uint16_t kills, takedowns, takedowns2;
        int32_t profit;
        uint32_t busted, wasted, cheats, storyTime;
        // The title depends on more than the rating. A rating of 1150 gives 1514 with a bust but
        // 1513 with a death instead, and 500000 gives 1540 until a story time is set, then 1541.
        int32_t rating, title;
    };
    // Kills add 1 each and a bust or a death costs 3, so 1153 kills and one bust make 1150. A
    // cheat costs 1000, and nine of them stop at -6500. Without cheats a negative rating becomes
    // 0, as for 3 kills and 2 busts, 3 - 6. The accuracy bonus needs more than 100 shots: 101 hits
    // out of 101 earn 500, half accuracy earns 0.
    const sCase cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1490},
        {"100 shots no bonus", 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1490},
        {"101 shots bonus", 101, 101, 0, 0, 0, 0, 0, 0, 0, 0, 500, 1505},
        {"half accuracy is 0", 300, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1490},
        {"one cheat", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1000, 1556},
        {"cheats clamp", 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, -6500, 1559},
        {"negative without cheats", 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 1490},
        {"takedowns", 0, 0, 1, 1, 2, 0, 0, 0, 0, 0, 91, 1493},
        {"1150 busted", 0, 0, 1153, 0, 0, 0, 1, 0, 0, 0, 1150, 1514},
        {"1150 not busted", 0, 0, 1153, 0, 0, 0, 0, 1, 0, 0, 1150, 1513},
        {"1149", 0, 0, 1149, 0, 0, 0, 0, 0, 0, 0, 1149, 1513},
        {"1299 busted", 0, 0, 1302, 0, 0, 0, 1, 0, 0, 0, 1299, 1514},
        {"1300", 0, 0, 1300, 0, 0, 0, 0, 0, 0, 0, 1300, 1515},
        {"trade profit", 0, 0, 0, 0, 0, 374999, 0, 0, 0, 0, 374999, 1538},
        {"499999", 0, 0, 0, 0, 0, 499999, 0, 0, 0, 0, 499999, 1539},
        {"500000", 0, 0, 0, 0, 0, 500000, 0, 0, 0, 0, 500000, 1540},
        {"500000 story done", 0, 0, 0, 0, 0, 500000, 0, 0, 0, 1, 500000, 1541},
        {"clamped high", 0, 0, 0, 0, 0, 20000000, 0, 0, 0, 0, 10000000, 1540},
        {"losing trade", 0, 0, 0, 0, 0, -3000, 0, 0, 1, 0, -4000, 1557},
    };
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        Write32(Stats() + 84, c.shots);
        Write32(Stats() + 88, c.hits);
        Write16(Stats() + 112, c.kills);
        Write16(Stats() + 134, c.takedowns);
        Write16(Stats() + 136, c.takedowns2);
        Write32(Stats() + 96, static_cast<uint32_t>(c.profit));
        Write32(Stats() + 190, c.busted | c.wasted << 12);
        Write32(Stats() + 198, c.cheats << 12);
        Write32(Stats() + 12, c.storyTime);
        // The call returns the title and stores the rating in the first four bytes of the section,
        // so it has to come before the two reads below.
        EXPECT_EQ(GameStats().ComputeRating(), c.title) << c.name;
        EXPECT_EQ(static_cast<int32_t>(Read32(Stats())), c.rating) << c.name;
        EXPECT_EQ(GameStats().Rating(), c.rating) << c.name;
    }
}

TEST_F(cGameStatsTest, RatingTitleThresholdsByCases) {
    struct sCase {
        int32_t rating;
        int32_t title;
    };
    // The cases stand in pairs on either side of a threshold, whose own value belongs to the
    // higher title: 19 gives 1490 and 20 gives 1491. Trade profit enters the rating one for one,
    // so alone it sets it exactly.
    const sCase cases[] = {
        {19, 1490},     {20, 1491},     {599, 1506},    {600, 1507},    {999, 1511},    {1000, 1512},
        {1004, 1512},   {1005, 1513},   {1499, 1515},   {1500, 1516},   {9999, 1527},   {10000, 1528},
        {64999, 1532},  {65000, 1533},  {374999, 1538}, {375000, 1539},
    };
    for (const sCase& c : cases) {
        std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
        Write32(Stats() + 96, static_cast<uint32_t>(c.rating));
        EXPECT_EQ(GameStats().ComputeRating(), c.title) << c.rating;
    }
    std::fill_n(Stats(), kSaveStatsSize, uint8_t{0});
    // Below zero the boundary itself still has the milder title: -2000 gives 1556 and -2001 gives
    // 1557. Profit lifts a rating spoilt by cheats, 1501 - 2000 = -499, which gives 1555.
    Write32(Stats() + 198, 2u << 12);  // -2000 with cheats
    EXPECT_EQ(GameStats().ComputeRating(), 1556);
    Write32(Stats() + 96, static_cast<uint32_t>(-1));  // -2001
    EXPECT_EQ(GameStats().ComputeRating(), 1557);
    Write32(Stats() + 96, 1501);  // -499
    EXPECT_EQ(GameStats().ComputeRating(), 1555);
}

// ---------------------------------------------------------------------------
// Derived values

TEST_F(cGameStatsTest, AccuracyIsAPercentageCappedAtOneHundred) {
    struct sCase {
        uint32_t shots, hits, accuracy;
    };
    // The percentage is fixed-point with 4096 for 1: half is 50 x 4096 = 204800, a third 136533.
    // More hits than shots stop at 100 x 4096 = 409600, and no shots give 0 whatever the hits.
    const sCase cases[] = {{0, 5, 0}, {2, 1, 204800}, {3, 1, 136533}, {10, 10, 409600}, {10, 30, 409600}};
    for (const sCase& c : cases) {
        Write32(Stats() + 84, c.shots);
        Write32(Stats() + 88, c.hits);
        EXPECT_EQ(GameStats().GetAccuracy(), c.accuracy) << c.shots << " " << c.hits;
    }
}

TEST_F(cGameStatsTest, FavouriteWeaponIsTheFirstWithTheMostHits) {
    // The name text ids of types 0, 5 and 17.
    EXPECT_EQ(GameStats().GetFavouriteWeapon(), 1298u);  // no hits: type 0
    Write16(Stats() + 142 + 2 * 5, 9);
    Write16(Stats() + 142 + 2 * 17, 9);
    Write16(Stats() + 142 + 2 * 3, 8);
    // Types 5 and 17 tie at 9 hits and the lower index wins. Its text id is 1298 + 5; one more hit
    // for type 17 then makes it 1298 + 17 = 1315.
    EXPECT_EQ(GameStats().GetFavouriteWeapon(), 1303u);
    GameStats().AddWeaponHit(17);
    // Type 24 would land at 142 + 48 = 190, in the word of busted and wasted, so it has to be
    // turned away; the last check of the test looks there. Type -1 would land on the marked peds
    // at 140.
    GameStats().AddWeaponHit(24);  // not a counted type
    GameStats().AddWeaponHit(-1);
    EXPECT_EQ(GameStats().GetFavouriteWeapon(), 1315u);
    EXPECT_EQ(Read16(Stats() + 190), 0);
}

TEST_F(cGameStatsTest, AverageTradePrices) {
    EXPECT_EQ(GameStats().GetAverageSalePrice(), 0u);
    Write32(Stats() + 76, 1000);
    EXPECT_EQ(GameStats().GetAverageSalePrice(), 0u);  // no units
    // The average is money over units, rounded down: 1000 / 3 = 333, and 90 / 4 = 22 below. With
    // no units the result is 0 and nothing is divided.
    Write16(Stats() + 130, 3);
    EXPECT_EQ(GameStats().GetAverageSalePrice(), 333u);
    Write16(Stats() + 132, 4);
    EXPECT_EQ(GameStats().GetAveragePurchasePrice(), 0u);  // nothing spent
    Write32(Stats() + 80, 90);
    EXPECT_EQ(GameStats().GetAveragePurchasePrice(), 22u);
}

TEST_F(cGameStatsTest, RadioCountersAreHalvedBeforeTheyWouldCarry) {
    Write16(Stats() + 228, 65000);
    Write16(Stats() + 228 + 2, 301);
    Write16(Stats() + 228 + 22, 7);
    // 65000 + 1000 doesn't fit 16 bits, so the stations are halved first, which roughly keeps
    // their proportions: 65000 becomes 32500 and then 33500, 301 becomes 150 and 7 becomes 3.
    GameStats().AddRadioTime(0, 1000);
    EXPECT_EQ(Read16(Stats() + 228), 33500);
    EXPECT_EQ(Read16(Stats() + 230), 150);
    EXPECT_EQ(Read16(Stats() + 250), 3);
    GameStats().AddRadioTime(1, 65535 - 150);  // exactly full: no halving
    EXPECT_EQ(Read16(Stats() + 230), 65535);
    EXPECT_EQ(Read16(Stats() + 228), 33500);
    GameStats().SetRadioTime(11, 0);
    EXPECT_EQ(Read16(Stats() + 250), 0);
    // Index 12 would lie just behind the last station, at 228 + 24 = 252, and those bytes have to
    // stay untouched.
    GameStats().AddRadioTime(12, 5);  // no such station
    GameStats().SetRadioTime(12, 5);
    EXPECT_EQ(Read16(Stats() + 252), 0);
}

TEST_F(cGameStatsTest, MostAndLeastPlayedStations) {
    const uint16_t names[] = {224, 225, 226, 227, 228, 231, 232, 233, 1327, 1328, 1329, 229};
    // All equal: the first wins both.
    EXPECT_EQ(GameStats().GetMostPlayedStation(), 224);
    EXPECT_EQ(GameStats().GetLeastPlayedStation(), 224);
    for (uint32_t i = 0; i < 12; ++i) Write16(Stats() + 228 + 2 * i, static_cast<uint16_t>(500 + i));
    Write16(Stats() + 228 + 2 * 9, 900);
    Write16(Stats() + 228 + 2 * 10, 900);
    EXPECT_EQ(GameStats().GetMostPlayedStation(), names[9]);
    // Station 1 takes part capped at 256, so it is the least played.
    EXPECT_EQ(GameStats().GetLeastPlayedStation(), names[0]);
    // Index 0 holds 500 but is compared as 256. Another station at 256 ties with it and loses to
    // the earlier index; at 255 it falls below and wins.
    Write16(Stats() + 228 + 2 * 4, 256);
    EXPECT_EQ(GameStats().GetLeastPlayedStation(), names[0]);
    Write16(Stats() + 228 + 2 * 4, 255);
    EXPECT_EQ(GameStats().GetLeastPlayedStation(), names[4]);
}

}  // namespace
