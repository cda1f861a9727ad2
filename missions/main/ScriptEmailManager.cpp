/*
 * Sends the story's mails when their mission condition is met and acts on the ones the player has
 * read. Setup loads the table, SendDueEmails sends what is due and tracks the mails that unlock
 * missions, and OnEmailRead drops the read ones, refreshes the launchers and gives away
 * safehouses. The tracked subjects are kept both in mPending and in the progress record, and the
 * two must change together so that Restore can rebuild the list after a load. OnEmailRead
 * registers itself again on each run, and Setup's delayed call starts that cycle.
 */
#include "missions/main/ScriptEmailManager.h"

#include <cstddef>

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "gui/pda/Pda.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaMailCommands.h"

namespace {

struct sTableRow {
    uint16_t sender;
    uint16_t subject;
    uint16_t body;
    // The mail is due when SendDueEmails is called with this mission's id.
    uint16_t triggerMission;
    // The mail is due once this mission's record shows no prerequisites, and it is then tracked
    // until read.
    uint16_t unlockMission;
    // Goes straight to the mailbox instead of waiting for the random delay.
    bool immediate;
};

// Senders are main text ids: the story contacts (931 to 939, 1005), 1095,
// and the two generic senders 3 and 4. Every row has exactly one of the
// trigger and the unlock mission.
constexpr std::array<sTableRow, cScriptEmailManager::kTableEntries> kTable = {{
    {4, 1447, 1333, 956, 0, false},    {4, 1332, 1331, 959, 0, false},    {3, 1446, 1332, 945, 0, true},
    {931, 1335, 1327, 0, 954, true},   {931, 1336, 1328, 0, 955, false},  {931, 1337, 1329, 0, 947, false},
    {931, 1338, 1330, 947, 0, false},  {931, 1339, 1331, 0, 949, false},  {931, 1340, 1332, 951, 0, false},
    {931, 1341, 1333, 0, 953, false},  {931, 1342, 1334, 0, 957, false},  {931, 1343, 1335, 957, 0, false},
    {931, 1344, 1336, 0, 958, false},  {931, 1345, 1337, 958, 0, false},  {931, 1346, 1341, 992, 0, false},
    {931, 1347, 1342, 0, 952, false},  {935, 1348, 1327, 0, 981, false},  {935, 1349, 1328, 0, 982, false},
    {935, 1351, 1330, 0, 983, false},  {935, 1352, 1331, 0, 984, false},  {935, 1354, 1333, 0, 985, false},
    {935, 1355, 1334, 985, 0, false},  {935, 1356, 1335, 0, 986, false},  {935, 1358, 1337, 0, 987, false},
    {935, 1359, 1338, 0, 988, false},  {935, 1360, 1339, 0, 989, false},  {935, 1362, 1341, 0, 990, false},
    {1095, 1466, 1467, 991, 0, false}, {933, 1363, 1327, 0, 959, false},  {933, 1364, 1328, 0, 962, false},
    {933, 1365, 1329, 0, 963, false},  {933, 1366, 1330, 0, 964, false},  {931, 1367, 1338, 0, 965, false},
    {933, 1368, 1331, 0, 966, false},  {933, 1371, 1332, 0, 969, false},  {932, 1369, 1332, 0, 967, false},
    {931, 1372, 1340, 0, 970, false},  {934, 1373, 1327, 0, 972, false},  {934, 1374, 1328, 973, 0, false},
    {934, 1375, 1329, 0, 974, false},  {934, 1376, 1330, 0, 979, false},  {934, 1377, 1331, 0, 977, false},
    {934, 1378, 1332, 0, 978, false},  {937, 1379, 1327, 0, 992, false},  {937, 1380, 1328, 0, 993, false},
    {937, 1381, 1329, 0, 994, false},  {932, 1382, 1333, 0, 1004, false}, {932, 1383, 1334, 0, 995, false},
    {932, 1384, 1331, 967, 0, true},   {939, 1385, 1331, 0, 996, false},  {939, 1386, 1327, 0, 998, false},
    {939, 1387, 1328, 998, 0, false},  {939, 1389, 1330, 0, 999, false},  {932, 1390, 1327, 0, 1000, false},
    {932, 1391, 1328, 0, 1001, false}, {932, 1392, 1329, 0, 1002, false}, {932, 1393, 1330, 0, 1003, false},
    {1005, 1468, 1328, 0, 1006, false}, {1005, 1469, 1329, 0, 1007, false},
}};

// The locked safehouses (by index) that a read mail gives away, in order.
struct sGift {
    int32_t safehouse;
    uint32_t subject;
};
// These are the four indices between 1 and 20 that have no sale files. Two of the mails, 1343 and
// 1346, belong to trigger missions and are never tracked as pending.
constexpr std::array<sGift, 4> kGifts = {{{4, 1348}, {6, 1343}, {7, 1347}, {9, 1346}}};

constexpr int32_t kFirstReadDelay = 10;
// The mission held back until exactly two luck lions are collected.
constexpr uint32_t kLuckLionMission = 1006;
constexpr uint16_t kLuckLionsNeeded = 2;
// The first story mail opens the PDA's second tutorial.
constexpr uint32_t kTutorialMail = 1335;
constexpr int32_t kMailTutorial = 2;
// The one trigger mail that flashes the task bar's mail button.
constexpr uint32_t kImportantTriggerSender = 4;
constexpr uint32_t kImportantTriggerSubject = 1332;
// A mail the hold turned plain carries this value.
constexpr int32_t kPlainMailValue = 24;
// A queued mail arrives after 15 to 29 game minutes.
constexpr int32_t kMinDelay = 15;
constexpr int32_t kMaxDelay = 30;

// The pending unlock mails are kept in the record's four awaited-mail
// values (single values 0 to 3, 16 bits each, which a load's text-id
// fix-up moves with the mail table). Four 32-bit slots at the same place
// would run over the checkpoint courses' best times that follow them.
constexpr uint32_t kPendingValue = 0;

int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }

