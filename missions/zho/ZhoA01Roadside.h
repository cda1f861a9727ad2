#pragma once
// ZHO_A01's roadside events along the cargo truck's road: bystanders, the
// gunmen who open fire from the roadside, a burning crash with a fire
// engine, an ambulance and a man on fire, a second crash with its drivers
// arguing, a police chase in three stages and the scripted traffic in six
// waves. Each waits for the player with a proximity trigger and makes its
// entities only then; none reports to the main process, which starts them
// at the beginning of the ride and cleans them up at its end.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa01 {

struct sRoadsidePlace {
    sFixedVector position;
    int32_t heading = 0;
};

inline constexpr int32_t kBystanders = 9;
inline constexpr int32_t kGunmen = 4;
extern const std::array<sRoadsidePlace, kBystanders> kBystanderPlaces;
extern const std::array<sRoadsidePlace, kGunmen> kGunmanPlaces;

// A bystander, made when the player comes near and let go once far away.
class cAIPed : public cScriptProcess<cAIPed, 10> {
public:
    static constexpr int32_t kNearDistance = 184320;
    static constexpr int32_t kFarDistance = 163840;
    static constexpr int32_t kPedType = 1;

    cAIPed() = default;
    cAIPed(const cAIPed&) = delete;
    cAIPed& operator=(const cAIPed&) = delete;

    Ped ped;
    sFixedVector position{};
    int32_t heading = 0;

    void Place(const sRoadsidePlace& place);

    // --- states and callbacks ---
    void State_Monitor();
    void Callback_NearPlayer();
    void State_Create();
    void Callback_FarAway();
};

// A gunman at the roadside: placed when the player comes near, firing once
// the player is close to his spot.
class cAIEnemy : public cScriptProcess<cAIEnemy, 10> {
public:
    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kPlaced = 1;
    static constexpr int32_t kAttacking = 2;
    static constexpr int32_t kPlaceDistance = 204800;
    static constexpr int32_t kFireDistance = 61440;
    static constexpr int32_t kPedType = 15;
    static constexpr int32_t kWeapon = 5;
    static constexpr int32_t kAmmo = 68;

    cAIEnemy() = default;
    cAIEnemy(const cAIEnemy&) = delete;
    cAIEnemy& operator=(const cAIEnemy&) = delete;

    Ped ped;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t state = kWaiting;

    void Place(const sRoadsidePlace& place);
    // With the flag the gunman is deleted; else he turns on the player and
    // is let go.
    void Cleanup(bool remove);

    // --- states ---
    void State_Monitor();
    void State_Active();
    void State_Attack();
};

// The man on fire who runs from the burning car.
class cFlamePed : public cScriptProcess<cFlamePed, 10> {
public:
    static constexpr int32_t kWaypoints = 4;
    static constexpr int32_t kArrival = 8192;
    static const std::array<sFixedVector, kWaypoints> kRoute;

    cFlamePed() = default;
    cFlamePed(const cFlamePed&) = delete;
    cFlamePed& operator=(const cFlamePed&) = delete;

    Ped ped;
    int32_t waypointIndex = 0;

    void State_Update();
    void Callback_AtWaypoint();
};

// The burning crash: two wrecks, a burning car that blows up, a fire engine
// hosing it, an ambulance that drives off and a dead body.
class cAccidentOne : public cScriptProcess<cAccidentOne, 10> {
public:
    static constexpr sFixedVector kTriggerPoint{737280, -1024000, 0};
    static constexpr int32_t kTriggerDistance = 102400;
    static constexpr sFixedVector kBurningCarPoint{807239, -1250017, 0};
    static constexpr sFixedVector kAmbulanceFirstStop{809205, -1337917, 0};
    static constexpr sFixedVector kAmbulanceSecondStop{789135, -1295400, 0};
    static constexpr int32_t kAmbulanceArrival = 12288;
    static constexpr int32_t kAmbulanceMph = 80;
    static constexpr int32_t kStepFrames = 90;

    cAccidentOne() = default;
    cAccidentOne(const cAccidentOne&) = delete;
    cAccidentOne& operator=(const cAccidentOne&) = delete;

