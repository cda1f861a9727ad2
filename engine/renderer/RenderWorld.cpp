#include "engine/renderer/RenderWorld.h"

#include "engine/foundation/Trace.h"

cRenderWorld::cRenderWorld() {
    for (int32_t n = 1; n <= kRenderListCount; ++n) mLists[n - 1].SetBucket(static_cast<uint32_t>(n));
}

cDmaChain& cRenderWorld::RenderList(int32_t n) {
    if (n < 1 || n > kRenderListCount) FatalError("RenderList: no render list %d", n);
    return mLists[n - 1];
}

cRenderWorld& RenderWorld() {
    static cRenderWorld world;
    return world;
}
