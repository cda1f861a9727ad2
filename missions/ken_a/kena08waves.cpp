/*
 * Runs an attack wave: a car brings its men along a three-point route, they get out, and one at a
 * time is sent to throw a molotov at the store while the others fight the player. The car's
 * process leads: it places its men, moves them on by setting their states, and picks the thrower.
 * A man answers through his thrown handle, which starts the pause before the next round. Deaths
 * are hooked by both, the man's own process to clean up and the car's to end the wave when nobody
 * is left. Distance to the store sets how long the men hold their place and when the first throw
 * comes.
 */
#include "missions/ken_a/kena08waves.h"

#include "engine/core/RandomInt.h"
#include "engine/foundation/Trace.h"
#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena08store.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace kena08 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kInsideTolerance = kFixedOne;
constexpr uint32_t kWalkFlags = 0x23C00000;
constexpr uint32_t kDriveFlags = 33;
constexpr int32_t kDriveRange = 163840;
constexpr int32_t kDriveScale = 4096;
constexpr int32_t kFrameSteps = 3;
constexpr int32_t kFirstThrowDelay = 90;
constexpr int32_t kFirstRoundPause = 150;
constexpr int32_t kRoundPauseStep = 90;
constexpr int32_t kThrowHeading = 270;
constexpr int32_t kThrowSpread = 10;
constexpr int32_t kThrowStrength = 128;
constexpr int32_t kCarBlipColour = 5;
constexpr int32_t kBlipSize = 4096;
// Flag-word bits the men start with: drive-bys, holding their place and
// never fleeing; and the mask of what they keep of the rest.
constexpr uint32_t kManFlags = cSuperAIPed::kDriveBy | cSuperAIPed::kHoldsPosition | cSuperAIPed::kNeverFlees;
constexpr uint32_t kManFlagMask = 0xFF81F9FF;
constexpr uint32_t kManExtraFlag = 0x400;
constexpr int32_t kManAccuracy = 50;
constexpr int32_t kManBurst = 5;
constexpr int32_t kManFirstRange = 40960;
constexpr int32_t kManRange = 102400;
constexpr int32_t kManDamageMultiplier = 150;
constexpr int32_t kDamagedByPlayerOnly = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUpEntity(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// A weapon given is not taken in hand by itself: the man holds what he is
// given, or he would throw and shoot with his fists.
void Arm(const Ped& ped, int32_t weapon, int32_t ammo) {
    ped.GiveWeapon(weapon, ammo, false);
    ped.SelectWeaponSlot(GetWeaponSlot(weapon));
}

}  // namespace

// Returns null for a wave outside 0 to kWaves - 1. Otherwise the wave's pair holds two indices
// into the approach table, and the flag picks the second when the first one's spawn point can be
// seen.
const sApproach* WaveApproach(int32_t wave, bool preferredInView) {
    if (wave < 0 || wave >= kWaves) return nullptr;
    const sWaveApproaches& pair = kWaveApproaches[static_cast<size_t>(wave)];
    return &kApproaches[static_cast<size_t>(preferredInView ? pair.inView : pair.preferred)];
}

// Three frames for each whole unit of distance plus a fixed 90. At 20 units that is 20 * 3 + 90 =
// 150 frames; the shift drops any fraction of a unit.
int32_t FirstThrowFrames(int32_t distance) { return (distance >> kFixedShift) * kFrameSteps + kFirstThrowDelay; }

// Rounds count from 0, so the pauses grow as 150, 240, 330 and so on.
int32_t NextRoundFrames(int32_t round) { return round * kRoundPauseStep + kFirstRoundPause; }

// --- cMissionEnemy ----------------------------------------------------------

bool cMissionEnemy::IsUp() const { return IsUpEntity(actor.actor.ped); }

bool cMissionEnemy::IsInside(const Area& area) const {
    return area.ContainsEntity(actor.actor.ped.GetEntity(), kInsideTolerance);
}

