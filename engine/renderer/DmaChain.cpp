/*
 * Selects the chain's bucket before any child renders and leaves it selected afterwards;
 * destruction empties the list from its head.
 */
#include "engine/renderer/DmaChain.h"

cDmaChain::~cDmaChain() {
    while (!mChildren.IsEmptyList()) mChildren.mNext->Object()->Unlink();
}

void cDmaChain::Render() {
    if (mBucket != kRenderBucketKeep) SelectRenderBucket(mBucket);
    for (cListLink<cRenderable>* link = mChildren.mNext; link != &mChildren; link = link->mNext) {
        link->Object()->Render();
    }
}
