/*
 * Runs the helicopter, the jet skis and the gunboat of a boat chase as separate state processes: a
 * state function gives a drive order and sets timers or triggers, and their callbacks fire later
 * to shoot, change state or clean up. The helicopter and the skis steer by offsets in the player
 * boat's flat frame, which BoatForward and BoatFramePoint turn into world points, so AimAt has to
 * hand them the boat before they are started. The gunboat follows its own fixed route instead. The
 * helicopter cycles through ATTACK, RETREAT and WAIT, with FINALATTACK as its way out; a ski goes
 * from ADVANCE to HOLDPOS. When a craft is lost, its callbacks are cleared before its handles are
 * emptied, and the ski and the gunboat fire reportHandle while the vehicle handle is still valid.
 */
#include "missions/hes/hesc01bcraft.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "missions/hes/hesc01handles.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Positions and distances are fixed-point with 4096 to the unit: this is one unit, kViewRadius
// (20480) is five and kFinalRemoveDistance (245760) is sixty.
constexpr int32_t kTolerance = 4096;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kEnemyMarkerColour = 5;
constexpr uint32_t kKillFlags = 0x10c00000u;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kDamagedByAllButPlayer = 2;
// The player's target choice takes the helicopter before ordinary vehicles.
constexpr int32_t kEnemyTargetPriority = 1;
// At this health a helicopter burns.
constexpr int32_t kBurningHealth = 30;

// Helicopter.
constexpr int32_t kPilotPed = 19;
constexpr int32_t kGunnerPed = 1;
constexpr sFixedVector kGunnerSeat{0, 6144, -10240};
constexpr int32_t kGunnerWeapon = 13;
constexpr int32_t kGunnerAim = 910;
constexpr int32_t kGunnerAccuracy = 55;
constexpr int32_t kFinalGunnerAccuracy = 40;
// The helicopter is placed 30 to 50 units to the side, farther out than the 15 to 23 units ATTACK
// then sends it to, so it closes in on the boat after it appears.
constexpr int32_t kPlaceSideMin = 122880;
constexpr int32_t kPlaceSideMax = 204800;
constexpr int32_t kPlaceAhead = 40960;
constexpr int32_t kFinalSide = 184320;
constexpr int32_t kFinalAhead = -102400;
constexpr int32_t kViewRadius = 20480;
constexpr int32_t kAttackSideMin = 61440;
constexpr int32_t kAttackSideMax = 94208;
constexpr int32_t kAttackAheadMax = 81920;
constexpr uint32_t kAttackFlags = 0x20000280u;
constexpr int32_t kHeliMph = 50;
constexpr int32_t kClimbMph = 60;
constexpr int32_t kHoverHeight = 50;
constexpr int32_t kFirstAimFrames = 30;
constexpr int32_t kHoldFireFrames = 30;
constexpr int32_t kFinalShootFrames = 30;
constexpr int32_t kUntargetableFrames = 5;
constexpr sFixedVector kFinalDestination{-3236003, -2743132, 122880};
constexpr uint32_t kFinalFlags = 0x20000000u;
constexpr int32_t kFinalRemoveDistance = 245760;

// Jet skis.
constexpr uint32_t kSkiFlags = 0x20000221u;
constexpr int32_t kSkiChaseMph = 200;
constexpr int32_t kSkiPushMph = 100;
constexpr int32_t kSkiHoldMph = 60;
constexpr int32_t kNearMin = 90112;
constexpr int32_t kNearMax = 114688;
constexpr int32_t kAdvanceAdrift = 307200;
constexpr int32_t kHoldAdrift = 204800;
constexpr int32_t kHoldAhead = 40960;

// Gunboat.
constexpr int32_t kNodeArrive = 73728;
constexpr int32_t kNodeRadius = 61440;
constexpr uint32_t kGunboatFlags = 0x20000000u;
constexpr int32_t kArmedFromNode = 2;
constexpr int32_t kArmedDamagePercent = 20;
constexpr int32_t kSecondGunnerFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The boat the craft aim at, or null between chases.
const Vehicle* Floating(const Vehicle* boat) { return boat != nullptr && boat->IsValid() ? boat : nullptr; }