// If the ped cannot be created, the process still enters its waiting state. The later states test
// IsUp and return, so an empty seat takes no part in the wave.
void cMissionEnemy::Start(int32_t seatIndex, const Vehicle& car) {
    seat = seatIndex;
    vehicle = car;
    if (actor.CreateInVehicle(kPedModel, vehicle, seat, 0)) {
        const Ped& ped = actor.actor.ped;
        ped.RemoveAllWeapons();
        // Changed together with the weapon in his hand, here and in the later states, so that the
        // actor restocks what he is meant to carry.
        actor.actor.restockWeapon = kGun;
        Arm(ped, kGun, -1);
        ped.SetDropsWeapon(false);
        actor.flags &= ~cSuperAIPed::kUsesCars;
        actor.SetBlip(false, 0);
        actor.flags |= kManFlags;
        ped.SetCashDrop(0);
        actor.flags &= ~cSuperAIPed::kHunter;
        ped.ClearEnemies();
        // The actor keeps no hit count or attack flag of its own: only its
        // target is let go.
        actor.actor.target.Reset();
        ped.SetAccuracy(kManAccuracy);
        ped.SetBurstLength(kManBurst);
        actor.attackRange = kManFirstRange;
        ped.SetDamageMultiplier(kManDamageMultiplier);
        ped.SetDamagedBy(kDamagedByPlayerOnly);
        actor.attackRange = kManRange;
        // The mask clears bits 9, 10 and 17 to 22, then bit 10 is set again. The order matters:
        // masking last would take the extra flag away.
        actor.flags = (actor.flags & kManFlagMask) | kManExtraFlag;
        ped.SetMoverBit0Inverse(1);
        // Seated, he rides along: the actor drives nothing without a
        // destination or a target.
        actor.Reset(false);
    }
    SetState(MVK_SCRIPT_FN(cMissionEnemy::WaitInCar));
}

void cMissionEnemy::OnEnterState() {
    // The death trigger is armed here for whichever state he enters, so the states need not hook
    // it themselves. A man already dead is skipped.
    if (IsUp()) actor.actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::CleanupEnemy)));
}

void cMissionEnemy::CleanupEnemy() {
    // Death reports through the same handle as a throw. A thrower killed on his way thus still
    // starts the car's pause, and another man can be chosen.
    thrown.Fire();
    Remove();
}

void cMissionEnemy::Remove() {
    ClearCallbacks();
    if (actor.actor.ped.IsValid()) {
        // A living man is not simply dropped: while the player is up too, he is given the player
        // as target and set to flee before his handles are let go.
        if (IsUp() && kena::IsPlayerUp()) {
            actor.ClearCallbacks();
            actor.actor.target.Reset();
            actor.actor.target.Assign(Player());
            actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
        }
    }
    // Clears what the flee state has just armed as well, since this process is about to give the
    // actor up.
    actor.ClearCallbacks();
    // The blip goes from the world before the handles are let go.
    actor.SetBlip(false, 0);
    actor.DeleteEntities();
    // Only the handle is let go; the car itself is not deleted here.
    if (vehicle.IsValid()) vehicle.Reset();
}

// Nothing to do while riding: the car's ExitCar moves him on by setting CarStopped.
void cMissionEnemy::WaitInCar() {}

void cMissionEnemy::CarStopped() {
    // The driver gets out at once and the others follow one spacing apart, so seat 2 waits twice
    // as long as seat 1.
    if (seat == 0) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::ExitCar));
        return;
    }
    WaitFrames(kSeatSpacing * seat, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToExitCar)));
}

void cMissionEnemy::SetStateToExitCar() { SetState(MVK_SCRIPT_FN(cMissionEnemy::ExitCar)); }

void cMissionEnemy::ExitCar() {
    if (!IsUp()) return;
    // The three areas are set up before he leaves the car, because Attack, Stuck and RunToPosition
    // read them without building them.
    throwArea.SetCentreRadius(kThrowPoint, kThrowRadius);
    stuckBox.SetCentreSize(kStuckCentre, kStuckHalfSizes);
    exitArea.SetCentreRadius(kExitPoint, kExitRadius);
    const Ped& ped = actor.actor.ped;
    // A man still seated attacks once the exit trigger comes. One already on foot would never set
    // it off, so he goes on directly.
    if (ped.GetVehicle().IsValid()) {
        ped.ExitVehicle(true, false, 1);
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToAttack)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack));
}

