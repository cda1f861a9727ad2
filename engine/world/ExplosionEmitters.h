#pragma once
// The short-lived emitters an explosion shows itself through: the fireball,
// the flash, the flying debris and the twirls of a large vehicle explosion.
// Each emits all or most of its blims when it is built and ends by itself
// once they are gone.

#include <cstdint>

#include "engine/world/ParticleEmitterBase.h"

// The scale of the explosion emitters: 4 world units per blim unit.
inline constexpr int32_t kExplosionEmitterScale = 0x4000;

class cParticleEmitterComplexExplsn final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 66;

    // kind: the explosion kind (6 and 7 throw a ring); spread 0 gives one
    // big blim; scale (4.12) scales speeds and sizes; direction: the
    // horizontal drift (x, y); count: the blims.
    cParticleEmitterComplexExplsn(const sFixedVector& position, int32_t kind, uint8_t spread, int16_t scale,
                                  const sFixedVector& direction, uint8_t count);
    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override;
    void UpdateBlim(sBlim& blim) override;

    uint8_t EmissionCount() const { return mEmissions; }

private:
    // Half way through its life a blim leaves a smoke puff in the shared
    // smoke emitter.
    void SeedSmoke(const sBlim& blim) const;

    uint8_t mEmissions = 0;
    int16_t mExplosionScale;
};

class cParticleEmitterExplosionFlash final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 68;

    // Two counter-rotating quads; size 4.12.
    cParticleEmitterExplosionFlash(const sFixedVector& position, int32_t kind, int32_t size);
    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
};

class cParticleEmitterExplosionDebris final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 70;

    cParticleEmitterExplosionDebris(const sFixedVector& position, int32_t kind);
    ~cParticleEmitterExplosionDebris() override;
    int32_t GetTypeId() const override { return kTypeId; }
    void UpdateBlim(sBlim& blim) override;
    void EmitDebris(int32_t kind);

private:
    // The piece a blim drives (its index kept in the fade step byte).
    static void ReleasePiece(sBlim& blim);
};

// At most one debris emitter lives at a time: null while one does, or when
// the "Particle" pool is full.
cParticleEmitterExplosionDebris* CreateExplosionDebris(const sFixedVector& position, int32_t kind);
// Debris emitters alive (0 or 1).
uint8_t LiveDebrisEmitters();

class cParticleEmitterExplosionTwirls final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 71;

    // twirls: how many emissions, the first at once and the rest on the
    // following emitting frames.
    cParticleEmitterExplosionTwirls(const sFixedVector& position, uint8_t twirls);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Emit() override;
    void UpdateBlim(sBlim& blim) override;

    uint8_t EmissionCounter() const { return mCounter; }

private:
    uint8_t mCounter;
};
