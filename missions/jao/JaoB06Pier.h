#pragma once
// JAO_B06's pier: four gunmen with three lives each run along the pier and
// shoot at the helicopter (stage one); as the helicopter comes near, the
// pier is cleared and three boats wait at their berths, whose runners
// sprint down to them and speed off once stage two begins. A hit on an
// active boat destroys it; the third escape fails the mission.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB06Points.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

class cPierGoon : public cScriptProcess<cPierGoon, 10u> {
public:
    static constexpr int32_t kLives = 3;
    static constexpr int32_t kWaypoints = 4;
    static constexpr int32_t kReach = Fx(2.5);
    static constexpr uint32_t kRunFlags = 0x64000000;
    static constexpr uint32_t kAttackFlags = 0x4000000;
    static constexpr int32_t kStartHeading = 90;

    struct sRoute {
        sFixedVector start;
        sFixedVector respawn;
        std::array<sFixedVector, kWaypoints> waypoints;
    };
    static constexpr std::array<sRoute, 4> kRoutes{{
        {At(-2142.54, -1583.82),
         At(-2094.35, -1586.41),
         {At(-2122.03, -1584.47), At(-2094.35, -1586.41), At(-2049.41, -1588.56), At(-2050.58, -1601.08)}},
        {At(-2125.69, -1561.51),
         At(-2089.17, -1580.59),
         {At(-2112.41, -1580.8), At(-2089.17, -1580.59), At(-2050.53, -1582.13), At(-2046.6, -1596.76)}},
        {At(-2120.19, -1605.06),
         At(-2088.27, -1590.02),
         {At(-2114.13, -1589.36), At(-2088.27, -1590.02), At(-2052.46, -1586.21), At(-2041.06, -1604.64)}},
        {At(-2121.47, -1587.17),
         At(-2084.71, -1584.94),
         {At(-2084.71, -1584.94), At(-2055.72, -1585.0), At(-2040.89, -1597.03), At(-2048.75, -1607.15)}},
    }};

    cPierGoon() = default;
    cPierGoon(const cPierGoon&) = delete;
    cPierGoon& operator=(const cPierGoon&) = delete;

    Ped goon;
    Marker marker;
    int32_t index = 0;
    int32_t lives = kLives;
    uint8_t flag = 1;
    int32_t step = -1;
    Vehicle helicopter;
    cHeldCallbackHandle report{*this};
    // Between a death and the comeback.
    uint8_t respawning = 0;

    // At his start point standing (initial) or back at his respawn point;
    // either way watched from then on.
    void Spawn(bool initial);
    // Sends him off along the pier, unless he has no lives left or is
    // about to come back (his comeback runs then).
    void Activate();
    void OnEnterState() override;

    void State_Run();
    void State_Attack();
    void Callback_WhenDead();
    void Callback_Respawn();

private:
    bool IsLive() const { return goon.IsValid() && goon.IsAlive(); }
};

class cAIBoat : public cScriptProcess<cAIBoat, 10u> {
public:
    static constexpr int32_t kRunnerReach = Fx(3.5);
    static constexpr int32_t kFullHealth = 255;
    static constexpr int32_t kBerthHeading = 180;
    static constexpr int32_t kRunnerHeading = 90;
    static constexpr uint32_t kRunFlags = 0x20000000;
    static constexpr int32_t kSpeedOffFrames = 90;
    static constexpr int32_t kEscapeMph = 50;
    static constexpr sFixedVector kRunnerStart = At(-2079.97, -1577.58);
    static constexpr std::array<sFixedVector, 4> kRunnerWaypoints{
        At(-2056.28, -1577.19), At(-2049.47, -1593.94), At(-2055.52, -1602.82), At(-2055.25, -1626.34, -7.0)};

    struct sBerth {
        sFixedVector berth;
        int32_t delay;
        sFixedVector escape;
    };
    static constexpr std::array<sBerth, 3> kBerths{{
        {At(-2053.99, -1641.01, -7.0), 0, At(-2041.6, -1672.13, -7.0)},
        {At(-2062.21, -1629.57, -7.0), 90, At(-2087.43, -1667.88, -7.0)},
        {At(-2048.72, -1626.16, -7.0), 180, At(-2026.7, -1658.35, -7.0)},
    }};

    cAIBoat() = default;
    cAIBoat(const cAIBoat&) = delete;
    cAIBoat& operator=(const cAIBoat&) = delete;

    Vehicle boat;
    Marker boatMarker;
    int32_t index = 0;
    uint8_t active = 0;
    Ped runner;
    Marker runnerMarker;
    int32_t startDelay = 0;
    int32_t step = 0;
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle killedReport{*this};

    void Create(int32_t boatIndex, const ModelRequest& model);
    void SpawnRunner();
    // The boat and its runner deleted (remove) or let go.
    void Remove(bool remove);
    void OnEnterState() override;
    bool BoatLive() const { return boat.IsValid() && boat.IsAlive(); }

    void State_Monitor();
    void State_Active();
    void State_Getaway();
    void GoToWaypoint();
    void AtWaypoint();
    void State_Escape();
    void SpeedOff();
    void HasEscaped();
    void WhenHit();
    void WhenDeadCall();
    void WhenOffscreen();
    void CheckPed();
    void CleanupPed();

private:
    bool RunnerLive() const { return runner.IsValid() && runner.IsAlive(); }
    void Restart();
};

class cAIPier : public cScriptProcess<cAIPier, 10u> {
public:
    static constexpr int32_t kGoons = 4;
    static constexpr int32_t kBoats = 3;
    static constexpr sFixedVector kGoonTrigger = At(-2142.54, -1583.82);
    static constexpr int32_t kGoonTriggerReach = Fx(42.5);
    static constexpr sFixedVector kCentre = At(-2065.0, -1630.0);
    static constexpr int32_t kCentreReach = Fx(75.0);
    static constexpr int32_t kAreaRadius = Fx(20.0);
    static constexpr uint16_t kFirstEscapeText = 1337;
    static constexpr uint16_t kSecondEscapeText = 1338;

    cAIPier() = default;
    cAIPier(const cAIPier&) = delete;
    cAIPier& operator=(const cAIPier&) = delete;

    std::array<cAIBoat, kBoats> boats;
    ModelRequest boatModel;
    int32_t escapeCount = 0;
    std::array<cPierGoon, kGoons> goons;
    int32_t remaining = 0;
    Area pierArea;
    Vehicle helicopter;
    cHeldCallbackHandle doneReport{*this};
    cHeldCallbackHandle escapedReport{*this};

    void SetupBoats();
    void Cleanup();

    void State_StageOne();
    void ActivateGoons();
    void ActivateArea();
    void TargetKilled();
    void State_StageTwo();
    void TargetEscaped();

private:
    void ArmGoonReports();
};

}  // namespace jaob06
