#pragma once
// The render bucket table: during the world pass every visible mesh piece is
// queued here, in one of twelve buckets, by a key of texture, render flags and
// alpha; the render pass then draws each bucket in key order so that texture
// and state changes happen once per key. Fixed arrays: queuing allocates
// nothing.

#include <cstdint>

struct sFixedMatrix;

// A DMA chain's bucket number that leaves the current bucket as it is.
constexpr uint32_t kRenderBucketKeep = 12;

void ResetRenderBuckets();
void SelectRenderBucket(uint32_t index);
// material: the first five bytes of a mesh record (u16 texture id, u16 not
// read here, render-flag byte). alpha 0..31, 31 opaque.
void PushRenderItem(const uint8_t* material, const sFixedMatrix* worldMatrix, const void* vertices,
                    uint16_t vertexCount, uint8_t flag, uint32_t alpha);
void OpenRenderKey(uint32_t bucket, uint32_t key);
