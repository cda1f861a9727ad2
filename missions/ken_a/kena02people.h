/*
 * Declares the mission's actors as small state machines: states are member functions entered
 * through SetState, and public fields carry data between an actor and the main process. In the
 * restaurant phase the main process first calls an actor's Create or fills its fields, and only
 * then enters one of its states, so that order matters. Word comes back through the same fields:
 * the main process polls handles and flags such as blip, lookOut and attacked to learn who is out
 * of the fight. Some coordinates serve both an actor and a trigger, so moving one moves both.
 */
#pragma once
// KEN_A02's people and props, each a process embedded in the mission's main
// process: the training dummy and its health monitor, Ling the teacher, the
// dojo's side camera, the dumpster hint, the restaurant's two ground thugs,
// the look-out, the roof thug, the owner on the roof and the climb's
// prompts. The main process fills their handles and enters their states;
// each fires the handles it was given and touches no other actor.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena02 {

// --- the dummy ---
inline constexpr sFixedVector kDummySpot{1404149, -388833, 0};
inline constexpr int32_t kDummyHeading = 100;
inline constexpr int32_t kDummyPropClass = 112;
inline constexpr int32_t kDummyKeptHealth = 127;
// Wobble strengths of the four hits (a negative one wobbles as its size).
inline constexpr int32_t kShotWobble = 20480;
inline constexpr int32_t kPunchWobble = 40960;
inline constexpr int32_t kRoundhouseWobble = -122880;
inline constexpr int32_t kFlyKickWobble = 245760;
// Of the four wobble strengths only the shot's is not a whole multiple of this step: 20480 / 8192
// is 2.5, against 5, 15 and 30 for the sizes of the others. Code that counts an amplitude down by
// it cannot rely on landing exactly on zero.
inline constexpr int32_t kAmplitudeStep = 8192;

// The wobble's phase after phase; the amplitude after amplitude.
int32_t NextWobblePhase(int32_t phase);
int32_t NextWobbleAmplitude(int32_t amplitude);
// The side of the dummy a hit came from, from the player's direction dotted
// with the dummy's two diagonal axes (dA 64-bit, dB already shifted).
int32_t HitSideOf(int64_t dA, int64_t dB);

class cHealthMonitor : public cScriptProcess<cHealthMonitor, 10u> {
public:
    void RestoreHealth();
    DynamicProp prop;
};

// The health monitor is a member, so it lives and dies with the dummy. Both hold a prop handle of
// their own: pointing one at a new prop leaves the other as it was.
class cDummy : public cScriptProcess<cDummy, 10u> {
public:
    void Create(const sFixedVector& position, int32_t heading);
    void CleanUp();
    void ShowBlip();

    // --- states ---
    void OnEnterState() override;
    void Shot();
    void Punched();
    void RoundHoused();
    void Kicked();
    void ReturnToSpawn();
    void Waiting();
    void UpdateWobbler();

    void StartWobble(int32_t strength);
    int32_t GetHitSide() const;
    void SpawnDebris(int32_t count);

    int32_t amplitude = 0;
    sFixedVector direction{};
    bool keepHealthy = false;
    cHealthMonitor monitor;
    DynamicProp prop;
    int32_t heading = 0;
    Marker blip;
    sFixedVector debrisOrigin{};
    sFixedVector propPosition{};
    sFixedVector debrisSpread{};
    int32_t phase = 0;

private:
    // A melee hit of the player's that reached the dummy.
    bool HitByPlayer() const;
    void Hit(int32_t strength, int32_t debris);
};

