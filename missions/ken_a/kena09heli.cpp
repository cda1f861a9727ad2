/*
 * Flies a helicopter with hidden gunners through repeated attack runs, and later along a fixed
 * retreat route while the player's pursuit is watched. A run picks a lane, approaches, hovers,
 * fires, flies off and is put back out of sight before the next one starts. StartRetreat hands
 * over to a pursuit monitor and a route, whose callbacks OnEnterState hooks up while their flags
 * are set; the outcome reaches the owner through the arrived or the lost callback. The pilot and
 * helicopter have to exist before Start, and the helicopter before CreateCrew, which attaches peds
 * to it.
 */
#include "missions/ken_a/kena09heli.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr uint32_t kDriveWord = 33;
constexpr int32_t kDriveLead = 163840;
constexpr uint32_t kFollowWord = 0x10000100;
constexpr uint32_t kKillWord = 0x10C00000;
constexpr int32_t kRunSpeed = 15;
constexpr int32_t kHoverSpeed = 0;
constexpr int32_t kRunArrival = 61440;
constexpr int32_t kClimb = 77824;
constexpr int32_t kRetreatValueB = 3563;
constexpr int32_t kRouteArrival = 8192;
constexpr uint32_t kRouteWord = 0x20000000;
// The bits of kRouteWord plus 0x200. HeliHitCheckPoint changes the word and the speed together.
constexpr uint32_t kFastRouteWord = 0x20000200;
constexpr int32_t kRouteSpeed = 15;
constexpr int32_t kFastRouteSpeed = 120;
constexpr int32_t kEnemyFlag = 255;
constexpr std::array<sFixedVector, 2> kGunnerOffsets{{{4096, -4096, -8192}, {-4096, -4096, -8192}}};
// Paired by index with kGunnerOffsets: gunner i fires at dummy i. The x values match, so the two
// lines of fire are parallel; from gunner to dummy y grows by 126976 and z falls by 53248, so the
// aim turns with the helicopter.
constexpr std::array<sFixedVector, 2> kDummyOffsets{{{4096, 122880, -61440}, {-4096, 122880, -61440}}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- cPayAndSprayFail -------------------------------------------------------

void cPayAndSprayFail::Setup(const sCallbackHandle& parent) {
    // OnEnterState calls Setup again on state changes during the pursuit, so the old hook is
    // dropped first and a respray isn't reported more than once.
    ClearCallbacks();
    parentCallback = parent;
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cPayAndSprayFail::SetupMissionFailed)));
}

void cPayAndSprayFail::SetupMissionFailed() { SetState(MVK_SCRIPT_FN(cPayAndSprayFail::DisplaySniperHelp)); }
// Shows no text; it only passes the respray on to the parent.
void cPayAndSprayFail::DisplaySniperHelp() { parentCallback.Fire(); }

// --- cHeliGoon --------------------------------------------------------------

cHeliGoon::cHeliGoon() = default;

bool cHeliGoon::CreatePilot() {
    // A failed creation returns before any setting is made on the ped.
    if (!pilot.Create(kPilotModel, pilotSpawn, pilotHeading, 0)) return false;
    pilot.SetBlip(pilotShowBlip != 0, 1);
    const Ped& ped = pilot.actor.ped;
    ped.SetProofs(false, false, false, false, false, true, false, false, false);
    ped.SetCollisionMode(0);
    ped.SetDropsWeapon(false);
    ped.SetPropEffect(false, 11);
    ped.SetCashDrop(0);
    pilot.Reset(pilotFreeze != 0);
    return true;
}

void cHeliGoon::CreateHelicopter() {
    helicopter = creation::CreateVehicle(heliModel, 0, 1, 0);
    helicopter.SetPosition(heliSpawn, 0, 0);
    helicopter.SetHeading(heliHeading);
    helicopter.SetHealth(heliHealth);
    helicopter.SetDamagePercent(heliParam2466);
    helicopter.SetProofs(true, true, true, true, true, true, true, true, false);
}

