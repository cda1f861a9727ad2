/*
 * Drives one ped round its cover cycle as a chain of states: run to the hiding position, crouch,
 * step out, shoot and return, with moves and timers whose callbacks enter the next state.
 * OnEnterState adds the shared subscriptions for target, danger, damage and death, and CheckCover
 * runs beside the cycle to decide whether the point still protects the ped. Dives, fire and the
 * target's death break the cycle and lead through ResetCover back to Idle, without a point. The
 * point is a pointer into the manager's table, so its status is shared: the manager can empty the
 * point while this ped still holds it.
 */
#include "script/library/CoverPed.h"

#include <algorithm>

#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "engine/peds/PedInfo.h"
#include "script/runtime/Location.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnit = 4096;
// A move ends within a unit of its point.
constexpr int32_t kArrival = kUnit;
// As long as the manager's own pass interval, kPassFrames.
constexpr int32_t kCheckFrames = 7;
constexpr int32_t kIdleFrames = 90;
// How long an attacking ped waits before it tests again whether a covered target can be aimed at.
constexpr int32_t kExposedRetryFrames = 30;
// 15 units: the close fight of State_Attack.
constexpr int32_t kCloseFightRange = 61440;
// The facing at heading 0: (0, 40960, 0), ten units along y. CoverSide uses only the sign of its
// product with this vector, so the length does not shift the border between front and behind.
constexpr sFixedVector kFacingAhead{0, 10 * kUnit, 0};

constexpr uint32_t kLookAroundWord = 0x40000000;
constexpr int32_t kLookAroundAmount = 255;
constexpr uint32_t kBurningRunWord = 0x60000000;
constexpr uint32_t kCloseFightWord = 0x10000000;
constexpr uint32_t kExtraTaskWord = 0xc00000;

// Chances in percent of RandomInt (1, 101).
constexpr int32_t kVehicleDiveChance = 39;
constexpr int32_t kThreatDiveChance = 24;

// Exact equality, with no tolerance: a requested position matches a point only when all three
// coordinates are the same numbers.
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// RandomInt (0, 100) below 50.
bool OneHalf() { return RandomInt(0, 100) < 50; }

}  // namespace

sFixedVector CoverFacing(int32_t heading) {
    // The rotation takes its degrees in 20.12; headings beyond the range
    // that fits are no headings any mission gives.
    constexpr int32_t kLimit = 0x7FFFFFFF / kUnit;
    sFixedVector facing{};
    // The clamp to 524287 degrees comes before the multiplication: 524287 * 4096 = 2147479552
    // still fits in int32_t, while one degree more would give 2147483648 and overflow.
    RotatePointAroundZ(kFacingAhead, std::clamp(heading, -kLimit, kLimit) * kUnit, facing);
    return facing;
}

int32_t CoverDistance(const sFixedVector& a, const sFixedVector& b) {
    // In 20.12 units like its input: points 12288 apart in x and 16384 in y (3 and 4 units) give
    // 20480, which is 5 units.
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))));
}

int32_t CoverDistance(const Entity& entity, const sFixedVector& point) {
    // A real distance is zero or more, so the negative result cannot be mistaken for one.
    if (!entity.IsValid()) return -kUnit;
    return CoverDistance(entity.GetPosition(), point);
}

cCoverPed::cCoverPed() = default;
cCoverPed::~cCoverPed() = default;

// --- queries and helpers ---

bool cCoverPed::IsPedAlive() const { return ped.IsValid() && ped.IsAlive(); }

bool cCoverPed::TargetIsCovered() const {
    return Has(kFreeTargetOnly) && target.IsValid() && !target.IsFreeOnFoot() && !target.GetVehicle().IsValid();
}

// An empty target or a dead ped counts as not within, so a caller that gets false must not
// conclude that a target exists farther away.
bool cCoverPed::IsTargetWithin(int32_t radius) const {
    if (!IsPedAlive() || !target.IsValid()) return false;
    Area area;
    area.SetCentreRadius(ped.GetPosition(), radius);
    return area.ContainsEntity(target.GetEntity(), kUnit);
}

