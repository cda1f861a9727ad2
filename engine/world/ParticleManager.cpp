#include "engine/world/ParticleManager.h"

#include "engine/core/FrameCounters.h"

void cParticleManager::EmitRain(int32_t intensity) {
    mRainIntensity = intensity;
    mRainFrame = FrameCounter();
    ++mRainCalls;
}

void cParticleManager::EmitParticle(const sParticleRequest& particle) {
    mLastParticle = particle;
    ++mParticles;
}

cParticleManager& GetParticleManager() {
    static cParticleManager manager;
    return manager;
}

namespace {

sSectorHandOver gSectorHandOver;

}  // namespace

void AddSectorParticles(const sSector& sector) { gSectorHandOver.Record(sector, kSectorBlockParticles); }

sSectorHandOver& SectorParticlesHandOver() { return gSectorHandOver; }
