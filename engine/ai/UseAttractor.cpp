#include "engine/ai/UseAttractor.h"

#include "engine/core/Entity.h"

cUseAttractor::cUseAttractor(cEntity* attractor, cEntity* ped) : tTaggedTask(kTaskOptionsCommon) {
    mAttractor.Assign(attractor);
    mUser.Assign(ped);
}

cUseAttractor::cUseAttractor(cEntity* attractor, cEntity* ped, uint8_t purchase, int32_t price, int32_t value)
    : cUseAttractor(attractor, ped) {
    mPurchase = purchase;
    mPrice = price;
    mValue = value;
}
