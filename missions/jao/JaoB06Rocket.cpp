/*
 * Drives the rocket men and the bystanders as callback-led processes that follow one helicopter,
 * handed down by the wave's Setup. Both kinds go from Setup to Spawn, State_Monitor and
 * State_NearBy, testing the distance directly first and arming a near-point trigger only when the
 * helicopter is still too far. Most steps begin with ClearCallbacks so that timers and triggers of
 * the step before can't fire late, which means a watch that is still needed has to be armed again.
 * Cleanup ends a process from whatever step it has reached.
 */
#include "missions/jao/JaoB06Rocket.h"

#include <cmath>

#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob06 {

namespace {

constexpr int32_t kBeepVolume = 127;
constexpr int32_t kBeepRange = 1000;
constexpr int32_t kAimBonus = 182;
constexpr int32_t kFireInterval = 1;
constexpr int32_t kAccuracy = 100;
constexpr uint16_t kFirstManText = 1343;
constexpr uint16_t kSecondManText = 1342;
constexpr uint16_t kOtherManText = 1341;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Three-dimensional, as the rocket men and bystanders measure.
bool Within(const Entity& entity, const sFixedVector& point, int32_t reach) {
    if (!entity.IsValid()) return false;
    const sFixedVector at = entity.GetPosition();
    // The coordinates are 4.12 fixed point, so 75 units is 307200 and its square, about 9.4e10,
    // would overflow int32_t; hence the sums in double.
    const double dx = at.x - point.x, dy = at.y - point.y, dz = at.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= reach;
}

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// --- the rocket men ------------------------------------------------------------------

void cAIRocket::Setup(const sFixedVector& at, int32_t triggerRadius, const Vehicle& heli) {
    // Dropping the old callbacks and zeroing lockOn lets the same object be set up again without a
    // trigger or half-counted lock from the last run.
    ClearCallbacks();
    point = at;
    radius = triggerRadius;
    helicopter.Assign(heli);
    lockOn = 0;
    if (Within(helicopter, point, kSpawnReach)) {
        Spawn();
        return;
    }
    helicopter.OnNearPoint(point, kSpawnReach, MakeCallback(MVK_SCRIPT_FN(cAIRocket::Spawn)));
}

void cAIRocket::OnEnterState() {
    if (!IsLive()) return;
    rocketMan.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAIRocket::HaltLockOn)));
    rocketMan.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIRocket::Cleanup)));
}

uint16_t cAIRocket::LockOnText() const {
    // An exact match is enough because the wave copies point unchanged from this same table; a
    // point set from elsewhere gets the third text.
    if (Same(point, cRocketWave::kRocketPoints[0].point)) return kFirstManText;
    if (Same(point, cRocketWave::kRocketPoints[1].point)) return kSecondManText;
    return kOtherManText;
}

// Counts 0 to 2 wait 20 frames, 3 to 5 wait 10 and 6 to 8 wait 5, so the tenth beep (count 9)
// comes 105 frames after the first. The last 10 frames then lead to the shot, 115 after the first
// beep.
int32_t cAIRocket::BeepGap(int32_t count) {
    if (count <= 2) return 20;
    if (count <= 5) return 10;
    if (count <= 8) return 5;
    return 10;
}

void cAIRocket::Spawn() {
    ClearCallbacks();
    rocketMan.Assign(creation::CreatePedDefault(kGoonPed, 0));
    rocketMan.SetSpriteSet(kGoonSprites, kGoonSprites);
    rocketMan.SetPosition(point, 1);
    rocketMan.TurnToFaceEntity(helicopter);
    rocketMan.SetCashDrop(0);
    rocketMan.GiveWeapon(kLauncher, 1, true);
    rocketMan.SelectWeaponSlot(kLauncherSlot);
    rocketMan.SetDropsWeapon(false);
    rocketMan.SetWeaponSkill(kAimBonus);
    rocketMan.SetBurstLength(kFireInterval);
    rocketMan.SetAccuracy(kAccuracy);
    SetState(MVK_SCRIPT_FN(cAIRocket::State_Monitor));
}

void cAIRocket::State_Monitor() {
    if (!helicopter.IsValid()) return;
    // Health is looked at once, as the watch begins, and must be read before the distance test.
    // Below 130 the man's own radius, such as 56 units for the third, shrinks to 35, so a damaged
    // helicopter can get closer before he locks on.
    if (helicopter.GetHealth() < kHurtHealth) radius = kHurtRadius;
    if (Within(helicopter, point, radius)) {
        State_NearBy();
        return;
    }
    helicopter.OnNearPoint(point, radius, MakeCallback(MVK_SCRIPT_FN(cAIRocket::State_NearBy)));
}

void cAIRocket::State_NearBy() {
    ClearCallbacks();
    // This step is reached by a plain call or a trigger, not through SetState, so the damage and
    // death watches just cleared are armed again by hand.
    OnEnterState();
    if (!IsLive()) return;
    marker = CreateMarkerOnEntity(rocketMan, kMarkerKind, 1);
    PrintObjective(LockOnText(), kObjectiveFrames, true, true);
    FacePlayer();
    AcquireLock();
}

void cAIRocket::FacePlayer() {
    if (!IsLive() || !helicopter.IsValid()) return;
    rocketMan.TurnToFaceEntity(helicopter);
    // Repeats each frame beside the beep timer, keeping him turned to a moving helicopter until he
    // dies, the handle goes or the callbacks are cleared.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAIRocket::FacePlayer)));
}

