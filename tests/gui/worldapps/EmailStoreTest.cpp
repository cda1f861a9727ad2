/*
 * Checks the e-mail store against the raw bytes of the save record: the shuffled order, mails sent
 * at once or queued with a delay, the one-shot callbacks, the location marker, the daily step and
 * the reset. The order tests mostly run a store over bytes of their own, while the others use the
 * fixture's store and read the mailbox and the queue straight from the live record. That record,
 * the task bar, the PDA, the clock and the position pool are shared by the whole process, so the
 * fixture puts the record back to zero around each test. Time passes only when a test sets or
 * advances the clock, and the queue moves only when the store is updated afterwards.
 */
#include "gui/worldapps/EmailStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using namespace record_bytes;
using Order = std::array<uint8_t, EmailStore::kOrderCount>;

// The save record by the layout's own numbers: the e-mail store's bytes at
// 263 (the shuffled flag, then 48 order entries), the progress record at
// 1144 with the mailbox (8-byte entries at 104, count at 1949) and the mail
// queue (10-byte entries at 728, count at 1950).
constexpr uint32_t kStoreBytes = 263;
constexpr uint32_t kScript = 1144;
constexpr uint32_t kMailbox = kScript + 104;
// The counts are single bytes side by side, at 3093 for the mailbox and 3094 for the queue, so a
// test can fill or empty either one with one write.
constexpr uint32_t kMailboxCount = kScript + 1949;
constexpr uint32_t kQueue = kScript + 728;
constexpr uint32_t kQueueCount = kScript + 1950;

// The tests go through these raw bytes and not only through the store's accessors, so a change of
// the saved layout shows up as a failure.
uint8_t* Record() { return SaveGameRecord().bytes; }

Order Identity() {
    Order order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
    return order;
}

// A store over bytes of its own, filled with a marker value so that a write
// outside the flag and the order shows.
struct sOwnBytes {
    // Has to be declared before the store, which is constructed over it. It starts zeroed, so the
    // shuffled flag is clear.
    std::array<uint8_t, EmailStore::kSavedSize> bytes{};
    EmailStore store{bytes};
};

// Gives the order a fresh store reaches from the identity with this seed, as the reference other
// tests compare with.
Order ShuffledWithSeed(uint32_t seed) {
    sOwnBytes own;
    SeedRandomStreams(seed);
    own.store.ShuffleOrder();
    return own.store.Order();
}

// The eight bytes of a mailbox entry, which are also the first eight of a queue entry. The fields
// are moved one by one with Read16 and Write16, so the struct's own layout in memory does not
// matter.
struct sMailBytes {
    uint16_t sender;
    uint16_t subject;
    uint16_t body;
    uint8_t value;
    uint8_t flags;
    friend bool operator==(const sMailBytes&, const sMailBytes&) = default;
};

void QueueMail(const sMailBytes& mail, uint8_t delay) {
    uint8_t* record = Record();
    const uint32_t n = record[kQueueCount];
    // The count is also the index of the first free entry: with one mail queued the next goes to
    // 1872 + 10 = 1882. The delay in byte 8 is in game minutes.
    uint8_t* entry = record + kQueue + 10 * n;
    Write16(entry, mail.sender);
    Write16(entry + 2, mail.subject);
    Write16(entry + 4, mail.body);
    entry[6] = mail.value;
    entry[7] = mail.flags;
    entry[8] = delay;
    entry[9] = 0;
    record[kQueueCount] = static_cast<uint8_t>(n + 1);
}

uint32_t QueuedCount() { return Record()[kQueueCount]; }
uint8_t QueuedDelay(uint32_t n) { return Record()[kQueue + 10 * n + 8]; }
uint32_t MailboxCount() { return Record()[kMailboxCount]; }
sMailBytes MailboxEntry(uint32_t n) {
    const uint8_t* entry = Record() + kMailbox + 8 * n;
    return {Read16(entry), Read16(entry + 2), Read16(entry + 4), entry[6], entry[7]};
}