// A direction of length 4096 times a whole-number speed gives a velocity with 12 fraction bits.
// RETREAT multiplies its climb by 4096 to match that scale.
sFixedVector Scaled(const sShortVector& v, int32_t times) {
    return {v.x * times, v.y * times, v.z * times};
}

void DetachAndDelete(Ped& ped) {
    if (!ped.IsValid()) return;
    if (ped.IsAttached()) ped.Detach();
    ped.Delete(0);
}

}  // namespace

sFixedVector BoatForward(const sShortVector& forward) {
    sFixedVector out{};
    NormaliseVector(out, {forward.x, forward.y, 0});
    // A boat pointing straight up or down has no flat direction. Without a substitute, a zero
    // forward would make BoatFramePoint drop the side and ahead parts and return a point right
    // above the boat.
    if (out.x == 0 && out.y == 0) out = {0, -4096, 0};
    return out;
}

sFixedVector BoatFramePoint(const sFixedVector& at, const sFixedVector& forward, const sFixedVector& offset) {
    // Both factors carry 12 fraction bits, so the product is shifted back by 12. It is taken in 64
    // bits because an offset of 524288 (128 units) times 4096 already overflows 32.
    const auto part = [](int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b) >> 12); };
    // The right-hand axis is (forward.y, -forward.x). With forward (4096, 0, 0), an offset of
    // 40960 to the side leaves x alone and lowers y by 40960. Height is added as it is, so the
    // boat's pitch has no effect on it.
    return {at.x + part(offset.x, forward.y) + part(offset.y, forward.x),
            at.y - part(offset.x, forward.x) + part(offset.y, forward.y), at.z + offset.z};
}

// --- the helicopter -----------------------------------------------------------------

sFixedVector cEnemyHeli::AttackPointOffset(bool finalPhase, bool side) {
    int32_t across = kFinalSide;
    int32_t ahead = kFinalAhead;
    if (!finalPhase) {
        int32_t low = kPlaceSideMin;
        int32_t high = kPlaceSideMax;
        across = RandomIntSorted(low, high);
        ahead = kPlaceAhead;
    }
    // Positive is to the right, so side forces the left. In the final phase with side set the
    // result is always (-184320, -102400, 26624): 45 units left, 25 behind and 6.5 up.
    if (side || RandomInt(0, 2) != 0) across = -across;
    return {across, ahead, kHeight};
}

bool cEnemyHeli::PickAttackPoint(bool side, bool visible, sFixedVector& point) const {
    const Vehicle* boat = Floating(mPlayerBoat);
    if (boat == nullptr) return false;
    const sFixedVector offset = AttackPointOffset(finalFlag != 0, side);
    point = BoatFramePoint(boat->GetPosition(), BoatForward(boat->GetForwardVector()), offset);
    // The point has been written even when this returns false, so callers must go by the result.
    // The view test runs only when visible is set.
    return !(visible && IsPointVisible(point, kViewRadius, kFirstPlayer));
}

void cEnemyHeli::PlaceHeli(const sFixedVector& point) {
    if (!heli.IsValid()) return;
    heli.SetPosition(point, 0, 1);
    if (const Vehicle* boat = Floating(mPlayerBoat)) {
        heli.SetHeading(boat->GetHeading());
        // The helicopter starts with the boat's heading and flat direction at 50 mph, so it joins
        // the chase already moving instead of hanging still while the boat runs on.
        sShortVector forward = boat->GetForwardVector();
        forward.z = 0;
        heli.SetVelocity(Scaled(forward, MphToSpeed(kHeliMph)));
    }
    heli.SetTargetable(true);
    // Each placement allows about ten points of damage before the next retreat. Placed at health
    // 200, the threshold is 190, and ATTACK_Damaged retreats at 189 but not at 190.
    retreatThreshold = heli.GetHealth() - 10;
}

