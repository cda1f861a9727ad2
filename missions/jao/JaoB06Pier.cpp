/*
 * Drives the two stages at the pier: goons who come back until their lives run out, then boats
 * whose runners try to reach them and get away. Goons and boats act on their own callbacks and
 * tell the pier through report handles, and the pier counts these down in remaining, which both
 * stages share. Stage one also creates the boats, once the player's carrier nears the centre, and
 * they sit inactive until stage two wakes those still alive. An escaped boat counts as dealt with
 * too, except for the third, which reports failure instead.
 */
#include "missions/jao/JaoB06Pier.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob06 {

namespace {

constexpr uint32_t kEscapeDriveFlags = 33;
constexpr int32_t kEscapeDriveSpeed = Fx(40.0);
constexpr int32_t kEscapeDriveValue = Fx(1.0);
constexpr int32_t kTurnFrames = 15;
constexpr int32_t kLastGoon = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Where the player is, for the pier's triggers: an attached entity's
// triggers are never tested (its carrier moves it), so the player riding
// the helicopter is watched through the helicopter.
const Entity& PlayerCarrier(const Vehicle& helicopter) {
    // The choice is made when a trigger is armed, and the trigger then stays with that entity.
    if (Player().IsAttached() && helicopter.IsValid()) return helicopter;
    return Player();
}

void Mark(Marker& marker, const Entity& entity, bool full) {
    marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    // A marker that could not be made is left unconfigured; ClearMarker tests validity too, so
    // callers need no check of their own.
    if (!marker.IsValid()) return;
    ConfigureMarker(marker, kMarkerColour, full ? kMarkerShown : kMarkerDimmed, full ? kFixedOne : kFixedOne / 2, 0);
}

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// Shot from the helicopter, by the player alone.
void ArmAsTarget(const Ped& ped, bool landProof) {
    // Goons and runners share this set-up and differ in the fourth proof alone, which is set for
    // runners and not for goons.
    ped.SetCollisionMode(0);
    ped.SetDamageMultiplier(kGoonDamagePercent);
    ped.SetDamagedBy(kDamagedByPlayerOnly);
    ped.SetProofs(true, false, false, landProof, false, true, false, false, false);
    ped.SetCashDrop(0);
    ped.SetPropEffect(false, 11);
    ped.SetDropsWeapon(false);
}

}  // namespace

// --- the pier goons ------------------------------------------------------------------

void cPierGoon::Spawn(bool initial) {
    const sRoute& route = kRoutes[static_cast<size_t>(std::clamp(index, 0, 3))];
    goon.Assign(creation::CreatePedDefault(kGoonPed, 0));
    goon.SetSpriteSet(kGoonSprites, kGoonSprites);
    goon.SetUpdateThinning(true);
    if (initial) {
        // State_Run raises step before using it, so -1 leads to waypoint 0. A negative step also
        // tells Activate that this goon has not yet run.
        step = -1;
        goon.SetPosition(route.start, 1);
        goon.SetHeading(kStartHeading);
    } else {
        // The respawn point is a waypoint of his own: he goes on from the
        // next one.
        step = index == kLastGoon ? 0 : 1;
        goon.SetPosition(route.respawn, 1);
        goon.SetHeading(0);
    }
    ArmAsTarget(goon, false);
    goon.GiveWeapon(kGoonWeapon, kUnlimitedAmmo, false);
    goon.SetWeaponSkill(kGoonAimBonus);
    goon.SetBurstLength(kGoonFireInterval);
    goon.SetAccuracy(kGoonAccuracy);
    Mark(marker, goon, flag != 0);
    // Must be cleared before OnEnterState below, which arms no watch while a comeback is pending.
    respawning = 0;
    // Watched from the start: one shot before the run (or one that could
    // not be made) counts as any other death.
    ClearCallbacks();
    OnEnterState();
}

void cPierGoon::Activate() {
    // A goon shot before the trigger is either waiting to come back or already running from his
    // respawn point, so he is passed over here.
    if (lives <= 0 || respawning != 0 || step >= 0) return;
    SetState(MVK_SCRIPT_FN(cPierGoon::State_Run));
}

void cPierGoon::OnEnterState() {
    if (lives <= 0 || respawning != 0) return;
    // Falling into the water costs a life just as being shot does, so both lead to the same
    // callback.
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cPierGoon::Callback_WhenDead));
    OnDeathOrDone(goon, dead);
    if (IsLive()) goon.OnInWater(dead);
}

