#pragma once
// Particle emitters: entities of the "Particle" pool (pool 6) that own
// particles and draw them in the effect pass. What exists so far is the
// base with its finish flag and the two emitters that water streams and
// boats feed; each keeps what it was asked to emit, with a count, until the
// particle system simulates and draws them.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/EntityPools.h"
#include "engine/core/Entity.h"

// Emitters share their process list with explosions, smoke and the other
// short-lived effects.
constexpr uint8_t kParticleEmitterList = 2;

class cParticleEmitterBase : public cEntity, public tPooledEntity<kParticlePool> {
public:
    // The emitter stops emitting and ends by itself once its particles die.
    static constexpr uint32_t kFinish = 0x20;

    using tPooledEntity<kParticlePool>::operator new;
    using tPooledEntity<kParticlePool>::operator delete;

    cParticleEmitterBase() : cEntity(kParticleEmitterList, 0) {}

    void Render(const cBaseCam&) override {}
    // Draws the live particles; called by the emitter's effect renderable.
    virtual void DrawParticles() {}

    uint32_t EmitterFlags() const { return mEmitterFlags; }
    void SetEmitterFlags(uint32_t flags) { mEmitterFlags = flags; }

protected:
    uint32_t mEmitterFlags = 0;
};

// Sets the finish flag so that the emitter ends by itself.
void FinishEmitter(cParticleEmitterBase& emitter);

// The spray at a water stream's nozzle.
class cStreamSprayEmitter : public cParticleEmitterBase {
public:
    // Type ids 59 to 79 are particle emitters; these two are ours to pick.
    static constexpr int32_t kTypeId = 66;

    cStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity, int32_t size,
                        int32_t rate, int32_t option, uint16_t colour);
    int32_t GetTypeId() const override { return kTypeId; }

    int32_t Size() const { return mSize; }
    uint16_t Colour() const { return mColour; }
    // Scaled by 1.2 and by the emitter's speed (4.12, 1.0 by default), with
    // 0.5 added to z when the emitter rises.
    const sFixedVector& Direction() const { return mDirection; }
    void SetSpeed(int32_t speed) { mSpeed = speed; }
    void SetRising(bool rising) { mRising = rising; }
    const sFixedVector& LastSprayPosition() const { return mLastPosition; }
    const sFixedVector& LastSprayVelocity() const { return mLastVelocity; }
    uint32_t SprayCount() const { return mSprayCount; }

private:
    friend void EmitSpray(cStreamSprayEmitter&, const sFixedVector&, const sFixedVector&);
    friend void SetSprayDirection(cStreamSprayEmitter&, const sShortVector&);

    int32_t mSize;
    uint16_t mColour;
    int32_t mSpeed = kFixedOne;
    bool mRising = false;
    sFixedVector mDirection{};
    sFixedVector mLastPosition{};
    sFixedVector mLastVelocity{};
    uint32_t mSprayCount = 0;
};

// Null when the "Particle" pool is full.
cStreamSprayEmitter* CreateStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                              int32_t size, int32_t rate, int32_t option, uint16_t colour);
void EmitSpray(cStreamSprayEmitter& emitter, const sFixedVector& position, const sFixedVector& velocity);
void SetSprayDirection(cStreamSprayEmitter& emitter, const sShortVector& velocity);

// The bow spray of a boat, attached to it.
class cBoatSprayEmitter : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 67;

    struct sSideSpray {
        sFixedVector emission{};
        sFixedVector side{};
        int32_t size = 0;
        bool left = false;
    };

    explicit cBoatSprayEmitter(cEntity& boat);
    int32_t GetTypeId() const override { return kTypeId; }

    cEntity* Boat() const;
    const sSideSpray& LastSideSpray() const { return mLastSpray; }
    uint32_t SideSprayCount() const { return mSideSprays; }

private:
    friend void EmitSideSpray(cBoatSprayEmitter&, cEntity&, const sFixedVector&, const sFixedVector&,
                              int32_t, bool);

    cWeakRef mBoat;
    sSideSpray mLastSpray;
    uint32_t mSideSprays = 0;
};

void EmitSideSpray(cBoatSprayEmitter& emitter, cEntity& boat, const sFixedVector& emission,
                   const sFixedVector& side, int32_t size, bool left);
