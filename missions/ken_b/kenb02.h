#pragma once
// KEN_B02: an escort in two stages. In stage one Vevar drives a truck along
// three recorded routes while the player rides on its back with a weapon
// of unlimited ammunition and holds off a road block and its squads; at
// the end of the third route a cut-scene swaps the truck for a car, which
// the player drives in stage two with Vevar on the back, to a door they
// walk in through. The player's death or arrest, or Vevar's, fails either
// stage; a trip skip offered at the start of stage one jumps to the swap.
//
// Stage two and its walk-in are in kenb02stage2, the three cut-scenes in
// kenb02scenes, the enemy ped slots in kenb02peds, the copter of stage two
// in kenb02copter, the road blocks in kenb02roadblocks and the attack cars
// and gunmen in kenb02attackers.
//
//   RegisterKenB02Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/main/MissionRecords.h"
#include "script/library/PursuitCars.h"
#include "script/library/Route.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"
#include "missions/ken_b/kenb02attackers.h"
#include "missions/ken_b/kenb02copter.h"
#include "missions/ken_b/kenb02peds.h"
#include "missions/ken_b/kenb02roadblocks.h"
#include "missions/ken_b/kenb02scenes.h"
#include "missions/ken_b/kenb02stage2.h"

constexpr int32_t kKenB02Descriptor = 56;

namespace kenb02 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

// The mission's fixed places.
inline constexpr sFixedVector kVehicleStart = Point(-1470.00, 613.00, 0.0);
inline constexpr int32_t kVehicleStartHeading = 90;
inline constexpr sFixedVector kSkipPoint = Point(-1385.82, -135.18, 0.0);
inline constexpr int32_t kSkipHeading = 270;
inline constexpr sFixedVector kRoadBlockCentre = Point(-1419.31, 309.89, 0.0);
inline constexpr int32_t kRoadBlockRadius = 40 * kFixedOne;
inline constexpr sFixedVector kBigRoadBlock = Point(-1379.53, 379.22, 0.0);
inline constexpr sFixedVector kStageOneStopPoint = Point(-1468.08, -77.94, 0.0);
inline constexpr int32_t kStopRange = 80 * kFixedOne;
inline constexpr sFixedVector kDestination = Point(-1393.62, -927.87, 0.0);
inline constexpr sFixedVector kMidtroPoint = Point(-1452.40, -153.45, 0.0);
// Stage two's walk-in at the destination.
inline constexpr sFixedVector kDoorPoint = Point(-1405.51, -923.62, 0.0);
inline constexpr int32_t kDoorHeading = 90;
inline constexpr sFixedVector kPlayerDetour = Point(-1388.48, -920.33, 0.0);
inline constexpr sFixedVector kVevarDetour = Point(-1400.50, -934.37, 0.0);
inline constexpr sFixedVector kVevarComparison = Point(-1397.25, -921.16, 0.0);
inline constexpr sFixedVector kDoorApproach = Point(-1402.32, -923.81, 0.0);
inline constexpr sFixedVector kPointInside = Point(-1409.98, -923.29, 0.0);
inline constexpr sFixedVector kRocketMessagePoint = Point(-1425.15, 362.83, 0.0);
inline constexpr int32_t kRocketMessageRange = 5 * kFixedOne;
inline constexpr sFixedVector kParkingPoint = Point(-878.50, 595.18, 0.0);

// The mission's texts (its own table).
inline constexpr uint16_t kTextStageStart = 1331;
inline constexpr uint16_t kTextStageOne = 1333;
inline constexpr uint16_t kTextRockets = 1334;
inline constexpr uint16_t kTextVevarDead = 1339;

// Vevar's three routes. The module holds them as its own tables.
inline constexpr std::array<sFixedVector, 8> kRoute1{
    Point(-1470.00, 613.00, 0.0),  Point(-1391.10, 612.47, 0.0), Point(-1384.04, 575.22, 0.0),
    Point(-1386.49, 494.88, 0.0),  Point(-1386.05, 394.99, 0.0), Point(-1417.62, 408.83, 0.0),
    Point(-1427.00, 380.32, 0.0),  Point(-1427.76, 324.93, 0.0)};
inline constexpr std::array<sFixedVector, 6> kRoute2{
    Point(-1428.53, 316.75, 0.0), Point(-1431.72, 308.32, 0.0), Point(-1423.23, 300.35, 0.0),
    Point(-1413.79, 298.81, 0.0), Point(-1408.89, 309.99, 0.0), Point(-1412.18, 320.36, 0.0)};
inline constexpr std::array<sFixedVector, 16> kRoute3{
    Point(-1448.97, 314.11, 0.0), Point(-1489.02, 315.00, 0.0), Point(-1586.76, 315.26, 0.0),
    Point(-1589.35, 289.52, 0.0), Point(-1589.82, 268.98, 0.0), Point(-1573.04, 192.22, 0.0),
    Point(-1554.75, 152.40, 0.0), Point(-1515.45, 154.82, 0.0), Point(-1503.20, 128.63, 0.0),
    Point(-1505.28, 95.98, 0.0),  Point(-1463.23, 89.51, 0.0),  Point(-1458.72, 54.87, 0.0),
    Point(-1479.41, 49.07, 0.0),  Point(-1487.96, 30.31, 0.0),  Point(-1488.03, -51.17, 0.0),
    Point(-1468.08, -77.94, 0.0)};

