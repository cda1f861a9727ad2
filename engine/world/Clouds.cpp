#include "engine/world/Clouds.h"

#include "engine/world/AmbientEmitters.h"

cClouds::cClouds(const sFixedVector& position, const sFixedVector& wind)
    : cEntity(kParticleEmitterList, 0),
      mWind{static_cast<int16_t>(wind.x), static_cast<int16_t>(wind.y), static_cast<int16_t>(wind.z)} {
    SetPosition(position);
}
cClouds::~cClouds() = default;
void cClouds::Process() { cEntity::Process(); }
cParticleEmitterClouds* cClouds::Emitter() const { return mEmitter.Get<cParticleEmitterClouds>(); }
cClouds* CreateClouds(const sFixedVector&, const sFixedVector&) { return nullptr; }
