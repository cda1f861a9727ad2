#pragma once
// ZHO_A03's two kinds of gang car. The chase car of a fight stage drives
// beside the truck with a driver and a shooter until the truck stops near
// it, it burns or a crew member leaves it, and then its crew fight on foot.
// The last car hunts the truck on the drive home: it is made on a road
// behind the player out of view, moved up when it falls far behind, turns
// back to the gang's ground near the garage and is made again when lost.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa03 {

inline constexpr sFixedVector kGarage{1014497, 1597440, 0};
inline constexpr sFixedVector kGangPoint{2658304, -1839759, 0};
inline constexpr int32_t kGangKind = 15;
inline constexpr int32_t kGangCarModel = 88;
// Within this of the garage no last car is made or kept.
inline constexpr int32_t kGarageCalm = 409600;

class cChaseCar : public cScriptProcess<cChaseCar, 10u> {
public:
    static constexpr int32_t kPollFrames = 30;
    static constexpr int32_t kStopFrames = 60;
    static constexpr int32_t kLeaveFrames = 60;
    static constexpr int32_t kAttackRange = 409600;
    static constexpr int32_t kStopRange = 40960;
    static constexpr int32_t kStopSpeed = 28672;

    cChaseCar() = default;
    cChaseCar(const cChaseCar&) = delete;
    cChaseCar& operator=(const cChaseCar&) = delete;

    uint8_t stopArmed = 0;
    uint8_t jackWatch = 0;
    int32_t heading = 0;
    int32_t stopDeadline = 0;
    int32_t side = 0;
    Marker driverBlip;
    Marker shooterBlip;
    Ped driver;
    Ped shooter;
    sFixedVector spawnPosition{};
    Vehicle target;
    Vehicle car;

    // The handles of an earlier car and crew are replaced; their entities
    // stay in the world.
    void Create(const ModelRequest& model, const sFixedVector& position, int32_t headingDegrees,
                const Vehicle& targetVehicle);
    void ReleaseDriver();
    void ReleaseShooter();

    void OnEnterState() override;

    // --- states and callbacks ---
    void CheckForPlayer();
    void AttackPlayer();
    void CheckIfPlayerStopped();
    void PlayerJackedChaseCar();
    void HandleDriverBlip();
    void HandleShooterBlip();
    void LeaveCar();
    void CheckLeftCar();
    void SetStateAttackPlayerOnFoot();
    void AttackPlayerOnFoot();

private:
    static void SetUpCrewPed(const Ped& ped);
    static void HandleBlip(Marker& blip, const Ped& ped);
    static void Release(Marker& blip, Ped& ped);
};

class cLastCar : public cScriptProcess<cLastCar, 10u> {
public:
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kPollFrames = 10;
    static constexpr int32_t kCatchUpFrames = 120;
    static constexpr int32_t kRemakeFrames = 120;
    static constexpr int32_t kCatchUpRange = 184320;
    static constexpr int32_t kPoliceRange = 163840;
    static constexpr int32_t kClearRadius = 40960;
    static constexpr int32_t kPoliceDamage = 2;

    cLastCar() = default;
    cLastCar(const cLastCar&) = delete;
    cLastCar& operator=(const cLastCar&) = delete;

    Area clearArea;
    uint8_t catchUpArmed = 0;
    uint8_t firstCar = 0;
    uint8_t threats = 0;
    int32_t roadHeading = 0;
    int32_t side = 0;
    int32_t catchUpDeadline = 0;
    Marker blip;
    Ped driver;
    Ped passenger;
    Ped dada;
    sFixedVector searchOrigin{};
    sFixedVector spawnPosition{};
    Vehicle car;
    ModelRequest carModel;

    void Create(int32_t model, const Ped& dadaPed, bool first);

    void OnEnterState() override;

    // --- states and callbacks ---
    void FindOffScreenSpawn();
    void ChasePlayer();
    void CheckForRetreat();
    void SetStateCheckForRetreat();
    void TurnThreatsOn();
    void TurnThreatsOff();
    void CheckForPolice();
    void LastCarDead();
    void WaitRemakeCar();
    void RemakeCar();

private:
    static void SetUpCrewPed(const Ped& ped);
    void CatchUp();
    void WarpBehindPlayer();
    void SetSearchOrigin();
    // Clears the road around the point of vehicles.
    void ClearAround(const sFixedVector& point);
    // Sets the car down on the point, facing the player and under way.
    void SetUnderWay(const sFixedVector& point);
};

// The offset beside the target a gang car drives to, in the target's axes.
sFixedVector DriveOffset(int32_t side);
// The player's car when he is in one, else the player.
Entity ChaseTarget();

}  // namespace zhoa03
