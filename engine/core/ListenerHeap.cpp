/*
 * Keeps one heap and the memory under it together in a function-local static, created at first
 * use.
 */
#include "engine/core/ListenerHeap.h"

#include <cstddef>
#include <memory>

namespace {

struct sListenerHeap {
    std::unique_ptr<std::byte[]> memory;
    cMemoryManager heap;
};

sListenerHeap& Heap() {
    static sListenerHeap heap;
    return heap;
}

}  // namespace

void MakeListenerHeap() {
    sListenerHeap& state = Heap();
    // The heap lets go of the old block before the next line frees it.
    state.heap.Detach();
    state.memory = std::make_unique<std::byte[]>(kListenerHeapSize);
    state.heap.MakeHeap(std::span<std::byte>(state.memory.get(), kListenerHeapSize));
}

cMemoryManager& ListenerHeap() { return Heap().heap; }
