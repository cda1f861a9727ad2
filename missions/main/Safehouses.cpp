/*
 * Keeps a list of up to 21 safehouse records and answers the nearest-safehouse question with a
 * preset index, noting the position asked about but not searching the list.
 */
#include "missions/main/Safehouses.h"

int32_t cSafehouses::FindNearestSafehouse(const sFixedVector& position, int32_t, int32_t) {
    mLastAsked = position;
    return mNearest;
}

const sSafehouseRecord* cSafehouses::Safehouse(int32_t index) const {
    if (index < 0 || index >= mSafehouseCount) return nullptr;
    return &mRecords[static_cast<size_t>(index)];
}

bool cSafehouses::AddSafehouse(const sSafehouseRecord& record) {
    if (mSafehouseCount >= kCount) return false;
    mRecords[static_cast<size_t>(mSafehouseCount)] = record;
    ++mSafehouseCount;
    return true;
}

cSafehouses& Safehouses() {
    static cSafehouses safehouses;
    return safehouses;
}
