#include "engine/renderer/ModelCache.h"

namespace {

cModelCache gModelCache;
cModelCache* gInstalledCache = &gModelCache;

}  // namespace

// No models are cached yet.
bool cModelCache::ReleaseOneUnused() { return false; }

void cModelCache::UpdateWaiting() {}

bool cModelCache::AnyWaiting() const { return false; }

cModelCache& ModelCache() { return *gInstalledCache; }

cModelCache* SetModelCache(cModelCache* cache) {
    cModelCache* previous = gInstalledCache;
    gInstalledCache = cache ? cache : &gModelCache;
    return previous;
}
