/*
 * Checks the accessors of the saved progress record against raw bytes. The tests write fields by
 * hand and read them through cProgressRecord, or the other way round, with offsets given as plain
 * numbers. They cover packed bit fields, the small counted lists for mail, dealer tips, shop and
 * map entries, indexes outside a field, and the completion percentage with the times stored along
 * with it. Accessors and tests share one global record, so the fixture zeroes it before and after
 * each test.
 */
#include "engine/core/ProgressRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/ProgressHelp.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

// The record is addressed by the layout's own numbers here, so a wrong
// offset in the accessors fails.
constexpr uint32_t kScript = 1144;
// Offsets of two more sections, counted from the start of the record like the one above.
constexpr uint32_t kStats = 472;
constexpr uint32_t kCode = 68;

// Points into the live record that the accessors use, so a write through it is seen by them at
// once.
uint8_t* Record() { return SaveGameRecord().bytes; }
uint8_t* Script() { return Record() + kScript; }

using namespace record_bytes;

// An e-mail entry written by hand: ids, value, flags.
void PutEmail(uint32_t n, uint16_t first, uint16_t second, uint16_t third, uint8_t flags) {
    // Entries are eight bytes each from script offset 104. The mail count at 1949 is not raised
    // here, so a test has to set it before the entry counts as mail.
    uint8_t* entry = Script() + 104 + 8 * n;
    Write16(entry, first);
    Write16(entry + 2, second);
    Write16(entry + 4, third);
    entry[6] = 0;
    entry[7] = flags;
}

class cProgressRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
        // A fixed seed makes the random draws the same in every run.
        SeedRandomStreams(0);
    }
    // The record outlives the fixture, so what a test left in it would otherwise reach the next
    // one.
    void TearDown() override { std::fill_n(Record(), kSaveRecordSize, uint8_t{0}); }

    // The mail notices: a new or a removed unread mail has the task bar
    // count the mailbox again.
    cMailNoticesDouble mMail;
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(cProgressRecordTest, SettersWriteTheFieldsAtTheirOffsets) {
    cProgressRecord::SetMissionStatus(17, 3);  // word 1, bits 2-3
    // Each state takes two bits, sixteen to a word: mission 17 is the second of word 1, so 3 lands
    // in bits 2 and 3 as 12.
    EXPECT_EQ(Read32(Script() + 4), 3u << 2);
    cProgressRecord::SetSlotRecord(7, 255, 127, 26, 4, 5);  // five-bit word 1, bits 5-9
    EXPECT_EQ(Script()[1907 + 7], 255);
    EXPECT_EQ(Script()[1928 + 7], 127);
    // Six five-bit values go into a word and the top two bits stay free. Slot 7 is the second
    // value of word 1, at 28 + 4 = 32.
    EXPECT_EQ(Read32(Script() + 32), 26u << 5);
    EXPECT_EQ(Script()[1995 + 7], 4);
    EXPECT_EQ(Script()[1974 + 7], 5);
    SetProgressFlag(40, true);
    // Flags begin at 44 with 32 to a word, so flag 40 is bit 8 of the word at 48.
    EXPECT_EQ(Read32(Script() + 48), 1u << 8);
    cProgressRecord::SetSafehouseBit(20, true);
    EXPECT_EQ(Read32(Script() + 52), 1u << 20);
    cProgressRecord::SetPackageBit(99, true);
    // Package 99 is bit 3 of the fourth word: 56 + 12 = 68.
    EXPECT_EQ(Read32(Script() + 68), 1u << 3);
    cProgressRecord::SetTargetBit(29, true);
    EXPECT_EQ(Read32(Script() + 72), 1u << 29);
    cProgressRecord::RaiseActivityLevel(17, 2);
    // Activity levels are packed like mission states, from 76: activity 17 is the second of the
    // word at 80.
    EXPECT_EQ(Read32(Script() + 80), 2u << 2);
    cProgressRecord::SetMissionText(5, 2, 1234);
    // A mission has six bytes of text ids: mission 5 starts 30 bytes in, and its text 2 another 4.
    EXPECT_EQ(Read16(Script() + 1008 + 30 + 4), 1234);
    cProgressRecord::SetMissionByte(98, 9);
    EXPECT_EQ(Script()[1808 + 98], 9);
    cProgressRecord::SetTimeTrialResultA(2, 3, 0x1234);
    // Four 16-bit results make a row of eight bytes: row 2, column 3 is 2 * 8 + 3 * 2 = 22.
    EXPECT_EQ(Read16(Script() + 1602 + 22), 0x1234);
    cProgressRecord::SetTimeTrialResultB(4, 0, 7);
    EXPECT_EQ(Read16(Script() + 1642 + 32), 7);
    cProgressRecord::SetRampageResult(29, 11);
    EXPECT_EQ(Read16(Script() + 1682 + 58), 11);
    cProgressRecord::SetTurretRampageResult(4, 12);
    EXPECT_EQ(Read16(Script() + 1742 + 8), 12);
    cProgressRecord::SetSingleValue(25, 945);
    EXPECT_EQ(Read16(Script() + 1802), 945);
    cProgressRecord::SetShopItemValue(10, 300);
    EXPECT_EQ(Read16(Script() + 986 + 20), 300);
    cProgressRecord::SetDealerNetworkValue(5, 6);
    EXPECT_EQ(Script()[2021], 6);
    cProgressRecord::SetDealerSite(80, 8);
    EXPECT_EQ(Script()[2102], 8);
    cProgressRecord::SetShootingRangeScore(4, 4567);
    // Scores are kept in one byte as hundreds, so 4567 becomes 45 and the last two digits are
    // lost.
    EXPECT_EQ(Script()[2328], 45);
    cProgressRecord::SetTimeTrialCourseValue(4, 3, 13);
    EXPECT_EQ(Script()[2353], 13);
    cProgressRecord::SetTurfState(8, 14);
    EXPECT_EQ(Script()[2310], 14);
    cProgressRecord::SetCurrentSafehouse(3);
    EXPECT_EQ(Script()[1953], 3);
}

