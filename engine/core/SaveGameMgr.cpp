/*
 * Moves the game between the live save record and numbered slot files in Documents. Loading goes
 * from the file through checks on a scratch copy into the live record, then through the text-id
 * correction to the game's objects. Saving runs the other way, from the objects into the record
 * and then into a new file that replaces the old one. A read leaves the slot's text deltas and
 * FixUpTextIds uses them up, so the read has to come first. mLoaded and mAutoloadPending decide in
 * StartOrLoadGame whether a save is loaded, a new game starts or the present state stays.
 */
#include "engine/core/SaveGameMgr.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/GameStats.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/HotWireRecord.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/GameFiles.h"

namespace {

using namespace savegame;

// Read with the settings bits, this puts both volumes at 10 (bits 3-6 and 7-10) and leaves
// auto-save off (bit 26).
constexpr uint32_t kNewGameSettings = 0xC80A0552;
constexpr uint8_t kNewGameControlByte = 32;
constexpr uint32_t kNewGameTouchStep = 5;
constexpr uint16_t kNewGameReservedSettings[3] = {26, 34, 29};
constexpr uint16_t kNewGameLastMissionPassed = 945;

constexpr int32_t kReplayTiles = 26;
// Each coordinate is packed into ten bits, so entries here and in kTileY have to stay below 1024.
// The tables are parallel: entry n of both belongs to tile n.
constexpr uint16_t kTileX[kReplayTiles] = {541, 726, 595, 578, 388, 803, 193, 214, 421,
                                           616, 532, 694, 362, 598, 401, 839, 357, 588,
                                           453, 781, 842, 494, 575, 424, 332, 820};
constexpr uint16_t kTileY[kReplayTiles] = {606, 406, 532, 596, 394, 547, 352, 305, 348,
                                           575, 550, 371, 220, 200, 166, 296, 147, 636,
                                           382, 275, 527, 573, 255, 419, 186, 510};

constexpr int8_t kNoWeapon = 29;
constexpr int32_t kMaxWeaponType = 29;
// Weapons that are never carried over a save.
constexpr int32_t kUnsavedWeapons[] = {18, 24, 25};

constexpr int32_t kSixHours = 6 * cTimeCycle::kHour;
constexpr uint32_t kLastClock = cTimeCycle::kDay - 1;
constexpr uint32_t kLastDayOfWeek = 6;
constexpr uint32_t kLastRadioStation = 12;
constexpr uint32_t kLastPdaTheme = 2;
constexpr uint8_t kLastSafehouse = progress::kSafehouseCount - 1;

// Stored text ids of 50 and less are fixed ids that no table change moves.
constexpr uint16_t kFixedTextIdLimit = 50;
constexpr uint32_t kEmailIdCount = 3;

uint16_t Get16(const uint8_t* record, uint32_t offset) {
    return ReadLittleEndian16(record + offset);
}
uint32_t Get32(const uint8_t* record, uint32_t offset) {
    return ReadLittleEndian32(record + offset);
}
void Put16(uint8_t* record, uint32_t offset, uint16_t value) {
    WriteLittleEndian16(record + offset, value);
}
void Put32(uint8_t* record, uint32_t offset, uint32_t value) {
    WriteLittleEndian32(record + offset, value);
}

// 16-bit additions: a stored id wraps at 16 bits.
void Shift(uint8_t* field, int32_t delta) {
    // The sum is made as an int and then cut: 65530 with a delta of 12 is stored as 6. Negative
    // deltas work the same way.
    WriteLittleEndian16(field, static_cast<uint16_t>(ReadLittleEndian16(field) + delta));
}
void ShiftIfAbove50(uint8_t* field, int32_t delta) {
    if (ReadLittleEndian16(field) > kFixedTextIdLimit) Shift(field, delta);
}
void ShiftIfSet(uint8_t* field, int32_t delta) {
    // Zero means unset and has to stay zero; shifted by 12 it would turn into text id 12.
    if (ReadLittleEndian16(field) != 0) Shift(field, delta);
}

// The three ids of an e-mail or queued-mail entry.
void ShiftMailIds(uint8_t* entry, int32_t delta) {
    ShiftIfAbove50(entry, delta);
    ShiftIfSet(entry + 2, delta);
    ShiftIfSet(entry + 4, delta);
}

// Reads of slot files come from Documents while this lives.
class cDocumentsAccess {
public:
    cDocumentsAccess() : mPrevious(GetReadLocation()) { UseDocumentsForReads(); }
    ~cDocumentsAccess() {
        // Only a switch away from the bundle has to be undone. If Documents was already in use, an
        // enclosing access still needs it, so these objects can be nested.
        if (mPrevious == kFileLocationBundle) UseBundleForReads();
    }
    cDocumentsAccess(const cDocumentsAccess&) = delete;
    cDocumentsAccess& operator=(const cDocumentsAccess&) = delete;

private:
    int32_t mPrevious;
};

std::string SlotFileName(int32_t slot) {
    // The longest int has 11 characters, so with the 8 of the prefix and the NUL at most 20 bytes
    // are used.
    char name[24];
    std::snprintf(name, sizeof(name), "savegame%d", slot);
    return name;
}

bool IsHeaderValid(const uint8_t* header) {
    return Get16(header, kHeaderVersion) == cSaveGameMgr::kVersion &&
           Get16(header, kHeaderRecordSize) == kSaveRecordSize;
}

// True when header a was saved later than header b.
bool IsSavedLater(const uint8_t* a, const uint8_t* b) {
    for (uint32_t field = 0; field < kHeaderSaveTimeFields; ++field) {
        const uint32_t offset = kHeaderSaveTime + 4 * field;
        // The time fields lie from year down to second, so the first difference decides: 14:05
        // against 13:50 on the same day is settled at the hour and the minutes are not looked at.
        // Equal times give false, which makes AutoLoad take slot 0.
        const uint32_t valueA = Get32(a, offset);
        const uint32_t valueB = Get32(b, offset);
        if (valueA != valueB) return valueA > valueB;
    }
    return false;
}

// The list counts of a record read from a slot, cut to what the lists hold,
// so nothing that walks them reads past their end.
void ClampListCounts(sSaveGame& record, int32_t slot) {
    struct sCount {
        uint32_t offset;
        uint32_t capacity;
        const char* name;
    };
    // The weapon-shop list is cut too: its readers trust the count as well.
    constexpr sCount kCounts[] = {
        {progress::kEmailCount, progress::kMaxEmails, "e-mail"},
        {progress::kQueuedEmailCount, progress::kMaxQueuedEmails, "queued e-mail"},
        {progress::kShopEntryCount, progress::kMaxShopEntries, "weapon-shop"},
        {progress::kMapEntryCount, progress::kMaxMapEntries, "map entry"},
        {progress::kDealerTipCount, progress::kMaxDealerTips, "dealer tip"},
    };
    uint8_t* script = record.Script();
    for (const sCount& count : kCounts) {
        if (script[count.offset] > count.capacity) {
            Trace("savegame%d: %s count %u cut to %u", slot, count.name,
                  static_cast<unsigned>(script[count.offset]), count.capacity);
            // Only the count changes; the entries up to the capacity keep what the file held.
            script[count.offset] = static_cast<uint8_t>(count.capacity);
        }
    }
}

// Index fields of a record read from a slot that are out of range get their
// new-game value.
void RepairIndexFields(sSaveGame& record, int32_t slot) {
    struct sField {
        uint32_t offset;
        uint32_t last;
        uint32_t newGame;
        const char* name;
    };
    constexpr sField kFields[] = {
        {kTimeOfDay, kLastClock, 0, "time of day"},
        {kDayOfWeek, kLastDayOfWeek, 0, "day of week"},
        {kTouchStep, kLastTouchStep, kNewGameTouchStep, "touch-control step"},
        {kRadioStation, kLastRadioStation, 0, "radio station"},
        {kPdaTheme, kLastPdaTheme, 0, "PDA theme"},
    };
    for (const sField& field : kFields) {
        // Read unsigned, so one comparison catches negative values too: a radio station of -1
        // reads as 4294967295, is above 12 and becomes 0.
        const uint32_t value = Get32(record.bytes, field.offset);
        if (value > field.last) {
            Trace("savegame%d: %s %u out of range, set to %u", slot, field.name, value,
                  field.newGame);
            Put32(record.bytes, field.offset, field.newGame);
        }
    }
    uint8_t& safehouse = record.Script()[progress::kCurrentSafehouse];
    if (safehouse > kLastSafehouse) {
        Trace("savegame%d: current safehouse %u out of range, set to 0", slot,
              static_cast<unsigned>(safehouse));
        safehouse = 0;
    }
}

// kCaptureSlot, the first number past the file slots, is no file: Write takes it as a request to
// fill the record only.
bool IsFileSlot(int32_t slot) { return slot >= 0 && slot < cSaveGameMgr::kCaptureSlot; }

bool IsUnsavedWeapon(int32_t type) {
    return std::find(std::begin(kUnsavedWeapons), std::end(kUnsavedWeapons), type) !=
           std::end(kUnsavedWeapons);
}

sFixedVector PlayerPosition() {
    const cEntity* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{0, 0, 0};
}

cSaveGameMgr gSaveGameMgr;

}  // namespace

