/*
 * Drives the save manager against real slot files in a test documents folder and checks the
 * results byte by byte. A test builds a slot file by record offset, or lets the manager write one,
 * then compares the live record, the player, the clock and the file with expected bytes. The
 * manager, its live record, the clock and the replay flag are shared by the whole process, so the
 * fixture resets them before each test. A load changes both the live record and the player, which
 * is why tests that load twice usually call Init and place a fresh player in between.
 */
#include "engine/core/SaveGameMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TimeCycle.h"
#include "platform/base/FileStream.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/platform/host/TestFolders.h"

namespace {

namespace fs = std::filesystem;

// Record offsets of the fields these tests look at; the script section
// starts at record offset 1144.
constexpr uint32_t kScript = 1144;
// The same number is stored in the record itself at offset 2, and a file with another value there
// is refused.
constexpr uint32_t kRecordSize = 3504;
// One leading byte plus the record, 1 + 3504, so a file of exactly 3504 bytes is still one byte
// too short.
constexpr uint32_t kFileSize = 3505;
// Clock units per hour. A day is 24 * 4096 = 98304 units, so 98303 is the last valid time of day.
constexpr int32_t kHour = 4096;
// The PDA's desktop: a screen that is not the HUD.
constexpr int32_t kDesktopApp = 0;

using namespace record_bytes;

// Points into the one record the manager works on, so what it shows changes with each load, save
// or reset. Use LiveRecord for a snapshot to compare with later.
const uint8_t* Live() { return SaveGameRecord().bytes; }

// A slot file: the byte the game never writes, then the record.
struct sSlotFile {
    // The length has to be given in parentheses: a braced {kFileSize, 0} would be taken as a list
    // of elements instead of a size and a fill value.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kFileSize, 0);

    // Turns record offsets into file offsets: record offset 4 is file byte 5. The address is taken
    // anew on each call, so it stays right after bytes is resized, but the setters check no bounds
    // and must run before a file is cut short.
    uint8_t* Record() { return bytes.data() + 1; }
    void Set8(uint32_t offset, uint8_t value) { Record()[offset] = value; }
    void Set16(uint32_t offset, uint16_t value) { Put16(Record(), offset, value); }
    void Set32(uint32_t offset, uint32_t value) { Put32(Record(), offset, value); }
};

// A valid save of this build made at the given local time.
sSlotFile ValidSlot(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 12,
                    uint32_t minute = 0, uint32_t second = 0) {
    sSlotFile file;
    // The header a load checks: version at 0, record size at 2. The two text marks at 4 and 6
    // equal this build's, so no text id is shifted unless a test changes them.
    file.Set16(0, 29);
    file.Set16(2, 3504);
    file.Set16(4, 1326);
    file.Set16(6, 1486);
    // Six 32-bit words from 40 to 60, year first. AutoLoad compares the slots by these values,
    // with the year weighing most.
    const uint32_t time[] = {year, month, day, hour, minute, second};
    for (uint32_t i = 0; i < 6; ++i) file.Set32(40 + 4 * i, time[i]);
    // A save is only made of a living player: a health of 0 would kill him
    // on loading and count a death.
    file.Set8(244, 127);
    return file;
}

// The new-game record, built from the layout.
std::vector<uint8_t> NewGameRecord() {
    // Put together by hand and not asked of the manager, so comparing it with the live record is
    // an independent check of the reset. Bytes not set here are expected to be 0.
    std::vector<uint8_t> record(kRecordSize, 0);
    uint8_t* bytes = record.data();
    // The settings word. Bits 24, 25, 26 and 28 are clear in it, so a new game has auto-save off,
    // while bits 17 and 30 are set.
    Put32(bytes, 80, 0xC80A0552);
    bytes[84] = 32;
    Put32(bytes, 88, 5);
    Put16(bytes, 92, 26);
    Put16(bytes, 94, 34);
    Put16(bytes, 96, 29);
    bytes[244] = 127;
    const uint16_t x[26] = {541, 726, 595, 578, 388, 803, 193, 214, 421, 616, 532, 694, 362,
                            598, 401, 839, 357, 588, 453, 781, 842, 494, 575, 424, 332, 820};
    const uint16_t y[26] = {606, 406, 532, 596, 394, 547, 352, 305, 348, 575, 550, 371, 220,
                            200, 166, 296, 147, 636, 382, 275, 527, 573, 255, 419, 186, 510};
    for (uint32_t tile = 0; tile < 26; ++tile) {
        // Three 10-bit coordinates share a 32-bit word. Tile 4 goes to word offset 4 * (4 / 3) = 4
        // with shift 10 * (4 % 3) = 10, so x = 388 lands in bits 10 to 19 at record offset 380. 26
        // tiles need nine words, 376 to 411, and the y values follow at 412. Values must stay
        // below 1024 or they would run into the neighbouring tile.
        const uint32_t word = 4 * (tile / 3);
        const uint32_t shift = 10 * (tile % 3);
        Put32(bytes, 376 + word, Get32(bytes, 376 + word) | uint32_t{x[tile]} << shift);
        Put32(bytes, 412 + word, Get32(bytes, 412 + word) | uint32_t{y[tile]} << shift);
    }
    // The eight random characters at script offsets 1957 to 1964. 0x80 marks one not met yet,
    // which reads back as result 0.
    for (uint32_t i = 3101; i <= 3108; ++i) bytes[i] = 0x80;
    // Script offset 1802, the text id of the last mission passed. It is not 0 even in a new game.
    Put16(bytes, 2946, 945);
    return record;
}

// Copies the record, so a test can hold the state from before a call and compare it afterwards.
std::vector<uint8_t> LiveRecord() { return std::vector<uint8_t>(Live(), Live() + kRecordSize); }

// The members are built anew for each test, in order of declaration, and destroyed in reverse, so
// the folder outlives the doubles declared after it.
class SaveGameMgrTest : public ::testing::Test {
protected:
    // Leaves each test with a new-game record, no current slot, the clock at 0 on day 0, no replay
    // started and a PDA screen up. With that screen a manual save shows no indicator, so a test of
    // the indicator has to switch to the HUD first.
    void SetUp() override {
        CreatePlayerPools();
        // The save indicator's sprites.
        CreateSpritePool();
        // mPlayer does not own the player. DestroyPlayers ends the object, so the pointer has to
        // be set again whenever a new one is placed, as NewPlayer does.
        mPlayer = &PlacePlayer(0, {});
        SaveGameMgr().Init();
        TimeCycle().SetClock(0, true);
        TimeCycle().SetDayOfWeek(0);
        ReplayMgr().SetReplayStarted(false);
        mScreen.appId = kDesktopApp;
        SaveGameMgr().ResetToNewGame(false);
    }
    void TearDown() override {
        // The file fault is not part of the fixture object, so it is cleared here too, in case a
        // test ends before it does so itself.
        SetFileFault(eFileFault::None);
        DestroyPlayers();
    }