// Calls itself again at each waypoint, one step further on. A hit on the way breaks off the run
// for State_Attack, which does not resume it. Past the last waypoint he turns to the helicopter,
// and a short wait gives him time to finish the turn before he attacks.
void cPierGoon::State_Run() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    ++step;
    if (step < kWaypoints) {
        const sFixedVector& at = kRoutes[static_cast<size_t>(std::clamp(index, 0, 3))].waypoints[static_cast<size_t>(step)];
        goon.GoToOnFoot(at, kRunFlags);
        goon.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cPierGoon::State_Attack)));
        goon.OnNearPoint(at, kReach, MakeCallback(MVK_SCRIPT_FN(cPierGoon::State_Run)));
        return;
    }
    if (!helicopter.IsValid()) return;
    goon.TurnToFaceEntity(helicopter);
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cPierGoon::State_Attack)));
}

void cPierGoon::State_Attack() {
    if (!IsLive()) return;
    ClearCallbacks();
    OnEnterState();
    if (helicopter.IsValid()) goon.KillTarget(helicopter, kAttackFlags);
}

void cPierGoon::Callback_WhenDead() {
    // Clearing first keeps one death from costing two lives: a goon in the water is still alive
    // and is killed below, which the death watch would otherwise count again.
    ClearCallbacks();
    --lives;
    ClearMarker(marker);
    if (goon.IsValid()) {
        if (goon.GetHealth() > 0) goon.SetHealth(0);
        goon.Reset();
    }
    // The report goes once per goon, with his last life, which is why the pier counts goons and
    // not deaths.
    if (lives <= 0) {
        helicopter.Reset();
        report.Fire();
        return;
    }
    respawning = 1;
    // The upper bound is not drawn, so a flagged goon is back after 45 to 59 frames, any other
    // after 75 to 89.
    const int32_t frames = flag != 0 ? RandomInt(45, 60) : RandomInt(75, 90);
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cPierGoon::Callback_Respawn)));
}

void cPierGoon::Callback_Respawn() {
    Spawn(false);
    SetState(MVK_SCRIPT_FN(cPierGoon::State_Run));
}

// --- the boats -------------------------------------------------------------------------

void cAIBoat::Create(int32_t boatIndex, const ModelRequest& model) {
    index = std::clamp(boatIndex, 0, 2);
    const sBerth& berth = kBerths[static_cast<size_t>(index)];
    // The boat waits inactive in State_Monitor, and WhenHit undoes damage until stage two sets
    // active.
    step = 0;
    active = 0;
    startDelay = berth.delay;
    boat.Assign(creation::CreateVehicle(model, 0, 1, 0));
    boat.SetPosition(berth.berth, 0, 0);
    boat.SetHeading(kBerthHeading);
    boat.SetCollisionMode(0);
    boat.SetDamagedBy(kDamagedByPlayerOnly);
    boat.SetDamagePercent(1);
    SetState(MVK_SCRIPT_FN(cAIBoat::State_Monitor));
}

// Arms whichever of the two is alive now. A runner created later is not covered until this is
// called again, as State_Getaway does right after SpawnRunner.
void cAIBoat::OnEnterState() {
    if (BoatLive()) {
        boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAIBoat::WhenHit)));
        boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIBoat::WhenDeadCall)));
    }
    if (RunnerLive()) {
        runner.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAIBoat::CheckPed)));
        runner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIBoat::CleanupPed)));
    }
}

void cAIBoat::Restart() {
    ClearCallbacks();
    OnEnterState();
}

// Empty because the watches armed by OnEnterState do all the work while the boat lies at its
// berth.
void cAIBoat::State_Monitor() {}

void cAIBoat::WhenHit() {
    if (!BoatLive()) return;
    if (active == 0) {
        boat.SetHealth(kFullHealth);
        return;
    }
    // Once active, a single hit is enough. WhenDeadCall is called directly and clears the death
    // watch, so the kill is not reported a second time.
    boat.SetHealth(0);
    WhenDeadCall();
}

void cAIBoat::WhenDeadCall() {
    ClearCallbacks();
    ClearMarker(boatMarker);
    ClearMarker(runnerMarker);
    boat.Reset();
    // The runner's watches are gone by now, so his death brings no replacement. He is deleted at
    // once if out of sight; otherwise he flees and is deleted when he leaves the screen.
    if (RunnerLive()) {
        if (runner.IsOnScreen()) {
            runner.FleeFrom(Player(), 0);
            runner.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAIBoat::WhenOffscreen)));
        } else {
            runner.Delete(0);
        }
    }
    killedReport.Fire();
}

