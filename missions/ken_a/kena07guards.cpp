/*
 * Runs the mission's guards as small state machines whose states re-arm their own callbacks. A
 * compound guard loops from CheckPatrolNumber through GoingToPatrolPoint to Waiting and back,
 * testing for the player at each poll. A sighting or a hit sets only that guard's alerted flag;
 * the manager's CheckAlerted finds it and raises the alarm for all. Ground guards then stop
 * patrolling and are left to the cover fight, while roof guards run to the roof exit and join on
 * arrival through exitHandle. SetUpCover has to run before CheckAlerted can raise the alarm, since
 * it supplies the cover points and adds the ground guards.
 */
#include "missions/ken_a/kena07guards.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena07 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipSize = kFixedOne;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kAlarmFrames = 200;
// Only the player's hits hurt a compound guard.
constexpr int32_t kDamagedByPlayerOnly = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The index is not checked here. Start refuses one outside the table, and CheckPatrolNumber wraps
// currentPoint before it is used.
const sPatrolPoint& PatrolPoint(int32_t index) { return kPatrolPoints[static_cast<size_t>(index)]; }

// The straight distance, height too: a roof guard's points lie 8 up.
bool IsWithin(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    // The squares need 64 bits: a gap of 50000 on one axis already gives 2500000000, more than an
    // int32_t holds. Comparing squares also spares the root, and a point at exactly the distance
    // counts as outside.
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    const int64_t dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < static_cast<int64_t>(distance) * distance;
}

}  // namespace

// --- cGuardPed --------------------------------------------------------------

void cGuardPed::Start(int32_t pointIndex, bool roof) {
    if (pointIndex < 0 || pointIndex >= kPatrolPointCount) {
        Trace("kena07::cGuardPed::Start: no patrol point %d (0 to %d)", pointIndex, kPatrolPointCount - 1);
        return;
    }
    startPoint = pointIndex;
    // The first target is the point he already stands on, so the first arrival test passes and he
    // pauses before walking. A guard started at 3 pauses there, then heads for 4.
    currentPoint = pointIndex;
    isRoofGuard = roof ? 1 : 0;
    ped = creation::CreatePedDefault(kPedModel, kFirstPlayer);
    const sPatrolPoint& at = PatrolPoint(pointIndex);
    ped.SetPosition(at.position, 1);
    ped.SetHeading(at.heading);
    ped.SetDamagedBy(kDamagedByPlayerOnly);
    ped.SetForceRun(false);
    ped.SetCashDrop(0);
    ped.GiveWeapon(roof ? kRoofWeapon : kGroundWeapon, kUnlimitedAmmo, false);
    ped.SetAccuracy(35);
    ped.SetBurstLength(25);
    ped.SetWeaponSkill(5461);
    ped.SetDamageMultiplier(140);
    playerInside = 0;
    alerted = 0;
    reachedExit = 0;
    runToExit = 0;
    // The two patrols share one table, and these bounds keep each guard in his own part of it: a
    // ground guard goes from 7 back to 0, a roof guard from 13 back to 8.
    firstPoint = roof ? 8 : 0;
    lastPoint = roof ? 13 : 7;
    SetState(MVK_SCRIPT_FN(cGuardPed::CheckPatrolNumber));
}

void cGuardPed::CreateMarker() {
    if (ped.IsValid()) marker = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
}

bool cGuardPed::CanSeePlayer() {
    if (!ped.IsValid() || alerted != 0 || playerInside == 0) return false;
    // The circle lies ahead of him but is wider than its offset, so it takes in the guard himself:
    // it reaches 49152 + 57344 = 106496 in front and 57344 - 49152 = 8192 behind.
    visionCentre = ped.GetOffsetPosition({0, kLookAhead, 0});
    visionArea.SetCentreRadius(visionCentre, kLookRadius);
    if (!visionArea.IsPointInside(Player().GetPosition(), kWholeSize)) return false;
    // Setting the flag makes this look the last one. A guard already alerted by a hit gets false
    // here as well and keeps to his patrol until the manager's alarm.
    alerted = 1;
    return true;
}

