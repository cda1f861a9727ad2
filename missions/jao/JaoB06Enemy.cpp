/*
 * Runs one enemy helicopter as a chain of states driven by callbacks. Setup builds the crew, and
 * the approach then leads into a loop of tracking, idling and backing off, which a rocket hit
 * interrupts with an evasion. A looping state can be entered through SetState or straight from a
 * callback, so it begins with ClearCallbacks and OnEnterState: the first drops the exits the
 * previous state left armed, the second puts the death and damage watches back. The counters hits,
 * fireCountdown and burst outlive the states and govern the shooting.
 */
#include "missions/jao/JaoB06Enemy.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"

namespace jaob06 {

namespace {

constexpr uint32_t kFlightFlags = 33;
constexpr uint32_t kFaceFlags = 0x10000100;
constexpr int32_t kDriveSpeed = Fx(40.0);
constexpr int32_t kDriveValue = Fx(1.0);
constexpr int32_t kApproachSpeed = 100;
constexpr int32_t kArrivalReach = Fx(10.0);
constexpr int32_t kPointReach = Fx(3.5);
constexpr int32_t kTrackFrames = 60;
constexpr int32_t kIdleFrames = 60;
constexpr sFixedVector kSideStep = At(-5.0, 0.0, 0.0);
constexpr int32_t kSideStepFrom = 80;
constexpr sFixedVector kGunner1Offset = At(1.0, 0.0, 0.0);
constexpr sFixedVector kGunner2Offset = At(-1.0, 0.0, 0.0);
constexpr int32_t kGunnerAttach = 1;
constexpr int32_t kAllShots = 255;

// RandomInt draws whole numbers, so a draw has to be scaled before it is used as a distance: 15
// becomes 15 * kFixedOne, which is 15 units.
int32_t Units(int32_t whole) { return whole * kFixedOne; }

}  // namespace

// The helicopter comes first because the pilot is created inside it and the gunners are attached
// to it. The target and the cleared destroyed flag must be in place before SetState:
// State_GoToWaypoint gives up without a valid target, and OnEnterState arms nothing once destroyed
// is set.
void cEnemyCopter::Setup(const ModelRequest& heliModel, const Vehicle& playerHelicopter) {
    model.Request(heliModel.GetIndex());
    helicopter.Assign(creation::CreateVehicle(model, 0, 1, 0));
    helicopter.SetPosition(kStart, 0, 0);
    helicopter.SetHeading(kStartHeading);
    helicopter.SetUpdateThinning(true);
    helicopter.SetDamagePercent(1);
    helicopter.SetDamagedBy(kDamagedByPlayerOnly);
    helicopter.SetProofs(false, true, false, false, false, true, false, false, false);
    helicopter.SetHealth(255);

    pilot.Assign(creation::CreatePedInVehicle(kPilotPed, helicopter, creation::kFirstFreeSeat, 0, 0));
    pilot.SetCollisionMode(1);
    pilot.SetActive(false);
    pilot.SetUpdateThinning(true);
    MakeGunner(gunner1, kGunner1Offset);
    MakeGunner(gunner2, kGunner2Offset);

    fireCountdown = kFirstCountdown;
    burst = 0;
    hits = 0;
    destroyed = 0;
    target.Assign(playerHelicopter);
    marker = CreateMarkerOnEntity(helicopter, kMarkerKind, 1);
    SetState(MVK_SCRIPT_FN(cEnemyCopter::State_GoToWaypoint));
}

void cEnemyCopter::MakeGunner(Ped& gunner, const sFixedVector& offset) {
    gunner.Assign(creation::CreatePedDefault(kGunnerPed, 0));
    gunner.SetHeading(kStartHeading);
    gunner.SetCollisionMode(1);
    gunner.SetActive(false);
    gunner.GiveWeapon(kGunnerWeapon, kUnlimitedAmmo, false);
    gunner.SelectWeaponSlot(kGunnerSlot);
    gunner.SetUpdateThinning(true);
    gunner.AttachTo(helicopter, offset, kGunnerAttach);
}

void cEnemyCopter::OnEnterState() {
    if (destroyed != 0) return;
    // One that could not be made counts as destroyed, so the last stage
    // does not wait for ever.
    OnDeathOrDone(helicopter, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::Callback_WhenDead)));
    if (IsLive()) helicopter.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::Callback_WhenDamaged)));
}

void cEnemyCopter::FlyTo(const sFixedVector& point) const {
    helicopter.DriveToPositionFacingEntity(point, target, true, false, kFlightFlags, kDriveSpeed, kDriveValue);
}

// The result stays in fixed-point units, so it compares directly with kTooClose and kClearOf. The
// squares are formed in double because they can outgrow 32 bits.
int32_t cEnemyCopter::DistanceToTarget() const {
    const sFixedVector a = helicopter.GetPosition();
    const sFixedVector b = target.GetPosition();
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void cEnemyCopter::State_GoToWaypoint() {
    if (!IsLive() || !target.IsValid()) return;
    helicopter.SetCruiseSpeed(kApproachSpeed);
    FlyTo(kApproach);
    helicopter.OnNearPoint(kApproach, kArrivalReach, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_TrackPlayer)));
}

// Three exits compete here: reaching the chosen point leads to State_Idle, coming too close to
// State_BackOff, and after kTrackFrames TrackUpdate decides by distance. The time limit matters
// because the point is fixed once, while the player may fly on and leave it behind.
void cEnemyCopter::State_TrackPlayer() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    if (!target.IsValid()) return;
    // RandomInt (15, 16) is always 15: straight 15 ahead of the player.
    const sFixedVector ahead =
        target.GetOffsetPosition({Units(RandomInt(-6, 6)), Units(RandomInt(15, 16)), Units(RandomInt(-3, 0))});
    FlyTo(ahead);
    helicopter.OnNearPoint(ahead, kPointReach, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_Idle)));
    helicopter.OnNearEntity(target, kTooClose, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_BackOff)));
    WaitFrames(kTrackFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::TrackUpdate)));
}

