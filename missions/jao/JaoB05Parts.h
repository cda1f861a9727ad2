#pragma once
// JAO_B05's people and helpers: the marked ped who strolls round the
// fountain square and runs for his boat when a shot misses him, the router
// that walks a ped round the fountain instead of through it, the crowd
// topped up round the camera, the deadline on the game clock, the cash the
// mark drops and the sniper-control help.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob05 {

// World units, as the fixed-point 4.12 the handles take.
constexpr int32_t Fx(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fx(x), Fx(y), Fx(z)}; }

struct sBox {
    sFixedVector centre;
    sFixedVector half;
};

inline constexpr int32_t kMarkType = 6;
inline constexpr int32_t kCrowdType = 1;
inline constexpr int32_t kCrowdAltType = 10;
inline constexpr int32_t kCrowdSize = 9;

inline constexpr std::array<sFixedVector, 8> kRing{
    At(-1518.89, -1760.39), At(-1506.10, -1765.49), At(-1501.10, -1777.89), At(-1506.20, -1790.96),
    At(-1519.38, -1796.15), At(-1531.51, -1791.15), At(-1537.20, -1778.36), At(-1531.61, -1765.49)};
inline constexpr std::array<sFixedVector, 4> kExits{At(-1555.18, -1778.66), At(-1518.14, -1742.54),
                                                   At(-1483.29, -1779.19), At(-1519.99, -1812.91)};
inline constexpr std::array<sFixedVector, 16> kWanderPoints{
    At(-1534.54, -1813.07), At(-1537.22, -1796.33), At(-1553.73, -1767.79), At(-1536.78, -1760.96),
    At(-1526.42, -1739.34), At(-1511.36, -1755.76), At(-1513.39, -1739.65), At(-1496.27, -1760.99),
    At(-1481.03, -1750.06), At(-1496.64, -1787.38), At(-1480.93, -1804.44), At(-1474.26, -1763.78),
    At(-1553.16, -1790.53), At(-1476.23, -1785.34), At(-1495.69, -1729.76), At(-1530.09, -1800.35)};
inline constexpr std::array<sFixedVector, 4> kTreeRouteA{At(-1522.39, -1735.37), At(-1536.97, -1731.50),
                                                        At(-1548.79, -1729.58), At(-1540.09, -1743.15)};
inline constexpr std::array<sFixedVector, 3> kTreeRouteB{At(-1508.65, -1735.07), At(-1491.92, -1731.52),
                                                        At(-1478.90, -1734.92)};
inline constexpr std::array<sFixedVector, 2> kWallRouteA{At(-1470.90, -1744.80), At(-1472.16, -1807.70)};
inline constexpr std::array<sFixedVector, 3> kFlightPoints{At(-1550.11, -1816.59), At(-1549.85, -1822.54),
                                                          At(-1532.26, -1822.50, -7.5)};
inline constexpr sFixedVector kBoatBerth = At(-1527.66, -1827.02, -7.5);
inline constexpr int32_t kBoatHeading = 180;
inline constexpr sFixedVector kBoatDestination = At(-1505.47, -1928.57);
inline constexpr sBox kWanderBox{At(-1512.23, -1769.79), At(45.10, 47.49)};
inline constexpr sBox kFountainBox{At(-1519.62, -1779.08), At(29.30, 29.03)};
// x from the first inclusive to the second exclusive, y likewise.
inline constexpr int32_t kCrossingX0 = Fx(-1548.92);
inline constexpr int32_t kCrossingX1 = Fx(-1490.32);
inline constexpr int32_t kCrossingY0 = Fx(-1808.11);
inline constexpr int32_t kCrossingY1 = Fx(-1750.05);
inline constexpr sFixedVector kWalkInTarget = At(-1471.47, -1748.45);
inline constexpr int32_t kEscapeDistance = Fx(30.0);

