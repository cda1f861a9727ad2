#include "engine/ai/Crouch.h"

#include "engine/ai/AITaskPool.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/StandStillAndFire.h"
#include "engine/ai/TargetHarness.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

void RunAndTidy(iAITask& task, const sTaskContext& context, sTaskResult& result, bool abort, bool* done) {
    sTaskContext own = context;
    if (abort) own.abort = 1;
    task.RunSubTask(own, result);
    if (done != nullptr) *done = result.finished != 0;
    task.FinishSubTaskStep(own, result);
}

// The second of the two values a parent hands down the chain.
bool SyncByte(const sTaskContext& context) { return context.values[1] != 0; }

}  // namespace

// --- crouching ---

cCrouch::cCrouch(int16_t heading) : tTaggedTask(kCrouchOptions), mHeading(heading) {}

void cCrouch::Process(sTaskContext& context, sTaskResult& result) {
    if (SubTask() != nullptr) RunAndTidy(*this, context, result, false, nullptr);
    if (sProcessContext* out = result.record) {
        out->crouch = 1;
        out->requestedHeading = mHeading;
        out->headingActive = 1;
        out->lowestSpeedIndex = 0;
        out->highestSpeedIndex = 0;
        out->wantsToMove = 0;
    }
    result.finished = 0;
}

// --- crouching and firing by turns ---

cCrouchAndFire::cCrouchAndFire(int16_t heading, const sAITarget* target, uint32_t options, bool sync)
    : tTaggedTask(options), mTarget(target), mHeading(heading), mSync(sync ? 1 : 0) {
    mSwitchTimer.Start(kCoverFireSwitchFrames);
}

void cCrouchAndFire::Process(sTaskContext& context, sTaskResult& result) {
    if (mSwitchTimer.HasExpired() || mSwitchNow != 0) {
        mSwitchNow = 1;
        mSwitchTimer.Start(kCoverFireSwitchFrames);
    }
    if (mSync != 0) mSwitchNow = (mFiring != 0) != SyncByte(context) ? 1 : 0;
    if (SubTask() != nullptr) RunAndTidy(*this, context, result, mSwitchNow != 0, nullptr);
    // A phase stopped for the switch gives way to the next one in the same
    // step, so that a reset shows at once.
    if (SubTask() == nullptr) {
        if (mSwitchNow != 0) {
            mSwitchNow = 0;
            mFiring = mFiring != 0 ? 0 : 1;
        }
        iAITask* phase = nullptr;
        if (mFiring != 0) {
            phase = new cStandStillAndFire(mTarget, Options());
        } else {
            phase = new cCrouch(mHeading);
        }
        if (phase != nullptr) SetSubTask(context, phase);
    }
    if (result.record != nullptr) result.record->wantsToMove = 0;
    result.finished = 0;
}

void cCrouchAndFire::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}

// --- the queue behind a cover ---

cCoverFireQueue::cCoverFireQueue(const sAITarget* target, cFindCover* cover, bool sync)
    : tTaggedTask(kQueueOptions), mTarget(target), mCover(cover), mSync(sync ? 1 : 0) {
    mSwitchTimer.Start(kCoverFireSwitchFrames);
    mStage = StageOfPlace();
}

uint8_t cCoverFireQueue::StageOfPlace() const {
    return mCover != nullptr && mCover->CoverSlot() == 0 ? kStageHiding : kStageQueueing;
}

void cCoverFireQueue::Reset(sTaskContext&) {
    mStage = StageOfPlace();
    mSwitchTimer.Start(kCoverFireSwitchFrames);
    mSwitchNow = 1;
}

// The queue places are the side's slots, 1.5 apart along the side from the
// front one; the node itself lies where the front ped steps out to fire.
// Queueing peds face the cover as a hiding ped does.
void cCoverFireQueue::StartWalk(sTaskContext& context, bool toQueuePlace) {
    const sCoverSide* side = mCover->GetCoverSide();
    if (side == nullptr) return;
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    iAITask* walk = nullptr;
    if (toQueuePlace) {
        harness->Target().SetPosition(side->slots[mCover->CoverSlot()]);
        walk = new cGotoTargetOnFootStraightLine(&harness->Target(), mCover->CoverHeading(), kQueueWalkOptions);
    } else {
        harness->Target().SetPosition(mCover->CoverNodePosition());
        walk = new cGotoTargetOnFootStraightLine(&harness->Target(), kQueueOptions);
    }
    if (walk == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(walk);
    SetSubTask(context, harness);
}

void cCoverFireQueue::StartStep(sTaskContext& context) {
    if (mStage == kStageFiring) {
        if (iAITask* fire = new cStandStillAndFire(mTarget, kQueueOptions)) SetSubTask(context, fire);
        return;
    }
    StartWalk(context, mStage != kStageSteppingOut);
}

void cCoverFireQueue::Process(sTaskContext& context, sTaskResult& result) {
    if (mCover == nullptr || context.ped == nullptr || !mCover->IsCoverValid(*context.ped)) {
        result.End(0);
        return;
    }
    sProcessContext* out = result.record;
    if (out != nullptr) out->wantsToMove = 0;
    if (mSwitchTimer.HasExpired() || mSwitchNow != 0) {
        mSwitchNow = 1;
        mSwitchTimer.Start(kCoverFireSwitchFrames);
    }
    if (mSync != 0) {
        const bool sync = SyncByte(context);
        if (mStage == kStageQueueing || mStage == kStageHiding) {
            mSwitchNow = sync ? 1 : 0;
        } else if (mStage == kStageSteppingOut) {
            mSwitchNow = 0;
        } else {
            mSwitchNow = sync ? 0 : 1;
        }
    }
    if (mStage == kStageQueueing) {
        // At the front the ped hides; further back it moves up once the
        // place in front is free. While that place is taken the ped keeps
        // walking to, and standing at, its own place.
        bool moved = mCover->CoverSlot() == 0;
        if (moved) {
            mStage = kStageHiding;
        } else {
            moved = mCover->MoveToPreviousSlot();
        }
        if (moved && SubTask() != nullptr && SubTask()->GetTypeTag() == &cTargetHarness::kTypeTag) {
            if (const sCoverSide* side = mCover->GetCoverSide()) {
                static_cast<cTargetHarness*>(SubTask())->Target().SetPosition(side->slots[mCover->CoverSlot()]);
            }
        }
    }
    if (SubTask() != nullptr) {
        bool done = false;
        RunAndTidy(*this, context, result, mSwitchNow != 0, &done);
        if (done && mStage == kStageFiring) {
            mStage = kStageHiding;
        } else if (done && mStage == kStageSteppingOut) {
            mStage = kStageFiring;
        }
    }
    if (SubTask() == nullptr) {
        bool started = false;
        if (mSwitchNow != 0) {
            mSwitchNow = 0;
            if (mStage == kStageHiding) {
                mStage = kStageSteppingOut;
            } else if (mStage == kStageFiring) {
                mStage = kStageHiding;
                StartWalk(context, true);
                started = true;
            }
        }
        if (!started) StartStep(context);
    }
    // Only the firing stage shoots: no aim target for the weapon code and no
    // trigger.
    if (out != nullptr && mStage != kStageFiring) {
        out->aimTarget = nullptr;
        out->firePressed = 0;
    }
    result.finished = 0;
}

void cCoverFireQueue::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    AITaskPool().FixupPointer(mCover);
    iAITask::Relocate();
}
