#pragma once
// A renderable that groups others: rendering it renders its children in list
// order, after directing their queued pieces into the chain's render bucket.

#include <cstdint>

#include "engine/foundation/ListNode.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/Renderable.h"

class cDmaChain : public cRenderable {
public:
    cDmaChain() { mChildren.MakeEmpty(); }
    // Children are unlinked, not destroyed.
    ~cDmaChain() override;

    void Render() override;

    // kRenderBucketKeep leaves the current bucket as it is.
    void SetBucket(uint32_t bucket) { mBucket = bucket; }
    uint32_t Bucket() const { return mBucket; }

    // The child list's sentinel; members append themselves to it.
    cListLink<cRenderable>& Children() { return mChildren; }
    const cListLink<cRenderable>& Children() const { return mChildren; }

private:
    uint32_t mBucket = kRenderBucketKeep;
    cListLink<cRenderable> mChildren;
};
