#pragma once
// Keeping a ped (or a driverless vehicle's holder) standing: it stops the
// ped, may turn it to a heading every frame, and plays idle animations of a
// kind, once, in a loop or at random intervals, for a time or without end.

#include <cstdint>

#include "engine/ai/AITask.h"

class cPed;

class cIdle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{1, 1};
    // Creators' option word unless they give one.
    static constexpr uint32_t kIdleOptions = 0x1000041B;

    // Kinds 0-14 play idle animations (entries of the ped's animation
    // set); 4 plays a random one every few seconds, 8-11 sit.
    static constexpr uint32_t kRandomWithPauses = 4;
    static constexpr uint32_t kFirstSitting = 8;
    static constexpr uint32_t kLastSitting = 11;
    // This and above: no animation, the ped only stands.
    static constexpr uint32_t kStandOnly = 15;

    // The sitting pose the hold pose keeps the two body models in.
    static constexpr int32_t kSitPoseUpper = 192;
    static constexpr int32_t kSitPoseLower = 193;

    // The argument forms that would otherwise be one bare number.
    struct sOptions {
        uint32_t value;
    };
    struct sFrames {
        uint32_t value;
    };
    struct sHeading {
        int16_t value;
    };

    // Standing only (busted players, vehicle occupants, ped defaults).
    cIdle();
    explicit cIdle(sOptions options);
    explicit cIdle(sFrames duration);
    // Standing only, turned to the heading every frame.
    explicit cIdle(sHeading heading);
    explicit cIdle(uint32_t kind);
    // duration: frames, 0 for no limit.
    cIdle(uint32_t kind, uint32_t duration, bool holdPose);
    // Turned to the heading every frame.
    cIdle(uint32_t kind, uint32_t duration, int16_t heading, bool holdPose);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    uint32_t Kind() const { return mKind; }
    uint32_t Duration() const { return mDuration; }
    int16_t Heading() const { return mHeading; }
    bool HoldsHeading() const { return mHoldHeading != 0; }
    uint32_t Countdown() const { return mCountdown; }

    // Without a duration these end with their animation; with one they
    // play it again until the time is up.
    static bool IsOneShotKind(uint32_t kind);
    static bool IsSittingKind(uint32_t kind) { return kind >= kFirstSitting && kind <= kLastSitting; }

private:
    cIdle(uint32_t options, uint32_t kind, uint32_t duration, int16_t heading, uint8_t holdHeading, uint8_t holdPose);

    // The kind's next animation (or nested idle) as the sub-task, when its
    // pause allows.
    void StartNext(sTaskContext& context, sTaskResult& result, cPed& ped);
    void Play(sTaskContext& context, int32_t upper, int32_t lower);
    void Nest(sTaskContext& context, uint32_t kind, uint32_t duration, bool holdPose);
    // True once the pause has run out; the next one is drawn then.
    bool PauseOver(const cPed& ped);
    void ApplyHoldPose(const cPed& ped, sTaskResult& result) const;

    int16_t mHeading;
    uint8_t mHoldHeading;
    uint32_t mDuration;
    uint32_t mCountdown = 0;
    uint32_t mKind;
    uint8_t mHoldPose;
};
static_assert(sizeof(cIdle) <= iAITask::kMaxTaskBytes);
