#include "engine/ai/AggressiveDriving.h"

#include "engine/core/Entity.h"

cAggressiveDriving::cAggressiveDriving(cEntity* target, uint32_t options, bool ordinaryPolice)
    : tTaggedTask(options), mOrdinaryPolice(ordinaryPolice ? 1 : 0) {
    mTarget.Assign(target);
}

bool cAggressiveDriving::IsTargeting(const cEntity& entity) const { return Target() == &entity; }
