#pragma once
// The mission director: the one object that runs the mission life cycle. It
// knows every startable mission and where each story contact waits, which
// missions are done and which one runs, loads a mission's module into the
// mission slot and answers its end report, and puts the world back after it.
// The main script builds it at world start and steps it once per frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/MissionState.h"
#include "engine/foundation/FixedMath.h"
#include "missions/main/AmbientMissions.h"
#include "missions/main/MissionEffects.h"
#include "missions/main/MissionLauncher.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/OverlayManager.h"

// One startable mission, in registration order; the record index is part of
// the save format. No file holds this layout.
struct MissionRecord {
    tOverlayHandle overlay = nullptr;
    // 941-943 for a story mission; kNoMissionId for the others.
    uint32_t act = kNoMissionId;
    uint32_t contactId = kNoMissionId;
    uint32_t missionId = kNoMissionId;
    // 1371 or 1372: the kind of the mission's caption.
    uint32_t textId = 0;
    uint8_t walkIn = 0;
    // 0 never started, 1 entry cost paid, 2 started, 3 done.
    uint32_t status = 0;
    uint32_t prerequisiteCount = 0;
    std::array<uint32_t, 3> prerequisites{kNoMissionId, kNoMissionId, kNoMissionId};
    // E-mail that must have been read first; 0 = none.
    uint32_t unlockEmail = 0;
    uint32_t entryCostAmount = 0;
    // kNoMissionId = cash, else the trade-goods item paid.
    uint32_t entryCostItem = kNoMissionId;
};

// One story contact and the places it waits at, one entry per mission of
// its that is done (the home entry, mission kNoMissionId, before any).
struct MissionContact {
    static constexpr uint32_t kMaxEntries = 7;
    uint32_t contactId = 0;
    std::array<sFixedVector, kMaxEntries> startPoints{};
    std::array<int32_t, kMaxEntries> startHeadings{};
    std::array<sFixedVector, kMaxEntries> doorPoints{};
    std::array<int32_t, kMaxEntries> doorHeadings{};
    std::array<sFixedVector, kMaxEntries> walkInPoints{};
    std::array<int32_t, kMaxEntries> walkInHeadings{};
    std::array<uint32_t, kMaxEntries> missionIds{};
    uint32_t currentEntry = 0;
    uint32_t entryCount = 0;
};

// A contact's waiting place, as AddContactEntry takes it.
struct sMissionContactEntry {
    sFixedVector startPoint{};
    int32_t startHeading = 0;
    sFixedVector doorPoint{};
    int32_t doorHeading = 0;
    sFixedVector walkInPoint{};
    int32_t walkInHeading = 0;
    uint32_t missionId = kNoMissionId;
};

class cMissionDirector {
public:
    static constexpr uint32_t kMaxRecords = 99;
    static constexpr uint32_t kMaxContacts = 12;
    static constexpr uint32_t kMaxLaunchers = 10;
    static constexpr uint32_t kMaxPrerequisites = 3;

    cMissionDirector();
    // The restart offer lets go of the titler.
    ~cMissionDirector();
    cMissionDirector(const cMissionDirector&) = delete;
    cMissionDirector& operator=(const cMissionDirector&) = delete;

    // --- Building the tables -------------------------------------------
    // Empties every table and clears the flags of the life cycle.
    void Reset();
    // Reset, then the contact, mission and prerequisite tables (the table
    // builder), then the story-start flag.
    void SetupContacts(bool storyStart);
    // The game's tables are BuildMissionTables; a test gives its own small
    // table of test modules. Null puts the game's back.
    using tTableBuilder = void (*)(cMissionDirector&);
    void SetTableBuilder(tTableBuilder builder);
    // Appends an entry to the contact, creating the contact when it is not
    // in the table; an entry of mission kNoMissionId becomes the current
    // one. False for an eighth entry or a thirteenth contact.
    bool AddContactEntry(uint32_t contactId, const sFixedVector& startPoint, int32_t startHeading,
                         const sFixedVector& doorPoint, int32_t doorHeading, const sFixedVector& walkInPoint,
                         int32_t walkInHeading, uint32_t missionId);
    bool AddContactEntry(uint32_t contactId, const sMissionContactEntry& entry);
    // Append a record; ignored once 99 exist. The story form also counts the
    // record for its contact.
    void RegisterOddJob(uint32_t id, tOverlayHandle descriptor, uint32_t textId);
    void RegisterStoryMission(uint32_t act, uint32_t contactId, uint32_t id, tOverlayHandle descriptor,
                              uint32_t textId);
    // Apply to the record registered last; nothing before the first.
    void SetLastWalkIn(bool walkIn);
    void SetLastEntryCost(uint32_t item, uint32_t amount);
    // Appends to the record's list while it holds fewer than three.
    void AddPrerequisite(uint32_t id, uint32_t prerequisiteId);
    void SetUnlockEmail(uint32_t id, uint32_t emailId);

