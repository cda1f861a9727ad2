/*
 * Moves through its states with one sub-task at a time. When no sub-task exists, Process has
 * StartStep create the one for the current state; otherwise it steps the one that runs and picks
 * the next state from its outcome, so a new state starts its work in a later call. The follow-up
 * waits in mFollowUp and is deleted with the task unless StartStep hands it to SetSubTask first.
 */
#include "engine/ai/DriveAsCloseAsPossible.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/vehicles/Vehicle.h"

cDriveAsCloseAsPossible::cDriveAsCloseAsPossible(iAITask* followUp, const sAITarget& target, uint32_t options)
    : iAITask(options), mTarget(target), mFollowUp(followUp) {}

cDriveAsCloseAsPossible::~cDriveAsCloseAsPossible() { DeleteFollowUp(); }

// The field is cleared before the chain goes, so the destructor finds null after OnDelete has
// already been here.
void cDriveAsCloseAsPossible::DeleteFollowUp() {
    iAITask* followUp = mFollowUp;
    mFollowUp = nullptr;
    if (followUp != nullptr) DeleteChain(followUp);
}

bool cDriveAsCloseAsPossible::RunSubTaskStep(sTaskContext& context, sTaskResult& result, bool& succeeded) {
    RunSubTask(context, result);
    const bool done = result.finished != 0;
    succeeded = done && result.outcome == 1;
    // A sub-task that reported done goes now, whether or not it asked to.
    if (done) result.remove = 1;
    FinishSubTaskStep(context, result);
    return done;
}

void cDriveAsCloseAsPossible::Process(sTaskContext& context, sTaskResult& result) {
    // The test is limited to the drive because later states must go on once the ped is out. A null
    // vehicle in kStateCheck first moves to kStateDrive and ends here on the next call.
    if (context.vehicle == nullptr && mState == kStateDrive) {
        result.End(0);
        return;
    }
    if (SubTask() != nullptr) {
        bool succeeded = false;
        if (!RunSubTaskStep(context, result, succeeded)) return;
        switch (mState) {
            case kStateDrive: mState = succeeded ? kStateLeave : kStateFailed; break;
            case kStateLeave:
                // With nothing to follow, the task ends as a success even if the exit failed.
                if (mFollowUp == nullptr) {
                    result.End(1);
                    return;
                }
                mState = succeeded ? kStateFollowUp : kStateFailed;
                break;
            case kStateFollowUp: result.End(succeeded); return;
            default: result.End(0); return;
        }
        return;
    }
    StartStep(context, result);
}

void cDriveAsCloseAsPossible::StartStep(sTaskContext& context, sTaskResult& result) {
    switch (mState) {
        case kStateCheck:
            mState = context.vehicle != nullptr && mTarget.IsReached(*context.vehicle, false) ? kStateLeave
                                                                                               : kStateDrive;
            break;
        case kStateDrive: {
            // The drive keeps a pointer to the target in this block.
            auto* drive = new cGotoTargetInVehicle(&mTarget, kArrivalDistance, kSpeedFactor, Options());
            if (drive != nullptr) SetSubTask(context, drive);
            break;
        }
        case kStateLeave: {
            auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
            cPed* driver = vehicle != nullptr ? GetOrCreateDriver(*vehicle) : nullptr;
            if (driver == nullptr) {
                result.End(0);
                return;
            }
            auto* exit = new cExitCar(vehicle, driver, false, Options(), true);
            if (exit != nullptr) SetSubTask(context, exit);
            break;
        }
        case kStateFollowUp:
            // The follow-up is only the sub-task's from now on, so neither
            // OnDelete nor Relocate reaches it twice.
            SetSubTask(context, mFollowUp);
            mFollowUp = nullptr;
            break;
        default: result.End(0); break;
    }
}

void cDriveAsCloseAsPossible::OnDelete() {
    DeleteFollowUp();
    iAITask::OnDelete();
}

// A follow-up that has started cannot be started again, since mFollowUp is null by then, so that
// state turns into a failure. An exit carries on, and the rest test the distance afresh.
void cDriveAsCloseAsPossible::Reset(sTaskContext&) {
    if (mState == kStateLeave) return;
    mState = mState == kStateFollowUp ? kStateFailed : kStateCheck;
}

void cDriveAsCloseAsPossible::Relocate() {
    iAITask::Relocate();
    // The pointer is corrected first because the call below goes through it.
    AITaskPool().FixupPointer(mFollowUp);
    if (mFollowUp != nullptr) mFollowUp->Relocate();
}
