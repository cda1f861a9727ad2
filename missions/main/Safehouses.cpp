#include "missions/main/Safehouses.h"

int32_t cSafehouses::FindNearestSafehouse(const sFixedVector& position, int32_t, int32_t) {
    mLastAsked = position;
    return mNearest;
}

cSafehouses& Safehouses() {
    static cSafehouses safehouses;
    return safehouses;
}