// Game clock (4.12 hours) that shows the minute of the day.
int32_t ClockAtMinute(int32_t minute) { return (minute * cTimeCycle::kHour + 59) / 60; }

// Calls back with the handle's index; the test may destroy it.
class cReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    // The handle is made from the weak proxy and not from the receiver itself, so it can outlive
    // the receiver without pointing at freed memory.
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> calls;
};

class EmailStoreTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        // The mailbox, the queue and both counts live in this record, so mails of an earlier test
        // would otherwise still be there.
        std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
        Pda().ClearNewMailNotice();
        TaskBar().AddUnreadMail(0);
        TimeCycle().SetClock(ClockAtMinute(600), true);
    }
    void TearDown() override {
        // The reset gives back a marker the test may have left; only then can the position list be
        // empty and the pool full again.
        store.Reset();
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
        cSystemPoolsTest::TearDown();
    }

    // One frame of the game with the clock at the minute.
    void StepAt(int32_t minute) {
        // ClockAtMinute rounds up because the clock is coarser than its division by 60. With 4096
        // units to the hour, minute 601 is 41028.27 units: 41028 would still read as minute 600,
        // while 41029 reads as 601.
        TimeCycle().SetClock(ClockAtMinute(minute), true);
        store.Update();
    }

    EmailStore store;
};

// ---------------------------------------------------------------------------
// Order

TEST(EmailStoreOrderTest, AFreshRecordHoldsNoOrderSoTheIdentityHolds) {
    sOwnBytes own;
    EXPECT_FALSE(own.store.IsShuffled());
    EXPECT_EQ(own.store.Order(), Identity());
}

TEST(EmailStoreOrderTest, AShuffleSavesAPermutationAfterTheShuffledFlagAndTouchesNothingElse) {
    for (uint32_t seed : {0u, 1u, 12345u}) {
        sOwnBytes own;
        std::fill(own.bytes.begin(), own.bytes.end(), uint8_t{0xAA});
        // The flag must be clear before the shuffle; 0xAA is not zero and would mark the order as
        // already saved.
        own.bytes[0] = 0;
        SeedRandomStreams(seed);
        own.store.ShuffleOrder();

        EXPECT_EQ(own.bytes[0], 1) << seed;
        Order saved{};
        std::copy_n(own.bytes.begin() + 1, saved.size(), saved.begin());
        EXPECT_EQ(own.store.Order(), saved) << seed;
        EXPECT_NE(saved, Identity()) << seed;
        // Sorting is what proves the permutation: the result equals 0 to 47 only if each value was
        // there exactly once. The comparison with the unsorted order has to come before it.
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, Identity()) << seed;
        // One flag byte and 48 entries end at byte 48, so from byte 49 on the marker must have
        // survived.
        EXPECT_TRUE(std::all_of(own.bytes.begin() + 49, own.bytes.end(), [](uint8_t b) { return b == 0xAA; }))
            << seed;
    }
}

TEST(EmailStoreOrderTest, TheSameSeedGivesTheSameOrder) {
    EXPECT_EQ(ShuffledWithSeed(0), ShuffledWithSeed(0));
    EXPECT_EQ(ShuffledWithSeed(77), ShuffledWithSeed(77));
    EXPECT_NE(ShuffledWithSeed(0), ShuffledWithSeed(77));
}

TEST(EmailStoreOrderTest, TheShuffleDrawsTwoHundredValuesFromStreamA) {
    SeedRandomStreams(5);
    sOwnBytes own;
    own.store.ShuffleOrder();
    // The next value drawn shows how far the stream has moved. The replay below draws twice for
    // each swap from the same seed, and a shuffle with one draw more or less would leave the
    // stream at another place.
    const uint32_t after = Random64A(0);

    SeedRandomStreams(5);
    for (int32_t i = 0; i < 2 * EmailStore::kShuffleSwaps; ++i) Random64A(EmailStore::kOrderCount);
    EXPECT_EQ(after, Random64A(0));
}

