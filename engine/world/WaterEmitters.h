#pragma once
// The emitters of water and of things moving through it: the splashes,
// jets of drops and foam where something meets the water; the wake behind
// boats and swimmers (whose ring also serves the puffs of a contrail); and
// the spurt of blood from a wound.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"

class cSimpleMover;

// Water emitters are tinted a little toward the time of day's fog.
inline constexpr uint32_t kWaterTintLevel = 7;

class cParticleEmitterWaterSplash final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 79;
    static constexpr uint8_t kCapacity = 20;
    static constexpr int32_t kScale = 4 * kFixedOne;
    // The splash sits a little above the point it is made at.
    static constexpr int32_t kRaise = 409;

    // Kinds.
    static constexpr uint8_t kKindRing = 0;
    static constexpr uint8_t kKindJet = 1;
    static constexpr uint8_t kKindFoam = 2;

    // direction: world velocity of a jet (4.12 per frame step); size: blim
    // units; colour RGB555. Emits once at once, and goes when empty.
    cParticleEmitterWaterSplash(const sFixedVector& position, const sFixedVector& direction, int32_t size,
                                uint8_t kind, uint8_t repeating, uint16_t colour);
    ~cParticleEmitterWaterSplash() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Emit() override;
    void UpdateBlim(sBlim& blim) override;

    // A water jet's new direction: scaled by 1.2 in place, and taken by the
    // template's velocity (0.5 more upward while repeating).
    void SetJetVelocity(sFixedVector& direction);

    uint8_t Kind() const { return mKind; }
    bool IsRepeating() const { return mRepeating != 0; }
    uint8_t Period() const { return mPeriod; }
    uint16_t Colour() const { return mColour; }
    // The splash emitters alive now; explosions make no more splashes while
    // there are many.
    static int32_t LiveSplashCount();

private:
    uint8_t mKind;
    uint8_t mRepeating;
    uint8_t mPeriod = 0;
    uint8_t mFrameCounter = 0;
    uint16_t mColour;
};

class cBoatWakeEmitter final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 61;
    static constexpr uint8_t kWakeCapacity = 12;
    static constexpr int32_t kWakeScale = 10 * kFixedOne;
    static constexpr uint8_t kContrailCapacity = 30;
    static constexpr int32_t kContrailScale = 15 * kFixedOne;

    // The wake variant, at the owner's position.
    explicit cBoatWakeEmitter(cEntity& owner);
    // The contrail variant, without an owner.
    explicit cBoatWakeEmitter(const sFixedVector& position);
    ~cBoatWakeEmitter() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // With a mover: a puff behind it, sized and faded by its speed.
    void Emit(const cSimpleMover* mover);
    void Emit() override { Emit(nullptr); }
    void UpdateBlim(sBlim& blim) override;

    // One more point of the trail: offset from the emitter (4.12), size the
    // trail's width there (4.12). Skipped while the last point still covers
    // it; the emitter lives as long as someone keeps calling.
    void EmitTrail(const sFixedVector& offset, int32_t size);
    // One contrail puff drifting with velocity (4.12 per frame step, x and y).
    void EmitContrailPuff(const sFixedVector& velocity);

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }
    // The blim the last emission aimed at; null before the first.
    const sBlim* LastBlim() const;

private:
    static constexpr uint8_t kNoLastBlim = 0xFF;

    cWeakRef mOwner;
    // Kept as an index into the blim array, which a compaction of the
    // particle memory may move: it needs no fixing up.
    uint8_t mLastBlim = kNoLastBlim;
};

class cParticleEmitterBloodSpray final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 62;
    static constexpr uint8_t kCapacity = 5;
    static constexpr int32_t kScale = 4 * kFixedOne;

    // One drop along direction (4.12) at once; the emitter goes when its
    // drops are gone.
    cParticleEmitterBloodSpray(const sFixedVector& position, const sFixedVector& direction);

    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override {}
    void UpdateBlim(sBlim& blim) override;
    void EmitDrop(const sFixedVector& direction);
};
