/*
 * Reads and writes the player's progress in place, in the script section of the save record, so a
 * change belongs to the save data at once. Small helpers turn fixed offsets into bytes,
 * little-endian words, packed bits and 2-bit values, and the public methods add the rules of the
 * lists and fields on top. Setters for things that earn completion points finish with
 * UpdateCompletion, which notes the play time when full completion is first reached. A few
 * switches at the end are held in a static struct instead of the save record.
 */
#include "engine/core/ProgressRecord.h"

#include <algorithm>

#include "engine/core/GameStats.h"
#include "engine/core/MapPosition.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/ProgressHelp.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"

namespace {

using namespace progress;

// Fields of the list entries.
constexpr uint32_t kIdFirst = 0;
// The three ids, the value and the flags take bytes 0 to 7 in a mailbox entry and in a queued one
// alike, which lets HasMailIds work on either. A queued mail adds its delay behind them.
constexpr uint32_t kIdSecond = 2;
constexpr uint32_t kIdThird = 4;
constexpr uint32_t kMailValue = 6;
constexpr uint32_t kMailFlags = 7;
constexpr uint32_t kQueuedDelay = 8;
constexpr uint32_t kQueuedUnused = 9;
constexpr uint32_t kShopPrice = 0;
// One byte for two values: the weapon type in the upper six bits and the state in the lower two.
// Type 5 in state 2 is 5 * 4 + 2 = 22, and the type has room for 0 to 63.
constexpr uint32_t kShopTypeState = 2;
constexpr uint32_t kShopExtra = 3;
constexpr uint32_t kTipGoods = 0;
constexpr uint32_t kTipValue = 2;
constexpr uint32_t kTipActive = 4;
constexpr uint32_t kTipByteA = 5;
constexpr uint32_t kTipByteB = 6;
constexpr uint32_t kTipMails = 7;
constexpr uint32_t kTipPrice = 8;
constexpr uint32_t kTipByte10 = 10;
constexpr uint32_t kTipSite = 11;

// Script-section fields the pinned table leaves out.
constexpr uint32_t kSideActivityStates = 2103;
// These fields lie back to back: the 33 side activity bytes from 2103 end where this field starts,
// and its 47 bytes end at 2183, where the turret sites begin. An index past the end would
// therefore change a neighbouring field, which the count checks in ArrayByte and SetArrayByte
// prevent.
constexpr uint32_t kMainScriptMapStates = 2136;
constexpr uint32_t kTurretSiteStates = 2183;
constexpr uint32_t kWarehouseState = 2213;
constexpr uint32_t kDesktopValue = 2224;
constexpr uint32_t kTradeStatsValue = 2225;
constexpr uint32_t kEmailValue = 2226;
constexpr uint32_t kWeaponShopValue = 2227;
constexpr uint32_t kMapReplayValue = 2228;
constexpr uint32_t kTurfStates = 2302;
constexpr uint32_t kSharedScreenValue = 2311;
constexpr uint32_t kVigilanteValues = 2314;
constexpr uint32_t kTaxiValue = 2317;
constexpr uint32_t kFireFighterValue = 2318;
constexpr uint32_t kParamedicValues = 2319;
constexpr uint32_t kFoodDeliveryValues = 2322;
constexpr uint32_t kShootingRangeScores = 2324;
constexpr uint32_t kTimeTrialValues = 2329;
constexpr uint32_t kTimeTrialCourseValues = 2334;

constexpr uint32_t kProgressFlagCount = 64;
constexpr uint32_t kPackageCount = 100;
constexpr uint32_t kTargetCount = 30;
constexpr uint32_t kSideActivityCount = 33;
// The field has room for 47; the map reads 46 of them and nothing the 47th.
constexpr uint32_t kMainScriptMapStateCount = 46;
constexpr uint32_t kTurretSiteCount = 30;
constexpr uint32_t kTurfCount = 9;
constexpr uint32_t kActivityCount = 85;
// Each 2-bit field (mission states; activity, then unlock levels) holds
// entries 0-111.
constexpr uint32_t kPairEntries = 112;
// The unlock levels share the field of the activity levels and take its entries 96 to 111. The
// completion points and CountActivitiesAtLevel look only at entries 0 to 84.
constexpr uint32_t kUnlockLevels = 96;
constexpr uint32_t kTradeFlagCount = 8;
// Race ids 76 to 83 map to single values 14 to 21. The contact mask follows directly in value 22,
// so a ninth race would not fit here.
constexpr uint32_t kStreetRaceFirstId = 76;
constexpr uint32_t kStreetRaceValues = 14;
constexpr uint32_t kStreetRaces = 8;
constexpr uint32_t kTattooValue = 27;
constexpr uint32_t kContactMaskValue = 22;
constexpr uint32_t kShootingRangeUnit = 100;
constexpr uint32_t kTimeTrialValuesPerCourse = 4;
constexpr uint32_t kTimeTrialModules = 5;
// The kind of a saved map entry sits in bits 26 to 29 of its word.
constexpr uint32_t kMapKindShift = 26;
constexpr uint32_t kMapKindMask = 0xF;
// Six 5-bit values take 30 bits of a word, so none is split across two words and the top two bits
// are left over.
constexpr uint8_t kFiveBitMask = 0x1F;
constexpr uint32_t kFiveBitsPerWord = 6;

// Dealer-tip mails are those whose sender is one of these text ids.
constexpr uint16_t kDealerTipSenderFirst = 1015;
constexpr uint16_t kDealerTipSenderLast = 1094;

constexpr uint16_t kTradeFlagHelpText = 1179;
constexpr int16_t kNoEmailEvent = -1;
constexpr uint8_t kEmailEventCountdown = 7;

// Completion points.
constexpr uint32_t kFirstCountedMission = 37;
constexpr uint32_t kMissionPoints = 10;
constexpr uint32_t kActivityPoints = 4;
constexpr uint32_t kCountedDealerSites = 80;
constexpr uint32_t kSafehousePoints = 3;
constexpr uint32_t kTargetPoints = 2;
constexpr uint32_t kTradeFlagPoints = 10;
constexpr uint32_t kRandomCharPoints = 10;

// The lucky-lion pickup choices, as code-section offsets.
constexpr uint32_t kLuckyLionChoiceA = savegame::kLuckyLionA - kSaveCodeOffset;
// The savegame offsets count within the whole save; taking off the section's start turns them into
// indexes for GetSaveCodeData().
constexpr uint32_t kLuckyLionChoiceB = savegame::kLuckyLionB - kSaveCodeOffset;
constexpr uint32_t kLuckyLionDraws = 20;

uint8_t* Script() { return GetSaveScriptData(); }

uint16_t Get16(const uint8_t* section, uint32_t offset) { return ReadLittleEndian16(section + offset); }
// Reads the live record. The overload that takes a section also serves a record handed in by a
// caller, as in CompletionPoints.
uint16_t Get16(uint32_t offset) { return Get16(Script(), offset); }
void Set16(uint32_t offset, uint16_t value) { WriteLittleEndian16(Script() + offset, value); }

// Bit N of an array of little-endian words.
bool GetBit(const uint8_t* section, uint32_t offset, uint32_t n) {
    // Bit 37 is bit 5 of the second word: 37 / 32 = 1 gives byte offset 4, and 37 % 32 = 5. SetBit
    // uses the same layout, so the two must change together.
    return ((ReadLittleEndian32(section + offset + 4 * (n / 32)) >> (n % 32)) & 1) != 0;
}
void SetBit(uint32_t offset, uint32_t n, bool on) {
    uint8_t* word = Script() + offset + 4 * (n / 32);
    const uint32_t bit = 1u << (n % 32);
    const uint32_t value = ReadLittleEndian32(word);
    WriteLittleEndian32(word, on ? value | bit : value & ~bit);
}
uint32_t CountBits(const uint8_t* section, uint32_t offset, uint32_t count) {
    uint32_t set = 0;
    for (uint32_t n = 0; n < count; ++n) set += GetBit(section, offset, n) ? 1 : 0;
    return set;
}

// Entry N of an array of 2-bit values.
uint8_t GetPair(const uint8_t* section, uint32_t offset, uint32_t n) {
    // Sixteen entries fit in a word, so entry 37 is in the word at byte offset 8, shifted by 2 * 5
    // = 10 bits.
    return static_cast<uint8_t>((ReadLittleEndian32(section + offset + 4 * (n / 16)) >> (2 * (n % 16))) & 3);
}
void SetPair(uint32_t offset, uint32_t n, uint8_t value) {
    uint8_t* word = Script() + offset + 4 * (n / 16);
    const uint32_t shift = 2 * (n % 16);
    // The old two bits are cleared first, since OR alone could not lower a value. Masking the new
    // value keeps a number above 3 out of the neighbouring entries.
    WriteLittleEndian32(word, (ReadLittleEndian32(word) & ~(3u << shift)) | (uint32_t{value} & 3) << shift);
}

// A count of a list as stored; a loaded file may hold any byte there.
uint32_t ListCount(const uint8_t* section, uint32_t offset, uint32_t capacity) {
    // Loops and appends index the list by this result, so the limit is what keeps them inside the
    // array.
    return std::min<uint32_t>(section[offset], capacity);
}

uint8_t* EmailAt(uint32_t n) { return Script() + kEmails + n * kEmailSize; }
uint8_t* QueuedAt(uint32_t n) { return Script() + kQueuedEmails + n * kQueuedEmailSize; }
uint8_t* ShopAt(uint32_t n) { return Script() + kShopEntries + n * kShopEntrySize; }
uint8_t* TipAt(uint32_t n) { return Script() + kDealerTips + n * kDealerTipSize; }

uint8_t MailFlags(bool flagA, bool flagB, bool flagC) {
    // A mail starts out unread whatever the caller passes.
    return static_cast<uint8_t>(kEmailUnread | (flagA ? kEmailFlagA : 0) | (flagB ? kEmailFlagB : 0) |
                                (flagC ? kEmailFlagC : 0));
}

// Removes entry n of a list and moves the later entries down.
void RemoveListEntry(uint32_t listOffset, uint32_t entrySize, uint32_t countOffset, uint32_t capacity,
                     uint32_t n) {
    uint8_t* script = Script();
    const uint32_t count = ListCount(script, countOffset, capacity);
    if (n >= count) return;
    // Removing entry 1 of 5 moves entries 2 to 4 down by one and leaves a count of 4; for the last
    // entry the copy is empty. std::copy permits this overlap because the destination starts
    // before the source. The order of the rest is kept, and the slot freed at the end keeps its
    // old bytes.
    uint8_t* entry = script + listOffset + n * entrySize;
    std::copy(entry + entrySize, script + listOffset + count * entrySize, entry);
    script[countOffset] = static_cast<uint8_t>(count - 1);
}

// A mail or queued mail entry with these three ids.
bool HasMailIds(const uint8_t* entry, uint16_t first, uint16_t second, uint16_t third) {
    return ReadLittleEndian16(entry + kIdFirst) == first && ReadLittleEndian16(entry + kIdSecond) == second &&
           ReadLittleEndian16(entry + kIdThird) == third;
}

void RemoveEmail(uint32_t n) {
    // Read before the removal, because afterwards the next mail may occupy the slot. This also
    // means that n must name a stored mail: the index check in RemoveListEntry comes later.
    const bool unread = (EmailAt(n)[kMailFlags] & kEmailUnread) != 0;
    RemoveListEntry(kEmails, kEmailSize, kEmailCount, kMaxEmails, n);
    // Recounted once the mail is gone, so the count no longer holds it.
    if (unread) NewMailNotices().RecountUnreadMail();
}

// Takes the offset as given. Methods that add an index to it without a check of their own leave
// the range to their caller.
uint8_t Byte(uint32_t offset) { return Script()[offset]; }
void SetByte(uint32_t offset, uint8_t value) { Script()[offset] = value; }

// Byte n of a byte array of count entries. Indexes come from save data and
// from callers: one outside the array reads as 0 and writes nothing.
uint8_t ArrayByte(uint32_t offset, uint32_t count, uint32_t n) { return n < count ? Byte(offset + n) : 0; }
void SetArrayByte(uint32_t offset, uint32_t count, uint32_t n, uint8_t value) {
    if (n < count) SetByte(offset + n, value);
}

// Works on the record passed in, not on the live one, so the completion of another save can be
// computed by the same rules. A source of points added here also needs an UpdateCompletion call in
// its setter, or reaching the full total through it would go unnoticed until another setter runs.
uint32_t CompletionPoints(const sSaveGame& record) {
    const uint8_t* script = record.Script();
    uint32_t points = 0;
    // Missions 0 to 36 earn nothing, and beyond them only the passed state counts.
    for (uint32_t n = kFirstCountedMission; n < kMissionRecords; ++n) {
        if (GetPair(script, kMissionStatus, n) == kMissionPassed) points += kMissionPoints;
    }
    points += CountBits(script, kPackageBits, kPackageCount);
    for (uint32_t n = 0; n < kActivityCount; ++n) {
        // Levels 1, 2 and 3 are worth the same four points, so raising a level further adds
        // nothing.
        if (GetPair(script, kActivityLevels, n) != 0) points += kActivityPoints;
    }
    // The site bytes are added as they stand: a site holding 1 is worth one point. The limit here
    // is a fixed 80, while SumDealerSites runs to kDealerSiteCount.
    for (uint32_t n = 0; n < kCountedDealerSites; ++n) points += script[kDealerSites + n];
    points += kSafehousePoints * CountBits(script, kSafehouseBits, kSafehouseCount);
    points += kTargetPoints * CountBits(script, kTargetBits, kTargetCount);
    for (uint32_t n = 0; n < kTradeFlagCount; ++n) {
        if (script[kTradeFlags + n] != 0) points += kTradeFlagPoints;
    }
    for (uint32_t n = 0; n < kRandomCharacters; ++n) {
        // The result is a factor: 1 gives 10 points, 2 gives 20 and 0 none. The not-met mark
        // shares the byte with the results and has to be left out, or it would be multiplied like
        // one.
        const uint8_t result = script[kRandomCharResults + n];
        if (result != kRandomCharNotMet) points += kRandomCharPoints * result;
    }
    points += Get16(record.Stats(), stats::kLuckyLions);
    return points;
}

}  // namespace

