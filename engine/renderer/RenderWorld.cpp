#include "engine/renderer/RenderWorld.h"

#include "engine/foundation/Trace.h"
#include "engine/renderer/WorldModelInstance.h"

cRenderWorld::cRenderWorld() {
    mRequests.MakeEmpty();
    for (int32_t n = 1; n <= kRenderListCount; ++n) mLists[n - 1].SetBucket(static_cast<uint32_t>(n));
}

cRenderWorld::~cRenderWorld() = default;

bool cRenderWorld::Init() { return false; }
void cRenderWorld::Start() {}
void cRenderWorld::Stop() {}
void cRenderWorld::Shutdown() {}
sFixedVector cRenderWorld::NextStartPosition() { return {}; }
void cRenderWorld::UpdateStreaming() {}
void cRenderWorld::Render() {}
void cRenderWorld::HideWorld() {}
void cRenderWorld::ShowWorld() {}
void cRenderWorld::SetNightLists(bool night) { mNightLists = night; }

cDmaChain& cRenderWorld::RenderList(int32_t n) {
    if (n < 1 || n > kRenderListCount) FatalError("RenderList: no render list %d", n);
    return mLists[n - 1];
}

void cRenderWorld::AssignCell(uint32_t, uint32_t) {}
bool cRenderWorld::BeginLoad(sRenderBlockSlot&) { return true; }
bool cRenderWorld::StepSlot(sRenderBlockSlot&) { return true; }
bool cRenderWorld::ProcessRequests() { return false; }
void cRenderWorld::UnloadSlot(sRenderBlockSlot&) {}
void cRenderWorld::CullCells() {}
int32_t cRenderWorld::CullCell(sRenderBlockSlot&, const cBaseCam&) { return kFarCell; }
void cRenderWorld::AddBlockLights(sRenderBlockSlot&) {}
void cRenderWorld::FixupAfterDefrag() {}
sFixedVector cRenderWorld::FocusPoint(const cBaseCam&) { return {}; }
uint16_t cRenderWorld::CellBlockId(uint32_t, uint32_t) const { return kNoRenderBlock; }
cWorldModelInstance* cRenderWorld::Instance(uint32_t) const { return nullptr; }
uint32_t cRenderWorld::PlacementsInUse() const { return 0; }

cRenderWorld& RenderWorld() {
    static cRenderWorld world;
    return world;
}
