#include "engine/renderer/RenderBuckets.h"

// Placeholder bodies until the table is built.
void ResetRenderBuckets() {}
void SelectRenderBucket(uint32_t) {}
void PushRenderItem(const uint8_t*, const sFixedMatrix*, const void*, uint16_t, uint8_t, uint32_t) {}
void OpenRenderKey(uint32_t, uint32_t) {}