// ---------------------------------------------------------------------------
// Missions and slot records

void cProgressRecord::SetMissionStatus(uint32_t n, uint8_t status) {
    if (n >= kPairEntries) return;
    SetPair(kMissionStatus, n, status);
    // Comes after the write because the points are counted from the record itself. The other
    // setters that earn points keep the same order.
    UpdateCompletion();
}
uint8_t cProgressRecord::GetMissionStatus(uint32_t n) {
    return n < kPairEntries ? GetPair(Script(), kMissionStatus, n) : 0;
}
bool cProgressRecord::IsMissionPassed(uint32_t n) { return GetMissionStatus(n) == kMissionPassed; }
void cProgressRecord::SetMissionByte(uint32_t n, uint8_t value) { SetByte(kMissionBytes + n, value); }
uint8_t cProgressRecord::GetMissionByte(uint32_t n) { return Byte(kMissionBytes + n); }
void cProgressRecord::SetMissionText(uint32_t n, uint32_t k, uint16_t textId) {
    // Three 16-bit texts for a mission take 6 bytes, so text 1 of mission 2 is at 6 * 2 + 2 * 1 =
    // 14 bytes into the field.
    Set16(kMissionTexts + 6 * n + 2 * k, textId);
}
uint16_t cProgressRecord::GetMissionText(uint32_t n, uint32_t k) { return Get16(kMissionTexts + 6 * n + 2 * k); }