TEST_F(cProgressRecordTest, GettersReadTheFieldsAtTheirOffsets) {
    Write32(Script() + 0, 3u << 4);           // mission 2 passed
    Write32(Script() + 28 + 8, 17u << 25);    // slot record 17: word 2, bits 25-29
    Script()[1907 + 17] = 1;
    Script()[1928 + 17] = 2;
    Script()[1995 + 17] = 4;
    Script()[1974 + 17] = 5;
    Write32(Script() + 44, 1u << 31);         // progress flag 31
    Write32(Script() + 76 + 24, 1u << 30);    // activity 111: level 1
    Write16(Script() + 1752 + 2 * 27, 77);    // tattoo parlour
    Write16(Script() + 1752 + 2 * 15, 88);    // street race 77
    Script()[2324] = 12;
    // The event is a signed 16-bit value, so these bytes read back as -1.
    Write16(Script() + 2354, 0xFFFF);

    EXPECT_TRUE(cProgressRecord::IsMissionPassed(2));
    EXPECT_FALSE(cProgressRecord::IsMissionPassed(1));
    const sSlotRecord slot = cProgressRecord::GetSlotRecord(17);
    EXPECT_EQ(slot.first, 1);
    EXPECT_EQ(slot.second, 2);
    EXPECT_EQ(slot.fiveBit, 17);
    EXPECT_EQ(slot.fourth, 4);
    EXPECT_EQ(slot.fifth, 5);
    EXPECT_TRUE(GetProgressFlag(31));
    EXPECT_FALSE(GetProgressFlag(32));
    EXPECT_EQ(GetActivityMedalLevel(111), 1);
    EXPECT_TRUE(cProgressRecord::HasUnlockLevel(15));
    EXPECT_FALSE(cProgressRecord::HasUnlockLevel(14));
    EXPECT_EQ(cProgressRecord::GetTattooResult(), 77);
    EXPECT_EQ(cProgressRecord::GetStreetRaceResult(77), 88);
    EXPECT_EQ(cProgressRecord::GetStreetRaceResult(75), 0);
    EXPECT_EQ(cProgressRecord::GetStreetRaceResult(84), 0);
    // The stored 12 is multiplied back to 1200.
    EXPECT_EQ(cProgressRecord::GetShootingRangeScore(0), 1200u);
    EXPECT_EQ(cProgressRecord::GetPendingEmailEvent(), -1);
}

TEST_F(cProgressRecordTest, CountsCoverTheirBitsOnly) {
    Write32(Script() + 52, 0xFFFFFFFF);  // bits past 20 are not safehouses
    Write32(Script() + 56 + 12, 0xFFFFFFFF);  // bits 96-127: only 96-99 are packages
    Write32(Script() + 72, 0xFFFFFFFF);  // bits 30 and 31 are not targets
    EXPECT_EQ(cProgressRecord::CountSafehouseBits(), 21u);
    EXPECT_EQ(cProgressRecord::CountPackageBits(), 4u);
    EXPECT_EQ(cProgressRecord::CountTargetBits(), 30u);

    // 0x80 stands for a character not met. A result of 0 counts as met, so entries 2 and 6 make
    // two.
    std::fill_n(Script() + 1957, 8, uint8_t{0x80});
    Script()[1957 + 2] = 0;
    Script()[1957 + 6] = 3;
    EXPECT_EQ(cProgressRecord::CountRandomCharactersMet(), 2u);

    Script()[2022] = 200;
    Script()[2022 + 80] = 100;
    // The sites are single bytes, but their sum passes 255 and has to be added up in a wider type.
    EXPECT_EQ(cProgressRecord::SumDealerSites(), 300u);
    Script()[2016] = 1;
    Script()[2021] = 2;
    EXPECT_EQ(cProgressRecord::SumDealerNetwork(), 3u);

    Write32(Script() + 76, 0b11'10'01'11);  // activities 0-3: 3, 1, 2, 3
    Write32(Script() + 76 + 20, 3u << 16);  // activity 88: not a medal
    // Activities 0 and 3. Counting activity 88 as well would give 3.
    EXPECT_EQ(cProgressRecord::CountActivitiesAtLevel(3), 2u);
    EXPECT_EQ(cProgressRecord::CountActivitiesAtLevel(2), 1u);
    EXPECT_EQ(cProgressRecord::CountActivitiesAtLevel(1), 1u);
}

TEST_F(cProgressRecordTest, ActivityLevelsOnlyRise) {
    cProgressRecord::RaiseActivityLevel(5, 3);
    // A request below the stored level leaves it alone, so 3 stays.
    cProgressRecord::RaiseActivityLevel(5, 1);
    EXPECT_EQ(GetActivityMedalLevel(5), 3);
    cProgressRecord::RaiseActivityLevel(6, 1);
    cProgressRecord::RaiseActivityLevel(6, 2);
    EXPECT_EQ(GetActivityMedalLevel(6), 2);
    // Activities 4 and 7 share a word with 5 and 6, so a raise that spilled over its two bits
    // would show here.
    EXPECT_EQ(GetActivityMedalLevel(4), 0);
    EXPECT_EQ(GetActivityMedalLevel(7), 0);
}

TEST_F(cProgressRecordTest, ActivityLevelsPastTheFieldReadZeroAndAreNotWritten) {
    // The e-mails right behind the field, and the last byte of the record.
    std::fill_n(Script() + 104, 8, uint8_t{0xFF});
    Record()[kSaveRecordSize - 1] = 0xFF;
    Write32(Script() + 76 + 24, 3u << 30);  // entry 111, the last one
    EXPECT_EQ(GetActivityMedalLevel(111), 3);
    // The 112 levels fill seven words from 76 and end at 104. Index 112 would reach the first
    // e-mail, and the wrapped negative numbers would reach far outside the record.
    for (const uint32_t n : {112u, 113u, 1000u, 0xFFFFFFFFu, static_cast<uint32_t>(-5)}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetActivityMedalLevel(n), 0);
        cProgressRecord::RaiseActivityLevel(n, 3);
    }
    EXPECT_EQ(Read32(Script() + 104), 0xFFFFFFFFu) << "the first e-mail is untouched";
    EXPECT_EQ(Record()[kSaveRecordSize - 1], 0xFF);
    EXPECT_EQ(GetActivityMedalLevel(111), 3);
}

