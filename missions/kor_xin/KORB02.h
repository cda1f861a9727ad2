#pragma once
// KOR_B02, the bombs: after the intro at the garage the player takes the
// van with two of Vuze's men aboard, collects a crate of bombs, drives to
// the warehouse district, gets out with the men, plants a bomb at the
// building through the bomb-planting game and watches the blast. The van
// is then parked by the blown-up building for the defence that follows.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace korb02 {

inline constexpr uint32_t kMissionId = 1001;
inline constexpr int32_t kDescriptor = 96;
inline constexpr int32_t kVanModel = 9;
inline constexpr int32_t kCarModel = 81;
// The building the bomb destroys.
inline constexpr uint32_t kBlastGroup = 14;
inline constexpr int32_t kBombWeapon = 24;
inline constexpr int32_t kBombSlot = 9;
inline constexpr int32_t kEmptyWeapon = 29;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- places -------------------------------------------------------------------------
inline constexpr sFixedVector kGaragePoint = At(-269.50, 1470.00);
inline constexpr sFixedVector kVanSpawn = At(-276.09, 1471.93);
inline constexpr int32_t kVanHeading = 270;
inline constexpr sFixedVector kBombsCrate = At(22.15, 1513.78);
inline constexpr sFixedVector kRoadsidePickup = At(498.07, 1765.04);
inline constexpr sFixedVector kWarehousePickup1 = At(497.15, 1782.74);
inline constexpr sFixedVector kWarehousePickup2 = At(444.55, 1743.45);
inline constexpr sFixedVector kWarehouseMarker = At(468.47, 1777.20);
inline constexpr sFixedVector kWarehouseGpsTarget = At(461.00, 1740.00);
inline constexpr sFixedVector kBombSite = At(498.34, 1795.17);
inline constexpr sFixedVector kWalkOff1 = At(457.40, 1761.33);
inline constexpr sFixedVector kWalkOff2 = At(467.18, 1761.67);
inline constexpr sFixedVector kMissionAreaCentre = At(461.53, 1702.75);
inline constexpr sFixedVector kMissionAreaHalf = At(92.36, 113.77);

// --- the scenes' places ----------------------------------------------------------------
inline constexpr sFixedVector kIntroVanStart = At(-264.96, 1470.82);
inline constexpr sFixedVector kIntroPlayerStart = At(-277.47, 1466.88);
inline constexpr sFixedVector kIntroPlayerFacing = At(-266.24, 1467.36);
inline constexpr sFixedVector kGarageHandStart = At(-266.24, 1467.36);
inline constexpr sFixedVector kGarageHandTarget = At(-273.25, 1467.24);
inline constexpr sFixedVector kIntroNoSpawnCentre = At(-280.25, 1479.07);
inline constexpr sFixedVector kIntroNoSpawnHalf = At(60.19, 65.76);
inline constexpr sFixedVector kGarageClearCentre = At(-275.04, 1469.89);
inline constexpr sFixedVector kGarageClearHalf = At(5.31, 10.46);
inline constexpr sFixedVector kGarageCarSpot = At(-275.51, 1462.87);
inline constexpr int32_t kGarageCarHeading = -85;
inline constexpr sFixedVector kBombProp = At(499.72, 1795.07);
inline constexpr sFixedVector kMidtroPlayerMark = At(482.70, 1787.37);
inline constexpr sFixedVector kFirstBlast = At(498.29, 1795.86);
inline constexpr sFixedVector kSecondBlast = At(498.21, 1794.41, 2.00);
inline constexpr sFixedVector kRunner1From = At(487.21, 1790.27);
inline constexpr sFixedVector kRunner1To = At(505.93, 1794.24);
inline constexpr sFixedVector kRunner2From = At(486.26, 1794.91);
inline constexpr sFixedVector kRunner2To = At(505.93, 1796.98);
inline constexpr sFixedVector kMidtroClearCentre = At(490.92, 1792.71);
inline constexpr sFixedVector kMidtroClearHalf = At(10.60, 8.29);
inline constexpr sFixedVector kMidtroCarSpot = At(489.45, 1775.37);
inline constexpr int32_t kMidtroCarHeading = -80;
inline constexpr sFixedVector kOutroPlayerStart = At(-266.57, 1468.97);
inline constexpr sFixedVector kOutroPlayerMark = At(-277.24, 1470.35);
inline constexpr sFixedVector kOutroCompanionStart = At(-266.57, 1471.31);
inline constexpr sFixedVector kOutroCompanionMark = At(-275.62, 1473.22);
inline constexpr sFixedVector kOutroCompanionTarget = At(-276.35, 1482.60);

