#pragma once
// The task heap: one small compacting heap of 24,576 bytes (room planned
// for 96 tasks of 256 bytes) from which every task object is allocated; no
// task class may be larger than 256 bytes. With the 8-byte block headers
// and 32-byte steps a task of the largest size takes 288 bytes, so the heap
// holds at most 85 of those. The AI node data make it at the end of their
// loading.
//
// When an allocation finds no room, the heap slides its relocatable blocks
// together, every task holder rewrites its pointers through the moves, and
// the allocation is tried again; while it still fails, the population gives
// up one ambient vehicle or ped at a time. Blocks of chains that are running
// (on the stack) are not relocatable and stay where they are.

#include <cstdint>
#include <memory>

#include "engine/foundation/MemoryManager.h"

class cAITaskPool : public cMemoryManager {
public:
    static constexpr uint32_t kMaxTasks = 96;
    static constexpr uint32_t kMaxTaskSize = 256;
    static constexpr uint32_t kHeapBytes = kMaxTasks * kMaxTaskSize;

    // What makes room when compaction alone is not enough: removes one
    // entity and answers whether one went.
    using RemovalHandler = bool (*)();

    // Lays the heap over memory of its own and installs the out-of-memory
    // handler; a second call keeps the heap (and its tasks) where it is.
    void Init();
    bool IsMade() const { return mMemory != nullptr; }

    // The population's removal by default; null leaves compaction alone.
    void SetRemovalHandler(RemovalHandler handler) { mRemoval = handler; }
    RemovalHandler GetRemovalHandler() const { return mRemoval; }

    // How often the out-of-memory path compacted, and removed an entity.
    uint32_t Compactions() const { return mCompactions; }
    uint32_t Removals() const { return mRemovals; }

    // The compaction and relocation pass on its own: the heap slides its
    // relocatable blocks together (until a free block of need usable bytes
    // exists, or all of them for need 0) and every pointer into the heap
    // outside it is rewritten.
    void CompactAndRelocate(uint32_t need);
    // Whether p lies in the usable bytes of the live block that starts at
    // block (a pointer this heap handed out and has not freed).
    bool BlockHolds(const void* block, const void* p) const;

private:
    struct sAlignedDelete {
        void operator()(std::byte* p) const;
    };

    static void* OnOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment);
    void* Retry(uint32_t size, uint32_t alignment);

    std::unique_ptr<std::byte, sAlignedDelete> mMemory;
    uint32_t mLargestTaskSize = kMaxTaskSize;
    RemovalHandler mRemoval = nullptr;
    uint32_t mCompactions = 0;
    uint32_t mRemovals = 0;
    uint8_t mHandlerActive = 0;
};

// The one task heap.
cAITaskPool& AITaskPool();
