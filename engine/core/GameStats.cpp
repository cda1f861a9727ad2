/*
 * Keeps the running statistics of the game in the byte section that GetSaveStatsData returns, with
 * each figure at a fixed offset from the stats constants. Game events come in through the Add and
 * Record methods, which change the section at once, and the getters read the same bytes, so there
 * is no second copy to keep in step. Small counters share a 32-bit word or one 56-bit word and are
 * reached through sField. The run time, the peak wanted level and the tracking switch live in the
 * object instead and are set by Init. Heat builds in two steps, from level changes to
 * AccumulateHeat, while ComputeRating works the rating out on request and stores it for Rating.
 */
#include "engine/core/GameStats.h"

#include <algorithm>
#include <array>

#include "engine/audio/SoundManager.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"

namespace {

cGameStats gGameStats;

// A counter packed into a word: its lowest bit and its width.
struct sField {
    uint32_t shift;
    uint32_t width;
    // The 1 is 64 bits wide so that fields above bit 31 of the wide word can be masked too. For
    // {12, 12} the mask is 0xFFF000.
    uint64_t Mask() const { return ((uint64_t{1} << width) - 1) << shift; }
    uint64_t Get(uint64_t word) const { return (word & Mask()) >> shift; }
    // Bits of value that do not fit the field are cut off, not capped, so a caller that wants a
    // ceiling must apply it first, as RecordStuntBest does.
    uint64_t Set(uint64_t word, uint64_t value) const {
        return (word & ~Mask()) | ((value << shift) & Mask());
    }
    // A full field wraps to 0 and leaves its neighbours alone.
    uint64_t Raise(uint64_t word) const { return Set(word, Get(word) + 1); }
    // 4095 for a 12-bit field, 255 for an 8-bit one and 1048575 for the 20-bit one.
    uint64_t Max() const { return (uint64_t{1} << width) - 1; }
};

// Positions inside the shared words. They are the layout of the stored data, so moving or widening
// a field makes existing data read wrongly. Fields of one word must not overlap: busted takes bits
// 0 to 11 and wasted bits 12 to 23 of the same word.
constexpr sField kBusted{0, 12};
constexpr sField kWasted{12, 12};
constexpr sField kMissionsFailed{0, 12};
constexpr sField kKind14Kills{12, 12};
constexpr sField kMissionsPassed{24, 8};
constexpr sField kDaysPassed{0, 12};
constexpr sField kCheatsUsed{12, 12};
constexpr sField kTrucksRobbed{24, 8};
constexpr sField kSavesMade{0, 12};
constexpr sField kBoxesSlashed{24, 8};
// This field and the next three share the 56-bit word and fill it exactly: 12 + 12 + 12 + 20 bits.
// They must go through the wide helpers, since trade deals start at bit 36, beyond a 32-bit read.
constexpr sField kExplosions{0, 12};
constexpr sField kWeaponsAcquired{12, 12};
constexpr sField kMissionsStarted{24, 12};
constexpr sField kTradeDeals{36, 20};

// The seven stunt bests: the word each lives in and its field there.
struct sStuntBest {
    uint32_t offset;
    sField field;
};
// Entry 0 uses bits 12 to 23 of the word that also holds saves made and boxes slashed, the gap
// those two leave free. The other six fill two words of their own, three to each. Entries 3 and 6
// have only 8 bits, so they stop at 255.
constexpr std::array<sStuntBest, stats::kStuntBests> kStuntBests{{
    {stats::kSaveCounters, {12, 12}},
    {stats::kStuntBestsA, {0, 12}},
    {stats::kStuntBestsA, {12, 12}},
    {stats::kStuntBestsA, {24, 8}},
    {stats::kStuntBestsB, {0, 12}},
    {stats::kStuntBestsB, {12, 12}},
    {stats::kStuntBestsB, {24, 8}},
}};

constexpr uint32_t kMaxFeeFirstKind = 100;
constexpr uint32_t kMaxFeeSecondKind = 200;
constexpr int32_t kDamageKindA = 11;
constexpr int32_t kDamageKindB = 12;
constexpr int32_t kUncountedFailKindA = 1;
constexpr int32_t kUncountedFailKindB = 5;
constexpr int32_t kFiveStars = 5;
constexpr int32_t kSixStars = 6;
// A movement's length to distance-counter units, 4.12.
constexpr uint64_t kDistanceScale = 2176;
// 100 percent in 4.12, that is 409600.
constexpr uint32_t kFullAccuracy = 100 * kFixedOne;
// Station 1's counter takes part in the least-played search at most this.
constexpr uint16_t kLeastPlayedStationOneCap = 256;

// Indexed by station. The values do not run in sequence (229 comes last, after 1329), so they need
// a table and not a base plus the index.
constexpr std::array<uint16_t, stats::kRadioStations> kStationNames{224, 225, 226, 227, 228, 231,
                                                                      232, 233, 1327, 1328, 1329, 229};

// Titles of ratings: the first threshold the rating is below.
struct sTitle {
    int32_t below;
    int32_t textId;
};
// Ratings below 0, which ComputeRating lets through only when a cheat was used. A rating of -2500
// is not below -6000 or -4000 but is below -2000, so it gives 1557.
constexpr sTitle kNegativeTitles[] = {{-6000, 1559}, {-4000, 1558}, {-2000, 1557}, {-500, 1556}, {0, 1555}};
// Ratings from 0 to 1149. The thresholds are exclusive: 49 gives 1491 and 50 already gives 1492.
constexpr sTitle kLowTitles[] = {
    {20, 1490},  {50, 1491},  {75, 1492},  {100, 1493}, {120, 1494}, {150, 1495},  {200, 1496},   {240, 1497},
    {270, 1498}, {300, 1499}, {335, 1500}, {370, 1501}, {400, 1502}, {450, 1503},  {500, 1504},   {550, 1505},
    {600, 1506}, {610, 1507}, {650, 1508}, {700, 1509}, {850, 1510}, {1000, 1511}, {1005, 1512}, {1150, 1513},
};
// From 1150 to 1299 the title depends on arrests.
constexpr int32_t kArrestBandEnd = 1300;
constexpr int32_t kArrestedTitle = 1514;
// The same title as the band from 1005 to 1149, so a player who was never arrested sees no change
// until 1300.
constexpr int32_t kNotArrestedTitle = 1513;
constexpr sTitle kHighTitles[] = {
    {1500, 1515},   {1700, 1516},   {2000, 1517},   {2100, 1518},   {2300, 1519},   {2500, 1520},
    {2750, 1521},   {3000, 1522},   {3500, 1523},   {4000, 1524},   {5000, 1525},   {7500, 1526},
    {10000, 1527},  {20000, 1528},  {30000, 1529},  {40000, 1530},  {50000, 1531},  {65000, 1532},
    {80000, 1533},  {100000, 1534}, {150000, 1535}, {200000, 1536}, {300000, 1537}, {375000, 1538},
    {500000, 1539},
};
constexpr int32_t kTopTitle = 1540;
constexpr int32_t kTopTitleStoryDone = 1541;

// Returns the first row whose threshold lies above the rating, so the rows must be in ascending
// order. Null means the rating is at or above the last threshold; callers use that to go on to the
// next table. The pointer leads into the caller's table and is good only as long as that table is.
template <size_t N>
const sTitle* FindTitle(const sTitle (&titles)[N], int32_t rating) {
    for (const sTitle& title : titles) {
        if (rating < title.below) return &title;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Section access

uint32_t cGameStats::Read32(uint32_t offset) const { return ReadLittleEndian32(GetSaveStatsData() + offset); }
void cGameStats::Write32(uint32_t offset, uint32_t value) { WriteLittleEndian32(GetSaveStatsData() + offset, value); }
uint16_t cGameStats::Read16(uint32_t offset) const { return ReadLittleEndian16(GetSaveStatsData() + offset); }
void cGameStats::Write16(uint32_t offset, uint16_t value) { WriteLittleEndian16(GetSaveStatsData() + offset, value); }
// Keeps the larger of the stored and the new value, compared as unsigned, so a record can rise but
// not fall.
void cGameStats::Max32(uint32_t offset, uint32_t value) { Write32(offset, std::max(Read32(offset), value)); }
void cGameStats::Max16(uint32_t offset, uint16_t value) { Write16(offset, std::max(Read16(offset), value)); }

namespace {

uint32_t GetField(uint32_t offset, sField field) {
    return static_cast<uint32_t>(field.Get(ReadLittleEndian32(GetSaveStatsData() + offset)));
}

// Reads the whole word, raises one field and writes the word back, which is how the other counters
// in it keep their values.
void RaiseField(uint32_t offset, sField field) {
    uint8_t* word = GetSaveStatsData() + offset;
    WriteLittleEndian32(word, static_cast<uint32_t>(field.Raise(ReadLittleEndian32(word))));
}

uint32_t GetWideField(sField field) {
    return static_cast<uint32_t>(field.Get(ReadLittleEndian56(GetSaveStatsData() + stats::kWideCounters)));
}

// Works on 56 bits, not 64, because the eighth byte is not part of these counters and a 64-bit
// write would change it.
void RaiseWideField(sField field) {
    uint8_t* wide = GetSaveStatsData() + stats::kWideCounters;
    WriteLittleEndian56(wide, field.Raise(ReadLittleEndian56(wide)));
}

}  // namespace

// Resets only what lives in the object. The figures in the section are left as they are, so this
// does not start the statistics afresh.
void cGameStats::Init() {
    mRunTime = 0;
    mPeakWantedLevel = 0;
    mWantedTracking = 1;
}

// ---------------------------------------------------------------------------
// Time

void cGameStats::AddPlayTime(uint32_t seconds) {
    Add32(stats::kPlayTime, seconds);
    // Counts from the last Init, while the total in the section carries on from whatever it held.
    mRunTime += seconds;
    // Without a player the seconds still count as play time; only the chase score misses them.
    if (cPlayer* player = PlayerTable().Get(0)) player->AddChaseScore(seconds);
}

uint32_t cGameStats::PlayTime() const { return Read32(stats::kPlayTime); }
uint32_t cGameStats::CompletionTime() const { return Read32(stats::kCompletionTime); }
void cGameStats::SetCompletionTime(uint32_t seconds) { Write32(stats::kCompletionTime, seconds); }
uint32_t cGameStats::StoryCompletionTime() const { return Read32(stats::kStoryCompletionTime); }
void cGameStats::SetStoryCompletionTime(uint32_t seconds) { Write32(stats::kStoryCompletionTime, seconds); }

// ---------------------------------------------------------------------------
// Wanted levels and heat

void cGameStats::OnWantedLevelChanged(int32_t newLevel, int32_t oldLevel) {
    // With tracking off, a change leaves no trace at all: no star counts, no peak and no word to
    // the sound.
    if (mWantedTracking == 0 || newLevel == oldLevel) return;
    // The sound hears of every change and picks the drops it answers.
    SoundManager().NotifyLevelDrop(oldLevel, newLevel);
    // Stars are counted by the size of the step. Going from 2 to 4 adds 2 to the stars gained, and
    // falling from 4 to 1 then adds 3 to the stars lost.
    if (newLevel < oldLevel) {
        Add16(stats::kStarsLost, static_cast<uint16_t>(oldLevel - newLevel));
        return;
    }
    Add16(stats::kStarsGained, static_cast<uint16_t>(newLevel - oldLevel));
    // The peak is the hour's highest level, so a rise after a fall that
    // stays below it keeps the earlier peak.
    mPeakWantedLevel = std::max(mPeakWantedLevel, static_cast<uint32_t>(newLevel));
}

void cGameStats::AccumulateHeat() {
    const uint32_t heat = Read32(stats::kHeat);
    // The limit is tested before the addition, so the last addition may carry the heat past it;
    // after that the heat stays where it is.
    if (heat <= kHeatLimit) {
        const cPlayer* player = PlayerTable().Get(0);
        // The current level is needed because the peak moves only on a rise. A player who held 3
        // stars through the whole period has a peak of 0 but still adds 3. A negative level
        // becomes 0 before the unsigned cast, which would otherwise make it huge.
        const uint32_t current = player != nullptr ? static_cast<uint32_t>(std::max(player->GetWantedLevel(), 0)) : 0;
        Write32(stats::kHeat, heat + std::max(mPeakWantedLevel, current));
    }
    // Cleared even when the heat is past its limit, so that the next period starts with no peak
    // from this one.
    mPeakWantedLevel = 0;
}

uint32_t cGameStats::Heat() const { return Read32(stats::kHeat); }
uint16_t cGameStats::StarsGained() const { return Read16(stats::kStarsGained); }
uint16_t cGameStats::StarsLost() const { return Read16(stats::kStarsLost); }
void cGameStats::RecordTimeWanted(uint16_t seconds) { Max16(stats::kLongestTimeWanted, seconds); }
void cGameStats::RecordSixStarTime(uint16_t seconds) { Max16(stats::kLongestSixStarTime, seconds); }

int32_t cGameStats::GetHeatTitle() const {
    const uint32_t h = Heat();
    const cPlayer* player = PlayerTable().Get(0);
    // The higher titles need a wanted limit of five or six stars.
    const int32_t w = player != nullptr ? player->Wanted().Limit() : 0;
    constexpr sTitle kBelowHundred[] = {{3, 1363},  {20, 1364}, {30, 1365}, {40, 1366}, {50, 1367},
                                        {60, 1368}, {70, 1369}, {80, 1370}, {90, 1371}, {100, 1372}};
    constexpr sTitle kBelowOneFifty[] = {{110, 1373}, {120, 1374}, {130, 1375}, {140, 1376}, {150, 1377}};
    constexpr sTitle kTop[] = {{170, 1379}, {180, 1380}, {190, 1381}, {200, 1382}};
    // Capped before the cast, since a value above INT32_MAX would turn negative and match the
    // first row.
    const int32_t heat = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    if (const sTitle* title = FindTitle(kBelowHundred, heat)) return title->textId;
    // From 100 on, a limit below five stars, or no player, holds the title at 1372, the one for 90
    // to 99.
    if (w < kFiveStars) return 1372;
    if (const sTitle* title = FindTitle(kBelowOneFifty, heat)) return title->textId;
    // Covers 150 to 159 at five stars or more, and everything from 150 up at a limit of exactly
    // five. So a heat of 165 gives 1378 at five stars and 1379 at six.
    if (heat < 160 || w < kSixStars) return 1378;
    if (const sTitle* title = FindTitle(kTop, heat)) return title->textId;
    return 1383;
}

// ---------------------------------------------------------------------------
// Distances

void cGameStats::AddDistance(const sFixedVector& movement, const cVehicle* vehicle, bool movementFlag) {
    // Widened to 64 bits before multiplying. Each square is at most 2^62, so the sum of three
    // still fits an unsigned 64-bit value.
    const auto square = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v) * v); };
    const uint64_t length = IntegerSqrt(square(movement.x) + square(movement.y) + square(movement.z));
    // The squares carry 24 fraction bits and the root brings them back to 12. The first shift
    // undoes the scaling by a 4.12 factor, the second drops the fraction. A length of 10.0 is
    // 40960; times 2176 and shifted by 12 it is 21760, and shifted again it adds 5 units.
    const auto amount = static_cast<uint32_t>(((length * kDistanceScale) >> kFixedShift) >> kFixedShift);
    eDistance way = movementFlag ? kOnFootMoving : kOnFoot;
    if (vehicle != nullptr) {
        const uint16_t category = vehicle->GetVehicleCategory();
        // In a vehicle the on-foot ways are never used: categories 0 to 2 have a counter each, and
        // movement in any other category is not recorded.
        if (category > 2) return;
        way = static_cast<eDistance>(kCategory0 + category);
    }
    Add32(stats::kDistances + 4 * way, amount);
}