// --- the parking camera ----------------------------------------------------------------
inline constexpr sFixedVector kParkingBoxCentre = At(477.68, 1792.02);
inline constexpr sFixedVector kParkingBoxHalf = At(22.66, 7.55);
inline constexpr int32_t kCameraMinX = Units(453.44);
inline constexpr int32_t kCameraBack = Units(3.0);
inline constexpr int32_t kCameraY = Units(1794.79);
inline constexpr int32_t kCameraZ = Units(24.0);
inline constexpr int32_t kFirstRefresh = 15;
inline constexpr int32_t kLaterRefresh = 5;

inline constexpr const char* kIntroScene = "CSS_KOR_B02_INTRO.seq";
inline constexpr const char* kMidtroScene = "CSS_KOR_B02_MIDTRO.seq";
inline constexpr const char* kOutroScene = "CSS_KOR_B02_OUTRO.seq";

// The group's swap entry, when it is a group swap, and the world's group
// take the state; anything else is left alone.
void SetBlastGroupState(uint32_t state);

// --- the scenes ---------------------------------------------------------------------------

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    cIntroCutscene() = default;
    ~cIntroCutscene() override;
    cIntroCutscene(const cIntroCutscene&) = delete;
    cIntroCutscene& operator=(const cIntroCutscene&) = delete;

    int32_t slot = kRefusedSlot;
    uint8_t doorClosed = 0;
    ModelRequest vanModel;
    Vehicle van;
    Ped player;
    Ped driver;
    Ped garageHand;
    Area noSpawnBox;
    Area vanStopCircle;
    cHeldCallbackHandle done{*this};
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const ModelRequest& request, const Vehicle& missionVan, const sCallbackHandle& doneHandle);
    void SceneIn_StagingDone();
    void OpenGarage();
    void GuyOfGarage();
    void VanOfGarage();
    void StopVan();
    void CloseGarage();
    void GetInVan();
    void NotSkipped();
    void Skipped();
    void SceneOut_Setup();
    void SceneOut_FadedBackIn();
    // The mission ends while the scene is staged or plays.
    void Abandon();

