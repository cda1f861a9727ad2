/*
 * Runs a ped's attack on a target as a state machine whose states each stand for one kind of
 * sub-task: approach, cover, fire, reposition, or pull the target from a vehicle. Process first
 * checks whether the attack should end or pass to the target of the ped's group. With no sub-task
 * it lets StartState create one; otherwise it runs the current one and asks NextState where to go.
 * A change of state aborts the running sub-task, and a later step starts the new one. The weapon
 * range, the option bits and whether the ped is attached to something steer most of these choices.
 */
#include "engine/ai/Kill.h"

#include "engine/ai/ExitCar.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/StandStillAndFire.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/SensorCone.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// No reposition on bumps (bit 22) and no detours (bit 23).
constexpr uint32_t kWalkAimingOptions = 0xC00000;
// The walk hurries as well.
constexpr uint32_t kWalkOptions = 0x20C0041B;
// The seat taken from the target: hurried, door checked, occupant pulled.
constexpr uint32_t kEnterVehicleOptions = 0x2000041B;
// Fired from while attached: the firing may not move the ped or its cover.
constexpr uint32_t kAttachedFireOptions = 0x10700000;

constexpr uint8_t kStyleOrdinary = 2;
constexpr uint8_t kStyleAggressive = 4;

constexpr int32_t kAttackSpeech = 3;
constexpr int32_t kAttackSpeechVolume = 100;
constexpr int32_t kAttackSpeechDistance = 600;

// Fists and melee weapons.
constexpr uint8_t kLastCloseCombatSlot = 1;

// A badly damaged vehicle this close may go up: the ped keeps to cover.
constexpr int32_t kWreckDistance = 10 << kFixedShift;

// Null covers both an unset target and one that is a place; callers that must tell them apart also
// test IsValid.
cEntity* EntityOf(const sAITarget& target) {
    return target.IsValid() && (target.Kind() & sAITarget::kFlagEntity) != 0 ? target.entity.Get<cEntity>() : nullptr;
}

cCollective* CollectiveOf(const cPed& ped) {
    cWeakPtrTarget* group = ped.GetCollective();
    return group != nullptr ? dynamic_cast<cCollective*>(group) : nullptr;
}

}  // namespace

cKill::cKill(const sAITarget& target, uint32_t options, uint8_t giveUpOutOfRange)
    : iAITask(options), mTarget(target), mGiveUpOutOfRange(giveUpOutOfRange) {}

// Starts in the hold state with a walk to a second target already nested, so the ped moves toward
// one place while aiming at another. The walk is given the address of the harness's target, so the
// harness has to stay alive as long as the walk does. If either allocation fails, the task falls
// back to attacking or taking cover.
cKill::cKill(const sAITarget& target, uint32_t options, const sAITarget& walkTarget)
    : iAITask(options | kWalkAimingOptions), mTarget(target), mState(kStateHold) {
    auto* harness = new cTargetHarness();
    iAITask* walk = nullptr;
    if (harness != nullptr) {
        harness->Target() = walkTarget;
        walk = new cGotoTargetOnFootStraightLine(&harness->Target(), options | kWalkOptions);
    }
    if (walk == nullptr) {
        delete harness;
        mState = (Options() & kOptionNoCover) != 0 ? kStateAttack : kStateCover;
        return;
    }
    harness->AttachSubTask(walk);
    // There is no step context in a constructor, so a bare one naming this task as the parent is
    // enough to attach the harness.
    sTaskContext context;
    context.task = this;
    SetSubTask(context, harness);
}

bool cKill::IsTargeting(const cEntity& entity) const { return mTarget.entity.Get<cEntity>() == &entity; }

// The cover veto depends on the current state: with kOptionStayInCover a ped may still close in
// until it has entered cover. Being attached rules out chasing whatever the options say.
bool cKill::IsChasingAllowed(const cPed& ped) const {
    if ((Options() & kOptionStayInCover) != 0 && mState == kStateCover) return false;
    if ((Options() & kOptionNeverChase) != 0) return false;
    return !ped.IsAttached();
}

cPed* cKill::SeatedTargetPed() const {
    cEntity* entity = EntityOf(mTarget);
    if (entity == nullptr || !IsPedTypeId(entity->GetTypeId())) return nullptr;
    auto* victim = static_cast<cPed*>(entity);
    // Only a vehicle has a seat to pull the target from; anything else the
    // target rides on is attacked like a target on foot.
    return dynamic_cast<cVehicle*>(victim->GetVehicle()) != nullptr ? victim : nullptr;
}

