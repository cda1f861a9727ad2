#pragma once
// The emitters of the common effects that the whole game shares through the
// particle manager (blood, sparks, shrapnel, rain, skid smoke, smoke puffs
// and steam); sparks, smoke and steam are also built on their own (spark
// fountains, smoke entities, steam vents). Callers hand them one particle at
// a time in world units; an emission whose start lies outside the clipping
// window is refused.

#include <cstdint>

#include "engine/world/ParticleEmitterBase.h"

// The scale of most shared emitters: 112 world units per blim unit.
inline constexpr int32_t kSharedEmitterScale = 0x70000;

class cParticleEmitterBlood final : public cParticleEmitterBase {
public:
    cParticleEmitterBlood(const sFixedVector& position, uint8_t capacity);
    // One drop from the entity: from a bleeding ped a fast spurt off its
    // wound side, else a small splash.
    void Emit(const cEntity& ped);
    using cParticleEmitterBase::Emit;
};

class cParticleEmitterSparks final : public cParticleEmitterBase {
public:
    // A shared spark emitter.
    cParticleEmitterSparks(const sFixedVector& position, uint8_t capacity);
    // A fountain: sparks along direction for duration frames, every period
    // frames (period 0: only on frame counter 0); drawn additively; ends by
    // itself after its last spark.
    cParticleEmitterSparks(const sFixedVector& position, const sShortVector& direction, int16_t duration,
                           uint8_t period);

    void Process() override;
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
    // direction: velocity per update (world units); aimed turns the quad by
    // angleOffset; jitter spreads x and y; colourSpread holds a random range
    // per 5-bit channel ORed into colour; brightness 4.12.
    void EmitSpark(const sFixedVector& position, const sFixedVector& direction, uint16_t life,
                           bool aimed, int16_t angleOffset, bool jitter, uint16_t colour, uint16_t colourSpread,
                           int32_t brightness);

    int16_t RemainingFrames() const { return mRemainingFrames; }

private:
    int16_t mRemainingFrames = 0;
    uint8_t mPeriod = 0;
    uint8_t mFountain = 0;
    sShortVector mFountainDirection{};
};

class cParticleEmitterShrapnel final : public cParticleEmitterBase {
public:
    // frame: a sprite sheet frame (no texture above 25); flicker makes the
    // chips glint white now and then.
    cParticleEmitterShrapnel(const sFixedVector& position, uint8_t capacity, uint8_t frame, bool flicker);
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
    // size 0: sized by the horizontal speed.
    void EmitChip(const sFixedVector& position, const sFixedVector& direction, uint16_t colour,
                          uint16_t life, int32_t size);

private:
    uint8_t mFlicker;
};

class cParticleEmitterRain final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 75;

    cParticleEmitterRain(const sFixedVector& position, uint8_t capacity);
    int32_t GetTypeId() const override { return kTypeId; }
    // Drops are placed around the emitter and follow it without gliding.
    void SetPosition(const sFixedVector& position) override { cEntity::SetPosition(position); }
    void DrawBlims() override;
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
    // count drops this frame; count 0 only sets the fall speed.
    void EmitDrops(int32_t count);
};

class cParticleEmitterSkidSmoke final : public cParticleEmitterBase {
public:
    cParticleEmitterSkidSmoke(const sFixedVector& position, uint8_t capacity);
    void Emit() override {}
    void EmitPuff(const sFixedVector& position, const sFixedVector& velocity, bool dusty);
};

class cParticleEmitterSmoke final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 78;
    static constexpr int32_t kScale = 81920;

    cParticleEmitterSmoke(const sFixedVector& position, uint8_t capacity);
    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
    // puff: a whole blim record in this emitter's units; shade 0 (white) to
    // 3 (dark grey) picks colour and target level.
    void EmitPuff(const sBlim& puff, uint8_t shade);
    // A puff on the ground near the emitter drifting along 0.4 x vector.
    void EmitGroundPuff(const sFixedVector& vector, uint8_t shade);

private:
    // Colour and target level (kept in the fade step) of a shade.
    static void ApplyShade(sBlim& blim, uint8_t shade);
};

class cParticleEmitterSteam final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 77;

    // automatic: a vent that puffs by itself every eighth frame.
    cParticleEmitterSteam(const sFixedVector& position, uint8_t capacity, bool automatic);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Emit() override;
    void UpdateBlim(sBlim& blim) override;
    // One jet puff at position; size scales the puff (4.12).
    void EmitJet(const sFixedVector& position, uint16_t colour, int32_t size);

    bool IsAutomatic() const { return mAutomatic != 0; }

private:
    uint8_t mAutomatic;
};
