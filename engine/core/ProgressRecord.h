#pragma once
// The progress record: the script section of the save record, with what
// scripts, the mission flow and the PDA screens remember across saves. It
// owns no memory; every operation addresses the one live record.

#include <cstdint>

// Offsets inside the script section and the capacities of its lists.
namespace progress {

constexpr uint32_t kMissionStatus = 0;  // 2 bits per mission record
constexpr uint32_t kSlotFiveBit = 28;
constexpr uint32_t kProgressFlags = 44;
constexpr uint32_t kSafehouseBits = 52;
// The safehouses the record keeps a bit for, the city's every one.
constexpr uint32_t kSafehouseCount = 21;
constexpr uint32_t kPackageBits = 56;
constexpr uint32_t kTargetBits = 72;
constexpr uint32_t kActivityLevels = 76;
constexpr uint32_t kEmails = 104;
constexpr uint32_t kEmailSize = 8;
constexpr uint32_t kMaxEmails = 78;
constexpr uint32_t kQueuedEmails = 728;
constexpr uint32_t kQueuedEmailSize = 10;
constexpr uint32_t kMaxQueuedEmails = 3;
constexpr uint32_t kShopEntries = 758;
constexpr uint32_t kShopEntrySize = 4;
constexpr uint32_t kMaxShopEntries = 28;
constexpr uint32_t kMapEntries = 870;
constexpr uint32_t kMaxMapEntries = 20;
constexpr uint32_t kDealerTips = 950;
constexpr uint32_t kDealerTipSize = 12;
constexpr uint32_t kMaxDealerTips = 3;
constexpr uint32_t kShopItemValues = 986;
constexpr uint32_t kMissionTexts = 1008;  // 3 uint16 per mission record
constexpr uint32_t kMissionRecords = 99;
constexpr uint32_t kTimeTrialsA = 1602;
constexpr uint32_t kTimeTrialsB = 1642;
constexpr uint32_t kRampageResults = 1682;
constexpr uint32_t kTurretRampageResults = 1742;
constexpr uint32_t kSingleValues = 1752;  // uint16 N at 1752 + 2N
constexpr uint32_t kLastMissionStarted = 1800;
constexpr uint32_t kLastMissionPassed = 1802;
constexpr uint32_t kMissionBytes = 1808;
constexpr uint32_t kSlotFirst = 1907;
constexpr uint32_t kSlotSecond = 1928;
constexpr uint32_t kEmailCount = 1949;
constexpr uint32_t kQueuedEmailCount = 1950;
constexpr uint32_t kShopEntryCount = 1951;
constexpr uint32_t kShopValue = 1952;
constexpr uint32_t kCurrentSafehouse = 1953;
constexpr uint32_t kMapEntryCount = 1954;
constexpr uint32_t kDealerTipCount = 1955;
constexpr uint32_t kShopDiscount = 1956;
constexpr uint32_t kRandomCharResults = 1957;  // 8 bytes, 0x80 = not met
constexpr uint32_t kTradeFlags = 1966;         // 8 bytes
constexpr uint32_t kSlotFifth = 1974;
constexpr uint32_t kSlotFourth = 1995;
constexpr uint32_t kDealerNetwork = 2016;
constexpr uint32_t kDealerSites = 2022;  // 81 bytes
constexpr uint32_t kSavedTradeListA = 2230;
constexpr uint32_t kSavedTradeListB = 2266;
constexpr uint32_t kSavedTradeEntries = 6;  // per list, 6 bytes each
constexpr uint32_t kPendingEmailEvent = 2354;
constexpr uint32_t kPendingEmailCountdown = 2356;

constexpr uint32_t kSlotRecords = 21;
constexpr uint32_t kRandomCharacters = 8;
constexpr uint32_t kDealerSiteCount = 81;

}  // namespace progress

struct sFixedVector;
struct sSaveGame;

// An e-mail entry as stored: three e-mail-table text ids (sender, subject -
// the id scripts find a mail by - and body), a value and the flag byte.
struct sEmail {
    uint16_t first;
    uint16_t second;
    uint16_t third;
    uint8_t value;
    uint8_t flags;
};

