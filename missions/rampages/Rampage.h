#pragma once
// The rampage: a 90-second killing spree against one street gang, started
// at one of the thirty rampage points with the rampage's index in the main
// script's launch parameter. The player gets the rampage weapon, the gang
// turns hostile, and every gang member and gang vehicle that he, his
// buddies or the vehicles they sit in destroy scores; kills in quick
// succession form chains that multiply their points, and three gang members
// within one short window add a bonus. Medals and the best score are kept
// as they are reached. The run ends when the clock runs out, or early by
// death, arrest or the player's quit.

#include <array>
#include <cstdint>

#include "missions/main/MissionRecords.h"
#include "missions/rampages/RampageHUD.h"
#include "missions/rampages/RampageTypes.h"
#include "script/library/AmbientQuit.h"
#include "script/library/AnimatedText.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class Script;

namespace rampage {

// The scene before the run: what the rampage asks, between a fade-out and a
// fade-in, and the mission's title. Its longer step can be skipped once it
// has run 90 frames and the screen no longer fades.
class cRampageIntro : public cScriptProcess<cRampageIntro, 10u> {
public:
    static constexpr int32_t kSkipFrom = 90;
    static constexpr int32_t kSceneWithBuddies = 645;
    static constexpr int32_t kSceneAlone = 435;

    // Starts afresh: what an earlier start left waiting goes.
    void Start(const sRampageDef* definition, int32_t weaponNameText, const sCallbackHandle& end);
    void Event_SceneSetup();
    void Event_Scene1();
    void State_Scene1();
    void SetupButtonPresses();
    void Event_Scene1Done();
    void State_SceneFade();
    void Event_End();
    void Event_Faded();
    void State_End();
    // The run ended during the scene: its waits go.
    void Stop();

    cHeldCallbackHandle endHandle{*this};
    cMissionTitler titler;
    const sRampageDef* definition = nullptr;
    int32_t weaponNameText = 0;
};

// The result scene after a completed run: passed or not, the statistics,
// the score to beat, the cash and the next medal; it pays the run's reward
// cash, once.
class cRampageOutro : public cScriptProcess<cRampageOutro, 10u> {
public:
    static constexpr int32_t kLines = 7;

    // Starts afresh: what an earlier start left waiting goes.
    void Start(const sRampageDef* definition, const sRampageScore* score, const sCallbackHandle& end);
    void Event_SceneSetup();
    void Event_Scene1();
    void State_Scene1();
    void Event_Scene1Done();
    void Start_Scene2();
    void Event_Scene2Done();
    void Start_Scene3();
    void Event_FinalScene();
    void State_FinalScene();
    void Event_End();
    // The reward cash goes to the player unless it went already.
    void PayReward();
    // The run ended during the scene: its waits and lines go.
    void Stop();

    cHeldCallbackHandle endHandle{*this};
    const sRampageDef* definition = nullptr;
    const sRampageScore* score = nullptr;
    // Title, score line, the four statistics and a spare.
    std::array<cAnimatedText, kLines> lines;
    bool paid = false;

private:
    void ArmSkip();
    void ClearLines();
};

// The help of a hurt player: once his armour is gone and his health is 90
// or less, a health or armour pickup 15 units ahead of him, marked, one at
// a time; it goes when collected (with a pause of 60 frames before the next)
// or when he is 100 units from it.
class cRampageHPGen : public cScriptProcess<cRampageHPGen, 10u> {
public:
    static constexpr int32_t kHealthType = 1;
    static constexpr int32_t kArmourType = 2;
    static constexpr int32_t kHurtHealth = 90;
    static constexpr int32_t kPauseFrames = 60;

    void OnEnterState() override;
    void State_WaitForGeneration();
    void Event_PlayerDamaged();
    void State_GeneratePickup();
    void Event_PickupCollected();
    void Event_ForgetCollected();
    void Event_WaitForGeneration();
    void Event_AutoDelete();
    // Its callbacks, pickup and marker go.
    void Cleanup();

    Pickup pickup;
    Marker marker;
    int32_t working = 0;
    sFixedVector spawn{};

private:
    void RemovePickup();
};

// A hidden point near the player for a buddy: ahead of him, on a road,
// not on water, clear of other peds and out of his camera's view.
bool FindRampageSpawnPoint(sFixedVector& out);

// One armed companion: follows the player on foot at a small offset behind
// him, climbs into his vehicle and shoots from it, and is moved back near
// him when he falls 80 units behind.
class cRampageBuddy : public cScriptProcess<cRampageBuddy, 10u> {
public:
    static constexpr int32_t kPedType = 14;
    static constexpr int32_t kPedModel = 0;
    static constexpr int32_t kRespotDistance = 80 * 4096;
    static constexpr int32_t kApproachDistance = 10 * 4096;
    static constexpr int32_t kGiveUpDistance = 15 * 4096;
    static constexpr uint32_t kMoveFlags = 0xC3040000u;

