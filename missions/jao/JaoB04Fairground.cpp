/*
 * Runs the fairground half of the mission: it waits for the player to come near, then places a
 * leader, his gang and his bodyguards and drives them by callbacks and per-frame waits. Members
 * and guards watch for the player on their own and set alerted flags. The leader polls those
 * flags, passes the alarm to both groups and flees along a route, arming two late attackers on the
 * way. His death or escape returns to the site through the callbacks given to Activate. A sword
 * kill leads to the body search once the area is clear; another kill is reported as wrong.
 */
#include "missions/jao/JaoB04Fairground.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob04 {

namespace {

constexpr int32_t kGangPed = 19;
constexpr int32_t kPistol = 5;
constexpr int32_t kSmg = 8;
constexpr int32_t kUnlimitedAmmo = -1;

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kSiteMarkerKind = 1;
constexpr int32_t kGpsColour = 7;
// Distances are fixed-point: whole units are multiplied by kFixedOne and fractions go through
// Units, so a bare 100 would not mean 100 units.
constexpr int32_t kSiteNear = 100 * kFixedOne;
// Used once the leader is dead: the clear test measures guards and late members against it, and
// thinning deletes living peds at or beyond it.
constexpr int32_t kSearchRange = 50 * kFixedOne;

constexpr int32_t kWatchRange = 20 * kFixedOne;
constexpr int32_t kSightingsToNotice = 30;
constexpr int32_t kDeadMemberNear = 10 * kFixedOne;
// Stands in for the body of a dead member whose handle is empty. It lies over 1300 units from both
// leader starts, far outside kDeadMemberNear, so a vanished body does not raise the alarm.
constexpr sFixedVector kGoneMember = At(-1.0, -1.0, -1.0);
constexpr int32_t kFollowNear = 5 * kFixedOne;
constexpr int32_t kGuardAttackRange = 20 * kFixedOne;
constexpr int32_t kReminderRange = Units(7.5);
constexpr int32_t kArrival = 3 * kFixedOne;
// At each route point the fleeing leader waits until the player is this close, which ties the pace
// of the chase to the pursuer.
constexpr int32_t kWaitForPlayer = Units(17.5);
constexpr int32_t kFirstEscapeWait = 150;
constexpr int32_t kLateMembersNear = 20 * kFixedOne;
constexpr int32_t kTurnBackChance = 10;
// The spawner is armed as the leader leaves this point of his route.
constexpr int32_t kArmSpawnerPoint = 8;

constexpr uint32_t kRunFlags = 0x20000000;
constexpr uint32_t kSprintFlags = 0x23000000;

// cFairGang::Setup takes one row per member by index. The array is sized by kMembers, so raising
// that count without adding rows still compiles and leaves default spots at the end.
constexpr std::array<sIdlePoint, cFairGang::kMembers> kGangSpots{{
    {At(-19.880, -1353.450), 270},
    {At(16.200, -1384.260), 180},
    {At(-36.840, -1382.130), 180},
    {At(-58.230, -1391.320), 0},
    {At(-49.080, -1433.820), 180},
    {At(-105.670, -1424.000), 180},
    {At(-93.220, -1333.270), 0},
}};
// Indexed by variant. The guard positions in cFairGuard::Setup are chosen to match, so the two
// have to be moved together.
constexpr std::array<sFixedVector, 2> kLeaderStart{At(-78.030, -1404.420), At(-23.220, -1361.780)};
constexpr std::array<sFixedVector, 2> kLateMemberPoints{At(174.660, -1427.150), At(179.660, -1422.770)};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Validity comes first, so an empty handle counts as not alive and is not asked for its state.
bool Alive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

int32_t PlayerDistance(const Entity& entity) { return DistanceBetween(entity.GetPosition(), Player().GetPosition()); }

// Drawn at full scale, against half in SmallMarkerOn, for the living peds that still hold up the
// body search.
void BigMarker(Marker& marker) {
    if (marker.IsValid()) ConfigureMarker(marker, 5, 0, kFixedOne, 0);
}

Marker SmallMarkerOn(const Entity& entity) {
    Marker marker = CreateMarkerOnEntity(entity, kMarkerKind, 1);
    if (marker.IsValid()) ConfigureMarker(marker, 6, 2, kFixedOne / 2, 0);
    return marker;
}

void DressGangPed(const Ped& ped) {
    ped.SetAltAnimations(true);
    ped.SetCashDrop(0);
    ped.SetPropEffect(false, 11);
    ped.SetDamagedBy(1);
    ped.SetScriptByte(0);
}

// Either deletes the ped or merely gives up the handle and leaves the ped in the world. An empty
// handle is ignored, so callers may pass slots that were not filled or were released earlier.
void LetGo(Ped& ped, bool remove) {
    if (!ped.IsValid()) return;
    if (remove) {
        ped.Delete(0);
    } else {
        ped.Reset();
    }
}

}  // namespace

