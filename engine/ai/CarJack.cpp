/*
 * Pulls a victim out of a vehicle with two tasks that run in step, a master on the jacker and a
 * slave on the victim. The master orders the slave to get out, attaches the jacker at the door and
 * plays the pull; the slave waits some frames, starts the fall, gives up the seat and reports
 * back. Once the pull succeeds the master lets the slave continue alone, and the slave finishes by
 * itself. If the vehicle speeds off meanwhile, the slave puts the victim back and calls the
 * master's Callpoint2, which knocks the jacker down. Both OnDelete methods undo what an
 * interrupted jack leaves behind: the attachment, the disabled victim and the seat not yet
 * reported as left.
 */
#include "engine/ai/CarJack.h"

#include "engine/ai/Animation.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kFirstCarTypeId = 47;
constexpr int32_t kLastCarTypeId = 52;

// The jacker's pull and the victim's fall out, by vehicle.
constexpr int32_t kBikePull[2] = {248, 274};
constexpr int32_t kBoatPull[2] = {152, 153};
constexpr int32_t kDoorPull[2] = {34, 35};
constexpr uint16_t kBikeFallKind = 9;
constexpr uint16_t kBoatFallKind = 10;
constexpr uint16_t kDoorFallKind = 8;
constexpr uint8_t kLongFall = 200;
constexpr uint8_t kShortFall = 10;

// The jacker grabs a bike's rider with a grunt.
constexpr int32_t kBikeGrabSound = 115;
constexpr int32_t kBikeGrabVolume = 100;
constexpr int32_t kBikeGrabDistance = 300;

// At 15.0 per frame a vehicle is gone for the pair.
constexpr int64_t kDriveAwaySpeedSquared = 0xE1000000;

// The knock a departing vehicle deals the jacker.
constexpr int32_t kKnockAmount = 1;
constexpr int32_t kKnockReaction = 3;

// What the victim's reaction to its jacker is chosen for: the trigger the
// occupants' reactions to an entering ped use.
constexpr int32_t kJackTrigger = 1;

// The camera follows a pulled-out player at once.
constexpr int32_t kCameraBlend = 1;

constexpr int32_t kRightSeats = 1;

bool IsSeat(int32_t seat) { return seat >= 0 && seat < cSeats::kSeatCount; }

int16_t HeadingOf(const sShortVector& v) { return static_cast<int16_t>(-FixedAtan2(-v.x, v.y)); }

sFixedVector Negated(const sShortVector& v) { return {-v.x, -v.y, -v.z}; }

// Matrix elements 0-2, 3-5 and 6-8 are the world directions of local x, y and z. The three
// products are summed in 64 bits and shifted once, so a local x of 8192 (2.0) along a unit axis of
// 4096 gives 8192 * 4096 >> 12 = 8192.
sFixedVector ToWorld(const cEntity& entity, const sFixedVector& local) {
    const sFixedMatrix& m = entity.GetMatrix();
    const auto axis = [&](int32_t column) {
        return (int64_t{local.x} * m.m[column] + int64_t{local.y} * m.m[3 + column] +
                int64_t{local.z} * m.m[6 + column]) >>
               kFixedShift;
    };
    return {static_cast<int32_t>(m.t.x + axis(0)), static_cast<int32_t>(m.t.y + axis(1)),
            static_cast<int32_t>(m.t.z + axis(2))};
}

// Both sides are raw squares without a shift: 15.0 is 61440, and 61440 * 61440 = 0xE1000000, which
// needs more than 31 bits. Exactly 15.0 already counts as driving away.
bool IsDrivingAway(const cVehicle& vehicle) { return vehicle.GetSpeedSquared() >= kDriveAwaySpeedSquared; }

// On foot once pulled out, the vehicle's again once put back.
void FollowWithCamera(cPed& ped) {
    if (!IsPlayerTypeId(ped.GetTypeId())) return;
    auto& player = static_cast<cPlayer&>(ped);
    player.CamManager().FollowTarget(&player, kCameraBlend, false, 0, false, false);
}

}  // namespace

// --- the jacker's side ---

cJackMaster::cJackMaster(cPed* jacker, cEntity* vehicle, uint32_t seat) : iMasterTask(false), mSeat(seat) {
    mJacker.Assign(jacker);
    mVehicle.Assign(vehicle);
}