// A mail waiting to be delivered; delay in game minutes.
struct sQueuedEmail {
    uint16_t first;
    uint16_t second;
    uint16_t third;
    uint8_t value;
    uint8_t flags;
    uint8_t delay;
};

// One time-trial course as the record keeps it: whether it is open and its
// best lap and best total in frames (0: none yet).
struct sTimeTrialCourse {
    uint8_t unlocked;
    uint16_t bestLap;
    uint16_t bestTotal;
};

// A weapon-shop entry; the weapon type and the state share the stored byte.
struct sShopEntry {
    uint16_t price;
    uint8_t weaponType;  // 0-63
    uint8_t state;       // 0-3
    uint8_t extra;
};

// A dealer tip as stored.
struct sDealerTip {
    uint16_t goodsNameId;
    uint16_t value;
    uint8_t active;
    uint8_t byteA;
    uint8_t byteB;
    uint8_t mails;
    uint16_t price;
    uint8_t byte10;
    uint8_t dealerSite;
};

// The five values of a slot record. The slots are the vehicle-storage
// slots: garage index (255 = empty), vehicle model (127 = none), colour,
// facing-in and proof.
struct sSlotRecord {
    uint8_t first;
    uint8_t second;
    uint8_t fiveBit;
    uint8_t fourth;
    uint8_t fifth;
};

// E-mail flag bits.
constexpr uint8_t kEmailUnread = 1;
constexpr uint8_t kEmailFlagB = 2;
constexpr uint8_t kEmailFlagA = 4;
constexpr uint8_t kEmailFlagC = 16;

constexpr uint8_t kMissionPassed = 3;
constexpr uint8_t kRandomCharNotMet = 0x80;
constexpr uint32_t kCompletionPoints = 1465;
constexpr uint32_t kFullCompletion = 409600;  // 100 percent, 4.12
constexpr int32_t kFinalStoryMission = 991;

// Accessors over the script section of the live record. Indexes are the
// callers' to keep inside the capacities; the lists that grow refuse to
// grow past them. The fields the screens read by indexes that come from save
// data are checked: an index outside them reads as 0 and writes nothing.
class cProgressRecord {
public:
    cProgressRecord() = delete;

    // Mission records 0-98.
    // States of mission records 0-111; another reads 0 and is not written.
    static void SetMissionStatus(uint32_t n, uint8_t status);
    static uint8_t GetMissionStatus(uint32_t n);
    static bool IsMissionPassed(uint32_t n);
    static void SetMissionByte(uint32_t n, uint8_t value);
    static uint8_t GetMissionByte(uint32_t n);
    // k 0-2: the record's three main-table text ids.
    static void SetMissionText(uint32_t n, uint32_t k, uint16_t textId);
    static uint16_t GetMissionText(uint32_t n, uint32_t k);

    // Slot records 0-20; another slot reads as all 0 and is not written.
    static void SetSlotRecord(uint32_t n, uint8_t first, uint8_t second, uint8_t fiveBit,
                              uint8_t fourth, uint8_t fifth);
    static sSlotRecord GetSlotRecord(uint32_t n);

    static void SetSafehouseBit(uint32_t n, bool on);
    static bool GetSafehouseBit(uint32_t n);
    static uint32_t CountSafehouseBits();
    // Hidden packages 0-99 and targets 0-29; another bit reads as clear and
    // is not written.
    static void SetPackageBit(uint32_t n, bool on);
    static bool GetPackageBit(uint32_t n);
    static uint32_t CountPackageBits();
    static void SetTargetBit(uint32_t n, bool on);
    static bool GetTargetBit(uint32_t n);
    static uint32_t CountTargetBits();

    // Levels 0-3 of entries 0-111; a level is only ever raised, and another
    // entry is not written.
    static void RaiseActivityLevel(uint32_t n, uint8_t level);
    // Entry 96 + n has a level.
    static bool HasUnlockLevel(uint32_t n);
    // Activities 0-84 at exactly this level.
    static uint32_t CountActivitiesAtLevel(uint8_t level);

