#pragma once
// What the engine and the layers above it ask of the mission life cycle and
// of its record table. The mission flow answers once the game is wired; the
// neutral answers are those of a game with no mission flow: nothing runs,
// nothing is done, the table is empty.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

// "No id" in every id field of the mission tables.
constexpr uint32_t kNoMissionId = 0xffff;

class iMissionState {
public:
    virtual ~iMissionState() = default;
    // The active module runs or the busy mark is set.
    virtual bool IsMissionRunning() const { return false; }
    virtual bool IsMissionComplete(uint32_t /*missionId*/) const { return false; }
    // The mission of the active record, whether or not it still runs.
    virtual uint32_t ActiveMissionId() const { return kNoMissionId; }
    // The active mission while its module runs, else the one asked for.
    virtual uint32_t CurrentMissionId() const { return kNoMissionId; }
    // While a mission runs the start point of its contact, else the origin.
    virtual sFixedVector ActiveContactPoint() const { return {0, 0, 0}; }
    // The current entry index of the story contact; 0 for a contact the
    // flow does not know.
    virtual uint32_t ContactStoryStage(uint32_t /*contactId*/) const { return 0; }
};

inline iMissionState& MissionState() { return cSeam<iMissionState>::Get(); }

// The record table as the replay sees it: records by index, in
// registration order, and the table brought to and from a replay.
class iMissionRecordTable {
public:
    virtual ~iMissionRecordTable() = default;
    // The record index of the mission; -1 when there is none.
    virtual int32_t FindRecord(uint32_t /*missionId*/) const { return -1; }
    virtual bool HasRecord(int32_t /*index*/) const { return false; }
    // kNoMissionId outside the table.
    virtual uint32_t RecordMissionId(int32_t /*index*/) const { return kNoMissionId; }
    // The world made ready for a replay of the record, then its mission
    // started; an index outside the table does nothing.
    virtual void SetupReplay(int32_t /*index*/) {}
    virtual void StartReplayMission(int32_t /*index*/) {}
    // The records' saved state back from the progress record.
    virtual void LoadRecords() {}
};

inline iMissionRecordTable& MissionRecordTable() { return cSeam<iMissionRecordTable>::Get(); }
