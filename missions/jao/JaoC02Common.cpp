/*
 * Runs the fighters and the scenery that JAO_C02's modules share: hostile goons, the two triads at
 * the player's side, and the pickups and props streamed in around him. Goons and triads are state
 * machines whose states arm watches or frame waits, and whose callbacks choose the next state.
 * Entering a state passes through OnEnterState, which arms the death watch again, so code that
 * clears callbacks without changing state must call it by hand. Pickups and props live in record
 * tables that outlast the entities, and a timed loop compares those records with the player's
 * distance. Waypoints, route points and records must be filled in before the states that read them
 * start.
 */
#include "missions/jao/JaoC02Common.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/library/CoverManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoc02 {

namespace {

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kTolerance = kFixedOne;
constexpr int32_t kPropKind = 11;
constexpr int32_t kSpriteSetGoon = 27;
constexpr int32_t kSpriteSetTriad = 28;
constexpr int32_t kDamagePercent = 50;
constexpr int32_t kUnlimited = -1;

constexpr int32_t kAtWaypoint = Fx(1.5);
constexpr int32_t kAutoAttackRange = Fx(4.0);
constexpr uint32_t kSniperKillFlags = 0x10c00000;
constexpr int32_t kFightFlag = 13;
constexpr int32_t kCoverFightFlag = 15;
constexpr int32_t kHideUntilNear = 3;
constexpr int32_t kOutsideKind = 4;
constexpr int32_t kSpawnDamage = 75;
constexpr int32_t kSpawnHealth = 100;
constexpr int32_t kFrailDamage = 200;
constexpr int32_t kFrailHealth = 5;
constexpr int32_t kCoverThenFight = 2;

constexpr int32_t kTriadWeapon = 8;
constexpr int32_t kTriadSkill = 7280;
constexpr int32_t kTriadBurst = 20;
constexpr int32_t kTriadAccuracy = 50;
constexpr int32_t kTriadFlagA = 6;
constexpr int32_t kTriadFlagB = 19;
constexpr int32_t kAtRoutePoint = Fx(1.0);
// The two reaches fit the two ways a triad moves: one that waits first goes to a point once the
// player is within 3 units of it, while one that runs ahead leaves a point when he is within 15.
constexpr int32_t kWaitFirstReach = Fx(3.0);
constexpr int32_t kRunAheadReach = Fx(15.0);
constexpr int32_t kCheckFrames = 9;
constexpr int32_t kAttackFrames = 10;
constexpr int32_t kDrownFrames = 60;
constexpr uint32_t kLookAroundFlags = 0x40000000;
constexpr int32_t kLookAroundFrames = 255;
constexpr uint32_t kFacingFlags = 0x3040000;
constexpr uint32_t kRunAheadFlags = 0x3000000;
constexpr uint32_t kFollowFlags = 0x3000000;
// Nearer than this (7.5 units, in 4.12) a following triad stands idle.
constexpr int32_t kFollowReach = 30719;
constexpr int32_t kAttackSkill = 182;
constexpr int32_t kAttackAccuracy = 100;
constexpr int32_t kAttackBurst = 50;
constexpr uint32_t kAttackFlags = 0x10c00000;
constexpr int32_t kFollowSkill = 9100;
constexpr int32_t kFollowBurst = 40;
constexpr int32_t kFollowAccuracy = 50;
constexpr int32_t kAnyFreeSeat = -2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// The result keeps the 4.12 scale of its inputs, cut to a whole number: offsets of 3.0 and 4.0 are
// 12288 and 16384, and give 20480, which is 5.0. The squares are taken in double because they
// would overflow 32 bits.
int32_t FixedDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// --- the goon ------------------------------------------------------------------------

bool cAIGoon::Create(const sGoonRecord& record, cCoverManager* cover) {
    ped.Assign(creation::CreatePedDefault(kGangPed, 0));
    // On false the rest of the goon is left as it was and no death watch is armed, so no death
    // report follows from this call.
    if (!ped.IsValid()) return false;
    ped.SetPosition(record.position, 1);
    ped.SetCollisionMode(0);
    ped.SetSpriteSet(kSpriteSetGoon, kSpriteSetGoon);
    ped.SetHealth(record.health);
    ped.SetDamageMultiplier(kDamagePercent);
    ped.TurnToFaceEntity(Player());
    kind = record.kind;
    usesCover = record.usesCover != 0 ? 1 : 0;
    coverManager = cover;
    // Equip comes after kind is set, because it picks the weapon row by kind.
    Equip();
    return true;
}

bool cAIGoon::SpawnAt(const sFixedVector& position, int32_t heading, int32_t newKind, bool withCover,
                      cCoverManager* cover) {
    ped.Assign(creation::CreatePedDefault(kGangPed, 0));
    if (!ped.IsValid()) return false;
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    ped.SetCollisionMode(0);
    ped.SetSpriteSet(kSpriteSetGoon, kSpriteSetGoon);
    // A goon that stood outside before comes back frail; no path of the
    // warehouse spawns one twice.
    const bool wasOutside = kind == kOutsideKind;
    // A goon seen for the second time after standing outside takes 200 for damage and has 5
    // health, against 75 and 100 for the others.
    ped.SetDamageMultiplier(wasOutside ? kFrailDamage : kSpawnDamage);
    ped.SetHealth(wasOutside ? kFrailHealth : kSpawnHealth);
    // The old kind has been read into wasOutside above; setting the new one any earlier would lose
    // it.
    kind = newKind;
    usesCover = withCover ? 1 : 0;
    coverManager = cover;
    Equip();
    // A sniper watches for the player within 4 units from the moment it spawns, before any state
    // is entered. The other kinds get this watch in State_GoToWaypoint.
    if (kind == kSniperKind) {
        ped.OnNearEntity(Player(), kAutoAttackRange, MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_AutoAttack)));
    }
    return true;
}

