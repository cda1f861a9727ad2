#pragma once
// BIK_B03's member processes: the intro with Lebrun and his car, the friend
// who drives his route to the hotel with his girlfriend, the walk of one of
// them into the hotel, the suspicion monitor with its escort riders, and
// the bikers of the waves at the hotel with their riders. Each reports to
// the main process through the handles it stores before starting it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb03 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

inline constexpr sFixedVector kHotelPoint = Point(459.74, -993.27, 0.0);
inline constexpr sFixedVector kBikerStopPoint = Point(467.65, -944.92, 0.0);
inline constexpr sFixedVector kOutOfTheWay = Point(-500.0, 50.0, -10.0);
inline constexpr sFixedVector kGirlfriendPlace = Point(701.23, -297.76, 0.0);

inline constexpr int32_t kRoutePoints = 37;
inline constexpr std::array<sFixedVector, kRoutePoints> kFriendRoute{{
    Point(675.79, -310.33, 0), Point(650.00, -310.00, 0), Point(650.08, -334.14, 0), Point(597.87, -330.00, 0),
    Point(550.00, -330.00, 0), Point(550.00, -292.73, 0), Point(550.00, -250.00, 0), Point(437.94, -250.00, 0),
    Point(350.00, -250.00, 0), Point(350.00, -292.33, 0), Point(350.00, -330.00, 0), Point(406.59, -330.00, 0),
    Point(470.00, -330.00, 0), Point(470.00, -381.44, 0), Point(470.00, -429.97, 0), Point(370.00, -430.00, 0),
    Point(270.00, -430.00, 0), Point(270.00, -475.00, 0), Point(270.00, -530.00, 0), Point(350.00, -530.00, 0),
    Point(410.00, -530.00, 0), Point(410.00, -578.00, 0), Point(410.00, -630.00, 0), Point(376.00, -630.00, 0),
    Point(330.00, -630.00, 0), Point(330.00, -680.00, 0), Point(330.00, -730.00, 0), Point(420.00, -730.00, 0),
    Point(510.00, -730.00, 0), Point(510.00, -780.00, 0), Point(510.00, -830.00, 0), Point(510.00, -890.00, 0),
    Point(510.00, -950.00, 0), Point(482.00, -950.00, 0), Point(464.78, -950.17, 0), Point(460.01, -958.43, 0),
    Point(460.13, -979.00, 0),
}};
// 1: the close approach at the hotel's door.
inline constexpr std::array<int32_t, kRoutePoints> kFriendRouteFlags{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};

struct sSpawnPoint {
    sFixedVector point;
    int32_t heading;
};
inline constexpr int32_t kSpawnPointCount = 6;
inline constexpr std::array<sSpawnPoint, kSpawnPointCount> kBikerSpawns{{
    {Point(109.53, -1110.87, 0), 0},
    {Point(670.66, -1134.45, 0), 0},
    {Point(570.47, -804.30, 0), 180},
    {Point(61.70, -889.63, 0), 90},
    {Point(331.06, -652.98, 0), 180},
    {Point(510.01, -650.44, 0), 180},
}};

// The mission's texts (its own table).
inline constexpr uint16_t kTextIntroHeading = 1327;
inline constexpr uint16_t kTextGoToFriend = 1328;
inline constexpr uint16_t kTextEscort = 1329;
inline constexpr uint16_t kTextEnemyNear = 1330;
inline constexpr uint16_t kTextWalkIn = 1331;
inline constexpr uint16_t kTextFirstWave = 1332;
inline constexpr uint16_t kTextSecondWave = 1334;
inline constexpr uint16_t kTextThirdWave = 1335;
inline constexpr uint16_t kTextShooting = 1337;
inline constexpr uint16_t kTextMeetFriend = 1338;
inline constexpr uint16_t kTextDefend = 1339;
inline constexpr uint16_t kTextFriendDead = 1341;
inline constexpr uint16_t kTextGirlfriendDead = 1342;
inline constexpr uint16_t kTextCarDead = 1343;
inline constexpr uint16_t kTextSuspicion = 1344;
inline constexpr uint16_t kTextPedInHotel = 1345;
inline constexpr uint16_t kTextBarLabel = 1346;
inline constexpr uint16_t kTextBothDead = 1358;
inline constexpr uint16_t kTextEnemySeen = 1359;
inline constexpr uint16_t kTextFriendRoute = 1360;

