#pragma once
// An action played on a ped: a knock-down, a stagger, a dive, a vault, a
// fall, getting up and similar, each a numbered kind (0 to 30) with its own
// pair of animations, facing rule, launch velocity and follow-up kind. The
// action runs its chain of kinds (a fall, lying, getting up) through
// one-shot animation sub-tasks and moves the ped while they play.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"

struct sProcessContext;

class cAnimation : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 44};
    static constexpr uint16_t kKindCount = 31;
    // frames: when set, the kind's pair plays held at its end and gives way
    // to the next kind once the frames have run out; never at this value.
    static constexpr uint8_t kFramesNever = 255;
    // The facing rules.
    static constexpr uint8_t kFacingNone = 0;
    static constexpr uint8_t kFacingHeading = 1;
    static constexpr uint8_t kFacingAway = 2;

    // Whether the constructor turns the ped to the action's direction.
    enum class eTurn : uint8_t { kToDirection, kKeep };
    // The index of a hit reaction (1 to 11) as the damage code names it.
    struct sReaction {
        int32_t index;
    };

    // The heading is the direction's; the ped turns to the direction's
    // facing quarter (front, right, left or back of it). Kind 14 cries out.
    cAnimation(uint16_t kind, cPed* ped, const sFixedVector& direction, uint8_t strength, uint8_t keepLook);
    // The same, turning the ped only with kToDirection.
    cAnimation(uint16_t kind, cPed* ped, const sFixedVector& direction, uint8_t strength, uint8_t keepLook,
               eTurn turn);
    // The kind of the reaction (KindForReaction), turning the ped.
    cAnimation(sReaction reaction, cPed* ped, const sFixedVector& direction, uint8_t strength, uint8_t keepLook);

    void Process(sTaskContext& context, sTaskResult& result) override;
    // Kind 16 lets go of the ped's carried object; then the base.
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    // Reactions 1 to 11 are kinds {6, 7, 14, 2, 15, 16, 23, 24, 29, 28,
    // 30}; any other index is a knock-down (6).
    static uint16_t KindForReaction(int32_t index);
    // front: the ped's forward axis points along the heading. quarter: 0
    // when the heading lies within 45 degrees of the axis (the forward or,
    // with useAltAxis, the right axis), 3 within 45 degrees of its back, 1
    // and 2 the sides.
    static void GetFacingQuarter(int16_t heading, const cPed& ped, bool& front, int32_t& quarter, bool useAltAxis);

    uint16_t Kind() const { return mKind; }
    int16_t Heading() const { return mHeading; }
    uint8_t Strength() const { return mStrength; }
    uint8_t Frames() const { return mFrames; }
    uint8_t Facing() const { return mFacing; }
    uint8_t Mirror() const { return mMirror; }
    bool IsSequenceEnded() const { return mSequenceEnded != 0; }
    bool HasFallFlag() const { return mFallFlag != 0; }
    bool IsMirrored() const { return mMirrored != 0; }
    // The ped's animations draw mirrored left to right from now on.
    void SetMirrored(sTaskResult& result);
    uint8_t BounceCount() const { return mBounceCount; }
    const int16_t* Launch() const { return mLaunch; }
    cPed* Ped() const;
    // A velocity the next pair's one-shot spreads over its animation, in
    // attach mode.
    void SetAttachLaunch(const sShortVector& launch) {
        mLaunch[0] = launch.x;
        mLaunch[1] = launch.y;
        mLaunch[2] = launch.z;
        mScaleLaunch = 1;
    }

private:
    // The kind's animation pair and settings, with its launch.
    void SetUpKind(cPed& ped, int32_t& first, int32_t& second);
    // False when the task heap has no room for the pair's one-shot.
    bool StartSubTask(sTaskContext& context, sTaskResult& result, cPed& ped);
    void Launch(cPed& ped, int32_t type);
    // The kind that follows the finished pair; false at the chain's end.
    bool NextKind(cPed& ped, sProcessContext* record, uint16_t& next);
    void MidAnimationEvents(cPed& ped, sProcessContext* record);
    void Move(cPed& ped);
    // True when a landing check ends the action.
    bool LandingChecks(cPed& ped, sProcessContext* record);
    void ReleaseCarriedObject();

    int16_t mLaunch[3] = {0, 0, 0};
    int16_t mHeading = 0;
    uint8_t mFrames = 0;
    uint8_t mStrength;
    uint16_t mKind;
    uint8_t mBlendIn = 0;
    uint8_t mBlendOut = 0;
    uint8_t mFacing = kFacingHeading;
    uint8_t mMirror = 0;
    uint8_t mKeepLook;
    uint8_t mSink = 0;
    uint8_t mScaleLaunch = 0;
    uint8_t mFromFront = 0;
    uint8_t mMirrored = 0;
    uint8_t mSequenceEnded = 1;
    uint8_t mFallFlag = 0;
    uint8_t mBounceCount = 0;
    int32_t mLastZ = 0;
    int32_t mLastVz = 0;
    cWeakRef mPed;
};
static_assert(sizeof(cAnimation) <= iAITask::kMaxTaskBytes);
