#pragma once
// The leaf task with which a combat task makes its ped stand, face a target
// and fire at it: the ped's weapon code fires at the control record's aim
// target. The target lies in the creator's block.

#include <cstdint>

#include "engine/ai/AITask.h"

class cStandStillAndFire : public tTaggedTask<5, 5> {
public:
    cStandStillAndFire(const sAITarget* target, uint32_t options) : tTaggedTask(options), mTarget(target) {}

    // Ends succeeded once the target is gone or dead, failed once its
    // controlling ped may no longer be shot at by this ped.
    void Process(sTaskContext& context, sTaskResult& result) override;
    // The target follows the creator's block.
    void Relocate() override;

    const sAITarget* Target() const { return mTarget; }

private:
    const sAITarget* mTarget;
};
static_assert(sizeof(cStandStillAndFire) <= iAITask::kMaxTaskBytes);
