#pragma once
// Fighting from cover: a ped crouched on the spot, a ped that crouches and
// stands up to fire by turns, and a queue of peds sharing one cover of
// which only the front one steps out to fire.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/renderer/FrameTimer.h"

class cFindCover;

// Class number 37 belongs to no other task.
class cCrouch : public tTaggedTask<kTaskTypeOther, 37> {
public:
    // The common options with bit 28.
    static constexpr uint32_t kCrouchOptions = 0x1000041B;

    // heading: 16-bit angle.
    explicit cCrouch(int16_t heading);

    // Keeps the ped down and turned to the heading; never finishes.
    void Process(sTaskContext& context, sTaskResult& result) override;

    int16_t Heading() const { return mHeading; }

private:
    int16_t mHeading;
};
static_assert(sizeof(cCrouch) <= iAITask::kMaxTaskBytes);

// The frames between two changes of phase of the cover fire tasks.
inline constexpr uint16_t kCoverFireSwitchFrames = 90;

// Class number 72 belongs to no other task.
class cCrouchAndFire : public tTaggedTask<kTaskTypeOther, 72> {
public:
    // target: kept in the creator's block. sync: the phase follows the
    // second value of the context (firing while it is set).
    cCrouchAndFire(int16_t heading, const sAITarget* target, uint32_t options, bool sync);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // The phase changes at the next step.
    void Reset(sTaskContext&) override { mSwitchNow = 1; }
    void Relocate() override;

    bool IsFiring() const { return mFiring != 0; }
    const sAITarget* Target() const { return mTarget; }

private:
    const sAITarget* mTarget;
    sFrameTimer mSwitchTimer;
    int16_t mHeading;
    uint8_t mFiring = 1;
    uint8_t mSwitchNow = 0;
    uint8_t mSync;
};
static_assert(sizeof(cCrouchAndFire) <= iAITask::kMaxTaskBytes);

// Class number 73 belongs to no other task.
class cCoverFireQueue : public tTaggedTask<kTaskTypeOther, 73> {
public:
    static constexpr uint32_t kQueueOptions = 1051;
    // The walk to a queue place keeps going after a preemption.
    static constexpr uint32_t kQueueWalkOptions = 0x4000041B;

    static constexpr uint8_t kStageQueueing = 0;
    static constexpr uint8_t kStageHiding = 1;
    static constexpr uint8_t kStageSteppingOut = 2;
    static constexpr uint8_t kStageFiring = 3;

    // target and cover: kept in the creator's block (the cover task that
    // holds the queue slot).
    cCoverFireQueue(const sAITarget* target, cFindCover* cover, bool sync);

    // Ends failed once the cover no longer shields the ped.
    void Process(sTaskContext& context, sTaskResult& result) override;
    // The stage starts over from the ped's place in the queue.
    void Reset(sTaskContext& context) override;
    void Relocate() override;

    uint8_t Stage() const { return mStage; }
    const sAITarget* Target() const { return mTarget; }
    const cFindCover* Cover() const { return mCover; }

private:
    uint8_t StageOfPlace() const;
    void StartWalk(sTaskContext& context, bool toQueuePlace);
    void StartStep(sTaskContext& context);

    sFrameTimer mSwitchTimer;
    const sAITarget* mTarget;
    cFindCover* mCover;
    uint8_t mSwitchNow = 0;
    uint8_t mSync;
    uint8_t mStage;
};
static_assert(sizeof(cCoverFireQueue) <= iAITask::kMaxTaskBytes);
