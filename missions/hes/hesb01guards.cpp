/*
 * Runs one guard as a process: Load copies his data, Setup creates and arms his ped, and
 * StartAttack sends him into the patrol, standing or cover states by mode, so they must be called
 * in that order. Triggers call small Setup methods that only change the state; the state they name
 * does the work. A cover guard ends in AttackTarget, where the actor's own AI takes over, while
 * the other two kinds only fire attackCallback and leave the answer to its owner. StartCleanUp
 * begins the slow way out, flight and deletion off screen; Release deletes him at once.
 */
#include "missions/hes/hesb01guards.h"

#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Whole units per degree for a circle of 65536, so 90 degrees becomes 16380.
constexpr int32_t kAngleUnitsPerDegree = 182;
constexpr int32_t kBlipColour = 6;
constexpr int32_t kBlipDisplay = 2;
constexpr int32_t kBlipScale = 2048;
constexpr int32_t kIdleKind = 4;
constexpr int32_t kNoCoverAction = 2;
constexpr int32_t kPropEffect = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The box between two corners: its centre halfway, its half sizes half the
// span, each truncated toward zero.
void SetBoxBetween(Area& box, const sFixedVector& a, const sFixedVector& b) {
    // With corners at 10 and 15 the half size is 2 and the centre 12, so the box spans 10 to 14.
    const sFixedVector half{(b.x - a.x) / 2, (b.y - a.y) / 2, (b.z - a.z) / 2};
    box.SetCentreSize({a.x + half.x, a.y + half.y, a.z + half.z}, half);
}

}  // namespace

void cGoon::Load(const sGoonData& data, const Ped& targetPed, Collective& guardGroup, bool reset,
                 cCoverManager& cover) {
    spawn = data.spawn;
    spawnHeading = data.heading;
    mode = data.mode;
    weapon = data.weapon;
    weaponAngle = data.weaponAngle;
    point1 = data.point1;
    point2 = data.point2;
    point3 = data.point3;
    point4 = data.point4;
    coverPoint = data.coverPoint;
    twoBoxFlag = data.twoBox;
    coverThreatFlag = data.coverThreat;
    // Cleared here so that OnEnterState may set the threat watch again until the guard attacks.
    attackFlag = 0;
    blipFlag = 1;
    target.Assign(targetPed);
    // The group and the cover manager are borrowed, not owned; both must outlive the guard's use
    // of them.
    group = &guardGroup;
    resetFlag = reset ? 1 : 0;
    coverManager = &cover;
}

void cGoon::Setup() {
    // When creation fails the guard stays without a ped, and the later states test for that before
    // they give him orders.
    if (!actor.Create(kPedKind, spawn, spawnHeading, 0)) return;
    actor.SetBlip(blipFlag != 0, 0);
    Marker& blip = actor.actor.blip;
    if (blip.IsValid()) {
        ConfigureMarker(blip, kBlipColour, kBlipDisplay, kBlipScale, 0);
        blip.SetDisplayOption(actor.blipFlash);
    }
    const Ped& ped = GuardPed();
    ped.SetCollisionMode(0);
    actor.actor.restockWeapon = weapon;
    ped.GiveWeapon(weapon, -1, false);
    // Only these three flags change; the actor's other flags keep their values.
    actor.flags = (actor.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks;
    ped.SetDropsWeapon(true);
    // The mask keeps the angle within 16 bits: 45 gives 8190, and -10 gives -1820, which wraps to
    // 63716.
    ped.SetWeaponSkill((weaponAngle * kAngleUnitsPerDegree) & 0xFFFF);
    ped.SetPropEffect(false, kPropEffect);
    ped.SetCashDrop(0);
    actor.actor.target.Assign(target);
    if (group != nullptr) group->AddMember(ped);
    ped.IdleFor(kIdleKind, 0);
    actor.Reset(resetFlag != 0);
    ped.SetActive(true);
}

void cGoon::StartAttack() {
    switch (mode) {
        case kPatrol: SetState(MVK_SCRIPT_FN(cGoon::AttackPatrol)); break;
        case kStandard: SetState(MVK_SCRIPT_FN(cGoon::AttackStandard)); break;
        case kCover:
            // The boxes are built before the state that watches them. Box B is built only under
            // twoBoxFlag, the same flag that guards each use of it.
            SetBoxBetween(boxA, point1, point2);
            if (twoBoxFlag != 0) SetBoxBetween(boxB, point3, point4);
            SetState(MVK_SCRIPT_FN(cGoon::AttackUseCoverState));
            break;
        // A mode outside 1 to 3 leaves the guard idle with no watches from here.
        default: break;
    }
}

void cGoon::Release() {
    if (!GuardPed().IsValid()) return;
    actor.ClearCallbacks();
    // The handle is copied first, so the blip can still be cleared after the actor has deleted its
    // entities.
    Marker blip = actor.actor.blip;
    actor.DeleteEntities();
    if (blip.IsValid()) blip.Clear();
}

void cGoon::OnEnterState() {
    // A guard already attacking needs no threat watch. One with coverThreatFlag does not get it
    // here either; StartCover sets it for him, unless he is also a two-box guard.
    if (attackFlag != 0 || coverThreatFlag != 0) return;
    if (IsUp(GuardPed())) GuardPed().OnThreatened(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupAbandonCover)));
}

