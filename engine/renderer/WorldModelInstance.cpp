#include "engine/renderer/WorldModelInstance.h"

#include "engine/foundation/Pool.h"

namespace {
cPool gInstancePool;
cPool gRefPool;
bool gBypass = false;
}  // namespace

void* cWorldModelInstance::operator new(size_t) noexcept { return nullptr; }
void cWorldModelInstance::operator delete(void*) noexcept {}
cWorldModelInstance::cWorldModelInstance() { mRefs.MakeEmpty(); }
cWorldModelInstance::~cWorldModelInstance() = default;
sWorldMeshRef* cWorldModelInstance::AddPlacement(const sRenderBlockInstance&, sRenderBlockSlot&, bool,
                                                 uint32_t) {
    return nullptr;
}
void cWorldModelInstance::HidePlacement(sWorldMeshRef*) {}
void cWorldModelInstance::ShowPlacement(sWorldMeshRef*) {}
bool cWorldModelInstance::RemovePlacement(sWorldMeshRef*) { return false; }
void cWorldModelInstance::Render() {}

bool IsWorldViewTestBypassed() { return gBypass; }
void SetWorldViewTestBypass(bool bypass) { gBypass = bypass; }
cPool& WorldModelInstancePool() { return gInstancePool; }
void CreateWorldModelInstancePool(uint16_t) {}
cPool& WorldMeshRefPool() { return gRefPool; }
void CreateWorldMeshRefPool() {}