// Call this after Create or SpawnAt, since Equip sets the count back to 0. A point beyond
// kWaypoints is dropped without a word to the caller.
void cAIGoon::AddWaypoint(const sFixedVector& point, int32_t mode) {
    if (waypointCount >= kWaypoints) return;
    waypoints[static_cast<size_t>(waypointCount)] = point;
    waypointModes[static_cast<size_t>(waypointCount)] = mode;
    ++waypointCount;
}

void cAIGoon::Equip() {
    if (!IsLive()) return;
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetScriptByte(1);
    ped.SetPropEffect(false, kPropKind);
    waypointCount = 0;
    waypointIndex = 0;
    autoAttacked = 0;
    // A kind outside the table leaves the ped without a weapon or aim values, but the goon is
    // still set up and watched.
    if (kind >= 0 && kind < kKinds) {
        const sKind& values = kKindTable[static_cast<size_t>(kind)];
        ped.GiveWeapon(values.weapon, kUnlimited, false);
        ped.SetWeaponSkill(values.weaponSkill);
        ped.SetBurstLength(values.burstLength);
        ped.SetAccuracy(values.accuracy);
        // A kind that always drops its weapon needs no draw; for the others about half the draws
        // pass 49.
        ped.SetDropsWeapon(values.alwaysDropsWeapon || RandomInt(0, 101) > 49);
    }
    deleteOnStop = 1;
    // No state has been entered yet, so the death watch is armed by hand. A goon killed before its
    // owner activates it is still reported.
    OnEnterState();
}

// The two end states arm no watch. State_Dead is entered with a ped that is dead or missing, so a
// watch there would answer at once, enter State_Dead again and repeat the death report.
void cAIGoon::OnEnterState() {
    // A goon whose ped never came, or died unheard, goes to its death at
    // once, so an owner counting deaths hears of every goon it made.
    if (IsEntering(MVK_SCRIPT_FN(cAIGoon::State_Dead)) || IsEntering(MVK_SCRIPT_FN(cAIGoon::State_DeActivated))) return;
    OnDeathOrDone(ped, MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_WhenDead)));
}

// Passing false does not take the marker away, unlike the triad's SetBlip: it restyles the same
// marker, with half the scale value. The marker is made on the first call and reused after that.
void cAIGoon::SetBlip(bool shown) {
    if (!IsLive()) return;
    if (!marker.IsValid()) marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
    if (shown) {
        ConfigureMarker(marker, 5, 0, kFixedOne, 0);
    } else {
        ConfigureMarker(marker, 6, 2, kFixedOne / 2, 0);
    }
}

void cAIGoon::State_Activated() {
    if (!IsLive()) return;
    // Without waypoints the goon attacks where it stands, so State_GoToWaypoint is not entered
    // with an empty list.
    if (waypointCount <= 0) {
        SetState(MVK_SCRIPT_FN(cAIGoon::State_Attack));
    } else {
        SetState(MVK_SCRIPT_FN(cAIGoon::State_GoToWaypoint));
    }
}

void cAIGoon::State_GoToWaypoint() {
    if (!IsLive()) return;
    const sFixedVector& point = waypoints[static_cast<size_t>(waypointIndex)];
    // In this mode the goon is ordered against the player from the waypoint instead of simply
    // walking there.
    if (waypointModes[static_cast<size_t>(waypointIndex)] == kFacePlayer) {
        ped.KillTargetFromPosition(Player(), point, 0);
    } else {
        ped.GoToOnFoot(point, 0);
    }
    ped.OnNearPoint(point, kAtWaypoint, MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_AtWaypoint)));
    // Arrival and the player coming within 4 units are watched together. If the player comes
    // first, the rest of the route is given up.
    ped.OnNearEntity(Player(), kAutoAttackRange, MakeCallback(MVK_SCRIPT_FN(cAIGoon::Callback_AutoAttack)));
}

void cAIGoon::Callback_AtWaypoint() {
    if (!IsLive()) return;
    // This also drops the watch on the player and the death watch; the state entered below arms
    // what it needs again.
    ClearCallbacks();
    ++waypointIndex;
    // With two waypoints the first arrival makes the index 1 and starts the second leg, and the
    // next makes it 2 and leads to the attack. The second bound keeps the index inside the array.
    if (waypointIndex < waypointCount && waypointIndex < kWaypoints) {
        SetState(MVK_SCRIPT_FN(cAIGoon::State_GoToWaypoint));
    } else {
        SetState(MVK_SCRIPT_FN(cAIGoon::State_Attack));
    }
}

void cAIGoon::Callback_AutoAttack() {
    autoAttacked = 1;
    // Clearing usesCover sends State_Attack down its open-ground branch: once the player is this
    // near, the goon fights him directly.
    usesCover = 0;
    SetState(MVK_SCRIPT_FN(cAIGoon::State_Attack));
}