uint32_t cGameStats::Distance(eDistance way) const { return Read32(stats::kDistances + 4 * way); }

uint32_t cGameStats::TotalDistance() const {
    uint32_t total = 0;
    // Walks the ways as consecutive numbers, so a new way between the two ends joins the total
    // without a change here.
    for (uint32_t way = kOnFoot; way <= kCategory2; ++way) total += Distance(static_cast<eDistance>(way));
    return total;
}

// ---------------------------------------------------------------------------
// Money

void cGameStats::AddWeaponShopSpending(uint32_t amount) { Add32(stats::kWeaponShopSpending, amount); }
void cGameStats::AddScriptCash(uint32_t amount) { Add32(stats::kScriptCash, amount); }
void cGameStats::AddSafehouseSpending(uint32_t amount) { Add32(stats::kSafehouseSpending, amount); }
void cGameStats::AddStreetRaceWinnings(uint32_t amount) { Add32(stats::kStreetRaceWinnings, amount); }
// The cap applies to each call and not to the sum: a fee of 250 counts as 100 here and as 200 in
// the second kind.
void cGameStats::AddFeeFirstKind(uint32_t amount) {
    Add32(stats::kFeesFirstKind, std::min(amount, kMaxFeeFirstKind));
}
void cGameStats::AddFeeSecondKind(uint32_t amount) {
    Add32(stats::kFeesSecondKind, std::min(amount, kMaxFeeSecondKind));
}
void cGameStats::AddOddJobEarnings(uint32_t amount) { Add32(stats::kOddJobEarnings, amount); }
void cGameStats::AddTaxiFare(uint32_t amount) { Add32(stats::kTaxiFares, amount); }
void cGameStats::AddCashPickedUp(uint32_t amount) { Add32(stats::kCashPickedUp, amount); }
void cGameStats::AddScratchCardWinnings(uint32_t amount) { Add32(stats::kScratchCardWinnings, amount); }
void cGameStats::AddScratchCardSpend(uint32_t amount) {
    uint8_t* sum = GetSaveStatsData() + stats::kScratchCardSpend;
    // Added in 64 bits so that the sum cannot wrap before it is capped. This total stops at its
    // maximum instead of starting again from 0, and the maximum must fit in three bytes.
    const uint64_t total = std::min<uint64_t>(uint64_t{ScratchCardSpend()} + amount, stats::kScratchCardSpendMax);
    for (uint32_t i = 0; i < 3; ++i) sum[i] = static_cast<uint8_t>(total >> (8 * i));
}
// The sum takes three bytes, lowest first, so 0x012345 is stored as 45 23 01. A 32-bit access
// would take in the byte after it.
uint32_t cGameStats::ScratchCardSpend() const {
    const uint8_t* sum = GetSaveStatsData() + stats::kScratchCardSpend;
    return uint32_t{sum[0]} | uint32_t{sum[1]} << 8 | uint32_t{sum[2]} << 16;
}
void cGameStats::AddMiniGameWinnings(uint32_t amount) { Add32(stats::kMiniGameWinnings, amount); }
void cGameStats::AddConfiscatedGoods(uint32_t value) { Add32(stats::kConfiscatedGoods, value); }

