#pragma once
// The police boat's patrol: chasing and attacking the player's boat.

#include "engine/ai/AITask.h"
#include "engine/peds/AITarget.h"

class cBoatEnforcerWanderRoads : public tTaggedTask<kTaskTypeOther, 22> {
public:
    // Kept from the target this far.
    static constexpr int32_t kStandOff = 20 * 4096;

    cBoatEnforcerWanderRoads(cEntity* target, uint32_t options);

    const sAITarget& Target() const { return mTarget; }

private:
    sAITarget mTarget;
};