void cAIGoon::State_Attack() {
    if (!IsLive()) return;
    if (usesCover != 0) {
        // A goon marked for cover but given no manager gets no order here.
        if (coverManager == nullptr) return;
        // Both go to the cover manager, but a sniper is added to hide until the player is near,
        // while the others are added to take cover and then fight, with one more AI flag.
        if (kind == kSniperKind) {
            coverManager->AddPed(ped, kHideUntilNear, true);
        } else {
            coverManager->AddPed(ped, kCoverThenFight, false);
            coverManager->AddPedAIFlag(ped, kCoverFightFlag);
        }
        // The flag goes through the manager, after AddPed has put the ped in its care.
        coverManager->AddPedAIFlag(ped, kFightFlag);
        return;
    }
    // In the open, a sniper is given the player as its target outright; the other kinds get only
    // the AI flags that make them fight.
    if (kind == kSniperKind) {
        ped.KillTarget(Player(), kSniperKillFlags);
    } else {
        ped.SetAIFlag(kFightFlag);
        ped.SetAIFlag(kCoverFightFlag);
    }
}

// Used for a ped killed in play and for one that was never there, so the marker is checked before
// it is cleared.
void cAIGoon::Callback_WhenDead() {
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    SetState(MVK_SCRIPT_FN(cAIGoon::State_Dead));
}

void cAIGoon::LeaveCover() {
    if (usesCover != 0 && coverManager != nullptr && ped.IsValid()) coverManager->RemovePed(ped);
}

void cAIGoon::State_Dead() {
    ClearCallbacks();
    // Cover is left while the handle still names the ped; after Reset, LeaveCover would find it
    // invalid and the manager would keep the entry. The report goes last, when the goon holds
    // nothing more.
    LeaveCover();
    ped.Reset();
    deathReport.Fire();
}

// Ends the goon without a death report. Nothing happens if State_Dead has already let the ped go.
// Callbacks are dropped before the ped is removed, so the removal is not heard as a death.
void cAIGoon::State_DeActivated() {
    if (!ped.IsValid()) return;
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    LeaveCover();
    // Equip sets deleteOnStop, so by default the ped is deleted even in plain view. Only with the
    // flag cleared is a goon on screen left in the world, fleeing if it is alive.
    if (deleteOnStop == 0 && ped.IsOnScreen()) {
        if (ped.IsAlive()) {
            ped.ClearEnemies();
            ped.FleeFrom(Player(), 0);
        }
        ped.Reset();
    } else {
        ped.Delete(0);
    }
}

// --- the triad -----------------------------------------------------------------------

bool cAITriad::CreateInVehicle(const Vehicle& vehicle, int32_t seat) {
    ped.Assign(creation::CreatePedInVehicle(kTriadPed, vehicle, seat, 0, 0));
    Equip();
    // A triad that arrives by car runs ahead of the player along its route. One made by CreateAt
    // stays put until he comes near one of its points.
    waitFirst = 0;
    return ped.IsValid();
}

bool cAITriad::CreateAt(const sFixedVector& position, int32_t heading) {
    ped.Assign(creation::CreatePedDefault(kTriadPed, 0));
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    Equip();
    waitFirst = 1;
    return ped.IsValid();
}

void cAITriad::WarpAndWalkTo(const sFixedVector& position, int32_t heading, const sFixedVector& walkTo) {
    if (!IsLive()) return;
    ClearCallbacks();
    // ClearCallbacks has just taken the death, water and threat watches with it, and no state
    // change follows to restore them.
    OnEnterState();
    ped.AbortTasks();
    ped.ClearEnemies();
    // Collision mode 1 is meant for the scripted walk; State_Active and AttackGoon set it back to
    // 0.
    ped.SetCollisionMode(1);
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    ped.SetForceRun(false);
    ped.SetForceWalk(true);
    ped.GoToOnFoot(walkTo, 0);
}

void cAITriad::AttackGoon(const Ped& goon) {
    // With a dead or missing goon the triad keeps its present orders and watches.
    if (!IsLive() || !goon.IsValid() || !goon.IsAlive()) return;
    ClearCallbacks();
    OnEnterState();
    ped.AbortTasks();
    ped.SetCollisionMode(0);
    // These values last for this one target. When the goon dies or is gone, Callback_Follow
    // replaces skill 182, accuracy 100 and burst 50 with 9100, 50 and 40.
    ped.SetWeaponSkill(kAttackSkill);
    ped.SetAccuracy(kAttackAccuracy);
    ped.SetBurstLength(kAttackBurst);
    ped.KillTarget(goon, kAttackFlags);
    OnDeathOrDone(goon, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_Follow)));
}

void cAITriad::Callback_Follow() {
    ClearCallbacks();
    ped.SetWeaponSkill(kFollowSkill);
    ped.SetBurstLength(kFollowBurst);
    ped.SetAccuracy(kFollowAccuracy);
    if (!IsLive()) return;
    ped.ClearEnemies();
    // The fighting flags are set again after ClearEnemies, so the triad picks its own targets from
    // here on.
    ped.SetAIFlag(kTriadFlagA);
    ped.SetAIFlag(kTriadFlagB);
    SetState(MVK_SCRIPT_FN(cAITriad::State_Follow));
}

