#pragma once
// The arcade wave game: six levels of five waves of enemies that run at
// the player in a walled yard seen from straight above. Enemies killed in
// the yard drop cash that must be picked up within four seconds; weapon
// and armour pickups appear on twelve spots while the player lacks them,
// and he drops time bombs with the throwing weapon. Medals come as levels
// 2 and 4 begin and after level 6; the best earnings ever are kept in the
// progress record. Death, leaving the yard and quitting end the game.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

class Script;
struct sObjectThrownReport;

namespace hobotron {

inline constexpr uint32_t kMissionId = 835;
inline constexpr int32_t kDescriptor = 16;
inline constexpr uint32_t kActivity = 33;
// The best earnings are the progress record's single value 26.
inline constexpr uint32_t kBestEarningsEntry = 26;
inline constexpr const char* kTextTable = "HOBO";
inline constexpr const char* kIntroSequence = "CSS_Hobotron.seq";

inline constexpr int32_t kLevels = 6;
inline constexpr int32_t kWaves = 5;
inline constexpr int32_t kSlots = 12;
inline constexpr int32_t kSpots = 12;
inline constexpr int32_t kSpawners = 7;
inline constexpr int32_t kMaxBombs = 3;
inline constexpr int32_t kBombWeapon = 24;
inline constexpr int32_t kBombSlot = 9;
inline constexpr int32_t kParkedCarModel = 35;
inline constexpr int32_t kEnemyPedType = 14;

// The yard and its places (4.12).
inline constexpr sFixedVector kYardCentre{-2949345, -465489, 0};
inline constexpr sFixedVector kYardHalfSizes{290877, 184135, 0};
inline constexpr sFixedVector kPlayerStart{-2949201, -506306, 0};
inline constexpr sFixedVector kIntroWalkTarget{-2949160, -476037, 0};
inline constexpr std::array<sFixedVector, 4> kBarriers{{
    {-2958745, -650199, 0},
    {-2939002, -650158, 0},
    {-2958950, -281600, 0},
    {-2939576, -281600, 0},
}};
struct sParkedCar {
    sFixedVector position;
    int32_t heading;
};
inline constexpr std::array<sParkedCar, 3> kParkedCars{{
    {{-2996305, -688783, -28672}, 100},
    {{-2586009, -415621, -28672}, 10},
    {{-3107225, -218112, 0}, 80},
}};
// Where enemies and pickups appear.
inline constexpr std::array<sFixedVector, kSpots> kSpawnPoints{{
    {-3193774, -349593, 0}, {-2953912, -356966, 0}, {-2708152, -360693, 0}, {-2703032, -430284, 0},
    {-2948464, -429629, 0}, {-3196436, -431636, 0}, {-3193896, -518512, 0}, {-2949898, -524574, 0},
    {-2704588, -522526, 0}, {-2702581, -593428, 0}, {-2948055, -588759, 0}, {-3193446, -590725, 0},
}};

// One group of a wave: count enemies of the kind.
struct sWaveGroup {
    int32_t count;
    int32_t kind;
};
// The groups of the wave (level 1..6, wave 1..5) in the order they start;
// empty outside the table.
std::span<const sWaveGroup> WaveGroups(int32_t level, int32_t wave);
// The pickup spawner types a level starts.
std::span<const int32_t> LevelSpawners(int32_t level);

// One enemy kind's settings.
struct sEnemyKind {
    int32_t look;
    bool run;
    int32_t health;
    int32_t weapon;  // 0: none
    int32_t ammo;
    bool weaponOption;
    bool explodes;
    int32_t cash;
    int32_t separation;  // 4.12
};
const sEnemyKind& EnemyKind(int32_t kind);

// The n-th nearest spawn point to the player's distances (n from 1): n
// times the point whose distance is the smallest above the one taken
// before (the lowest number on a tie); point 0 when there is no such point.
int32_t NthNearestPoint(std::span<const int64_t, kSpots> distances, int32_t n);

// How far an enemy at j is pushed away from one at i (each coordinate a
// tenth of the difference, rounded toward minus infinity).
sFixedVector PushApart(const sFixedVector& i, const sFixedVector& j);

// One pickup spawner type's settings.
struct sSpawnerType {
    int32_t weaponSlot;  // -1: the armour check
    int32_t pickupType;
    int32_t amount;
    bool oneShot;
};
const sSpawnerType& SpawnerType(int32_t type);

class cMoneyPickup : public cScriptProcess<cMoneyPickup, 10u> {
public:
    static constexpr int32_t kLifeFrames = 120;
    static constexpr int32_t kGenericModel = 992;