uint32_t cCoverPed::FacingMoveWord() const {
    // With kAltTaskFlags and extraTaskBits both set this gives 0x3040000 | 0xc00000 = 0x3c40000.
    return (Has(kAltTaskFlags) ? 0x3040000u : 0x40000u) | MoveWord();
}

uint32_t cCoverPed::OutInOpenWord() const {
    return (Has(kAltTaskFlags) ? 0x13000000u : 0x10000000u) | (extraTaskBits != 0 ? kExtraTaskWord : 0u);
}

void cCoverPed::SetTarget(const Entity& entity) {
    const cEntity* engine = entity.GetEntity();
    // An empty handle takes the same way as a vehicle or object: the old target is dropped, not
    // kept.
    if (engine != nullptr && IsPedTypeId(engine->GetTypeId())) {
        target.Assign(entity);
    } else {
        target.Reset();
    }
}

void cCoverPed::ReleasePoint() {
    // Only a taken point becomes free again. One the mission has emptied meanwhile must stay
    // empty, or a removed point would come back into use. The pointer is dropped in every case, so
    // a second call does nothing.
    if (coverPoint != nullptr && coverPoint->status == sCoverPoint::kTaken) coverPoint->status = sCoverPoint::kFree;
    coverPoint = nullptr;
}

void cCoverPed::ForgetHandles() {
    // Callbacks go first, so none stays armed on a ped whose handles are about to be emptied.
    ClearCallbacks();
    ReleasePoint();
    target.Reset();
    ped.Reset();
}

void cCoverPed::MoveToPoint(const sFixedVector& point) {
    if (!IsPedAlive()) return;
    if (!target.IsValid()) {
        ped.GoToOnFoot(point, MoveWord());
        return;
    }
    // The ped shoots on the run only at a target it sees and may aim at; otherwise it just runs.
    // The destination is the same in all three branches, so callers can subscribe to the arrival
    // without knowing which was taken.
    const bool seen = ped.CanSee(target);
    if (TargetIsCovered() || !seen) {
        ped.GoToOnFoot(point, MoveWord());
    } else {
        ped.KillTargetFromPosition(target, point, FacingMoveWord());
    }
}

void cCoverPed::ResetCover(bool abort) {
    if (!IsPedAlive()) return;
    noCoverReported = 0;
    // Must be cleared before the state change below: OnEnterState arms CheckCover only while
    // hasCover is set.
    hasCover = 0;
    ReleasePoint();
    // The recorded entries are the AI flags the mission set one by one;
    // setting them again restores exactly those bits.
    for (int32_t i = 0; i < enemyTypeCount && i < kMaxEnemyTypes; ++i) {
        ped.SetAIFlag(enemyTypes[static_cast<size_t>(i)]);
    }
    if (abort) {
        ped.AbortTasks();
    } else {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_Idle));
    }
}

// --- every state's subscriptions ---

void cCoverPed::OnEnterState() {
    if (!IsPedAlive()) return;
    // A living target is watched for its death; without one the ped listens for a target it senses
    // itself. A target handle that is valid but dead falls into the second case.
    if (target.IsValid() && target.IsAlive()) {
        if (hasCover != 0) WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::CheckCover)));
        target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Reset)));
    } else {
        ped.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cCoverPed::AcquiredTarget)));
    }
    // Both bits of a pair share one subscription; DiveIfDrawn tells them apart when the event
    // comes.
    if (Has(kDiveFromVehicles | kAlwaysDiveFromVehicles)) {
        ped.OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_DiveCol)));
    }
    if (Has(kDiveFromThreats | kAlwaysDiveFromThreats)) {
        ped.OnThreatened(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_DiveExp)));
    }
    if (Has(kPanicWhenOnFire)) ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_OnFire)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Damaged)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Dead)));
}

// --- states ---

void cCoverPed::State_Idle() {
    if (!IsPedAlive()) return;
    // No timer is set here: the ped leaves Idle through a subscription of OnEnterState or when its
    // owner changes the state.
    ped.LookAround(kLookAroundAmount, kLookAroundWord, 0);
}

