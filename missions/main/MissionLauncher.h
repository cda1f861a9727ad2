#pragma once
// The mission launcher: every mission start and end passes through it. What
// exists so far is its list of mission records, the mission-state queries
// and the calls that the mission replay makes, which are counted until the
// launcher is built.

#include <array>
#include <cstdint>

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
    int32_t mLastLaunched = -1;
    uint32_t mLaunches = 0;
    int32_t mLastPrepared = -1;
    uint32_t mReplayPreparations = 0;
    uint32_t mProgressReloads = 0;
    uint32_t mRecordRestores = 0;
};

// The main script's mission launcher.
cMissionLauncher& MissionLauncher();

// The scripts' form of the launcher's IsComplete.
bool IsMissionComplete(int32_t missionId);
