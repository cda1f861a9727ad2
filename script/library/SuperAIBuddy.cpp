/*
 * Runs a companion ped as a state machine: it idles near its leader, follows to a formation slot
 * or along a route, rides in the leader's car, fights, and waits when left behind. SetPed or
 * Create supplies the ped, then SetLeader the leader and the slot. States such as Idle, EnterCar
 * and Attack open with BeginState, which drops old callbacks and tasks and subscribes to the
 * events that lead elsewhere, so a state gives its orders after that call. The fields leftBehind,
 * actor.vehicle and actor.target decide which events are subscribed. A ped found dead goes to
 * Dead, which cleans up and then tells the owner.
 */
#include "script/library/SuperAIBuddy.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kFormationRadius = 6144;  // 1.5 units
constexpr int32_t kAttackLeash = 18 * kUnit;

// An entity without an engine object gives -1, which fails both type tests below, so callers need
// no separate null check.
int32_t TypeOf(const Entity& entity) {
    const cEntity* engine = entity.GetEntity();
    return engine != nullptr ? engine->GetTypeId() : -1;
}

bool IsPedType(int32_t type) { return type == 53 || type == 54; }
// Vehicles, peds and the player: what a buddy may fight.
bool IsFightable(int32_t type) { return type >= 18 && type <= 54; }

// Height is ignored. The sums need 64 bits: the attack leash of 18 units is 73728, and its square,
// about 5.4 billion, no longer fits in 32.
int64_t PlanDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// A circle of radius scaled by a 4.12 tolerance, in plan.
bool InCircle(const sFixedVector& point, const sFixedVector& centre, int32_t radius, int32_t tolerance) {
    const int64_t scaled = int64_t{radius} * tolerance / kUnit;
    return PlanDistanceSquared(point, centre) <= scaled * scaled;
}

}  // namespace

// --- set-up ---

void cSuperAIBuddy::ClearSettings() {
    // The ped handle, the target and actor.onDeath are not touched here; SetPed and Create replace
    // the ped themselves.
    flags = 0;
    leader.Reset();
    actor.vehicle.Reset();
    leftBehind = 0;
    onLeftBehind.Clear();
    onRejoined.Clear();
    onLeaderDead.Clear();
    group.Reset();
    actor.enemyTypeCount = 0;
}

void cSuperAIBuddy::ConfigurePed(bool altAnimations) {
    Ped& ped = actor.ped;
    // RandomInt never draws its upper bound, so the factor is 3 to 7 and the skill 546 to 1274.
    ped.SetWeaponSkill(RandomInt(3, 8) * 182);
    followDistance = 7 * kUnit;
    if ((flags & kAltTasks) == 0) ped.SetUpdateLevel(3);
    flags |= 0x2000u;
    ped.SetAccuracy(80);
    ped.SetBurstLength(30);
    flags |= 0x2800200u;
    ped.SetTargetable(false);
    if (RandomInt(0, 2) == 0) ped.SetDropsWeapon(false);
    ped.SetCollisionMode(0);
    ped.SetAltAnimations(altAnimations);
    blipType = 9;
    blipScale = 4096;
    seat = -1;
}

void cSuperAIBuddy::SetPed(const Ped& ped) {
    ClearSettings();
    // The old ped goes first because assigning an empty handle keeps the previous one; without the
    // reset, an empty argument would pass the validity test below with the old ped.
    actor.ped.Reset();
    actor.ped.Assign(ped);
    if (!actor.ped.IsValid()) return;
    ConfigurePed(actor.ped.HasAltAnimations());
    if (actor.ped.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::InCar));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
    }
}

void cSuperAIBuddy::Create(int32_t pedType, const sFixedVector& position, int32_t heading) {
    ClearSettings();
    actor.ped.Reset();
    actor.ped.Assign(creation::CreatePedDefault(pedType, 0));
    if (!actor.ped.IsValid()) return;
    actor.ped.SetPosition(position, 1);
    actor.ped.SetHeading(heading);
    ConfigurePed(true);
    SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
}