// Called once per frame by each watcher with a counter of its own. Within range, a player in a
// vehicle is noticed at once, seen or not. On foot he must be armed and visible on 30 calls; being
// unarmed or out of sight resets the count to 0, while being out of range leaves it unchanged.
// After 29 sightings, for example, a step out of range and back needs just one more.
bool Detects(const Ped& watcher, int32_t& counter) {
    if (PlayerDistance(watcher) >= kWatchRange) return false;
    if (Player().GetVehicle().IsValid()) return true;
    // Bare fists answer the current slot itself: unarmed as well.
    const int32_t slot = Player().GetCurrentWeaponSlot();
    if (slot == 0 || slot == Ped::kCurrentSlot) {
        counter = 0;
        return false;
    }
    if (!watcher.CanSee(Player())) {
        counter = 0;
        return false;
    }
    return ++counter >= kSightingsToNotice;
}

// --- a gang member ---------------------------------------------------------------------

void cFairGoon::Spawn() {
    // Setup must have filled variant, spawnAt and spawnHeading by now. If the ped cannot be made,
    // the member stays without marker or state, with alerted and dead both 0, so he does not set
    // off the leader's alarm check.
    ClearCallbacks();
    ped.Assign(creation::CreatePedDefault(kGangPed, 0));
    if (!ped.IsValid()) return;
    ped.SetCollisionMode(0);
    ped.SetPosition(spawnAt);
    ped.SetHeading(spawnHeading);
    DressGangPed(ped);
    ped.GiveWeapon(kPistol, kUnlimitedAmmo, false);
    ped.SetWeaponSkill(variant == 0 ? 10920 : 7280);
    ped.SetBurstLength(20);
    ped.SetAccuracy(50);
    ped.SetDropsWeapon(true);
    marker = SmallMarkerOn(ped);
    SetState(MVK_SCRIPT_FN(cFairGoon::State_Active));
}

void cFairGoon::OnEnterState() {
    if (!Alive(ped)) return;
    // Damage matters only until the alarm. Alert, State_Active and AlertAll set alerted before
    // changing state so that this hook is not taken again.
    if (alerted == 0) ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cFairGoon::Alert)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cFairGoon::Dead)));
}

void cFairGoon::State_Active() {
    // Returning without a new wait is what ends the per-frame poll.
    if (!Alive(ped) || alerted != 0) return;
    if (Detects(ped, counter)) {
        ClearCallbacks();
        alerted = 1;
        SetState(MVK_SCRIPT_FN(cFairGoon::State_Alerted));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFairGoon::State_Active)));
}

void cFairGoon::Alert() {
    if (alerted != 0) return;
    ClearCallbacks();
    alerted = 1;
    SetState(MVK_SCRIPT_FN(cFairGoon::State_Alerted));
}

void cFairGoon::State_Alerted() {
    if (Alive(ped)) ped.KillTarget(Player(), 0);
}

void cFairGoon::Dead() {
    ClearCallbacks();
    // The handle is kept, unlike a dead guard's, because AnyGoonAlerted measures from this body to
    // the leader. The alerted flag is left as it was, so a member killed unnoticed is no alarm by
    // himself.
    dead = 1;
    if (marker.IsValid()) marker.Clear();
}

// --- the gang ------------------------------------------------------------------------------

void cFairGang::Setup(int32_t variant, const Ped& newLeader) {
    for (size_t i = 0; i < members.size(); ++i) {
        cFairGoon& member = members[i];
        // These fields come before Spawn, which reads the variant and the spot and starts the
        // watch with the counter.
        member.variant = variant;
        member.counter = 0;
        member.alerted = 0;
        member.dead = 0;
        member.spawnAt = kGangSpots[i].at;
        member.spawnHeading = kGangSpots[i].heading;
        member.Spawn();
    }
    leader.Assign(newLeader);
}