void cAITriad::State_Follow() {
    // Also the 9-frame check's callback: it starts afresh each time.
    ClearCallbacks();
    OnEnterState();
    if (!IsLive()) return;
    // The cases go from the most to the least settled: already in a vehicle, a free seat in the
    // player's car, then on foot.
    if (ped.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cAITriad::State_InCar));
        return;
    }
    const Vehicle playerCar = Player().GetVehicle();
    if (playerCar.IsValid() && playerCar.CountFreeSeats() >= 1) {
        ped.EnterVehicle(playerCar, kAnyFreeSeat, true, false, 0, 1);
        ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_Boarded)));
        // No 9-frame check is armed while the triad boards; the boarding event takes it on to
        // State_InCar.
        return;
    }
    // At exactly 7.5 units the distance is 30720, one above the limit, so the triad still closes
    // in; at 30719 it stands and looks around.
    if (FixedDistance(ped.GetPosition(), Player().GetPosition()) > kFollowReach) {
        ped.GoToEntity(Player(), kFollowFlags);
    } else {
        ped.SetIdle(0, false);
        ped.LookAround(kLookAroundFrames, kLookAroundFlags, 0);
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::State_Follow)));
}

void cAITriad::Callback_Boarded() { SetState(MVK_SCRIPT_FN(cAITriad::State_InCar)); }

void cAITriad::State_InCar() {
    if (!IsLive()) return;
    if (marker.IsValid()) marker.Clear();
    ped.SetDriveBy(true, false);
    // It is the player's leaving the car that ends this state, not the triad's own.
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAITriad::OutOfCar)));
}

void cAITriad::OutOfCar() {
    // State_InCar cleared the marker, so a new one is made here.
    SetBlip(true);
    ped.SetDriveBy(false, false);
    SetState(MVK_SCRIPT_FN(cAITriad::State_Follow));
}

void cAITriad::Equip() {
    if (!ped.IsValid()) return;
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetAltAnimations(true);
    ped.SetSpriteSet(kSpriteSetTriad, kSpriteSetTriad);
    ped.SetDropsWeapon(false);
    ped.SetDamageMultiplier(kDamagePercent);
    ped.SetDamagedBy(2);
    ped.SetPropEffect(false, kPropKind);
    ped.GiveWeapon(kTriadWeapon, kUnlimited, false);
    ped.SetWeaponSkill(kTriadSkill);
    ped.SetBurstLength(kTriadBurst);
    ped.SetAccuracy(kTriadAccuracy);
    ped.SetTargetable(false);
    // Emptying the route here means its points must be added after CreateInVehicle or CreateAt, as
    // cTriadTeam does.
    routeCount = 0;
    routeIndex = 0;
    ped.SetAIFlag(kTriadFlagA);
    ped.SetAIFlag(kTriadFlagB);
    ped.SetCanSpeak(false);
}

void cAITriad::SetBlip(bool shown) {
    if (!ped.IsValid()) return;
    // Asking to show the marker of a dead triad takes the marker away instead.
    if (shown && ped.IsAlive()) {
        marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
        ConfigureMarker(marker, 10, 0, kFixedOne / 2, 0);
    } else if (marker.IsValid()) {
        marker.Clear();
    }
}

bool cAITriad::AddRoutePoint(const sFixedVector& point, int32_t heading) {
    if (routeCount >= kRoutePoints) return false;
    routePoints[static_cast<size_t>(routeCount)] = point;
    routeHeadings[static_cast<size_t>(routeCount)] = heading;
    ++routeCount;
    return true;
}

// Moves routeIndex by where the player is, and tells whether the triad should set off. With no
// route, last is -1, neither loop runs and the answer is false.
bool cAITriad::AdvanceAlongRoute() {
    mNearPlayer.SetCentreRadius(Player().GetPosition(), waitFirst != 0 ? kWaitFirstReach : kRunAheadReach);
    // The last point is never tested: the index stops there.
    const int32_t last = routeCount - 1;
    if (waitFirst != 0) {
        for (int32_t i = routeIndex; i < last; ++i) {
            if (mNearPlayer.IsPointInside(routePoints[static_cast<size_t>(i)], kTolerance)) {
                // The search starts at the present index, so a player still near the same point
                // gives true again and the triad is sent there once more. Points already passed
                // are not looked at.
                routeIndex = i;
                return true;
            }
        }
        return false;
    }
    bool moved = false;
    const int32_t from = routeIndex;
    for (int32_t i = from; i < last; ++i) {
        if (mNearPlayer.IsPointInside(routePoints[static_cast<size_t>(i)], kTolerance)) {
            // The index goes up by one for each point in reach, so the triad keeps ahead of the
            // player. From index 2, with points 2 and 3 within 15 units, it becomes 4. It cannot
            // pass last, since the loop has only last - from steps.
            ++routeIndex;
            moved = true;
        }
    }
    return moved;
}

void cAITriad::OnEnterState() {
    // A triad that never came, or died unheard, goes to its death at once.
    if (IsEntering(MVK_SCRIPT_FN(cAITriad::State_Dead)) || IsEntering(MVK_SCRIPT_FN(cAITriad::State_Cleanup))) return;
    OnDeathOrDone(ped, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_WhenDead)));
    if (!IsLive()) return;
    ped.OnInWater(MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_InWater)));
    // A missing or dead ped has returned above, so the water and threat events are asked only of a
    // live one.
    ped.OnThreatened(MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_Dive)));
}

void cAITriad::State_Active() {
    if (!IsLive()) return;
    ped.SetCollisionMode(0);
    // A triad that waits first, or has no route, starts by standing where it is; this also keeps
    // an empty route from sending it to routePoints[0].
    if (waitFirst != 0 || routeCount <= 0) {
        SetState(MVK_SCRIPT_FN(cAITriad::State_WaitAtPoint));
        return;
    }
    ped.SetForceRun(true);
    ped.SetForceWalk(false);
    ped.GoToOnFoot(routePoints[0], 0);
    // Equip left routeIndex at 0, so the arrival takes the heading that belongs to this first
    // point.
    ped.OnNearPoint(routePoints[0], kAtRoutePoint, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_AtPoint)));
}

