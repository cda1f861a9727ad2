#include "engine/ai/AmbientMonitor.h"

cAmbientMonitor::cAmbientMonitor(iAITask* wrapped, cPed* owner, uint32_t options) : iAITask(options) {
    sTaskContext context;
    context.ped = owner;
    context.task = this;
    context.root = this;
    SetSubTask(context, wrapped);
}

void cAmbientMonitor::Process(sTaskContext& context, sTaskResult& result) { RunWrappedSubTask(*this, context, result); }

void RunWrappedSubTask(iAITask& wrapper, sTaskContext& context, sTaskResult& result) {
    wrapper.RunSubTask(context, result);
    if (result.finished) {
        const uint8_t succeeded = result.outcome == 1 ? 1 : 0;
        wrapper.FinishSubTaskStep(context, result);
        result.finished = 1;
        result.outcome = succeeded;
        result.remove = 1;
        return;
    }
    wrapper.FinishSubTaskStep(context, result);
    if (wrapper.SubTask() != nullptr) return;
    result.finished = 1;
    result.outcome = 0;
    result.remove = 1;
}