void cSaveGameMgr::Init() {
    mLoaded = 0;
    mAutoloadPending = 1;
    mCurrentSlot = -1;
    mSavedIndicator = 0;
    mIndicatorFrames = 0;
    ResetToNewGame(false);
}

// Clears the record and sets the fields whose new-game value isn't zero. The header stays zero
// until Write fills it. With apply false the caller can still change the record before it reaches
// the game, as StartOrLoadGame does with the auto-save bits.
void cSaveGameMgr::ResetToNewGame(bool apply) {
    mLoaded = 0;
    sSaveGame& record = SaveGameRecord();
    record = sSaveGame{};
    cProgressRecord::ResetProgressExtras();
    uint8_t* bytes = record.bytes;
    Put32(bytes, kSettings, kNewGameSettings);
    bytes[kControlByte] = kNewGameControlByte;
    Put32(bytes, kTouchStep, kNewGameTouchStep);
    for (uint32_t i = 0; i < 3; ++i) {
        Put16(bytes, kReservedSettings + 2 * i, kNewGameReservedSettings[i]);
    }
    bytes[kHealth] = cPlayer::kMaxHealth;
    for (int32_t tile = 0; tile < kReplayTiles; ++tile) {
        // Three tiles share a word: tile 4 goes to byte offset 4, the second word, at bits 10-19.
        // 26 tiles fill eight words and two thirds of the ninth. The values are only ORed in,
        // which relies on the record having been zeroed above.
        const uint32_t word = 4 * static_cast<uint32_t>(tile / 3);
        const uint32_t shift = 10 * static_cast<uint32_t>(tile % 3);
        Put32(bytes, kReplayTilesX + word,
              Get32(bytes, kReplayTilesX + word) | uint32_t{kTileX[tile]} << shift);
        Put32(bytes, kReplayTilesY + word,
              Get32(bytes, kReplayTilesY + word) | uint32_t{kTileY[tile]} << shift);
    }
    uint8_t* script = record.Script();
    std::fill_n(script + progress::kRandomCharResults, progress::kRandomCharacters,
                kRandomCharNotMet);
    Put16(script, progress::kLastMissionPassed, kNewGameLastMissionPassed);
    if (apply) ApplyToGame();
}

