// The mail and weapon-shop commands: the mail's flag bits as stored, the
// queue that makes room by delivering the soonest mail, the read and
// present tests, removing a mail, and the weapon shop's list kept in shop
// order with its new marks and mails.

#include "script/runtime/PdaMailCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "script/runtime/ScriptMailbox.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

using namespace record_bytes;

// The record's own numbers: the script section, the mailbox and its count,
// the queue and its count, the shop's entries and count.
constexpr uint32_t kScript = 1144;
// This offset and the ones below count from the start of the script section, not from the start of
// the record.
constexpr uint32_t kMailbox = 104;
constexpr uint32_t kMailCount = 1949;
// The 30 bytes from here to the shop's entries hold three queued mails of 10 bytes, the number at
// which the queue has to make room.
constexpr uint32_t kQueue = 728;
constexpr uint32_t kQueueCount = 1950;
constexpr uint32_t kShop = 758;
constexpr uint32_t kShopCount = 1951;

uint8_t* Script() { return SaveGameRecord().bytes + kScript; }
// An entry is 8 bytes: sender at 0, subject at 2, body at 4, then one byte each for the value and
// the flags.
const uint8_t* Mail(uint32_t n) { return Script() + kMailbox + 8 * n; }
// A queued entry begins like a delivered one and adds the delay in byte 8, which makes its stride
// 10 and not 8.
const uint8_t* Queued(uint32_t n) { return Script() + kQueue + 10 * n; }

// A queued mail written by hand: ids, value, flags, delay.
void PutQueued(uint32_t n, uint16_t subject, uint8_t delay) {
    uint8_t* entry = Script() + kQueue + 10 * n;
    // Sender 1 and body 3 are fixed, so a test that removes such a mail has to pass exactly these
    // two with the subject.
    Write16(entry, 1);
    Write16(entry + 2, subject);
    Write16(entry + 4, 3);
    entry[6] = 0;
    entry[7] = 1;
    entry[8] = delay;
    entry[9] = 0;
    // Sets the count from the index and does not add to it, so entries must be written in order
    // from 0. Writing entry 0 last would leave a count of 1.
    Script()[kQueueCount] = static_cast<uint8_t>(n + 1);
}

// The weapon types of the listed entries in order (bits 2-7 of byte 2).
std::vector<int32_t> ShopWeapons() {
    std::vector<int32_t> weapons;
    // Byte 2 packs the weapon above two state bits. Weapon 12 marked new is 12 * 4 + 1 = 49, and
    // 49 >> 2 gives 12 again while 49 & 3 gives the state 1.
    for (uint32_t n = 0; n < Script()[kShopCount]; ++n) weapons.push_back(Script()[kShop + 4 * n + 2] >> 2);
    return weapons;
}
uint16_t ShopPrice(uint32_t n) { return Read16(Script() + kShop + 4 * n); }
uint8_t ShopState(uint32_t n) { return Script()[kShop + 4 * n + 2] & 3; }

// The store's side of the commands: what it was sent, and whether it takes
// a mail (a running replay does not).
class cRecordingMailbox final : public iScriptMailbox {
public:
    struct sSent {
        uint16_t sender, subject, body;
        uint8_t value;
        bool flag, important;
        // Compares every member, which lets a test check a whole list of sent mails at once.
        bool operator==(const sSent&) const = default;
    };
    bool Send(uint16_t sender, uint16_t subject, uint16_t body, uint8_t value, bool flag, bool important) override {
        // A refused mail is not recorded, so the list holds only what was taken.
        if (!taking) return false;
        sent.push_back({sender, subject, body, value, flag, important});
        return true;
    }
    // Takes the weapon whatever the switch above says, because only plain mails are refused in
    // these tests.
    bool SendNewWeaponMail(int32_t weapon) override {
        weaponMails.push_back(weapon);
        return true;
    }

    bool taking = true;
    std::vector<sSent> sent;
    std::vector<int32_t> weaponMails;
};

class PdaMailCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    cRecordingMailbox mMailbox;
    // Declared after the mailbox, so it is built later and destroyed earlier and never refers to a
    // mailbox that is gone.
    cSeamRegistration<iScriptMailbox> mMailboxRegistration{mMailbox};

    // The record is global, so it is zeroed on both sides of a test. Zero bytes mean no mails, an
    // empty queue and an empty shop.
    static void Clean() {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    }

    // The PDA's notice of new mail and its task bar's mail button.
    cMailNoticesDouble mMail;
};