void cHeliGoon::CreateCrew() {
    for (size_t i = 0; i < gunners.size(); ++i) {
        // Gunners are plain peds without a fighter around them, so their weapons and kill orders
        // are given directly. They are invisible, which leaves only their fire to be seen.
        gunners[i] = creation::CreatePedDefault(kPilotModel, 0);
        gunners[i].GiveWeapon(kGunnerWeapon, -1, false);
        gunners[i].SetVisible(false);
        gunners[i].SetEnemyFlag(kEnemyFlag);
        aimDummies[i] = creation::CreatePedDefault(kPilotModel, 0);
        // The dummies are there to be shot at run after run; one that died would leave its gunner
        // without a target.
        aimDummies[i].SetProofs(true, true, true, true, true, true, true, true, false);
        aimDummies[i].SetVisible(false);
    }
    // Attaching needs the helicopter, so CreateHelicopter has to have run by now.
    for (size_t i = 0; i < gunners.size(); ++i) {
        gunners[i].AttachTo(helicopter, kGunnerOffsets[i], 1);
        aimDummies[i].AttachTo(helicopter, kDummyOffsets[i], 1);
    }
}

void cHeliGoon::Start() {
    // With any other attackMode the pilot isn't seated and no run begins.
    if (attackMode != 0) return;
    pilot.actor.ped.WarpIntoVehicle(helicopter, -1, 0);
    SetState(MVK_SCRIPT_FN(cHeliGoon::StartAttackRun));
}

void cHeliGoon::StopCrew() const {
    for (const Ped& gunner : gunners) gunner.AbortTasks();
}

// The pilot, the driver and the gunners are idled before the new order, so no follow or fire order
// from a run is mixed with it.
void cHeliGoon::FlyToHoldingPoint() {
    pilot.actor.ped.AbortTasks();
    helicopter.SetDriverIdle();
    StopCrew();
    helicopter.DriveToPosition(kHoldingPoint, false, false, kDriveWord, kDriveLead, kFixedOne);
}

void cHeliGoon::ShowBlip() {
    if (!helicopter.IsValid()) return;
    blip = CreateMarkerOnEntity(helicopter, 4, 1);
    ConfigureMarker(blip, 5, 0, kFixedOne, 0);
}

void cHeliGoon::StartRetreat(const sCallbackHandle& lostHandle, const sCallbackHandle& arrived) {
    lostCallback = lostHandle;
    arrivedCallback = arrived;
    pursuit.target.Assign(helicopter);
    pursuit.lostDelay = kLostFrames;
    pursuit.range = kRangeUnits;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
    // Both flags and both callbacks have to be in place before the switch to Retreat, because
    // OnEnterState reads the flags to decide what to hook up.
    pursuitActive = 1;
    routeActive = 1;
    SetState(MVK_SCRIPT_FN(cHeliGoon::Retreat));
}

// Each handle is tested, so an incomplete crew is fine. The pilot and helicopter stay.
void cHeliGoon::DeleteCrew() {
    for (size_t i = 0; i < gunners.size(); ++i) {
        if (gunners[i].IsValid()) gunners[i].Delete(0);
        if (aimDummies[i].IsValid()) aimDummies[i].Delete(0);
    }
}

void cHeliGoon::OnEnterState() {
    if (pursuitActive != 0) {
        pursuit.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cHeliGoon::LostTarget));
        pursuit.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cHeliGoon::DistanceWarning));
        // A respray counts as losing the helicopter and ends in the same handler as the monitor's
        // loss.
        resprayWatch.Setup(MakeCallback(MVK_SCRIPT_FN(cHeliGoon::LostTarget)));
    }
    if (routeActive != 0) {
        route.onPoint = MakeCallback(MVK_SCRIPT_FN(cHeliGoon::HeliHitCheckPoint));
        route.onEnd = MakeCallback(MVK_SCRIPT_FN(cHeliGoon::HeliAtWarehouse));
    }
}

