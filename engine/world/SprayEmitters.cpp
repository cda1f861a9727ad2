#include "engine/world/SprayEmitters.h"

#include "engine/world/SharedParticleEmitters.h"

static_assert(sizeof(cStreamSprayEmitter) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cBoatSprayEmitter) <= kEntityPoolUnits[kParticlePool]);

cStreamSprayEmitter::cStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                         int32_t size, int32_t /*rate*/, int32_t /*option*/,
                                         uint16_t colour)
    : cParticleEmitterBase(nozzle, 0, kSharedEmitterScale), mSize(size), mColour(colour) {
    SetSprayDirection(*this, velocity);
}

cStreamSprayEmitter* CreateStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                              int32_t size, int32_t rate, int32_t option,
                                              uint16_t colour) {
    return new cStreamSprayEmitter(nozzle, velocity, size, rate, option, colour);
}

void EmitSpray(cStreamSprayEmitter& emitter, const sFixedVector& position, const sFixedVector& velocity) {
    emitter.mLastPosition = position;
    emitter.mLastVelocity = velocity;
    ++emitter.mSprayCount;
}

void SetSprayDirection(cStreamSprayEmitter& emitter, const sShortVector& velocity) {
    // 1.2 in 4.12.
    constexpr int64_t kScale = 4915;
    auto scaled = [&](int32_t v) {
        return static_cast<int32_t>((static_cast<int64_t>(v) * kScale >> 12) * emitter.mSpeed >> 12);
    };
    emitter.mDirection = {scaled(velocity.x), scaled(velocity.y), scaled(velocity.z)};
    if (emitter.mRising) emitter.mDirection.z += kFixedOne / 2;
}

cBoatSprayEmitter::cBoatSprayEmitter(cEntity& boat)
    : cParticleEmitterBase(boat.GetPosition(), 0, kSharedEmitterScale) {
    mBoat.Assign(&boat);
}

cEntity* cBoatSprayEmitter::Boat() const { return mBoat.Get<cEntity>(); }

void EmitSideSpray(cBoatSprayEmitter& emitter, cEntity& /*boat*/, const sFixedVector& emission,
                   const sFixedVector& side, int32_t size, bool left) {
    emitter.mLastSpray = {emission, side, size, left};
    ++emitter.mSideSprays;
}