private:
    void CleanUp();
    void SendGarageHandIn();
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cMidtroCutscene : public cScriptSequence<cMidtroCutscene, 1u, 10u> {
public:
    cMidtroCutscene() = default;
    ~cMidtroCutscene() override;
    cMidtroCutscene(const cMidtroCutscene&) = delete;
    cMidtroCutscene& operator=(const cMidtroCutscene&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle end{*this};
    Ped runner1;
    Ped runner2;
    DynamicProp bombProp;

    void Start(const sCallbackHandle& setupHandle, const sCallbackHandle& endHandle);
    void Start_PlayerIsClearOfBlast();
    void Explosion1();
    void Explosion2();
    void Explosion3();
    void GuysRunIn();
    void NotSkipped();
    void Abandon();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

class cOutroCutscene : public cScriptSequence<cOutroCutscene, 1u, 10u> {
public:
    cOutroCutscene() = default;
    ~cOutroCutscene() override;
    cOutroCutscene(const cOutroCutscene&) = delete;
    cOutroCutscene& operator=(const cOutroCutscene&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Ped companion;
    Area area;
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const sCallbackHandle& doneHandle);
    void Start_StagingDone();
    void CloseGarage();
    void WalkIntoBuilding();
    void CutsceneOver();
    void CutsceneSkip();
    void CleanupWhenFadeded();
    void FadingIn();
    void Cleanup();
    void Abandon();

private:
    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

// --- the bomb site ------------------------------------------------------------------------

class cBombSite : public cScriptProcess<cBombSite, 10u> {
public:
    static constexpr uint16_t kHelpText = 354;
    static constexpr int32_t kHelpFrames = 29970;

    cBombSite() = default;
    cBombSite(const cBombSite&) = delete;
    cBombSite& operator=(const cBombSite&) = delete;

    uint8_t armed = 0;
    uint8_t enteredOnce = 0;
    sFixedVector site{};
    Marker siteMarker;
    cHeldCallbackHandle done{*this};

    void Start(const sFixedVector& position, const sCallbackHandle& doneHandle);
    void OnObjectThrown(const sObjectThrownReport& thrown) override;

    // --- states ---
    void GetInside();
    void Set_GetInside();
    void CanPlantBomb();
    void StartPlantBombMiniGame();
    void BombPlanted();

    // --- handle targets ---
    void Set_CanPlantBomb();
    void LeftHalo();
    void EndPlantBombMiniGame();
};

// --- the parking camera -------------------------------------------------------------------

class cCamManager : public cScriptProcess<cCamManager, 10u> {
public:
    cCamManager() = default;
    cCamManager(const cCamManager&) = delete;
    cCamManager& operator=(const cCamManager&) = delete;

    Area parkingBox;
    uint8_t shotActive = 0;
    int32_t refreshDelay = 0;

    // The camera's place for a player at the point.
    static sFixedVector CameraPointFor(const sFixedVector& player);

    // --- states ---
    void MonitorGoingIn();
    void InsideArea();
    void MonitorGoingOut();
    void OutsideArea();

    // --- handle targets ---
    void CheckForMovement();

    // The owner is done with the camera: no shot, no box, no watchers.
    void Stop();
};

// --- the main process ---------------------------------------------------------------------

class cKOR_B02 : public cScriptProcess<cKOR_B02, 10u> {
public:
    cKOR_B02() = default;
    cKOR_B02(const cKOR_B02&) = delete;
    cKOR_B02& operator=(const cKOR_B02&) = delete;

    uint8_t failReportLatch = 0;
    int32_t failKind = 0;
    Area missionArea;
    cIntroCutscene intro;
    cMidtroCutscene midtro;
    cOutroCutscene outro;
    uint8_t outroStarted = 0;
    Pickup roadsidePickup;
    Pickup warehousePickup1;
    Pickup warehousePickup2;
    DynamicProp bombsCrate;
    uint8_t vanEnteredOnce = 0;
    Marker bombsMarker;
    Area bombsCircle;
    Ped vuzeMan1;
    Ped vuzeMan2;
    ModelRequest vanModel;
    Vehicle van;
    Marker vanMarker;
    Ped gunman;
    uint8_t vanAtWarehouse = 0;
    Marker warehouseMarker;
    Area chaseStartBox;
    int32_t occupantsOut = 0;
    cBombSite bombSite;
    uint8_t bombGoneOff = 0;
    Marker parkingMarker;
    Marker gateMarker;
    Marker garageMarker;
    Area garageCircle;
    uint8_t skipNextObjective = 0;
    uint8_t safeLoaded = 0;
    uint8_t bombsCollected = 0;
    Area garageBox;
    uint8_t closeToGarage = 0;
    uint8_t shownText1329 = 0;
    uint8_t shownText1330 = 0;
    cCamManager camManager;
    ModelRequest carModel;
    uint8_t warehousePickupsMade = 0;

    void Init();
    void OnEnterState() override;
    void MakeSureOfVan();
    void CleanUp(bool passed);

    // --- states ---
    void Set_DoCutscene();
    void DoCutscene();
    void Set_IntroSetup();
    void IntroSetup();
    void SetGetVan();
    void GetInVan();
    void CheckVehicle();
    void GetBomb();
    void GoToWarehouse();
    void Set_ParkTheVan();
    void ParkTheVan();
    void EveryOneOut();
    void Set_CanPlantBombs();
    void PlantBombs();
    void BombHasBeenPlanted();
    void KilledVuzeMen();
    void ClearTheArea();
    void PlayerDead();
    void PlayerBusted();
    void VanDead();
    void Failed();
    // The second phase's way in; its states come with the defence.
    void ParkVan();
    void GoToSafeHouse();
    void FarFromGarage();
    void OutroCutscene();
    void Set_OutroCutscene();

    // --- callbacks ---
    void CloseToBombs();
    void BombsPickedUp();
    void OutOfTheVan();
    void ExplosionCut_Setup();
    void ExplosionCut_End();
    void DriveByPoliceHelp();
    void Passed();
    void PassedWait();

private:
    void DisarmGunman();
    void ClearDestinationMarkers();
    bool InVan() const;
};

// The running mission's main process, or null.
cKOR_B02* RunningMission();

// The module's row of the module table takes this module.
void RegisterKorB02Module();

}  // namespace korb02