// --- the player car's arithmetic ---
// The meter's value for the car's health: the damage taken above 30,
// empty at full health; full at 40 or less (and for no car).
int32_t MeterValue(int32_t health, int32_t maximum, bool carAlive);
// The car's new health after a hit of the type, or the health unchanged;
// draw is the RandomInt (0, 100) the driver's larger amounts take.
int32_t RiderDamage(int32_t health, int32_t maximum, int32_t damageType);
int32_t DriverDamage(int32_t health, int32_t damageType, int32_t draw);
// The index of the point nearest the position (squared distances shifted
// down by 12, the first of equals); -1 for no points.
int32_t NearestPoint(std::span<const sFixedVector> points, const sFixedVector& position);
// One component of the buffer's average: 0.8 times the mean of ten
// samples whose sum is given.
int32_t AverageComponent(int64_t sum);

// --- the escort car ---
class cPlayerCarBase : public cScriptProcess<cPlayerCarBase, 10> {
public:
    cPlayerCarBase() = default;
    cPlayerCarBase(const cPlayerCarBase&) = delete;
    cPlayerCarBase& operator=(const cPlayerCarBase&) = delete;

    Vehicle vehicle;
    HudBar healthMeter;
    Ped vevar;
    uint8_t lostReported = 0;
    uint8_t critical = 0;
    int32_t meterMaximum = 0;
    // Fired once when the car or Vevar is lost; the mission leaves it
    // empty (the loss reaches it through Vevar's death).
    cHeldCallbackHandle lossHandle{*this};
};

class cPlayerCar : public cScriptProcessDerived<cPlayerCar, cPlayerCarBase> {
public:
    static constexpr int32_t kMeterFloor = 30;
    static constexpr int32_t kCriticalHealth = 29;
    static constexpr int32_t kDrainPerFrame = 5;
    static constexpr int32_t kBlastRadius = 6 * kFixedOne;
    static constexpr int32_t kStageOneWeapon = 15;
    static constexpr int32_t kVevarStageOneWeapon = 5;
    static constexpr int32_t kVevarStageTwoWeapon = 14;

    cPlayerCar() = default;
    cPlayerCar(const cPlayerCar&) = delete;
    cPlayerCar& operator=(const cPlayerCar&) = delete;

    bool CreateVehicle(const ModelRequest& model, const sFixedVector& position, int32_t heading, int32_t colour);
    bool TakeVehicle(const Vehicle& car, int32_t colour);
    bool CreateVevar(bool noBoarding);
    bool TakeVevar(const Ped& ped, bool noBoarding);
    bool BoardStageOne();
    bool BoardStageTwo();
    bool CreateHealthMeter();
    void UpdateHealthMeter();
    void ApplyRiderDamage();
    void ApplyDriverDamage();
    void Release(bool park);
    bool HasMeter() const { return healthMeter.IsValid(); }

    void OnEnterState() override;

    // --- states and events ---
    void State_Null();
    void State_VehicleCritical();
    void State_VehicleInWater();
    void Update_VehicleInWater();
    void Event_VehicleDead();
    void Event_VehicleDamaged();
    void Event_VehicleInWater();
    void Event_VevarDead();

private:
    bool IsCarUp() const;
    bool IsVevarUp() const;
    void ApplyCarSettings(int32_t colour);
    void PlaceVevarBehind();
    void DrainSetup(bool detachVevar);
    // The explosion at the player when he stands by the car.
    void BlastPlayerNearCar();
};

// What every enemy of the mission attacks: the escort car while it is
// there, else the player.
SimpleMover GetPlayerTarget();

// --- Vevar's routes and the velocity buffer ---
class cVevarRoute : public cScriptProcess<cVevarRoute, 10> {
public:
    enum eRoute : int32_t { kRouteOne = 0, kRouteTwo = 1, kRouteTwoA = 2, kRouteThree = 3 };
    static constexpr int32_t kPointRadius = 10 * kFixedOne;
    static constexpr int32_t kStuckFrames = 45;
    static constexpr int32_t kFastSpeed = 15;
    static constexpr int32_t kSlowSpeed = 10;

    cVevarRoute() = default;
    cVevarRoute(const cVevarRoute&) = delete;
    cVevarRoute& operator=(const cVevarRoute&) = delete;

    void OnEnterState() override;
    // The point of the route nearest the route's vehicle.
    int32_t FindNearestPoint() const;

    // --- states and events ---
    void State_Route1();
    void State_Route2();
    void State_Route2a();
    void State_Route3();
    void State_Null();
    void Update_Route();
    void Event_RocketMessage();
    void Event_Route1Finished();
    void Event_Route2aFinished();
    void Event_Route3Finished();
    void Cleanup();