    void Start(const sFixedVector& where, int32_t value);
    void Callback_RemovePickup();
    void Callback_GiveMoney();

    Pickup pickup;
    int32_t cashValue = 0;
    sFixedVector position{};
};

class cHobo : public cScriptProcess<cHobo, 10u> {
public:
    static constexpr int32_t kStuckMove = 1227;
    static constexpr int32_t kStuckChecks = 4;
    static constexpr int32_t kCheckFrames = 5;
    static constexpr int32_t kSideStep = 81920;
    static constexpr int32_t kSideStepFrames = 30;

    void Start(int32_t kindOf, const sCallbackHandle& owner);
    void OnEnterState() override;
    void Callback_Spawn();
    void State_KillPlayer();
    void Callback_StuckCheck();
    void State_StopBeingStuck();
    void Callback_StopBeingStuck_Done();
    void Callback_Dead();

    cHeldCallbackHandle ownerHandle{*this};
    Ped enemy;
    int32_t kind = 0;
    int32_t spawnPoint = 0;
    int32_t cashValue = 0;
    Area yard;
    bool explodes = false;
    sFixedVector lastPosition{};
    int32_t stuckCount = 0;
    Marker blip;
    cMoneyPickup cashDrop;
    // Started and not yet reported: a slot reports its end once.
    bool pending = false;
};

class cPlayerPickup : public cScriptProcess<cPlayerPickup, 10u> {
public:
    static constexpr int32_t kRetryFrames = 150;
    static constexpr int32_t kCheckFrames = 30;
    static constexpr int32_t kArmourChance = 5;

    void Start(int32_t type, std::span<bool, kSpots> flags);
    void Callback_CheckCreatePickup();
    void State_CreatePickup();
    void State_MonitorPickup();
    void Callback_PickupCollected();
    void Callback_ForgetPickup();

    bool* freeFlags = nullptr;
    bool oneShot = false;
    uint8_t weaponSlot = 0;
    int32_t pickupType = 0;
    int32_t amount = 0;
    int32_t spot = 0;
    Marker blip;
    int32_t spawnerType = 0;
    Pickup pickup;
    // A spawner runs from its first start to the game's end.
    bool started = false;

private:
    bool CheckPasses() const;
};

class cExplosive : public cScriptProcess<cExplosive, 10u> {
public:
    static constexpr int32_t kBeepFrames = 10;
    static constexpr int32_t kBeeps = 3;
    static constexpr int32_t kBombPropClass = 1;
    static constexpr int32_t kIconFrame = 4;

    void Start();
    void State_Wait();
    void State_DropExplosive();
    void State_WaitToExplode();
    void State_Explode();
    void Callback_WaitToExplode();
    void Callback_WaitToExplode_done();
    void OnObjectThrown(const sObjectThrownReport& thrown) override;
    // Weapon 24's count made the bombs held.
    void SyncWeapon();
    // One more bomb while fewer than three are held.
    void AddBomb();

    int32_t beeps = 0;
    int32_t held = 0;
    HudCounter bombCounter;
    bool armed = false;
    DynamicProp bomb;
    // Throws and level bombs count only once the game has handed out its
    // bombs (after the intro).
    bool started = false;
};

class cHoboCamera : public cScriptProcess<cHoboCamera, 10u> {
public:
    void Start();
    void Callback_DoCamera();

private:
    void Place(int32_t mode);
};

class cHobotronQuit : public cScriptProcess<cHobotronQuit, 10u> {
public:
    void State_Start();
    void Callback_Quit();
    // The launcher's quit flag and the HUD's handler let go (the game ended
    // another way).
    void Stop();

    cHeldCallbackHandle quitHandle{*this};
};

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    void Start(const sCallbackHandle& done);
    void Callback_NormalEnd();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle doneHandle{*this};
};