    void OnEnterState() override;
    // A ped of the buddies' type at the position, set up; whether it exists.
    bool Create(const sFixedVector& position, int32_t gang, int32_t weapon);
    void Setup(int32_t gang, int32_t weapon);
    void State_Follow();
    void Event_PlayerEnterVehicle();
    void State_PlayerEnterVehicle();
    void Event_EnterPlayerVehicle();
    void State_EnterPlayerVehicle();
    void Event_InCar();
    void State_InCar();
    void SetStateToFollow();
    void SetStateToRespot();
    void State_Respot();
    // The buddy stays in the world, let go: no marker, out of any vehicle
    // or wandering.
    void Cleanup();
    // The buddy counts while he exists and lives.
    bool IsActive() const { return ped.IsValid() && ped.IsAlive(); }

    Ped ped;
    Marker marker;
    int32_t gang = 0;
    uint8_t released = 1;
    sFixedVector followOffset{};

private:
    void FollowPlayer();
};

class cRampageBuddyHandler : public cScriptProcess<cRampageBuddyHandler, 10u> {
public:
    static constexpr int32_t kRetryFrames = 5;
    static constexpr int32_t kBuddyWeapon = 8;

    void State_CreateOnFoot();
    void Event_CreateOnFoot();
    void State_CombatMode();
    void SetBuddyProofs(int32_t n);
    // Its callbacks go and the count starts again; the buddies are let go.
    void Stop();

    std::array<cRampageBuddy, kBuddies> buddies;
    const sRampageDef* definition = nullptr;
    int32_t created = 0;
};

class cRampage : public cScriptProcess<cRampage, 10u> {
public:
    cRampage() = default;
    cRampage(const cRampage&) = delete;
    cRampage& operator=(const cRampage&) = delete;
    ~cRampage() override = default;

    void Begin();
    // Fills the definition from the rampage index; an index outside the
    // table leaves it empty.
    void SetupRampage();
    void OnEnterState() override;

    // --- scoring ---
    void OnEntityKilled(const Entity& victim, const Entity& killer, int32_t weaponType) override;
    void OnVehicleCreated(const Vehicle& vehicle) override;
    int32_t ScorePedKill(const Ped& ped, int32_t weapon, bool chained);
    int32_t ScoreVehicleKill(const Vehicle& vehicle, int32_t weapon, bool chained);
    bool IsCountedKiller(const Entity& killer) const;
    static bool IsExcludedVehicle(const Vehicle& vehicle);
    static bool IsGangVehicle(int32_t gang, const Vehicle& vehicle);

    // --- states and callbacks ---
    void State_Intro();
    void Event_RampageOn();
    void State_RampageOn();
    void Update_RampageOn();
    void Event_RampageTimeOver();
    void State_RampageTimeOver();
    void Event_RampageOff();
    void Event_PlayerDeadBusted();
    void Event_RampageQuit();
    void State_RampageOff();
    void State_RampageFinished();
    void State_RampageResult();
    void Event_TerminatingResult();
    void Event_SaveComplete();
    // The index is no rampage's: control goes back and a quit is reported.
    void State_NoRampage();

    void GiveRampageWeapons(bool gangVehicleRampage);
    void EquipWeaponSlot(int32_t slot);
    void SetGangRampageMode(bool on);

    int32_t rampageIndex = 0;
    sRampageDef definition{};
    sRampageScore score{};
    sPlayerLoadout weaponStore{};
    bool quit = false;
    bool active = false;
    bool deadOrBusted = false;
    cAmbientQuit quitWatcher;
    bool quitArmed = false;
    int32_t quitArmTime = 0;
    cRampageIntro intro;
    cRampageOutro outro;
    std::array<int32_t, kWeaponTypes> weaponNameTexts{};
    std::array<int32_t, kWeaponTypes> chainWindows{};
    bool timeOver = false;
    cRampageHUD hud;
    cRampageHPGen healthGenerator;
    cRampageDebugHUD debugHud;
    cRampageBuddyHandler buddyHandler;
    int32_t multiKillUpdates = 0;

private:
    bool IsValidIndex() const { return rampageIndex >= 0 && rampageIndex < kRampageCount; }
    bool HasWeaponBonus(const Entity& victim, int32_t weapon) const;
    bool IsClose(const Entity& victim) const;
    void ScoreKill(const Entity& victim, int32_t weapon, int32_t points, bool chained);
    void CloseOpenChain();
    void GiveBackPlayer();
    bool WonSomething() const { return score.medalWon != 0 || score.beating != 0 || score.newBest != 0; }
    void Report(bool passed, uint32_t kind);
};

// The module of row 31.
Script& RampageModule();

}  // namespace rampage

// Puts the rampage's module into its row of the module table.
void RegisterRampageModule();