bool cKill::PullsTargetOut(const cPed& ped) const {
    return SeatedTargetPed() != nullptr && ped.GetWeaponInventory().CurrentMainSlot() <= kLastCloseCombatSlot;
}

bool cKill::IsNearWreck(const cPed& ped) {
    const cEntity* vehicle = GetNearestOtherVehicle(GetPlayerRoadContext(ped.GetPlayerIndex()), ped);
    return vehicle != nullptr && vehicle->IsBadlyDamaged() &&
           IsWithinDistance(vehicle->GetPosition(), ped.GetPosition(), kWreckDistance);
}

// Besides answering, this writes a side-step angle to the record when the target is very near, so
// calling it has an effect even where the answer goes unused. Squares are compared in 64 bits to
// avoid a root, and a target at exactly weapon range still counts as in range.
bool cKill::IsOutOfRange(const sTaskContext& context, sTaskResult& result) const {
    const cPed* ped = context.ped;
    if (ped == nullptr) return false;
    const int64_t range = ped->GetWeaponRange();
    const int64_t distanceSquared = mTarget.DistanceSquaredTo(*ped);
    if (distanceSquared < kNudgeDistanceSquared && result.record != nullptr) {
        const sFixedVector from = mTarget.GetPosition();
        const sFixedVector& to = ped->GetPosition();
        auto heading = static_cast<int16_t>(-FixedAtan2(from.x - to.x, to.y - from.y));
        // A heading of 0 reads as no nudge; a step off it pushes the same way.
        if (heading == 0) heading = 1;
        result.record->sideStepAngle = heading;
    }
    return range * range < distanceSquared;
}

// The walk gets its own copy of the target, because its radius is set to the weapon range times
// the scale and mTarget has to keep its own. A scale of half kFixedOne turns a range of 8 units
// into 4, while kFixedOne keeps the full range.
iAITask* cKill::MakeApproach(const cPed& ped, int32_t standOffScale, bool detourFirst) const {
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return nullptr;
    harness->Target() = mTarget;
    const int64_t range = ped.GetWeaponRange();
    harness->Target().SetRadius(static_cast<int32_t>(range * standOffScale >> kFixedShift));
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), Options() & ~kTaskOptionPersistent, detourFirst);
    if (walk == nullptr) {
        delete harness;
        return nullptr;
    }
    harness->AttachSubTask(walk);
    return harness;
}

// Approach and attached test the same attachment in opposite ways, and approach goes to the
// vehicle state only when a seated victim exists, which is what that state needs; so neither pair
// can bounce back and forth within one call. A null return leaves the ped without a sub-task, and
// the next step tries again.
iAITask* cKill::StartState(sTaskContext& context, sTaskResult& result, cPed& ped) {
    // Each pass either starts a task or moves to a state that does not lead
    // back, so the loop ends within a few passes.
    for (;;) {
        switch (mState) {
        case kStateEnterVehicle: {
            cPed* victim = SeatedTargetPed();
            if (victim == nullptr) {
                mState = kStateApproach;
                continue;
            }
            // SeatedTargetPed has already checked that this is a cVehicle, which is what permits
            // the static cast.
            auto* vehicle = static_cast<cVehicle*>(victim->GetVehicle());
            const int32_t seat = vehicle->Seats().GetSeatOf(victim, true);
            return new cNewGetInVehicle(vehicle, &ped, seat, 1, 1, 1, 0, kEnterVehicleOptions);
        }
        case kStateCover: {
            iAITask* cover = new cFindCover(&mTarget, nullptr, Options(), cFindCover::kModeNormal, 0);
            // Marks that the fight has begun, which Process needs before a ped that may chase can
            // give up for being out of range. A failed allocation does not count.
            if (cover != nullptr) mEngaged = 1;
            return cover;
        }
        case kStateApproach: {
            if (ped.IsAttached()) {
                mState = kStateAttached;
                continue;
            }
            if (PullsTargetOut(ped)) {
                mState = kStateEnterVehicle;
                continue;
            }
            const bool chase = IsChasingAllowed(ped);
            const bool out = IsOutOfRange(context, result);
            if (out && chase) return MakeApproach(ped, kApproachStandOff, false);
            // Out of range and not allowed to close in, the ped still takes
            // cover unless told not to.
            const bool cover = (Options() & kOptionNoCover) == 0 && (chase || out);
            // In range with chasing allowed, the ped takes cover; in range without it, the ped
            // attacks where it stands. Out of range is left here only for a ped that may not
            // chase, and it takes cover too. kOptionNoCover turns each of these into an attack.
            mState = cover ? kStateCover : kStateAttack;
            continue;
        }
        case kStateReposition:
            if (!IsChasingAllowed(ped)) {
                mState = kStateApproach;
                continue;
            }
            return MakeApproach(ped, kFixedOne, true);
        case kStateAttack: {
            iAITask* attack = new cStandStillAndFire(&mTarget, Options());
            if (attack != nullptr) mEngaged = 1;
            return attack;
        }
        case kStateAttached:
            if (!ped.IsAttached()) {
                mState = kStateApproach;
                continue;
            }
            return new cStandStillAndFire(&mTarget, Options() | kAttachedFireOptions);
        // The hold state ends up here: its walk was nested by the constructor and nothing replaces
        // it.
        default:
            return nullptr;
        }
    }
}