class cMoneyCounter : public cScriptProcess<cMoneyCounter, 10u> {
public:
    static constexpr int32_t kFloats = 20;
    static constexpr int32_t kFloatFrames = 60;
    static constexpr int32_t kBannerY = 384;
    static constexpr int32_t kBannerStep = 16;
    static constexpr int32_t kBannerHold = 60;

    void Start();
    void Stop();
    void Callback_UpdateMoney();
    void ShowEarnings();
    void UpdateFloatingTexts();
    void UpdateBanner();
    // A banner request: the message shows now when none is current, else
    // it waits as the one queued (replacing a queued one).
    void QueueBanner(int32_t fontOf, int32_t text, int32_t argument);

    bool recordFlag = false;
    HudCounter recordCounter;
    int32_t startMoney = 0;
    int32_t earnings = 0;
    int32_t record = 0;
    std::array<sFixedVector, kFloats> floatPositions{};
    std::array<int32_t, kFloats> floatTimers{};
    std::array<int32_t, kFloats> floatValues{};
    int32_t ringCursor = 0;
    int32_t lastEarnings = 0;
    int32_t gain = 0;
    int32_t currentText = 0;
    int32_t bannerX = 0;
    int32_t phase = 0;
    int32_t targetX = 0;
    int32_t currentArgument = 0;
    int32_t hold = 0;
    int32_t queuedText = 0;
    int32_t queuedArgument = 0;
    int32_t font = 0;
    ScriptTextRef bannerText{};
    std::array<ScriptTextRef, kFloats> floatTexts{};
    ScriptTextRef earningsText{};

private:
    void ShowBanner();
};

class cHoboTron : public cScriptProcess<cHoboTron, 10u> {
public:
    enum eEndReason : int32_t { kDied = 0, kQuit = 1, kLeftYard = 2, kPassed = 3 };
    static constexpr int32_t kNearStart = 409600;
    static constexpr int32_t kForceApartFrames = 2;
    static constexpr int32_t kCrowdSeen = 5;
    static constexpr int32_t kCrowdHelpFrames = 240;
    static constexpr int32_t kPassedFrames = 150;
    static constexpr int32_t kFadeWaitFrames = 30;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kBarrierPropClass = 21;
    static constexpr int32_t kBarrierClass = 11;

    cHoboTron() = default;
    cHoboTron(const cHoboTron&) = delete;
    cHoboTron& operator=(const cHoboTron&) = delete;
    ~cHoboTron() override = default;

    void Begin();
    void OnEnterState() override;
    void Callback_ResourcesLoaded();
    void State_Intro();
    void Callback_IntroDone();
    void CreateBarriers();
    void CreateParkedCars();
    void State_DoLevel();
    void State_DoWave();
    void SpawnHobos(int32_t count, int32_t kindOf);
    void Callback_WhenHoboDead();
    void Callback_ForceApart();
    void Callback_PlayerDead();
    void Callback_PlayerLeftArea();
    void Callback_Quit();
    void State_Quit();
    void State_Failed();
    void State_Passed();
    void Callback_EndMission();
    void Callback_CleanupFade();
    void Callback_DoCleanup();
    void Callback_AutoSaveOver();
    void ReportEnd();

    int32_t alive = 0;
    int32_t level = 0;
    int32_t wave = 0;
    int32_t savedArmour = 0;
    Area arena;
    bool leftArena = false;
    bool crowdHelpShown = false;
    ModelRequest parkedCarModel;
    std::array<Vehicle, 3> parkedCars{};
    std::array<DynamicProp, 4> barriers{};
    std::array<cHobo, kSlots> hobos;
    std::array<bool, kSpots> spotFree{};
    int32_t endReason = kDied;
    cIntroCutscene intro;
    cHoboCamera camera;
    cExplosive explosives;
    std::array<cPlayerPickup, kSpawners> spawners;
    cMoneyCounter moneyCounter;
    sPlayerLoadout storedWeapons{};
    cHobotronQuit quitPrompt;
    bool medalAwarded = false;

private:
    // The player's weapons, the bonus flag and the world's densities as the
    // game found them.
    void GiveBackPlayer();
    void GiveBackCamera();
};

Script& HoboTronModule();

}  // namespace hobotron

// Puts the wave game's module into its row of the module table.
void RegisterHoboTronModule();