TEST_F(cProgressRecordTest, MissionStatesPastTheFieldReadZeroAndAreNotWritten) {
    // The five-bit slot words right behind the 112 states.
    Write32(Script() + 28, 0xFFFFFFFFu);
    // Mission 111 is the last valid one, in the top two bits of the word at 24.
    cProgressRecord::SetMissionStatus(111, 2);
    EXPECT_EQ(cProgressRecord::GetMissionStatus(111), 2);
    for (const uint32_t n : {112u, 5000u, static_cast<uint32_t>(-1)}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cProgressRecord::GetMissionStatus(n), 0);
        EXPECT_FALSE(cProgressRecord::IsMissionPassed(n));
        cProgressRecord::SetMissionStatus(n, 1);
    }
    EXPECT_EQ(Read32(Script() + 28), 0xFFFFFFFFu);
    EXPECT_EQ(cProgressRecord::GetMissionStatus(111), 2);
}

TEST_F(cProgressRecordTest, RandomCharResultsReadNotMetAsZero) {
    // The getter gives 0 both for the not-met mark and for a real result of 0. Only the raw byte
    // tells them apart, 0x80 against 0.
    std::fill_n(Script() + 1957, 8, uint8_t{0x80});  // a new record
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(cProgressRecord::GetRandomCharResult(n), 0) << n;
    cProgressRecord::SetRandomCharResult(3, 0);
    cProgressRecord::SetRandomCharResult(4, 5);
    EXPECT_EQ(Script()[1957 + 3], 0);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(3), 0);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(4), 5);
}

TEST_F(cProgressRecordTest, PendingEmailEventRestartsItsCountdown) {
    // Two is different from the restart value, so it shows whether the countdown was touched.
    // Event -1 leaves it and a real event sets it to 7.
    cProgressRecord::SetPendingEmailCountdown(2);
    cProgressRecord::SetPendingEmailEvent(-1);
    EXPECT_EQ(Script()[2356], 2);
    cProgressRecord::SetPendingEmailEvent(42);
    EXPECT_EQ(Read16(Script() + 2354), 42);
    EXPECT_EQ(Script()[2356], 7);
}

// The help gate in place of the context help: the milestone lines asked
// for, in order.
class cMilestoneHelpRecorder final : public iProgressHelp {
public:
    void ShowMilestoneHelp(uint16_t textId) override { shown.push_back(textId); }
    std::vector<uint16_t> shown;

private:
    // Registers this object as the help gate for as long as it lives. It comes after the vector,
    // so the vector exists before the first call can arrive and is destroyed after the
    // registration ends.
    cSeamRegistration<iProgressHelp> mRegistration{*this};
};

TEST_F(cProgressRecordTest, ATradeFlagAsksForItsHelpTextWhenSet) {
    cMilestoneHelpRecorder help;
    cProgressRecord::SetTradeFlag(2, 0);
    EXPECT_TRUE(help.shown.empty()) << "a flag cleared asks for none";
    cProgressRecord::SetTradeFlag(5, 1);
    EXPECT_EQ(Script()[1966 + 5], 1);
    // One entry only: the flag set to 0 above added none, and flag 5 asked for text 1184.
    EXPECT_EQ(help.shown, std::vector<uint16_t>{1184});
}

TEST_F(cProgressRecordTest, ATradeFlagIsRecordedWithNoHelpGate) {
    // The test means nothing if a gate is left registered, so it stops here in that case.
    ASSERT_FALSE(cSeam<iProgressHelp>::IsRegistered());
    cProgressRecord::SetTradeFlag(5, 1);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1);
}

// ---------------------------------------------------------------------------
// E-mail

TEST_F(cProgressRecordTest, AddEmailAppendsAnUnreadEntryWithTheSendersFlags) {
    struct sCase {
        bool flagA, flagB, flagC;
        uint8_t flags;
    };
    // Bit 0 marks the mail unread and is set in every new entry. flagB adds 2, flagA adds 4 and
    // flagC adds 16, so all three give 1 + 2 + 4 + 16 = 23.
    const sCase cases[] = {
        {false, false, false, 1}, {true, false, false, 5}, {false, true, false, 3},
        {false, false, true, 17}, {true, true, true, 23},
    };
    uint32_t n = 0;
    for (const sCase& c : cases) {
        ASSERT_TRUE(cProgressRecord::AddEmail(1000 + n, 2000 + n, 3000 + n, 40 + n, c.flagA, c.flagB, c.flagC));
        const uint8_t* entry = Script() + 104 + 8 * n;
        EXPECT_EQ(Read16(entry), 1000 + n);
        EXPECT_EQ(Read16(entry + 2), 2000 + n);
        EXPECT_EQ(Read16(entry + 4), 3000 + n);
        EXPECT_EQ(entry[6], 40 + n);
        EXPECT_EQ(entry[7], c.flags) << n;
        ++n;
        // The count at 1949 goes up with each mail, which is also where the next entry goes.
        EXPECT_EQ(Script()[1949], n);
    }
    const sEmail mail = cProgressRecord::GetEmail(4);
    EXPECT_EQ(mail.second, 2004);
    EXPECT_EQ(mail.flags, 23);
}