// ---------------------------------------------------------------------------
// Trade

void cGameStats::AddTradeIncome(uint32_t amount) { Add32(stats::kTradeIncome, amount); }
void cGameStats::AddTradeSpending(uint32_t amount) { Add32(stats::kTradeSpending, amount); }
// Profit may be negative. A loss of 50 goes in as 4294967246, the same bits as -50, and
// ComputeRating reads the sum back as signed.
void cGameStats::AddTradeProfit(int32_t amount) { Add32(stats::kTradeProfit, static_cast<uint32_t>(amount)); }
void cGameStats::AddTradeUnitsSold(uint16_t units) { Add16(stats::kTradeUnitsSold, units); }
void cGameStats::AddTradeUnitsBought(uint16_t units) { Add16(stats::kTradeUnitsBought, units); }
void cGameStats::AddTradeDeal() { RaiseWideField(kTradeDeals); }

// Gives direct, writable access to the stored history, not a copy: whatever the caller writes
// changes the section at once.
std::span<uint8_t, stats::kTradeHistorySize> cGameStats::TradeHistory() {
    return std::span<uint8_t, stats::kTradeHistorySize>(GetSaveStatsData() + stats::kTradeHistory,
                                                        stats::kTradeHistorySize);
}

uint32_t cGameStats::GetAverageSalePrice() const {
    const uint32_t total = Read32(stats::kTradeIncome);
    const uint16_t units = Read16(stats::kTradeUnitsSold);
    // Whole-number division that drops the remainder: 1000 earned for 3 units gives 333. With no
    // units sold the answer is 0, which also avoids a division by zero.
    return total < 1 || units == 0 ? 0 : total / units;
}