// Reads the first length bytes of the slot's record into out, which has to hold that many. out may
// already be overwritten when this returns false, so both callers pass a scratch buffer.
// mCurrentSlot takes the number even when the read fails or the slot doesn't exist.
bool cSaveGameMgr::ReadSlotFile(int32_t slot, uint8_t* out, uint32_t length) {
    mCurrentSlot = static_cast<int8_t>(slot);
    if (!IsFileSlot(slot)) {
        Trace("cSaveGameMgr: no save slot %d", slot);
        return false;
    }
    const std::string name = SlotFileName(slot);
    cDocumentsAccess access;
    // Only read: a slot that was never saved stays without a file (a probe
    // that opened it for update would leave an empty file behind for every
    // slot at every start). A missing file is an empty slot.
    const FileStreamPtr file(GameFileOpen(name, 0));
    if (!file) return false;
    const int64_t size = GameFileSize(file.get());
    // The full file size is asked for even when only the header is wanted, so a probe turns down a
    // truncated save that still has a good header.
    if (size < static_cast<int64_t>(kFileSize)) {
        // A slot that never held a save is empty without comment.
        if (size != 0) {
            Trace("%s: %lld bytes, too short for a save", name.c_str(),
                  static_cast<long long>(size));
        }
        return false;
    }
    const auto wanted = static_cast<int32_t>(length);
    if (GameFileRead(out, kFileRecordOffset, wanted, file.get()) != wanted) {
        Trace("%s: cannot be read", name.c_str());
        return false;
    }
    if (!IsHeaderValid(out)) {
        Trace("%s: version %u, size %u: not a save of this game", name.c_str(),
              static_cast<unsigned>(Get16(out, kHeaderVersion)),
              static_cast<unsigned>(Get16(out, kHeaderRecordSize)));
        return false;
    }
    return true;
}

