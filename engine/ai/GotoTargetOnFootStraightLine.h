#pragma once
// Walking or running a ped straight towards a movement target that the task
// above it (a harness) owns; with a heading it also turns to face it on
// arrival.

#include <cstdint>

#include "engine/ai/AITask.h"

class cGotoTargetOnFootStraightLine : public tTaggedTask<3, 3> {
public:
    static constexpr int32_t kNoHeading = -1;

    cGotoTargetOnFootStraightLine(const sAITarget* target, uint32_t options, int32_t heading = kNoHeading)
        : tTaggedTask(options), mTarget(target), mHeading(heading) {}

    const sAITarget* GetMoveTarget() const override { return mTarget; }
    // The target lives in the creator's block: it follows that block.
    void Relocate() override;
    int32_t Heading() const { return mHeading; }

private:
    const sAITarget* mTarget;
    int32_t mHeading;
};
static_assert(sizeof(cGotoTargetOnFootStraightLine) <= iAITask::kMaxTaskBytes);
