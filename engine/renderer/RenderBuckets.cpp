#include "engine/renderer/RenderBuckets.h"

// Placeholder bodies until the table is built.
sRenderBucketTable& RenderBuckets() {
    static sRenderBucketTable table{};
    return table;
}
void ResetRenderBuckets() {}
void SelectRenderBucket(uint32_t) {}
void PushRenderItem(const uint8_t*, const sFixedMatrix*, const void*, uint16_t, uint8_t, uint32_t) {}
void OpenRenderKey(uint32_t, uint32_t) {}
void CloseRenderBucket(uint32_t) {}
