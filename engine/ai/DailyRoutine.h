#pragma once
// The routine of an ambient ped wrapped round its current task.

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cDailyRoutine : public tTaggedTask<kTaskTypeOther, 16> {
public:
    // The inner task becomes its sub-task; entered: the ped an attractor
    // drew in, or null.
    cDailyRoutine(iAITask* inner, cEntity* entered);

    cEntity* Entered() const { return mEntered.Get<cEntity>(); }

private:
    cWeakRef mEntered;
};