void cMissionEnemy::SetStateToAttack() { SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack)); }

void cMissionEnemy::Attack() {
    if (!IsUp()) return;
    // Tested on entry as well as through the trigger below, so that a man who already stands in
    // the box is led out before he fights.
    if (IsInside(stuckBox)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Stuck));
        return;
    }
    const Ped& ped = actor.actor.ped;
    actor.Reset(false);
    ped.RemoveAllWeapons();
    actor.actor.restockWeapon = kGun;
    Arm(ped, kGun, -1);
    ped.SetDropsWeapon(true);
    ped.SetScriptByte(1);
    // He comes back here after every throw: one blip for the whole fight.
    if (!actor.actor.blip.IsValid()) {
        actor.actor.blip = CreateMarkerOnEntity(ped, 4, 1);
        actor.actor.blip.SetDisplayOption(1);
    }
    actor.ClearCallbacks();
    // The old target is released before the player is assigned.
    actor.actor.target.Reset();
    actor.actor.target.Assign(Player());
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    if (holding != 0) {
        // The hold time is stored as a fixed-point number, so the shift turns it into frames: 60
        // stored as 60 * kFixedOne gives 60. The seat's spacing is added so the men do not all
        // break away at once. Coming back here while he still holds starts the wait anew.
        WaitFrames((holdFrames >> kFixedShift) + kSeatSpacing * seat,
                   MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::AllowPedToMove)));
    }
    ped.OnEnterArea(stuckBox, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToStuck)));
}

void cMissionEnemy::AllowPedToMove() {
    // Cleared even for a dead man. Once it is 0, later returns to Attack arm no further wait, and
    // he stays free to move.
    holding = 0;
    if (IsUp()) actor.flags &= ~cSuperAIPed::kHoldsPosition;
}

void cMissionEnemy::SetStateToStuck() { SetState(MVK_SCRIPT_FN(cMissionEnemy::Stuck)); }

void cMissionEnemy::Stuck() {
    if (!IsUp()) return;
    // The exit circle has to stay clear of the stuck box. A man inside both would be passed
    // between Stuck and Attack without end.
    if (IsInside(exitArea)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack));
        return;
    }
    const Ped& ped = actor.actor.ped;
    // Resets the actor first, so that its attack does not compete with the walk ordered below.
    actor.Reset(true);
    ped.SetScriptByte(1);
    ped.SetIdle(0, false);
    ped.GoToOnFoot(kExitPoint, kWalkFlags);
    ped.OnEnterArea(exitArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToAttack)));
}

void cMissionEnemy::RunToPosition() {
    if (!IsUp()) return;
    if (IsInside(stuckBox)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Stuck));
        return;
    }
    const Ped& ped = actor.actor.ped;
    actor.Reset(true);
    ped.RemoveAllWeapons();
    actor.actor.restockWeapon = kMolotov;
    // A single molotov replaces the gun. Attack gives the gun back when he returns from the throw.
    Arm(ped, kMolotov, 1);
    ped.SetDropsWeapon(true);
    ped.SetScriptByte(0);
    ped.SetIdle(0, false);
    // A man already in the throwing circle throws at once instead of walking to a point he has
    // reached.
    if (IsInside(throwArea)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::ThrowMolotov));
        return;
    }
    ped.GoToOnFoot(kThrowPoint, kWalkFlags);
    // Two triggers are armed for the walk: reaching the circle leads to the throw, and straying
    // into the box leads to Stuck.
    ped.OnEnterArea(throwArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToThrowMolotov)));
    ped.OnEnterArea(stuckBox, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToStuck)));
}

void cMissionEnemy::SetStateToThrowMolotov() { SetState(MVK_SCRIPT_FN(cMissionEnemy::ThrowMolotov)); }