TEST_F(cProgressRecordTest, AFullMailboxRefusesANewMail) {
    // 78 entries of eight bytes fill 104 to 727, and the mail queue starts at 728.
    for (uint32_t n = 0; n < 78; ++n) ASSERT_TRUE(cProgressRecord::AddEmail(1, 2, 3, 0, false, false, false));
    const uint8_t queuedCountBefore = Script()[1950];
    cTraceCapture trace;
    // A 79th entry would overwrite the first queued mail, so it is refused and a trace line is
    // written.
    EXPECT_FALSE(cProgressRecord::AddEmail(9, 9, 9, 0, false, false, false));
    EXPECT_EQ(Script()[1949], 78);
    EXPECT_EQ(Script()[1950], queuedCountBefore);  // the entry after the mailbox is untouched
    EXPECT_EQ(Read16(Script() + 728), 0);
    EXPECT_TRUE(trace.Contains("Mailbox full"));
}

TEST_F(cProgressRecordTest, RemoveEmailByIdsNeedsAllThreeIdsAndRecountsAnUnreadMail) {
    PutEmail(0, 1, 2, 3, 0);
    PutEmail(1, 4, 5, 6, 1);
    PutEmail(2, 4, 5, 6, 0);
    PutEmail(3, 7, 8, 9, 0);
    Script()[1949] = 4;
    // Recounts are compared with this starting value, so earlier ones do not matter.
    const int32_t recounts = mMail.recounts;

    EXPECT_FALSE(cProgressRecord::RemoveEmailByIds(4, 5, 7));
    EXPECT_EQ(Script()[1949], 4);
    // Two mails carry these ids. Only the first goes, and because its flags have the unread bit
    // the task bar is asked to recount.
    EXPECT_TRUE(cProgressRecord::RemoveEmailByIds(4, 5, 6));  // the first, unread one
    EXPECT_EQ(Script()[1949], 3);
    EXPECT_EQ(mMail.recounts, recounts + 1);
    EXPECT_EQ(Read16(Script() + 104 + 8), 4);  // the read copy moved down
    EXPECT_EQ(Script()[104 + 8 + 7], 0);
    EXPECT_EQ(Read16(Script() + 104 + 16), 7);

    EXPECT_TRUE(cProgressRecord::RemoveEmailByIds(1, 2, 3));  // read: no recount
    EXPECT_EQ(mMail.recounts, recounts + 1);
    EXPECT_EQ(cProgressRecord::GetEmailCount(), 2u);
}

TEST_F(cProgressRecordTest, FindEmailMatchesTheSecondIdOnly) {
    // Mail 1 has 60 as its first and third id and mail 2 has it as its second. A search for 60
    // must still answer 0, the first mail whose second id matches.
    PutEmail(0, 50, 60, 70, 1);
    PutEmail(1, 60, 61, 60, 1);
    PutEmail(2, 80, 60, 90, 1);
    Script()[1949] = 3;
    EXPECT_EQ(cProgressRecord::FindEmail(60), 0);
    EXPECT_EQ(cProgressRecord::FindEmail(61), 1);
    EXPECT_EQ(cProgressRecord::FindEmail(50), -1);
    EXPECT_EQ(cProgressRecord::FindEmail(70), -1);
    // The bytes are complete, but the count is still 3, so the search must not look at them.
    PutEmail(3, 1, 99, 1, 1);  // past the count
    EXPECT_EQ(cProgressRecord::FindEmail(99), -1);
}

TEST_F(cProgressRecordTest, ACorruptCountIsHeldToTheCapacity) {
    // Damaged save data can hold a count above the capacity. Lists hold 78 mails and 3 tips, and a
    // search going by 200 would run into the fields behind them.
    Script()[1949] = 200;
    Script()[1955] = 200;
    EXPECT_EQ(cProgressRecord::GetEmailCount(), 78u);
    EXPECT_EQ(GetDealerTipCount(), 3u);
    EXPECT_EQ(cProgressRecord::FindEmail(12345), -1);
    cTraceCapture trace;
    // The capped count equals the capacity, so the mailbox is treated as full.
    EXPECT_FALSE(cProgressRecord::AddEmail(1, 2, 3, 0, false, false, false));
}

TEST_F(cProgressRecordTest, QueuedMailsAreStoredInTheirLayout) {
    // A queued mail is a mail entry with its delay in byte 8. Entries are ten bytes apart: 728,
    // 738, 748.
    cProgressRecord::QueueEmail(45, 11, 12, 13, 14, true, false, false);
    const uint8_t* entry = Script() + 728;
    EXPECT_EQ(Read16(entry), 11);
    EXPECT_EQ(Read16(entry + 2), 12);
    EXPECT_EQ(Read16(entry + 4), 13);
    EXPECT_EQ(entry[6], 14);
    // Flags are already in their final form in the queue: unread 1 plus flagA 4.
    EXPECT_EQ(entry[7], 5);
    EXPECT_EQ(entry[8], 45);
    EXPECT_EQ(Script()[1950], 1);
    cProgressRecord::QueueEmail(3, 21, 22, 23, 0, false, false, false);
    EXPECT_EQ(Read16(Script() + 738 + 2), 22);
    EXPECT_EQ(Script()[738 + 8], 3);
    EXPECT_EQ(cProgressRecord::GetQueuedEmail(1).delay, 3);
    // The later entry moves down, so mail 22 is now read at 728.
    cProgressRecord::RemoveQueuedEmailAt(0);
    EXPECT_EQ(Script()[1950], 1);
    EXPECT_EQ(Read16(Script() + 728 + 2), 22);
}