bool cEnemyHeli::SpawnHeli(const ModelRequest& model, bool side, bool visible) {
    sFixedVector point{};
    // The point is picked before anything is created, so a failure here leaves nothing to clean
    // up.
    if (!PickAttackPoint(side, visible, point)) return false;
    heli.Assign(creation::CreateVehicle(model, kFirstPlayer, 0, 0));
    if (heli.IsValid()) pilot.Assign(creation::CreatePedInVehicle(kPilotPed, heli, 0, kFirstPlayer, 0));
    ReplaceGunner();
    // The craft is used only with its full crew. DeleteCraft copes with whichever handles are
    // empty, so a half-made spawn goes the same way as a complete one.
    if (!heli.IsValid() || !pilot.IsValid() || !gunner.IsValid()) {
        DeleteCraft();
        return false;
    }
    PlaceHeli(point);
    pilot.ClearEnemies();
    pilot.SetProofs(true, true, true, true, true, true, false, false, false);
    pilot.SetTargetable(false);
    pilot.SetDropsWeapon(false);
    pilot.SetDamagedBy(kDamagedByPlayerOnly);
    ClearIfValid(marker);
    marker = CreateMarkerOnEntity(heli, kMarkerKind, 1);
    ConfigureMarker(marker, kEnemyMarkerColour, 2, 4096, 0);
    heli.SetDamagedBy(kDamagedByPlayerOnly);
    heli.SetDamagePercent(5);
    heli.SetDriveSpeed(MphToSpeed(kHeliMph));
    heli.SetTargetable(true);
    heli.SetTargetPriority(kEnemyTargetPriority);
    stopFlag = 0;
    finalFlag = 0;
    // The state is entered last, since OnEnterState hooks callbacks on the handles filled above
    // and ATTACK reads finalFlag.
    SetState(MVK_SCRIPT_FN(cEnemyHeli::ATTACK));
    return true;
}

// The old gunner goes even when no new one can follow, so the handle may be left empty and callers
// must check it. The new gunner's death is not hooked here: OnEnterState or GLOBAL_GunnerDead does
// that.
void cEnemyHeli::ReplaceGunner() {
    DetachAndDelete(gunner);
    // A burning helicopter is going down: nobody climbs aboard.
    if (!IsAlive(heli) || heli.IsOnFire()) return;
    gunner.Assign(creation::CreatePedDefault(kGunnerPed, kFirstPlayer));
    if (!gunner.IsValid()) return;
    gunner.SetAltAnimations(true);
    gunner.AttachTo(heli, kGunnerSeat, 0);
    gunner.GiveWeapon(kGunnerWeapon, -1, false);
    gunner.SetWeaponSkill(kGunnerAim);
    gunner.SetAccuracy(finalFlag != 0 ? kFinalGunnerAccuracy : kGunnerAccuracy);
    gunner.SetDropsWeapon(false);
    gunner.SetDamagedBy(kDamagedByPlayerOnly);
    gunner.SetUpdateFlag(false);
    gunner.SetTargetable(false);
    gunner.ClearEnemies();
    // A new gunner holds fire until the next ATTACK_Shoot gives the target.
    gunner.SetIdle(0, false);
}

void cEnemyHeli::DeleteCraft() {
    ClearIfValid(marker);
    DetachAndDelete(gunner);
    DeleteIfValid(pilot);
    DeleteIfValid(heli);
}

void cEnemyHeli::OnEnterState() {
    if (IsAlive(heli)) {
        heli.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::GLOBAL_HeliDead)));
        heli.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::GLOBAL_HeliDamaged)));
    }
    if (IsAlive(gunner)) gunner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::GLOBAL_GunnerDead)));
}

void cEnemyHeli::GLOBAL_HeliDead() {
    // Clearing first keeps pending shoot and wait timers from running on a craft that is being
    // taken apart. The helicopter's handle is reset at the end, not deleted, so the script lets
    // the wreck go.
    ClearCallbacks();
    ClearIfValid(marker);
    DetachAndDelete(gunner);
    DeleteIfValid(pilot);
    if (heli.IsValid()) heli.Reset();
}

