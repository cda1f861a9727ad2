#pragma once
// The rival's car and its driver in JAO_A01: the car drives its fixed route
// while the player tails it, its speed set by how far behind he is; it tells
// its owner when he falls too far back or comes too close, is put back on
// its route behind a fade when it sticks, lets its driver out at the end of
// the route and walks him off; on the drive back it fights the player's
// steering and tells when it is too damaged. The main process creates the
// car and the driver, fills the report slots and starts the states.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa01 {

inline constexpr int32_t kRoutePoints = 38;
inline constexpr int32_t kAlternativeRows = 10;
inline constexpr int32_t kFootPoints = 3;
// The player at or east of this x when the route is loaded takes the
// alternative start.
inline constexpr int32_t kAlternativeStartX = 2126971;

// How the player's distance from the car in the tail is taken.
enum class eTailBand : uint8_t {
    kLost,     // above 921600: the car is lost
    kFar,      // above 614400: the car slows down and says so
    kNormal,   // 102400 to 614400: the route's own speed
    kClose,    // 32768 to 102399: a warning, the speed kept
    kSpotted,  // below 32768: the driver has seen him
};
eTailBand TailBand(int32_t distance);

// The speed of a route index in the normal band, whichever start was
// loaded; an index outside the route takes the slow speed.
int32_t RouteSpeed(int32_t index);

// The three-dimensional distance, truncated.
int32_t TruncatedDistance(const sFixedVector& a, const sFixedVector& b);

class cMissionTargetVehicle : public cScriptProcess<cMissionTargetVehicle, 10> {
public:
    cMissionTargetVehicle() = default;
    cMissionTargetVehicle(const cMissionTargetVehicle&) = delete;
    cMissionTargetVehicle& operator=(const cMissionTargetVehicle&) = delete;

    Vehicle car;
    Marker blip;
    uint8_t damageWarned = 0;
    cHeldCallbackHandle tooDamaged{*this};
    Area scratch;
    int32_t index = 0;
    cHeldCallbackHandle arrived{*this};
    cHeldCallbackHandle lost{*this};
    cHeldCallbackHandle spotted{*this};
    Ped driver;
    std::array<sFixedVector, kRoutePoints> points{};
    std::array<int32_t, kRoutePoints> headings{};

    // --- called by the main process ---
    void AddApproachBlip();
    void AddTailBlip();
    void ReleaseBlip();
    // With remove: the driver and the car are deleted; without, both are
    // let go, the car wandering off unless the player sits in it.
    void ReleaseOrDelete(bool remove);

    void OnEnterState() override;

    // --- states and callbacks ---
    void Nothing();
    void SetStateToFollowRoute();
    void FollowRoute();
    void UpdateRoute();
    void SetCarSpeed();
    void SetStateToCarStuck();
    void CarStuck();
    void RespotCar();
    void PedExitCar();
    void SetStateToPedSetWandering();
    void PedSetWandering();
    void PedFollowRoute();
    void PedUpdateRoute();
    void PlayerSpotted();
    void DeletePed();
    void MessWithControls();
    void StartMessingWithControls();
    void DoStuff();
    void CheckDamage();
    void DeleteBlip();
    void CarOnFire();

private:
    void AddBlip(int32_t type, bool tail);
    bool IsCarUp() const;
    bool IsCarUsable() const;
    bool IsDriverUp() const;
    // The step after the car has reached the point of the index.
    void NextPoint();
    // The step after the driver has reached his on-foot point.
    void NextFootPoint();
};

}  // namespace jaoa01