uint32_t cGameStats::GetAveragePurchasePrice() const {
    const uint32_t total = Read32(stats::kTradeSpending);
    const uint16_t units = Read16(stats::kTradeUnitsBought);
    return total < 1 || units == 0 ? 0 : total / units;
}

// ---------------------------------------------------------------------------
// Shooting and fighting

void cGameStats::AddShotFired() { Add32(stats::kShotsFired, 1); }
void cGameStats::AddHit() { Add32(stats::kHits, 1); }
void cGameStats::AddWeaponHit(int32_t weaponType) {
    // Each type has a 2-byte counter, so a type outside the range would land on some other figure;
    // it is ignored instead.
    if (weaponType < 0 || weaponType >= static_cast<int32_t>(stats::kWeaponTypes)) return;
    Add16(stats::kWeaponHits + 2 * static_cast<uint32_t>(weaponType), 1);
}
void cGameStats::AddPedKilled() { Add16(stats::kPedsKilled, 1); }
void cGameStats::AddPedSetOnFire() { Add16(stats::kPedsSetOnFire, 1); }
void cGameStats::AddPoliceKilled() { Add16(stats::kPoliceKilled, 1); }
void cGameStats::AddMarkedPedKilled() { Add16(stats::kMarkedPedsKilled, 1); }
// Damage kinds 11 and 12 share this one counter; hits of other kinds change nothing.
void cGameStats::AddPedHitWithDamageKind(int32_t kind) {
    if (kind == kDamageKindA || kind == kDamageKindB) Add16(stats::kSpecialDamageHits, 1);
}
// Categories 0 and 1 are counted together and 2 separately. Takedowns of a higher category are not
// counted, and so do not reach the rating either.
void cGameStats::AddVehicleTakedown(uint16_t category) {
    if (category <= 1) {
        Add16(stats::kTakedownsCars, 1);
    } else if (category == 2) {
        Add16(stats::kTakedownsCategory2, 1);
    }
}
void cGameStats::AddExplosion() { RaiseWideField(kExplosions); }
void cGameStats::AddWeaponAcquired() { RaiseWideField(kWeaponsAcquired); }
void cGameStats::AddDamageKind14KillOrEscape() { RaiseField(stats::kMissionCounters, kKind14Kills); }

