#pragma once
// The routine of an ambient ped (or an ambient vehicle's holder) wrapped
// round its current task: it chooses the next activity whenever the current
// one ends. Until the activities arrive it runs the task it wraps and ends
// with it.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cDailyRoutine : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 16};

    // The activities a routine starts in.
    static constexpr uint32_t kDriveAround = 4;
    static constexpr uint32_t kDriveAroundKinematic = 5;
    static constexpr uint32_t kWanderOnFoot = 6;
    static constexpr uint32_t kStaySeated = 7;
    static constexpr uint32_t kIdleOnFoot = 9;
    static constexpr uint32_t kUseAttractor = 2;
    static constexpr uint16_t kStartTimer = 240;

    // The holder's routine of activity round the task it found running.
    cDailyRoutine(uint32_t activity, iAITask* wrapped);
    // An attractor drawing a ped in: the use task becomes its sub-task;
    // entered: the entity the attractor names, or null.
    cDailyRoutine(iAITask* inner, cEntity* entered);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    uint32_t Activity() const { return mActivity; }
    uint16_t Timer() const { return mTimer; }
    cEntity* Entered() const { return mVehicle.Get<cEntity>(); }

private:
    // Held for the activities' steps, which fill them in.
    [[maybe_unused]] int32_t mHome[2] = {0, 0};
    cWeakRef mVehicle;
    uint32_t mActivity;
    uint16_t mTimer = kStartTimer;
    [[maybe_unused]] uint8_t mChoiceCounts[3] = {0, 0, 0};
    cWeakRef mFriendGroup;
    cWeakRef mFriendAttractor;
    cWeakRef mPed;
};
static_assert(sizeof(cDailyRoutine) <= iAITask::kMaxTaskBytes);
