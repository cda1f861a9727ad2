#pragma once
// The game's statistics. Every counter lives in the stats section of the
// save record, so it is saved and loaded with the game; the object itself
// only holds a little state of the running program. Counters wrap at their
// width unless a cap is given.

#include <cstdint>
#include <span>

class cVehicle;
struct sFixedVector;

// Offsets inside the stats section.
namespace stats {

constexpr uint32_t kRating = 0;
constexpr uint32_t kPlayTime = 4;
constexpr uint32_t kCompletionTime = 8;
constexpr uint32_t kStoryCompletionTime = 12;
constexpr uint32_t kHeat = 16;
constexpr uint32_t kDistances = 20;  // 5 x uint32
constexpr uint32_t kWeaponShopSpending = 40;
constexpr uint32_t kScriptCash = 44;
constexpr uint32_t kSafehouseSpending = 48;
constexpr uint32_t kStreetRaceWinnings = 52;
constexpr uint32_t kFeesFirstKind = 56;
constexpr uint32_t kFeesSecondKind = 60;
constexpr uint32_t kOddJobEarnings = 64;
constexpr uint32_t kTaxiFares = 68;
constexpr uint32_t kCashPickedUp = 72;
constexpr uint32_t kTradeIncome = 76;
constexpr uint32_t kTradeSpending = 80;
constexpr uint32_t kShotsFired = 84;
constexpr uint32_t kHits = 88;
constexpr uint32_t kBikeStateBest = 92;
constexpr uint32_t kTradeProfit = 96;
constexpr uint32_t kScratchCardWinnings = 100;
constexpr uint32_t kMiniGameWinnings = 104;
constexpr uint32_t kLuckyLions = 108;
constexpr uint32_t kPedsKilled = 112;
constexpr uint32_t kPedsSetOnFire = 114;
constexpr uint32_t kVehicleEvents = 116;
constexpr uint32_t kVehiclesBrokenInto = 118;
constexpr uint32_t kStarsGained = 120;
constexpr uint32_t kStarsLost = 122;
constexpr uint32_t kPoliceKilled = 124;
constexpr uint32_t kLongestTimeWanted = 126;
constexpr uint32_t kLongestSixStarTime = 128;
constexpr uint32_t kTradeUnitsSold = 130;
constexpr uint32_t kTradeUnitsBought = 132;
constexpr uint32_t kTakedownsCars = 134;
constexpr uint32_t kTakedownsCategory2 = 136;
constexpr uint32_t kSpecialDamageHits = 138;
constexpr uint32_t kMarkedPedsKilled = 140;
constexpr uint32_t kWeaponHits = 142;  // 24 x uint16
constexpr uint32_t kBustedWasted = 190;
constexpr uint32_t kMissionCounters = 194;
constexpr uint32_t kDayCounters = 198;
constexpr uint32_t kSaveCounters = 202;
constexpr uint32_t kStuntBestsA = 206;
constexpr uint32_t kStuntBestsB = 210;
constexpr uint32_t kWideCounters = 214;  // 7 bytes, 56 bits
// The record has no word of its own for what was spent on scratch cards:
// it takes the three spare bytes after the wide counters, a 24-bit
// little-endian sum that stops at its top rather than wrap back below
// the scratch card's 1000-dollar mark.
constexpr uint32_t kScratchCardSpend = 221;  // 3 bytes
constexpr uint32_t kScratchCardSpendMax = 0xFFFFFF;
constexpr uint32_t kConfiscatedGoods = 224;
constexpr uint32_t kRadioTimes = 228;  // 12 x uint16
constexpr uint32_t kTradeHistory = 252;
constexpr uint32_t kTradeHistorySize = 420;

constexpr uint32_t kWeaponTypes = 24;
constexpr uint32_t kRadioStations = 12;
constexpr uint32_t kStuntBests = 7;

}  // namespace stats

class cGameStats {
public:
    // Heat stops growing once it passed this.
    static constexpr uint32_t kHeatLimit = 249;
    static constexpr int32_t kRatingMax = 10000000;
    static constexpr int32_t kRatingMinWithCheats = -6500;
    // Ways of travel of the distance counters.
    enum eDistance : uint32_t { kOnFoot, kOnFootMoving, kCategory0, kCategory1, kCategory2 };

    // Program start: run time and peak 0, tracking on.
    void Init();

    // Time.
    // Play time and run time grow by the seconds, and so do player 0's
    // wanted timers while it is wanted.
    void AddPlayTime(uint32_t seconds);
    uint32_t RunTime() const { return mRunTime; }
    uint32_t PlayTime() const;
    uint32_t CompletionTime() const;
    void SetCompletionTime(uint32_t seconds);
    uint32_t StoryCompletionTime() const;
    void SetStoryCompletionTime(uint32_t seconds);

    // Wanted levels and heat.
    // Counted only while tracking is on; plays the change sound for each
    // change counted.
    void OnWantedLevelChanged(int32_t newLevel, int32_t oldLevel);
    // Once per game hour.
    void AccumulateHeat();
    uint32_t Heat() const;
    uint32_t PeakWantedLevel() const { return mPeakWantedLevel; }
    void SetWantedTracking(bool on) { mWantedTracking = on ? 1 : 0; }
    uint16_t StarsGained() const;
    uint16_t StarsLost() const;
    // Bests of the player's wanted timers, in seconds.
    void RecordTimeWanted(uint16_t seconds);
    void RecordSixStarTime(uint16_t seconds);

