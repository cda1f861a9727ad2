#pragma once
// The mission launcher: every mission start and end passes through it. What
// exists so far is its list of mission records, the mission-state queries
// and the calls that the mission replay makes, which are counted until the
// launcher is built.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/OverlayManager.h"

// A mission record of 72 bytes; the mission id comes first, the rest
// belongs to the launcher.
struct sMissionRecord {
    int32_t missionId = 0;
    uint8_t data[68] = {};
};
static_assert(sizeof(sMissionRecord) == 72);

class cMissionLauncher {
public:
    static constexpr int32_t kMaxRecords = 99;

    int32_t RecordCount() const { return mRecordCount; }
    // Null outside 0..count - 1.
    const sMissionRecord* Record(int32_t index) const;
    // Refused (false) once the list is full.
    bool AddRecord(int32_t missionId);
    void ClearRecords() { mRecordCount = 0; }
    // The index of the mission's record; -1 when the list holds none.
    int32_t FindRecord(int32_t missionId) const;
    // Whether the mission's record is done; false when the list holds none.
    // A record's status is the one the progress record keeps for its index
    // until the launcher keeps its own.
    bool IsComplete(int32_t missionId) const;

    // A mission is under way while its module runs or the mission byte is
    // set (from the moment a mission is being launched until the world has
    // been refreshed after it). Until the launcher starts the missions'
    // modules itself, any module in the module manager's mission slot is
    // the mission's.
    bool IsMissionRunning() const;
    void SetMissionActive(bool active) { mMissionActive = active ? 1 : 0; }

    // What the screens and the touch controls read of the launcher until it
    // fills them itself: the mission-active word, the current mission's
    // module handle, the current mission id, the activity kind (0-3) and the
    // quit flag that choose the weapon wheel's button.
    int32_t MissionActiveWord() const { return mMissionActiveWord; }
    void SetMissionActiveWord(int32_t word) { mMissionActiveWord = word; }
    tOverlayHandle CurrentModule() const { return mCurrentModule; }
    void SetCurrentModule(tOverlayHandle handle) { mCurrentModule = handle; }
    int32_t CurrentMissionId() const { return mCurrentMissionId; }
    void SetCurrentMissionId(int32_t id) { mCurrentMissionId = id; }
    int32_t ActivityKind() const { return mActivityKind; }
    void SetActivityKind(int32_t kind) { mActivityKind = kind; }
    bool QuitFlag() const { return mQuitFlag != 0; }
    void SetQuitFlag(bool on) { mQuitFlag = on ? 1 : 0; }

    // A start entry of the launcher's list: its kind (3 = not listed), the
    // mission's text id and whether it starts at its alternative position.
    struct sStartEntry {
        int32_t kind = 3;
        int32_t missionTextId = 0;
        uint8_t alternativePosition = 0;
    };
    // The launcher's start list; empty until the mission tables fill it.
    static constexpr int32_t kMaxStartEntries = 64;
    int32_t StartEntryCount() const { return mStartEntryCount; }
    // Null outside 0..count - 1.
    const sStartEntry* StartEntry(int32_t index) const {
        return index >= 0 && index < mStartEntryCount ? &mStartEntries[static_cast<size_t>(index)] : nullptr;
    }
    // Refused (false) once the list is full.
    bool AddStartEntry(const sStartEntry& entry) {
        if (mStartEntryCount >= kMaxStartEntries) return false;
        mStartEntries[static_cast<size_t>(mStartEntryCount++)] = entry;
        return true;
    }
    void ClearStartEntries() { mStartEntryCount = 0; }
    // The mission byte: a mission is being launched or its world refreshed.
    bool IsMissionByteSet() const { return mMissionActive != 0; }