    Vehicle ambulance;
    Ped ambulanceDriver;
    ModelRequest ambulanceModel;
    Vehicle wreck1;
    ModelRequest wreck1Model;
    uint8_t drivenOff = 0;
    Vehicle burningCar;
    ModelRequest burningCarModel;
    cFlamePed flamePed;
    Vehicle wreck2;
    ModelRequest wreck2Model;
    Ped deadPed;
    Vehicle fireEngine;
    Ped fireEngineDriver;
    ModelRequest fireEngineModel;
    std::array<Fire, 3> fires;

    void Setup();

    // --- states and callbacks ---
    void State_Monitor();
    void State_Active();
    void State_FlameDude();
    void State_Ambulance();
    void FireCarDead();
    void Callback_Update();
    void Cleanup();

private:
    void SendAmbulanceTo(const sFixedVector& point);
};

// The second crash: two cars and their drivers arguing beside them.
class cAccidentTwo : public cScriptProcess<cAccidentTwo, 10> {
public:
    static constexpr sFixedVector kTriggerPoint{1503846, -3182100, 0};
    static constexpr int32_t kTriggerDistance = 102400;
    static constexpr sFixedVector kDriver1Point{1491927, -3181363, 0};
    static constexpr int32_t kLeaveDistance = 204800;
    static constexpr int32_t kAnimateFrames = 60;

    cAccidentTwo() = default;
    cAccidentTwo(const cAccidentTwo&) = delete;
    cAccidentTwo& operator=(const cAccidentTwo&) = delete;

    Ped driver1;
    Ped driver2;
    Vehicle car1;
    Vehicle car2;
    std::array<ModelRequest, 2> models;

    void Setup();

    // --- states and callbacks ---
    void State_Monitor();
    void State_Active();
    void Animate();
    void Cleanup();
};

// The police chase, in three stages along the road.
class cCopChase : public cScriptProcess<cCopChase, 10> {
public:
    static constexpr int32_t kStages = 3;
    static constexpr int32_t kTriggerDistance = 102400;
    static constexpr int32_t kLeaveDistance = 204800;
    static constexpr sFixedVector kFleePoint{2121973, -2612633, 0};
    static constexpr int32_t kFleeArrival = 12288;
    static constexpr int32_t kChaseFrames = 60;

    cCopChase() = default;
    cCopChase(const cCopChase&) = delete;
    cCopChase& operator=(const cCopChase&) = delete;

    Ped crewman1;
    Ped crewman2;
    Vehicle car1;
    Vehicle car2;
    std::array<ModelRequest, 2> models;
    int32_t stage = 0;

    void Setup();
    // Lets go of the crewmen (fleeing the player in the last stage) and the
    // cars; with the flag the models too.
    void Cleanup(bool releaseModels);

    // --- states and callbacks ---
    void State_Monitor();
    void State_Active();
    void StageUpdate();
    void Callback_Chase();
    void Callback_Flee();
    void DeathUpdate();
    void Callback_OutOfRange();
};

// One scripted traffic vehicle.
class cAIVehicle : public cScriptProcess<cAIVehicle, 10> {
public:
    static constexpr int32_t kFarDistance = 327680;

    cAIVehicle() = default;
    cAIVehicle(const cAIVehicle&) = delete;
    cAIVehicle& operator=(const cAIVehicle&) = delete;

    Vehicle vehicle;
    ModelRequest model;
    int32_t modelId = 0;
    Ped driver;
    sFixedVector position{};
    int32_t heading = 0;
    sFixedVector destination{};
    int32_t speed = 0;
    uint8_t hasDriver = 0;

    // --- states and callbacks ---
    void State_Active();
    void Callback_Activated();
    void Cleanup();
};

// The traffic's fourteen vehicles, released in six waves.
class cTrafficManager : public cScriptProcess<cTrafficManager, 10> {
public:
    static constexpr int32_t kWaves = 6;

    cTrafficManager() = default;
    cTrafficManager(const cTrafficManager&) = delete;
    cTrafficManager& operator=(const cTrafficManager&) = delete;

    std::array<cAIVehicle, 5> groupA;
    std::array<cAIVehicle, 7> groupB;
    cAIVehicle vehicleC;
    cAIVehicle vehicleD;
    int32_t wave = 0;

    void Setup();
    void Cleanup();

    // --- states and callbacks ---
    void State_Monitor();
    void ActivateTraffic();
};

}  // namespace zhoa01