void cSaveGameMgr::StoreDeltas(int32_t slot, const uint8_t* header) {
    // The distance from the saved text table to the present one: a file marked 1000 read by a
    // build marked 1012 gives +12, which is added to the stored ids. Equal marks give 0 and no
    // correction.
    mMainTextDelta[slot] = int32_t{kMainTextMark} - Get16(header, kHeaderMainTextMark);
    mEmailTextDelta[slot] = int32_t{kEmailTextMark} - Get16(header, kHeaderEmailTextMark);
}

// Reads just the header. On failure neither header nor the slot's deltas change.
bool cSaveGameMgr::ProbeSlot(int32_t slot, std::span<uint8_t, kSaveHeaderSize> header) {
    std::array<uint8_t, kSaveHeaderSize> scratch{};
    if (!ReadSlotFile(slot, scratch.data(), kSaveHeaderSize)) return false;
    std::copy(scratch.begin(), scratch.end(), header.begin());
    StoreDeltas(slot, scratch.data());
    return true;
}

bool cSaveGameMgr::ReadSlot(int32_t slot, sSaveGame& record) {
    sSaveGame scratch;
    if (!ReadSlotFile(slot, scratch.bytes, kSaveRecordSize)) return false;
    // The repairs work on the scratch copy, and record is assigned only afterwards, so a failed
    // read leaves the caller's record, usually the live one, untouched.
    ClampListCounts(scratch, slot);
    RepairIndexFields(scratch, slot);
    record = scratch;
    StoreDeltas(slot, scratch.bytes);
    return true;
}

sSaveGame* cSaveGameMgr::LoadSlot(int32_t slot) {
    // The file may come from anywhere (the folder is mirrored to the cloud):
    // ReadSlot hands it to the live record only once it passed the checks.
    if (!ReadSlot(slot, SaveGameRecord())) return nullptr;
    return &SaveGameRecord();
}

// Loads the given slot, or for -1 the later saved of slots 0 and 1. Whenever nothing can be
// loaded, a new game is set up and applied, so the game has a usable record on both return values.
bool cSaveGameMgr::AutoLoad(int32_t slot) {
    mAutoloadPending = 0;
    if (slot == -1) {
        std::array<uint8_t, kSaveHeaderSize> header0{};
        std::array<uint8_t, kSaveHeaderSize> header1{};
        const bool valid0 = ProbeSlot(0, header0);
        const bool valid1 = ProbeSlot(1, header1);
        if (!valid0 && !valid1) {
            ResetToNewGame(true);
            return false;
        }
        if (valid0 && valid1) {
            slot = IsSavedLater(header1.data(), header0.data()) ? 1 : 0;
        } else {
            slot = valid0 ? 0 : 1;
        }
    }
    // The probes left mCurrentSlot at 1; this read sets it to the slot chosen, which a later
    // Write(-1) without auto-save goes back to.
    if (LoadSlot(slot) == nullptr) {
        ResetToNewGame(true);
        return false;
    }
    mLoaded = 1;
    // The values held beside the record belong to the game left behind; the
    // loaded game's mission records give the features back.
    cProgressRecord::ResetProgressExtras();
    // Has to follow LoadSlot, which sets the deltas, and precede ApplyToGame, so that the
    // subsystems refreshed there find ids that fit the present text tables.
    FixUpTextIds(SaveGameRecord(), slot);
    ApplyToGame();
    return true;
}

