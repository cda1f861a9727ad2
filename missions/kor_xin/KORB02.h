#pragma once
// KOR_B02, the bombs: after the intro at the garage the player takes the
// van with two of Vuze's men aboard, collects a crate of bombs, drives to
// the warehouse district, gets out with the men, plants a bomb at the
// building through the bomb-planting game and watches the blast. Then the
// van is parked by the blown-up building, the player holds the gate against
// four waves until the safe is loaded, drives it back to the garage through
// a chase by fake police cars and cracks it there.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CombatPed.h"
#include "script/library/CoverManager.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/PursuitCars.h"
#include "script/library/Route.h"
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
inline constexpr sFixedVector kParkingMarker = At(497.40, 1794.79);
inline constexpr sFixedVector kGateMarker = At(459.91, 1751.65);
inline constexpr sFixedVector kGarageCentre = At(-273.21, 1470.14);
inline constexpr int32_t kGarageCircleRadius = Units(100.0);
inline constexpr sFixedVector kChaseStartCentre = At(490.24, 1767.68);
inline constexpr sFixedVector kChaseStartHalf = At(90.75, 62.52);
inline constexpr sFixedVector kGarageBoxCentre = At(-267.78, 1470.51);
inline constexpr sFixedVector kGarageBoxHalf = At(12.22, 9.99);
// The van stands on its spot for the defence at a heading in this range.
inline constexpr int32_t kParkedHeadingMin = 245;
inline constexpr int32_t kParkedHeadingMax = 295;
inline constexpr int32_t kSafeCrackingApp = 79;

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

// Whether the van, at this heading, stands on its spot for the defence.
bool IsParkedHeading(int32_t degrees);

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


// --- the attackers ------------------------------------------------------------------------

inline constexpr int32_t kAttackerModel = 12;
inline constexpr int32_t kAttackers = 18;
inline constexpr int32_t kDoneDeaths = 18;
inline constexpr std::array<int32_t, 3> kStageDeaths{1, 3, 6};

// The men's and the cars' route points, indexed by start point and count.
inline constexpr std::array<sFixedVector, 16> kRoutePoints{
    At(462.09, 1735.23), At(461.32, 1738.13), At(466.13, 1765.29), At(437.30, 1782.45),
    At(466.66, 1781.96), At(437.12, 1792.47), At(437.22, 1772.65), At(466.09, 1732.51),
    At(459.95, 1746.85), At(464.09, 1773.90), At(476.28, 1736.31), At(421.46, 1725.48),
    At(434.78, 1719.85), At(423.69, 1782.24), At(434.26, 1725.00), At(457.14, 1732.07)};

enum eAttackerCar : uint8_t { kCarA, kCarB, kCarC, kCarD, kCarCount };

struct sEnemyCarEntry {
    sFixedVector spawn;
    int32_t routeStart;
    int32_t routeCount;
};
inline constexpr std::array<sEnemyCarEntry, kCarCount> kEnemyCars{{
    {At(484.86, 1731.62), 0, 1},
    {At(428.68, 1697.14), 14, 2},
    {At(433.79, 1782.78), 3, 2},
    {At(489.09, 1724.69), 7, 3},
}};

struct sCoverPointEntry {
    sFixedVector hide;
    sFixedVector stepOut;
    int32_t heading;
    int32_t kind;
};
inline constexpr int32_t kCoverNear = Units(5.0);
inline constexpr int32_t kCoverFar = Units(25.0);
inline constexpr std::array<sCoverPointEntry, 8> kCoverPoints{{
    {At(468.19, 1737.29), At(463.59, 1737.65), 0, 1},
    {At(453.09, 1737.99), At(456.31, 1737.67), 0, 1},
    {At(464.23, 1729.58), At(464.14, 1729.51), 0, 3},
    {At(456.39, 1729.53), At(456.40, 1729.46), 0, 3},
    {At(470.13, 1763.44), At(467.63, 1766.75), 45, 1},
    {At(490.79, 1766.33), At(486.48, 1767.28), 330, 1},
    {At(488.81, 1777.51), At(482.18, 1778.78), 0, 1},
    {At(481.57, 1783.79), At(481.59, 1783.77), 200, 3},
}};

// A combat ped's weapon words: type, ammunition, spread angle, burst and
// accuracy.
struct sWeaponSet {
    int32_t type;
    int32_t ammo;
    int32_t spread;
    int32_t burst;
    int32_t accuracy;
};
inline constexpr sWeaponSet kPistolSet{5, -1, 30, 20, 40};
inline constexpr sWeaponSet kShotgunSet{8, -1, 35, 40, 35};

