#include "gui/minigames/MolotovManager.h"

#include "engine/core/MissionState.h"

cMolotovManager::cMolotovManager() {
    // A second manager (a test's) takes over; the first one's end leaves
    // the newer in place.
    sCurrent = this;
}

cMolotovManager::~cMolotovManager() {
    if (sCurrent == this) sCurrent = nullptr;
}

void cMolotovManager::SetActive(bool on) {
    if (mMiniGameRunning == 0) ClearCallbacks();
    mActive = on ? 1 : 0;
    const iMissionState& missions = MissionState();
    const bool opened = missions.IsMissionComplete(kOpeningMission) ||
                        (missions.IsMissionRunning() && missions.ActiveMissionId() == kOpeningMission);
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
