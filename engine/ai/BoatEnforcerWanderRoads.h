#pragma once
// The police boat's patrol: chasing and attacking the player's boat.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cBoatEnforcerWanderRoads : public tTaggedTask<kTaskTypeOther, 22> {
public:
    // Kept from the target this far.
    static constexpr int32_t kStandOff = 20 * 4096;

    cBoatEnforcerWanderRoads(cEntity* target, uint32_t options);
    // Patrolling from the link between two nodes: lane, speed class and the
    // distance along the link.
    cBoatEnforcerWanderRoads(cEntity* target, uint32_t options, AINodeRef from, AINodeRef to, uint8_t lane,
                             uint8_t speedClass, int32_t distance);

    const sAITarget& Target() const { return mTarget; }
    AINodeRef From() const { return mFrom; }
    AINodeRef To() const { return mTo; }
    uint8_t Lane() const { return mLane; }
    uint8_t SpeedClass() const { return mSpeedClass; }
    int32_t Distance() const { return mDistance; }

    // Until the patrol and pursuit come, the vehicle cruises the roads.
    void Process(sTaskContext& context, sTaskResult& result) override;

private:
    sAITarget mTarget;
    AINodeRef mFrom = 0;
    AINodeRef mTo = 0;
    uint8_t mLane = 0;
    uint8_t mSpeedClass = 0;
    int32_t mDistance = 0;
};
static_assert(sizeof(cBoatEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
