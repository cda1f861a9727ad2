#pragma once
// ZHO_A03, the gang fight: after the intro at Dada's garage Dada rides as
// gunner on the back of his truck; the player drives it into the rival
// gang's ground and fights them stage by stage around five stage points,
// each stage eight gang members on foot and a chase car, while a revenge
// meter counts the kills. At 75 the player drives the truck home, hunted by
// one last car at a time, and parks it in the garage for the closing scene.
//
//   zhoa03::RegisterZhoA03Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA03Cars.h"
#include "missions/zho/ZhoA03Scenes.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace zhoa03 {

inline constexpr uint32_t kMissionId = 974;
inline constexpr int32_t kDescriptor = 84;

inline constexpr int32_t kGangSlots = 8;
inline constexpr int32_t kStages = 5;
inline constexpr int32_t kFootPoints = 75;
inline constexpr int32_t kCarPoints = 15;
inline constexpr int32_t kRevengeTarget = 75;
inline constexpr int32_t kKillsPerStage = 20;
// At most this many gang members come into a stage, the first crew's two
// among them.
inline constexpr int32_t kStageCreations = 20;
inline constexpr int32_t kMeterY = 200;

inline constexpr sFixedVector kTruckStart{1023590, 1620992, 0};
inline constexpr int32_t kTruckStartHeading = 190;
inline constexpr int32_t kTruckModel = 25;
inline constexpr int32_t kGangArea = 634880;
inline constexpr int32_t kFightRange = 245760;
inline constexpr int32_t kWarnRange = 122880;
inline constexpr int32_t kLoseRange = 286720;

struct sCarPoint {
    sFixedVector position;
    int32_t heading;
};

extern const std::array<sFixedVector, kStages> kStagePoints;
extern const std::array<sFixedVector, kFootPoints> kFootSpawns;
extern const std::array<sCarPoint, kCarPoints> kCarSpawns;
// The first foot point and the first car point of each stage; a stage's
// range ends where the next one's begins (the car ranges leave each
// stage's third point out).
struct sStageRange {
    int32_t footFirst;
    int32_t footEnd;
    int32_t carFirst;
    int32_t carEnd;
};
extern const std::array<sStageRange, kStages> kStageRanges;

class cGangPed : public cScriptProcess<cGangPed, 10u> {
public:
    static constexpr int32_t kReleaseFrames = 30;

    cGangPed() = default;
    cGangPed(const cGangPed&) = delete;
    cGangPed& operator=(const cGangPed&) = delete;

    Marker blip;
    Ped ped;
    sFixedVector spawnPosition{};

    // Replaces whatever the slot held: a release still pending for the
    // earlier ped dies with the state change.
    void Create(const sFixedVector& position, int32_t weapon);

    void OnEnterState() override;

    // --- states and callbacks ---
    void Idle();
    void WhenGangPedDead();
    void WaitBeforeReleasing();
    void ReleaseGangPed();
};

class cRevengeMeter : public cScriptProcess<cRevengeMeter, 10u> {
public:
    cRevengeMeter() = default;
    cRevengeMeter(const cRevengeMeter&) = delete;
    cRevengeMeter& operator=(const cRevengeMeter&) = delete;

    HudBar bar;

    void CreateMeter();
    bool Exists() const { return bar.IsValid(); }
    void SetValue(int32_t kills);

    // --- states ---
    void DestroyMeter();
};

class cDada : public cScriptProcess<cDada, 10u> {
public:
    cDada() = default;
    cDada(const cDada&) = delete;
    cDada& operator=(const cDada&) = delete;

    Ped dada;
    uint8_t active = 0;

    void Create();
    void OnEnterState() override;

    // --- states and callbacks ---
    void NoState();
    void CheckWantedLevel();
};

class cZHO_A03 : public cScriptProcess<cZHO_A03, 10u> {
public:
    cZHO_A03() = default;
    ~cZHO_A03() override;
    cZHO_A03(const cZHO_A03&) = delete;
    cZHO_A03& operator=(const cZHO_A03&) = delete;

    cIntro intro;
    cOutro outro;
    cDada dada;
    Vehicle truck;
    ModelRequest truckModel;
    ModelRequest gangCarModel;
    Marker truckMarker;
    Marker gangMarker;
    Marker garageMarker;
    Area gangArea;
    Area garageNear;
    Area garageFar;
    std::array<cGangPed, kGangSlots> gang;
    std::array<uint8_t, kGangSlots> killCounted{};
    // Bit n: help step n shown.
    uint8_t helpSteps = 0;
    uint8_t lastCarMade = 0;
    uint8_t truckDestroyed = 0;
    uint8_t stageCleared = 0;
    uint8_t reachedGang = 0;
    uint8_t revengeComplete = 0;
    uint8_t fightStarted = 0;
    uint8_t helpDone = 0;
    uint8_t warned = 0;
    uint8_t shooterCounted = 0;
    uint8_t driverCounted = 0;
    uint8_t stageEngaged = 0;
    int32_t stage = 0;
    int32_t helpDeadline = 0;
    int32_t spawnedThisStage = 0;
    int32_t footFirst = 0;
    int32_t footEnd = 0;
    int32_t carFirst = 0;
    int32_t carEnd = 0;
    int32_t kills = 0;
    int32_t killTarget = 0;
    int32_t lastFootPoint = -1;
    Collective playerGroup;
    Collective gangGroup;
    cChaseCar chaseCar;
    cLastCar lastCar;
    cRevengeMeter revengeMeter;

    void Init();
    void OnEnterState() override;

    // --- the fight ---
    void SetUpStageActors();
    void EngageGang();
    void UpdateGangPeds();
    void UpdateChaseCar();
    bool IsStageCleared();
    void ShowGangHelp();
    void ReleaseGang();

    // --- states and callbacks ---
    void DoIntro();
    void SetUpEverything();
    void SetUpMission();
    void GetToTruck();
    void GotInTruck();
    void PlayerLeftTruck();
    void GetToGang();
    void ReachedGang();
    void SetUpStage();
    void KillGang();
    void FinishGangOff();
    void SendPlayerHome();
    void PlayerEnterGarage();
    void SetupGarageCallbacks();
    void MakeLastCar();
    void PlayerGotCloseToGarage();
    void TurnOffAllThreats();
    void CleanUpBlips();
    void TruckInGarage();
    void SetStateToWaitBeforeMissionPassed();
    void WaitBeforeMissionPassed();
    void Passed();
    void PlayerDead();
    void SetStateTruckDead();
    void TruckDead();
    void Failed();

private:
    void MarkTruck();
    void MarkGang();
    void MarkGarage();
    void KillDada();
    void RestoreWorld();
    void CountKill();
    void CreateChaseCar(int32_t point);
};

void RegisterZhoA03Module();

}  // namespace zhoa03
