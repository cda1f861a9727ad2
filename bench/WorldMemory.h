#pragma once
// What a benchmark that streams world sectors in needs first: the world's
// pools and a resource heap of its own for the sector data. Made once per
// program, before the world it serves. Beside it, what the benchmarks of
// entities need of the world as well.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"

class cBenchWorldMemory {
public:
    static constexpr uint32_t kHeapBytes = 8u << 20;

    cBenchWorldMemory() : mMemory(std::make_unique<std::byte[]>(kHeapBytes)) {
        ProcessLists();
        SectorGrid();
        WeakProxyPool().Create("WeakProxy", 4096, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", 256, sizeof(sCallbackNode));
        CreateEntityPools();
        mManager.Heap().MakeHeap({mMemory.get(), kHeapBytes});
        SetResourceManager(&mManager);
    }

private:
    cResourceManagerThread mManager;
    std::unique_ptr<std::byte[]> mMemory;
};

// The world's pools with what entities need of it: their attachments, the
// listener heap and one resident sector round (middle, middle) to stand in.
class cBenchEntityWorldMemory {
public:
    explicit cBenchEntityWorldMemory(int32_t middle) {
        EntityAttachments();
        MakeListenerHeap();
        EntityAttachments().Init();
        SectorGrid().MakeResident(WorldToSector(middle, middle));
    }

private:
    cBenchWorldMemory mMemory;
};