// Either may come back null, so callers check before use.
cPed* cJackMaster::Jacker() const { return mJacker.Get<cPed>(); }
cEntity* cJackMaster::Vehicle() const { return mVehicle.Get<cEntity>(); }

// Marks the jack as won. mReleased keeps kPhaseDone from posting a failed enter, and the slave
// must be told to continue alone or it would end with outcome 0 once its master is gone. The
// master itself ends on its next step.
void cJackMaster::Complete() {
    mPhase = kPhaseDone;
    mReleased = 1;
    if (mSlave != nullptr) mSlave->SetContinueAlone(true);
}

void cJackMaster::Process(sTaskContext& context, sTaskResult& result) {
    iMasterTask::Process(context, result);
    if (result.remove != 0) return;
    // After the start phase a missing slave means the victim's side is over, so the jack fails. In
    // the start phase it just delays the order.
    if (mSlave == nullptr && mPhase != kPhaseStart) {
        result.End(0);
        return;
    }
    cPed* jacker = Jacker();
    sProcessContext* record = result.record;
    if (jacker != nullptr && IsPlayerTypeId(jacker->GetTypeId()) && record != nullptr) record->playerBusy = 1;

    switch (mPhase) {
        case kPhaseStart:
            if (mSlave != nullptr) {
                mSlave->Order(static_cast<int32_t>(cJackSlave::kPhaseGetOut));
                mPhase = kPhasePlace;
            }
            break;
        case kPhasePlace: {
            // A jacker who already sits in a vehicle needs no pull, so the jack counts as
            // complete.
            if (jacker != nullptr && jacker->GetVehicle() != nullptr) {
                Complete();
                break;
            }
            auto* vehicle = dynamic_cast<cVehicle*>(Vehicle());
            if (vehicle == nullptr || jacker == nullptr) {
                if (jacker != nullptr) jacker->PostEnterFailed();
                result.End(0);
                return;
            }
            PlaceJacker(context, result, *jacker, *vehicle);
            break;
        }
        case kPhasePulling:
            RunPull(context, result, jacker);
            return;
        case kPhaseDone:
            // Reached with mReleased still 0 when Callpoint2 set this phase instead of Complete,
            // so the jacker still has to hear that entering failed.
            if (mReleased == 0 && jacker != nullptr) jacker->PostEnterFailed();
            result.End(1);
            return;
        default:
            break;
    }
    result.finished = 0;
}

// The animation is allocated before anything else changes, so a failed allocation leaves the
// jacker unattached and the phase at kPhasePlace for another try.
void cJackMaster::PlaceJacker(sTaskContext& context, sTaskResult& result, cPed& jacker, cVehicle& vehicle) {
    // Without room for the pull the jacker waits at the door another frame.
    auto* pull = [&]() -> cOneShotAnimationTask* {
        const int32_t type = vehicle.GetTypeId();
        const int32_t* pair = type == kBikeTypeId ? kBikePull : IsBoatTypeId(type) ? kBoatPull : kDoorPull;
        return new cOneShotAnimationTask(pair[0], pair[1], false);
    }();
    if (pull == nullptr) return;

    sProcessContext* record = result.record;
    if (record != nullptr) record->NarrowSpeedBand(0, 0);
    const auto seat = static_cast<int32_t>(mSeat);
    sFixedVector point = vehicle.GetDoorPointBeside(seat);
    // The attachment offset is taken in the unscaled body frame.
    if (const int32_t scale = vehicle.GetScaleFactor(); scale != 0) {
        // Divides the scale out: with a scale of 8192 (2.0), an x of 6144 (1.5) becomes 6144 *
        // 4096 / 8192 = 3072 (0.75). The zero test guards the division.
        point = {static_cast<int32_t>(int64_t{point.x} * kFixedOne / scale),
                 static_cast<int32_t>(int64_t{point.y} * kFixedOne / scale),
                 static_cast<int32_t>(int64_t{point.z} * kFixedOne / scale)};
    }
    // A one-seat vehicle is jacked from whichever side the jacker came to.
    if (const sVehicleInfo* info = vehicle.GetInfo(); info != nullptr && info->SeatCount() == 1) {
        const sShortVector right = vehicle.GetRight();
        const sFixedVector& at = jacker.GetPosition();
        const sFixedVector& centre = vehicle.GetPosition();
        // Dot product of the vehicle's right axis with the offset to the jacker. Just the sign
        // matters, so it is not shifted back: a right axis of (4096, 0, 0) and a jacker 8192
        // further along x give a positive value, and the door point is mirrored.
        const int64_t side = int64_t{right.x} * (at.x - centre.x) + int64_t{right.y} * (at.y - centre.y) +
                             int64_t{right.z} * (at.z - centre.z);
        if (side > 0) point.x = -point.x;
    }
    jacker.AttachTo(vehicle, point, 0);

    const int32_t type = vehicle.GetTypeId();
    // Cars keep the forward direction; bikes and boats use the right axis instead.
    sShortVector facing = vehicle.GetForward();
    if (type == kBikeTypeId) {
        facing = vehicle.GetRight();
        SoundManager().PlayEntitySound(kBikeGrabSound, kBikeGrabVolume, jacker.SoundSlot(), kBikeGrabDistance,
                                       cSoundManager::kNoVariant, true, nullptr, false);
    } else {
        if (IsBoatTypeId(type)) facing = vehicle.GetRight();
        EntityAttachments().SetHeading(jacker, 0);
        jacker.SetAttachMode(2);
    }
    if (record != nullptr) {
        record->requestedHeading = HeadingOf(facing);
        record->headingActive = 1;
    }
    SetSubTask(context, pull);
    // Odd seats are on the right, so seats 1 and 3 mirror the animation while 0 and 2 play it as
    // it is.
    if ((mSeat & kRightSeats) != 0) pull->SetMirrored(result);
    mPhase = kPhasePulling;
}

