#include "engine/ai/HeliEnforcerWanderRoads.h"

#include "engine/ai/TaskRoutines.h"
#include "engine/core/Entity.h"

cHeliEnforcerWanderRoads::cHeliEnforcerWanderRoads(cEntity* target, uint32_t options) : tTaggedTask(options) {
    mTarget.SetEntity(target);
}

bool cHeliEnforcerWanderRoads::IsTargeting(const cEntity& entity) const {
    return mTarget.entity.Get<cEntity>() == &entity;
}

void cHeliEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    RunPatrolCruise(*this, context, result);
}
