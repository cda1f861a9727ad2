#pragma once
// JAO_A04's fight in its least form: the mission manager with the area
// monitor's reports and the rocket man of the first area, the road block and
// its two gunmen. The flow holds and drives these by their final names; the
// spawners, fighters and areas that fill them come with the battle.

#include <array>
#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa04 {

// The area monitor: the player's area (0 to 6) and the two reports it fires
// as he moves on and when he has left the district.
class cAreaMonitor : public cScriptProcess<cAreaMonitor, 10u> {
public:
    int32_t currentArea = 0;
    cHeldCallbackHandle newAreaReport{*this};
    cHeldCallbackHandle escapedReport{*this};

    void ReportNewArea(int32_t area);
    void ReportEscaped();
};

// The rocket man of the first area: the guards' first target.
class cAIRocket : public cScriptProcess<cAIRocket, 10u> {
public:
    Ped rocketMan;
    Marker marker;
};

class cMissionManager : public cScriptProcess<cMissionManager, 10u> {
public:
    cAreaMonitor areaMonitor;
    cAIRocket rocket;
    std::array<ModelRequest, 3> models{};

    void State_Running();
    void State_Stopped();
};

class cAIGoon : public cScriptProcess<cAIGoon, 10u> {
public:
    Ped gunman;
    int32_t weaponKind = 0;
    Marker marker;

    // Lets the gunman go: off screen he is only dropped, in sight he runs off.
    void Release();
};

class cRoadBlock : public cScriptProcess<cRoadBlock, 10u> {
public:
    Vehicle vehicle;
    ModelRequest model;
    cAIGoon firstGunman;
    cAIGoon secondGunman;
    Area area;

    // Readies the block after the escape; the variant is chosen with the
    // blocks themselves.
    void Arm(const ModelRequest& request);
};

}  // namespace jaoa04
