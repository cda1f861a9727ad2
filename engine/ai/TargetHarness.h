#pragma once
// The owner of a movement target: a transparent wrapper task that holds one
// target and runs exactly one sub-task that moves towards it; movement
// tasks keep a pointer into it. The two-target form holds a second target
// that its sub-task reads from its context.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cTargetHarness : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 24};

    cTargetHarness() : iAITask(kTaskOptionsCommon) {}
    explicit cTargetHarness(uint32_t options) : iAITask(options) {}
    // The target lets go of its entity before the base deletes the
    // movement task below (member order does it).
    ~cTargetHarness() override = default;

    // Runs the sub-task; ends in the same step as it, with its outcome.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool DelegatesToSubTask() const override { return true; }

    sAITarget& Target() { return mTarget; }
    const sAITarget& Target() const { return mTarget; }
    // Makes the task the harness's sub-task, as from a root context.
    void AttachSubTask(iAITask* task);

private:
    sAITarget mTarget;
};
static_assert(sizeof(cTargetHarness) <= iAITask::kMaxTaskBytes);

class cTwoTargetHarness : public cTargetHarness {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 63};

    // The second target goes first, then the first one with the base.
    ~cTwoTargetHarness() override = default;

    // The harness's step with the second target's address in the context's
    // last word.
    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    sAITarget& SecondTarget() { return mSecondTarget; }
    const sAITarget& SecondTarget() const { return mSecondTarget; }
    // What a sub-task of a two-target harness finds in its context; null
    // below any other parent.
    static const sAITarget* SecondTargetOf(const sTaskContext& context) {
        return reinterpret_cast<const sAITarget*>(static_cast<uintptr_t>(context.word));
    }

private:
    sAITarget mSecondTarget;
};
static_assert(sizeof(cTwoTargetHarness) <= iAITask::kMaxTaskBytes);