TEST(EmailStoreOrderTest, ASavedOrderIsReadOnlyWhenFlaggedAndAPermutation) {
    Order reversed{};
    for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = static_cast<uint8_t>(47 - i);
    struct sCase {
        const char* what;
        uint8_t flag;
        std::size_t damagedEntry;  // reversed.size(): none
        uint8_t damagedValue;
        bool read;
    };
    // The reversed order holds 47 - i at entry i. Writing 47 at entry 5 repeats the value of entry
    // 0 and loses 42; writing 48 at entry 30 goes one past the highest index. Either one discards
    // the whole saved order, not just the bad entry.
    const sCase cases[] = {
        {"flagged permutation", 1, reversed.size(), 0, true},
        {"any non-zero flag", 7, reversed.size(), 0, true},
        {"flag clear", 0, reversed.size(), 0, false},
        {"an entry repeated", 1, 5, 47, false},
        {"an entry past 47", 1, 30, 48, false},
    };
    for (const sCase& c : cases) {
        sOwnBytes own;
        own.bytes[0] = c.flag;
        std::copy(reversed.begin(), reversed.end(), own.bytes.begin() + 1);
        if (c.damagedEntry < reversed.size()) own.bytes[1 + c.damagedEntry] = c.damagedValue;
        EXPECT_EQ(own.store.IsShuffled(), c.read) << c.what;
        EXPECT_EQ(own.store.Order(), c.read ? reversed : Identity()) << c.what;
    }
}

TEST(EmailStoreOrderTest, AShuffleOfADamagedOrderStartsFromTheIdentity) {
    sOwnBytes damaged;
    // The flag reads as set, since 3 is not zero, but 48 equal entries are no permutation. The
    // result must therefore match a fresh store shuffled with the same seed.
    std::fill(damaged.bytes.begin(), damaged.bytes.end(), uint8_t{3});
    SeedRandomStreams(9);
    damaged.store.ShuffleOrder();
    EXPECT_EQ(damaged.store.Order(), ShuffledWithSeed(9));
}

TEST(EmailStoreOrderTest, TheResetsShuffleLeavesAnOrderTheLiveRecordAlreadyHolds) {
    uint8_t* bytes = Record() + kStoreBytes;
    // This test runs without the fixture, so it clears the live record itself, here and at its
    // end. A flag left set would make ShuffleEmailOrder keep the old order.
    std::fill_n(Record(), kSaveRecordSize, uint8_t{0});

    SeedRandomStreams(21);
    ShuffleEmailOrder();
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(GetEmailStore().Order(), ShuffledWithSeed(21));

    // A loaded game brings its own order, which a reset keeps.
    Order reversed{};
    for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = static_cast<uint8_t>(47 - i);
    // Only the entries are replaced; the flag is still 1 from the shuffle above, which is what
    // makes the later call leave the order alone.
    std::copy(reversed.begin(), reversed.end(), bytes + 1);
    ResetEmailStore();
    ShuffleEmailOrder();
    EXPECT_EQ(GetEmailStore().Order(), reversed);
    std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
}

// ---------------------------------------------------------------------------
// Sending

TEST_F(EmailStoreTest, SendPutsTheMailUnreadIntoTheMailboxWithItsDisplayFlags) {
    struct sCase {
        bool flag;
        bool important;
        uint8_t flags;
    };
    // Bit 0x01 marks the mail unread and is set in all four cases, 0x02 stands for important and
    // 0x04 for the flag argument: flag without important gives 0x01 + 0x04 = 0x05.
    const sCase cases[] = {{false, false, 0x01}, {true, false, 0x05}, {false, true, 0x03}, {true, true, 0x07}};
    uint32_t n = 0;
    for (const sCase& c : cases) {
        // Cleared for each case so that HasNewMail below answers for this send and not for an
        // earlier one.
        store.ClearNewMail();
        ASSERT_TRUE(store.Send(12, 1400 + static_cast<uint16_t>(n), 1500, 9, c.flag, c.important));
        const sMailBytes expected{12, static_cast<uint16_t>(1400 + n), 1500, 9, c.flags};
        EXPECT_EQ(MailboxEntry(n), expected);
        EXPECT_EQ(MailboxCount(), n + 1);
        EXPECT_TRUE(store.HasNewMail());
        ASSERT_TRUE(store.NewestMail().has_value());
        EXPECT_EQ(store.NewestMail()->second, 1400 + n);
        EXPECT_EQ(store.NewestMail()->flags, c.flags);
        EXPECT_EQ(TaskBar().UnreadMail(), static_cast<int32_t>(n + 1));
        ++n;
    }
    EXPECT_TRUE(Pda().IsNewMailNoticeRaised());
    EXPECT_TRUE(TaskBar().IsMailAlert());
}

