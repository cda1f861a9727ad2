#pragma once
// The driving task a vehicle's driver gets by default: a road wanderer for
// ordinary traffic, the police tasks for police units.

#include <cstdint>

#include "engine/ai/AITask.h"

class cVehicle;

// Null when the task heap has no room.
iAITask* BuildVehicleDrivingTask(cVehicle& vehicle, uint32_t options, bool forceCivilian);
// Whether the vehicle offers its driver a driving task.
bool OffersDrivingTask(const cVehicle& vehicle);
