#include "engine/world/Fire.h"

#include <algorithm>

static_assert(sizeof(cFire) <= kEntityPoolUnits[kObjectPool]);

void cFire::Douse(int32_t strength) {
    if (mActive == 0 || mProtected != 0) return;
    mHealth = std::max(mHealth - strength, 0);
    mLastStrength = strength;
    ++mDouseCount;
}
