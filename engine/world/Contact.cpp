#include "engine/world/Contact.h"

#include <algorithm>
#include <utility>

sCollisionQuery::sCollisionQuery(uint32_t capacity)
    : mHits(std::make_unique<sContact[]>(std::max<uint32_t>(capacity, 1))), mCapacity(std::max<uint32_t>(capacity, 1)) {}

sContact& sCollisionQuery::Append() {
    if (mCount == mCapacity) {
        auto grown = std::make_unique<sContact[]>(size_t{mCapacity} * 2);
        std::move(mHits.get(), mHits.get() + mCount, grown.get());
        mHits = std::move(grown);
        mCapacity *= 2;
    }
    return mHits[mCount++];
}

namespace {

// Made with the program, so that its empty contacts exist from the start.
sCollisionQuery gGlobalQuery(sCollisionQuery::kDefaultCapacity);

}  // namespace

sCollisionQuery& GlobalCollisionQuery() { return gGlobalQuery; }
