#pragma once
// The water emitters a swimming ped keeps about it: the splash where it
// swims and the wake it trails; and the spurt of blood from a wound. What
// exists so far keeps what each was asked to do, with a count; they run
// without blims of their own until the emitters draw their splashes, trails
// and drops.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"

class cParticleEmitterWaterSplash final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 79;
    static constexpr int32_t kScale = 4 * kFixedOne;
    // The splash sits a little above the point it is made at.
    static constexpr int32_t kRaise = 409;

    // size is 4.12; colour RGB555.
    cParticleEmitterWaterSplash(const sFixedVector& position, const sFixedVector& direction, int32_t size,
                                uint8_t kind, uint8_t repeating, uint16_t colour);
    ~cParticleEmitterWaterSplash() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // A nudge of a kept splash: one more round of its emission.
    void Emit() override { ++mEmits; }

    uint8_t Kind() const { return mKind; }
    uint8_t Repeating() const { return mRepeating; }
    uint16_t Colour() const { return mColour; }
    int32_t Size() const { return mSize; }
    uint32_t Emits() const { return mEmits; }
    // The splash emitters alive now; explosions make no more splashes while
    // there are many.
    static int32_t LiveCount();

private:
    int32_t mSize;
    uint8_t mKind;
    uint8_t mRepeating;
    uint16_t mColour;
    uint32_t mEmits = 0;
};

class cBoatWakeEmitter final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 61;
    static constexpr int32_t kScale = 10 * kFixedOne;

    // The wake variant, at the owner's position.
    explicit cBoatWakeEmitter(cEntity& owner);

    int32_t GetTypeId() const override { return kTypeId; }
    // One more point of the trail: offset from the emitter (4.12), size the
    // trail's width there (4.12).
    void EmitTrail(const sFixedVector& offset, int32_t size);

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }
    uint32_t TrailPoints() const { return mTrailPoints; }
    int32_t LastTrailSize() const { return mLastTrailSize; }

private:
    cWeakRef mOwner;
    uint32_t mTrailPoints = 0;
    int32_t mLastTrailSize = 0;
};

class cParticleEmitterBloodSpray final : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 62;
    static constexpr int32_t kScale = 4 * kFixedOne;

    // One drop along direction (a 4.12 unit vector) at once; the emitter
    // goes when its drops are gone.
    cParticleEmitterBloodSpray(const sFixedVector& position, const sFixedVector& direction);

    int32_t GetTypeId() const override { return kTypeId; }
    void Emit() override {}
    void EmitDrop(const sFixedVector& direction);

    uint32_t Drops() const { return mDrops; }
    const sFixedVector& LastDropDirection() const { return mLastDirection; }

private:
    uint32_t mDrops = 0;
    sFixedVector mLastDirection{};
};
