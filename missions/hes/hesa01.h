#pragma once
// HES_A01, the first of the HES contact's missions: after the intro the
// player goes to a car transporter in its yard; the midtro sends it round a
// loop of roads until the player stops it, by jacking it or by hurting it
// until its driver gives up. With room behind and beside the parked truck,
// the player winches the target car off its deck, hot-wires it, raises
// his wanted level to two stars and drives it into the delivery area; the
// outro shows the police arriving as he runs off.
//
// The truck and its driver, the winching-spot chevron, the truck's
// distance check, the yard gate's closer, the wanted-level monitor, the
// three scenes and the outro's two police cars are processes of their own
// that the main process embeds; each tells it what it needs through the
// handles the main process fills.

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

namespace hesa01 {

inline constexpr uint32_t kMissionId = 981;
inline constexpr int32_t kDescriptor = 57;

inline constexpr int32_t kTruckModel = 102;
inline constexpr int32_t kCarModel = 14;
inline constexpr int32_t kCopCarModel = 18;
inline constexpr int32_t kWinchApp = 77;

inline constexpr sFixedVector kTruckStart{-2148434, 6361620, 0};
inline constexpr int32_t kTruckHeading = 200;
inline constexpr sFixedVector kCarStart{-2172396, 6385295, 0};
inline constexpr sFixedVector kRoadBlockCentre{-1887969, 6364160, 0};
inline constexpr sFixedVector kRoadBlockHalf{315310, 84296, 0};
inline constexpr sFixedVector kTruckBlipPoint{-2166661, 6304522, 0};
inline constexpr sFixedVector kDeliveryPoint{-244408, 7711293, 0};
inline constexpr sFixedVector kYardGate{-3359990, 6533284, -819};
inline constexpr sFixedVector kYardPropPoint{-3276800, 6656000, 0};
inline constexpr int32_t kYardPropModel = 3;

// The car's offset along the deck (4.12): where it is loaded, one winch
// step, and how far back it must slide to come off.
inline constexpr int32_t kWinchStart = -8192;
inline constexpr int32_t kWinchStep = 819;
inline constexpr int32_t kWinchOff = -28672;

// The loop the truck drives once the midtro has sent it off.
inline constexpr int32_t kWaypointCount = 18;
extern const std::array<sFixedVector, kWaypointCount> kWaypoints;

class cHES_A01;

// The car transporter and its driver. Jacked, the truck is disturbed and
// the driver gets out and runs; the full chase, with the truck's damage
// and the driver's attack, comes with the truck's own work.
class cTruck : public cScriptProcess<cTruck, 10u> {
public:
    static constexpr int32_t kDriverType = 1;
    static constexpr int32_t kWaypointRadius = 10 * kFixedOne;
    static constexpr int32_t kFleeFrames = 30;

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

    // Truck and driver from the model; left in NoState.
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
    void DriverExitVehicle();
    void MakeDriverFlee();
    void TruckDead();
    void DriverDead();
};

// The marked spot beside the truck where the player stands to winch.
class cTruckChevron : public cScriptProcess<cTruckChevron, 10u> {
public:
    // Beside the truck, in its own axes, and how near counts as there.
    static constexpr sFixedVector kSpotOffset{3 * kFixedOne, 0, 0};
    static constexpr int32_t kSpotRadius = 3 * kFixedOne / 2;
    static constexpr int32_t kAwayRadius = 3 * kFixedOne;

    cTruckChevron() = default;
    cTruckChevron(const cTruckChevron&) = delete;
    cTruckChevron& operator=(const cTruckChevron&) = delete;

    Vehicle vehicle;
    Marker marker;
    cHeldCallbackHandle ready{*this};
    cHeldCallbackHandle away{*this};

    sFixedVector Spot() const;

    // --- states ---
    void CheckTruckStopped();
    void PlayerAtSpot();
    void PlayerLeftSpot();
    void STATE_Clear();
};

// Flags the truck as lost once it is far from the player.
class cDistanceCheck : public cScriptProcess<cDistanceCheck, 10u> {
public:
    static constexpr int32_t kLostDistance = 200 * kFixedOne;
    static constexpr int32_t kStartFrames = 30;

    cDistanceCheck() = default;
    cDistanceCheck(const cDistanceCheck&) = delete;
    cDistanceCheck& operator=(const cDistanceCheck&) = delete;

    Vehicle vehicle;
    uint8_t lost = 0;
    uint8_t checking = 0;

    // --- states ---
    void WaitBeforeStartingCheck();
    void StartCheck();
    void TruckLost();
    void CleanUp();
};

// Closes the yard gate behind the player; the locking itself comes with
// the watchers' own work.
class cGateCloser : public cScriptProcess<cGateCloser, 10u> {
public:
    cGateCloser() = default;
    cGateCloser(const cGateCloser&) = delete;
    cGateCloser& operator=(const cGateCloser&) = delete;

    void LockGate();
};

// Keeps the wanted level the player has reached; its reminders come with
// the watchers' own work.
class cWantedMonitor : public cScriptProcess<cWantedMonitor, 10u> {
public:
    cWantedMonitor() = default;
    cWantedMonitor(const cWantedMonitor&) = delete;
    cWantedMonitor& operator=(const cWantedMonitor&) = delete;