void cGuardPed::OnEnterState() {
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGuardPed::GuardDead)));
    // A hit matters only as a first alert, so an alerted guard is watched for his death alone.
    if (alerted == 0) ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGuardPed::GuardDamaged)));
}

void cGuardPed::CheckPatrolNumber() {
    if (!ped.IsValid()) return;
    // Waiting steps currentPoint without a bound, so the wrap must come before the lookup below: a
    // roof guard would otherwise read entry 14 of a table that ends at 13, and a ground guard
    // would head for roof point 8.
    if (currentPoint > lastPoint) currentPoint = firstPoint;
    // A running roof guard follows the patrol round to the turn point before he leaves it. If the
    // alarm finds him bound for 12, he passes 12, 13 and 8, and when 9 comes up he makes for the
    // exit instead.
    if (runToExit != 0 && currentPoint == kRoofExitTurnPoint) {
        SetState(MVK_SCRIPT_FN(cGuardPed::MakeGuardRunToExit));
        return;
    }
    ped.GoToOnFoot(PatrolPoint(currentPoint).position, 0);
    SetState(MVK_SCRIPT_FN(cGuardPed::GoingToPatrolPoint));
}

void cGuardPed::GoingToPatrolPoint() {
    if (!ped.IsValid()) return;
    const sFixedVector& point = PatrolPoint(currentPoint).position;
    if (CanSeePlayer()) {
        if (runToExit != 0) {
            // This branch returns without asking for another poll, so the near trigger takes over
            // and sends him on to the next point without a pause.
            ped.OnNearPoint(point, kArrival, MakeCallback(MVK_SCRIPT_FN(cGuardPed::RoofGuardGotToPatrol)));
        } else {
            ClearCallbacks();
            SetState(MVK_SCRIPT_FN(cGuardPed::IdleBeforeCover));
        }
        return;
    }
    if (IsWithin(ped.GetPosition(), point, kArrival)) {
        ped.SetIdle(0, false);
        waitUntil = static_cast<int32_t>(ScriptFrameCounter()) + RandomInt(kPauseMin, kPauseEnd);
        SetState(MVK_SCRIPT_FN(cGuardPed::Waiting));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cGuardPed::GoingToPatrolPoint)));
}

void cGuardPed::Waiting() {
    if (!ped.IsValid()) return;
    if (CanSeePlayer()) {
        ClearCallbacks();
        SetState(MVK_SCRIPT_FN(cGuardPed::IdleBeforeCover));
        return;
    }
    // The time is tested only every kPollFrames, so a pause runs on to the next poll: one of 23
    // frames ends at about frame 30.
    if (static_cast<int32_t>(ScriptFrameCounter()) >= waitUntil) {
        ++currentPoint;
        SetState(MVK_SCRIPT_FN(cGuardPed::CheckPatrolNumber));
        return;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cGuardPed::Waiting)));
}

void cGuardPed::IdleBeforeCover() {
    // The guard stands where he is, watched only for his death and hurt,
    // until the cover fight takes him.
    ClearCallbacks();
    // Clearing the callbacks dropped the death and damage watches too, and no state is entered
    // here, so they are put back by hand.
    OnEnterState();
}

void cGuardPed::RoofGuardGotToPatrol() {
    ClearCallbacks();
    ++currentPoint;
    SetState(MVK_SCRIPT_FN(cGuardPed::CheckPatrolNumber));
}

void cGuardPed::MakeGuardRunToExit() {
    if (!ped.IsValid()) return;
    ped.GoToOnFoot(kRoofExit, 0);
    SetState(MVK_SCRIPT_FN(cGuardPed::GetToRoofExit));
}

void cGuardPed::GetToRoofExit() {
    if (!ped.IsValid()) return;
    ped.OnNearPoint(kRoofExit, kArrival, MakeCallback(MVK_SCRIPT_FN(cGuardPed::GuardReachedRoofExit)));
}

