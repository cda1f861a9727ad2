#pragma once
// KEN_A07's cars: the three parked in the compound for cover, the two that
// chase the truck, the car whose passenger opens the compound gate after
// the fight, and the car of the lock-in scene, which the scene's cues drive
// in and empty.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena07 {

// The electronic lock of the compound gate.
inline constexpr sFixedVector kLockPoint{-1906769, 4751482, 0};
// Where the chase ends and the garage guidance begins.
inline constexpr sFixedVector kGarageBlipPoint{-603668, 890634, 0};

// A parked car: only its vehicle.
class cCoverCar : public cScriptProcess<cCoverCar, 10u> {
public:
    static constexpr int32_t kDamagePercent = 170;

    cCoverCar() = default;
    cCoverCar(const cCoverCar&) = delete;
    cCoverCar& operator=(const cCoverCar&) = delete;

    void Create(const ModelRequest& request, const sFixedVector& at, int32_t heading);

    Vehicle vehicle;
};

// A pursuer of the truck, until the player nears the garage.
class cChaseCar : public cScriptProcess<cChaseCar, 10u> {
public:
    static constexpr int32_t kOfficerType = 8;
    static constexpr int32_t kPoliceLevel = 2;
    static constexpr int32_t kRespawnDelay = 90;
    static constexpr int32_t kAccuracy = 40;
    static constexpr int32_t kBurstLength = 30;
    static constexpr int32_t kWeapon = 8;
    static constexpr int32_t kGarageNear = 204800;

    cChaseCar() = default;
    cChaseCar(const cChaseCar&) = delete;
    cChaseCar& operator=(const cChaseCar&) = delete;

    void Start(const ModelRequest& request);
    // Stands the chase down; a second call does nothing.
    void Cleanup();

    cPretendCopCar copCar;
    uint8_t cleanedUp = 0;
    ModelRequest model;
};

// The car that comes once the fight is won: its passenger, proof against
// everything until then, walks to the lock, opens the gate and attacks.
class cBlockCar : public cScriptProcess<cBlockCar, 10u> {
public:
    static constexpr sFixedVector kStart{-1770414, 4881858, 0};
    static constexpr int32_t kStartHeading = 180;
    static constexpr sFixedVector kGatePoint{-1862492, 4773724, 0};
    static constexpr int32_t kGateNear = 61440;
    static constexpr int32_t kLockNear = 12288;
    static constexpr int32_t kPedModel = 8;
    static constexpr int32_t kDriveSpeed = 120;
    static constexpr int32_t kReverseFrames = 20;
    static constexpr int32_t kPollFrames = 10;
    static constexpr int32_t kDriverOutFlag = 13;

    cBlockCar() = default;
    cBlockCar(const cBlockCar&) = delete;
    cBlockCar& operator=(const cBlockCar&) = delete;

    void Create(const ModelRequest& request);
    // Off to the gate; without a car or a passenger to open it the gate
    // counts as opened at once.
    void Start();
    void OnEnterState() override;

    // --- states ---
    void NoState();
    void GetToGate();
    void SetStateDoTempAction();
    void DoTempAction();
    void SetStateStopCar();
    void StopCar();
    void ShooterGoToLock();
    void CheckShooterGotToLock();
    void ShooterGotToLock();
    void AttackPlayer();
    void ReleaseBlockCar();
    void DriverDead();
    void DriverLeftCar();
    void ShooterDead();
    void ShooterLeftCar();

    uint8_t gateOpened = 0;
    uint8_t driverGone = 0;
    uint8_t passengerGone = 0;
    Marker driverBlip;
    Marker passengerBlip;
    Ped driver;
    Ped passenger;
    Vehicle car;
};

// The car of the lock-in scene.
class cGateCar : public cScriptProcess<cGateCar, 10u> {
public:
    static constexpr sFixedVector kStart{-1744322, 4869447, 0};
    static constexpr int32_t kStartHeading = 220;
    static constexpr sFixedVector kDriveInPoint{-1878999, 4744437, 0};
    static constexpr sFixedVector kDriverSpot{-1871339, 4671569, 0};
    static constexpr sFixedVector kPassengerSpot{-1899233, 4736163, 0};
    static constexpr sFixedVector kDriverFaces{-1815347, 4615495, 0};
    static constexpr sFixedVector kParkPoint{-1855897, 4695777, 0};
    static constexpr int32_t kParkHeading = 115;
    static constexpr int32_t kPedModel = 8;
    static constexpr int32_t kDriveSpeed = 120;
    static constexpr int32_t kDriveInVelocity = 20;
    static constexpr int32_t kTurnFrames = 25;
    static constexpr int32_t kStopAfter = 40;
    static constexpr int32_t kCrouchAfter = 15;
    static constexpr int32_t kCrouchAnim = 234;

    cGateCar() = default;
    cGateCar(const cGateCar&) = delete;
    cGateCar& operator=(const cGateCar&) = delete;

    void Create(const ModelRequest& request);
    // The scene's cues 1 to 5.
    void DriveIn();
    void HandbrakeTurn();
    void PedsLeaveCar();
    void PedsToPositions();
    void DriverStop();
    // After the scene: the car parked, its two men gone.
    void ParkAfterCutscene();
    void OnEnterState() override;

    // --- states ---
    void Wait();
    void MakeCarStop();
    void MakeDriverCrouch();
    void GateCarDead();

    Ped driver;
    Ped passenger;
    Vehicle car;
};

}  // namespace kena07
