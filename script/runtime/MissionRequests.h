#pragma once
// What the mission commands ask of the mission director: missions started,
// replaced and marked, the record table's statuses and costs, the awards
// and the autosave. The director answers once the game is wired; the
// neutral answers are those of a game with no mission flow: nothing starts,
// nothing is forced, no mission has a cost.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iMissionRequests {
public:
    virtual ~iMissionRequests() = default;
    virtual void ToggleEnvironmentOverlay(bool /*load*/) {}
    virtual void RequestMission(uint32_t /*missionId*/) {}
    // The mission's record holds the stand-in of a module not built yet:
    // it would start nothing and never end, so its launch is refused.
    virtual bool IsMissionStandIn(uint32_t /*missionId*/) const { return false; }
    // The running mission ends at the next reap and the one given follows.
    virtual void ReplaceRunningMission(uint32_t /*missionId*/) {}
    virtual void SetMissionActive(bool /*active*/) {}
    virtual bool IsFirstMissionForced() const { return false; }
    virtual bool IsEndGameStarted() const { return false; }
    // False, with item and amount left alone, for a record with no cost.
    virtual bool GetEntryCost(int32_t /*recordIndex*/, uint32_t& /*item*/, uint32_t& /*amount*/) const {
        return false;
    }
    virtual bool HasNoPendingPrerequisites(uint32_t /*missionId*/) const { return false; }
    virtual bool IsMission947Reached() const { return false; }
    virtual void SetMissionStatus(uint32_t /*missionId*/, uint32_t /*status*/) {}
    virtual void SetAmbientMissionsStopped(bool /*stopped*/) {}
    virtual void CheckCompletionAwards() {}
    virtual void AutosaveAfterPass() {}
};

inline iMissionRequests& MissionRequests() { return cSeam<iMissionRequests>::Get(); }