    // Starts mission record N; its title follows 15 frames later.
    void LaunchRecord(int32_t index) {
        mLastLaunched = index;
        ++mLaunches;
    }
    // Prepares the world for replaying mission record N.
    void PrepareReplay(int32_t index) {
        mLastPrepared = index;
        ++mReplayPreparations;
    }
    // Re-reads progress flags and activity levels from the record.
    void ReloadProgress() { ++mProgressReloads; }
    // Reads each record's state back from the progress record.
    void RestoreRecords() { ++mRecordRestores; }

    // The contact records' story stages until the mission director keeps
    // them: a contact without a record answers 0; setting a stage makes the
    // record, refused (false) once 16 contacts have one.
    static constexpr int32_t kMaxContactRecords = 16;
    bool SetContactStoryStage(int32_t contactId, int32_t stage);
    int32_t ContactStoryStage(int32_t contactId) const;
    void ClearContactRecords() { mContactCount = 0; }

    int32_t LastLaunched() const { return mLastLaunched; }
    uint32_t Launches() const { return mLaunches; }
    int32_t LastPrepared() const { return mLastPrepared; }
    uint32_t ReplayPreparations() const { return mReplayPreparations; }
    uint32_t ProgressReloads() const { return mProgressReloads; }
    uint32_t RecordRestores() const { return mRecordRestores; }

private:
    std::array<sMissionRecord, kMaxRecords> mRecords{};
    int32_t mRecordCount = 0;
    uint8_t mMissionActive = 0;
    int32_t mMissionActiveWord = 0;
    tOverlayHandle mCurrentModule{};
    int32_t mCurrentMissionId = -1;
    int32_t mActivityKind = 0;
    uint8_t mQuitFlag = 0;
    struct sContactRecord {
        int32_t contactId = 0;
        int32_t stage = 0;
    };
    std::array<sContactRecord, kMaxContactRecords> mContacts{};
    int32_t mContactCount = 0;
    int32_t mLastLaunched = -1;
    uint32_t mLaunches = 0;
    int32_t mLastPrepared = -1;
    uint32_t mReplayPreparations = 0;
    uint32_t mProgressReloads = 0;
    uint32_t mRecordRestores = 0;
    std::array<sStartEntry, kMaxStartEntries> mStartEntries{};
    int32_t mStartEntryCount = 0;
};

// The main script's mission launcher.
cMissionLauncher& MissionLauncher();

// The scripts' form of the launcher's IsComplete.
bool IsMissionComplete(int32_t missionId);

// The launcher's queries of the screens. Until the mission tables fill the
// launcher, there are no contact records but those set, no start entries,
// highlights or start positions.
// The contact's story stage; 0 for a contact without a record.
int32_t GetContactStoryStage(const cMissionLauncher& launcher, int32_t contactId);
// The id of the garage at the point: the index of the garage manager's
// garage whose position is the point; -1 for none.
int32_t GetGarageIdAt(const sFixedVector& point);
// Radar icon 116, 5 or 95 for garage kinds 0-2; -1 for other kinds.
int32_t GetGarageKindIcon(int32_t kind);
// The mission's start position: (0, 2048, 0) when the launcher has no entry
// for it, (0, 0, 0) for a variant other than 0-2.
sFixedVector GetMissionStartPosition(const cMissionLauncher& launcher, int32_t missionTextId, int32_t variant);
// An entry of the tables 33 and 46: its text id and world position; false
// (text id 0, position 0) for an index the table does not hold.
bool GetTable33Entry(int32_t index, int32_t& textId, sFixedVector& position);
bool GetTable46Entry(int32_t index, int32_t& textId, sFixedVector& position);
// 1 when the launcher's highlight list holds the mission with its flag set.
int32_t IsMissionHighlighted(const cMissionLauncher& launcher, int32_t missionTextId);
// 1 when the entry may be offered: kind 1006 needs launcher state 2 and
// unlock 1468, which nothing grants yet; others need a mission id.
int32_t IsMissionStartAvailable(const cMissionLauncher::sStartEntry& entry);
