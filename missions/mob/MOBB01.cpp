/*
 * Runs an escort fight as a chain of script states: an intro scene, waves of gunmen, a wait at the
 * end of a route, an outro scene, then pass or fail. cMOB_B01 drives it and holds one cBuddy, who
 * walks Rocco along kRoute, and a fixed set of cEnemy slots with one gunman each. Control moves
 * through SetState and through the watches and timers a state sets up on entry. The fight is paced
 * by counters: currentWave limits how far Rocco walks, wavesSpawned runs ahead of it, and a dying
 * gunman frees his slot before gunmanDeath makes the mission check the wave again. The two scenes
 * borrow peds and cars by handle and report back through doneHandle.
 */
#include "missions/mob/MOBB01.h"

#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

namespace mobb01 {

namespace {

constexpr const char* kTextTable = "MOB_B01";

constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kOutroHeading = 1328;
constexpr uint16_t kStartText = 1330;
constexpr uint16_t kAttackerText = 1331;
constexpr int32_t kBarLabel = 1332;
constexpr uint16_t kFightText = 1333;
constexpr uint16_t kJoinText = 1334;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kHeadingStyle = 7;

constexpr int32_t kAreaTolerance = kFixedOne;
constexpr int32_t kVisibleRadius = Units(5.0);
constexpr int32_t kStepRadius = Units(3.0);
// Around the stretch Rocco has left to walk, so that he is never moved in
// sight of the camera.
constexpr int32_t kSightMargin = Units(3.0);

// Sequence event numbers. The intro and the outro bind the played end and the skipped end to one
// handler, so both ways out share the same ending code. Only the intro binds the skip event, which
// leads to its own fade.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr uint8_t kSkipEndMode = 70;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 30;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;

// Rocco.
constexpr int32_t kRoccoModel = 6;
constexpr int32_t kRoccoVariant = 10;
constexpr int32_t kRoccoHealth = 127;
constexpr int32_t kRoccoDamageMultiplier = 10;
constexpr int32_t kRoccoWeapon = 5;
constexpr int32_t kRoccoRounds = 10;
constexpr int32_t kRoccoAccuracy = 80;
constexpr int32_t kRoccoSkill = 910;
// Rocco has kStuckFrames to reach a route point on foot. After that GOTOCOVER_TimeOut looks again
// every kCatchUpCheck frames until he arrives or can be moved there unseen.
constexpr int32_t kStuckFrames = 300;
constexpr int32_t kCatchUpCheck = 10;
constexpr int32_t kBarY = 200;
constexpr int32_t kBarColour = 13;
constexpr int32_t kBarStyle = 12;
// Used as a cover limit, so it must stay above the number of cover points on kRoute. NextStep then
// keeps Rocco walking until the route itself ends.
constexpr int32_t kEndLimit = 255;

// The gunmen.
constexpr int32_t kGunmanModel = 11;
constexpr int32_t kGunmanHealth = 127;
constexpr int32_t kGunmanWeapon = 8;
constexpr int32_t kGunmanRounds = 150;
constexpr int32_t kGunmanAccuracy = 76;
constexpr int32_t kGunmanBurst = 1;
constexpr int32_t kGunmanSkill = 546;
constexpr int32_t kToughMultiplier = 200;
constexpr int32_t kSurgeMultiplier = 33;
constexpr int32_t kSurgeAccuracy = 33;
// A gunman starts HAIL when his target is within 10 units and leaves it only when the target is
// beyond 15. The gap keeps him from flipping between states when the target hovers around one
// distance.
constexpr int32_t kCloseRange = Units(10.0);
constexpr int32_t kFarRange = Units(15.0);
constexpr int32_t kDroppedPickupType = 2;
constexpr uint32_t kWalkFlags = 0x20C00000;
constexpr uint32_t kSurgeWalkFlags = 0x20000000;
constexpr uint32_t kAttackFlags = 0x10C00000;
constexpr uint32_t kSurgeAttackFlags = 0x10000000;
constexpr int32_t kHideFrames = 60;

// The intro's armed men.
constexpr int32_t kIntroAccuracy = 25;
constexpr int32_t kIntroBurst = 2;
constexpr int32_t kIntroSkill = 910;
constexpr int32_t kAttackAccuracy = 50;
constexpr int32_t kAttackBurst = 4;
constexpr int32_t kCarArrivalRadius = Units(10.0);
constexpr uint32_t kCarDriveFlags = 33;
constexpr int32_t kCarDriveSpeed = Units(40.0);
constexpr int32_t kCarDriveValue = Units(1.0);
constexpr int32_t kCarRushMph = 75;
constexpr int32_t kCarSlowMph = 20;

constexpr int32_t kPropClass = 22;
constexpr int32_t kFailWaitFrames = 60;
constexpr int32_t kPassWaitFrames = 30;
constexpr int32_t kMarkerKindOnEntity = 4;
constexpr int32_t kRoccoMarkerStyle = 9;
constexpr int32_t kGunmanMarkerStyle = 5;
constexpr int32_t kGunmanMarkerMode = 2;
constexpr int32_t kPlayerNear = Units(10.0);
constexpr int32_t kAngleQuarter = 16384;
// A full turn is 65536 angle steps and 65536 / 360 is about 182.04, so whole degrees convert with
// a small loss: 90 degrees gives 16380, four steps short of kAngleQuarter.
constexpr int32_t kDegreeToAngle = 182;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Tests validity before life, so it can be asked of an empty handle. Code that must also deal with
// a dead entity, such as the deletions, tests IsValid alone.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// Tells on which side of a wave line a point lies, by the sign of a dot product between the line's
// heading and the vector from the line's point. Heading 0 gives the direction (0, 1), so there a
// point with a larger y is beyond and a smaller x or y offset sideways makes no difference. A
// point exactly on the line is not beyond it, and height is ignored. The line index is not checked
// here, so callers must keep it below kWaveLines.
bool IsBeyondLine(const sFixedVector& point, int32_t line) {
    const sWaveLine& at = kLines[static_cast<size_t>(line)];
    const int32_t angle = (at.heading * kDegreeToAngle) & 0xFFFF;
    const int64_t s = FixedSin(angle);
    const int64_t c = FixedSin((angle + kAngleQuarter) & 0xFFFF);
    // The differences are widened before the subtraction and the products are 64-bit, because two
    // fixed-point values multiplied together can easily pass the range of 32 bits.
    const int64_t dx = static_cast<int64_t>(point.x) - at.point.x;
    const int64_t dy = static_cast<int64_t>(point.y) - at.point.y;
    return dx * s + dy * c > 0;
}

// --- Rocco -----------------------------------------------------------------------

void cBuddy::Setup(const Ped& ped) {
    // A valid ped is the Rocco of a played intro, taken over where he stands. After a skipped
    // intro that ped has been deleted, so a new one is made at the start of the route.
    if (ped.IsValid()) {
        rocco.Assign(ped);
        rocco.AbortTasks();
    } else {
        rocco = creation::CreatePed(kRoccoModel, kRoccoVariant, 0);
        if (rocco.IsValid()) rocco.SetPosition(kRoute[0], 1);
    }
    // Both counters start one below the first index. GOTOCOVER raises routeIndex to 0 before using
    // it, and the first cover point reached raises coversReached to 0, which equals the limit wave
    // 0 sets and stops him there.
    routeIndex = -1;
    coversReached = -1;
    coverLimit = -1;
    walking = 0;
    // The counters above are set even when no ped could be made, so the mission can still drive
    // this object's states. Its death watch then reports the missing Rocco.
    if (!rocco.IsValid()) return;
    rocco.TurnToFacePoint(kSpawns[0].attack);
    rocco.SetHealth(kRoccoHealth);
    rocco.SetDamageMultiplier(kRoccoDamageMultiplier);
    rocco.GiveWeapon(kRoccoWeapon, kRoccoRounds, false);
    rocco.SetAccuracy(kRoccoAccuracy);
    rocco.SetWeaponSkill(kRoccoSkill);
    rocco.SetProofs(false, false, false, true, false, true, false, false, false);
    rocco.SetTargetable(false);
    rocco.SetAnimOffset(0);
    rocco.ClearEnemies();
    rocco.SetIdle(0, false);
}

void cBuddy::ShowHealthBar(bool show) {
    if (!show) {
        if (healthBar.IsValid()) healthBar.Destroy();
        return;
    }
    // Asking twice keeps the existing bar instead of creating a second one. The bar's full value
    // is kRoccoHealth, the health given in Setup.
    if (healthBar.IsValid()) return;
    healthBar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kRoccoHealth, kBarLabel);
    healthBar.SetValue(rocco.IsValid() ? rocco.GetHealth() : 0, false);
}

void cBuddy::Remove() {
    // Callbacks go first, so that nothing set on Rocco can call back into this object while he is
    // taken out of his group and deleted.
    ClearCallbacks();
    if (!rocco.IsValid()) return;
    Collective group = rocco.GetCollective();
    if (group.IsValid()) group.RemoveMember(rocco);
    rocco.Delete(0);
}

// Sets the watches Rocco needs whatever he is doing. A state change drops the old watches, so they
// are set again here for each new state.
void cBuddy::OnEnterState() {
    if (!Up(rocco)) return;
    rocco.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBuddy::GLOBAL_Damaged)));
    rocco.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cBuddy::GLOBAL_OutOfAmmo)));
}

