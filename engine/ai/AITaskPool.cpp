#include "engine/ai/AITaskPool.h"

#include <new>
#include <span>

#include "engine/foundation/Trace.h"

namespace {

constexpr std::align_val_t kHeapAlignment{32};

// Tasks are never moved: pointers to them live in holders, chains and
// harnesses that no relocation pass rewrites, so a full heap stays full
// and the creation yields no task.
void* OnOutOfMemory(cMemoryManager&, uint32_t, uint32_t) { return nullptr; }

}  // namespace

void cAITaskPool::sAlignedDelete::operator()(std::byte* p) const { ::operator delete[](p, kHeapAlignment); }

void cAITaskPool::Init() {
    if (mMemory) return;
    mMemory.reset(static_cast<std::byte*>(::operator new[](kHeapBytes, kHeapAlignment)));
    MakeHeap(std::span<std::byte>(mMemory.get(), kHeapBytes));
    SetOutOfMemoryHandler(OnOutOfMemory);
    Trace("Max tasks = %d", static_cast<int>(kMaxTasks));
    Trace("Largest task size = %d bytes", static_cast<int>(mLargestTaskSize));
}

cAITaskPool& TaskMemory() {
    static cAITaskPool pool;
    return pool;
}
