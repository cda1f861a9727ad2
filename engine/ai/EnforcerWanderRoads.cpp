#include "engine/ai/EnforcerWanderRoads.h"

#include "engine/ai/TaskRoutines.h"
#include "engine/core/Entity.h"

cEnforcerWanderRoads::cEnforcerWanderRoads(cEntity* owner, uint32_t options, int32_t argument)
    : tTaggedTask(options), mArgument(argument) {
    mOwner.Assign(owner);
}

cEnforcerWanderRoads::cEnforcerWanderRoads(AINodeRef from, AINodeRef to, int32_t argument)
    : tTaggedTask(kTaskOptionsCommon), mFrom(from), mTo(to), mArgument(argument) {}

void cEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    RunPatrolCruise(*this, context, result);
}
