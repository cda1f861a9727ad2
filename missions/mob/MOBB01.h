/*
 * Lays out the battlefield as compile-time tables and declares the script processes that use them.
 * The main process holds the companion, a fixed set of gunman slots and both scenes by value, so
 * they live exactly as long as it does. Each process is a state machine: the methods grouped as
 * states are entered one at a time, while the handle targets are there to be called back, many
 * under the name of the state they serve. The masks and limits beside the tables refer to entries
 * by number, so the order of the rows is part of the data.
 */
#pragma once
// MOB_B01, the walk with Rocco: after an ambush the player fights beside
// Rocco along a route of cover points while six waves of gunmen come at
// them, each wave made one ahead of the fight. Once the last wave is down
// Rocco walks to the route's end and the player joins him for the outro.
// Rocco's death fails the mission.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// A forward declaration is enough for the raw pointer the intro keeps. Source that creates, calls
// or deletes the object must include the full class, since deleting through an incomplete type is
// undefined when the class has a real destructor.
class FadeOutAndFadeIn;

namespace mobb01 {

inline constexpr uint32_t kMissionId = 992;
inline constexpr int32_t kDescriptor = 99;
inline constexpr int32_t kCarModel = 21;
inline constexpr uint32_t kFailText = 1335;

// World units to 4.12, each rounded to the nearest step.
constexpr sFixedVector At(double x, double y, double z = 0.0) {
    // The cast cuts towards zero, so the half has to carry the sign of the value. With 4096 steps
    // to the unit, -59.22 becomes -242565.12, then -242565.62 with the half, and is cut to
    // -242565. Adding +0.5 instead would give -242564, one step off.
    return {static_cast<int32_t>(x * kFixedOne + (x < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(y * kFixedOne + (y < 0 ? -0.5 : 0.5)),
            static_cast<int32_t>(z * kFixedOne + (z < 0 ? -0.5 : 0.5))};
}
// Rounds a single length by the same rule as At, so a length and a coordinate made from equal
// numbers agree to the step: 2.5 gives 10240.
constexpr int32_t Units(double u) { return static_cast<int32_t>(u * kFixedOne + (u < 0 ? -0.5 : 0.5)); }

// --- the battlefield --------------------------------------------------------------
inline constexpr int32_t kRoutePoints = 24;
// Entries are addressed by number, counted from 0 in this order, by kCoverMask and kRouteEnd. A
// point added in the middle shifts those after it, so the mask bits and the end index must move
// with it.
inline constexpr std::array<sFixedVector, kRoutePoints> kRoute{
    At(-59.22, 748.23),  At(-59.15, 740.30),  At(-81.06, 742.96),  At(-95.13, 736.33),  At(-102.12, 735.20),
    At(-106.30, 741.04), At(-107.68, 734.91), At(-123.95, 735.15), At(-131.56, 737.56), At(-136.24, 734.05),
    At(-136.37, 739.24), At(-147.91, 739.61), At(-156.52, 744.46), At(-170.16, 735.11), At(-174.74, 740.87),
    At(-174.82, 749.17), At(-193.11, 749.33), At(-194.90, 736.90), At(-194.77, 716.57), At(-186.70, 709.17),
    At(-187.19, 704.22), At(-183.91, 695.25), At(-197.62, 694.71), At(-203.96, 695.61)};
// Route points 0, 2, 5, 9, 14 and 20.
inline constexpr uint32_t kCoverMask = 0x104225;
// Not the last entry of the table: points 22 and 23 follow it, and the surgeStart column below
// uses those two numbers too.
inline constexpr int32_t kRouteEnd = 21;
// The range is tested before the shift, because shifting by a negative count or by 32 and more is
// undefined. That also lets the starting routeIndex of -1 come out as false. For point 5 the mask
// shifts to 0x8211, whose low bit is set, so it is cover; for point 6 it shifts to 0x4108, so it
// is not.
constexpr bool IsCoverPoint(int32_t point) {
    return point >= 0 && point < kRoutePoints && ((kCoverMask >> point) & 1u) != 0;
}

// Spawn-point flags.
inline constexpr int32_t kDropsPickup = 1;
inline constexpr int32_t kNoCloseCombat = 2;
inline constexpr int32_t kToughSkin = 4;

// The rows give At no height, so z stays 0 in both positions. The surgeStart values run from 1 to
// 23, inside the index range of kRoute.
struct sSpawnPoint {
    sFixedVector attack;
    sFixedVector hide;
    int32_t flags;
    int32_t surgeStart;
};
// The count and the rows must be changed together. A row too many does not compile, but a missing
// row does, and leaves a value-initialised entry at the end of the array.
inline constexpr int32_t kSpawnPoints = 15;
inline constexpr std::array<sSpawnPoint, kSpawnPoints> kSpawns{{
    {At(-74.53, 741.70), At(-82.24, 741.91), 7, 1},
    {At(-94.81, 731.12), At(-95.20, 724.96), 3, 3},
    {At(-124.82, 746.81), At(-132.93, 752.81), 0, 7},
    {At(-132.87, 730.11), At(-134.59, 733.54), 1, 7},
    {At(-127.29, 737.24), At(-135.81, 740.66), 0, 7},
    {At(-156.14, 741.82), At(-156.79, 738.76), 0, 12},
    {At(-155.95, 730.05), At(-156.91, 733.47), 0, 12},
    {At(-154.31, 747.32), At(-154.42, 751.44), 1, 11},
    {At(-201.08, 752.35), At(-201.03, 758.99), 0, 16},
    {At(-195.41, 752.79), At(-201.27, 745.11), 0, 16},
    {At(-214.72, 732.05), At(-213.03, 727.22), 1, 17},
    {At(-194.69, 742.96), At(-194.77, 725.38), 0, 16},
    {At(-197.21, 682.30), At(-197.35, 677.51), 0, 22},
    {At(-206.98, 687.83), At(-212.28, 687.64), 0, 22},
    {At(-202.42, 713.76), At(-204.68, 708.20), 0, 23},
}};
// Only the first eleven spawn points carry flags.
inline constexpr int32_t kLastFlaggedSpawn = 10;
// Spawn points whose gunmen fall back after two bursts; 11 falls back
// after every burst.
inline constexpr uint32_t kRetreatMask = 0x77E8;
// The mask above has bits 3, 5 to 10 and 12 to 14 set. Bit 11 is clear, so this point has to be
// tested separately, and points 0, 1, 2 and 4 are in neither group.
inline constexpr int32_t kRetreatEveryBurst = 11;

struct sWaveLine {
    sFixedVector point;
    int32_t heading;
};
// Line numbers run from 0 to 5 in the order of the rows, and that is the range to pass to
// IsBeyondLine.
inline constexpr int32_t kWaveLines = 6;
inline constexpr std::array<sWaveLine, kWaveLines> kLines{{
    {At(-82.74, 717.53), -90},
    {At(-99.12, 717.04), -90},
    {At(-139.18, 715.99), -90},
    {At(-170.03, 713.69), -90},
    {At(-220.11, 720.00), 180},
    {At(-180.04, 695.07), 90},
}};
// The point lies on the far side of the line.
bool IsBeyondLine(const sFixedVector& point, int32_t line);

// --- the flow's places ------------------------------------------------------------
inline constexpr sFixedVector kMissionAreaCentre = At(-112.54, 710.39);
// This is half the size on each axis. Around the centre it spans x from -243.93 to 18.85 and y
// from 622.07 to 798.71, which takes in the whole route and all the spawn points; one moved
// outside those limits needs a larger box.
inline constexpr sFixedVector kMissionAreaHalf = At(131.39, 88.32);
inline constexpr sFixedVector kClearBox1Centre = At(-201.63, 705.20);
inline constexpr sFixedVector kClearBox1Half = At(21.59, 64.84);
inline constexpr sFixedVector kClearBox2Centre = At(-140.68, 745.78);
inline constexpr sFixedVector kClearBox2Half = At(89.52, 25.85);
inline constexpr sFixedVector kGunmenCarStart = At(-36.14, 713.79);
inline constexpr sFixedVector kGunmenCarStop = At(-51.60, 714.49);
// Headings here are not kept to one range: this 280 and the -80 of kPreservedCarHeading are the
// same direction. Bring both into one range before comparing them.
inline constexpr int32_t kGunmenCarStopHeading = 280;
inline constexpr sFixedVector kPreservedCarSpot = At(-35.12, 704.52);
inline constexpr int32_t kPreservedCarHeading = -80;
inline constexpr sFixedVector kPropPoint = At(-52.64, 720.23);
inline constexpr sFixedVector kDriverStand = At(-55.90, 717.92);
inline constexpr int32_t kDriverHeading = 5;
inline constexpr sFixedVector kGetawayCarPoint = At(-173.75, 695.00);
inline constexpr int32_t kGetawayCarHeading = 180;
inline constexpr int32_t kGetawayCarColour = 24;
inline constexpr sFixedVector kPickupPoint = At(-105.03, 752.02);
inline constexpr int32_t kPickupType = 20;
inline constexpr sFixedVector kRoccoFailPlayerSpot = At(-45.09, 702.52);
inline constexpr int32_t kRoccoFailPlayerHeading = -30;

// --- the scenes' places -----------------------------------------------------------
inline constexpr sFixedVector kIntroRocco = At(-67.01, 732.06);
inline constexpr int32_t kIntroRoccoHeading = 100;
inline constexpr sFixedVector kIntroFootGunman = At(-83.23, 745.49);
inline constexpr sFixedVector kStagingBox1Centre = At(-65.52, 738.28);
inline constexpr sFixedVector kStagingBox1Half = At(13.77, 17.45);
inline constexpr sFixedVector kStagingBox2Centre = At(-52.53, 716.31);
inline constexpr sFixedVector kStagingBox2Half = At(6.35, 4.00);
inline constexpr sFixedVector kPlayerStaged = At(-55.51, 729.61);
inline constexpr int32_t kPlayerStagedHeading = -100;
inline constexpr sFixedVector kRoccoStaged = At(-58.90, 728.99);
inline constexpr int32_t kRoccoStagedHeading = 80;
inline constexpr sFixedVector kFootGunmanWalk = At(-73.95, 742.81);
inline constexpr sFixedVector kPlayerRunTo = At(-58.08, 746.68);
inline constexpr int32_t kPlayerSkipHeading = -110;
inline constexpr sFixedVector kRoccoRunTo = At(-60.95, 746.04);
inline constexpr sFixedVector kOutroPlayerWalk = At(-189.00, 695.00);

inline constexpr const char* kIntroScene = "CSS_MOB_B01_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_MOB_B01_Outro.seq";

// --- Rocco ----------------------------------------------------------------------

class cBuddy : public cScriptProcess<cBuddy, 10u> {
public:
    cBuddy() = default;
    cBuddy(const cBuddy&) = delete;
    cBuddy& operator=(const cBuddy&) = delete;

    Ped rocco;
    // -1 stands before the first route point, so it must not be used to index kRoute; the first
    // step has to bring it to 0 or above.
    int32_t routeIndex = -1;
    int32_t coversReached = -1;
    int32_t coverLimit = -1;
    Area routeArea;
    HudBar healthBar;
    uint8_t walking = 0;

    void Setup(const Ped& ped);
    void ShowHealthBar(bool show);
    void Remove();
    void OnEnterState() override;

    // --- handle targets ---
    void GLOBAL_Damaged();
    void GLOBAL_OutOfAmmo();

    // --- states ---
    void GOTOCOVER();
    void GOTOCOVER_AtPathNode();
    void GOTOCOVER_TimeOut();
    void INCOVER();
    void INCOVER_DefendSelf();

private:
    void NextStep();
};

// --- a gunman -------------------------------------------------------------------

class cEnemy : public cScriptProcess<cEnemy, 10u> {
public:
    // stateCode starts at this value, so a slot that has not yet been given a gunman reads 0 here.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kSpawned = 1;
    static constexpr int32_t kMoveToAttack = 2;
    static constexpr int32_t kAttack = 3;
    static constexpr int32_t kMoveToHide = 4;
    static constexpr int32_t kHide = 5;
    static constexpr int32_t kSurge = 6;
    static constexpr int32_t kHail = 7;

    cEnemy() = default;
    cEnemy(const cEnemy&) = delete;
    cEnemy& operator=(const cEnemy&) = delete;

    Ped gunman;
    Ped target;
    Marker marker;
    int32_t stateCode = kNone;
    int32_t flags = 0;
    Pickup droppedPickup;
    int32_t wave = 0;
    // 0 is also a real entry of kSpawns, so this field cannot tell an unused slot from a gunman at
    // the first spawn point.
    int32_t spawnPoint = 0;
    Area destination;
    int32_t surgePoint = 0;
    int32_t bursts = 0;
    uint8_t firstHide = 0;
    uint8_t goingForRocco = 0;
    int32_t burstPause = 0;

    void Spawn(int32_t forWave, int32_t point, const Ped& ped);
    void GoForBuddy();
    void CleanUp(bool deletePed);
    void OnEnterState() override;

    // --- handle targets ---
    void GLOBAL_OutOfAmmo();
    void GLOBAL_InWater();
    void GLOBAL_PedDead();
    void SPAWNED_CleanUp();
    void SPAWNED_OnScreen();
    void MOVETOATTACK_Dest();
    void MOVETOATTACK_TargetClose();
    void MOVETOATTACK_Stuck();
    void ATTACK_FireOn();
    void ATTACK_FireOff();
    void ATTACK_TargetClose();
    void ATTACK_Stuck();
    void MOVETOHIDE_Dest();
    void MOVETOHIDE_TargetClose();
    void MOVETOHIDE_Stuck();
    void HIDE_Timeout();
    void HIDE_TargetClose();
    void HIDE_Stuck();
    void HAIL_TargetLeft();
    void SURGE_AtDest();

    // --- states ---
    void SPAWNED();
    void MOVETOATTACK();
    void ATTACK();
    void MOVETOHIDE();
    void HIDE();
    void HAIL();
    void SURGE();

private:
    // The flag forbids, so a gunman without flags is allowed close combat: flags of 0 or 1 give
    // true, 3 or 7 give false.
    bool CloseCombatAllowed() const { return (flags & kNoCloseCombat) == 0; }
    // The close-combat flag has a second effect, on the length of a burst. With the present table,
    // spawn points 0 and 1 get 5 frames and the other thirteen get 20, so setting the flag on
    // another row shortens its bursts as well.
    int32_t BurstFrames() const { return (flags & kNoCloseCombat) != 0 ? 5 : 20; }
    void WatchTargetClose(const sScriptFn<cEnemy>& handler);
};

// --- the scenes -----------------------------------------------------------------

class cNewIntro : public cScriptSequence<cNewIntro, 1u, 10u> {
public:
    cNewIntro() = default;
    ~cNewIntro() override;
    cNewIntro(const cNewIntro&) = delete;
    cNewIntro& operator=(const cNewIntro&) = delete;

    Vehicle car;
    Ped rocco;
    Ped driver;
    Ped footGunman;
    int32_t slot = kRefusedSlot;
    // The handles are tied to this object when it is built. A copied scene would carry handles
    // that belong to the first one, which is why copying is deleted.
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const sCallbackHandle& setup, const sCallbackHandle& done);
    void SetEnemyCar(const Vehicle& vehicle);

    // --- handle targets ---
    void Begin_StagingDone();
    void BringInEnemy();
    void GetOutOfCar();
    void GetOutOfCar_Done();
    void FootMove();
    void DriverAttack();
    void FootAttack();
    void RunAway();
    void SequenceEnd();
    void SequenceSkip();
    void SKIPFADE_FadedOut();
    void SKIPFADE_FadingIn();

    // --- states ---
    void Begin();
    void SKIPFADE();

private:
    // Members are destroyed in reverse order, so this hold goes first, while the car, the peds and
    // the handles above still exist. Keep it last.
    cCutsceneBookendHold mBookend;
};

class cNewOutro : public cScriptSequence<cNewOutro, 1u, 10u> {
public:
    cNewOutro() = default;
    cNewOutro(const cNewOutro&) = delete;
    cNewOutro& operator=(const cNewOutro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle doneHandle{*this};
    ModelRequest carModel;
    Ped driver;
    Ped rocco;
    Vehicle car;

    // --- handle targets ---
    void GetInCar();
    void DriveOff();
    void SequenceEnd();

    // --- states ---
    void Begin();
    void IntroFinished();
    void End();
    void IntroEndFinished();
    void Finish();
};

// --- the main process -------------------------------------------------------------

class cMOB_B01 : public cScriptProcess<cMOB_B01, 10u> {
public:
    // There are fewer slots than the fifteen spawn points, so a slot number is not a spawn point
    // number. Read the spawnPoint and wave kept in the gunman instead.
    static constexpr int32_t kGunmanSlots = 12;
    static constexpr int32_t kBodies = 3;

    cMOB_B01() = default;
    cMOB_B01(const cMOB_B01&) = delete;
    cMOB_B01& operator=(const cMOB_B01&) = delete;

    cBuddy buddy;
    std::array<cEnemy, kGunmanSlots> gunmen;
    std::array<Ped, kBodies> bodies;
    int32_t bodyIndex = 0;
    DynamicProp prop;
    Pickup pickup;
    Ped driver;
    ModelRequest carModel;
    Vehicle gunmenCar;
    Vehicle getawayCar;
    Collective gunmenGroup;
    Entity lastAttacker;
    Area missionArea;
    Area endArea;
    Marker roccoMarker;
    int32_t playerZone = 0;
    uint8_t surgeSent = 0;
    int32_t surgeDeadline = 0;
    int32_t nextSpawnPoint = 0;
    int32_t wavesSpawned = 0;
    int32_t currentWave = 0;
    cHeldCallbackHandle gunmanDeath{*this};
    cNewIntro intro;
    cNewOutro outro;

    void Init();
    void OnEnterState() override;
    bool IsAnythingVisible() const;
    void CleanUp(bool full);

    // --- the battlefield ---
    void SpawnWave();
    void UpdatePlayerZone();
    bool IsWaveCleared(int32_t wave) const;
    int32_t FindEnemyOfWave(int32_t wave) const;
    void SendWaveAtBuddy(int32_t wave);
    void AddBody(const Ped& body);

    // --- handle targets ---
    void INTRO_Setup();
    void INTRO_Done();
    void WAVE_Update();
    void WAVE_EnemyDead();
    void WAVE_BuddyDamaged();
    // Each Set_ name in this group has a state of the same name, without the prefix, in the list
    // below. The two are separate methods: one is a callback target, the other is the state's own
    // body.
    void Set_WAVE_BuddyDead();
    void Set_WAITEND_BuddyDead();
    void Set_WAITEND_BuddyReady();
    void Set_WAITEND_BothInPlace();
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();
    void OUTRO_Done();
    void FAILED_ROCCODIED_FadedOut();
    void Set_FAILED_ROCCODIED_BlackScreen();

    // --- states ---
    void Init_ResourcesLoaded();
    void INTRO();
    void WAVE();
    void WAVE_BuddyDead();
    void WAITEND();
    void WAITEND_BuddyDead();
    void WAITEND_BuddyReady();
    void WAITEND_BothInPlace();
    void OUTRO();
    void OUTRO_Passed();
    void PASSED();
    void Failed();
    void FAILED_ROCCODIED();
    void FAILED_ROCCODIED_BlackScreen();

private:
    void NextWave();
    void GoToOutro();
};

// The running mission's main process, or null.
cMOB_B01* RunningMission();

// The module's row of the module table takes this module.
void RegisterMobB01Module();

}  // namespace mobb01