// One man of the waves: where he starts (in his car, or on foot at a route
// point), his route, what he attacks, his weapons and his options.
struct sAttackerEntry {
    int32_t wave;
    int32_t car;  // the car he rides in, -1 on foot
    int32_t footPoint;
    int32_t footHeading;
    int32_t routeStart;
    int32_t routeCount;
    bool attacksVan;
    const sWeaponSet* weapons;
    bool cover;
    uint32_t clearBits;
    uint32_t setBits;
    uint8_t afterCoverRoute;
    bool hasCoverPoint;
    sFixedVector coverPoint;
};
inline constexpr sFixedVector kNoPoint{};
inline constexpr std::array<sAttackerEntry, kAttackers> kAttackerTable{{
    {0, kCarA, 0, 0, 2, 2, false, &kPistolSet, true, 0x330, 0x120, 1, true, At(468.19, 1737.29)},
    {0, kCarA, 0, 0, 1, 2, false, &kPistolSet, true, 0x330, 0x120, 1, true, At(453.09, 1737.99)},
    {1, kCarB, 0, 0, 2, 2, false, &kPistolSet, true, 0x330, 0x120, 1, true, At(453.09, 1737.99)},
    {1, kCarB, 0, 0, 1, 2, false, &kPistolSet, true, 0x330, 0x220, 1, true, At(468.19, 1737.29)},
    {2, kCarC, 0, 0, 4, 2, false, &kShotgunSet, true, 0x330, 0x110, 0, true, At(481.57, 1783.79)},
    {2, kCarC, 0, 0, 4, 2, true, &kShotgunSet, false, 0x300, 0x200, 0, false, kNoPoint},
    {2, kCarC, 0, 0, 4, 2, false, &kShotgunSet, true, 0x330, 0x220, 0, true, At(488.81, 1777.51)},
    {2, kCarC, 0, 0, 4, 2, true, &kShotgunSet, false, 0x300, 0x200, 0, false, kNoPoint},
    {2, -1, 5, 180, 3, 2, false, &kPistolSet, true, 0x330, 0x120, 0, true, At(490.79, 1766.33)},
    {2, -1, 6, 0, 3, 2, true, &kPistolSet, false, 0x300, 0x100, 0, false, kNoPoint},
    {3, kCarD, 0, 0, 2, 2, false, &kShotgunSet, false, 0x300, 0x200, 0, false, kNoPoint},
    {3, kCarD, 0, 0, 2, 2, true, &kPistolSet, false, 0x300, 0x200, 0, false, kNoPoint},
    {3, kCarD, 0, 0, 2, 2, false, &kPistolSet, true, 0x330, 0x120, 0, false, kNoPoint},
    {3, kCarD, 0, 0, 2, 2, true, &kShotgunSet, false, 0x300, 0x200, 0, false, kNoPoint},
    {3, -1, 10, 270, 1, 2, false, &kPistolSet, true, 0x330, 0x220, 0, false, kNoPoint},
    {3, -1, 11, 90, 1, 2, false, &kShotgunSet, true, 0x330, 0x220, 0, false, kNoPoint},
    {3, -1, 12, 0, 1, 2, false, &kPistolSet, true, 0x330, 0x120, 0, false, kNoPoint},
    {3, -1, 13, 90, 3, 2, false, &kShotgunSet, false, 0x300, 0x200, 0, false, kNoPoint},
}};
// The first man of each wave in the table, and one past the last.
inline constexpr std::array<int32_t, 5> kWaveFirstMan{0, 2, 4, 10, 18};

inline constexpr sFixedVector kWaveBBoxCentre = At(460.99, 1737.85);
inline constexpr sFixedVector kWaveBBoxHalf = At(8.76, 1.74);
inline constexpr sFixedVector kCarReturnBoxCentre = At(465.78, 1739.13);
inline constexpr sFixedVector kCarReturnBoxHalf = At(50.21, 25.23);

class cFootManager;

// One of the attackers' cars: made at its spawn, facing its first route
// point, and driven along its route to the gate.
class cEnemyCar : public cScriptProcess<cEnemyCar, 10u> {
public:
    static constexpr int32_t kArrival = Units(5.0);
    static constexpr int32_t kNearStop = Units(8.0);
    static constexpr int32_t kReverseFrames = 10;

    cEnemyCar() = default;
    cEnemyCar(const cEnemyCar&) = delete;
    cEnemyCar& operator=(const cEnemyCar&) = delete;

    Vehicle car;
    sFixedVector spawnPoint{};
    cRoute route;

    void Setup(const ModelRequest& model, const sEnemyCarEntry& entry);
    void Drive(bool nearStop, bool reverse);
    // Facing its first route point from its spawn, as it is made.
    int32_t Heading() const;
    void Cleanup();

    // --- handle targets ---
    void StopCar();
    void SlickStop();
};

// One man of the waves: a combat ped with his own route.
class cMyFootPed : public cScriptProcess<cMyFootPed, 10u> {
public:
    static constexpr int32_t kArrival = Units(1.5);

    cMyFootPed() = default;
    cMyFootPed(const cMyFootPed&) = delete;
    cMyFootPed& operator=(const cMyFootPed&) = delete;

    cRoute route;
    cCombatPed combat;
    cFootManager* controller = nullptr;

    void Setup(cFootManager& owner, const SimpleMover& target, int32_t pointCount, int32_t routeStart);
    // The table's settings over the defaults.
    void Apply(const sAttackerEntry& entry);
    // Seated in the car, or, when it is gone, made fighting on foot at its
    // spawn; false when he could not be made at all.
    bool PlaceInCar(const cEnemyCar& car);
    bool PlaceOnFoot(const sFixedVector& point, int32_t heading);
    // Wakes him unless he has reacted already.
    void StartFighting();
    bool IsUp() const { return combat.ped.IsValid() && combat.ped.IsAlive(); }
    void Cleanup();

