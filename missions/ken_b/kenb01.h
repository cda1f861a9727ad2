#pragma once
// KEN_B01: the boat run. After a short intro the player takes a speedboat
// from the jetty out to an anchored boat before a game-clock deadline; the
// goods swung aboard there, he brings them back to the jetty while six
// coast-guard boats and a helicopter hunt him, the engine stalls now and
// then (a touch mini-game restarts it) and a bar shows the boat's damage.
// Bringing the boat into the jetty area with the player aboard passes; the
// player's death or arrest, the boat destroyed, the deadline passed before
// the meeting, or a respray of his vehicle fail it.
//
//   RegisterKenB01Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_b/kenb01incidental.h"
#include "missions/ken_b/kenb01scenes.h"
#include "script/library/AnchorBoat.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

constexpr int32_t kKenB01Descriptor = 55;

namespace kenb01 {

// The mission's fixed places.
inline constexpr sFixedVector kBoatMooring = Point(-278.64, 131.03, -7.50);
inline constexpr sFixedVector kJetty = Point(-284.02, 139.46, -7.50);
inline constexpr sFixedVector kMeetingPoint = Point(436.74, 1029.92, -7.50);
inline constexpr sFixedVector kStartVehiclePoint = Point(-107.00, 214.00, 0.00);
inline constexpr int32_t kMeetingRadius = 20 * kFixedOne;
inline constexpr int32_t kStartVehicleRadius = 5 * kFixedOne;
inline constexpr int32_t kStallRadius = 200 * kFixedOne;
inline constexpr int32_t kJettyRadius = 10 * kFixedOne;

// The mission's texts (its own table).
inline constexpr uint16_t kTextComeOnBoat = 1327;
inline constexpr uint16_t kTextFirstRestart = 1328;
inline constexpr uint16_t kTextFirstRestartMore = 1334;
inline constexpr std::array<uint16_t, 6> kTextRestarts{1329, 1330, 1332, 1335, 1331, 1333};
inline constexpr std::array<uint16_t, 6> kTextSpotted{1337, 1338, 1336, 1339, 1340, 1341};
inline constexpr uint16_t kTextFirstBoarding = 1345;
inline constexpr uint16_t kTextAfterMidtro = 1346;
inline constexpr uint16_t kTextBackInBoat = 1347;
inline constexpr uint16_t kTextMeetingDeadline = 1348;
inline constexpr uint16_t kTextGoToJetty = 1349;
inline constexpr uint16_t kTextBackInGoodsBoat = 1350;
inline constexpr uint16_t kTextJettyHint = 1352;
inline constexpr uint16_t kTextGetToBoat = 1353;
inline constexpr uint16_t kTextUnderAttack = 1354;
inline constexpr uint16_t kTextSecondWarning = 1355;
inline constexpr uint16_t kTextBoatRoute = 1357;
inline constexpr uint16_t kTextFirstWarning = 1358;
inline constexpr uint16_t kTextDeadline = 1359;
inline constexpr uint16_t kTextBoatLost = 1360;
inline constexpr uint16_t kTextOutOfTime = 1361;
inline constexpr uint16_t kTextBegin = 1362;

// An hour and three quarters, warned at 0:45 and 1:15 gone.
inline constexpr int32_t kHour = 4096;
inline constexpr int32_t kAllowedTime = 7168;
inline constexpr int32_t kFirstWarning = 3072;
inline constexpr int32_t kSecondWarning = 5120;

inline constexpr int32_t kRestartEngineApp = 82;

// The boat's damage in bar units: 0 at health 130 (the loaded boat), 128 at
// 30; outside 0..128 beyond either end.
int32_t BoatDamage(int32_t health);

// --- engine stalls and the damage bar -----------------------------------------

class cMissionRestartEngine : public cScriptProcess<cMissionRestartEngine, 10> {
public:
    static constexpr int32_t kStallStepFrames = 450;
    static constexpr int32_t kFirstStallFrames = 60;
    static constexpr int32_t kTextFrames = 90;

    cMissionRestartEngine() = default;
    cMissionRestartEngine(const cMissionRestartEngine&) = delete;
    cMissionRestartEngine& operator=(const cMissionRestartEngine&) = delete;

    // Callbacks off and an open restart game ended (see CloseRestartGame).
    void Stop();
    // Ends an open restart game, again each frame while it stays up.
    void CloseRestartGame();

    // --- states ---
    void WaitForTimer();
    void CheckPlayerNearJetty();
    void SetStateToDisplayComeOnBoatDialogue();
    void DisplayComeOnBoatDialogue();
    void SetStateToDoRestartEngine();
    void DoRestartEngine();
    void DoneRestartEngine();

    int32_t stallCount = 0;
    Area stallArea;
    cHeldCallbackHandle startHandle{*this};
    cHeldCallbackHandle endHandle{*this};
};

class cMissionHealthMeter : public cScriptProcess<cMissionHealthMeter, 10> {
public:
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 13;
    static constexpr int32_t kBarStyle = 12;
    static constexpr int32_t kBarMaximum = 128;