void cSaveGameMgr::FixUpTextIds(sSaveGame& record, int32_t slot) {
    if (!IsFileSlot(slot)) return;
    // Ids from the main table move by a, those from the e-mail table by b. With a at +12 a goods
    // id of 51 becomes 63, while 50 is a fixed id and stays.
    const int32_t a = mMainTextDelta[slot];
    const int32_t b = mEmailTextDelta[slot];
    if (a == 0 && b == 0) return;
    uint8_t* script = record.Script();

    Shift(script + progress::kLastMissionStarted, a);
    ShiftIfSet(script + progress::kLastMissionPassed, a);
    for (uint32_t i = 0; i < 4; ++i) {
        ShiftIfAbove50(script + progress::kSingleValues + 2 * i, b);
    }
    // Counts are cut again here: the record may not have come through a load.
    const uint32_t emails = std::min<uint32_t>(script[progress::kEmailCount], progress::kMaxEmails);
    for (uint32_t i = 0; i < emails; ++i) {
        ShiftMailIds(script + progress::kEmails + i * progress::kEmailSize, b);
    }
    const uint32_t queued =
        std::min<uint32_t>(script[progress::kQueuedEmailCount], progress::kMaxQueuedEmails);
    for (uint32_t i = 0; i < queued; ++i) {
        ShiftMailIds(script + progress::kQueuedEmails + i * progress::kQueuedEmailSize, b);
    }
    const uint32_t tips =
        std::min<uint32_t>(script[progress::kDealerTipCount], progress::kMaxDealerTips);
    for (uint32_t i = 0; i < tips; ++i) {
        ShiftIfSet(script + progress::kDealerTips + i * progress::kDealerTipSize, a);
    }
    // The goods ids of both saved trade lists, six entries of 6 bytes each.
    for (uint32_t i = 0; i < 2 * progress::kSavedTradeEntries; ++i) {
        // One loop covers both lists because the second follows the first directly; a gap between
        // them in the record would break it.
        ShiftIfAbove50(script + progress::kSavedTradeListA + 6 * i, a);
    }
    for (uint32_t i = 0; i < progress::kMissionRecords * kEmailIdCount; ++i) {
        ShiftIfAbove50(script + progress::kMissionTexts + 2 * i, a);
    }
    // The ids now fit the present tables. Clearing the deltas keeps a second call from shifting
    // them again; the next read of the slot sets them anew.
    mMainTextDelta[slot] = 0;
    mEmailTextDelta[slot] = 0;
}

// Pushes the record into the running game. Without a player the money, weapons and control
// settings are skipped, but the clock, trade lists and mail count are still brought up to date.
void cSaveGameMgr::ApplyToGame() {
    const uint8_t* bytes = SaveGameRecord().bytes;
    cPlayer* player = PlayerTable().Get(0);
    if (player != nullptr) {
        // Limited while still unsigned: a stored word above the int range ends at kMaxCash instead
        // of turning negative in the cast.
        const uint32_t cash = std::min<uint32_t>(Get32(bytes, kCash), cPlayer::kMaxCash);
        player->AddMoney(static_cast<int32_t>(cash));
        player->SetHealth(bytes[kHealth]);
        player->SetArmour(bytes[kArmour]);
        for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
            // Read unsigned, so a negative type counts as out of range.
            const int32_t type = bytes[kWeaponTypes + slot];
            const auto ammo = static_cast<int16_t>(Get16(bytes, kWeaponAmmo + 2 * slot));
            // A new game's zeroed entries read as type 0 with ammo 0, so the ammo test is what
            // keeps them from being given out. Negative ammo passes.
            if (type > kMaxWeaponType || type == kNoWeapon || IsUnsavedWeapon(type) || ammo == 0) {
                continue;
            }
            player->GiveWeapon(type, ammo, true);
        }
        LoadHotwireRecord(player->GetHotWireRecord(), {bytes, kSaveRecordSize});
    }
    // The stored time is used as it is, so the six hours added by CaptureFromGame pass for the
    // player: a game saved at 20:00 goes on at 02:00.
    TimeCycle().SetClock(static_cast<int32_t>(Get32(bytes, kTimeOfDay)), false);
    TimeCycle().SetDayOfWeek(static_cast<int32_t>(Get32(bytes, kDayOfWeek)));
    TradeMgr().RebuildLists();
    if (player != nullptr) ApplySettingsToPlayer(*player);
    NewMailNotices().RecountUnreadMail();
}

