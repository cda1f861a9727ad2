/*
 * Sorts the mesh pieces of a world pass by drawing state without allocating. PushRenderItem turns
 * a material and alpha into a key, picks a bucket and appends the piece to the newest chunk of
 * that key's node, opening the key first when the bucket's cursor stands elsewhere. Nodes belong
 * to one bucket, while chunks come from a single store that the buckets share. A chunk's item
 * count is out of date while it is open, so a bucket must be closed before it is visited.
 * Resetting the table makes node and chunk pointers taken earlier meaningless.
 */
#include "engine/renderer/RenderBuckets.h"

#include <cstring>

#include "engine/foundation/Trace.h"

namespace {

// Key bits.
constexpr uint32_t kKeyTextureShift = 16;
constexpr uint32_t kKeyFlagShift = 10;
// Six flag bits land on key bits 10 to 15, so flag bit 3 becomes bit 13, the same bit that an
// alpha below 31 sets.
constexpr uint32_t kKeyFlagMask = 0x3F;
constexpr uint32_t kKeyTranslucent = 1u << 13;
constexpr uint32_t kOpaqueAlpha = 31;
constexpr uint32_t kHashShift = 16;
constexpr uint32_t kHashMask = kRenderHashHeads - 1;

// Material record offsets.
constexpr size_t kMaterialTexture = 0;
constexpr size_t kMaterialFlags = 4;

// A head byte of kRenderEmptyHead means "empty", so that index is never a
// node: a bucket holds one key fewer than it has node records.
constexpr uint32_t kUsableNodes = kRenderEmptyHead;

// Running out of keys or chunks drops the piece; say so once a frame.
bool gKeysExhaustedLogged = false;
bool gChunksExhaustedLogged = false;

// This is the low five bits of the texture id: textures 5 and 37 both hash to head 5 and share a
// chain.
uint32_t HashOf(uint32_t key) { return (key >> kHashShift) & kHashMask; }

// While a chunk is open its length exists only as the distance from items to the cursor, so it is
// stored before the cursor goes. openNode must still be the node the cursor belongs to. The open
// key stays set; the null cursor is what makes the next push reopen it.
void CloseChunk(sRenderBucket& bucket) {
    if (bucket.write == nullptr) return;
    sRenderChunk* chunk = bucket.openNode->newest;
    chunk->itemCount = static_cast<uint32_t>(bucket.write - chunk->items);
    bucket.write = nullptr;
    bucket.end = nullptr;
}

// Null, traced once a frame, when the bucket has no node left.
sRenderNode* NewNode(sRenderBucket& bucket, uint32_t key) {
    // Hands out indices 0 to 254, so an index fits the head byte and cannot be mistaken for the
    // empty mark 255.
    if (bucket.nodeCount >= kUsableNodes) {
        if (!gKeysExhaustedLogged) {
            Trace("Render bucket out of keys (%u): dropping key 0x%08x", kUsableNodes, key);
            gKeysExhaustedLogged = true;
        }
        return nullptr;
    }
    sRenderNode& node = bucket.nodes[bucket.nodeCount++];
    node.key = key;
    node.next = nullptr;
    node.newest = nullptr;
    return &node;
}

uint8_t IndexOf(const sRenderBucket& bucket, const sRenderNode* node) {
    return static_cast<uint8_t>(node - bucket.nodes);
}

// The node of key in its hash chain, made and inserted in descending key
// order when missing.
sRenderNode* FindOrAddNode(sRenderBucket& bucket, uint32_t key) {
    // Taken by reference, because a node inserted at the front of the chain has to replace the
    // stored head.
    uint8_t& head = bucket.heads[HashOf(key)];
    if (head == kRenderEmptyHead) {
        sRenderNode* node = NewNode(bucket, key);
        if (node != nullptr) head = IndexOf(bucket, node);
        return node;
    }
    sRenderNode* previous = nullptr;
    sRenderNode* current = &bucket.nodes[head];
    // Stops at the first key that is not larger. In a chain 0x5241F, 0x5041F, key 0x5141F stops at
    // the second node and is linked between the two.
    while (current != nullptr && current->key > key) {
        previous = current;
        current = current->next;
    }
    if (current != nullptr && current->key == key) return current;

    sRenderNode* node = NewNode(bucket, key);
    if (node == nullptr) return nullptr;
    node->next = current;
    if (previous == nullptr) {
        head = IndexOf(bucket, node);
    } else {
        previous->next = node;
    }
    return node;
}

// Null, traced once a frame, when the pass has used every chunk.
sRenderChunk* NewChunk(sRenderBucketTable& table) {
    if (table.chunkCount >= kRenderChunkCount) {
        if (!gChunksExhaustedLogged) {
            Trace("Render buckets out of chunks (%u): dropping pieces", kRenderChunkCount);
            gChunksExhaustedLogged = true;
        }
        return nullptr;
    }
    return &table.chunks[table.chunkCount++];
}

// Texture 5 with flags 0x01 gives 0x5041F at alpha 31, and 0x52410 at alpha 16, where bit 13 is
// added. Alphas above 31 count as 31.
uint32_t MaterialKey(const uint8_t* material, uint32_t alpha) {
    uint16_t texture = 0;
    std::memcpy(&texture, material + kMaterialTexture, sizeof texture);
    uint32_t key = (uint32_t{texture} << kKeyTextureShift) |
                   ((material[kMaterialFlags] & kKeyFlagMask) << kKeyFlagShift);
    if (alpha >= kOpaqueAlpha) {
        key |= kOpaqueAlpha;
    } else {
        key |= alpha | kKeyTranslucent;
    }
    return key;
}

// Nodes and chunks keep their old contents. That works because NewNode and PushRenderItem set the
// links and counts of whatever they hand out.
void ResetTable(sRenderBucketTable& table) {
    table.currentBucket = 0;
    table.chunkCount = 0;
    for (sRenderBucket& bucket : table.buckets) {
        bucket.write = nullptr;
        bucket.end = nullptr;
        bucket.openNode = nullptr;
        bucket.openKey = kRenderNoKey;
        bucket.nodeCount = 0;
        std::memset(bucket.heads, kRenderEmptyHead, sizeof bucket.heads);
    }
    gKeysExhaustedLogged = false;
    gChunksExhaustedLogged = false;
}

}  // namespace

