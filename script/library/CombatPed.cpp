/*
 * Runs armed enemies as state machines and groups them into waves. A ped is created, usually waits
 * until it is hurt or its wave reacts, then follows a route, takes cover or enters the attack
 * cycle, where AttackPlayer, GoToTarget and GetNewPosition hand over to one another by distance
 * and timers. OnEnterState renews the watches for death, removal, fire and dives, and BeginState
 * lets a finished dive replace the state being entered. The manager counts deaths and removals
 * through each ped's callbacks and resets itself before telling its owner that the wave is over.
 */
#include "script/library/CombatPed.h"

#include "engine/core/RandomInt.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
// The player's weapons below this type draw no dive from being aimed at.
constexpr int32_t kFirstFirearm = 5;
// At 4096 to the unit this is 4 units, and the route's arrival radius below is 3.
constexpr int32_t kCloseIn = 16384;
constexpr int32_t kRouteArrival = 12288;
// The route's on-foot word with both of its option bytes at their default
// (1), as the route starts with; running adds its bit.
constexpr uint32_t kRouteFootWord = 0x1000000u | 0x2000000u;
constexpr uint32_t kRouteRunBit = 0x20000000u;
constexpr uint32_t kBurningRunWord = 0x60000000u;
constexpr int32_t kNoCoverAttack = 2;

}  // namespace

cCombatPed::~cCombatPed() { blip.Clear(); }

// ---- creation ----

bool cCombatPed::Create(const SimpleMover& aim, const sCallbackHandle& reaction, bool showBlip, bool bigBlip,
                        bool wait) {
    const Ped made = creation::CreatePedDefault(pedType, 0);
    return Setup(made, aim, reaction, showBlip, bigBlip, wait, true);
}

// Without a target the attack states return before giving orders or setting a timer, so the ped
// does not fight until it has one.
bool cCombatPed::CreateUntargeted(const sCallbackHandle& reaction, bool showBlip, bool bigBlip, bool wait) {
    return Setup(creation::CreatePedDefault(pedType, 0), SimpleMover(), reaction, showBlip, bigBlip, wait, true);
}

bool cCombatPed::CreateInVehicle(const SimpleMover& aim, const Vehicle& vehicle, const sCallbackHandle& reaction,
                                 bool showBlip, bool bigBlip, bool wait) {
    if (!vehicle.IsAlive()) return Create(aim, reaction, showBlip, bigBlip, wait);
    const Ped made = creation::CreatePedInVehicle(pedType, vehicle, creation::kFirstFreeSeat, 0, 0);
    return Setup(made, aim, reaction, showBlip, bigBlip, wait, false);
}

// Takes over a freshly made ped, and returns false with nothing changed if it is missing or dead.
// With wait the ped enters WaitingForActivation; without it only the watches are armed, and the
// caller has to choose the first state.
bool cCombatPed::Setup(const Ped& made, const SimpleMover& aim, const sCallbackHandle& reaction, bool showBlip,
                       bool bigBlip, bool wait, bool place) {
    if (!made.IsValid() || !made.IsAlive()) return false;
    ped = made;
    // The blip bits are replaced rather than added to, so an object used again does not keep its
    // last ped's size.
    flags &= ~(kSmallBlip | kBigBlip);
    if (showBlip) flags |= bigBlip ? kBigBlip : kSmallBlip;
    onReaction = reaction;
    // A ped made in a vehicle stays in its seat instead of being moved to the spawn point.
    if (place) {
        ped.SetPosition(spawnPos);
        ped.SetHeading(spawnHeading);
    }
    Equip();
    target.Reset();
    target = aim;
    if (wait) {
        SetState(MVK_SCRIPT_FN(cCombatPed::WaitingForActivation));
    } else {
        UpdateBlip(true);
        OnEnterState();
    }
    return true;
}

void cCombatPed::LoadWeapons(bool load) {
    if (!load || !ped.IsAlive()) return;
    ped.RemoveAllWeapons();
    ped.GiveWeapon(weaponType, weaponAmmo, false);
    // The cast keeps 16 bits, so the skill must not exceed 360: 360 * 182 is 65520, while 361
    // would wrap to 166.
    ped.SetWeaponSkill(static_cast<uint16_t>(weaponSkill * 182));
    ped.SetBurstLength(burstLength);
    ped.SetAccuracy(accuracy);
}

