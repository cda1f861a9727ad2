#include "engine/ai/TalkPair.h"

#include <algorithm>

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/SensorCone.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kFacingAway = 0x8000;
constexpr uint32_t kMostExchangesExtra = 3;

int32_t FrameStep(const cPed* ped) { return ped != nullptr ? 1 << ped->UpdateShift() : 1; }

void SayLine(const cPed* ped) {
    if (ped == nullptr) return;
    SoundManager().PedSounds().PlayPedSpeech(cTalkMaster::kSpeechCategory, ped->SoundSlot(), true,
                                             cTalkMaster::kSpeechVolume, cTalkMaster::kSpeechDistance);
}

// Stands the ped turned to heading.
void Face(sProcessContext* out, int16_t heading) {
    if (out == nullptr) return;
    out->requestedHeading = heading;
    out->headingActive = 1;
    out->NarrowSpeedBand(0, 0);
}

// The gesture runs once more with abort set, and goes.
void StopGesture(iAITask& task, const sTaskContext& context, sTaskResult& result) {
    if (task.SubTask() == nullptr) return;
    sTaskContext aborted = context;
    aborted.abort = 1;
    task.RunSubTask(aborted, result);
    task.FinishSubTaskStep(aborted, result);
}

// The gesture of the turn: the running one steps, or a new one starts for
// the frames left; true when a new one started.
bool Gesture(iAITask& task, sTaskContext& context, sTaskResult& result, int32_t frames) {
    if (task.SubTask() != nullptr) {
        task.RunSubTask(context, result);
        task.FinishSubTaskStep(context, result);
        return false;
    }
    auto* idle = new cIdle(cTalkMaster::kGestureKind, static_cast<uint32_t>(std::max(frames, 0)), false);
    if (idle == nullptr) return false;
    task.SetSubTask(context, idle);
    return true;
}

}  // namespace

cTalkMaster::cTalkMaster(cPed* talker)
    : iMasterTask(true), mExchangesWanted(1 + static_cast<int32_t>(Random16A(kMostExchangesExtra))) {
    SetAcceptAnyPartner(false);
    mTalker.Assign(talker);
    if (talker != nullptr) talker->SetLongAttractorCooldown();
}

iSlaveTask* cTalkMaster::CreateSlave() { return new cTalkSlave(this); }

// The cone's target is only ever a ped the talker is hostile to, which is
// seldom someone to chat with: the friendly ped it has seen comes first.
// Both answer only while available for pairing, so a ped that chatted
// within the cooldown is left alone. A ped a script holds is never drawn
// in: the slave's walk-up outranks the script's own orders, so the ped
// would trail the talker for as long as the chat lasts.
cPed* cTalkMaster::FindPartner(const sTaskContext& context) const {
    if (context.ped == nullptr) return nullptr;
    const cSensorCone& cone = context.ped->GetSensorCone();
    cPed* partner = AsPartner(cone.GetSeen());
    if (partner == nullptr || !partner->IsAmbient()) partner = iMasterTask::FindPartner(context);
    return partner != nullptr && partner->IsAmbient() ? partner : nullptr;
}

void cTalkMaster::NotifyArrived() {
    if (mState == kStateListen && mExchangesDone >= mExchangesWanted) {
        mState = kStateDone;
        return;
    }
    if (mState == kStateWaitForSlave || mState == kStateListen) {
        mState = kStateTalk;
        mTimer = kTurnFrames;
    }
}

void cTalkMaster::Talk(sTaskContext& context, sTaskResult& result, cTalkSlave& slave) {
    Face(result.record, static_cast<int16_t>(slave.Facing() - kFacingAway));
    const int32_t step = FrameStep(context.ped);
    if (mTimer >= kTurnFrames) {
        slave.Order(cTalkSlave::kStateListen);
        ++mExchangesDone;
        mTimer = std::max(mTimer - step, 0);
        SayLine(context.ped);
    } else if (mTimer >= 1) {
        mTimer = std::max(mTimer - step, 0);
        Gesture(*this, context, result, mTimer);
    } else {
        StopGesture(*this, context, result);
        mState = kStateListen;
        slave.Order(cTalkSlave::kStateTalk);
    }
}