void cAITriad::Callback_AtPoint() {
    if (!IsLive()) return;
    ClearCallbacks();
    ped.SetHeading(routeHeadings[static_cast<size_t>(routeIndex)]);
    ped.CrouchOrStand(true);
    SetState(MVK_SCRIPT_FN(cAITriad::State_WaitAtPoint));
}

void cAITriad::State_WaitAtPoint() {
    if (!IsLive()) return;
    ped.SetIdle(0, false);
    ped.LookAround(kLookAroundFrames, kLookAroundFlags, 0);
    // The first check comes 9 frames later. Callback_CheckPoint then renews its own wait without
    // entering a state, so the look-around order is not given again each time.
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_CheckPoint)));
}

void cAITriad::Callback_CheckPoint() {
    if (!IsLive()) return;
    if (ped.HasTarget()) {
        const Entity target = ped.GetTarget();
        // A target at or below sea level is not worth stopping for: the triad leaves it and goes
        // on with the route.
        if (target.IsValid() && target.GetPosition().z > kSeaLevel) {
            SetState(MVK_SCRIPT_FN(cAITriad::State_OnAttack));
            return;
        }
    }
    // This is reached only when there is no fight to join, so a fight holds up the route.
    // Afterwards the index can move several points at once to catch up with the player.
    if (AdvanceAlongRoute()) {
        ped.SetIdle(0, false);
        SetState(MVK_SCRIPT_FN(cAITriad::State_GoToPoint));
        return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_CheckPoint)));
}

void cAITriad::State_GoToPoint() {
    if (!IsLive() || routeCount <= 0) return;
    const sFixedVector& point = routePoints[static_cast<size_t>(routeIndex)];
    if (ped.HasTarget()) {
        // With a target in hand the triad fights it from the next point rather than running there
        // with its back turned.
        ped.KillTargetFromPosition(ped.GetTarget(), point, kFacingFlags);
    } else {
        ped.GoToOnFoot(point, waitFirst != 0 ? 0u : kRunAheadFlags);
    }
    ped.OnNearPoint(point, kAtRoutePoint, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_AtPoint)));
}

void cAITriad::State_OnAttack() {
    if (!IsLive()) return;
    WaitFrames(kAttackFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_CheckTarget)));
}

void cAITriad::Callback_CheckTarget() {
    if (!IsLive()) return;
    if (!ped.HasTarget()) {
        // The check is entered as a state, so it runs at once instead of after another wait, and
        // OnEnterState arms the watches again.
        SetState(MVK_SCRIPT_FN(cAITriad::Callback_CheckPoint));
        return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_CheckTarget)));
}

void cAITriad::Callback_InWater() {
    // This stops the route checks and the death watch too, leaving only the 60-frame wait that
    // Callback_Drown answers.
    ClearCallbacks();
    WaitFrames(kDrownFrames, MakeCallback(MVK_SCRIPT_FN(cAITriad::Callback_Drown)));
}

void cAITriad::Callback_Drown() {
    if (IsLive() && ped.IsInWater()) {
        ped.SetHealth(0);
        if (marker.IsValid()) marker.Clear();
        // The death watch was dropped on entering the water, so setting health to 0 would go
        // unheard; the marker and the state are dealt with here.
        SetState(MVK_SCRIPT_FN(cAITriad::State_Dead));
        return;
    }
    // Out again in time: back to the route, with its death and water
    // events armed again (waiting on nothing would leave him for good).
    if (IsLive()) SetState(MVK_SCRIPT_FN(cAITriad::State_WaitAtPoint));
}

void cAITriad::Callback_Dive() {
    if (!IsLive()) return;
    const sShortVector side = ped.GetSideVector();
    // The sign picks the left or the right side: the ped dives along its side vector or straight
    // against it. Its state and its waits are left alone.
    const int32_t sign = RandomInt(0, 2) == 1 ? 1 : -1;
    ped.Dive({sign * side.x, sign * side.y, sign * side.z}, 0, Entity());
}

void cAITriad::Callback_WhenDead() {
    ClearCallbacks();
    if (ped.IsValid() && marker.IsValid()) marker.Clear();
    SetState(MVK_SCRIPT_FN(cAITriad::State_Dead));
}

void cAITriad::State_Dead() {
    if (ped.IsValid()) ped.Reset();
}

// Unlike a goon, the triad is deleted whether or not it is on screen. After State_Dead the handle
// is empty and nothing is left to do.
void cAITriad::State_Cleanup() {
    if (!ped.IsValid()) return;
    if (marker.IsValid()) marker.Clear();
    ped.Delete(0);
}

// --- the triad team --------------------------------------------------------------------