void cBuddy::GLOBAL_Damaged() {
    if (healthBar.IsValid() && rocco.IsValid()) healthBar.SetValue(rocco.GetHealth(), true);
}

void cBuddy::GLOBAL_OutOfAmmo() {
    if (rocco.IsValid()) rocco.GiveWeapon(kRoccoWeapon, kRoccoRounds, false);
}

// Decides what follows a reached route point. coversReached counts the cover points passed, and he
// walks on while it is below coverLimit. With a limit of 1 and coversReached at 0, he leaves his
// cover, passes plain points without a count, and stops at the next cover point, where the count
// becomes 1. The limit is read afresh at each point, so raising it during a walk simply makes him
// carry on.
void cBuddy::NextStep() {
    if (routeIndex == kRouteEnd) {
        SetState(MVK_SCRIPT_FN(cBuddy::INCOVER));
        return;
    }
    if (IsCoverPoint(routeIndex)) ++coversReached;
    if (coversReached < coverLimit) {
        SetState(MVK_SCRIPT_FN(cBuddy::GOTOCOVER));
    } else {
        SetState(MVK_SCRIPT_FN(cBuddy::INCOVER));
    }
}

void cBuddy::GOTOCOVER() {
    // The walk ends at the route's end: a limit raised there has nowhere
    // further to send him.
    if (routeIndex >= kRouteEnd) {
        SetState(MVK_SCRIPT_FN(cBuddy::INCOVER));
        return;
    }
    ++routeIndex;
    Area step;
    step.MakeRound(kRoute[static_cast<size_t>(routeIndex)], kStepRadius, 0, false);
    routeArea.Assign(step);
    // Set before the check on Rocco, since the mission reads walking to tell whether it has to
    // start him. Starting him while he is already on his way would raise routeIndex again and skip
    // a point.
    walking = 1;
    if (!Up(rocco)) return;
    rocco.GoToOnFoot(kRoute[static_cast<size_t>(routeIndex)], 0);
    // If he already stands within the step radius, the next step is taken at once and no watch or
    // timer is set for this point.
    if (routeArea.ContainsEntity(rocco.GetEntity(), kAreaTolerance)) {
        NextStep();
        return;
    }
    rocco.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cBuddy::GOTOCOVER_AtPathNode)));
    WaitFrames(kStuckFrames, MakeCallback(MVK_SCRIPT_FN(cBuddy::GOTOCOVER_TimeOut)));
}

void cBuddy::GOTOCOVER_AtPathNode() { NextStep(); }

void cBuddy::GOTOCOVER_TimeOut() {
    // Rearmed before anything else, so the early returns below leave the check running. Once
    // NextStep changes the state, the pending timer goes with the old one.
    WaitFrames(kCatchUpCheck, MakeCallback(MVK_SCRIPT_FN(cBuddy::GOTOCOVER_TimeOut)));
    if (!Up(rocco)) return;
    // Tests one sphere that covers both Rocco and his goal. It is centred halfway between them,
    // and its radius is half the distance plus the margin: with 10 units to go, the centre is 5
    // units from each and the radius is 8. If the camera sees any of it he is left alone, because
    // either his vanishing or his arrival would show.
    const sFixedVector at = rocco.GetPosition();
    const sFixedVector centre = routeArea.GetCentre();
    const sFixedVector mid{(at.x + centre.x) >> 1, (at.y + centre.y) >> 1, (at.z + centre.z) >> 1};
    // Worked out in double because the squares of fixed-point distances would overflow a 32-bit
    // integer.
    const double dx = static_cast<double>(at.x) - mid.x;
    const double dy = static_cast<double>(at.y) - mid.y;
    const double dz = static_cast<double>(at.z) - mid.z;
    const int32_t radius = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) + kSightMargin;
    if (IsPointVisible(mid, radius, 0)) return;
    rocco.SetPosition(centre, 1);
    NextStep();
}

void cBuddy::INCOVER() {
    walking = 0;
    if (!Up(rocco)) return;
    rocco.SetIdle(0, false);
    rocco.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBuddy::INCOVER_DefendSelf)));
}

void cBuddy::INCOVER_DefendSelf() {
    if (!Up(rocco)) return;
    const Entity damager = rocco.GetLastDamager();
    const cEntity* entity = damager.GetEntity();
    // Answers fire only from peds. Damage from a car or another object has no one to shoot back
    // at, and a stray hit from the player must not turn Rocco against him.
    if (entity == nullptr || !IsPedTypeId(entity->GetTypeId()) || damager.Equals(Player())) return;
    rocco.KillTarget(damager, kAttackFlags);
}

// --- a gunman ---------------------------------------------------------------------