void cEnemyCopter::TrackUpdate() {
    if (!IsLive() || !target.IsValid()) return;
    if (DistanceToTarget() >= kTooClose) {
        SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
    } else {
        SetState(MVK_SCRIPT_FN(cEnemyCopter::State_BackOff));
    }
}

void cEnemyCopter::State_Idle() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    if (!target.IsValid()) return;
    // The countdown falls once per entry into this state, not per frame. From 5, the fifth entry
    // opens fire; the next burst then comes after 5 entries with no hits, 4 after one hit and 3
    // after two.
    if (--fireCountdown <= 0) {
        burst = kBurstFrames;
        // This has to follow ClearCallbacks, since the burst goes on through a one-frame wait that
        // the clear would drop.
        FireWeapons();
        if (hits <= 2) fireCountdown = kFirstCountdown - hits;
    }
    // The draw runs from 0 to 100, so 80 of 101 values turn the nose to the player at once; 80 and
    // above side-step first.
    if (RandomInt(0, 101) < kSideStepFrom) {
        FacePlayer();
    } else {
        const sFixedVector aside = helicopter.GetOffsetPosition(kSideStep);
        FlyTo(aside);
        helicopter.OnNearPoint(aside, kPointReach, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::FacePlayer)));
    }
    helicopter.OnNearEntity(target, kTooClose, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_BackOff)));
    WaitFrames(kIdleFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_TrackPlayer)));
}

// Renews the drive order every frame through its own wait, until the next state clears it.
void cEnemyCopter::FacePlayer() {
    if (!IsLive() || !target.IsValid()) return;
    helicopter.DriveToEntity(target, false, false, kFaceFlags, kDriveSpeed, kDriveValue);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::FacePlayer)));
}

// Fires for at most kBurstFrames frames, counting the direct call from State_Idle. A state change
// clears the wait and cuts the burst short; what is left in burst is overwritten when the next one
// starts.
void cEnemyCopter::FireWeapons() {
    if (burst <= 0) return;
    for (const Ped* gunner : {&gunner1, &gunner2}) {
        if (gunner->IsValid() && gunner->IsAlive()) gunner->FireWeapon(kAllShots);
    }
    --burst;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::FireWeapons)));
}

// Runs again every frame, so the retreat point moves with the player. It is entered inside 9 units
// but left only at 12 or more; the gap keeps the helicopter from flickering between tracking and
// backing off at the limit.
void cEnemyCopter::State_BackOff() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    if (!target.IsValid()) return;
    if (DistanceToTarget() >= kClearOf) {
        SetState(MVK_SCRIPT_FN(cEnemyCopter::State_TrackPlayer));
        return;
    }
    FlyTo(target.GetOffsetPosition({0, Fx(20.0), Units(RandomInt(-3, 0))}));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_BackOff)));
}

// There is no time limit or distance check here: the flight ends on arrival, or starts afresh from
// another rocket hit.
void cEnemyCopter::State_Evade() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    if (!target.IsValid()) return;
    const sFixedVector away =
        target.GetOffsetPosition({Units(RandomInt(-30, 30)), Fx(50.0), Units(RandomInt(-3, 0))});
    FlyTo(away);
    helicopter.OnNearPoint(away, kPointReach, MakeCallback(MVK_SCRIPT_FN(cEnemyCopter::State_TrackPlayer)));
}

void cEnemyCopter::Callback_WhenDamaged() {
    if (!IsLive() || hits >= kMaxHits || helicopter.GetLastDamageType() != kRocketDamage) return;
    burst = 0;
    // Rocket hits set the health in fixed steps, 130, 80 and 30, whatever the rocket itself took
    // off. The new countdowns match the formula in State_Idle: 5 - 1 = 4 and 5 - 2 = 3.
    const int32_t before = hits++;
    if (before == 0) {
        helicopter.SetHealth(130);
        fireCountdown = 4;
    } else if (before == 1) {
        helicopter.SetHealth(80);
        fireCountdown = 3;
    } else {
        helicopter.SetHealth(30);
    }
    if (hits < kMaxHits) {
        SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Evade));
        return;
    }
    // After the third hit no new state follows. Clearing ends flight and fire, and OnEnterState
    // keeps the death watch alive so that the destruction is still reported.
    ClearCallbacks();
    OnEnterState();
    if (marker.IsValid()) marker.Clear();
    helicopter.SetDriverIdle();
    thirdHitReport.Fire();
}

void cEnemyCopter::Callback_WhenDead() {
    ClearCallbacks();
    if (destroyed != 0) return;
    // Set before the report goes, this flag also stops OnEnterState from arming the watches again.
    destroyed = 1;
    if (pilot.IsValid()) pilot.SetHealth(0);
    destroyedReport.Fire();
}

// The gunners are detached and deleted, while the pilot and the helicopter are merely let go.
void cEnemyCopter::Cleanup() {
    ClearCallbacks();
    for (Ped* gunner : {&gunner1, &gunner2}) {
        if (!gunner->IsValid()) continue;
        if (gunner->IsAttached()) gunner->Detach();
        gunner->Delete(0);
    }
    target.Reset();
    pilot.Reset();
    helicopter.Reset();
}

}  // namespace jaob06