void cGuardPed::GuardReachedRoofExit() {
    // The near trigger posts at every test while he stands there: the
    // first one counts.
    ClearCallbacks();
    OnEnterState();
    // The flag must be up before the handle fires, because the manager's handler is not told who
    // arrived and looks for it.
    reachedExit = 1;
    exitHandle.Fire();
}

void cGuardPed::GuardDamaged() { alerted = 1; }

// The manager's loops test the ped before anything else, so once it is released here he is passed
// over by alarm, restart and markers.
void cGuardPed::GuardDead() {
    alerted = 1;
    if (marker.IsValid()) marker.Clear();
    if (ped.IsValid()) ped.Reset();
}

// --- cGuardManager ----------------------------------------------------------

void cGuardManager::OnEnterState() {
    // Only roof guards still outside the fight are hooked. The hooks are set anew each time the
    // manager enters a state, which is how one guard's arrival leaves the others able to report
    // theirs.
    for (int32_t i = 0; i < kGuardCount; ++i) {
        const auto n = static_cast<size_t>(i);
        if (roofFlags[n] == 0 || inCover[n] != 0 || !guards[n].ped.IsValid()) continue;
        guards[n].exitHandle = MakeCallback(MVK_SCRIPT_FN(cGuardManager::GuardReachedRoofExit));
    }
}

void cGuardManager::NoState() {}

// Callers check that the ped is valid. The inCover mark keeps a roof guard from being hooked or
// added again after he has joined.
void cGuardManager::JoinCover(int32_t guard) {
    const auto n = static_cast<size_t>(guard);
    cover.AddPed(guards[n].ped, kNoCoverAction, true);
    cover.SetPedTarget(guards[n].ped, Player());
    inCover[n] = 1;
}

void cGuardManager::GuardReachedRoofExit() {
    // All the guards are scanned, so two who reach the exit together are both taken in by one
    // call.
    for (int32_t i = 0; i < kGuardCount; ++i) {
        const cGuardPed& guard = guards[static_cast<size_t>(i)];
        if (!guard.ped.IsValid() || inCover[static_cast<size_t>(i)] != 0 || guard.reachedExit == 0) continue;
        JoinCover(i);
    }
    SetState(MVK_SCRIPT_FN(cGuardManager::NoState));
}

void cGuardManager::SetUpCover(bool alertNow) {
    // Both calls of a mission add the points: the second set lies over the
    // first in the manager's table.
    for (const sGuardCoverPoint& point : kGuardCoverPoints) {
        cover.AddCoverPoint(point.hide, point.stepOut, point.heading, kCoverKind, kCoverNear, kCoverFar);
    }
    for (int32_t i = 0; i < kGuardCount; ++i) {
        const auto n = static_cast<size_t>(i);
        if (!guards[n].ped.IsValid()) continue;
        if (roofFlags[n] == 0) {
            JoinCover(i);
        } else {
            // A roof guard is left out until he reaches the exit. Clearing the mark lets
            // OnEnterState hook him again.
            inCover[n] = 0;
        }
    }
    if (alertNow) {
        AlertGuards();
        cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    }
    // This has to follow the loop above, as OnEnterState reads the inCover marks that the loop has
    // just written.
    SetState(MVK_SCRIPT_FN(cGuardManager::NoState));
}

void cGuardManager::AlertGuards() {
    for (int32_t i = 0; i < kGuardCount; ++i) {
        const auto n = static_cast<size_t>(i);
        cGuardPed& guard = guards[n];
        if (!guard.ped.IsValid()) continue;
        if (roofFlags[n] == 0) {
            // This ends the patrol poll, which would otherwise go on giving him walking orders
            // during the fight; the next call restores his death watch.
            guard.ClearCallbacks();
            guard.OnEnterState();
        } else {
            guard.runToExit = 1;
            guard.ped.SetForceRun(true);
            // He resumes at his current point, now running, and CheckPatrolNumber decides when he
            // turns off to the exit.
            guard.SetState(MVK_SCRIPT_FN(cGuardPed::CheckPatrolNumber));
        }
    }
}

