#pragma once
// The end-of-mission report through which every mission ends: it goes to
// the mission director. The last report is also kept so callers can be
// checked.

#include <cstdint>

struct sMissionEndReport {
    bool passed = false;
    int32_t failKind = 0;
    uint16_t failTextId = 0;
};

// Fail kind 4: the player quit a replay.
constexpr int32_t kFailKindReplayQuit = 4;

void EndMission(bool passed, int32_t failKind, uint16_t failTextId);

// True while the mission director's active module runs or its busy flag is
// set.
bool IsMissionRunning();

const sMissionEndReport& LastMissionEnd();
uint32_t MissionEndCount();