// The objective of the texts above: 210 frames, the queue emptied first and
// the text logged.
void ShowObjective(uint16_t textId);

// --- the intro ------------------------------------------------------------

class cNewIntro : public cScriptSequence<cNewIntro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_BIK_B03_Intro.seq";
    static constexpr int32_t kLebrunType = 6;
    static constexpr int32_t kCarColour = 24;
    static constexpr sFixedVector kPlayerStart = Point(933.80, -277.34, 0);
    static constexpr sFixedVector kPlayerWalkTarget = Point(927.20, -269.34, 0);
    static constexpr sFixedVector kCarStart = Point(952.68, -277.02, 0);
    static constexpr sFixedVector kCarStop = Point(933.81, -269.64, 0);
    static constexpr sFixedVector kLebrunWalkTarget = Point(927.31, -272.36, 0);
    static constexpr sFixedVector kCarRelocation = Point(931.89, -281.19, 0);

    cNewIntro() = default;
    cNewIntro(const cNewIntro&) = delete;
    cNewIntro& operator=(const cNewIntro&) = delete;

    // A fail during the scene: the bookend and Lebrun's part let go without
    // the owner's handle.
    void Abandon();

    // --- states and events ---
    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void LebrunDriveOn();
    void LebrunGetInCar();
    void SequenceEnd();
    void Callback_LebrunArrived();
    void Callback_TurnTowardPlayer();
    void Callback_LebrunDriveOff();

    cHeldCallbackHandle done{*this};
    Ped lebrun;
    const ModelRequest* carModel = nullptr;
    Vehicle car;
    int32_t slot = 0;
    // Between Begin and SequenceEnd: the bookend is the scene's.
    cCutsceneBookendHold bookendHold;
};

// --- the friend and the walk into the hotel -------------------------------

class cFriend : public cScriptProcess<cFriend, 10> {
public:
    static constexpr int32_t kFriendType = 6;
    static constexpr int32_t kGirlfriendType = 14;
    static constexpr int32_t kBoardingFrames = 90;
    static constexpr int32_t kStopFrames = 30;
    static constexpr int32_t kWideRadius = 15 * kFixedOne;
    static constexpr int32_t kCloseRadius = 5 * kFixedOne;

    cFriend() = default;
    cFriend(const cFriend&) = delete;
    cFriend& operator=(const cFriend&) = delete;

    // The friend in the car's driver seat and his girlfriend beside it.
    void Setup();
    void MarkGirlfriend();
    void Cleanup();
    // The radius of the waypoint area around route point i.
    static int32_t WaypointRadius(int32_t flag) { return flag == 0 ? kWideRadius : kCloseRadius; }

    // --- states ---
    void State_GetInCar();
    void Callback_GirlfriendInCar();
    void State_DriveRoute();
    void Callback_FollowRouteInCar_NextWaypoint();
    void Callback_CarStopped();

    Ped friendPed;
    Ped girlfriend;
    Vehicle car;
    Marker friendMarker;
    Marker girlfriendMarker;
    Area waypoint;
    int32_t routeIndex = 0;
    int32_t routeCount = 0;
    cHeldCallbackHandle arrival{*this};
    // The owner's, for the girlfriend leaving the car once she is in.
    cHeldCallbackHandle leftCar{*this};
    const sFixedVector* route = nullptr;
    const int32_t* routeFlags = nullptr;
    bool doorsLocked = false;
    uint32_t boardingDeadline = 0;
};