// --- the attack runs ---

void cHeliGoon::StartAttackRun() {
    // A one-off run leaves lane as it was; RunLane below gives the lane that is flown.
    if (oneOffRun == 0) lane = PickLane(previousLane, [] { return RandomInt(0, kLanes); });
    const size_t run = static_cast<size_t>(RunLane());
    // OffScreen has put the helicopter at the start of the old lane; this moves it to the one just
    // chosen.
    helicopter.SetPosition(kLaneStarts[run], 0, 0);
    helicopter.SetHeading(kLaneHeading);
    helicopter.DriveToPosition(kLaneTargets[run], false, false, kDriveWord, kDriveLead, kFixedOne);
    helicopter.SetDriveSpeed(kRunSpeed);
    // Fires 61440 units before the target, so the stop in PrepareAttack begins ahead of the point
    // itself.
    helicopter.OnNearPoint(kLaneTargets[run], kRunArrival, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::EnteredArea)));
}

void cHeliGoon::EnteredArea() { SetState(MVK_SCRIPT_FN(cHeliGoon::PrepareAttack)); }

void cHeliGoon::PrepareAttack() {
    // The approach order is dropped before the follow order is given, so the two don't compete for
    // the driver.
    pilot.actor.ped.AbortTasks();
    helicopter.SetDriverIdle();
    helicopter.BringToStop(false);
    if (oneOffRun != 0) {
        helicopter.DriveToEntity(oneOffTarget, false, false, kFollowWord, kDriveLead, kFixedOne);
    } else {
        helicopter.DriveToEntity(Player(), false, false, kFollowWord, kDriveLead, kFixedOne);
    }
    // At speed 0 no arrival can be counted on, so the hover timer moves the run on.
    helicopter.SetDriveSpeed(kHoverSpeed);
    WaitFrames(kHoverFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::ShootTimerFinished)));
}

void cHeliGoon::ShootTimerFinished() { SetState(MVK_SCRIPT_FN(cHeliGoon::AttackPlayer)); }

void cHeliGoon::AttackPlayer() {
    if (oneOffRun != 0) {
        for (const Ped& gunner : gunners) {
            gunner.SetBurstLength(1);
            gunner.SetWeaponSkill(0);
            gunner.TurnToFaceEntity(oneOffTarget);
            gunner.KillTarget(oneOffTarget, kKillWord);
        }
        // Only after the loop, since both gunners' orders use it. With oneOffRun back at 0 later
        // runs are ordinary, so another one-off needs both the target and the flag set again.
        oneOffTarget.Reset();
        oneOffRun = 0;
        WaitFrames(kDirectFireFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::AttackPlayerTimerFinished)));
        return;
    }
    // Ordinary fire goes at the dummies and not at the player, in bursts of 20 with skill 50, so
    // it lands where the helicopter points. A one-off run uses bursts of 1 and skill 0 on the
    // target itself.
    for (size_t i = 0; i < gunners.size(); ++i) {
        gunners[i].SetBurstLength(20);
        gunners[i].SetWeaponSkill(50);
        gunners[i].TurnToFaceEntity(aimDummies[i]);
        gunners[i].KillTarget(aimDummies[i], kKillWord);
    }
    WaitFrames(kNormalFireFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::AttackPlayerTimerFinished)));
}

void cHeliGoon::AttackPlayerTimerFinished() {
    // The kill orders have no time limit of their own; without this the gunners could keep firing
    // during the fly-away.
    StopCrew();
    SetState(MVK_SCRIPT_FN(cHeliGoon::StartFlyAway));
}