// Offsets from the leader, in his own frame. The first four places are fixed; from place 4 on, a
// random whole-unit x spreads the buddies out instead of stacking them on one point.
sFixedVector cSuperAIBuddy::FormationOffset(int32_t index) {
    switch (index) {
        case 0: return {3 * kUnit, -3 * kUnit, 0};
        case 1: return {-3 * kUnit, -3 * kUnit, 0};
        case 2: return {3 * kUnit, 0, 0};
        case 3: return {-3 * kUnit, 0, 0};
        default: {
            int32_t low = -4;
            int32_t high = 4;
            return {RandomIntSorted(low, high) * kUnit, 4 * kUnit, 0};
        }
    }
}

void cSuperAIBuddy::SetLeader(const Entity& entity) {
    // A handle's assignment: an empty entity keeps the leader there was.
    leader.Assign(entity);
    int32_t place = 0;
    const Ped leaderPed = LeaderPed();
    const Collective leaderGroup = leaderPed.GetCollective();
    if (leaderGroup.IsValid()) {
        group = leaderGroup;
        // The buddy joins before the count is taken, so the count includes it. With a leader and
        // one earlier buddy the count is 3, less one for itself and one for the leader: place 1,
        // the slot at (-3, -3) units.
        group.AddMember(actor.ped);
        // The place among the buddies: the group's leader holds a place of
        // his own, which is no formation place.
        place = group.GetMemberCount() - 1;
        if (group.GetLeader().IsValid()) --place;
        place = std::max(place, 0);
    } else {
        // A leader without a group gets a new one here, and place stays 0 for its first buddy.
        group.Create();
        group.SetIssuesTasks(false);
        group.AddMember(leader);
        group.AddMember(actor.ped);
        group.SetLeader(leader);
    }
    formationOffset = FormationOffset(place);
    if (actor.ped.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::InCar));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
    }
}

// With show set, a new marker is made, and a nonzero leftBehindValue also marks the buddy itself
// as left behind, which changes what BeginState subscribes to. Without show, the marker is
// restyled or cleared according to the flags.
void cSuperAIBuddy::SetBlip(int32_t show, int32_t leftBehindValue, int32_t flash) {
    if (show != 0) {
        actor.blip = CreateMarkerOnEntity(actor.ped, 4, 1);
        if (leftBehind != 0 || leftBehindValue != 0) {
            if (leftBehindValue != 0) leftBehind = static_cast<uint8_t>(leftBehindValue);
            ConfigureMarker(actor.blip, blipType, 0, blipScale, 0);
        } else {
            ConfigureMarker(actor.blip, blipType, 2, blipScale, 0);
        }
        actor.blip.SetDisplayFlag(static_cast<uint8_t>(flash));
        blipFlash = flash;
        return;
    }
    // A kept blip survives hiding, except that kNoBlipInCar still removes it while actor.vehicle
    // is set. Callers must therefore update actor.vehicle before they call this.
    if ((flags & kKeepBlip) != 0 && ((flags & kNoBlipInCar) == 0 || !actor.vehicle.IsValid())) {
        ConfigureMarker(actor.blip, blipType, 2, blipScale, 0);
        actor.blip.SetDisplayFlag(static_cast<uint8_t>(blipFlash));
        return;
    }
    actor.blip.Clear();
}

// Stops the buddy where it is, with its death as the one event still subscribed here. False means
// that Dead has already run and told the owner, so the caller must leave the buddy alone.
bool cSuperAIBuddy::Freeze() {
    ClearCallbacks();
    actor.ped.ClearEnemies();
    actor.enemyTypeCount = 0;
    if (!actor.ped.IsAlive()) {
        Dead();
        return false;
    }
    actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Dead)));
    route.Stop();
    return true;
}

// Picks the state again from the facts, in order of precedence: death, then being left behind,
// then sitting in a car, then idling on foot.
void cSuperAIBuddy::Reset(int32_t freeze) {
    if (freeze != 0) {
        Freeze();
        return;
    }
    if (route.active != 0) route.SetState(MVK_SCRIPT_FN(cBuddyRoute::Navigate));
    if (!actor.ped.IsAlive()) {
        Dead();
    } else if (leftBehind != 0) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::LeftBehind));
    } else if (const Vehicle vehicle = actor.ped.GetVehicle(); vehicle.IsValid()) {
        actor.vehicle.Assign(vehicle);
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::InCar));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
    }
}

// --- helpers ---

Ped cSuperAIBuddy::LeaderPed() const {
    // Stays empty when the leader is missing or is not a ped, so the checks on the leader's car
    // and group apply to ped leaders alone.
    Ped ped;
    if (IsPedType(TypeOf(leader))) ped.Assign(leader);
    return ped;
}

