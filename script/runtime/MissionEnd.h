#pragma once
// The end-of-mission report through which every mission ends. Until the
// mission launcher handles it, the last report is kept so callers can be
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

// True while the mission launcher's current mission module runs or its busy
// byte is set.
bool IsMissionRunning();

const sMissionEndReport& LastMissionEnd();
uint32_t MissionEndCount();
