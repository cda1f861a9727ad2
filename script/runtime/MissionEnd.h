#pragma once
// The end-of-mission report through which every mission ends (passed, fail
// kind, fail text id): the mission director takes it, the PDA leaves any
// mode but 1, and a pass of kind 0 plays the pass sound. The last report is
// also kept so callers can be checked.

#include <cstdint>

#include "engine/core/MissionControl.h"
#include "engine/foundation/Seam.h"
struct sMissionEndReport {
    bool passed = false;
    int32_t failKind = 0;
    uint16_t failTextId = 0;
};

// The bank sound of a pass of kind 0.
constexpr int32_t kMissionPassedSound = 610;

// Who takes the report: the mission director once the game is wired; with
// none the report is only kept.
class iMissionEndReports {
public:
    virtual ~iMissionEndReports() = default;
    virtual void OnMissionEnd(bool /*passed*/, uint32_t /*kind*/, uint32_t /*textId*/) {}
};

// A mission run reports once (cMissionFrame): a later call of the same run
// is dropped whole, with a trace line and the probe's note.
void EndMission(bool passed, uint32_t kind, uint32_t textId);

// True while the mission director's active module runs or its busy flag is
// set.
bool IsMissionRunning();

const sMissionEndReport& LastMissionEnd();
uint32_t MissionEndCount();