bool cSuperAIBuddy::LeaderInCar() const { return LeaderPed().GetVehicle().IsValid(); }

void cSuperAIBuddy::ApplyEnemyTypes() const {
    // The count is a public field, so it is held to the array's size: a count of 7 applies five
    // types, a negative one none.
    const int32_t count = std::clamp(actor.enemyTypeCount, 0, sSuperAIActor::kEnemyTypeCapacity);
    for (int32_t index = 0; index < count; ++index) actor.ped.AddEnemyType(actor.enemyTypes[static_cast<size_t>(index)]);
}

uint32_t cSuperAIBuddy::FollowTaskFlags() const {
    // With neither flag the result is 0x60000000; kHardAttack alone makes it 0x63000000, and both
    // flags make it 0x43000000.
    uint32_t task = (flags & kAltTasks) != 0 ? 0x40000000u : 0x60000000u;
    if ((flags & kHardAttack) != 0) task |= 0x3000000u;
    return task;
}

// An empty entity counts as outside. WhenNear then subscribes and waits, while WhenFar runs its
// handle at once.
bool cSuperAIBuddy::IsInside(const Entity& entity, int32_t radius) const {
    return entity.IsValid() && InCircle(actor.ped.GetPosition(), entity.GetPosition(), radius, kTolerance);
}

// Runs the event on this buddy whatever receiver the handle names, so it suits the buddy's own
// callbacks only. Tell is the one that delivers to an owner.
void cSuperAIBuddy::Notify(const sCallbackHandle& handle) {
    if (handle.IsLive()) HandleEvent(handle.Index());
}

void cSuperAIBuddy::Tell(const sCallbackHandle& owner) {
    if (auto* receiver = owner.receiver.Get<cEventHandler>()) receiver->HandleEvent(owner.Index());
}

// The handle may run inside this call and change the state, and no result reports it, so callers
// make this their last step.
void cSuperAIBuddy::WhenNear(const Entity& entity, int32_t radius, const sCallbackHandle& handle) {
    if (IsInside(entity, radius)) {
        Notify(handle);
    } else {
        actor.ped.OnNearEntity(entity, radius, handle);
    }
}

// True means that the handle has already run and another state may be in charge; a caller with
// more to do must return then, as Idle_Update does.
bool cSuperAIBuddy::WhenFar(const Entity& entity, int32_t radius, const sCallbackHandle& handle) {
    if (IsInside(entity, radius)) {
        actor.ped.OnFarFromEntity(entity, radius, handle);
        return false;
    }
    Notify(handle);
    return true;
}

// Not a plain test: on failure Dead has cleaned up and told the owner, who may have destroyed the
// buddy. Callers return at once on false.
bool cSuperAIBuddy::CheckAlive() {
    if (actor.ped.IsValid() && actor.ped.IsAlive()) return true;
    Dead();
    return false;
}

// Aborts the running task, so orders given before this call are lost. On false the buddy is dead
// and already cleaned up.
bool cSuperAIBuddy::BeginState() {
    ClearCallbacks();
    Ped& ped = actor.ped;
    if (ped.IsValid()) {
        ped.AbortTasks();
        ped.ClearEnemies();
    }
    if (!CheckAlive()) return false;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Dead)));
    if (leader.IsValid() && leader.IsAlive()) leader.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::LeaderDead)));
    // A buddy left behind ignores the leader's car, the distance and any fighting; its own death,
    // the leader's death and an empty weapon still reach it.
    if (leftBehind == 0) {
        const Ped leaderPed = LeaderPed();
        if (leaderPed.IsValid()) {
            leaderPed.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::EnterCar)));
            leaderPed.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::OutOfCar)));
        }
        if (!actor.vehicle.IsValid() && (flags & kStayClose) == 0 && leader.IsValid()) {
            ped.OnFarFromEntity(leader, kLeftBehindDistance, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::LeftBehind)));
        }
        // Reactions to damage and to noticed enemies are set up only while the leader is on foot
        // and no target is held, so a buddy in a fight is not turned to another opponent by them.
        if (leaderPed.IsValid() && !leaderPed.GetVehicle().IsValid() && !actor.target.IsValid()) {
            if ((flags & kDefendLeader) != 0) leaderPed.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::DefendLeader)));
            if ((flags & kSelfPreservation) != 0) {
                ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::SelfPreservation)));
            }
            if ((flags & kAttackNoticed) != 0) {
                // ClearEnemies above emptied the ped's list, so the types have to be added again
                // before a change of target can mean anything.
                ApplyEnemyTypes();
                ped.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Attack)));
            }
        }
    }
    if ((flags & kRestock) != 0) ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::RestockAmmo)));
    return true;
}

