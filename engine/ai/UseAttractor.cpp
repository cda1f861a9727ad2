#include "engine/ai/UseAttractor.h"

#include "engine/core/Entity.h"

cUseAttractor::cUseAttractor(cEntity* attractor, cEntity* ped) : tTaggedTask(kTaskOptionsCommon) {
    mAttractor.Assign(attractor);
    mUser.Assign(ped);
}
