#pragma once
// The default task of an armed passenger: aiming and shooting from its seat.

#include "engine/ai/AITask.h"

class cAIDriveBy : public tTaggedTask<kTaskTypeOther, 35> {
public:
    cAIDriveBy() : tTaggedTask(kTaskOptionsCommon) {}
};
static_assert(sizeof(cAIDriveBy) <= iAITask::kMaxTaskBytes);