void cFairGang::AlertAll() {
    for (cFairGoon& member : members) {
        // Skipping those already alerted keeps their attack from being restarted. Dead members
        // pass through too, but State_Alerted gives no order without a living ped.
        if (member.alerted != 0) continue;
        member.ClearCallbacks();
        member.alerted = 1;
        member.SetState(MVK_SCRIPT_FN(cFairGoon::State_Alerted));
    }
}

void cFairGang::Cleanup(bool remove) {
    leader.Reset();
    for (cFairGoon& member : members) {
        member.ClearCallbacks();
        if (member.marker.IsValid()) member.marker.Clear();
        LetGo(member.ped, remove);
    }
}

// Called when the search is first held up. A living member at 40 units keeps his place and gets
// the big marker; one at 60 is deleted, so the player need not hunt for him.
void cFairGang::Thin(cFairGoon& member) {
    if (!Alive(member.ped)) return;
    if (PlayerDistance(member.ped) < kSearchRange) {
        BigMarker(member.marker);
        return;
    }
    member.ClearCallbacks();
    if (member.marker.IsValid()) member.marker.Clear();
    member.ped.Delete(0);
}

// --- the bodyguards ----------------------------------------------------------------------------

void cFairGuard::Setup(int32_t newVariant, const Ped& newLeader) {
    variant = newVariant;
    leader.Assign(newLeader);
    alerted = 0;
    counters = {0, 0};
    attacking = {0, 0};
    // Variant 1 has two guards and variant 0 one, leaving the second slot empty; that is why the
    // loops test each guard. The spots lie within kFollowNear of the leader's start: in variant 0
    // the gap is about 4.2 units, so the guard stands still until the leader walks off.
    if (variant == 1) {
        Spawn(0, At(-25.390, -1357.410), 180);
        Spawn(1, At(-20.330, -1359.580), 180);
    } else {
        Spawn(0, At(-81.910, -1402.860), 180);
    }
    SetState(MVK_SCRIPT_FN(cFairGuard::State_Active));
}

void cFairGuard::Spawn(int32_t index, const sFixedVector& at, int32_t heading) {
    Ped& guard = guards[static_cast<size_t>(index)];
    guard.Assign(creation::CreatePedDefault(kGangPed, 0));
    if (!guard.IsValid()) return;
    guard.SetCollisionMode(0);
    guard.SetPosition(at);
    guard.SetHeading(heading);
    DressGangPed(guard);
    if (variant == 0) {
        guard.GiveWeapon(kSmg, kUnlimitedAmmo, false);
        guard.SetWeaponSkill(7280);
        guard.SetBurstLength(20);
        guard.SetAccuracy(40);
    } else {
        guard.GiveWeapon(kPistol, kUnlimitedAmmo, false);
        guard.SetWeaponSkill(4550);
        guard.SetBurstLength(20);
        guard.SetAccuracy(50);
    }
    guard.SetDropsWeapon(false);
    guard.SetForceRun(false);
    guard.SetForceWalk(true);
    markers[static_cast<size_t>(index)] = SmallMarkerOn(guard);
}

void cFairGuard::OnEnterState() {
    // Registers anew for whoever is alive now. The two states below call this each time they run,
    // because their own ClearCallbacks has just dropped the damage and death hooks.
    if (alerted == 0) {
        for (const Ped& guard : guards) {
            if (Alive(guard)) guard.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cFairGuard::Alert)));
        }
    }
    if (Alive(guards[0])) guards[0].OnDeath(MakeCallback(MVK_SCRIPT_FN(cFairGuard::DeadOne)));
    if (Alive(guards[1])) guards[1].OnDeath(MakeCallback(MVK_SCRIPT_FN(cFairGuard::DeadTwo)));
}

void cFairGuard::Follow() {
    if (!leader.IsValid()) return;
    for (size_t i = 0; i < guards.size(); ++i) {
        const Ped& guard = guards[i];
        if (!Alive(guard)) continue;
        // Stopping inside this range keeps a guard from crowding the leader. Beyond it he heads
        // for his own offset from the leader, so two guards do not aim for the same spot.
        if (DistanceBetween(guard.GetPosition(), leader.GetPosition()) <= kFollowNear) {
            guard.AbortTasks();
        } else {
            guard.GoToOnFoot(leader.GetOffsetPosition(offsets[i]), 0);
        }
    }
}

