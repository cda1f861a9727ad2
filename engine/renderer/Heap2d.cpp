/*
 * Serves 2D allocations from a heap laid over one owned byte array or from the resource heap,
 * choosing by room and the bypass flag on allocation but by block address on freeing, so the flag
 * may change while blocks are live.
 */
#include "engine/renderer/Heap2d.h"

#include <cstddef>
#include <memory>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/ResourceManager.h"

namespace {

// Room the 2D heap keeps beyond a request before it hands it out.
constexpr int64_t kHeadroom = 64;

struct s2DHeap {
    std::unique_ptr<std::byte[]> memory;
    cMemoryManager heap;
    bool made = false;
};

s2DHeap g2DHeap;
uint8_t gBypass = 0;

cMemoryManager& ResourceHeap() { return ResourceManager().Heap(); }

}  // namespace

void Init2DHeap(uint32_t size) {
    Shutdown2DHeap();
    g2DHeap.memory = std::make_unique<std::byte[]>(size);
    g2DHeap.heap.MakeHeap({g2DHeap.memory.get(), size});
    g2DHeap.made = true;
}

void Shutdown2DHeap() {
    // Detached first, while the bytes it manages still exist.
    g2DHeap.heap.Detach();
    g2DHeap.memory.reset();
    g2DHeap.made = false;
}

cMemoryManager* Heap2D() { return g2DHeap.made ? &g2DHeap.heap : nullptr; }

void* Alloc2D(uint32_t length) {
    cMemoryManager* heap = Heap2D();
    // The sum is 64-bit, so a huge length cannot wrap; 100 bytes need at least 165 free.
    if (heap != nullptr && gBypass == 0 && length + kHeadroom < heap->FreeBytes()) {
        return heap->Allocate(length);
    }
    return ResourceHeap().Allocate(length);
}

void Free2D(void* block) {
    if (block == nullptr) return;
    cMemoryManager* heap = Heap2D();
    if (heap != nullptr && heap->Contains(block)) {
        heap->Free(block);
    } else {
        ResourceHeap().Free(block);
    }
}

void Set2DHeapBypass(bool bypass) { gBypass = bypass ? 1 : 0; }

bool Is2DHeapBypassed() { return gBypass != 0; }