uint32_t cGameStats::GetAccuracy() const {
    const uint32_t shots = Read32(stats::kShotsFired);
    if (shots == 0) return 0;
    // Percent in 4.12, multiplied in 64 bits because the product outgrows 32 bits at around ten
    // thousand hits. 3 hits from 4 shots give 3 * 409600 / 4 = 307200, which is 75.0.
    const uint64_t accuracy = uint64_t{Read32(stats::kHits)} * kFullAccuracy / shots;
    // Hits and shots are counted independently, so hits can outnumber shots; the result is held at
    // 100 percent.
    return static_cast<uint32_t>(std::min<uint64_t>(accuracy, kFullAccuracy));
}

// Returns the text id of the weapon type with the most hits. Only a strictly higher count replaces
// the best so far, so a tie goes to the lower type, and with no hits at all the answer is type 0.
uint32_t cGameStats::GetFavouriteWeapon() const {
    uint32_t best = 0;
    for (uint32_t type = 1; type < stats::kWeaponTypes; ++type) {
        if (Read16(stats::kWeaponHits + 2 * type) > Read16(stats::kWeaponHits + 2 * best)) best = type;
    }
    return static_cast<uint32_t>(GetWeaponInfo(static_cast<int32_t>(best)).textId);
}

// ---------------------------------------------------------------------------
// The player and vehicles

