/*
 * Drives the attackers, the helicopter and the boundary around Bao's boat as separate state
 * machines. A state gives its orders, arms watches or a frame timer, and the callback that comes
 * back sets the next state, so control passes through SetState and not through loops. Goons circle
 * between an attack run and a retreat until their boat dies; the helicopter circles between hover
 * points; the monitor moves outward and inward with the player's position. Results go back to the
 * owner through callbacks for a goon's death, for boat damage and for failure. Records, the
 * monitor's boat and the callbacks are read here but not filled, so the owner must set them before
 * starting.
 */
#include "missions/jao/JaoB01Parts.h"

#include <array>
#include <initializer_list>

#include "engine/core/RandomInt.h"
#include "missions/jao/JaoB01.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob01 {

namespace {

constexpr int32_t kGoonPed = 8;
constexpr int32_t kGunmanWeapon = 8;
constexpr int32_t kGunmanAccuracy = 50;
constexpr int32_t kGunmanFireDelay = 10;
constexpr int32_t kGunmanAimSpread = 30;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kPropKind = 11;
constexpr int32_t kShootFlag = 13;
constexpr int32_t kStayFlag = 6;
constexpr uint32_t kKillFlags = 0x10c00000;
// Gunman 1 stands at the stern, gunman 2 at the bow, both a half unit up.
constexpr sFixedVector kGunman1Offset{0, -5120, 2048};
// Offsets are in the boat's own space, in 4096ths of a unit: 5120 is 1.25 units along its length.
constexpr sFixedVector kGunman2Offset{0, 5120, 2048};
constexpr uint32_t kAttackStyle = 0x20000021;
constexpr uint32_t kHomeStyle = 0x20000200;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveStop = 4096;

constexpr int32_t kPilotPed = 1;
constexpr int32_t kHoverZ = 24576;
constexpr std::array<sFixedVector, cHeliRescue::kHoverCount> kHoverPoints{{
    {-7700480, -6799360, kHoverZ},
    {-7495680, -6840320, kHoverZ},
    {-7536640, -6963200, kHoverZ},
    {-7700480, -6922240, kHoverZ},
}};
// The attack point lifted to hover height, so the helicopter turns towards it on the level instead
// of aiming down at the water.
constexpr sFixedVector kLookAt{kAttackPoint.x, kAttackPoint.y, kHoverZ};
constexpr int32_t kHoverMph = 15;
constexpr int32_t kNearHover = 20480;
constexpr uint32_t kTurnStyle = 0x10000100;

constexpr int32_t kTolerance = 4096;
constexpr sFixedVector kAreaCentre{kAttackPoint.x, kAttackPoint.y, 0};
// 655360 / 4096 puts the outer limit 160 units from the attack point, while kReturnHalf is 90
// units. A player who has crossed the outer limit must come back well inside it before the drain
// ends, so weaving along the edge does not switch the warning on and off.
constexpr sFixedVector kInnerHalf{655360, 655360, 0};
constexpr sFixedVector kReturnHalf{368640, 368640, 0};
// This box ends at x = -7864320 + 983040 = -6881280, and the grace box begins at x = -6717440 -
// 245760 = -6963200. The 20 units they share let a player cross from one to the other without a
// gap that would count as failure; keep an overlap if either is moved.
constexpr sFixedVector kFailCheckCentre{-7864320, -6881280, 0};
constexpr sFixedVector kFailCheckHalf{983040, 1228800, 0};
constexpr sFixedVector kGraceCentre{-6717440, -7454720, 0};
constexpr sFixedVector kGraceHalf{245760, 655360, 0};
constexpr int32_t kShortFrames = 210;
constexpr int32_t kLongFrames = 240;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The ninth flag stays false whichever way the others are switched.
void AllProofs(const Entity& entity, bool on) {
    if (entity.IsValid()) entity.SetProofs(on, on, on, on, on, on, on, on, false);
}

// An area that already exists is kept as it is, so states that run again every few frames can call
// this without making a new area each time.
void BuildBox(Area& area, const sFixedVector& centre, const sFixedVector& half) {
    if (!area.IsValid()) area.SetCentreSize(centre, half);
}

}  // namespace

