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
    // A patrol placed between two nodes starts its cruise on that link.
    sWanderRoute route;
    route.from = mFrom;
    route.to = mTo;
    RunPatrolCruise(*this, context, result, route);
}
