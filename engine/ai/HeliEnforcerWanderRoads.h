#pragma once
// The police helicopter's pursuit of the player.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cHeliEnforcerWanderRoads : public tTaggedTask<kTaskTypeOther, 23> {
public:
    cHeliEnforcerWanderRoads(cEntity* target, uint32_t options);

    const sAITarget& Target() const { return mTarget; }
    bool IsTargeting(const cEntity& entity) const override;

    // Until the patrol and pursuit come, the vehicle cruises the roads.
    void Process(sTaskContext& context, sTaskResult& result) override;

private:
    sAITarget mTarget;
};
static_assert(sizeof(cHeliEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