    // The bare slot file, such as savegame0. A write goes through a neighbour with .new added,
    // which must be gone afterwards.
    fs::path SlotPath(int32_t slot) const {
        return mFolders.Documents() / ("savegame" + std::to_string(slot));
    }
    // Goes past the manager, so the current slot, the text deltas and the live record stay as they
    // were. The file gets whatever length bytes has by then.
    void WriteSlot(int32_t slot, const sSlotFile& file) const {
        WriteWholeFile(SlotPath(slot), file.bytes);
    }
    // The whole file with its leading byte, so a record offset needs 1 added to index the result.
    std::vector<uint8_t> ReadSlotBytes(int32_t slot) const { return ReadWholeFile(SlotPath(slot)); }
    // A fresh player, as after a reset, for what a load hands over.
    void NewPlayer() {
        DestroyPlayers();
        mPlayer = &PlacePlayer(0, {});
    }

    cTestFolders mFolders;
    cPlayer* mPlayer = nullptr;
    // Collects the trace lines of the whole test, which lets a test check after its loop for a
    // message from one of the earlier cases.
    cTraceCapture mTrace;
    // The desktop shown (a test shows the HUD), and the mail notices.
    cScreenDouble mScreen;
    // Counts the recounts asked of the mail notices. Tests compare with an earlier count, as the
    // set-up may already have caused some.
    cMailNoticesDouble mMail;
    cRecordingHudOverlay mHudOverlay;
    // Made from mHudOverlay, so it must be declared after it: that way the overlay is built before
    // it is registered and is destroyed after the registration ends.
    cSeamRegistration<iHudOverlay> mHudOverlayRegistration{mHudOverlay};
};

// A valid save lies in slot 0 and a stray byte sits in the live record. Equality with the new-game
// record then shows both that Init overwrites what was there and that it takes nothing from the
// file.
TEST_F(SaveGameMgrTest, InitStartsANewGameWithoutReadingStorage) {
    WriteSlot(0, ValidSlot(2015, 1, 1));
    SaveGameRecord().bytes[500] = 7;
    SaveGameMgr().Init();
    EXPECT_EQ(LiveRecord(), NewGameRecord());
    EXPECT_FALSE(SaveGameMgr().IsGameLoaded());
    EXPECT_TRUE(SaveGameMgr().IsAutoloadPending());
    EXPECT_EQ(SaveGameMgr().CurrentSlot(), -1);
    EXPECT_FALSE(SaveGameMgr().IsIndicatorOn());
    EXPECT_FALSE(SaveGameMgr().IsAutoSaveOn());
    // The sections sit at their fixed offsets.
    EXPECT_EQ(GetSaveCodeData(), Live() + 68);
    // The code section runs from 68 to 471 and the statistics from 472 to 1143, directly before
    // the script section.
    EXPECT_EQ(GetSaveStatsData(), Live() + 472);
    EXPECT_EQ(GetSaveScriptData(), Live() + 1144);
}

// Covers the whole round trip: the game is captured, written, then loaded into a fresh player. The
// stored time is six hours on: 22 + 6 = 28 wraps to hour 4, and day 6 + 1 = 7 wraps to day 0.
TEST_F(SaveGameMgrTest, SaveAt22OnDay6StoresTheRecordAndLoadsBackAt4OnDay0) {
    sSlotFile previous = ValidSlot(2014, 5, 5);
    // A byte other than 0 in front of the record shows that a rewrite carries over the file's
    // existing first byte.
    previous.bytes[0] = 0xA5;
    WriteSlot(0, previous);
    TimeCycle().SetClock(22 * kHour, true);
    TimeCycle().SetDayOfWeek(6);
    mPlayer->AddMoney(1234);
    mPlayer->SetArmour(50);
    // The record's weapon slots are the inventory's: the fist in 0, type 3
    // (unlimited) in 1, type 10 in 3, type 9 in 4 and type 18 in 7.
    mPlayer->GiveWeapon(10, 20, true);
    mPlayer->GiveWeapon(18, 5, true);  // never saved
    mPlayer->GiveWeapon(3, -1, true);  // unlimited
    mPlayer->GiveWeapon(9, 0, true);   // no ammunition: not saved
    // Models 24 and 31: bits 0 and 7 of the fourth byte.
    mPlayer->GetHotWireRecord().models[0] = 0x81000000u;
    // Saved as four single bytes from record offset 257, directly behind the eleven weapon types,
    // which reads as the little-endian word 0x0F030201.
    mPlayer->GetHotWireRecord().counts = {1, 2, 3, 15};

    ASSERT_TRUE(SaveGameMgr().Write(0, false, false));
    EXPECT_EQ(SaveGameMgr().CurrentSlot(), 0);
    const std::vector<uint8_t> file = ReadSlotBytes(0);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(file[0], 0xA5);
    const uint8_t* record = file.data() + 1;
    EXPECT_EQ(Get16(record, 0), 29);
    EXPECT_EQ(Get16(record, 2), 3504);
    EXPECT_EQ(Get16(record, 4), 1326);
    EXPECT_EQ(Get16(record, 6), 1486);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 8), " 3.0 (11:11:11 02/10/15)");
    // The stamp depends on when the test runs, so just a lower bound is checked. The file replaced
    // here was dated 2014, so an old header left in place would fail.
    EXPECT_GE(Get32(record, 40), 2015u);
    EXPECT_EQ(Get32(record, 64), 0u);
    EXPECT_EQ(Get32(record, 68), 4u * kHour);
    EXPECT_EQ(Get32(record, 72), 0u);
    EXPECT_EQ(Get32(record, 76), 1234u);
    EXPECT_EQ(record[244], 127);
    EXPECT_EQ(record[245], 50);
    // What the record holds per slot: the fist is type 0 with ammunition -1, and 29 with
    // ammunition 0 marks an empty slot. Types are single bytes from 246, ammunition is 16 bits
    // from 98, so slot 3 has its type at 249 and its rounds at 104.
    const int8_t types[] = {0, 3, 29, 10, 29, 29, 29, 29, 29, 29, 29};
    const int16_t ammo[] = {-1, -1, 0, 20, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t slot = 0; slot < 11; ++slot) {
        EXPECT_EQ(static_cast<int8_t>(record[246 + slot]), types[slot]) << "slot " << slot;
        EXPECT_EQ(static_cast<int16_t>(Get16(record, 98 + 2 * slot)), ammo[slot])
            << "slot " << slot;
    }
    // Models word 0 is stored low byte first, so the top byte of 0x81000000 ends up at 343.
    EXPECT_EQ(record[340 + 3], 0x81);
    EXPECT_EQ(Get32(record, 257), 0x0F030201u);
    // After a successful write the live record and the file agree, including the header and the
    // advanced clock.
    EXPECT_EQ(std::vector<uint8_t>(record, record + kRecordSize), LiveRecord());
    EXPECT_FALSE(fs::exists(mFolders.Documents() / "savegame0.new"));

    // A later start: a fresh player, the clock elsewhere.
    SaveGameMgr().Init();
    // The old player still has the money and weapons, so the checks below prove something only
    // with a new one.
    NewPlayer();
    TimeCycle().SetClock(9 * kHour, true);
    ASSERT_TRUE(SaveGameMgr().AutoLoad(0));
    EXPECT_TRUE(SaveGameMgr().IsGameLoaded());
    EXPECT_EQ(TimeCycle().GetClock(), 4 * kHour);
    EXPECT_EQ(TimeCycle().GetDayOfWeek(), 0);
    EXPECT_EQ(mPlayer->Cash(), 1234);
    EXPECT_EQ(mPlayer->GetArmour(), 50);
    const cWeaponInventory& loaded = mPlayer->GetWeaponInventory();
    EXPECT_EQ(loaded.GetWeaponTypeInSlot(1), 3);
    EXPECT_EQ(loaded.GetWeaponTypeInSlot(3), 10);
    EXPECT_EQ(loaded.GetAmmoInSlot(3), 20);
    EXPECT_EQ(loaded.GetWeaponTypeInSlot(4), cWeaponInventory::kNoWeapon);
    EXPECT_EQ(loaded.GetWeaponTypeInSlot(7), cWeaponInventory::kNoWeapon);
    EXPECT_EQ(mPlayer->GetHotWireRecord().models[0], 0x81000000u);
    EXPECT_EQ(mPlayer->GetHotWireRecord().counts[3], 15);
}