    // --- Table getters -------------------------------------------------
    uint32_t RecordCount() const { return mRecordCount; }
    // Null outside 0..count - 1.
    const MissionRecord* Record(int32_t index) const;
    // The record index of the mission; -1 when there is none.
    int32_t FindRecord(uint32_t missionId) const;
    const MissionRecord* FindRecordOf(uint32_t missionId) const;
    // The record's mission id; kNoMissionId outside the table.
    uint32_t RecordMissionId(int32_t index) const;
    uint32_t ContactCount() const { return mContactCount; }
    // Null outside 0..count - 1.
    const MissionContact* Contact(int32_t index) const;
    // The table index of the contact; -1 when it is not in the table.
    int32_t FindContact(uint32_t contactId) const;
    // Story records registered for the contact at that table position; 0
    // outside the table.
    uint32_t MissionsForContact(int32_t index) const;
    bool StoryStart() const { return mStoryStart != 0; }

    // --- Queries -------------------------------------------------------
    // The point of the contact's current entry (which: 0 start, 1 door, 2
    // walk-in); (0, 0.5, 0) for a contact not in the table, (0, 0, 0) for
    // another which.
    sFixedVector GetContactPoint(uint32_t contactId, int32_t which) const;
    int32_t GetContactHeading(uint32_t contactId, int32_t which) const;
    // The current entry index; 0 for a contact not in the table.
    uint32_t GetContactEntryIndex(uint32_t contactId) const;
    // While a mission runs the start point of its contact, else (0, 0, 0).
    sFixedVector GetActiveContactPoint() const;
    // Only for an available record: false, and nothing written, otherwise.
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const;
    bool IsComplete(uint32_t id) const;
    bool HasNoPendingPrerequisites(uint32_t id) const;
    bool IsMission947Reached() const;
    bool IsMission951Complete() const;
    bool IsMission954Unlocked() const;
    bool ContactHasPaidMission(uint32_t contactId) const;
    // False outside the table, and for a record whose module is not built
    // yet (its row still holds the stand-in).
    bool IsMissionAvailable(int32_t recordIndex) const;
    // The mission has a record whose module is not built yet: no launch
    // point or activity starter offers it, and its launch is refused.
    bool IsMissionStandIn(uint32_t missionId) const;
    // A launch point is armed for the mission.
    bool IsMissionHighlighted(uint32_t missionId) const;
    // The active module runs or the busy flag is set.
    bool IsMissionRunning() const;
    bool IsBusy() const { return mBusy != 0; }
    bool IsEndGameStarted() const { return mEndGameStarted != 0; }
    bool IsEndGamePending() const { return mEndGamePending != 0; }
    bool IsFirstMissionForced() const { return mFirstMissionForced != 0; }
    bool IsPassedFlagSet() const { return mPassed != 0; }
    uint32_t MaxWantedLevel() const { return mMaxWantedLevel; }
    void SetMaxWantedLevel(uint32_t level) { mMaxWantedLevel = level; }
    const MissionRecord& ActiveRecord() const { return mActive; }
    tOverlayHandle EnvironmentHandle() const { return mEnvironment; }
    uint32_t RefreshState() const { return mRefreshState; }
    uint32_t LauncherCount() const { return mLauncherCount; }
    // Null outside 0..9 and before the first refresh that armed points.
    const cMissionLauncher* Launcher(int32_t index) const;
    uint32_t PendingId() const { return mPendingId; }
    // Made at its first use: a script process needs the script runtime's
    // pools, which the director (a table of records) does not. Reset
    // deletes it with the tables, after the launch points and the restart
    // offer have let go of it.
    cMissionTitler& Titler();
    bool HasTitler() const { return mTitler.has_value(); }
    // Made at their first use, as the titler is; Reset deletes them.
    cAmbientCarMission& AmbientCar();
    cAmbientFootMission& AmbientFoot();
    // The starters' quit watchers that are watching stop, all but keep
    // (null: none is kept): a job's own watcher or prompt takes the HUD's
    // quit over from them.
    void StopStarterQuitWatchers(const cAmbientQuit* keep);
    uint32_t HudButtonMode() const { return mHudButtonMode; }
    void SetHudButtonMode(uint32_t mode) { mHudButtonMode = mode; }
    bool QuitButton() const { return mQuitButton != 0; }
    void SetQuitButton(bool on) { mQuitButton = on ? 1 : 0; }

    // --- The life cycle ------------------------------------------------
    // Prepares the player and stores the pending id. Refused, with a trace
    // line, for a mission whose module is not built yet (as are its launch
    // and its module's start).
    void RequestMission(uint32_t id);
    // Once per frame from the main script's update.
    void Update();
    // The update's last step on its own: a pending id is launched once slot
    // 3 is free, is then no longer pending, and the main script's hold is
    // cleared. True when it was launched.
    bool LaunchPendingMission();
    void LaunchMission(uint32_t id);
    void StartMissionOverlay(const MissionRecord& record);
    void SetMissionDone(uint32_t id);
    // An id without a record changes nothing.
    void SetMissionStatus(uint32_t id, uint32_t status);
    // The end report; ignored while the active module does not run.
    void OnMissionEnd(bool passed, uint32_t kind, uint32_t textId);
    void ReplaceRunningMission(uint32_t id);
    void SetMissionActive(bool active);
    void SetAmbientMissionsStopped(bool stopped);
    void SetFootMissionParam(int32_t param) { AmbientFoot().SetParam(param); }
    void ToggleEnvironmentOverlay(bool load);
    // Pays the reward of a passed mission and, with announce, shows it;
    // false when there is none (or in replay mode).
    bool RewardForMission(uint32_t id, bool announce = true);
    void AutosaveAfterPass();
    // False when a launch point had to be skipped.
    bool RefreshLaunchers(bool arm);
    void OfferRestart(uint32_t id, const sFixedVector& point);