class cEnterLocation : public cScriptProcess<cEnterLocation, 10> {
public:
    static constexpr uint32_t kWalkFlags = 0x3000000;

    cEnterLocation() = default;
    cEnterLocation(const cEnterLocation&) = delete;
    cEnterLocation& operator=(const cEnterLocation&) = delete;

    void OnEnterState() override;

    // --- states ---
    void State_Goto();
    void Callback_Goto_Done();
    void State_CollisionOff();
    void Callback_Arrived();
    void Callback_Cleanup();

    Ped ped;
    sFixedVector target{};
    int32_t firstDistance = 0;
    int32_t secondDistance = 0;
    cHeldCallbackHandle arrival{*this};
};

// --- the suspicion monitor and its escort riders --------------------------

class cEnemy : public cScriptProcess<cEnemy, 10> {
public:
    static constexpr int32_t kRiderType = 5;
    static constexpr int32_t kRiderWeapon = 8;
    static constexpr int32_t kHandling = 89;
    static constexpr int32_t kCrashHealth = 229;
    static constexpr int32_t kSpawnSpread = 30 * kFixedOne;
    static constexpr sFixedVector kSpawnBehind = Point(0, -70.0, 0);

    cEnemy() = default;
    cEnemy(const cEnemy&) = delete;
    cEnemy& operator=(const cEnemy&) = delete;

    // A road point behind the target out of the player's view; false when
    // this draw found none.
    bool FindSpawnPoint(sFixedVector& spawn) const;
    void Cleanup();
    void DropHandles();

    // --- states and callbacks ---
    void State_CreateEnemy();
    void Callback_CreateEnemy_Wait();
    void State_Attack();
    void Halt();
    void Callback_Attack_Damaged();
    void Callback_Attack_Speedup();
    void Callback_Attack_Slowdown();
    void Callback_Attack_Lost();
    void Callback_CarDead();
    void Callback_CanFallOff();
    void Callback_StayOn();
    void Callback_DriverExitsVehicle();
    void State_Crashing();
    void Callback_Crashed();
    void State_Eject();
    void Callback_Ejected();
    void State_Dead();
    void State_Flee();

    SimpleMover target;
    const ModelRequest* bikeModel = nullptr;
    uint8_t fresh = 0;
    sFixedVector offset{};
    Marker riderMarker;
    Ped rider;
    Vehicle bike;
    uint8_t active = 0;
};

class cEnemyMonitor : public cScriptProcess<cEnemyMonitor, 10> {
public:
    static constexpr int32_t kMaxEnemies = 3;
    static constexpr int32_t kFull = 1000;
    static constexpr int32_t kFall = -8;
    static constexpr int32_t kRise = 6;
    static constexpr int32_t kTickFrames = 5;
    static constexpr int32_t kRespawnFrames = 120;
    static constexpr int32_t kNearRange = 20 * kFixedOne;
    static constexpr int32_t kRamming = 60;
    static constexpr int32_t kHurt = 100;
    static constexpr int32_t kKnock = 20;
    static constexpr int32_t kShot = 20;
    static constexpr int32_t kRamDamageType = 8;
    static constexpr std::array<sFixedVector, kMaxEnemies> kFormation{
        Point(0, -8.0, 0), Point(6.0, -10.0, 0), Point(-6.0, -10.0, 0)};

    cEnemyMonitor() = default;
    cEnemyMonitor(const cEnemyMonitor&) = delete;
    cEnemyMonitor& operator=(const cEnemyMonitor&) = delete;

    void Start(const ModelRequest& model, const Vehicle& vehicle, int32_t count, int32_t delay);
    void HideBar();
    // The owner's flee order.
    void Flee();
    // Adds the change, kept within 0 to 1000; the bar follows.
    void AddSuspicion(int32_t change);

    // --- states and callbacks ---
    void Callback_StartMonitor();
    void State_SpawnCars();
    void Callback_SpawnCars_Again();
    void Callback_SusMonitor();
    void Callback_Damaged();
    void Callback_Shooting();
    void State_Idle();