// --- the goons -------------------------------------------------------------------

void cGoon::Create(const Vehicle& attacked) {
    // Kept for the later states, which steer and aim by it. Create sets no state itself: the goon
    // stays idle, with no death watch, until a state is entered.
    target = attacked;
    boat.Assign(creation::CreateVehicle(record.model, 0, 1, 0));
    // Without a boat no crew or marker is made, since the driver needs its seat and the gunmen are
    // attached to it.
    if (!boat.IsValid()) return;
    boat.SetPosition(record.position, 0, 0);
    if (target.IsValid()) boat.TurnToFaceEntity(target);
    boat.SetHealth(record.health);
    boat.SetDamagedBy(kDamagedByPlayerOnly);
    boat.SetDamagePercent(record.damagePercent);

    driver.Assign(creation::CreatePedInVehicle(kGoonPed, boat, 0, 0, 0));
    if (driver.IsValid()) {
        AllProofs(driver, true);
        driver.SetCollisionMode(1);
        driver.SetDropsWeapon(false);
        driver.SetPropEffect(false, kPropKind);
        driver.SetCashDrop(0);
        driver.SetUpdateFlag(false);
        driverMarker = CreateMarkerOnEntity(driver, 4, 1);
    }
    boat.SetSelfRighting(true);
    boat.SetRiderFallsOff(false);

    MakeGunman(gunman1, kGunman1Offset);
    MakeGunman(gunman2, kGunman2Offset);
}

// Gunmen are attached at an offset instead of seated, which is why CallGoonDead has to detach them
// before letting them go.
void cGoon::MakeGunman(Ped& gunman, const sFixedVector& offset) {
    gunman.Assign(creation::CreatePedDefault(kGoonPed, 0));
    if (!gunman.IsValid()) return;
    gunman.AttachTo(boat, offset, 1);
    AllProofs(gunman, true);
    gunman.SetCollisionMode(0);
    gunman.GiveWeapon(kGunmanWeapon, -1, false);
    gunman.SetDropsWeapon(false);
    gunman.SetWeaponSkill(kGunmanAimSpread);
    gunman.SetPropEffect(false, kPropKind);
    gunman.SetCashDrop(0);
    gunman.SetBurstLength(kGunmanFireDelay);
    gunman.SetAccuracy(kGunmanAccuracy);
    gunman.SetAIFlag(kShootFlag);
    gunman.SetAIFlag(kStayFlag);
}

// Arms the death watch on entry to a state, so the states need not do it themselves. A dead boat
// is passed over, so going into CallGoonDead after a sinking does not set the watch off again.
void cGoon::OnEnterState() {
    if (boat.IsValid() && boat.IsAlive()) boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGoon::GoonDead)));
}

// The point beside the target: r1 units to one side, r2 units along its
// length on the side the goon comes from (ahead of it when the goon is in
// front, astern when behind).
void cGoon::StartAttackRun() {
    if (!boat.IsValid()) return;
    const int32_t r1 = RandomInt(12, 14);
    const int32_t r2 = RandomInt(12, 14);
    // One roll decides both speed and side, so the two are linked: 0 to 30 is fast on the negative
    // side, 31 to 50 slow on the negative side, and 51 upwards slow on the positive side.
    const int32_t r3 = RandomInt(0, 101);
    boat.SetDriveSpeed(MphToSpeed(r3 < 31 ? kRunFastMph : kRunSlowMph));
    // With r1 = 12, r2 = 13, r3 = 40 and the goon behind its target, the offset is -12 units
    // sideways and -13 along. The point is worked out once per run and does not follow a target
    // that moves on. With no target the goon uses its own position, so the cycle still goes on.
    if (target.IsValid()) {
        const int32_t side = (r3 < 51 ? -r1 : r1) * kFixedOne;
        const int32_t along = (FrontOrBehind(boat, target) == 3 ? -r2 : r2) * kFixedOne;
        attackPoint = target.GetOffsetPosition({side, along, 0});
    } else {
        attackPoint = boat.GetPosition();
    }
    // The same stored point serves the drive order, the arrival watch and, later, the distance
    // check in FleeAttackPoint.
    boat.DriveToPosition(attackPoint, false, false, kAttackStyle, kDriveSpeed, kDriveStop);
    boat.OnNearPoint(attackPoint, kNearAttackPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::AtAttackPoint)));
    boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFleeToDie)));
}