void cAIRocket::AcquireLock() {
    PlaySoundAtPosition(kBeepSound, kBeepVolume, kBeepRange, Player().GetPosition(), false);
    const int32_t count = lockOn++;
    // count is the value before the increment, so the tenth call sees 9 and hands over to
    // FireRocket instead of beeping again.
    if (count + 1 >= kBeeps) {
        WaitFrames(BeepGap(count), MakeCallback(MVK_SCRIPT_FN(cAIRocket::FireRocket)));
        return;
    }
    WaitFrames(BeepGap(count), MakeCallback(MVK_SCRIPT_FN(cAIRocket::AcquireLock)));
}

void cAIRocket::FireRocket() {
    if (!IsLive() || !helicopter.IsValid()) return;
    rocketMan.KillTarget(helicopter, kFireFlags);
    // Whichever comes first, damage to the helicopter or 90 frames, runs Cleanup, which clears the
    // other callback and aborts the attack.
    helicopter.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAIRocket::Cleanup)));
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cAIRocket::Cleanup)));
}

void cAIRocket::HaltLockOn() {
    ClearCallbacks();
    OnEnterState();
    if (!rocketMan.IsValid()) return;
    if (!rocketMan.IsAlive()) {
        Cleanup();
        return;
    }
    if (marker.IsValid()) ConfigureMarker(marker, kMarkerColour, kMarkerDimmed, kFixedOne / 2, 0);
    rocketMan.FleeFrom(Player(), 0);
    // He is the world's now: no lock-on, no rocket.
    ClearCallbacks();
    rocketMan.Reset();
}

// The man is released rather than deleted. Each handle is checked before use, so the wave can call
// this again after he has already finished.
void cAIRocket::Cleanup() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    helicopter.Reset();
    if (rocketMan.IsValid()) {
        rocketMan.AbortTasks();
        rocketMan.Reset();
    }
}

// --- the bystanders --------------------------------------------------------------------

void cFleePed::Setup(const sFixedVector& at, const Vehicle& heli) {
    ClearCallbacks();
    point = at;
    helicopter.Assign(heli);
    if (Within(helicopter, point, kFleeReach)) {
        Spawn();
        return;
    }
    helicopter.OnNearPoint(point, kSpawnReach, MakeCallback(MVK_SCRIPT_FN(cFleePed::Spawn)));
}

void cFleePed::OnEnterState() {
    if (IsLive()) bystander.OnDeath(MakeCallback(MVK_SCRIPT_FN(cFleePed::Cleanup)));
}

void cFleePed::Spawn() {
    ClearCallbacks();
    bystander.Assign(creation::CreatePedDefault(kGoonPed, 0));
    bystander.SetCashDrop(0);
    bystander.SetPosition(point, 1);
    bystander.SetUpdateThinning(true);
    bystander.TurnToFaceEntity(helicopter);
    bystander.SetSpriteSet(kGoonSprites, kGoonSprites);
    SetState(MVK_SCRIPT_FN(cFleePed::State_Monitor));
}

void cFleePed::State_Monitor() {
    if (!helicopter.IsValid()) return;
    if (Within(helicopter, point, kFleeReach)) {
        State_NearBy();
        return;
    }
    helicopter.OnNearPoint(point, kFleeReach, MakeCallback(MVK_SCRIPT_FN(cFleePed::State_NearBy)));
}

void cFleePed::State_NearBy() {
    ClearCallbacks();
    OnEnterState();
    if (!IsLive()) return;
    marker = CreateMarkerOnEntity(bystander, kMarkerKind, 1);
    if (marker.IsValid()) ConfigureMarker(marker, kMarkerColour, kMarkerDimmed, kFixedOne / 2, 0);
    if (!helicopter.IsValid()) return;
    bystander.SetForceRun(true);
    bystander.SetForceWalk(false);
    bystander.FleeFrom(helicopter, kFleeFlags);
    // The distance that starts the flight, 50 units, also ends it, measured now from the bystander
    // to the helicopter and not from his starting point.
    bystander.OnFarFromEntity(helicopter, kFleeReach, MakeCallback(MVK_SCRIPT_FN(cFleePed::Cleanup)));
}

void cFleePed::Cleanup() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    helicopter.Reset();
    if (!bystander.IsValid()) return;
    // A bystander in view, dead or alive, keeps his handle until he leaves the screen, because
    // ForceDelete still needs it to remove him.
    if (bystander.IsOnScreen()) {
        bystander.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cFleePed::ForceDelete)));
        return;
    }
    bystander.Delete(0);
}

void cFleePed::ForceDelete() {
    ClearCallbacks();
    if (bystander.IsValid()) bystander.Delete(0);
}

// --- the wave ----------------------------------------------------------------------------

void cRocketWave::Setup(const Vehicle& heli) {
    // Men and points are paired by index, so the two arrays must keep the same length; the same
    // holds for the bystanders below.
    for (size_t i = 0; i < rocketMen.size(); ++i) {
        rocketMen[i].Setup(kRocketPoints[i].point, kRocketPoints[i].radius, heli);
    }
    for (size_t i = 0; i < bystanders.size(); ++i) bystanders[i].Setup(kBystanderPoints[i], heli);
}

void cRocketWave::Cleanup() {
    ClearCallbacks();
    for (cAIRocket& rocketMan : rocketMen) rocketMan.Cleanup();
    for (cFleePed& bystander : bystanders) bystander.Cleanup();
}

}  // namespace jaob06
