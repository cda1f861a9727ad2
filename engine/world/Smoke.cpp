#include "engine/world/Smoke.h"

#include "engine/world/SharedParticleEmitters.h"

cSmoke::cSmoke(cEntity*, const sFixedVector& position, int16_t life, int8_t shade)
    : cEntity(kParticleEmitterList, 0), mLife(life), mShade(shade) {
    SetPosition(position);
}
cSmoke::~cSmoke() = default;
void cSmoke::Process() { cEntity::Process(); }
void cSmoke::SetEmitting(cSmoke*, bool) {}
cParticleEmitterSmoke* cSmoke::Emitter() const { return mEmitter.Get<cParticleEmitterSmoke>(); }
cSmoke* CreateSmoke(cEntity*, const sFixedVector&, int32_t, int8_t) { return nullptr; }
