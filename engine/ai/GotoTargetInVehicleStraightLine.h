#pragma once
// Driving a vehicle straight at a movement target that the task above it
// owns; the vehicle's own drive step does the steering. What exists so far
// is the task as its creators build it.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cGotoTargetInVehicleStraightLine : public tTaggedTask<4, 31> {
public:
    cGotoTargetInVehicleStraightLine(const sAITarget* target, uint32_t options)
        : tTaggedTask(options), mTarget(target) {}

    const sAITarget* Target() const { return mTarget; }
    const sAITarget* GetMoveTarget() const override {
        return mTarget != nullptr && mTarget->IsValid() ? mTarget : nullptr;
    }
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;

private:
    const sAITarget* mTarget;
};
static_assert(sizeof(cGotoTargetInVehicleStraightLine) <= iAITask::kMaxTaskBytes);
