#include "script/runtime/MissionControlState.h"

#include <cstdint>

namespace {

struct sMissionControlState {
    uint8_t playerScene = 0;
    uint8_t missionScene = 0;
};

sMissionControlState& State() {
    static sMissionControlState state;
    return state;
}

}  // namespace

void SetWorldSceneFlag(bool on) { State().playerScene = on ? 1 : 0; }

void SetMissionSceneFlag(bool on) { State().missionScene = on ? 1 : 0; }

bool IsWorldSceneFlagSet() { return State().playerScene != 0 || State().missionScene != 0; }

void ResetMissionControlState() { State() = {}; }
