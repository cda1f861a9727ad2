#pragma once
// Hostile cars that stay near the player for as long as a mission wants
// them. A car unit is one script process owning a car and two officers: it
// makes the car, keeps it chasing, sends the officers out on foot when the
// chase stalls, makes a new car when the old one is wrecked, left behind or
// taken by the player, and gives everything it lets go back to the
// population (script byte 2) instead of deleting it.
//
// cPretendCopCar has the population spawner make a police-style car near
// the player and leaves the chasing to the car's own police behaviour;
// cPursuitCar makes its car behind a target and drives it at the target.
// cPretendCopForce and cPursuitForce start up to four units with one set
// of settings and stand them all down when the player nears a safe point.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

// One officer of a car unit, with his blip and the weapon settings he is
// given whenever he is taken on.
class cPretendCop : public cScriptProcess<cPretendCop, 10u> {
public:
    cPretendCop();
    ~cPretendCop() override = default;
    cPretendCop(const cPretendCop&) = delete;
    cPretendCop& operator=(const cPretendCop&) = delete;

    Ped ped;
    Marker blip;
    // 1 while within 65 units of the player, 0 once beyond 80.
    uint8_t inRange = 0;
    int32_t blipScale = 4096;
    uint8_t driveBy = 1;
    // 1: the blip shows (display mode 2); 0: it stays hidden (mode 3).
    uint8_t showBlip = 1;
    int32_t weapon = 8;
    int32_t accuracy = 0;
    int32_t burstLength = 1;

    // Death and the two range triggers, while the officer lives.
    void OnEnterState() override;

    // --- taking an officer on; each answers whether it has one ---
    // A live ped already in the car (its driver).
    bool AdoptDriver(const Ped& driver);
    // A new ped fixed on the outside of a live car.
    bool CreateRidingOutside(int32_t pedType, const Vehicle& car);
    // A new ped in the seat (creation::kFirstFreeSeat: any free one).
    bool CreateInSeat(int32_t pedType, const Vehicle& car, int32_t seat);
    // Hands the officer back to the population.
    void Release();

    // Null, dead, or out of the player's range.
    bool IsGone() const;
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    // Stored, and applied at once to a live officer.
    void SetWeapon(int32_t type);
    void SetAccuracy(int32_t value);
    void SetBurstLength(int32_t value);

    // --- states and events ---
    void Event_Dead();
    void Event_IsInRange();
    void Event_IsOutOfRange();
    void Event_ActuallyExitCar();
    void Event_AttackOnFoot();
    void State_AttackOnFoot();

private:
    void Take(const Ped& officer);
    void ApplySetUp(bool withDriveBy) const;
    void MakeBlip(int32_t displayMode);
    void SetBlipMode(int32_t displayMode);
    int32_t ShownMode() const;
    void DetachAndDive() const;
};

// What both kinds of car unit hold: the car, its officers and roof prop,
// and the settings of the next car.
class cPForceCarBase : public cScriptProcess<cPForceCarBase, 10u> {
public:
    ~cPForceCarBase() override = default;
    cPForceCarBase(const cPForceCarBase&) = delete;
    cPForceCarBase& operator=(const cPForceCarBase&) = delete;

    cPretendCop driverCop;
    cPretendCop secondCop;
    Vehicle vehicle;
    // 1: the second officer rides on the outside and no roof prop is fitted.
    uint8_t rideOutside = 0;
    DynamicProp roofProp;
    ModelRequest model;
    int32_t pedType = 0;
    uint8_t wantRoofProp = 0;
    int32_t respawnDelay = 180;
    // A car is made only while one of the two is set.
    std::array<uint8_t, 2> createEnabled{1, 1};
    uint32_t stuckSince = 0;
    int32_t colour = 3;
    int32_t policeLevel = 0;

    // Gives up the officers, the roof prop and the car.
    void Dismiss();
    // Both officers null, dead or out of range.
    bool BothCopsGone() const { return driverCop.IsGone() && secondCop.IsGone(); }
    bool IsCarAlive() const { return vehicle.IsValid() && vehicle.IsAlive(); }
    bool IsPlayerInCar() const;
    bool CanCreate() const { return createEnabled[0] != 0 || createEnabled[1] != 0; }

    // Both officers' values, stored and applied to live ones.
    void SetAccuracy(int32_t value);
    void SetBurstLength(int32_t value);
    void SetWeapon(int32_t type);

protected:
    cPForceCarBase() = default;

    // The settings every start shares; the model's resource is held from
    // here on.
    void StoreSettings(int32_t modelIndex, int32_t officerType, uint8_t roofProp, int32_t delay, uint8_t outside);
    // The second officer by rideOutside, set against ped type 13; then the
    // roof prop, the handling and the car's update.
    void FinishCar();
    void AddRoofProp();
    void DropPoliceLevel() const;
    // Both officers out of the car one frame from now.
    void SendCopsOut();
};

class cPretendCopCar : public cScriptProcessDerived<cPretendCopCar, cPForceCarBase> {
public:
    cPretendCopCar();
    ~cPretendCopCar() override = default;

    // Told when a ped takes the car while it carries its police level.
    cHeldCallbackHandle ownerHandle{*this};

