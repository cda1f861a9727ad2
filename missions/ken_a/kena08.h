#pragma once
// KEN_A08: the store's defence. After the opening the player must be armed
// (a gun waits in a dumpster near the start when he carries none of the
// slots it needs), drive to the store within a time limit, watch the scene
// there, leave cars in four barricade spots round it and hold off four
// attack waves of molotov throwers. The eighth molotov in the store, too
// long away from it during the defence, a respray or the journey's time
// run out far from the store fails it.
//
//   RegisterKenA08Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena08barricades.h"
#include "missions/ken_a/kena08incident.h"
#include "missions/ken_a/kena08scenes.h"
#include "missions/ken_a/kena08store.h"
#include "missions/ken_a/kena08watch.h"
#include "missions/ken_a/kena08waves.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"

namespace kena08 {

inline constexpr uint32_t kMissionId = 952;

// --- texts of the mission's table ---
inline constexpr uint16_t kTextOpeningOver = 1329;
inline constexpr uint16_t kTextDefenceBegins = 1330;
inline constexpr uint16_t kTextWavesBegin = 1331;
inline constexpr uint16_t kTextStoreRoute = 1332;
inline constexpr uint16_t kTextGoToStore = 1333;
inline constexpr uint16_t kTextGoToStoreSecond = 1343;
inline constexpr uint16_t kTextFewBarricades = 1334;
inline constexpr std::array<uint16_t, kWaves> kTextWaves{1336, 1337, 1344, 1338};
inline constexpr uint16_t kTextStoreHurry = 1342;
inline constexpr uint16_t kTextDumpster = 1345;
inline constexpr uint16_t kTextDumpsterHurry = 1346;
inline constexpr uint16_t kTextThreeBarricades = 1348;
inline constexpr uint16_t kTextBarricadeHurry = 1349;
inline constexpr uint16_t kTextStoreLost = 1351;
inline constexpr uint16_t kTextTooLate = 1352;

// --- places ---
inline constexpr int32_t kTripSkipHeading = 10;
inline constexpr int32_t kStoreArrivalRadius = 20480;
inline constexpr sFixedVector kDumpsterPoint{-539607, 857497, 0};
inline constexpr int32_t kDumpsterRadius = 81920;
inline constexpr int32_t kDumpsterHeading = 175;
inline constexpr sFixedVector kNoSpawnCentre{-239882, -222147, 0};
inline constexpr sFixedVector kNoSpawnHalfSizes{682905, 767692, 0};
struct sMissionPickup {
    int32_t type;
    sFixedVector point;
};
inline constexpr std::array<sMissionPickup, 3> kPickups{{
    {2, {-518430, 866017, 0}},
    {2, {-227532, -94330, 0}},
    {1, {-402554, -315555, 0}},
}};

class cKEN_A08 : public cScriptProcess<cKEN_A08, 10> {
public:
    static constexpr std::array<int32_t, 8> kModels{79, 67, 19, 9, 24, 18, 16, 2};
    enum eModel : size_t { kWaveCar, kCar67, kCar19, kCar9, kCar24, kIncidentCar1, kIncidentCar2, kCar2 };
    static constexpr uint32_t kFailNone = 0;
    static constexpr uint32_t kFailStoreLost = 1;
    static constexpr uint32_t kFailTooLate = 2;
    static constexpr int32_t kJourneyFrames = 3000;
    static constexpr int32_t kDumpsterJourneyFrames = 3600;
    static constexpr int32_t kDumpsterHurryFrames = 600;
    static constexpr int32_t kStoreHurryFrames = 900;
    static constexpr int32_t kLeastBarricadeFrames = 900;
    static constexpr int32_t kTripSkipBarricadeFrames = 2400;
    static constexpr int32_t kBarricadeHurryBefore = 600;
    static constexpr int32_t kFailWaitFrames = 30;
    static constexpr int32_t kWavePauseFrames = 30;
    static constexpr int32_t kPassWaitFrames = 60;
    static constexpr int32_t kTripSkipWaitFrames = 30;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kDumpsterGunType = 7;
    static constexpr int32_t kDumpsterGunAmount = 34;
    static constexpr int32_t kFailOutroViewRadius = 12288;

