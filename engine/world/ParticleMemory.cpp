#include "engine/world/ParticleMemory.h"

#include <cstddef>
#include <memory>
#include <span>

#include "engine/core/ProcessLists.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/world/ParticleEmitterBase.h"

namespace {

// The heap and the memory under it, made together and kept to the end of
// the program.
struct sParticleMemory {
    explicit sParticleMemory(uint32_t size) : memory(std::make_unique<std::byte[]>(size)) {
        heap.MakeHeap(std::span<std::byte>(memory.get(), size));
        heap.SetOutOfMemoryHandler(OnParticleMemoryExhausted);
    }

    std::unique_ptr<std::byte[]> memory;
    cMemoryManager heap;
};

std::unique_ptr<sParticleMemory> gParticleMemory;
// Set while the handler runs.
bool gInHandler = false;

}  // namespace

void InitParticleMemory(uint32_t size) {
    if (!gParticleMemory) gParticleMemory = std::make_unique<sParticleMemory>(size);
}

cMemoryManager* ParticleMemory() { return gParticleMemory ? &gParticleMemory->heap : nullptr; }

void* OnParticleMemoryExhausted(cMemoryManager& heap, uint32_t size, uint32_t alignment) {
    if (gInHandler) {
        gInHandler = false;
        return nullptr;
    }
    gInHandler = true;
    // What the aligned allocation looks for in one free block.
    heap.Compact(size + alignment - 1);
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(1u << kParticleEmitterList); entity != nullptr;
         entity = entities.Next()) {
        if (IsParticleEmitterTypeId(entity->GetTypeId())) {
            static_cast<cParticleEmitterBase*>(entity)->FixUpParticleMemory();
        }
    }
    void* block = heap.AllocateAligned(size, alignment);
    if (block != nullptr) gInHandler = false;
    return block;
}
