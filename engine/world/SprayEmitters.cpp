#include "engine/world/SprayEmitters.h"

cBoatSprayEmitter::cBoatSprayEmitter(cEntity& boat) : cParticleEmitterBase(boat.GetPosition(), kCapacity, kScale) {
    mBoat.Assign(&boat);
}
cBoatSprayEmitter::~cBoatSprayEmitter() = default;
void cBoatSprayEmitter::DrawBlims() {}
void cBoatSprayEmitter::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cBoatSprayEmitter::EmitSpray(const sShortVector&, const sShortVector&, const int16_t*, uint16_t) {}

void EmitSideSpray(cBoatSprayEmitter&, cEntity&, const sFixedVector&, const sFixedVector&, int32_t, bool) {}

cParticleEmitterWaterSplash* CreateStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                                      int32_t size, uint8_t kind, uint8_t repeating,
                                                      uint16_t colour) {
    return new cParticleEmitterWaterSplash(nozzle, {velocity.x, velocity.y, velocity.z}, size, kind, repeating,
                                           colour);
}
void EmitSpray(cParticleEmitterWaterSplash&, const sFixedVector&) {}
void SetSprayDirection(cParticleEmitterWaterSplash&, const sShortVector&) {}
