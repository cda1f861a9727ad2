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
#include "missions/hes/hesa01scenes.h"
#include "missions/hes/hesa01truck.h"
#include "missions/hes/hesa01watch.h"
#include "script/runtime/DynamicPropHandle.h"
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

inline constexpr sFixedVector kCarStart{-2172396, 6385295, 0};
inline constexpr sFixedVector kRoadBlockCentre{-1887969, 6364160, 0};
inline constexpr sFixedVector kRoadBlockHalf{315310, 84296, 0};
inline constexpr sFixedVector kTruckBlipPoint{-2166661, 6304522, 0};
inline constexpr sFixedVector kDeliveryPoint{-244408, 7711293, 0};
inline constexpr sFixedVector kYardPropPoint{-3276800, 6656000, 0};
inline constexpr int32_t kYardPropModel = 3;

// The car's offset along the deck (4.12): where it is loaded, one winch
// step, and how far back it must slide to come off.
inline constexpr int32_t kWinchStart = -8192;
inline constexpr int32_t kWinchStep = 819;
inline constexpr int32_t kWinchOff = -28672;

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
