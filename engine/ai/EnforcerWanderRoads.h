#pragma once
// The standing task of every police officer and police vehicle: cruising
// the roads or wandering on foot, watching for the wanted player.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cEnforcerWanderRoads : public tTaggedTask<kTaskTypeOther, 20> {
public:
    // An officer or a police vehicle; argument: the creator's value (1 for
    // the population's and the roadblocks' officers).
    cEnforcerWanderRoads(cEntity* owner, uint32_t options, int32_t argument);
    // Between two nodes.
    cEnforcerWanderRoads(AINodeRef from, AINodeRef to, int32_t argument);

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }
    AINodeRef From() const { return mFrom; }
    AINodeRef To() const { return mTo; }
    int32_t Argument() const { return mArgument; }

    // Until the patrol and pursuit come, the vehicle cruises the roads.
    void Process(sTaskContext& context, sTaskResult& result) override;

private:
    cWeakRef mOwner;
    AINodeRef mFrom = 0;
    AINodeRef mTo = 0;
    int32_t mArgument;
};
static_assert(sizeof(cEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
