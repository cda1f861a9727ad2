#pragma once
// BIK_B04: the convoy. The player meets Lionel, gets on a bike and follows
// him to the docks; there two trucks come in, Lionel boards the lead one
// and the player escorts them along a fixed route across the city while
// gunmen and bikers attack. Halfway the convoy stops short of a road block
// that the player must destroy; at the route's end the outro plays and the
// mission is passed. A truck lost, a respray, Lionel's death before the
// docks or the bike's loss before the player mounts it fails the mission,
// as do his death and arrest.
//
//   RegisterBikB04Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "missions/bik_b/bikb04enemies.h"
#include "missions/bik_b/bikb04lionel.h"
#include "missions/bik_b/bikb04roadblock.h"
#include "missions/bik_b/bikb04scenes.h"
#include "missions/bik_b/bikb04trucks.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kBikB04Descriptor = 94;

namespace bikb04 {

// The mission's fixed places.
inline constexpr sFixedVector kBikePoint = Point(256.79, 386.92, 0.00);
inline constexpr int32_t kBikeHeading = 100;
inline constexpr sFixedVector kDocksCentre = Point(170.19, 847.45, 0.00);
inline constexpr sFixedVector kDocksHalfSizes = Point(9.16, 29.42, 0.00);
inline constexpr sFixedVector kTripSkipPoint = Point(165.61, 823.48, 0.00);
inline constexpr int32_t kTripSkipHeading = 170;
inline constexpr sFixedVector kAmmoPoint = Point(163.46, 807.94, 0.00);
inline constexpr sFixedVector kRoadBlockStop = Point(649.64, 280.05, 0.00);
inline constexpr int32_t kRoadBlockRadius = 20 * kFixedOne;

// The gangs whose hate the mission lowers and whose percent pairs it
// holds at (0, 0) while it runs.
inline constexpr std::array<int32_t, 3> kGangs{12, 5, 7};

// The mission's texts (its own table).
inline constexpr uint16_t kTextIntroEnded = 1335;
inline constexpr uint16_t kTextEscortStarts = 1336;
inline constexpr uint16_t kTextRoadBlockFight = 1337;
inline constexpr uint16_t kTextFollowLionel = 1338;
inline constexpr uint16_t kTextProtectConvoy = 1339;
inline constexpr uint16_t kTextFirstEnemy = 1341;
inline constexpr uint16_t kTextGetOnBike = 1344;
inline constexpr uint16_t kTextLionelWaits = 1345;
inline constexpr uint16_t kTextDestroyRoadBlock = 1346;
inline constexpr uint16_t kTextRoadBlockDown = 1347;
inline constexpr uint16_t kTextWaitForLionel = 1348;
inline constexpr uint16_t kTextGoToRoadBlock = 1350;
inline constexpr uint16_t kTextTruckLost = 1351;
inline constexpr uint16_t kTextLionelDead = 1353;
inline constexpr uint16_t kTextBikeDestroyed = 1354;

class cBIK_B04 : public cScriptProcess<cBIK_B04, 10> {
public:
    enum eFailReason : int32_t { kNoReason = 0, kTruckLost = 1, kLionelDead = 2, kBikeLost = 3, kOutroReached = 4 };
    static constexpr std::array<int32_t, 7> kModels{98, 71, 21, 35, 25, 91, 93};
    enum eModelSlot : size_t { kBikeModel, kTruckModel, kHeldModel, kBoatModel, kEnemyModelB, kEnemyModelA, kLionelModel };
    static constexpr int32_t kAmmoSlot = 4;
    static constexpr int32_t kAmmoType = 10;
    static constexpr int32_t kAmmoAmount = 100;
    static constexpr int32_t kFailWaitFrames = 30;
    static constexpr int32_t kSkipFrames = 30;
    static constexpr int32_t kPassFrames = 60;
    static constexpr int32_t kHealthForScene = 30;
    static constexpr int32_t kRoadBlockTextFrames = 260;
    static constexpr int32_t kExtraRoadBlockEnemyFrames = 210;

