/*
 * Runs the copter and its gunner's rockets as two script processes, one held by the other. The
 * copter process finds a point ahead of the player, builds copter, pilot and gunner there, hands
 * target and gunner to lockOn, then polls every frame and moves the same copter forward when the
 * player gets too far away. The lock-on process goes on by timed callbacks: chase, charge, launch,
 * wait for the rocket, pause, chase again. Its states share lockDeadline and aimPoint, and
 * aimPoint must be set before LaunchRocket runs. Cleanup on either process leaves it idle until it
 * is started anew.
 */
#include "missions/ken_b/kenb02copter.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kCrewType = 18;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kSpawnLane = 0;
constexpr sFixedVector kAheadOffset{0, 20 * kFixedOne, 0};
// The half unit is exact in fixed point: -5 * 4096 / 2 is -10240, or 2.5 units below the copter.
constexpr sFixedVector kGunnerOffset{0, 0, -5 * kFixedOne / 2};
// The 13 units of height equal kHeightAbove, which raises the points the copter is placed at; keep
// the two together, or a placed copter starts off its driving height.
constexpr sFixedVector kDriveOffset{0, 20 * kFixedOne, 13 * kFixedOne};
constexpr sFixedVector kFarPoint{-5655060, -5899387, 0};  // (-1380.63, -1440.28, 0)
constexpr uint32_t kDriveFlags = 0x20000220;
constexpr int32_t kChaseSpeed = 30 * kFixedOne;
constexpr int32_t kAwaySpeed = 50 * kFixedOne;
constexpr int32_t kCruise = 220;
constexpr int32_t kPowerFactor = 70 * kFixedOne;
constexpr int32_t kAttachFollow = 1;
constexpr int32_t kCollisionsOff = 1;
constexpr int32_t kMarkerHealth = 100;
// Only others than the player harm the lock-on marker.
constexpr int32_t kDamagedByAllButPlayer = 2;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kCopterDamagePercent = 1;
// The copter and its crew are ranked as any vehicle and ped are.
constexpr int32_t kOrdinaryTarget = 2;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipDisplay = 2;
constexpr int32_t kLockSound = 536;
constexpr int32_t kLockVolume = 127;
constexpr int32_t kLockRange = 1000;
constexpr uint32_t kGunsKillFlags = 0x10C00000;
// The entity types of the vehicles.
constexpr int32_t kFirstVehicleType = 40;
constexpr int32_t kLastVehicleType = 52;

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

void FullProofs(const Entity& entity) { entity.SetProofs(true, true, true, true, true, true, false, false, false); }

int64_t Dot(const sFixedVector& a, const sFixedVector& b) {
    return (int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z) >> 12;
}

sFixedVector Quarter(const sFixedVector& v) { return {v.x >> 2, v.y >> 2, v.z >> 2}; }

}  // namespace

