#pragma once
// HES_A01's car transporter and its driver. Sent off by the midtro, the
// truck drives its loop of roads until the player stops it: jacked, or hurt
// past what the driver will take, it reverses, the driver climbs out and
// goes for the player, and he runs once he is hurt enough or the player has
// got well away from where he stood when the fight began. The main process
// reads `disturbed` and the two handles; a driver handle gone empty means
// the driver is dealt with.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa01 {

inline constexpr sFixedVector kTruckStart{-2148434, 6361620, 0};
inline constexpr int32_t kTruckHeading = 200;

// The loop the truck drives once the midtro has sent it off, over and over.
inline constexpr int32_t kWaypointCount = 18;
extern const std::array<sFixedVector, kWaypointCount> kWaypoints;

class cTruck : public cScriptProcess<cTruck, 10u> {
public:
    static constexpr int32_t kDriverType = 1;
    static constexpr int32_t kWaypointRadius = 10 * kFixedOne;
    // Above this the driver shrugs a hit off (once, by speeding up); at or
    // below it he stops.
    static constexpr int32_t kStopHealth = 109;
    // At or below this the driver gives up the fight.
    static constexpr int32_t kFleeHealth = 49;
    // How far from where the player stood as the fight began the driver
    // follows before he gives up.
    static constexpr int32_t kFleeDistance = 35 * kFixedOne;
    static constexpr int32_t kReverseFrames = 70;
    static constexpr int32_t kExitPollFrames = 30;
    static constexpr int32_t kChaseSpeed = 17;

    cTruck() = default;
    cTruck(const cTruck&) = delete;
    cTruck& operator=(const cTruck&) = delete;

    uint8_t spedUp = 0;
    uint8_t disturbed = 0;
    int32_t waypointIndex = 0;
    Marker driverBlip;
    Marker vehicleBlip;
    Ped driver;
    Vehicle vehicle;

    // Truck and driver from the model at the yard; left in NoState.
    void Create(const ModelRequest& model);
    void BlipDriver();
    void BlipTruck();
    void OnEnterState() override;

    // --- states ---
    void NoState();
    void DriveToNextWaypoint();
    void CheckWaypoint();
    void ReachedWaypoint();
    void CheckJacked();
    void TruckDamaged();
    void StopTruck();
    void SetStateDriverExitVehicle();
    void DriverExitVehicle();
    void LoseDriver();
    void CheckDriverDamage();
    void MakeDriverFlee();
    void TruckDead();
    void DriverDead();
};

}  // namespace hesa01