inline constexpr uint16_t kEscapingAlarmedText = 1340;
inline constexpr uint16_t kEscapingCalmText = 1341;
inline constexpr uint16_t kWarningText = 1338;
inline constexpr uint16_t kSniperControlHelp = 348;

// The nearest of the points by the integer part of the 4.12 distance; on
// equal distances the later index wins.
int32_t NearestIndex(std::span<const sFixedVector> points, const sFixedVector& to);
int32_t FixedDistance(const sFixedVector& a, const sFixedVector& b);
// The walk from one point to another goes straight unless the box of the
// two points meets the square round the fountain.
bool CrossesSquare(const sFixedVector& start, const sFixedVector& destination);
// The next ring index from current on the way from start to target (the
// way round is fixed by start and target alone).
int32_t NextRingIndex(int32_t start, int32_t target, int32_t current);

// A scripted ped and the marker that follows it.
class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10u> {
public:
    cSimplePedBase() = default;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    Ped ped;
    Marker marker;

    bool Create(int32_t pedType, const sFixedVector& position, int32_t heading);
};

class cFountainRouter : public cScriptProcess<cFountainRouter, 10u> {
public:
    static constexpr int32_t kResumeRing = 0;
    static constexpr int32_t kResumeExit = 1;
    static constexpr int32_t kResumeDirect = 2;

    cFountainRouter() = default;
    cFountainRouter(const cFountainRouter&) = delete;
    cFountainRouter& operator=(const cFountainRouter&) = delete;

    Ped walker;
    sFixedVector start{};
    sFixedVector destination{};
    cHeldCallbackHandle done{*this};
    int32_t startRing = 0;
    int32_t targetRing = 0;
    int32_t currentRing = 0;
    int32_t exitIndex = 0;
    Area fountainBox;
    uint8_t destinationInside = 0;
    int32_t nextIdleTime = 0;
    int32_t resumeMode = kResumeRing;
    // The walker's own flight: while it is set the walk never stops to idle.
    const uint8_t* noIdle = nullptr;

    void Route(const Ped& who, const sFixedVector& from, const sFixedVector& to, const sCallbackHandle& doneHandle);
    static int32_t NearestExit(const sFixedVector& point);
    void Cleanup();
    void OnEnterState() override;

    void State_Start();
    void State_RingUpdate();
    void Event_RingUpdateDone();
    void State_RingExit();
    void Event_DirectRoute();
    void State_DirectRoute();
    void Event_RouteDone();
    void Update();
    void State_Idle();
    void Event_IdleComplete();
    void State_Cleanup();

private:
    // Walks straight to the point; already within 3.0 the arrival is taken
    // at once.
    bool WalkTo(const sFixedVector& point, const sScriptFn<cFountainRouter>& arrived);
    void RingStep();
};

class cMarkPed : public cScriptProcessDerived<cMarkPed, cSimplePedBase> {
public:
    cMarkPed() { router.noIdle = &escaping; }

    cHeldCallbackHandle deadReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    Area wanderArea;
    Vehicle boat;
    sFixedVector lastPosition{};
    uint8_t escaping = 0;
    uint8_t alarmed = 0;
    int32_t routeIndex = 0;
    int32_t routeStep = 1;
    cFountainRouter router;
    int32_t wanderCounter = 0;
    sFixedVector escapeOrigin{};

    void Setup(const ModelRequest& boatModel);
    void Cleanup();
    void OnEnterState() override;
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    void State_WalkIn();
    void Event_StateWandering();
    void State_Wandering();
    void Event_WanderingComplete();
    void State_WanderingDelay();
    void State_SelectTask();
    void State_StartTreeRouteA();
    void State_StartTreeRouteB();
    void State_StartWallRouteA();
    void Event_TreeRouteANextPoint();
    void Event_TreeRouteBNextPoint();
    void Event_WallRouteANextPoint();
    void State_TreeRouteA();
    void State_TreeRouteB();
    void State_WallRouteA();
    void Event_PlayerHasShotAtMe();
    void Event_Dead();
    void State_Escape();
    void State_FleeToBoatA();
    void Event_HitFleeACheckPoint();
    void State_ContinueFleeA();
    void State_GetInBoat();
    void Event_InBoat();
    void State_BoatFlee();
    void Event_Escaped();

private:
    void RoutePoint(const sFixedVector* points, int32_t count, const sScriptFn<cMarkPed>& next);
};

