#pragma once
// JAO_A04's district: seven mission areas, each owning the enemies placed in
// it, and the monitor that knows which area the player is in. Crossing into
// another area reports it to the flow, arms the new area (first visit) or
// wakes its respawning spawners (later visits) and stands down the areas no
// longer next to the player; leaving through the far side reports the
// escape.

#include <array>
#include <cstdint>
#include <span>

#include "missions/jao/JaoA04Enemies.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace jaoa04 {

class cMissionArea0 : public cScriptProcess<cMissionArea0, 10u> {
public:
    std::array<cAISpawner, 4> spawners;
    cAIRocket rocket;
    uint8_t visit = 0;

    void State_Active();
    void State_Stopped();
};

class cMissionArea1 : public cScriptProcess<cMissionArea1, 10u> {
public:
    std::array<cAISpawner, 4> spawners;
    cAIKamikaze kamikaze;
    // 2: the gunmen were started.
    int32_t visit = 0;

    void State_Active();
    void ActivateGoons();
    void State_Stopped();
};

class cMissionArea2 : public cScriptProcess<cMissionArea2, 10u> {
public:
    std::array<cAISpawner, 6> spawners;
    Area entry;
    Area exit;
    cAIAmbush ambush;
    uint8_t visit = 0;

    void State_Active();
    void Callback_InArea();
    void Callback_OutArea();
    void State_Stopped();
};

class cMissionArea3 : public cScriptProcess<cMissionArea3, 10u> {
public:
    std::array<cAISpawner, 4> spawners;
    uint8_t visit = 0;

    void State_Active();
    void State_Stopped();
};

class cMissionArea4 : public cScriptProcess<cMissionArea4, 10u> {
public:
    std::array<cAISpawner, 6> spawners;
    uint8_t visit = 0;

    void State_Active();
    void State_Stopped();
};

class cMissionArea5 : public cScriptProcess<cMissionArea5, 10u> {
public:
    std::array<cAISpawner, 3> spawners;
    uint8_t visit = 0;

    void State_Active();
    void State_Stopped();
};

class cMissionArea6 : public cScriptProcess<cMissionArea6, 10u> {
public:
    std::array<cAISpawner, 3> spawners;
    uint8_t visit = 0;

    void State_Active();
    void State_Stopped();
};

class cAreaMonitor : public cScriptProcess<cAreaMonitor, 10u> {
public:
    static constexpr int32_t kTriggers = 10;

    cMissionArea0 area0;
    cMissionArea1 area1;
    cMissionArea2 area2;
    cMissionArea3 area3;
    cMissionArea4 area4;
    cMissionArea5 area5;
    cMissionArea6 area6;
    // No spawner of the mission points at it.
    cSpawnManager spawnManager;
    ModelRequest model;
    std::array<Area, kTriggers> a;
    std::array<Area, kTriggers> b;
    // 0 to 6; kept while the player is outside the district.
    int32_t currentArea = 0;
    cHeldCallbackHandle newAreaReport{*this};
    cHeldCallbackHandle escapedReport{*this};

    void State_Monitor();
    void Callback_Area0();
    void Callback_Area1();
    void Callback_Area2();
    void Callback_Area3();
    void Callback_Area4();
    void Callback_Area5();
    void Callback_Area6();
    void State_Escaped();
    void WaitForAreaSetup();
    void WaitForEscapeSetup();
    void State_Stopped();

private:
    void Crossed(int32_t area);
    void Enter(int32_t area);
    void Wake(int32_t area);
    void StandDown(int32_t area);
    std::span<cAISpawner> SpawnersOf(int32_t area);
    int32_t VisitOf(int32_t area) const;
};

}  // namespace jaoa04