    // E-mail. AddEmail returns false when the mailbox is full. A mail past
    // the count reads as all 0 and its flags are not written.
    static bool AddEmail(uint16_t first, uint16_t second, uint16_t third, uint8_t value, bool flagA,
                         bool flagB, bool flagC);
    // The mail as a script sends it: copies of it (the same three ids and
    // value) already in the mailbox go first, so that a mission launched
    // again waits on its new, unread mail and not on the copy read the
    // last time. False when the mailbox is full.
    static bool DeliverEmail(uint16_t first, uint16_t second, uint16_t third, uint8_t value, bool flagA,
                             bool flagB, bool flagC);
    static bool RemoveEmailByIds(uint16_t first, uint16_t second, uint16_t third);
    static void RemoveEmailAt(uint32_t n);
    static sEmail GetEmail(uint32_t n);
    static void SetEmailFlags(uint32_t n, uint8_t flags);
    static uint32_t GetEmailCount();
    // The first entry with this second id, or -1.
    static int32_t FindEmail(uint16_t second);

    // A fourth mail first delivers the queued one with the smallest delay.
    static void QueueEmail(uint8_t delay, uint16_t first, uint16_t second, uint16_t third,
                           uint8_t value, bool flagA, bool flagB, bool flagC);
    static void RemoveQueuedEmailAt(uint32_t n);
    static sQueuedEmail GetQueuedEmail(uint32_t n);
    // The first queued mail with these three ids, or -1.
    static int32_t FindQueuedEmail(uint16_t first, uint16_t second, uint16_t third);
    static void SetQueuedEmailDelay(uint32_t n, uint8_t delay);
    static uint32_t GetQueuedEmailCount();

    // Weapon shop.
    static sShopEntry GetShopEntry(uint32_t n);
    static void SetShopEntry(uint32_t n, const sShopEntry& entry);
    static uint32_t GetShopEntryCount();
    static void SetShopEntryCount(uint8_t count);
    // State of the first listed entry of the type; 0 when none.
    static uint8_t GetShopState(uint8_t weaponType);
    // Price of the first of all 28 entries of the type; 0 when none.
    static uint32_t GetShopPrice(uint8_t weaponType, bool discounted);
    static uint8_t GetShopDiscount();
    static void SetShopDiscount(uint8_t percent);
    static uint8_t GetShopValue();
    static void SetShopValue(uint8_t value);
    static uint16_t GetShopItemValue(uint32_t n);  // n 0-10
    static void SetShopItemValue(uint32_t n, uint16_t value);

    // Saved map entries (the map's user markers: the kind is the marker's
    // colour); false and nothing stored when the list is full. An entry past
    // the count reads as 0.
    static bool AddMapEntry(uint8_t kind, const sFixedVector& position);
    static void RemoveMapEntryAt(uint32_t n);
    static uint32_t GetMapEntry(uint32_t n);
    // An entry past the count is not written.
    static void SetMapEntry(uint32_t n, uint32_t entry);
    static uint32_t GetMapEntryCount();

    // Dealer tips. AddDealerTip returns false when three are held. A tip past
    // the count reads as all 0 and is not written.
    static bool AddDealerTip(uint16_t first, uint16_t second, uint8_t byteA, uint8_t byteB,
                             uint8_t mails);
    static void RemoveDealerTipAt(uint32_t n, bool withMail);
    static bool RemoveDealerTipEmail(uint32_t n);
    static sDealerTip GetDealerTip(uint32_t n);
    // The dealer network fills in price, byte +10 and site after adding.
    static void SetDealerTip(uint32_t n, const sDealerTip& tip);
    static void ClearDealerTips();

    // Entries 0-7; a character not met reads as 0.
    static void SetRandomCharResult(uint32_t n, uint8_t value);
    static uint8_t GetRandomCharResult(uint32_t n);
    static uint32_t CountRandomCharactersMet();

    // Flags 0-7.
    static void SetTradeFlag(uint32_t n, uint8_t value);
    static uint8_t GetTradeFlag(uint32_t n);

    // Dealer network: six values and 81 sites (non-zero once the player
    // knows the site's dealer; another site reads as 0 and is not written).
    static uint8_t GetDealerNetworkValue(uint32_t n);
    static void SetDealerNetworkValue(uint32_t n, uint8_t value);
    static uint32_t SumDealerNetwork();
    static uint8_t GetDealerSite(uint32_t n);
    static void SetDealerSite(uint32_t n, uint8_t value);
    static uint32_t SumDealerSites();