namespace {

struct sRouteRow {
    sFixedVector first;
    int32_t firstHeading;
    sFixedVector second;
    int32_t secondHeading;
};

// Each row holds the next point of both routes with the heading to take there. The table is sized
// by kRoutePoints, so it fills a route exactly and AddRoutePoint would refuse one more.
constexpr std::array<sRouteRow, cAITriad::kRoutePoints> kRoutes{{
    {At(-288.44, -821.95), 330, At(-285.94, -815.0), 330},
    {At(-299.21, -812.29), 330, At(-293.47, -798.98), 300},
    {At(-312.55, -799.01), 20, At(-304.12, -785.57), 330},
    {At(-319.57, -773.28), 0, At(-316.88, -766.9), 0},
    {At(-326.12, -746.53), 90, At(-316.96, -739.42), 15},
    {At(-310.28, -732.37), 0, At(-306.18, -717.34), 330},
    {At(-312.99, -702.46), 330, At(-334.68, -716.9), 30},
    {At(-330.07, -692.06), 330, At(-333.0, -700.0), 300},
    {At(-329.87, -667.48), 280, At(-343.19, -682.34), 0},
    {At(-330.76, -636.58), 0, At(-335.79, -663.1), 0},
    {At(-323.29, -625.97), 0, At(-335.95, -630.24), 20},
    {At(-326.79, -612.57), 0, At(-338.87, -609.29), 340},
    {At(-335.78, -598.72), 10, At(-334.1, -587.39), 330},
}};

}  // namespace

// The peds are made before the points are added, because Equip empties the route.
void cTriadTeam::Create(const Vehicle& vehicle) {
    first.CreateInVehicle(vehicle, 0);
    second.CreateInVehicle(vehicle, 1);
    for (const sRouteRow& row : kRoutes) {
        first.AddRoutePoint(row.first, row.firstHeading);
        second.AddRoutePoint(row.second, row.secondHeading);
    }
}

namespace {

struct sWarehouseRow {
    sFixedVector first;
    int32_t firstHeading;
    sFixedVector second;
    int32_t secondHeading;
};

constexpr sWarehouseRow kWarehouseSpawns{At(-323.13, -592.74), 90, At(-324.27, -587.74), 90};

constexpr std::array<sWarehouseRow, 7> kWarehouseRoutes{{
    {At(-295.65, -576.64), 0, At(-297.93, -571.91), 100},
    {At(-272.34, -570.99), 200, At(-275.23, -569.43), 170},
    {At(-271.8, -590.81), 280, At(-273.65, -588.06), 260},
    {At(-285.19, -591.19), 260, At(-288.4, -589.82), 170},
    {At(-287.91, -605.22), 100, At(-286.92, -609.61), 80},
    {At(-273.9, -607.76), 90, At(-272.04, -609.26), 50},
    {At(-260.66, -605.62), 20, At(-257.32, -609.01), 0},
}};

}  // namespace

// count is the number of triads to bring in: 1 makes only the first, 0 neither. Both get their
// points all the same; one without a ped goes straight to its death when State_Activated sets its
// state.
void cTriadTeam::CreateForWarehouse(int32_t count) {
    if (count >= 1) first.CreateAt(kWarehouseSpawns.first, kWarehouseSpawns.firstHeading);
    if (count >= 2) second.CreateAt(kWarehouseSpawns.second, kWarehouseSpawns.secondHeading);
    for (const sWarehouseRow& row : kWarehouseRoutes) {
        first.AddRoutePoint(row.first, row.firstHeading);
        second.AddRoutePoint(row.second, row.secondHeading);
    }
}

void cTriadTeam::FormGroup() {
    group.Create();
    for (const cAITriad* triad : {&first, &second}) {
        if (triad->IsLive()) group.AddMember(triad->ped);
    }
    // The player joins whatever became of the triads, so with both dead he is the only member.
    group.AddMember(Player());
}

void cTriadTeam::ResetThreats(bool keepFighting) {
    for (const cAITriad* triad : {&first, &second}) {
        if (!triad->IsLive()) continue;
        triad->ped.ClearEnemies();
        // ClearEnemies comes first and the flags after it; with keepFighting false the triads only
        // forget their enemies.
        if (keepFighting) {
            triad->ped.SetAIFlag(kTriadFlagA);
            triad->ped.SetAIFlag(kTriadFlagB);
        }
    }
}

void cTriadTeam::State_Activated() {
    first.SetState(MVK_SCRIPT_FN(cAITriad::State_Active));
    second.SetState(MVK_SCRIPT_FN(cAITriad::State_Active));
}

void cTriadTeam::State_DeActivated() {
    if (group.IsValid()) {
        // The group is disbanded while its handle is still held, and before its members are
        // deleted below.
        group.Disband();
        group.Reset();
    }
    first.SetState(MVK_SCRIPT_FN(cAITriad::State_Cleanup));
    second.SetState(MVK_SCRIPT_FN(cAITriad::State_Cleanup));
}

// --- the pickups ------------------------------------------------------------------------

namespace {

constexpr sFixedVector kPickupAreaCentre = At(-314.0, -625.0);
constexpr sFixedVector kPickupAreaHalf = At(6.0, 10.0);

constexpr std::array<cJaoC02PickupManager::sRecord, cJaoC02PickupManager::kPickups> kYardPickups{{
    {2, At(-324.0, -810.0), 0, 100, 0},
    {2, At(-316.41, -682.02), 0, 100, 0},
    {2, At(-300.42, -609.58), 0, 100, 0},
    {1, At(-295.0, -757.5), 0, 100, 0},
    {1, At(-360.19, -692.34), 0, 100, 0},
    {1, At(-315.71, -569.76), 0, 100, 0},
    {1, At(-247.63, -609.97), 0, 100, 0},
    {22, At(-301.46, -701.69), 90, 6, 0},
    {12, At(-302.01, -632.15), 120, 30, 0},
}};

int32_t FromPlayer(const sFixedVector& at) { return FixedDistance(Player().GetPosition(), at); }

}  // namespace

void SetYardPickups(cJaoC02PickupManager& manager) {
    manager.records = kYardPickups;
    manager.recordCount = cJaoC02PickupManager::kPickups;
    manager.area.SetCentreSize(kPickupAreaCentre, kPickupAreaHalf);
}