// A badly hit helicopter is going down: from then on only others than the
// player hurt it.
void cEnemyHeli::GLOBAL_HeliDamaged() {
    if (heli.IsValid() && heli.GetHealth() <= kBurningHealth) heli.SetDamagedBy(kDamagedByAllButPlayer);
}

void cEnemyHeli::GLOBAL_GunnerDead() {
    ReplaceGunner();
    // The new gunner's death is watched from now on too, not only from the
    // next state: a second gunner shot in the same attack is replaced as
    // well.
    if (IsAlive(gunner)) gunner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::GLOBAL_GunnerDead)));
}

void cEnemyHeli::ATTACK() {
    int32_t low = kAttackSideMin;
    int32_t high = kAttackSideMax;
    int32_t across = RandomIntSorted(low, high);
    // The final phase keeps to the left, the same side WAIT_TimeOut places the helicopter on by
    // passing finalFlag as side. Otherwise the side is drawn afresh for each attack.
    if (finalFlag != 0 || RandomInt(0, 2) != 0) across = -across;
    int32_t nearest = 0;
    int32_t farthest = kAttackAheadMax;
    const int32_t ahead = RandomIntSorted(nearest, farthest);
    attackOffset = {across, ahead, kHeight};
    if (IsAlive(gunner)) gunner.SetIdle(0, false);
    const Vehicle* boat = Floating(mPlayerBoat);
    if (IsAlive(heli) && boat != nullptr) {
        heli.DriveToEntityOffset(*boat, attackOffset, true, false, kAttackFlags, kDriveSpeed, kDriveValue);
        heli.SetDriveSpeed(MphToSpeed(kHeliMph));
    }
    heli.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::ATTACK_Damaged)));
    WaitFrames(kFirstAimFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::ATTACK_Shoot)));
}

void cEnemyHeli::ATTACK_Damaged() {
    // In the final phase damage no longer drives the helicopter off; it goes on attacking.
    if (finalFlag == 0 && IsAlive(heli) && heli.GetHealth() < retreatThreshold) {
        SetState(MVK_SCRIPT_FN(cEnemyHeli::RETREAT));
    }
}

void cEnemyHeli::ATTACK_Shoot() {
    const Vehicle* boat = Floating(mPlayerBoat);
    if (IsAlive(gunner) && boat != nullptr) gunner.KillTarget(*boat, kKillFlags);
    const int32_t frames = finalFlag != 0 ? kFinalShootFrames : RandomInt(30, 90);
    // ATTACK_Shoot and ATTACK_HoldFire start each other in turn. Both set the next timer even
    // without a living gunner, so a replacement joins in at the next burst.
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::ATTACK_HoldFire)));
}

void cEnemyHeli::ATTACK_HoldFire() {
    if (IsAlive(gunner)) gunner.SetIdle(0, false);
    WaitFrames(kHoldFireFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::ATTACK_Shoot)));
}

void cEnemyHeli::RETREAT() {
    if (IsAlive(gunner)) gunner.SetIdle(0, false);
    if (IsAlive(heli)) {
        heli.Hover(kHoverHeight, -1);
        heli.SetDriveSpeed(MphToSpeed(kHeliMph));
        sFixedVector velocity = heli.GetVelocity();
        // The climb is added to the present velocity, so the helicopter keeps its sideways and
        // forward motion as it rises.
        velocity.z += MphToSpeed(kClimbMph) * 4096;
        heli.SetVelocity(velocity);
    }
    WaitFrames(kUntargetableFrames, MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::RETREAT_Untargetable)));
    // While it can be seen, the helicopter stays in RETREAT until the off-screen trigger; out of
    // sight, it goes on to WAIT at once. This keeps the later jump to a new point from being seen.
    if (heli.IsValid() && heli.IsOnScreen()) {
        heli.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::RETREAT_OffScreen)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cEnemyHeli::WAIT));
}

// PlaceHeli makes the helicopter targetable again when it returns.
void cEnemyHeli::RETREAT_Untargetable() { heli.SetTargetable(false); }
void cEnemyHeli::RETREAT_OffScreen() { SetState(MVK_SCRIPT_FN(cEnemyHeli::WAIT)); }