TEST_F(PdaMailCommandsTest, SendEmailStoresTheIdsAndEachArgumentInItsFlagBit) {
    struct sCase {
        bool flag;
        bool important;
        bool second;
        uint8_t flags;
    };
    uint32_t n = 0;
    // Bit 1 is set in every case, and the arguments add 4, 2 and 16 in their order. All three
    // together give 1 + 2 + 4 + 16 = 23.
    for (const sCase c : {sCase{false, false, false, 1}, sCase{false, true, false, 1 | 2}, sCase{true, false, false, 1 | 4},
                          sCase{false, false, true, 1 | 16}, sCase{true, true, true, 1 | 2 | 4 | 16}}) {
        // Each mail gets its own subject, since one with the same ids and value would replace the
        // earlier copy and the count would fall behind.
        ASSERT_TRUE(SendEmail(7, 100 + static_cast<int32_t>(n), 9, 5, c.flag, c.important, c.second));
        const uint8_t* entry = Mail(n);
        EXPECT_EQ(Read16(entry), 7);
        EXPECT_EQ(Read16(entry + 2), 100 + n);
        EXPECT_EQ(Read16(entry + 4), 9);
        EXPECT_EQ(entry[6], 5);
        EXPECT_EQ(entry[7], c.flags) << n;
        ++n;
    }
    EXPECT_EQ(Script()[kMailCount], n);
    EXPECT_TRUE(mMail.raised);
}

TEST_F(PdaMailCommandsTest, AMailToTheStoreGoesThereAndAStoreThatRefusesItLeavesNoTrace) {
    ASSERT_TRUE(SendEmailToStore(2, 300, 4, 1, true, false));
    EXPECT_EQ(mMailbox.sent, (std::vector<cRecordingMailbox::sSent>{{2, 300, 4, 1, true, false}}));
    mMailbox.taking = false;
    EXPECT_FALSE(SendEmailToStore(2, 301, 4, 1, false, false));
    // The refused mail must not land in the record's mailbox instead.
    EXPECT_FALSE(IsEmailPresent(301));
}

TEST_F(PdaMailCommandsTest, TwoQueuedMailsOnlyQueueAThirdMakesRoomByDeliveringTheSoonest) {
    PutQueued(0, 500, 9);
    PutQueued(1, 501, 4);
    // The delay comes first, then sender, subject and body, so this mail waits 6.
    QueueEmail(6, 1, 502, 3, 0, false, false, false);
    EXPECT_EQ(Script()[kQueueCount], 3);
    EXPECT_EQ(Script()[kMailCount], 0) << "with two queued nothing is delivered";
    EXPECT_EQ(Queued(2)[8], 6);

    // Three queued: the one with delay 4 goes into the mailbox first.
    QueueEmail(20, 1, 503, 3, 0, false, false, false);
    // The delays were 9, 4 and 6, so subject 501 leaves. The two left behind close the gap in
    // their old order, and the new mail takes the third place.
    ASSERT_EQ(Script()[kMailCount], 1);
    EXPECT_EQ(Read16(Mail(0) + 2), 501);
    EXPECT_EQ(Script()[kQueueCount], 3);
    std::vector<uint16_t> queued;
    for (uint32_t n = 0; n < 3; ++n) queued.push_back(Read16(Queued(n) + 2));
    EXPECT_EQ(queued, (std::vector<uint16_t>{500, 502, 503}));
    EXPECT_TRUE(mMail.raised);
}

// The mail that makes room arrives as SendEmail's do: the task bar counts
// it at once, important or not (the record's own queue recounted only for
// an important one and never flashed).
TEST_F(PdaMailCommandsTest, TheMailThatMakesRoomArrivesAsASentMail) {
    PutQueued(0, 800, 7);
    PutQueued(1, 801, 2);
    PutQueued(2, 802, 9);
    QueueEmail(5, 1, 803, 3, 0, false, false, false);
    ASSERT_EQ(Script()[kMailCount], 1);
    EXPECT_EQ(Read16(Mail(0) + 2), 801);
    EXPECT_EQ(Mail(0)[7], 1) << "unread, none of the other flags";
    EXPECT_TRUE(mMail.raised);
    EXPECT_EQ(mMail.recounts, 1) << "counted like a sent mail";
    EXPECT_FALSE(mMail.blinking);
    EXPECT_EQ(Script()[kQueueCount], 3);
    // The new mail is appended to the end with its own delay of 5. It does not take over the place
    // of the delivered one.
    EXPECT_EQ(Queued(2)[8], 5);
}

TEST_F(PdaMailCommandsTest, OfEqualDelaysTheFirstQueuedIsDelivered) {
    PutQueued(0, 600, 5);
    PutQueued(1, 601, 3);
    PutQueued(2, 602, 3);
    // The new mail's delay of 1 is shorter than all the queued ones, yet 601 is delivered: only
    // mails already in the queue are compared.
    QueueEmail(1, 1, 603, 3, 0, false, false, false);
    ASSERT_EQ(Script()[kMailCount], 1);
    EXPECT_EQ(Read16(Mail(0) + 2), 601);
}