// The inputs are quartered as the products were once kept in range; the
// products, the discriminant and its root are all 64-bit, so a target
// farther than a few units no longer overflows them.
bool SolveIntercept(const sFixedVector& shooter, const sFixedVector& target, const sFixedVector& velocity,
                    int32_t speed, sFixedVector& aimPoint) {
    // Distances and speeds are quartered alike, so a, b and c all shrink by sixteen and the time
    // solved from them is unchanged.
    const sFixedVector s = Quarter(shooter);
    const sFixedVector t = Quarter(target);
    const sFixedVector v = Quarter(velocity);
    const int64_t p = speed >> 2;
    const sFixedVector d{t.x - s.x, t.y - s.y, t.z - s.z};
    // Squaring |d + v t| = p t gives a t^2 + 2 b t + c = 0. Because b is half the middle term, the
    // discriminant is b * b - a * c, without the usual factors of four and two.
    const int64_t a = Dot(v, v) - ((p * p) >> 12);
    const int64_t b = Dot(v, d);
    const int64_t c = Dot(d, d);
    const int64_t discriminant = b * b - a * c;
    // A zero a, when target and projectile are equally fast, would divide by zero below.
    if (a == 0 || discriminant < 0) return false;
    // The discriminant carries 24 fraction bits, so its root carries 12, as b does.
    const auto root = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(discriminant)));
    // Times in 4.12 seconds.
    const int64_t first = ((-b - root) * kFixedOne) / a;
    const int64_t second = ((-b + root) * kFixedOne) / a;
    // A slower target makes a negative and gives one time on each side of zero, so the later is
    // taken; a faster one gives two times of one sign, and the earlier is tried first. For a
    // target 90 units off, crossing at 108 units a second against a speed of 180, the quartered a
    // is -1296, b is 0 and c is 506.25. The root is 810, the times are 0.625 and -0.625, and the
    // aim point lies 67.5 units along the target's path.
    int64_t time = std::min(first, second);
    if (time < 0) time = std::max(first, second);
    if (time < 0) return false;
    const auto along = [time](int32_t component) { return static_cast<int32_t>((component * time) >> 12); };
    // The factor of four undoes the quartering.
    aimPoint = {(t.x + along(v.x)) * 4, (t.y + along(v.y)) * 4, (t.z + along(v.z)) * 4};
    return true;
}

bool FindSpawnPointAhead(const SimpleMover& entity, sFixedVector& position, int32_t& heading) {
    if (!IsUp(entity)) return false;
    const sFixedVector ahead = entity.GetOffsetPosition(kAheadOffset);
    return FindVehicleSpawnPoint(ahead, entity.GetHeading(), position, heading, kFirstPlayer, kSpawnLane);
}

// --- cLockOnTarget ----------------------------------------------------------

void cLockOnTarget::OnEnterState() {
    // Hung on entering a state, so the death of either party stops the cycle whichever state it is
    // in.
    if (IsUp(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Cleanup)));
    if (IsUp(gunner)) gunner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Cleanup)));
}

void cLockOnTarget::Cleanup() {
    // The callbacks go first: a pending wait would otherwise run a state on handles that are about
    // to be emptied.
    ClearCallbacks();
    if (marker.IsValid()) marker.Delete(0);
    target.Reset();
    rocket.Reset();
    gunner.Reset();
}

// Three quarters of the car's buffered velocity ahead of the target.
sFixedVector cLockOnTarget::LeadPoint() const {
    sFixedVector lead = target.GetPosition();
    // With no mission process the lead point is simply the target's position. A buffered velocity
    // of 20 units along x moves it 15 units along x.
    if (const cKEN_B02* mission = gKEN_B02.Process()) {
        const sFixedVector& velocity = mission->velocityBuffer.result;
        lead.x += (velocity.x * 3) >> 2;
        lead.y += (velocity.y * 3) >> 2;
        lead.z += (velocity.z * 3) >> 2;
    }
    return lead;
}

void cLockOnTarget::TurnMarker() {
    int32_t heading = marker.GetHeading() + kTurnDegrees;
    // The heading wraps past a full turn: 355 becomes 365 and then 5, while exactly 360 is kept
    // until the next turn makes it 10.
    if (heading > 360) heading -= 360;
    marker.SetHeading(heading);
}

void cLockOnTarget::Start_ChaseTargetting() {
    const sFixedVector lead = LeadPoint();
    // The previous marker is deleted before its handle is overwritten, so a cycle never leaves an
    // old one standing.
    if (marker.IsValid()) marker.Delete(0);
    marker = creation::CreateDynamicProp(kMarkerClass, kFirstPlayer);
    if (!marker.IsValid()) return;
    marker.SetPosition(lead);
    marker.SetCollisionMode(kCollisionsOff);
    marker.SetHealth(kMarkerHealth);
    marker.SetTargetable(false);
    marker.SetDamagedBy(kDamagedByAllButPlayer);
    PlaySoundAtPosition(kLockSound, kLockVolume, kLockRange, Player().GetPosition(), false);
    // The deadline is passed, not met: set in frame 1000 it is 1045, and the charge starts from
    // frame 1046. The direct call below moves the marker at once and starts the one-frame loop.
    lockDeadline = Now() + kLockFrames;
    Update_ChaseTargetting();
}

