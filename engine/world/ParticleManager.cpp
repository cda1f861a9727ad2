#include "engine/world/ParticleManager.h"

#include "engine/core/FrameCounters.h"

void cParticleManager::EmitRain(int32_t intensity) {
    mRainIntensity = intensity;
    mRainFrame = FrameCounter();
    ++mRainCalls;
}

cParticleManager& GetParticleManager() {
    static cParticleManager manager;
    return manager;
}
