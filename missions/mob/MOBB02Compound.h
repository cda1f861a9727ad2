#pragma once
// MOB_B02's compound: the guards at their posts with the parked cars and
// cover points they fight from, the alarm they raise and the reinforcements
// that follow it; the two blockade cars that come to the gate once the bomb
// tanker has gone up; the tanker with its white flash; and the two grenade
// monitors, one raising the alarm on a blast inside the compound, one
// keeping grenades at hand while the tanker stands. The main process owns
// them all and reaches them through the members below.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

struct sExplosionReport;

namespace mobb02 {

// --- the peds ------------------------------------------------------------------------

// What a guard and a blockade car's gunman share: the ped and the marker
// that follows it.
class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10u> {
public:
    cSimplePedBase() = default;
    ~cSimplePedBase() override;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    Ped ped;
    Marker blip;
    uint8_t inCover = 0;

    // Whether the ped was made.
    bool CreatePed(int32_t model, const sFixedVector& position, int32_t heading);
    bool CreateInVehicle(int32_t model, const Vehicle& vehicle, int32_t seat);
    // The ped handed back to the world as an ordinary ped.
    void Release();
};

class cCompoundPed : public cScriptProcessDerived<cCompoundPed, cSimplePedBase> {
public:
    cCompoundPed() = default;
    cCompoundPed(const cCompoundPed&) = delete;
    cCompoundPed& operator=(const cCompoundPed&) = delete;

    cHeldCallbackHandle died{*this};
    cHeldCallbackHandle alert{*this};
    uint8_t free = 1;
    uint8_t alerted = 0;
    uint8_t blipSwitched = 0;

    // Whether the guard was made.
    bool SetupGuard(const sFixedVector& position, int32_t heading, int32_t weapon);
    bool SetupReinforcement(const sFixedVector& position, int32_t heading, int32_t weapon);
    void TakeCover(cCoverManager& cover, int32_t accuracy);
    void Attack();
    void Remove();

    void OnEnterState() override;
    void State_Null();
    void Event_Damaged();
    void Event_Dead();
    void MarkFree();

private:
    bool Setup(const sFixedVector& position, int32_t heading, int32_t weapon, int32_t blipDisplay);
};

class cCompoundPedHandler : public cScriptProcess<cCompoundPedHandler, 10u> {
public:
    static constexpr int32_t kGuardCount = 6;
    static constexpr int32_t kParkedCarCount = 4;

    cCompoundPedHandler() = default;
    cCompoundPedHandler(const cCompoundPedHandler&) = delete;
    cCompoundPedHandler& operator=(const cCompoundPedHandler&) = delete;

    std::array<cCompoundPed, kGuardCount> guards;
    int32_t spawnedCount = 0;
    int32_t liveCount = 0;
    cHeldCallbackHandle alarm{*this};
    uint8_t alarmed = 0;
    int32_t nextSpawnTime = 0;
    std::array<Vehicle, kParkedCarCount> parkedCars;
    cCoverManager cover;
    const ModelRequest* carModel = nullptr;
    Area guardArea;
    uint8_t guardAreaFlag = 1;

    void Setup(const ModelRequest& parkedCarModel);
    void SpawnInitialPeds();
    void AlertAll();
    void StartSpawner();
    void ReleaseFromArea();
    void Stop();
    // The live guards with the live gunmen of both blockade cars.
    int32_t LiveTotal() const;

    void Event_AlertTriggered();
    void Event_PedDied();
    void UpdateSpawner();
    void TrySpawn();
    bool SpawnPed(const sFixedVector& position, int32_t heading, int32_t weapon);

private:
    void Enlist(cCompoundPed& guard);
    // Set while the spawner's frame loop runs: a second start moves its
    // next try instead of running a second loop.
    uint8_t mSpawnerRunning = 0;
};

// --- the blockade cars ------------------------------------------------------------------

class cSimplePed : public cScriptProcessDerived<cSimplePed, cSimplePedBase> {
public:
    cSimplePed() = default;
    cSimplePed(const cSimplePed&) = delete;
    cSimplePed& operator=(const cSimplePed&) = delete;

