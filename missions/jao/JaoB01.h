#pragma once
// JAO_B01, Bao's boat race and the defence of his boat: after the intro the
// player takes a jet ski and races Bao's boat round eleven course points
// marked by buoys, never falling three points behind and staying on the
// jet ski. At the course's tenth point the midtro anchors Bao's boat in a
// bay, and the player holds off waves of goon boats until a rescue
// helicopter comes for Bao; the last goon boat sunk, the player meets the
// boat for the outro and the mission passes.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB01Parts.h"
#include "missions/jao/JaoB01Scenes.h"
#include "script/library/AnchorBoat.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/library/Route.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob01 {

inline constexpr uint32_t kMissionId = 964;
inline constexpr int32_t kDescriptor = 73;

inline constexpr int32_t kWaterZ = -30720;
inline constexpr sFixedVector kJetSkiStart{-7905280, -4695040, kWaterZ};
inline constexpr sFixedVector kBoatStart{-7941120, -4742144, kWaterZ};
inline constexpr sFixedVector kBaoStart{-7905280, -4751360, -26624};
inline constexpr sFixedVector kAttackPoint{-7618560, -6881280, kWaterZ};
inline constexpr sFixedVector kJetSkiBerth{-7577600, -6922240, kWaterZ};
inline constexpr sFixedVector kHeliStart{-7618560, -6635520, 143360};
inline constexpr sFixedVector kHeliExit{-6963200, -7528448, 124928};

inline constexpr int32_t kCoursePointCount = 11;
inline constexpr int32_t kBoatPointCount = 9;
inline constexpr std::array<sFixedVector, kCoursePointCount> kCoursePoints{{
    {-8355840, -4751360, kWaterZ},
    {-8847360, -4915200, kWaterZ},
    {-9338880, -5160960, kWaterZ},
    {-9830400, -5529600, kWaterZ},
    {-9994240, -6062080, kWaterZ},
    {-9833267, -6635520, kWaterZ},
    {-9420800, -7127040, kWaterZ},
    {-8683520, -7290880, kWaterZ},
    {-8069120, -7168000, kWaterZ},
    {-7618560, -6881280, kWaterZ},
    {-7413760, -6512640, kWaterZ},
}};

inline constexpr int32_t kPropCount = 22;
// Two buoys for each course point: props 2k and 2k + 1 mark point k.
inline constexpr std::array<sFixedVector, kPropCount> kPropPlaces{{
    {-8355840, -4833280, kWaterZ}, {-8355840, -4669440, kWaterZ}, {-8785920, -4976640, kWaterZ},
    {-8908800, -4853760, kWaterZ}, {-9277440, -5222400, kWaterZ}, {-9400320, -5099520, kWaterZ},
    {-9768960, -5591040, kWaterZ}, {-9891840, -5468160, kWaterZ}, {-9912320, -6062080, kWaterZ},
    {-10076160, -6062080, kWaterZ}, {-9768960, -6574080, kWaterZ}, {-9891840, -6696960, kWaterZ},
    {-9359360, -7065600, kWaterZ}, {-9482240, -7188480, kWaterZ}, {-8683520, -7208960, kWaterZ},
    {-8683520, -7372800, kWaterZ}, {-8130560, -7106560, kWaterZ}, {-8007680, -7229440, kWaterZ},
    {-7680000, -6819840, kWaterZ}, {-7557120, -6942720, kWaterZ}, {-7342080, -6512640, kWaterZ},
    {-7485440, -6512640, kWaterZ},
}};

// The four attack zones meet at the attack point.
inline constexpr std::array<sFixedVector, 4> kZoneCentres{{
    {-7987200, -6512640, 0},
    {-7249920, -6512640, 0},
    {-7987200, -7249920, 0},
    {-7249920, -7249920, 0},
}};
inline constexpr sFixedVector kZoneHalf{368640, 368640, 0};
// Start point (q, i) is goon slot i's when zone q is chosen.
inline constexpr std::array<std::array<sFixedVector, 5>, 4> kGoonStarts{{
    {{{-8273920, -6795264, kWaterZ},
      {-8273920, -6512640, kWaterZ},
      {-8187904, -6262784, kWaterZ},
      {-7905280, -6221824, kWaterZ},
      {-7659520, -6221824, kWaterZ}}},
    {{{-7499776, -6221824, kWaterZ},
      {-7249920, -6266880, kWaterZ},
      {-6963200, -6225920, kWaterZ},
      {-7004160, -6508544, kWaterZ},
      {-6918144, -6836224, kWaterZ}}},
    {{{-7737344, -7532544, kWaterZ},
      {-7983104, -7573504, kWaterZ},
      {-8192000, -7454720, kWaterZ},
      {-8273920, -7208960, kWaterZ},
      {-8187904, -6963200, kWaterZ}}},
    {{{-6922240, -7000064, kWaterZ},
      {-7041024, -7249920, kWaterZ},
      {-6963200, -7528448, kWaterZ},
      {-7163904, -7536640, kWaterZ},
      {-7495680, -7487488, kWaterZ}}},
}};

inline constexpr int32_t kGoonCount = 5;
inline constexpr int32_t kHeliFrames = 3600;
inline constexpr int32_t kNoWeapon = 29;
inline constexpr int32_t kWeaponSlot = 4;

// Fail texts.
inline constexpr uint32_t kBaoLostText = 1342;
inline constexpr uint32_t kJetSkiLostText = 1344;
inline constexpr uint32_t kRaceLostText = 1343;

