#pragma once
// The particle manager of the controlling player's view. What exists so far
// is its rain emitter's input: the intensity asked for and when.

#include <cstdint>

#include "engine/core/SectorGrid.h"

class cParticleManager {
public:
    // Rain at intensity 0 to 7 for this frame.
    void EmitRain(int32_t intensity);

    int32_t LastRainIntensity() const { return mRainIntensity; }
    // The frame counter at the last EmitRain.
    uint32_t LastRainFrame() const { return mRainFrame; }
    uint32_t RainCalls() const { return mRainCalls; }

private:
    int32_t mRainIntensity = 0;
    uint32_t mRainFrame = 0;
    uint32_t mRainCalls = 0;
};

cParticleManager& GetParticleManager();

// The particle sources (block 8) of a sector that has just loaded.
void AddSectorParticles(const sSector& sector);
sSectorHandOver& SectorParticlesHandOver();
