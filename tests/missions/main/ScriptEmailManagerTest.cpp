// The e-mail manager: its table against the director's records, the mails
// a done mission sends (at once, queued, held plain by the main script),
// the luck-lion mail, the pending unlock mails in the progress record and
// their removal once read, the safehouse gifts, and the read callback that
// the mail store holds for it.
#include "missions/main/ScriptEmailManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/missions/main/BuiltMissionModules.h"
#include "tests/missions/main/FlowTestWorld.h"

namespace {

using namespace record_bytes;

// The record's own places: the script section, the mailbox and its count,
// the queue and its count, the four awaited-mail values.
constexpr uint32_t kScript = 1144;
constexpr uint32_t kMailbox = 104;
constexpr uint32_t kMailCount = 1949;
constexpr uint32_t kQueue = 728;
constexpr uint32_t kQueueCount = 1950;
constexpr uint32_t kAwaited = 1752;

uint8_t* Script() { return SaveGameRecord().bytes + kScript; }

struct sStoredMail {
    uint16_t sender, subject, body;
    uint8_t value, flags;
};

// The mailbox entry of the subject, read from the record's bytes.
std::optional<sStoredMail> Mail(uint16_t subject) {
    for (uint32_t n = 0; n < Script()[kMailCount]; ++n) {
        const uint8_t* entry = Script() + kMailbox + 8 * n;
        if (Read16(entry + 2) == subject) {
            return sStoredMail{Read16(entry), Read16(entry + 2), Read16(entry + 4), entry[6], entry[7]};
        }
    }
    return std::nullopt;
}

// The delay of the queued mail of the subject; -1 when it is not queued.
int32_t QueuedDelay(uint16_t subject) {
    for (uint32_t n = 0; n < Script()[kQueueCount]; ++n) {
        const uint8_t* entry = Script() + kQueue + 10 * n;
        if (Read16(entry + 2) == subject) return entry[8];
    }
    return -1;
}

std::array<uint16_t, 4> AwaitedValues() {
    std::array<uint16_t, 4> values{};
    for (uint32_t k = 0; k < 4; ++k) values[k] = Read16(Script() + kAwaited + 2 * k);
    return values;
}

void MarkRead(uint16_t subject) {
    for (uint32_t n = 0; n < Script()[kMailCount]; ++n) {
        uint8_t* entry = Script() + kMailbox + 8 * n;
        if (Read16(entry + 2) == subject) entry[7] = static_cast<uint8_t>(entry[7] & ~1u);
    }
}

class ScriptEmailManagerTest : public cFlowWorldTest {
protected:
    // The store lives for the whole run, its two empty handles with it: made
    // before the fixture counts what each test leaves behind.
    static void SetUpTestSuite() { GetEmailStore(); }
    void SetUp() override {
        cFlowWorldTest::SetUp();
        ResetEmailStore();
        GetEmailStore().Mute(false);
        // The garage table, whose lock-ups the safehouses switch.
        GetGarageManager().Begin();
        cSafehouseManager::Reset();
        SafehouseManager().Begin();
        Manager().Setup();
    }
    void TearDown() override {
        SetMainScriptHold(false);
        ReleaseScriptEmailManager();
        ReleaseSafehouseManager();
        ReleaseGarageManager();
        ResetEmailStore();
        cFlowWorldTest::TearDown();
    }

    static cScriptEmailManager& Manager() { return ScriptEmailManager(); }
    static uint32_t MailCount() { return Script()[kMailCount]; }
    static uint32_t QueueCount() { return Script()[kQueueCount]; }
    static void Done(uint32_t id) { MissionDirector().SetMissionDone(id); }