// A vehicle to be made: its model (a request of its own), place, heading,
// damage scale and colour.
struct sCreationRecord {
    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t damagePercent = 0;
    int32_t colour = 0;
};

struct sCourseProp {
    DynamicProp prop;
    sFixedVector position{};
    int32_t heading = 0;
};

// 3 when a lies behind mover b (against b's forward vector), else 2.
int32_t FrontOrBehind(const Entity& a, const Physical& b);

class cJAO_B01 : public cScriptProcess<cJAO_B01, 12u> {
public:
    cJAO_B01() = default;
    ~cJAO_B01() override;
    cJAO_B01(const cJAO_B01&) = delete;
    cJAO_B01& operator=(const cJAO_B01&) = delete;

    cAnchorBoat anchorA;
    cAnchorBoat anchorB;
    uint32_t savedWeaponType = 0;
    uint32_t savedWeaponAmmo = 0;
    ModelRequest jetSkiModel;
    Vehicle jetSki;
    sCreationRecord jetSkiRecord;
    Marker jetSkiMarker;
    int32_t jetSkiHealth = 0;
    uint8_t watchJetSkiDamage = 0;
    uint8_t watchBoarding = 0;
    uint8_t jetSkiLost = 0;
    ModelRequest boatModel;
    Vehicle boat;
    sCreationRecord boatRecord;
    Marker boatMarker;
    Ped bao;
    uint8_t baoLost = 0;
    ModelRequest heliModel;
    cHeliRescue heli;
    cRoute playerCourse;
    cRoute boatCourse;
    uint8_t raceWatch = 0;
    uint8_t routesArmed = 0;
    uint8_t leftBehind = 0;
    uint8_t boatPassedPoint7 = 0;
    std::array<cGoon, kGoonCount> goons;
    ModelRequest goonModel;
    std::array<Area, 4> attackZones;
    std::array<std::array<sFixedVector, 5>, 4> goonStarts{};
    int32_t waveNumber = 0;
    int32_t goonsToPlace = 0;
    int32_t chosenQuadrant = 0;
    int32_t goonsAlive = 0;
    HudBar boatBar;
    int32_t shownBoatHealth = 0;
    uint8_t watchBoatDamage = 0;
    int32_t heliTimer = 0;
    uint8_t timerRunning = 0;
    uint8_t heliArrived = 0;
    std::array<sCourseProp, kPropCount> props;
    int32_t nextPropToPlace = 0;
    int32_t lastPlayerPoint = 0;
    int32_t nextPropToRemove = 0;
    std::array<Area, 2> trafficZones;
    Area outroZone;
    cOutsideOfArea areaMonitor;
    uint8_t linkAreaMonitor = 0;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;

    void Launch();
    void OnEnterState() override;
    // Stops (or resumes) a route where it is: its point, markers and
    // triggers go, and its mover stops.
    static void PauseRoute(cRoute& route, bool stop);
    static void CreateVehicleFromRecord(Vehicle& vehicle, const sCreationRecord& record);

    // --- the race ---
    void LoadedResources();
    void Intro();
    void IntroFinished();
    void PlayerGetOnJetSki();
    void CheckForJetSki();
    void SetupSpeedChange();
    void SetupBoostSpeed();
    void BoostSpeed();
    void SetupSlowSpeed();
    void SlowSpeed();
    void PlayerHitCheckPoint();
    void HitCheckPoint();
    void SetupRaceSabotage();
    void StopPlayerRoute();
    void StartPlayerRoute();
    void SetupPlayerWetSkiIsOnFire();
    void PlayerWetSkiIsOnFire();
    void StopBoat();

    // --- the defence ---
    void Midtro();
    void MidtroSetup();
    void MidtroFinished();
    void SetupBoatAttack();
    void SetupFirstAttack();
    void GoonDead();
    void ResetDelay();
    void Reset();
    void HeliTimerTick();
    void BuddyBoatDamaged();
    void FailLeftBaoBehind();
    void FailCheckerTimer();
    void PlayerBoatDamaged();
    void PlayerOutOfVehicle();
    void PlayerInVehicle();

    // --- the pass ---
    void SetupMissionComplete();
    void MissionComplete();
    void Outro();
    void StartOutro();
    void OutroSetup();
    void DeleteBao();
    void OutroFinished();
    void GoToPassed();
    void Passed();

    // --- the fails ---
    void SetupDeadOrBusted();
    void DeadOrBusted();
    void FailChecker();
    void SetupFailedCleanUp();
    void FailedCleanUp();
    void Failed();
    void SetupFailOutOfWetSki();
    void CleanUpFailOutOfWetSki();
    void FailOutOfWetSki();

    // The weapon of slot 4 as the midtro found it; nothing before it.
    void WeaponRestore();
    bool WeaponSaved() const { return mWeaponSaved != 0; }

private:
    void PlaceProp(int32_t index);
    void SetBoatMarker();
    void SetJetSkiMarker();
    void SetBoatSpeed(int32_t mph, uint32_t style, bool reissue);
    void EndRoutes();
    void StopPlayerVehicle();
    void StartOutroScene();
    int32_t ChooseZone();
    void ReleaseGoons(bool wander);
    void SendHeliAway();
    void ReleaseAnchors();
    void ReleaseJetSki();
    void ReleaseProps();
    void ReleaseTrafficZones();
    // A scene still playing when the mission ends is ended as if played.
    void AbandonScenes();
    bool OnJetSki() const;

    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mWeaponSaved = 0;
};

// The module's row of the module table takes this module.
void RegisterJaoB01Module();

}  // namespace jaob01