void cTalkMaster::Process(sTaskContext& context, sTaskResult& result) {
    iMasterTask::Process(context, result);
    if (result.remove != 0) {
        // A chat whose partner went is over, not failed.
        if (IsSlaveGone()) result.outcome = 1;
        return;
    }
    sTaskContext own = context;
    own.task = this;
    auto* slave = static_cast<cTalkSlave*>(mSlave);
    if (slave == nullptr) {
        if (mState != kStateStart) result.End(1);
        return;
    }
    switch (mState) {
        case kStateDone:
            slave->Order(cTalkSlave::kStateDone);
            result.End(1);
            return;
        case kStateTalk:
            Talk(own, result, *slave);
            break;
        case kStateStart:
            slave->Order(cTalkSlave::kStateWalkUp);
            mState = kStateWaitForSlave;
            break;
        default:
            break;
    }
    result.finished = 0;
    result.remove = 0;
}

cTalkSlave::cTalkSlave(cTalkMaster* master) : iSlaveTask(master) {}

// The walk runs with the context as it comes: with its may-finish flag
// cleared the walk would stand at the master and never report its arrival,
// and the master would wait for it for good.
bool cTalkSlave::WalkUp(sTaskContext& context, sTaskResult& result, cPed& ped) {
    RunSubTask(context, result);
    if (const sAITarget* target = SubTask()->GetMoveTarget()) {
        if (const cEntity* there = target->entity.Get<cEntity>()) {
            const sFixedVector& from = ped.GetPosition();
            const sFixedVector& to = there->GetPosition();
            mFacing = static_cast<int16_t>(-FixedAtan2(from.x - to.x, to.y - from.y));
        }
    }
    const bool finished = result.finished != 0;
    const uint8_t outcome = result.outcome;
    FinishSubTaskStep(context, result);
    if (mMaster == nullptr) {
        result.End(0);
        return false;
    }
    if (!finished) return true;
    if (outcome == 1) {
        mState = kStateWait;
        TalkMaster()->NotifyArrived();
        return true;
    }
    // The talk master ignores the notice; the slave gives up with the walk.
    mMaster->NotifyFailed();
    result.End(outcome);
    return false;
}

void cTalkSlave::Talk(sTaskContext& context, sTaskResult& result, cPed& ped) {
    Face(result.record, mFacing);
    if (mTimer < 1) {
        StopGesture(*this, context, result);
        mTimer = kTurnFrames;
        mState = kStateWait;
        TalkMaster()->NotifyArrived();
        return;
    }
    mTimer = std::max(mTimer - FrameStep(&ped), 0);
    // A line with every new gesture: on the turn's first frame, and again
    // when a gesture ends before the turn does.
    if (Gesture(*this, context, result, mTimer)) SayLine(&ped);
}

void cTalkSlave::Process(sTaskContext& context, sTaskResult& result) {
    iSlaveTask::Process(context, result);
    if (result.remove != 0) return;
    cPed* ped = context.ped;
    if (mMaster == nullptr || ped == nullptr) {
        result.End(1);
        return;
    }
    sTaskContext own = context;
    own.task = this;
    if (SubTask() != nullptr && mState != kStateTalk) {
        if (mState == kStateWalkUp) {
            if (!WalkUp(own, result, *ped)) return;
        } else {
            RunSubTask(own, result);
            FinishSubTaskStep(own, result);
        }
        result.finished = 0;
        return;
    }
    switch (mState) {
        case kStateWalkUp: {
            mApproach.SetEntityOffset(TalkMaster()->Talker(), kStandOffset, 0, 0);
            auto* walk = new cGotoTargetOnFootStraightLine(cGotoTargetOnFootStraightLine::kFacingTarget, &mApproach, 0);
            if (walk != nullptr) SetSubTask(own, walk);
            ped->SetLongAttractorCooldown();
            break;
        }
        case kStateTalk:
            Talk(own, result, *ped);
            break;
        case kStateListen:
            Face(result.record, mFacing);
            break;
        case kStateDone:
            result.End(1);
            return;
        default:
            break;
    }
    result.finished = 0;
    result.remove = 0;
}
