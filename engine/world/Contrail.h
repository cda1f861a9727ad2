#pragma once
// A trail of puffs behind something that flies, drawn with a bright streak
// where it starts.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/world/EntityPools.h"

class cBoatWakeEmitter;

class cContrail final : public cEntity, public tPooledEntity<kObjectPool> {
public:
    static constexpr int32_t kTypeId = 56;

    using tPooledEntity<kObjectPool>::operator new;
    using tPooledEntity<kObjectPool>::operator delete;

    // direction: x and y (4.12) the trail runs along.
    cContrail(const sFixedVector& position, const sFixedVector& direction);
    ~cContrail() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // Puffs every fourth frame; an emitter lost is made again.
    void Process() override;
    void Render(const cBaseCam&) override {}
    bool IsCollidable() const override { return false; }
    // Called by its effect renderable.
    void DrawEffect();

    cBoatWakeEmitter* Emitter() const;
    int16_t Heading() const { return mHeading; }

private:
    void MakeEmitter();

    cWeakRef mEmitter;
    int16_t mHeading;
    cContrailEffectRenderable mRenderable;
};

// The script command; null when the "Object" pool is full.
cContrail* CreateContrail(const sFixedVector& position, const sFixedVector& direction);