// --- Ling ---
inline constexpr int32_t kLingType = 6;
inline constexpr int32_t kLingVariant = 8;
inline constexpr sFixedVector kLingStart{1355284, -419143, 0};
inline constexpr int32_t kLingStartHeading = 80;
inline constexpr sFixedVector kLingTrainingSpot{1423073, -419676, 0};
inline constexpr sFixedVector kLingFlightDoor{1392558, -425779, 0};
inline constexpr int32_t kLingFlightDoorHeading = 90;
// WalkTeacher sends Ling here on foot during the dumpster scene. The pickup itself is placed at
// another constant, kDumpster.
inline constexpr sFixedVector kDumpsterSpot{1629675, -378552, 0};
inline constexpr int32_t kNearRange = 12288;
// Sizes the array below. Too many entries for this count fail to compile, but too few leave
// default-filled points at the end with no error, so change the count and the list together.
inline constexpr int32_t kLingWaypoints = 7;
inline constexpr int32_t kLingRestaurantHeading = 270;
inline constexpr std::array<sFixedVector, kLingWaypoints> kLingWaypoint{{
    {1478901, -362291, 0},
    {1509744, -378920, 0},
    {1611735, -385064, 0},
    {1653063, -361717, 0},
    {1710940, -233512, 0},
    {1841643, -234577, 0},
    {1935892, -234496, 0},
}};

// The main process works on this actor from outside as well: it makes ling walk, run or vanish
// through the handle and clears blip at scene changes. A state can therefore begin with either
// handle invalid and has to check before using it.
class cTeacher : public cScriptProcess<cTeacher, 10u> {
public:
    static void Create(cTeacher& teacher, int32_t value);
    void WatchTraining();
    void ShowBlip();
    void ShowFollowBlip();

    // --- states ---
    void OnEnterState() override;
    void TeacherDead();
    void TeacherAttacked();
    void AttackedDuringTraining();
    void TeacherHasFled();
    void AttackedAfterTraining();
    void TeacherGetToDumpster();
    void CheckDumpsterWaypoint();
    void TeacherAtDumpsterWaypoint();
    void CheckTeacherAtDumpster();
    void TeacherAtDumpster();
    void GoToNextWaypoint();
    void CheckTeacherArrived();
    void TeacherArrived();
    void AlwaysLookAtPlayer();
    void NoState();

    bool afterTraining = false;
    bool attacked = false;
    bool startFlag = false;
    // Built from *this, so the three are tied to this teacher from construction, before any state
    // has run.
    cHeldCallbackHandle fledHandle{*this};
    cHeldCallbackHandle attackedAfterHandle{*this};
    cHeldCallbackHandle deathHandle{*this};
    cDoorHandler door;
    Ped ling;
    // Progress along the seven entries of kLingWaypoint. The main process sets it to 0 before
    // entering GoToNextWaypoint, so the walk to the restaurant does not inherit an older count.
    int32_t waypointCounter = 0;
    Marker blip;
    sFixedVector anchor{};

private:
    // Ling is here: the state's work may go on.
    bool LingValid() const { return ling.IsValid(); }
};

// --- the training camera ---
inline constexpr sFixedVector kZoomCentre{1404149, -388833, 0};
// kZoomCentre above repeats the coordinates of kDummySpot as a separate literal, so moving the
// dummy means changing both to keep the zoom circle around it.
inline constexpr int32_t kZoomRadius = 20480;
inline constexpr int32_t kZoomTolerance = 4096;
inline constexpr int32_t kNarrowFov = 20;
inline constexpr int32_t kWideFov = 30;
inline constexpr sFixedVector kLookAtOffset{20070, 0, 0};

// The field of view a frame after fov, zooming in or out.
int32_t NextFov(int32_t fov, bool zoomIn);

class cForceCam : public cScriptProcess<cForceCam, 10u> {
public:
    void OnEnterState() override;
    void PlayerEnteredArea();
    void ForceCamera();
    void PlayerLeftArea();
    void NoState();

    Area trainingArea;
    Area zoomCircle;
    bool zoomEnabled = false;
    sFixedVector savedCamera{};
    sFixedVector savedPlayer{};
    bool saved = false;
    int32_t fov = 0;
    sFixedVector cameraOffset{};
    sFixedVector lookAtOffset{};

private:
    bool stepped = false;
    uint32_t steppedFrame = 0;
};

// --- the dumpster hint ---
class cDumpHelp : public cScriptProcess<cDumpHelp, 10u> {
public:
    static constexpr uint16_t kHintText = 1335;
    static constexpr uint16_t kGodText = 1362;
    static constexpr int32_t kWaitFrames = 150;
    static constexpr int32_t kShownFrames = 240;

