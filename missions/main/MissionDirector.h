#pragma once
// The mission director: the one object that runs the mission life cycle. It
// knows every startable mission and where each story contact waits, which
// missions are done and which one runs, loads a mission's module into the
// mission slot and answers its end report, and puts the world back after it.
// The main script builds it at world start and steps it once per frame.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/OverlayManager.h"

// "No id" in every id field of the tables.
constexpr uint32_t kNoMissionId = 0xffff;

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
    cMissionDirector(const cMissionDirector&) = delete;
    cMissionDirector& operator=(const cMissionDirector&) = delete;

    // --- Building the tables -------------------------------------------
    // Empties every table and clears the flags of the life cycle.
    void Reset();
    // Reset, then the contact, mission and prerequisite tables
    // (BuildMissionTables), then the story-start flag.
    void SetupContacts(bool storyStart);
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

private:
    MissionRecord* FindMutableRecord(uint32_t missionId);
    MissionRecord* LastRecord();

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
    uint32_t mPendingId = kNoMissionId;
    uint32_t mHudButtonMode = 0;
    uint8_t mQuitButton = 0;
};
