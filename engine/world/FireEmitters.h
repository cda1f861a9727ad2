#pragma once
// The emitters of burning things: the tongues of a fire that lean toward
// the camera, cool from white to red and send up smoke; the low blue flame
// of a burning petrol pool; and the jet of a flame thrower, which also
// decides what the jet sets alight.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"

class cParticleEmitterFire final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 72;
    static constexpr uint8_t kCapacity = 10;
    static constexpr int32_t kScale = 4 * kFixedOne;
    // Tilts are 16-bit angles within +-kMaxTilt (a quarter of a half turn).
    static constexpr int32_t kMaxTilt = 8192;

    explicit cParticleEmitterFire(const sFixedVector& position);

    int32_t GetTypeId() const override { return kTypeId; }
    // Leans the flames toward the current player's camera.
    void Process() override;
    // Flames move with the emitter: a pending move is not corrected for.
    void UpdateBlims(bool advance) override;
    // Flames come from EmitFlame alone.
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // One flame tongue when the emitter is in view; size 4.12 (1.0 normal).
    void EmitFlame(int32_t size);

    int16_t Active() const { return mActive; }
    // The owning fire switches its flames on and off.
    void SetActive(int16_t active) { mActive = active; }
    int16_t Tilt() const { return mTilt; }
    int32_t TiltSine() const { return mTiltSine; }
    int32_t TiltCosine() const { return mTiltCosine; }

private:
    int16_t mActive = 1;
    int16_t mTilt = 0;
    // sin and cos of minus the tilt, 4.12.
    int32_t mTiltSine = 0;
    int32_t mTiltCosine = kFixedOne;
};

// A fire emitter from the "Particle" pool; null when the pool is full.
cParticleEmitterFire* CreateFireEmitter(const sFixedVector& position);

class cParticleEmitterPetrolFlame final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 69;
    static constexpr uint8_t kCapacity = 5;
    static constexpr int32_t kScale = 4 * kFixedOne;

    // size: the flame's size, 4.12.
    cParticleEmitterPetrolFlame(const sFixedVector& position, int32_t size);

    int32_t GetTypeId() const override { return kTypeId; }
    // One flame; the owning fire calls it while the pool burns.
    void Emit() override;
    void UpdateBlim(sBlim& blim) override;

    int32_t FlameSize() const { return mFlameSize; }

private:
    int32_t mFlameSize;
};

class cParticleEmitterFlameThrower final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 73;
    static constexpr uint8_t kCapacity = 20;
    static constexpr int32_t kScale = 20 * kFixedOne;
    // The weapon type whose table row gives range and damage.
    static constexpr int32_t kWeaponType = 16;

    // At the owner's position; the owner (the weapon's ped or a vehicle) is
    // held weakly.
    explicit cParticleEmitterFlameThrower(cEntity& owner);
    ~cParticleEmitterFlameThrower() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // Flames come from EmitJet alone.
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // One flame of the jet. velocity and offset (from the emitter) 4.12;
    // size 4.12; a limited flame stops once it has covered reach.
    void EmitJet(const sFixedVector& velocity, const sFixedVector& offset, int32_t size, bool limited,
                 const sFixedVector& reach);
    // Sets the first entity in the flame's cone alight. range in 1/128
    // units (negative: the flame thrower's own range; above 4095 nothing).
    void IgniteInCone(cEntity* shooter, const sFixedVector& direction, int32_t range);

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }

private:
    cWeakRef mOwner;
};
