#pragma once
// A cloud layer that drifts with a wind over wherever it is placed; its
// clouds are the blims of one cloud emitter.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"

class cParticleEmitterClouds;

class cClouds final : public cEntity, public tPooledEntity<kObjectPool> {
public:
    static constexpr int32_t kTypeId = 55;

    using tPooledEntity<kObjectPool>::operator new;
    using tPooledEntity<kObjectPool>::operator delete;

    // wind: 4.12 per frame step, kept as 16-bit.
    cClouds(const sFixedVector& position, const sFixedVector& wind);
    ~cClouds() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // Keeps the emitter on the layer and sends it one cloud upwind.
    void Process() override;
    void Render(const cBaseCam&) override {}
    bool IsCollidable() const override { return false; }

    // Null when the "Particle" pool was full or the emitter is gone: the
    // clouds then do nothing.
    cParticleEmitterClouds* Emitter() const;
    const sShortVector& Wind() const { return mWind; }

private:
    cWeakRef mEmitter;
    sShortVector mWind;
};

// The script command: a layer at position, made where the current player
// is and then moved there; null when the "Object" pool is full.
cClouds* CreateClouds(const sFixedVector& position, const sFixedVector& wind);
