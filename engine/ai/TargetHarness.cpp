/*
 * Steps one sub-task and ends together with it; the two-target form first puts its second target's
 * address into a copy of the context.
 */
#include "engine/ai/TargetHarness.h"

void cTargetHarness::Process(sTaskContext& context, sTaskResult& result) {
    uint8_t outcome = 0;
    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        if (result.remove) {
            outcome = result.outcome;
        } else {
            result.finished = 0;
        }
        FinishSubTaskStep(context, result);
        if (SubTask() != nullptr) return;
    }
    // With no sub-task attached, outcome is still 0 and the harness ends failed.
    result.End(outcome == 1 ? 1 : 0);
}

void cTargetHarness::AttachSubTask(iAITask* task) {
    sTaskContext context;
    context.task = this;
    SetSubTask(context, task);
}

void cTwoTargetHarness::Process(sTaskContext& context, sTaskResult& result) {
    sTaskContext own = context;
    own.word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&mSecondTarget));
    cTargetHarness::Process(own, result);
}
