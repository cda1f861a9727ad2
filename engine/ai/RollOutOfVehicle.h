#pragma once
// A dive out of a moving vehicle (or out of the way of one).

#include <cstdint>

#include "engine/ai/AITask.h"

class cRollOutOfVehicle : public tTaggedTask<kTaskTypeOther, 14> {
public:
    // direction: 16-bit angle of the dive.
    cRollOutOfVehicle(int16_t direction, uint32_t options) : tTaggedTask(options), mDirection(direction) {}

    int16_t Direction() const { return mDirection; }

private:
    int16_t mDirection;
};
static_assert(sizeof(cRollOutOfVehicle) <= iAITask::kMaxTaskBytes);
