#include "gui/minigames/MolotovManager.h"

#include "missions/main/MissionLauncher.h"

void cMolotovManager::SetEnabled(bool on) {
    if (mMiniGameRunning == 0) ClearCallbacks();
    mEnabled = on ? 1 : 0;
    const cMissionLauncher& launcher = MissionLauncher();
    const bool opened = launcher.IsComplete(kOpeningMission) ||
                        (launcher.IsMissionRunning() && launcher.CurrentMissionId() == kOpeningMission);
    if (on && opened && mMiniGameRunning == 0) {
        mStandPoint = {};
        SetStationMarkers(true);
        mChecking = 1;
        return;
    }
    SetStationMarkers(false);
    mStandPoint = {};
    mChecking = 0;
}

void cMolotovManager::SetStationMarkers(bool show) { mMarkersShown = show ? 1 : 0; }

void cMolotovManager::SetStationZeroFlag(bool on) {
    mStationZero = on ? 1 : 0;
    if (on) SetStationMarkers(true);
}
