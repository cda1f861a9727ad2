/*
 * Walks an armed guard round nine points, polling for the player on the way. Setup enters
 * CheckPatrolNumber, which gives the walk order; GoingToPatrolPoint and Waiting then repeat on
 * 10-frame timers until the next index leads back to it. A sighting ends the walk in
 * IdleBeforeCover, and death leads through WaitGuardDead to GuardDead. The guard's owner has to
 * raise playerInside before a sighting is possible.
 */
#include "missions/odd_jobs/WarehouseGuard.h"

#include "engine/core/FrameCounters.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace warehouseoj {

namespace {

// Rounds to the nearest 1/4096, halves away from zero, as the cast alone would cut the fraction:
// 1120.28 gives 4588667 instead of 4588666, and -446.02 gives -1826898.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector P(double x, double y, double z) { return {U(x), U(y), U(z)}; }

// Headings apply only when Setup or ReturnToPatrol places a guard on a point. Each route needs all
// nine rows: a shorter list would still compile and end in points at the origin.
constexpr std::array<sPatrolPoint, kPatrolPoints> kGroundRoute{{
    {P(-400.71, 1120.28, 0), 180},
    {P(-399.66, 1101.89, 0), 180},
    {P(-408.87, 1101.64, 0), 270},
    {P(-411.46, 1118.95, 0), 0},
    {P(-446.02, 1126.26, 0), 0},
    {P(-456.27, 1141.06, 0), 0},
    {P(-435.80, 1141.13, 0), 45},
    {P(-419.48, 1143.84, 0), 145},
    {P(-415.61, 1131.84, 0), 180},
}};
constexpr std::array<sPatrolPoint, kPatrolPoints> kUpperRoute{{
    {P(-403.91, 1150.88, 8), 180},
    {P(-403.80, 1139.46, 8), 90},
    {P(-385.52, 1137.03, 8), 180},
    {P(-383.51, 1125.09, 8), 90},
    {P(-364.46, 1124.97, 8), 0},
    {P(-356.79, 1130.96, 8), 0},
    {P(-355.99, 1141.82, 8), 0},
    {P(-364.07, 1151.53, 8), 0},
    {P(-383.58, 1151.83, 8), 0},
}};

constexpr int32_t kPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipShown = 2;
constexpr int32_t kUpright = 1;

}  // namespace

std::span<const sPatrolPoint, kPatrolPoints> PatrolRoute(bool upper) { return upper ? kUpperRoute : kGroundRoute; }

// The tiers are 0-1, 2-4 and 5 or more raids, so 3 raids give the second row. Values follow the
// field order of sGuardEquipment.
sGuardEquipment GuardEquipment(uint64_t raidsDone) {
    if (raidsDone <= 1) return {5, 30, 30, 3641, 150};
    if (raidsDone <= 4) return {8, 40, 15, 1820, 140};
    return {13, 40, 30, 5461, 130};
}

const sFixedVector& cGuardPed::PatrolPoint() const {
    // Waiting can leave the index at 9 until CheckPatrolNumber wraps it; point 0 is then the
    // answer, the same point the wrap leads to.
    const int32_t index = patrolIndex >= 0 && patrolIndex < kPatrolPoints ? patrolIndex : 0;
    return PatrolRoute(upperRoute != 0)[static_cast<size_t>(index)].position;
}

// first belongs in 0..8: with 11 the guard would be placed on point 2 but walk to point 0 first.
void cGuardPed::Setup(int32_t first, bool upper, uint64_t raids) {
    patrolIndex = first;
    upperRoute = upper ? 1 : 0;
    raidsDone = raids;
    ped.Reset();
    ped = creation::CreatePedDefault(kPedModel, kPlayer);
    if (ped.IsValid()) {
        // Only the player hurts a guard; he drops no money and runs at
        // every frame's update.
        ped.SetDamagedBy(1);
        ped.SetForceRun(false);
        ped.SetCashDrop(0);
        ped.SetMoverBit0Inverse(1);
        const sPatrolPoint& point = PatrolRoute(upper)[static_cast<size_t>(first % kPatrolPoints)];
        ped.SetPosition(point.position, kUpright);
        ped.SetHeading(point.heading);
        const sGuardEquipment kit = GuardEquipment(raids);
        ped.GiveWeapon(kit.weapon, -1, false);
        ped.SetAccuracy(kit.accuracy);
        ped.SetBurstLength(kit.burstLength);
        ped.SetWeaponSkill(kit.weaponSkill);
        ped.SetDamageMultiplier(kit.damageMultiplier);
    }
    playerInside = 0;
    alerted = 0;
    cleared = 0;
    compoundArea.SetCentreSize(kCompoundCentre, kCompoundHalfSize);
    firstPoint = 0;
    lastPoint = kPatrolPoints - 1;
    SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::CheckPatrolNumber));
}