void cGoon::AtAttackPoint() { SetState(MVK_SCRIPT_FN(cGoon::WaitAtAttackPoint)); }

void cGoon::WaitAtAttackPoint() {
    if (boat.IsValid()) {
        boat.BringToStop(false);
        boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFleeToDie)));
    }
    for (Ped* gunman : {&gunman1, &gunman2}) {
        if (!gunman->IsValid()) continue;
        gunman->ClearEnemies();
        gunman->KillTarget(target, kKillFlags);
    }
    // The random wait keeps goons that arrive together from tending to leave together.
    WaitFrames(RandomInt(60, 121), MakeCallback(MVK_SCRIPT_FN(cGoon::WaitOver)));
}

void cGoon::WaitOver() { SetState(MVK_SCRIPT_FN(cGoon::FleeAttackPoint)); }

// Home is the start position in the record. The boat is not checked here, so callers must do so
// first.
void cGoon::DriveHome() {
    boat.SetDriveSpeed(MphToSpeed(kRunFastMph));
    boat.DriveToPosition(record.position, false, false, kHomeStyle, kDriveSpeed, kDriveStop);
}

void cGoon::FleeAttackPoint() {
    if (boat.IsValid()) {
        DriveHome();
        // Distance is measured from the attack point, not from home, so the retreat can end long
        // before the goon gets back. The drive order is left standing while FleeTimer runs.
        boat.OnFarFromPoint(attackPoint, kFarFromAttackPoint, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFleeTimer)));
        boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFleeToDie)));
    }
    for (Ped* gunman : {&gunman1, &gunman2}) {
        if (!gunman->IsValid()) continue;
        // Ends the attack order given in WaitAtAttackPoint, then sets again the two flags
        // MakeGunman gave. FleeToDie clears the enemies instead and leaves the flags alone, as no
        // further attack follows it.
        gunman->AbortTasks();
        gunman->SetAIFlag(kShootFlag);
        gunman->SetAIFlag(kStayFlag);
    }
}

void cGoon::SetupFleeTimer() { SetState(MVK_SCRIPT_FN(cGoon::FleeTimer)); }

void cGoon::FleeTimer() { WaitFrames(RandomInt(60, 90), MakeCallback(MVK_SCRIPT_FN(cGoon::FleeTimerOver))); }

// Closes the circle: the next run rolls a new speed and a new point beside wherever the target is
// by then.
void cGoon::FleeTimerOver() { SetState(MVK_SCRIPT_FN(cGoon::StartAttackRun)); }

void cGoon::SetupFleeToDie() { SetState(MVK_SCRIPT_FN(cGoon::FleeToDie)); }

// Burning, the goon runs for home and waits there for its boat's death,
// which the hook keeps watching.
void cGoon::FleeToDie() {
    if (boat.IsValid()) DriveHome();
    for (Ped* gunman : {&gunman1, &gunman2}) {
        if (!gunman->IsValid()) continue;
        gunman->AbortTasks();
        gunman->ClearEnemies();
    }
}

void cGoon::GoonDead() { SetState(MVK_SCRIPT_FN(cGoon::CallGoonDead)); }

