#pragma once
// The mission-control and world-state commands that the mission director
// throws around a mission: the world's markers, trucks and dealers switched
// off while it runs and on again after it, the warehouse job stopped, the
// gang relations put back. Until the world objects they reach take them,
// each call is kept so the director's callers can be checked.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sMissionWorldCalls {
    uint32_t garageMarkerResets = 0;
    uint32_t safehouseMarkerUpdates = 0;
    bool safehouseNearest = false;
    bool ambientTrucks = true;
    uint32_t ambientTruckSwitches = 0;
    uint32_t gpsRouteRefreshes = 0;
    uint32_t gpsArrivedClears = 0;
    bool dealerMarkers = true;
    uint32_t warehouseStops = 0;
    int32_t warehouseRestartFrames = 0;
    uint32_t gangRelationCalls = 0;
    // The last relation set.
    int32_t gangFrom = 0;
    int32_t gangTo = 0;
    int32_t gangRelation = 0;
    uint32_t endGameStarts = 0;
    uint32_t playerEntityFlags = 0;
};

// The launch command: the environment module is unloaded and the mission
// director asked for the mission, which starts at its next update.
void StartMission(uint32_t missionId);

void ResetGarageMarkers(int32_t x, int32_t y, int32_t z);
void UpdateSafehouseMarkers(bool nearest, int32_t safehouse);
void SetAmbientTrucksEnabled(bool on);
void RefreshGpsRouteDisplay(bool force);
void ClearGpsRouteIfArrived();
void SetDrugDealerMarkersEnabled(bool on);
// The warehouse manager stops its own module and watches again after the
// frames.
void StopWarehouseJob(int32_t restartFrames);
void SetGangRelation(int32_t gang, int32_t otherGang, int32_t relation);
// Unloads the environment module and loads the end-game module.
void StartEndGame();
// The player entity's flag the director sets at every launch.
void SetPlayerMissionFlag(bool on);

const sMissionWorldCalls& MissionWorldCalls();
// As at program start.
void ResetMissionWorldCalls();

// The switch that lets the cameras test their line of sight (on at start).
// Kept here until the cameras read it.
void SetCameraLineOfSightEnabled(bool on);
bool IsCameraLineOfSightEnabled();
