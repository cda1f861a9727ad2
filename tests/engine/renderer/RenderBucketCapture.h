#pragma once
// What renderables queued into the render bucket table, bucket by bucket,
// for the tests that check what a render pass queued.

#include <cstdint>
#include <vector>

#include "engine/renderer/RenderBuckets.h"

struct sPushed {
    uint32_t bucket;
    uint32_t key;
    sRenderItem item;
};

// Everything queued since the last reset, bucket by bucket.
inline std::vector<sPushed> PushedRenderItems() {
    std::vector<sPushed> pushed;
    for (uint32_t bucket = 0; bucket < kRenderBucketCount; ++bucket) {
        CloseRenderBucket(bucket);
        VisitRenderBucket(RenderBuckets(), bucket, [&](uint32_t key, const sRenderItem& item) {
            pushed.push_back({bucket, key, item});
        });
    }
    return pushed;
}