    // The manager's commands reach the one store, as in the wired game.
    cScriptMailboxAnswers mMailbox;
    cSeamRegistration<iScriptMailbox> mMailboxRegistration{mMailbox};
};

TEST_F(ScriptEmailManagerTest, TheTableHasFiftyNineEntriesEachTiedToOneMissionWithARecord) {
    const cScriptEmailManager& manager = Manager();
    ASSERT_EQ(manager.EntryCount(), 59);
    std::set<uint32_t> subjects;
    std::set<uint32_t> unlocks;
    for (int32_t i = 0; i < manager.EntryCount(); ++i) {
        const sEmailEntry& entry = *manager.Entry(i);
        SCOPED_TRACE(entry.subject);
        EXPECT_TRUE(subjects.insert(entry.subject).second) << "subjects are unique";
        EXPECT_NE(entry.triggerMission == 0, entry.unlockMission == 0) << "exactly one mission";
        const uint32_t mission = entry.triggerMission != 0 ? entry.triggerMission : entry.unlockMission;
        const MissionRecord* record = MissionDirector().FindRecordOf(mission);
        ASSERT_NE(record, nullptr) << mission;
        EXPECT_EQ(entry.sent, 0);
        if (entry.unlockMission != 0) {
            EXPECT_TRUE(unlocks.insert(entry.unlockMission).second) << "unlock missions are unique";
            EXPECT_EQ(record->unlockEmail, entry.subject) << "the director waits for this mail";
        }
    }
    EXPECT_EQ(manager.Entry(59), nullptr);
    EXPECT_EQ(manager.Entry(-1), nullptr);
}

TEST_F(ScriptEmailManagerTest, TheFirstMissionDoneSendsItsMailAndTheFirstStoryMailAtOnceWithTheTutorial) {
    Pda().StartTutorial(0);
    Done(945);
    Manager().SendDueEmails(945);
    const std::optional<sStoredMail> first = Mail(1446);
    ASSERT_TRUE(first.has_value()) << "an immediate trigger mail arrives now";
    EXPECT_EQ(first->sender, 3);
    EXPECT_EQ(first->body, 1332);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->flags, 1 | 4) << "unread, flagged, not important";
    const std::optional<sStoredMail> story = Mail(1335);
    ASSERT_TRUE(story.has_value());
    EXPECT_EQ(story->sender, 931);
    EXPECT_EQ(story->flags, 1 | 2 | 4 | 16) << "an unlock mail: important and with its second flag";
    EXPECT_EQ(Pda().TutorialId(), 2);
    EXPECT_EQ(Manager().PendingCount(), 1);
    EXPECT_EQ(Manager().Pending(0), 1335u);
    EXPECT_EQ(AwaitedValues(), (std::array<uint16_t, 4>{1335, 0, 0, 0}));

    // Everything due went: the same call again sends nothing.
    const uint32_t mails = MailCount();
    const uint32_t queued = QueueCount();
    Manager().SendDueEmails(945);
    EXPECT_EQ(MailCount(), mails);
    EXPECT_EQ(QueueCount(), queued);
    EXPECT_EQ(Manager().PendingCount(), 1);
}

TEST_F(ScriptEmailManagerTest, AQueuedMailIsNotYetReadAndTheLookupsAnswerByTheTable) {
    Done(945);
    Done(959);
    // The unlock mails that are due go first; the queue, which makes room
    // by delivering its soonest mail, is emptied after them.
    Manager().SendDueEmails(0);
    Script()[kQueueCount] = 0;
    Manager().SendDueEmails(959);
    // The trigger mail of sender 4 is queued for 15 to 29 game minutes.
    const int32_t delay = QueuedDelay(1332);
    EXPECT_GE(delay, 15);
    EXPECT_LE(delay, 29);
    EXPECT_FALSE(Mail(1332).has_value());
    EXPECT_FALSE(IsEmailPresent(1332));
    EXPECT_FALSE(Manager().IsUnlockEmailRead(1332)) << "queued: not in the store yet";
    EXPECT_EQ(Manager().GetUnlockMission(1331, 1332), cScriptEmailManager::kTriggerMail);
    EXPECT_EQ(Manager().GetUnlockMission(1327, 1335), 954);
    EXPECT_EQ(Manager().GetUnlockMission(1332, 1331), cScriptEmailManager::kNoMission);

    // A read mail whose subject no entry has answers false.
    ASSERT_TRUE(SendEmail(5, 1700, 1327, 0, true, false, false));
    MarkRead(1700);
    EXPECT_TRUE(IsEmailRead(1700));
    EXPECT_FALSE(Manager().IsUnlockEmailRead(1700));
    ASSERT_TRUE(Mail(1335).has_value());
    EXPECT_FALSE(Manager().IsUnlockEmailRead(1335));
    MarkRead(1335);
    EXPECT_TRUE(Manager().IsUnlockEmailRead(1335));
}