void cMissionEnemy::ThrowMolotov() {
    if (!IsUp()) return;
    if (IsInside(stuckBox)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Stuck));
        return;
    }
    const Ped& ped = actor.actor.ped;
    ped.SetIdle(0, false);
    const int32_t spread = RandomInt(0, kThrowSpread);
    // The first draw is the size of the error and the second its side. A spread of 4 gives a
    // heading of 274 or 266, around the fixed 270.
    ped.SetHeading(RandomInt(0, 2) != 0 ? kThrowHeading + spread : kThrowHeading - spread);
    ped.ThrowProjectile(kThrowStrength, Entity(), 0);
    // The car is told before he changes state, so its pause starts with the throw and not with the
    // end of his fight.
    thrown.Fire();
    SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack));
}

// --- cMissionEnemyCar -------------------------------------------------------

bool cMissionEnemyCar::IsCarUp() const { return IsUpEntity(vehicle) && vehicle.IsDrivable(); }

bool cMissionEnemyCar::AnyManUp() const {
    for (const cMissionEnemy& man : men) {
        if (man.IsUp()) return true;
    }
    return false;
}

void cMissionEnemyCar::Start(int32_t wave, const ModelRequest& model, const sCallbackHandle& done) {
    // The preferred approach is fetched first to check the wave number. With no such wave nothing
    // is created and the caller's handle is not stored.
    const sApproach* preferred = WaveApproach(wave, false);
    if (preferred == nullptr) {
        Trace("kena08::cMissionEnemyCar::Start: no wave %d", wave);
        return;
    }
    waveIndex = wave;
    waveDone = done;
    // If the preferred spawn point can be seen, the wave takes its other approach, so that the car
    // does not appear in front of the player.
    const bool inView = IsPointVisible(preferred->spawn, kSpawnViewRadius, kFirstPlayer);
    const sApproach& approach = *WaveApproach(wave, inView);
    route = {approach.spawn, approach.point1, approach.point2};
    heading = approach.heading;
    // Point 0 is where the car is placed, so the first drive goes to point 1.
    routeIndex = 1;
    throwRound = 0;
    thrower = -1;
    vehicle = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    vehicle.SetPosition(route[0], 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetDriveSpeed(kDriveSpeed);
    vehicle.SetMoverBit0Inverse(1);
    carBlip = CreateMarkerOnEntity(vehicle, 4, 1);
    ConfigureMarker(carBlip, kCarBlipColour, 0, kBlipSize, 0);
    // A man's index is also his seat. The men are made before the car enters its first state,
    // because OnEnterState hooks only the deaths of men who are already up.
    for (int32_t k = 0; k < kWaveMen; ++k) men[static_cast<size_t>(k)].Start(k, vehicle);
    SetState(MVK_SCRIPT_FN(cMissionEnemyCar::FollowRoute));
}

// Ends the wave from outside: the men are removed, but waveDone is not fired.
void cMissionEnemyCar::Stop() {
    ClearCallbacks();
    if (carBlip.IsValid()) carBlip.Clear();
    for (cMissionEnemy& man : men) man.Remove();
}

void cMissionEnemyCar::OnEnterState() {
    for (const cMissionEnemy& man : men) {
        if (man.IsUp()) man.actor.actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::EnemyDead)));
    }
}

void cMissionEnemyCar::EndWave() {
    // Cleared before reporting, so that a throw or a pause still pending cannot carry the wave on
    // after its end.
    ClearCallbacks();
    waveDone.Fire();
}

void cMissionEnemyCar::EnemyDead() {
    if (!AnyManUp()) EndWave();
}

void cMissionEnemyCar::FollowRoute() {
    const bool lastLeg = routeIndex == 2;
    // The index is held within 0 to 2, since UpdateRoute leaves it at 3 after the last point.
    const sFixedVector& target = route[static_cast<size_t>(routeIndex < 0 ? 0 : routeIndex > 2 ? 2 : routeIndex)];
    const bool driving = IsCarUp();
    if (driving) {
        vehicle.DriveToPosition(target, true, false, kDriveFlags, kDriveRange, kDriveScale);
        routeArea.SetCentreRadius(target, kRouteRadius);
    }
    vehicle.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToUpdateRoute)));
    // A time limit for the leg: a car that is blocked or goes astray lets its men out where it
    // stands.
    WaitFrames(kLegFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToExitCar)));
    // Damage stops the car on the last leg only; on the first it drives on under fire.
    if (lastLeg) vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToExitCar)));
    // Last, so that a car already stopped leaves nothing of this state armed
    // in the next.
    if (driving && lastLeg) CheckIfStopped();
}