void cCombatPed::Equip() {
    LoadWeapons(true);
    // A ped leaves either its weapon or cash, not both. kAlwaysDropsWeapon wins if both weapon
    // flags are set, and without either flag a roll decides.
    if (Has(kAlwaysDropsWeapon) || (!Has(kNeverDropsWeapon) && RandomInt(0, 2) != 0)) {
        ped.SetDropsWeapon(true);
        ped.SetCashDrop(0);
    } else {
        ped.SetDropsWeapon(false);
        ped.SetCashDrop(Has(kPoseVariant) ? RandomInt(1, 4) : 0);
    }
    ped.SetScriptByte(1);
    ped.SetAltAnimations(true);
    ped.SetActive(active != 0);
    ped.SetCollisionMode(0);
    ped.SetScriptByte(1);
}

// Does nothing for a ped created without a blip. Showing it again reuses the marker, so states can
// call this freely.
void cCombatPed::UpdateBlip(bool show) {
    if (!Has(kSmallBlip | kBigBlip)) return;
    if (!show) {
        if (blip.IsValid()) blip.Clear();
        return;
    }
    if (!ped.IsAlive()) return;
    if (!blip.IsValid()) blip = CreateMarkerOnEntity(ped, kBlipKind, 1);
    if (Has(kSmallBlip)) {
        ConfigureMarker(blip, kBlipColour, 2, 2048, 0);
    } else {
        ConfigureMarker(blip, kBlipColour, 0, kUnit, 0);
    }
}

// ---- every state ----

void cCombatPed::OnEnterState() {
    // RunNow compares this number to learn whether a call made inside a state has moved the ped on
    // to another one.
    ++mGeneration;
    mAttackAfterDive = false;
    if (!ped.IsAlive()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCombatPed::Dead)));
    // The world may take a held ped away (a fade-out that a mission gave it
    // through another handle, the ped system's own removals): it will never
    // die, so it ends as a deleted ped does. A death in the same frame is
    // delivered first and counts instead.
    ped.OnMarkedForRemoval(MakeCallback(MVK_SCRIPT_FN(cCombatPed::Delete)));
    // A burning ped keeps the two watches above but is not armed for dives or for catching fire
    // again until OnFire sees the flames are out.
    if (burning != 0) return;
    // A dive can outlast the state it began in. Either it is already over and the attack is due,
    // or its end is watched for again from the new state.
    if (divePending != 0) {
        if (ped.IsFreeOnFoot()) {
            // The state being entered gives way to the attack.
            divePending = 0;
            mAttackAfterDive = true;
        } else {
            ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cCombatPed::AttackAfterDive)));
        }
    } else if (Has(kBurns)) {
        ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cCombatPed::Set_OnFire)));
    }
}

// States call this first and must return at once when it gives false, because the ped is then
// already in AttackPlayer. That nested entry does not loop: divePending is 0 by then, so
// OnEnterState does not raise the flag again.
bool cCombatPed::BeginState() {
    if (!mAttackAfterDive) return true;
    mAttackAfterDive = false;
    SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    return false;
}

// Measures on the ground plane and ignores height; a distance equal to the radius counts as
// inside. The sums are 64-bit because an offset of 16 units is 65536, whose square no longer fits
// in 32 bits.
bool cCombatPed::PedInside(int32_t radius) const {
    const sFixedVector a = ped.GetPosition();
    const sFixedVector b = target.GetPosition();
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy <= int64_t{radius} * radius;
}

// False means fn changed the state. The caller must then stop, or it would add its own watches and
// timers to the new state.
bool cCombatPed::RunNow(const sScriptFn<cCombatPed>& fn) {
    const uint32_t generation = mGeneration;
    (this->*fn.function)();
    return generation == mGeneration;
}

// Handles a target that is already near by running fn now; otherwise fn waits for the approach.
// The result is RunNow's, and true also covers a missing target, for which nothing is watched.
bool cCombatPed::WhenNear(int32_t radius, const sScriptFn<cCombatPed>& fn) {
    if (!target.IsValid()) return true;
    if (PedInside(radius)) return RunNow(fn);
    ped.OnNearEntity(target, radius, MakeCallback(fn));
    return true;
}

bool cCombatPed::WhenFar(int32_t radius, const sScriptFn<cCombatPed>& fn) {
    if (!target.IsValid()) return true;
    if (!PedInside(radius)) return RunNow(fn);
    ped.OnFarFromEntity(target, radius, MakeCallback(fn));
    return true;
}

// ---- dives ----

