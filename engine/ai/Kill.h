#pragma once
// Attacking a target until it is dead or out of reach.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cKill : public tTaggedTask<0, 0> {
public:
    cKill(const sAITarget& target, uint32_t options) : tTaggedTask(options), mTarget(target) {}

    const sAITarget& Target() const { return mTarget; }
    bool IsTargeting(const cEntity& entity) const override;

private:
    sAITarget mTarget;
};