void cSuperAIBuddy::FollowOrRoute() {
    if (route.active != 0) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Follow));
    }
}

// A damager in the buddy's own group is a friend's stray shot. A buddy
// without a group has no friends to tell apart.
void cSuperAIBuddy::ChooseAttacker(const Entity& damager) {
    // Only peds are compared with the buddy's group; a vehicle that did the damage becomes the
    // target. Without a usable attacker the buddy returns to the target it has, or else to
    // following.
    const int32_t type = TypeOf(damager);
    if (damager.IsValid() && IsFightable(type)) {
        bool friendly = false;
        if (IsPedType(type)) {
            Ped damagerPed;
            damagerPed.Assign(damager);
            friendly = group.IsValid() && damagerPed.GetCollective().Equals(group);
        }
        if (!friendly) {
            actor.target.Assign(damager);
            SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Attack));
            return;
        }
    }
    if (actor.target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Attack));
    } else {
        FollowOrRoute();
    }
}

// --- states ---

void cSuperAIBuddy::Idle() {
    // The random heading is chosen here once; Idle_Update repeats every 30 frames and leaves it
    // alone, so the ped does not keep turning.
    if (!BeginState()) return;
    actor.ped.SetIdle(0, false);
    actor.ped.SetHeading(RandomInt(0, 360));
    Idle_Update();
}

void cSuperAIBuddy::Idle_Update() {
    if (!BeginState()) return;
    // Without a leader the buddy just looks around now and then. With one, the car comes before
    // the route, and the route before any check of distance.
    if (leader.IsValid()) {
        if (LeaderInCar()) {
            SetState(MVK_SCRIPT_FN(cSuperAIBuddy::EnterCar));
            return;
        }
        if (route.active != 0) {
            SetState(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute));
            return;
        }
        if ((flags & kStayClose) != 0) {
            // A buddy that stays close follows again soon, whatever the
            // distance; nothing else is set up this time.
            WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)));
            return;
        }
        // Already too far: it follows at once, and this state is over.
        if (WhenFar(leader, followDistance + kUnit, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)))) return;
    }
    if (RandomInt(0, 5) == 0) actor.ped.LookAround(RandomInt(60, 120), 0, 0);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Idle_Update)));
}

// Shared opening of Follow and FollowRoute. False means that the buddy died, its owner stepped in
// or the leader is in a car; the caller must then give no orders.
bool cSuperAIBuddy::BeginFollowing() {
    // A buddy back from waiting is a follower again at once: this state's
    // subscriptions include the leader's car and the left-behind watch.
    const bool rejoined = leftBehind != 0;
    leftBehind = 0;
    if (!BeginState()) return false;
    actor.target.Reset();
    if (rejoined) {
        // leftBehind is already 0 here, so the waiting marker is cleared, or restyled if the flags
        // keep it.
        SetBlip(0, 0, 1);
        // The owner may let go of the buddy, or send it elsewhere, when it
        // hears: then this state is over.
        if (!onRejoined.FireAndCheckHolder()) return false;
    }
    if (LeaderInCar()) {
        route.Stop();
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::EnterCar));
        return false;
    }
    return true;
}

void cSuperAIBuddy::Follow() {
    if (!BeginFollowing()) return;
    if ((flags & kNoBackoff) == 0) actor.ped.OnStuck(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Backoff)));
    actor.ped.GoToEntityOffset(leader, formationOffset, FollowTaskFlags());
    Follow_Update();
}

void cSuperAIBuddy::Follow_Update() {
    // Arrival is measured at the slot, not at the leader. Slot (3, -3) lies about 4.2 units from
    // him, so the ped stops within about 5.7, well inside the 8 units at which Idle_Update sets
    // off again by default; the gap prevents constant stopping and starting.
    if (leader.IsValid() &&
        InCircle(actor.ped.GetPosition(), leader.GetOffsetPosition(formationOffset), kFormationRadius, kTolerance)) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
        return;
    }
    // The check repeats without BeginState, so the walking order given in Follow keeps running.
    WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow_Update)));
}

