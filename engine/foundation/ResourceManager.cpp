#include "engine/foundation/ResourceManager.h"

#include <cassert>

namespace {

cResourceManagerThread gResourceManager;

}  // namespace

cResourceManagerThread& ResourceManager() { return gResourceManager; }

void cResourceManagerThread::SetResourceCount(uint32_t count) { mTable.assign(count, nullptr); }

cResource* const* cResourceManagerThread::Slot(uint32_t id) const {
    if (id >= kFirstSpecialResourceId && id < kFirstSpecialResourceId + kSpecialResourceCount) {
        return &mSpecialTable[id - kFirstSpecialResourceId];
    }
    return id < mTable.size() ? &mTable[id] : nullptr;
}

cResource** cResourceManagerThread::Slot(uint32_t id) {
    return const_cast<cResource**>(static_cast<const cResourceManagerThread*>(this)->Slot(id));
}

bool cResourceManagerThread::RegisterResource(uint32_t id, cResource* resource) {
    cResource** slot = Slot(id);
    if (!slot) return false;
    *slot = resource;
    return true;
}

cResource* cResourceManagerThread::Resource(uint32_t id) const {
    cResource* const* slot = Slot(id);
    return slot ? *slot : nullptr;
}

void cResourceManagerThread::AddRef(uint32_t id) {
    cResource* resource = Resource(id);
    assert(resource && "AddRef of an unregistered resource");
    if (resource->mRefCount++ == 0) resource->OnFirstReference(id);
}

void cResourceManagerThread::Release(uint32_t id) {
    cResource* resource = Resource(id);
    if (!resource) return;
    if (--resource->mRefCount == 0) resource->OnLastReference(id);
}

// Placeholders until the thread exists.
sStreamingRequest* cResourceManagerThread::QueueRead(int32_t, void*, bool) { return nullptr; }
bool cResourceManagerThread::IsReadDone(sStreamingRequest*) { return true; }
void ResourceManagerInit(cResourceManagerThread&) {}
