#include "engine/world/WaterEmitters.h"

#include "engine/world/SimpleMover.h"

namespace {
int32_t gLiveSplashes = 0;
}  // namespace

cParticleEmitterWaterSplash::cParticleEmitterWaterSplash(const sFixedVector& position, const sFixedVector&,
                                                         int32_t, uint8_t kind, uint8_t repeating, uint16_t colour)
    : cParticleEmitterBase({position.x, position.y, position.z + kRaise}, kCapacity, kScale),
      mKind(kind),
      mRepeating(repeating),
      mColour(colour) {
    SetTintLevel(kWaterTintLevel);
    SetDestroyWhenEmpty(this);
    ++gLiveSplashes;
}
cParticleEmitterWaterSplash::~cParticleEmitterWaterSplash() { --gLiveSplashes; }
int32_t cParticleEmitterWaterSplash::LiveCount() { return gLiveSplashes; }
void cParticleEmitterWaterSplash::Process() { cParticleEmitterBase::Process(); }
void cParticleEmitterWaterSplash::Emit() {}
void cParticleEmitterWaterSplash::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterWaterSplash::SetJetVelocity(sFixedVector&) {}

cBoatWakeEmitter::cBoatWakeEmitter(cEntity& owner)
    : cParticleEmitterBase(owner.GetPosition(), kWakeCapacity, kWakeScale) {
    mOwner.Assign(&owner);
}
cBoatWakeEmitter::cBoatWakeEmitter(const sFixedVector& position)
    : cParticleEmitterBase(position, kContrailCapacity, kContrailScale) {}
cBoatWakeEmitter::~cBoatWakeEmitter() = default;
void cBoatWakeEmitter::Emit(const cSimpleMover*) {}
void cBoatWakeEmitter::FixUpParticleMemory() { cParticleEmitterBase::FixUpParticleMemory(); }
void cBoatWakeEmitter::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cBoatWakeEmitter::EmitTrail(const sFixedVector&, int32_t) {}
void cBoatWakeEmitter::EmitContrailPuff(const sFixedVector&) {}

cParticleEmitterBloodSpray::cParticleEmitterBloodSpray(const sFixedVector& position, const sFixedVector& direction)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    EmitDrop(direction);
    SetDestroyWhenEmpty(this);
}
void cParticleEmitterBloodSpray::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterBloodSpray::EmitDrop(const sFixedVector&) {}
