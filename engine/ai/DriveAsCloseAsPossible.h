#pragma once
// A ped sitting in a vehicle drives it as close to a target as the roads
// allow, the driver gets out, and then a follow-up task handed over by the
// creator runs (the daily routine hands it the walk to an attractor).

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cDriveAsCloseAsPossible : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 31};

    enum eState : uint8_t {
        kStateCheck = 0,
        kStateDrive = 1,
        kStateLeave = 2,
        kStateFollowUp = 3,
        kStateFailed = 4,
    };

    // How close the drive has to come (5.0) and its speed factor (1.0).
    static constexpr int32_t kArrivalDistance = 20480;
    static constexpr int16_t kSpeedFactor = 4096;

    // The task owns followUp (may be null) from here on.
    cDriveAsCloseAsPossible(iAITask* followUp, const sAITarget& target, uint32_t options);
    // A follow-up still owned goes with the task, also when it is deleted
    // without OnDelete (a refused task is only deleted).
    ~cDriveAsCloseAsPossible() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The follow-up lives in a block of its own while it waits.
    void Relocate() override;

    uint8_t State() const { return mState; }
    // Null once it became the sub-task.
    iAITask* FollowUp() const { return mFollowUp; }
    const sAITarget& Target() const { return mTarget; }

private:
    void DeleteFollowUp();
    // One step of the sub-task; true when it reported done this step.
    bool RunSubTaskStep(sTaskContext& context, sTaskResult& result, bool& succeeded);
    void StartStep(sTaskContext& context, sTaskResult& result);

    sAITarget mTarget;
    iAITask* mFollowUp;
    uint8_t mState = kStateCheck;
};
static_assert(sizeof(cDriveAsCloseAsPossible) <= iAITask::kMaxTaskBytes);
