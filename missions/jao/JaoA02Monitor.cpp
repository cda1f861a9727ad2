/*
 * Keeps one racer's car under watch as a small state machine that renews itself. Attach picks the
 * branch: a rival's car moves between MONITOR and SWERVE, Bao's stays in IDLE. OnEnterState renews
 * the death and finish subscriptions on state entry, and the state then adds its own area, timer
 * and damage callbacks, whose handlers set a state again. The watch ends when the car dies, the
 * race is finished, a damaged rival is suspended or the mission calls Release.
 */
#include "missions/jao/JaoA02Monitor.h"

#include "engine/core/RandomInt.h"
#include "missions/jao/JaoA02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace jaoa02 {

namespace {

constexpr int32_t kRecoverView = 204800;
constexpr int32_t kSwerveVisible = 32768;
constexpr int32_t kSuspendHealth = 26;
constexpr int32_t kFinishReverseFrames = 30;
constexpr int32_t kPassengerKind = 1;
constexpr int32_t kGunWeapon = 8;
constexpr int32_t kGunRounds = 10000;
constexpr int32_t kGunAccuracy = 70;
constexpr int32_t kRelationGroup = 13;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// Loss is taken off but the result stops at 50: 190 less 20 gives 170, while 60 less 15 would be
// 45 and gives 50.
int32_t HealthAfterHit(int32_t health, int32_t loss) {
    const int32_t left = health - loss;
    return left <= kFloorHealth ? kFloorHealth : left;
}

void cRacerMonitor::Attach(cNpcRacer& watched, bool isRival) {
    car = watched.vehicle;
    racer = &watched;
    rival = isRival ? 1 : 0;
    // The monitor does the stuck handling itself.
    watched.recoverWhenStuck = 0;
    armed = 0;
    if (isRival) {
        health = kRivalHealth;
        car.SetHealth(kRivalHealth);
        car.SetProofs(true, false, false, false, false, true, false, false, false);
        SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR));
        return;
    }
    stuckCount = 0;
    SetState(MVK_SCRIPT_FN(cRacerMonitor::IDLE));
}

// The passenger is the monitor's own creation and is deleted; the driver and the car belong to the
// racer, so those handles are just let go.
void cRacerMonitor::Release() {
    if (driverCopy.IsValid()) driverCopy.Reset();
    if (passenger.IsValid()) passenger.Delete(0);
    if (car.IsValid()) car.Reset();
    racer = nullptr;
    ClearCallbacks();
}

void cRacerMonitor::OnEnterState() {
    if (IsCarUp()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::GLOBAL_Dead)));
    if (racer != nullptr && racer->racer.ped.IsValid() && racer->racer.ped.IsAlive()) {
        SubscribeEvent(racer->racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::GLOBAL_Finishes)));
    }
}

// --- a rival -------------------------------------------------------------------------

void cRacerMonitor::MONITOR() {
    if (!IsCarUp()) return;
    // The circle is centred on where the car stands now. Leaving it within 120 frames re-enters
    // the state around the new position; otherwise the car counts as stuck.
    stuckArea.SetCentreRadius(car.GetPosition(), kStuckRadius);
    car.OnLeaveArea(stuckArea, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::MONITOR_ResetStuck)));
    WaitFrames(kStuckFrames, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::MONITOR_IsStuck)));
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::MONITOR_Damaged)));
}

void cRacerMonitor::MONITOR_ResetStuck() { SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR)); }

void cRacerMonitor::MONITOR_IsStuck() {
    if (racer != nullptr) racer->Recover(kRecoverView);
    SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR));
}

void cRacerMonitor::MONITOR_Damaged() {
    const Entity damager = car.GetLastDamager();
    const Vehicle playerVehicle = Player().GetVehicle();
    // Damage counts as the player's when it comes from him on foot or from the vehicle he is in.
    const bool byPlayer = damager.IsValid() && (damager.Equals(Player()) ||
                                                (playerVehicle.IsValid() && damager.Equals(playerVehicle)));
    // Others' damage, and a fall, leave the rival alone.
    if (!byPlayer) return;
    const int32_t type = car.GetLastDamageType();
    if (type == kSwerveDamage) {
        swerveFrames = RandomInt(150, 180);
        // The loss comes off the stored health, not the car's reading, so the hit's own damage is
        // overwritten by the drawn loss.
        health = HealthAfterHit(health, RandomInt(15, 20));
        car.SetHealth(health);
        SetState(MVK_SCRIPT_FN(cRacerMonitor::SWERVE));
        return;
    }
    // The car's real health becomes the base for the next type 8 hit: shot down to 150, a drawn
    // loss of 18 then leaves 132.
    health = car.GetHealth();
    if (armed != 0 || type == 0) return;
    Arm();
}

