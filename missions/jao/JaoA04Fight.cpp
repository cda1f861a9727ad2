/*
 * Fires the area monitor's reports, lets a gunman go and requests the road block's model.
 */
#include "missions/jao/JaoA04Fight.h"

namespace jaoa04 {

void cAreaMonitor::ReportNewArea(int32_t area) {
    // Stored before the report fires, so that a handler reading currentArea gets the new area and
    // not the last one.
    currentArea = area;
    newAreaReport.Fire();
}

void cAreaMonitor::ReportEscaped() { escapedReport.Fire(); }

void cMissionManager::State_Running() {}

void cMissionManager::State_Stopped() { areaMonitor.ClearCallbacks(); }

void cAIGoon::Release() {
    ClearCallbacks();
    marker.Clear();
    if (gunman.IsValid() && gunman.IsAlive() && !gunman.GetVehicle().IsValid() && gunman.IsOnScreen()) {
        gunman.SetForceRun(true);
        gunman.SetForceWalk(false);
        gunman.Wander(0);
    }
    gunman.Reset();
}

void cRoadBlock::Arm(const ModelRequest& request) { model.Request(request.GetIndex()); }

}  // namespace jaoa04