    // --- The world refresh (MissionEffects.h) ----------------------------
    // Sets the refresh state to 2 once every launch point is armed.
    void RefreshWorld();
    bool CheckCompletionAwards() { return mEffects.CheckCompletionAwards(); }
    void ApplyMissionDoneEffects(uint32_t id) { mEffects.ApplyMissionDoneEffects(id); }
    void UnlockPdaFeatures(uint32_t id) { mEffects.UnlockPdaFeatures(id); }
    cMissionEffects& Effects() { return mEffects; }
    void SetEndGamePending() { mEndGamePending = 1; }

    // --- What saving and the replay use (MissionRecords.h) ---------------
    // Null outside 0..count - 1.
    MissionRecord* MutableRecord(int32_t index);
    // Every contact's current entry moves on to the mission's highest one.
    void AdvanceContacts(uint32_t id);
    // Walks the record's at most three filled prerequisite slots once,
    // marking each done and removing it.
    void CompletePrerequisites(uint32_t id);
    // Busy, with the world's activities and launch points stopped.
    void SuspendWorld(bool dealerMarkers);
    void SetActiveRecord(const MissionRecord& record) { mActive = record; }
    void MarkEndGameStarted() { mEndGameStarted = 1; }

    // The messages and the failure count of an end-report kind.
    struct sEndKind {
        // 0 for none; the pass message of kind 0 may give way to a reward's.
        uint16_t passedMessage = 0;
        uint16_t failedMessage = 0;
        bool failureCounted = false;
    };
    static sEndKind EndKind(uint32_t kind);

private:
    MissionRecord* FindMutableRecord(uint32_t missionId);
    MissionRecord* LastRecord();
    const MissionContact* FindContactOf(uint32_t contactId) const;
    void RemovePrerequisite(uint32_t id);
    void EndActiveModule();
    bool ActiveModuleRuns() const;
    bool DecideRestart(sFixedVector& point, uint32_t& id) const;
    void ResetGangRelations();
    void StepRefresh(bool replay);

    tTableBuilder mTableBuilder = nullptr;
    uint8_t mStoryStart = 0;
    uint8_t mBusy = 0;
    uint8_t mEndGameStarted = 0;
    uint8_t mFirstMissionForced = 0;
    uint8_t mPassed = 0;
    uint8_t mEndGamePending = 0;
    uint32_t mMaxWantedLevel = 4;
    std::array<MissionContact, kMaxContacts> mContacts{};
    uint32_t mContactCount = 0;
    std::array<MissionRecord, kMaxRecords> mRecords{};
    uint32_t mRecordCount = 0;
    std::array<uint32_t, kMaxContacts> mMissionsPerContact{};
    MissionRecord mActive{};
    tOverlayHandle mEnvironment = nullptr;
    uint32_t mRefreshState = 0;
    uint32_t mLauncherCount = 0;
    // Script processes, like the titler: made by the first refresh that
    // arms them, when the script runtime's pools exist.
    using tLaunchers = std::array<cMissionLauncher, kMaxLaunchers>;
    std::optional<tLaunchers> mLaunchers;
    uint32_t mPendingId = kNoMissionId;
    std::optional<cMissionTitler> mTitler;
    std::optional<cAmbientCarMission> mAmbientCar;
    std::optional<cAmbientFootMission> mAmbientFoot;
    uint32_t mHudButtonMode = 0;
    uint8_t mQuitButton = 0;
    cMissionEffects mEffects{*this};
};

// The main script's mission director (built by the main script's start,
// destroyed by its stop).
cMissionDirector& MissionDirector();

// The scripts' form of the director's IsComplete.
bool IsMissionComplete(uint32_t missionId);

// The map's and the HUD's queries.
// The contact's current entry index; 0 for a contact not in the table.
uint32_t GetContactStoryStage(const cMissionDirector& director, uint32_t contactId);
// The start (0), door (1) or walk-in (2) point of the current entry of the
// contact that offers the mission; (0, 0.5, 0) when none does, (0, 0, 0) for
// another variant.
sFixedVector GetMissionStartPosition(const cMissionDirector& director, uint32_t missionId, int32_t variant);
bool IsMissionHighlighted(const cMissionDirector& director, uint32_t missionId);
bool IsMissionStartAvailable(const cMissionDirector& director, int32_t recordIndex);