    uint8_t stopped = 0;
    int32_t enemyCount = 0;
    const ModelRequest* bikeModel = nullptr;
    Vehicle vehicle;
    int32_t suspicion = 0;
    int32_t tickChange = 0;
    HudBar bar;
    cHeldCallbackHandle full{*this};
    int32_t healthNow = 0;
    int32_t healthBefore = 0;
    uint8_t shootingShown = 0;
    uint8_t nearShown = 0;
    uint8_t seenShown = 0;
    std::array<sFixedVector, kMaxEnemies> formation{};
    std::array<cEnemy, kMaxEnemies> enemies;

private:
    void CreateBar();
    void ArmWatches();
};

// --- the bikers of the waves ----------------------------------------------

class cEnemyPed : public cScriptProcess<cEnemyPed, 10> {
public:
    static constexpr int32_t kRiderType = 5;
    static constexpr int32_t kWalkIn = 0;
    static constexpr int32_t kAttack = 8;
    static constexpr uint32_t kWalkFlags = 0x3000000;
    static constexpr int32_t kCollisionOff = 5 * kFixedOne;
    static constexpr int32_t kInside = 2 * kFixedOne;

    cEnemyPed() = default;
    // Members go in reverse: the in-hotel handle, the dead handle, then the
    // super AI ped.
    ~cEnemyPed() override = default;
    cEnemyPed(const cEnemyPed&) = delete;
    cEnemyPed& operator=(const cEnemyPed&) = delete;

    // False when no rider could be made.
    bool Setup(const Vehicle& bike, int32_t weapon);
    void Activate(int32_t what);
    void OnEnterState() override;
    const Ped& RiderPed() const { return ai.actor.ped; }

    // --- states and callbacks ---
    void Callback_Activate();
    void State_EnterHotel();
    void Callback_TurnOffCollision();
    void Callback_EnterHotel();
    void State_Attack();
    void Callback_Dead();
    void State_Dead();

    int32_t action = 0;
    cSuperAIPed ai;
    cHeldCallbackHandle dead{*this};
    cHeldCallbackHandle inHotel{*this};
    // The dead handle went: a rider is reported once.
    bool reported = false;

private:
    void ReportDead();
};

class cBikerEnemy : public cScriptProcess<cBikerEnemy, 10> {
public:
    static constexpr int32_t kBikeModel = 97;
    static constexpr int32_t kRiderWeapon = 5;
    static constexpr int32_t kFirstKind = 3;
    static constexpr int32_t kAttackKind = 4;
    static constexpr int32_t kStopRange = 20 * kFixedOne;
    static constexpr sFixedVector kFollowOffset = Point(0, 8.0, 0);

    cBikerEnemy() = default;
    cBikerEnemy(const cBikerEnemy&) = delete;
    cBikerEnemy& operator=(const cBikerEnemy&) = delete;

    void Setup(const ModelRequest& model, int32_t waveIndex, int32_t bikerKind, int32_t spawn, const Vehicle& leaderBike);
    void Cleanup();

    // --- states and callbacks ---
    void State_Approach();
    void Callback_Approach_Done();
    void Callback_StopBike();
    void State_BikeStops();
    void State_Attack();
    void State_PedAttacks();
    void Callback_Jacked();
    void Callback_PedDead();
    void Callback_PedInHotel();
    // A biker whose bike or rider could not be made.
    void Callback_NotMade();

    int32_t wave = 0;
    Vehicle bike;
    cEnemyPed rider;
    const ModelRequest* bikeModel = nullptr;
    sFixedVector stop{};
    int32_t kind = 0;
    int32_t spawnIndex = 0;
    // Set at the first arrival at the stop.
    uint8_t stopping = 0;
    cHeldCallbackHandle dead{*this};
    cHeldCallbackHandle inHotel{*this};
    Vehicle leader;

private:
    void HandRiderHandles();
};

}  // namespace bikb03
