/*
 * Runs a patrol boat as a small state machine: round the waypoints, close in on the target, fight
 * at short range, then back to the round once the target gets away. Create spawns the boat and its
 * crew and starts the round; the driving states give orders and register the callbacks that lead
 * to the next state. Nothing here enters State_EnterAttackRange, which is left to the code that
 * sends the boat to attack. Firing is a per-frame check that runs beside both attack states and is
 * held back by a separate timer process. Distances are fixed point with 4096 to the unit.
 */
#include "missions/zho/ZhoB03Boats.h"

#include "engine/foundation/FixedMath.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"

namespace zhob03 {

namespace {

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kAttackBlipIcon = 4;
constexpr int32_t kAttackMarkerColour = 11;
constexpr int32_t kSecondMarkerColour = 5;
constexpr int32_t kMarkerScale = 4096;
constexpr int32_t kGunnerAttachMode = 0;
constexpr int32_t kGunnerWeapon = 14;
constexpr int32_t kGunnerAim = 910;
constexpr int32_t kGunnerAccuracy = 75;
constexpr int32_t kGunnerBurst = 30;
constexpr int32_t kGunnerAIFlag = 13;
constexpr int32_t kGunnerViewRange = 255;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundRange = 50;

// Route 2 is kept with the others though no boat runs it.
constexpr std::array<sFixedVector, 4> kRoute0{{
    {-3814891, -28508, 0}, {-3053322, 196526, 0}, {-3437649, 587980, 0}, {-3882721, 476200, 0}}};
constexpr std::array<sFixedVector, 3> kRoute1{{{-4148101, 755097, 0}, {-3432980, 666378, 0}, {-3368755, 1089536, 0}}};
constexpr std::array<sFixedVector, 4> kRoute2{{
    {-3226132, 1386045, 0}, {-3765944, 1327513, 0}, {-3999416, 1138647, 0}, {-2846556, 1063690, 0}}};

// The handle is tested first, so the alive question is put only to an entity that exists.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- the reload timer -----------------------------------------------------------------

void cTorpedoTimer::Reload() {
    reloading = true;
    // The wait belongs to the timer's own process, so the boat clearing its callbacks in Stop or
    // State_Dead does not cut a reload short. Callers test the flag first; a second call during a
    // reload would queue a second wait.
    WaitFrames(kReloadFrames, MakeCallback(MVK_SCRIPT_FN(cTorpedoTimer::Callback_TorpedoInactive)));
}

void cTorpedoTimer::Callback_TorpedoInactive() {
    ClearCallbacks();
    reloading = false;
}

// --- a patrol boat -----------------------------------------------------------------------

std::span<const sFixedVector> cPatrolBoat::Route(int32_t index) {
    switch (index) {
        case 0: return kRoute0;
        case 1: return kRoute1;
        case 2: return kRoute2;
        // An unknown index gives an empty route: Create still makes the boat, but State_Patrol
        // then gives it no drive order.
        default: return {};
    }
}

bool cPatrolBoat::CanFireTorpedo(const SimpleMover& boat, const SimpleMover& target, int32_t angle, int32_t range) {
    if (!boat.IsValid() || !target.IsValid()) return false;
    const sFixedVector from = boat.GetPosition();
    const sFixedVector to = target.GetPosition();
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    // The bearing as the heading counts it: atan2 of the x offset over the y.
    const int32_t bearingAngle = FixedAtan2(dx, dy);
    // Turns the engine angle into whole degrees: a quarter turn of 16384 gives 8192 * 11523 /
    // 1048576, which is 90. The 64-bit product keeps large angles from overflowing.
    const int32_t bearing = static_cast<int32_t>(int64_t{bearingAngle / 2} * 11523 / (int64_t{1} << 20));
    int32_t off = boat.GetHeading() - bearing;
    // Folds the difference into 0 to 180, so the side does not matter. Heading 350 with bearing 10
    // gives 340 and then 20; heading 10 with bearing 350 gives -340, then 20 as well. With a cone
    // of 45 the limit is 22, so both may fire.
    if (off < 0) off += 360;
    if (off > 360) off -= 360;
    if (off > 180) off = 360 - off;
    if (off > angle / 2) return false;
    // Map offsets here run into the millions, so their squares need 64 bits. Height is left out,
    // and a range of 60 compares against 245760.
    const int64_t distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{dx} * dx + int64_t{dy} * dy)));
    return distance <= int64_t{range} * 4096;
}

