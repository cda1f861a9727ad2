#include "engine/ai/AITaskPool.h"

#include <new>
#include <span>

#include "engine/ai/TaskManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PopulationLists.h"

namespace {

constexpr std::align_val_t kHeapAlignment{32};

// The usable size a request is rounded to, as the heap rounds it.
uint32_t RoundedRequest(uint32_t size, uint32_t alignment) {
    const uint64_t wanted = uint64_t{size} + (alignment > 1 ? alignment - 1 : 0);
    const uint64_t usable = wanted < cMemoryManager::kMinUsable ? cMemoryManager::kMinUsable : wanted;
    const uint64_t rounded = ((usable + cMemoryManager::kHeaderSize + cMemoryManager::kGranule - 1) &
                              ~uint64_t{cMemoryManager::kGranule - 1}) -
                             cMemoryManager::kHeaderSize;
    return rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

}  // namespace

void cAITaskPool::sAlignedDelete::operator()(std::byte* p) const { ::operator delete[](p, kHeapAlignment); }

void cAITaskPool::Init() {
    if (mMemory) return;
    mMemory.reset(static_cast<std::byte*>(::operator new[](kHeapBytes, kHeapAlignment)));
    MakeHeap(std::span<std::byte>(mMemory.get(), kHeapBytes));
    SetOutOfMemoryHandler(OnOutOfMemory);
    mRemoval = RemoveOneAmbientEntity;
    DebugTrace("Max tasks = %d", static_cast<int>(kMaxTasks));
    DebugTrace("Largest task size = %d bytes", static_cast<int>(mLargestTaskSize));
}

void cAITaskPool::CompactAndRelocate(uint32_t need) {
    ++mCompactions;
    if (need == 0) {
        CompactAll();
    } else {
        Compact(need);
    }
    // Right after the moves, before anything can allocate again.
    cTaskManager::RelocateAll();
}

bool cAITaskPool::BlockHolds(const void* block, const void* p) const {
    if (block == nullptr || !Contains(block)) return false;
    const auto* start = static_cast<const std::byte*>(block);
    const auto* header = reinterpret_cast<const sHeapBlockHeader*>(start - kHeaderSize);
    const auto* at = static_cast<const std::byte*>(p);
    return at >= start && at < start + (header->size - kHeaderSize);
}

void* cAITaskPool::OnOutOfMemory(cMemoryManager& heap, uint32_t size, uint32_t alignment) {
    auto& pool = static_cast<cAITaskPool&>(heap);
    // An allocation made while the handler retries fails at once.
    if (pool.mHandlerActive) return nullptr;
    pool.mHandlerActive = 1;
    void* block = pool.Retry(size, alignment);
    pool.mHandlerActive = 0;
    return block;
}

// One entity goes at each failed attempt until the block fits or nothing
// more can go; each attempt compacts again over what the removal freed. A
// removal that gave no task back would only be followed by the next, and
// the next, without the block ever fitting: the retries stop there.
void* cAITaskPool::Retry(uint32_t size, uint32_t alignment) {
    for (;;) {
        CompactAndRelocate(RoundedRequest(size, alignment));
        void* block = alignment > 1 ? AllocateAligned(size, alignment) : Allocate(size);
        if (block != nullptr) return block;
        const int32_t freeBefore = FreeBytes();
        if (mRemoval == nullptr || !mRemoval()) {
            Trace("Task heap out of memory: %u bytes, %d free, largest %u", size, FreeBytes(), LargestFreeBlock());
            return nullptr;
        }
        ++mRemovals;
        if (FreeBytes() <= freeBefore) {
            Trace("Task heap out of memory: %u bytes, a removal freed nothing", size);
            return nullptr;
        }
    }
}

cAITaskPool& AITaskPool() {
    static cAITaskPool pool;
    return pool;
}
