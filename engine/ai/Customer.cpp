/*
 * Steps the paying side of a stall sale through a small state machine. Process waits for a linked
 * vendor task, runs the pay animation, orders the vendor to serve, waits for its answer, runs the
 * animation again, then orders it to finish and ends on a later step. The vendor answers through
 * flags that are acted on only during that wait. Losing the vendor's task once the sale has
 * started ends it with outcome 1; a failed serving ends it with outcome 0.
 */
#include "engine/ai/Customer.h"

#include <algorithm>

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/Vendor.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kPayAnimation = 244;
constexpr int32_t kPayAnimationEnd = 274;
constexpr int32_t kOrderServe = 10;
constexpr int32_t kOrderFinish = 12;
// The stalls whose purchase is heard: the sound after the first and the
// second cycle.
constexpr int32_t kDrinkKind = 14;
constexpr int32_t kFoodKind = 17;
constexpr int32_t kFirstCycleSound = 121;
constexpr int32_t kSecondCycleSound = 120;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundDistance = 200;

}  // namespace

cCustomer::cCustomer(int32_t purchaseKind) : iMasterTask(false), mPurchaseKind(purchaseKind) {}

iSlaveTask* cCustomer::CreateSlave() { return new cVendor(this); }

void cCustomer::Reset(sTaskContext& context) {
    mState = kFinished;
    iMasterTask::Reset(context);
}

void cCustomer::Process(sTaskContext& context, sTaskResult& result) {
    iMasterTask::Process(context, result);
    // The first state is exempt because the slave may not be linked yet.
    if (!IsLinked() && mState != kWaitForSlave) {
        // The vendor's task went: the exchange is over as far as it got.
        result.End(1);
        return;
    }
    if (result.remove != 0) return;

    cPed* ped = context.ped;
    const cEntity* vendor = Vendor();
    if (vendor != nullptr && ped != nullptr && result.record != nullptr) {
        sProcessContext& record = *result.record;
        record.NarrowSpeedBand(0, 0);
        const sFixedVector& from = ped->GetPosition();
        const sFixedVector& to = vendor->GetPosition();
        record.requestedHeading = static_cast<int16_t>(-FixedAtan2(-(to.x - from.x), to.y - from.y));
        record.headingActive = 1;
        record.targetFlags |= sProcessContext::kTargetFlagNear;
    }
    // The tag's address identifies the class, so the downcast is made only for a cVendor slave.
    if (IsLinked() && Slave()->GetTypeTag() == &cVendor::kTypeTag) static_cast<cVendor*>(Slave())->SetCustomer(ped);
    if (ped != nullptr && IsPlayerTypeId(ped->GetTypeId())) {
        // The angle starts at 5461, so a player's first step here brings it to 2730, where it
        // stays.
        mCameraAngle = std::min(mCameraAngle, kPlayerCameraAngle);
        cBaseCam* camera = GetPlayerCamera(static_cast<cPlayer*>(ped)->PadIndex());
        if (camera != nullptr) camera->SetHalfFov(mCameraAngle);
    }

    switch (mState) {
        case kWaitForSlave:
            if (IsLinked()) mState = kStartAnimation;
            break;
        case kWaitForVendor:
            // Tested before the ready flag, so a failure wins if both are set.
            if (mServingFailed != 0) {
                if (IsLinked()) {
                    Slave()->Order(kOrderFinish);
                    Slave()->SetContinueAlone(false);
                }
                result.End(0);
                return;
            }
            if (mSlaveReady != 0) mState = kStartAnimation;
            break;
        case kStartAnimation:
            // A full task heap: the next step tries again.
            if (iAITask* pay = new cOneShotAnimationTask(kPayAnimation, kPayAnimationEnd, false)) {
                SetSubTask(context, pay);
                mState = kAnimating;
            }
            break;
        case kAnimating:
            RunAnimation(context, result);
            break;
        case kFinished:
            result.End(1);
            return;
        default:
            break;
    }
    // The animation reports into this same result; without clearing the flag, its end would read
    // as the end of the whole sale.
    result.finished = 0;
}

void cCustomer::RunAnimation(sTaskContext& context, sTaskResult& result) {
    // An animation that ended with outcome 0 is not counted. Once it is gone, this branch starts
    // the same cycle again.
    if (SubTask() == nullptr) {
        mState = kStartAnimation;
        return;
    }
    RunSubTask(context, result);
    if (result.finished != 0 && result.outcome != 0) {
        if (mPurchaseKind == kDrinkKind || mPurchaseKind == kFoodKind) {
            // Runs before the count goes up: 0 plays sound 121, 1 plays sound 120.
            if (mCycles < 2 && context.ped != nullptr) {
                const sFixedVector& at = context.ped->GetPosition();
                SoundManager().PlayEntitySound(mCycles == 0 ? kFirstCycleSound : kSecondCycleSound, kSoundVolume,
                                               context.ped->SoundSlot(), kSoundDistance, cSoundManager::kNoVariant,
                                               true, &at, false);
            }
        }
        ++mCycles;
        if (mCycles == 1) {
            mState = kWaitForVendor;
            if (IsLinked()) Slave()->Order(kOrderServe);
        } else if (mCycles == 2) {
            // The end is reported on the next step. If the vendor's task has gone by then, the
            // link check in Process gives the same outcome 1.
            mState = kFinished;
            if (IsLinked()) {
                Slave()->Order(kOrderFinish);
                Slave()->SetContinueAlone(false);
            }
        } else {
            mState = kStartAnimation;
        }
    }
    // Comes last because the code above still needs the animation's own finished and outcome
    // values.
    FinishSubTaskStep(context, result);
}