void cSuperAIBuddy::FollowRoute() {
    if (!BeginFollowing()) return;
    route.SetState(MVK_SCRIPT_FN(cBuddyRoute::Navigate));
    if ((flags & kNoBackoff) == 0) actor.ped.OnStuck(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Backoff)));
    WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute_Update)));
}

// The route process does the walking.
void cSuperAIBuddy::FollowRoute_Update() {
    // Only renews its own wait; the buddy leaves this state through the callbacks subscribed when
    // it began.
    WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute_Update)));
}

void cSuperAIBuddy::EnterCar() {
    if (!BeginState()) return;
    route.Stop();
    const Vehicle vehicle = LeaderPed().GetVehicle();
    const int32_t seats = vehicle.GetSeatCount();
    // A one-seat car is not entered: the buddy waits here for the leader
    // to get out.
    if (seats <= 1) return;
    int32_t wanted = seat;
    // Seats 2 and 3 need a car with at least three seats. With seat 3 and a two-seat car, -1 is
    // passed instead; the seat field keeps its 3 for the next, larger car.
    if ((wanted == 2 || wanted == 3) && seats < 3) wanted = -1;
    if ((flags & kAltTasks) != 0) {
        actor.ped.EnterVehicle(vehicle, wanted, false, false, 1, 1);
    } else {
        actor.ped.EnterVehicle(vehicle, wanted, true, false, 1, 0);
    }
    actor.ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::InCar)));
}

void cSuperAIBuddy::InCar() {
    if (!BeginState()) return;
    if ((flags & kDriveBy) != 0) {
        actor.ped.SetDriveBy(true, false);
        ApplyEnemyTypes();
    }
    // Set before SetBlip, which hides a kept blip only if actor.vehicle is valid.
    actor.vehicle.Assign(actor.ped.GetVehicle());
    if ((flags & kNoBlipInCar) != 0) SetBlip(0, 0, 1);
}

void cSuperAIBuddy::OutOfCar() {
    ClearCallbacks();
    if (!CheckAlive()) return;
    actor.ped.AbortTasks();
    actor.ped.ClearEnemies();
    actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Dead)));
    // Emptied before the blip and the next state are handled: while it is set, BeginState leaves
    // out the watch for being left behind.
    actor.vehicle.Reset();
    if ((flags & kNoBlipInCar) != 0) SetBlip(1, 0, 1);
    // The leader may get out before the buddy ever got in; there is no exit to wait for then, and
    // it goes straight on.
    if (actor.ped.GetVehicle().IsValid()) {
        actor.ped.ExitVehicle(false, false, 0);
        actor.ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::ExitVehicle)));
    } else {
        ExitVehicle();
    }
}

void cSuperAIBuddy::ExitVehicle() { FollowOrRoute(); }

void cSuperAIBuddy::LeftBehind() {
    ClearCallbacks();
    if (!CheckAlive()) return;
    // The distance event alone does not decide: the group must also find the ped out of range.
    // Otherwise the buddy resumes its fight or goes on following.
    if (group.IsOutOfRange(actor.ped)) {
        // The state's own subscriptions come first: their task abort would
        // otherwise cut the look-around short.
        leftBehind = 1;
        if (!BeginState()) return;
        actor.ped.SetIdle(0, false);
        actor.ped.LookAround(255, 0x40000000u, 0);
        SetBlip(1, 0, 1);
        if (!onLeftBehind.FireAndCheckHolder()) return;
        // Last, because a leader who is already near again starts Follow within this call.
        WhenNear(leader, kLeftBehindDistance, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)));
        return;
    }
    if (actor.target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Attack));
    } else {
        FollowOrRoute();
    }
}

void cSuperAIBuddy::DefendLeader() {
    if (!CheckAlive()) return;
    route.Stop();
    ChooseAttacker(leader.GetLastDamager());
}

void cSuperAIBuddy::SelfPreservation() {
    if (!CheckAlive()) return;
    ChooseAttacker(actor.ped.GetLastDamager());
}