    void OnEnterState() override;
    void Event_Dead();
};

class cSimpleTeam : public cScriptProcess<cSimpleTeam, 10u> {
public:
    cSimpleTeam() = default;
    cSimpleTeam(const cSimpleTeam&) = delete;
    cSimpleTeam& operator=(const cSimpleTeam&) = delete;

    cSimplePed driver;
    cSimplePed passenger;

    bool IsDriverAlive() const;
    bool IsPassengerAlive() const;
};

class cBlockadeCar : public cScriptProcessDerived<cBlockadeCar, cSimpleTeam> {
public:
    cBlockadeCar() = default;
    cBlockadeCar(const cBlockadeCar&) = delete;
    cBlockadeCar& operator=(const cBlockadeCar&) = delete;

    Vehicle car;
    const ModelRequest* model = nullptr;
    sFixedVector start{};
    int32_t heading = 0;
    sFixedVector destination{};

    // Whether the car was made.
    bool Create();
    void State_AutoCreate();
    void Set_AutoCreate();
    void State_DriveToDest();
    void Event_DriveToDestComplete();
    void State_ExitCar();
    void Event_ExitCarComplete();
    void State_PedsAttackPlayer();
    // Its callbacks cleared, its gunmen let go to the world and the car
    // dropped (it stays).
    void Release();

private:
    void ArmGunman(cSimplePed& gunman, int32_t skill, int32_t burstFrom, int32_t accuracyFrom);
    int32_t LiveTotal() const;
};

// --- the bomb tanker and the grenade monitors ---------------------------------------------

class cWhiteOut : public cScriptProcess<cWhiteOut, 10u> {
public:
    cWhiteOut() = default;
    cWhiteOut(const cWhiteOut&) = delete;
    cWhiteOut& operator=(const cWhiteOut&) = delete;

    void OnEnterState() override;
    void FadeWhite();
    void FadeWhiteDone();
    void FadeBackIn();
    void EmergencyFadeIn();
    void Done();
};

class cBombTanker : public cScriptProcess<cBombTanker, 10u> {
public:
    cBombTanker() = default;
    cBombTanker(const cBombTanker&) = delete;
    cBombTanker& operator=(const cBombTanker&) = delete;

    Vehicle tanker;
    cHeldCallbackHandle died{*this};
    cWhiteOut whiteOut;

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading);
    void OnEnterState() override;
    void State_Null();
    void Event_OnFire();
    void State_OnFire();
    void Event_ForceDead();
    void Event_Dead();
};

class cGrenadeAreaMonitor : public cScriptProcess<cGrenadeAreaMonitor, 10u> {
public:
    cGrenadeAreaMonitor() = default;
    cGrenadeAreaMonitor(const cGrenadeAreaMonitor&) = delete;
    cGrenadeAreaMonitor& operator=(const cGrenadeAreaMonitor&) = delete;

    Area area;
    uint8_t armed = 0;
    uint8_t fired = 0;
    cHeldCallbackHandle alarm{*this};

    void State_Null();
    void OnExplosion(const sExplosionReport& explosion) override;
};

class cGrenadePickupMonitor : public cScriptProcess<cGrenadePickupMonitor, 10u> {
public:
    cGrenadePickupMonitor() = default;
    cGrenadePickupMonitor(const cGrenadePickupMonitor&) = delete;
    cGrenadePickupMonitor& operator=(const cGrenadePickupMonitor&) = delete;

    Pickup pickup;
    Vehicle target;

    void OnEnterState() override;
    void State_GeneratePickup();
    void Event_WaitForPickup();
    void State_WaitForPickup();
    void Update_WaitForPickup();
    void Cleanup();
};

}  // namespace mobb02
