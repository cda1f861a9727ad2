#pragma once
// Ambient traffic roaming the road network.

#include <cstdint>

#include "engine/ai/AITask.h"

class cWanderRoads : public tTaggedTask<kTaskTypeOther, 19> {
public:
    // Along the nodes with lane, speed class and distance; kTaskOptionsCommon
    // alone is the form without nodes.
    cWanderRoads(uint32_t options, AINodeRef from = 0, AINodeRef to = 0, uint8_t lane = 0, uint8_t speedClass = 0,
                 int32_t distance = 0)
        : tTaggedTask(options), mFrom(from), mTo(to), mLane(lane), mSpeedClass(speedClass), mDistance(distance) {}

    AINodeRef From() const { return mFrom; }
    AINodeRef To() const { return mTo; }
    uint8_t Lane() const { return mLane; }
    uint8_t SpeedClass() const { return mSpeedClass; }
    int32_t Distance() const { return mDistance; }

private:
    AINodeRef mFrom;
    AINodeRef mTo;
    uint8_t mLane;
    uint8_t mSpeedClass;
    int32_t mDistance;
};
static_assert(sizeof(cWanderRoads) <= iAITask::kMaxTaskBytes);