    // --- handle targets ---
    void GottenOutOfCar();
    void Dead();

private:
    void TakeRoute();
};

// The waves against the gate: four cars and 18 men, the later waves started
// at fixed death counts; the gate handle fires at the third death and the
// done handle at the eighteenth.
class cFootManager : public cScriptProcess<cFootManager, 10u> {
public:
    cFootManager() = default;
    cFootManager(const cFootManager&) = delete;
    cFootManager& operator=(const cFootManager&) = delete;

    cHeldCallbackHandle done{*this};
    cHeldCallbackHandle gate{*this};
    Vehicle van;
    ModelRequest carModel;
    cCoverManager cover;
    int32_t deathCount = 0;
    int32_t stage = 0;
    std::array<int32_t, 3> stageDeaths = kStageDeaths;
    Area triggerBox;
    uint8_t waveBSent = 0;
    uint8_t carsReturned = 0;
    uint8_t finished = 0;
    std::array<cEnemyCar, kCarCount> cars;
    std::array<cMyFootPed, kAttackers> men;

    void StartWaveA(const ModelRequest& model, const sCallbackHandle& doneHandle);
    void FootPedDied();
    void Cleanup();

    // --- states ---
    void SendInWaveB();
    void WaveB();
    void Set_MoveCars();
    void MoveTheCars();
    void Finished();

private:
    // Sets the men of the wave up from the table; a man who cannot be made
    // counts as dead.
    void SetUpMen(int32_t wave);
    void SwitchOffCoverPoint(int32_t index);
    void WaveCSetup();
    void WaveDSetup();
    void WakeFootMen(int32_t wave);
    // The stages that the death count has reached, in turn.
    void Advance();

    // Deaths counted while a wave is being set up wait for its end.
    int32_t mSettingUp = 0;
};

// --- the chase cars -----------------------------------------------------------------------

struct sChaseCarEntry {
    int32_t accuracyLow;
    int32_t accuracyEnd;
    int32_t weapon;
    int32_t burstLow;
    int32_t burstEnd;
};
inline constexpr std::array<sChaseCarEntry, 3> kChaseCars{{{25, 35, 8, 30, 50}, {45, 55, 5, 40, 60}, {20, 40, 8, 20, 55}}};

class cBadGuyCarManager : public cScriptProcess<cBadGuyCarManager, 10u> {
public:
    static constexpr int32_t kOfficerType = 12;
    static constexpr int32_t kPoliceLevel = 3;
    static constexpr int32_t kRespawnDelay = 180;

    cBadGuyCarManager() = default;
    cBadGuyCarManager(const cBadGuyCarManager&) = delete;
    cBadGuyCarManager& operator=(const cBadGuyCarManager&) = delete;

    std::array<cPretendCopCar, 3> cars;
    ModelRequest carModel;
    uint8_t started = 0;
    uint8_t finished = 0;

    void Start();
    void Dismiss();
    // A chase asked for whose cars have not begun never begins.
    void Cancel();
    bool IsRunning() const { return started != 0; }
    bool IsOver() const { return finished != 0; }

    // --- states ---
    void Set_BeginCarnage();
    void BeginCarnage();
};

// --- the main process ---------------------------------------------------------------------

class cKOR_B02 : public cScriptProcess<cKOR_B02, 10u> {
public:
    cKOR_B02() = default;
    cKOR_B02(const cKOR_B02&) = delete;
    cKOR_B02& operator=(const cKOR_B02&) = delete;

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
    cBadGuyCarManager chaseCars;
    cFootManager attackers;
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
    void ParkVan();
    void GuardGate();
    void Set_ParkVan();
    void Set_VanLocked();
    void LockedVan();
    void Set_GuardA();
    void WaveA();
    void Set_SafeLoaded();
    void SafeLoaded();
    void GoToSafeHouse();
    void StartCarChase();
    void Set_StartCars();
    void StartCars();
    void Set_StopCarChase();
    void GiveUp();
    void FarFromGarage();
    void Set_CloseToGarage();
    void CloseToGarage();
    void Set_InGarage();
    void InGarage();
    void CrackSafe();
    void Set_Outro();
    void OutroCutscene();

    // --- callbacks ---
    void CloseToBombs();
    void BombsPickedUp();
    void OutOfTheVan();
    void ExplosionCut_Setup();
    void ExplosionCut_End();
    void DriveByPoliceHelp();
    void CheckParked();
    void RespotVan();
    void BreakGate();
    void LeftGarage();
    void TurnOffGarageChevron();
    void StartSafeGame();
    void EndMiniGame();
    void Passed();
    void PassedWait();

private:
    void DisarmGunman();
    void ArmGunman();
    void GarageRoute();
    void ClearDestinationMarkers();
    bool InVan() const;
};

// The running mission's main process, or null.
cKOR_B02* RunningMission();

// The module's row of the module table takes this module.
void RegisterKorB02Module();

}  // namespace korb02
