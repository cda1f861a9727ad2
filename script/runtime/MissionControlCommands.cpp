#include "script/runtime/MissionControlCommands.h"

#include "missions/main/MissionDirector.h"

namespace {

sMissionWorldCalls gCalls;

}  // namespace

void StartMission(uint32_t missionId) {
    cMissionDirector& director = MissionDirector();
    director.ToggleEnvironmentOverlay(false);
    director.RequestMission(missionId);
}

void ResetGarageMarkers(int32_t /*x*/, int32_t /*y*/, int32_t /*z*/) { ++gCalls.garageMarkerResets; }

void UpdateSafehouseMarkers(bool nearest, int32_t /*safehouse*/) {
    ++gCalls.safehouseMarkerUpdates;
    gCalls.safehouseNearest = nearest;
}

void SetAmbientTrucksEnabled(bool on) {
    gCalls.ambientTrucks = on;
    ++gCalls.ambientTruckSwitches;
}

void RefreshGpsRouteDisplay(bool /*force*/) { ++gCalls.gpsRouteRefreshes; }

void ClearGpsRouteIfArrived() { ++gCalls.gpsArrivedClears; }

void SetDrugDealerMarkersEnabled(bool on) { gCalls.dealerMarkers = on; }

void StopWarehouseJob(int32_t restartFrames) {
    ++gCalls.warehouseStops;
    gCalls.warehouseRestartFrames = restartFrames;
}

void SetGangRelation(int32_t gang, int32_t otherGang, int32_t relation) {
    ++gCalls.gangRelationCalls;
    gCalls.gangFrom = gang;
    gCalls.gangTo = otherGang;
    gCalls.gangRelation = relation;
}

void StartEndGame() { ++gCalls.endGameStarts; }

void SetPlayerMissionFlag(bool on) {
    if (on) ++gCalls.playerEntityFlags;
}

const sMissionWorldCalls& MissionWorldCalls() { return gCalls; }

void ResetMissionWorldCalls() { gCalls = sMissionWorldCalls{}; }

namespace {

bool gCameraLineOfSight = true;

}  // namespace

void SetCameraLineOfSightEnabled(bool on) { gCameraLineOfSight = on; }

bool IsCameraLineOfSightEnabled() { return gCameraLineOfSight; }