// Starts out reset, so pieces pushed before the first pass go somewhere sane.
sRenderBucketTable& RenderBuckets() {
    // Zero filling alone would not do: a head of 0 names node 0, while an empty head has to be
    // 255. The second static runs the reset once.
    static sRenderBucketTable table{};
    [[maybe_unused]] static const bool ready = (ResetTable(table), true);
    return table;
}

void ResetRenderBuckets() { ResetTable(RenderBuckets()); }

void SelectRenderBucket(uint32_t index) {
    sRenderBucketTable& table = RenderBuckets();
    // kRenderBucketKeep, 12, is also turned away by the range test, which leaves the current
    // bucket unchanged.
    if (index == table.currentBucket || index >= kRenderBucketCount) return;
    // Closes the bucket being left and no other. Opaque pieces go to bucket 0 whichever bucket is
    // current, so bucket 0 can still be open here.
    CloseChunk(table.buckets[table.currentBucket]);
    table.currentBucket = index;
}

void OpenRenderKey(uint32_t bucketIndex, uint32_t key) {
    if (bucketIndex >= kRenderBucketCount) return;
    sRenderBucket& bucket = RenderBuckets().buckets[bucketIndex];
    // Must come before openNode is cleared, since CloseChunk stores the count through it.
    CloseChunk(bucket);
    bucket.openKey = kRenderNoKey;
    bucket.openNode = nullptr;

    sRenderNode* node = FindOrAddNode(bucket, key);
    if (node == nullptr) return;
    // Continues a partly filled chunk: with 12 items the cursor starts at item 12. With 31 it
    // equals the end, and for a new node both pointers are null; either way the next push takes a
    // new chunk.
    if (sRenderChunk* chunk = node->newest; chunk != nullptr) {
        bucket.write = chunk->items + chunk->itemCount;
        bucket.end = chunk->items + kRenderChunkItems;
    }
    bucket.openNode = node;
    bucket.openKey = key;
}

void CloseRenderBucket(uint32_t bucketIndex) {
    if (bucketIndex >= kRenderBucketCount) return;
    sRenderBucket& bucket = RenderBuckets().buckets[bucketIndex];
    CloseChunk(bucket);
    bucket.openNode = nullptr;
    bucket.openKey = kRenderNoKey;
}

void PushRenderItem(const uint8_t* material, const sFixedMatrix* worldMatrix, uint32_t buffer,
                    uintptr_t vertices, uint16_t vertexCount, uint8_t flag, uint32_t alpha) {
    sRenderBucketTable& table = RenderBuckets();
    uint32_t key = MaterialKey(material, alpha);
    uint32_t bucketIndex = table.currentBucket;
    // Opaque pieces go to bucket 0, and so does a translucent piece pushed while bucket 0 is
    // current. The latter gets alpha 31 but keeps bit 13: 0x52410 becomes 0x5241F.
    if ((key & kKeyTranslucent) == 0 || bucketIndex == 0) {
        bucketIndex = 0;
        key |= kOpaqueAlpha;
    }

    sRenderBucket& bucket = table.buckets[bucketIndex];
    // Reopening also after the cursor was cleared continues the key's chunk
    // instead of starting a new one.
    if (key != bucket.openKey || bucket.write == nullptr) OpenRenderKey(bucketIndex, key);
    sRenderNode* node = bucket.openNode;
    if (node == nullptr) return;

    // True for a full chunk and for a key without a chunk, where both pointers are null. If no
    // chunk is left the piece is dropped and the cursor stays as it was.
    if (bucket.write == bucket.end) {
        sRenderChunk* chunk = NewChunk(table);
        if (chunk == nullptr) return;
        if (bucket.write != nullptr) node->newest->itemCount = kRenderChunkItems;
        chunk->itemCount = 0;
        chunk->previous = node->newest;
        node->newest = chunk;
        bucket.write = chunk->items;
        bucket.end = chunk->items + kRenderChunkItems;
    }
    *bucket.write++ = sRenderItem{worldMatrix, vertices, buffer, vertexCount, flag};
}