    // Best results.
    static uint16_t GetTimeTrialResultA(uint32_t course, uint32_t k);
    static void SetTimeTrialResultA(uint32_t course, uint32_t k, uint16_t value);
    static uint16_t GetTimeTrialResultB(uint32_t course, uint32_t k);
    static void SetTimeTrialResultB(uint32_t course, uint32_t k, uint16_t value);
    static uint16_t GetRampageResult(uint32_t n);  // 0-29
    static void SetRampageResult(uint32_t n, uint16_t value);
    static uint16_t GetTurretRampageResult(uint32_t n);  // 0-4
    static void SetTurretRampageResult(uint32_t n, uint16_t value);
    // Single value N 0-27: 0-3 awaited mails, 4-10 checkpoint courses,
    // 11-13 package runs, 14-21 street races, 22 known contacts, 23 tank
    // field, 24 last mission started, 25 last mission passed, 26 arcade
    // money, 27 tattoo parlour.
    static uint16_t GetSingleValue(uint32_t n);
    static void SetSingleValue(uint32_t n, uint16_t value);
    // Race ids 76-83; 0 for any other id.
    static uint16_t GetStreetRaceResult(int32_t raceId);
    static uint16_t GetTattooResult();
    // Course 0-4: read back times 100.
    static uint32_t GetShootingRangeScore(uint32_t n);
    static void SetShootingRangeScore(uint32_t n, uint32_t score);

    static uint8_t GetCurrentSafehouse();
    static void SetCurrentSafehouse(uint8_t index);

    // Map states (side activities 0-32, main-script states 0-45, turret
    // sites 0-29, turf 0-8: one per gang, 1 once the player knows it) and the
    // single-byte values of screens and jobs. A state outside its range
    // reads as 0 and is not written. The warehouse state is the flag of the
    // map's extra entry; the map-replay value is 1 once the GPS tutorial is
    // done, set by the map screen and by the replay.
    static uint8_t GetSideActivityState(uint32_t n);
    static void SetSideActivityState(uint32_t n, uint8_t value);
    static uint8_t GetMainScriptMapState(uint32_t n);
    static void SetMainScriptMapState(uint32_t n, uint8_t value);
    static uint8_t GetTurretSiteState(uint32_t n);
    static void SetTurretSiteState(uint32_t n, uint8_t value);
    static uint8_t GetTurfState(uint32_t n);
    static void SetTurfState(uint32_t n, uint8_t value);
    static uint8_t GetWarehouseState();
    static void SetWarehouseState(uint8_t value);
    static uint8_t GetDesktopValue();
    static void SetDesktopValue(uint8_t value);
    static uint8_t GetTradeStatsValue();
    static void SetTradeStatsValue(uint8_t value);
    static uint8_t GetEmailValue();
    static void SetEmailValue(uint8_t value);
    static uint8_t GetWeaponShopValue();
    static void SetWeaponShopValue(uint8_t value);
    static uint8_t GetMapReplayValue();
    // The same byte of another record, such as the one a replay keeps aside.
    static uint8_t GetMapReplayValue(const sSaveGame& record);
    static void SetMapReplayValue(uint8_t value);
    // The map's GPS tutorial finished: the map-replay byte, which the replay
    // also sets for missions that need no GPS tutorial.
    static void SetGpsTutorialDone();
    static uint8_t GetSharedScreenValue();
    static void SetSharedScreenValue(uint8_t value);
    // Job values: vigilante 0-2 (the byte at 2316 is 2), taxi, fire
    // fighter, paramedic 0-2, food delivery 0-1.
    static uint8_t GetVigilanteValue(uint32_t n);
    static void SetVigilanteValue(uint32_t n, uint8_t value);
    static uint8_t GetTaxiValue();
    static void SetTaxiValue(uint8_t value);
    static uint8_t GetFireFighterValue();
    static void SetFireFighterValue(uint8_t value);
    static uint8_t GetParamedicValue(uint32_t n);
    static void SetParamedicValue(uint32_t n, uint8_t value);
    static uint8_t GetFoodDeliveryValue(uint32_t n);
    static void SetFoodDeliveryValue(uint32_t n, uint8_t value);
    // Time-trial bytes: five single ones and course 0-4 value 0-3.
    static uint8_t GetTimeTrialValue(uint32_t n);
    static void SetTimeTrialValue(uint32_t n, uint8_t value);
    static uint8_t GetTimeTrialCourseValue(uint32_t course, uint32_t k);
    static void SetTimeTrialCourseValue(uint32_t course, uint32_t k, uint8_t value);
    // Course 0-3 of time-trial module 0-4: its open byte and its two best
    // times. The setter always stores the open byte but a time only when it
    // is 1 or more, so a run that set no time keeps the best one. Another
    // module or course reads as all 0 and is not written.
    static sTimeTrialCourse GetTimeTrialCourse(uint32_t module, uint32_t course);
    static void SetTimeTrialCourse(uint32_t module, uint32_t course, uint8_t unlocked, uint16_t bestLap,
                                   uint16_t bestTotal);

