#pragma once
// JAO_A04's battle: the mission manager starts the area monitor, the shared
// cover manager and the streaming of the district's cars and objects, runs
// the streaming every 27 frames and stops it all at the end. The road block
// waits outside the district for the escape.

#include <array>

#include "missions/jao/JaoA04Areas.h"
#include "missions/jao/JaoA04Enemies.h"
#include "missions/jao/JaoA04Streaming.h"
#include "script/library/CoverManager.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace jaoa04 {

class cMissionManager : public cScriptProcess<cMissionManager, 10u> {
public:
    cAreaMonitor areaMonitor;
    cCarMonitor carMonitor;
    cObjectMonitor objectMonitor;
    cJaoA04Tanker tankers;
    std::array<ModelRequest, 3> models{};
    cCoverManager coverManager;
    // Every spawner of the mission areas points at it: three spawned enemies
    // at most in the whole district.
    cSpawnManager spawnManager;

    void State_Running();
    void Update();
    void State_Stopped();
};

}  // namespace jaoa04