TEST_F(PdaMailCommandsTest, ADelayPastAByteWaitsTheLongestRatherThanWrapping) {
    // Cut down to a byte, 300 would become 44 and -5 would become 251. The delay is held to the
    // range 0 to 255 before it is stored.
    QueueEmail(300, 1, 700, 3, 0, false, false, false);
    QueueEmail(-5, 1, 701, 3, 0, false, false, false);
    EXPECT_EQ(Queued(0)[8], 255);
    EXPECT_EQ(Queued(1)[8], 0);
}

TEST_F(PdaMailCommandsTest, ReadAndPresentFollowTheFirstMailOfTheSubject) {
    EXPECT_FALSE(IsEmailRead(800)) << "a subject never sent is not read";
    EXPECT_FALSE(IsEmailPresent(800));
    ASSERT_TRUE(SendEmail(1, 800, 2, 0, false, false, false));
    EXPECT_TRUE(IsEmailPresent(800));
    EXPECT_FALSE(IsEmailRead(800));
    // Clears the unread bit of the mail at index 0, which is what counts as having read it.
    cProgressRecord::SetEmailFlags(0, 0);
    EXPECT_TRUE(IsEmailRead(800));
}

TEST_F(PdaMailCommandsTest, RemovingAnUnreadMailTakesTheNoticeDownAndAMissingOneAnswersFalse) {
    ASSERT_TRUE(SendEmail(1, 900, 2, 0, false, false, false));
    ASSERT_TRUE(SendEmail(1, 901, 2, 0, false, false, false));
    EXPECT_FALSE(RemoveEmail(1, 900, 3)) << "all three ids must match";
    EXPECT_TRUE(mMail.raised);
    EXPECT_TRUE(RemoveEmail(1, 900, 2));
    // The notice comes down with the removed unread mail although 901 is still unread in the
    // mailbox.
    EXPECT_FALSE(mMail.raised);
    EXPECT_FALSE(IsEmailPresent(900));
    EXPECT_TRUE(IsEmailPresent(901));

    // With 900 gone, 901 has moved up to index 0, so this marks 901 as read.
    cProgressRecord::SetEmailFlags(0, 0);
    // Raised by hand because the removal above took it down. Otherwise the last check could not
    // tell whether the notice was left alone.
    mMail.raised = true;
    EXPECT_TRUE(RemoveEmail(1, 901, 2));
    EXPECT_TRUE(mMail.raised) << "a read mail leaves the notice";
}

TEST_F(PdaMailCommandsTest, AMailSentAgainReplacesItsReadCopySoTheReadTestWaitsForTheNewOne) {
    ASSERT_TRUE(SendEmail(1, 800, 2, 0, false, false, false));
    ASSERT_TRUE(SendEmail(1, 801, 2, 0, false, false, false));
    cProgressRecord::SetEmailFlags(0, 0);
    ASSERT_TRUE(IsEmailRead(800)) << "read on the first launch";
    // The same mission launched again sends the same mail.
    ASSERT_TRUE(SendEmail(1, 800, 2, 0, false, false, false));
    EXPECT_EQ(Script()[kMailCount], 2) << "one copy";
    // The read copy is taken out, 801 moves up and the new mail goes to the end. Were the old copy
    // kept, the read test would stop at it, since it follows the first mail of a subject.
    EXPECT_EQ(Read16(Mail(0) + 2), 801);
    EXPECT_EQ(Read16(Mail(1) + 2), 800);
    EXPECT_FALSE(IsEmailRead(800)) << "the new copy is unread";
    // Another value of the same ids is another mail (the shop names its
    // weapon in the value).
    ASSERT_TRUE(SendEmail(1, 800, 2, 7, false, false, false));
    EXPECT_EQ(Script()[kMailCount], 3);
}

TEST_F(PdaMailCommandsTest, RemovingAMailTakesTheQueuedOneBeforeADeliveredCopy) {
    // Uses the same three ids that PutQueued writes, so the removal could match either copy.
    ASSERT_TRUE(SendEmail(1, 700, 3, 0, false, false, false));
    PutQueued(0, 700, 20);
    PutQueued(1, 701, 20);
    EXPECT_TRUE(RemoveEmail(1, 700, 3));
    ASSERT_EQ(Script()[kQueueCount], 1) << "the queued mail went";
    // The queue closes its gap as the mailbox does, so 701 is now its first entry.
    EXPECT_EQ(Read16(Queued(0) + 2), 701);
    EXPECT_EQ(Script()[kMailCount], 1) << "the delivered copy stays";
    EXPECT_TRUE(RemoveEmail(1, 700, 3));
    EXPECT_EQ(Script()[kMailCount], 0);
    EXPECT_FALSE(RemoveEmail(1, 700, 3));
    EXPECT_TRUE(RemoveEmail(1, 701, 3)) << "a mail only queued";
    EXPECT_EQ(Script()[kQueueCount], 0);
}

