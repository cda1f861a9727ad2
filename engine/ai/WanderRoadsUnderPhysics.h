#pragma once
// Ambient traffic roaming the road network with its physics awake, through
// straight-line driving steps towards a point kept ahead on its route.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"

class cWanderRoadsUnderPhysics : public tTaggedTask<4, 33> {
public:
    // leadScale: how far ahead the point is kept (4.12, 1.0 by default).
    cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, int16_t leadScale = kFixedOne);
    // Towards a destination that another task's block holds.
    cWanderRoadsUnderPhysics(cEntity* vehicle, uint32_t options, const sAITarget* destination);

    // The destination follows its block, then the base.
    void Relocate() override;

    const sAITarget* Destination() const { return mDestination; }
    int16_t LeadScale() const { return mLeadScale; }
    bool NeedsRejoin() const { return mRejoinNeeded != 0; }

private:
    const sAITarget* mDestination = nullptr;
    int16_t mLeadScale = kFixedOne;
    uint8_t mRejoinNeeded = 1;
};
static_assert(sizeof(cWanderRoadsUnderPhysics) <= iAITask::kMaxTaskBytes);
