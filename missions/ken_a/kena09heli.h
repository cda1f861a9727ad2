#pragma once
// KEN_A09's attack helicopter: strafing runs over the garage yard along
// four lanes from the north, one direct run at a defended car, and at the
// end of the defence the retreat along a fixed route to the warehouse,
// watched for the player falling too far behind; with the respray watch,
// which loses the helicopter when the player resprays his car.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/PursuitMonitor.h"
#include "script/library/Route.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena09 {

inline constexpr int32_t kLanes = 4;
inline constexpr int32_t kLaneHeading = 180;
inline constexpr std::array<sFixedVector, kLanes> kLaneStarts{{{-593920, 1146880, 122880},
                                                               {-512000, 1146880, 122880},
                                                               {-450560, 1146880, 122880},
                                                               {-368640, 1146880, 122880}}};
inline constexpr std::array<sFixedVector, kLanes> kLaneTargets{{{-593920, 983040, 20480},
                                                                {-512000, 983040, 20480},
                                                                {-450560, 983040, 20480},
                                                                {-368640, 983040, 20480}}};
inline constexpr int32_t kRetreatPoints = 7;
inline constexpr std::array<sFixedVector, kRetreatPoints> kRetreatRoute{{{-696320, 1034240, 20480},
                                                                         {-860160, 1034240, 20480},
                                                                         {-1310720, 1034240, 20480},
                                                                         {-2007040, 3092480, 81920},
                                                                         {-2334720, 3686400, 61440},
                                                                         {-2334720, 4177920, 61440},
                                                                         {-1515233, 4655104, 73728}}};
inline constexpr sFixedVector kHoldingPoint{-573440, 1044480, 122880};
inline constexpr uint16_t kFallingBehindObjective = 1335;

// The lane of a normal run: drawn from 0 to 3 again while it is the lane
// before; draw gives the next value of RandomInt (0, 4).
template <class Draw>
int32_t PickLane(int32_t previousLane, Draw&& draw) {
    int32_t lane = draw();
    while (lane == previousLane) lane = draw();
    return lane;
}

// The respray watch: the player's car resprayed fires the parent.
class cPayAndSprayFail : public cScriptProcess<cPayAndSprayFail, 10> {
public:
    cPayAndSprayFail() = default;
    cPayAndSprayFail(const cPayAndSprayFail&) = delete;
    cPayAndSprayFail& operator=(const cPayAndSprayFail&) = delete;

    void Setup(const sCallbackHandle& parent);

    // --- states ---
    void SetupMissionFailed();
    void DisplaySniperHelp();

    cHeldCallbackHandle parentCallback{*this};
};

class cHeliGoon : public cScriptProcess<cHeliGoon, 10> {
public:
    static constexpr int32_t kPilotModel = 8;
    static constexpr int32_t kGunnerWeapon = 13;
    static constexpr int32_t kHoverFrames = 90;
    static constexpr int32_t kDirectFireFrames = 135;
    static constexpr int32_t kNormalFireFrames = 90;
    static constexpr int32_t kOffScreenFrames = 30;
    static constexpr int32_t kResetFrames = 150;
    static constexpr int32_t kLostFrames = 300;
    static constexpr int32_t kRangeUnits = 550;

    cHeliGoon();
    cHeliGoon(const cHeliGoon&) = delete;
    cHeliGoon& operator=(const cHeliGoon&) = delete;

    bool CreatePilot();
    void CreateHelicopter();
    void CreateCrew();
    void Start();
    void FlyToHoldingPoint();
    void ShowBlip();
    void StartRetreat(const sCallbackHandle& lost, const sCallbackHandle& arrived);
    void DeleteCrew();
    void OnEnterState() override;

    // --- states ---
    void StartAttackRun();
    void EnteredArea();
    void PrepareAttack();
    void ShootTimerFinished();
    void AttackPlayer();
    void AttackPlayerTimerFinished();
    void StartFlyAway();
    void StartOffScreenTimer();
    void OffScreenTimerFinished();
    void OffScreen();
    void ResetTimerFinished();
    void Retreat();
    void HeliHitCheckPoint();
    void HeliAtWarehouse();
    void DistanceWarning();
    void LostTarget();
    void Cleared();

    cSuperAIPed pilot;
    sFixedVector pilotSpawn{};
    int32_t pilotHeading = 0;
    uint8_t pilotShowBlip = 0;
    uint8_t pilotFreeze = 1;
    Vehicle helicopter;
    ModelRequest heliModel;
    std::array<Ped, 2> gunners;
    std::array<Ped, 2> aimDummies;
    sFixedVector heliSpawn = kLaneStarts[0];
    int32_t heliHeading = kLaneHeading;
    int32_t heliHealth = 255;
    int32_t heliParam2466 = 20;
    Marker blip;
    int32_t lane = 0;
    int32_t previousLane = 0;
    Vehicle oneOffTarget;
    int32_t oneOffLane = 0;
    uint8_t oneOffRun = 0;
    int32_t attackMode = 0;
    cRoute route;
    uint8_t routeActive = 0;
    uint8_t speedUpDone = 0;
    cPursuitMonitor pursuit;
    uint8_t pursuitActive = 0;
    cPayAndSprayFail resprayWatch;
    cHeldCallbackHandle lostCallback{*this};
    cHeldCallbackHandle arrivedCallback{*this};
    uint8_t lost = 0;

    // The lane the current run flies: the direct run's, else the one drawn.
    int32_t RunLane() const { return oneOffRun != 0 ? oneOffLane : lane; }

private:
    void StopCrew() const;
};

}  // namespace kena09