void cCombatPed::ArmDives() {
    if (!ped.IsAlive() || divePending != 0 || Has(kHoldsPosition)) return;
    if (Has(kDivesWhenTargeted | kAlwaysDivesWhenTargeted)) {
        ped.OnTargetedByPlayer(MakeCallback(MVK_SCRIPT_FN(cCombatPed::DiveTargeted)));
    }
    if (Has(kDivesFromCars | kAlwaysDivesFromCars)) {
        ped.OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cCombatPed::DiveCollision)));
    }
    if (Has(kDivesFromBlasts | kAlwaysDivesFromBlasts)) {
        ped.OnThreatened(MakeCallback(MVK_SCRIPT_FN(cCombatPed::DiveExplosion)));
    }
}

// Ends in a dive or a fresh start of AttackPlayer, so being aimed at interrupts the current state
// either way. Against a weapon type below 5 it is always the attack, even with the flag for
// certain dives.
void cCombatPed::DiveTargeted() {
    if (divePending != 0) return;
    if (GetScriptPlayer(0).GetWeaponInSlot(Ped::kCurrentSlot) < kFirstFirearm) {
        SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    } else if (Has(kAlwaysDivesWhenTargeted) || RandomInt(1, 101) <= 9) {
        DiveAside();
    } else {
        SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    }
}

// Same choice as for aiming, but without the weapon test and with a dive on a roll of 39 or lower
// instead of 9.
void cCombatPed::DiveCollision() {
    if (divePending != 0) return;
    if (Has(kAlwaysDivesFromCars) || RandomInt(1, 101) <= 39) {
        DiveAside();
    } else {
        SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    }
}

void cCombatPed::DiveExplosion() {
    if (divePending != 0) return;
    if (Has(kAlwaysDivesFromBlasts) || RandomInt(1, 101) <= 24) {
        DiveAside();
    } else {
        SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    }
}

void cCombatPed::DiveAside() {
    const sShortVector side = ped.GetSideVector();
    // The sign turns the side vector to the left or right at random.
    const int32_t sign = RandomInt(0, 2) != 0 ? 1 : -1;
    ped.Dive({sign * side.x, sign * side.y, sign * side.z}, 0, Entity());
    // Remembers the dive across state changes, so OnEnterState can watch for its end again.
    divePending = 1;
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cCombatPed::AttackAfterDive)));
}

void cCombatPed::AttackAfterDive() {
    // Cleared before the state change, because OnEnterState would otherwise take the dive as
    // unfinished and ArmDives would arm nothing.
    divePending = 0;
    SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
}

// ---- the attack cycle ----

void cCombatPed::NewAttackRange() {
    int32_t low = minRange * kUnit;
    int32_t high = maxRange * kUnit;
    // With both bounds at 5 the range is 20480 without a draw.
    attackRange = low == high ? low : RandomIntSorted(low, high);
}

// Starts a fight afresh: it forgets a pending dive, draws a new attack range and shows the blip.
// SetAttackPlayer, used inside the cycle, only changes state and so keeps the range drawn here.
void cCombatPed::Set_AttackPlayer() {
    divePending = 0;
    NewAttackRange();
    UpdateBlip(true);
    SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
}

void cCombatPed::SetAttackPlayer() { SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer)); }

void cCombatPed::AttackPlayer() {
    if (!BeginState() || !target.IsValid()) return;
    ArmDives();
    if (Has(kHoldsPosition)) {
        ped.KillTarget(target, kHoldWord);
    } else {
        ped.KillTarget(target, killWord);
        // Past the attack range the ped goes after the target. If it is already that far the state
        // has changed during this call, hence the return.
        if (!WhenFar(attackRange, MVK_SCRIPT_FN(cCombatPed::SetGoToTarget))) return;
        // An armed ped moves when the target comes within 4 units.
        if (ped.GetWeaponInSlot(Ped::kCurrentSlot) >= kFirstFirearm &&
            !WhenNear(kCloseIn, MVK_SCRIPT_FN(cCombatPed::SetGetNewPosition))) {
            return;
        }
    }
    // With neither distance watch firing, the ped still changes its place after a while.
    WaitFrames(RandomInt(60, 90), MakeCallback(MVK_SCRIPT_FN(cCombatPed::SetGetNewPosition)));
}

void cCombatPed::SetGoToTarget() { SetState(MVK_SCRIPT_FN(cCombatPed::GoToTarget)); }