    // Called when the dumpster gun is collected. The main process clears this process's callbacks
    // once the player is at the restaurant, which drops a hint that is still waiting.
    void StartHintTimer();
    void SetStateShowHelp();
    void ShowGodText();
};

// --- the restaurant's people ---
inline constexpr int32_t kThugType = 8;
inline constexpr int32_t kOwnerType = 6;
// Weapon numbers, counted apart from pickup types: the restaurant code makes its pistol pickup
// with 7, so the two are not interchangeable.
inline constexpr int32_t kPistol = 5;
inline constexpr int32_t kBat = 2;
inline constexpr int32_t kUnlimited = -1;
inline constexpr int32_t kSmallBlipScale = 2457;
inline constexpr sFixedVector kGroundNearCentre{1858252, -369356, 0};
inline constexpr sFixedVector kGroundNearHalfSizes{54907, 40530, 0};
inline constexpr sFixedVector kLookOutStart{1950720, -343040, 0};
// Also the centre of the main process's test for the player spotting the look-out, so moving the
// corner moves that trigger too.
inline constexpr sFixedVector kLookOutCorner{1943879, -430653, 0};
inline constexpr sFixedVector kLookOutCover{1878466, -422174, 0};
inline constexpr sFixedVector kLookOutTriggerCentre{1941565, -388628, 0};
// Taken as half sizes around the centre, x runs from 1916928 to 1966202 and y from -449454 to
// -327802. The look-out's start and corner lie inside, his cover point outside.
inline constexpr sFixedVector kLookOutTriggerHalfSizes{24637, 60826, 0};
inline constexpr sFixedVector kOwnerSpot{1927618, -273121, 49152};
inline constexpr int32_t kOwnerHeading = 270;
inline constexpr sFixedVector kRoofCentre{1909452, -288132, 49152};
// Around kRoofCentre this spans x 1887436 to 1931468 and y -324320 to -251944, which takes in the
// owner's spot and the roof thug's spawn, attack and cover points. A point moved on the roof has
// to stay within it.
inline constexpr sFixedVector kRoofHalfSizes{22016, 36188, 0};

// For the main process a ground thug is out of the fight when his blip is invalid, whatever his
// ped handle says. Clearing the blip for another reason would count him as dead.
class cGroundThug : public cScriptProcess<cGroundThug, 10u> {
public:
    // lookOut comes before cover and both are plain vectors, so swapping them still compiles and
    // merely sends the thug to the wrong place.
    static void Create(cGroundThug& thug, const sFixedVector& spawn, int32_t heading, const sFixedVector& lookOut,
                       const sFixedVector& cover, bool armed);
    void AddSmallBlip();
    void SetFullBlip();
    void AttackAndRelease();

    // --- states ---
    void OnEnterState() override;
    void ThugDied();
    void ThugDamaged();
    void PlayerCloseToGroundPeds();
    void GetOutOfCover();
    void AttackPlayer();
    void WaitForPlayer();
    // Also entered as a state in its own right: the main process hands it to SetState for the
    // second thug when the ground fight starts.
    void SetStateGetToLookoutPoint();
    void GetToLookoutPoint();
    void GotToLookoutPos();
    void LookoutForPlayer();
    void SetStateGetToCoverPoint();
    void GetToCoverPoint();
    void GotToCover();
    void StayInCover();

    Area nearArea;
    // Read from outside: the main process calls SetFullBlip only on a thug whose flag is set.
    bool smallBlip = false;
    bool armed = false;
    int32_t heading = 0;
    int32_t lookOutWait = 0;
    int32_t coverWait = 0;
    Marker blip;
    Ped thug;
    sFixedVector spawnPoint{};
    sFixedVector coverPoint{};
    sFixedVector lookOutPoint{};
};

// Unlike the thugs, he counts as dead by his ped handle and not by his blip. The lookOut handle
// has to become invalid after his death, or the mission keeps waiting for him.
class cLookOutPed : public cScriptProcess<cLookOutPed, 10u> {
public:
    static void Create(cLookOutPed& lookOut);
    void AttackAndRelease();