void cAIBoat::WhenOffscreen() {
    ClearCallbacks();
    if (RunnerLive()) runner.Delete(0);
}

void cAIBoat::State_Active() {
    if (!BoatLive()) return;
    Mark(boatMarker, boat, true);
    // The delay of each berth staggers the getaways; a delay of zero or less still waits one
    // frame.
    WaitFrames(std::max(startDelay, 1), MakeCallback(MVK_SCRIPT_FN(cAIBoat::State_Getaway)));
}

void cAIBoat::State_Getaway() {
    ClearCallbacks();
    ClearMarker(runnerMarker);
    // Runners keep coming only while there is a boat to run to.
    if (!BoatLive()) return;
    SpawnRunner();
    OnEnterState();
    WaitFrames(RandomInt(15, 30), MakeCallback(MVK_SCRIPT_FN(cAIBoat::GoToWaypoint)));
}

void cAIBoat::SpawnRunner() {
    runner.Assign(creation::CreatePedDefault(kGoonPed, 0));
    runner.SetPosition(kRunnerStart, 1);
    runner.SetHeading(kRunnerHeading);
    runner.SetSpriteSet(kGoonSprites, kGoonSprites);
    runner.SetUpdateThinning(true);
    ArmAsTarget(runner, true);
    step = 0;
    Mark(runnerMarker, runner, false);
}

// Reached from a wait and also directly from AtWaypoint, so it restarts the watches itself before
// giving the next order.
void cAIBoat::GoToWaypoint() {
    Restart();
    if (!RunnerLive()) return;
    const sFixedVector& at = kRunnerWaypoints[static_cast<size_t>(std::clamp(step, 0, 3))];
    runner.GoToOnFoot(at, kRunFlags);
    runner.OnNearPoint(at, kRunnerReach, MakeCallback(MVK_SCRIPT_FN(cAIBoat::AtWaypoint)));
}

void cAIBoat::AtWaypoint() {
    Restart();
    // A dead runner does not advance, so step stays below the waypoint count and the boarding code
    // below is reached with a live runner only.
    if (RunnerLive()) ++step;
    if (step < static_cast<int32_t>(kRunnerWaypoints.size())) {
        GoToWaypoint();
        return;
    }
    if (!BoatLive()) return;
    runner.EnterVehicle(boat, -1, true, false, 1, 1);
    runner.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAIBoat::State_Escape)));
}

void cAIBoat::State_Escape() {
    Restart();
    WaitFrames(kSpeedOffFrames, MakeCallback(MVK_SCRIPT_FN(cAIBoat::SpeedOff)));
}

// There is no Restart here, so the watches armed in State_Escape stay on and the boat can still be
// hit as it flees. Leaving the screen counts as the escape, not arrival at the escape point.
void cAIBoat::SpeedOff() {
    if (!BoatLive()) return;
    boat.SetDriveSpeed(MphToSpeed(kEscapeMph));
    boat.DriveToPosition(kBerths[static_cast<size_t>(index)].escape, false, true, kEscapeDriveFlags,
                         kEscapeDriveSpeed, kEscapeDriveValue);
    boat.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAIBoat::HasEscaped)));
}

void cAIBoat::HasEscaped() {
    // Gone before the pier hears of it: a failure's clean-up then finds
    // nothing left of this boat to let go into the world.
    Remove(true);
    escapedReport.Fire();
}

// Any hit that leaves the runner alive kills him here, and the death watch then leads to
// CleanupPed. If the hit itself was fatal, the clean-up is called directly.
void cAIBoat::CheckPed() {
    if (!RunnerLive()) {
        CleanupPed();
        return;
    }
    runner.SetOnFire(true);
    runner.SetHealth(0);
}

void cAIBoat::CleanupPed() {
    ClearCallbacks();
    if (runner.IsValid()) {
        if (runner.IsAlive()) runner.SetHealth(0);
        ClearMarker(runnerMarker);
        runner.Reset();
    }
    // State_Getaway sends the next runner, or ends the chain if the boat is gone.
    SetState(MVK_SCRIPT_FN(cAIBoat::State_Getaway));
}

