/*
 * Runs one officer's arrest of a ped as a state machine on top of the cKill attack. While the
 * target can't be arrested the base attack goes on; once it can, the officer tries for a claim
 * kept on the target. The claim holder walks up or goes for the target's vehicle, and a countdown
 * then leads to the bust, while officers without the claim approach and cover. Process makes the
 * checks common to the states and runs one state handler per step; a handler's change of
 * mArrestState takes effect on the next step.
 */
#include "engine/ai/ArrestOnFoot.h"

#include <algorithm>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

// Lifts the limit of wanted level 2 in both IsArrestable and Claim.
bool gArrestAtAnyLevel = false;

// The walks of the arrest hurry and keep to a straight line.
constexpr uint32_t kWalkBits = 0x3000000;
// Where the officers who do not hold the claim wait: beside the target.
constexpr int32_t kApproachOffset = 5 * kFixedOne;
// Added to the target's x for the claim holder: with the target at x 20.0 the holder heads for
// 19.0 and the others for 25.0.
constexpr int32_t kArresterOffset = -kFixedOne;
constexpr int32_t kApproachRadius = 1024;
constexpr int32_t kSeatApproachRadius = 2048;
// 3.0 squared: (3 * 4096)^2 is 9 << 24, the scale that DistanceSquared is compared in.
constexpr int64_t kSeatNearSquared = int64_t{9} << 24;
constexpr uint32_t kEnterOptions = 0x41B;

constexpr int32_t kSpeech = 1;
constexpr int32_t kSpeechVolume = 70;
constexpr int32_t kSpeechDistance = 600;
constexpr int32_t kCuffSound = 130;
constexpr int32_t kCuffVolume = 110;
constexpr int32_t kCuffDistance = 200;
constexpr int32_t kCuffDamageKind = 8;
constexpr int32_t kBlockedStopDamageKind = 3;

// The officer's two poses while holding: with the player's hands up, or
// covering the target.
constexpr int32_t kCuffUpper = 110;
constexpr int32_t kCuffLower = 111;
constexpr int32_t kCoverUpper = 234;
constexpr int32_t kCoverLower = 1;

constexpr uint32_t kStopMode = 11;
constexpr uint32_t kStopFrames = 120;
constexpr uint32_t kStopOptions = 0x4000041B;

bool IsInWaterOrBoat(const cPed& ped) { return VehicleOrSelf(ped).IsInWater(); }

int64_t SpeedSquared(const cEntity& entity) { return LengthSquared(GetEntityVelocity(entity)); }

int16_t HeadingAlong(int32_t x, int32_t y) { return static_cast<int16_t>(-FixedAtan2(-x, y)); }

bool IsBeyondWeaponRange(const cPed& officer, const cPed& target) {
    // Held in 64 bits because the square outgrows 32: a range of 12.0 is 49152, and its square
    // 2415919104 is past the int32_t limit.
    const int64_t range = officer.GetWeaponRange();
    return DistanceSquared(officer.GetPosition(), target.GetPosition()) > range * range;
}

void Face(sProcessContext& record, int16_t heading) {
    record.requestedHeading = heading;
    record.headingActive = 1;
}

void Pose(sProcessContext& record, const cPed& ped, int32_t upper, int32_t lower) {
    const int32_t ids[2] = {upper, lower};
    for (int32_t channel = 0; channel < 2; ++channel) {
        record.noAnimation[channel] = 1;
        record.channels[channel].animation = ped.AnimId(ids[channel]);
    }
}