void cFairGuard::State_Active() {
    ClearCallbacks();
    OnEnterState();
    Follow();
    if (alerted == 0) {
        for (size_t i = 0; i < guards.size(); ++i) {
            if (Alive(guards[i]) && Detects(guards[i], counters[i])) {
                // Alert clears the callbacks and changes state, so the loop must stop here; going
                // on would queue another State_Active wait on top of the new state.
                Alert();
                return;
            }
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFairGuard::State_Active)));
}

void cFairGuard::Alert() {
    // The leader's RaiseAlert calls this as well, even when a guard's own alarm was the cause, so
    // a second call has to do nothing.
    if (alerted != 0) return;
    ClearCallbacks();
    alerted = 1;
    for (const Ped& guard : guards) {
        if (Alive(guard)) guard.SetMaxGait(2);
    }
    SetState(MVK_SCRIPT_FN(cFairGuard::State_Alerted));
}

void cFairGuard::State_Alerted() {
    ClearCallbacks();
    OnEnterState();
    bool waiting = false;
    for (size_t i = 0; i < guards.size(); ++i) {
        const Ped& guard = guards[i];
        // The attacking flag makes the kill order a single one per guard, although this state runs
        // every frame while another guard still waits.
        if (!Alive(guard) || attacking[i] != 0) continue;
        const Entity damager = guard.GetLastDamager();
        // A guard commits when the player is within 20 units or was the last to hurt him, so shots
        // from a distance do not leave him waiting.
        if (PlayerDistance(guard) <= kGuardAttackRange || (damager.IsValid() && damager.Equals(Player()))) {
            guard.SetMaxGait(2);
            guard.KillTarget(Player(), 0);
            attacking[i] = 1;
        } else {
            waiting = true;
        }
    }
    // With no living guard left to commit, the poll ends; the death hooks set above stay in place.
    if (!waiting) return;
    Follow();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFairGuard::State_Alerted)));
}

void cFairGuard::DeadOne() { Remove(0, false); }

void cFairGuard::DeadTwo() { Remove(1, false); }

void cFairGuard::Remove(int32_t index, bool remove) {
    const size_t i = static_cast<size_t>(index);
    if (markers[i].IsValid()) markers[i].Clear();
    // This needs the ped, so it has to come before LetGo gives up the handle.
    if (guards[i].IsValid()) LeaveSwordAt(guards[i]);
    LetGo(guards[i], remove);
}

bool cFairGuard::IsClear() const {
    return IsClearOfPlayer(guards[0], kSearchRange) && IsClearOfPlayer(guards[1], kSearchRange);
}

void cFairGuard::Thin() {
    for (size_t i = 0; i < guards.size(); ++i) {
        if (!Alive(guards[i])) continue;
        if (PlayerDistance(guards[i]) < kSearchRange) {
            BigMarker(markers[i]);
        } else {
            Remove(static_cast<int32_t>(i), true);
        }
    }
}

// --- the late members ------------------------------------------------------------------------

void cFairSpawner::Arm(const Ped& newLeader) {
    leader.Assign(newLeader);
    // A player already inside the range starts the attackers directly; otherwise the near-point
    // callback does it when he arrives.
    if (DistanceBetween(Player().GetPosition(), kLateMembersPoint) <= kLateMembersNear) {
        SetState(MVK_SCRIPT_FN(cFairSpawner::State_Active));
        return;
    }
    Player().OnNearPoint(kLateMembersPoint, kLateMembersNear,
                         MakeCallback(MVK_SCRIPT_FN(cFairSpawner::Callback_Active)));
}

void cFairSpawner::Callback_Active() { SetState(MVK_SCRIPT_FN(cFairSpawner::State_Active)); }

void cFairSpawner::OnEnterState() {
    if (Alive(goons[0])) goons[0].OnDeath(MakeCallback(MVK_SCRIPT_FN(cFairSpawner::DeadOne)));
    if (Alive(goons[1])) goons[1].OnDeath(MakeCallback(MVK_SCRIPT_FN(cFairSpawner::DeadTwo)));
}