    cMissionHealthMeter() = default;
    cMissionHealthMeter(const cMissionHealthMeter&) = delete;
    cMissionHealthMeter& operator=(const cMissionHealthMeter&) = delete;

    void Start(const Vehicle& target);
    // Callbacks off, the bar hidden and gone, the boat let go.
    void Stop();

    // --- states ---
    void UpdateBoatHealthMeter();
    void SetStateToUpdateBoatHealthMeter();

    Vehicle boat;
    HudBar bar;
};

// --- the coast guard ----------------------------------------------------------

class cMissionPatrolBoat : public cScriptProcess<cMissionPatrolBoat, 10> {
public:
    static constexpr int32_t kBoatModel = 36;
    static constexpr int32_t kCrewPedType = 10;
    static constexpr int32_t kRouteRadius = 10 * kFixedOne;
    static constexpr int32_t kVisibleRadius = 5 * kFixedOne;
    static constexpr int32_t kGiveUpDistance = 100 * kFixedOne;

    cMissionPatrolBoat() = default;
    cMissionPatrolBoat(const cMissionPatrolBoat&) = delete;
    cMissionPatrolBoat& operator=(const cMissionPatrolBoat&) = delete;

    void OnEnterState() override;

    // --- states ---
    void CreateEnemyBoat();
    void Patrol();
    void UpdateRoute();
    void SetStateToAttack();
    void Attack();
    void SetStateToBoatOnFire();
    void BoatOnFire();
    void CleanupBoat();
    void DeleteBoat();

    bool attacking = false;
    Vehicle boat;
    ModelRequest model;
    Ped driver;
    Ped gunner1;
    Ped gunner2;
    Marker blip;
    int32_t number = 0;
    cHeldCallbackHandle spottedHandle{*this};
    Area routeArea;
    Vehicle target;
    int32_t routeIndex = 1;
    std::array<sFixedVector, 2> route{};

private:
    void ArmCrewMember(const Ped& member) const;
    void AddGunners();
    void LetGoOfCrew(bool remove);
};

class cMissionHelicopter : public cScriptProcess<cMissionHelicopter, 10> {
public:
    static constexpr int32_t kHelicopterModel = 3;
    static constexpr int32_t kCrewPedType = 10;
    static constexpr int32_t kCheckFrames = 10;
    static constexpr int32_t kGiveUpDistance = 100 * kFixedOne;
    static constexpr int32_t kGiveUpSpeed = 20 * kFixedOne;
    static constexpr int32_t kSlowTargetSpeed = 25 * kFixedOne;
    static constexpr int32_t kFastChecks = 91;

    cMissionHelicopter() = default;
    cMissionHelicopter(const cMissionHelicopter&) = delete;
    cMissionHelicopter& operator=(const cMissionHelicopter&) = delete;

    void HoverNearTarget();
    void StartAttack();
    void ReleaseHelicopter();
    void DeleteHelicopter();
    void Retreat();

    // --- states ---
    void CreateEnemyHelicopter();
    void StopHelicopter();
    void CheckOkToStopAttacking();
    void EndHelicopterAttack();

    bool active = false;
    Vehicle helicopter;
    ModelRequest model;
    Marker blip;
    Ped driver;
    Ped gunner;
    Vehicle target;
    int32_t checkCount = 0;

private:
    void ShowBlip();
    void HeadAway() const;
};

class cMissionEnemyManager : public cScriptProcess<cMissionEnemyManager, 10> {
public:
    static constexpr int32_t kBoats = 6;
    static constexpr int32_t kCheckFrames = 15;
    static constexpr int32_t kSpottedFrames = 90;
    static constexpr int32_t kObjectiveFrames = 210;

    cMissionEnemyManager() = default;
    cMissionEnemyManager(const cMissionEnemyManager&) = delete;
    cMissionEnemyManager& operator=(const cMissionEnemyManager&) = delete;

    void Setup(const Vehicle& playerBoat);
    void LaunchHelicopter();
    void Start();
    void ShowJettyBlip();
    void Retreat();
    void Cleanup(bool remove);
    bool IsAnyoneAttacking() const;

    // --- states ---
    void PlayerSpotted();
    void CheckIfPlayerSpotted();
    void SetStateToCheckIfPlayerSpotted();
    void GoToJetty();
    void RetryGoToJetty();
    void ReachedJetty();