void cCoverPed::State_HasTarget() {
    if (!IsPedAlive()) return;
    if (!target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_Idle));
        return;
    }
    // A target without a point is a resting state: the ped stays here until something else moves
    // it on.
    if (hasCover == 0 || coverPoint == nullptr) return;
    if (inCover != 0) {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveFromCover));
    } else {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_OutInOpen));
    }
}

// The ped passes the step-out position first and goes on from there to the hiding position, so
// arrival leads to Callback_MoveToCover and not to shooting.
void cCoverPed::State_MoveToOpen() {
    if (!IsPedAlive() || coverPoint == nullptr) return;
    const sFixedVector point = coverPoint->stepOutPos;
    MoveToPoint(point);
    ped.OnNearPoint(point, kArrival, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_MoveToCover)));
}

void cCoverPed::Callback_MoveToCover() {
    if (!IsPedAlive()) return;
    SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveToCover));
}

void cCoverPed::State_MoveToCover() {
    if (!IsPedAlive() || coverPoint == nullptr) return;
    const sFixedVector point = coverPoint->hidePos;
    MoveToPoint(point);
    ped.OnNearPoint(point, kArrival, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_WaitInCover)));
}

void cCoverPed::Callback_WaitInCover() {
    if (!IsPedAlive() || coverPoint == nullptr) return;
    ClearCallbacks();
    // Arrival is reported up to a unit away, so the ped is put exactly on the point and turned to
    // its heading before it crouches.
    ped.SetPosition(coverPoint->hidePos);
    ped.SetHeading(coverPoint->heading);
    ped.CrouchOrStand(true);
    inCover = 1;
    // The request is compared and cleared before the state change, and the result kept in a local,
    // so the handle fires once for each request.
    const bool reachedRequest = Same(coverPoint->hidePos, requestedCover);
    if (reachedRequest) requestedCover = kNoRequest;
    SetState(MVK_SCRIPT_FN(cCoverPed::State_WaitInCover));
    // Last: the owner may destroy this ped's manager from the handle.
    if (reachedRequest) onReachedRequestedCover.Fire();
}

void cCoverPed::State_WaitInCover() {
    if (!IsPedAlive() || coverPoint == nullptr) return;
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_MoveFromCover));
    // Three ways to wait: a fixed time without a target, a random time with the target within
    // farRadius, and otherwise no time limit, crouched until the target comes that near.
    if (!target.IsValid()) {
        WaitFrames(kIdleFrames, next);
    } else if (IsTargetWithin(coverPoint->farRadius)) {
        WaitFrames(RandomInt(waitInCoverFrames[0], waitInCoverFrames[1]), next);
    } else {
        target.OnNearEntity(ped, coverPoint->farRadius, next);
    }
}

void cCoverPed::Callback_MoveFromCover() {
    if (!IsPedAlive()) return;
    SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveFromCover));
}

void cCoverPed::State_MoveFromCover() {
    if (!IsPedAlive() || coverPoint == nullptr) return;
    const sFixedVector& hide = coverPoint->hidePos;
    const sFixedVector stepOut = coverPoint->stepOutPos;
    // The step-out position reflected through the hiding position, for points usable from both
    // sides: hide.x 100 and stepOut.x 130 give 200 - 130 = 70.
    const sFixedVector mirrored{2 * hide.x - stepOut.x, 2 * hide.y - stepOut.y, 2 * hide.z - stepOut.z};
    // Kind 2 steps out to either side, 3 stands up on the spot, 4 does one or the other with the
    // given side only, and 5 combines all: half the time it stands, and each side gets a quarter,
    // as the second draw happens only after the first fails. Kind 1 and unknown kinds use the
    // given side.
    switch (coverPoint->kind) {
        case 2:
            StepOutTo(OneHalf() ? mirrored : stepOut);
            break;
        case 3:
            StandAndShoot();
            break;
        case 4:
            if (OneHalf()) {
                StandAndShoot();
            } else {
                StepOutTo(stepOut);
            }
            break;
        case 5:
            if (OneHalf()) {
                StandAndShoot();
            } else {
                StepOutTo(OneHalf() ? mirrored : stepOut);
            }
            break;
        default:
            StepOutTo(stepOut);
            break;
    }
}

