#pragma once
// The turret rampage: a two-minute run in which the player drives while a
// gunner riding on his vehicle shoots the target vehicles the manager keeps
// sending: one marked critical target worth 100 and two attackers worth 25.
// Destroyed targets score, raise the medal level as thresholds pass and
// repair the vehicle a little; the result pays cash by tier and keeps the
// best score. The run fails when the player is not back in his vehicle in
// ten seconds, resprays it, sinks it or loses it while outside, dies, is
// arrested or quits.

#include <array>
#include <cstdint>

#include "missions/rampages/TurretRules.h"
#include "script/library/AmbientQuit.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

class Script;

namespace turret {

// The x of a HUD element placed from the screen's left edge, and its y by
// device kind.
int32_t HudLeftX(int32_t margin);
int32_t HudDeviceY(int32_t phone, int32_t tablet);

// The points a destroyed target was worth, rising over it for a moment;
// 0 when the player was not in the vehicle the kill is credited to.
class cMissionDisplayKillScore : public cScriptProcess<cMissionDisplayKillScore, 10u> {
public:
    static constexpr int32_t kSteps = 6;
    static constexpr int32_t kStepFrames = 5;

    void Show(const Vehicle& credited, const sFixedVector& position, int32_t points);
    void Update();
    // The text goes and the rising stops.
    void Stop();

    int32_t pointsShown = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t steps = 0;
    ScriptTextRef text;
};

// The marked target: it wanders the roads near the player until it is
// destroyed or gets 250 units away.
class cMissionCriticalVehicle : public cScriptProcess<cMissionCriticalVehicle, 10u> {
public:
    static constexpr int32_t kRetryFrames = 15;
    static constexpr int32_t kWarnAfter = 8;

    void CreateCriticalVehicle();
    void TryToCreateCriticalVehicle();
    bool FindSpawnPoint();
    void StateWandering();
    void OnFire();
    void CriticalVehicleDead();
    void CriticalVehicleEscaped();
    // The target's handles go; forgetCredit also forgets the vehicle kills
    // are credited to.
    void Cleanup(bool forgetCredit);
    // The target drives on by itself and scores no more.
    void Release();
    bool HasLiveVehicle() const { return vehicle.IsValid() && vehicle.IsAlive(); }

    Vehicle vehicle;
    uint8_t killed = 0;
    uint8_t escaped = 0;
    Marker marker;
    cHeldCallbackHandle killedHandle{*this};
    cHeldCallbackHandle escapedHandle{*this};
    cHeldCallbackHandle createdHandle{*this};
    std::array<Ped, 2> crew;
    sFixedVector spawn{};
    int32_t heading = 0;
    cMissionDisplayKillScore killScore;
    int32_t crewPedModel = 0;
    const ModelRequest* model = nullptr;
    int32_t valueA = 0;
    int32_t valueB = 0;
    bool objectiveShown = false;
    int32_t retries = 0;
    bool warned = false;
    bool scoring = false;
    Vehicle credited;
};

// One of the two attackers: placed on the road ahead of or behind the
// player and driving at him.
class cMissionAdditionalVehicle : public cScriptProcess<cMissionAdditionalVehicle, 10u> {
public:
    bool Spawn(int32_t slotNumber, const Vehicle& turretVehicle, int32_t crewPedModel, const ModelRequest& model,
               int32_t valueA, int32_t valueB);
    void AttackPlayer();
    void OnFire();
    void AdditionalVehicleDead();
    void Cleanup(bool forgetCredit);
    void Release();
    // Crew and vehicle are deleted.
    void Remove();

    Vehicle vehicle;
    int32_t slot = 0;
    Marker marker;
    std::array<Ped, 2> crew;
    cMissionDisplayKillScore killScore;
    bool dead = false;
    Vehicle credited;
    bool scoring = false;
};

// The targets, the gunner and the score.
class cTurretRampageManager : public cScriptProcess<cTurretRampageManager, 10u> {
public:
    static constexpr int32_t kBuddyPedModel = 19;
    static constexpr int32_t kCycleFrames = 60;

    void CreateBuddy(const Vehicle& turretVehicle, int32_t weapon);
    void Start();
    void ShowTargetCounter();
    void AddKillScore(int32_t points, int32_t repair);
    void StopTargets();
    void Cleanup();

    void RunTurretRampage();
    void CriticalVehicleKilled();
    void CriticalVehicleEscaped();
    void AdditionalVehicleManager();
    void FindTargetForBuddy();
    void TuneBuddyAim();
    void PickAdditionalTarget();

