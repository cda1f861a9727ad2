#pragma once
// MOB_B02, the compound car: after the intro the player goes to a guarded
// compound, gets into the car parked inside it, hot-wires it, drives it out
// and across the city to the drop-off by the contact's door while pretend
// police cars chase, and passes once the outro has Rocco take the car. The
// compound's own car drives out through its gate when the player comes
// near; a player at its wheel passes the gate unnoticed. The steal car
// destroyed fails the mission.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/mob/MOBB02Compound.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/library/PursuitCars.h"
#include "script/library/Route.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace mobb02 {

inline constexpr uint32_t kMissionId = 993;
inline constexpr int32_t kDescriptor = 100;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
constexpr int32_t Units(double units) { return static_cast<int32_t>(units * kFixedOne + 0.5); }

struct sBox {
    sFixedVector centre;
    sFixedVector halfSize;
};

inline constexpr sFixedVector kTripSkipPoint = At(-780.41, 1504.77);
inline constexpr int32_t kTripSkipHeading = 270;
inline constexpr sBox kDropOffBox{At(-1527.55, 1201.67), At(84.38, 60.52)};
inline constexpr sBox kCompoundBox{At(-839.90, 1585.46), At(17.95, 43.41)};
inline constexpr sBox kClosedRoadBox{At(-808.65, 1611.18), At(15.38, 87.88)};
inline constexpr sBox kNoSpawnBox{At(-833.65, 1607.06), At(29.33, 86.10)};
inline constexpr sFixedVector kEntryPoint = At(-812.47, 1594.91);
inline constexpr sFixedVector kNearCompoundPoint = At(-839.90, 1584.81);
inline constexpr int32_t kNearCompoundRange = Units(100.0);
inline constexpr int32_t kChaseStartRange = Units(150.0);
inline constexpr sFixedVector kGatePoint = At(-820.31, 1595.04, -0.20);
inline constexpr sFixedVector kGateCarStart = At(-825.20, 1594.91);
inline constexpr int32_t kGateCarHeading = 90;
inline constexpr sFixedVector kTankerPoint = At(-822.57, 1581.64);
inline constexpr int32_t kTankerHeading = 180;
inline constexpr sFixedVector kStealCarStart = At(-843.49, 1560.95);
inline constexpr int32_t kStealCarHeading = 0;
inline constexpr sFixedVector kBlockadeStart1 = At(-806.21, 1553.18);
inline constexpr sFixedVector kBlockadeTarget1 = At(-814.24, 1587.62);
inline constexpr sFixedVector kBlockadeStart2 = At(-810.89, 1656.17);
inline constexpr sFixedVector kBlockadeTarget2 = At(-812.38, 1601.12);
inline constexpr sFixedVector kDropOffPoint = At(-1531.86, 1191.26);
inline constexpr int32_t kDropOffRange = Units(5.0);
inline constexpr int32_t kChaseStopRange = Units(90.0);
inline constexpr sFixedVector kCarParkedAfter = At(-1615.73, 1051.82);
inline constexpr sFixedVector kDoorPoint = At(-1539.98, 1191.67);
inline constexpr int32_t kDoorHeading = 90;
inline constexpr sFixedVector kBehindDoorPoint = At(-1541.44, 1191.66);
inline constexpr sFixedVector kNorthTarget = At(-1532.80, 1221.44);
inline constexpr sFixedVector kSouthTarget = At(-1532.42, 1157.52);

struct sPickupPlace {
    int32_t type;
    sFixedVector position;
    int32_t amount;
};
// A to D, in the members' order.
inline constexpr std::array<sPickupPlace, 4> kPickupPlaces{{
    {1, At(-823.63, 1627.08), 100},
    {15, At(-856.18, 1476.88), 150},
    {1, At(-856.74, 1628.64), 100},
    {20, At(-857.93, 1498.87), 3},
}};

