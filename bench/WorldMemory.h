#pragma once
// What a benchmark that streams world sectors in needs first: the world's
// pools and a resource heap of its own for the sector data. Made once per
// program, before the world it serves. Beside it, what the benchmarks of
// entities and of players need of the world as well.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/ai/AITaskPool.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/BaseCam.h"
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

// What entities need of a world whose pools are made: their attachments,
// the listener heap and one resident sector round (middle, middle) to stand
// in.
inline void MakeBenchEntityServices(int32_t middle) {
    EntityAttachments();
    MakeListenerHeap();
    EntityAttachments().Init();
    SectorGrid().MakeResident(WorldToSector(middle, middle));
}

// The world's pools with what entities need of it.
class cBenchEntityWorldMemory {
public:
    explicit cBenchEntityWorldMemory(int32_t middle) { MakeBenchEntityServices(middle); }

private:
    cBenchWorldMemory mMemory;
};

// What players need beside the world's pools: the task memory of their
// tasks, the listener heap and the camera pool. Made on the first call.
inline void MakePlayerBenchServices() {
    static const bool made = [] {
        AITaskPool().Init();
        MakeListenerHeap();
        CreateCameraPool();
        return true;
    }();
    (void)made;
}