// Null until ScriptEmailManager is first called, and again after the release.
cScriptEmailManager* gManager = nullptr;

}  // namespace

void cScriptEmailManager::Setup() {
    // Only the list in memory is emptied; the progress record keeps its values for Restore. After
    // a load, Restore must therefore run after this and before the delayed OnEmailRead, which
    // writes the list back and would overwrite the saved subjects with zeros.
    mEntryCount = 0;
    mPending = {};
    mPendingCount = 0;
    cMissionDirector& director = MissionDirector();
    for (const sTableRow& row : kTable) {
        if (mEntryCount >= kMaxEntries) break;
        sEmailEntry& entry = mEntries[static_cast<size_t>(mEntryCount++)];
        entry = {row.sender, row.subject, row.body, row.triggerMission, row.unlockMission, 0,
                 static_cast<uint8_t>(row.immediate ? 1 : 0)};
        // Tells the director which mail the mission waits for. Trigger rows have no such mission
        // and are passed over.
        if (entry.unlockMission != 0) director.SetUnlockEmail(entry.unlockMission, entry.subject);
    }
    WaitFrames(kFirstReadDelay, MakeCallback(MVK_SCRIPT_FN(cScriptEmailManager::OnEmailRead)));
}

void cScriptEmailManager::Restore() {
    for (uint32_t k = 0; k < kMaxPending; ++k) {
        const uint16_t subject = cProgressRecord::GetSingleValue(kPendingValue + k);
        // Zero marks a free slot, and gaps close up: saved values 1335, 0, 1348, 0 become a list
        // of two, 1335 and 1348. Subjects are appended, so the list must be empty beforehand.
        if (subject != 0 && mPendingCount < kMaxPending) mPending[static_cast<size_t>(mPendingCount++)] = subject;
    }
}

bool cScriptEmailManager::IsUnlockDue(const sEmailEntry& entry) const {
    const MissionRecord* record = MissionDirector().FindRecordOf(entry.unlockMission);
    // A mission the director does not know is never due.
    if (record == nullptr || record->prerequisiteCount != 0) return false;
    return entry.unlockMission != kLuckLionMission || GameStats().LuckyLions() == kLuckLionsNeeded;
}

