#pragma once
// The simple world object: a mover of the "Object" entity pool with a small
// signed health, destroyed when that runs out. Fires, stingers, collision
// meshes, projectiles and fountain streams build on it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"

class cObject : public cSimpleMover, public tPooledEntity<kObjectPool> {
public:
    static constexpr int32_t kTypeId = 19;
    // All bits set: an object below 1 health ignores every hit, so only the
    // classes that set a health of their own can be damaged.
    static constexpr int8_t kNoHealth = -1;
    // The health of fires and fountain streams.
    static constexpr int8_t kFullHealth = 127;

    using tPooledEntity<kObjectPool>::operator new;
    using tPooledEntity<kObjectPool>::operator delete;

    // In process list listIndex; the creator places it.
    explicit cObject(uint8_t listIndex);

    int32_t GetTypeId() const override { return kTypeId; }
    // The entity step, then the world-bounds guard.
    void Process() override;
    // Objects draw through model instances or effect sprites.
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override;

    // Takes the object out of the world; the process lists delete it after
    // their walk.
    virtual void Destroy();

    // Used on fires, whose health lies in 0..127: takes amount off, killing
    // the object when nothing is left. Answers what amount had beyond the
    // health.
    int32_t ReduceHealth(int32_t amount);
    int8_t GetHealth() const { return mHealth; }
    void SetHealth(int8_t health) { mHealth = health; }

private:
    int8_t mHealth = kNoHealth;
};

// Shutdown: the static state of simple world entities, projectiles,
// explosions and particles; the fire count is the objects' part of it.
void ResetWorldObjectStatics();