void cFairSpawner::State_Active() {
    // The wait for the player can outlast the leader, and no one comes once he is dead.
    if (!Alive(leader)) return;
    SpawnGoon(0);
    OnEnterState();
    // If the first attacker could not be made there is no arrival to wait for, so the second is
    // sent straight away.
    if (!Alive(goons[0])) {
        NextGoon();
        return;
    }
    goons[0].GoToOnFoot(kLateMemberPoints[0], 0);
    goons[0].OnNearPoint(kLateMemberPoints[0], kArrival, MakeCallback(MVK_SCRIPT_FN(cFairSpawner::NextGoon)));
}

void cFairSpawner::NextGoon() {
    ClearCallbacks();
    SpawnGoon(1);
    // ClearCallbacks also dropped the first attacker's death hook. Calling this after SpawnGoon
    // restores it and covers the second one too.
    OnEnterState();
    if (Alive(goons[0])) {
        goons[0].SetCollisionMode(0);
        goons[0].TurnToFaceEntity(Player());
    }
    if (!Alive(goons[1])) {
        Attack();
        return;
    }
    goons[1].GoToOnFoot(kLateMemberPoints[1], 0);
    goons[1].OnNearPoint(kLateMemberPoints[1], kArrival, MakeCallback(MVK_SCRIPT_FN(cFairSpawner::Attack)));
}

void cFairSpawner::Attack() {
    ClearCallbacks();
    OnEnterState();
    for (const Ped& goon : goons) {
        if (!Alive(goon)) continue;
        goon.SetCollisionMode(0);
        goon.KillTarget(Player(), 0);
    }
}

void cFairSpawner::SpawnGoon(int32_t index) {
    Ped& goon = goons[static_cast<size_t>(index)];
    goon.Assign(creation::CreatePedDefault(kGangPed, 0));
    if (!goon.IsValid()) return;
    goon.SetPosition(kLateMembersPoint);
    goon.SetHeading(180);
    goon.SetAltAnimations(true);
    // Mode 1 lasts for the walk from the spawn point; NextGoon and Attack set it back to 0 once a
    // goon has arrived.
    goon.SetCollisionMode(1);
    goon.SetCashDrop(0);
    goon.SetPropEffect(false, 11);
    goon.SetDamagedBy(1);
    goon.SetScriptByte(0);
    goon.GiveWeapon(kPistol, kUnlimitedAmmo, false);
    goon.SetWeaponSkill(4550);
    goon.SetBurstLength(20);
    goon.SetAccuracy(50);
    markers[static_cast<size_t>(index)] = SmallMarkerOn(goon);
}

void cFairSpawner::DeadOne() {
    if (markers[0].IsValid()) markers[0].Clear();
    goons[0].Reset();
}

void cFairSpawner::DeadTwo() {
    if (markers[1].IsValid()) markers[1].Clear();
    goons[1].Reset();
}

void cFairSpawner::Cleanup(bool remove) {
    ClearCallbacks();
    leader.Reset();
    for (size_t i = 0; i < goons.size(); ++i) {
        if (markers[i].IsValid()) markers[i].Clear();
        LetGo(goons[i], remove);
    }
}

bool cFairSpawner::IsClear() const {
    return IsClearOfPlayer(goons[0], kSearchRange) && IsClearOfPlayer(goons[1], kSearchRange);
}

void cFairSpawner::Thin() {
    for (size_t i = 0; i < goons.size(); ++i) {
        if (!Alive(goons[i])) continue;
        if (PlayerDistance(goons[i]) < kSearchRange) {
            BigMarker(markers[i]);
            continue;
        }
        ClearCallbacks();
        if (markers[i].IsValid()) markers[i].Clear();
        goons[i].Delete(0);
    }
}

// --- the leader ----------------------------------------------------------------------------------