    Vehicle car;
    cRoute route;
    int32_t startIndex = 0;
    // Set once the rockets message is up, for the rest of route one.
    uint8_t rocketMessageSaid = 0;
    cHeldCallbackHandle route1Finished{*this};
    cHeldCallbackHandle route2aFinished{*this};
    cHeldCallbackHandle route3Finished{*this};

private:
    void StartRoute(eRoute kind, bool keepStart);
};

class cVelocityBuffer : public cScriptProcess<cVelocityBuffer, 10> {
public:
    static constexpr int32_t kSamples = 10;
    static constexpr int32_t kPeriod = 2;

    cVelocityBuffer() = default;
    cVelocityBuffer(const cVelocityBuffer&) = delete;
    cVelocityBuffer& operator=(const cVelocityBuffer&) = delete;

    void Start(const Vehicle& tracked);
    void OnEnterState() override;

    // --- states ---
    void State_Update();
    void Cleanup();

    Vehicle vehicle;
    sFixedVector result{};
    int32_t next = 0;
    std::array<sFixedVector, kSamples> samples{};
};

class cKEN_B02 : public cScriptProcess<cKEN_B02, 10> {
public:
    enum eFail : int32_t { kNoFail = 0, kPlayerLost = 1, kVevarLost = 2 };
    static constexpr int32_t kModelCount = 4;
    static constexpr std::array<int32_t, kModelCount> kModels{24, 25, 17, 45};
    static constexpr int32_t kTruckColour = 3;
    static constexpr int32_t kMaxWanted = 3;
    static constexpr int32_t kStage1BPeriod = 5;
    static constexpr int32_t kSkipSettleFrames = 15;
    static constexpr int32_t kPassFrames = 60;
    static constexpr int32_t kFadeFrames = 15;
    // Apps above this id are the game screens a fail report waits for.
    static constexpr int32_t kLastFrontendApp = 51;

    cKEN_B02() = default;
    ~cKEN_B02() override;
    cKEN_B02(const cKEN_B02&) = delete;
    cKEN_B02& operator=(const cKEN_B02&) = delete;

    void Init();
    void OnEnterState() override;

    // --- states and events ---
    void LoadResources();
    void DoneLoadResources();
    void PlayIntro();
    void State_Setup();
    void Setup_CreateVehicle();
    void State_Stage1A();
    void Event_Stage1AClear();
    void State_Stage1B();
    void Update_Stage1B();
    void State_Stage1C();
    void Event_Stage1CClear();
    void Event_TripSkipStart();
    void Event_TripSkipFadeStart();
    void State_TripSkipActive();
    void Event_TripSkipDone();
    void PlayMidtro();
    void Call_Setup_Stage2();
    void Setup_Stage2();
    void State_Stage2();
    void State_Stage2CallBacks();
    void Start_Stage2A();
    void State_Stage2A();
    void State_Stage2ACallBacks();
    void Start_Stage2B();
    void State_Stage2B();
    void State_Stage2BCallBacks();
    void Event_PlayerExitsVehicle();
    void State_Stage2PlayerNotInCar();
    void Event_State2PlayerNotInCarComplete();
    void Event_MissionComplete();
    void MakePedsLeaveCar();
    void OpenTheDoor();
    void CheckEveryoneInside();
    void PlayOutro();
    void SetStateOutroDone();
    void OutroDone();
    void CallPassed();
    void Passed();
    void Event_PlayerDead();
    void Event_PlayerBusted();
    void Event_VevarDead();
    void MissionCleanup();
    void WaitForFailToFinish();

    // A squad of the road block holds the block: given a road block and
    // built (not finished since), and one of its live members inside the
    // block's circle.
    static bool IsSquadPresent(const cBlockSquad& squad, const Area& circle);

    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    int32_t failKind = kNoFail;
    int32_t stage = 0;
    Marker destinationMarker;
    sPlayerLoadout storedWeapons{};
    bool weaponsStored = false;
    std::array<ModelRequest, kModelCount> models;
    cLockOnCopter copter;
    cPlayerCar playerCar;
    cVevarRoute vevarRoute;
    cBigRoadBlock bigRoadBlock;
    cBlockGenerator blockGenerator;
    cAtkPedGenerator atkPedGenerator;
    cAtkCarGenerator atkCarGenerator;
    cPretendCopForce pretendPolice;
    cVelocityBuffer velocityBuffer;
    bool tripSkipUsed = false;
    DynamicProp door;
    cVevarLeaveCar vevarLeaveCar;
    cPlayerLeaveCar playerLeaveCar;
    // Frames the walk-in has been checked for: a walker held past the
    // limit is put inside.
    int32_t insideWaitFrames = 0;
    Area roadBlockCircle;
    // The one report sent: a second fail, or a fail after the pass, sends
    // nothing more.
    bool reported = false;

private:
    void ReplaceDestinationMarker();
    void HideMeter();
    void Fail(eFail kind);
    void StopVelocityBuffer();
    void ShowStageTwoRoute();
};

}  // namespace kenb02

// The module of row 56. The running main process is how the mission's other
// processes reach it.
using CKEN_B02 = cScriptModule<kenb02::cKEN_B02, &kenb02::cKEN_B02::Init>;

extern CKEN_B02 gKEN_B02;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenB02Module();