// An uncollected pickup exists only while the player is within kReach; if making it fails, the
// empty handle has the next pass try again.
void cJaoC02PickupManager::StreamPickups() {
    for (int32_t n = 0; n < recordCount && n < kPickups; ++n) {
        sRecord& record = records[static_cast<size_t>(n)];
        Pickup& pickup = pickups[static_cast<size_t>(n)];
        const int32_t distance = FromPlayer(record.position);
        if (record.state == kNotCollected) {
            if (distance > kReach) {
                if (pickup.IsValid()) pickup.Remove();
            } else if (!pickup.IsValid()) {
                pickup = creation::CreatePickup(record.type, record.position, record.value, -1, 0);
                if (IsBoxed(record.type) && pickup.IsValid()) {
                    pickup.CreateContainer(record.heading);
                    pickup.SetTargetable(false);
                }
            }
            continue;
        }
        // A collected pickup that had no box is finished with and does not come back.
        if (!IsBoxed(record.type)) continue;
        if (distance > kBoxReach) {
            // Going out of kBoxReach turns kBoxPutBack into kCollected again, so the empty box is
            // made anew on the next visit. While the player stays near, kBoxPutBack keeps a second
            // one from being made.
            record.state = kCollected;
        } else if (record.state == kCollected) {
            // The empty box is the world's: it is let go at once.
            DynamicProp box = creation::CreateDynamicProp(kEmptyBoxClass, 0);
            if (box.IsValid()) {
                box.SetPosition(record.position, 0, 0);
                box.SetHeading(record.heading);
                box.Reset();
            }
            record.state = kBoxPutBack;
        }
    }
}

void cJaoC02PickupManager::CheckCollected() {
    for (int32_t n = 0; n < recordCount && n < kPickups; ++n) {
        Pickup& pickup = pickups[static_cast<size_t>(n)];
        if (!pickup.IsValid() || !pickup.IsCollected()) continue;
        records[static_cast<size_t>(n)].state = kCollected;
        // The pickup is already taken, so the handle is only let go, not removed.
        pickup.Reset();
    }
}

void cJaoC02PickupManager::State_Running() {
    StreamPickups();
    area.Clear(false, false, true, false, false);
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cJaoC02PickupManager::Callback_Update)));
}

void cJaoC02PickupManager::Callback_Update() {
    // Collection is noted before streaming. The other way round, a pickup just taken would still
    // count as uncollected and could be removed or made again.
    CheckCollected();
    SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Running));
}

void cJaoC02PickupManager::State_Shutdown() {
    for (Pickup& pickup : pickups) {
        if (pickup.IsValid()) pickup.Remove();
    }
    area.Clear();
}

// --- the props ---------------------------------------------------------------------------

namespace {

constexpr int32_t kBreakableClass = 93;
constexpr int32_t kGoodsClass = 8;
constexpr int32_t kYardTargetPriority = 2;
constexpr int32_t kCrateHealth = 64;

// Stands in the cover column for a prop that gives no cover; RemoveDestroyedProps asks HasCover
// before it takes a point from the manager.
constexpr sFixedVector kNoCover{cPropManager::kNone, cPropManager::kNone, cPropManager::kNone};

constexpr std::array<cPropManager::sRecord, cPropManager::kProps> kYardProps{{
    {93, At(-320.7, -801.45), kNoCover, 0, 1},
    {93, At(-325.35, -768.54), kNoCover, 0, 1},
    {93, At(-297.21, -723.72), kNoCover, 0, 1},
    {93, At(-363.65, -688.83), kNoCover, 0, 1},
    {93, At(-316.27, -689.22), kNoCover, 0, 1},
    {6, At(-323.01, -800.75), At(-325.31, -800.98), 1, 1},
    {6, At(-337.51, -657.48), At(-338.07, -655.37), 345, 1},
    {6, At(-329.76, -653.18), At(-329.79, -651.4), 10, 1},
    {6, At(-316.15, -685.16), kNoCover, 1, 1},
    {6, At(-360.87, -698.65), kNoCover, 10, 1},
    {132, At(-305.84, -693.48, 3.0), kNoCover, 0, 1},
    {132, At(-326.98, -788.57, 3.0), kNoCover, 5, 1},
    {132, At(-327.78, -710.9, 3.0), kNoCover, 90, 1},
    {132, At(-353.45, -676.04, 3.0), kNoCover, 0, 1},
    {132, At(-296.0, -629.0, 3.0), kNoCover, 90, 1},
    {134, At(-332.43, -613.21, 1.0), kNoCover, 270, 1},
    {134, At(-329.86, -613.47, 1.0), kNoCover, 10, 1},
    {134, At(-329.34, -604.07, 1.0), kNoCover, 0, 1},
    {135, At(-335.3, -613.36), kNoCover, 260, 1},
    {135, At(-326.46, -604.02), kNoCover, 10, 1},
    {5, At(-320.41, -803.42, 1.0), At(-322.97, -803.35), 87, 1},
    {5, At(-316.45, -818.34, 1.0), At(-318.84, -816.04), 175, 1},
    {5, At(-333.52, -659.12, 1.0), At(-333.91, -657.24), 0, 1},
    {5, At(-333.64, -653.21, 1.0), At(-334.4, -651.13), 350, 1},
    {5, At(-316.22, -687.39, 1.0), kNoCover, 180, 1},
    {5, At(-358.88, -696.13, 1.0), kNoCover, 355, 1},
}};

constexpr std::array<cPropManager::sRecord, 16> kWarehouseProps{{
    {93, At(-303.3, -611.06), kNoCover, 0, 1},
    {93, At(-298.49, -571.02), kNoCover, 0, 1},
    {93, At(-295.92, -571.33), kNoCover, 0, 1},
    {93, At(-296.3, -575.44), kNoCover, 0, 1},
    {93, At(-287.32, -588.8), kNoCover, 90, 1},
    {93, At(-286.16, -611.14), kNoCover, 0, 1},
    {6, At(-315.29, -572.73), kNoCover, 15, 1},
    {6, At(-302.49, -609.08), kNoCover, 30, 1},
    {6, At(-296.68, -569.22), kNoCover, 135, 1},
    {5, At(-316.29, -574.93, 1.0), kNoCover, 0, 1},
    {5, At(-306.53, -598.34, 1.0), At(-304.68, -598.36), 5, 1},
    {5, At(-306.5, -596.17, 1.0), kNoCover, 0, 1},
    {5, At(-300.18, -601.04, 1.0), kNoCover, 340, 1},
    {5, At(-294.12, -575.24, 1.0), At(-276.17, -573.59), 0, 1},
    {5, At(-293.86, -569.71, 1.0), kNoCover, 30, 1},
    {5, At(-288.63, -611.43, 1.0), kNoCover, 7, 1},
}};

// True for 132, 134, 135 and 136; 133 lies inside the range but is left out.
bool IsProofClass(int32_t propClass) { return propClass >= 132 && propClass <= 136 && propClass != 133; }

}  // namespace

