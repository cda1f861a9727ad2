#include "missions/main/MissionTables.h"

#include "missions/main/MissionDirector.h"

// The tables are registered here; until they are written the director starts
// with none.
void BuildMissionTables(cMissionDirector& /*director*/) {}
