/*
 * Hands out sort records from a fixed pool in array order; none is returned singly, so
 * ResetPedPrims reclaims them all and earlier pointers then alias reused records.
 */
#include "engine/peds/PedPrim.h"

#include <cstddef>

void cPedPrim::Clear() {
    mKeyLow = 0;
    mKeyHigh = 0;
    mValue = 0;
    mFlags = 0;
    mFrame = nullptr;
    mPart = nullptr;
}

void cPedPrim::SetKey(uint16_t high, uint16_t low) {
    mKeyHigh = high;
    mKeyLow = low;
}

bool cPedPrim::IsLess(const cComparable* other, uint32_t mask) const {
    // Under mask 0xFFFF0000 only the high half counts; equal masked keys are not less either way.
    return (Key() & mask) < (static_cast<const cPedPrim*>(other)->Key() & mask);
}

sPedPrimPool& PedPrims() {
    static sPedPrimPool pool;
    return pool;
}

cPedPrim* TakePedPrim() {
    sPedPrimPool& pool = PedPrims();
    if (pool.used >= sPedPrimPool::kCount) return nullptr;
    cPedPrim& prim = pool.prims[static_cast<size_t>(pool.used++)];
    prim.Clear();
    // Clear leaves the links alone, so they are reset here.
    prim.mNext = prim.mPrevious = nullptr;
    return &prim;
}

void ResetPedPrims() {
    sPedPrimPool& pool = PedPrims();
    for (cListLink<cComparable>& list : pool.lists) list.MakeEmpty();
    for (cPedPrim& prim : pool.prims) prim.mNext = prim.mPrevious = nullptr;
    pool.used = 0;
}