void cEnemyHeli::WAIT() { WaitFrames(RandomInt(30, 60), MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::WAIT_TimeOut))); }

void cEnemyHeli::WAIT_TimeOut() {
    // No new timer is set here, so clearing stopFlag later does not bring the helicopter back by
    // itself; WAIT has to be entered again.
    if (stopFlag != 0 || !IsAlive(heli)) return;
    sFixedVector point{};
    if (!PickAttackPoint(finalFlag != 0, true, point)) {
        // With no boat, or a point in view, another point is tried on the next frame, for as long
        // as it takes.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::WAIT_TimeOut)));
        return;
    }
    PlaceHeli(point);
    SetState(MVK_SCRIPT_FN(cEnemyHeli::ATTACK));
}

void cEnemyHeli::FINALATTACK() {
    if (IsAlive(heli)) {
        // The way out is a fixed world point, not an offset from the boat, so the helicopter
        // leaves the chase behind.
        heli.DriveToPosition(kFinalDestination, true, false, kFinalFlags, kDriveSpeed, kDriveValue);
        heli.OnFarFromEntity(Player(), kFinalRemoveDistance,
                             MakeCallback(MVK_SCRIPT_FN(cEnemyHeli::FINALATTACK_Remove)));
    }
    DetachAndDelete(gunner);
    ClearIfValid(marker);
}

void cEnemyHeli::FINALATTACK_Remove() {
    // The far trigger posts at every test while the helicopter stays far:
    // one still seen is looked at again on the next.
    if (heli.IsValid() && heli.IsOnScreen()) return;
    // The far trigger would otherwise post again after the craft is gone.
    ClearCallbacks();
    DeleteCraft();
}

// --- the jet skis -------------------------------------------------------------------

int32_t cEnemySki::HoldSpeed(const sShortVector& skiForward, const sFixedVector& skiAt, const sFixedVector& stationAt) {
    // The dot product with the ski's forward vector gives the signed distance to the station along
    // the ski's own heading: positive when the station lies ahead, negative when the ski has
    // overshot. Sideways error does not count.
    const int64_t ahead = (int64_t{skiForward.x} * (int64_t{stationAt.x} - skiAt.x) +
                           int64_t{skiForward.y} * (int64_t{stationAt.y} - skiAt.y) +
                           int64_t{skiForward.z} * (int64_t{stationAt.z} - skiAt.z)) >>
                          12;
    // The shift by 1 completes the factor 5/2 and the shift by 12 drops the fraction. A station
    // 40960 ahead (10 units) adds 25 to the 60 mph base, and one 40960 behind takes 25 off. The
    // clamp below keeps a ski far past its station from getting a negative speed.
    const int64_t speed = MphToSpeed(kSkiHoldMph) + (((5 * ahead) >> 1) >> 12);
    return static_cast<int32_t>(std::clamp<int64_t>(speed, 0, kMaxSpeed));
}

void cEnemySki::OnEnterState() {
    if (IsAlive(ski)) ski.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemySki::GLOBAL_BoatDead)));
    if (IsAlive(driver)) driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemySki::GLOBAL_DriverDead)));
}

void cEnemySki::GLOBAL_BoatDead() { ReleaseSki(true); }

void cEnemySki::GLOBAL_DriverDead() {
    // The explosion's death then releases the ski.
    if (RandomInt(0, 2) != 0 && IsAlive(ski)) {
        ski.Explode();
        return;
    }
    // The driver is already dead here, so the flight part of ReleaseSki is passed over and only
    // the report and the release remain.
    ReleaseSki(true);
}

void cEnemySki::ReleaseSki(bool flight) {
    ClearCallbacks();
    if (flight && IsAlive(driver)) {
        driver.SetDriveBy(false, false);
        driver.ClearForcedTarget();
        driver.FleeFrom(Player(), 0);
    }
    // The ski's handle is emptied at the end of this call, so a second release finds it invalid
    // and does not report the same ski twice. The report must therefore stay ahead of the reset.
    if (ski.IsValid()) reportHandle.Fire();
    ClearIfValid(marker);
    if (driver.IsValid()) {
        LeaveGroup(driver);
        driver.Reset();
    }
    if (ski.IsValid()) ski.Reset();
}