void cFairBoss::Activate(int32_t newVariant, const sCallbackHandle& killed, const sCallbackHandle& escaped) {
    // Reduced to 0 or 1 because it indexes kLeaderStart; a count of 2 would run past its end.
    variant = newVariant != 0 ? 1 : 0;
    MakeLeader(1, kLeaderStart[static_cast<size_t>(variant)], 180);
    // The idle route is entered at the point that goes with the start position, and route stays -1
    // until an alarm picks one.
    point = variant == 0 ? 0 : 5;
    route = -1;
    alertCounter = 0;
    Arm(killed, escaped);

    // Both groups take a handle to the leader, so MakeLeader has to come first.
    gang.Setup(variant, leader);
    bodyguards.Setup(variant, leader);

    ShowHud();
    // A leader that was never made counts as dead: his death is posted
    // for the next dispatch.
    if (!leader.IsValid()) {
        OnDeathOrDone(leader, MakeCallback(MVK_SCRIPT_FN(cFairBoss::Callback_WhenDead)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cFairBoss::State_IdleRoute));
}

void cFairBoss::OnEnterState() {
    if (!LeaderAlive()) return;
    leader.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cFairBoss::Callback_WhenDamaged)));
    OnDeathOrDone(leader, MakeCallback(MVK_SCRIPT_FN(cFairBoss::Callback_WhenDead)));
    if (reminder != 0) {
        Player().OnNearEntity(leader, kReminderRange, MakeCallback(MVK_SCRIPT_FN(cFairBoss::Callback_Reminder)));
    }
    // This makes a first check at once, so the alarm can already be raised when OnEnterState
    // returns. Callers that go on to give idle orders must test alerted again.
    if (alerted == 0) CheckAlert();
}

void cFairBoss::State_IdleRoute() {
    if (!LeaderAlive()) return;
    const sFixedVector at = kIdlePoints[static_cast<size_t>(point)].at;
    leader.GoToOnFoot(at, 0);
    leader.OnNearPoint(at, kArrival, MakeCallback(MVK_SCRIPT_FN(cFairBoss::IdleStop)));
}

void cFairBoss::IdleStop() {
    ClearCallbacks();
    OnEnterState();
    // OnEnterState may just have raised the alarm. Without this test the wait below would be set
    // after RaiseAlert's clearing and could send a fleeing leader back to his idle route.
    if (alerted != 0 || !LeaderAlive()) return;
    leader.SetHeading(kIdlePoints[static_cast<size_t>(point)].heading);
    WaitFrames(RandomInt(60, 120), MakeCallback(MVK_SCRIPT_FN(cFairBoss::IdleResume)));
}

void cFairBoss::IdleResume() {
    if (!LeaderAlive()) return;
    const int32_t r = RandomInt(0, 101);
    // Roughly one stop in ten sends him back a point, otherwise he goes on. Both directions wrap:
    // back from point 0 leads to the last point.
    if (r < kTurnBackChance) {
        point = point == 0 ? kIdlePointCount - 1 : point - 1;
    } else {
        point = point == kIdlePointCount - 1 ? 0 : point + 1;
    }
    SetState(MVK_SCRIPT_FN(cFairBoss::State_IdleRoute));
}

bool cFairBoss::AnyGoonAlerted() const {
    const sFixedVector at = leader.GetPosition();
    for (const cFairGoon& member : gang.members) {
        // An alerted member counts at any distance, but a dead one only when the leader comes
        // within 10 units of the body.
        if (member.alerted != 0) return true;
        if (member.dead == 0) continue;
        const sFixedVector body = member.ped.IsValid() ? member.ped.GetPosition() : kGoneMember;
        if (DistanceBetween(body, at) <= kDeadMemberNear) return true;
    }
    return false;
}

bool cFairBoss::CanSeePlayer() { return Detects(leader, alertCounter); }

void cFairBoss::CheckAlert() {
    if (alerted != 0) return;
    if (AnyGoonAlerted() || bodyguards.alerted != 0 || CanSeePlayer()) {
        RaiseAlert();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFairBoss::CheckAlert)));
}

void cFairBoss::RaiseAlert() {
    ClearCallbacks();
    gang.AlertAll();
    bodyguards.Alert();
    // Set before the state change, since OnEnterState would otherwise start CheckAlert again, find
    // the members just alerted and raise the alarm a second time.
    alerted = 1;
    if (LeaderAlive()) SetState(MVK_SCRIPT_FN(cFairBoss::State_Alerted));
}

void cFairBoss::Callback_Reminder() {
    if (reminder == 0) return;
    PrintObjective(kUnderAttack, kObjectiveFrames, false, true);
    reminder = 0;
}

void cFairBoss::Callback_WhenDamaged() {
    if (!leader.IsValid()) return;
    // A false result is handled as his death, without waiting for the death callback.
    if (!TakeHealth()) {
        Callback_WhenDead();
        return;
    }
    PrintObjective(kUnderAttack, kObjectiveFrames, false, true);
    reminder = 0;
    if (alerted == 0) RaiseAlert();
}