TEST_F(SaveGameMgrTest, FirstWriteOfASlotStartsTheFileWithZero) {
    ASSERT_TRUE(SaveGameMgr().Write(1, false, false));
    const std::vector<uint8_t> file = ReadSlotBytes(1);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(file[0], 0);
}

// Tells the slots apart by cash, since both files are otherwise valid saves that differ in their
// time.
TEST_F(SaveGameMgrTest, AutoLoadTakesTheNewerSlotAndSlot0OnATie) {
    struct sCase {
        const char* name;
        std::vector<uint32_t> time0;  // empty: no valid slot 0
        std::vector<uint32_t> time1;
        int32_t expected;             // -1: new game
    };
    const sCase cases[] = {
        {"same time", {2015, 3, 4, 10, 20, 30}, {2015, 3, 4, 10, 20, 30}, 0},
        {"year decides first", {2015, 1, 1, 0, 0, 0}, {2014, 12, 31, 23, 59, 59}, 0},
        {"a later second", {2015, 3, 4, 10, 20, 30}, {2015, 3, 4, 10, 20, 31}, 1},
        {"a later month", {2015, 3, 30, 0, 0, 0}, {2015, 4, 1, 0, 0, 0}, 1},
        {"only slot 1", {}, {2001, 1, 1, 0, 0, 0}, 1},
        {"only slot 0", {2001, 1, 1, 0, 0, 0}, {}, 0},
        {"neither", {}, {}, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, so a file of the case before would count as a
        // candidate. Removing a file that is not there is no error.
        fs::remove(SlotPath(0));
        fs::remove(SlotPath(1));
        const std::vector<uint32_t>* times[] = {&c.time0, &c.time1};
        for (int32_t slot = 0; slot < 2; ++slot) {
            const std::vector<uint32_t>& t = *times[slot];
            if (t.empty()) continue;
            sSlotFile file = ValidSlot(t[0], t[1], t[2], t[3], t[4], t[5]);
            file.Set32(76, 100 + static_cast<uint32_t>(slot));  // cash tells the slots apart
            WriteSlot(slot, file);
        }
        // Init also raises the autoload-pending flag again, so its being lowered is tested afresh
        // in each case.
        SaveGameMgr().Init();
        NewPlayer();
        // Slot -1 asks the manager to choose the slot. The pending flag falls whether or not a
        // save was found.
        const bool loaded = SaveGameMgr().AutoLoad(-1);
        EXPECT_FALSE(SaveGameMgr().IsAutoloadPending());
        if (c.expected < 0) {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(SaveGameMgr().IsGameLoaded());
            EXPECT_EQ(LiveRecord(), NewGameRecord());
            EXPECT_EQ(mPlayer->Cash(), 0);
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(SaveGameMgr().CurrentSlot(), c.expected);
            EXPECT_EQ(mPlayer->Cash(), 100 + c.expected);
        }
    }
}

// Each file fails one check: length, version or stored record size. A refused file must look like
// an empty slot to probing, reading and loading alike, and must not be changed or deleted.
TEST_F(SaveGameMgrTest, ShortOrForeignFilesAreEmptySlotsAndStayOnDisk) {
    struct sCase {
        const char* name;
        size_t size;
        uint16_t version;
        uint16_t recordSize;
    };
    const sCase cases[] = {
        {"67 bytes", 67, 29, 3504},
        {"header only", 69, 29, 3504},
        {"one byte short", kFileSize - 1, 29, 3504},
        {"version 28", kFileSize, 28, 3504},
        {"record size 3503", kFileSize, 29, 3503},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sSlotFile file = ValidSlot(2015, 1, 1);
        file.Set16(0, c.version);
        file.Set16(2, c.recordSize);
        file.Set32(76, 500);
        // Cut last, because the setters above write into the full-size buffer: cash at record
        // offset 76 would lie beyond the end of the 67-byte file.
        file.bytes.resize(c.size);
        WriteSlot(0, file);
        // Leaves slot 0 as the one candidate, so AutoLoad(-1) has to fall back to a new game.
        fs::remove(SlotPath(1));

        std::array<uint8_t, kSaveHeaderSize> header{};
        EXPECT_FALSE(SaveGameMgr().ProbeSlot(0, header));
        sSaveGame scratch{};
        EXPECT_FALSE(SaveGameMgr().ReadSlot(0, scratch));
        SaveGameMgr().Init();
        NewPlayer();
        EXPECT_EQ(SaveGameMgr().LoadSlot(0), nullptr);
        EXPECT_EQ(LiveRecord(), NewGameRecord());
        EXPECT_FALSE(SaveGameMgr().AutoLoad(-1));
        EXPECT_EQ(mPlayer->Cash(), 0);
        EXPECT_EQ(ReadSlotBytes(0), file.bytes);
    }
    // 3504 is the length of the file with its leading byte, so just 3503 bytes of the record are
    // there.
    EXPECT_TRUE(mTrace.Contains("savegame0: 3504 bytes, too short for a save"));
    EXPECT_TRUE(mTrace.Contains("savegame0: version 28, size 3504: not a save of this game"));
}

// Even a failed probe makes the probed slot the current one. Write with slot -1 builds on this
// when auto-save is off.
TEST_F(SaveGameMgrTest, ProbingAMissingSlotLeavesNoFileBehind) {
    std::array<uint8_t, kSaveHeaderSize> header{};
    EXPECT_FALSE(SaveGameMgr().ProbeSlot(1, header));
    EXPECT_EQ(SaveGameMgr().CurrentSlot(), 1);
    EXPECT_FALSE(fs::exists(SlotPath(1))) << "a look at a slot writes nothing";
}

TEST_F(SaveGameMgrTest, LongerFileLoadsAndItsTailIsIgnored) {
    sSlotFile file = ValidSlot(2015, 1, 1);
    file.Set32(76, 4321);
    // The setters are done by now, so the 100 extra bytes hold 0xEE and would show up if the load
    // read past the record.
    file.bytes.resize(kFileSize + 100, 0xEE);
    WriteSlot(1, file);
    ASSERT_TRUE(SaveGameMgr().AutoLoad(1));
    EXPECT_EQ(mPlayer->Cash(), 4321);
    EXPECT_EQ(LiveRecord(), std::vector<uint8_t>(file.Record(), file.Record() + kRecordSize));
}

// Checks both sides of each limit. Counts and the touch-control step are cut to their largest
// valid value, so 255 e-mails become 78, while the safehouse, time, day, radio station and theme
// fall back to 0.
TEST_F(SaveGameMgrTest, HugeCountsAndIndexesAreRepairedOnLoad) {
    // Out of range values, each with its repaired value.
    struct sField {
        uint32_t offset;
        uint32_t width;
        uint32_t stored;
        uint32_t expected;
    };
    const sField broken[] = {
        {kScript + 1949, 1, 255, 78},     // e-mails
        {kScript + 1950, 1, 255, 3},      // queued e-mails
        {kScript + 1951, 1, 255, 28},     // weapon-shop entries
        {kScript + 1954, 1, 21, 20},      // map entries
        {kScript + 1955, 1, 4, 3},        // dealer tips
        {kScript + 1953, 1, 21, 0},       // current safehouse
        {68, 4, 98304, 0},                // time of day
        {72, 4, 7, 0},                    // day of week
        {88, 4, 6, 5},                    // touch-control step
        {464, 4, 0xFFFFFFFF, 0},          // radio station -1
        {468, 4, 3, 0},                   // PDA theme
    };
    // The last good values stay.
    const sField kept[] = {
        {kScript + 1949, 1, 78, 78},  {kScript + 1950, 1, 3, 3},  {kScript + 1951, 1, 28, 28},
        {kScript + 1954, 1, 20, 20},  {kScript + 1955, 1, 3, 3},  {kScript + 1953, 1, 20, 20},
        {68, 4, 98303, 98303},        {72, 4, 6, 6},              {88, 4, 0, 0},
        {464, 4, 12, 12},             {468, 4, 2, 2},
    };
    // Runs one loop body over both tables. The spans just refer to the arrays above, which must
    // outlive the loop.
    for (const auto& [fields, name] : {std::pair{std::span<const sField>(broken), "broken"},
                                       std::pair{std::span<const sField>(kept), "kept"}}) {
        SCOPED_TRACE(name);
        sSlotFile file = ValidSlot(2015, 1, 1);
        // Other text marks, so the fix-up walks the lists too.
        file.Set16(4, 1300);
        // Marks 1300 and 1400 give deltas of 1326 - 1300 = 26 and 1486 - 1400 = 86. The counts
        // must be cut before the lists are walked: 255 e-mails of 8 bytes from 104 would reach to
        // 2144, far past 728 where the queued mails begin.
        file.Set16(6, 1400);
        std::fill(file.bytes.begin() + 1 + kScript + 104, file.bytes.begin() + 1 + kScript + 1008,
                  0xFF);
        // Comes after the fill, so the fields under test have the last word on their bytes.
        for (const sField& f : fields) {
            f.width == 1 ? file.Set8(f.offset, static_cast<uint8_t>(f.stored))
                         : file.Set32(f.offset, f.stored);
        }
        WriteSlot(0, file);
        ASSERT_TRUE(SaveGameMgr().AutoLoad(0));
        for (const sField& f : fields) {
            // Read from the live record, as the repair is made there and the file keeps its broken
            // values.
            const uint32_t value = f.width == 1 ? Live()[f.offset] : Get32(Live(), f.offset);
            EXPECT_EQ(value, f.expected) << "offset " << f.offset;
        }
    }
    EXPECT_TRUE(mTrace.Contains("savegame0: e-mail count 255 cut to 78"));
    EXPECT_TRUE(mTrace.Contains("savegame0: time of day 98304 out of range, set to 0"));
    EXPECT_TRUE(mTrace.Contains("savegame0: current safehouse 21 out of range, set to 0"));
}

// The delta is this build's mark less the file's: 1326 - 1316 = 10 for the main table and 1486 -
// 1483 = 3 for e-mail. Each kind of id has its own rule for when it shifts, and the table pairs a
// value that moves with one that must stay.
TEST_F(SaveGameMgrTest, TextIdsOfAnOtherBuildAreShiftedByTheTableDeltas) {
    sSlotFile file = ValidSlot(2015, 1, 1);
    file.Set16(4, 1316);  // main delta +10
    file.Set16(6, 1483);  // e-mail delta +3
    struct sId {
        uint32_t offset;  // script section
        uint16_t stored;
        uint16_t expected;
    };
    const sId ids[] = {
        {1800, 0, 10},        // last mission started: always
        {1802, 945, 955},     // last mission passed: when set
        {1752, 50, 50},       // mail ids the world waits for: above 50
        {1754, 51, 54},
        {1756, 0, 0},
        {1758, 1000, 1003},
        {1760, 1000, 1000},   // the next single value is no text id
        // two e-mails in use, a third beyond the count
        {104, 51, 54},  {106, 0, 0},  {108, 7, 10},
        {112, 40, 40},  {114, 200, 203}, {116, 0, 0},
        {120, 100, 100},
        // one queued mail in use
        {728, 60, 63},  {730, 5, 8},  {732, 0, 0},
        {738, 60, 60},
        // one dealer tip in use: its first id when set
        {950, 7, 17},   {952, 7, 7},
        {962, 7, 7},
        // trade-list goods ids above 50, not the quantities
        {2230, 51, 61}, {2232, 100, 100}, {2236, 0, 0}, {2296, 50, 50}, {2266, 300, 310},
        // mission text triples, and the first field after them
        {1008, 51, 61}, {1010, 50, 50}, {1600, 1000, 1010}, {1602, 100, 100},
    };
    // The counts are set after the ids and decide how far the lists are walked. With two 8-byte
    // e-mails in use, the entries at 104 and 112 are shifted and the third at 120 keeps its 100.
    for (const sId& id : ids) file.Set16(kScript + id.offset, id.stored);
    file.Set8(kScript + 1949, 2);
    file.Set8(kScript + 1950, 1);
    file.Set8(kScript + 1955, 1);
    WriteSlot(1, file);

    std::array<uint8_t, kSaveHeaderSize> header{};
    ASSERT_TRUE(SaveGameMgr().ProbeSlot(1, header));
    // Probing reads the header, and that is enough to know the deltas before the record itself is
    // loaded.
    EXPECT_EQ(SaveGameMgr().MainTextDelta(1), 10);
    EXPECT_EQ(SaveGameMgr().EmailTextDelta(1), 3);
    ASSERT_TRUE(SaveGameMgr().AutoLoad(1));
    for (const sId& id : ids) {
        EXPECT_EQ(Get16(Live(), kScript + id.offset), id.expected) << "script offset " << id.offset;
    }
    // The live record now has this build's ids, so the deltas drop to 0. Otherwise the same ids
    // could be shifted a second time.
    EXPECT_EQ(SaveGameMgr().MainTextDelta(1), 0);
    EXPECT_EQ(SaveGameMgr().EmailTextDelta(1), 0);

    // The same marks as this build: the record loads as it is.
    sSlotFile same = ValidSlot(2015, 1, 1);
    // The same ids, but with the marks of ValidSlot, so both deltas are 0 and the record must come
    // through byte for byte.
    for (const sId& id : ids) same.Set16(kScript + id.offset, id.stored);
    same.Set8(kScript + 1949, 2);
    WriteSlot(0, same);
    ASSERT_TRUE(SaveGameMgr().AutoLoad(0));
    EXPECT_EQ(LiveRecord(), std::vector<uint8_t>(same.Record(), same.Record() + kRecordSize));
}

// Reading into a caller's record still works out the slot's deltas, here 1326 - 1320 = 6, but
// leaves the running game alone.
TEST_F(SaveGameMgrTest, ReadSlotFillsTheCallersRecordOnly) {
    sSlotFile file = ValidSlot(2015, 1, 1);
    file.Set16(4, 1320);
    file.Set32(76, 777);
    WriteSlot(0, file);
    sSaveGame shown{};
    ASSERT_TRUE(SaveGameMgr().ReadSlot(0, shown));
    EXPECT_EQ(Get32(shown.bytes, 76), 777u);
    EXPECT_EQ(SaveGameMgr().MainTextDelta(0), 6);
    EXPECT_EQ(LiveRecord(), NewGameRecord());
}

// Slot 4 captures the player and the header into the live record and stops there: no file is made
// and the current slot stays -1.
TEST_F(SaveGameMgrTest, CaptureSlotWritesNoFile) {
    mPlayer->AddMoney(55);
    EXPECT_TRUE(SaveGameMgr().Write(4, true, false));
    EXPECT_EQ(Get32(Live(), 76), 55u);
    EXPECT_EQ(Get16(Live(), 0), 29);
    EXPECT_EQ(SaveGameMgr().CurrentSlot(), -1);
    EXPECT_FALSE(SaveGameMgr().IsIndicatorOn());
    EXPECT_TRUE(fs::is_empty(mFolders.Documents()));
}

// Breaks the write at each of its four stages. Whatever the stage, the old file must survive
// whole, the temporary file must be gone and the live record must be back to its state before the
// attempt.
TEST_F(SaveGameMgrTest, FailedWriteKeepsThePreviousSaveAndTheLiveRecord) {
    const eFileFault faults[] = {eFileFault::Open, eFileFault::Write, eFileFault::Sync,
                                 eFileFault::Rename};
    for (const eFileFault fault : faults) {
        SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
        sSlotFile previous = ValidSlot(2014, 2, 2);
        previous.bytes[0] = 0x5A;
        previous.Set32(76, 300);
        WriteSlot(0, previous);
        SaveGameMgr().Init();
        NewPlayer();
        // Differs from the cash in the live record, so a capture that was not undone would show in
        // the comparison.
        mPlayer->AddMoney(900);
        // On the HUD a successful manual save would raise the indicator, so its absence below
        // means the failure held it back.
        mScreen.appId = iCurrentScreen::kHudAppId;
        // A manual save writes the nearest owned safehouse (0 with no
        // safehouse manager); a failed one leaves the byte as it was.
        SaveGameRecord().bytes[kScript + 1953] = 9;
        // Taken after the safehouse byte is set to 9, so the comparison covers that byte as well.
        const std::vector<uint8_t> before = LiveRecord();

        SetFileFault(fault);
        ::testing::internal::CaptureStderr();  // the file layer's own complaints
        EXPECT_FALSE(SaveGameMgr().SaveGame(0, false));
        EXPECT_FALSE(SaveGameMgr().Write(0, true, false));
        ::testing::internal::GetCapturedStderr();
        SetFileFault(eFileFault::None);

        EXPECT_EQ(LiveRecord(), before);
        EXPECT_FALSE(SaveGameMgr().IsIndicatorOn());
        EXPECT_EQ(mHudOverlay.saveIndicators, 0u);
        EXPECT_EQ(ReadSlotBytes(0), previous.bytes);
        EXPECT_FALSE(fs::exists(mFolders.Documents() / "savegame0.new"));
        ASSERT_TRUE(SaveGameMgr().AutoLoad(0));
        EXPECT_EQ(Get32(Live(), 76), 300u);
    }
    EXPECT_TRUE(mTrace.Contains("savegame0.new: cannot be created"));
    EXPECT_TRUE(mTrace.Contains("savegame0: save not written"));
}

// Slot -1 leaves the choice to the settings. With bit 26 set, bit 25 picks slot 1 or 0. With it
// clear, bit 25 counts for nothing and the current slot is used, and without one the write is
// refused.
TEST_F(SaveGameMgrTest, WriteToSlotMinus1FollowsTheAutoSaveSettings) {
    struct sCase {
        const char* name;
        uint32_t settingBits;  // auto-save on (26), auto-save slot (25)
        bool probeSlot0First;
        int32_t expectedSlot;  // -1: refused
    };
    const sCase cases[] = {
        {"auto-save to slot 1", 1u << 26 | 1u << 25, false, 1},
        {"auto-save to slot 0", 1u << 26, true, 0},
        {"auto-save off: the current slot", 1u << 25, true, 0},
        {"auto-save off, no current slot", 0, false, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(mFolders.Documents());
        // remove_all takes the folder itself along with its files, so it has to be made again
        // before anything is written.
        fs::create_directories(mFolders.Documents());
        SaveGameMgr().Init();
        uint8_t* bytes = SaveGameRecord().bytes;
        Put32(bytes, 80, Get32(bytes, 80) | c.settingBits);
        if (c.probeSlot0First) {
            std::array<uint8_t, kSaveHeaderSize> header{};
            // The file does not exist and the probe fails, but it makes slot 0 current, which the
            // third case needs.
            SaveGameMgr().ProbeSlot(0, header);
        }
        const bool written = SaveGameMgr().Write(-1, false, false);
        EXPECT_EQ(written, c.expectedSlot >= 0);
        // Bit 28 marks an auto-save in the file alone and must be off again in the live record
        // once the write is over.
        EXPECT_EQ(Get32(Live(), 80) & (1u << 28), 0u);
        if (c.expectedSlot < 0) {
            EXPECT_TRUE(fs::is_empty(mFolders.Documents()));
            continue;
        }
        const std::vector<uint8_t> file = ReadSlotBytes(c.expectedSlot);
        ASSERT_EQ(file.size(), kFileSize);
        // The file records that it was written as an auto-save.
        const bool autoSave = (c.settingBits & (1u << 26)) != 0;
        EXPECT_EQ((Get32(file.data() + 1, 80) & (1u << 28)) != 0, autoSave);
        // The other slot must be missing or empty. The test for existence comes first because
        // file_size throws on a missing file.
        EXPECT_FALSE(fs::exists(SlotPath(1 - c.expectedSlot)) &&
                     fs::file_size(SlotPath(1 - c.expectedSlot)) != 0);
    }
}

// A manual save captures the player and the safehouse first, an automatic one stores the live
// record as it stands. The indicator depends on the screen that is up.
TEST_F(SaveGameMgrTest, SaveGameShowsTheIndicatorAndCapturesByKind) {
    // The last-used safehouse byte: a manual save writes the nearest owned
    // safehouse there, which is safehouse 0 while no manager holds any.
    SaveGameRecord().bytes[kScript + 1953] = 7;
    mPlayer->AddMoney(10);

    // Manual from a PDA screen: no indicator, the game captured.
    ASSERT_TRUE(SaveGameMgr().SaveGame(0, false));
    EXPECT_FALSE(SaveGameMgr().IsIndicatorOn());
    EXPECT_EQ(mHudOverlay.saveIndicators, 0u);
    EXPECT_EQ(Live()[kScript + 1953], 0);
    EXPECT_EQ(Get32(Live(), 76), 10u);

    // Manual from the HUD: indicator and saving display.
    mScreen.appId = iCurrentScreen::kHudAppId;
    SaveGameRecord().bytes[kScript + 1953] = 3;
    ASSERT_TRUE(SaveGameMgr().SaveGame(0, false));
    EXPECT_TRUE(SaveGameMgr().IsIndicatorOn());
    EXPECT_EQ(mHudOverlay.saveIndicators, 1u);
    EXPECT_EQ(Live()[kScript + 1953], 0);

    // Automatic: the record as it is, whatever the player holds now.
    mPlayer->AddMoney(5);
    SaveGameRecord().bytes[kScript + 1953] = 12;
    ASSERT_TRUE(SaveGameMgr().SaveGame(1, true));
    EXPECT_EQ(Get32(Live(), 76), 10u);
    EXPECT_EQ(Live()[kScript + 1953], 12);
    // The player holds 15 by now, but the record was captured at 10, and that is what the
    // automatic save puts in the file.
    EXPECT_EQ(Get32(ReadSlotBytes(1).data() + 1, 76), 10u);
}

// Bytes are planted straight in the live record and handed over without any file, so this tests
// the step between record and game by itself.
TEST_F(SaveGameMgrTest, ApplyHandsTheCodeSectionToTheGame) {
    uint8_t* bytes = SaveGameRecord().bytes;
    Put32(bytes, 76, 200000000);  // more than a player may hold
    bytes[244] = 100;
    bytes[245] = 60;
    struct sWeapon {
        int8_t type;
        int16_t ammo;
        bool given;
    };
    const sWeapon weapons[] = {{3, 10, true}, {18, 10, false}, {24, 10, false}, {25, 10, false},
                               {29, 10, false}, {30, 10, false}, {-2, 10, false}, {5, 0, false},
                               {6, -1, true}};
    for (uint32_t slot = 0; slot < 9; ++slot) {
        // The position in the record does not decide where a weapon goes, its type does: entry 8
        // with type 6 ends up in inventory slot 2. Type 5 is dropped for having 0 rounds, while -1
        // counts as unlimited.
        bytes[246 + slot] = static_cast<uint8_t>(weapons[slot].type);
        Put16(bytes, 98 + 2 * slot, static_cast<uint16_t>(weapons[slot].ammo));
    }
    bytes[84] = 0x2B;  // switch 1, value 5, control switch 1
    // Turns these three switches against their new-game values, where 17 and 30 are set and 29 is
    // clear, so defaults left in place would be noticed.
    Put32(bytes, 80, (Get32(bytes, 80) & ~(1u << 17 | 1u << 30)) | 1u << 29);
    Put32(bytes, 68, 13 * kHour);
    Put32(bytes, 72, 4);
    bytes[kScript + 1949] = 2;
    bytes[kScript + 104 + 7] = 1;
    // Saved trade list A, entry 2: goods 1100, 9 units at an average of 170.
    Put16(bytes, kScript + 2230 + 12, 1100);
    // Trade entries are 6 bytes of goods, units and average price, so entry 2 starts at 2230 + 2 *
    // 6 = 2242 and its units are at 2244.
    Put16(bytes, kScript + 2230 + 14, 9);
    Put16(bytes, kScript + 2230 + 16, 170);
    TradeMgr().Clear();  // as the reset leaves the lists
    const int32_t recounts = mMail.recounts;
    // Set beforehand so that the cleared flag below proves the handover switches it off, and does
    // not merely leave it off.
    mPlayer->SetGridSteering(true);

    SaveGameMgr().ApplyToGame();
    EXPECT_EQ(mPlayer->Cash(), cPlayer::kMaxCash);
    EXPECT_EQ(mPlayer->GetHealth(), 100);
    EXPECT_EQ(mPlayer->GetArmour(), 60);
    // Types 3 and 6 go to their inventory slots 1 and 2; nothing else
    // but the fist is held.
    const cWeaponInventory& held = mPlayer->GetWeaponInventory();
    EXPECT_EQ(held.GetWeaponTypeInSlot(1), 3);
    EXPECT_EQ(held.GetWeaponTypeInSlot(2), 6);
    EXPECT_EQ(held.GetAmmoInSlot(2), -1);
    for (int32_t slot = 3; slot < cWeaponInventory::kSlotCount; ++slot) {
        EXPECT_EQ(held.GetWeaponTypeInSlot(slot), cWeaponInventory::kNoWeapon) << slot;
    }
    EXPECT_EQ(mPlayer->ControlValue(), 5);
    EXPECT_EQ(mPlayer->ControlSwitch(), 1);
    EXPECT_NE(mPlayer->Flags() & cPlayer::kFlagVehicleAim, 0u);
    EXPECT_EQ(mPlayer->Flags() & cPlayer::kFlagGridSteering, 0u);
    EXPECT_EQ(mPlayer->PadSwitch(), 1);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().IsAutoSwitchSuppressed(cWeaponInventory::kMainGroup));
    EXPECT_EQ(TimeCycle().GetClock(), 13 * kHour);
    EXPECT_EQ(TimeCycle().GetDayOfWeek(), 4);
    EXPECT_EQ(TradeMgr().GetCarried(1100), 9);
    EXPECT_EQ(TradeMgr().GetTradeListA().entries[2].averagePrice, 170);
    // The used space is not among the bytes set above. It comes from the 9 units carried.
    EXPECT_EQ(TradeMgr().GetTradeListA().usedSpace, 9);
    EXPECT_EQ(mMail.recounts, recounts + 1);
}

// Walks through the choices in order: a started replay blocks everything, a pending autoload takes
// a save, a loaded game is left alone, and otherwise a new game starts.
TEST_F(SaveGameMgrTest, StartOrLoadGameLoadsOnceOrStartsANewGame) {
    sSlotFile file = ValidSlot(2015, 1, 1);
    file.Set32(76, 42);
    WriteSlot(0, file);

    // A replay that has started keeps the world as it is.
    ReplayMgr().SetReplayStarted(true);
    SaveGameMgr().StartOrLoadGame();
    EXPECT_FALSE(SaveGameMgr().IsGameLoaded());
    EXPECT_EQ(mPlayer->Cash(), 0);
    ReplayMgr().SetReplayStarted(false);

    // Autoload pending: the newest slot.
    SaveGameMgr().StartOrLoadGame();
    EXPECT_TRUE(SaveGameMgr().IsGameLoaded());
    EXPECT_EQ(mPlayer->Cash(), 42);
    // AutoLoad lowers this flag, yet after StartOrLoadGame it is up again, so the next start looks
    // for a save once more.
    EXPECT_TRUE(SaveGameMgr().IsAutoloadPending());

    // Loaded already: nothing happens.
    SaveGameMgr().StartOrLoadGame();
    EXPECT_EQ(mPlayer->Cash(), 42);

    // The player chose a new game: the auto-save choice stays.
    SaveGameMgr().ForgetLoadedGame();
    // Both steps are needed to get a new game: a game still marked as loaded would return early,
    // and a pending autoload would fetch slot 0 again.
    SaveGameMgr().SetAutoloadPending(false);
    uint8_t* bytes = SaveGameRecord().bytes;
    Put32(bytes, 80, Get32(bytes, 80) | 1u << 26 | 1u << 25 | 1u << 24);
    NewPlayer();
    SaveGameMgr().StartOrLoadGame();
    EXPECT_FALSE(SaveGameMgr().IsGameLoaded());
    EXPECT_EQ(Get32(Live(), 76), 0u);
    // Bits 25 and 26 are carried over into the new record, while bit 24, set along with them, is
    // dropped.
    EXPECT_EQ(Get32(Live(), 80), 0xC80A0552u | 1u << 26 | 1u << 25);
    EXPECT_TRUE(SaveGameMgr().IsAutoSaveOn());
    EXPECT_TRUE(SaveGameMgr().IsAutoloadPending());
}

// Deleting makes the slot current even though its file is gone. Deleting a slot without a file is
// reported on the error stream under the slot's name and leaves the live record alone.
TEST_F(SaveGameMgrTest, DeleteSlotRemovesTheFileAndAFailureChangesNothing) {
    WriteSlot(1, ValidSlot(2015, 1, 1));
    SaveGameMgr().DeleteSlot(1);
    EXPECT_EQ(SaveGameMgr().CurrentSlot(), 1);
    EXPECT_FALSE(fs::exists(SlotPath(1)));

    ::testing::internal::CaptureStderr();
    SaveGameMgr().DeleteSlot(0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("savegame0"), std::string::npos);
    EXPECT_EQ(LiveRecord(), NewGameRecord());
}

// The side activities' records through their accessors, on a new game and
// on a save whose bytes are set from the layout: the script section's
// random characters at 1957, single values at 1752 + 2N, the shooting
// range's bytes at 2324, the time trials' bytes at 2329 and 2334 with their
// times at 1602 and 1642, the turret spots' bytes at 2183 and the 2-bit
// levels at 76.
TEST_F(SaveGameMgrTest, TheSideActivitiesRecordsReadOnANewGameAndOnALoadedSave) {
    using P = cProgressRecord;
    // Looks the byte up in the live record on each call, so it also sees what the setters have
    // just stored.
    const auto script = [](uint32_t offset) { return Live()[kScript + offset]; };

    // A new game: nobody met, no best stored.
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(P::GetRandomCharResult(n), 0) << "character " << n;
    for (const uint32_t entry : {4u, 10u, 14u, 21u, 23u, 26u, 27u}) {
        EXPECT_EQ(P::GetSingleValue(entry), 0) << "single value " << entry;
    }
    for (uint32_t n = 0; n < 5; ++n) {
        EXPECT_EQ(P::GetShootingRangeScore(n), 0u) << n;
        EXPECT_EQ(P::GetTurretRampageResult(n), 0) << n;
        EXPECT_EQ(P::GetTimeTrialValue(n), 0) << n;
        for (uint32_t course = 0; course < 4; ++course) {
            const sTimeTrialCourse record = P::GetTimeTrialCourse(n, course);
            EXPECT_EQ(record.unlocked + record.bestLap + record.bestTotal, 0) << n << "/" << course;
        }
    }
    for (uint32_t n = 0; n < 30; ++n) EXPECT_EQ(P::GetRampageResult(n), 0) << n;
    for (const uint32_t activity : {4u, 23u, 26u, 33u, 34u, 63u, 69u, 83u, 84u}) {
        EXPECT_EQ(GetActivityMedalLevel(activity), 0) << "activity " << activity;
    }
    EXPECT_FALSE(P::HasUnlockLevel(2));

    // What the activities store reads back as they need it.
    P::SetShootingRangeScore(2, 5050);
    EXPECT_EQ(P::GetShootingRangeScore(2), 5000u) << "kept in hundreds";
    EXPECT_EQ(script(2326), 50);
    // Four courses per module make this index 1 * 4 + 2 = 6. The state byte is at 2334 + 6 and the
    // 16-bit times are 12 bytes into their tables.
    P::SetTimeTrialCourse(1, 2, 1, 300, 1200);
    EXPECT_EQ(script(2334 + 6), 1);
    EXPECT_EQ(Get16(Live(), kScript + 1602 + 12), 300);
    EXPECT_EQ(Get16(Live(), kScript + 1642 + 12), 1200);
    P::SetTimeTrialCourse(1, 2, 2, 0, 0);
    const sTimeTrialCourse kept = P::GetTimeTrialCourse(1, 2);
    EXPECT_EQ(kept.unlocked, 2);
    EXPECT_EQ(kept.bestLap, 300) << "a best of 0 leaves the stored one";
    EXPECT_EQ(kept.bestTotal, 1200);
    // Lap and total are judged apart: 280 replaces the stored lap while the 0 leaves the total at
    // 1200.
    P::SetTimeTrialCourse(1, 2, 2, 280, 0);
    EXPECT_EQ(P::GetTimeTrialCourse(1, 2).bestLap, 280);
    EXPECT_EQ(P::GetTimeTrialCourse(1, 2).bestTotal, 1200);
    P::SetTurretSiteState(3, 1);
    EXPECT_EQ(script(2186), 1) << "spot 3's byte";
    P::SetRandomCharResult(2, 1);
    EXPECT_EQ(P::GetRandomCharResult(2), 1);

    // A module or course past the table is neither read nor written.
    const std::vector<uint8_t> before = LiveRecord();
    // Module 5 would be index 20, past the 20 entries. Course 4 of module 0 would be index 4,
    // which belongs to module 1, so the course needs a check of its own.
    P::SetTimeTrialCourse(5, 0, 1, 10, 10);
    P::SetTimeTrialCourse(0, 4, 1, 10, 10);
    EXPECT_EQ(LiveRecord(), before);
    // 1642 + 2 * 20 = 1682 is where the rampage results start. The planted 77 would come back as a
    // best total if the getter did not check the module.
    Put16(SaveGameRecord().bytes, kScript + 1642 + 2 * 20, 77);
    EXPECT_EQ(P::GetTimeTrialCourse(5, 0).bestTotal, 0);

    // A loaded save.
    sSlotFile file = ValidSlot(2015, 1, 1);
    // 0x80 stands for not met and reads as 0, as does the plain 0 left in character 2's byte.
    file.Set8(kScript + 1957, 0x80);
    file.Set8(kScript + 1958, 2);
    file.Set16(kScript + 1752 + 2 * 5, 1234);   // checkpoint course slot 1
    file.Set16(kScript + 1752 + 2 * 23, 95);    // tank field
    file.Set16(kScript + 1752 + 2 * 27, 7);     // tattoo parlour
    // Above 127, so the byte must be read as unsigned to give 130 * 100 = 13000.
    file.Set8(kScript + 2324 + 4, 130);
    file.Set8(kScript + 2334 + 15, 1);          // module 3, course 3
    file.Set16(kScript + 1602 + 2 * 15, 111);
    file.Set16(kScript + 1642 + 2 * 15, 222);
    file.Set8(kScript + 2329 + 3, 1);
    // The last rampage result, at 1740, right before the turret results at 1742. The last of
    // those, at 1750, in turn borders on the single values at 1752.
    file.Set16(kScript + 1682 + 2 * 29, 400);
    file.Set16(kScript + 1742 + 2 * 4, 500);
    file.Set8(kScript + 2186, 1);
    // Four 2-bit levels share a byte, so byte 24 holds entries 96 to 99, and entry 98 has bits 4
    // and 5.
    file.Set8(kScript + 76 + 24, 1u << 4);      // level 1 of entry 98
    WriteSlot(0, file);
    // The load replaces the whole record, so nothing stored through the setters above may show in
    // the checks that follow.
    ASSERT_TRUE(SaveGameMgr().AutoLoad(0));
    EXPECT_EQ(P::GetRandomCharResult(0), 0) << "not met";
    EXPECT_EQ(P::GetRandomCharResult(1), 2);
    EXPECT_EQ(P::GetRandomCharResult(2), 0) << "a zero byte is no progress";
    EXPECT_EQ(P::GetSingleValue(5), 1234);
    EXPECT_EQ(P::GetSingleValue(4), 0);
    EXPECT_EQ(P::GetSingleValue(23), 95);
    EXPECT_EQ(P::GetSingleValue(27), 7);
    EXPECT_EQ(P::GetShootingRangeScore(4), 13000u);
    const sTimeTrialCourse loaded = P::GetTimeTrialCourse(3, 3);
    EXPECT_EQ(loaded.unlocked, 1);
    EXPECT_EQ(loaded.bestLap, 111);
    EXPECT_EQ(loaded.bestTotal, 222);
    EXPECT_EQ(P::GetTimeTrialValue(3), 1);
    EXPECT_EQ(P::GetRampageResult(29), 400);
    EXPECT_EQ(P::GetTurretRampageResult(4), 500);
    EXPECT_EQ(P::GetTurretSiteState(3), 1);
    EXPECT_TRUE(P::HasUnlockLevel(2));
    EXPECT_FALSE(P::HasUnlockLevel(1));
}

}  // namespace
