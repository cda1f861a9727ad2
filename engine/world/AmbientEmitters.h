#pragma once
// Emitters that things in the world own for their looks: the dust under a
// helicopter, the drifting cloud layer, the swirl over a luck pickup, the
// smoke trail of a rocket and the damp mist of a respray garage door.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/ParticleEmitterBase.h"

class cSimpleMover;

class cParticleEmitterHeliDust final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 74;
    static constexpr uint8_t kCapacity = 8;
    static constexpr int32_t kScale = 4 * kFixedOne;

    explicit cParticleEmitterHeliDust(const sFixedVector& position);

    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // groundHeight: world z (4.12) of the ground under the helicopter;
    // largestLevel: the fade level the dust rises to.
    void EmitDust(int32_t groundHeight, uint8_t largestLevel);

    uint8_t LargestLevel() const { return mLargestLevel; }

private:
    uint8_t mLargestLevel = 25;
};

class cParticleEmitterClouds final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 63;
    static constexpr uint8_t kCapacity = 20;
    static constexpr int32_t kScale = 0x25000;
    // Clouds live inside +-kSpread blim units on every axis.
    static constexpr int32_t kSpread = 12288;
    static constexpr int32_t kTopHeight = 2458;

    // wind: 4.12 per frame step; fills all 20 clouds at once.
    cParticleEmitterClouds(const sFixedVector& position, const sShortVector& wind);

    int32_t GetTypeId() const override { return kTypeId; }
    // A jump refills the whole layer.
    void ClearBlims() override;
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // One cloud: scattered over the layer when initial, else upwind.
    void EmitCloud(const sShortVector& wind, bool initial);

    const sShortVector& Wind() const { return mWind; }

private:
    void EmitInitialClouds();

    sShortVector mWind;
};

// The height (blim) the next cloud starts at; the game's shutdown sets it
// to 0, which the next cloud takes before the layer starts at the top again.
void ClearCloudStartHeight();

class cParticleEmitterEnergy final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 64;
    static constexpr uint8_t kCapacity = 8;
    static constexpr int32_t kScale = 10 * kFixedOne;

    explicit cParticleEmitterEnergy(const sFixedVector& position);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;

    // active: the pickup is being collected (the swirl speeds up and
    // brightens).
    void EmitSwirl(bool active);

    uint32_t FramesActive() const { return mFramesActive; }
    bool IsActive() const { return mActive != 0; }

private:
    uint32_t mFramesActive = 0;
    uint8_t mActive = 0;
};

class cParticleEmitterSmokeTrail final : public cParticleEmitterBase {
public:
    static constexpr uint8_t kCapacity = 20;
    static constexpr int32_t kScale = 4 * kFixedOne;

    explicit cParticleEmitterSmokeTrail(const sFixedVector& position);

    // With a fast mover, a second puff ahead along its velocity.
    void Emit(const cSimpleMover* mover);
    void Emit() override { Emit(nullptr); }
    void UpdateBlim(sBlim& blim) override;
};

class cParticleEmitterResprayDamp final : public cParticleEmitterBase {
public:
    static constexpr uint8_t kCapacity = 20;
    static constexpr int32_t kScale = 4 * kFixedOne;

    // heading: 16-bit angle of the door; width: the door's width (4.12);
    // delay: frames before the row of puffs; colour RGB555.
    cParticleEmitterResprayDamp(const sFixedVector& position, int16_t heading, int32_t width, int16_t delay,
                                uint16_t colour);

    void Process() override;
    void UpdateBlim(sBlim& blim) override;

    int16_t Countdown() const { return mCountdown; }

private:
    void EmitRow();

    int16_t mHeading;
    int16_t mCountdown;
    int32_t mRowWidth;
};