// --- cover ---

void cGoon::AttackUseCoverState() {
    // One callback serves both triggers: damage to the guard and the player entering box A each
    // send him to cover. Box B skips cover and leads straight to the attack.
    const sCallbackHandle takeCover = MakeCallback(MVK_SCRIPT_FN(cGoon::SetupStartCover));
    if (IsUp(GuardPed())) GuardPed().OnDamaged(takeCover);
    Player().OnEnterArea(boxA, takeCover);
    if (twoBoxFlag != 0) Player().OnEnterArea(boxB, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupAbandonCover)));
}

void cGoon::SetupStartCover() { SetState(MVK_SCRIPT_FN(cGoon::StartCover)); }

void cGoon::SetLostCover() {
    // The slot exists only after AddPed, so this must follow it; a negative slot means the manager
    // does not hold this ped. The caller must have checked that coverManager is not null.
    const int32_t slot = coverManager->FindPedSlot(GuardPed());
    if (slot < 0) return;
    coverManager->peds[static_cast<size_t>(slot)].onLostCover =
        MakeCallback(MVK_SCRIPT_FN(cGoon::SetupAbandonCover));
}

void cGoon::StartCover() {
    const Ped& ped = GuardPed();
    if (!IsUp(ped) || coverManager == nullptr) return;
    coverManager->AddPed(ped, kNoCoverAction, true);
    const int32_t slot = coverManager->FindPedSlot(ped);
    if (slot >= 0) {
        cCoverPed& cover = coverManager->peds[static_cast<size_t>(slot)];
        // Both draws use the range 30 to 60 frames, for waiting in cover and for standing in the
        // open.
        cover.waitInCoverFrames = kCoverFrames;
        cover.outInOpenFrames = kCoverFrames;
    }
    coverManager->SetTarget(Player());
    // The two-box test comes first, so a guard with both flags gets the box watch and not the
    // threat watch. A guard with neither flag asks for no particular cover point.
    if (twoBoxFlag != 0) {
        coverManager->SetRequestedCover(ped, coverPoint);
        SetLostCover();
        // Set again because the change into this state dropped the watch made in
        // AttackUseCoverState.
        Player().OnEnterArea(boxB, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupAbandonCover)));
    } else if (coverThreatFlag != 0) {
        coverManager->SetRequestedCover(ped, coverPoint);
        SetLostCover();
        ped.OnThreatened(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupAbandonCover)));
    } else {
        SetLostCover();
    }
}

void cGoon::SetupAbandonCover() {
    // Set before the state change, so that OnEnterState finds it and adds no further threat watch.
    attackFlag = 1;
    SetState(MVK_SCRIPT_FN(cGoon::AttackTarget));
}