void cLockOnTarget::Update_ChaseTargetting() {
    if (marker.IsValid()) {
        TurnMarker();
        marker.SetPosition(LeadPoint());
    }
    if (Now() > lockDeadline) {
        SetState(MVK_SCRIPT_FN(cLockOnTarget::State_ChargeUp));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Update_ChaseTargetting)));
}

void cLockOnTarget::State_ChargeUp() {
    if (marker.IsValid()) marker.SetHeading(target.GetHeading());
    // The marker now stays where the chase left it. Two callbacks compete: a target coming within
    // 5 units of it is fired at by intercept, and if none has come after 30 frames the rocket goes
    // at the marker itself.
    target.OnNearEntity(marker, kNearMarker, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Event_FireAtTarget)));
    WaitFrames(kChargeFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Event_FireAtMarker)));
}

// The events go through SetState instead of firing directly, so that OnEnterState hangs the death
// watches for the firing state too.
void cLockOnTarget::Event_FireAtTarget() { SetState(MVK_SCRIPT_FN(cLockOnTarget::State_FireAtTarget)); }

void cLockOnTarget::Event_FireAtMarker() { SetState(MVK_SCRIPT_FN(cLockOnTarget::State_FireAtMarker)); }

void cLockOnTarget::State_FireAtTarget() {
    const sFixedVector velocity = target.GetVelocity();
    bool found = false;
    // A standing target is left to Update_Targetting, where a zero velocity makes the intercept
    // the target's own position.
    if (IsUp(gunner) && IsUp(target) && !IsZero(velocity)) {
        found = SolveIntercept(gunner.GetPosition(), target.GetPosition(), velocity, kInterceptSpeed, aimPoint);
    }
    rocket.Reset();
    if (!found) {
        SetState(MVK_SCRIPT_FN(cLockOnTarget::Update_Targetting));
        return;
    }
    LaunchRocket();
}

void cLockOnTarget::State_FireAtMarker() {
    // Copied now because LaunchRocket aims by aimPoint alone and does not look at the marker.
    aimPoint = marker.GetPosition();
    rocket.Reset();
    LaunchRocket();
}

// Update_Targetting has stored aimPoint before it enters this state.
void cLockOnTarget::State_Fire() { LaunchRocket(); }

void cLockOnTarget::LaunchRocket() {
    rocket = creation::FireRocket(gunner.GetPosition(), aimPoint, gunner, kRocketSpeed, false, true);
    // A rocket that could not be made is tried again from Update_Targetting, so a failed launch
    // does not end the cycle.
    if (!rocket.IsValid()) {
        SetState(MVK_SCRIPT_FN(cLockOnTarget::Update_Targetting));
        return;
    }
    // Whichever comes first: a rocket that never dies is given up.
    rocket.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Event_RocketDead)));
    WaitFrames(kRocketFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Event_RocketDead)));
}

void cLockOnTarget::Event_RocketDead() {
    rocket.Reset();
    SetState(MVK_SCRIPT_FN(cLockOnTarget::State_DelaySomeTime));
}

void cLockOnTarget::State_DelaySomeTime() {
    // The marker goes with the rocket, and the player has 30 frames without one before
    // Start_ChaseTargetting makes the next.
    if (marker.IsValid()) marker.Delete(0);
    WaitFrames(kDelayFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Start_ChaseTargetting)));
}

