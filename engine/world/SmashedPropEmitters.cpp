#include "engine/world/SmashedPropEmitters.h"

cParticleEmitterSplat::cParticleEmitterSplat(const sFixedVector& position, cEntity* owner, uint16_t, int16_t size)
    : cParticleEmitterBase(position, 1, kScale), mLargestSize(static_cast<int16_t>(size / 2)) {
    mOwner.Assign(owner);
}
cParticleEmitterSplat::~cParticleEmitterSplat() = default;
void cParticleEmitterSplat::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