void cGuardManager::CheckAlerted() {
    if (alerted != 0) return;
    for (const cGuardPed& guard : guards) {
        if (!guard.ped.IsValid() || guard.alerted == 0) continue;
        PrintObjective(kAlarmObjective, kAlarmFrames, false, true);
        AlertGuards();
        cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
        alerted = 1;
        SetState(MVK_SCRIPT_FN(cGuardManager::NoState));
        return;
    }
}

void cGuardManager::RestartPatrols() {
    for (cGuardPed& guard : guards) {
        if (!guard.ped.IsValid()) continue;
        guard.ClearCallbacks();
        const sPatrolPoint& start = PatrolPoint(guard.startPoint);
        guard.ped.SetPosition(start.position, 1);
        guard.ped.SetHeading(start.heading);
        guard.currentPoint = guard.startPoint;
        guard.SetState(MVK_SCRIPT_FN(cGuardPed::CheckPatrolNumber));
    }
}

void cGuardManager::ConfigureMarkers(int32_t displayMode) {
    for (cGuardPed& guard : guards) {
        // Start makes no marker, so a guard has one only after CreateMarker and may be living
        // without it.
        if (!guard.ped.IsValid() || !guard.marker.IsValid()) continue;
        Marker copy = guard.marker;
        ConfigureMarker(copy, kBlipColour, displayMode, kBlipSize, 0);
    }
}

void cGuardManager::GuardMarkersMode2() { ConfigureMarkers(2); }
void cGuardManager::GuardMarkersMode0() { ConfigureMarkers(0); }

// --- cGateGuard -------------------------------------------------------------

void cGateGuard::Start(const sFixedVector& at, int32_t degrees) {
    position = at;
    heading = degrees;
    ped = creation::CreatePedDefault(kPedModel, kFirstPlayer);
    ped.SetPosition(at, 1);
    ped.SetHeading(degrees);
    ped.SetWeaponSkill(3641);
    ped.SetBurstLength(30);
    ped.SetAccuracy(20);
    ped.SetCashDrop(0);
    ped.SetDamageMultiplier(140);
    marker = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ped.GiveWeapon(RandomInt(0, 2) != 0 ? 8 : 5, kUnlimitedAmmo, false);
    // The state is set last because OnEnterState hooks the death only of a ped that already exists
    // and lives.
    SetState(MVK_SCRIPT_FN(cGateGuard::NoState));
}

void cGateGuard::OnEnterState() {
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGateGuard::ReleaseGateGuard)));
}

void cGateGuard::NoState() {}

void cGateGuard::ReleaseGateGuard() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    if (ped.IsValid()) ped.Reset();
}

// --- cKenGuard --------------------------------------------------------------

void cKenGuard::Start(const sFixedVector& at, int32_t degrees) {
    position = at;
    heading = degrees;
    // The assignment lets go of a man of an earlier start.
    ped = creation::CreatePedDefault(kPedModel, kFirstPlayer);
    ped.SetPosition(at, 1);
    ped.SetHeading(degrees);
    ped.GiveWeapon(8, kUnlimitedAmmo, false);
    ped.SetWeaponSkill(1820);
    ped.SetBurstLength(60);
    ped.SetAccuracy(90);
    ped.SetAIFlag(8);
    marker = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    if (marker.IsValid()) {
        Marker copy = marker;
        // Inside this class kBlipColour is the class's own 9, which hides the 5 at the top of the
        // file that the compound guards use; kBlipSize is still the file's.
        ConfigureMarker(copy, kBlipColour, kBlipMode, kBlipSize, 0);
        marker.SetScale(kBlipScale);
    }
    SetState(MVK_SCRIPT_FN(cKenGuard::WaitForCar));
}

void cKenGuard::OnEnterState() {
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKenGuard::KenGuardDead)));
}

void cKenGuard::WaitForCar() {}

void cKenGuard::KenGuardDead() {
    if (marker.IsValid()) marker.Clear();
    if (ped.IsValid()) ped.Reset();
}

}  // namespace kena07