// The hook's watch on a boat that is still afloat goes first, so a boat
// released here can never report a second time.
void cGoon::CallGoonDead() {
    ClearCallbacks();
    driverMarker.Clear();
    target.Reset();
    for (Ped* gunman : {&gunman1, &gunman2}) {
        if (!gunman->IsValid()) continue;
        // Gunmen are left in the world, not deleted like the driver. With 1 health and all but two
        // of their proofs lifted, almost any harm finishes them. This has to come before Reset,
        // which gives up the handle.
        gunman->SetHealth(1);
        gunman->SetProofs(false, false, false, true, false, true, false, false, false);
        gunman->Detach();
        gunman->Reset();
    }
    if (driver.IsValid()) driver.Delete(0);
    driver.Reset();
    boat.Reset();
    // Fired last, when crew, boat and marker have been let go, so the receiver finds the goon
    // finished with. The callback is then cleared, so a goon used again needs it set anew.
    deathCallback.Fire();
    deathCallback.Clear();
}

// --- the rescue helicopter -----------------------------------------------------------

void cHeliRescue::Create() {
    helicopter.Assign(creation::CreateVehicle(record.model, 0, 1, 0));
    if (!helicopter.IsValid()) return;
    helicopter.SetPosition(record.position, 0, 0);
    helicopter.SetHeading(record.heading);
    AllProofs(helicopter, true);
    pilot.Assign(creation::CreatePedInVehicle(kPilotPed, helicopter, 0, 0, 0));
}

// The previous point starts at 0, so the first is never P0.
void cHeliRescue::PickHoverPoint() {
    // Rolls again until the point differs from the last one: after point 2 only 0, 1 or 3 can
    // follow. The loop needs at least two hover points to end, and the roll must stay below
    // kHoverCount because it indexes kHoverPoints.
    do {
        currentHover = RandomInt(0, kHoverCount);
    } while (currentHover == previousHover);
    previousHover = currentHover;
}

void cHeliRescue::Start() {
    PickHoverPoint();
    SetState(MVK_SCRIPT_FN(cHeliRescue::HeliMove));
}

void cHeliRescue::HeliMove() {
    // With no helicopter nothing is armed, so the cycle simply ends here.
    if (!helicopter.IsValid()) return;
    const sFixedVector& hover = kHoverPoints[static_cast<size_t>(currentHover)];
    helicopter.DriveToPosition(hover, false, false, 0, kDriveSpeed, kDriveStop);
    helicopter.SetDriveSpeed(MphToSpeed(kHoverMph));
    helicopter.OnNearPoint(hover, kNearHover, MakeCallback(MVK_SCRIPT_FN(cHeliRescue::SetupTurnTo)));
}

void cHeliRescue::SetupTurnTo() { SetState(MVK_SCRIPT_FN(cHeliRescue::TurnTo)); }

// At the hover point the helicopter stops and turns to face the boat.
void cHeliRescue::TurnTo() {
    // The flight to the hover point is dropped before the new order is given. Speed 0 after that
    // order lets the helicopter turn towards kLookAt without flying there.
    if (pilot.IsValid()) pilot.AbortTasks();
    if (helicopter.IsValid()) {
        helicopter.SetDriverIdle();
        helicopter.BringToStop(false);
        helicopter.DriveToPosition(kLookAt, false, false, kTurnStyle, kDriveSpeed, kDriveStop);
        helicopter.SetDriveSpeed(0);
    }
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cHeliRescue::SetupTurnTimerFinished)));
}

void cHeliRescue::SetupTurnTimerFinished() { SetState(MVK_SCRIPT_FN(cHeliRescue::TurnTimerFinished)); }

void cHeliRescue::TurnTimerFinished() {
    // A second wait after the turn, before Start picks the next point.
    WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(cHeliRescue::WaitTimerFinished)));
}

void cHeliRescue::WaitTimerFinished() { SetState(MVK_SCRIPT_FN(cHeliRescue::Start)); }

// --- the area monitor ----------------------------------------------------------------

void cOutsideOfArea::DrainStep() {
    // A boat already at zero or below is left alone and not reported. The last step may overshoot:
    // from 1 health, a drain of 2 passes -1.
    if (!boat.IsValid() || boat.GetHealth() <= 0) return;
    boat.SetHealth(boat.GetHealth() - kDrain);
    // Comes after the health is written, so a receiver that reads it sees the reduced value.
    damageCallback.Fire();
}