TEST_F(cProgressRecordTest, AFourthQueuedMailFirstDeliversTheSoonestOne) {
    cProgressRecord::QueueEmail(30, 1, 2, 3, 0, false, false, false);
    // The shortest delay of the three, so this is the mail that has to make room later.
    cProgressRecord::QueueEmail(5, 4, 5, 6, 7, true, true, true);
    cProgressRecord::QueueEmail(20, 8, 9, 10, 0, false, false, false);
    EXPECT_EQ(cProgressRecord::GetEmailCount(), 0u);
    EXPECT_FALSE(mMail.raised);
    const int32_t recounts = mMail.recounts;

    // The queue holds three. The mail with delay 5 goes to the mailbox, the other two close up,
    // and the new one takes the last place.
    cProgressRecord::QueueEmail(20, 11, 12, 13, 0, false, false, false);
    ASSERT_EQ(Script()[1949], 1);
    const uint8_t* mail = Script() + 104;
    EXPECT_EQ(Read16(mail), 4);
    EXPECT_EQ(Read16(mail + 2), 5);
    EXPECT_EQ(Read16(mail + 4), 6);
    EXPECT_EQ(mail[6], 7);
    // All flags travel with the mail: 23 has bit 1 set, which causes the recount checked below.
    EXPECT_EQ(mail[7], 23);
    EXPECT_TRUE(mMail.raised);
    // Its flag bit 1 has the mail button show it.
    EXPECT_EQ(mMail.recounts, recounts + 1);

    ASSERT_EQ(Script()[1950], 3);
    EXPECT_EQ(Read16(Script() + 728 + 2), 2);
    EXPECT_EQ(Read16(Script() + 738 + 2), 9);
    EXPECT_EQ(Read16(Script() + 748 + 2), 12);
    EXPECT_EQ(Script()[748 + 8], 20);

    // Without flag bit 1 the button is left alone; equal delays deliver the first.
    cProgressRecord::QueueEmail(20, 14, 15, 16, 0, false, false, false);
    EXPECT_EQ(Read16(Script() + 104 + 8 + 2), 9);
    EXPECT_EQ(mMail.recounts, recounts + 1);
}

// ---------------------------------------------------------------------------
// Dealer tips

TEST_F(cProgressRecordTest, DealerTipsAreStoredInTheirLayoutAndTheListHoldsThree) {
    uint8_t* stale = Script() + 950 + 12;
    // Sits where tip 1 will be stored, so the checks for 0 below show that adding a tip also
    // clears the bytes it has no argument for.
    std::fill_n(stale, 12, uint8_t{0xEE});  // a removed tip's bytes
    ASSERT_TRUE(cProgressRecord::AddDealerTip(1300, 77, 1, 9, 0));
    ASSERT_TRUE(cProgressRecord::AddDealerTip(1301, 78, 1, 4, 1));
    const uint8_t* tip = Script() + 950 + 12;
    EXPECT_EQ(Read16(tip), 1301);
    EXPECT_EQ(Read16(tip + 2), 78);
    EXPECT_EQ(tip[4], 1);
    EXPECT_EQ(tip[5], 4);
    // The fourth argument is stored twice, in bytes 5 and 6.
    EXPECT_EQ(tip[6], 4);
    EXPECT_EQ(tip[7], 1);
    EXPECT_EQ(Read16(tip + 8), 0);
    EXPECT_EQ(tip[10], 0);
    EXPECT_EQ(tip[11], 0);
    EXPECT_EQ(Script()[1955], 2);

    // The setter writes the whole tip, so it is read first and changed in two fields. Otherwise
    // the remaining ones would be lost.
    sDealerTip details = cProgressRecord::GetDealerTip(1);
    details.price = 450;
    details.dealerSite = 33;
    cProgressRecord::SetDealerTip(1, details);
    EXPECT_EQ(Read16(tip + 8), 450);
    EXPECT_EQ(tip[11], 33);

    ASSERT_TRUE(cProgressRecord::AddDealerTip(1302, 79, 1, 0, 0));
    cTraceCapture trace;
    // Three tips of twelve bytes fill 950 to 985. A fourth would land on the shop item values at
    // 986.
    EXPECT_FALSE(cProgressRecord::AddDealerTip(1303, 80, 1, 0, 0));
    EXPECT_EQ(GetDealerTipCount(), 3u);
    EXPECT_EQ(Read16(Script() + 986), 0);  // the field after the tips
    EXPECT_TRUE(trace.Contains("Dealer tips full"));

    // False takes the tip alone and leaves the mailbox as it is.
    cProgressRecord::RemoveDealerTipAt(0, false);
    EXPECT_EQ(GetDealerTipCount(), 2u);
    EXPECT_EQ(Read16(Script() + 950), 1301);
    EXPECT_EQ(Read16(Script() + 962), 1302);
    cProgressRecord::ClearDealerTips();
    EXPECT_EQ(Script()[1955], 0);
}

TEST_F(cProgressRecordTest, RemovingATipsMailRemovesItsOwnTipMailInMailboxOrder) {
    // Mails are tied to tips only by order: the tip mails with senders 1015, 1050 and 1094 belong
    // to tips 0, 1 and 2. Senders 1014 and 1095 are just outside and must not be counted.
    PutEmail(0, 500, 1, 1, 0);
    PutEmail(1, 1015, 2, 2, 0);   // tip 0's
    PutEmail(2, 1014, 3, 3, 0);   // not a tip sender
    PutEmail(3, 1050, 4, 4, 1);   // tip 1's
    PutEmail(4, 1095, 5, 5, 0);   // not a tip sender
    PutEmail(5, 1094, 6, 6, 1);   // tip 2's
    PutEmail(6, 1020, 7, 7, 0);
    Script()[1949] = 7;
    // The last argument marks each tip as having a mail, kept in byte 7 of the tip.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(cProgressRecord::AddDealerTip(1300, 0, 1, 0, 1));
    const int32_t recounts = mMail.recounts;

    EXPECT_TRUE(cProgressRecord::RemoveDealerTipEmail(2));
    EXPECT_EQ(Script()[1949], 6);
    EXPECT_EQ(cProgressRecord::FindEmail(6), -1);
    // The last mail moved from index 6 to 5 when the one before it went.
    EXPECT_EQ(cProgressRecord::FindEmail(7), 5);
    // The mark is cleared with the mail, so a second call finds nothing left to do.
    EXPECT_EQ(Script()[950 + 24 + 7], 0);
    EXPECT_EQ(mMail.recounts, recounts + 1);  // it was unread

    // A tip without a mail succeeds and changes nothing.
    EXPECT_TRUE(cProgressRecord::RemoveDealerTipEmail(2));
    EXPECT_EQ(Script()[1949], 6);

    // Removing tip 0 with its mail takes the first tip mail and the tip.
    cProgressRecord::RemoveDealerTipAt(0, true);
    EXPECT_EQ(Script()[1949], 5);
    EXPECT_EQ(cProgressRecord::FindEmail(2), -1);
    EXPECT_EQ(Script()[1955], 2);

    // No tip mail left for a tip that claims one.
    Script()[1949] = 1;
    EXPECT_FALSE(cProgressRecord::RemoveDealerTipEmail(0));
    EXPECT_EQ(Script()[950 + 7], 1);
}