void cFairBoss::State_Alerted() {
    if (!LeaderAlive()) return;
    PrintObjective(kFleeing, kObjectiveFrames, true, true);
    leader.SetForceWalk(false);
    leader.SetForceRun(true);
    leader.SetMaxGait(3);
    if (variant == 0) {
        // The idle point he was heading for or standing at picks the route: 2 to 7 give route 0,
        // the others route 1. From here on point counts along the flee route, so it restarts at 0.
        route = point >= 2 && point <= 7 ? 0 : 1;
        point = 0;
        SetState(MVK_SCRIPT_FN(cFairBoss::State_FleeRoute));
        return;
    }
    route = 2;
    const sFixedVector start = kFleeRoutes[2][0];
    // He takes the route from its start only if he is closer to it than the player; otherwise he
    // would run towards his pursuer.
    if (DistanceBetween(leader.GetPosition(), start) < DistanceBetween(Player().GetPosition(), start)) {
        point = 0;
        SetState(MVK_SCRIPT_FN(cFairBoss::State_FleeRoute));
        return;
    }
    // The player stands nearer the route's start: he joins it further on.
    const bool nearSide =
        DistanceBetween(leader.GetPosition(), kJoinNear) < DistanceBetween(leader.GetPosition(), kJoinFar);
    const sFixedVector join = nearSide ? kJoinNear : kJoinFar;
    // The index belongs to the join spot: from kJoinNear he continues at route point 3, from
    // kJoinFar at point 1, and the earlier points are skipped.
    point = nearSide ? 3 : 1;
    leader.GoToOnFoot(join, kRunFlags);
    leader.OnNearPoint(join, kArrival, MakeCallback(MVK_SCRIPT_FN(cFairBoss::JoinRoute)));
}

void cFairBoss::JoinRoute() { SetState(MVK_SCRIPT_FN(cFairBoss::State_FleeRoute)); }

void cFairBoss::State_FleeRoute() {
    if (!LeaderAlive()) return;
    const sFixedVector at = kFleeRoutes[static_cast<size_t>(route)][static_cast<size_t>(point)];
    leader.GoToOnFoot(at, kSprintFlags);
    leader.OnNearPoint(at, kArrival, MakeCallback(MVK_SCRIPT_FN(cFairBoss::FleeWait)));
}

void cFairBoss::FleeWait() {
    ClearCallbacks();
    OnEnterState();
    if (!LeaderAlive()) return;
    // Two callbacks compete here: the player coming within 17.5 units sends the leader on, while
    // 150 frames without that start the escape check.
    WaitFrames(kFirstEscapeWait, MakeCallback(MVK_SCRIPT_FN(cFairBoss::FleeEscape)));
    Player().OnNearEntity(leader, kWaitForPlayer, MakeCallback(MVK_SCRIPT_FN(cFairBoss::FleeResume)));
}

void cFairBoss::FleeResume() {
    if (!LeaderAlive()) return;
    // Drops the pending escape check from FleeWait; left in place, it could fire while he is
    // running to the next point.
    ClearCallbacks();
    OnEnterState();
    // Tested before the increment, so the late attackers are armed as he leaves point 8 and not on
    // reaching it.
    if (point == kArmSpawnerPoint) spawner.Arm(leader);
    ++point;
    if (point < kFleePointCount) {
        SetState(MVK_SCRIPT_FN(cFairBoss::State_FleeRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cFairBoss::State_LastStand));
    }
}

void cFairBoss::State_LastStand() {
    if (!LeaderAlive()) return;
    StandFacingPlayer(MakeCallback(MVK_SCRIPT_FN(cFairBoss::FleeEscape)));
}

// Hands itself over as the callback so that the check can be repeated.
void cFairBoss::FleeEscape() { CheckEscapeAgain(MakeCallback(MVK_SCRIPT_FN(cFairBoss::FleeEscape))); }

void cFairBoss::Callback_WhenDead() {
    // Comes first so that a death handled from Callback_WhenDamaged is not reported again by the
    // death hook.
    ClearCallbacks();
    HideHud();
    // The alarm is spread by hand, because RaiseAlert would start the flight if LeaderAlive still
    // held.
    if (alerted == 0) {
        gang.AlertAll();
        bodyguards.Alert();
        alerted = 1;
    }
    // Has to precede the report, since KilledBoss decides between search and failure by
    // killedBySword.
    NoteSwordKill();
    killedReport.Fire();
}

