#pragma once
// KEN_A02: the dojo and the restaurant. The player drives to the dojo,
// where Ling trains him against the dummy (punches, roundhouse kicks,
// flying kicks, then a pistol), follows her to a dumpster that hides a gun
// and on to a restaurant; there Ling is shot, a look-out runs, two thugs
// hold the ground and a third beats the owner on the roof. Reaching the
// owner before he is beaten to death passes it; the owner dead or left
// behind, or Ling attacked, fails it. A retry may skip the drive and start
// at the restaurant.
//
//   RegisterKenA02Module();   // the shell's wiring; the director starts it

#include <cstdint>

#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena02people.h"
#include "missions/ken_a/kena02scenes.h"
#include "script/library/CoverManager.h"
#include "script/runtime/Location.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"

namespace kena02 {

inline constexpr uint32_t kMissionId = 946;

// --- places --------------------------------------------------------------
// The dojo floor the training holds the player on.
inline constexpr sFixedVector kTrainingCentre{1433661, -394301, 0};
inline constexpr sFixedVector kTrainingHalfSizes{41677, 45978, 0};
inline constexpr sFixedVector kTripSkipPoint{1870397, -231751, 0};
inline constexpr int32_t kTripSkipHeading = 90;
inline constexpr sFixedVector kTripSkipArrival{1916108, -236707, 0};
inline constexpr int32_t kTripSkipArrivalHeading = 270;
inline constexpr sFixedVector kDojoPoint{1430650, -376791, 0};
inline constexpr int32_t kDojoRange = 16384;
inline constexpr sFixedVector kLingFleePoint{1382400, -426516, 0};
inline constexpr sFixedVector kReturnPoint{1423073, -419676, 0};
inline constexpr int32_t kReturnRange = 40960;
inline constexpr sFixedVector kPistolSpot{1423769, -405954, 0};
inline constexpr int32_t kPistolSpotRange = 12288;
inline constexpr sFixedVector kPistolWalkPoint{1423851, -384532, 0};
inline constexpr sFixedVector kDojoDoorCentre{1478901, -362291, 0};
inline constexpr sFixedVector kDumpster{1608294, -355164, 0};
inline constexpr int32_t kDumpsterNear = 49152;
inline constexpr int32_t kDumpsterLeft = 20480;
inline constexpr sFixedVector kRestaurantDoor{1905049, -232898, 0};
inline constexpr int32_t kRestaurantRange = 16384;
inline constexpr sFixedVector kSecondLingStart{1925120, -343040, 0};
inline constexpr sFixedVector kSecondLingRest{1923358, -229498, 0};
inline constexpr int32_t kSecondLingRestHeading = 235;
inline constexpr int32_t kLookOutSpotRange = 143360;
inline constexpr int32_t kRoofAbove = 36864;
inline constexpr int32_t kOwnerReach = 28672;
inline constexpr int32_t kOwnerLeash = 245760;
inline constexpr int32_t kFallenBelow = 8191;

// The mission's texts (its own table).
inline constexpr uint16_t kTextUnarmedHelp = 1333;
inline constexpr uint16_t kTextPunchHelp = 1327;
inline constexpr uint16_t kTextSwitchToFists = 1328;
inline constexpr uint16_t kTextRoundhouseHelp = 1329;
inline constexpr uint16_t kTextFlyKickHelp = 1330;
inline constexpr uint16_t kTextCollectPistol = 1331;
inline constexpr uint16_t kTextSwitchWeapon = 1332;
inline constexpr uint16_t kTextShootingHelp = 1334;
inline constexpr uint16_t kTextLookOutHelp = 1337;
inline constexpr uint16_t kTextMissionTitle = 1346;
inline constexpr uint16_t kTextTrainingStarts = 1347;
inline constexpr uint16_t kTextTrainingDone = 1348;
inline constexpr uint16_t kTextGunTaken = 1349;
inline constexpr uint16_t kTextLingShot = 1350;
inline constexpr uint16_t kTextPistolLesson = 1351;
inline constexpr uint16_t kTextGoToDojo = 1352;
inline constexpr uint16_t kTextFollowLing = 1360;
inline constexpr uint16_t kTextOpenDumpster = 1361;
inline constexpr uint16_t kTextSpotLookOut = 1363;
inline constexpr uint16_t kTextGetOnRoof = 1366;
inline constexpr uint16_t kTextRoofHint = 1369;
inline constexpr uint16_t kTextFinishThugs = 1370;
inline constexpr uint16_t kTextGetToOwner = 1371;
inline constexpr uint16_t kTextOwnerDead = 1372;
inline constexpr uint16_t kTextBackToTraining = 1374;
inline constexpr uint16_t kTextLingAttacked = 1377;
inline constexpr uint16_t kTextRestaurantHint = 1389;

// The training's counts and times.
inline constexpr int32_t kStepMinimum = 150;
inline constexpr int32_t kHelpMinimum = 60;
inline constexpr int32_t kPollFrames = 10;
inline constexpr int32_t kRoofPollFrames = 30;
inline constexpr int32_t kPunches = 8;
inline constexpr int32_t kRoundhouses = 6;
inline constexpr int32_t kFlyKicks = 5;
inline constexpr int32_t kBreakingShot = 7;
inline constexpr int32_t kFailWait = 40;
inline constexpr int32_t kFledWait = 60;
inline constexpr int32_t kPassWait = 60;
inline constexpr int32_t kOwnerWarning = 450;
inline constexpr int32_t kOwnerKill = 900;

// The weapons the mission hands round: slot 0 fists, slot 2 the pistol.
inline constexpr int32_t kFistsSlot = 0;
inline constexpr int32_t kPistolRounds = 17;
inline constexpr int32_t kKeptRounds = 34;
inline constexpr int32_t kTrainingRounds = 998;
inline constexpr int32_t kStockRounds = 999;
inline constexpr int32_t kBulletDamage = 1;
inline constexpr int32_t kStashApp = 65;
inline constexpr int32_t kVehicleModel = 8;

class cKEN_A02 : public cScriptProcess<cKEN_A02, 10u> {
public:
    cKEN_A02() = default;
    cKEN_A02(const cKEN_A02&) = delete;
    cKEN_A02& operator=(const cKEN_A02&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;

    // --- opening, trip skip, fail and pass ---
    void ShowIntro();
    void CheckForDebug();
    void SetUpMission();
    void GetToDojo();
    void PlayerAtDojo();
    void FadeOutForTripSkip();
    void TripSkipTriggered();
    void PlayerDead();
    void OwnerDead();
    void TeacherDamagedAfter();
    void TeacherDamagedDuring();
    void SetWantedLevelNormal();
    void SetWantedLevelLow();
    void WaitBeforeFail();
    void SetStateMissionFailed();
    void Failed();
    void SetStateMissionPassed();
    void WaitBeforePassing();
    void SetStatePassed();
    void Passed();

    // --- the training ---
    void DoWeaponIntro();
    void SetForceCam();
    void SetUpCombatTutorial();
    void ShowUnarmedHelp();
    void WaitUntilPlayerUsingFists();
    void GetBackToUsingFists();
    void PlayerBackUsingFists();
    void SetUpPunching();
    void ShowPunchingHelp();
    void CountPunches();
    void PlayerHasPunched();
    void PunchesCanBePassed();
    void PlayerLeftPunching();
    void GoBackToPunching();
    void PlayerBackPunching();
    void WaitBeforeRoundhouseText();
    void ShowRoundhouseHelp();
    void CountRoundhouse();
    void PlayerDoneRoundhouse();
    void RoundhouseCanBePassed();
    void PlayerLeftRoundhouse();
    void GoBackToRoundhouse();
    void PlayerBackRoundhousing();
    void WaitBeforeFlyKickHelp();
    void ShowFlyKickHelp();
    void CountFlyKicks();
    void PlayerDoneFlyingKick();
    void FlyKicksCanBePassed();
    void PlayerLeftFlykicks();
    void GoBackToFlykicks();
    void PlayerBackFlykicking();
    void WaitStartPistolCutscene();
    void StartPistolCutscene();
    void SetupScene();
    void MakePlayerFaceLing();
    void MakePistol();
    void SetUpPistolCollecting();
    void ShowCollectPistolHelp();
    void CollectPistol();
    void WaitShowWeaponSwitchHelp();
    void ShowWeaponSwitchHelp();
    void WaitUntilPlayerSwitchedWeapons();
    void GetBackToWeaponSwitching();
    void PlayerBackWeaponSwitching();
    void ShowShootingHelp();
    void CountShots();
    void PlayerShotDummy();
    void PlayerLeftShootingDummy();
    void GoBackToShooting();
    void PlayerBackShooting();
    void DoWeaponOutro();
    void SetupOutro();
    void SetStateReleaseDojo();
    void ReleaseDojo();

    // --- the dumpster, the restaurant and the roof ---
    void SetStateMakeDumpster();
    void MakeDumpster();
    void GetToDumpster();
    void CloseToDumpster();
    void WalkTeacher();
    void DumpsterCutOver();
    void CollectDumpsterGun();
    void DumpsterOpened();
    void PlayerLeftDumpster();
    void CollectedDumpsterGun();
    void GetToRestaurant();
    void GotToRestaurant();
    void FadeOutForMidtro();
    void DeleteLing();
    void SetStateSpotLookout();
    void SpotLookout();
    void LookoutSpotted();
    void GetToGroundTriggerArea();
    void PlayerInGroundTriggerArea();
    void GetToGroundCoverArea();
    void GetToRoofTriggerArea();
    void KillRoofThugs();
    void FinishOffAllThugs();
    void GetToOwner();
    void SetStateGetToOwner();
    void GotToOwner();
    void OwnerRunningOff();
    void DeleteDeadLing();
    void SetupRooftopOutro();

    // --- helpers of the flow ---
    void RestoreWorld();
    void StopScenes();
    void ReleaseEnemies();
    bool AreGroundEnemiesDead() const;
    void SetUpRoofFight();
    void SetUpRoofThug();
    void CheckRoofHint();
    void CheckRoofThugFallen();
    void BlipGroundThugs();
    void EnlargeGroundThugBlips();
    void ActivateGroundThugs();
    // The player stands on the dojo floor (4096 of tolerance).
    bool IsPlayerInside() const;
    bool IsUsingFists() const;
    bool IsLingAttacked() const { return teacher.attacked; }
    // The dummy's last damage was the player's, by hand or foot.
    bool IsMeleeHitByPlayer() const;
    void DummyOn();
    void DummyOff();
    void ClearTexts();
    void ShowStepHelp(uint16_t textId, int32_t control);
    void ClearStepTimers();
    // Once the help's deadline has passed, the timer-passed flag is set.
    void StampHelpTime();
    void SendPlayerBack();
    void CreateTrainingPistol();
    // The owner reached from the roof, or the way to him.
    void OwnerCheck();

    Area dumpsterArea;
    Area groundTriggerArea;
    Area groundCoverArea;
    Area roofArea;
    Area trainingArea;
    Area wantedArea;
    Area streetArea;
    Area dojoDoorArea;
    Area dojoInteriorArea;
    cGroundThug groundThug1;
    cGroundThug groundThug2;
    cRoofThug roofThug;
    uint8_t timerPassed = 0;
    uint8_t timerPassedCompanion = 0;
    uint8_t ownerLeash = 0;
    uint8_t ownerDead = 0;
    uint8_t teacherAttacked = 0;
    uint8_t roofHelp = 0;
    uint8_t wantedLow = 0;
    uint8_t pistolSpot = 0;
    uint8_t passAllowed = 0;
    cKenA02Intro intro;
    cFlirt flirt;
    cDumpsterScene dumpsterScene;
    cLingShot lingShot;
    cOutro outro;
    cDummy dummy;
    cTeacher teacher;
    cDumpHelp dumpHelp;
    cLookOutPed lookOut;
    cOwnerPed owner;
    cPromptTimer promptTimer;
    cForceCam forceCam;
    cWeaponIntro weaponIntro;
    cWeaponOutro weaponOutro;
    cCoverManager groundCover;
    cCoverManager roofCover;
    Pickup dumpsterGun;
    Pickup trainingPistol;
    int32_t frameStamp = 0;
    int32_t hitCounter = 0;
    int32_t deadline = 0;
    Marker dumpsterBlip;
    Marker restaurantBlip;
    Marker dojoBlip;
    Marker pistolBlip;
    Ped secondLing;
    ModelRequest vehicleRequest;
    // The box cleared for the walk to the restaurant at the dojo's release.
    Area releaseClearArea;
};

// The restaurant hint (1389) was shown since the gun's last collection;
// kept by the module, not the main process, as a retry keeps it.
bool IsRestaurantHintShown();
void SetRestaurantHintShown(bool shown);

}  // namespace kena02

using CKEN_A02 = kena::tModule<kena02::cKEN_A02>;
extern CKEN_A02 gKEN_A02;
// The running mission's main process; null while the module is not running.
kena02::cKEN_A02* KenA02Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA02Module();