    void StartAutoCreate(int32_t modelIndex, int32_t officerType, int32_t level, uint8_t roofProp, int32_t delay,
                         uint8_t outside);
    void StartAutoCreateDelayed(int32_t delay, int32_t modelIndex, int32_t officerType, int32_t level,
                                uint8_t roofProp, int32_t respawn, uint8_t outside);
    bool CreateCar();

    void OnEnterState() override;
    void OnVehicleTaken(const sVehicleTakenReport& report) override;

    // --- states and events ---
    void Event_AutoCreate();
    void State_AutoCreate();
    void State_Null();
    void Update_Null();
    void Event_WaitForRespawn();
    void Event_PedsGetOut();
    void Event_Stuck();
    void State_Stuck();
    void Update_Stuckness();
    void State_PedsGetOut();
    void State_Respawn();
    void State_PlayerInVehicle();
    void State_TakeDown();
    void Update_TakeDown();
    void Event_Dead();
    void State_Dead();

private:
    void WatchRespawnTriggers();
};

class cPursuitCar : public cScriptProcessDerived<cPursuitCar, cPForceCarBase> {
public:
    cPursuitCar() = default;
    ~cPursuitCar() override = default;

    SimpleMover target;
    // The ped type the driver is made hostile to.
    int32_t driverEnemyType = 0;
    // Set once the player has damaged the car.
    uint8_t hitByPlayer = 0;

    void StartAutoCreate(int32_t modelIndex, const SimpleMover& hunted, int32_t officerType, int32_t enemyType,
                         uint8_t roofProp, int32_t delay, uint8_t outside);
    bool CreateCar(const sFixedVector& spawnPoint, int32_t heading);
    // Stops the unit until it is started again.
    void Cleanup();
    bool IsDamagedByPlayer() const;
    bool IsAnyUnitNear(const Entity& centre, int32_t radius) const;

    void OnEnterState() override;

    // --- states and events ---
    void Event_AutoCreate();
    void State_AutoCreate();
    void State_Null();
    void Update_Null();
    void Event_WaitForRespawn();
    void State_Respawn();
    void State_PlayerInVehicle();
    void Event_Damaged();
    void Event_Dead();
    void State_Dead();
};

// The player, alive, has the nearest respray shop (atGarage) or the point
// (atPoint) within radius; a radius of 0 never stands down.
bool IsStandDownDue(uint8_t atGarage, uint8_t atPoint, int32_t radius, const sFixedVector& point);

class cPretendCopForce : public cScriptProcess<cPretendCopForce, 10u> {
public:
    static constexpr int32_t kCarCount = 4;

    cPretendCopForce() = default;
    // The cars go last first.
    ~cPretendCopForce() override = default;

    std::array<cPretendCopCar, kCarCount> cars;
    // Written directly by the owning mission, or through the setters.
    uint8_t standDownAtGarage = 0;
    uint8_t standDownAtPoint = 0;
    int32_t standDownRadius = 327680;
    sFixedVector standDownPoint{};
    void SetStandDownAtGarage(bool on) { standDownAtGarage = on ? 1 : 0; }
    void SetStandDownAtPoint(bool on) { standDownAtPoint = on ? 1 : 0; }
    void SetStandDownRadius(int32_t radius) { standDownRadius = radius; }
    void SetStandDownPoint(const sFixedVector& point) { standDownPoint = point; }

    void Start(int32_t modelIndex, int32_t officerType, int32_t count, int32_t level, uint8_t roofProp,
               int32_t respawnDelay, uint8_t outside);
    void StartDelayed(int32_t delay, int32_t modelIndex, int32_t officerType, int32_t count, int32_t level,
                      uint8_t roofProp, int32_t respawnDelay, uint8_t outside);
    void Disband();
    bool ShouldStandDown() const {
        return IsStandDownDue(standDownAtGarage, standDownAtPoint, standDownRadius, standDownPoint);
    }

    // high -1: every officer gets low; else one draw per car for both of
    // its officers.
    void SetAccuracyRange(int32_t low, int32_t high);
    void SetFireIntervalRange(int32_t low, int32_t high);
    void SetWeapon(int32_t type);

    void Update();
};

class cPursuitForce : public cScriptProcess<cPursuitForce, 10u> {
public:
    static constexpr int32_t kCarCount = 4;

    cPursuitForce() = default;
    ~cPursuitForce() override = default;

    std::array<cPursuitCar, kCarCount> cars;
    // Written directly by the owning mission, or through the setters.
    uint8_t standDownAtGarage = 0;
    uint8_t standDownAtPoint = 0;
    int32_t standDownRadius = 327680;
    sFixedVector standDownPoint{};
    void SetStandDownAtGarage(bool on) { standDownAtGarage = on ? 1 : 0; }
    void SetStandDownAtPoint(bool on) { standDownAtPoint = on ? 1 : 0; }
    void SetStandDownRadius(int32_t radius) { standDownRadius = radius; }
    void SetStandDownPoint(const sFixedVector& point) { standDownPoint = point; }

    void Start(int32_t modelIndex, const SimpleMover& target, int32_t officerType, int32_t enemyType, int32_t count,
               uint8_t roofProp, int32_t respawnDelay, uint8_t outside);
    bool ShouldStandDown() const {
        return IsStandDownDue(standDownAtGarage, standDownAtPoint, standDownRadius, standDownPoint);
    }

    void SetAccuracyRange(int32_t low, int32_t high);
    void SetFireIntervalRange(int32_t low, int32_t high);

    void Update();

private:
    void CleanupAll();
};