TEST_F(ScriptEmailManagerTest, TheLuckLionMailWaitsForExactlyTwoLions) {
    Done(945);
    const struct {
        int32_t lions;
        bool sent;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lions);
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        Done(945);
        Manager().Setup();
        for (int32_t n = 0; n < c.lions; ++n) GameStats().AddLuckyLion();
        ASSERT_EQ(GameStats().LuckyLions(), c.lions);
        Manager().SendDueEmails(0);
        // Queued, unless a full queue made room by delivering it.
        EXPECT_EQ(QueuedDelay(1468) >= 0 || Mail(1468).has_value(), c.sent);
    }
}

// The director offers a mission that waits for an unlock mail exactly when
// the manager's unlock test holds: not before the mail is sent, not while
// it is queued or unread, and once it has been read.
TEST_F(ScriptEmailManagerTest, TheDirectorOffersAnUnlockedMissionJustWhenItsMailWasRead) {
    // The director offers only missions whose modules are built.
    const cBuiltMissionModules built;
    const cMissionDirector& director = MissionDirector();
    const auto agree = [&](uint32_t mission, uint32_t subject, bool expected, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Manager().IsUnlockEmailRead(subject), expected);
        EXPECT_EQ(director.IsMissionAvailable(director.FindRecord(mission)), expected);
    };
    Done(945);
    agree(954, 1335, false, "not sent yet");
    Manager().SendDueEmails(0);
    ASSERT_TRUE(Mail(1335).has_value());
    agree(954, 1335, false, "arrived unread");
    MarkRead(1335);
    agree(954, 1335, true, "read");

    // The luck-lion mission's mail, which the queue holds back at first.
    GameStats().AddLuckyLion();
    GameStats().AddLuckyLion();
    Script()[kQueueCount] = 0;
    Manager().SendDueEmails(0);
    ASSERT_GE(QueuedDelay(1468), 0);
    agree(1006, 1468, false, "queued");
    ASSERT_TRUE(SendEmail(1005, 1468, 1328, 0, false, false, false));
    agree(1006, 1468, false, "delivered unread");
    MarkRead(1468);
    agree(1006, 1468, true, "read");
}

TEST_F(ScriptEmailManagerTest, WhileTheMainScriptHoldsAnUnlockMailArrivesAtOncePlainAndUntracked) {
    Pda().StartTutorial(0);
    SetMainScriptHold(true);
    Done(945);
    Manager().SendDueEmails(0);
    const std::optional<sStoredMail> story = Mail(1335);
    ASSERT_TRUE(story.has_value()) << "held: sent, not queued";
    EXPECT_EQ(story->value, 24);
    EXPECT_EQ(story->flags, 1) << "unread and nothing else";
    EXPECT_NE(Pda().TutorialId(), 2);
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_EQ(Manager().GetUnlockMission(1327, 1335), 0) << "the mail no longer announces its mission";

    // The trigger mail of sender 4 is not flashed while held either.
    Done(959);
    Manager().SendDueEmails(959);
    const std::optional<sStoredMail> trigger = Mail(1332);
    ASSERT_TRUE(trigger.has_value());
    EXPECT_EQ(trigger->flags, 1 | 4);
}

TEST_F(ScriptEmailManagerTest, NothingIsSentInAReplay) {
    Done(945);
    ReplayMgr().SetReplayMode(true);
    Manager().SendDueEmails(945);
    ReplayMgr().SetReplayMode(false);
    EXPECT_EQ(MailCount(), 0u);
    EXPECT_EQ(QueueCount(), 0u);
    EXPECT_EQ(Manager().PendingCount(), 0);
}

TEST_F(ScriptEmailManagerTest, ReadPendingMailsLeaveTheListAndTheRecordInOrder) {
    Write16(Script() + kAwaited, 1336);
    Write16(Script() + kAwaited + 2, 1337);
    Write16(Script() + kAwaited + 6, 1339);
    Manager().Restore();
    ASSERT_EQ(Manager().PendingCount(), 3) << "an empty slot is skipped";
    EXPECT_EQ(Manager().Pending(2), 1339u);
    for (const uint16_t subject : {1336, 1337, 1339}) ASSERT_TRUE(SendEmail(931, subject, 1328, 0, true, true, true));
    MarkRead(1336);
    const uint32_t refreshes = MissionWorldCalls().dealerMarkerRefreshes;
    Manager().OnEmailRead();
    EXPECT_EQ(Manager().PendingCount(), 2);
    EXPECT_EQ(Manager().Pending(0), 1337u);
    EXPECT_EQ(Manager().Pending(1), 1339u);
    EXPECT_EQ(AwaitedValues(), (std::array<uint16_t, 4>{1337, 1339, 0, 0}));
    EXPECT_EQ(MissionWorldCalls().dealerMarkerRefreshes, refreshes + 1);
}