    cBIK_B04() = default;
    ~cBIK_B04() override;
    cBIK_B04(const cBIK_B04&) = delete;
    cBIK_B04& operator=(const cBIK_B04&) = delete;

    // The mission's start.
    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void CreateBikes();
    void SetStateToGetOnBike();
    void GetOnBike();
    void PlayerEnteredVehicle();
    void SetStateToFollowLionel();
    void FollowLionel();
    void SetStateToPlayerReachedDocksBeforeLionel();
    void PlayerReachedDocksBeforeLionel();
    void SetStateToWaitForPlayer();
    void WaitForPlayer();
    void SetStateToStartMidtroCutscene();
    void StartMidtroCutscene();
    void SetupMidtro();
    void SetStateToMidtroCutsceneDone();
    void MidtroCutsceneDone();
    void StartProtectConvoy();
    void ProtectConvoyStage1();
    void CheckIfFirstEnemyEncounter();
    void ReachedRoadBlock();
    void CheckVansBeforeRoadBlockCutscene();
    void SetStateToStartRoadBlockCutscene();
    void StartRoadBlockCutscene();
    void SetStateToDestroyRoadBlock();
    void DestroyRoadBlock();
    void RoadBlockDestroyed();
    void ProtectConvoyStage2();
    void ReachedDestination();
    void StartOutroCutscene();
    void DeleteEnemiesForOutroCutscene();
    void SetStateToOutroCutsceneDone();
    void OutroCutsceneDone();
    void SetStateToPassed();
    void Passed();
    void SetStateToFadeOutForTripSkip();
    void FadeOutForTripSkip();
    void SetStateToDoTripSkip();
    void DoTripSkip();
    void PlayerDeadOrBusted();
    void SetStateToWaitBeforeTruckDead();
    void WaitBeforeTruckDead();
    void SetStateToTruckDead();
    void TruckDead();
    void SetStateToWaitBeforeContactDead();
    void WaitBeforeContactDead();
    void SetStateToContactDead();
    void ContactDead();
    void SetStateToWaitBeforeBikeDestroyed();
    void WaitBeforeBikeDestroyed();
    void SetStateToBikeDestroyed();
    void BikeDestroyed();
    void Failed();
    void FailedFadedOut();
    void SetStateToFailedDoFadeIn();
    void FailedDoFadeIn();
    void SetStateToFailedEnd();
    void FailedEnd();

    bool IsFailSceneVisible() const;
    void AddBikeBlip();

    Area docksArea;
    std::array<ModelRequest, kModels.size()> models;
    cMissionTruck leadTruck;
    cMissionTruck followingTruck;
    Vehicle bike;
    Marker bikeBlip;
    bool firstEnemySeen = false;
    cIntro intro;
    cMidtroDocks docksScene;
    cMidtroRoadBlock roadBlockScene;
    cOutro outro;
    Pickup ammoPickup;
    cMissionRoadBlockText roadBlockTexts;
    cMissionEnemiesManager enemies;
    cMissionExtraEnemiesManager extraEnemies;
    cMissionExtraRoadBlockEnemyManager extraRoadBlockEnemy;
    cMissionLionelOnBike lionel;
    bool tripSkipAllowed = false;
    Area roadBlockArea;
    int32_t failReason = kNoReason;

private:
    void AddTripSkipPoint() const;
    void PlaceAmmoPickup();
    void StopMissionProcesses();
    void MissionCleanup();
    void StopLionel();
    void RestartConvoy();
    // Ends a fail kind's wait: nothing while the wasted-or-busted sequence
    // runs or once a reason is set, else the reason and Failed.
    void FailWith(int32_t reason);
};

}  // namespace bikb04

// The module of row 94.
using CBIK_B04 = cScriptModule<bikb04::cBIK_B04, &bikb04::cBIK_B04::Init>;

extern CBIK_B04 gBIK_B04;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterBikB04Module();
