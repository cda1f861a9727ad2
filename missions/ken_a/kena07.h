#pragma once
// KEN_A07: the truck taken from the guarded warehouse compound. After the
// intro at the contact's door the player drives to the compound (set up as
// he approaches), watches the look at the warehouse, smashes the gate's
// electronic lock, finds and hot-wires the truck and is locked in: a car of
// guards drives up and the gate is shut. Once he has killed the guards a
// second car comes whose passenger opens the gate; he drives the truck out,
// past two chasing cars, to the contact's garage, slashes its tyres and
// walks out. The truck wrecked or sunk, running away from the compound, or
// his death or arrest fails it.
//
//   RegisterKenA07Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena07cars.h"
#include "missions/ken_a/kena07guards.h"
#include "missions/ken_a/kena07guidance.h"
#include "missions/ken_a/kena07scenes.h"
#include "script/library/CoverManager.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"

namespace kena07 {

inline constexpr uint32_t kMissionId = 951;

// --- the mission's texts (its own table) ---
inline constexpr uint16_t kTextSetUp = 1329;
inline constexpr uint16_t kTextAtWarehouse = 1330;
inline constexpr uint16_t kTextLockedIn = 1331;
inline constexpr uint16_t kTextGateOpen = 1332;
inline constexpr uint16_t kTextGetToWarehouse = 1334;
inline constexpr uint16_t kTextGetToLock = 1336;
inline constexpr uint16_t kTextGetTruck = 1337;
inline constexpr uint16_t kTextKillGuards = 1339;
inline constexpr uint16_t kTextBackInTruck = 1340;
inline constexpr uint16_t kTextToGarage = 1341;
inline constexpr uint16_t kTextGetBackToTruck = 1342;
inline constexpr uint16_t kTextTakeTruckToGarage = 1343;
inline constexpr uint16_t kTextChaseWarning = 1345;
inline constexpr uint16_t kTextParkTruck = 1346;
inline constexpr uint16_t kTextBackToWarehouse = 1347;
inline constexpr uint16_t kTextTruckDestroyed = 1348;
inline constexpr uint16_t kTextRanAway = 1349;
inline constexpr uint16_t kTextWarehouseRoute = 1350;
inline constexpr uint16_t kTextGarageRoute = 1351;

// --- the places ---
inline constexpr sFixedVector kWarehousePoint{-1787617, 4649492, 0};
inline constexpr sFixedVector kLockMarkerPoint{-1907015, 4769259, 0};
inline constexpr sFixedVector kGatePoint{-1864622, 4746076, 0};
inline constexpr sFixedVector kTripSkipPoint{-2212986, 4773273, 0};
inline constexpr int32_t kTripSkipHeading = 90;
inline constexpr sFixedVector kStartCarPoint{-438272, 876544, 0};
inline constexpr sFixedVector kTruckPoint{-1603092, 4505763, 0};
inline constexpr int32_t kTruckHeading = 270;
inline constexpr sFixedVector kLockInPlayerPoint{-1812725, 4701552, 0};
inline constexpr sFixedVector kSlashTruckPoint{-640860, 903249, 0};
inline constexpr int32_t kSlashTruckHeading = 90;
inline constexpr sFixedVector kSlashPlayerPoint{-638279, 889077, 0};
inline constexpr int32_t kSlashPlayerHeading = 90;
// Where the lock's shrapnel and sparks fly from.
inline constexpr sFixedVector kLockFace{-1906810, 4751687, 0};

struct sBox {
    sFixedVector centre;
    sFixedVector halfSize;
};
inline constexpr sBox kCompoundBox{{-1739776, 4618424, 0}, {182067, 128799, 0}};
inline constexpr sBox kYardBox{{-1677169, 4635381, 0}, {303984, 260444, 0}};
inline constexpr sBox kSpawnOffBox{{-1626807, 4783452, 0}, {750182, 95662, 0}};
inline constexpr sBox kChaseBox{{-1674097, 4670095, 0}, {700436, 409436, 0}};
inline constexpr sBox kApproachBox{{-1638810, 4636815, 0}, {510484, 361083, 0}};
inline constexpr sBox kWarehouseBox{{-1694863, 4792258, 0}, {256840, 39711, 0}};

struct sPlacing {
    sFixedVector position;
    int32_t heading;
};
inline constexpr std::array<sPlacing, 3> kCoverCarPlaces{{
    {{-1748008, 4648468, 0}, 0},
    {{-1643970, 4617830, 0}, 274},
    {{-1862778, 4601856, 0}, 355},
}};
inline constexpr std::array<sPlacing, 5> kPropPlaces{{
    {{-1900912, 4660387, 0}, 0},
    {{-1722204, 4575027, 0}, 0},
    {{-1721098, 4721049, 0}, 50},
    {{-1797283, 4700078, 0}, 0},
    {{-1722204, 4708966, 0}, 0},
}};
inline constexpr std::array<sPlacing, 4> kKenGuardPlaces{{
    {{-563445, 729374, 0}, 190},
    {{-620666, 728637, 0}, 135},
    {{-560824, 992378, 0}, 0},
    {{-625213, 992583, 0}, 0},
}};
inline constexpr std::array<sPlacing, 2> kGateGuardPlaces{{
    {{-1882767, 4710727, 0}, 180},
    {{-1885716, 4621967, 0}, 90},
}};
struct sGateCoverPoint {
    sFixedVector first;
    sFixedVector second;
    int32_t heading;
};
inline constexpr std::array<sGateCoverPoint, 4> kGateCoverPoints{{
    {{-1872650, 4591820, 0}, {-1878548, 4625121, 0}, 90},
    {{-1735311, 4592762, 0}, {-1735024, 4574085, 0}, 90},
    {{-1791590, 4720803, 0}, {-1774428, 4719943, 0}, 180},
    {{-1881620, 4718837, 0}, {-1854750, 4717649, 0}, 180},
}};

// The models in member order, and the order they are asked for.
inline constexpr std::array<int32_t, 5> kModels{23, 19, 67, 79, 85};
inline constexpr std::array<size_t, 5> kModelRequestOrder{4, 3, 0, 1, 2};
inline constexpr size_t kCoverCar1Model = 0;
inline constexpr size_t kCoverCar2Model = 1;
inline constexpr size_t kStartCarModel = 2;
inline constexpr size_t kTruckModel = 3;
inline constexpr size_t kGuardCarModel = 4;

// The time cycle's set that the mission does not start under.
inline constexpr int32_t kAvoidedTimeCycleSet = 6;

// On foot, within 3 units of the lock (straight distance) and facing within
// 60 degrees of 180: where the lock game may begin.
bool IsFacingLock(bool onFoot, const sFixedVector& position, int32_t heading);

class cKEN_A07 : public cScriptProcess<cKEN_A07, 10> {
public:
    static constexpr int32_t kLockRange = 12288;
    static constexpr int32_t kInsideTolerance = kFixedOne;
    static constexpr int32_t kGarageNear = 61440;
    static constexpr int32_t kGarageInside = 61441;
    static constexpr int32_t kGarageRouteRange = 122881;
    static constexpr int32_t kWalkOutRange = 12288;
    static constexpr int32_t kTruckPollFrames = 10;
    static constexpr int32_t kFightPollFrames = 30;
    static constexpr int32_t kGatePollFrames = 10;
    static constexpr int32_t kGarageRetryFrames = 10;
    static constexpr int32_t kLockInDelay = 30;
    static constexpr int32_t kTruckLostFrames = 60;
    static constexpr int32_t kTripSkipFrames = 60;
    static constexpr int32_t kMovieWaitFrames = 10;
    static constexpr int32_t kFadeFrames = 15;
    // The fight is won with this many of each kind of guard gone.
    static constexpr int32_t kCompoundGuardsToKill = 5;
    static constexpr int32_t kGateGuardsToKill = 1;

