#pragma once
// The transparent wrapper round the primary task of an ambient ped on foot:
// its sub-task does the work and is the active task. The holder alone makes
// and removes it. Watching the ped's sensor cone for enemies comes with the
// ped's reactions; until then it runs its sub-task and ends with it.

#include <cstdint>

#include "engine/ai/AITask.h"

class cAmbientMonitor : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 28};

    // options: the wrapped task's option word.
    cAmbientMonitor(iAITask* wrapped, cPed* owner, uint32_t options);

    // The sub-task's step; the monitor ends in the same step as its
    // sub-task, with its outcome, and fails when it lost it.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool DelegatesToSubTask() const override { return true; }
};
static_assert(sizeof(cAmbientMonitor) <= iAITask::kMaxTaskBytes);

// The step of a transparent wrapper that ends with its sub-task: finished
// and removed with the sub-task's outcome when it finished, failed when
// the sub-task is gone.
void RunWrappedSubTask(iAITask& wrapper, sTaskContext& context, sTaskResult& result);