void cFairBoss::Cleanup() {
    ClearCallbacks();
    // False leaves the peds in the world and just gives up the handles; IsAreaClear passes true to
    // delete them.
    gang.Cleanup(false);
    bodyguards.ClearCallbacks();
    bodyguards.leader.Reset();
    bodyguards.Remove(0, false);
    bodyguards.Remove(1, false);
    spawner.Cleanup(false);
    HideHud();
    leader.Reset();
}

// --- the site ----------------------------------------------------------------------------------

void cFairground::ShowTarget(bool on, bool firstRoute) {
    if (on) {
        siteMarker = CreateMarkerAtPosition(kFairgroundCentre, kSiteMarkerKind, 1);
        if (siteMarker.IsValid()) ConfigureMarker(siteMarker, 7, 1, kFixedOne, 0);
        SetGpsRouteToPoint(kFairgroundGps, firstRoute, kGpsLabel, kGpsColour);
        return;
    }
    // Creation may have failed, so the marker is tested, while the GPS target is removed by the
    // same id that set it.
    if (siteMarker.IsValid()) siteMarker.Clear();
    RemoveGpsRouteTarget(kFairgroundGps);
}

void cFairground::State_Monitor() {
    Player().OnNearPoint(kFairgroundCentre, kSiteNear, MakeCallback(MVK_SCRIPT_FN(cFairground::Callback_Near)));
}

void cFairground::Callback_Near() {
    // Clearing first makes this a single report for each run of State_Monitor.
    ClearCallbacks();
    nearReport.Fire();
}

void cFairground::State_Activate() {
    // The count of targets done picks the variant. With 0 he starts at (-78.030, -1404.420) with
    // one guard; with 1 he starts at (-23.220, -1361.780) with two.
    leader.Activate(targetsDone, MakeCallback(MVK_SCRIPT_FN(cFairground::KilledBoss)),
                    MakeCallback(MVK_SCRIPT_FN(cFairground::EscapedBoss)));
}

void cFairground::EscapedBoss() {
    ClearCallbacks();
    escapedReport.Fire();
}

void cFairground::KilledBoss() {
    ClearCallbacks();
    targetAlive = 0;
    if (leader.killedBySword != 0) {
        CheckSearch();
        return;
    }
    wrongKillReport.Fire();
}

// More than a test: when everyone is clear it also removes the gang, the guards and the late
// members. On a false result nothing has been touched. The leader's own handle is left alone, as
// SearchActive needs his body.
bool cFairground::IsAreaClear() {
    for (const cFairGoon& member : leader.gang.members) {
        if (!member.IsClear()) return false;
    }
    if (!leader.bodyguards.IsClear() || !leader.spawner.IsClear()) return false;
    leader.gang.Cleanup(true);
    leader.bodyguards.ClearCallbacks();
    leader.bodyguards.leader.Reset();
    leader.bodyguards.Remove(0, true);
    leader.bodyguards.Remove(1, true);
    leader.spawner.Cleanup(true);
    return true;
}

void cFairground::CheckSearch() {
    if (IsAreaClear()) {
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cFairground::SearchActive)));
        return;
    }
    // The message and the thinning happen on the first failed check only; later frames just test
    // again until the area is clear.
    if (firstSearch != 0) {
        ClearAllObjectives();
        PrintObjective(kGangNear, kObjectiveFrames, true, true);
        firstSearch = 0;
        for (cFairGoon& member : leader.gang.members) leader.gang.Thin(member);
        leader.bodyguards.Thin();
        leader.spawner.Thin();
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFairground::CheckSearch)));
}

void cFairground::SearchActive() {
    // The search gets its body, settings and report before its state starts, and successReport is
    // passed on directly, so its success does not come back through this class.
    bodySearch.body.Assign(leader.leader);
    bodySearch.searchMode = kSearchMode;
    bodySearch.searchParameter = RandomInt(240, 261);
    bodySearch.successReport = successReport.Handle();
    bodySearch.SetState(MVK_SCRIPT_FN(cBodySearch::State_FindBody));
}

}  // namespace jaob04
