#pragma once
// ZHO_A01's actors. The cargo truck drives its fixed route with the player
// riding on its load bed; Dada's van follows a route of its own beside it,
// its speed set by how far behind the truck it is; a static camera looks
// down on the truck during the ride; each throw launches one crate, which
// counts as caught once it comes near the van; and a switch turns the car
// generators off around one spot of the route once the player gets near.
// The main process owns one of each and hands them the callbacks through
// which they report.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa01 {

inline constexpr int32_t kRoutePoints = 44;
inline constexpr int32_t kLastWaypoint = kRoutePoints - 1;

struct sRoutePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The cargo truck's route and its speed at each point (miles per hour), and
// the van's route beside it; z is 0 throughout.
extern const std::array<sRoutePoint, kRoutePoints> kCargoRoute;
extern const std::array<int32_t, kRoutePoints> kCargoSpeedMph;
extern const std::array<sRoutePoint, kRoutePoints> kVanRoute;
sFixedVector RoutePoint(const std::array<sRoutePoint, kRoutePoints>& route, int32_t index);

// The van's speed (mph) for its distance behind the truck.
int32_t VanSpeedMph(int32_t distance);
// The throwing animation for the touch movement's x component.
int32_t ThrowAnimation(int32_t touchX);
// The force a throw gives its crate for the direction and strength, the
// products taken in 64 bits and held to 32.
sFixedVector CrateForce(int32_t directionX, int32_t directionY, int32_t strength);

// The three-dimensional distance, truncated.
int32_t TruncatedDistance(const sFixedVector& a, const sFixedVector& b);

// Dada's van.
class cDadaTruck : public cScriptProcess<cDadaTruck, 10> {
public:
    static constexpr int32_t kVanColour = 8;
    static constexpr int32_t kDadaType = 6;
    static constexpr int32_t kDadaModel = 13;
    static constexpr int32_t kCriticalHealth = 30;
    static constexpr int32_t kMonitorFrames = 9;
    static constexpr int32_t kRouteHandling = 13;
    static constexpr int32_t kStoppedHandling = 25;
    static constexpr int32_t kRouteTopMph = 90;
    static constexpr sFixedVector kStartPoint{1006919, 1614479, 0};
    static constexpr sFixedVector kFacePoint{1006059, 1578762, 0};
    static constexpr sFixedVector kDadaPoint{1071718, 1543331, 0};
    static constexpr sFixedVector kStationPoint{839680, -622592, 0};

    cDadaTruck() = default;
    cDadaTruck(const cDadaTruck&) = delete;
    cDadaTruck& operator=(const cDadaTruck&) = delete;

    Vehicle van;
    ModelRequest vanModel;
    Ped dada;
    Vehicle followTarget;
    int32_t waypointIndex = 0;
    uint8_t criticalHitReported = 0;
    cHeldCallbackHandle criticalHit{*this};
    cHeldCallbackHandle destroyed{*this};

    // Holds the model of the request, then makes the van at the garage and
    // Dada by his door.
    void Create(const ModelRequest& model);
    // At the start of the truck-stop scene: the van, mended, stands at the
    // stop with Dada at the wheel.
    void PlaceAtStation();
    // Lets go of the truck it follows, of Dada (deleted while alive with
    // the flag) and of the van (deleted with the flag).
    void Cleanup(bool remove);

    void OnEnterState() override;

    // --- states and callbacks ---
    void State_Active();
    void InCar();
    void State_Activated();
    void State_Running();
    void MonitorSpeed();
    void Callback_AtWaypoint();
    void State_Stopped();
    void Callback_WhenDamaged();
    void Callback_WhenDead();

private:
    bool IsVanUp() const { return van.IsValid() && van.IsAlive(); }
};