    cKEN_A07() = default;
    ~cKEN_A07() override;
    cKEN_A07(const cKEN_A07&) = delete;
    cKEN_A07& operator=(const cKEN_A07&) = delete;

    // The start routine.
    void Launch();
    void OnEnterState() override;

    // The garage's blip, and its route unless the player is within 30
    // units of it.
    void MarkGarage();

    // --- the opening and the way to the gate ---
    void SetStatePlayMovie();
    void PlayMovie();
    void SetStateWaitAfterMovie();
    void WaitAfterMovie();
    void SetUpMission();
    void SetStateCheckForDebug();
    void CheckForDebug();
    void GetToWarehouse();
    void SetUpCompound();
    void SetStateTriggerWarehouseCutscene();
    void TriggerWarehouseCutscene();
    void SetStateGetToGate();
    void GetToGate();
    void Reset();
    void CheckSpeedAndHeading();
    void TriggerMiniGame();
    void MakeShrapnel();
    void SetStateMiniGameComplete();
    void MiniGameComplete();
    void TripSkipTriggered();
    void SetStateDoTripSkip();
    void DoTripSkip();
    void SetStateFadeInAfterTripSkip();
    void FadeInAfterTripSkip();
    void SetStateStartMission();

    // --- the truck, the lock-in and the fight ---
    void SetStateGetToTruck();
    void GetToTruck();
    void GetBackToWarehouse();
    void PlayerComingBack();
    void PlayerRanAway();
    void TriggerHotwiring();
    void HotwiringComplete();
    void StartLockInCutscene();
    void WarpPlayerToGate();
    void MakeGateCarDriveIn();
    void DoHandbrakeTurn();
    void MakePedsLeaveCar();
    void GetToPositions();
    void MakeDriverStop();
    void CloseTheCompoundGate();
    void WarpPlayerBack();
    void GuardsHaveLockedGate();
    void SetStateKillAllGuards();
    void KillAllGuards();
    void SetStateWaitForGateToOpen();
    void WaitForGateToOpen();
    void PlayerIsInside();
    void PlayerIsOutside();
    void TriggerChaseCars();