void cEnemy::Spawn(int32_t forWave, int32_t point, const Ped& ped) {
    // Fills a free slot with one gunman. Given a ped, it takes over the intro's man where he
    // stands; otherwise it makes a new one at the spawn point's hide position, facing his attack
    // position. The point must be a valid index into kSpawns, and it stays the gunman's home for
    // all later moves between hiding and attacking.
    const sSpawnPoint& spawn = kSpawns[static_cast<size_t>(point)];
    flags = point <= kLastFlaggedSpawn ? spawn.flags : 0;
    if (ped.IsValid()) {
        gunman.Assign(ped);
        gunman.AbortTasks();
        // The intro made this man proof against six kinds of harm for the scene. All but one are
        // lifted here, or the player could not fight him as he does the others.
        gunman.SetProofs(false, false, false, false, false, true, false, false, false);
        gunman.SetTargetable(true);
    } else {
        gunman = creation::CreatePed(kGunmanModel, 0, 0);
        if (gunman.IsValid()) {
            gunman.SetPosition(spawn.hide, 1);
            gunman.TurnToFacePoint(spawn.attack);
        }
    }
    wave = forWave;
    spawnPoint = point;
    target.Assign(Player());
    firstHide = 1;
    goingForRocco = 0;
    // Each man gets his own pause of roughly 50 to 70 frames between bursts, so gunmen who open
    // fire together soon drift out of step.
    burstPause = 60 + RandomInt(-10, 10);
    // Without a ped the slot stays free: its handle is invalid, which is what SpawnWave and
    // FindEnemyOfWave test, and kNone makes GoForBuddy pass it by.
    if (!gunman.IsValid()) {
        stateCode = kNone;
        return;
    }
    gunman.SetHealth(kGunmanHealth);
    gunman.SetDamagedBy(1);
    gunman.SetAnimOffset(0);
    gunman.SetCashDrop(0);
    gunman.SetDropsWeapon(true);
    gunman.SetAccuracy(kGunmanAccuracy);
    gunman.SetBurstLength(kGunmanBurst);
    if ((flags & kToughSkin) != 0) gunman.SetDamageMultiplier(kToughMultiplier);
    gunman.RemoveAllWeapons();
    gunman.GiveWeapon(kGunmanWeapon, kGunmanRounds, false);
    gunman.SetWeaponSkill(kGunmanSkill);
    gunman.SetScriptByte(1);
    gunman.ClearEnemies();
    // A group holds ten: the eleventh and twelfth fight outside it.
    if (cMOB_B01* mission = RunningMission(); mission != nullptr) mission->gunmenGroup.AddMember(gunman);
    marker = CreateMarkerOnEntity(gunman, kMarkerKindOnEntity, 1);
    ConfigureMarker(marker, kGunmanMarkerStyle, kGunmanMarkerMode, kFixedOne, 0);
    SetState(MVK_SCRIPT_FN(cEnemy::SPAWNED));
}

// Turns a gunman from the player to Rocco. One who is already at his post, attacking or hailing,
// surges at once. One still spawning, walking or hiding first goes to his attack position, where
// goingForRocco sends him on into SURGE. A man already surging is left alone, since a second call
// would put him back at the first surge point.
void cEnemy::GoForBuddy() {
    if (!gunman.IsValid() || stateCode == kNone || stateCode == kSurge) return;
    surgePoint = kSpawns[static_cast<size_t>(spawnPoint)].surgeStart;
    if (const cMOB_B01* mission = RunningMission(); mission != nullptr) target.Assign(mission->buddy.rocco);
    goingForRocco = 1;
    if (stateCode == kAttack || stateCode == kHail) {
        SetState(MVK_SCRIPT_FN(cEnemy::SURGE));
    } else {
        SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK));
    }
}

// Empties the slot so that it can be used again. The man must leave his group while the handle is
// still valid. With deletePed false only the handle is released and the ped stays in the world,
// which lets a body lie where it fell.
void cEnemy::CleanUp(bool deletePed) {
    stateCode = kNone;
    ClearCallbacks();
    if (gunman.IsValid()) {
        Collective group = gunman.GetCollective();
        if (group.IsValid()) group.RemoveMember(gunman);
    }
    if (marker.IsValid()) marker.Clear();
    if (target.IsValid()) target.Reset();
    if (!gunman.IsValid()) return;
    if (deletePed) {
        gunman.Delete(0);
    } else {
        gunman.Reset();
    }
}

void cEnemy::OnEnterState() {
    if (!Up(gunman)) return;
    gunman.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemy::GLOBAL_PedDead)));
    gunman.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cEnemy::GLOBAL_OutOfAmmo)));
    gunman.OnInWater(MakeCallback(MVK_SCRIPT_FN(cEnemy::GLOBAL_InWater)));
}

void cEnemy::GLOBAL_OutOfAmmo() {
    if (gunman.IsValid()) gunman.GiveWeapon(kGunmanWeapon, kGunmanRounds, false);
}

void cEnemy::GLOBAL_InWater() {
    // Kills him by taking his health, so that the ordinary death handler frees the slot and the
    // wave can still be cleared when a gunman falls in where no one can reach him.
    if (gunman.IsValid()) gunman.SetHealth(0);
}

// The order matters here. The body is copied and handed to the mission while the handle is valid,
// then CleanUp empties the slot, and gunmanDeath fires last. The mission answers it by looking for
// valid gunmen of the wave, so firing earlier would count the dead man as still fighting.
void cEnemy::GLOBAL_PedDead() {
    const Ped body = gunman;
    if ((flags & kDropsPickup) != 0 && body.IsValid()) {
        // The mask folds the angle into one turn, so a draw of 65536 becomes 0. The pickup lies a
        // short way from the body in a random direction, not underneath it.
        const int32_t angle = RandomInt(0, 65536) & 0xFFFF;
        sFixedVector at = body.GetPosition();
        at.x += FixedSin((angle + kAngleQuarter) & 0xFFFF);
        at.y += FixedSin(angle);
        // A pickup this slot dropped before stays lying where it fell.
        if (droppedPickup.IsValid()) droppedPickup.Reset();
        droppedPickup = creation::CreatePickup(kDroppedPickupType, at, 0, -1, 0);
    }
    cMOB_B01* mission = RunningMission();
    if (mission != nullptr && body.IsValid()) mission->AddBody(body);
    CleanUp(false);
    if (mission != nullptr) mission->gunmanDeath.Fire();
}

// Callers must have checked the gunman first, as only the target is tested here. The handler runs
// when the target comes near, and decides itself whether close combat is allowed.
void cEnemy::WatchTargetClose(const sScriptFn<cEnemy>& handler) {
    if (target.IsValid()) gunman.OnNearEntity(target, kCloseRange, MakeCallback(handler));
}

void cEnemy::SPAWNED() {
    stateCode = kSpawned;
    if (!Up(gunman)) return;
    gunman.SetCollisionMode(1);
    // The collision mode set above belongs to this state alone. The cleanup puts it back to 0,
    // whichever way the state is left, and clears its own handle first so that it runs once.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cEnemy::SPAWNED_CleanUp)));
    // A gunman stays put until the camera sees him. One already on screen has nothing to wait for
    // and sets off at once.
    if (gunman.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK));
        return;
    }
    gunman.OnVisible(MakeCallback(MVK_SCRIPT_FN(cEnemy::SPAWNED_OnScreen)));
}

void cEnemy::SPAWNED_CleanUp() {
    SetCleanupHandle(sCallbackHandle());
    if (Up(gunman)) gunman.SetCollisionMode(0);
}

void cEnemy::SPAWNED_OnScreen() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK)); }

void cEnemy::MOVETOATTACK() {
    stateCode = kMoveToAttack;
    if (!Up(gunman)) return;
    destination.SetCentreRadius(kSpawns[static_cast<size_t>(spawnPoint)].attack, kStepRadius);
    if (destination.ContainsEntity(gunman.GetEntity(), kAreaTolerance)) {
        // Already at his post: the arrival is handled directly, with no walk, no area watch and no
        // chance to divert into HAIL on the way.
        MOVETOATTACK_Dest();
        return;
    }
    gunman.GoToOnFoot(kSpawns[static_cast<size_t>(spawnPoint)].attack, kWalkFlags);
    gunman.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK_Dest)));
    WatchTargetClose(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK_TargetClose));
    gunman.OnStuck(MakeCallback(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK_Stuck)));
}

void cEnemy::MOVETOATTACK_Dest() {
    if (goingForRocco != 0) {
        SetState(MVK_SCRIPT_FN(cEnemy::SURGE));
    } else {
        SetState(MVK_SCRIPT_FN(cEnemy::ATTACK));
    }
}

