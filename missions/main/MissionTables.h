#pragma once
// The mission director's fixed data, built by code at every world start: the
// contact table, the mission records with their prerequisites and entry
// costs, the restart points and the rewards.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cMissionDirector;

// Registers the contact, mission and prerequisite tables, in their order.
void BuildMissionTables(cMissionDirector& director);

// The restart point of a failed odd job or side activity: its fixed point,
// or for the activities that take theirs from the 37-point table (832, 836,
// 837) the row that the activity index (the main script's launch parameter)
// picks. False for an id without one and for an index outside the table.
bool FindMissionRestartPoint(uint32_t missionId, int32_t activityIndex, sFixedVector& point);
// A row of the 37-point table; false (point 0) outside 0..36.
bool GetActivityRestartPoint(int32_t row, sFixedVector& point);
// The cash reward of a passed mission; 0 for an unlisted id and for a
// random character whose outcome value in the progress record does not
// match.
uint32_t MissionRewardCash(uint32_t missionId);
