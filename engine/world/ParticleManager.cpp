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

void cParticleManager::EmitSteamPuff(const sFixedVector& position, uint16_t colour, int32_t scale) {
    mLastSteamPuff = position;
    mSteamPuffColour = colour;
    mSteamPuffScale = scale;
    ++mSteamPuffs;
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