class cCrowdPed : public cScriptProcessDerived<cCrowdPed, cSimplePedBase> {
public:
    static constexpr int32_t kReleaseAfter = 30;

    cCrowdPed() = default;

    int32_t offScreenSince = -1;
    uint8_t free = 1;
    int32_t pedType = 0;

    bool Spawn(const sFixedVector& position, int32_t heading);
    void OnEnterState() override;
    void State_OnScreen();
    void Event_OffScreen();
    void State_OffScreen();
    void Event_OnScreen();
    void Update_StateOffScreen();
    void Cleanup();
};

class cCrowdHandler : public cScriptProcess<cCrowdHandler, 10u> {
public:
    static constexpr int32_t kNearestSpawn = Fx(18.0);

    cCrowdHandler() = default;
    cCrowdHandler(const cCrowdHandler&) = delete;
    cCrowdHandler& operator=(const cCrowdHandler&) = delete;

    std::array<cCrowdPed, kCrowdSize> peds;

    void Update();
    void Cleanup();
    static bool FindSpawnPoint(sFixedVector& point);
};

class cKillTimer : public cScriptProcess<cKillTimer, 10u> {
public:
    static constexpr int32_t kWarningAfter = 10240;
    static constexpr int32_t kDeadlineAfter = 14336;
    static constexpr int32_t kLastWarningAfter = 13312;
    static constexpr int32_t kAlertTail = 8192;
    static constexpr int32_t kAlertLead = 40;

    cKillTimer() = default;
    cKillTimer(const cKillTimer&) = delete;
    cKillTimer& operator=(const cKillTimer&) = delete;

    int32_t warningTime = 0;
    int32_t deadline = 0;
    int32_t lastWarningTime = 0;
    int32_t deadlineHour = 0;
    int32_t deadlineTens = 0;
    int32_t deadlineUnits = 0;
    int32_t stage = 0;
    cHeldCallbackHandle report{*this};
    uint8_t helpMode = 0;
    int32_t nextSnipingHelp = 0;
    // The mark whose flight keeps the warning away.
    const cMarkPed* mark = nullptr;

    void Setup(int32_t startTime, const sCallbackHandle& reportHandle);
    void ShowClock(bool forced);
    void Stop();
    void State_Start();
    void Update();
};

class cMoneyPickup : public cScriptProcess<cMoneyPickup, 10u> {
public:
    static constexpr int32_t kCashType = 0;
    static constexpr int32_t kCash = 200;
    static constexpr int32_t kGoneBeyond = Fx(120.0);

    cMoneyPickup() = default;
    cMoneyPickup(const cMoneyPickup&) = delete;
    cMoneyPickup& operator=(const cMoneyPickup&) = delete;

    Pickup pickup;

    void Create(const sFixedVector& position);
    void Event_Collected();
    void Cleanup();
};

class cSniperHelp : public cScriptProcess<cSniperHelp, 10u> {
public:
    static constexpr int32_t kTouchControl = 12;
    static constexpr float kTouchSeconds = 7.0f;

    cSniperHelp() = default;
    cSniperHelp(const cSniperHelp&) = delete;
    cSniperHelp& operator=(const cSniperHelp&) = delete;

    // The help shows the frames later, unless the callbacks are cleared
    // first.
    void Arm(int32_t frames);
    void SetupDisplaySniperHelp();
    void DisplaySniperHelp();
};

}  // namespace jaob05
