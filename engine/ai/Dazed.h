#pragma once
// A ped stunned for a while (a flash, a tazer, a hard knock): it staggers
// in random directions until the daze wears off and, while it burns, also
// runs about.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cDazed : public tTaggedTask<kTaskTypeOther, 12> {
public:
    // The stagger moves: the first one backwards, then forwards or aside.
    static constexpr uint16_t kFirstStaggerKind = 9;
    static constexpr uint16_t kForwardStaggerKind = 10;
    static constexpr uint16_t kSideStaggerKind = 11;
    // A burning ped runs this far between turns, to within the radius.
    static constexpr int32_t kRunDistance = 6 * 4096;
    static constexpr int32_t kRunRadius = 4096;
    // The run's walk: hurry and no detours.
    static constexpr uint32_t kRunOptions = 0x20800000;
    // The paces: a burning ped sprints, any other walks.
    static constexpr uint8_t kBurningPace = 3;
    static constexpr uint8_t kStaggerPace = 1;

    // duration: frames (kept to 0-32767); source: what dazed the ped, may
    // be null.
    cDazed(uint32_t options, cPed* ped, int32_t duration, cEntity* source);

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    cPed* Ped() const;
    // Frames left.
    int32_t Duration() const { return mFrames; }
    cEntity* Attacker() const;
    uint16_t Heading() const { return mHeading; }
    bool IsBurning() const { return mBurning != 0; }
    bool IsOnFoot() const { return mOnFoot != 0; }
    bool IsFirstStaggerDone() const { return mFirstStaggerDone != 0; }

private:
    // The next stagger, or the next run while burning, as the sub-task.
    void StartMove(sTaskContext& context, sTaskResult& result, cPed& ped);
    void StartRun(sTaskContext& context, cPed& ped);

    uint32_t mOnFoot = 0;
    uint16_t mHeading = 0;
    int16_t mFrames = 0;
    uint8_t mFirstStaggerDone = 0;
    uint8_t mBurning = 0;
    cWeakRef mSource;
    cWeakRef mPed;
};
static_assert(sizeof(cDazed) <= iAITask::kMaxTaskBytes);