void cCoverPed::StepOutTo(const sFixedVector& position) {
    MoveToPoint(position);
    ped.OnNearPoint(position, kArrival, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_OutInOpen)));
}

void cCoverPed::StandAndShoot() {
    ped.CrouchOrStand(false);
    // The ped does not move, so there is no arrival to wait for and the callback is called
    // directly.
    Callback_OutInOpen();
}

void cCoverPed::Callback_OutInOpen() {
    if (!IsPedAlive()) return;
    // Cleared before State_OutInOpen, so that State_HasTarget, if entered meanwhile, does not send
    // the ped out of cover a second time.
    inCover = 0;
    if (target.IsValid()) {
        ped.TurnToFaceEntity(target);
    } else if (coverPoint != nullptr) {
        ped.SetHeading(coverPoint->heading);
    }
    SetState(MVK_SCRIPT_FN(cCoverPed::State_OutInOpen));
}

void cCoverPed::State_OutInOpen() {
    if (!IsPedAlive()) return;
    // Without a target the cycle keeps running: the ped looks around in the open for 90 frames and
    // then returns to its point.
    if (!target.IsValid()) {
        ped.LookAround(kLookAroundAmount, kLookAroundWord, 0);
        WaitFrames(kIdleFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_MoveToCover)));
        return;
    }
    if (TargetIsCovered()) {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveToCover));
    } else {
        ped.KillTarget(target, OutInOpenWord());
    }
    WaitFrames(RandomInt(outInOpenFrames[0], outInOpenFrames[1]),
               MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_MoveToCover)));
}

// The point is given back and both cover fields cleared before the handle fires, so the owner
// finds the ped ready for another point. No next state is set here.
void cCoverPed::State_HasLostCover() {
    if (!IsPedAlive()) return;
    hasCover = 0;
    inCover = 0;
    ReleasePoint();
    onLostCover.Fire();
}

void cCoverPed::State_NoCoverFound() {
    if (!IsPedAlive()) return;
    noCoverReported = 1;
    hasCover = 0;
    inCover = 0;
    coverPoint = nullptr;
    if (!target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_Idle));
    } else {
        // Looking around and attacking have states of their own; fleeing and killing only give the
        // ped a task and leave it in this state. An unknown action does nothing, but the handle
        // below still fires.
        switch (noCoverAction) {
            case kNoCoverLookAround:
                SetState(MVK_SCRIPT_FN(cCoverPed::State_Idle));
                break;
            case kNoCoverFlee:
                ped.FleeFrom(target, 0);
                break;
            case kNoCoverAttack:
                SetState(MVK_SCRIPT_FN(cCoverPed::State_Attack));
                break;
            case kNoCoverKill:
                ped.KillTarget(target, NoCoverWord());
                break;
            default:
                break;
        }
    }
    // Last: the owner may destroy this ped's manager from the handle.
    onNoCover.Fire();
}

void cCoverPed::State_Attack() {
    if (!IsPedAlive() || !target.IsValid()) return;
    if (TargetIsCovered()) {
        // The retry calls this method as a plain callback, not through SetState, so the
        // subscriptions of the state's entry are not made again.
        WaitFrames(kExposedRetryFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::State_Attack)));
        return;
    }
    ped.KillTarget(target, ApproachWord());
    // A target already within 15 units starts the close fight at once; one farther off starts it
    // on coming near.
    if (IsTargetWithin(kCloseFightRange)) {
        Callback_NearTarget();
    } else {
        ped.OnNearEntity(target, kCloseFightRange, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_NearTarget)));
    }
}

