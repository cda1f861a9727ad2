#pragma once
// The spray emitters that water streams and boats feed. What exists so far
// keeps what each was asked to emit, with a count; they run without blims
// of their own until the water emitters draw their spray.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/world/ParticleEmitterBase.h"

// The spray at a water stream's nozzle.
class cStreamSprayEmitter : public cParticleEmitterBase {
public:
    static constexpr int32_t kTypeId = 79;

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
    static constexpr int32_t kTypeId = 60;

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
