/*
 * Hands out blocks of one fixed-size heap, built on the first call so that its users need no
 * set-up order.
 */
#include "gui/window/GuiMemory.h"

#include <cstddef>
#include <memory>
#include <span>

#include "engine/foundation/MemoryManager.h"

namespace {

struct sGuiHeap {
    sGuiHeap() : memory(std::make_unique<std::byte[]>(kGuiHeapSize)) {
        heap.MakeHeap(std::span<std::byte>(memory.get(), kGuiHeapSize));
    }
    // Declared before the heap, so it is destroyed after it.
    std::unique_ptr<std::byte[]> memory;
    cMemoryManager heap;
};

}  // namespace

cMemoryManager& GuiMemory() {
    static sGuiHeap guiHeap;
    return guiHeap.heap;
}

void* AllocGuiMemory(uint32_t size) { return GuiMemory().Allocate(size); }

void FreeGuiMemory(void* block) {
    if (block != nullptr) GuiMemory().Free(block);
}