void cSuperAIBuddy::Attack() {
    if (!BeginState()) return;
    route.Stop();
    // A damage event has set the target beforehand. When the buddy merely noticed an enemy, the
    // ped's own target is taken, provided its type can be fought; with neither, the buddy idles.
    if (!actor.target.IsValid()) {
        const Entity noticed = actor.ped.GetTarget();
        if (IsFightable(TypeOf(noticed))) actor.target.Assign(noticed);
    }
    if (!actor.target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Idle));
        return;
    }
    if (!actor.target.IsAlive()) {
        FollowOrRoute();
        return;
    }
    actor.ped.KillTarget(actor.target, (flags & kHardAttack) != 0 ? 0x43040000u : 0x40040000u);
    if (route.active != 0) {
        actor.target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute)));
    } else {
        actor.target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)));
    }
    // Keeps the fight within 18 units of the leader. If the buddy is already farther away, Follow
    // runs inside this call, so nothing may come after it.
    if (leader.IsValid() && route.active == 0 && (flags & kStayClose) == 0) {
        WhenFar(leader, kAttackLeash, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)));
    }
}

void cSuperAIBuddy::RestockAmmo() {
    if (!CheckAlive()) return;
    actor.ped.GiveWeapon(actor.restockWeapon, 100, false);
    // With the leader in a car, getting in takes precedence over going on with the fight.
    if (LeaderInCar()) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::EnterCar));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::Attack));
    }
}

void cSuperAIBuddy::Backoff() {
    // A route whose last action is no higher than kActionStanding is simply restarted, without the
    // steps back and aside.
    if (route.active != 0 && route.lastAction <= cBuddyRoute::kActionStanding) {
        SetState(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute));
        return;
    }
    // Not BeginState: the leader's events stay unsubscribed during the manoeuvre. They return with
    // the following state, 30 frames later, after 15 frames back and 15 aside.
    ClearCallbacks();
    if (!CheckAlive()) return;
    actor.ped.AbortTasks();
    actor.ped.ClearEnemies();
    actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Dead)));
    route.Stop();
    actor.ped.GoToOnFoot(actor.ped.GetOffsetPosition({0, -12 * kUnit, 0}), 0x60000000u);
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::BackOff2)));
}

void cSuperAIBuddy::BackOff2() {
    if (!CheckAlive()) return;
    // The side is drawn anew each time, so a ped that gets stuck again at the same spot may try
    // the other way.
    const int32_t side = RandomInt(0, 2) == 1 ? 5 * kUnit : -5 * kUnit;
    actor.ped.GoToOnFoot(actor.ped.GetOffsetPosition({side, 0, 0}), 0x60000000u);
    if (route.active != 0) {
        WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::FollowRoute)));
    } else {
        WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIBuddy::Follow)));
    }
}

// The owner may destroy the buddy, or give it a new leader, when told: the
// handle is copied, the buddy settled first and the owner told last, so
// nothing touches the buddy after the owner ran. A buddy found dead here
// tells its own death first.
void cSuperAIBuddy::LeaderDead() {
    const sCallbackHandle owner = onLeaderDead.Handle();
    // Without the flag the buddy idles on and keeps its leader handle. With it, the buddy is
    // frozen and lets go of the leader, unless Freeze found it dead and Cleanup has done so
    // already.
    if ((flags & kStopOnLeaderDeath) == 0) {
        if (BeginState()) {
            actor.ped.SetIdle(0, false);
            actor.ped.SetHeading(RandomInt(0, 360));
            Idle_Update();
        }
    } else if (Freeze()) {
        leader.Reset();
    }
    Tell(owner);
}

// The owner may destroy the buddy when told of its death: the handle is
// copied, the clean-up done, and the owner told last.
void cSuperAIBuddy::Dead() {
    // The copy is needed for a second reason: Cleanup empties actor.onDeath through
    // DeleteEntities, so the handle could not be read afterwards.
    const sCallbackHandle owner = actor.onDeath.Handle();
    route.Stop();
    Cleanup();
    Tell(owner);
}

// The buddy's own leader and group are separate from the handles in the actor record and are let
// go here. Flags, leftBehind and the other owner callbacks stay until ClearSettings.
void cSuperAIBuddy::Cleanup() {
    ClearCallbacks();
    actor.DeleteEntities();
    leader.Reset();
    if (group.IsValid()) group.Reset();
    SetBlip(0, 0, 1);
}
