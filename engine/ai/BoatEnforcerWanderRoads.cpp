#include "engine/ai/BoatEnforcerWanderRoads.h"

cBoatEnforcerWanderRoads::cBoatEnforcerWanderRoads(cEntity* target, uint32_t options) : tTaggedTask(options) {
    mTarget.SetEntity(target);
}
