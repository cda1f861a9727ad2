#pragma once
// What the map's mission list reads of the mission director: the startable
// missions by record, where each starts and which are armed, and whether a
// mission holds the world. The director answers once the game is wired;
// with none there is no mission to list and none runs.

#include <cstdint>

#include "engine/core/MissionState.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

// One startable mission, as the list shows it.
struct sMapMission {
    uint32_t missionId = kNoMissionId;
    uint32_t contactId = kNoMissionId;
    // 0 never started, 1 entry cost paid, 2 started, 3 done.
    uint32_t status = 0;
    bool walkIn = false;
};

class iMapMissions {
public:
    virtual ~iMapMissions() = default;
    // The active record's module runs (the busy mark aside).
    virtual bool IsActiveModuleRunning() const { return false; }
    virtual bool IsBusy() const { return false; }
    virtual int32_t RecordCount() const { return 0; }
    // A default record outside 0..count - 1.
    virtual sMapMission Record(int32_t /*index*/) const { return {}; }
    virtual bool IsMissionStartAvailable(int32_t /*index*/) const { return false; }
    // The start (0), door (1) or walk-in (2) point of the current entry of
    // the contact that offers the mission.
    virtual sFixedVector MissionStartPosition(uint32_t /*missionId*/, int32_t /*variant*/) const {
        return {0, 0, 0};
    }
    // A launch point is armed for the mission.
    virtual bool IsMissionHighlighted(uint32_t /*missionId*/) const { return false; }
};

inline iMapMissions& MapMissions() { return cSeam<iMapMissions>::Get(); }
