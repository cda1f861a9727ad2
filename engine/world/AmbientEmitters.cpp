#include "engine/world/AmbientEmitters.h"

#include "engine/world/SimpleMover.h"

namespace {
int32_t gNextCloudHeight = cParticleEmitterClouds::kTopHeight;
}  // namespace

cParticleEmitterHeliDust::cParticleEmitterHeliDust(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {}
void cParticleEmitterHeliDust::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterHeliDust::EmitDust(int32_t, uint8_t) {}

cParticleEmitterClouds::cParticleEmitterClouds(const sFixedVector& position, const sShortVector& wind)
    : cParticleEmitterBase(position, kCapacity, kScale), mWind(wind) {}
cParticleEmitterClouds::~cParticleEmitterClouds() = default;
void cParticleEmitterClouds::ClearBlims() { cParticleEmitterBase::ClearBlims(); }
void cParticleEmitterClouds::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterClouds::EmitCloud(const sShortVector&, bool) {}
void cParticleEmitterClouds::EmitInitialClouds() {}
int32_t NextCloudStartHeight() { return gNextCloudHeight; }
void ClearCloudStartHeight() { gNextCloudHeight = 0; }

cParticleEmitterEnergy::cParticleEmitterEnergy(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {}
void cParticleEmitterEnergy::Process() { cParticleEmitterBase::Process(); }
void cParticleEmitterEnergy::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterEnergy::EmitSwirl(bool) {}

cParticleEmitterSmokeTrail::cParticleEmitterSmokeTrail(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {}
void cParticleEmitterSmokeTrail::Emit(const cSimpleMover*) {}
void cParticleEmitterSmokeTrail::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }

cParticleEmitterResprayDamp::cParticleEmitterResprayDamp(const sFixedVector& position, int16_t heading,
                                                         int32_t width, int16_t delay, uint16_t)
    : cParticleEmitterBase(position, kCapacity, kScale),
      mHeading(heading),
      mCountdown(static_cast<int16_t>(delay + 1)),
      mRowWidth(width) {}
void cParticleEmitterResprayDamp::Process() { cParticleEmitterBase::Process(); }
void cParticleEmitterResprayDamp::UpdateBlim(sBlim& blim) { cParticleEmitterBase::UpdateBlim(blim); }
void cParticleEmitterResprayDamp::EmitRow() {}
