#include "engine/ai/DailyRoutine.h"

#include "engine/core/Entity.h"

cDailyRoutine::cDailyRoutine(iAITask* inner, cEntity* entered) : tTaggedTask(kTaskOptionsCommon) {
    sTaskContext context;
    context.task = this;
    SetSubTask(context, inner);
    mEntered.Assign(entered);
}