// Unlike ReleaseSki, this takes the driver and the ski out of the world, which is why the adrift
// callbacks call it only for a ski that is off screen.
void cEnemySki::DeleteSki() {
    ClearCallbacks();
    if (ski.IsValid()) reportHandle.Fire();
    ClearIfValid(marker);
    LeaveGroupAndDelete(driver);
    DeleteIfValid(ski);
}

void cEnemySki::ADVANCE() {
    const Vehicle* boat = Floating(mPlayerBoat);
    if (boat == nullptr || !IsAlive(ski)) return;
    ski.DriveToEntityOffset(*boat, station, true, false, kSkiFlags, kDriveSpeed, kDriveValue);
    ski.SetDriveSpeed(MphToSpeed(kSkiChaseMph));
    // The ski is set moving at 100 mph along its own heading right away, rather than having to
    // build up speed from its present motion.
    ski.SetVelocity(Scaled(ski.GetForwardVector(), MphToSpeed(kSkiPushMph)));
    int32_t low = kNearMin;
    int32_t high = kNearMax;
    // The hold begins at a drawn distance of 22 to 28 units, so skis need not all settle equally
    // far from the boat. That is well inside the 50 units at which HOLDPOS counts a ski as adrift.
    ski.OnNearEntity(*boat, RandomIntSorted(low, high), MakeCallback(MVK_SCRIPT_FN(cEnemySki::ADVANCE_NearPlayer)));
    ski.OnFarFromEntity(*boat, kAdvanceAdrift, MakeCallback(MVK_SCRIPT_FN(cEnemySki::ADVANCE_Adrift)));
}

void cEnemySki::ADVANCE_NearPlayer() { SetState(MVK_SCRIPT_FN(cEnemySki::HOLDPOS)); }

// The far trigger posts at every test while the ski stays adrift: one still
// seen is looked at again on the next, and goes once out of sight.
void cEnemySki::ADVANCE_Adrift() {
    if (!ski.IsValid() || !ski.IsOnScreen()) DeleteSki();
}

void cEnemySki::HOLDPOS() {
    const Vehicle* boat = Floating(mPlayerBoat);
    if (boat == nullptr || !IsAlive(ski)) return;
    // The station given for ADVANCE is overwritten: from here on the ski keeps the place it had
    // beside the boat when it came near.
    station = boat->WorldToLocal(ski.GetPosition());
    // The drive target lies 10 units ahead of the station, so the ski still has somewhere to drive
    // to when it is on station. Its speed is worked out from the station itself.
    const sFixedVector offset{station.x, station.y + kHoldAhead, station.z};
    ski.DriveToEntityOffset(*boat, offset, true, false, kSkiFlags, kDriveSpeed, kDriveValue);
    // Called directly, this sets the first holding speed at once and starts the frame-by-frame
    // loop.
    HOLDPOS_Update();
    ski.OnFarFromEntity(*boat, kHoldAdrift, MakeCallback(MVK_SCRIPT_FN(cEnemySki::HOLDPOS_Adrift)));
}

void cEnemySki::HOLDPOS_Update() {
    // The next update is set before the checks, so a frame without the boat does not end the loop.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemySki::HOLDPOS_Update)));
    const Vehicle* boat = Floating(mPlayerBoat);
    if (boat == nullptr || !IsAlive(ski)) return;
    const sFixedVector at =
        BoatFramePoint(boat->GetPosition(), BoatForward(boat->GetForwardVector()), station);
    ski.SetDriveSpeed(HoldSpeed(ski.GetForwardVector(), ski.GetPosition(), at));
}

void cEnemySki::HOLDPOS_Adrift() {
    if (!ski.IsValid() || !ski.IsOnScreen()) DeleteSki();
}

// --- the gunboat --------------------------------------------------------------------