void cGameStats::AddVehicleEvent() { Add16(stats::kVehicleEvents, 1); }
void cGameStats::AddVehicleBrokenInto() { Add16(stats::kVehiclesBrokenInto, 1); }
void cGameStats::RecordBikeStateBest(uint32_t seconds) { Max32(stats::kBikeStateBest, seconds); }

void cGameStats::RecordStuntBest(uint32_t n, uint32_t value) {
    if (n >= stats::kStuntBests) return;
    const sStuntBest& best = kStuntBests[n];
    const uint64_t word = Read32(best.offset);
    // Without the cap, Set would cut off the high bits: 5000 in a 12-bit field would be stored as
    // 904 and not as 4095.
    const uint64_t capped = std::min<uint64_t>(value, best.field.Max());
    // The write happens only for a better value, and Set starts from the word just read, so the
    // other fields in it survive.
    if (capped > best.field.Get(word)) Write32(best.offset, static_cast<uint32_t>(best.field.Set(word, capped)));
}

uint32_t cGameStats::StuntBest(uint32_t n) const {
    if (n >= stats::kStuntBests) return 0;
    return GetField(kStuntBests[n].offset, kStuntBests[n].field);
}

// ---------------------------------------------------------------------------
// Events of the game

void cGameStats::AddBusted() { RaiseField(stats::kBustedWasted, kBusted); }
void cGameStats::AddWasted() { RaiseField(stats::kBustedWasted, kWasted); }
// Failures of kinds 1 and 5 are left out of the count.
void cGameStats::AddMissionFailed(int32_t failKind) {
    if (failKind == kUncountedFailKindA || failKind == kUncountedFailKindB) return;
    RaiseField(stats::kMissionCounters, kMissionsFailed);
}
void cGameStats::AddMissionPassed() { RaiseField(stats::kMissionCounters, kMissionsPassed); }
void cGameStats::AddMissionStarted() { RaiseWideField(kMissionsStarted); }
void cGameStats::AddDayPassed() { RaiseField(stats::kDayCounters, kDaysPassed); }
void cGameStats::AddCheatUsed() { RaiseField(stats::kDayCounters, kCheatsUsed); }
void cGameStats::AddTruckRobbed() { RaiseField(stats::kDayCounters, kTrucksRobbed); }
void cGameStats::AddSaveMade() { RaiseField(stats::kSaveCounters, kSavesMade); }
void cGameStats::AddBoxSlashed() { RaiseField(stats::kSaveCounters, kBoxesSlashed); }
void cGameStats::AddLuckyLion() { Add16(stats::kLuckyLions, 1); }

