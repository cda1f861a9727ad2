#include "missions/main/MissionTables.h"

#include "missions/main/MissionDirector.h"

// The tables are registered here; until they are written the director starts
// with none.
void BuildMissionTables(cMissionDirector& /*director*/) {}

bool FindMissionRestartPoint(uint32_t /*missionId*/, int32_t /*activityIndex*/, sFixedVector& point) {
    point = {0, 0, 0};
    return false;
}

bool GetActivityRestartPoint(int32_t /*row*/, sFixedVector& point) {
    point = {0, 0, 0};
    return false;
}

uint32_t MissionRewardCash(uint32_t /*missionId*/) { return 0; }