namespace {

// A gunner the player's fire has cost the gunboat: dead, and the world's.
void KillAndRelease(Ped& gunner) {
    if (!gunner.IsValid()) return;
    if (gunner.IsAttached()) gunner.Detach();
    // The health is set while the handle still holds the ped; after Reset the script can no longer
    // reach it.
    gunner.SetHealth(0);
    gunner.Reset();
}

}  // namespace

void cEnemySpeeder::OnEnterState() {
    if (!IsAlive(boat)) return;
    boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cEnemySpeeder::GLOBAL_BoatDamaged)));
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cEnemySpeeder::GLOBAL_BoatDead)));
}

void cEnemySpeeder::GLOBAL_BoatDamaged() {
    if (!IsAlive(boat) || !IsAlive(gunner1)) return;
    // Damage from anyone but the player costs the gunboat no gunner.
    if (!boat.GetLastDamager().Equals(Player())) return;
    const int32_t health = boat.GetHealth();
    if (health >= kFirstGunnerHealth) return;
    KillAndRelease(gunner1);
    if (health < kSecondGunnerHealth) KillAndRelease(gunner2);
}

void cEnemySpeeder::GLOBAL_BoatDead() {
    ClearCallbacks();
    if (boat.IsValid()) reportHandle.Fire();
    ClearIfValid(marker);
    // The driver is deleted with the boat's loss, while the gunners below are detached and let go
    // into the world. A gunner already released by KillAndRelease has an empty handle and is
    // skipped.
    LeaveGroupAndDelete(driver);
    for (Ped* gunner : {&gunner1, &gunner2}) {
        if (!gunner->IsValid()) continue;
        LeaveGroup(*gunner);
        if (gunner->IsAttached()) gunner->Detach();
        gunner->Reset();
    }
    if (boat.IsValid()) boat.Reset();
}

void cEnemySpeeder::GOTODEST() {
    // After the last node nodeIndex stands at 5, so the clamp keeps a later entry within the
    // route's indices 0 to 4.
    nodeIndex = std::clamp(nodeIndex, 0, kLastNode);
    const sFixedVector& node = kRoute[static_cast<size_t>(nodeIndex)];
    if (IsAlive(boat)) {
        boat.DriveToPositionRadius(node, kNodeArrive, true, false, kGunboatFlags, kDriveSpeed, kDriveValue);
        // From the third node on the gunboat is armed. The state is entered anew for each node, so
        // the fire orders are given again at nodes 2, 3 and 4, the second gunner 14 frames after
        // the first.
        if (nodeIndex >= kArmedFromNode) {
            boat.SetDamagePercent(kArmedDamagePercent);
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST_GunnerOn0)));
            WaitFrames(kSecondGunnerFrames, MakeCallback(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST_GunnerOn1)));
        }
    }
    area.SetCentreRadius(node, kNodeRadius);
    boat.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST_ReachedNode)));
    // The boat may already be inside the area when the node is set, so that case is tested
    // directly instead of being left to the enter trigger.
    if (boat.IsValid() && area.ContainsEntity(boat.GetEntity(), kTolerance)) GOTODEST_ReachedNode();
}

void cEnemySpeeder::GOTODEST_GunnerOn0() {
    // The gunner is checked when the timer runs out, since he may have been lost after it was set.
    // The target is the player himself, where the helicopter's gunner aims at the boat.
    if (IsAlive(gunner1)) gunner1.KillTarget(Player(), kKillFlags);
}

void cEnemySpeeder::GOTODEST_GunnerOn1() {
    if (IsAlive(gunner2)) gunner2.KillTarget(Player(), kKillFlags);
}

void cEnemySpeeder::GOTODEST_ReachedNode() {
    ++nodeIndex;
    // Reaching node 3 raises the index to 4 and enters GOTODEST once more; reaching node 4 raises
    // it to 5 and ends the route.
    if (nodeIndex <= kLastNode) {
        SetState(MVK_SCRIPT_FN(cEnemySpeeder::GOTODEST));
        return;
    }
    // The last node: the gunboat stays where it is with its crew.
    if (boat.IsValid()) boat.BringToStop(false);
    ClearCallbacks();
}

}  // namespace hesc01