// The compound's guards: the posts of the first placement, the points
// reinforcements come from, the parked cars and the cover points.
struct sPost {
    sFixedVector position;
    int32_t heading;
};
inline constexpr std::array<sPost, 6> kGuardPosts{{
    {At(-837.86, 1600.25), 90},
    {At(-837.80, 1589.47), 90},
    {At(-822.79, 1598.14), 180},
    {At(-845.80, 1566.64), 90},
    {At(-841.58, 1565.73), 270},
    {At(-825.12, 1547.57), 0},
}};
inline constexpr std::array<sFixedVector, 6> kReinforcementPoints{{
    At(-837.41, 1595.75),
    At(-837.16, 1548.00),
    At(-855.11, 1554.70),
    At(-852.82, 1568.23),
    At(-853.56, 1582.99),
    At(-825.42, 1598.16),
}};
inline constexpr int32_t kReinforcementHeading = 8;
inline constexpr std::array<sPost, 4> kParkedCars{{
    {At(-831.39, 1563.62), 80},
    {At(-847.82, 1574.17), 0},
    {At(-832.97, 1609.19), 67},
    {At(-832.05, 1585.21), 147},
}};
struct sCoverPlace {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
    int32_t kind;
};
inline constexpr std::array<sCoverPlace, 5> kCoverPlaces{{
    {At(-830.67, 1561.57), At(-835.15, 1560.69), 0, 2},
    {At(-850.59, 1574.44), At(-850.55, 1577.90), 90, 2},
    {At(-833.37, 1611.74), At(-829.66, 1613.05), 160, 2},
    {At(-834.93, 1584.28), At(-832.20, 1580.58), 45, 2},
    {At(-824.96, 1597.22), At(-828.83, 1597.14), 0, 1},
}};
inline constexpr sFixedVector kGrenadePickupPoint = At(-827.91, 1542.08);

inline constexpr std::array<sFixedVector, 6> kGateCarRoute{{
    At(-811.30, 1595.54),
    At(-811.52, 1564.55),
    At(-810.77, 1529.71),
    At(-608.90, 1526.31),
    At(-391.44, 1530.96),
    At(-386.95, 1747.64),
}};

inline constexpr int32_t kStealCarModel = 21;
inline constexpr int32_t kCopCarModel = 82;
inline constexpr int32_t kGateCarModel = 81;
inline constexpr int32_t kTankerModel = 15;
inline constexpr int32_t kStealCarColour = 8;
inline constexpr int32_t kFullHealth = 255;
// At or below this the gate car's occupants give it up.
inline constexpr int32_t kGateCarGiveUpHealth = 191;
inline constexpr uint32_t kFailText = 1340;

inline constexpr const char* kIntroScene = "CSS_MOB_B02_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_MOB_B02_Outro.seq";

// Gate requests.
inline constexpr int32_t kGateOpen = 1;
inline constexpr int32_t kGateClose = 2;
inline constexpr int32_t kGateRemove = 3;
// The compound gate: the gate manager's gate at the gate point, when there
// is one (false otherwise).
bool RequestCompoundGate(int32_t request);

// --- the cut-scenes --------------------------------------------------------------

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;

    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();
    // The mission ends while the scene plays: it is stopped and ended as a
    // played one ends, without telling the mission.
    void Abandon();

private:
    uint8_t mPlaying = 0;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Ped rocco;
    Vehicle car;
    uint8_t needsFade = 0;
    Area clearingArea;
    sFixedVector walkTarget{};
    cDoorHandler door;

    // False only for the car lying along the street with the player in it.
    static bool NeedsFade(const Vehicle& car);

    void Begin();
    void OutroSetup();
    void OutroSetupFinished();
    void GotoWaypoint1();
    void FaceRocco();
    void RoccoEnterCar();
    void DoFadeCheck();
    void FadeCheckDone();
    void Sequence_End();
    void Abandon();

private:
    void EmptyBookend();
    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mPlaying = 0;
    cCutsceneBookendHold mBookend;
    uint8_t mAbandoning = 0;
};

// --- the steal car and the gate car -----------------------------------------------

class cStealCar : public cScriptProcess<cStealCar, 10u> {
public:
    cStealCar() = default;
    cStealCar(const cStealCar&) = delete;
    cStealCar& operator=(const cStealCar&) = delete;

    Vehicle car;
    cHeldCallbackHandle died{*this};
    cHeldCallbackHandle resprayed{*this};

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading);
    void OnEnterState() override;
    void State_Active();
    void Event_Dead();
    void Event_Resprayed();
    void Event_Wanted();
};

