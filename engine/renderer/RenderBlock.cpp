#include "engine/renderer/RenderBlock.h"

#include "engine/foundation/Pool.h"

cRenderQuarter::cRenderQuarter(uint8_t* block, uint32_t quarter) : mHeader(nullptr) {
    (void)block;
    (void)quarter;
}

bool CheckRenderBlockIndex(std::span<const uint8_t>, std::string*) { return false; }
bool CheckRenderBlockQuarter(std::span<const uint8_t>, uint32_t, std::string*) { return false; }
bool CheckRenderBlockInstance(std::span<const uint8_t>, const sRenderBlockInstance&, uint32_t,
                              std::string*) {
    return false;
}

void* cRenderWorldStreamingBlock::operator new(size_t) noexcept { return nullptr; }
void cRenderWorldStreamingBlock::operator delete(void*) noexcept {}
void cRenderWorldStreamingBlock::OnDataReady(uint32_t, void*) {}
void cRenderWorldStreamingBlock::OnLastReference(uint32_t) {}
void cRenderWorldStreamingBlock::OnDestroy(uint32_t) {}

namespace {
cPool gBlockPool;
cMemoryManager* gBlockHeap = nullptr;
}  // namespace

cPool& RenderWorldBlockPool() { return gBlockPool; }
void CreateRenderWorldBlockPool() {}
cMemoryManager* RenderBlockHeap() { return gBlockHeap; }
void SetRenderBlockHeap(cMemoryManager* heap) { gBlockHeap = heap; }