// Approaches the target's position as it is now. The timer enters the state again, so a moving
// target is followed with fresh orders until it is within attackRange. A ped that holds its
// position ends up repeating this state, which only renews its attack order.
void cCombatPed::GoToTarget() {
    if (!BeginState() || !target.IsValid()) return;
    ArmDives();
    if (Has(kHoldsPosition)) {
        ped.KillTarget(target, kHoldWord);
    } else {
        ped.SetIdle(0, false);
        ped.KillTargetFromPosition(target, target.GetPosition(), killWord);
        if (!WhenNear(attackRange, MVK_SCRIPT_FN(cCombatPed::SetAttackPlayer))) return;
    }
    WaitFrames(RandomInt(90, 120), MakeCallback(MVK_SCRIPT_FN(cCombatPed::SetGoToTarget)));
}

void cCombatPed::SetGetNewPosition() { SetState(MVK_SCRIPT_FN(cCombatPed::GetNewPosition)); }

void cCombatPed::GetNewPosition() {
    if (!BeginState() || !target.IsValid()) return;
    ArmDives();
    if (Has(kHoldsPosition)) {
        ped.KillTarget(target, kHoldWord);
    } else {
        int32_t low = 28672;
        int32_t high = 40960;
        // The sidestep is 7 to 10 units (28672 to 40960) along x, to either side, with 2 units of
        // negative y. GoToTarget follows after a short wait.
        int32_t side = RandomIntSorted(low, high);
        if (RandomInt(0, 2) == 0) side = -side;
        ped.KillTargetFromPosition(target, ped.GetOffsetPosition({side, -8192, 0}), killWord);
    }
    WaitFrames(RandomInt(30, 45), MakeCallback(MVK_SCRIPT_FN(cCombatPed::SetGoToTarget)));
}

void cCombatPed::ForceAttack() {
    // Counts as having reacted, so later damage or the wave's reaction does not pull the ped out
    // of the fight.
    flags |= kReacted;
    SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
}

// ---- waiting and reacting ----

void cCombatPed::WaitingForActivation() {
    if (!BeginState() || !ped.IsAlive()) return;
    // A seated ped gets no idle order.
    if (!ped.GetVehicle().IsValid()) ped.SetIdle(0, false);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cCombatPed::Set_ReactToDamage)));
    // A passive ped can be neither targeted nor seen on the map while it waits.
    ped.SetTargetable(!Has(kPassive));
    UpdateBlip(!Has(kPassive));
}

void cCombatPed::Set_ReactToDamage() { SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage)); }

// Happens once per ped. A route comes before cover, and cover before the attack; a passive ped
// with neither stays as it is.
void cCombatPed::ReactToDamage() {
    if (!BeginState() || !ped.IsAlive() || Has(kReacted)) return;
    // Set before onReaction fires: in a wave that callback is CauseReaction, which skips peds
    // already marked and so does not send this one round again.
    flags |= kReacted;
    if (Has(kRoute | kRouteOffScreenDeletes)) {
        StartRoute();
    } else if (Has(kCoverThenLeave | kCoverAndStay)) {
        SetState(MVK_SCRIPT_FN(cCombatPed::GoIntoCover));
    } else if (!Has(kPassive)) {
        SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    }
    onReaction.Fire();
}

// False means no route was started, which lets MakeMeLeaveCoverSystem fall back to the attack.
bool cCombatPed::StartRoute() {
    if (!Has(kRoute | kRouteOffScreenDeletes) || route == nullptr) return false;
    route->onFoot = 1;
    route->ped.Reset();
    route->ped = ped;
    route->arrivalRadius = kRouteArrival;
    route->run = routeRun;
    route->onFootTaskFlags = kRouteFootWord | (routeRun != 0 ? kRouteRunBit : 0u);
    // These fields are rewound so that a route that has already ended runs again from its first
    // point. A direction that was chosen beforehand is kept.
    route->ended = 0;
    route->running = 1;
    route->giveOrders = 1;
    if (route->direction == 0) route->direction = 1;
    route->currentPoint = 0;
    route->SetState(MVK_SCRIPT_FN(cRoute::Update));
    route->onEnd = MakeCallback(MVK_SCRIPT_FN(cCombatPed::RouteFinished));
    return true;
}

// Cover comes first even for a ped that may be deleted. Deletion needs the ped to be off screen at
// this moment; if it is in view it attacks instead.
void cCombatPed::RouteFinished() {
    if (Has(kCoverThenLeave | kCoverAndStay)) {
        SetState(MVK_SCRIPT_FN(cCombatPed::GoIntoCover));
    } else if (Has(kRouteOffScreenDeletes) && !ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cCombatPed::Delete));
    } else {
        SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    }
}

