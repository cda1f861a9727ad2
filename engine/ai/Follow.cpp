/*
 * Keeps a follower with its leader through a small state machine that runs one sub-task at a time.
 * While no sub-task exists, Process either lets Decide pick a state from the leader's kind,
 * vehicle and distance, or lets MakeStateTask build the sub-task for a state already picked, so
 * deciding and starting fall on separate frames. A finished movement leads back to Decide, while
 * the two resting states last until the rethink timer runs out. The leash comes from the
 * follower's group and is read before the first decision.
 */
#include "engine/ai/Follow.h"

#include "engine/ai/AIDriveBy.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/core/Process.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"

namespace {

// Seat 0 is the driver's. A virtual occupant counts as a driver too, so a passenger whose car has
// one rests instead of leaving the state machine to move him.
bool HasDriver(const cVehicle& vehicle) {
    const cSeats& seats = vehicle.Seats();
    return seats.IsSeated(0) || seats.IsVirtual(0);
}

}  // namespace

// The offset is kept twice: inside mLeader it shifts the point a vehicle follower heads for, and
// in mOffset its length widens the gap a ped on foot tolerates.
cFollow::cFollow(cEntity* leader, const sFixedVector& offset, uint32_t options) : iAITask(options), mOffset(offset) {
    mLeader.SetEntityOffset(leader, offset.x, offset.y, offset.z);
    mLeader.SetRadius(kLeaderRadius);
}

// Only a passenger may fire: a ped outside a vehicle or in seat 0 is refused before the vehicle,
// the ped's flag and the weapon are looked at. Null gives false, so Rest(nullptr) ends in waiting.
bool cFollow::MayFire(const cPed* ped) const {
    if (ped == nullptr) return false;
    const auto* vehicle = dynamic_cast<const cVehicle*>(ped->GetVehicle());
    if (vehicle == nullptr || vehicle->Seats().GetSeatOf(ped) == 0) return false;
    return vehicle->CanDriveBy() && (ped->PedFlags() & cPed::kFlagDriveByAllowed) != 0 &&
           ped->GetWeaponInventory().HasAttackWeapon();
}

// Starting the timer here gives each rest its full length, however much of the running period had
// already passed.
void cFollow::Rest(const cPed* ped) {
    mState = MayFire(ped) ? kStateDriveBy : kStateWait;
    mRethinkTimer.Start(kRethinkFrames);
}

void cFollow::DecideWithoutPed(int64_t distance) {
    // Squared distances carry 24 fraction bits, so the limit is 12.0: at 3 units (9.0) the vehicle
    // rests, at 4 units (16.0) it drives.
    if (distance > kDriveSquared) {
        mState = kStateDrive;
    } else {
        Rest(nullptr);
    }
}

void cFollow::DecideForLeaderOnFoot(const sTaskContext& context, int64_t distance) {
    const cPed* ped = context.ped;
    if (ped == nullptr) {
        DecideWithoutPed(distance);
        return;
    }
    // A seated ped gets out first whatever the distance; walking is considered at the next
    // decision, once he is out.
    if (ped->GetVehicle() != nullptr) {
        mState = kStateLeave;
        return;
    }
    // The squares are added, not the lengths: an offset 3 units long gives 9 + 25 = 34, so walking
    // starts beyond about 5.83 units, not 8.
    if (distance > LengthSquared(mOffset) + kSlackSquared) {
        mState = kStateWalk;
    } else {
        Rest(ped);
    }
}

void cFollow::DecideForLeaderInVehicle(const sTaskContext& context, const cPed& leader, int64_t distance) {
    const cPed* ped = context.ped;
    auto* ride = dynamic_cast<cVehicle*>(leader.GetVehicle());
    if (ped == nullptr) {
        DecideWithoutPed(distance);
        return;
    }
    const auto* own = dynamic_cast<const cVehicle*>(ped->GetVehicle());
    if (own == nullptr) {
        // With no ride or no free seat the follower falls back to keeping his distance on foot, as
        // if the leader were walking.
        const int32_t seat = ride != nullptr ? ride->Seats().FindFreeSeat() : cSeats::kNoSeat;
        if (seat >= 0 && seat < cSeats::kSeatCount) {
            mState = kStateBoard;
        } else {
            DecideForLeaderOnFoot(context, distance);
        }
        return;
    }
    if (own == ride) {
        Rest(ped);
    } else if (own->Seats().GetSeatOf(ped) == 0) {
        mState = kStateDrive;
    } else if (HasDriver(*own)) {
        Rest(ped);
    } else {
        mState = kStateWalk;
    }
}