void cJackMaster::RunPull(sTaskContext& context, sTaskResult& result, cPed* jacker) {
    // Starts as true so that a missing sub-task counts as a failed pull instead of leaving the
    // jacker in this phase for good.
    bool ended = true;
    bool succeeded = false;
    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        ended = result.finished != 0;
        succeeded = ended && result.outcome == 1;
        FinishSubTaskStep(context, result);
    }
    if (succeeded) {
        Complete();
    } else if (ended) {
        // A failed pull leaves nothing to wait for: the jack gives up now
        // rather than hold the jacker at the door.
        if (jacker != nullptr) jacker->PostEnterFailed();
        result.End(0);
        return;
    }
    // Also reached after Complete: the task lives one more step and ends through kPhaseDone.
    result.finished = 0;
}

// Called by the slave when the vehicle drives away mid-jack. It leaves mReleased alone, so the
// next step in kPhaseDone posts the failed enter.
void cJackMaster::Callpoint2() {
    cPed* jacker = Jacker();
    cEntity* vehicle = Vehicle();
    if (jacker != nullptr && vehicle != nullptr) {
        sDamageInfo knock;
        knock.attacker = jacker;
        knock.amount = kKnockAmount;
        // The knock points against the vehicle's forward direction.
        knock.direction = Negated(vehicle->GetForward());
        knock.damageKind = kDamageVehicleHit;
        knock.reaction = kKnockReaction;
        knock.deathReaction = kKnockReaction;
        knock.weaponType = sDamageInfo::kNoWeapon;
        jacker->OnDamaged(knock);
        PostKnockedDown(*jacker);
    }
    mPhase = kPhaseDone;
}

// With the jacker not seated, the slave keeps checking for a vehicle driving away. With no fight
// back and no jacker, its Finish picks no response.
iSlaveTask* cJackMaster::CreateSlave() { return new cJackSlave(this, false, false, nullptr); }

void cJackMaster::OnDelete() {
    iMasterTask::OnDelete();
    // PlaceJacker attaches the jacker to the vehicle and no other step here detaches him, so it
    // has to happen on deletion, however the task ended.
    if (cPed* jacker = Jacker(); jacker != nullptr && jacker->IsAttached()) jacker->Detach();
}

// --- the victim's side ---

cJackSlave::cJackSlave(iMasterTask* master, bool jackerSeated, bool fightBack, cPed* jacker)
    : iSlaveTask(master), mJackerSeated(jackerSeated ? 1 : 0), mFightBack(fightBack ? 1 : 0) {
    mJacker.Assign(jacker);
}