    int32_t score = 0;
    sScoreTargets targets{};
    int32_t medalLevel = 0;
    uint32_t medalActivity = 0;
    cMissionCriticalVehicle critical;
    std::array<cMissionAdditionalVehicle, 2> additional;
    std::array<bool, 2> active{};
    Ped buddy;
    int32_t buddyRange = 0;
    HudCounter scoreCounter;
    HudCounter targetCounter;
    int32_t targetValue = 0;
    const ModelRequest* criticalModel = nullptr;
    const ModelRequest* additionalModel = nullptr;
    std::array<int32_t, 5> tuning{};
    int32_t slowCount = 0;
    int32_t buddyTarget = -1;
    Vehicle turretVehicle;

private:
    void SetBuddyAim(int32_t angle, int32_t delay, int32_t accuracy);
};

// Ten seconds to get back into the turret vehicle once the player leaves
// it.
class cPlayerOutOfVehicle : public cScriptProcess<cPlayerOutOfVehicle, 10u> {
public:
    static constexpr int32_t kSeconds = 10;

    void PlayerInVehicle();
    void PlayerOutOfVehicle();
    void ShowWayBack();
    void UpdateTimeRemaining();
    void PlayerEnteredCar();
    // The watch stops; marker and route go.
    void Stop();

    int32_t secondsLeft = 0;
    Vehicle vehicle;
    Marker marker;
    cHeldCallbackHandle outOfTime{*this};

private:
    void RemoveWayBack();
};

class cMissionTurretIntro : public cScriptSequence<cMissionTurretIntro, 1u, 10u> {
public:
    ~cMissionTurretIntro() override;
    void Play(const sCallbackHandle& fadedOut, const sCallbackHandle& done, int32_t rampage, int32_t bestScore);
    void SceneIn_Setup();
    void SceneIn_Finished();
    void ShowHighScore();
    void RemoveText();
    void EndOfCutscene();
    // The run ended during the scene: it stops and calls back no more.
    void Abandon();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle first{*this};
    cHeldCallbackHandle second{*this};
    int32_t bestScore = 0;
    FadeOutAndFadeIn* fade = nullptr;
};

class cMissionTurretOutro : public cScriptSequence<cMissionTurretOutro, 1u, 10u> {
public:
    void Play(const sCallbackHandle& detachBuddy, const sCallbackHandle& done, int32_t score,
              const sTurretResult& result, int32_t medalAtStart);
    void ShowText1();
    void RemoveText1();
    void ShowText2();
    void RemoveText2();
    void EndOfCutscene();
    void Abandon();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle first{*this};
    cHeldCallbackHandle second{*this};
    int32_t score = 0;
    sTurretResult result{};
    int32_t medalAtStart = 0;
};

class cTurretRampage : public cScriptProcess<cTurretRampage, 10u> {
public:
    // Fail kinds, the first one set counts.
    static constexpr int32_t kFailNone = 0;
    static constexpr int32_t kFailNotBack = 1;
    static constexpr int32_t kFailResprayed = 2;
    static constexpr int32_t kFailQuit = 3;
    static constexpr int32_t kFailSunk = 4;
    static constexpr int32_t kFailDestroyed = 5;
    static constexpr int32_t kFailDeadOrBusted = 6;

    cTurretRampage() = default;
    cTurretRampage(const cTurretRampage&) = delete;
    cTurretRampage& operator=(const cTurretRampage&) = delete;
    ~cTurretRampage() override = default;

    void Begin();
    void OnEnterState() override;
    void ChooseRampage();
    void LoadResources();
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void WaitUntilFadedOut();
    void WaitUntilFadedIn();
    void PrepareVehicle();
    void TurretRampage();
    void TurrentRampageFinished();
    void ComputeResult();
    void DetachPlayerBuddyNow();
    void SetStateToShortWait();
    void ShortWait();
    void Finished();
    void Cleanup();

    void DidntReturnToVehicle();
    void VehicleResprayed();
    void MissionCancelledByPlayer();
    void VehicleSunk();
    void VehicleDead();
    void PlayerDeadOrBusted();
    void Failed();

    Vehicle turretVehicle;
    uint32_t failText = 0;
    ModelRequest criticalModel;
    ModelRequest additionalModel;
    bool weaponStored = false;
    int32_t storedWeapon = 0;
    int32_t storedAmmo = 0;
    Area clearArea;
    HudCounter runTimer;
    int32_t timeLeft = 0;
    int32_t rampageNumber = 0;
    int32_t bestScore = 0;
    ModelRequest vehicleModel;
    uint32_t medalActivity = 0;
    sTurretResult result{};
    cMissionTurretIntro intro;
    cMissionTurretOutro outro;
    cAmbientQuit quitWatcher;
    cTurretRampageManager manager;
    cPlayerOutOfVehicle outOfVehicle;
    int32_t medalAtStart = 0;
    int32_t failKind = kFailNone;
    bool weaponRestored = false;

private:
    bool Fail(int32_t kind);
    void RestoreWeapon();
    void RemoveCounters();
    void DetachBuddy(bool kill);
};

Script& TurretRampageModule();

}  // namespace turret

// Puts the turret rampage's module into its row of the module table.
void RegisterTurretRampageModule();