TEST_F(EmailStoreTest, AMailSentAgainTakesThePlaceOfItsReadCopy) {
    ASSERT_TRUE(store.Send(12, 1400, 1500, 0, true, true));
    ASSERT_TRUE(store.Send(12, 1401, 1500, 0, true, true));
    // With its flags at 0 the first mail counts as read. Sending it again removes that copy, 1401
    // moves up to entry 0 and the new copy goes in behind it. The task bar then shows the two
    // unread mails, not the three sends.
    cProgressRecord::SetEmailFlags(0, 0);  // the first one read
    ASSERT_TRUE(store.Send(12, 1400, 1500, 0, true, true));
    ASSERT_EQ(MailboxCount(), 2u);
    EXPECT_EQ(MailboxEntry(0).subject, 1401);
    EXPECT_EQ(MailboxEntry(1), (sMailBytes{12, 1400, 1500, 0, 0x07})) << "unread, the newest";
    EXPECT_EQ(TaskBar().UnreadMail(), 2);
}

TEST_F(EmailStoreTest, AMailThatCannotGoInChangesNothing) {
    ASSERT_TRUE(store.Send(1, 1401, 1501, 0, false, true));
    store.ClearNewMail();
    Pda().ClearNewMailNotice();

    // Writing the count is enough to make the mailbox full. It has 78 entries of 8 bytes, 624 in
    // all, which reach from 104 exactly to the queue at 728. The count goes back to 1 afterwards
    // so that the first mail is there again for the checks below.
    Record()[kMailboxCount] = 78;  // full
    EXPECT_FALSE(store.Send(2, 1402, 1502, 0, false, false));
    Record()[kMailboxCount] = 1;
    store.Mute(true);
    EXPECT_FALSE(store.Send(3, 1403, 1503, 0, false, false));
    store.Mute(false);

    EXPECT_EQ(MailboxCount(), 1u);
    EXPECT_FALSE(store.HasNewMail());
    EXPECT_FALSE(Pda().IsNewMailNoticeRaised());
    EXPECT_EQ(store.NewestMail()->second, 1401);
}

TEST_F(EmailStoreTest, TheNewWeaponMailNamesTheWeaponInItsValue) {
    ASSERT_TRUE(store.SendNewWeaponMail(17));
    ASSERT_EQ(MailboxCount(), 1u);
    const sMailBytes mail = MailboxEntry(0);
    EXPECT_EQ(mail.value, 17);
    EXPECT_EQ(mail.flags, 0x01);
    EXPECT_TRUE(store.HasNewMail());

    // The weapon travels in the mail's one value byte. Cut down to a byte, -1 would arrive as 255
    // and 256 as 0, naming another weapon, so both are refused and no mail is added.
    for (int32_t weapon : {-1, 256}) EXPECT_FALSE(store.SendNewWeaponMail(weapon)) << weapon;
    EXPECT_EQ(MailboxCount(), 1u);
}

// ---------------------------------------------------------------------------
// The queue