class cGateCar : public cScriptProcess<cGateCar, 10u> {
public:
    cGateCar() = default;
    cGateCar(const cGateCar&) = delete;
    cGateCar& operator=(const cGateCar&) = delete;

    Vehicle car;
    Ped driver;
    cRoute route;

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading);
    void OnEnterState() override;
    void Set_StartMoving();
    void State_StartMoving();
    void Event_RouteCheckPoint();
    void Set_Wandering();
    void State_Wandering();
    void Event_PlayerInCar();
    void State_PlayerInCar();
    void Event_OpenGate();
    void Event_CloseGate();
    void Event_Damaged();
    void State_Null();
    void Cleanup();

private:
    bool PlayerInCar() const;
};

// --- the main process ---------------------------------------------------------------

class cMOB_B02 : public cScriptProcess<cMOB_B02, 10u> {
public:
    // Phases of the steal car.
    static constexpr int32_t kNotUnderWay = 0;
    static constexpr int32_t kToCompound = 1;
    static constexpr int32_t kHotWiring = 2;
    static constexpr int32_t kHotWiringFailed = 3;
    static constexpr int32_t kDrivingBack = 5;

    cMOB_B02() = default;
    cMOB_B02(const cMOB_B02&) = delete;
    cMOB_B02& operator=(const cMOB_B02&) = delete;

    cOutro outro;
    cIntro intro;
    std::array<ModelRequest, 4> models;
    cStealCar stealCar;
    cPretendCopForce copForce;
    uint8_t alarmRaised = 0;
    uint8_t chaseStarted = 0;
    int32_t phase = kNotUnderWay;
    int32_t stealCarDestroyed = 0;
    Marker objectiveMarker;
    cGrenadeAreaMonitor grenadeAreaMonitor;
    cGrenadePickupMonitor grenadePickupMonitor;
    uint8_t firstReturnMessage = 0;
    std::array<Pickup, 4> pickups;
    Area compoundArea;
    Area noSpawnArea;
    Area closedRoadArea;
    Area dropOffArea;
    cGateCar gateCar;
    cBombTanker bombTanker;
    cCompoundPedHandler compoundGuards;
    std::array<cBlockadeCar, 2> blockadeCars;
    // Set once the delivery has taken the player's control for the outro.
    uint8_t controlLocked = 0;

    void Init();
    void OnEnterState() override;
    void RemoveCompound();
    void CleanUp();
    void CleanUpForOutro();

    // --- states and handle targets, in the order they are reached ---
    void DoneLoadResources();
    void PlayIntro();
    void DoneIntro();
    void State_Setup();
    void Event_SetupComplete();
    void State_GotoCompound();
    void Event_GotoNearCompoundComplete();
    void Event_TripSkipStart();
    void Event_TripSkipFadeStart();
    void State_TripSkipActive();
    void Event_TripSkipDone();
    void Event_TripSkipFinished();
    void State_SetupCompound();
    void Event_SetupCompoundComplete();
    void State_EnterCompound();
    void Event_EnterCompoundComplete();
    void State_GetCar();
    void Event_GetCarComplete();
    void State_HotWiring();
    void Event_HotWiringComplete();
    void Event_HotWiringFailed();
    void State_ExitCompound();
    void State_ReturnCar();
    void Event_StartChase();
    void Event_ReturnRespray();
    void Event_PlayerExitStealCar();
    void State_ReturnToCar();
    void Event_ReturnToCarComplete();
    void Event_ReturnCarComplete();
    void PlayOutro();
    void SetupOutro();
    void DoneOutro();
    void Passed();
    void Event_PlayerDead();
    void Event_PlayerBusted();
    void Event_StealCarDead();
    void Failed();
    void Event_AlarmTriggered();
    void Event_TankerDead();

private:
    void ArmPlayerWatch();
    void CloseHotWiringScreen();
    void RearmMembers();
    void MarkStealCar();
    void MarkPoint(const sFixedVector& point, int32_t gpsText);
    void ClearMarker();
    void AlertGuards();
    void StartCopForce(bool delayed);
    bool PlayerInStealCar() const;
};

// The running mission's main process, or null.
cMOB_B02* RunningMission();

// The module's row of the module table takes this module.
void RegisterMobB02Module();

}  // namespace mobb02