// With an intercept the rocket goes once the lock is complete; a marker
// is not needed for that (one a blast destroyed would otherwise stall
// the cycle for good). Without one, a target that reaches the marker's
// circle is fired at at once.
void cLockOnTarget::Update_Targetting() {
    const sFixedVector velocity = target.GetVelocity();
    sFixedVector intercept{};
    bool found = false;
    if (IsUp(gunner) && IsUp(target)) {
        found = SolveIntercept(gunner.GetPosition(), target.GetPosition(), velocity, kInterceptSpeed, intercept);
    }
    if (marker.IsValid()) TurnMarker();
    if (found) {
        if (marker.IsValid()) marker.SetPosition(intercept);
        // This state is reached only after the charge, which itself waits for lockDeadline to
        // pass, so the first intercept found here fires.
        if (Now() > lockDeadline) {
            aimPoint = intercept;
            SetState(MVK_SCRIPT_FN(cLockOnTarget::State_Fire));
            return;
        }
    } else if (marker.IsValid()) {
        Area circle;
        circle.SetCentreRadius(marker.GetPosition(), kNearMarker);
        const bool inside = circle.ContainsEntity(target.GetEntity(), kWholeSize);
        // Cleared before the result is used, so that the early return leaves no area behind.
        circle.Clear();
        if (inside) {
            aimPoint = marker.GetPosition();
            SetState(MVK_SCRIPT_FN(cLockOnTarget::State_Fire));
            return;
        }
    }
    WaitFrames(kTargettingPeriod, MakeCallback(MVK_SCRIPT_FN(cLockOnTarget::Update_Targetting)));
}

// --- cLockOnCopter ----------------------------------------------------------

void cLockOnCopter::OnEnterState() {
    // While a copter is still being created there is none to watch, and just the target's death
    // counts; the copter's own watch is hung on entering State_Update.
    if (IsUp(copter)) copter.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::Event_Dead)));
    if (IsUp(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::Cleanup)));
}

void cLockOnCopter::State_AutoCreate() {
    sFixedVector point{};
    int32_t heading = 0;
    if (!FindSpawnPointAhead(Player(), point, heading)) {
        WaitFrames(kCreateRetryFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::State_AutoCreate)));
        return;
    }
    point.z += kHeightAbove;
    CreateCopter(point, heading);
}

void cLockOnCopter::DriveAheadOfTarget() {
    copter.SetDriveSpeed(kCruise);
    // The drive order follows GetPlayerTarget, whereas the lock-on aims at the target the mission
    // assigned.
    copter.DriveToEntityOffset(GetPlayerTarget(), kDriveOffset, true, false, kDriveFlags, kChaseSpeed, kFixedOne);
}

void cLockOnCopter::StartLockOn() {
    // Cleanup must come before the assignments, as it empties the very handles they fill. It also
    // ends a cycle still running, so two never overlap.
    lockOn.Cleanup();
    lockOn.target.Assign(target);
    lockOn.gunner.Assign(gunner);
    lockOn.mode = 0;
    lockOn.SetState(MVK_SCRIPT_FN(cLockOnTarget::Start_ChaseTargetting));
}

void cLockOnCopter::CreateCopter(const sFixedVector& point, int32_t heading) {
    copter = creation::CreateVehicle(model, kFirstPlayer, kCrewType, 0);
    // No room for the copter now: tried again as when no point was found,
    // so that a full pool does not end the attacks for good.
    if (!copter.IsValid()) {
        WaitFrames(kCreateRetryFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::State_AutoCreate)));
        return;
    }
    copter.SetPosition(point);
    copter.SetHeading(heading);
    copter.SetDamagePercent(kCopterDamagePercent);
    FullProofs(copter);
    copter.SetDamagedBy(kDamagedByPlayerOnly);
    copter.SetTargetPriority(kOrdinaryTarget);
    copter.SetDrivePowerFactor(kPowerFactor);

    pilot = creation::CreatePedInVehicle(kCrewType, copter, 0, kFirstPlayer, 0);
    pilot.AddFriendType(kCrewType);
    pilot.SetTargetPriority(kOrdinaryTarget);

    gunner = creation::CreatePedDefault(kCrewType, kFirstPlayer);
    if (gunner.IsValid()) {
        // Placed at its offset first and then attached there. The gunner is hidden and without
        // collisions, and serves as the point the rockets leave from.
        gunner.SetPosition(copter.GetOffsetPosition(kGunnerOffset));
        gunner.AttachTo(copter, kGunnerOffset, kAttachFollow);
        FullProofs(gunner);
        gunner.SetCollisionMode(kCollisionsOff);
        gunner.SetVisible(false);
        gunner.SetTargetPriority(kOrdinaryTarget);
        gunner.AddFriendType(kCrewType);
    }

    DriveAheadOfTarget();
    blip = CreateMarkerOnEntity(copter, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kBlipColour, kBlipDisplay, kFixedOne, 0);
    // Needs the gunner made above, since lockOn takes its own handle to it.
    StartLockOn();
    SetState(MVK_SCRIPT_FN(cLockOnCopter::State_Update));
}