void cHeliGoon::StartFlyAway() {
    const sFixedVector& start = kLaneStarts[static_cast<size_t>(lane)];
    // Heads back to the lane start but 77824 higher: a start z of 100000 gives 177824.
    helicopter.DriveToPosition({start.x, start.y, start.z + kClimb}, false, false, kDriveWord, kDriveLead, kFixedOne);
    // If the helicopter is already out of view there may be no leaving to wait for, so the timer
    // starts at once.
    if (helicopter.IsOnScreen()) {
        helicopter.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cHeliGoon::StartOffScreenTimer)));
    } else {
        WaitFrames(kOffScreenFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::OffScreenTimerFinished)));
    }
}

void cHeliGoon::StartOffScreenTimer() {
    WaitFrames(kOffScreenFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::OffScreenTimerFinished)));
}

void cHeliGoon::OffScreenTimerFinished() { SetState(MVK_SCRIPT_FN(cHeliGoon::OffScreen)); }

void cHeliGoon::OffScreen() {
    // The jump waits until the helicopter has left the screen, so the player doesn't see it
    // vanish.
    helicopter.SetPosition(kLaneStarts[static_cast<size_t>(lane)], 0, 0);
    helicopter.SetHeading(kLaneHeading);
    WaitFrames(kResetFrames, MakeCallback(MVK_SCRIPT_FN(cHeliGoon::ResetTimerFinished)));
}

void cHeliGoon::ResetTimerFinished() {
    // Stored before the next run, whose PickLane call takes it as input.
    previousLane = lane;
    SetState(MVK_SCRIPT_FN(cHeliGoon::StartAttackRun));
}

// --- the retreat ---

void cHeliGoon::Retreat() {
    pilot.actor.ped.AbortTasks();
    helicopter.SetDriverIdle();
    StopCrew();
    helicopter.SetHeliValueA(false);
    helicopter.SetHeliValueB(kRetreatValueB);
    const bool wasRunning = route.running != 0 && route.ended == 0;
    route.onFoot = 0;
    route.vehicle.Assign(helicopter);
    // The route gets a bare pointer, so the table has to outlive it and pointCount has to match
    // its length.
    route.points = kRetreatRoute.data();
    route.pointCount = kRetreatPoints;
    route.currentPoint = 0;
    // Only 0 is replaced; a direction set beforehand is kept.
    if (route.direction == 0) route.direction = 1;
    route.loop = 0;
    route.turnBack = 0;
    route.waitAtPoints = 0;
    route.waitTable = nullptr;
    // Cleared along with currentPoint, so a route that was used before starts again from its first
    // point.
    route.ended = 0;
    route.arrivalRadius = kRouteArrival;
    route.driveFlags = kRouteWord;
    route.driveDistance = kFixedOne;
    route.driveSpeed = kRouteSpeed;
    route.giveOrders = 1;
    route.running = 1;
    if (wasRunning) route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cHeliGoon::HeliHitCheckPoint() {
    // Acts once, at point index 1, where the speed goes from 15 to 120. Other points and later
    // passes change nothing.
    if (route.currentPoint != 1 || speedUpDone != 0) return;
    route.driveFlags = kFastRouteWord;
    route.driveSpeed = kFastRouteSpeed;
    speedUpDone = 1;
}

void cHeliGoon::HeliAtWarehouse() {
    helicopter.SetDriverIdle();
    helicopter.BringToStop(true);
    helicopter.SetHeliValueA(true);
    // Cleared before the route ends and the owner is told, so a state entered in response doesn't
    // hook the route up again.
    routeActive = 0;
    route.End();
    arrivedCallback.Fire();
}

// Only warns: the state stays the same, so the player can still catch up.
void cHeliGoon::DistanceWarning() { PrintObjective(kFallingBehindObjective, kObjectiveFrames, true, true); }

// Distance and respray both lead here. Callbacks and flags go first, so the second cause isn't
// hooked up again after the first, and the owner is told last.
void cHeliGoon::LostTarget() {
    ClearCallbacks();
    pursuitActive = 0;
    routeActive = 0;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    lostCallback.Fire();
}

// Gives no orders; what is hooked on entry still depends on pursuitActive and routeActive.
void cHeliGoon::Cleared() {}

}  // namespace kena09
