#pragma once
// The task heap: one small heap of 24,576 bytes from which every task
// object (at most 96 of at most 256 bytes) and every spline point block is
// allocated. The AI node data make it at the end of their loading.

#include <cstdint>
#include <memory>

#include "engine/foundation/MemoryManager.h"

class cAITaskPool : public cMemoryManager {
public:
    static constexpr uint32_t kMaxTasks = 96;
    static constexpr uint32_t kHeapBytes = 24576;

    // Lays the heap over memory of its own; a second call keeps the heap
    // (and its tasks) there is.
    void Init();
    bool IsMade() const { return mMemory != nullptr; }
    uint32_t LargestTaskSize() const { return mLargestTaskSize; }

private:
    struct sAlignedDelete {
        void operator()(std::byte* p) const;
    };

    std::unique_ptr<std::byte, sAlignedDelete> mMemory;
    uint32_t mLargestTaskSize = 256;
};

// The one task heap.
cAITaskPool& TaskMemory();