void cLockOnCopter::State_Update() {
    // Hung here and not in Update, which repeats every frame and would hang it again each time.
    copter.OnFarFromEntity(Player(), kRespotRange, MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::Event_Respot)));
    Update();
}

void cLockOnCopter::Update() {
    // Health is refilled every frame, so small hits never add up; the copter falls only to damage
    // that uses up all 255 between two refills.
    copter.SetHealth(kHealth);
    const SimpleMover hunted = GetPlayerTarget();
    const cEntity* entity = hunted.GetEntity();
    // The flag lets the guns be given and the kill order made once, not every frame. The type test
    // comes before IsDrivable, so a player on foot does not trigger the switch.
    if (entity != nullptr && switchedToGuns == 0) {
        const int32_t type = entity->GetTypeId();
        Vehicle car;
        car.Assign(hunted);
        if (type >= kFirstVehicleType && type <= kLastVehicleType && !car.IsDrivable()) {
            switchedToGuns = 1;
            gunner.GiveWeapon(kGunsWeapon, kUnlimited, true);
            gunner.SelectWeaponSlot(kGunsSlot);
            gunner.KillTarget(hunted, kGunsKillFlags);
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::Update)));
}

void cLockOnCopter::Event_Respot() { SetState(MVK_SCRIPT_FN(cLockOnCopter::State_Respot)); }

void cLockOnCopter::State_Respot() {
    // The lock-on stops before the search, so no marker or rocket timing carries over from the old
    // place. It stays stopped through failed searches, which repeat every 5 frames.
    lockOn.Cleanup();
    sFixedVector point{};
    int32_t heading = 0;
    if (!FindSpawnPointAhead(Player(), point, heading)) {
        WaitFrames(kRespotRetryFrames, MakeCallback(MVK_SCRIPT_FN(cLockOnCopter::Event_Respot)));
        return;
    }
    point.z += kHeightAbove;
    copter.SetPosition(point);
    copter.SetHeading(heading);
    DriveAheadOfTarget();
    StartLockOn();
    SetState(MVK_SCRIPT_FN(cLockOnCopter::State_Update));
}

void cLockOnCopter::Event_Dead() {
    // The target is kept, so the next copter hunts the same one. The copter is dead here, so
    // Release gives it no order to flee.
    Release(false);
    SetState(MVK_SCRIPT_FN(cLockOnCopter::State_AutoCreate));
}

void cLockOnCopter::Release(bool driveOff) {
    // Dropped first, so that the later death of a released copter does not reach Event_Dead and
    // bring a new one.
    ClearCallbacks();
    pilot.Reset();
    if (gunner.IsValid() && gunner.IsAttached()) gunner.Detach();
    gunner.Reset();
    // The last order has to be given while the handle still holds the copter; the Reset below lets
    // it go.
    if (IsUp(copter)) {
        if (driveOff) {
            copter.DriveToPosition(kFarPoint, true, false, kDriveFlags, kAwaySpeed, kFixedOne);
        } else {
            copter.FleeFromEntity(Player(), kDriveFlags);
        }
    }
    copter.Reset();
    blip.Clear();
}

void cLockOnCopter::Cleanup() {
    lockOn.Cleanup();
    target.Reset();
    Release(false);
}

}  // namespace kenb02
