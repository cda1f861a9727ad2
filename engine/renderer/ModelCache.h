#pragma once
// The models that wait for their textures and the ready models that nothing
// references, kept so that unused models can be released when the resource
// heap needs room. The resource manager's purge and out-of-memory handler
// go through ModelCache(), which a test may point at a cache of its own.

class cModelCache {
public:
    cModelCache() = default;
    cModelCache(const cModelCache&) = delete;
    cModelCache& operator=(const cModelCache&) = delete;
    virtual ~cModelCache() = default;

    // Releases the oldest ready model that nothing references; false when
    // there is none.
    virtual bool ReleaseOneUnused();
    // Takes the models that became ready out of the waiting list.
    virtual void UpdateWaiting();
    // A loaded model still waits for its textures.
    virtual bool AnyWaiting() const;
};

// The installed cache: the game's own unless a test installed another.
cModelCache& ModelCache();
// Installs cache (null: the game's own) and returns the one it replaces.
cModelCache* SetModelCache(cModelCache* cache);
