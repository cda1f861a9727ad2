/*
 * Lays down the places, models and process classes for the cars on the mission's streets.
 * Positions are written in world units and turned into fixed-point integers at compile time, so
 * the tables hold no floating-point values. Each process splits its work into states and callbacks
 * and keeps its handles to cars and peds as members, which carries them from one callback to the
 * next. The route is shared with the midtro scene, which drives its first two points; the enemy's
 * own numbering starts after them.
 */
#pragma once
// HES_B04's street processes: the road block that follows the player
// between its two sites, the default car that is driven up and left for
// the player, and the enemy who drives his long route to the hideout.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb04 {

// World units to the 4.12 fixed point of the data.
constexpr int32_t Fixed(double units) { return static_cast<int32_t>(units * kFixedOne); }
// The conversion cuts towards zero: -1280.06 * 4096 is -5243125.76 and is stored as -5243125.
// Values already in fixed point must not pass through here, or they are scaled twice.
constexpr sFixedVector At(double x, double y, double z) { return {Fixed(x), Fixed(y), Fixed(z)}; }

inline constexpr int32_t kRoadBlockModel = 33;
inline constexpr int32_t kDefaultCarModel = 16;
inline constexpr int32_t kEnemyCarModel = 59;

// --- the road blocks ----------------------------------------------------------------

struct sRoadBlockSite {
    // The two corners span the blocked stretch of street, and in both table rows the barrier
    // stands within a unit per axis of their midpoint: site 0 has its middle at y 580.24 and its
    // barrier at 580.95.
    sFixedVector corner1;
    sFixedVector corner2;
    sFixedVector barrier;
    int32_t barrierHeading;
    sFixedVector car;
    int32_t carHeading;
};
inline constexpr std::array<sRoadBlockSite, 2> kRoadBlockSites{{
    {At(-1280.06, 656.80, 0), At(-1258.13, 503.67, 0), At(-1269.60, 580.95, 0), 0, At(-1271.12, 575.64, 0), 70},
    {At(-1158.86, 153.90, 0), At(-1139.08, -56.54, 0), At(-1149.93, 47.91, 0), 0, At(-1148.37, 40.59, 0), 10},
}};
// In whole units, not fixed point. The two barriers are about 546 units apart, more than twice
// this, so no spot is within 250 units of both.
inline constexpr int32_t kRoadBlockSwitchUnits = 250;

class cHesB04RoadBlocks : public cScriptProcess<cHesB04RoadBlocks, 10u> {
public:
    static constexpr int32_t kBarrierClass = 21;

    cHesB04RoadBlocks() = default;
    cHesB04RoadBlocks(const cHesB04RoadBlocks&) = delete;
    cHesB04RoadBlocks& operator=(const cHesB04RoadBlocks&) = delete;

    // --- states ---
    void State_DoRoadblock();
    void Callback_DoRoadblock0();
    void Callback_DoRoadblock1();

    int32_t siteIndex = 0;
    Area blockArea;
    DynamicProp barrier1;
    DynamicProp barrier2;
    Vehicle blockCar;
    ModelRequest model;
};

// --- the default car ------------------------------------------------------------------

inline constexpr sFixedVector kDefaultCarStart = At(-1945.84, 1211.78, 0);
inline constexpr int32_t kDefaultCarHeading = 270;
inline constexpr sFixedVector kDefaultCarStop = At(-1974.81, 1215.23, 0);

class cDefaultCar : public cScriptProcess<cDefaultCar, 10u> {
public:
    cDefaultCar() = default;
    cDefaultCar(const cDefaultCar&) = delete;
    cDefaultCar& operator=(const cDefaultCar&) = delete;

    // The request stays the caller's: unlike the road blocks, this class has no ModelRequest of
    // its own.
    void Create(const ModelRequest& request);

    // --- states and callbacks ---
    void State_Stop();
    void State_LeaveCar();
    void State_AttackPlayer();
    void State_CarAttacked();
    void Callback_Wander();
    void Callback_WhenJacked();
    void Callback_CleanupDriver();
    void Callback_CleanupCar();

    Vehicle car;
    Ped driver;

private:
    void RearmCleanups();
};

// --- the enemy and his route ----------------------------------------------------------------

inline constexpr int32_t kRouteLength = 116;
// Valid indices into the route are 0 to 115. A std::array given fewer rows fills the rest with
// zeros, which would send the car to the world's origin, so kRouteLength must change together with
// the table.
struct sWaypoint {
    sFixedVector position;
    int32_t mode;
};
// The route, waypoints 0 and 1 those of the midtro's drive.
extern const std::array<sWaypoint, kRouteLength> kRoute;
inline constexpr sFixedVector kEnemyCarStart = At(-2030.74, 971.88, 0);
inline constexpr sFixedVector kHideoutDoor = At(-1860.79, 1817.66, 0);

class cAIEnemy : public cScriptProcess<cAIEnemy, 10u> {
public:
    // Points 0 and 1 are driven in the midtro, so the long drive begins at 2.
    static constexpr int32_t kFirstRouteWaypoint = 2;
    static constexpr int32_t kNearUnits = 60;
    static constexpr int32_t kCrawlSpeed = 10;
    static constexpr int32_t kCatchUpSpeed = 120;
    static constexpr int32_t kCheckFrames = 10;
    static constexpr int32_t kRespotFadeFrames = 5;

    cAIEnemy() = default;
    cAIEnemy(const cAIEnemy&) = delete;
    cAIEnemy& operator=(const cAIEnemy&) = delete;

    void Start(const Vehicle& car, const Ped& ped);

    // --- states and callbacks ---
    void State_DriveRoute();
    void Callback_DriveNormally();
    void Callback_MonitorCarSpeed();
    void Callback_DriveRoute_NextWaypoint();
    void Callback_Stuck();
    void Callback_RespotCar();

    Ped enemy;
    Vehicle enemyCar;
    Marker enemyMarker;
    // Bound to this object on construction, one reason a process must not be copied.
    cHeldCallbackHandle doneCallback{*this};
    int32_t waypoint = 0;
    int32_t previousWaypoint = 0;
    uint8_t drivingNormally = 0;

private:
    void PutBackOnRoute();
};

}  // namespace hesb04
