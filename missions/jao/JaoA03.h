#pragma once
// JAO_A03, Bao's site under a molotov attack: after the intro the player
// reaches Bao, whose car stands where triads and Irish gangsters fight; a
// scene shows the Irish setting Bao's car and two others on fire; the
// player fetches a fire truck, puts the nine fires out before the time bar
// empties, and drives Bao's car into his garage while enemy cars attack.
// The fires, the bar, the fireman's scene and the enemy cars are
// sub-processes (JaoA03Parts.h), the three scenes more (JaoA03Scenes.h).

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoA03Parts.h"
#include "missions/jao/JaoA03Scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa03 {

inline constexpr uint32_t kMissionId = 961;
inline constexpr int32_t kDescriptor = 70;

inline constexpr int32_t kBaoCarModel = 68;
inline constexpr int32_t kSecondCarModel = 83;
inline constexpr int32_t kEnemyCarModel = 29;
inline constexpr int32_t kFireTruckModel = 6;
inline constexpr int32_t kBurningCarModel = 15;
inline constexpr int32_t kHeldModel = 66;

inline constexpr sFixedVector kSiteBoxCentre{-1390776, -1170022, 0};
inline constexpr sFixedVector kSiteBoxHalf{98324, 116777, 0};
inline constexpr sFixedVector kFireTruckSpawn{-1119928, -2013798, 0};
inline constexpr sFixedVector kGaragePoint{348692, 594329, 0};
inline constexpr int32_t kGarageRadius = 53248;
inline constexpr int32_t kFireRadius = 163840;

// The frames of the way to Bao: the warning, then the loss.
inline constexpr int32_t kReachWarningFrames = 900;
inline constexpr int32_t kReachLimitFrames = 2700;

// Fail kinds; the first lost item decides the text.
enum class eFail : int32_t { kNone = 0, kBaoCarLost = 1, kFireTruckLost = 2 };
uint32_t FailText(eFail fail);

class cJAO_A03 : public cScriptProcess<cJAO_A03, 10u> {
public:
    cJAO_A03() = default;
    cJAO_A03(const cJAO_A03&) = delete;
    cJAO_A03& operator=(const cJAO_A03&) = delete;

    ModelRequest baoCarModel;
    ModelRequest secondCarModel;
    ModelRequest enemyCarModel;
    ModelRequest fireTruckModel;
    ModelRequest burningCarModel;
    ModelRequest heldModel;
    Vehicle fireTruck;
    Vehicle secondCar;
    Vehicle baoCar;
    Marker baoCarMarker;
    Marker garageMarker;
    Marker fireTruckMarker;
    uint8_t playerCarHealthSet = 0;
    uint8_t enemyCarsStarted = 0;
    uint8_t fireCheckStarted = 0;
    uint8_t garageTextShown = 0;
    uint8_t getInTextShown = 0;
    Area spareArea;
    cEnemyCarManager enemyCars;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    cMissionFireManager fireManager;
    cHealthBar timeBar;
    Area targetArea;
    std::array<Ped, 2> triads{};
    std::array<Ped, 2> irish{};
    std::array<Vehicle, 2> burningCars{};
    cFireTruckScene fireTruckScene;
    uint8_t firesLit = 0;
    Area garageArea;
    int32_t failKind = 0;

    void Launch();
    void OnEnterState() override;

    // --- to Bao's site and the molotov scene ---
    void SetStateToDoIntro();
    void DoIntro();
    void EndIntro();
    void SetStateToGoToBao();
    void GoToBao();
    void DisplayReachBaoWarning();
    void SetStateToDoMidtro();
    void DoMidtro();
    void StartThrowingMolotovs();
    void IrishPed0Flee();
    void IrishPed1ThrowMolotov();
    void TriadCarHit();
    void IrishPed1Wave();
    void IrishPed1Flee();
    void SkippedMidtro();
    void SetStateToEndMidtro();
    void EndMidtro();

    // --- the fires, the truck and the garage ---
    void CheckPlayerVehicle();
    void GetFireTruck();
    void GoToBurningVehicles();
    void SetStateToPutOutTheFires();
    void PutOutTheFires();
    void DisplayHoseHelp();
    void SetStateToGetIntoBaoCar();
    void GetInBaoCar();
    void PlayerEnteredVehicle();
    void GoToBaoGarage();
    void PlayerLeftVehicle();
    void SetStateToCarNearlyReachedGarage();
    void CarNearlyReachedGarage();
    void SetupGarageCallback();
    void PlayerLeftGarageArea();
    void CarStartedToEnterGarage();
    void SetStateToDoOutro();
    void DoOutro();
    void SetStateToEndOutro();
    void EndOutro();
    void SetStateToPassed();
    void Passed();
    void ExplodeVehicles();

    // --- fails ---
    void PlayerDeadOrBusted();
    void SetStateToWaitBeforeBaoDead();
    void WaitBeforeBaoDead();
    void BaoDead();
    void SetStateToWaitBeforeFiretruckDestroyed();
    void WaitBeforeFiretruckDestroyed();
    void FiretruckDestroyed();
    void Failed();

private:
    bool IsPlayerInFireTruck() const;
    bool IsBaoCarUp() const { return baoCar.IsValid() && baoCar.IsAlive(); }
    bool IsBaoCarUsable() const { return IsBaoCarUp() && baoCar.IsDrivable(); }
    void SetUpBaosSite();
    void MarkBaoCar(bool calculateRoute);
    void MarkFireTruck();
    void MarkGarage();
    void SetCarsOnFire();
    void StartFireCheck();
    void WatchFireTruck();
    void ClearObjectives();
    void CleanupMission();

    // The Bao-lost wait has begun; the car blown up by it comes back here.
    uint8_t mBaoLost = 0;
};

// The module's row of the module table takes this module.
void RegisterJaoA03Module();

}  // namespace jaoa03