// Stop goes first, so no watch or timer of the monitor is still waiting when the owner hears of
// the failure.
void cOutsideOfArea::FailureStep() {
    Stop();
    failureCallback.Fire();
}

// Also the state a returning player comes back to, so the objective is printed again each time,
// with the text chosen by whether the helicopter has arrived by then.
void cOutsideOfArea::StartExitArea() {
    BuildBox(innerArea, kAreaCentre, kInnerHalf);
    Player().OnLeaveArea(innerArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeavingArea)));
    if (heliArrived == 0) {
        PrintObjective(1335, kLongFrames, true, true);
    } else {
        PrintObjective(1336, kShortFrames, true, true);
    }
}

void cOutsideOfArea::PlayerLeavingArea() {
    BuildBox(returnArea, kAreaCentre, kReturnHalf);
    PrintObjective(1337, kShortFrames, true, true);
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftArea));
}

// Every 10 frames out of the return area the boat loses 2. A player
// already beyond the fail-check area goes straight on to the fail check,
// whose own timer takes over from this state's.
void cOutsideOfArea::PlayerLeftArea() {
    // Drains on entry, before any wait, so crossing the limit costs health at once: entries at
    // frames 0, 10 and 20 take 6 in all.
    DrainStep();
    if (returnArea.IsValid()) {
        Player().OnEnterArea(returnArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::PlayerReEnteredArea)));
    }
    BuildBox(failCheckArea, kFailCheckCentre, kFailCheckHalf);
    if (!failCheckArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerEnteredFailArea));
        return;
    }
    Player().OnLeaveArea(failCheckArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::SetupPlayerEnteredFailArea)));
    WaitFrames(kDrainFrames, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::StillOutOfArea)));
}

// Entering the same state again is what repeats the drain and arms its watches anew.
void cOutsideOfArea::StillOutOfArea() { SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftArea)); }

void cOutsideOfArea::PlayerReEnteredArea() {
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
}

void cOutsideOfArea::SetupPlayerEnteredFailArea() { SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerEnteredFailArea)); }

// Beyond the fail-check area only the grace area keeps the mission going,
// and the boat drains on. The failure ends the monitor: it arms nothing
// after it, so the flow hears of it once.
void cOutsideOfArea::PlayerEnteredFailArea() {
    BuildBox(graceArea, kGraceCentre, kGraceHalf);
    if (!graceArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        // The return is essential: FailureStep has released graceArea, which the calls below use.
        // Draining after this test also means the failing pass takes no health.
        FailureStep();
        return;
    }
    DrainStep();
    Player().OnLeaveArea(graceArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::SetupPlayerLeftFailCheckArea)));
    WaitFrames(kDrainFrames, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::StillInFailCheckArea)));
}

void cOutsideOfArea::StillInFailCheckArea() { SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerEnteredFailArea)); }

void cOutsideOfArea::SetupPlayerLeftFailCheckArea() {
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftFailCheckArea));
}

// Reached on leaving the grace area, despite the name. A player back inside the fail-check area
// returns to the ordinary drain, from where the return area is watched again; anywhere else is
// failure.
void cOutsideOfArea::PlayerLeftFailCheckArea() {
    if (!failCheckArea.IsValid()) return;
    if (!failCheckArea.ContainsEntity(Player().GetEntity(), kTolerance)) {
        FailureStep();
        return;
    }
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftArea));
}

// The validity checks let this run before any area was built, or twice over. The boat handle is
// given up as well, so the monitor must be handed a boat again before another start, or DrainStep
// does nothing.
void cOutsideOfArea::Stop() {
    ClearCallbacks();
    for (Area* area : {&innerArea, &returnArea, &failCheckArea, &graceArea}) {
        if (area->IsValid()) area->Release();
    }
    if (boat.IsValid()) boat.Reset();
}

}  // namespace jaob01