uint32_t cGameStats::TimesBusted() const { return GetField(stats::kBustedWasted, kBusted); }
uint32_t cGameStats::TimesWasted() const { return GetField(stats::kBustedWasted, kWasted); }
uint32_t cGameStats::MissionsFailed() const { return GetField(stats::kMissionCounters, kMissionsFailed); }
uint32_t cGameStats::DamageKind14KillsOrEscapes() const {
    return GetField(stats::kMissionCounters, kKind14Kills);
}
uint32_t cGameStats::MissionsPassed() const { return GetField(stats::kMissionCounters, kMissionsPassed); }
uint32_t cGameStats::MissionsStarted() const { return GetWideField(kMissionsStarted); }
uint32_t cGameStats::DaysPassed() const { return GetField(stats::kDayCounters, kDaysPassed); }
uint32_t cGameStats::CheatsUsed() const { return GetField(stats::kDayCounters, kCheatsUsed); }
uint32_t cGameStats::TrucksRobbed() const { return GetField(stats::kDayCounters, kTrucksRobbed); }
uint32_t cGameStats::SavesMade() const { return GetField(stats::kSaveCounters, kSavesMade); }
uint32_t cGameStats::BoxesSlashed() const { return GetField(stats::kSaveCounters, kBoxesSlashed); }
uint32_t cGameStats::ExplosionsCaused() const { return GetWideField(kExplosions); }
uint32_t cGameStats::WeaponsAcquired() const { return GetWideField(kWeaponsAcquired); }
uint32_t cGameStats::TradeDeals() const { return GetWideField(kTradeDeals); }
uint16_t cGameStats::LuckyLions() const { return Read16(stats::kLuckyLions); }

// ---------------------------------------------------------------------------
// Radio

void cGameStats::AddRadioTime(uint32_t station, uint16_t amount) {
    if (station >= stats::kRadioStations) return;
    const uint32_t offset = stats::kRadioTimes + 2 * station;
    // The 16-bit counter would overflow, so every station is halved first, which keeps their
    // proportions to each other. With 60000 stored and 10000 to add, this station drops to 30000
    // and ends at 40000.
    if (uint32_t{Read16(offset)} + amount > UINT16_MAX) {
        for (uint32_t i = 0; i < stats::kRadioStations; ++i) {
            Write16(stats::kRadioTimes + 2 * i, static_cast<uint16_t>(RadioTime(i) / 2));
        }
    }
    Add16(offset, amount);
}

