#pragma once
// The models that wait for their textures and the ready models that nothing
// references, kept so that unused models can be released when the resource
// heap needs room. The resource manager's purge and out-of-memory handler
// go through ModelCache(), which a test may point at a cache of its own.

#include <cstdint>

#include "engine/foundation/ResourceHeapUsers.h"
#include "engine/foundation/ResourceManager.h"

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

    // Releases every unused model, waiting for the manager after each.
    void ReleaseUnused();

    // What models do to themselves as their state and references change.
    void AddWaiting(uint16_t id) { mWaiting.Append(id); }
    // A ready model that lost its last reference; it stays resident.
    void AddUnused(uint16_t id);
    // A ready model that is referenced again.
    void RemoveUnused(uint16_t id);
    // A model about to be destroyed leaves whichever list holds it.
    void Forget(uint16_t id, bool ready);
    // Empties both lists without touching a model: the resource table
    // their ids were threaded through has been laid anew.
    void Clear();

    const cResourceList& Waiting() const { return mWaiting; }
    const cResourceList& Unused() const { return mUnused; }

private:
    cResourceList mWaiting;
    cResourceList mUnused;
};

// The installed cache: the game's own unless a test installed another.
cModelCache& ModelCache();
// Installs cache (null: the game's own) and returns the one it replaces.
cModelCache* SetModelCache(cModelCache* cache);

// The resource manager's way to the installed cache.
class cInstalledModelCache final : public iUnusedModels {
public:
    void Clear() override { ModelCache().Clear(); }
    bool ReleaseOneUnused() override { return ModelCache().ReleaseOneUnused(); }
    void UpdateWaiting() override { ModelCache().UpdateWaiting(); }
    bool AnyWaiting() const override { return ModelCache().AnyWaiting(); }
};
