#pragma once
// Fades its owner out before removal; the one task a holder whose owner
// died still takes.

#include "engine/ai/AITask.h"

class cFadeEntity : public tTaggedTask<kTaskTypeOther, 25> {
public:
    cFadeEntity() : tTaggedTask(kTaskOptionsCommon) {}
};