// ---- cover ----

void cCombatPed::GoIntoCover() {
    if (!BeginState() || !ped.IsAlive()) return;
    if (coverManager == nullptr) {
        MakeMeLeaveCoverSystem();
        return;
    }
    coverManager->AddPed(ped, kNoCoverAttack, true);
    coverManager->SetPedTarget(ped, target);
    coverManager->SetRequestedCover(ped, coverPos);
    // Without kCoverThenLeave no callback is attached, so the ped does not leave by way of
    // LostCover.
    if (!Has(kCoverThenLeave)) return;
    // Only a slot that holds the ped gets the handle: a refused ped has none.
    const int32_t slot = coverManager->FindPedSlot(ped);
    if (slot < 0) return;
    coverManager->peds[static_cast<size_t>(slot)].onLostCover = MakeCallback(MVK_SCRIPT_FN(cCombatPed::LostCover));
}

void cCombatPed::LostCover() { MakeMeLeaveCoverSystem(); }

void cCombatPed::MakeMeLeaveCoverSystem() {
    if (coverManager != nullptr) coverManager->RemovePed(ped);
    if (routeAfterCover != 0) {
        // Cleared before the route starts, so the detour happens once: if RouteFinished sends the
        // ped back into cover, leaving it the next time goes to the attack.
        routeAfterCover = 0;
        if (StartRoute()) return;
    }
    Set_AttackPlayer();
}

// ---- fire, the scripted dive, death and removal ----

void cCombatPed::Set_OnFire() { SetState(MVK_SCRIPT_FN(cCombatPed::OnFire)); }

// Repeats itself through the timer, each time running to a random spot up to 4 units away along x
// and y, until the fire is out.
void cCombatPed::OnFire() {
    if (!ped.IsOnFire()) {
        // Must be cleared first, since OnEnterState arms no dive or fire watch while it is set.
        burning = 0;
        SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
        return;
    }
    burning = 1;
    const sFixedVector offset = {RandomInt(-4, 4) * kUnit, RandomInt(-4, 4) * kUnit, 0};
    ped.GoToOnFoot(ped.GetOffsetPosition(offset), kBurningRunWord);
    WaitFrames(RandomInt(20, 30), MakeCallback(MVK_SCRIPT_FN(cCombatPed::Set_OnFire)));
}

// The dive goes from the ped's position towards diveTarget, and the attack that follows draws a
// new range.
void cCombatPed::MakeDive() {
    if (!BeginState() || !ped.IsAlive()) return;
    UpdateBlip(true);
    ped.SetTargetable(true);
    ped.Dive(Sub(diveTarget, ped.GetPosition()), 0, Entity());
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer)));
}

// Leaves the ped handle to the caller. The order matters: the flags decide whether there is a blip
// to clear and a route to end, so they are wiped after both. Behaviour flags go too and must be
// set again before the object is reused.
void cCombatPed::ClearOrders() {
    if (Has(kSmallBlip | kBigBlip) && blip.IsValid()) blip.Clear();
    target.Reset();
    if (Has(kRoute | kRouteOffScreenDeletes) && route != nullptr) {
        route->End();
        route = nullptr;
    }
    if (coverManager != nullptr && ped.IsAlive()) coverManager->RemovePed(ped);
    flags = 0;
    coverManager = nullptr;
}

void cCombatPed::Dead() {
    ClearCallbacks();
    ClearCallbacks();
    ClearOrders();
    ped.Reset();
    // Fired last, when the ped is released and its orders are gone, so the listener finds the
    // object already cleared.
    onDeath.Fire();
}

// Also the end of a ped the world deleted while it was held: letting go of
// the handle then completes the world's deletion.
void cCombatPed::Delete() {
    // Also drops the removal watch, which leads to this same method, before the ped is deleted.
    ClearCallbacks();
    ClearOrders();
    // Only a ped that was still held goes now: one whose death was counted
    // (its handle released) or that went before tells nobody again.
    if (!ped.IsValid()) return;
    ped.Delete(0);
    onRemoved.Fire();
}

// ---- the wave ----

cCombatPedManager::~cCombatPedManager() = default;

// Called just for peds that were really made, so createdCount can be smaller than the wave's size.
void cCombatPedManager::Joined(cCombatPed& combat, const Collective& group) {
    if (group.IsValid()) {
        Collective members(group);
        members.AddMember(combat.ped);
    }
    combat.onDeath = MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::WhenGuyDead));
    combat.onRemoved = MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::WhenGuyRemoved));
    ++createdCount;
}