void cPatrolBoat::Create(const ModelRequest& model, int32_t routeIndex, const SimpleMover& targetBoat) {
    target.Assign(targetBoat);
    // Without a living target nothing is spawned, and created stays false.
    if (!Up(target)) return;
    const std::span<const sFixedVector> points = Route(routeIndex);
    if (!points.empty()) {
        route = points;
        waypointCount = static_cast<int32_t>(points.size());
    }
    boat.Assign(creation::CreateVehicle(model, 0, 1, 0));
    if (boat.IsValid()) {
        boat.SetProofs(true, true, true, true, true, true, false, false, false);
        if (!route.empty()) {
            // The route points have z 0, so the boat's own start depth replaces it. It begins on
            // point 0, turned towards point 1 when there is one.
            boat.SetPosition({route[0].x, route[0].y, kStartDepth}, 0, 0);
            if (route.size() > 1) boat.TurnToFacePoint(route[1]);
        }
        boat.SetHandling(kHandling);
        driver.Assign(creation::CreatePedInVehicle(kDriverType, boat, 0, 0, 0));
        if (driver.IsValid()) {
            driver.SetAltAnimations(true);
            driver.SetFlag840Bit3(false);
        }
        boat.SetDoorsLocked(true);
    }
    gunner.Assign(creation::CreatePedDefault(kGunnerType, 0));
    if (gunner.IsValid()) {
        // The gunner gets all nine proofs, while the boat above has the last three off.
        gunner.SetProofs(true, true, true, true, true, true, true, true, true);
        if (boat.IsValid()) gunner.AttachTo(boat, kGunnerOffset, kGunnerAttachMode);
        gunner.SetSpriteSet(0, 0);
        gunner.SetTargetable(false);
        gunner.GiveWeapon(kGunnerWeapon, -1, false);
        gunner.SetDropsWeapon(false);
        gunner.SetCashDrop(0);
        gunner.ClearEnemies();
        gunner.SetWeaponSkill(kGunnerAim);
        gunner.SetAccuracy(kGunnerAccuracy);
        gunner.SetBurstLength(kGunnerBurst);
        gunner.SetAIFlag(kGunnerAIFlag);
        gunner.SetViewRange(kGunnerViewRange);
    }
    created = true;
    // The state starts last, because State_Patrol needs the boat and route set up above.
    SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Patrol));
}

void cPatrolBoat::Stop() {
    // Dropping the callbacks ends the waypoint, range and torpedo checks together. The waypoint
    // index is kept, so a later State_Patrol heads for the same point as before.
    ClearCallbacks();
    if (boat.IsValid()) boat.BringToStop(true);
}

void cPatrolBoat::OnEnterState() {
    // The patrol boat and its target share one death callback, so losing either of them ends in
    // State_Dead.
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_BoatDead));
    if (Up(boat)) boat.OnDeath(dead);
    if (Up(target)) target.OnDeath(dead);
}

void cPatrolBoat::ClearMarkers() {
    if (attackMarker.IsValid()) attackMarker.Clear();
    if (secondMarker.IsValid()) secondMarker.Clear();
}

void cPatrolBoat::State_Patrol() {
    if (!boat.IsValid()) return;
    // Also the way back from an attack, so the flag and both markers are cleared before the empty
    // route is tested.
    attacking = false;
    ClearMarkers();
    if (route.empty()) return;
    const sFixedVector& point = route[static_cast<size_t>(waypointIndex)];
    waypointArea.SetCentreRadius(point, kWaypointRadius);
    boat.SetDriveSpeed(kPatrolSpeed);
    boat.DriveToPosition(point, true, false, kPatrolFlags, kPatrolArrival, kDriveValue);
    boat.OnEnterArea(waypointArea, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_Patrol_NextWaypoint)));
}