void cEnemy::MOVETOATTACK_TargetClose() {
    if (CloseCombatAllowed()) SetState(MVK_SCRIPT_FN(cEnemy::HAIL));
}

void cEnemy::MOVETOATTACK_Stuck() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE)); }

void cEnemy::ATTACK() {
    stateCode = kAttack;
    if (!Up(gunman)) return;
    // Opens fire at once and queues the first ATTACK_FireOff. That runs some frames later, after
    // bursts has been cleared below.
    ATTACK_FireOn();
    bursts = 0;
    WatchTargetClose(MVK_SCRIPT_FN(cEnemy::ATTACK_TargetClose));
    gunman.OnStuck(MakeCallback(MVK_SCRIPT_FN(cEnemy::ATTACK_Stuck)));
}

void cEnemy::ATTACK_FireOn() {
    if (!Up(gunman)) return;
    // HAIL lowers the weapon skill to 0, and a gunman comes back from it by way of MOVETOATTACK,
    // so the skill is put back before firing in bursts.
    gunman.SetWeaponSkill(kGunmanSkill);
    if (target.IsValid()) gunman.KillTarget(target, kAttackFlags);
    WaitFrames(BurstFrames(), MakeCallback(MVK_SCRIPT_FN(cEnemy::ATTACK_FireOff)));
}

// Ends a burst and chooses between a pause and a retreat. The gunman at kRetreatEveryBurst falls
// back after each burst. One whose bit is set in kRetreatMask does so after two: bursts becomes 1,
// he pauses and fires again, it becomes 2 and he goes to hide. The rest alternate fire and pause
// without leaving. The spawn point is used as a shift count, so it must stay below the width of
// the mask.
void cEnemy::ATTACK_FireOff() {
    ++bursts;
    const bool retreats = ((kRetreatMask >> spawnPoint) & 1u) != 0;
    if (spawnPoint == kRetreatEveryBurst || (retreats && bursts >= 2)) {
        SetState(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE));
        return;
    }
    if (Up(gunman)) gunman.SetIdle(0, false);
    WaitFrames(burstPause, MakeCallback(MVK_SCRIPT_FN(cEnemy::ATTACK_FireOn)));
}

void cEnemy::ATTACK_TargetClose() {
    if (CloseCombatAllowed()) SetState(MVK_SCRIPT_FN(cEnemy::HAIL));
}

void cEnemy::ATTACK_Stuck() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK)); }

void cEnemy::MOVETOHIDE() {
    stateCode = kMoveToHide;
    if (!Up(gunman)) return;
    const sFixedVector& hide = kSpawns[static_cast<size_t>(spawnPoint)].hide;
    destination.SetCentreRadius(hide, kStepRadius);
    if (destination.ContainsEntity(gunman.GetEntity(), kAreaTolerance)) {
        SetState(MVK_SCRIPT_FN(cEnemy::HIDE));
        return;
    }
    gunman.GoToOnFoot(hide, kWalkFlags);
    gunman.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE_Dest)));
    WatchTargetClose(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE_TargetClose));
    gunman.OnStuck(MakeCallback(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE_Stuck)));
}

void cEnemy::MOVETOHIDE_Dest() { SetState(MVK_SCRIPT_FN(cEnemy::HIDE)); }

void cEnemy::MOVETOHIDE_TargetClose() {
    if (CloseCombatAllowed()) SetState(MVK_SCRIPT_FN(cEnemy::HAIL));
}

void cEnemy::MOVETOHIDE_Stuck() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK)); }

void cEnemy::HIDE() {
    stateCode = kHide;
    if (!Up(gunman)) return;
    // This one spawn point keeps shooting from its hide position for the length of a burst, then
    // returns to attack. It sets no watch for a close target or for getting stuck.
    if (spawnPoint == kRetreatEveryBurst) {
        gunman.SetWeaponSkill(kGunmanSkill);
        if (target.IsValid()) gunman.KillTarget(target, kAttackFlags);
        WaitFrames(BurstFrames(), MakeCallback(MVK_SCRIPT_FN(cEnemy::HIDE_Timeout)));
        return;
    }
    gunman.SetIdle(0, false);
    // The first stay is random, about 45 to 135 frames, so men who take cover together do not come
    // out together. Later stays last kHideFrames. firstHide is cleared only after it has been read
    // here.
    WaitFrames(firstHide != 0 ? RandomInt(45, 135) : kHideFrames, MakeCallback(MVK_SCRIPT_FN(cEnemy::HIDE_Timeout)));
    WatchTargetClose(MVK_SCRIPT_FN(cEnemy::HIDE_TargetClose));
    gunman.OnStuck(MakeCallback(MVK_SCRIPT_FN(cEnemy::HIDE_Stuck)));
    firstHide = 0;
}

void cEnemy::HIDE_Timeout() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK)); }

void cEnemy::HIDE_TargetClose() {
    if (CloseCombatAllowed()) SetState(MVK_SCRIPT_FN(cEnemy::HAIL));
}

void cEnemy::HIDE_Stuck() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOHIDE)); }

// Steady fire at close range: no burst timer is set, so he shoots until the target is beyond
// kFarRange or GoForBuddy calls him away.
void cEnemy::HAIL() {
    stateCode = kHail;
    if (!Up(gunman)) return;
    gunman.SetWeaponSkill(0);
    if (!target.IsValid()) return;
    gunman.KillTarget(target, kAttackFlags);
    gunman.OnFarFromEntity(target, kFarRange, MakeCallback(MVK_SCRIPT_FN(cEnemy::HAIL_TargetLeft)));
}

void cEnemy::HAIL_TargetLeft() { SetState(MVK_SCRIPT_FN(cEnemy::MOVETOATTACK)); }

// Walks the gunman backwards along Rocco's route, entering this state anew for each point. If
// points 5 and 4 are open and 3 is cover, a surge from 5 goes to 5, 4 and 3 and ends there.
void cEnemy::SURGE() {
    stateCode = kSurge;
    if (!Up(gunman)) return;
    const sFixedVector& point = kRoute[static_cast<size_t>(surgePoint)];
    // At a cover point, where the surge ends, the arrival radius is drawn from about 7 to 15
    // units, so several men stop at different distances instead of crowding one spot. Points on
    // the way use the fixed step radius.
    const int32_t radius = IsCoverPoint(surgePoint) ? RandomInt(7, 15) * kFixedOne : kStepRadius;
    destination.SetCentreRadius(point, radius);
    if ((flags & kToughSkin) == 0) gunman.SetDamageMultiplier(kSurgeMultiplier);
    if (destination.ContainsEntity(gunman.GetEntity(), kAreaTolerance)) {
        SURGE_AtDest();
        return;
    }
    gunman.GoToOnFoot(point, kSurgeWalkFlags);
    gunman.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cEnemy::SURGE_AtDest)));
}

void cEnemy::SURGE_AtDest() {
    // Index 0 ends the surge even if it is not a cover point, which keeps surgePoint from dropping
    // below the start of kRoute. At the end the state does not change again: the gunman stands and
    // fires at his target.
    if (!IsCoverPoint(surgePoint) && surgePoint != 0) {
        --surgePoint;
        SetState(MVK_SCRIPT_FN(cEnemy::SURGE));
        return;
    }
    if (!Up(gunman)) return;
    gunman.SetAccuracy(kSurgeAccuracy);
    if (target.IsValid()) gunman.KillTarget(target, kSurgeAttackFlags);
}

// --- the intro --------------------------------------------------------------------

// The skip's fade is the scene's own: it goes with it.
cNewIntro::~cNewIntro() {
    // The bookend is given back in case the scene goes away while staging is still under way.
    mBookend.Give();
    delete fade;
}