void cScriptEmailManager::SendDueEmails(uint32_t missionId) {
    if (IsReplayMode()) return;
    for (int32_t i = 0; i < mEntryCount; ++i) {
        sEmailEntry& entry = mEntries[static_cast<size_t>(i)];
        // The sent mark covers a mail that is queued but has not arrived. The mailbox test covers
        // one that is already there although Setup has cleared its mark.
        if (entry.sent != 0 || IsEmailPresent(Id(entry.subject))) continue;
        if (entry.triggerMission != 0) {
            // The mission id matters to trigger rows alone; unlock rows are tested on every call.
            // A call with 947 sends subject 1338 and also any unlock mail that has become due.
            if (entry.triggerMission == missionId) SendEntry(entry);
            continue;
        }
        if (entry.unlockMission == 0 || !IsUnlockDue(entry)) continue;
        // Held, the mail goes as a plain one that nothing waits for; a mail
        // the mailbox refused keeps its mission for the next try.
        const uint32_t unlock = entry.unlockMission;
        // This has to precede the send, because SendEntry chooses the kind of mail from this
        // field.
        if (IsMainScriptHold()) entry.unlockMission = 0;
        // 0 means the mail will not be tracked. The room check here is also what keeps Track
        // inside the array.
        const uint32_t tracked = entry.unlockMission != 0 && mPendingCount < kMaxPending ? entry.subject : 0;
        if (!SendEntry(entry)) {
            entry.unlockMission = unlock;
        } else if (tracked != 0) {
            Track(tracked);
        }
    }
}

bool cScriptEmailManager::SendEntry(sEmailEntry& entry) {
    const bool hold = IsMainScriptHold();
    int32_t value = 0;
    bool flag = true;
    bool important = false;
    bool secondFlag = false;
    // Table rows always name one mission, so both are 0 only after SendDueEmails has cleared the
    // unlock mission under the hold.
    if (entry.triggerMission == 0 && entry.unlockMission == 0) {
        value = kPlainMailValue;
        flag = false;
    } else if (entry.unlockMission != 0) {
        important = true;
        secondFlag = true;
        if (entry.subject == kTutorialMail && !hold) Pda().StartTutorial(kMailTutorial);
    } else {
        important = entry.sender == kImportantTriggerSender && entry.subject == kImportantTriggerSubject && !hold;
    }
    // Under the hold even a row meant for a delay is delivered at once.
    if (hold || entry.immediate != 0) {
        // A full mailbox keeps the entry unsent, so a later call tries again.
        if (!SendEmail(Id(entry.sender), Id(entry.subject), Id(entry.body), value, flag, important, secondFlag)) {
            return false;
        }
    } else {
        QueueEmail(RandomInt(kMinDelay, kMaxDelay), Id(entry.sender), Id(entry.subject), Id(entry.body), value, flag,
                   important, secondFlag);
    }
    // Set on queueing as well, so calls made during the 15 to 29 minutes of waiting do not queue
    // the mail again.
    entry.sent = 1;
    return true;
}

void cScriptEmailManager::Track(uint32_t subject) {
    // Relies on the caller having checked for room. Array and record use the same slot number, and
    // the subject fits 16 bits because the table stores it that way.
    mPending[static_cast<size_t>(mPendingCount)] = subject;
    cProgressRecord::SetSingleValue(kPendingValue + static_cast<uint32_t>(mPendingCount),
                                    static_cast<uint16_t>(subject));
    ++mPendingCount;
}

void cScriptEmailManager::WritePendingSlots() const {
    for (int32_t k = 0; k < kMaxPending; ++k) {
        // Slots past the count are written as 0, otherwise a subject already dropped would come
        // back with the next load.
        const uint32_t subject = k < mPendingCount ? mPending[static_cast<size_t>(k)] : 0;
        cProgressRecord::SetSingleValue(kPendingValue + static_cast<uint32_t>(k), static_cast<uint16_t>(subject));
    }
}