TEST_F(EmailStoreTest, AQueuedMailArrivesAfterItsDelayInOneMinuteSteps) {
    const sMailBytes mail{4, 1410, 1510, 2, 0x03};
    // The delay of 3 goes to 2 at minute 601 and to 1 at 602, and the mail arrives at 603 when it
    // reaches 0. Its flags are carried over as queued.
    QueueMail(mail, 3);
    StepAt(600);  // the first step only notes the clock
    for (int32_t minute = 601; minute <= 602; ++minute) {
        StepAt(minute);
        StepAt(minute);  // a second frame in the same minute counts nothing
        EXPECT_EQ(QueuedCount(), 1u) << minute;
    }
    EXPECT_EQ(QueuedDelay(0), 1);
    EXPECT_EQ(TaskBar().UnreadMail(), 0);

    StepAt(603);
    EXPECT_EQ(QueuedCount(), 0u);
    ASSERT_EQ(MailboxCount(), 1u);
    EXPECT_EQ(MailboxEntry(0), mail);
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
    EXPECT_TRUE(store.HasNewMail());
    EXPECT_TRUE(Pda().IsNewMailNoticeRaised());

    StepAt(604);
    EXPECT_EQ(MailboxCount(), 1u);
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
}

TEST_F(EmailStoreTest, OnlyAClockOneMinuteOnCountsTheQueueDown) {
    struct sCase {
        const char* what;
        int32_t from;
        int32_t to;
        uint8_t delayAfter;
    };
    // A delay of 1 afterwards means the step was counted, 2 that it was ignored. A jump of several
    // minutes does not count as several steps, nor as one, while 1439 to 0 is a step of one minute
    // because the day wraps.
    const sCase cases[] = {
        {"one minute", 600, 601, 1},
        {"two minutes", 600, 602, 2},
        {"an hour", 600, 660, 2},
        {"backwards", 600, 599, 2},
        {"past midnight", 1439, 0, 1},
    };
    for (const sCase& c : cases) {
        Record()[kQueueCount] = 0;
        QueueMail({1, 1420, 1520, 0, 0x01}, 2);
        // The minute last seen belongs to the store. A new store for each case starts by noting
        // the case's own first minute, so the end of the case before has no influence.
        EmailStore fresh;
        TimeCycle().SetClock(ClockAtMinute(c.from), true);
        fresh.Update();
        TimeCycle().SetClock(ClockAtMinute(c.to), true);
        fresh.Update();
        EXPECT_EQ(QueuedDelay(0), c.delayAfter) << c.what;
    }
}

TEST_F(EmailStoreTest, AMutedStoreKeepsADueMailQueuedUntilTheUnmute) {
    QueueMail({5, 1430, 1530, 0, 0x01}, 1);
    StepAt(700);
    store.Mute(true);
    StepAt(701);
    // The delay is already 0 here, and a further minute must leave it there: counted down once
    // more, the byte would wrap to 255.
    StepAt(702);
    EXPECT_EQ(QueuedCount(), 1u);
    EXPECT_EQ(QueuedDelay(0), 0);
    EXPECT_EQ(MailboxCount(), 0u);

    store.Mute(false);
    // The minute has not changed since the last step, so the mail arrives because each update
    // tries the due mails again, not because of another countdown.
    StepAt(702);
    EXPECT_EQ(QueuedCount(), 0u);
    EXPECT_EQ(MailboxCount(), 1u);
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
}

TEST_F(EmailStoreTest, ADueMailWaitsWhileTheMailboxIsFullAndOthersStillArrive) {
    // At minute 801 the delays go from 1 and 3 to 0 and 2, and the full mailbox holds back only
    // the due mail, not the countdown of the other. Once there is room the first mail leaves and
    // the second moves up to entry 0 with its 2.
    QueueMail({6, 1440, 1540, 0, 0x01}, 1);
    QueueMail({7, 1441, 1541, 0, 0x01}, 3);
    StepAt(800);
    Record()[kMailboxCount] = 78;
    StepAt(801);
    EXPECT_EQ(QueuedCount(), 2u);

    Record()[kMailboxCount] = 0;
    StepAt(801);
    ASSERT_EQ(MailboxCount(), 1u);
    EXPECT_EQ(MailboxEntry(0).subject, 1440);
    ASSERT_EQ(QueuedCount(), 1u);
    EXPECT_EQ(QueuedDelay(0), 2);
}

// ---------------------------------------------------------------------------
// Callbacks