cPed* cJackSlave::Victim() const { return mVictim.Get<cPed>(); }
cEntity* cJackSlave::Vehicle() const { return mVehicle.Get<cEntity>(); }
cPed* cJackSlave::Jacker() const { return mJacker.Get<cPed>(); }

void cJackSlave::Order(int32_t phase) {
    mPhase = static_cast<uint32_t>(phase);
    // A repeated order to get out starts the wait from the beginning.
    if (mPhase == kPhaseGetOut) mWaitFrames = 0;
}

void cJackSlave::Process(sTaskContext& context, sTaskResult& result) {
    // Remembered because OnDelete gets no context and still has to restore the victim.
    mVictim.Assign(context.ped);
    iSlaveTask::Process(context, result);
    if (result.remove != 0) return;
    cPed* victim = context.ped;
    // A slave without a master goes on just when Complete has set mContinueAlone.
    if ((mMaster == nullptr && mContinueAlone == 0) || victim == nullptr || !victim->IsAlive()) {
        result.End(0);
        return;
    }
    // Applies to this phase alone: from kPhasePulledOut on, having no vehicle is the normal case.
    if (mPhase == kPhaseGetOut && victim->GetVehicle() == nullptr) {
        result.End(0);
        return;
    }

    switch (mPhase) {
        case kPhaseGetOut:
            // The counter rises on kWaitFrames steps and the step after those starts the fall.
            if (mWaitFrames < kWaitFrames) {
                ++mWaitFrames;
                break;
            }
            if (auto* vehicle = dynamic_cast<cVehicle*>(victim->GetVehicle())) {
                if (!StartGetOut(context, result, *victim, *vehicle)) {
                    result.End(0);
                    return;
                }
            }
            break;
        case kPhasePulledOut:
            RunPulledOut(context, result, *victim);
            break;
        case kPhaseFinish:
            Finish(result, *victim);
            return;
        case kPhaseWaiting:
            // A null master here implies mContinueAlone is set, since the check above would have
            // ended the task otherwise.
            if (mMaster == nullptr) mPhase = kPhaseFinish;
            break;
        default:
            break;
    }
    // Runs after the phase step, so a victim pulled out in this very step is already judged by the
    // vehicle it left.
    if (CheckDriveAway(result, *victim)) return;
    result.finished = 0;
}

// Returns false just for a victim without a valid seat, which ends the task. A full heap returns
// true with the phase unchanged, so the next step tries again.
bool cJackSlave::StartGetOut(sTaskContext& context, sTaskResult& result, cPed& victim, cVehicle& vehicle) {
    const int32_t seat = vehicle.Seats().GetSeatOf(&victim);
    // A victim the vehicle does not seat has no door, side or seat to be
    // pulled from.
    if (!IsSeat(seat)) return false;
    const int32_t type = vehicle.GetTypeId();
    const bool bike = type == kBikeTypeId;
    const bool boat = IsBoatTypeId(type);
    sFixedVector direction{};
    if (bike) {
        direction = Negated(vehicle.GetForward());
    } else {
        const sShortVector right = vehicle.GetRight();
        // The victim falls away from its own side: seat 1 along the right axis, seat 0 against it.
        // A bike's rider falls backwards instead.
        direction = (seat & kRightSeats) != 0 ? sFixedVector{right.x, right.y, right.z} : Negated(right);
    }
    const uint16_t kind = bike ? kBikeFallKind : boat ? kBoatFallKind : kDoorFallKind;
    auto* fall = new cAnimation(kind, &victim, direction, bike || boat ? kLongFall : kShortFall, 0);
    // Without room in the task heap the victim waits in its seat.
    if (fall == nullptr) return true;

    // Vehicle and seat are stored before the victim is unseated, because CheckDriveAway, Finish
    // and OnDelete need them when the victim no longer has a vehicle.
    mVehicle.Assign(&vehicle);
    mSeat = static_cast<uint32_t>(seat);
    if (result.record != nullptr) result.record->NarrowSpeedBand(0, 0);
    if (bike) {
        vehicle.JackSeatTo(seat, vehicle.GetPosition(), false, false, false);
        victim.SetPosition(vehicle.GetPosition());
    } else {
        // Of the vehicles handled here just the car types have a door opened, and one already open
        // is left as it is.
        if (type >= kFirstCarTypeId && type <= kLastCarTypeId && !vehicle.IsPartOpened(seat)) {
            vehicle.OpenDoor(seat, false);
        }
        const sFixedVector door = ToWorld(vehicle, vehicle.GetDoorPoint(seat));
        // The victim is moved to the door in x and y but keeps the height it had before leaving
        // the seat.
        const int32_t height = victim.GetPosition().z;
        vehicle.JackSeat(seat, false, false, false);
        victim.SetPosition({door.x, door.y, height});
    }
    victim.SetForward(vehicle.GetForward());
    FollowWithCamera(victim);
    SetSubTask(context, fall);
    mPhase = kPhasePulledOut;
    return true;
}