// A slot record is not stored in one piece: four of its values lie in byte arrays of their own,
// and the third is packed with those of other slots. GetSlotRecord gathers them again by the same
// arithmetic.
void cProgressRecord::SetSlotRecord(uint32_t n, uint8_t first, uint8_t second, uint8_t fiveBit, uint8_t fourth,
                                    uint8_t fifth) {
    if (n >= kSlotRecords) return;
    SetByte(kSlotFirst + n, first);
    SetByte(kSlotSecond + n, second);
    uint8_t* word = Script() + kSlotFiveBit + 4 * (n / kFiveBitsPerWord);
    // Slot 8 is in word 1, shifted by 5 * 2 = 10 bits. A value above 31 loses its upper bits (33
    // is stored as 1), which leaves the other slots in the word intact.
    const uint32_t shift = 5 * (n % kFiveBitsPerWord);
    WriteLittleEndian32(word, (ReadLittleEndian32(word) & ~(uint32_t{kFiveBitMask} << shift)) |
                                  uint32_t{static_cast<uint8_t>(fiveBit & kFiveBitMask)} << shift);
    SetByte(kSlotFourth + n, fourth);
    SetByte(kSlotFifth + n, fifth);
}

sSlotRecord cProgressRecord::GetSlotRecord(uint32_t n) {
    if (n >= kSlotRecords) return {};
    const uint32_t word = ReadLittleEndian32(Script() + kSlotFiveBit + 4 * (n / kFiveBitsPerWord));
    const auto fiveBit = static_cast<uint8_t>((word >> (5 * (n % kFiveBitsPerWord))) & kFiveBitMask);
    return {Byte(kSlotFirst + n), Byte(kSlotSecond + n), fiveBit, Byte(kSlotFourth + n), Byte(kSlotFifth + n)};
}

// ---------------------------------------------------------------------------
// Bits and levels

// A flag number past the two words would write into the safehouse and
// package bits, or past the section: it names no flag.
void SetProgressFlag(uint32_t n, bool value) {
    if (n < kProgressFlagCount) SetBit(kProgressFlags, n, value);
}
bool GetProgressFlag(uint32_t n) { return n < kProgressFlagCount && GetBit(Script(), kProgressFlags, n); }

void cProgressRecord::SetSafehouseBit(uint32_t n, bool on) {
    SetBit(kSafehouseBits, n, on);
    UpdateCompletion();
}
bool cProgressRecord::GetSafehouseBit(uint32_t n) { return GetBit(Script(), kSafehouseBits, n); }
uint32_t cProgressRecord::CountSafehouseBits() { return CountBits(Script(), kSafehouseBits, kSafehouseCount); }

void cProgressRecord::SetPackageBit(uint32_t n, bool on) {
    if (n >= kPackageCount) return;
    SetBit(kPackageBits, n, on);
    UpdateCompletion();
}
bool cProgressRecord::GetPackageBit(uint32_t n) { return n < kPackageCount && GetBit(Script(), kPackageBits, n); }
uint32_t cProgressRecord::CountPackageBits() { return CountBits(Script(), kPackageBits, kPackageCount); }

void cProgressRecord::SetTargetBit(uint32_t n, bool on) {
    if (n >= kTargetCount) return;
    SetBit(kTargetBits, n, on);
    UpdateCompletion();
}
bool cProgressRecord::GetTargetBit(uint32_t n) { return n < kTargetCount && GetBit(Script(), kTargetBits, n); }
uint32_t cProgressRecord::CountTargetBits() { return CountBits(Script(), kTargetBits, kTargetCount); }