void cFollow::Decide(const sTaskContext& context) {
    cEntity* leader = Leader();
    const cEntity* follower = context.ped != nullptr ? static_cast<cEntity*>(context.ped) : context.vehicle;
    // The state stays at deciding, so the question is simply asked again on the next frame.
    if (leader == nullptr || follower == nullptr) return;
    // A vehicle follower asks where the leader is for its own lane; a ped
    // measures to the leader itself, its offset being the slack it keeps.
    const sFixedVector at = context.ped == nullptr ? mLeader.GetPosition(context.vehicle) : leader->GetPosition();
    const int64_t distance = DistanceSquared(at, follower->GetPosition());
    // The leash is a squared distance with 12 fraction bits, and the factor 4096 brings it to the
    // 24 bits of distance. The default 625 * 4096 becomes 625.0, reached at 25 units. The product
    // exceeds 32 bits, hence the widening first.
    if (distance >= int64_t{mLeash} * 4096) {
        Rest(context.ped);
        return;
    }
    const cPed* leaderPed = AsPed(leader);
    // A leader that is no ped offers no seat to share, so distance alone decides, and a ped's
    // offset plays no part here.
    if (leaderPed == nullptr) {
        if (context.ped != nullptr) {
            if (distance > kWalkSquared) {
                mState = kStateWalk;
            } else {
                Rest(context.ped);
            }
        } else if (distance > kDriveSquared) {
            mState = kStateDrive;
        } else {
            Rest(nullptr);
        }
        return;
    }
    if (leaderPed->GetVehicle() != nullptr) {
        DecideForLeaderInVehicle(context, *leaderPed, distance);
    } else {
        DecideForLeaderOnFoot(context, distance);
    }
}

iAITask* cFollow::MakeStateTask(sTaskContext& context) {
    cPed* ped = context.ped;
    // The persistent bit must not reach the sub-tasks: cGotoTargetInVehicle skips its arrival test
    // when it is set, so a drive would not end at the leader and no new decision would come. The
    // other bits pass through, including bit 27 for the driving style.
    const uint32_t options = Options() & ~kTaskOptionPersistent;
    switch (mState) {
        case kStateWalk: return new cGotoTargetOnFootStraightLine(&mLeader, options, false, true);
        // The sub-task keeps this pointer into the follow task itself, so mLeader has to outlive
        // it.
        case kStateDrive: return new cGotoTargetInVehicle(&mLeader, options);
        case kStateBoard: {
            const cPed* leader = AsPed(Leader());
            auto* ride = leader != nullptr ? dynamic_cast<cVehicle*>(leader->GetVehicle()) : nullptr;
            const int32_t seat = ride != nullptr && ped != nullptr ? ride->ChooseSeatFor(*ped, false) : cSeats::kNoSeat;
            // The seat is chosen afresh because a frame has passed since the decision; if the
            // leader got out or the seat was taken, the follower decides again.
            if (ride == nullptr || seat < 0 || seat >= cSeats::kSeatCount) {
                mState = kStateDecide;
                return nullptr;
            }
            return new cNewGetInVehicle(ride, ped, seat, 0, 0, 0, 0, options);
        }
        case kStateDriveBy: return new cAIDriveBy();
        case kStateLeave:
            if (ped == nullptr || ped->GetVehicle() == nullptr) {
                mState = kStateDecide;
                return nullptr;
            }
            return new cExitCar(ped->GetVehicle(), ped, true, options, true);
        // A vehicle follower waits without a sub-task, and Process comes back here each frame
        // until the timer expires.
        case kStateWait: return ped != nullptr ? new cIdle(kIdleKind) : nullptr;
        default: return nullptr;
    }
}