// The props are let go, not deleted. With recordCount at 0 the streaming finds nothing to make
// until records are added again.
void cPropManager::Clear() {
    ClearCallbacks();
    for (DynamicProp& prop : props) {
        if (prop.IsValid()) prop.Reset();
    }
    recordCount = 0;
}

void cPropManager::AddProps() {
    // One flag covers the whole list, while the records are appended to those already there. Call
    // Clear between the yard and the warehouse sets, or the later call decides how both are
    // furnished.
    yardProps = 1;
    for (const sRecord& record : kYardProps) {
        if (recordCount >= kProps) break;
        records[static_cast<size_t>(recordCount++)] = record;
    }
}

void cPropManager::AddWarehouseProps() {
    yardProps = 0;
    for (const sRecord& record : kWarehouseProps) {
        if (recordCount >= kProps) break;
        records[static_cast<size_t>(recordCount++)] = record;
    }
}

// Sorts a new prop into three groups: breakables with 1 health, classes proof against damage, and
// goods. Only breakables in the yard can be targeted. Goods have 64 health in the yard and 1 in
// the warehouse.
void cPropManager::Furnish(const DynamicProp& prop, const sRecord& record) const {
    prop.SetCollisionMode(0);
    prop.SetPosition(record.position, 0, 0);
    prop.SetHeading(record.heading);
    if (record.propClass == kBreakableClass) {
        prop.SetHealth(1);
        if (yardProps != 0) {
            prop.SetTargetable(true);
            prop.SetScriptByte(kYardTargetPriority);
        } else {
            prop.SetTargetable(false);
        }
    } else if (IsProofClass(record.propClass)) {
        prop.SetProofs(true, true, true, true, true, true, true, true, true);
        prop.SetTargetable(false);
    } else {
        prop.SetPropClass(kGoodsClass);
        prop.SetTargetable(false);
        prop.SetHealth(yardProps != 0 ? kCrateHealth : 1);
    }
}

void cPropManager::StreamProps() {
    for (int32_t n = 0; n < recordCount; ++n) {
        const sRecord& record = records[static_cast<size_t>(n)];
        DynamicProp& prop = props[static_cast<size_t>(n)];
        if (FromPlayer(record.position) > kReach) {
            // A prop out of reach is deleted but its record stays active, so it comes back at full
            // health, whatever damage it had taken.
            if (prop.IsValid()) prop.Delete(0);
            continue;
        }
        // An inactive record belongs to a destroyed prop, which must not return.
        if (prop.IsValid() || record.active == 0) continue;
        prop = creation::CreateDynamicProp(record.propClass, 0);
        if (prop.IsValid()) Furnish(prop, record);
    }
}

void cPropManager::RemoveDestroyedProps() {
    for (int32_t n = 0; n < recordCount; ++n) {
        sRecord& record = records[static_cast<size_t>(n)];
        DynamicProp& prop = props[static_cast<size_t>(n)];
        // Only a prop that exists and is no longer alive counts as destroyed; one deleted for
        // distance has an empty handle and is passed over.
        if (!prop.IsValid() || prop.IsAlive() || record.active == 0) continue;
        // A ped hiding behind the wreck loses it too.
        if (coverManager != nullptr && record.HasCover()) coverManager->RemoveCoverPoint(record.cover, true);
        record.active = 0;
        prop.Delete(0);
    }
}

void cPropManager::State_Running() {
    StreamProps();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cPropManager::Callback_Update)));
}

void cPropManager::Callback_Update() {
    // Wrecks are recorded before streaming. Otherwise a destroyed prop now out of reach would be
    // deleted with its record still active, then return whole with its cover point never removed.
    RemoveDestroyedProps();
    SetState(MVK_SCRIPT_FN(cPropManager::State_Running));
}

void cPropManager::State_Shutdown() { Clear(); }

}  // namespace jaoc02