void cScriptEmailManager::OnEmailRead() {
    ClearCallbacks();
    int32_t kept = 0;
    int32_t removed = 0;
    for (int32_t k = 0; k < mPendingCount; ++k) {
        const uint32_t subject = mPending[static_cast<size_t>(k)];
        // A mail that is still queued is not present yet, so it stays pending.
        if (IsEmailPresent(Id(subject)) && IsEmailRead(Id(subject))) {
            ++removed;
        } else {
            // Closes the list up in place, which works because kept never passes k. With 1335,
            // 1336 and 1337 pending and 1336 read, 1337 moves to slot 1 and the loop below clears
            // slot 2.
            mPending[static_cast<size_t>(kept++)] = subject;
        }
    }
    for (int32_t k = kept; k < mPendingCount; ++k) mPending[static_cast<size_t>(k)] = 0;
    mPendingCount = kept;
    WritePendingSlots();
    // Runs after the list and the record are settled, once for each mail dropped, so nothing is
    // refreshed when no pending mail was read.
    for (int32_t n = 0; n < removed; ++n) MissionDirector().RefreshLaunchers(false);
    GiveSafehouses();
    RefreshDealerMarkers();
    // ClearCallbacks at the top dropped the earlier registration; without this one the next read
    // mail would go unnoticed.
    SetEmailReadCallback(MakeCallback(MVK_SCRIPT_FN(cScriptEmailManager::OnEmailRead)));
    RunContextHelpCheck();
}

void cScriptEmailManager::GiveSafehouses() {
    if (!HasSafehouseManager()) return;
    const cSafehouseManager& safehouses = SafehouseManager();
    for (const sGift& gift : kGifts) {
        const sSafehouse* record = safehouses.Safehouse(gift.safehouse);
        // Only a locked safehouse is given, so this can run after every read without giving away
        // one that is for sale or owned.
        if (record == nullptr || record->state != sSafehouse::kLocked || FindSubject(gift.subject) == nullptr) continue;
        if (!IsEmailPresent(Id(gift.subject)) || !IsEmailRead(Id(gift.subject))) continue;
        SetSafehouseStateAt(record->doorPoint, true);
    }
}

// The result points into mEntries, so it must not be kept beyond the manager's release.
const sEmailEntry* cScriptEmailManager::FindSubject(uint32_t subject) const {
    for (int32_t i = 0; i < mEntryCount; ++i) {
        if (mEntries[static_cast<size_t>(i)].subject == subject) return &mEntries[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool cScriptEmailManager::IsUnlockEmailRead(uint32_t subject) const {
    // A subject outside the table counts as unread even when the mailbox holds such a mail.
    if (FindSubject(subject) == nullptr) return false;
    return IsEmailPresent(Id(subject)) && IsEmailRead(Id(subject));
}

int32_t cScriptEmailManager::GetUnlockMission(uint32_t body, uint32_t subject) const {
    for (int32_t i = 0; i < mEntryCount; ++i) {
        const sEmailEntry& entry = mEntries[static_cast<size_t>(i)];
        // Body ids repeat between senders, so the subject must match too: body 1328 with subject
        // 1336 gives mission 955, but with subject 1349 it gives 982. A trigger mail, or one sent
        // under the hold, gives 0, which differs from kNoMission for no match.
        if (entry.body == body && entry.subject == subject) return static_cast<int32_t>(entry.unlockMission);
    }
    return kNoMission;
}

const sEmailEntry* cScriptEmailManager::Entry(int32_t index) const {
    if (index < 0 || index >= mEntryCount) return nullptr;
    return &mEntries[static_cast<size_t>(index)];
}

uint32_t cScriptEmailManager::Pending(int32_t index) const {
    // 0 cannot be mistaken for a tracked mail, since SendDueEmails never tracks subject 0.
    if (index < 0 || index >= mPendingCount) return 0;
    return mPending[static_cast<size_t>(index)];
}

cScriptEmailManager& ScriptEmailManager() {
    // Creates the manager with an empty table; Setup must still be called to fill it.
    if (gManager == nullptr) gManager = new cScriptEmailManager();
    return *gManager;
}

// Unlike ScriptEmailManager, this never creates the manager, so callers must expect null.
cScriptEmailManager* FindScriptEmailManager() { return gManager; }

void ReleaseScriptEmailManager() {
    delete gManager;
    // Cleared so that the next ScriptEmailManager call makes a new manager instead of returning
    // the deleted one.
    gManager = nullptr;
}
