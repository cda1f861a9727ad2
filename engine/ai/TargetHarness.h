#pragma once
// The owner of a movement target: a transparent wrapper task that holds one
// target and runs exactly one sub-task that moves towards it; movement
// tasks keep a pointer into it.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cTargetHarness : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 24};

    cTargetHarness() : iAITask(kTaskOptionsCommon) {}

    // Runs the sub-task; ends in the same step as it, with its outcome.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool DelegatesToSubTask() const override { return true; }

    sAITarget& Target() { return mTarget; }
    const sAITarget& Target() const { return mTarget; }
    void AttachSubTask(iAITask* task);

private:
    sAITarget mTarget;
};
static_assert(sizeof(cTargetHarness) <= iAITask::kMaxTaskBytes);