    int32_t level = 0;

    void PlayerIsClean();
    void PlayerOneStar();
    void PlayerTwoStars();
};

// The three scenes. Until their sequences are played each tells the main
// process at once (the next frame) what its played sequence would: its
// set-ups and cues in order, then its end.
class cScene : public cScriptProcess<cScene, 10u> {
public:
    static constexpr int32_t kCueCount = 3;

    cScene() = default;
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;

    cHeldCallbackHandle setUpA{*this};
    cHeldCallbackHandle setUpB{*this};
    std::array<cHeldCallbackHandle, kCueCount> cues{{cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this},
                                                      cHeldCallbackHandle{*this}}};
    cHeldCallbackHandle finish{*this};

    void Begin();
    void Play();
};
using cIntro = cScene;
using cMidtro = cScene;
using cOutro = cScene;

// A police car of the outro; it drives in with the full scene.
class cScriptCop : public cScriptProcess<cScriptCop, 10u> {
public:
    cScriptCop() = default;
    cScriptCop(const cScriptCop&) = delete;
    cScriptCop& operator=(const cScriptCop&) = delete;

    Vehicle car;
    Ped cop;

    void Release();
};

class cHES_A01 : public cScriptProcess<cHES_A01, 10u> {
public:
    cHES_A01() = default;
    cHES_A01(const cHES_A01&) = delete;
    cHES_A01& operator=(const cHES_A01&) = delete;

    std::array<cScriptCop, 2> cops;
    Area truckYard;
    Area roadBlockArea;
    Area deliveryArea;
    Area rearCheckArea;
    uint8_t truckLost = 0;
    uint8_t vehicleDestroyed = 0;
    uint8_t truckWatchActive = 0;
    uint8_t hotWired = 0;
    uint8_t twoStarTextShown = 0;
    uint8_t carEnteredOnce = 0;
    uint8_t deliveryAreaSet = 0;
    cTruck truck;
    cTruckChevron chevron;
    cDistanceCheck distanceCheck;
    cGateCloser gateCloser;
    cWantedMonitor wantedMonitor;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    DynamicProp yardProp;
    int32_t winchOffsetY = kWinchStart;
    int32_t lastTurnCount = 0;
    int32_t turnCount = 0;
    int32_t lastWinchReading = 0;
    Marker truckBlip;
    Marker carBlip;
    Marker deliveryBlip;
    ModelRequest truckModel;
    ModelRequest carModel;
    ModelRequest copCarModel;
    Vehicle targetCar;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // Nothing blocks the space: 2 units round the truck's offset (0, -9, 2)
    // behind it, or (2, 0, 2) beside it; static geometry counts, vehicles
    // and peds do not. A truck that is gone leaves the space clear.
    bool RearIsClear();
    bool SideIsClear();

    // --- states: to the truck ---
    void LoadMissionStuff();
    void SetStateSetUpIntro();
    void SetUpIntro();
    void SetUpStuff();
    void GetToTruck();
    void HasReachedTruck();
    void STATE_Midtro();
    void MakeTruckDriveOff();
    void SetStateStopTruck();
    void StopTruck();
    void DealWithDriver();
    void DriverHasFled();
    void GetOutOfTruck();
    void GoBackToDriverHasFled();
    void GetBackInTruck();
    void CheckVehicle();
    void ApproachTruck();
    void IsPlayerBackInTruck();
    void CloseToTruck();

    // --- states: the winch and the car ---
    void ReleaseCarMinigame();
    void FullCircleCallback();
    void ExitApp();
    void CarDetached();
    void EndApp();
    void EnterTargetCar();
    void PlayerEnteredVehicle();
    void DoHotWire();
    void HotWiringPassed();
    void GetOneStar();
    void CheckOneStarWantedLevel();
    void RemindPlayerOneStar();
    void GetTwoStars();
    void CheckTwoStarWantedLevel();
    void RemindPlayerTwoStar();
    void PlayerLeftVehicle();
    void DeliverCar();
    void TurnCarGensOff();

    // --- states: the delivery and the outro ---
    void CarInPlace();
    void ClearCopArea();
    void MakeCops();
    void MakePlayerLeaveCar();
    void AvoidCar();
    void PlayerRunAway();
    void MakeCopsDriveIn();
    void RespotPlayer();
    void EndOutro();
    void WaitBeforePassed();
    void SetStatePassed();
    void Passed();

    // --- fails ---
    void PlayerDead();
    void PlayerBusted();
    void CarDead();
    void TruckDead();
    void WaitFailed();
    void Failed();

private:
    bool IsPlayerInTruck() const;
    void CreateTruckAndCar();
    void AttachCar();
    void ShowTruckBlip();
    void BlipTargetCar();
    void ReachedTwoStars(int32_t duration, bool clearQueue);
    void ShowDeliveryPoint();
    void EndOutroCleanUp();
    void CleanUpMission();
    bool SpaceIsClear(Area& area, const sFixedVector& offset);
};

// The module's row of the module table takes this module.
void RegisterHesA01Module();

}  // namespace hesa01
