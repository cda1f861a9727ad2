#pragma once
// HES_B04, the car bomb: after the intro the player takes a car (the
// default car is driven up for him) to the bomb shop, drives the bomb car
// to where the enemy waits, follows him on his long route to the hideout
// without losing him, parks the bomb car on the spot by the hideout,
// leaves the blast zone and sets the bomb off within 60 seconds of the
// enemy's arrival. Every end gives the bomb shop's charge back.

#include <cstdint>

#include "missions/hes/hesb04cars.h"
#include "missions/hes/hesb04scenes.h"
#include "script/library/PursuitMonitor.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesb04 {

inline constexpr uint32_t kMissionId = 988;
inline constexpr int32_t kDescriptor = 64;

inline constexpr sFixedVector kBombShopRoute = At(-2167.25, 1055.24, 0);
inline constexpr sFixedVector kBombShopCentre = At(-2168.43, 1038.94, 0);
inline constexpr sFixedVector kBombShopHalf{23879, 27586, 0};
inline constexpr sFixedVector kEnemyWaits = At(-2035.24, 1084.07, 0);
inline constexpr sFixedVector kWreckOutOfSight = At(-2010.53, 1771.73, -7.00);
inline constexpr int32_t kBlastUnits = 30;
inline constexpr int32_t kParkingUnits = 5;
inline constexpr int32_t kTimerFrames = 1800;
inline constexpr int32_t kWarningFrames = 1500;
inline constexpr int32_t kFailSceneUnits = 100;

// Shows the timer's late warning; its frame timer outlives the main
// process's state changes.
class cIADWarnTimeMonitor : public cScriptProcess<cIADWarnTimeMonitor, 10u> {
public:
    void Callback_TimerOut();
};

class cHES_B04 : public cScriptProcess<cHES_B04, 12u> {
public:
    cHES_B04() = default;
    cHES_B04(const cHES_B04&) = delete;
    cHES_B04& operator=(const cHES_B04&) = delete;

    void StartMission();
    void OnEnterState() override;

    // --- states ---
    void Callback_LoadedCars();
    void State_CreateCars();
    void Callback_FadedIn();
    void State_GetCar();
    void Callback_WantedChanged();
    void Callback_PlayerEnterVehicle();
    void Callback_PlayerExitVehicle();
    void State_GotoBombShop();
    void Callback_GiveBombShopHelp();
    void Cleanup_GotoBombShop();
    void Callback_GotoBombShop_Done();
    void State_EnterBombShop();
    void Cleanup_EnterBombShop();
    void Callback_BombFitted();
    void SetStateToGotoEnemy();
    void State_GotoEnemy();
    void Cleanup_GotoEnemy();
    void Callback_GotoEnemy_Done();
    void State_EnemyCarCutscene();
    void Callback_EnemyCarCutscene_Done();
    void State_FollowEnemy();
    void Cleanup_FollowEnemy();
    void Callback_EnemyOutOfRange();
    void Callback_EnemyDamaged();
    void Callback_BombCarDamaged();
    void State_GetBackInBombCar();
    void Cleanup_GetBackInBombCar();
    void State_LoseCops();
    void Callback_LoseCops_WantedChanged();
    void Callback_FollowEnemy_Done();
    void State_ParkBombCar();
    void Cleanup_ParkBombCar();
    void Callback_ParkBombCar_Done();
    void State_ExitBombCar();
    void Callback_ExitBombCar_Done();
    void Callback_ExitBombCarOutOfPosition();
    void State_LeaveDangerZone();
    void Callback_LeaveDangerZone_EnterVehicle();
    void Callback_LeaveDangerZone_Done();
    void State_DetonateBomb();
    void Callback_DetonateBomb_LeaveArea();
    void Callback_BombExplodes();
    void State_BombExplodes();
    void State_HideoutExplodes();
    void Callback_ExplosionOver();
    void State_ExplosionOver();
    void Callback_FailCutscene();
    void State_FailCutscene();
    void Callback_IAD_Fail();
    void Fail_EnemyLost();
    void Fail_EnemyDead();
    void Fail_PlayerDead();
    void SetStateToPassed();
    void SetStateToBombCarDead();
    void State_Passed();
    void State_Failed();
    void State_Failed_BombCarDead();
    void State_Failed_EnemyLost();
    void State_Failed_EnemyDead();
    void State_Fail_IAD_Arrived();
    void State_Failed_BombCarDestroyed();

    cIntro intro;
    Marker enemyMarker;
    Marker parkingMarker;
    Marker bombCarMarker;
    Area parkingCircle;
    Area bombShopArea;
    Area blastCircle;
    uint8_t enemyHitWarned = 0;
    uint8_t bombCarHitWarned = 0;
    uint8_t chaseReached = 0;
    uint8_t timerRunning = 0;
    uint8_t shopHelpGiven = 0;
    uint8_t enemyObjectiveGiven = 0;
    uint8_t firstShopVisit = 1;
    uint8_t detonatedFromSafety = 0;
    Vehicle bombCar;
    Vehicle currentCar;
    cAIEnemy enemy;
    cIADWarnTimeMonitor warningMonitor;
    cPursuitMonitor pursuitMonitor;
    ModelRequest requestA;
    ModelRequest requestB;
    ModelRequest requestC;
    ModelRequest requestD;
    ModelRequest requestE;
    HudCounter timer;
    int32_t timerValue = 0;
    Area startArea;
    int32_t phase = 0;
    cNewMidtro midtro;
    cHesB04RoadBlocks roadBlocks;
    cFailCutscene failScene;
    cOutroCutscene outro;
    cDefaultCar defaultCar;

private:
    bool InBombCar() const;
    void ArmChase();
    void EndWith(bool passed, uint32_t kind, uint32_t textId);
};

void RegisterHesB04Module();

}  // namespace hesb04
