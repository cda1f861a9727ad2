#pragma once
// HES_A04: Vedezo's men are ambushed at the toll booth. After the intro the
// player reads Vedezo's e-mail and drives to the booth (a relaunch offers
// the trip skip), fights off the gang beside five of Vedezo's men while a
// cop and a cop killer fight their own duel, crosses to the hole, sees the
// leader open fire in the midtro, kills the leader who fights from cover,
// reaches Vedezo and sees the outro. Leaving the men, losing all five of
// them or Vedezo's death fails it, as do the player's death and arrest.
//
//   hesa04::RegisterHesA04Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "missions/hes/hesa04parts.h"
#include "missions/hes/hesa04scenes.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa04 {

inline constexpr uint32_t kMissionId = 984;
inline constexpr int32_t kDescriptor = 60;

inline constexpr sFixedVector kAmbushPoint = Point(329.96, 827.63);
inline constexpr sFixedVector kTripSkipPoint = Point(322.48, 1273.75);
inline constexpr int32_t kTripSkipHeading = 180;
inline constexpr sFixedVector kTripSkipCorpse = Point(314.54, 1247.83);
inline constexpr sFixedVector kTripSkipWreck = Point(322.66, 1254.40);
inline constexpr int32_t kTripSkipSceneHeading = 230;
inline constexpr sFixedVector kHoleBlipPoint = Point(315.53, 798.63);
inline constexpr sFixedVector kGrenadePoint = Point(256.62, 846.52);
inline constexpr sFixedVector kDeadLeaderCircle = Point(243.80, 855.41);
inline constexpr int32_t kDeadLeaderRadius = 5 * kFixedOne;
inline constexpr int32_t kArrivalRadius = 150 * kFixedOne;
inline constexpr int32_t kAbandonRadius = 200 * kFixedOne;
inline constexpr int32_t kVedezoRadius = Units(7.0);

inline constexpr sFixedVector kLeaderAreaCentre = Point(274.85, 857.98);
inline constexpr sFixedVector kLeaderAreaHalf = Point(4.73, 4.25);
inline constexpr sFixedVector kDefenceCentre = Point(330.57, 833.44);
inline constexpr sFixedVector kDefenceHalf = Point(9.90, 47.54);
inline constexpr sFixedVector kRoadCentre = Point(330.78, 993.84);
inline constexpr sFixedVector kRoadHalf = Point(14.34, 292.58);
inline constexpr sFixedVector kHoleCentre = Point(280.77, 836.40);
inline constexpr sFixedVector kHoleHalf = Point(37.92, 60.78);
inline constexpr sFixedVector kTollBoothCentre = Point(330.05, 856.46);
inline constexpr sFixedVector kTollBoothHalf = Point(9.38, 24.52);

inline constexpr int32_t kAttackers = 8;
inline constexpr int32_t kDefenders = 5;
// Defenders 0 to 4 may be weakened this many frames after the battle began.
inline constexpr std::array<int32_t, kDefenders> kDefenderLossDelays{150, 300, 450, 600, 750};
inline constexpr int32_t kBattleCheckFrames = 30;
inline constexpr int32_t kRescueFrames = 60;
inline constexpr int32_t kPassFadeFrames = 50;

// The mission's texts.
inline constexpr uint16_t kTextTitle = 1328;
inline constexpr uint16_t kTextBattle = 1329;
inline constexpr uint16_t kTextBattleOver = 1330;
inline constexpr uint16_t kTextKillLeader = 1332;
inline constexpr uint16_t kTextGetToAmbush = 1336;
inline constexpr uint16_t kTextKillAttackers = 1337;
inline constexpr uint16_t kTextGetToLeader = 1338;
inline constexpr uint16_t kTextLeaderObjective = 1339;
inline constexpr uint16_t kTextGetToVedezo = 1340;
inline constexpr uint16_t kTextGetToHole = 1341;
inline constexpr uint16_t kTextOneLeft = 1343;
inline constexpr uint16_t kTextAbandoned = 1344;
inline constexpr uint16_t kTextVedezoDead = 1345;
inline constexpr uint16_t kTextRoute = 1346;
inline constexpr int32_t kMailSender = 935;
inline constexpr int32_t kMailSubject = 1353;
inline constexpr int32_t kMailBody = 1332;