TEST_F(PdaMailCommandsTest, TheProgressBytesTakeTheValue) {
    // One call sets both values that are read back below.
    SetEmailProgressBytes(42);
    EXPECT_EQ(cProgressRecord::GetEmailValue(), 42);
    EXPECT_EQ(cProgressRecord::GetWeaponShopValue(), 42);
}

TEST_F(PdaMailCommandsTest, TheShopListKeepsShopOrderAndAListedWeaponChangesOnlyItsPrice) {
    // Shop orders: 12 -> 4, 6 -> 2, 15 -> 5, 7 -> 3, 26 -> 0.
    ASSERT_TRUE(AddShopWeapon(12, 400, 10));
    ASSERT_TRUE(AddShopWeapon(6, 200, 10));
    ASSERT_TRUE(AddShopWeapon(15, 900, 10));
    ASSERT_TRUE(AddShopWeapon(7, 300, 10));
    ASSERT_TRUE(AddShopWeapon(26, 50, 1));
    EXPECT_EQ(ShopWeapons(), (std::vector<int32_t>{26, 6, 7, 12, 15}));
    // Index 2 is weapon 7 in the sorted list.
    EXPECT_EQ(ShopState(2), 1) << "a weapon comes in marked new";

    ASSERT_TRUE(AddShopWeapon(12, 450, 20));
    EXPECT_EQ(ShopWeapons(), (std::vector<int32_t>{26, 6, 7, 12, 15})) << "the position stays";
    EXPECT_EQ(ShopPrice(3), 450);
    // Byte 3 of the entry holds the third argument, and it changes from 10 to 20 along with the
    // price.
    EXPECT_EQ(Script()[kShop + 4 * 3 + 3], 20);

    // Both sides of the weapon range: 28 and -1 are refused, while 27 is listed in the last test.
    EXPECT_FALSE(AddShopWeapon(28, 1, 1));
    EXPECT_FALSE(AddShopWeapon(-1, 1, 1));
    ClearShopWeapons();
    EXPECT_TRUE(ShopWeapons().empty());
    EXPECT_EQ(FindShopWeapon(12), -1);
}

TEST_F(PdaMailCommandsTest, MarkingNewSendsTheWeaponsMailUnlessQuietOrFree) {
    ASSERT_TRUE(AddShopWeapon(6, 200, 10));
    ASSERT_TRUE(AddShopWeapon(7, 0, 10));
    EXPECT_FALSE(SetShopWeaponNew(9, true, false)) << "not listed";

    // A weapon is listed as new, so the mark has to be cleared before setting it can be seen to
    // work.
    ASSERT_TRUE(SetShopWeaponNew(6, false, false));
    EXPECT_FALSE(IsShopWeaponNew(6));
    ASSERT_TRUE(SetShopWeaponNew(6, true, true));
    EXPECT_TRUE(IsShopWeaponNew(6));
    EXPECT_TRUE(mMailbox.weaponMails.empty()) << "quiet";
    ASSERT_TRUE(SetShopWeaponNew(7, true, false));
    EXPECT_TRUE(mMailbox.weaponMails.empty()) << "a free weapon sends no mail";
    // Weapon 6 is still marked new from the quiet call, and the mail goes out all the same. For an
    // ordinary weapon only the quiet argument and a price of 0 hold it back.
    ASSERT_TRUE(SetShopWeaponNew(6, true, false));
    EXPECT_EQ(mMailbox.weaponMails, std::vector<int32_t>{6});
}

TEST_F(PdaMailCommandsTest, TheUpgradeSendsItsOwnMailOnlyWhenItWasNotNewYet) {
    ASSERT_TRUE(AddShopWeapon(27, 0, 0));
    // Being listed already marked it new, and in that state no mail would be sent, so the mark is
    // taken off first.
    ASSERT_TRUE(SetShopWeaponNew(27, false, false));
    ASSERT_TRUE(SetShopWeaponNew(27, true, true));
    // The call was quiet and the price is 0, yet the mail is sent. It goes straight into the
    // record's mailbox and not through the store.
    ASSERT_EQ(Script()[kMailCount], 1);
    EXPECT_EQ(Read16(Mail(0)), 4);
    EXPECT_EQ(Read16(Mail(0) + 2), 1448);
    EXPECT_EQ(Read16(Mail(0) + 4), 1334);
    EXPECT_TRUE(mMail.raised);
    ASSERT_TRUE(SetShopWeaponNew(27, true, true));
    EXPECT_EQ(Script()[kMailCount], 1) << "already new";
}

}  // namespace