void cPatrolBoat::Callback_Patrol_NextWaypoint() {
    ++waypointIndex;
    // Wraps to the start, so the index stays valid for State_Patrol: a route of four points runs
    // 0, 1, 2, 3, 0.
    if (waypointIndex >= waypointCount) waypointIndex = 0;
    SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Patrol));
}

void cPatrolBoat::State_EnterAttackRange() {
    attacking = true;
    // Created only when absent, so entering the state again during an attack does not stack
    // markers on the boat.
    if (!attackMarker.IsValid()) {
        attackMarker = CreateMarkerOnEntity(boat, kMarkerKind, 1);
        attackMarker.ShowBlipIcon(kAttackBlipIcon);
        ConfigureMarker(attackMarker, kAttackMarkerColour, 1, kMarkerScale, 0);
    }
    if (!secondMarker.IsValid()) {
        secondMarker = CreateMarkerOnEntity(boat, kMarkerKind, 1);
        ConfigureMarker(secondMarker, kSecondMarkerColour, 2, kMarkerScale, 0);
    }
    boat.DriveToEntity(target, true, false, kChaseFlags, kChaseArrival, kDriveValue);
    boat.SetDriveSpeed(kChaseSpeed);
    const sCallbackHandle inRange = MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_EnterAttackRange_Done));
    boat.OnNearEntity(target, kAttackRange, inRange);
    boat.OnFarFromEntity(target, kGiveUpRange, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_Attack_OutOfRange)));
    // Uses the same callback as the range trigger: the boat moves on to close fighting at 45 units
    // from the target or after 300 frames, whichever comes first.
    WaitFrames(kApproachFrames, inRange);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_CheckFireTorpedo)));
}

void cPatrolBoat::Callback_EnterAttackRange_Done() { SetState(MVK_SCRIPT_FN(cPatrolBoat::State_AttackInRange)); }

void cPatrolBoat::State_AttackInRange() {
    // Close in, the boat slows from 15 to 8 but steers for a much nearer arrival distance, 2 units
    // instead of 40. The give-up range and the torpedo check are registered for this state as
    // well.
    boat.DriveToEntity(target, true, false, kChaseFlags, kCloseArrival, kDriveValue);
    boat.SetDriveSpeed(kCloseSpeed);
    boat.OnFarFromEntity(target, kGiveUpRange, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_Attack_OutOfRange)));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_CheckFireTorpedo)));
}

void cPatrolBoat::Callback_Attack_OutOfRange() { SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Patrol)); }

void cPatrolBoat::Callback_CheckFireTorpedo() {
    // The flag is tested first, which spares the geometry during a reload. CanFireTorpedo also
    // proves both handles valid for the position calls below.
    if (!torpedoTimer.reloading && CanFireTorpedo(boat, target, kFireAngle, kFireRange)) {
        torpedoTimer.Reload();
        const sFixedVector start = boat.GetOffsetPosition(kTubeOffset);
        // The shot goes to where the target is at this moment, with no lead for its movement.
        const sFixedVector end = target.GetPosition();
        creation::FireTorpedo(start, end, driver, kTorpedoSpeed);
        PlaySoundAtPosition(kTorpedoSound, kSoundVolume, kSoundRange, boat.GetPosition(), false);
    }
    // Rearmed whether or not a torpedo was fired; without this the check would run once and stop.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPatrolBoat::Callback_CheckFireTorpedo)));
}

void cPatrolBoat::Callback_BoatDead() { SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Dead)); }

// With the callbacks gone, the per-frame torpedo check ends too.
void cPatrolBoat::State_Dead() { ClearCallbacks(); }

}  // namespace zhob03
