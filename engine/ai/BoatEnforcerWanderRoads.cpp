#include "engine/ai/BoatEnforcerWanderRoads.h"

#include "engine/ai/TaskRoutines.h"

cBoatEnforcerWanderRoads::cBoatEnforcerWanderRoads(cEntity* target, uint32_t options) : tTaggedTask(options) {
    mTarget.SetEntity(target);
}

cBoatEnforcerWanderRoads::cBoatEnforcerWanderRoads(cEntity* target, uint32_t options, AINodeRef from, AINodeRef to,
                                                   uint8_t lane, uint8_t speedClass, int32_t distance)
    : tTaggedTask(options), mFrom(from), mTo(to), mLane(lane), mSpeedClass(speedClass), mDistance(distance) {
    mTarget.SetEntity(target);
}

void cBoatEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    const sWanderRoute route{.options = kTaskOptionsCommon,
                             .from = mFrom,
                             .to = mTo,
                             .lane = mLane,
                             .speedClass = mSpeedClass,
                             .distance = mDistance};
    RunPatrolCruise(*this, context, result, route);
}