void cSaveGameMgr::ApplySettingsToPlayer(cPlayer& player) const {
    const uint8_t* bytes = SaveGameRecord().bytes;
    const uint32_t settings = Get32(bytes, kSettings);
    player.SetVehicleAimAllowed(true);
    player.SetGridSteering((settings & kSettingPlayerSwitch) != 0);
    const uint8_t control = bytes[kControlByte];
    // Bits 1-4 form the first value and bit 5 the second. The new-game byte 32 gives 0 and 1.
    player.SetControlBytes((control >> 1) & 0xF, (control >> 5) & 1);
    player.SetPadSwitch((settings & kSettingPadSwitch) != 0);
    // The sense is inverted here: a set bit means that automatic switching is not suppressed.
    player.GetWeaponInventory().SetAutoSwitchSuppressed((settings & kSettingAimSwitch) == 0, false);
}

void cSaveGameMgr::CaptureFromGame() {
    uint8_t* bytes = SaveGameRecord().bytes;
    // Health isn't read from the player: each capture stores the maximum, so a loaded game starts
    // at full health. Without a player, cash, armour and weapons keep what the record already
    // held.
    bytes[kHealth] = cPlayer::kMaxHealth;
    const cPlayer* player = PlayerTable().Get(0);
    if (player != nullptr) {
        Put32(bytes, kCash, static_cast<uint32_t>(player->Cash()));
        bytes[kArmour] = player->GetArmour();
        for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
            int8_t type = kNoWeapon;
            int16_t ammo = 0;
            const cWeaponInventory& weapons = player->GetWeaponInventory();
            const int32_t held = weapons.GetWeaponTypeInSlot(slot);
            const int32_t heldAmmo = weapons.GetAmmoInSlot(slot);
            if (held != cWeaponInventory::kNoWeapon && heldAmmo != 0 && !IsUnsavedWeapon(held)) {
                type = static_cast<int8_t>(held);
                // The field has 16 bits; 40000 rounds are stored as 32767, where a plain cast
                // would give a negative number.
                ammo = static_cast<int16_t>(std::clamp<int32_t>(heldAmmo, INT16_MIN, INT16_MAX));
            }
            bytes[kWeaponTypes + slot] = static_cast<uint8_t>(type);
            Put16(bytes, kWeaponAmmo + 2 * slot, static_cast<uint16_t>(ammo));
        }
        SaveHotwireRecord(player->GetHotWireRecord(), {bytes, kSaveRecordSize});
    }
    // The stored clock runs six hours ahead of the game's.
    int32_t clock = TimeCycle().GetClock() + kSixHours;
    int32_t day = TimeCycle().GetDayOfWeek();
    // Past midnight the day moves on too: 20:00 on day 6 is stored as 02:00 on day 0.
    if (clock >= cTimeCycle::kDay) {
        clock -= cTimeCycle::kDay;
        day = day >= static_cast<int32_t>(kLastDayOfWeek) ? 0 : day + 1;
    }
    Put32(bytes, kTimeOfDay, static_cast<uint32_t>(clock));
    Put32(bytes, kDayOfWeek, static_cast<uint32_t>(day));
}