    ModelRequest boatModel;
    ModelRequest helicopterModel;
    int32_t spottedCount = 0;
    std::array<cMissionPatrolBoat, kBoats> boats;
    cMissionHelicopter helicopter;
    Vehicle target;
    Marker jettyBlip;
    Area jettyArea;
    cHeldCallbackHandle jettyHandle{*this};
    bool spotted = false;
    bool hintShown = false;
    // GoToJetty looks again at a boat left at the jetty: its objectives
    // were shown the first time.
    bool jettyRetry = false;

private:
    void ArmSpottedCallbacks();
    void StartHelicopter();
    // The jetty handle while the mission waits on it; else GoToJetty again
    // a little later.
    void CallJettyHandle();
};

// --- the mission --------------------------------------------------------------

class cKEN_B01 : public cScriptProcess<cKEN_B01, 10> {
public:
    enum eFailReason : int32_t { kPlayerLost = 0, kBoatLost = 1, kOutOfTime = 2 };
    static constexpr int32_t kModelCount = 9;
    static constexpr std::array<int32_t, kModelCount> kModels{67, 36, 99, 38, 18, 39, 82, 37, 3};
    static constexpr int32_t kBoatHealth = 130;
    static constexpr int32_t kBoatDamageMultiplier = 10;
    static constexpr int32_t kBoatColour = 19;
    static constexpr int32_t kMafiaColour = 23;
    static constexpr int32_t kMafiaDriverType = 11;
    static constexpr int32_t kMafiaHeading = 270;
    static constexpr int32_t kExplodeHealth = 31;
    static constexpr int32_t kFailWaitFrames = 30;
    static constexpr int32_t kOutroWaitFrames = 10;
    static constexpr int32_t kPassWaitFrames = 60;
    static constexpr int32_t kMeterDelayFrames = 30;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kObjectiveFrames = 210;

    cKEN_B01() = default;
    ~cKEN_B01() override;
    cKEN_B01(const cKEN_B01&) = delete;
    cKEN_B01& operator=(const cKEN_B01&) = delete;

    // The mission's start.
    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void SetStateToStartIntro();
    void StartIntro();
    void SetStateToBeginMission();
    void BeginMission();
    void SetStateToGetBoat();
    void GetBoat();
    void SetStateToPlayerEnteredVehicle();
    void PlayerEnteredVehicle();
    void ReachRendezvous();
    void PlayerExitedBoat();
    void SetStateToStartMidtro2Cutscene();
    void StartMidtro2Cutscene();
    void SetStateToMidtro2CutsceneDone();
    void Midtro2CutsceneDone();
    void CoastGuardAttack();
    void PlayerExitedGoodsBoat();
    void WaitForBoatToExplode();
    void GetInGoodsBoat();
    void HasPlayerEnteredGoodsBoat();
    void SetStateToStartOutroPassCutscene();
    void StartOutroPassCutscene();
    void SetStateToDoOutroPassCutscene();
    void DoOutroPassCutscene();
    void SetStateToOutroPassCutsceneDone();
    void OutroPassCutsceneDone();
    void SetStateToPassed();
    void Passed();
    void DeleteMafiaBoat();
    void CreateHelicopter();
    void DeleteEnemies();
    void CheckWhenStartedMiniGame();
    void CheckWhenFinishedMiniGame();
    void ShortDelayBeforeShowingMeter();
    void OutOfTime();
    void PlayerDeadOrBusted();
    void SetStateToWaitBeforeBoatDead();
    void WaitBeforeBoatDead();
    void SetStateToBoatDead();
    void BoatDead();
    void SetStateToWaitBeforeOutOfTime();
    void WaitBeforeOutOfTime();
    void SetStateToOutOfTime();
    void FailedStartOutro();
    void SetStateToStartOutroFail();
    void StartOutroFail();
    void SetStateToFailed();
    void Failed();

    Vehicle boat;
    Marker boatBlip;
    Marker mafiaBoatBlip;
    std::array<ModelRequest, kModelCount> models;
    Area meetingArea;
    Vehicle startVehicle;
    bool objectiveShown = false;
    Area startVehicleArea;
    cMissionRestartEngine engineStalls;
    cAnchorBoat boatAnchor;
    cAnchorBoat mafiaAnchor;
    bool boatAnchored = false;
    bool mafiaAnchored = false;
    cIntro intro;
    cMidtro midtro;
    cOutroPass outroPass;
    cOutroFail outroFail;
    cMissionIncidentalEvent incidentalEvents;
    bool goodsAboard = false;
    cMissionHealthMeter damageMeter;
    cScriptClock clock;
    cMissionEnemyManager enemies;
    bool boardedOnce = false;
    Vehicle mafiaBoat;
    Ped mafiaDriver;
    int32_t failReason = kPlayerLost;

private:
    ModelRequest& Model(int32_t index);
    void PlaceStartVehicle();
    void ShowBoatBlip(bool onlyAdd);
    void ClearBoatBlip();
    void ClearMafiaBoatBlip();
    bool IsPlayerInBoat() const;
    void CreateMafiaBoat();
    void ShowMafiaBoatBlip();
    void ShowDeadline(uint16_t textId);
    void StopAnchor(cAnchorBoat& anchor, bool& anchored);
    void StopEngineStalls();
    void StopSideProcesses();
    void MissionCleanup();
};

}  // namespace kenb01

// The module of row 55.
using CKEN_B01 = cScriptModule<kenb01::cKEN_B01, &kenb01::cKEN_B01::Init>;

extern CKEN_B01 gKEN_B01;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenB01Module();
