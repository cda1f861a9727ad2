#include "engine/core/Game.h"

#include <cstddef>
#include <memory>
#include <span>

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/WorldModelInstance.h"

namespace {

cGame gGame;

std::unique_ptr<std::byte[]> gTextHeapMemory;
std::unique_ptr<cMemoryManager> gTextHeap;

}  // namespace

void cGame::SetPaused(bool paused, bool) { mPaused = paused ? 1 : 0; }

void cGame::CreatePools() {
    WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
    CreateCameraPool();
    Gfx2d::CreateBgPool();
    CreatePositionPool();
    CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
    CreateTexturePool();
    CreateModelPool();
    CreateDynamicNodesPool();
    CreateSpritePool();
    CreatePrintingTextPool();
    CreateWorldMeshRefPool();
}

cGame& Game() { return gGame; }

void MakeTextHeap() {
    if (gTextHeap) return;
    gTextHeapMemory = std::make_unique<std::byte[]>(kTextHeapSize);
    gTextHeap = std::make_unique<cMemoryManager>(
        std::span<std::byte>(gTextHeapMemory.get(), kTextHeapSize));
}

cMemoryManager* TextHeap() { return gTextHeap.get(); }
