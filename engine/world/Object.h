#pragma once
// The simple world object: a mover of the "Object" entity pool that fires,
// projectiles and fountain streams build on. What exists so far is its
// placement, its per-frame step and its removal from the world.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"

class cObject : public cSimpleMover, public tPooledEntity<kObjectPool> {
public:
    static constexpr int32_t kTypeId = 19;

    using tPooledEntity<kObjectPool>::operator new;
    using tPooledEntity<kObjectPool>::operator delete;

    // In process list listIndex, placed at position (4.12).
    cObject(uint8_t listIndex, const sFixedVector& position);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // Objects draw through model instances or effect sprites.
    void Render(const cBaseCam&) override {}

    // Takes the object out of the world; the process lists delete it after
    // their walk.
    virtual void Destroy();

    uint32_t ProcessCount() const { return mProcessCount; }

private:
    uint32_t mProcessCount = 0;
};

// Shutdown: the static state of simple world entities, projectiles,
// explosions and particles. None of those classes keeps any yet, so only
// the call is counted.
void ResetWorldObjectStatics();
uint32_t WorldObjectStaticsResets();