// Fills the header, captures the game unless skipCapture is set, and writes the slot's file. Slot
// -1 means the auto-save slot if auto-save is on, otherwise the slot last used. Before any slot
// was used that is -1 again, and the call is refused before the record is touched.
bool cSaveGameMgr::Write(int32_t slot, bool showIndicator, bool skipCapture) {
    sSaveGame& record = SaveGameRecord();
    uint32_t settings = Get32(record.bytes, kSettings) & ~kSettingAutoSaveWriting;
    if (slot == -1) {
        if ((settings & kSettingAutoSaveOn) != 0) {
            settings |= kSettingAutoSaveWriting;
            slot = (settings & kSettingAutoSaveSlot) != 0 ? 1 : 0;
        } else {
            slot = mCurrentSlot;
        }
    }
    if (!IsFileSlot(slot) && slot != kCaptureSlot) {
        Trace("cSaveGameMgr: cannot save to slot %d", slot);
        return false;
    }
    // A failed write puts the record back whole, the statistics' save count
    // and rating included.
    const sSaveGame before = record;
    Put32(record.bytes, kSettings, settings);

    // Capture only: no file is touched, not even by the probe.
    if (slot != kCaptureSlot) {
        std::array<uint8_t, kSaveHeaderSize> header{};
        ProbeSlot(slot, header);
    }
    Put16(record.bytes, kHeaderVersion, kVersion);
    Put16(record.bytes, kHeaderRecordSize, kSaveRecordSize);
    Put16(record.bytes, kHeaderMainTextMark, kMainTextMark);
    Put16(record.bytes, kHeaderEmailTextMark, kEmailTextMark);
    std::fill_n(record.bytes + kHeaderBuildText, kHeaderBuildTextSize, 0);
    // The text is copied without its NUL. The zero fill before it supplies one, as long as
    // kBuildText has at most 31 characters.
    std::memcpy(record.bytes + kHeaderBuildText, kBuildText, std::strlen(kBuildText));
    int time[kHeaderSaveTimeFields] = {};
    // The order year to second is what IsSavedLater depends on.
    GetLocalDateTime(time[0], time[1], time[2], time[3], time[4], time[5]);
    for (uint32_t field = 0; field < kHeaderSaveTimeFields; ++field) {
        Put32(record.bytes, kHeaderSaveTime + 4 * field, static_cast<uint32_t>(time[field]));
    }
    Put32(record.bytes, kHeaderReserved, 0);
    if (!skipCapture) CaptureFromGame();
    // A capture leaves here with header and game state in the record, but without counting as a
    // save or changing mCurrentSlot.
    if (slot == kCaptureSlot) return true;

    mCurrentSlot = static_cast<int8_t>(slot);
    GameStats().AddSaveMade();
    GameStats().ComputeRating();
    const bool written = WriteSlotFile(slot);
    // The bit stays set in the file of an automatic save and is cleared in the live record only
    // once the file is done.
    Put32(record.bytes, kSettings, Get32(record.bytes, kSettings) & ~kSettingAutoSaveWriting);
    if (!written) {
        record = before;
        return false;
    }
    if (showIndicator) mSavedIndicator = 1;
    return true;
}

bool cSaveGameMgr::WriteSlotFile(int32_t slot) {
    // The slot is replaced whole by a synced copy, so a failure at any step
    // leaves the previous save as it was.
    const std::string name = SlotFileName(slot);
    const std::string temporary = name + ".new";
    cDocumentsAccess access;
    std::array<uint8_t, kFileSize> image{};
    if (const FileStreamPtr old{GameFileOpen(name, 0)}; old && GameFileSize(old.get()) > 0) {
        // The old file's first byte is carried over; the rest of the image is zero until the
        // record is copied in at kFileRecordOffset. The old stream closes at the end of this if,
        // before the file is replaced.
        GameFileRead(image.data(), 0, 1, old.get());
    }
    std::memcpy(image.data() + kFileRecordOffset, SaveGameRecord().bytes, kSaveRecordSize);

    FileStreamPtr file(GameFileCreate(temporary));
    // EBADF gets one more try; after other errors the write ends here.
    if (!file && errno == EBADF) file.reset(GameFileCreate(temporary));
    if (!file) {
        Trace("%s: cannot be created", temporary.c_str());
        return false;
    }
    const auto length = static_cast<int32_t>(kFileSize);
    const bool synced = GameFileWrite(image.data(), 0, length, file.get()) == length &&
                        GameFileSync(file.get());
    // The stream is let go before the replacement or the removal, so neither acts on a file still
    // held open here.
    file.reset();
    if (!synced || !GameFileReplace(temporary, name)) {
        Trace("%s: save not written", name.c_str());
        DeleteDocumentsFile(kFileLocationDocuments, temporary);
        return false;
    }
    return true;
}

