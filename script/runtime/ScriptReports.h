#pragma once
// The world's reports (engine/core/WorldReports.h) as the script processes
// read them.

#include "engine/core/WorldReports.h"
#include "script/runtime/VehicleHandle.h"

// A handle on the taken vehicle, empty when it is gone; a vehicle that
// scripts hold already keeps its world-owned mark.
inline Vehicle TakenVehicle(const sVehicleTakenReport& report) {
    return Vehicle::Delivered(report.vehicle.Get<cEntity>());
}
