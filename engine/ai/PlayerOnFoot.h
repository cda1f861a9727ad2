#pragma once
// The player's task on foot: reading the controls.

#include "engine/ai/AITask.h"

class cPlayerOnFoot : public tTaggedTask<kTaskTypeOther, 17> {
public:
    cPlayerOnFoot() : tTaggedTask(kTaskOptionsCommon) {}
};
static_assert(sizeof(cPlayerOnFoot) <= iAITask::kMaxTaskBytes);