// Overwrites the counter without the halving done in AddRadioTime; the other stations are
// untouched and an unknown station is ignored.
void cGameStats::SetRadioTime(uint32_t station, uint16_t value) {
    if (station < stats::kRadioStations) Write16(stats::kRadioTimes + 2 * station, value);
}

uint16_t cGameStats::RadioTime(uint32_t station) const {
    return station < stats::kRadioStations ? Read16(stats::kRadioTimes + 2 * station) : 0;
}

// Ties go to the lower index, so when nothing was played the result is the first station's entry,
// 224.
uint16_t cGameStats::GetMostPlayedStation() const {
    uint32_t best = 0;
    for (uint32_t i = 1; i < stats::kRadioStations; ++i) {
        if (RadioTime(i) > RadioTime(best)) best = i;
    }
    return kStationNames[best];
}

uint16_t cGameStats::GetLeastPlayedStation() const {
    const auto time = [this](uint32_t i) {
        // Index 0 is the station capped at 256. If it stands at 5000 and all the others at 300, it
        // still comes out as least played. The cap affects this comparison only; the stored time
        // stays.
        return i == 0 ? std::min(RadioTime(0), kLeastPlayedStationOneCap) : RadioTime(i);
    };
    uint32_t least = 0;
    for (uint32_t i = 1; i < stats::kRadioStations; ++i) {
        if (time(i) < time(least)) least = i;
    }
    return kStationNames[least];
}

// ---------------------------------------------------------------------------
// Rating

int32_t cGameStats::ComputeRating() {
    const uint32_t shots = Read32(stats::kShotsFired);
    const uint32_t accuracy = shots == 0 ? 0 : Read32(stats::kHits) / shots;
    // Summed in 64 bits so that large counts cannot overflow before the clamp. With 10 peds
    // killed, 2 car takedowns, one wasted, one busted and nothing else, the rating is 10 + 60 - 3
    // - 3 = 64, which gives title 1492.
    int64_t rating = Read16(stats::kPedsKilled);
    rating += 30 * (int64_t{Read16(stats::kTakedownsCars)} + Read16(stats::kTakedownsCategory2));
    rating += static_cast<int32_t>(Read32(stats::kTradeProfit));
    if (shots > 100) rating += 500 * int64_t{accuracy};
    rating -= 3 * int64_t{TimesWasted()};
    rating -= 3 * int64_t{TimesBusted()};
    const uint32_t cheats = CheatsUsed();
    rating -= 1000 * int64_t{cheats};
    // Without cheats the rating cannot go below 0, however often the player was wasted or busted
    // or lost money in trade.
    rating = std::clamp<int64_t>(rating, cheats != 0 ? kRatingMinWithCheats : 0, kRatingMax);
    const auto r = static_cast<int32_t>(rating);
    // Stored before the title is chosen, since each branch below returns.
    Write32(stats::kRating, static_cast<uint32_t>(r));

    // The tables are tried from lowest to highest, and the order matters: any negative rating
    // would also match the first row of the low titles.
    if (const sTitle* title = FindTitle(kNegativeTitles, r)) return title->textId;
    if (const sTitle* title = FindTitle(kLowTitles, r)) return title->textId;
    // A rating that gets here is at least 1150, because the low titles cover everything beneath.
    if (r < kArrestBandEnd) return TimesBusted() != 0 ? kArrestedTitle : kNotArrestedTitle;
    if (const sTitle* title = FindTitle(kHighTitles, r)) return title->textId;
    // Reached from 500000 up. A story completion time of 0 means the story is not finished.
    return StoryCompletionTime() != 0 ? kTopTitleStoryDone : kTopTitle;
}

// The result of the last ComputeRating; events since then do not show until it runs again.
int32_t cGameStats::Rating() const { return static_cast<int32_t>(Read32(stats::kRating)); }

cGameStats& GameStats() { return gGameStats; }