class cHES_A04 : public cScriptProcess<cHES_A04, 10u> {
public:
    static constexpr int32_t kModelCount = 7;
    static constexpr std::array<int32_t, kModelCount> kModels{2, 23, 2, 18, 2, 13, 0};

    cHES_A04() = default;
    cHES_A04(const cHES_A04&) = delete;
    cHES_A04& operator=(const cHES_A04&) = delete;

    std::array<cAttacker, kAttackers> attackers;
    std::array<int32_t, kDefenders> defenderLossTimes{};
    std::array<cAmbushCar, cAmbushCar::kCount> ambushCars;
    std::array<cDefender, kDefenders> defenders;
    std::array<cCoverCar, cCoverCar::kCount> coverCars;
    Area leaderArea;
    Area defenceArea;
    Area tollBoothArea;
    Area roadArea;
    Area holeArea;
    uint8_t abandoned = 0;
    uint8_t vedezoDead = 0;
    uint8_t oneLeft = 0;
    uint8_t abandonWatch = 0;
    uint8_t reachedHole = 0;
    uint8_t titleShown = 0;
    // The ambient services as the launch found them, given back at the end.
    sAmbientServices servicesBefore;
    Collective defendersGroup;
    Collective attackersGroup;
    cLeader leader;
    cVedezo vedezo;
    cCop cop;
    cCopKiller copKiller;
    cGhost ghost;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    int32_t defenderLossIndex = 0;
    Marker destinationBlip;
    Ped roadsideCorpse;
    Ped tripSkipCorpse;
    Pickup riflePickup;
    Pickup armourPickup;
    Pickup grenadePickup;
    Vehicle tripSkipWreck;
    std::array<ModelRequest, kModelCount> models;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- states: to the toll booth ---
    void SetStateSetUpMission();
    void SetUpMission();
    void SetStateWaitSendEmail();
    void WaitSendEmail();
    void SetStateSendEmail();
    void SendEmail();
    void WaitReadEmail();
    void SetStateGetToAmbush();
    void GetToAmbush();
    void SetStateFadeOutForTripSkip();
    void FadeOutForTripSkip();
    void SetStateTripSkipTriggered();
    void TripSkipTriggered();
    void SetStateFadeUpAfterTripSkip();
    void FadeUpAfterTripSkip();

    // --- states: the battle ---
    void SetStateGotToAmbush();
    void GotToAmbush();
    void KillAttackers();
    void RescuedVedezosMen();
    void SetStateReleaseAmbushSetUpLeader();
    void ReleaseAmbushSetUpLeader();

    // --- states: the leader ---
    void GetToHole();
    void SetStatePlayerGotToHole();
    void PlayerGotToHole();
    void GetToLeader();
    void GotToLeader();
    void StartLeaderCutscene();
    void ShootAtTargetCar();
    void SetStateSetUpKillLeader();
    void SetUpKillLeader();
    void KillLeader();
    void LeaderDead();
    void GetToVedezo();
    void SetStatePlayerGotToVedezo();
    void PlayerGotToVedezo();
    void DoOutro();
    void DeleteDeadLeader();
    void CallCleanUpForMissionPassed();
    void CleanUpForMissionPassed();
    void WaitBeforeFadingUp();
    void SetStateFadeUpForMissionPassed();
    void FadeUpForMissionPassed();
    void SetStateMissionPassed();
    void MissionPassed();

    // --- fails ---
    void PlayerDead();
    void PlayerIsChicken();
    void VedezoDied();
    void FlagVedezoDeadThenFail();
    void MissionFailed();

private:
    // --- the battle's bookkeeping ---
    // Dead: the handle let go.
    int32_t DeadDefenders() const;
    bool AttackersBeaten() const;
    void DefenderLossStep();
    void KillAndReleaseFighters();
    void SetUpBattle();
    void RescueStep();
    void ReleaseBattle();
    void SetUpAmbushCars();
    void ReleaseAmbushCars();
    void SetUpCoverCars();
    void ReleaseCoverCars();
    void RoadsideScene();
    void VedezoDeadCleanUp();
    void RestoreWorldSettings();
    void AddTripSkipPoint();
};

// The module's row of the module table takes this module.
void RegisterHesA04Module();

}  // namespace hesa04