    // Storing anything but -1 restarts the countdown at 7.
    static int16_t GetPendingEmailEvent();
    static void SetPendingEmailEvent(int16_t value);
    // The mission whose entry cost was paid last is the pending e-mail
    // event: its mail follows once the countdown has run.
    static void SetPaidMission(int32_t missionId) { SetPendingEmailEvent(static_cast<int16_t>(missionId)); }
    // The contacts met, one bit each (bits 1 to 9), kept in single value 22.
    static uint32_t GetContactMask();
    static void SetContactMask(uint32_t mask);
    static uint8_t GetPendingEmailCountdown();
    static void SetPendingEmailCountdown(uint8_t value);

    // Completion, 4.12 percent: of the live record, or of a record read
    // from a slot.
    static uint32_t GetCompletionPercent();
    static uint32_t GetCompletionPercent(const sSaveGame& record);
    // Stores the play time as completion time the first time the record
    // reaches exactly 100 percent.
    static void UpdateCompletion();

    // When the final story mission is passed: the two lucky-lion pickup
    // choices are drawn where missing, and the play time becomes the story
    // completion time unless one is stored.
    static void OnFinalStoryMissionPassed();
    static uint8_t GetLuckyLionChoiceA();
    static uint8_t GetLuckyLionChoiceB();

    // The PDA features a story mission unlocks (0-31), the unlock switches
    // (0-31), the feature-27 precondition byte and progress byte A. Their
    // places in the save record are not fixed yet: they are held beside
    // the record (cleared with it by ResetProgressExtras) and not saved.
    static void EnablePdaFeature(uint32_t n);
    static bool IsPdaFeatureEnabled(uint32_t n);
    static void SetUnlockSwitch(uint32_t n, bool on);
    static bool GetUnlockSwitch(uint32_t n);
    static void SetFeature27Precondition(uint8_t value);
    static uint8_t GetFeature27Precondition();
    // The settings' feature-27 bit.
    static bool IsFeature27SettingSet();
    static void SetFeature27Setting(bool on);
    static void SetProgressByteA(uint8_t value);
    static uint8_t GetProgressByteA();
    static void ResetProgressExtras();
    // The map's tutorial has been finished (the map-replay byte).
    static bool IsMapTutorialDone() { return GetMapReplayValue() != 0; }
    // Level n of the second level table (the unlock levels) is not 0.
    static bool GetSecondLevel(uint32_t n) { return HasUnlockLevel(n); }

    // The statistics section of the live record.
    static uint8_t* GetStatsSection();
};

// Progress flags 0-63; any other number sets nothing and reads as clear.
void SetProgressFlag(uint32_t n, bool value);
bool GetProgressFlag(uint32_t n);
// 2-bit level of entry 0-111; 0 for another entry.
uint8_t GetActivityMedalLevel(uint32_t n);
uint32_t GetDealerTipCount();
// The index of the first saved dealer tip whose site index is the site; -1
// when none is. Tips come from save data: a site index of 81 or more names
// no site and matches nothing, and a site outside 0-80 has no tip.
int32_t FindFirstDealerTip(int32_t site);