void cCoverPed::Callback_NearTarget() {
    if (!IsPedAlive()) return;
    // Clearing drops the death, damage and danger subscriptions too. The state does not change
    // here, so OnEnterState has to be called by hand to restore them.
    ClearCallbacks();
    OnEnterState();
    if (!target.IsValid()) return;
    if (TargetIsCovered()) {
        WaitFrames(kExposedRetryFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_NearTarget)));
        return;
    }
    ped.KillTarget(target, kCloseFightWord);
    // Beyond 15 units the ped returns to State_Attack, so it alternates between approach and close
    // fight as the distance changes.
    ped.OnFarFromEntity(target, kCloseFightRange, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_FindTarget)));
}

void cCoverPed::Callback_FindTarget() {
    if (!IsPedAlive()) return;
    SetState(MVK_SCRIPT_FN(cCoverPed::State_Attack));
}

void cCoverPed::State_Dead() {
    ForgetHandles();
    // The one difference from State_Finished: died stays set on a slot whose ped was killed, and
    // is cleared on one that was let go.
    died = 1;
}

void cCoverPed::State_Finished() {
    ForgetHandles();
    died = 0;
}

// --- the cover check ---

// A timer armed on entering State_HasLostCover (the point still counted as
// held then) finds the point given up: the loss was reported already.
void cCoverPed::CheckCover() {
    if (!IsPedAlive() || hasCover == 0) return;
    // An empty status means the mission removed the point while this ped held it.
    if (coverPoint == nullptr || coverPoint->status == sCoverPoint::kEmpty) {
        SetState(MVK_SCRIPT_FN(cCoverPed::State_HasLostCover));
        return;
    }
    // With no target nothing can make the point useless, so the check only keeps itself running.
    if (!target.IsValid()) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::CheckCover)));
        return;
    }
    // The near test measures from the ped, the side test from the point. With facing (0, 40960, 0)
    // and hidePos.y 0, a target at y -4096 gives a negative product and the point is lost; a
    // target exactly level gives 0 and it is kept.
    if (IsTargetWithin(coverPoint->nearRadius) || CoverSide(*coverPoint, target.GetPosition()) < 0) {
        if (coverPoint->status == sCoverPoint::kTaken) coverPoint->status = sCoverPoint::kFree;
        SetState(MVK_SCRIPT_FN(cCoverPed::State_HasLostCover));
        return;
    }
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cCoverPed::CheckCover)));
}

// --- target choice ---

void cCoverPed::AcquiredTarget() {
    // A ped with no recorded enemy models never picks a target by itself, and one it already has
    // is not replaced here.
    if (!IsPedAlive() || enemyTypeCount < 1 || target.IsValid()) return;
    const Entity sensed = ped.GetTarget();
    Ped candidate;
    if (cEntity* engine = sensed.GetEntity(); engine != nullptr) {
        const int32_t typeId = engine->GetTypeId();
        // A sensed vehicle stands for its driver, as the target must be a ped; an empty one yields
        // no candidate.
        if (IsVehicleTypeId(typeId)) {
            Vehicle vehicle;
            vehicle.AssignFromEngine(engine);
            const Ped driver = vehicle.GetDriver(false);
            if (cEntity* seated = driver.GetEntity(); seated != nullptr && IsPedTypeId(seated->GetTypeId())) {
                candidate.Assign(driver);
            }
        } else if (IsPedTypeId(typeId)) {
            candidate.Assign(sensed);
        }
    }
    if (candidate.IsValid()) target.Assign(candidate);
    ped.AbortTasks();
    ped.ClearEnemies();
    // Entered even without a candidate: State_HasTarget then sends the ped to Idle, whose entry
    // listens for a target again.
    SetState(MVK_SCRIPT_FN(cCoverPed::State_HasTarget));
}

