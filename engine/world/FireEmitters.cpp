#include "engine/world/FireEmitters.h"

cParticleEmitterFire::cParticleEmitterFire(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {}

void cParticleEmitterFire::Process() { cParticleEmitterBase::Process(); }

void cParticleEmitterFire::UpdateBlims(bool advance) { cParticleEmitterBase::UpdateBlims(advance); }

void cParticleEmitterFire::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }

void cParticleEmitterFire::EmitFlame(int32_t) {}

cParticleEmitterFire* CreateFireEmitter(const sFixedVector& position) { return new cParticleEmitterFire(position); }

cParticleEmitterPetrolFlame::cParticleEmitterPetrolFlame(const sFixedVector& position, int32_t size)
    : cParticleEmitterBase(position, kCapacity, kScale), mFlameSize(size) {}

void cParticleEmitterPetrolFlame::Emit() {}

void cParticleEmitterPetrolFlame::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }

cParticleEmitterFlameThrower::cParticleEmitterFlameThrower(cEntity& owner)
    : cParticleEmitterBase(owner.GetPosition(), kCapacity, kScale) {
    mOwner.Assign(&owner);
}

cParticleEmitterFlameThrower::~cParticleEmitterFlameThrower() { mOwner.Assign(nullptr); }

void cParticleEmitterFlameThrower::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }

void cParticleEmitterFlameThrower::EmitJet(const sFixedVector&, const sFixedVector&, int32_t, bool,
                                           const sFixedVector&) {}

void cParticleEmitterFlameThrower::IgniteInCone(cEntity*, const sFixedVector&, int32_t) {}
