#pragma once
// The render bucket table: during the world pass every visible mesh piece is
// queued here, in one of twelve buckets, by a key of texture, render flags and
// alpha; the render pass then draws each bucket in key order so that texture
// and state changes happen once per key. Fixed arrays: queuing allocates
// nothing.
//
// Key: bits 16-31 texture id, bits 10-15 render flags (10-12 lit, 13
// translucent, 14 no back-face culling, 15 no depth writes), bits 0-4 alpha
// (31 opaque). Reading order: hash heads 0 to 31, each chain in descending
// key order, each node's chunks newest first, each chunk's items as pushed.

#include <cstdint>

struct sFixedMatrix;

constexpr uint32_t kRenderBucketCount = 12;
// A DMA chain's bucket number that leaves the current bucket as it is.
constexpr uint32_t kRenderBucketKeep = 12;
constexpr uint32_t kRenderHashHeads = 32;
constexpr uint32_t kRenderBucketNodes = 256;
constexpr uint8_t kRenderEmptyHead = 255;
constexpr uint32_t kRenderChunkItems = 31;
constexpr uint32_t kRenderChunkCount = 1024;
constexpr uint32_t kRenderNoKey = 0xFFFFFFFFu;

struct sRenderItem {
    const sFixedMatrix* matrix;  // the piece's node's world matrix
    uintptr_t vertices;          // offset in the buffer; an address when buffer is 0
    uint32_t buffer;             // GL array buffer holding the vertices; 0 for none
    uint16_t vertexCount;        // strip length
    uint8_t flag;                // always 1; not read
};

struct sRenderChunk {
    uint32_t itemCount;  // written when the chunk is closed
    sRenderChunk* previous;  // the older chunk of the same key
    sRenderItem items[kRenderChunkItems];
};

struct sRenderNode {
    uint32_t key;
    sRenderNode* next;     // in the hash chain
    sRenderChunk* newest;  // of this key
};

struct sRenderBucket {
    sRenderItem* write;  // in the open chunk; null when none is open
    sRenderItem* end;
    sRenderNode* openNode;
    uint32_t openKey;
    uint32_t nodeCount;
    uint8_t heads[kRenderHashHeads];
    sRenderNode nodes[kRenderBucketNodes];
};

struct sRenderBucketTable {
    uint32_t currentBucket;
    uint32_t chunkCount;  // handed out since the last reset
    sRenderBucket buckets[kRenderBucketCount];
    sRenderChunk chunks[kRenderChunkCount];
};

// The game's table.
sRenderBucketTable& RenderBuckets();

void ResetRenderBuckets();
void SelectRenderBucket(uint32_t index);
// material: the first five bytes of a mesh record (u16 texture id, u16 not
// read here, render-flag byte). alpha 0..31, 31 opaque. The vertices are at
// offset vertices in the GL array buffer named, or at that address when the
// buffer is 0.
void PushRenderItem(const uint8_t* material, const sFixedMatrix* worldMatrix, uint32_t buffer,
                    uintptr_t vertices, uint16_t vertexCount, uint8_t flag, uint32_t alpha);
void OpenRenderKey(uint32_t bucket, uint32_t key);
// Writes the open chunk's item count, closes it and forgets the open key.
void CloseRenderBucket(uint32_t bucket);

// Calls visit(key, item) for every item of a closed bucket in reading order.
template <class Visit>
void VisitRenderBucket(const sRenderBucketTable& table, uint32_t bucket, Visit&& visit) {
    const sRenderBucket& b = table.buckets[bucket];
    for (uint32_t head = 0; head < kRenderHashHeads; ++head) {
        if (b.heads[head] == kRenderEmptyHead) continue;
        for (const sRenderNode* node = &b.nodes[b.heads[head]]; node != nullptr; node = node->next) {
            for (const sRenderChunk* chunk = node->newest; chunk != nullptr; chunk = chunk->previous) {
                for (uint32_t i = 0; i < chunk->itemCount; ++i) visit(node->key, chunk->items[i]);
            }
        }
    }
}