// With true, runner and boat are deleted from the world; with false, just the handles are
// released. Neither way sends a report.
void cAIBoat::Remove(bool remove) {
    ClearCallbacks();
    ClearMarker(boatMarker);
    ClearMarker(runnerMarker);
    if (remove) {
        if (runner.IsValid()) runner.Delete(0);
        if (boat.IsValid()) boat.Delete(0);
        return;
    }
    runner.Reset();
    boat.Reset();
}

// --- the pier ----------------------------------------------------------------------------

void cAIPier::ArmGoonReports() {
    for (cPierGoon& goon : goons) goon.report = MakeCallback(MVK_SCRIPT_FN(cAIPier::TargetKilled));
}

void cAIPier::State_StageOne() {
    remaining = kGoons;
    for (size_t i = 0; i < goons.size(); ++i) {
        cPierGoon& goon = goons[i];
        goon.index = static_cast<int32_t>(i);
        goon.lives = cPierGoon::kLives;
        goon.helicopter.Assign(helicopter);
        goon.flag = 1;
        // Set before Spawn, which already arms the death watch: a goon lost before the run must be
        // able to report.
        goon.report = MakeCallback(MVK_SCRIPT_FN(cAIPier::TargetKilled));
        goon.Spawn(true);
    }
    PlayerCarrier(helicopter).OnNearPoint(kGoonTrigger, kGoonTriggerReach,
                                          MakeCallback(MVK_SCRIPT_FN(cAIPier::ActivateGoons)));
}

// First of two triggers in a row: this one starts the goons running and arms the one at the
// centre, which brings in the boats.
void cAIPier::ActivateGoons() {
    ClearCallbacks();
    for (cPierGoon& goon : goons) goon.Activate();
    ArmGoonReports();
    PlayerCarrier(helicopter).OnNearPoint(kCentre, kCentreReach, MakeCallback(MVK_SCRIPT_FN(cAIPier::ActivateArea)));
}

void cAIPier::ActivateArea() {
    ClearCallbacks();
    SetupBoats();
    ArmGoonReports();
}

void cAIPier::SetupBoats() {
    pierArea.SetCentreRadius3D(kCentre, kAreaRadius);
    // The area is cleared before the boats are created, so that the clearing cannot sweep them
    // away.
    pierArea.Clear(true, true, true, true, false);
    pierArea.SetCarGensOff(true);
    for (size_t i = 0; i < boats.size(); ++i) boats[i].Create(static_cast<int32_t>(i), boatModel);
}

// Serves goons, sunk boats and the first two escapes alike. The callbacks are cleared before the
// stage is reported as done.
void cAIPier::TargetKilled() {
    --remaining;
    if (remaining > 0) return;
    ClearCallbacks();
    doneReport.Fire();
}

void cAIPier::State_StageTwo() {
    for (cAIBoat& boat : boats) {
        if (!boat.BoatLive()) continue;
        boat.active = 1;
        boat.SetState(MVK_SCRIPT_FN(cAIBoat::State_Active));
        boat.escapedReport = MakeCallback(MVK_SCRIPT_FN(cAIPier::TargetEscaped));
        boat.killedReport = MakeCallback(MVK_SCRIPT_FN(cAIPier::TargetKilled));
        // Counts up from the 0 that the end of stage one leaves. If no boat is alive, nothing is
        // added and the stage is done at once.
        ++remaining;
    }
    if (remaining <= 0) doneReport.Fire();
}

void cAIPier::TargetEscaped() {
    const int32_t before = escapeCount++;
    // The count before this escape picks the outcome: 0 and 1 print a text and count the boat as
    // dealt with, 2 fails. Two escapes and one kill among three boats therefore still complete the
    // stage. The failure returns early so that the stage is not reported as done as well.
    if (before >= 2) {
        ClearCallbacks();
        escapedReport.Fire();
        return;
    }
    PrintObjective(before == 0 ? kFirstEscapeText : kSecondEscapeText, kObjectiveFrames, true, true);
    TargetKilled();
}

void cAIPier::Cleanup() {
    ClearCallbacks();
    helicopter.Reset();
    // The area is valid only once SetupBoats has run; the car generators it switched off are
    // turned on again before the area is released.
    if (pierArea.IsValid()) {
        pierArea.SetCarGensOff(false);
        pierArea.Location::Clear();
    }
    for (cAIBoat& boat : boats) boat.Remove(false);
    for (cPierGoon& goon : goons) {
        // A comeback still due would bring a goon back after the pier is
        // gone.
        goon.ClearCallbacks();
        goon.helicopter.Reset();
        ClearMarker(goon.marker);
        goon.goon.Reset();
    }
}

}  // namespace jaob06