    // --- the drive to the garage and the end ---
    void GetBackInTruck();
    void PlayerBackInTruck();
    void PlayerFarFromGarage();
    void ShowChaseWarning();
    void PlayerGotCloseToGarage();
    void PlayerCloseToGarage();
    void RetryGarage();
    void LeftGarageArea();
    void PlayerLeftVanFarFromGarage();
    void PlayerLeftVanCloseToGarage();
    void CloseDoorRemoveBlips();
    void TruckInGarage();
    void SetUpSlashing();
    void StartSlashing();
    void DoneSlashing();
    void WaitBeforePassingMission();
    void SetStateReturnControl();
    void ReturnControl();
    void Passed();
    void WaitTruckDestroyed();
    void TruckHasBeenDestroyed();
    void PlayerDeadArrest();
    void Failed();

    std::array<cGateGuard, 2> gateGuards;
    std::array<cKenGuard, 4> kenGuards;
    std::array<cCoverCar, 3> coverCars;
    std::array<cChaseCar, 2> chaseCars;
    std::array<DynamicProp, 5> props;
    Area compoundArea;
    Area yardArea;
    Area spawnOffArea;
    Area chaseArea;
    Area lockArea;
    Area approachArea;
    Area warehouseArea;
    uint8_t playerInside = 0;
    uint8_t truckDestroyed = 0;
    uint8_t playerRanAway = 0;
    uint8_t gateLocked = 0;
    uint8_t chaseTriggered = 0;
    uint8_t chaseWarningShown = 0;
    uint8_t compoundSetUp = 0;
    uint8_t playerWasInVehicle = 0;
    cBlockCar blockCar;
    cChevronHelp chevronHelp;
    cCoverManager gateCover;
    cGateCar gateCar;
    cGuardManager guardManager;
    cIntro intro;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    cOutroCamera outroCamera;
    cOutro outro;
    Marker destinationBlip;
    Marker truckBlip;
    sFixedVector savedPlayerPos{};
    Vehicle startCar;
    Vehicle truck;
    std::array<ModelRequest, 5> models;

    // A lock or slashing game is on the screen.
    uint8_t miniGameOn = 0;
    // The hot-wiring's end has locked the controls; the lock-in's scene
    // has not yet taken them.
    uint8_t controlsLocked = 0;

private:
    // --- helpers the states share ---
    void MarkWarehouse();
    void MarkTruck();
    void ClearGarageGuidance();
    void CreateStartCar();
    void CreateTruck();
    bool IsPlayerFacingLock() const;
    // The gate manager's index of the compound gate; cGateManager::kNoGate
    // when it holds none there.
    int32_t FindCompoundGate() const;
    void OpenCompoundGate();
    void CloseCompoundGate();
    void SetUpGateFight();
    void StartChaseCars();
    void GateGuardMarkersMode2();
    bool IsPlayerInTruck() const;
    bool IsPlayerInside(const Area& area) const;
    // The death and arrest watch again, in a callback that cleared its
    // process's callbacks without a state change.
    void ArmPlayerWatch();
    // What a way out must not leave behind: the scenes, the chase, the lock
    // game and the cut-scene's control lock.
    void CleanUpForEnd();
    // The four restoring steps the pass and the fail share.
    void RestorePlayerSettings();
};

}  // namespace kena07

using CKEN_A07 = kena::tModule<kena07::cKEN_A07>;
extern CKEN_A07 gKEN_A07;
// The main process of the running module; null while it is not running.
kena07::cKEN_A07* KenA07Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA07Module();