void cCoverPed::Callback_Damaged() {
    // Tested before IsPedAlive, and with the handle's validity alone, because a ped with no health
    // left may already count as dead.
    if (ped.IsValid() && ped.GetHealth() < 1) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCoverPed::State_Dead)));
        return;
    }
    if (!IsPedAlive() || enemyTypeCount < 1) return;
    const Entity damager = ped.GetLastDamager();
    const cEntity* engine = damager.GetEntity();
    // Hits from the present target change nothing, nor does damage from anything that is not a
    // ped.
    if (engine == nullptr || !IsPedTypeId(engine->GetTypeId()) || damager.Equals(target)) return;
    Ped attacker;
    attacker.Assign(damager);
    // The recorded entries are AI flags, one bit per ped model: the attacker
    // counts as an enemy when its own model's bit is among them. Its bare
    // type number would match a flag of some other model.
    const int32_t kind = PedInfo().GetKindNumber(attacker.GetPedType(), attacker.GetPedVariant());
    if (kind < 0) return;
    for (int32_t i = 0; i < enemyTypeCount && i < kMaxEnemyTypes; ++i) {
        if (enemyTypes[static_cast<size_t>(i)] == kind) {
            // Only the target changes; the ped keeps its state and its point.
            target.Assign(attacker);
            ped.ClearEnemies();
            return;
        }
    }
}

void cCoverPed::Callback_Reset() {
    // The dead target is dropped at once, but the reset waits a frame and so runs outside the
    // death event.
    target.Reset();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCoverPed::Reset)));
}

void cCoverPed::Reset() { ResetCover(false); }

// --- dives and fire ---

void cCoverPed::DiveIfDrawn(uint32_t alwaysBit, uint32_t sometimesBit, int32_t chance) {
    if (!IsPedAlive()) return;
    // The Always bit wins when both are set, and no number is drawn. Otherwise a draw up to the
    // chance dives: with 39, a 39 dives and a 40 does not.
    if (Has(alwaysBit)) {
        Dive();
    } else if (Has(sometimesBit) && RandomInt(1, 101) <= chance) {
        Dive();
    }
}

void cCoverPed::Callback_DiveCol() { DiveIfDrawn(kAlwaysDiveFromVehicles, kDiveFromVehicles, kVehicleDiveChance); }

void cCoverPed::Callback_DiveExp() { DiveIfDrawn(kAlwaysDiveFromThreats, kDiveFromThreats, kThreatDiveChance); }

void cCoverPed::Dive() {
    // Stops the cover cycle's timers and further threats, so nothing interrupts the dive. Only its
    // end and the ped's death are heard until Callback_Resume leads back to Idle, whose entry
    // subscribes the rest.
    ClearCallbacks();
    const sShortVector side = ped.GetSideVector();
    sFixedVector direction{side.x, side.y, side.z};
    // One draw in two turns the side vector round, so the ped dives to either side.
    if (RandomInt(0, 2) == 0) direction = {-direction.x, -direction.y, -direction.z};
    ped.Dive(direction, 0, Entity());
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Resume)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Dead)));
}

void cCoverPed::Callback_Resume() {
    if (!IsPedAlive()) return;
    if (target.IsValid()) ped.TurnToFaceEntity(target);
    // The dive has taken the ped off its point, so the point is given back and the ped starts
    // again without cover.
    ResetCover(false);
}

void cCoverPed::Callback_OnFire() { CoverPanic(); }

void cCoverPed::CoverPanic() {
    if (!IsPedAlive()) return;
    // The method calls itself by timer while the ped burns. Each round drops every subscription
    // and renews only the death, so damage and threats are ignored until the fire is out.
    ClearCallbacks();
    const sCallbackHandle death = MakeCallback(MVK_SCRIPT_FN(cCoverPed::Callback_Dead));
    ped.OnDeath(death);
    if (!ped.IsOnFire()) {
        // Starts again from Idle, whose entry subscribes the death anew.
        Callback_Resume();
        return;
    }
    // Whole units to either side and ahead or back: a draw of -3 gives -12288.
    const int32_t side = RandomInt(-4, 4) * kUnit;
    const int32_t ahead = RandomInt(-4, 4) * kUnit;
    ped.GoToOnFoot(ped.GetOffsetPosition({side, ahead, 0}), kBurningRunWord);
    WaitFrames(RandomInt(20, 30), MakeCallback(MVK_SCRIPT_FN(cCoverPed::CoverPanic)));
}

// State_Dead empties the ped handle, so it runs a frame later and not inside the ped's own death
// event.
void cCoverPed::Callback_Dead() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCoverPed::State_Dead))); }