// The player's primary slot (pending or running) already holds the hands-up
// pair; another one-shot there does not count.
bool HoldsHandsUp(cPlayer& player) {
    const cTaskManager* tasks = player.GetTaskList();
    if (tasks == nullptr) return false;
    for (const iAITask* root : {tasks->PendingRoot(cTaskManager::kPrimarySlot),
                                tasks->RunningRoot(cTaskManager::kPrimarySlot)}) {
        // The pose may sit below the root as a sub-task, so the whole chain is searched.
        for (const iAITask* task = root; task != nullptr; task = task->SubTask()) {
            const auto* pose = dynamic_cast<const cOneShotAnimationTask*>(task);
            if (pose != nullptr && pose->AnimA() == cArrestOnFoot::kHandsUpUpper &&
                pose->AnimB() == cArrestOnFoot::kHandsUpLower) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void SetPoliceArrestAtAnyLevel(bool on) { gArrestAtAnyLevel = on; }
bool IsPoliceArrestAtAnyLevel() { return gArrestAtAnyLevel; }

// The target goes to the attack base and to mArrestTarget; the arrest's own methods read the
// latter.
cArrestOnFoot::cArrestOnFoot(const sAITarget& target) : cKill(target, kOptions, 0), mArrestTarget(target) {}

cArrestOnFoot::~cArrestOnFoot() = default;

bool cArrestOnFoot::IsTargeting(const cEntity& entity) const {
    return mArrestTarget.entity.Get<cEntity>() == &entity;
}

// The demands grow with the wanted level. Below 2, a target in a vehicle qualifies at any speed
// and one on foot once its health is under kArrestableHealth. From 2 on, the vehicle must be
// nearly still, and a target on foot must also be stationary or already being arrested. A driver
// at full speed is therefore arrestable at level 1 but not at level 2.
bool cArrestOnFoot::IsArrestable(const cPed& target) {
    const int32_t wanted = target.GetWantedLevel();
    if (IsInWaterOrBoat(target)) return false;
    if (wanted > 2 && !gArrestAtAnyLevel) return false;
    const cEntity* vehicle = target.GetVehicle();
    if (wanted >= 2) {
        if (vehicle != nullptr) return SpeedSquared(*vehicle) < kStillSpeedSquared;
        return target.GetHealth() < kArrestableHealth && (target.IsBeingArrested() || target.IsStationary());
    }
    return vehicle != nullptr || target.GetHealth() < kArrestableHealth;
}

cPed* cArrestOnFoot::TargetPed() const {
    cEntity* entity = mArrestTarget.IsValid() ? mArrestTarget.entity.Get<cEntity>() : nullptr;
    return entity != nullptr && IsPedTypeId(entity->GetTypeId()) ? static_cast<cPed*>(entity) : nullptr;
}

cPlayer* cArrestOnFoot::TargetPlayer() const {
    cPed* ped = TargetPed();
    return ped != nullptr && IsPlayerTypeId(ped->GetTypeId()) ? static_cast<cPlayer*>(ped) : nullptr;
}

// Only a player target has an arrester to compare with, so this is false for any other ped, even
// after Claim has returned true.
bool cArrestOnFoot::HoldsClaim(const cPed& officer) const {
    const cPlayer* player = TargetPlayer();
    return player != nullptr && player->IsBeingArrested() && player->GetArrester() == &officer;
}

// Takes the claim if it is free, already this officer's, or held by someone farther from the
// target. With the holder 3.0 away, an officer at 2.0 takes it over, while one at exactly 3.0 does
// not. Success refills the countdown. The test is looser than IsArrestable, as health and speed
// don't count, so Decide can claim a target that is still being fought.
bool cArrestOnFoot::Claim(cPed& officer) {
    cPed* target = TargetPed();
    if (target == nullptr) return false;
    const bool arrestableHere = !IsInWaterOrBoat(*target) && (target->GetWantedLevel() <= 2 || gArrestAtAnyLevel);
    if (!arrestableHere) {
        Release(officer);
        return false;
    }
    const cPlayer* player = TargetPlayer();
    const cPed* holder = player != nullptr && player->IsBeingArrested() ? player->GetArrester() : nullptr;
    if (holder != nullptr && holder != &officer &&
        DistanceSquared(target->GetPosition(), officer.GetPosition()) >=
            DistanceSquared(target->GetPosition(), holder->GetPosition())) {
        return false;
    }
    target->SetBeingArrested(true, &officer);
    mCountdown = kCountdownFrames;
    return true;
}

void cArrestOnFoot::Release(const cPed& officer) {
    // Keeps one officer from dropping another's claim, and guarantees that TargetPlayer() is not
    // null on the next line.
    if (!HoldsClaim(officer)) return;
    TargetPlayer()->SetBeingArrested(false, nullptr);
    mCountdown = kCountdownFrames;
}

void cArrestOnFoot::Speak(const cPed& officer) const {
    SoundManager().PedSounds().PlayPedSpeech(kSpeech, officer.SoundSlot(), true, kSpeechVolume, kSpeechDistance);
}

void cArrestOnFoot::CancelAttack(sTaskContext& context, sTaskResult& result) {
    AbortSubTask(context, result);
    // The base's Reset is named outright because this class's own Reset would release the claim
    // and change the state.
    cKill::Reset(context);
}

// Runs the state's sub-task with a result of its own, sharing only the record, so that a finished
// walk doesn't end the arrest. Returns whether the sub-task finished; succeeded is set only for
// outcome 1.
bool cArrestOnFoot::RunStateSubTask(sTaskContext& context, sTaskResult& result, bool& succeeded) {
    sTaskResult step;
    step.record = result.record;
    RunSubTask(context, step);
    const bool finished = step.finished != 0;
    succeeded = finished && step.outcome == 1;
    FinishSubTaskStep(context, step);
    // The states take an empty sub-task slot as the sign to start something new, so a finished
    // sub-task must not linger there.
    if (finished && SubTask() != nullptr) DeleteSubTasks();
    return finished;
}

// The walk is given the address of the harness's target, so the harness has to outlive it and
// becomes its parent. On false no sub-task is set, and Approach, still in its state, tries again
// on the next step.
bool cArrestOnFoot::WalkTo(sTaskContext& context, const sFixedVector& point, int32_t radius) {
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return false;
    harness->Target().SetPosition(point);
    harness->Target().SetRadius(radius);
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), (Options() | kWalkBits) & ~kTaskOptionPersistent);
    if (walk == nullptr) {
        delete harness;
        return false;
    }
    harness->AttachSubTask(walk);
    SetSubTask(context, harness);
    return true;
}

// Returns false only when the base attack asks to be removed; Process then returns at once, so
// that its closing lines don't wipe that request.
bool cArrestOnFoot::Decide(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target) {
    cWeaponInventory& weapons = officer.GetWeaponInventory();
    const bool targetInWater = IsInWaterOrBoat(target);
    if (!IsArrestable(target)) {
        if (target.GetWantedLevel() == 1 && !targetInWater) {
            weapons.SelectWeapon(kMeleeWeapon);
        } else {
            // The claim also shares out the weapons: on land its holder closes in with the melee
            // weapon while the other officers use the gun.
            if (!target.IsBeingArrested()) Claim(officer);
            weapons.SelectWeapon(HoldsClaim(officer) && !targetInWater ? kMeleeWeapon : kGunWeapon);
        }
        Speak(officer);
        cKill::Process(context, result);
        return result.remove == 0;
    }
    // The attack's sub-task must be gone before the state changes, or the next handler would take
    // it for its own walk.
    CancelAttack(context, result);
    const uint32_t reach = target.GetVehicle() != nullptr ? kStateReachInVehicle : kStateReachOnFoot;
    mArrestState = Claim(officer) ? reach : kStateApproach;
    return true;
}

// Never leaves its state by itself; the checks in Process end it, for instance when the wanted
// level drops to 0 or the target dies. The claim holder takes the target's own heading and has the
// player raise his hands. Other officers, and any officer whose target was found in a vehicle,
// turn towards the target and cover it.
void cArrestOnFoot::Hold(sTaskContext&, sTaskResult& result, cPed& officer, cPed& target) {
    officer.GetWeaponInventory().SelectWeapon(kGunWeapon);
    sProcessContext* record = result.record;
    if (record != nullptr) record->stop = 1;
    cPlayer* player = TargetPlayer();
    if (player != nullptr && HoldsClaim(officer) && mTargetWasInVehicle == 0) {
        if (record != nullptr) {
            Pose(*record, officer, kCuffUpper, kCuffLower);
            Face(*record, static_cast<int16_t>(target.GetHeading()));
        }
        // Once, not every frame: each new task would abort the last and the
        // hands would never reach their held pose.
        if (!HoldsHandsUp(*player)) {
            auto* handsUp = new cOneShotAnimationTask(kHandsUpUpper, kHandsUpLower, true);
            // A task that the player refuses still belongs to this method and has to be deleted.
            if (handsUp != nullptr && !player->GiveTask(handsUp, cTaskManager::kPrimarySlot, true)) delete handsUp;
        }
    } else if (record != nullptr) {
        Pose(*record, officer, kCoverUpper, kCoverLower);
        const sFixedVector& from = officer.GetPosition();
        const sFixedVector& to = target.GetPosition();
        Face(*record, HeadingAlong(to.x - from.x, to.y - from.y));
    }
    if (record != nullptr) record->NarrowSpeedBand(0, 0);
}

void cArrestOnFoot::Approach(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target) {
    auto* vehicle = dynamic_cast<cVehicle*>(target.GetVehicle());
    if (vehicle != nullptr && mTargetWasInVehicle == 0) {
        // Remembered after the target gets out, so such a target is still covered in Hold and not
        // given the hands-up pose.
        mTargetWasInVehicle = 1;
        return;
    }
    if (SubTask() != nullptr) {
        bool succeeded = false;
        // A failed walk leads to Hold as well: the officer then covers the target from where it
        // stands.
        if (RunStateSubTask(context, result, succeeded)) mArrestState = kStateHold;
        return;
    }
    if (mTargetWasInVehicle == 0) {
        sFixedVector point = target.GetPosition();
        point.x += HoldsClaim(officer) ? kArresterOffset : kApproachOffset;
        WalkTo(context, point, kApproachRadius);
    } else if (vehicle != nullptr && vehicle->Seats().Count() >= 2) {
        // Seat 1's exit is the waiting place, hence the check for two seats. An officer already
        // within 3.0 of it holds at once.
        const sFixedVector seat = vehicle->GetSeatExitPosition(1);
        if (DistanceSquared(seat, officer.GetPosition()) > kSeatNearSquared) {
            WalkTo(context, seat, kSeatApproachRadius);
        } else {
            mArrestState = kStateHold;
        }
    } else {
        mArrestState = kStateHold;
    }
    // Reached only on steps that start a walk or go to Hold, so the officer doesn't speak on every
    // step of the way.
    Speak(officer);
}

// Returns false only after ending the task, which tells Process to leave the result as it is.
bool cArrestOnFoot::ReachOnFoot(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target) {
    if (SubTask() == nullptr) {
        if (target.GetVehicle() != nullptr) {
            mArrestState = kStateReachInVehicle;
            return true;
        }
        auto* walk = new cGotoTargetOnFootStraightLine(&mArrestTarget, (Options() | kWalkBits) & ~kTaskOptionPersistent);
        if (walk != nullptr) SetSubTask(context, walk);
        return true;
    }
    // Once the walk is under way, a target that gets into a vehicle or water ends the task with 0;
    // before it starts, a vehicle only switches the state.
    if (target.GetVehicle() != nullptr || IsInWaterOrBoat(target)) {
        mArrestState = kStateDecide;
        result.End(0);
        return false;
    }
    bool succeeded = false;
    if (!RunStateSubTask(context, result, succeeded)) return true;
    if (!succeeded) {
        // The claim is freed on failure so that another officer can take it before this one
        // decides again.
        Release(officer);
        mArrestState = kStateDecide;
        return true;
    }
    if (cPlayer* player = TargetPlayer()) {
        const sFixedVector& at = officer.GetPosition();
        SoundManager().PlayEntitySound(kCuffSound, kCuffVolume, player->SoundSlot(), kCuffDistance, 0, true, &at, false);
        const sShortVector forward = officer.GetForward();
        sDamageInfo notice;
        notice.attacker = &officer;
        notice.direction = {forward.x, forward.y, forward.z};
        notice.damageKind = kCuffDamageKind;
        player->OnDamaged(notice);
        PostKnockedDown(*player);
    }
    // The countdown needs no refill here, since the claim that led to this state has already set
    // it.
    mArrestState = kStateCountdown;
    return true;
}

void cArrestOnFoot::ReachInVehicle(sTaskContext& context, sTaskResult& result, cPed& officer, cPed& target) {
    if (SubTask() != nullptr) {
        bool succeeded = false;
        if (!RunStateSubTask(context, result, succeeded)) return;
        if (succeeded) {
            mArrestState = kStateCountdown;
            mCountdown = kCountdownFrames;
        } else {
            Release(officer);
            mArrestState = kStateDecide;
        }
        // Whether the sub-task succeeded or failed, the new state starts on the next step.
        return;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(target.GetVehicle());
    if (vehicle == nullptr) {
        mArrestState = kStateReachOnFoot;
        return;
    }
    // With the target in any seat but the first, the state waits here without a sub-task and looks
    // again on the next step.
    if (vehicle->Seats().GetSeatOf(&target) != 0) return;
    auto* pull = new cNewGetInVehicle(vehicle, &officer, 0, 1, 1, 1, 1, kEnterOptions);
    if (pull != nullptr) SetSubTask(context, pull);
}

void cArrestOnFoot::CountDown(sTaskResult& result, cPed& officer, cPed& target) {
    // An officer updated every 2^shift frames takes that many off at once, so the countdown keeps
    // frame time: with shift 2 each step takes 4. A remainder of 3 then goes to 0 and doesn't wrap
    // round.
    const uint32_t step = 1u << officer.UpdateShift();
    mCountdown = mCountdown > step ? mCountdown - step : 0;
    if (mCountdown == 0) {
        if (cPlayer* player = TargetPlayer()) player->Bust();
        // After the bust the officer passes through Approach to Hold; the refill readies the
        // counter for another arrest.
        mArrestState = kStateApproach;
        mCountdown = kCountdownFrames;
        return;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(target.GetVehicle());
    if (vehicle == nullptr) return;
    // Checked on each countdown step, so the knock repeats for as long as the vehicle stays this
    // fast, while the countdown runs on.
    if (SpeedSquared(*vehicle) >= kStoppableSpeedSquared) {
        // Too fast to be stopped: the officer is knocked back by it instead.
        const sShortVector forward = vehicle->GetForward();
        sDamageInfo knock;
        knock.attacker = &officer;
        knock.direction = {-forward.x, -forward.y, -forward.z};
        knock.damageKind = kBlockedStopDamageKind;
        officer.OnDamaged(knock);
        return;
    }
    // The stop order is given once; another on each step would keep replacing the one under way.
    if (mStopOrderGiven != 0) return;
    auto* stop = new cDirectVehicleControl(kStopMode, kStopFrames, kStopOptions,
                                           static_cast<uint16_t>(-vehicle->GetHeading()), vehicle->GetPosition());
    if (stop != nullptr && !cPed::GiveTask(*vehicle, stop, cTaskManager::kSecondarySlot, true)) delete stop;
    vehicle->StopMoving();
    mStopOrderGiven = 1;
    (void)result;
}

void cArrestOnFoot::Process(sTaskContext& context, sTaskResult& result) {
    cPed* officer = context.ped;
    sProcessContext* record = result.record;
    // OnDelete gets no context, so the officer is remembered here for releasing the claim.
    mOfficer.Assign(officer);
    if (record != nullptr) {
        record->drivingStyle = (Options() & kOptionStyle4) != 0 ? sProcessContext::kDrivingStyleAggressive
                                                                 : sProcessContext::kDrivingStyleOrdinary;
    }
    result.finished = 0;
    result.remove = 0;

    cPed* target = TargetPed();
    if (officer == nullptr || target == nullptr || !target->IsAlive()) {
        result.End(1);
        return;
    }
    // An officer of the police type goes on only against a target that carries this flag; other
    // ped types skip the test.
    if (officer->GetPedType() == cPed::kPoliceType && (target->PedFlags2() & cPed::kFlag2PoliceMayFightBack) == 0) {
        result.End(0);
        return;
    }

    const bool targetInWater = IsInWaterOrBoat(*target);
    const bool giveUp = target->GetWantedLevel() == 0 ||
                        (targetInWater && !officer->IsInWater() && IsBeyondWeaponRange(*officer, *target));
    const cPlayer* player = TargetPlayer();
    // Approach and Hold follow a bust, so they must carry on with a player who is out of play; the
    // other states end.
    const bool holding = mArrestState == kStateHold || mArrestState == kStateApproach;
    if (giveUp || (!holding && player != nullptr && player->IsOutOfPlay())) {
        result.End(1);
        return;
    }

    if (record != nullptr) record->pursuit = 1;
    // An officer still in a vehicle spends its steps getting out, and no state runs until that is
    // done.
    if (IsLeavingVehicleFirst(context, result, *officer)) return;

    if (targetInWater) {
        officer->GetWeaponInventory().SelectWeapon(kGunWeapon);
        if (officer->IsInWater() || IsBeyondWeaponRange(*officer, *target)) {
            result.End(0);
            return;
        }
    }

    if (record != nullptr) record->NarrowSpeedBand(2, 2);
    // The handler may change mArrestState, and the water check below concerns the state that ran.
    const uint32_t acted = mArrestState;
    switch (mArrestState) {
        case kStateDecide:
            if (!Decide(context, result, *officer, *target)) return;
            break;
        case kStateHold: Hold(context, result, *officer, *target); break;
        case kStateApproach: Approach(context, result, *officer, *target); break;
        case kStateReachOnFoot:
            if (!ReachOnFoot(context, result, *officer, *target)) return;
            break;
        case kStateReachInVehicle: ReachInVehicle(context, result, *officer, *target); break;
        case kStateCountdown: CountDown(result, *officer, *target); break;
        default: break;
    }

    // The target may have gone into water during the step: the claim is given up and the officer
    // decides afresh with the gun drawn.
    if ((acted == kStateReachOnFoot || acted == kStateCountdown) && IsInWaterOrBoat(*target)) {
        Release(*officer);
        officer->GetWeaponInventory().SelectWeapon(kGunWeapon);
        mArrestState = kStateDecide;
    }
    // Clears what the base attack or a sub-task left in the result, so the arrest runs on; the
    // paths that end the task have returned before this.
    result.finished = 0;
    result.remove = 0;
}

void cArrestOnFoot::OnDelete() {
    const cPed* officer = mOfficer.Get<cPed>();
    // The claim is given back only in the states numbered from kStateApproach to
    // kStateReachInVehicle; in the others it stays with the player.
    if (officer != nullptr && mArrestState >= kStateApproach && mArrestState <= kStateReachInVehicle &&
        mArrestTarget.IsValid()) {
        Release(*officer);
    }
    cKill::OnDelete();
}

void cArrestOnFoot::Reset(sTaskContext&) {
    // Must come before the state is reset, because OnDelete reads the old state to see whether the
    // claim has to be released.
    OnDelete();
    mArrestState = kStateDecide;
}