    // Distances: one frame's movement (4.12) of the local player, on foot
    // (vehicle null) or in a vehicle.
    void AddDistance(const sFixedVector& movement, const cVehicle* vehicle, bool movementFlag);
    uint32_t Distance(eDistance way) const;
    uint32_t TotalDistance() const;

    // Money.
    void AddWeaponShopSpending(uint32_t amount);
    void AddScriptCash(uint32_t amount);
    void AddSafehouseSpending(uint32_t amount);
    void AddStreetRaceWinnings(uint32_t amount);
    // One fee each, capped at 100 and 200.
    void AddFeeFirstKind(uint32_t amount);
    void AddFeeSecondKind(uint32_t amount);
    void AddOddJobEarnings(uint32_t amount);
    void AddTaxiFare(uint32_t amount);
    void AddCashPickedUp(uint32_t amount);
    void AddScratchCardWinnings(uint32_t amount);
    void AddScratchCardSpend(uint32_t amount);
    uint32_t ScratchCardSpend() const;
    void AddMiniGameWinnings(uint32_t amount);
    void AddConfiscatedGoods(uint32_t value);

    // Trade.
    void AddTradeIncome(uint32_t amount);
    void AddTradeSpending(uint32_t amount);
    void AddTradeProfit(int32_t amount);
    void AddTradeUnitsSold(uint16_t units);
    void AddTradeUnitsBought(uint16_t units);
    void AddTradeDeal();
    std::span<uint8_t, stats::kTradeHistorySize> TradeHistory();
    uint32_t GetAverageSalePrice() const;
    uint32_t GetAveragePurchasePrice() const;

    // Shooting and fighting.
    void AddShotFired();
    void AddHit();
    // Types 0-23; others are not counted.
    void AddWeaponHit(int32_t weaponType);
    void AddPedKilled();
    void AddPedSetOnFire();
    void AddPoliceKilled();
    void AddMarkedPedKilled();
    // Counts damage kinds 11 and 12 only.
    void AddPedHitWithDamageKind(int32_t kind);
    // Categories 0 and 1 share a counter, 2 has its own; others count nothing.
    void AddVehicleTakedown(uint16_t category);
    void AddExplosion();
    void AddWeaponAcquired();
    void AddDamageKind14KillOrEscape();

    // The player and vehicles.
    void AddVehicleEvent();
    void AddVehicleBrokenInto();
    void RecordBikeStateBest(uint32_t seconds);
    // Best n 0-6, each capped at its field: 0 the 12-bit best of the saves
    // word, 1-3 the fields of the first stunt word, 4-6 of the second (6 is
    // the longest run of quarter turns).
    void RecordStuntBest(uint32_t n, uint32_t value);
    uint32_t StuntBest(uint32_t n) const;

    // Events of the game.
    void AddBusted();
    void AddWasted();
    // Fail kinds 1 and 5 are not counted.
    void AddMissionFailed(int32_t failKind);
    void AddMissionPassed();
    void AddMissionStarted();
    void AddDayPassed();
    void AddCheatUsed();
    void AddTruckRobbed();
    void AddSaveMade();
    void AddBoxSlashed();
    void AddLuckyLion();

    uint32_t TimesBusted() const;
    uint32_t TimesWasted() const;
    uint32_t MissionsFailed() const;
    uint32_t DamageKind14KillsOrEscapes() const;
    uint32_t MissionsPassed() const;
    uint32_t MissionsStarted() const;
    uint32_t DaysPassed() const;
    uint32_t CheatsUsed() const;
    uint32_t TrucksRobbed() const;
    uint32_t SavesMade() const;
    uint32_t BoxesSlashed() const;
    uint32_t ExplosionsCaused() const;
    uint32_t WeaponsAcquired() const;
    uint32_t TradeDeals() const;
    uint16_t LuckyLions() const;

    // Radio, stations 0-11 (station 1 to 12); others are ignored.
    void AddRadioTime(uint32_t station, uint16_t amount);
    void SetRadioTime(uint32_t station, uint16_t value);
    uint16_t RadioTime(uint32_t station) const;

    // Derived values for the statistics screens.
    // Recomputes and stores the rating; returns its title text id.
    int32_t ComputeRating();
    int32_t Rating() const;
    int32_t GetHeatTitle() const;
    // 4.12 percent, at most 100.
    uint32_t GetAccuracy() const;
    // Name text id of the weapon type with the most hits.
    uint32_t GetFavouriteWeapon() const;
    // Station name text ids.
    uint16_t GetMostPlayedStation() const;
    uint16_t GetLeastPlayedStation() const;

private:
    uint32_t Read32(uint32_t offset) const;
    void Write32(uint32_t offset, uint32_t value);
    uint16_t Read16(uint32_t offset) const;
    void Write16(uint32_t offset, uint16_t value);
    void Add32(uint32_t offset, uint32_t amount) { Write32(offset, Read32(offset) + amount); }
    void Add16(uint32_t offset, uint16_t amount) {
        Write16(offset, static_cast<uint16_t>(Read16(offset) + amount));
    }
    void Max32(uint32_t offset, uint32_t value);
    void Max16(uint32_t offset, uint16_t value);

    uint32_t mRunTime = 0;
    uint32_t mPeakWantedLevel = 0;
    uint8_t mWantedTracking = 1;
};

// The one statistics object.
cGameStats& GameStats();
