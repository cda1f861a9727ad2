/*
 * Turns a ped towards its customer and plays one serving animation per order, then reports the end
 * to the master task. Order sets the state from outside; Process moves it from start to serving,
 * and Serve brings it back to waiting, ready for another order. The base class step runs first,
 * and a finished result or a lost link ends the task before the state is looked at.
 */
#include "engine/ai/Vendor.h"

#include "engine/ai/Customer.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kServeAnimation = 245;
constexpr int32_t kServeAnimationEnd = 274;

}  // namespace

cVendor::cVendor(cCustomer* customer) : iSlaveTask(customer) {}

void cVendor::Reset(sTaskContext& context) {
    mState = kFinished;
    iSlaveTask::Reset(context);
}

void cVendor::Process(sTaskContext& context, sTaskResult& result) {
    iSlaveTask::Process(context, result);
    if (result.finished != 0) return;
    if (!IsLinked()) {
        result.End(1);
        return;
    }

    cPed* ped = context.ped;
    const cEntity* customer = Customer();
    if (customer != nullptr && ped != nullptr && result.record != nullptr) {
        sProcessContext& record = *result.record;
        record.NarrowSpeedBand(0, 0);
        const sFixedVector& from = ped->GetPosition();
        const sFixedVector& to = customer->GetPosition();
        // Heading 0 points along +y: a customer straight along that axis has an x difference of 0
        // and a positive y difference, which gives angle 0.
        record.requestedHeading = static_cast<int16_t>(-FixedAtan2(-(to.x - from.x), to.y - from.y));
        record.headingActive = 1;
        record.targetFlags |= sProcessContext::kTargetFlagNear;
    }
    // Comparing the tag's address settles the master's type before the cast.
    if (Master()->GetTypeTag() == &cCustomer::kTypeTag) static_cast<cCustomer*>(Master())->SetVendor(ped);

    switch (mState) {
        case kStartServing:
            // A full task heap: the next step tries again.
            if (iAITask* serve = new cOneShotAnimationTask(kServeAnimation, kServeAnimationEnd, false)) {
                SetSubTask(context, serve);
                mState = kServing;
            }
            break;
        case kServing:
            Serve(context, result);
            break;
        case kFinished:
            result.End(1);
            return;
        default:
            break;
    }
    result.finished = 0;
}

void cVendor::Serve(sTaskContext& context, sTaskResult& result) {
    if (SubTask() == nullptr) {
        // Nothing left to serve with: the sale ends at the next step.
        mState = kFinished;
        return;
    }
    const bool aborted = context.abort != 0;
    RunSubTask(context, result);
    if (result.finished != 0 || aborted) {
        // An abort counts as a failure unless the animation finished with a nonzero outcome in
        // that same step. Leaving kServing below keeps the master from being told twice.
        const bool served = result.finished != 0 && result.outcome != 0;
        if (iMasterTask* master = Master()) {
            if (served) {
                master->NotifyDone();
            } else {
                master->NotifyFailed();
            }
        }
        mState = kWaiting;
    }
    FinishSubTaskStep(context, result);
}