void cJackSlave::RunPulledOut(sTaskContext& context, sTaskResult& result, cPed& victim) {
    victim.SetEnabled(true);
    if (SubTask() == nullptr) return;
    RunSubTask(context, result);
    const bool ended = result.finished != 0;
    const bool succeeded = ended && result.outcome == 1;
    FinishSubTaskStep(context, result);
    if (!ended) return;
    // The master has already completed, so there is nobody to notify; Finish reports the freed
    // seat.
    if (mContinueAlone != 0) {
        mPhase = kPhaseFinish;
    } else if (succeeded) {
        if (mMaster != nullptr) mMaster->NotifyDone();
        victim.OnLeftVehicle(Vehicle(), true);
        // Keeps Finish and OnDelete from reporting the same exit again.
        mSeatFreed = 1;
        mPhase = kPhaseWaiting;
    } else {
        // The seat is not marked as freed on this path, so Finish or OnDelete still has to report
        // the exit.
        if (mMaster != nullptr) mMaster->NotifyFailed();
        mPhase = kPhaseWaiting;
    }
}

void cJackSlave::Finish(sTaskResult& result, cPed& victim) {
    // The victim responds only if the slave was created with both the fight-back flag and a
    // jacker.
    if (cPed* jacker = Jacker(); mFightBack != 0 && jacker != nullptr) {
        const bool inWater = victim.GetControllingEntity()->IsInWater();
        const int32_t response =
            victim.PickResponse(kJackTrigger, jacker, victim.GetPedType(), victim.GetPedModel(), inWater);
        victim.StartResponse(response, jacker);
    }
    // Once is enough: a victim already let go of the seat is not told twice.
    if (mSeatFreed == 0) {
        victim.OnLeftVehicle(Vehicle(), true);
        mSeatFreed = 1;
    }
    victim.SetEnabled(true);
    result.End(1);
}

// Returns true when the jack was called off and the result already ended. In the get-out phase the
// vehicle comes from the victim, in the pulled-out phase from the stored reference; other phases
// leave it null and skip the test.
bool cJackSlave::CheckDriveAway(sTaskResult& result, cPed& victim) {
    if (mJackerSeated != 0) return false;
    cVehicle* vehicle = nullptr;
    if (mPhase == kPhaseGetOut) {
        vehicle = dynamic_cast<cVehicle*>(victim.GetVehicle());
    } else if (mPhase == kPhasePulledOut) {
        vehicle = dynamic_cast<cVehicle*>(Vehicle());
    }
    if (vehicle == nullptr || !IsDrivingAway(*vehicle)) return false;
    // A victim still in its seat has nothing to be put back into; only one
    // pulled out goes back to the seat it left.
    if (victim.GetVehicle() == nullptr && IsSeat(static_cast<int32_t>(mSeat))) {
        vehicle->PutPedInSeat(victim, static_cast<int32_t>(mSeat), 0);
        FollowWithCamera(victim);
    }
    // The victim is back in its seat before the master reacts by knocking the jacker down.
    if (mMaster != nullptr) mMaster->Callpoint2();
    mContinueAlone = 0;
    result.End(0);
    return true;
}

void cJackSlave::OnDelete() {
    iSlaveTask::OnDelete();
    cPed* victim = Victim();
    if (victim == nullptr) return;
    victim->SetEnabled(true);
    // Covers deletion in the middle of the fall: the victim is out of its seat but the exit was
    // not reported. A victim still in a vehicle, or one already let go, is skipped.
    if (cEntity* vehicle = Vehicle(); vehicle != nullptr && victim->GetVehicle() == nullptr && mSeatFreed == 0) {
        victim->OnLeftVehicle(vehicle, true);
        mSeatFreed = 1;
    }
}
