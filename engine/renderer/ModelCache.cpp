#include "engine/renderer/ModelCache.h"

#include "engine/renderer/Model.h"

namespace {

cModelCache gModelCache;
cModelCache* gInstalledCache = &gModelCache;

// Only models are kept in the cache's lists.
cModel& ModelOf(uint16_t id) { return *static_cast<cModel*>(ResourceManager().Resource(id)); }

}  // namespace

bool cModelCache::ReleaseOneUnused() {
    const uint16_t id = mUnused.First();
    if (id == kNoResourceId) return false;
    mUnused.Remove(id);
    cResourceManagerThread& manager = ResourceManager();
    manager.Destroy(id);
    manager.Flush();
    return true;
}

void cModelCache::ReleaseUnused() {
    while (ReleaseOneUnused()) {
    }
}

void cModelCache::UpdateWaiting() {
    uint16_t id = mWaiting.First();
    while (id != kNoResourceId) {
        cModel& model = ModelOf(id);
        const uint16_t next = model.NextId();
        if (model.LinkTextures(id)) {
            mWaiting.Remove(id);
            if (model.RefCount() == 0) mUnused.Append(id);
        }
        id = next;
    }
}

bool cModelCache::AnyWaiting() const { return mWaiting.Count() != 0; }

// The waiting list holds only models that are not ready and the unused list
// only ready ones, so the model's state tells which list its links are in.

void cModelCache::AddUnused(uint16_t id) {
    if (!mUnused.Contains(id)) mUnused.Append(id);
}

void cModelCache::RemoveUnused(uint16_t id) {
    if (mUnused.Contains(id)) mUnused.Remove(id);
}

void cModelCache::Forget(uint16_t id, bool ready) {
    cResourceList& list = ready ? mUnused : mWaiting;
    if (list.Contains(id)) list.Remove(id);
}

void cModelCache::Clear() {
    mWaiting = {};
    mUnused = {};
}

cModelCache& ModelCache() { return *gInstalledCache; }

cModelCache* SetModelCache(cModelCache* cache) {
    cModelCache* previous = gInstalledCache;
    gInstalledCache = cache ? cache : &gModelCache;
    return previous;
}
