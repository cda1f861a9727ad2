#include "engine/ai/OneShotAnimationTask.h"

#include <algorithm>

#include "engine/core/EntityAttachments.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kFramesPerSecond = 30;

// The channel's player: the control record's when it carries the ped's
// models, else the ped's own.
cPedSpriteModel& PlayerOf(cPed& ped, const sProcessContext* record, int32_t channel) {
    cPedSpriteModel* fromRecord = nullptr;
    if (record != nullptr) fromRecord = channel == 0 ? record->upperSprite : record->lowerSprite;
    if (fromRecord != nullptr) return *fromRecord;
    return channel == 0 ? ped.UpperModel() : ped.LowerModel();
}

}  // namespace

cOneShotAnimationTask::cOneShotAnimationTask(int32_t animA, int32_t animB, bool holdAtEnd)
    : iAITask(kTaskOptionsCommon), mAnimA(animA), mAnimB(animB), mHoldAtEnd(holdAtEnd ? 1 : 0) {}

void cOneShotAnimationTask::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->mirror[0] = record->mirror[1] = mMirrored;
        record->pedFlagRequest = 0;
        record->pedFlagCompanion = 1;
        record->taskRun = 0;
    }
    cPed* ped = context.ped;
    if (ped == nullptr) {
        // Only a ped has animation channels to play on.
        result.End(0);
        return;
    }

    if (mAttachMode != 0 && mAttached == 0 && EntityAttachments().FindPartner(*ped) != nullptr) {
        mAttachOffset = EntityAttachments().GetOffset(*ped);
        mAttached = 1;
        mAttachedPed.Assign(ped);
    }

    if (mStoppable != 0 && mStopRequested != 0) {
        result.End(1);
        return;
    }

    const int32_t entries[kChannels] = {mAnimA, mAnimB};
    const int32_t set = ped->GetPedVariant();
    bool playing[kChannels] = {false, false};
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        const int32_t id = AnimationId(entries[channel], set);
        if (id < 0 || id >= kNoAnimation) continue;
        playing[channel] = true;
        if (record != nullptr) {
            // The channel is the task's: the ped does not choose its own pose.
            record->noAnimation[channel] = 1;
            record->channels[channel].animation = id;
            record->channels[channel].speed = 0;
        }
        if (mStarted[channel] != 0) continue;
        cPedSpriteModel& player = PlayerOf(*ped, record, channel);
        mPlayers[channel] = &player;
        player.Play(id, 0);
        if (ped->IsAlive()) player.SetFadeLevel(cPedSpriteModel::kFadeFull);
        mStarted[channel] = 1;
    }

    // A channel without an animation has nothing to wait for.
    bool ended = true;
    const int32_t pace = Pace(ped->UpdateShift());
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        if (!playing[channel] || mPlayers[channel] == nullptr) continue;
        cPedSpriteModel& player = *mPlayers[channel];
        if (!player.IsFinished()) player.AdvanceOnce(pace);
        if (!player.IsFinished()) ended = false;
    }
    if (ended && mHoldAtEnd == 0) {
        result.End(1);
        return;
    }

    // The motion is a frame's share of the whole: each frame adds its share,
    // so the ped has come the whole way when the animation ends.
    if (mAttachMode != 0 && mAttached != 0 && EntityAttachments().FindPartner(*ped) != nullptr) {
        mMotionDone = {mMotionDone.x + mAttachMotion.x, mMotionDone.y + mAttachMotion.y,
                       mMotionDone.z + mAttachMotion.z};
        EntityAttachments().SetOffset(*ped, {mAttachOffset.x + mMotionDone.x, mAttachOffset.y + mMotionDone.y,
                                             mAttachOffset.z + mMotionDone.z});
    }
    result.finished = 0;
}

void cOneShotAnimationTask::PutBack() {
    if (mAttachMode == 0 || mAttached == 0) return;
    cPed* ped = mAttachedPed.Get<cPed>();
    if (ped != nullptr && EntityAttachments().FindPartner(*ped) != nullptr) {
        EntityAttachments().SetOffset(*ped, mAttachOffset);
    }
}

void cOneShotAnimationTask::OnDelete() {
    PutBack();
    iAITask::OnDelete();
}

void cOneShotAnimationTask::Reset(sTaskContext&) { PutBack(); }

void cOneShotAnimationTask::StopAnimation() { mStopRequested = 1; }

void cOneShotAnimationTask::ScaleMotion(const sTaskContext& context, const sShortVector& motion) {
    mAttachMode = 1;
    mAttachMotion = {0, 0, 0};
    mMotionDone = {0, 0, 0};
    const cPed* ped = context.ped;
    if (ped == nullptr) return;
    const int32_t id = AnimationId(mAnimA, ped->GetPedVariant());
    sPedSpriteAnimation found;
    if (id < 0 || id >= kNoAnimation || !PedSpriteAnimations().Find(id, found)) return;
    // The motion is spread over length x 30 / duration frames, the frames
    // one play lasts: length in animation frames, duration the animation
    // frames played per second (4.12) at the one-shot's pace. Without
    // frames or without progress there is no motion, and nothing to divide
    // by.
    const int64_t length = found.frameCount;
    const int64_t step = (int64_t{Pace(ped->UpdateShift())} * found.speed) >> 8;
    const int64_t duration = step * kFramesPerSecond * kFixedOne / 256;
    if (length <= 0 || duration <= 0) return;
    const int64_t frames = std::max<int64_t>(1, length * kFramesPerSecond * kFixedOne / duration);
    const auto scaled = [frames](int16_t v) {
        return static_cast<int16_t>((int64_t{v} * kFixedOne / frames) >> kFixedShift);
    };
    mAttachMotion = {scaled(motion.x), scaled(motion.y), scaled(motion.z)};
}

void cOneShotAnimationTask::SetMirrored(sTaskResult& result) {
    mMirrored = 1;
    if (result.record != nullptr) result.record->mirror[0] = result.record->mirror[1] = 1;
}