    // --- states ---
    void OnEnterState() override;
    void RunOffAfterCutscene();
    void TurnLookoutAround();
    void WhenLookoutDead();
    void LookoutDamaged();
    void LookoutReachedCorner();
    void PlayerInTriggerArea();
    void GetToCoverPoint();
    void NoState();

    Area triggerArea;
    bool reachedCorner = false;
    bool damaged = false;
    bool watching = false;
    Marker blip;
    Ped lookOut;

private:
    void RunToCover();
};

class cRoofThug : public cScriptProcess<cRoofThug, 10u> {
public:
    static constexpr int32_t kBatSound = 318;
    static constexpr int32_t kCrySoundA = 593;
    static constexpr int32_t kCrySoundB = 591;

    // Takes the owner's ped, so the owner has to be created first.
    static void Create(cRoofThug& thug, const sFixedVector& spawn, int32_t heading, const sFixedVector& attack,
                       const sFixedVector& cover, const Ped& owner);
    void StartFighting();
    void AddSmallBlip();
    void SetFullBlip();
    void AttackAndRelease();

    // --- states ---
    void OnEnterState() override;
    void ThugDied();
    void RoofThugAttacked();
    void BeforeAttackingOwner();
    void HitOwner();
    void SetStateMakeBatHitNoise();
    void MakeBatHitNoise();
    void SetStateMakeOwnerCry();
    void MakeOwnerCry();
    void SetStateGetToCoverPoint();
    void GetToCoverPoint();
    void GotToCover();
    void StayInCover();
    void SetStateGetToAttackPoint();
    void GetToAttackPoint();
    void GotToAttackPos();
    void AttackPlayer();

    Area roofArea;
    // Polled by the main process: once set, the roof fight begins even if the player is still
    // below the roof.
    bool attacked = false;
    bool smallBlip = false;
    int32_t heading = 0;
    int32_t attackWait = 0;
    int32_t coverWait = 0;
    int32_t hitWait = 0;
    Marker blip;
    Ped thug;
    Ped owner;
    sFixedVector spawnPoint{};
    sFixedVector coverPoint{};
    sFixedVector attackPoint{};
    // The sound of the last cry, for whoever listens (0 before the first).
    int32_t lastCry = 0;
};

class cOwnerPed : public cScriptProcess<cOwnerPed, 10u> {
public:
    static constexpr uint16_t kWarningHigh = 1368;
    static constexpr uint16_t kWarningLow = 1367;
    static constexpr int32_t kWarningAfter = 450;
    static constexpr int32_t kKillAfter = 900;
    // The roof points have z 49152, above this height, and the street points have z 0, below it.
    static constexpr int32_t kHighAbove = 36864;
    static constexpr int32_t kPollFrames = 10;

    static void Create(cOwnerPed& owner);
    void ShowBlip();
    void ShowSmallBlip();

    // --- states ---
    void OnEnterState() override;
    void WhenOwnerDead();
    void GettingKickedIn();
    void StopCheckingOwner();
    void LookAtPlayer();
    void NoState();

    bool warned = false;
    bool onRoof = false;
    bool leash = false;
    // Both deadlines are absolute frame counts, not durations. The main process sets them to the
    // current frame plus a length just before it enters GettingKickedIn; left at 0 they would name
    // a moment already past.
    int32_t warningDeadline = 0;
    int32_t killDeadline = 0;
    Marker blip;
    Ped owner;
};

// Started together with the climb to the roof. When roof and ground are both cleared, the main
// process drops its callbacks before entering End, so that no waiting prompt fires afterwards.
class cPromptTimer : public cScriptProcess<cPromptTimer, 10u> {
public:
    static constexpr uint16_t kTargetText = 1338;
    static constexpr uint16_t kRoofText = 1366;
    static constexpr int32_t kWaitFrames = 120;
    static constexpr int32_t kShownFrames = 240;
    static constexpr int32_t kLowRoof = 20480;

    void WaitForTargetPrompt();
    void ShowTargetPrompt();
    void WaitForRoofPrompt();
    void ShowRoofPrompt();
    void End();
};

}  // namespace kena02
