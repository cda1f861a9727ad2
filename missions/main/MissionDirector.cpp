/*
 * Runs the missions' life cycle: it holds the table of missions and contacts, decides which may
 * start, launches one at a time and settles its end. SetupContacts fills the table; RequestMission
 * leaves a pending id, and Update launches it once the mission slot is free, suspending the world
 * around it. The running module reports to OnMissionEnd, which pays or offers a restart and then
 * frees the director. With nothing pending, Update steps a refresh that saves the records and
 * brings the environment back. mActive, a copy of the launched record, and mBusy are the state
 * these steps share.
 */
#include "missions/main/MissionDirector.h"

#include <initializer_list>

#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/Trace.h"
#include "missions/ambient/RandEncManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"

namespace {

// Update forces this mission at a story start, and failing it brings no restart offer.
constexpr uint32_t kFirstMission = 945;
// Both ends belong to the range; GetMissionStartPosition sends these ids to the encounter manager
// instead of the contacts.
constexpr uint32_t kFirstRandomCharacter = 892;
constexpr uint32_t kLastRandomCharacter = 899;
// Once this mission has no prerequisites left, Update stops forcing the first mission and
// StepRefresh may start the environment overlay.
constexpr uint32_t kStoryUnlockMission = 954;
// 991 and 971 are the second parts of 990 and 970. Passing a second part marks both ids done, and
// failing it offers a restart from the first part.
constexpr uint32_t kEndGameMission = 991;
constexpr uint32_t kEndGameFirstPart = 990;
constexpr uint32_t kTwoPartMission = 971;
constexpr uint32_t kTwoPartFirst = 970;
constexpr uint32_t kLuckLionMission = 1006;
constexpr uint16_t kLuckLionEmail = 1468;
constexpr uint32_t kLuckLionsNeeded = 2;
// Values of a record's status. A done mission gets no launch point, and one whose status is no
// longer 0 gets its launch point without the entry cost.
constexpr uint32_t kDone = 3;
constexpr uint32_t kStarted = 2;
constexpr uint16_t kPassMessage = 93;
// The end kind of a mission that shows its own message: the director shows none.
constexpr uint32_t kSilentEnd = 4;
constexpr uint16_t kFailMessage = 92;
constexpr uint16_t kRewardCashLine = 94;
constexpr uint16_t kRewardGoodsLine = 95;
// The missions whose start is not counted as an attempt.
constexpr uint32_t kScratchCards = 838;
constexpr uint32_t kCarYard = 839;
// The progress record's single values of the last mission started and
// passed.
constexpr uint32_t kLastStartedValue = 24;
constexpr uint32_t kLastPassedValue = 25;
// A missing contact's point: half a unit up.
constexpr sFixedVector kNoContactPoint{0, 2048, 0};
// Four units, at 4096 to the unit.
constexpr int64_t kTriggerRadius = 4 * 4096;
constexpr int32_t kEnvironmentDescriptor = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// A record whose module is not built yet points at its row's stand-in,
// which starts no process and so never sends an end report: launched, it
// would hold the mission slot and keep the world suspended for good. Such a
// record is neither offered nor started until its module takes the row.
bool HasBuiltModule(const MissionRecord& record) {
    const cOverlay* module = record.overlay != nullptr ? record.overlay->module : nullptr;
    return module != nullptr && !module->IsStandIn();
}

// Inside a flat circular area (tested in plan, its rim included), as the
// world's area shapes test it.
bool InsideCircle(const sFixedVector& point, const sFixedVector& centre, int64_t radius) {
    // Widened before subtracting and squaring: two points 1000 units apart differ by 4,096,000,
    // whose square is about 1.7e13 and far beyond 32 bits. Height is left out, so a player on
    // another floor counts as inside.
    const int64_t dx = static_cast<int64_t>(point.x) - centre.x;
    const int64_t dy = static_cast<int64_t>(point.y) - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

// Reset already sets the player's highest wanted level, so script player 0 must be reachable when
// a director is built.
cMissionDirector::cMissionDirector() : mTableBuilder(BuildMissionTables) { Reset(); }

cMissionDirector::~cMissionDirector() {
    // The restarter was given this titler's address with its offer and must drop it before the
    // titler is destroyed.
    if (mTitler.has_value()) ForgetRestartTitler(&*mTitler);
}

void cMissionDirector::SetTableBuilder(tTableBuilder builder) {
    // Null brings the standard tables back. The builder is used at the next SetupContacts; records
    // already registered stay.
    mTableBuilder = builder != nullptr ? builder : BuildMissionTables;
}

cMissionTitler& cMissionDirector::Titler() {
    // Made at the first use. Launch points and the restart offer keep its address, which holds
    // until Reset destroys it.
    if (!mTitler.has_value()) mTitler.emplace();
    return *mTitler;
}

cAmbientCarMission& cMissionDirector::AmbientCar() {
    // Asking makes the starter, so code that only wants to stop one tests mAmbientCar first.
    if (!mAmbientCar.has_value()) mAmbientCar.emplace();
    return *mAmbientCar;
}

cAmbientFootMission& cMissionDirector::AmbientFoot() {
    if (!mAmbientFoot.has_value()) mAmbientFoot.emplace();
    return *mAmbientFoot;
}

void cMissionDirector::StopStarterQuitWatchers(const cAmbientQuit* keep) {
    // Compares addresses: the starter passed as keep goes on watching, and null stops both. Both
    // starters are made here if they did not exist.
    for (cAmbientQuit* starter : {&AmbientCar().QuitWatcher(), &AmbientFoot().QuitWatcher()}) {
        if (starter != keep && starter->IsWatching()) starter->Stop();
    }
}

void cMissionDirector::Reset() {
    // The launch points go with the records they were armed for; neither
    // they nor the restart offer may keep the titler that goes with them.
    if (mLaunchers.has_value()) {
        for (cMissionLauncher& launcher : *mLaunchers) launcher.Forget();
    }
    if (mTitler.has_value()) ForgetRestartTitler(&*mTitler);
    mTitler.reset();
    mAmbientCar.reset();
    mAmbientFoot.reset();
    mRecordCount = 0;
    mRecords.fill(MissionRecord{});
    mMissionsPerContact.fill(0);
    mFirstMissionForced = 0;
    mBusy = 0;
    mPassed = 0;
    mEndGamePending = 0;
    mRefreshState = 0;
    mLauncherCount = 0;
    mPendingId = kNoMissionId;
    // Clearing the counts is enough: the old points stay in the arrays, but nothing past a count
    // is read, and AddContactEntry blanks a slot when it gives it to a new contact.
    for (MissionContact& contact : mContacts) {
        contact.currentEntry = 0;
        contact.entryCount = 0;
    }
    mContactCount = 0;
    mMaxWantedLevel = 4;
    Player().SetMaxWantedLevel(static_cast<int32_t>(mMaxWantedLevel));
    mHudButtonMode = 0;
    mQuitButton = 0;
}

void cMissionDirector::SetupContacts(bool storyStart) {
    // Must come before the builder, because registering appends to whatever the tables hold.
    Reset();
    mTableBuilder(*this);
    // The story start forces the first story mission; while its module is
    // not built the game roams free instead.
    const MissionRecord* first = FindRecordOf(kFirstMission);
    mStoryStart = storyStart && first != nullptr && HasBuiltModule(*first) ? 1 : 0;
}

bool cMissionDirector::AddContactEntry(uint32_t contactId, const sFixedVector& startPoint, int32_t startHeading,
                                       const sFixedVector& doorPoint, int32_t doorHeading,
                                       const sFixedVector& walkInPoint, int32_t walkInHeading, uint32_t missionId) {
    // A contact is made with its first entry, and further entries are appended in the order they
    // come. False means that the contact table or this contact's list is full and nothing was
    // added.
    int32_t index = FindContact(contactId);
    if (index < 0) {
        if (mContactCount >= kMaxContacts) return false;
        index = static_cast<int32_t>(mContactCount++);
        MissionContact& fresh = mContacts[static_cast<size_t>(index)];
        fresh = MissionContact{};
        fresh.contactId = contactId;
    }
    MissionContact& contact = mContacts[static_cast<size_t>(index)];
    if (contact.entryCount >= MissionContact::kMaxEntries) return false;
    const size_t at = contact.entryCount;
    contact.startPoints[at] = startPoint;
    contact.startHeadings[at] = startHeading;
    contact.doorPoints[at] = doorPoint;
    contact.doorHeadings[at] = doorHeading;
    contact.walkInPoints[at] = walkInPoint;
    contact.walkInHeadings[at] = walkInHeading;
    contact.missionIds[at] = missionId;
    // An entry tied to no mission applies at once, and the last such entry wins. The others wait
    // until AdvanceContacts sees their mission done.
    if (missionId == kNoMissionId) contact.currentEntry = static_cast<uint32_t>(at);
    ++contact.entryCount;
    return true;
}

bool cMissionDirector::AddContactEntry(uint32_t contactId, const sMissionContactEntry& entry) {
    return AddContactEntry(contactId, entry.startPoint, entry.startHeading, entry.doorPoint, entry.doorHeading,
                           entry.walkInPoint, entry.walkInHeading, entry.missionId);
}

void cMissionDirector::RegisterOddJob(uint32_t id, tOverlayHandle descriptor, uint32_t textId) {
    // A record beyond the table's capacity is dropped without a sign to the caller. If an id is
    // registered twice, lookups by id find the first record.
    if (mRecordCount >= kMaxRecords) return;
    MissionRecord& record = mRecords[mRecordCount++];
    record = MissionRecord{};
    record.overlay = descriptor;
    record.missionId = id;
    record.textId = textId;
}

void cMissionDirector::RegisterStoryMission(uint32_t act, uint32_t contactId, uint32_t id,
                                            tOverlayHandle descriptor, uint32_t textId) {
    // Tested here as well as in RegisterOddJob: with a full table that call adds nothing, and the
    // lines below would then overwrite the act and contact of some other mission.
    if (mRecordCount >= kMaxRecords) return;
    RegisterOddJob(id, descriptor, textId);
    MissionRecord& record = mRecords[mRecordCount - 1];
    record.act = act;
    record.contactId = contactId;
    const int32_t contact = FindContact(contactId);
    // Counted only if the contact is known already, so contacts have to be added before their
    // missions.
    if (contact >= 0) ++mMissionsPerContact[static_cast<size_t>(contact)];
}

MissionRecord* cMissionDirector::LastRecord() {
    return mRecordCount == 0 ? nullptr : &mRecords[mRecordCount - 1];
}

void cMissionDirector::SetLastWalkIn(bool walkIn) {
    // Works on the record registered last, as SetLastEntryCost does, so it must be called before
    // the next mission is registered.
    if (MissionRecord* record = LastRecord()) record->walkIn = walkIn ? 1 : 0;
}

void cMissionDirector::SetLastEntryCost(uint32_t item, uint32_t amount) {
    if (MissionRecord* record = LastRecord()) {
        record->entryCostItem = item;
        record->entryCostAmount = amount;
    }
}

void cMissionDirector::AddPrerequisite(uint32_t id, uint32_t prerequisiteId) {
    MissionRecord* record = FindMutableRecord(id);
    if (record == nullptr) return;
    // Takes the first empty slot, including one that RemovePrerequisite has emptied, and raises
    // the count with it so that the count equals the filled slots. The mission itself must be
    // registered first; the prerequisite need not be.
    for (uint32_t& slot : record->prerequisites) {
        if (record->prerequisiteCount >= kMaxPrerequisites) return;
        if (slot == kNoMissionId) {
            slot = prerequisiteId;
            ++record->prerequisiteCount;
            return;
        }
    }
}

void cMissionDirector::SetUnlockEmail(uint32_t id, uint32_t emailId) {
    if (MissionRecord* record = FindMutableRecord(id)) record->unlockEmail = emailId;
}

const MissionRecord* cMissionDirector::Record(int32_t index) const {
    // Turns FindRecord's -1 into null, which is why FindRecordOf can pass that result straight on.
    if (index < 0 || static_cast<uint32_t>(index) >= mRecordCount) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

int32_t cMissionDirector::FindRecord(uint32_t missionId) const {
    for (uint32_t i = 0; i < mRecordCount; ++i) {
        if (mRecords[i].missionId == missionId) return static_cast<int32_t>(i);
    }
    return -1;
}

const MissionRecord* cMissionDirector::FindRecordOf(uint32_t missionId) const { return Record(FindRecord(missionId)); }

MissionRecord* cMissionDirector::FindMutableRecord(uint32_t missionId) {
    const int32_t index = FindRecord(missionId);
    return index < 0 ? nullptr : &mRecords[static_cast<size_t>(index)];
}

uint32_t cMissionDirector::RecordMissionId(int32_t index) const {
    const MissionRecord* record = Record(index);
    return record != nullptr ? record->missionId : kNoMissionId;
}

const MissionContact* cMissionDirector::Contact(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= mContactCount) return nullptr;
    return &mContacts[static_cast<size_t>(index)];
}

int32_t cMissionDirector::FindContact(uint32_t contactId) const {
    for (uint32_t i = 0; i < mContactCount; ++i) {
        if (mContacts[i].contactId == contactId) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t cMissionDirector::MissionsForContact(int32_t index) const {
    // The number counts registered missions and does not fall as they are passed.
    if (index < 0 || static_cast<uint32_t>(index) >= mContactCount) return 0;
    return mMissionsPerContact[static_cast<size_t>(index)];
}

const MissionContact* cMissionDirector::FindContactOf(uint32_t contactId) const {
    return Contact(FindContact(contactId));
}

// --- Queries -----------------------------------------------------------

sFixedVector cMissionDirector::GetContactPoint(uint32_t contactId, int32_t which) const {
    // The answer follows the contact's current entry, so it changes as the story moves on. An
    // unknown contact gives kNoContactPoint, while a selector outside 0 to 2 gives the origin.
    const MissionContact* contact = FindContactOf(contactId);
    if (contact == nullptr) return kNoContactPoint;
    // Keeps the index inside the arrays by falling back to the first entry.
    const size_t at = contact->currentEntry < MissionContact::kMaxEntries ? contact->currentEntry : 0;
    switch (which) {
        case 0:
            return contact->startPoints[at];
        case 1:
            return contact->doorPoints[at];
        case 2:
            return contact->walkInPoints[at];
        default:
            return {0, 0, 0};
    }
}

int32_t cMissionDirector::GetContactHeading(uint32_t contactId, int32_t which) const {
    // Uses the same selector and the same current entry as GetContactPoint, so a point and a
    // heading asked for with one selector belong together.
    const MissionContact* contact = FindContactOf(contactId);
    if (contact == nullptr) return 0;
    const size_t at = contact->currentEntry < MissionContact::kMaxEntries ? contact->currentEntry : 0;
    switch (which) {
        case 0:
            return contact->startHeadings[at];
        case 1:
            return contact->doorHeadings[at];
        case 2:
            return contact->walkInHeadings[at];
        default:
            return 0;
    }
}

uint32_t cMissionDirector::GetContactEntryIndex(uint32_t contactId) const {
    const MissionContact* contact = FindContactOf(contactId);
    // 0 stands for the first entry and for an unknown contact alike.
    return contact != nullptr ? contact->currentEntry : 0;
}

sFixedVector cMissionDirector::GetActiveContactPoint() const {
    // mActive keeps the last mission's data after it has ended, so the running test has to come
    // first.
    if (!IsMissionRunning()) return {0, 0, 0};
    return GetContactPoint(mActive.contactId, 0);
}

bool cMissionDirector::GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const {
    if (!IsMissionAvailable(recordIndex)) return false;
    // An available index is a valid one, so the record can't be null here. A free mission also
    // answers true, with an amount of 0.
    const MissionRecord& record = *Record(recordIndex);
    item = record.entryCostItem;
    amount = record.entryCostAmount;
    return true;
}

bool cMissionDirector::IsComplete(uint32_t id) const {
    const MissionRecord* record = FindRecordOf(id);
    return record != nullptr && record->status == kDone;
}

bool cMissionDirector::HasNoPendingPrerequisites(uint32_t id) const {
    const MissionRecord* record = FindRecordOf(id);
    // The count falls as prerequisites are done, so 0 means that none is left or that there never
    // was one.
    return record != nullptr && record->prerequisiteCount == 0;
}

bool cMissionDirector::IsMission947Reached() const {
    constexpr uint32_t kMission = 947;
    if (IsComplete(kMission)) return true;
    // The id alone would not do, as mActive still names the last mission after its end.
    return (ActiveModuleRuns() || mBusy != 0) && mActive.missionId == kMission;
}

bool cMissionDirector::IsMission951Complete() const { return IsComplete(951); }

bool cMissionDirector::IsMission954Unlocked() const { return HasNoPendingPrerequisites(kStoryUnlockMission); }

bool cMissionDirector::ContactHasPaidMission(uint32_t contactId) const {
    if (!mLaunchers.has_value()) return false;
    // mLauncherCount also counts slots that were left off because the player stood there, hence
    // the test that the launcher is on.
    for (uint32_t i = 0; i < mLauncherCount && i < kMaxLaunchers; ++i) {
        const cMissionLauncher& launcher = (*mLaunchers)[i];
        if (launcher.IsOn() && launcher.ContactId() == contactId && launcher.HasCost()) return true;
    }
    return false;
}

bool cMissionDirector::IsMissionAvailable(int32_t recordIndex) const {
    const MissionRecord* record = Record(recordIndex);
    if (record == nullptr || !HasBuiltModule(*record)) return false;
    if (record->missionId == kLuckLionMission) {
        // This mission follows its own rule: exactly two lucky lions and a read e-mail. Its
        // prerequisites and act are not looked at.
        return GameStats().LuckyLions() == kLuckLionsNeeded && IsEmailRead(kLuckLionEmail);
    }
    // An odd job, which has no act, is never offered here even when nothing stands before it; it
    // can still be started through RequestMission.
    if (record->prerequisiteCount != 0 || record->act == kNoMissionId) return false;
    // Received and read, as the mail store tells it: the test beneath the
    // e-mail manager's unlock test, asked directly so that a director
    // without an e-mail manager answers as the mailbox does.
    if (record->unlockEmail != 0) return IsEmailRead(static_cast<int32_t>(record->unlockEmail));
    return true;
}

bool cMissionDirector::IsMissionStandIn(uint32_t missionId) const {
    const MissionRecord* record = FindRecordOf(missionId);
    return record != nullptr && !HasBuiltModule(*record);
}

bool cMissionDirector::IsMissionHighlighted(uint32_t missionId) const {
    if (!mLaunchers.has_value()) return false;
    for (const cMissionLauncher& launcher : *mLaunchers) {
        if (launcher.IsOn() && launcher.MissionId() == missionId) return true;
    }
    return false;
}

bool cMissionDirector::ActiveModuleRuns() const { return IsOverlayRunning(mActive.overlay); }

// The busy flag covers the time when the world is suspended but no module runs, as after
// SetMissionActive(true).
bool cMissionDirector::IsMissionRunning() const { return mBusy != 0 || ActiveModuleRuns(); }

const cMissionLauncher* cMissionDirector::Launcher(int32_t index) const {
    // Checked against the capacity and not the number in use, so the launcher given back may be
    // switched off.
    if (index < 0 || static_cast<uint32_t>(index) >= kMaxLaunchers || !mLaunchers.has_value()) return nullptr;
    return &(*mLaunchers)[static_cast<size_t>(index)];
}

// --- The life cycle ----------------------------------------------------

void cMissionDirector::RequestMission(uint32_t id) {
    // Readies the player and leaves the id for LaunchPendingMission. There is a single pending id,
    // so a later request replaces an earlier one.
    const MissionRecord* record = FindRecordOf(id);
    if (record != nullptr && !HasBuiltModule(*record)) {
        Trace("cMissionDirector: mission %u has no module built yet; its request is refused", id);
        return;
    }
    const ScriptPlayer& player = Player();
    if (record != nullptr && record->act != kNoMissionId) {
        // The second parts of a two-part mission only lock the controls; other story missions
        // start with full health and no wanted level.
        if (id == kTwoPartMission || id == kEndGameMission) {
            player.SetControlLock(1, 1);
        } else {
            // The ped caps the health itself.
            player.SetHealth(255);
            player.SetWantedLevel(0, false, true, true);
        }
    } else if (id < 845 || id > 854) {
        // Reached by odd jobs and by ids without a record. Those from 845 to 854 leave the
        // player's controls as they are.
        player.SetControlLock(1, 1);
    }
    mPendingId = id;
    StopWarehouseJob();
}

void cMissionDirector::Update() {
    // The order below is a ranking: a running mission blocks everything, then comes the end game,
    // then the forced first mission, and the refresh runs only while nothing is pending.
    if (IsMissionRunning()) return;
    const bool replay = IsReplayMode();
    if (mEndGamePending != 0 && !replay) {
        // Leaves mEndGamePending set, so the end game is tried again at the next update until the
        // slot is free.
        if (GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) return;
        StartEndGame(true);
        mEndGamePending = 0;
        mEndGameStarted = 1;
        return;
    }
    if (!replay) {
        // Replaces any other pending request with 945. Once 945 is pending the block is skipped,
        // so its preparation is not repeated while the launch waits for the slot.
        if (mStoryStart != 0 && !IsMission954Unlocked() && mPendingId != kFirstMission) {
            // Waits until the player is no longer wasted or busted before forcing the mission.
            if (Player().IsWastedOrBusted()) return;
            ResetGarageMarkers(0, 0, 0);
            mFirstMissionForced = 1;
            mPendingId = kFirstMission;
            Player().SetPlayerWord(1);
        } else if (mPendingId == kNoMissionId) {
            StepRefresh(replay);
        }
    }
    LaunchPendingMission();
}

bool cMissionDirector::LaunchPendingMission() {
    if (mPendingId == kNoMissionId || GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) return false;
    const uint32_t id = mPendingId;
    // Cleared before the launch, so that a request made during it is not wiped out and a refused
    // id is not tried again at each update.
    mPendingId = kNoMissionId;
    LaunchMission(id);
    SetMainScriptHold(false);
    // True says that a pending id was taken, not that its mission started: LaunchMission may still
    // refuse it.
    return true;
}

void cMissionDirector::StepRefresh(bool replay) {
    // States 0 and 1 wait for the world, 2 settles and saves, 3 starts the environment and 4 is at
    // rest. The tests follow one another, so a single call can go from 1 through to 4 when nothing
    // has to wait. RefreshLaunchers puts the state back to 1.
    if (mRefreshState <= 1) {
        RefreshWorld();
        if (mRefreshState != 2) {
            // In a replay an unfinished world refresh is taken as done, and state 2 with its
            // saving is passed over.
            if (!replay) return;
            mRefreshState = 3;
        }
    }
    if (mRefreshState == 2) {
        CheckCompletionAwards();
        SaveMissionRecords(*this);
        if (!IsMainScriptHold()) {
            mBusy = 0;
            SetAmbientTrucksEnabled(true);
            mHudButtonMode = 0;
            mQuitButton = 0;
        }
        // The pass was only marked in OnMissionEnd; the autosave waits until here, where the world
        // is refreshed and the records are stored.
        if (mPassed != 0) AutosaveAfterPass();
        mRefreshState = 3;
    }
    if (mRefreshState == 3) {
        // Before mission 954 is unlocked the environment is passed over for this round. After that
        // the state stays at 3 until the mission slot is free, and each call tries again.
        if (!IsMission954Unlocked()) {
            mRefreshState = 4;
        } else if (!GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) {
            if (!IsMainScriptHold()) {
                mEnvironment = GetOverlayDescriptor(kEnvironmentDescriptor);
                StartOverlay(mEnvironment);
            }
            mRefreshState = 4;
        }
    }
}

void cMissionDirector::SuspendWorld(bool dealerMarkers) {
    mBusy = 1;
    ResetGarageMarkers(0, 0, 0);
    UpdateSafehouseMarkers(false, 0);
    // Stopped only if they exist; going through AmbientCar() and AmbientFoot() would make them
    // just to stop them.
    if (mAmbientCar.has_value()) mAmbientCar->Stop();
    if (mAmbientFoot.has_value()) mAmbientFoot->Stop();
    SetAmbientTrucksEnabled(false);
    // Besides switching the launch points off, this sets mRefreshState to 1, and so the world is
    // refreshed once the mission is over.
    RefreshLaunchers(false);
    ClearGpsRouteIfArrived();
    if (dealerMarkers) SetDrugDealerMarkersEnabled(false);
}

void cMissionDirector::CompletePrerequisites(uint32_t id) {
    // Makes the story consistent when a mission starts out of turn, working recursively with
    // SetMissionDone. If C needs B and B needs A, launching C marks B done, which in turn marks A
    // done.
    MissionRecord* record = FindMutableRecord(id);
    if (record == nullptr) return;
    // One pass over the slots as they stand: a hole in front of a filled
    // slot, or an id without a record, would otherwise keep the list from
    // ever emptying. Each id is removed whether or not it has a record.
    const std::array<uint32_t, kMaxPrerequisites> slots = record->prerequisites;
    // Runs over a copy because both calls in the loop empty slots of the record itself.
    for (const uint32_t prerequisite : slots) {
        if (prerequisite == kNoMissionId) continue;
        SetMissionDone(prerequisite);
        RemovePrerequisite(prerequisite);
    }
}

void cMissionDirector::LaunchMission(uint32_t id) {
    if (const MissionRecord* record = FindRecordOf(id); record != nullptr && !HasBuiltModule(*record)) {
        Trace("cMissionDirector: mission %u has no module built yet; its launch is refused", id);
        return;
    }
    MissionRestarter().Cancel();
    cProgressRecord::SetSingleValue(kLastStartedValue, static_cast<uint16_t>(id));
    // A second part carries on from its first part, so the trip skip is not told of a new mission.
    if (id != kTwoPartMission && id != kEndGameMission) TripSkip().OnMissionLaunched(id);
    SetPlayerMissionFlag(true);
    RefreshGpsRouteDisplay(false);
    ContextHelp().Pause();
    // Only one module may be active, so the launch ends here and the running mission keeps
    // mActive.
    if (ActiveModuleRuns()) return;
    // An id without a record starts nothing; suspending the world for it
    // would leave the busy flag set with no mission to clear it.
    MissionRecord* record = FindMutableRecord(id);
    if (record == nullptr) return;
    SuspendWorld(true);
    CompletePrerequisites(id);
    const bool free = record->entryCostAmount == 0;
    // A mission with an entry cost, launched while the launch parameter is not 0, is neither
    // counted nor marked as started. Its status stays 0, and so RefreshLaunchers goes on putting
    // the cost on its launch point.
    if (free || GetLaunchParam() == 0) {
        if (id != kScratchCards && id != kCarYard) GameStats().AddMissionStarted();
        // A done mission keeps its status when played again; otherwise its launch point would come
        // back.
        if (record->status != kDone) record->status = kStarted;
    }
    // Copied after the status is set, so that the copy carries it.
    mActive = *record;
    StartMissionOverlay(*record);
    mActive.unlockEmail = 0;
}

void cMissionDirector::StartMissionOverlay(const MissionRecord& record) {
    if (!HasBuiltModule(record)) {
        Trace("cMissionDirector: mission %u has no module built yet; not started", record.missionId);
        return;
    }
    // Clears the table's own record, not just the copy, because IsMissionAvailable reads the
    // table.
    if (MissionRecord* own = FindMutableRecord(record.missionId)) own->unlockEmail = 0;
    mActive = record;
    mActive.unlockEmail = 0;
    StartOverlay(mActive.overlay);
    // The second parts start without a brief of their own.
    if (record.missionId != kTwoPartMission && record.missionId != kEndGameMission) {
        StartBrief(static_cast<int32_t>(record.missionId), static_cast<uint16_t>(record.missionId));
    }
}

void cMissionDirector::AdvanceContacts(uint32_t id) {
    for (uint32_t c = 0; c < mContactCount; ++c) {
        MissionContact& contact = mContacts[c];
        // Starts behind the current entry, so a contact only moves forward. With entries for no
        // mission, 947 and 951, finishing 951 moves it from 0 to 2; if 947 is marked done later,
        // the search begins at 3 and changes nothing.
        for (uint32_t e = contact.currentEntry + 1; e < contact.entryCount; ++e) {
            if (contact.missionIds[e] == id) contact.currentEntry = e;
        }
    }
}

void cMissionDirector::RemovePrerequisite(uint32_t id) {
    for (uint32_t i = 0; i < mRecordCount; ++i) {
        MissionRecord& record = mRecords[i];
        for (uint32_t& slot : record.prerequisites) {
            // Emptied slots stay in place as holes, and the count falls with each. The id must be
            // a real one, since kNoMissionId would match the empty slots.
            if (slot != id) continue;
            slot = kNoMissionId;
            if (record.prerequisiteCount > 0) --record.prerequisiteCount;
        }
    }
}

void cMissionDirector::SetMissionDone(uint32_t id) {
    MissionRecord* record = FindMutableRecord(id);
    if (record == nullptr) return;
    // Contacts and prerequisites are handled only the first time. A repeated call still releases
    // the missions waiting for this one and applies the effects again.
    if (record->status != kDone) {
        AdvanceContacts(id);
        // Set before the prerequisites are completed, so missions that depend on each other can't
        // recurse without end: the second visit finds the status done.
        record->status = kDone;
        CompletePrerequisites(id);
    }
    RemovePrerequisite(id);
    ApplyMissionDoneEffects(id);
}

void cMissionDirector::SetMissionStatus(uint32_t id, uint32_t status) {
    if (MissionRecord* record = FindMutableRecord(id)) record->status = status;
}

cMissionDirector::sEndKind cMissionDirector::EndKind(uint32_t kind) {
    // Gives the message for a pass, the message for a failure, and whether a failure enters the
    // statistics. Kinds 1 and 2 have the same message for both results, which lets OnMissionEnd
    // show it without asking which one it was.
    switch (kind) {
        case 0:
            return {kPassMessage, kFailMessage, true};
        case 1:
            return {96, 96, false};
        case 2:
            return {97, 97, true};
        case 3:
            return {0, kFailMessage, true};
        case 4:
            return {0, 0, true};
        case 5:
            return {0, 0, false};
        default:
            // A kind no mission sends: no message, counted as a failure.
            return {0, 0, true};
    }
}

bool cMissionDirector::DecideRestart(sFixedVector& point, uint32_t& id) const {
    const MissionRecord& record = mActive;
    // An entry cost with a launch parameter other than 0: such a story mission gets no restart
    // offer.
    const bool unpaid = record.entryCostAmount != 0 && GetLaunchParam() != 0;
    // A mission without an act has no contact to go back to, so its restart point is looked up by
    // id, and without one there is no offer.
    if (record.act == kNoMissionId) {
        id = record.missionId;
        return FindMissionRestartPoint(record.missionId, GetLaunchParam(), point);
    }
    if (unpaid || record.missionId == kFirstMission) return false;
    id = record.missionId;
    // A restart begins with the first part: failing 971 offers 970, and failing 991 offers 990.
    if (id == kTwoPartMission) id = kTwoPartFirst;
    if (id == kEndGameMission) id = kEndGameFirstPart;
    point = GetContactPoint(record.contactId, 0);
    return true;
}

void cMissionDirector::OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) {
    // EndActiveModule clears the handle, so a second report for the same mission is ignored here.
    if (!ActiveModuleRuns()) return;
    ScriptProbe().OnMissionEnd(passed, kind, textId);
    uint32_t id = mActive.missionId;
    const bool replay = IsReplayMode();
    const uint16_t second = static_cast<uint16_t>(textId);
    if (passed) {
        if (id == kEndGameMission) {
            SetMissionDone(kEndGameMission);
            // From here on the id is the first part's, so the reward and the last passed value go
            // by 990 or 970 and not by the second part.
            id = kEndGameFirstPart;
        } else if (id == kTwoPartMission) {
            SetMissionDone(kTwoPartMission);
            id = kTwoPartFirst;
        }
        SetMissionDone(id);
        Player().SetWantedLevel(0, false, true, true);
        if (kind == 0) {
            // A reward shows its own pass message with the gain in it, so the plain one appears
            // only when nothing was paid.
            const bool rewarded = !replay && RewardForMission(id);
            if (!rewarded) ShowBigMessage(kPassMessage, second, 5, 90, true, true, false);
        } else if (kind == kSilentEnd && !replay) {
            // A pass that shows its own message still pays, without one.
            RewardForMission(id, false);
        }
        GameStats().AddMissionPassed();
        cProgressRecord::SetSingleValue(kLastPassedValue, static_cast<uint16_t>(id));
        // StepRefresh reads this to autosave after the pass.
        mPassed = 1;
    } else {
        ContextHelp().DismissHelp();
        sFixedVector point{0, 0, 0};
        uint32_t restartId = kNoMissionId;
        if (DecideRestart(point, restartId)) OfferRestart(restartId, point);
        if (kind == 0 || kind == 3) ShowBigMessage(kFailMessage, second, 5, 70, true, true, false);
        // Kinds 1 and 5 are not failures (the statistics would leave them
        // out as well).
        if (EndKind(kind).failureCounted) GameStats().AddMissionFailed(static_cast<int32_t>(kind));
    }
    // Shown for a pass and a failure alike, after the result has been settled.
    if (kind == 1 || kind == 2) ShowBigMessage(EndKind(kind).passedMessage, second, 3, 50, true, true, false);
    EndActiveModule();
    // Comes after EndActiveModule, so the replay manager is told when the mission no longer counts
    // as running.
    if (replay) ReplayMgr().OnMissionEnded(passed);
    ResetGangRelations();
}

void cMissionDirector::EndActiveModule() {
    StopOverlay(mActive.overlay);
    // The shared bookend's walk through a door is the ended mission's: its
    // walker and door would stay held after the mission for the rest of it.
    if (gScriptMain.HasCutsceneBookend()) gScriptMain.CutsceneBookend().EndDoorWalk();
    // Only the handle is cleared. The id and contact stay in mActive, so readers have to ask first
    // whether a mission is running.
    ClearOverlayHandle(mActive.overlay);
    mBusy = 0;
    SetAmbientTrucksEnabled(true);
    mHudButtonMode = 0;
    mQuitButton = 0;
}

void cMissionDirector::ResetGangRelations() {
    constexpr std::array<std::pair<int32_t, int32_t>, 10> kPairs = {{
        {13, 14}, {13, 17}, {13, 4}, {13, 9}, {14, 13}, {17, 13}, {4, 13}, {9, 13}, {6, 13}, {13, 6}}};
    // A relation is set in one direction at a time, so the table lists both ways between 13 and
    // each of 14, 17, 4, 9 and 6.
    for (const auto& [gang, other] : kPairs) SetGangRelation(gang, other, 0);
    constexpr std::array<int32_t, 5> kFriendTypes = {6, 14, 17, 4, 9};
    for (const int32_t type : kFriendTypes) Player().RemoveFriendType(type);
}

void cMissionDirector::ReplaceRunningMission(uint32_t id) {
    if (!ActiveModuleRuns()) return;
    // Asks for the next mission while the old one is still active, then stops the old module here
    // without passing through OnMissionEnd, so nothing is paid, counted or offered.
    StartMission(id);
    StopOverlay(mActive.overlay);
    ClearOverlayHandle(mActive.overlay);
    mBusy = 0;
    SetAmbientTrucksEnabled(true);
    mHudButtonMode = 0;
    mQuitButton = 0;
}

void cMissionDirector::SetMissionActive(bool active) {
    if (active) {
        SuspendWorld(false);
        return;
    }
    // The launch points stay off at this point; the refresh state left by the suspension makes
    // Update bring the world back.
    mBusy = 0;
    SetAmbientTrucksEnabled(true);
    mHudButtonMode = 0;
    mQuitButton = 0;
}

void cMissionDirector::SetAmbientMissionsStopped(bool stopped) {
    if (stopped) {
        if (mAmbientCar.has_value()) mAmbientCar->Stop();
        if (mAmbientFoot.has_value()) mAmbientFoot->Stop();
    } else {
        AmbientCar().Start();
        AmbientFoot().Start();
    }
}

void cMissionDirector::ToggleEnvironmentOverlay(bool load) {
    // While the main script is on hold neither starting nor stopping is carried out, and the
    // request is not kept.
    if (IsMainScriptHold()) return;
    if (load) {
        mEnvironment = GetOverlayDescriptor(kEnvironmentDescriptor);
        StartOverlay(mEnvironment);
        return;
    }
    StopOverlay(mEnvironment);
    ClearOverlayHandle(mEnvironment);
}

bool cMissionDirector::RewardForMission(uint32_t id, bool announce) {
    // The result tells whether something was given, so false leaves the caller to show its plain
    // message. With announce false the reward is paid in silence.
    if (IsReplayMode()) return false;
    sMissionReward reward;
    if (!FindMissionReward(id, reward) || reward.amount == 0) return false;
    const auto amount = static_cast<int32_t>(reward.amount);
    if (reward.IsCash()) {
        Player().AddMoney(amount);
        if (!announce) return true;
        const std::array<int32_t, 1> values = {amount};
        ShowBigMessageFormatted(kPassMessage, kRewardCashLine, values, 5, 50, true, true, true);
        return true;
    }
    // A gift: the goods go into the trade economy's ledger at no price, so
    // they lower its average price as free goods would, and into the
    // player's stash, where he has them: the ledger is only the missions'
    // account, and a later mission's entry cost in such goods is taken
    // from the stash.
    const auto item = static_cast<int32_t>(reward.item);
    AddGoodsToLedger(item, amount, 0);
    AddStashedGoods(item, amount, 0);
    if (!announce) return true;
    // The goods' id is its name's text id.
    ShowBigMessageNamedCount(kPassMessage, kRewardGoodsLine, static_cast<uint16_t>(item), amount, 5, 50, true,
                             true, true);
    return true;
}

void cMissionDirector::AutosaveAfterPass() {
    if (SaveGameMgr().IsAutoSaveOn() && !IsReplayMode()) SaveGameMgr().SaveGame(-1, false);
    // Cleared even when nothing was saved, or the next refresh would take the old pass for a new
    // one.
    mPassed = 0;
}

bool cMissionDirector::RefreshLaunchers(bool arm) {
    // Only arming makes the launchers; switching off works on what is there.
    if (arm && !mLaunchers.has_value()) mLaunchers.emplace();
    if (mLaunchers.has_value()) {
        for (cMissionLauncher& launcher : *mLaunchers) launcher.SwitchOff();
    }
    mRefreshState = 1;
    mLauncherCount = 0;
    bool all = true;
    const sFixedVector player = Player().GetPosition();
    // Missions beyond the launchers' capacity get no launch point in this round, and those earlier
    // in the table go first.
    for (uint32_t i = 0; i < mRecordCount && mLauncherCount < kMaxLaunchers; ++i) {
        const MissionRecord& record = mRecords[i];
        if (record.status == kDone || !IsMissionAvailable(static_cast<int32_t>(i))) continue;
        // A walk-in mission is triggered at the contact's walk-in point, any other at the start
        // point.
        const int32_t which = record.walkIn != 0 ? 2 : 0;
        const sFixedVector trigger = GetContactPoint(record.contactId, which);
        const int32_t heading = GetContactHeading(record.contactId, which);
        // The slot is taken before the tests below, so the count covers the missions on offer and
        // not just the launchers switched on.
        const uint32_t slot = mLauncherCount++;
        if (!arm) continue;
        cMissionLauncher& launcher = (*mLaunchers)[slot];
        if (InsideCircle(player, trigger, kTriggerRadius)) {
            // A launch point is not switched on around a player already within four units of it.
            // The false result tells the caller that some were left out.
            all = false;
            continue;
        }
        launcher.SetUp(trigger, heading, record.missionId, record.contactId, &Titler(),
                       GetContactPoint(record.contactId, 1), GetContactHeading(record.contactId, 1),
                       record.walkIn != 0);
        // Only a mission with status 0 still has its price; once marked as started it can be
        // launched again without the cost.
        const bool cost = record.entryCostAmount != 0 && record.status == 0;
        if (cost) launcher.SetCost(record.entryCostItem, record.entryCostAmount);
        launcher.SwitchOn(cost);
    }
    return all;
}

void cMissionDirector::OfferRestart(uint32_t id, const sFixedVector& point) {
    // A replay makes no offer. Otherwise the restarter gets the titler's address, which Reset and
    // the destructor have it forget.
    if (IsReplayMode()) return;
    MissionRestarter().Offer(id, point, &Titler());
}

void cMissionDirector::RefreshWorld() {
    // The refresh may take several updates: the state stays where it is until the effects report
    // that they are finished.
    if (mEffects.RefreshWorld()) mRefreshState = 2;
}

// --- What saving and the replay use -----------------------------------

MissionRecord* cMissionDirector::MutableRecord(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= mRecordCount) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

// --- The map's and the HUD's queries ------------------------------------

bool IsMissionComplete(uint32_t missionId) { return MissionDirector().IsComplete(missionId); }

uint32_t GetContactStoryStage(const cMissionDirector& director, uint32_t contactId) {
    // The stage is the index of the contact's current entry, so it rises only when a mission tied
    // to a later entry is done.
    return director.GetContactEntryIndex(contactId);
}

sFixedVector GetMissionStartPosition(const cMissionDirector& director, uint32_t missionId, int32_t variant) {
    // The random characters stand where the encounter manager puts them,
    // and (id, -1) asks for a character's next encounter.
    if (missionId >= kFirstRandomCharacter && missionId <= kLastRandomCharacter) {
        // Handled before the variant is checked, because -1 is a valid request here and would be
        // turned away below.
        if (!gScriptMain.HasRandomEncounters()) return cRandEncManager::kNullPoint;
        return gScriptMain.RandomEncounters().GetEncounterPosition(missionId, variant);
    }
    // The variants are GetContactPoint's selectors: 0 for the start, 1 for the door and 2 for the
    // walk-in point.
    if (variant < 0 || variant > 2) return {0, 0, 0};
    const MissionRecord* record = director.FindRecordOf(missionId);
    if (record == nullptr) return kNoContactPoint;
    return director.GetContactPoint(record->contactId, variant);
}

bool IsMissionHighlighted(const cMissionDirector& director, uint32_t missionId) {
    return director.IsMissionHighlighted(missionId);
}

bool IsMissionStartAvailable(const cMissionDirector& director, int32_t recordIndex) {
    return director.IsMissionAvailable(recordIndex);
}
