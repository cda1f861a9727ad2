#pragma once
// A column of smoke over a burning vehicle, a fire, a water explosion or
// wherever a script puts one: ground puffs of the shared smoke emitter kind,
// for a life or for ever.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"

class cParticleEmitterSmoke;

class cSmoke final : public cEntity, public tPooledEntity<kSmokePool> {
public:
    static constexpr int32_t kTypeId = 58;
    static constexpr uint8_t kEmitterCapacity = 10;
    // A shade that makes no puffs.
    static constexpr int8_t kNoPuffs = -1;

    using tPooledEntity<kSmokePool>::operator new;
    using tPooledEntity<kSmokePool>::operator delete;

    // life: frames, counted down by 2; negative is endless.
    cSmoke(cEntity* owner, const sFixedVector& position, int16_t life, int8_t shade);
    ~cSmoke() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Render(const cBaseCam&) override {}
    bool IsCollidable() const override { return false; }

    // Switches the puffs of a smoke's emitter on or off (nothing for null).
    static void SetEmitting(cSmoke* smoke, bool on);

    cParticleEmitterSmoke* Emitter() const;
    int16_t Life() const { return mLife; }
    int8_t Shade() const { return mShade; }
    // The drift each puff takes, and the shade (density) of the puffs.
    void SetDrift(const sFixedVector& drift) { mDrift = drift; }
    const sFixedVector& Drift() const { return mDrift; }
    void SetShade(int8_t shade) { mShade = shade; }

private:
    cWeakRef mEmitter;
    int16_t mLife;
    int8_t mShade;
    sFixedVector mDrift{};
};

// A column of smoke at position for life frames (negative: endless), of
// the shade (-1: no puffs); null when the "Smoke" pool is full.
cSmoke* CreateSmoke(cEntity* owner, const sFixedVector& position, int32_t life, int8_t shade = 1);