// Uses the same free-seat test as DecideForLeaderInVehicle, so within the leash an interrupted
// walk turns into boarding and not into another walk.
bool cFollow::LeaderRideHasRoom(const sTaskContext& context) const {
    const cPed* ped = context.ped;
    const cPed* leader = AsPed(Leader());
    if (ped == nullptr || ped->GetVehicle() != nullptr || leader == nullptr) return false;
    const auto* ride = EntityCast<cVehicle>(leader->GetVehicle());
    if (ride == nullptr) return false;
    const int32_t seat = ride->Seats().FindFreeSeat();
    return seat >= 0 && seat < cSeats::kSeatCount;
}

void cFollow::HoldLeaderVehicle() {
    cPed* leader = AsPed(Leader());
    if (leader == nullptr || !leader->IsAlive() || !leader->IsAmbient()) return;
    auto* ride = dynamic_cast<cVehicle*>(leader->GetVehicle());
    if (ride == nullptr) return;
    const cTaskManager* tasks = leader->GetTaskList();
    // Process calls this on every frame of boarding, so a control task already in the slot is left
    // to run; a new hold is given only once none is found there.
    if (tasks != nullptr && tasks->FindTask(cTaskManager::kSecondarySlot, &cDirectVehicleControl::kTypeTag, true)) return;
    auto* hold = new cDirectVehicleControl(kHoldMode, kHoldFrames, kHoldOptions,
                                           static_cast<uint16_t>(-ride->GetHeading()), ride->GetPosition());
    // A refused task still belongs to this method and has to be deleted here.
    if (hold != nullptr && !leader->GiveTask(hold, cTaskManager::kSecondarySlot, true)) delete hold;
}

void cFollow::Process(sTaskContext& context, sTaskResult& result) {
    if (result.record != nullptr) {
        result.record->drivingStyle = (Options() & kOptionStyle4) != 0 ? sProcessContext::kDrivingStyleAggressive
                                                                        : sProcessContext::kDrivingStyleOrdinary;
    }
    result.finished = 0;
    result.remove = 0;
    // The follower is known only from the context, so the leash is read here and not in the
    // constructor. A later change of the group's range is not picked up.
    if (mFirstFrame != 0) {
        const cEntity* member = context.ped != nullptr ? static_cast<cEntity*>(context.ped) : context.vehicle;
        cWeakPtrTarget* handle = member != nullptr ? member->GetCollective() : nullptr;
        const auto* group = handle != nullptr ? dynamic_cast<const cCollective*>(handle) : nullptr;
        mLeash = group != nullptr ? group->GetRange() : kDefaultLeash;
        mFirstFrame = 0;
    }
    // Expiry is read once before the restart, which would otherwise hide it from the test of the
    // resting states below.
    const bool expired = mRethinkTimer.HasExpired();
    if (expired) mRethinkTimer.Start(kRethinkFrames);
    if (!mLeader.IsValid()) {
        result.End(1);
        return;
    }

    if ((mState == kStateDriveBy || mState == kStateWait) && expired) {
        mState = kStateDecide;
        if (SubTask() != nullptr) {
            AbortSubTask(context, result);
            return;
        }
    }
    // A walk after a leader who has got into a vehicle since would end
    // only against its body, short of him, for good: the follower decides
    // again, and boards while there is a seat.
    if (mState == kStateWalk && SubTask() != nullptr && LeaderRideHasRoom(context)) {
        mState = kStateDecide;
        AbortSubTask(context, result);
        return;
    }

    if (SubTask() == nullptr) {
        if (mState == kStateDecide) {
            Decide(context);
            return;
        }
        if (iAITask* task = MakeStateTask(context)) SetSubTask(context, task);
        return;
    }

    // The sub-task reports into a result of its own, so its end does not end the follow; only the
    // record is shared.
    sTaskResult step;
    step.record = result.record;
    RunSubTask(context, step);
    const bool done = step.finished != 0;
    if (mState == kStateBoard && !done) HoldLeaderVehicle();
    FinishSubTaskStep(context, step);
    if (done) {
        if (SubTask() != nullptr) DeleteSubTasks();
        // The resting states are left out on purpose of this reset: an idle or drive-by that ends
        // early is built again until the timer calls for a decision.
        if (mState == kStateWalk || mState == kStateDrive || mState == kStateBoard || mState == kStateLeave) {
            mState = kStateDecide;
        }
    }
    result.finished = 0;
    result.remove = 0;
}