// Makes the two peds who are on foot in the scene and keeps the two callbacks. setup fires once
// staging is done and the sequence is playing, and done when the scene has ended or been skipped.
// Rocco is proof against everything, as the scene has gunmen shooting at him.
void cNewIntro::Start(const sCallbackHandle& setup, const sCallbackHandle& done) {
    setupHandle = setup;
    doneHandle = done;
    rocco = creation::CreatePed(kRoccoModel, kRoccoVariant, 0);
    if (rocco.IsValid()) {
        rocco.SetPosition(kIntroRocco, 1);
        rocco.SetHeading(kIntroRoccoHeading);
        rocco.SetProofs(true, true, true, true, true, true, true, true, true);
    }
    footGunman = creation::CreatePed(kGunmanModel, 0, 0);
    if (footGunman.IsValid()) {
        footGunman.SetPosition(kIntroFootGunman, 1);
        footGunman.SetProofs(true, true, true, true, true, true, false, false, false);
        footGunman.GiveWeapon(kGunmanWeapon, -1, false);
        footGunman.SetAccuracy(kIntroAccuracy);
        footGunman.SetBurstLength(kIntroBurst);
        footGunman.SetWeaponSkill(kIntroSkill);
    }
    SetState(MVK_SCRIPT_FN(cNewIntro::Begin));
}

// Called by the mission's setup step once it has made the car. An invalid car or an empty driver's
// seat is accepted; the sequence events check both before using them.
void cNewIntro::SetEnemyCar(const Vehicle& vehicle) {
    car.Assign(vehicle);
    if (!car.IsValid()) return;
    driver = car.GetPassenger(0, false);
    if (!driver.IsValid()) return;
    driver.GiveWeapon(kGunmanWeapon, -1, false);
    driver.SetAccuracy(kIntroAccuracy);
    driver.SetBurstLength(kIntroBurst);
    driver.SetWeaponSkill(kIntroSkill);
}

void cNewIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    // Events 0 to 5 are the cues of the scene and fire as the sequence reaches them. They rely on
    // the car and driver, which arrive through setupHandle just after the sequence starts.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::BringInEnemy)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::GetOutOfCar)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::FootMove)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::DriverAttack)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::FootAttack)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::RunAway)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::SequenceSkip)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    // Staging comes before the scene: the bookend is told which boxes to use and where the player,
    // Rocco and a preserved car belong, then calls Begin_StagingDone. It is held only until that
    // call.
    mBookend.Take(bookend, *this, slot);
    bookend.AddBoxArea(kStagingBox1Centre, kStagingBox1Half);
    bookend.AddBoxArea(kStagingBox2Centre, kStagingBox2Half);
    bookend.AddRecord(Player(), kPlayerStaged, kPlayerStagedHeading, true);
    if (rocco.IsValid()) bookend.AddRecord(rocco, kRoccoStaged, kRoccoStagedHeading, false);
    bookend.SetCarPoint(kPreservedCarSpot, kPreservedCarHeading);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cNewIntro::Begin_StagingDone)), kBookendLimit, true, -1, false, false,
                  true);
}

void cNewIntro::Begin_StagingDone() {
    mBookend.Give();
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    setupHandle.Fire();
}

void cNewIntro::BringInEnemy() {
    if (!Up(car)) return;
    const int32_t speed = MphToSpeed(kCarRushMph);
    car.SetDriveSpeed(speed);
    car.DriveToPositionRadius(kGunmenCarStop, kCarArrivalRadius, false, false, kCarDriveFlags, kCarDriveSpeed,
                              kCarDriveValue);
    const sShortVector forward = car.GetForwardVector();
    // The drive order alone would let the car pull away from a standstill. Setting its velocity
    // along its own forward vector has it at full rush speed from the first moment.
    car.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
}

void cNewIntro::GetOutOfCar() {
    if (Up(car)) {
        const int32_t speed = MphToSpeed(kCarSlowMph);
        const sShortVector forward = car.GetForwardVector();
        car.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
        car.BringToStop(false);
    }
    if (!Up(driver)) return;
    driver.ExitVehicle(false, false, 1);
    // The walk to his stand is ordered only when he is out of the car, so it does not compete with
    // the task of getting out.
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cNewIntro::GetOutOfCar_Done)));
}

void cNewIntro::GetOutOfCar_Done() {
    if (Up(driver)) driver.GoToOnFoot(kDriverStand, 0);
}

void cNewIntro::FootMove() {
    if (Up(footGunman)) footGunman.GoToOnFoot(kFootGunmanWalk, 0);
}

void cNewIntro::DriverAttack() {
    if (Up(driver)) {
        driver.SetAccuracy(kAttackAccuracy);
        driver.SetBurstLength(kAttackBurst);
        if (rocco.IsValid()) driver.KillTarget(rocco, kSurgeAttackFlags);
    }
    if (!car.IsValid()) return;
    if (Up(rocco)) rocco.TurnToFaceEntity(car);
    if (Up(Player())) Player().TurnToFaceEntity(car);
}

void cNewIntro::FootAttack() {
    if (!Up(footGunman)) return;
    footGunman.SetAccuracy(kAttackAccuracy);
    footGunman.SetBurstLength(kAttackBurst);
    if (rocco.IsValid()) footGunman.KillTarget(rocco, kSurgeAttackFlags);
}

void cNewIntro::RunAway() {
    if (Up(Player())) {
        Player().SetForceWalk(false);
        Player().SetForceRun(true);
        Player().GoToOnFoot(kPlayerRunTo, 0);
    }
    if (Up(rocco)) {
        rocco.SetForceWalk(false);
        rocco.SetForceRun(true);
        rocco.GoToOnFoot(kRoccoRunTo, 0);
    }
}

void cNewIntro::SequenceEnd() {
    // Only the scene's handles are released. The mission made the car and driver, still holds
    // them, and places them for the fight in INTRO_Done.
    car.Reset();
    driver.Reset();
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    doneHandle.Fire();
}

void cNewIntro::SequenceSkip() {
    // A skip takes over the ending: the scene is swapped under a fade, and SKIPFADE_FadingIn fires
    // doneHandle in place of SequenceEnd.
    SetSequenceEndMode(slot, kSkipEndMode);
    SetState(MVK_SCRIPT_FN(cNewIntro::SKIPFADE));
}

void cNewIntro::SKIPFADE() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cNewIntro::SKIPFADE_FadedOut)),
                          MakeCallback(MVK_SCRIPT_FN(cNewIntro::SKIPFADE_FadingIn)), 1, 0, kFadeFrames);
}

void cNewIntro::SKIPFADE_FadedOut() {
    // Both peds are deleted while the screen is dark. INTRO_Done then finds empty handles, and so
    // Setup and Spawn make a fresh Rocco and gunman at their starting points.
    if (footGunman.IsValid()) footGunman.Delete(0);
    if (rocco.IsValid()) rocco.Delete(0);
    car.Reset();
    driver.Reset();
}

void cNewIntro::SKIPFADE_FadingIn() {
    if (Player().IsValid()) {
        // Puts the player where RunAway would have sent him, so a skipped intro starts the fight
        // from the same place as a played one.
        Player().SetPosition(kPlayerRunTo, 1);
        Player().SetHeading(kPlayerSkipHeading);
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    ClearCallbacks();
    doneHandle.Fire();
}

// --- the outro --------------------------------------------------------------------

void cNewOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, kLoadMode);
    // These handlers are made with SeqMakeCallback, like the intro's: they are set here but needed
    // after the change to the next state, when the sequence is playing.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cNewOutro::GetInCar)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cNewOutro::IntroFinished));
}

