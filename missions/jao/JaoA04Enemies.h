#pragma once
// JAO_A04's enemies: the spawn points that keep putting gunmen into the
// street battle, with the count that caps how many are alive at once; the
// two-man road block; the rocket man; the car that races in, drops a gunman
// and is left nearly wrecked; and the car that brings two gunmen. The
// mission areas and the flow start and stop them.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCoverManager;

namespace jaoa04 {

// What a gunman holds: 0, 1 or 2 (any other leaves him unarmed).
enum class eArmedAs : uint8_t { kSpawned, kGoon };

// Gives the weapon of the kind and the aiming values for the player's
// current vehicle state.
void ArmGunman(const Ped& ped, int32_t kind, eArmedAs as);

// The live count of the peds of the spawners that point at this manager.
class cSpawnManager : public cScriptProcess<cSpawnManager, 10u> {
public:
    int32_t liveCount = 0;
};

class cAISpawner : public cScriptProcess<cAISpawner, 10u> {
public:
    sFixedVector spawnPosition{};
    // Frames; 0 spawns once, at once.
    int32_t respawnDelay = 0;
    Ped ped;
    Marker marker;
    int32_t weaponKind = 0;
    // All zero: none.
    sFixedVector runTo{};
    cSpawnManager* spawnManager = nullptr;
    cCoverManager* coverManager = nullptr;

    void State_Spawn();
    void SpawnAttempt();
    void State_Attack();
    void Callback_Dead();
    void Callback_InCar();
    void Callback_OutCar();
    void Cleanup();
    void WaitForDeadCleanup();
    void WaitForCleanup();
    // The player has left the spawner's area: a ped in sight fights on.
    void Retire();

    // The mission areas' start: at once for a one-shot spawner, else after
    // the delay.
    void Start();
    // A later visit of the area: only a respawning spawner comes back.
    void Wake();

private:
    bool Spawn();
};

class cAIGoon : public cScriptProcess<cAIGoon, 10u> {
public:
    Ped gunman;
    int32_t weaponKind = 0;
    Marker marker;
    cCoverManager* coverManager = nullptr;

    void OnEnterState() override;
    void State_Active();
    void Callback_InCar();
    void Callback_OutCar();
    void Callback_WhenDead();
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

    void SetupA();
    void SetupB();
    void SetupC();
    // Readies the block after the escape; the variant is chosen with the
    // blocks themselves.
    void Arm(const ModelRequest& request);

private:
    void Setup(int32_t variant);
};

class cAIRocket : public cScriptProcess<cAIRocket, 10u> {
public:
    Ped rocketMan;
    Marker marker;
    Pickup pickup;

    void OnEnterState() override;
    void State_Active();
    void Callback_Wait();
    void Callback_Fire();
    void Callback_Attack();
    void Callback_WhenDead();
    void Stop(bool dead);
};

class cAIKamikaze : public cScriptProcess<cAIKamikaze, 10u> {
public:
    Vehicle car;
    Ped driver;
    Ped passenger;
    // On the car, later on the passenger.
    Marker marker;

    void State_Active();
    void Callback_Bail();
    void Callback_Swerve();
    void Callback_Boom();
    void State_Bailed();
    void Callback_Dead();
    void Stop(bool dead);
};

class cAIAmbush : public cScriptProcess<cAIAmbush, 10u> {
public:
    Vehicle car;
    ModelRequest model;
    Ped driver;
    Ped passenger;
    Marker driverMarker;
    Marker passengerMarker;

    void SetupAmbush();
    void State_Active();
    void Callback_Arrival();
    void Callback_Exit();
    void State_Attack();
    void Callback_DeadOne();
    void Callback_DeadTwo();
};

}  // namespace jaoa04