// Chooses the state to follow this step without assigning it, since Process may still override the
// choice for a bump. It is not a pure query: it can set the reposition timer, request speech and,
// through IsOutOfRange, write a side step.
uint32_t cKill::NextState(const sTaskContext& context, sTaskResult& result, cPed& ped, bool finished) {
    const bool out = IsOutOfRange(context, result);
    const bool chase = IsChasingAllowed(ped);
    const bool noCover = (Options() & kOptionNoCover) != 0;
    const bool hold = noCover || (chase && IsNearWreck(ped));
    cEntity* target = EntityOf(mTarget);
    const bool touching = target != nullptr && ped.IsTouching() && ped.GetLastContact() == target;
    switch (mState) {
    case kStateEnterVehicle:
        return finished ? kStateAttack : kStateEnterVehicle;
    case kStateCover:
        if (finished) return kStateAttack;
        // Cover is given up just to close the distance, and not while a damaged vehicle is near or
        // the target is touching the ped.
        return chase && out && !hold && !touching ? kStateApproach : kStateCover;
    case kStateApproach:
        if (PullsTargetOut(ped)) return kStateEnterVehicle;
        if (finished) return noCover ? kStateAttack : kStateCover;
        if (out && chase) return kStateApproach;
        if (chase && !noCover) return kStateCover;
        return kStateAttack;
    case kStateReposition:
        if (!finished) return kStateReposition;
        // Set before Process looks at bumps, so a bump in this same step cannot start another
        // reposition until the frames have run down.
        mRepositionTimer = kRepositionFrames;
        return kStateApproach;
    case kStateAttack:
        SoundManager().PedSounds().PlayPedSpeech(kAttackSpeech, ped.SoundSlot(), true, kAttackSpeechVolume,
                                                 kAttackSpeechDistance);
        // With kOptionNoCover set, hold is true as well, so the last test is needed to keep such a
        // ped attacking.
        if ((hold || touching) && chase && !noCover) return kStateCover;
        if (out && chase) return kStateApproach;
        return kStateAttack;
    // Hold and attached stay as they are. StartState moves attached on to approach once the ped
    // has come loose and the sub-task is gone.
    default:
        return mState;
    }
}

