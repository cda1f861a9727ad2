#pragma once
// Plays one pair of animations on a ped, one on each of its two animation
// channels (upper and lower body), once, and ends. In attach mode the ped
// keeps to a fixed offset on the entity it is attached to while it plays.
//
// Animation numbers are entries of the ped's animation set: the number plus
// 275 x the set; a sum of 550 or more is no animation on that channel.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"

class cPedSpriteModel;

class cOneShotAnimationTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 30};
    static constexpr int32_t kSetSize = 275;
    static constexpr int32_t kNoAnimation = 550;
    static constexpr int32_t kChannels = 2;

    // holdAtEnd: the task does not end when both animations have finished.
    cOneShotAnimationTask(int32_t animA, int32_t animB, bool holdAtEnd);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Both put an attached ped back at its attachment offset.
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // Ends the task at its next step, but only when it is stoppable.
    void StopAnimation() override;

    // The motion, spread over the frames one play of animA lasts, becomes
    // the attachment motion, and the task plays in attach mode. An
    // animation without frames or that does not move gives no motion.
    void ScaleMotion(const sTaskContext& context, const sShortVector& motion);
    // The ped's animations draw mirrored left to right (the control
    // record's two mirror bytes, now and at every step).
    void SetMirrored(sTaskResult& result);
    // The script's play-animation command makes a one-shot stoppable.
    void SetStoppable(bool on) { mStoppable = on ? 1 : 0; }

    int32_t AnimA() const { return mAnimA; }
    int32_t AnimB() const { return mAnimB; }
    bool IsAttachMode() const { return mAttachMode != 0; }
    bool IsMirrored() const { return mMirrored != 0; }
    bool HasStarted(int32_t channel) const { return mStarted[channel & 1] != 0; }
    const sShortVector& AttachMotion() const { return mAttachMotion; }
    bool HasAttachOffset() const { return mAttached != 0; }

    // The ped's animation id of a set entry; kNoAnimation or above is none.
    static int32_t AnimationId(int32_t entry, int32_t set) { return entry + kSetSize * set; }
    // The one-shot's pace (1/256 frames per frame at the animation's own
    // speed) for an owner updated every 2^shift frames.
    static int32_t Pace(int32_t updateShift) { return (136 << updateShift) >> 4; }

private:
    void PutBack();

    int32_t mAnimA;
    int32_t mAnimB;
    // The channels' players, taken when each starts; they belong to the ped.
    cPedSpriteModel* mPlayers[kChannels] = {nullptr, nullptr};
    sShortVector mAttachMotion{0, 0, 0};
    sFixedVector mAttachOffset{0, 0, 0};
    // The motion added to the offset so far.
    sFixedVector mMotionDone{0, 0, 0};
    uint8_t mAttached = 0;
    cWeakRef mAttachedPed;
    uint8_t mStarted[kChannels] = {0, 0};
    uint8_t mHoldAtEnd;
    uint8_t mStoppable = 0;
    uint8_t mStopRequested = 0;
    uint8_t mAttachMode = 0;
    uint8_t mMirrored = 0;
};
static_assert(sizeof(cOneShotAnimationTask) <= iAITask::kMaxTaskBytes);