void cProgressRecord::RaiseActivityLevel(uint32_t n, uint8_t level) {
    if (n >= kPairEntries) return;
    // The stored level is never lowered here: when 2 comes in for an activity at 3, it stays at 3.
    if (level > GetActivityMedalLevel(n)) SetPair(kActivityLevels, n, level);
    UpdateCompletion();
}
// Scripts pass any activity number (a negative one arrives wrapped): one
// past the field would read the e-mails that follow it, or outside the
// record.
uint8_t GetActivityMedalLevel(uint32_t n) { return n < kPairEntries ? GetPair(Script(), kActivityLevels, n) : 0; }
// Unlock 3 is entry 96 + 3 = 99 of the activity field. Unlock 16 would be entry 112, past the
// field, and reads as not unlocked.
bool cProgressRecord::HasUnlockLevel(uint32_t n) { return GetActivityMedalLevel(kUnlockLevels + n) != 0; }
uint32_t cProgressRecord::CountActivitiesAtLevel(uint8_t level) {
    uint32_t count = 0;
    // Counts exact matches: an activity at level 3 is not part of the count for level 2, and level
    // 0 gives those not raised yet.
    for (uint32_t n = 0; n < kActivityCount; ++n) count += GetActivityMedalLevel(n) == level ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------
// E-mail

bool cProgressRecord::AddEmail(uint16_t first, uint16_t second, uint16_t third, uint8_t value, bool flagA,
                               bool flagB, bool flagC) {
    const uint32_t count = GetEmailCount();
    if (count >= kMaxEmails) {
        Trace("Mailbox full, mail %u not added", second);
        return false;
    }
    // The new mail goes behind the last one, so index order is order of arrival. Neither a notice
    // nor a recount of unread mail happens here; that is left to the caller.
    uint8_t* entry = EmailAt(count);
    WriteLittleEndian16(entry + kIdFirst, first);
    WriteLittleEndian16(entry + kIdSecond, second);
    WriteLittleEndian16(entry + kIdThird, third);
    entry[kMailValue] = value;
    entry[kMailFlags] = MailFlags(flagA, flagB, flagC);
    SetByte(kEmailCount, static_cast<uint8_t>(count + 1));
    return true;
}

bool cProgressRecord::DeliverEmail(uint16_t first, uint16_t second, uint16_t third, uint8_t value, bool flagA,
                                   bool flagB, bool flagC) {
    // Runs from the end because RemoveEmail moves later mails down, and this way the entries still
    // to be visited keep their indexes. Clearing out the same mail first brings it back at the end
    // as unread, and makes room for it even in a full mailbox. The flags are not compared.
    for (uint32_t n = GetEmailCount(); n-- > 0;) {
        const uint8_t* entry = EmailAt(n);
        if (HasMailIds(entry, first, second, third) && entry[kMailValue] == value) RemoveEmail(n);
    }
    return AddEmail(first, second, third, value, flagA, flagB, flagC);
}

bool cProgressRecord::RemoveEmailByIds(uint16_t first, uint16_t second, uint16_t third) {
    const uint32_t count = GetEmailCount();
    for (uint32_t n = 0; n < count; ++n) {
        // The value byte is not compared, unlike in DeliverEmail. The search stops at the first
        // match, which is the oldest, as the count taken above no longer holds after the removal.
        if (HasMailIds(EmailAt(n), first, second, third)) {
            RemoveEmail(n);
            return true;
        }
    }
    return false;
}

// Only takes the entry out; the unread mail is not recounted as in RemoveEmail.
void cProgressRecord::RemoveEmailAt(uint32_t n) { RemoveListEntry(kEmails, kEmailSize, kEmailCount, kMaxEmails, n); }

sEmail cProgressRecord::GetEmail(uint32_t n) {
    if (n >= GetEmailCount()) return {};
    const uint8_t* entry = EmailAt(n);
    return {ReadLittleEndian16(entry + kIdFirst), ReadLittleEndian16(entry + kIdSecond),
            ReadLittleEndian16(entry + kIdThird), entry[kMailValue], entry[kMailFlags]};
}

void cProgressRecord::SetEmailFlags(uint32_t n, uint8_t flags) {
    // Replaces the whole flag byte, the unread bit included, so a caller who changes one flag has
    // to pass the others along.
    if (n < GetEmailCount()) EmailAt(n)[kMailFlags] = flags;
}

uint32_t cProgressRecord::GetEmailCount() { return ListCount(Script(), kEmailCount, kMaxEmails); }

int32_t cProgressRecord::FindEmail(uint16_t second) {
    const uint32_t count = GetEmailCount();
    for (uint32_t n = 0; n < count; ++n) {
        // Compares the second id alone, so of several mails that share it the oldest is found.
        if (ReadLittleEndian16(EmailAt(n) + kIdSecond) == second) return static_cast<int32_t>(n);
    }
    return -1;
}

int32_t cProgressRecord::FindQueuedEmail(uint16_t first, uint16_t second, uint16_t third) {
    const uint32_t count = GetQueuedEmailCount();
    for (uint32_t n = 0; n < count; ++n) {
        if (HasMailIds(QueuedAt(n), first, second, third)) return static_cast<int32_t>(n);
    }
    return -1;
}

void cProgressRecord::QueueEmail(uint8_t delay, uint16_t first, uint16_t second, uint16_t third, uint8_t value,
                                 bool flagA, bool flagB, bool flagC) {
    uint32_t count = GetQueuedEmailCount();
    if (count >= kMaxQueuedEmails) {
        // The soonest mail makes room; the first of equal delays goes.
        uint32_t soonest = 0;
        for (uint32_t n = 1; n < count; ++n) {
            if (QueuedAt(n)[kQueuedDelay] < QueuedAt(soonest)[kQueuedDelay]) soonest = n;
        }
        // Copied out before the mail leaves the queue. Its flags are unpacked into three booleans
        // because AddEmail builds the flag byte itself and marks the mail unread.
        const sQueuedEmail mail = GetQueuedEmail(soonest);
        DeliverEmail(mail.first, mail.second, mail.third, mail.value, (mail.flags & kEmailFlagA) != 0,
                 (mail.flags & kEmailFlagB) != 0, (mail.flags & kEmailFlagC) != 0);
        // The queue must shrink before the new mail is written. The entries behind the delivered
        // one move down, and the count read afterwards names the slot freed at the end.
        RemoveQueuedEmailAt(soonest);
        NewMailNotices().RaiseNewMailNotice();
        if ((mail.flags & kEmailFlagB) != 0) NewMailNotices().RecountUnreadMail();
        count = GetQueuedEmailCount();
    }
    uint8_t* entry = QueuedAt(count);
    WriteLittleEndian16(entry + kIdFirst, first);
    WriteLittleEndian16(entry + kIdSecond, second);
    WriteLittleEndian16(entry + kIdThird, third);
    entry[kMailValue] = value;
    entry[kMailFlags] = MailFlags(flagA, flagB, flagC);
    entry[kQueuedDelay] = delay;
    entry[kQueuedUnused] = 0;
    SetByte(kQueuedEmailCount, static_cast<uint8_t>(count + 1));
}

void cProgressRecord::RemoveQueuedEmailAt(uint32_t n) {
    RemoveListEntry(kQueuedEmails, kQueuedEmailSize, kQueuedEmailCount, kMaxQueuedEmails, n);
}

sQueuedEmail cProgressRecord::GetQueuedEmail(uint32_t n) {
    // n has to be below GetQueuedEmailCount(): a slot past the count can still hold the bytes of
    // an earlier mail.
    const uint8_t* entry = QueuedAt(n);
    return {ReadLittleEndian16(entry + kIdFirst),
            ReadLittleEndian16(entry + kIdSecond),
            ReadLittleEndian16(entry + kIdThird),
            entry[kMailValue],
            entry[kMailFlags],
            entry[kQueuedDelay]};
}

void cProgressRecord::SetQueuedEmailDelay(uint32_t n, uint8_t delay) { QueuedAt(n)[kQueuedDelay] = delay; }

uint32_t cProgressRecord::GetQueuedEmailCount() {
    return ListCount(Script(), kQueuedEmailCount, kMaxQueuedEmails);
}

// ---------------------------------------------------------------------------
// Weapon shop

sShopEntry cProgressRecord::GetShopEntry(uint32_t n) {
    const uint8_t* entry = ShopAt(n);
    const uint8_t typeState = entry[kShopTypeState];
    return {ReadLittleEndian16(entry + kShopPrice), static_cast<uint8_t>(typeState >> 2),
            static_cast<uint8_t>(typeState & 3), entry[kShopExtra]};
}

void cProgressRecord::SetShopEntry(uint32_t n, const sShopEntry& shopEntry) {
    uint8_t* entry = ShopAt(n);
    WriteLittleEndian16(entry + kShopPrice, shopEntry.price);
    entry[kShopTypeState] = static_cast<uint8_t>(shopEntry.weaponType << 2 | (shopEntry.state & 3));
    entry[kShopExtra] = shopEntry.extra;
}

uint32_t cProgressRecord::GetShopEntryCount() { return ListCount(Script(), kShopEntryCount, kMaxShopEntries); }
void cProgressRecord::SetShopEntryCount(uint8_t count) {
    // Limited on writing as well, so the stored byte agrees with what GetShopEntryCount reports.
    SetByte(kShopEntryCount, static_cast<uint8_t>(std::min<uint32_t>(count, kMaxShopEntries)));
}

uint8_t cProgressRecord::GetShopState(uint8_t weaponType) {
    const uint32_t count = GetShopEntryCount();
    for (uint32_t n = 0; n < count; ++n) {
        const sShopEntry entry = GetShopEntry(n);
        // A type that is not listed answers 0 too, so the caller cannot tell it from an entry
        // stored with state 0.
        if (entry.weaponType == weaponType) return entry.state;
    }
    return 0;
}

uint32_t cProgressRecord::GetShopPrice(uint8_t weaponType, bool discounted) {
    for (uint32_t n = 0; n < kMaxShopEntries; ++n) {
        const sShopEntry entry = GetShopEntry(n);
        if (entry.weaponType != weaponType) continue;
        if (!discounted) return entry.price;
        // A discount past 100 percent would wrap to a huge price.
        const uint32_t discount = std::min<uint32_t>(GetShopDiscount(), 100);
        // State 2 halves the price on top of the discount: at 20 percent, 1,000 becomes 80 * 1,000
        // / 200 = 400, and in another state 800. Multiplying first means the result is rounded
        // down only once, and the product stays under 6.6 million, well inside 32 bits. Without
        // `discounted` the halving does not apply either.
        return (100 - discount) * entry.price / (entry.state == 2 ? 200 : 100);
    }
    return 0;
}

uint8_t cProgressRecord::GetShopDiscount() { return Byte(kShopDiscount); }
void cProgressRecord::SetShopDiscount(uint8_t percent) { SetByte(kShopDiscount, percent); }
uint8_t cProgressRecord::GetShopValue() { return Byte(kShopValue); }
void cProgressRecord::SetShopValue(uint8_t value) { SetByte(kShopValue, value); }
uint16_t cProgressRecord::GetShopItemValue(uint32_t n) { return Get16(kShopItemValues + 2 * n); }
void cProgressRecord::SetShopItemValue(uint32_t n, uint16_t value) { Set16(kShopItemValues + 2 * n, value); }

// ---------------------------------------------------------------------------
// Saved map entries

bool cProgressRecord::AddMapEntry(uint8_t kind, const sFixedVector& position) {
    const uint32_t count = GetMapEntryCount();
    if (count >= kMaxMapEntries) return false;
    // Kind 3 becomes 3 << 26 = 201,326,592. A kind above 15 keeps only its low four bits, so it
    // cannot spill into bits 30 and 31.
    uint32_t entry = (uint32_t{kind} & kMapKindMask) << kMapKindShift;
    PackMapPosition(entry, position);
    WriteLittleEndian32(Script() + kMapEntries + 4 * count, entry);
    SetByte(kMapEntryCount, static_cast<uint8_t>(count + 1));
    return true;
}

void cProgressRecord::RemoveMapEntryAt(uint32_t n) {
    RemoveListEntry(kMapEntries, 4, kMapEntryCount, kMaxMapEntries, n);
}
uint32_t cProgressRecord::GetMapEntry(uint32_t n) {
    // An index past the count answers 0, where the last slot freed by a removal would still show
    // its old entry.
    return n < GetMapEntryCount() ? ReadLittleEndian32(Script() + kMapEntries + 4 * n) : 0;
}
void cProgressRecord::SetMapEntry(uint32_t n, uint32_t entry) {
    if (n < GetMapEntryCount()) WriteLittleEndian32(Script() + kMapEntries + 4 * n, entry);
}
uint32_t cProgressRecord::GetMapEntryCount() { return ListCount(Script(), kMapEntryCount, kMaxMapEntries); }

// ---------------------------------------------------------------------------
// Dealer tips

bool cProgressRecord::AddDealerTip(uint16_t first, uint16_t second, uint8_t byteA, uint8_t byteB, uint8_t mails) {
    const uint32_t count = GetDealerTipCount();
    if (count >= kMaxDealerTips) {
        Trace("Dealer tips full, tip %u not added", first);
        return false;
    }
    uint8_t* entry = TipAt(count);
    // Price and site are the dealer network's to fill in; a removed tip's
    // values must not carry over to the new one.
    std::fill(entry, entry + kDealerTipSize, uint8_t{0});
    WriteLittleEndian16(entry + kTipGoods, first);
    WriteLittleEndian16(entry + kTipValue, second);
    // The parameter names do not match the fields: byteA becomes the active byte, and byteB fills
    // both kTipByteA and kTipByteB. SetDealerTip can give the two different values later.
    entry[kTipActive] = byteA;
    entry[kTipByteA] = byteB;
    entry[kTipByteB] = byteB;
    entry[kTipMails] = mails;
    SetByte(kDealerTipCount, static_cast<uint8_t>(count + 1));
    return true;
}

void cProgressRecord::RemoveDealerTipAt(uint32_t n, bool withMail) {
    // The mail has to go first. RemoveDealerTipEmail finds it through tip n and the tips before
    // it, and once the tip is removed, n names the tip that followed.
    if (withMail) RemoveDealerTipEmail(n);
    RemoveListEntry(kDealerTips, kDealerTipSize, kDealerTipCount, kMaxDealerTips, n);
}

bool cProgressRecord::RemoveDealerTipEmail(uint32_t n) {
    // A tip without a mail counts as done, so false means that a mail was expected but not found.
    if (TipAt(n)[kTipMails] == 0) return true;
    uint32_t k = 0;
    // A tip does not say which mail is its own, so the mail is found by counting: k is the number
    // of mails that belong to earlier tips. With one mail each for tips 0 and 1, tip 2 passes over
    // two dealer mails and takes the third. This depends on the dealer mails lying in the mailbox
    // in the order of their tips.
    for (uint32_t tip = 0; tip < n; ++tip) k += TipAt(tip)[kTipMails];
    const uint32_t count = GetEmailCount();
    for (uint32_t mail = 0; mail < count; ++mail) {
        const uint16_t sender = ReadLittleEndian16(EmailAt(mail) + kIdFirst);
        if (sender < kDealerTipSenderFirst || sender > kDealerTipSenderLast) continue;
        if (k-- != 0) continue;
        RemoveEmail(mail);
        // Cleared together with the mail, because the sum above uses this byte; if it stayed set,
        // later tips would pass over one mail too many.
        TipAt(n)[kTipMails] = 0;
        return true;
    }
    return false;
}

sDealerTip cProgressRecord::GetDealerTip(uint32_t n) {
    if (n >= GetDealerTipCount()) return {};
    const uint8_t* entry = TipAt(n);
    return {ReadLittleEndian16(entry + kTipGoods),
            ReadLittleEndian16(entry + kTipValue),
            entry[kTipActive],
            entry[kTipByteA],
            entry[kTipByteB],
            entry[kTipMails],
            ReadLittleEndian16(entry + kTipPrice),
            entry[kTipByte10],
            entry[kTipSite]};
}

void cProgressRecord::SetDealerTip(uint32_t n, const sDealerTip& tip) {
    if (n >= GetDealerTipCount()) return;
    uint8_t* entry = TipAt(n);
    WriteLittleEndian16(entry + kTipGoods, tip.goodsNameId);
    WriteLittleEndian16(entry + kTipValue, tip.value);
    entry[kTipActive] = tip.active;
    entry[kTipByteA] = tip.byteA;
    entry[kTipByteB] = tip.byteB;
    entry[kTipMails] = tip.mails;
    WriteLittleEndian16(entry + kTipPrice, tip.price);
    entry[kTipByte10] = tip.byte10;
    entry[kTipSite] = tip.dealerSite;
}

// Only the count goes to 0. The entries keep their bytes until AddDealerTip clears one for reuse,
// and the mails of the tips stay in the mailbox.
void cProgressRecord::ClearDealerTips() { SetByte(kDealerTipCount, 0); }
uint32_t GetDealerTipCount() { return ListCount(GetSaveScriptData(), kDealerTipCount, kMaxDealerTips); }

int32_t FindFirstDealerTip(int32_t site) {
    if (site < 0 || site >= static_cast<int32_t>(kDealerSiteCount)) return -1;
    const uint32_t count = GetDealerTipCount();
    for (uint32_t i = 0; i < count; ++i) {
        // AddDealerTip appends, so the first match is the oldest tip for the site.
        if (cProgressRecord::GetDealerTip(i).dealerSite == site) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Random characters, trade flags, the dealer network

void cProgressRecord::SetRandomCharResult(uint32_t n, uint8_t value) {
    SetByte(kRandomCharResults + n, value);
    UpdateCompletion();
}
uint8_t cProgressRecord::GetRandomCharResult(uint32_t n) {
    const uint8_t result = Byte(kRandomCharResults + n);
    // A character not met and one with result 0 look the same to the caller.
    // CountRandomCharactersMet reads the raw byte to tell them apart.
    return result == kRandomCharNotMet ? 0 : result;
}
uint32_t cProgressRecord::CountRandomCharactersMet() {
    uint32_t met = 0;
    for (uint32_t n = 0; n < kRandomCharacters; ++n) met += Byte(kRandomCharResults + n) != kRandomCharNotMet ? 1 : 0;
    return met;
}

void cProgressRecord::SetTradeFlag(uint32_t n, uint8_t value) {
    // Flag 3 shows text 1179 + 3 = 1182. The stored flag is not looked at, so a further call with
    // a non-zero value raises the help again; clearing a flag raises none.
    if (value != 0) cSeam<iProgressHelp>::Get().ShowMilestoneHelp(static_cast<uint16_t>(kTradeFlagHelpText + n));
    SetByte(kTradeFlags + n, value);
    UpdateCompletion();
}
uint8_t cProgressRecord::GetTradeFlag(uint32_t n) { return Byte(kTradeFlags + n); }

uint8_t cProgressRecord::GetDealerNetworkValue(uint32_t n) { return Byte(kDealerNetwork + n); }
void cProgressRecord::SetDealerNetworkValue(uint32_t n, uint8_t value) { SetByte(kDealerNetwork + n, value); }
uint32_t cProgressRecord::SumDealerNetwork() {
    uint32_t sum = 0;
    // The length is the distance between two offsets, since the network bytes end where the dealer
    // sites begin. A field placed between the two would be added to the sum.
    for (uint32_t n = 0; n < kDealerSites - kDealerNetwork; ++n) sum += Byte(kDealerNetwork + n);
    return sum;
}
uint8_t cProgressRecord::GetDealerSite(uint32_t n) { return ArrayByte(kDealerSites, kDealerSiteCount, n); }
void cProgressRecord::SetDealerSite(uint32_t n, uint8_t value) {
    if (n >= kDealerSiteCount) return;
    SetByte(kDealerSites + n, value);
    // Dealer sites earn completion points and the dealer network values do not, so
    // SetDealerNetworkValue has no such call.
    UpdateCompletion();
}
uint32_t cProgressRecord::SumDealerSites() {
    uint32_t sum = 0;
    for (uint32_t n = 0; n < kDealerSiteCount; ++n) sum += Byte(kDealerSites + n);
    return sum;
}

// ---------------------------------------------------------------------------
// Best results

uint16_t cProgressRecord::GetTimeTrialResultA(uint32_t course, uint32_t k) {
    // Value 2 of course 3 is entry 3 * 4 + 2 = 14, at byte 28 of the table. GetTimeTrialCourse
    // passes its module as `course` and its course as `k`.
    return Get16(kTimeTrialsA + 2 * (course * kTimeTrialValuesPerCourse + k));
}
void cProgressRecord::SetTimeTrialResultA(uint32_t course, uint32_t k, uint16_t value) {
    Set16(kTimeTrialsA + 2 * (course * kTimeTrialValuesPerCourse + k), value);
}
uint16_t cProgressRecord::GetTimeTrialResultB(uint32_t course, uint32_t k) {
    return Get16(kTimeTrialsB + 2 * (course * kTimeTrialValuesPerCourse + k));
}
void cProgressRecord::SetTimeTrialResultB(uint32_t course, uint32_t k, uint16_t value) {
    Set16(kTimeTrialsB + 2 * (course * kTimeTrialValuesPerCourse + k), value);
}
uint16_t cProgressRecord::GetRampageResult(uint32_t n) { return Get16(kRampageResults + 2 * n); }
void cProgressRecord::SetRampageResult(uint32_t n, uint16_t value) { Set16(kRampageResults + 2 * n, value); }
uint16_t cProgressRecord::GetTurretRampageResult(uint32_t n) { return Get16(kTurretRampageResults + 2 * n); }
void cProgressRecord::SetTurretRampageResult(uint32_t n, uint16_t value) {
    Set16(kTurretRampageResults + 2 * n, value);
}
// One table of 16-bit values with several users: the street races, the contact mask and the tattoo
// result are read through this method by fixed numbers. Writing value 22 directly therefore
// changes the contact mask.
uint16_t cProgressRecord::GetSingleValue(uint32_t n) { return Get16(kSingleValues + 2 * n); }
void cProgressRecord::SetSingleValue(uint32_t n, uint16_t value) { Set16(kSingleValues + 2 * n, value); }

uint16_t cProgressRecord::GetStreetRaceResult(int32_t raceId) {
    // Race 76 gives index 0 and single value 14, race 83 gives index 7 and value 21. Subtracting
    // in 64 bits makes a smaller id plainly negative; in 32 bits the unsigned constant would make
    // it wrap.
    const int64_t index = int64_t{raceId} - kStreetRaceFirstId;
    if (index < 0 || index >= kStreetRaces) return 0;
    return GetSingleValue(kStreetRaceValues + static_cast<uint32_t>(index));
}
uint16_t cProgressRecord::GetTattooResult() { return GetSingleValue(kTattooValue); }
uint32_t cProgressRecord::GetContactMask() { return GetSingleValue(kContactMaskValue); }
void cProgressRecord::SetContactMask(uint32_t mask) {
    // The field holds 16 bits; the contacts use bits 1 to 9.
    SetSingleValue(kContactMaskValue, static_cast<uint16_t>(mask));
}

uint32_t cProgressRecord::GetShootingRangeScore(uint32_t n) {
    // Scores are kept in hundreds, so the rest is lost: 12,345 is stored as 123 and comes back as
    // 12,300.
    return uint32_t{Byte(kShootingRangeScores + n)} * kShootingRangeUnit;
}
void cProgressRecord::SetShootingRangeScore(uint32_t n, uint32_t score) {
    // A score past 25,500 is kept as the byte's largest.
    SetByte(kShootingRangeScores + n, static_cast<uint8_t>(std::min<uint32_t>(score / kShootingRangeUnit, 255)));
}

uint8_t cProgressRecord::GetCurrentSafehouse() { return Byte(kCurrentSafehouse); }
void cProgressRecord::SetCurrentSafehouse(uint8_t index) { SetByte(kCurrentSafehouse, index); }

// ---------------------------------------------------------------------------
// Map states and the values of screens and jobs

uint8_t cProgressRecord::GetSideActivityState(uint32_t n) {
    return ArrayByte(kSideActivityStates, kSideActivityCount, n);
}
void cProgressRecord::SetSideActivityState(uint32_t n, uint8_t value) {
    SetArrayByte(kSideActivityStates, kSideActivityCount, n, value);
}
uint8_t cProgressRecord::GetMainScriptMapState(uint32_t n) {
    return ArrayByte(kMainScriptMapStates, kMainScriptMapStateCount, n);
}
void cProgressRecord::SetMainScriptMapState(uint32_t n, uint8_t value) {
    SetArrayByte(kMainScriptMapStates, kMainScriptMapStateCount, n, value);
}
uint8_t cProgressRecord::GetTurretSiteState(uint32_t n) { return ArrayByte(kTurretSiteStates, kTurretSiteCount, n); }
void cProgressRecord::SetTurretSiteState(uint32_t n, uint8_t value) {
    SetArrayByte(kTurretSiteStates, kTurretSiteCount, n, value);
}
uint8_t cProgressRecord::GetTurfState(uint32_t n) { return ArrayByte(kTurfStates, kTurfCount, n); }
void cProgressRecord::SetTurfState(uint32_t n, uint8_t value) { SetArrayByte(kTurfStates, kTurfCount, n, value); }
uint8_t cProgressRecord::GetWarehouseState() { return Byte(kWarehouseState); }
void cProgressRecord::SetWarehouseState(uint8_t value) { SetByte(kWarehouseState, value); }
uint8_t cProgressRecord::GetDesktopValue() { return Byte(kDesktopValue); }
void cProgressRecord::SetDesktopValue(uint8_t value) { SetByte(kDesktopValue, value); }
uint8_t cProgressRecord::GetTradeStatsValue() { return Byte(kTradeStatsValue); }
void cProgressRecord::SetTradeStatsValue(uint8_t value) { SetByte(kTradeStatsValue, value); }
uint8_t cProgressRecord::GetEmailValue() { return Byte(kEmailValue); }
void cProgressRecord::SetEmailValue(uint8_t value) { SetByte(kEmailValue, value); }
uint8_t cProgressRecord::GetWeaponShopValue() { return Byte(kWeaponShopValue); }
void cProgressRecord::SetWeaponShopValue(uint8_t value) { SetByte(kWeaponShopValue, value); }
uint8_t cProgressRecord::GetMapReplayValue() { return Byte(kMapReplayValue); }
uint8_t cProgressRecord::GetMapReplayValue(const sSaveGame& record) { return record.Script()[kMapReplayValue]; }
void cProgressRecord::SetMapReplayValue(uint8_t value) { SetByte(kMapReplayValue, value); }
// Shares its byte with the map replay value: GetMapReplayValue answers 1 after this call, and
// SetMapReplayValue(0) undoes it.
void cProgressRecord::SetGpsTutorialDone() { SetByte(kMapReplayValue, 1); }
uint8_t cProgressRecord::GetSharedScreenValue() { return Byte(kSharedScreenValue); }
void cProgressRecord::SetSharedScreenValue(uint8_t value) { SetByte(kSharedScreenValue, value); }
uint8_t cProgressRecord::GetVigilanteValue(uint32_t n) { return Byte(kVigilanteValues + n); }
void cProgressRecord::SetVigilanteValue(uint32_t n, uint8_t value) { SetByte(kVigilanteValues + n, value); }
uint8_t cProgressRecord::GetTaxiValue() { return Byte(kTaxiValue); }
void cProgressRecord::SetTaxiValue(uint8_t value) { SetByte(kTaxiValue, value); }
uint8_t cProgressRecord::GetFireFighterValue() { return Byte(kFireFighterValue); }
void cProgressRecord::SetFireFighterValue(uint8_t value) { SetByte(kFireFighterValue, value); }
uint8_t cProgressRecord::GetParamedicValue(uint32_t n) { return Byte(kParamedicValues + n); }
void cProgressRecord::SetParamedicValue(uint32_t n, uint8_t value) { SetByte(kParamedicValues + n, value); }
uint8_t cProgressRecord::GetFoodDeliveryValue(uint32_t n) { return Byte(kFoodDeliveryValues + n); }
void cProgressRecord::SetFoodDeliveryValue(uint32_t n, uint8_t value) { SetByte(kFoodDeliveryValues + n, value); }
uint8_t cProgressRecord::GetTimeTrialValue(uint32_t n) { return Byte(kTimeTrialValues + n); }
void cProgressRecord::SetTimeTrialValue(uint32_t n, uint8_t value) { SetByte(kTimeTrialValues + n, value); }
uint8_t cProgressRecord::GetTimeTrialCourseValue(uint32_t course, uint32_t k) {
    return Byte(kTimeTrialCourseValues + course * kTimeTrialValuesPerCourse + k);
}
void cProgressRecord::SetTimeTrialCourseValue(uint32_t course, uint32_t k, uint8_t value) {
    SetByte(kTimeTrialCourseValues + course * kTimeTrialValuesPerCourse + k, value);
}

sTimeTrialCourse cProgressRecord::GetTimeTrialCourse(uint32_t module, uint32_t course) {
    // The three tables are read as 5 rows of 4, so module 2, course 3 is entry 11. The check on
    // course matters as much as the one on module: course 4 of module 2 would silently be course 0
    // of module 3.
    if (module >= kTimeTrialModules || course >= kTimeTrialValuesPerCourse) return {};
    return {GetTimeTrialCourseValue(module, course), GetTimeTrialResultA(module, course),
            GetTimeTrialResultB(module, course)};
}
void cProgressRecord::SetTimeTrialCourse(uint32_t module, uint32_t course, uint8_t unlocked, uint16_t bestLap,
                                         uint16_t bestTotal) {
    if (module >= kTimeTrialModules || course >= kTimeTrialValuesPerCourse) return;
    // The unlocked byte is written on every valid call, while a result of 0 leaves the stored one
    // alone. A non-zero result overwrites without a comparison, so the caller decides whether it
    // is a best one.
    SetTimeTrialCourseValue(module, course, unlocked);
    if (bestLap >= 1) SetTimeTrialResultA(module, course, bestLap);
    if (bestTotal >= 1) SetTimeTrialResultB(module, course, bestTotal);
}

// Stored unsigned and read signed: -1, which means no event, is kept as 65,535 and comes back as
// -1.
int16_t cProgressRecord::GetPendingEmailEvent() { return static_cast<int16_t>(Get16(kPendingEmailEvent)); }
void cProgressRecord::SetPendingEmailEvent(int16_t value) {
    Set16(kPendingEmailEvent, static_cast<uint16_t>(value));
    // Setting an event starts the countdown at 7 again. Clearing the event leaves the countdown
    // where it was.
    if (value != kNoEmailEvent) SetByte(kPendingEmailCountdown, kEmailEventCountdown);
}
uint8_t cProgressRecord::GetPendingEmailCountdown() { return Byte(kPendingEmailCountdown); }
void cProgressRecord::SetPendingEmailCountdown(uint8_t value) { SetByte(kPendingEmailCountdown, value); }

// ---------------------------------------------------------------------------
// Completion and the final story mission

uint32_t cProgressRecord::GetCompletionPercent() { return GetCompletionPercent(SaveGameRecord()); }

uint32_t cProgressRecord::GetCompletionPercent(const sSaveGame& record) {
    const uint64_t points = CompletionPoints(record);
    // With kCompletionPoints points the quotient is exactly kFixedOne, so 100 percent is kFixedOne
    // * 100. The division comes before the factor 100, so the fraction is cut off first and the
    // result moves in steps of 100. The 64-bit type gives the first product room.
    return static_cast<uint32_t>(points * kFixedOne / kCompletionPoints * 100);
}

void cProgressRecord::UpdateCompletion() {
    cGameStats& stats = GameStats();
    // A completion time of 0 means that none is recorded yet. Once it is set, later calls leave it
    // alone, even if the total falls and becomes full again.
    if (GetCompletionPercent() != kFullCompletion || stats.CompletionTime() != 0) return;
    stats.SetCompletionTime(stats.PlayTime());
}

void cProgressRecord::OnFinalStoryMissionPassed() {
    uint8_t* code = GetSaveCodeData();
    // Both are references into the save data, so a drawn number is stored by the assignment
    // itself. A 0 stands for not drawn yet: existing choices survive a repeated call, and B is
    // drawn again until it is neither 0 nor the same as A.
    uint8_t& choiceA = code[kLuckyLionChoiceA];
    uint8_t& choiceB = code[kLuckyLionChoiceB];
    while (choiceA == 0) choiceA = static_cast<uint8_t>(Random64A(kLuckyLionDraws));
    while (choiceB == 0 || choiceB == choiceA) choiceB = static_cast<uint8_t>(Random64A(kLuckyLionDraws));
    cGameStats& stats = GameStats();
    // Noted once, like the completion time: passing the mission again keeps the first play time.
    if (stats.StoryCompletionTime() == 0) stats.SetStoryCompletionTime(stats.PlayTime());
}

uint8_t cProgressRecord::GetLuckyLionChoiceA() { return GetSaveCodeData()[kLuckyLionChoiceA]; }
uint8_t cProgressRecord::GetLuckyLionChoiceB() { return GetSaveCodeData()[kLuckyLionChoiceB]; }

uint8_t* cProgressRecord::GetStatsSection() { return GetSaveStatsData(); }

namespace {

// State that no method here copies into the save sections. It starts at zero and returns to zero
// through ResetProgressExtras.
struct sProgressExtras {
    uint32_t pdaFeatures = 0;
    uint32_t unlockSwitches = 0;
    uint8_t feature27Precondition = 0;
    uint8_t feature27Setting = 0;
    uint8_t progressByteA = 0;
};

sProgressExtras& Extras() {
    // Created on first use, so a call from another file's static initialiser finds it ready.
    static sProgressExtras extras;
    return extras;
}

// The switches fit in one 32-bit word. Shifting a 32-bit 1 by 32 or more is undefined in C++,
// which is why the methods below test n before they shift.
constexpr uint32_t kExtraBits = 32;

}  // namespace

void cProgressRecord::EnablePdaFeature(uint32_t n) {
    // An enabled feature goes off again only through ResetProgressExtras, while unlock switches
    // can also be cleared one at a time.
    if (n < kExtraBits) Extras().pdaFeatures |= 1u << n;
}
bool cProgressRecord::IsPdaFeatureEnabled(uint32_t n) {
    return n < kExtraBits && (Extras().pdaFeatures & (1u << n)) != 0;
}
void cProgressRecord::SetUnlockSwitch(uint32_t n, bool on) {
    if (n >= kExtraBits) return;
    if (on) {
        Extras().unlockSwitches |= 1u << n;
    } else {
        Extras().unlockSwitches &= ~(1u << n);
    }
}
bool cProgressRecord::GetUnlockSwitch(uint32_t n) {
    return n < kExtraBits && (Extras().unlockSwitches & (1u << n)) != 0;
}
void cProgressRecord::SetFeature27Precondition(uint8_t value) { Extras().feature27Precondition = value; }
uint8_t cProgressRecord::GetFeature27Precondition() { return Extras().feature27Precondition; }
bool cProgressRecord::IsFeature27SettingSet() { return Extras().feature27Setting != 0; }
void cProgressRecord::SetFeature27Setting(bool on) { Extras().feature27Setting = on ? 1 : 0; }
void cProgressRecord::SetProgressByteA(uint8_t value) { Extras().progressByteA = value; }
uint8_t cProgressRecord::GetProgressByteA() { return Extras().progressByteA; }
// Assigning a fresh struct resets its fields through their default initialisers, so a field added
// later is covered as long as it has one.
void cProgressRecord::ResetProgressExtras() { Extras() = sProgressExtras{}; }
