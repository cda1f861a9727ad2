#include "missions/ambient/WHouseManager.h"

void cWHouseManager::Init() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::Init).name);
}

void cWHouseManager::DelayedStart() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::DelayedStart).name);
    if (GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::DelayedStart)));
        return;
    }
    mJob = GetOverlayDescriptor(kJobDescriptor);
    if (!StartOverlay(mJob)) {
        // Refused (its stop still pending): try again as for a busy slot.
        mJob = nullptr;
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::DelayedStart)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cWHouseManager::Update));
}

void cWHouseManager::Update() {}

void cWHouseManager::StopJob() {
    ClearCallbacks();
    if (IsOverlayRunning(mJob)) {
        StopOverlay(mJob);
        ClearOverlayHandle(mJob);
    }
    WaitFrames(kRestartFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Init)));
}