    cKEN_A08() = default;
    cKEN_A08(const cKEN_A08&) = delete;
    cKEN_A08& operator=(const cKEN_A08&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;

    void CreateStoreBlip();
    void CreateDumpsterBlip();
    void CleanupMission();
    void StopDefenceProcesses(bool removeFires);

    // --- states and callbacks: the way to the store ---
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void SetStateToIntroCutsceneDone();
    void IntroCutsceneDone();
    void CollectGunFromDumpster();
    void DisplaySearchDumpsterWarning();
    void SetStateToReachStore();
    void ReachStore();
    void DisplayReachStoreWarning();
    void CheckIfPlayerIsFarAway();
    void SetStateToWaitBeforeDidntReachStore();
    void WaitBeforeDidntReachStore();
    void SetStateToDidntReachStore();
    void DidntReachStore();
    void TripSkipTriggered();
    void TripSkipFadeDown();
    void TripSkipFadedDown();
    void TripSkipWait();
    void TripSkipWaited();
    void TripSkipFadeUp();
    void SetStateToStartBarricadeCutscene();
    void StartBarricadeCutscene();
    void CreateBlipsInCutscene();
    void SetStateToBarricadeCutsceneFinished();
    void BarricadeCutsceneFinished();
    // --- the defence and the ends ---
    void CreateBarricades();
    void DisplayHurryUp();
    void SetStateToSetupAttackWaves();
    void SetupAttackWaves();
    void BeginAttackWaves();
    void SetStateToDoAttackWaves();
    void DoAttackWaves();
    void SetStateToWaitBeforeNextAttackWave();
    void WaitBeforeNextAttackWave();
    void SetStateToPassed();
    void Passed();
    void SetStateToWaitBeforeStoreFirebombed();
    void WaitBeforeStoreFirebombed();
    void SetStateToStoreFirebombed();
    void StoreFirebombed();
    void FailedStartOutro();
    void SetStateToFailed();
    void PlayerDeadOrBusted();
    void Failed();

    std::array<ModelRequest, kModels.size()> models;
    Marker storeBlip;
    Area storeArrivalArea;
    std::array<cMissionEnemyCar, kWaves> waveCars;
    cMissionStoreHealthMeter storeMeter;
    Area nodesOffArea;
    Area spawnOffArea;
    std::array<Pickup, kPickups.size()> pickups;
    int32_t timeLimit = 0;
    int32_t waveIndex = 0;
    cMissionDistanceCheck distanceCheck;
    cMissionUpdateBarricades barricades;
    uint8_t defenceStarted = 0;
    cIntro intro;
    cMidtro midtro;
    int32_t deadline = 0;
    uint8_t arrivedLate = 0;
    cMissionIncidentalEvent incident;
    Area dumpsterArea;
    Pickup dumpsterGun;
    Marker dumpsterBlip;
    cMissionCarMonitor carMonitor;
    cFailOutro failOutro;
    cMissionAmmoChecker ammoChecker;
    cHelpTextManager helpTextManager;
    cForceCamera forceCamera;
    uint8_t tripSkipUsed = 0;
    uint32_t failReason = kFailNone;

private:
    // Frames from now to the journey's deadline.
    int32_t FramesToDeadline() const;
    void RemoveDumpsterBlip();
    void RemoveStoreBlip();
    // What a scene or a fade of the mission may still hold of the player
    // at an end: the control, the dark screen, the shared bookend.
    void GiveBackScenes();
};

}  // namespace kena08

using CKEN_A08 = kena::tModule<kena08::cKEN_A08>;
extern CKEN_A08 gKEN_A08;
// The running mission's main process; null while the module is not running.
kena08::cKEN_A08* KenA08Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA08Module();