// The cargo truck the player rides on.
class cAITruck : public cScriptProcess<cAITruck, 10> {
public:
    static constexpr int32_t kTruckColour = 21;
    static constexpr int32_t kDriverType = 15;
    static constexpr int32_t kRouteHandling = 13;
    static constexpr int32_t kReleasedHandling = 10;
    // The player further than this from the truck at a waypoint: the truck
    // and its driver go, and nobody is told.
    static constexpr int32_t kLeftBehind = 163840;
    static constexpr int32_t kFarAway = 204800;
    static constexpr uint16_t kNearlyThereText = 1343;
    static constexpr uint16_t kHalfwayText = 1344;
    static constexpr int32_t kNearlyThereFrom = 37;
    static constexpr int32_t kHalfwayFrom = 31;

    cAITruck() = default;
    cAITruck(const cAITruck&) = delete;
    cAITruck& operator=(const cAITruck&) = delete;

    Vehicle truck;
    Ped driver;
    int32_t waypointIndex = 0;
    uint8_t messages = 1;
    cHeldCallbackHandle depot{*this};
    cHeldCallbackHandle routeFinished{*this};
    cHeldCallbackHandle destroyed{*this};

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading);
    // The end of the route: the truck stops, is unlocked and given back to
    // the physics, and its driver turns on the player.
    void Release();
    void Cleanup(bool remove);

    void OnEnterState() override;

    // --- states and callbacks ---
    void State_Idle();
    void State_Running();
    void Callback_AtWaypoint();
    void FarAway();
    void Callback_WhenDead();

private:
    bool IsTruckUp() const { return truck.IsValid() && truck.IsAlive(); }
};

// The camera over the cargo truck during the ride.
class cTruckCam : public cScriptProcess<cTruckCam, 10> {
public:
    static constexpr sFixedVector kCameraOffset{0, 45056, 77824};
    static constexpr int32_t kFollowCameraType = 3;
    static constexpr int32_t kBlendFrames = 30;

    cTruckCam() = default;
    cTruckCam(const cTruckCam&) = delete;
    cTruckCam& operator=(const cTruckCam&) = delete;

    Vehicle truck;
    uint8_t active = 0;

    void State_Update();
    // The player's own camera again; nothing while inactive.
    void Stop();
};

// One thrown crate.
class cCrateThrow : public cScriptProcess<cCrateThrow, 10> {
public:
    static constexpr int32_t kCrateClass = 5;
    static constexpr int32_t kFlyingClass = 8;
    static constexpr int32_t kCrateHealth = 64;
    static constexpr int32_t kCrateMass = 4096;
    static constexpr int32_t kThrowAnimationGroup = 157;
    static constexpr int32_t kThrowHeight = 24576;
    static constexpr int32_t kLandedHeight = 8192;
    static constexpr int32_t kCatchDistance = 10240;
    static constexpr int32_t kOffsetSpread = 2048;

    cCrateThrow() = default;
    cCrateThrow(const cCrateThrow&) = delete;
    cCrateThrow& operator=(const cCrateThrow&) = delete;

    DynamicProp crate;
    int32_t directionX = 0;
    int32_t directionY = 0;
    int32_t strength = 0;
    Vehicle cargoTruck;
    Vehicle van;
    cHeldCallbackHandle caught{*this};

    // A crate still in the air is let go: it no longer counts.
    void Throw(int32_t dirX, int32_t dirY, int32_t throwStrength, const Vehicle& truck, const Vehicle& target,
               const sCallbackHandle& caughtCallback);

    // --- states and callbacks ---
    void State_Monitor();
    void CheckHeight();
    void Callback_OnCatch();
    void Callback_OnDead();
};

// The car generators' switch at one spot of the route.
class cCarGen : public cScriptProcess<cCarGen, 10> {
public:
    static constexpr int32_t kNearDistance = 204800;

    cCarGen() = default;
    cCarGen(const cCarGen&) = delete;
    cCarGen& operator=(const cCarGen&) = delete;

    Area area;

    void Start();
    void Disable();
};

}  // namespace zhoa01
