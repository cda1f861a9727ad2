#pragma once
// Attacking a target until it is dead or out of reach.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cKill : public tTaggedTask<0, 0> {
public:
    // giveUpOutOfRange: the attack ends when the target gets out of reach.
    cKill(const sAITarget& target, uint32_t options, uint8_t giveUpOutOfRange = 0)
        : tTaggedTask(options), mTarget(target), mGiveUpOutOfRange(giveUpOutOfRange) {}
    // Walking to walkTarget while aiming at the target: bumps and detours
    // are off, and the walk is the sub-task from the start (none when the
    // task heap had no room for it; the ped then attacks from where it
    // stands).
    cKill(const sAITarget& target, uint32_t options, const sAITarget& walkTarget);

    const sAITarget& Target() const { return mTarget; }
    uint8_t GivesUpOutOfRange() const { return mGiveUpOutOfRange; }
    bool IsTargeting(const cEntity& entity) const override;

private:
    sAITarget mTarget;
    uint8_t mGiveUpOutOfRange;
};
static_assert(sizeof(cKill) <= iAITask::kMaxTaskBytes);