void cRacerMonitor::Arm() {
    armed = 1;
    // The doors are unlocked while the passenger is put in and locked again right after.
    car.SetDoorsLocked(false);
    if (racer != nullptr) driverCopy.Assign(racer->racer.ped);
    passenger.Assign(creation::CreatePedInVehicle(kPassengerKind, car, 1, 0, 0));
    if (passenger.IsValid()) passenger.SetMoverBit0Inverse(1);
    car.SetDoorsLocked(true);
    for (const Ped* ped : {&driverCopy, &passenger}) {
        if (!ped->IsValid()) continue;
        ped->SetAltAnimations(true);
        ped->GiveWeapon(kGunWeapon, kGunRounds, false);
        ped->SetAccuracy(kGunAccuracy);
        ped->SetDriveBy(true, false);
        ped->AddEnemyModel(kRelationGroup, 0);
    }
}

void cRacerMonitor::SWERVE() {
    if (IsCarUp()) car.Reverse(RandomInt(0, 2) == 0 ? 2u : 1u, static_cast<uint32_t>(swerveFrames));
    // The wait equals the manoeuvre's length, so the timeout is due as the swerve ends.
    WaitFrames(swerveFrames, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::SWERVE_Timeout)));
    if (cJAO_A02* mission = RunningMission()) mission->rivalTakenOut.Fire();
}

void cRacerMonitor::SWERVE_Timeout() {
    // Below 26 health or on fire, the racer is suspended and no new state is set here, so MONITOR
    // is not resumed.
    if (car.GetHealth() < kSuspendHealth || car.IsOnFire()) {
        if (racer != nullptr) racer->SetState(MVK_SCRIPT_FN(cNpcRacer::SUSPEND));
        return;
    }
    // The car is snapped round towards its next checkpoint only while its position is out of view.
    if (IsCarUp() && racer != nullptr && !IsPointVisible(car.GetPosition(), kSwerveVisible, 0)) {
        car.TurnToFacePoint(racer->racer.NextCheckpointPoint());
    }
    SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR));
}

// --- Bao ---------------------------------------------------------------------------

void cRacerMonitor::IDLE() {
    if (!IsCarUp()) return;
    stuckArea.SetCentreRadius(car.GetPosition(), kStuckRadius);
    car.OnLeaveArea(stuckArea, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::IDLE_ResetStuck)));
    WaitFrames(kStuckFrames, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::IDLE_IsStuck)));
}

void cRacerMonitor::IDLE_ResetStuck() {
    // Moving off clears the count, so it holds stuck spells in a row.
    stuckCount = 0;
    SetState(MVK_SCRIPT_FN(cRacerMonitor::IDLE));
}

void cRacerMonitor::IDLE_IsStuck() {
    const bool moved = racer != nullptr && racer->Recover(kRecoverView);
    // A recovery that moved the car resets the count. Three failed ones in a row give 3, which is
    // 360 frames spent near one spot.
    stuckCount = moved ? 0 : stuckCount + 1;
    SetState(MVK_SCRIPT_FN(cRacerMonitor::IDLE));
}

// --- the ends ----------------------------------------------------------------------

void cRacerMonitor::LetGo() {
    if (driverCopy.IsValid()) driverCopy.Reset();
    if (passenger.IsValid()) passenger.Delete(0);
    if (car.IsValid()) car.Reset();
    racer = nullptr;
    ClearCallbacks();
}

void cRacerMonitor::GLOBAL_Dead() { LetGo(); }

void cRacerMonitor::GLOBAL_Finishes() {
    if (IsCarUp()) {
        car.BringToStop(false);
        // Bao's car gets manoeuvre 1; a rival gets 2 or 0 at random.
        const uint32_t manoeuvre = rival == 0 ? 1u : (RandomInt(0, 2) == 0 ? 2u : 0u);
        car.Reverse(manoeuvre, kFinishReverseFrames);
    }
    LetGo();
}

}  // namespace jaoa02