void cMissionEnemyCar::CheckIfStopped() {
    if (!IsCarUp()) return;
    if (SpeedToMph(vehicle.GetSpeed() >> kFixedShift) < kStoppedSpeed) {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::ExitCar));
        return;
    }
    // Looks again after a short wait by calling itself and not by entering a state, so the leg's
    // other triggers stay armed.
    WaitFrames(kStopPollFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::CheckIfStopped)));
}

void cMissionEnemyCar::SetStateToUpdateRoute() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::UpdateRoute)); }

void cMissionEnemyCar::UpdateRoute() {
    ClearCallbacks();
    // Reaching point 1 makes the index 2 and starts the last leg. Reaching point 2 makes it 3 and
    // lets the men out.
    const int32_t old = routeIndex;
    routeIndex = old + 1;
    if (old == 2) {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::ExitCar));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::FollowRoute));
    }
}

void cMissionEnemyCar::SetStateToExitCar() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::ExitCar)); }

// Several ways lead here: the last point reached, a leg out of time, a hit on the last leg, or a
// car grown too slow.
void cMissionEnemyCar::ExitCar() {
    if (!IsCarUp()) return;
    const sFixedVector at = vehicle.GetPosition();
    vehicle.BringToStop(false);
    vehicle.SetTargetable(false);
    vehicle.SetDamagePercent(kStoppedDamagePercent);
    const int32_t distance = Length(Sub(at, kStorePoint));
    if (carBlip.IsValid()) carBlip.Clear();
    for (cMissionEnemy& man : men) {
        // Both fields are set before the state change, because Attack reads them once the man is
        // out.
        man.holding = 1;
        // Three frames for each whole unit, kept in fixed point. At 20 units the men hold for 60
        // frames plus their seat's share, while the first throw comes at 150.
        man.holdFrames = (distance >> kFixedShift) * kFrameSteps * kFixedOne;
        man.SetState(MVK_SCRIPT_FN(cMissionEnemy::CarStopped));
    }
    WaitFrames(FirstThrowFrames(distance), MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToDoMolotovThrowing)));
}

void cMissionEnemyCar::SetStateToDoMolotovThrowing() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::DoMolotovThrowing)); }

void cMissionEnemyCar::DoMolotovThrowing() {
    // The first man still up is chosen, beginning with the driver. The same man therefore throws
    // round after round until he falls and the next one takes over.
    thrower = -1;
    for (int32_t k = 0; k < kWaveMen; ++k) {
        if (men[static_cast<size_t>(k)].IsUp()) {
            thrower = k;
            break;
        }
    }
    // Nobody is left to throw, so the wave ends here as it does on the last death.
    if (thrower < 0) {
        EndWave();
        return;
    }
    cMissionEnemy& man = men[static_cast<size_t>(thrower)];
    // Handed over before he is sent: a man already on the spot throws as
    // he is sent, and the throw must reach this round.
    man.thrown = MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToWaitBeforeThrowingAnotherMolotov));
    man.SetState(MVK_SCRIPT_FN(cMissionEnemy::RunToPosition));
}

void cMissionEnemyCar::SetStateToWaitBeforeThrowingAnotherMolotov() {
    SetState(MVK_SCRIPT_FN(cMissionEnemyCar::WaitBeforeThrowingAnotherMolotov));
}

void cMissionEnemyCar::WaitBeforeThrowingAnotherMolotov() {
    const int32_t round = throwRound;
    // The pause uses the number before the increase, so the first one is 150 frames and the second
    // 240. Start sets the count back to 0 for a new wave.
    throwRound = round + 1;
    WaitFrames(NextRoundFrames(round), MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToDoMolotovThrowing)));
}

}  // namespace kena08