void cNewOutro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
    SetSequenceAudio(slot, kAudio);
    if (Up(Player())) {
        Player().SetForceWalk(true);
        Player().GoToOnFoot(kOutroPlayerWalk, 0);
        if (Up(rocco)) rocco.TurnToFaceEntity(Player());
    }
    Area clearing;
    // The ground is cleared and a preserved car moved away before the scene's own car is made on
    // the same spot, so that the new one does not appear inside another.
    clearing.SetCentreRadius(kGetawayCarPoint, Units(5.0));
    clearing.Clear(true, false, false, false, false);
    MovePreservedCarIfInArea(clearing, kPreservedCarSpot, kPreservedCarHeading);
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kGetawayCarPoint, 1, 0);
    car.SetHeading(kGetawayCarHeading);
    car.SetColour(kGetawayCarColour);
    driver = creation::CreatePedInVehicle(kGunmanModel, car, 0, 0, 0);
}

void cNewOutro::GetInCar() {
    // If Rocco or the car is missing he simply does not get in. The sequence still runs to its end
    // and the outro finishes normally.
    if (!Up(rocco) || !Up(car)) return;
    rocco.EnterVehicle(car, 1, true, false, 1, 1);
    rocco.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cNewOutro::DriveOff)));
}

void cNewOutro::DriveOff() {
    ClearCallbacks();
    if (!Up(car)) return;
    car.SetDriveSpeed(120);
    car.DriveWander(true, 33, kFixedOne);
}

void cNewOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cNewOutro::End)); }

void cNewOutro::End() { SetState(MVK_SCRIPT_FN(cNewOutro::IntroEndFinished)); }

void cNewOutro::IntroEndFinished() {
    if (rocco.IsValid()) {
        // Rocco is taken out of the car before the car is deleted below. Only the outro's handle
        // on him is released here; the ped himself is deleted through buddy when the mission
        // cleans up.
        if (rocco.GetVehicle().IsValid()) rocco.WarpOutOfVehicleTo(rocco.GetPosition(), 1, 1);
        rocco.Reset();
    }
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cNewOutro::Finish));
}

void cNewOutro::Finish() { doneHandle.Fire(); }

// --- the main process ---------------------------------------------------------------

void cMOB_B01::Init() {
    LoadMissionText(kTextTable);
    carModel.Request(kCarModel);
    NameEndPaths(MVK_SCRIPT_FN(cMOB_B01::Failed), MVK_SCRIPT_FN(cMOB_B01::Failed),
                 MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED), MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED_BlackScreen),
                 MVK_SCRIPT_FN(cMOB_B01::PASSED));
    // Nothing of the mission starts until the requested model is loaded, since the intro's setup
    // creates the gunmen's car from it.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Init_ResourcesLoaded)));
    playerZone = 0;
    gunmenGroup.Create();
    // The group only gathers the gunmen. Their orders come from each cEnemy's own states, and
    // group tasks would cut across them.
    gunmenGroup.SetIssuesTasks(false);
    nextSpawnPoint = 0;
    wavesSpawned = 0;
    currentWave = 0;
}

// Keeps the player's death and arrest watched in whatever state the mission is in, as the watches
// of the last state are gone after a change. Both lead to Failed.
void cMOB_B01::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMOB_B01::GLOBAL_PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cMOB_B01::GLOBAL_PlayerBusted)));
}

// Asks whether the camera could see a gunman, Rocco, the prop or the gunmen's car, taking a 5 unit
// sphere around each. FAILED_ROCCODIED uses it to avoid removing things in plain view.
bool cMOB_B01::IsAnythingVisible() const {
    const auto seen = [](const Entity& entity) {
        return entity.IsValid() && IsPointVisible(entity.GetPosition(), kVisibleRadius, 0);
    };
    for (const cEnemy& slot : gunmen) {
        if (seen(slot.gunman)) return true;
    }
    return seen(buddy.rocco) || seen(prop) || seen(gunmenCar);
}

// Undoes the mission's hold on the world. A full clean-up also removes Rocco, the pickup, the
// prop, the driver and the car, while the gunmen are merely released. Without it those stay, as
// after the player's death or arrest. The player's settings changed in INTRO_Setup are put back
// either way.
void cMOB_B01::CleanUp(bool full) {
    lastAttacker.Reset();
    for (Ped& body : bodies) body.Reset();
    if (full) {
        gunmenGroup.Reset();
        for (cEnemy& slot : gunmen) {
            if (slot.gunman.IsValid()) slot.CleanUp(false);
        }
        buddy.Remove();
        pickup.Remove();
        if (prop.IsValid()) prop.Delete(0);
        if (driver.IsValid()) driver.Delete(0);
        if (gunmenCar.IsValid()) gunmenCar.Delete(0);
    }
    Player().SetControlState(false, false);
    SetPlayerByteE(0, 100);
    Player().SetMaxWantedLevel(6);
}

// --- the intro and the end ----------------------------------------------------------

void cMOB_B01::Init_ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cMOB_B01::INTRO)); }

void cMOB_B01::INTRO() {
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cMOB_B01::INTRO_Setup)), MakeCallback(MVK_SCRIPT_FN(cMOB_B01::INTRO_Done)));
}

void cMOB_B01::INTRO_Setup() {
    missionArea.SetCentreSize(kMissionAreaCentre, kMissionAreaHalf);
    missionArea.SetSpawningOff(true);
    missionArea.SetNodesOff(true);
    SetPlayerByteE(0, 0);
    SetAmbientTaxisEnabled(false, false, false, false);
    Player().SetMaxWantedLevel(0);

    Area box1;
    box1.SetCentreSize(kClearBox1Centre, kClearBox1Half);
    box1.Clear(true, true, false, false, false);
    MovePreservedCarIfInArea(box1, kPreservedCarSpot, kPreservedCarHeading);
    Area box2;
    box2.SetCentreSize(kClearBox2Centre, kClearBox2Half);
    box2.Clear(true, false, false, false, false);
    MovePreservedCarIfInArea(box2, kPreservedCarSpot, kPreservedCarHeading);
    Area carStart;
    carStart.SetCentreRadius(kGunmenCarStart, Units(10.0));
    carStart.Clear(true, true, false, false, false);
    MovePreservedCarIfInArea(carStart, kPreservedCarSpot, kPreservedCarHeading);
    Area carStop;
    carStop.SetCentreRadius(kGunmenCarStop, Units(50.0));
    // The widest area, 50 units around the place where the car stops, is cleared last and before
    // any of the scene's vehicles exist.
    carStop.Clear(true, true, false, false, false);

    gunmenCar = creation::CreateVehicle(carModel, 0, 1, 0);
    if (gunmenCar.IsValid()) {
        gunmenCar.SetPosition(kGunmenCarStart, 1, 0);
        gunmenCar.TurnToFacePoint(kGunmenCarStop);
        gunmenCar.SetLightPart(false);
        driver = creation::CreatePedInVehicle(kGunmanModel, gunmenCar, 0, 0, 0);
        if (driver.IsValid()) driver.ClearEnemies();
    }
    intro.SetEnemyCar(gunmenCar);
}