TEST_F(ScriptEmailManagerTest, AFifthUnlockMailIsSentWithoutBeingTrackedAndTheCheckpointTimesStay) {
    for (uint32_t k = 0; k < 4; ++k) Write16(Script() + kAwaited + 2 * k, static_cast<uint16_t>(1340 + k));
    // The first checkpoint course's best time follows the four values.
    Write16(Script() + kAwaited + 8, 777);
    Manager().Restore();
    Done(945);
    Manager().SendDueEmails(0);
    EXPECT_TRUE(Mail(1335).has_value());
    EXPECT_EQ(Manager().PendingCount(), 4);
    EXPECT_EQ(AwaitedValues(), (std::array<uint16_t, 4>{1340, 1341, 1342, 1343}));
    EXPECT_EQ(Read16(Script() + kAwaited + 8), 777);
}

TEST_F(ScriptEmailManagerTest, AFullMailboxKeepsAnImmediateMailForTheNextCall) {
    for (uint16_t n = 0; n < progress::kMaxEmails; ++n) ASSERT_TRUE(SendEmail(5, 1600 + n, 1327, 0, false, false, false));
    Done(945);
    Manager().SendDueEmails(945);
    EXPECT_FALSE(Mail(1446).has_value());
    EXPECT_EQ(Manager().PendingCount(), 0) << "a refused mail is not awaited";
    ASSERT_TRUE(RemoveEmail(5, 1600, 1327));
    ASSERT_TRUE(RemoveEmail(5, 1601, 1327));
    Manager().SendDueEmails(945);
    EXPECT_TRUE(Mail(1446).has_value());
    EXPECT_TRUE(Mail(1335).has_value());
    EXPECT_EQ(Manager().PendingCount(), 1);
}

TEST_F(ScriptEmailManagerTest, ALockedSafehouseIsGivenFreeOnceItsMailIsRead) {
    const struct {
        const char* name;
        uint32_t state;
        bool read;
        bool given;
    } cases[] = {
        {"locked, read", sSafehouse::kLocked, true, true},
        {"locked, unread", sSafehouse::kLocked, false, false},
        {"owned", sSafehouse::kOwned, true, false},
        {"for sale", sSafehouse::kForSale, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        sSafehouse& house = *SafehouseManager().Safehouse(7);
        house.state = c.state;
        GetScriptPlayer(0).AddMoney(100000 - GetScriptPlayer(0).GetMoney());
        ASSERT_TRUE(SendEmail(931, 1347, 1342, 0, true, true, true));
        if (c.read) MarkRead(1347);
        Manager().OnEmailRead();
        EXPECT_EQ(house.state, c.given ? sSafehouse::kOwned : c.state);
        EXPECT_EQ(cProgressRecord::GetSafehouseBit(7), c.given);
        EXPECT_EQ(GetScriptPlayer(0).GetMoney(), 100000) << "given, not sold";
    }
    // The other gifts stay locked: their mails never came.
    for (const int32_t other : {4, 6, 9}) EXPECT_EQ(SafehouseManager().Safehouse(other)->state, sSafehouse::kLocked);
}

TEST_F(ScriptEmailManagerTest, TheFirstReadRunTenFramesAfterSetupHandsTheMailStoreItsCallback) {
    EXPECT_FALSE(GetEmailStore().ReadCallback().IsLive());
    Frames(9);
    EXPECT_FALSE(GetEmailStore().ReadCallback().IsLive());
    Frame();
    ASSERT_TRUE(GetEmailStore().ReadCallback().IsLive());

    // The store's handle is listed as a wait of the manager.
    bool listed = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(Manager())) {
        if (wait.subject == "the mail: read") {
            listed = true;
            EXPECT_STREQ(wait.callback, "cScriptEmailManager::OnEmailRead");
        }
    }
    EXPECT_TRUE(listed);

    // Reading a pending mail fires it; the manager subscribes again.
    Done(945);
    Manager().SendDueEmails(945);
    ASSERT_EQ(Manager().PendingCount(), 1);
    MarkRead(1335);
    GetEmailStore().FireReadCallback();
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_TRUE(GetEmailStore().ReadCallback().IsLive());
}

}  // namespace
