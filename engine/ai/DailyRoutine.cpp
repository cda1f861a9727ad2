#include "engine/ai/DailyRoutine.h"

#include "engine/ai/AmbientMonitor.h"
#include "engine/core/Entity.h"

cDailyRoutine::cDailyRoutine(uint32_t activity, iAITask* wrapped) : iAITask(kTaskOptionsCommon), mActivity(activity) {
    sTaskContext context;
    context.task = this;
    SetSubTask(context, wrapped);
}

cDailyRoutine::cDailyRoutine(iAITask* inner, cEntity* entered) : cDailyRoutine(kUseAttractor, inner) {
    mVehicle.Assign(entered);
}

void cDailyRoutine::Process(sTaskContext& context, sTaskResult& result) { RunWrappedSubTask(*this, context, result); }
