/*
 * Declares four script processes as handles plus steps, with no pointer from one process to
 * another: cars, fires and peds are held through handle types, and results go out through callback
 * handles or plain fields. Copying is deleted in each of the four, so a process and the handles
 * bound to it stay one object.
 */
#pragma once
// JAO_A03's helpers of the fire stage and the drive to the garage: the
// enemy cars sent after Bao's car one at a time, the nine fires on the
// three burning cars, the fire's time bar, and the fireman's scene at the
// fire truck. Each reports to the main process only through the handles it
// stores.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa03 {

inline constexpr sFixedVector kBaoSite{-1416847, -1118085, 0};
// JaoA03Scenes.cpp has its own kGarageDoor with the same coordinates; moving the door means
// changing both.
inline constexpr sFixedVector kGarageDoor{349102, 596131, 0};
inline constexpr sFixedVector kBuildingDoor{-1102929, -2067210, 0};
// Sizes both arrays of cMissionFireManager, so valid indexes run from 0 to 8 in fires and in
// markers.
inline constexpr int32_t kFires = 9;
// The time bar: 100 steps of 28 frames, the warning below 25.
inline constexpr int32_t kBarSteps = 100;
// The whole bar covers 100 * 28 = 2800 frames, and the part below the warning 25 * 28 = 700 of
// them. Changing the step length moves both times.
inline constexpr int32_t kBarStepFrames = 28;
inline constexpr int32_t kBarWarnBelow = 25;

// There is one handle each for car, driver, gunman and marker, so the process can track a single
// car with its crew; storing the next one replaces these handles.
class cEnemyCarManager : public cScriptProcess<cEnemyCarManager, 10u> {
public:
    cEnemyCarManager() = default;
    cEnemyCarManager(const cEnemyCarManager&) = delete;
    cEnemyCarManager& operator=(const cEnemyCarManager&) = delete;

    Vehicle car;
    ModelRequest model;
    Ped driver;
    Ped gunman;
    Marker marker;
    uint8_t active = 0;
    uint8_t warned = 0;

    void Start(const ModelRequest& request);
    void SetStateToSpawnCar();
    void SpawnCar();
    void CreateEnemyCar();
    void AttackPlayer();
    void WarnPlayer();
    void SetStateToCallOffAttack();
    void CallOffAttack();
    void Cleanup();

private:
    // IsValid is asked first, so IsAlive is not called on an invalid handle.
    bool IsCarUp() const { return car.IsValid() && car.IsAlive(); }
    void Arm(const Ped& ped) const;
    void SubscribeRelease();
};

class cMissionFireManager : public cScriptProcess<cMissionFireManager, 10u> {
public:
    cMissionFireManager() = default;
    cMissionFireManager(const cMissionFireManager&) = delete;
    cMissionFireManager& operator=(const cMissionFireManager&) = delete;

    int32_t putOut = 0;
    int32_t gone = 0;
    std::array<Fire, kFires> fires{};
    std::array<Marker, kFires> markers{};
    // Built with *this, so the callback belongs to this process object.
    cHeldCallbackHandle done{*this};

    void AddFire(const Vehicle& car, int32_t slot, const sFixedVector& offset);
    void MarkFires();
    void CheckFireHealth();
    void Cleanup();
};

class cHealthBar : public cScriptProcess<cHealthBar, 10u> {
public:
    cHealthBar() = default;
    cHealthBar(const cHealthBar&) = delete;
    cHealthBar& operator=(const cHealthBar&) = delete;

    HudBar bar;
    int32_t value = 0;
    uint8_t warned = 0;
    // Bound to this process in the same way as the fire manager's done.
    cHeldCallbackHandle zero{*this};

    void Start();
    void UpdateHealthBar();
    void BarZero();
    void Stop();

private:
    void DropBar();
};

class cFireTruckScene : public cScriptProcess<cFireTruckScene, 10u> {
public:
    cFireTruckScene() = default;
    cFireTruckScene(const cFireTruckScene&) = delete;
    cFireTruckScene& operator=(const cFireTruckScene&) = delete;

    // A plain byte, unlike the handle of the same name in cMissionFireManager: nothing can be
    // called through it, so whoever waits for the scene has to read it.
    uint8_t done = 0;
    Ped fireman;
    Vehicle truck;
    Fire spotFire;
    std::array<Entity, 3> smokes{};

    // The truck comes from the caller, so it has to be given before a step that relies on
    // IsTruckUp.
    void SetTruck(const Vehicle& given);
    void SetStateToStartIncidentalEvent();
    void StartIncidentalEvent();
    void SetStateToFiremanExitVehicle();
    void FiremanExitVehicle();
    void SetStateToFiremanEnterBuilding();
    void FiremanEnterBuilding();
    void FiremanEnteredBuilding();
    void Cleanup();

private:
    bool IsTruckUp() const { return truck.IsValid() && truck.IsAlive(); }
    void ReleaseTruck();
};

}  // namespace jaoa03