void cCombatPedManager::SpawnWave(const SimpleMover& target, const Collective& group, bool reactNow, bool showBlip,
                                  bool bigBlip) {
    // A wave that is still standing blocks a new one until EndWave clears the flag.
    if (spawned != 0) return;
    spawned = 1;
    createdCount = 0;
    removedCount = 0;
    for (int32_t i = 0; i < WaveSize(); ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        if (combat.Create(target, MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::CauseReaction)), showBlip, bigBlip,
                          true)) {
            Joined(combat, group);
        }
    }
    Started();
    // Comes after the loop, so the whole wave exists when it reacts.
    if (reactNow) CauseReaction();
}

void cCombatPedManager::StartUntargeted(const Collective& group, bool reactNow, bool showBlip, bool bigBlip) {
    if (spawned != 0) return;
    spawned = 1;
    createdCount = 0;
    removedCount = 0;
    for (int32_t i = 0; i < WaveSize(); ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        if (combat.CreateUntargeted(MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::CauseReaction)), showBlip, bigBlip,
                                    true)) {
            Joined(combat, group);
        }
    }
    Started();
    if (reactNow) CauseReaction();
}

void cCombatPedManager::StartWithVehicle(const SimpleMover& target, const Collective& group, const Vehicle& vehicle,
                                         bool showBlip, bool bigBlip) {
    if (spawned != 0) return;
    spawned = 1;
    createdCount = 0;
    removedCount = 0;
    for (int32_t i = 0; i < WaveSize(); ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        const sCallbackHandle reaction = MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::CauseReaction));
        // Asked anew for each ped, as those before it take up seats: with 4 free seats and 6 peds,
        // the first 4 ride and the other 2 start on foot at their spawn points.
        const bool seated = vehicle.IsAlive() && vehicle.HasFreeSeat();
        const bool made = seated ? combat.CreateInVehicle(target, vehicle, reaction, showBlip, bigBlip, true)
                                 : combat.Create(target, reaction, showBlip, bigBlip, true);
        if (made) Joined(combat, group);
    }
    Started();
}

void cCombatPedManager::CauseReaction() {
    // Each ped's reaction calls back here, so the first one alerts the others and their calls end
    // at this test.
    if (reacted != 0) return;
    reacted = 1;
    for (int32_t i = 0; i < WaveSize(); ++i) {
        cCombatPed& combat = peds[static_cast<size_t>(i)];
        if (!combat.Has(cCombatPed::kReacted)) combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
        combat.onDeath = MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::WhenGuyDead));
    }
    onReaction.Fire();
}

// The wave is reset before the owner hears of its end, so a wave the owner
// spawns from that callback stands; only the peds that were made count.
void cCombatPedManager::WhenGuyDead() {
    ++deadCount;
    if (!AllDone()) {
        // onGuyDead also reports the end of the wave. With 3 peds made and all killed it fires
        // three times if notifyEachDeath is set, otherwise once. At the last call spawned is
        // already 0, which tells the end from a single death.
        if (notifyEachDeath != 0) onGuyDead.Fire();
        return;
    }
    EndWave();
}

// A deleted ped would otherwise hold the wave open for good: its death
// never comes. It is not a death, so only the wave's end is told.
void cCombatPedManager::WhenGuyRemoved() {
    ++removedCount;
    if (AllDone()) EndWave();
}

void cCombatPedManager::Started() {
    // With no ped made, no death or removal would ever end the wave. The frame's delay lets the
    // spawning call return before the owner hears of the end.
    if (createdCount == 0) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCombatPedManager::WhenNoneMade)));
}

void cCombatPedManager::WhenNoneMade() {
    if (spawned != 0 && createdCount == 0) EndWave();
}

void cCombatPedManager::EndWave() {
    ClearCallbacks();
    // Goes through the whole array rather than the wave's size, so no object keeps a callback, an
    // order or a ped handle.
    for (cCombatPed& combat : peds) {
        combat.ClearCallbacks();
        combat.ClearOrders();
        combat.ped.Reset();
    }
    spawned = 0;
    reacted = 0;
    // Zeroed along with the counters, so it has to be set again for another wave.
    count = 0;
    deadCount = 0;
    createdCount = 0;
    removedCount = 0;
    onGuyDead.Fire();
}