// ---------------------------------------------------------------------------
// Weapon shop and map entries

TEST_F(cProgressRecordTest, ShopPricesAndStatesComeFromTheFirstEntryOfTheType) {
    // Writes one four-byte entry: price, then type and state packed into a byte with the state in
    // the low two bits. Type 7 with state 1 gives 29. The list count is not touched.
    const auto put = [](uint32_t n, uint16_t price, uint8_t type, uint8_t state) {
        uint8_t* entry = Script() + 758 + 4 * n;
        Write16(entry, price);
        entry[2] = static_cast<uint8_t>(type << 2 | state);
    };
    put(0, 1000, 7, 0);
    put(1, 999, 7, 1);  // a later entry of the same type
    put(2, 1000, 9, 2);
    // Entry 27 lies past the count of 3. The price search still finds it, while the state lookup
    // keeps to the count and answers 0.
    put(27, 500, 12, 3);  // past the count
    Script()[1951] = 3;
    // The discount in percent.
    Script()[1956] = 25;

    struct sCase {
        uint8_t type;
        bool discounted;
        uint32_t price;
    };
    // A quarter off takes type 7 from 1000 to 750. Type 9, listed with state 2, comes to half of
    // that, 375, but only when a discount is asked for. A type found nowhere costs 0.
    const sCase cases[] = {
        {7, false, 1000}, {7, true, 750}, {9, false, 1000}, {9, true, 375},
        {12, false, 500}, {12, true, 375}, {13, false, 0}, {13, true, 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cProgressRecord::GetShopPrice(c.type, c.discounted), c.price)
            << int{c.type} << " " << c.discounted;
    }
    EXPECT_EQ(cProgressRecord::GetShopState(7), 0);
    EXPECT_EQ(cProgressRecord::GetShopState(9), 2);
    EXPECT_EQ(cProgressRecord::GetShopState(12), 0);  // not listed
    const sShopEntry entry = cProgressRecord::GetShopEntry(2);
    EXPECT_EQ(entry.weaponType, 9);
    EXPECT_EQ(entry.state, 2);

    // The price has to stop at 0, since an unsigned result below that would wrap to a huge number.
    Script()[1956] = 150;  // a discount past 100 percent makes the item free
    EXPECT_EQ(cProgressRecord::GetShopPrice(7, true), 0u);
}

TEST_F(cProgressRecordTest, MapEntriesPackKindAndPositionAndTheListHoldsTwenty) {
    // One step below -100 in x, so that rounding down and cutting off give different answers: -101
    // against -100.
    const sFixedVector position{-100 * kFixedOne - 1, 250 * kFixedOne + 7, 0};
    ASSERT_TRUE(cProgressRecord::AddMapEntry(5, position));
    // x: floor(-100.0002) + 3540 = 3439; y: 250 + 2520 = 2770.
    EXPECT_EQ(Read32(Script() + 870), 3439u | 2770u << 13 | 5u << 26);
    EXPECT_EQ(Script()[1954], 1);
    for (uint32_t n = 1; n < 20; ++n) ASSERT_TRUE(cProgressRecord::AddMapEntry(1, {0, 0, 0}));
    EXPECT_FALSE(cProgressRecord::AddMapEntry(2, {0, 0, 0}));
    EXPECT_EQ(Script()[1954], 20);
    // Twenty entries of four bytes fill 870 to 949, so a 21st would overwrite the first dealer
    // tip.
    EXPECT_EQ(Read16(Script() + 950), 0);  // the field after the map list
    cProgressRecord::RemoveMapEntryAt(0);
    // The entry that moved down is one at the origin, which packs as the bare offsets 3540 and
    // 2520.
    EXPECT_EQ(cProgressRecord::GetMapEntry(0), 3540u | 2520u << 13 | 1u << 26);
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 19u);
}