void cGoon::AttackTarget() {
    if (!IsUp(GuardPed())) return;
    // He leaves the cover manager before the actor's Attack state starts, or both would go on
    // directing the same ped.
    if (coverManager != nullptr) coverManager->RemovePed(GuardPed());
    actor.ClearCallbacks();
    actor.actor.target.Assign(target);
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

// --- patrol and standard ---

void cGoon::WatchForAlert(const sScriptFn<cGoon>& alert) {
    const Ped& ped = GuardPed();
    ped.OnDamaged(MakeCallback(alert));
    // The range is in whole units and is scaled to 4.12: 15 becomes 61440.
    Player().OnNearEntity(ped, kAlertRange * kFixedOne, MakeCallback(alert));
}

void cGoon::WalkPatrol(const sFixedVector& point, const sScriptFn<cGoon>& next) {
    if (IsUp(GuardPed())) {
        GuardPed().GoToOnFoot(point, 0);
        // The watches belong to the current state, so each leg of the patrol sets them anew.
        WatchForAlert(MVK_SCRIPT_FN(cGoon::ClearPatrolForAttack));
    }
    // The next leg starts after 150 frames, whether or not he has reached the point.
    WaitFrames(kPatrolFrames, MakeCallback(next));
}

void cGoon::AttackPatrol() { WalkPatrol(point1, MVK_SCRIPT_FN(cGoon::SetupNextPatrolPoint)); }
void cGoon::SetupNextPatrolPoint() { SetState(MVK_SCRIPT_FN(cGoon::NextPatrolPoint)); }
void cGoon::NextPatrolPoint() { WalkPatrol(point2, MVK_SCRIPT_FN(cGoon::SetupLastPatrolPoint)); }
// Leads back to the first point, which closes the loop: two legs, 300 frames a round.
void cGoon::SetupLastPatrolPoint() { SetState(MVK_SCRIPT_FN(cGoon::AttackPatrol)); }
// Leaving the patrol state drops its pending wait, so no further leg can begin after the alert.
void cGoon::ClearPatrolForAttack() { SetState(MVK_SCRIPT_FN(cGoon::AttackCallBack)); }
void cGoon::AttackCallBack() { attackCallback.Fire(); }

void cGoon::AttackStandard() {
    if (IsUp(GuardPed())) WatchForAlert(MVK_SCRIPT_FN(cGoon::ClearForAttackStandard));
}

void cGoon::ClearForAttackStandard() { SetState(MVK_SCRIPT_FN(cGoon::AttackStandardCallBack)); }
void cGoon::AttackStandardCallBack() { attackCallback.Fire(); }

// --- leaving ---

void cGoon::StartCleanUp() {
    const Ped& ped = GuardPed();
    // Validity is enough here, so a dead guard's body is also removed this way.
    if (!ped.IsValid()) return;
    if (coverManager != nullptr) coverManager->RemovePed(ped);
    ped.OnFarFromEntity(Player(), kLeaveRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupFleePlayer)));
}

void cGoon::SetupFleePlayer() { SetState(MVK_SCRIPT_FN(cGoon::FleePlayer)); }

void cGoon::FleePlayer() {
    const Ped& ped = GuardPed();
    if (!ped.IsValid()) return;
    ped.FleeFrom(Player(), 0);
    // Already out of sight, he would have no leaving of the screen to wait for, so the timer
    // starts directly.
    if (ped.IsOnScreen()) {
        ped.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cGoon::SetupOffscreenTimer)));
    } else {
        SetState(MVK_SCRIPT_FN(cGoon::OffScreenTimer));
    }
}

void cGoon::SetupOffscreenTimer() { SetState(MVK_SCRIPT_FN(cGoon::OffScreenTimer)); }

void cGoon::OffScreenTimer() { WaitFrames(kOffScreenFrames, MakeCallback(MVK_SCRIPT_FN(cGoon::SetupDelete))); }

void cGoon::SetupDelete() { SetState(MVK_SCRIPT_FN(cGoon::Delete)); }

void cGoon::Delete() {
    Ped& ped = actor.actor.ped;
    if (!ped.IsValid()) return;
    // The player may have turned back during the 60 frames. The guard then flees again, and the
    // cycle repeats until a wait ends with him off screen.
    if (ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cGoon::FleePlayer));
        return;
    }
    if (target.IsValid()) target.Reset();
    actor.ClearCallbacks();
    ped.Delete(0);
    actor.DeleteEntities();
    Marker& blip = actor.actor.blip;
    if (blip.IsValid()) blip.Clear();
}

}  // namespace hesb01