void cSaveGameMgr::DeleteSlot(int32_t slot) {
    mCurrentSlot = static_cast<int8_t>(slot);
    if (!IsFileSlot(slot)) return;
    cDocumentsAccess access;
    DeleteDocumentsFile(kFileLocationDocuments, SlotFileName(slot));
}

void cSaveGameMgr::UpdateIndicator() {
    if (mSavedIndicator == 0) return;
    // The flag set by Write lasts for kIndicatorFrames calls. Another save in that time doesn't
    // restart the count.
    if (++mIndicatorFrames >= kIndicatorFrames) {
        mIndicatorFrames = 0;
        mSavedIndicator = 0;
    }
}

// A manual save captures the player and stores the nearest owned safehouse. An automatic one
// passes skipCapture, so it writes the player state the record already holds.
bool cSaveGameMgr::SaveGame(int32_t slot, bool automatic) {
    bool indicator = automatic;
    uint8_t& safehouse = GetSaveScriptData()[progress::kCurrentSafehouse];
    const uint8_t previousSafehouse = safehouse;
    if (!automatic) {
        indicator = CurrentScreen().GetCurrentAppId() == iCurrentScreen::kHudAppId;
        const int32_t nearest = cSeam<iOwnedSafehouses>::Get().FindNearestOwned(PlayerPosition(), false, false);
        // A negative result means that no safehouse was found; the record then keeps the one it
        // had.
        if (nearest >= 0) safehouse = static_cast<uint8_t>(nearest);
    }
    if (!Write(slot, indicator, automatic)) {
        // Write's own copy was taken after the safehouse changed, so its restore brings back the
        // new value. The old one has to be put back here.
        safehouse = previousSafehouse;
        return false;
    }
    if (indicator) HudOverlayRequests().ShowSaveIndicator();
    return true;
}

void cSaveGameMgr::StartOrLoadGame() {
    // A loaded game or a started replay is left alone. Otherwise a pending autoload looks for a
    // save; with the flag cleared a new game starts. AutoLoad clears the flag itself, so after a
    // failed direct call the next start doesn't search the slots again.
    if (mLoaded == 0 && !IsReplayStarted()) {
        if (mAutoloadPending != 0) {
            AutoLoad(-1);
        } else {
            constexpr uint32_t kKept = kSettingAutoSaveOn | kSettingAutoSaveSlot;
            // Read before the reset wipes the record. The player's choice of auto-save and its
            // slot thus outlives a new game, while the other settings return to their new-game
            // values.
            const uint32_t kept = Get32(SaveGameRecord().bytes, kSettings) & kKept;
            ResetToNewGame(false);
            uint8_t* bytes = SaveGameRecord().bytes;
            Put32(bytes, kSettings, (Get32(bytes, kSettings) & ~kKept) | kept);
            ApplyToGame();
        }
    }
    // Set on each path, so a request for a new game holds for one start only.
    mAutoloadPending = 1;
}

bool cSaveGameMgr::IsAutoSaveOn() const {
    return (Get32(SaveGameRecord().bytes, kSettings) & kSettingAutoSaveOn) != 0;
}

int32_t cSaveGameMgr::MainTextDelta(int32_t slot) const {
    // The check also guards the array: kCaptureSlot and -1 have no delta and give 0.
    return IsFileSlot(slot) ? mMainTextDelta[slot] : 0;
}

int32_t cSaveGameMgr::EmailTextDelta(int32_t slot) const {
    return IsFileSlot(slot) ? mEmailTextDelta[slot] : 0;
}

cSaveGameMgr& SaveGameMgr() { return gSaveGameMgr; }