TEST_F(cProgressRecordTest, UserMarkersKeepTheirColourAndMoveDownWhenOneGoes) {
    // Colour 2 at the map's western edge: x + 3540 = 0 in bits 0-12.
    ASSERT_TRUE(cProgressRecord::AddMapEntry(2, {-3540 * kFixedOne, 0, 0}));
    // A packed entry holds x in bits 0-12, y in bits 13-25 and the colour in four bits from 26.
    const uint32_t first = cProgressRecord::GetMapEntry(0);
    EXPECT_EQ(first & 0x1FFF, 0u);
    EXPECT_EQ(first >> 26 & 0xF, 2u);
    EXPECT_EQ(first >> 13 & 0x1FFF, 2520u);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(5, {10 * kFixedOne, 20 * kFixedOne, 0}));
    // 15 is the largest colour that fits in four bits.
    ASSERT_TRUE(cProgressRecord::AddMapEntry(15, {-10 * kFixedOne, -20 * kFixedOne, 0}));
    const uint32_t second = 3550u | 2540u << 13 | 5u << 26;
    const uint32_t third = 3530u | 2500u << 13 | 15u << 26;
    EXPECT_EQ(Read32(Script() + 874), second);
    EXPECT_EQ(Read32(Script() + 878), third);

    cProgressRecord::RemoveMapEntryAt(0);
    EXPECT_EQ(Script()[1954], 2);
    EXPECT_EQ(cProgressRecord::GetMapEntry(0), second);
    EXPECT_EQ(cProgressRecord::GetMapEntry(1), third);
    EXPECT_EQ(cProgressRecord::GetMapEntry(2), 0u) << "past the count";

    // The 21st marker is refused and the list stays as it was.
    while (cProgressRecord::GetMapEntryCount() < 20) {
        ASSERT_TRUE(cProgressRecord::AddMapEntry(1, {0, 0, 0}));
    }
    // Covers the 80 bytes of the list and the first five of the tips behind it, so a write past
    // the end would show as well.
    const std::vector<uint8_t> before(Script() + 870, Script() + 955);
    EXPECT_FALSE(cProgressRecord::AddMapEntry(3, {0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(Script() + 870, Script() + 955), before);
}

// The fields that the screens read with indexes from save data: the last
// index of each reads the record, the next one and far ones read 0, and no
// write outside changes a byte of the record.
TEST_F(cProgressRecordTest, IndexesOutsideTheCheckedFieldsReadZeroAndWriteNothing) {
    // With every byte at 0xFF, a read outside a field gives something other than 0, and a write of
    // one of the small values below changes the record.
    std::fill_n(Record(), kSaveRecordSize, uint8_t{0xFF});
    Script()[1954] = 3;  // map entries
    Script()[1949] = 2;  // e-mails
    Script()[1955] = 1;  // dealer tips
    struct sField {
        const char* name;
        uint32_t count;
        // Plain function pointers, which the lambdas in the table can become because they capture
        // nothing.
        uint32_t (*read)(uint32_t n);
        void (*write)(uint32_t n);
    };
    const sField fields[] = {
        {"user marker", 3, [](uint32_t n) { return cProgressRecord::GetMapEntry(n); },
         [](uint32_t n) { cProgressRecord::RemoveMapEntryAt(n); }},
        {"storage slot garage", 21, [](uint32_t n) { return uint32_t{cProgressRecord::GetSlotRecord(n).first}; },
         [](uint32_t n) { cProgressRecord::SetSlotRecord(n, 1, 2, 3, 4, 5); }},
        {"storage slot vehicle", 21,
         [](uint32_t n) { return uint32_t{cProgressRecord::GetSlotRecord(n).second}; }, nullptr},
        {"dealer site", 81, [](uint32_t n) { return uint32_t{cProgressRecord::GetDealerSite(n)}; },
         [](uint32_t n) { cProgressRecord::SetDealerSite(n, 1); }},
        {"gang", 9, [](uint32_t n) { return uint32_t{cProgressRecord::GetTurfState(n)}; },
         [](uint32_t n) { cProgressRecord::SetTurfState(n, 1); }},
        {"set A", 30, [](uint32_t n) { return uint32_t{cProgressRecord::GetTargetBit(n)}; },
         [](uint32_t n) { cProgressRecord::SetTargetBit(n, false); }},
        {"set B", 100, [](uint32_t n) { return uint32_t{cProgressRecord::GetPackageBit(n)}; },
         [](uint32_t n) { cProgressRecord::SetPackageBit(n, false); }},
        {"set C", 30, [](uint32_t n) { return uint32_t{cProgressRecord::GetTurretSiteState(n)}; },
         [](uint32_t n) { cProgressRecord::SetTurretSiteState(n, 1); }},
        {"T46", 46, [](uint32_t n) { return uint32_t{cProgressRecord::GetMainScriptMapState(n)}; },
         [](uint32_t n) { cProgressRecord::SetMainScriptMapState(n, 1); }},
        {"T33", 33, [](uint32_t n) { return uint32_t{cProgressRecord::GetSideActivityState(n)}; },
         [](uint32_t n) { cProgressRecord::SetSideActivityState(n, 1); }},
        {"e-mail", 2, [](uint32_t n) { return uint32_t{cProgressRecord::GetEmail(n).flags}; },
         [](uint32_t n) { cProgressRecord::SetEmailFlags(n, 0); }},
        {"dealer tip", 1, [](uint32_t n) { return uint32_t{cProgressRecord::GetDealerTip(n).dealerSite}; },
         [](uint32_t n) { cProgressRecord::SetDealerTip(n, {}); }},
        // Flag 64 on would clear safehouse bits; far ones wrote past the record.
        {"progress flag", 64, [](uint32_t n) { return uint32_t{GetProgressFlag(n)}; },
         [](uint32_t n) { SetProgressFlag(n, false); }},
    };
    // Taken after the three counts are set, so they are part of what must stay unchanged.
    const std::vector<uint8_t> before(Record(), Record() + kSaveRecordSize);
    for (const sField& field : fields) {
        // The last valid index must still reach the record, which catches a bound that is one too
        // small.
        EXPECT_NE(field.read(field.count - 1), 0u) << field.name;
        // Just past the end, and so far out that scaling the index in 32 bits could wrap round to
        // a place inside the record.
        for (const uint32_t n : {field.count, field.count + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            EXPECT_EQ(field.read(n), 0u) << field.name << " " << n;
            // The vehicle row has no write of its own, since the garage row already writes whole
            // slot records.
            if (field.write != nullptr) field.write(n);
        }
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Record()));
}

// ---------------------------------------------------------------------------
// Completion

// A record worth the given points, built by hand from every kind that counts.
void FillPoints(uint8_t* record, uint32_t luckyLions) {
    // The points add up to 620 + 100 + 340 + 63 + 60 + 80 + 100 + 100 = 1463, and the luckyLions
    // argument is added on top to reach the full 1465.
    uint8_t* script = record + kScript;
    // Missions 37 to 98 are worth ten points each. Their two-bit states are set to 3, passed, on
    // top of what the word already holds.
    for (uint32_t n = 37; n < 99; ++n) {  // 62 missions: 620
        uint8_t* word = script + 4 * (n / 16);
        Write32(word, Read32(word) | 3u << 2 * (n % 16));
    }
    Write32(script + 0, Read32(script) | 0xFFFF);  // missions 0-7 do not count
    for (uint32_t w = 0; w < 3; ++w) Write32(script + 56 + 4 * w, 0xFFFFFFFF);  // 100 packages
    Write32(script + 56 + 12, 0xF);
    for (uint32_t n = 0; n < 85; ++n) {  // 85 activities: 340
        uint8_t* word = script + 76 + 4 * (n / 16);
        // Level 1 is enough for an activity to count, at four points each.
        Write32(word, Read32(word) | 1u << 2 * (n % 16));
    }
    Write32(script + 52, 0x1FFFFF);   // 21 safehouses: 63
    Write32(script + 72, 0x3FFFFFFF); // 30 targets: 60
    std::fill_n(script + 1966, 8, uint8_t{1});  // 8 trade flags: 80
    // All are set to not met first, so that only the one entry below can give points.
    std::fill_n(script + 1957, 8, uint8_t{0x80});
    script[1957 + 4] = 10;            // one character met: 100
    script[2022] = 50;                // dealer sites: 100
    script[2022 + 79] = 50;
    script[2022 + 80] = 99;           // the 81st site does not count
    Write16(record + kStats + 108, static_cast<uint16_t>(luckyLions));
}

TEST_F(cProgressRecordTest, CompletionReachesExactlyOneHundredPercentAtFullPoints) {
    FillPoints(Record(), 2);  // 1463 + 2
    Write32(Record() + kStats + 4, 5000);  // play time
    // The percentage has twelve fraction bits, so 100 percent is 100 * 4096 = 409600.
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(), 409600u);
    EXPECT_EQ(Read32(Record() + kStats + 8), 0u);
    // The bit was already set by FillPoints, so the points stay at 1465. The call is made because
    // the setter also checks completion and stores the play time.
    cProgressRecord::SetTargetBit(29, true);  // any completion setter
    EXPECT_EQ(Read32(Record() + kStats + 8), 5000u);

    // Stored once.
    Write32(Record() + kStats + 4, 6000);
    cProgressRecord::SetPackageBit(0, true);
    // A time already stored is kept, although the play time has moved on to 6000.
    EXPECT_EQ(Read32(Record() + kStats + 8), 5000u);
}