void cMOB_B01::INTRO_Done() {
    prop = creation::CreateDynamicProp(kPropClass, 0);
    if (prop.IsValid()) {
        prop.SetPosition(kPropPoint, 1, 0);
        prop.SetHeading(0);
        prop.SetProofs(true, true, true, true, true, true, false, false, false);
        prop.SetTargetable(false);
    }
    // Puts the car and driver where the scene would have left them, so the fight starts from one
    // layout even if the intro was cut short at an early cue.
    if (gunmenCar.IsValid()) {
        gunmenCar.BringToStop(true);
        gunmenCar.SetPosition(kGunmenCarStop, 1, 0);
        gunmenCar.SetHeading(kGunmenCarStopHeading);
    }
    if (Up(driver)) {
        driver.WarpOutOfVehicleTo(kDriverStand, 1, 1);
        driver.SetHeading(kDriverHeading);
        driver.SetIdle(0, false);
    }
    getawayCar = creation::CreateVehicle(carModel, 0, 1, 0);
    if (getawayCar.IsValid()) {
        getawayCar.SetPosition(kGetawayCarPoint, 1, 0);
        getawayCar.SetHeading(kGetawayCarHeading);
        getawayCar.SetColour(kGetawayCarColour);
        getawayCar.SetDoorsLocked(true);
        getawayCar.SetProofs(true, true, true, true, true, true, true, true, true);
    }
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    PrintObjective(kFightText, kTextFrames, true, true);

    // The ped changes hands: a local copy keeps him while the intro lets go, then buddy takes him
    // over. The foot gunman below is passed on in the same way.
    const Ped introRocco = intro.rocco;
    intro.rocco.Reset();
    buddy.Setup(introRocco);
    buddy.ShowHealthBar(true);
    if (buddy.rocco.IsValid()) {
        roccoMarker = CreateMarkerOnEntity(buddy.rocco, kMarkerKindOnEntity, 1);
        ConfigureMarker(roccoMarker, kRoccoMarkerStyle, 0, kFixedOne, 0);
    }
    const Ped footGunman = intro.footGunman;
    intro.footGunman.Reset();
    // Wave 0 is this one man at spawn point 0. The counters below record that both the point and
    // the wave are used, so the first SpawnWave starts with point 1 as wave 1.
    gunmen[0].Spawn(0, 0, footGunman);
    nextSpawnPoint = 1;
    wavesSpawned = 1;
    pickup = creation::CreatePickup(kPickupType, kPickupPoint, 2, -1, 0);
    SetState(MVK_SCRIPT_FN(cMOB_B01::WAVE));
}

void cMOB_B01::WAITEND() {
    // Lifts the stop at cover points, so Rocco goes on to the end of the route. If he is standing
    // he is started again; if he is walking he picks up the new limit at his next point.
    buddy.coverLimit = kEndLimit;
    if (buddy.walking == 0) buddy.SetState(MVK_SCRIPT_FN(cBuddy::GOTOCOVER));
    endArea.SetCentreRadius(kRoute[kRouteEnd], kStepRadius);
    // A Rocco who is not there has no death to wait for: it is posted.
    OnDeathOrDone(buddy.rocco, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_WAITEND_BuddyDead)));
    if (!Up(buddy.rocco)) return;
    buddy.rocco.OnEnterArea(endArea, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_WAITEND_BuddyReady)));
    // Covers a Rocco who is already at the end when this state begins, as may happen when he
    // reached it during the last wave.
    if (endArea.ContainsEntity(buddy.rocco.GetEntity(), kAreaTolerance)) {
        SetState(MVK_SCRIPT_FN(cMOB_B01::WAITEND_BuddyReady));
    }
}

void cMOB_B01::WAITEND_BuddyDead() {
    if (roccoMarker.IsValid()) roccoMarker.Clear();
    SetState(MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED));
}

// Handlers of this kind only change the state. Going through SetState drops the old state's
// watches and lets OnEnterState set the player's again.
void cMOB_B01::Set_WAITEND_BuddyDead() { SetState(MVK_SCRIPT_FN(cMOB_B01::WAITEND_BuddyDead)); }

void cMOB_B01::Set_WAITEND_BuddyReady() { SetState(MVK_SCRIPT_FN(cMOB_B01::WAITEND_BuddyReady)); }

// Rocco's death is watched on here too: the state change dropped WAITEND's
// watch.
void cMOB_B01::WAITEND_BuddyReady() {
    OnDeathOrDone(buddy.rocco, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_WAITEND_BuddyDead)));
    PrintObjective(kJoinText, kTextFrames, true, true);
    if (!roccoMarker.IsValid()) return;
    // The marker on Rocco doubles as the area to reach, so the player has to come within 10 units
    // of Rocco himself and not of a fixed point.
    roccoMarker.SetRadius(kPlayerNear);
    Player().OnEnterArea(roccoMarker, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_WAITEND_BothInPlace)));
    if (roccoMarker.ContainsEntity(Player().GetEntity(), kAreaTolerance)) GoToOutro();
}

void cMOB_B01::Set_WAITEND_BothInPlace() { SetState(MVK_SCRIPT_FN(cMOB_B01::WAITEND_BothInPlace)); }

void cMOB_B01::WAITEND_BothInPlace() { GoToOutro(); }

void cMOB_B01::GoToOutro() {
    roccoMarker.Clear();
    buddy.ShowHealthBar(false);
    SetState(MVK_SCRIPT_FN(cMOB_B01::OUTRO));
}

void cMOB_B01::OUTRO() {
    // The mission lets go of its parked car. The outro clears that spot and makes its own car
    // there, in the same colour and heading.
    if (getawayCar.IsValid()) getawayCar.Reset();
    outro.rocco.Assign(buddy.rocco);
    // The outro holds its own reference on the model the mission holds.
    outro.carModel.Request(carModel.GetIndex());
    outro.doneHandle = MakeCallback(MVK_SCRIPT_FN(cMOB_B01::OUTRO_Done));
    outro.SetState(MVK_SCRIPT_FN(cNewOutro::Begin));
}

void cMOB_B01::OUTRO_Done() { WaitFrames(kPassWaitFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::OUTRO_Passed))); }

void cMOB_B01::OUTRO_Passed() { SetState(MVK_SCRIPT_FN(cMOB_B01::PASSED)); }

void cMOB_B01::PASSED() {
    CleanUp(true);
    EndMission(true, 0, 0);
}

void cMOB_B01::GLOBAL_PlayerDead() { SetState(MVK_SCRIPT_FN(cMOB_B01::Failed)); }

void cMOB_B01::GLOBAL_PlayerBusted() { SetState(MVK_SCRIPT_FN(cMOB_B01::Failed)); }

void cMOB_B01::Failed() {
    CleanUp(false);
    EndMission(false, 0, 0);
}

// Ends the mission after Rocco's death, either at once or behind a fade. The fade is used when the
// player stands in one of the two boxes cleared for the intro, or when something about to be
// removed could be seen.
void cMOB_B01::FAILED_ROCCODIED() {
    Area box1;
    box1.SetCentreSize(kClearBox1Centre, kClearBox1Half);
    Area box2;
    box2.SetCentreSize(kClearBox2Centre, kClearBox2Half);
    const cEntity* player = Player().GetEntity();
    const bool fade = box1.ContainsEntity(player, kAreaTolerance) || box2.ContainsEntity(player, kAreaTolerance) ||
                      IsAnythingVisible();
    if (!fade) {
        CleanUp(true);
        EndMission(false, 3, kFailText);
        return;
    }
    const sCallbackHandle faded = MakeCallback(MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED_FadedOut));
    // If the screen is already dark, the next step is called directly instead of waiting for a
    // fade to finish.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FAILED_ROCCODIED_FadedOut();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, faded, true, true);
}

void cMOB_B01::FAILED_ROCCODIED_FadedOut() {
    if (Player().IsValid()) {
        // The player is moved while the screen is dark, then a wait of kFailWaitFrames passes
        // before the clean-up and the fade back in.
        Player().WarpOutOfVehicleTo(kRoccoFailPlayerSpot, 1, 1);
        Player().SetHeading(kRoccoFailPlayerHeading);
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_FAILED_ROCCODIED_BlackScreen)));
}