TEST_F(EmailStoreTest, TheCallbacksFireOnceAndOnlyWhileTheirReceiverLives) {
    struct sSlot {
        const char* what;
        void (EmailStore::*set)(const sCallbackHandle&);
        void (EmailStore::*fire)();
    };
    const sSlot slots[] = {
        {"read", &EmailStore::SetReadCallback, &EmailStore::FireReadCallback},
        {"closed", &EmailStore::SetClosedCallback, &EmailStore::FireClosedCallback},
    };
    for (const sSlot& slot : slots) {
        // Firing twice with one handle set must give one call: the first fire uses the handle up.
        cReceiver living;
        (store.*slot.set)(living.Handle(4));
        (store.*slot.fire)();
        (store.*slot.fire)();
        EXPECT_EQ(living.calls, std::vector<uint32_t>{4}) << slot.what;

        auto* dying = new cReceiver;
        (store.*slot.set)(dying->Handle(9));
        delete dying;
        (store.*slot.fire)();  // would touch freed memory if it were called
    }
}

TEST_F(EmailStoreTest, AReceiverMaySetTheNextCallbackWhileItRuns) {
    class cRearming : public cEventHandler {
    public:
        explicit cRearming(EmailStore& store) : mStore(store) {}
        void HandleEvent(uint32_t index) override {
            ++calls;
            // Setting the handle from inside the call works only if the store empties its slot
            // before it calls. Emptied afterwards, handle 2 would be lost and the count would stop
            // at 1; as it is, the second fire reaches handle 2 and the third finds none.
            if (index == 1) mStore.SetReadCallback(sCallbackHandle(WeakProxy(), 2));
        }
        int32_t calls = 0;

    private:
        EmailStore& mStore;
    };
    cRearming receiver(store);
    store.SetReadCallback(sCallbackHandle(receiver.WeakProxy(), 1));
    store.FireReadCallback();
    store.FireReadCallback();
    store.FireReadCallback();
    EXPECT_EQ(receiver.calls, 2);
}

// ---------------------------------------------------------------------------
// Location target and marker

TEST_F(EmailStoreTest, ALocationTargetGetsOneMarkerThatFollowsIt) {
    EXPECT_EQ(store.LocationTarget(), nullptr);
    EXPECT_EQ(store.Marker(), nullptr);

    sAITarget first;
    first.SetPosition(100 * kFixedOne, 200 * kFixedOne, 0);
    store.SetLocationTarget(first);
    ASSERT_NE(store.LocationTarget(), nullptr);
    iPosition* marker = store.Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsBlipShown());
    sFixedVector at;
    marker->GetPosition(at);
    EXPECT_EQ(at.x, 100 * kFixedOne);
    EXPECT_EQ(at.y, 200 * kFixedOne);

    sAITarget second;
    second.SetPosition(-50 * kFixedOne, 10 * kFixedOne, 0);
    store.SetLocationTarget(second);
    // The second target moves the marker that is already there, so the pool stays just one
    // primitive short instead of losing one for each target.
    EXPECT_EQ(store.Marker(), marker);
    marker->GetPosition(at);
    EXPECT_EQ(at.x, -50 * kFixedOne);
    EXPECT_EQ(store.LocationTarget()->GetPosition().x, -50 * kFixedOne);
    EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount - 1);

    store.ClearLocationTarget();
    EXPECT_EQ(store.LocationTarget(), nullptr);
    EXPECT_EQ(store.Marker(), nullptr);
    EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
}

TEST_F(EmailStoreTest, TheMarkerHidesDuringASonarPingAndComesBackWithDisplaySix) {
    // Hidden before there is a marker: the marker starts hidden.
    store.HideMarker();
    sAITarget target;
    target.SetPosition(kFixedOne, kFixedOne, 0);
    store.SetLocationTarget(target);
    ASSERT_NE(store.Marker(), nullptr);
    // The hidden state is kept by the store and not by the marker, so a hide asked for earlier
    // applies to a marker made later.
    EXPECT_FALSE(store.Marker()->IsBlipShown());

    store.ShowMarker();
    EXPECT_TRUE(store.Marker()->IsBlipShown());
    EXPECT_EQ(store.MarkerDisplay(), EmailStore::kMarkerDisplayShown);

    store.HideMarker();
    EXPECT_TRUE(store.IsMarkerHidden());
    EXPECT_FALSE(store.Marker()->IsBlipShown());
}