TEST_F(cProgressRecordTest, CompletionBelowOrAboveOneHundredPercentStoresNoTime) {
    FillPoints(Record(), 1);
    Write32(Record() + kStats + 4, 5000);
    // Points are divided before the multiplication by 100: 1464 * 4096 / 1465 rounds down to 4093,
    // which gives 409300.
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(), 409300u);
    cProgressRecord::UpdateCompletion();
    EXPECT_EQ(Read32(Record() + kStats + 8), 0u);

    Write16(Record() + kStats + 108, 3);  // 1466 points
    // One point too many gives 4098 * 100. The time is stored only at exactly 100 percent, not
    // above it.
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(), 409800u);
    cProgressRecord::UpdateCompletion();
    EXPECT_EQ(Read32(Record() + kStats + 8), 0u);
}

TEST_F(cProgressRecordTest, CompletionOfARecordReadFromASlot) {
    std::vector<sSaveGame> slot(1);
    std::fill_n(slot[0].bytes, kSaveRecordSize, uint8_t{0});
    FillPoints(slot[0].bytes, 2);
    // A record passed as an argument is measured on its own, and the live one stays at 0.
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(slot[0]), 409600u);
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(), 0u);
    slot[0].bytes[kScript + 1957 + 4] = 0x80;  // not met: no points at all
    // Losing the 100 points of the only character met leaves 1365, and 1365 * 4096 / 1465 rounds
    // down to 3816, so 381600.
    EXPECT_EQ(cProgressRecord::GetCompletionPercent(slot[0]), (1365u * 4096 / 1465) * 100);
}

// ---------------------------------------------------------------------------
// The final story mission

TEST_F(cProgressRecordTest, TheFinalMissionDrawsMissingLuckyLionChoices) {
    struct sCase {
        uint8_t a, b;
        bool keepA, keepB;
    };
    // 0 means no choice was made. With 7 and 7 the first stays and the second is drawn anew,
    // because the two must differ. With 0 and 4 nothing is promised about the 4.
    const sCase cases[] = {{0, 0, false, false}, {7, 7, true, false}, {3, 9, true, true}, {0, 4, false, false}};
    for (const sCase& c : cases) {
        // Seeded for each case, so a result does not depend on the draws made by the cases before
        // it.
        SeedRandomStreams(0);
        Record()[kCode + 193] = c.a;
        Record()[kCode + 194] = c.b;
        cProgressRecord::OnFinalStoryMissionPassed();
        // The same byte as written above, since 68 + 193 = 261, here addressed from the start of
        // the record.
        const uint8_t a = Record()[261];
        const uint8_t b = Record()[262];
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 19);
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 19);
        EXPECT_NE(a, b);
        if (c.keepA) {
            EXPECT_EQ(a, c.a);
        }
        if (c.keepB) {
            EXPECT_EQ(b, c.b);
        }
        EXPECT_EQ(cProgressRecord::GetLuckyLionChoiceA(), a);
        EXPECT_EQ(cProgressRecord::GetLuckyLionChoiceB(), b);
    }
}

TEST_F(cProgressRecordTest, TheFinalMissionStoresTheStoryCompletionTimeOnce) {
    Write32(Record() + kStats + 4, 777);
    cProgressRecord::OnFinalStoryMissionPassed();
    // The play time at stats offset 4 is copied to offset 12, while the time for full completion
    // has its own place at 8.
    EXPECT_EQ(Read32(Record() + kStats + 12), 777u);
    Write32(Record() + kStats + 4, 900);
    // Passing the mission again with 900 on the clock must leave the first time, 777, in place.
    cProgressRecord::OnFinalStoryMissionPassed();
    EXPECT_EQ(Read32(Record() + kStats + 12), 777u);
    EXPECT_EQ(cProgressRecord::GetStatsSection(), Record() + kStats);
}

}  // namespace