void cGuardPed::OnEnterState() {
    // A dead guard arms nothing, so WaitGuardDead and GuardDead are not set off again by the death
    // they handle.
    if (!ped.IsValid() || !ped.IsAlive()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cGuardPed::SetStateWaitGuardDead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(warehouseoj::cGuardPed::GuardDamaged)));
}

bool cGuardPed::SeesPlayer() {
    if (!ped.IsValid() || alerted != 0 || playerInside == 0) return false;
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    if (!player.IsValid()) return false;
    // The circle's centre lies 12 units ahead and its radius is 14, so along the guard's facing it
    // reaches from 2 units behind to 26 ahead.
    lookPoint = ped.GetOffsetPosition({0, kLookAhead, 0});
    visionArea.SetCentreRadius(lookPoint, kVisionRadius);
    return visionArea.IsPointInside(player.GetPosition(), kFixedOne);
}

void cGuardPed::CheckPatrolNumber() {
    if (!ped.IsValid()) return;
    if (patrolIndex > lastPoint) patrolIndex = firstPoint;
    ped.GoToOnFoot(PatrolPoint(), 0);
    SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::GoingToPatrolPoint));
}

void cGuardPed::GoingToPatrolPoint() {
    if (!ped.IsValid()) return;
    if (SeesPlayer()) {
        alerted = 1;
        SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::IdleBeforeCover));
        return;
    }
    if (!IsWithinDistance(ped.GetPosition(), PatrolPoint(), kArrived)) {
        // Only the check repeats; the walk order given in CheckPatrolNumber is not issued again.
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cGuardPed::SetStateGoingToPatrolPoint)));
        return;
    }
    ped.SetIdle(0, false);
    waitUntil = static_cast<int32_t>(FrameCounter()) + kWaitFrames;
    SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::Waiting));
}

void cGuardPed::Waiting() {
    if (!ped.IsValid()) return;
    if (SeesPlayer()) {
        alerted = 1;
        SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::IdleBeforeCover));
        return;
    }
    now = static_cast<int32_t>(FrameCounter());
    // Entered at frame 500, the wait lasts until 530: checks at 500, 510 and 520 wait again, and
    // one at 530 moves on.
    if (now < waitUntil) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cGuardPed::SetStateWaiting)));
        return;
    }
    ++patrolIndex;
    SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::CheckPatrolNumber));
}

// The entry cleared the callbacks and armed the death and damage watch: the
// cover manager has the guard from here.
void cGuardPed::IdleBeforeCover() {}

// The blip goes at once, but alerted is raised only 15 frames later in GuardDead, unless damage
// raised it before.
void cGuardPed::WaitGuardDead() {
    ClearCallbacks();
    blip.Clear();
    WaitFrames(kDeadFrames, MakeCallback(MVK_SCRIPT_FN(warehouseoj::cGuardPed::SetStateGuardDead)));
}

void cGuardPed::GuardDead() {
    ClearCallbacks();
    alerted = 1;
    blip.Clear();
    if (!ped.IsValid()) return;
    // A body in view stays; one out of sight goes at once.
    if (ped.IsOnScreen()) {
        ped.Reset();
    } else {
        ped.Delete(0);
    }
}

// The state is left alone: a hurt guard walks on until it is taken over, and SeesPlayer answers
// false from now on.
void cGuardPed::GuardDamaged() { alerted = 1; }

void cGuardPed::ShowBlip() {
    if (!ped.IsValid()) return;
    if (!blip.IsValid()) blip = CreateMarkerOnEntity(ped, kBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, kBlipShown, kFixedOne, 0);
}

// alerted is not touched here, and while it is 1 the guard patrols without seeing, so the caller
// must clear it to restore sight.
void cGuardPed::ReturnToPatrol() {
    if (!ped.IsValid()) return;
    // Drops a check still pending from the old state, which could otherwise pull the guard back
    // into it.
    ClearCallbacks();
    const sPatrolPoint& point = PatrolRoute(upperRoute != 0)[static_cast<size_t>(patrolIndex % kPatrolPoints)];
    ped.SetPosition(point.position, kUpright);
    ped.SetHeading(point.heading);
    SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::CheckPatrolNumber));
}

// Re-entering a state through SetState runs OnEnterState, so the death and damage events are armed
// again after every wait.
void cGuardPed::SetStateGoingToPatrolPoint() { SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::GoingToPatrolPoint)); }
void cGuardPed::SetStateWaiting() { SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::Waiting)); }
void cGuardPed::SetStateWaitGuardDead() { SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::WaitGuardDead)); }
void cGuardPed::SetStateGuardDead() { SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::GuardDead)); }

}  // namespace warehouseoj
