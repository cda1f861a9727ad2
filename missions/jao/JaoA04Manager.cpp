#include "missions/jao/JaoA04Manager.h"

namespace jaoa04 {

namespace {

constexpr int32_t kUpdateFrames = 27;

}  // namespace

void cMissionManager::State_Running() {
    coverManager.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    areaMonitor.SetState(MVK_SCRIPT_FN(cAreaMonitor::State_Monitor));
    Update();
}

// Once every live parked car has been lost between two steps the cars are
// never streamed again.
void cMissionManager::Update() {
    if (carMonitor.liveCount >= 1) {
        carMonitor.RefreshCars();
        if (carMonitor.liveCount >= 1) {
            carMonitor.SortByDistance();
            carMonitor.KeepNearestCars();
        }
    }
    objectMonitor.UpdateObjects();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cMissionManager::Update)));
}

void cMissionManager::State_Stopped() {
    coverManager.Finish();
    areaMonitor.SetState(MVK_SCRIPT_FN(cAreaMonitor::State_Stopped));
    carMonitor.ReleaseCars();
    objectMonitor.ReleasePickups();
    tankers.StopTankers();
}

}  // namespace jaoa04