void cMOB_B01::Set_FAILED_ROCCODIED_BlackScreen() { SetState(MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED_BlackScreen)); }

void cMOB_B01::FAILED_ROCCODIED_BlackScreen() {
    CleanUp(true);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle(), true, true);
    EndMission(false, 3, kFailText);
}

// --- the fight ----------------------------------------------------------------------

void cMOB_B01::SpawnWave() {
    if (nextSpawnPoint > kSpawnPoints - 1) return;
    const int32_t w = wavesSpawned;
    if (w >= kWaveLines) return;
    if (IsBeyondLine(kSpawns[static_cast<size_t>(nextSpawnPoint)].attack, w)) return;
    while (nextSpawnPoint <= kSpawnPoints - 1 &&
           !IsBeyondLine(kSpawns[static_cast<size_t>(nextSpawnPoint)].attack, w)) {
        // The first slot without a valid gunman is used. The point is counted as used whether or
        // not a slot was free, so the loop always comes to an end.
        for (cEnemy& slot : gunmen) {
            if (slot.gunman.IsValid()) continue;
            slot.Spawn(w, nextSpawnPoint, Ped());
            break;
        }
        ++nextSpawnPoint;
    }
    ++wavesSpawned;
}

void cMOB_B01::UpdatePlayerZone() {
    if (!Player().IsValid()) return;
    const sFixedVector at = Player().GetPosition();
    while (playerZone <= kWaveLines - 1 && IsBeyondLine(at, playerZone)) ++playerZone;
    while (playerZone >= 1 && !IsBeyondLine(at, playerZone - 1)) --playerZone;
}

bool cMOB_B01::IsWaveCleared(int32_t wave) const { return FindEnemyOfWave(wave) < 0; }

int32_t cMOB_B01::FindEnemyOfWave(int32_t wave) const {
    for (int32_t i = 0; i < kGunmanSlots; ++i) {
        const cEnemy& slot = gunmen[static_cast<size_t>(i)];
        if (slot.gunman.IsValid() && slot.wave == wave) return i;
    }
    return -1;
}

void cMOB_B01::SendWaveAtBuddy(int32_t wave) {
    for (cEnemy& slot : gunmen) {
        if (slot.gunman.IsValid() && slot.wave == wave) slot.GoForBuddy();
    }
}

// Keeps the latest bodies in a ring. When the ring is full, the index wraps to 0 and the oldest
// body is deleted to make room, which bounds the number lying about. The dead man is also
// forgotten as last attacker, so the handle does not outlive its use.
void cMOB_B01::AddBody(const Ped& body) {
    if (lastAttacker.IsValid() && lastAttacker.Equals(body)) lastAttacker.Reset();
    bodyIndex %= kBodies;
    Ped& slot = bodies[static_cast<size_t>(bodyIndex)];
    if (slot.IsValid()) slot.Delete(0);
    slot.Assign(body);
    ++bodyIndex;
}

// Entered once for each wave. The next wave is spawned while this one is fought: at the first
// entry currentWave is 0, and SpawnWave creates wave 1 and leaves wavesSpawned at 2. Rocco may
// advance to the cover whose number matches currentWave.
void cMOB_B01::WAVE() {
    SpawnWave();
    buddy.coverLimit = currentWave;
    if (buddy.walking == 0) buddy.SetState(MVK_SCRIPT_FN(cBuddy::GOTOCOVER));
    if (lastAttacker.IsValid()) lastAttacker.Reset();
    surgeDeadline = static_cast<int32_t>(ScriptFrameCounter()) + RandomInt(1050, 1200);
    surgeSent = 0;
    WAVE_Update();
    gunmanDeath = MakeCallback(MVK_SCRIPT_FN(cMOB_B01::WAVE_EnemyDead));
    // A Rocco who could not be made has no death to watch: it is posted.
    OnDeathOrDone(buddy.rocco, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::Set_WAVE_BuddyDead)));
    if (Up(buddy.rocco)) buddy.rocco.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cMOB_B01::WAVE_BuddyDamaged)));
    // The wave was spawned one step early, so the player may have killed all of it before its
    // turn. No further death would then report it, so this is checked on entry.
    if (IsWaveCleared(currentWave)) NextWave();
}

// Moves on when a wave is cleared. If waves 0 to 5 were spawned, wavesSpawned is 6; clearing wave
// 5 makes currentWave 6 too, and the mission goes to WAITEND.
void cMOB_B01::NextWave() {
    ++currentWave;
    if (currentWave == wavesSpawned) {
        SetState(MVK_SCRIPT_FN(cMOB_B01::WAITEND));
    } else {
        SetState(MVK_SCRIPT_FN(cMOB_B01::WAVE));
    }
}

void cMOB_B01::WAVE_Update() {
    // Queued again before the work, so this runs each frame until the state changes.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMOB_B01::WAVE_Update)));
    UpdatePlayerZone();
    // Being past the current wave's line while some of that wave still live means the player has
    // left Rocco behind, and the whole wave turns on Rocco. surgeSent makes this happen once per
    // wave.
    if (surgeSent == 0 && playerZone > currentWave) {
        surgeSent = 1;
        SendWaveAtBuddy(currentWave);
    }
    // If the wave drags on past its deadline, about 1050 to 1200 frames, the gunman in the first
    // matching slot is sent at Rocco and the deadline moves 150 to 300 frames on. Wave 4 is exempt
    // from the deadline but not from the check above.
    if (currentWave != 4 && surgeDeadline < static_cast<int32_t>(ScriptFrameCounter())) {
        const int32_t found = FindEnemyOfWave(currentWave);
        if (found >= 0 && gunmen[static_cast<size_t>(found)].gunman.IsValid()) {
            gunmen[static_cast<size_t>(found)].GoForBuddy();
            surgeDeadline = static_cast<int32_t>(ScriptFrameCounter()) + RandomInt(150, 300);
        }
    }
}

void cMOB_B01::WAVE_EnemyDead() {
    if (IsWaveCleared(currentWave)) NextWave();
}

void cMOB_B01::Set_WAVE_BuddyDead() { SetState(MVK_SCRIPT_FN(cMOB_B01::WAVE_BuddyDead)); }

void cMOB_B01::WAVE_BuddyDead() {
    if (roccoMarker.IsValid()) roccoMarker.Clear();
    SetState(MVK_SCRIPT_FN(cMOB_B01::FAILED_ROCCODIED));
}

void cMOB_B01::WAVE_BuddyDamaged() {
    // The warning never replaces an objective still on show. It also appears only for a new
    // attacker: a second hit from the same man prints nothing, and hits by the player do not
    // count.
    if (GetCurrentObjectiveText() != nullptr) return;
    const Entity damager = buddy.rocco.GetLastDamager();
    if (!damager.IsValid() || damager.Equals(lastAttacker) || damager.Equals(Player())) return;
    lastAttacker.Assign(damager);
    PrintObjective(kAttackerText, kTextFrames, true, true);
}

// --- the module ---------------------------------------------------------------------

namespace {

cScriptModule<cMOB_B01, &cMOB_B01::Init> gModule("CMOB_B01");

}  // namespace

// Gives the gunmen a way to reach the mission that owns them. The result can be null when the
// mission is not running, so callers test it before use.
cMOB_B01* RunningMission() { return static_cast<cMOB_B01*>(RunningMissionProcess(kDescriptor)); }

void RegisterMobB01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace mobb01
