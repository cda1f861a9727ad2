#pragma once
// A ped standing at an object (a phone, a machine, a counter) while it
// plays a use animation, maybe followed by idling, for a time.

#include <cstdint>

#include "engine/ai/AITask.h"

class cUseObjectTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 47};
    static constexpr uint32_t kUseOptions = 0x1000041B;

    // Modes: play once and end; play, then idle until the time is up (2
    // and 3); any other value only stands.
    static constexpr uint8_t kModePlayOnce = 1;
    static constexpr uint8_t kModePlayThenIdle = 2;
    static constexpr uint8_t kModePlayThenIdleToo = 3;
    static constexpr uint8_t kPhaseNotStarted = 0;
    static constexpr uint8_t kPhaseAnimation = 1;
    static constexpr uint8_t kPhaseIdle = 2;

    // Animations are entries of the ped's animation set; duration in
    // frames, 0 for no limit.
    cUseObjectTask(int32_t firstAnimation, int32_t secondAnimation, uint8_t mode, uint32_t duration);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // A preempted use starts again with its animation.
    void Reset(sTaskContext&) override { mPhase = kPhaseNotStarted; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    void SetHeading(int16_t heading) {
        mHeading = heading;
        mHoldHeading = 1;
    }
    uint8_t Phase() const { return mPhase; }
    uint8_t Mode() const { return mMode; }
    uint32_t Duration() const { return mDuration; }

private:
    static bool PlaysAnimation(uint8_t mode) { return mode >= kModePlayOnce && mode <= kModePlayThenIdleToo; }

    int16_t mHeading = 0;
    int32_t mFirstAnimation;
    int32_t mSecondAnimation;
    uint32_t mDuration;
    uint8_t mHoldHeading = 0;
    uint8_t mMode;
    uint8_t mPhase = kPhaseNotStarted;
};
static_assert(sizeof(cUseObjectTask) <= iAITask::kMaxTaskBytes);
