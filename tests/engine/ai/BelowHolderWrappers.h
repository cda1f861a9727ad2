#pragma once
// The task a creator handed the holder, below the ambient monitor and the
// idle routine that the holder itself puts round an ambient owner's work.

#include "engine/ai/AITask.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/DailyRoutine.h"

inline const iAITask* BelowHolderWrappers(const iAITask* task) {
    while (task != nullptr &&
           (task->GetTypeTag() == &cAmbientMonitor::kTypeTag || task->GetTypeTag() == &cDailyRoutine::kTypeTag)) {
        task = task->SubTask();
    }
    return task;
}

inline iAITask* BelowHolderWrappers(iAITask* task) {
    return const_cast<iAITask*>(BelowHolderWrappers(static_cast<const iAITask*>(task)));
}
