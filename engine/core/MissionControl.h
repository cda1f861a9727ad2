#pragma once
// What the engine asks of the scripts' mission control: which mission
// runs, the main script's world-start request, the end of a mission, and
// the local player as the scripts hold it (its control lock, its cut-scene
// mode, whether it is wasted or busted). Without scripts no mission runs,
// every request is dropped and the player is fine.

#include <cstdint>

#include "engine/foundation/Seam.h"

// Fail kind 4: the player quit a replay.
inline constexpr int32_t kFailKindReplayQuit = 4;

class iMissionControl {
public:
    virtual ~iMissionControl() = default;
    // Raises (on) or withdraws (off) the main script's world-start request:
    // the main script runs its world start once at its next update.
    virtual void SetWorldStartRequest(bool /*on*/) {}
    virtual void EndMission(bool /*passed*/, uint32_t /*kind*/, uint32_t /*textId*/) {}
    virtual void SetPlayerControlLock(int32_t /*enabled*/, int32_t /*option*/) {}
    virtual void SetPlayerCutsceneMode(bool /*on*/) {}
    virtual bool IsPlayerWastedOrBusted() { return false; }
};

inline iMissionControl& MissionControlRequests() { return cSeam<iMissionControl>::Get(); }