// ---------------------------------------------------------------------------
// The daily step

// The trade history by the layout: seven days of 60 bytes, today first, at
// byte 252 of the statistics section (byte 472 of the save record).
constexpr uint32_t kTradeHistory = 472 + 252;
constexpr uint32_t kTradeDayBytes = 60;
constexpr uint32_t kTradeDays = 7;

// The clock's calls on the mail, as the game wires them, on the fixture's
// store.
class cStoreClock final : public iMailDelivery {
public:
    explicit cStoreClock(EmailStore& store) : mStore(store) {}
    void OnHour() override { mStore.HourlyStep(); }
    void OnDay() override { mStore.DailyStep(); }

private:
    EmailStore& mStore;
};

TEST_F(EmailStoreTest, ANewDayMovesTheTradeHistoryOnByADay) {
    cStoreClock clock(store);
    // Declared after the clock it refers to, so it is destroyed before it and the registration
    // does not outlast its object.
    const cSeamRegistration<iMailDelivery> wiring(clock);
    uint8_t* history = Record() + kTradeHistory;
    // Each day is filled with its own number plus one, today with 1 and the oldest with 7, so that
    // after the move every row tells which day it came from.
    for (uint32_t day = 0; day < kTradeDays; ++day) {
        std::fill_n(history + day * kTradeDayBytes, kTradeDayBytes, static_cast<uint8_t>(day + 1));
    }

    // Six hours on from 23:00 (the clock jump after a death or an arrest)
    // passes midnight.
    TimeCycle().SetClock(23 * cTimeCycle::kHour, true);
    // 23 + 6 = 29 hours is 05:00 on the next day, so midnight is passed once and the history moves
    // by a single day.
    TimeCycle().AdvanceClock(6 * cTimeCycle::kHour);

    for (uint32_t byte = 0; byte < kTradeDayBytes; ++byte) ASSERT_EQ(history[byte], 0) << "today starts empty";
    for (uint32_t day = 1; day < kTradeDays; ++day) {
        SCOPED_TRACE(day);
        // Day 6 held 7 before; the oldest day is dropped.
        EXPECT_EQ(history[day * kTradeDayBytes], day);
        // The last byte is checked as well as the first, to show that the row moved over its full
        // 60 bytes.
        EXPECT_EQ(history[day * kTradeDayBytes + kTradeDayBytes - 1], day);
    }
}

// ---------------------------------------------------------------------------
// Reset

TEST_F(EmailStoreTest, ResetClearsTheSessionButKeepsTheSavedOrderAndAReplaysMute) {
    sOwnBytes own;
    SeedRandomStreams(3);
    own.store.ShuffleOrder();
    const Order shuffled = own.store.Order();
    cReceiver receiver;
    own.store.SetReadCallback(receiver.Handle(1));
    own.store.SetOpenedFromTaskBar(true);
    ASSERT_TRUE(own.store.Send(1, 1450, 1550, 0, false, false));
    sAITarget target;
    target.SetPosition(kFixedOne, kFixedOne, 0);
    own.store.SetLocationTarget(target);
    // Muted only after the Send above, which a muted store would refuse.
    own.store.Mute(true);

    own.store.Reset();

    EXPECT_EQ(own.store.Order(), shuffled);
    EXPECT_TRUE(own.store.IsMuted());
    EXPECT_FALSE(own.store.HasNewMail());
    EXPECT_FALSE(own.store.NewestMail().has_value());
    EXPECT_FALSE(own.store.IsOpenedFromTaskBar());
    EXPECT_EQ(own.store.LocationTarget(), nullptr);
    EXPECT_EQ(own.store.Marker(), nullptr);
    // The receiver is still alive, so an empty call list shows that the reset dropped the handle
    // itself.
    own.store.FireReadCallback();
    EXPECT_TRUE(receiver.calls.empty());
}

}  // namespace