void cKill::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->drivingStyle = (Options() & kOptionStyle4) != 0 ? kStyleAggressive : kStyleOrdinary;
        if (ped != nullptr) record->waterAhead = ped->IsWaterAhead() ? 1 : 0;
    }
    if (ped == nullptr || !ped->IsAlive()) {
        result.End(0);
        return;
    }

    cEntity* entity = EntityOf(mTarget);
    // A target without an entity is a place: it counts as alive while set.
    bool alive = mTarget.IsValid() && (entity == nullptr || entity->IsAlive());
    if (entity != nullptr && IsPedTypeId(entity->GetTypeId())) {
        const auto* victim = static_cast<const cPed*>(entity);
        // The flag to look for on the victim depends on the attacker: police test one bit, other
        // peds another. A victim lacking it ends the task with 0.
        const uint16_t bit =
            ped->GetPedType() == cPed::kPoliceType ? cPed::kFlag2PoliceMayFightBack : cPed::kFlag2MayFightBack;
        if ((victim->PedFlags2() & bit) == 0) {
            result.End(0);
            return;
        }
    }

    // Being out of range is no reason to quit for a ped that may chase and has not engaged yet,
    // since approaching cures it.
    if (mGiveUpOutOfRange != 0 && alive && (mEngaged != 0 || !IsChasingAllowed(*ped)) &&
        IsOutOfRange(context, result)) {
        result.End(0);
        return;
    }

    bool gone = !alive;
    if (entity != nullptr && IsPlayerTypeId(entity->GetTypeId())) {
        // A player in the respawn sequence counts as gone even if still reported alive.
        gone = gone || static_cast<const cPlayer*>(entity)->IsRespawnSequenceRunning();
    }
    if (gone) {
        cCollective* group = CollectiveOf(*ped);
        cEntity* next = group != nullptr ? group->GetAttackTarget() : nullptr;
        // The group's target only serves while it is itself still in play.
        const bool usable = next != nullptr && next != entity && next->IsAlive() &&
                            !(IsPlayerTypeId(next->GetTypeId()) &&
                              static_cast<const cPlayer*>(next)->IsRespawnSequenceRunning());
        if (!usable) {
            result.End(1);
            return;
        }
        mTarget.SetEntity(next);
        // The sensor check further down compares against this pointer, so it has to follow the
        // switch to the group's target.
        entity = next;
    }

    if ((Options() & kOptionStopForSeatedLeader) != 0) {
        const cCollective* group = CollectiveOf(*ped);
        cEntity* leader = group != nullptr ? group->GetLeader() : nullptr;
        if (leader != nullptr && IsPedTypeId(leader->GetTypeId()) && static_cast<cPed*>(leader)->GetVehicle() != nullptr) {
            result.End(1);
            return;
        }
    }

    if (record != nullptr) SetDetailRequestForPed(*ped, *record);

    if (IsLeavingVehicleFirst(context, result, *ped)) return;

    if ((ped->PedFlags2() & cPed::kFlag2Script8) != 0) {
        const cEntity* sensed = ped->GetSensorCone().GetTarget();
        if (sensed != nullptr && sensed != entity) {
            result.End(1);
            return;
        }
    }

    if (ped->IsInWater()) ped->GetWeaponInventory().SelectWeapon(0);

    const auto step = static_cast<uint16_t>(1u << ped->UpdateShift());
    // Counts frames, not steps, and stops at zero: 3 left with a step of 4 gives 0, where a plain
    // 16-bit subtraction would wrap to 65535.
    mRepositionTimer = static_cast<uint16_t>(mRepositionTimer > step ? mRepositionTimer - step : 0);

    result.finished = 0;
    // A step that starts a sub-task does not run it; that begins with the next step.
    if (SubTask() == nullptr) {
        if (iAITask* task = StartState(context, result, *ped)) SetSubTask(context, task);
        result.finished = 0;
        result.remove = 0;
        return;
    }

    // The abort flag set below is meant for the sub-task, so it goes on a copy and the caller's
    // context stays unchanged.
    sTaskContext sub = context;
    RunSubTask(sub, result);
    const bool finished = result.finished != 0;
    uint32_t next = NextState(sub, result, *ped, finished);
    // Tests the state the sub-task has just run in, before mState changes. The record receives a
    // pointer to this task's own member, valid only while the task lives.
    if (record != nullptr &&
        ((mState == kStateCover && !finished) || mState == kStateAttack || mState == kStateHold)) {
        record->aimTarget = &mTarget;
    }
    if (mState == kStateAttached && !ped->IsAttached()) sub.abort = 1;

    // A bump overrides NextState's choice. If the ped is already repositioning, the state does not
    // change and the running walk is not aborted.
    if (ped->IsBumped() && (Options() & kOptionIgnoreBumps) == 0 && !ped->IsAttached() && mRepositionTimer == 0) {
        next = kStateReposition;
    }
    if (next != mState) {
        sub.abort = 1;
        mState = next;
    }
    FinishSubTaskStep(sub, result);
    // The finish in the result belongs to the sub-task; the attack itself ends through the checks
    // at the top.
    result.finished = 0;
}
