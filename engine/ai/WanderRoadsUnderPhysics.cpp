#include "engine/ai/WanderRoadsUnderPhysics.h"

#include "engine/ai/AITaskPool.h"

cWanderRoadsUnderPhysics::cWanderRoadsUnderPhysics(cEntity*, uint32_t options, int16_t leadScale)
    : tTaggedTask(options), mLeadScale(leadScale) {}

cWanderRoadsUnderPhysics::cWanderRoadsUnderPhysics(cEntity*, uint32_t options, const sAITarget* destination)
    : tTaggedTask(options), mDestination(destination) {}

void cWanderRoadsUnderPhysics::Relocate() {
    AITaskPool().FixupPointer(mDestination);
    iAITask::Relocate();
}
