#pragma once
// The particle managers of the two players' views and the particle heap.
// What exists so far is the rain emitter's input (the intensity asked for
// and when), the single particles asked of the player's emitter, and
// whether the emitters that follow the player run and from where.

#include <array>
#include <cstdint>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"

class cMemoryManager;

// One particle asked of an emitter: where, how fast (4.12 per frame), its
// kind, the kind's parameters and its scale (4.12).
struct sParticleRequest {
    sFixedVector position{};
    sFixedVector velocity{};
    int32_t kind = 0;
    std::array<int32_t, 5> parameters{};
    int32_t scale = 0;
};

class cParticleManager {
public:
    // Rain at intensity 0 to 7 for this frame.
    void EmitRain(int32_t intensity);

    // One particle through the player's emitter. Kept, with a count, until
    // the particle system draws them.
    void EmitParticle(const sParticleRequest& particle);
    const sParticleRequest& LastParticle() const { return mLastParticle; }
    uint32_t ParticleCount() const { return mParticles; }

    // A puff of steam at a doused fire. Kept, with a count, as EmitParticle
    // keeps its particles.
    void EmitSteamPuff(const sFixedVector& position, uint16_t colour, int32_t scale);
    const sFixedVector& LastSteamPuff() const { return mLastSteamPuff; }
    uint16_t LastSteamPuffColour() const { return mSteamPuffColour; }
    int32_t LastSteamPuffScale() const { return mSteamPuffScale; }
    uint32_t SteamPuffCount() const { return mSteamPuffs; }

    // The emitters that follow a player: running after a start until the
    // next stop, with the place and player of the start.
    bool AreEmittersRunning() const { return mEmittersRunning; }
    const sFixedVector& EmitterStart() const { return mEmitterStart; }
    int32_t EmitterPlayer() const { return mEmitterPlayer; }

    int32_t LastRainIntensity() const { return mRainIntensity; }
    // The frame counter at the last EmitRain.
    uint32_t LastRainFrame() const { return mRainFrame; }
    uint32_t RainCalls() const { return mRainCalls; }

private:
    friend void StartPlayerEmitters(cParticleManager&, const sFixedVector&, int32_t);
    friend void StopPlayerEmitters(cParticleManager&);

    bool mEmittersRunning = false;
    sFixedVector mEmitterStart{};
    int32_t mEmitterPlayer = -1;
    int32_t mRainIntensity = 0;
    uint32_t mRainFrame = 0;
    uint32_t mRainCalls = 0;
    sParticleRequest mLastParticle;
    uint32_t mParticles = 0;
    sFixedVector mLastSteamPuff{};
    uint16_t mSteamPuffColour = 0;
    int32_t mSteamPuffScale = 0;
    uint32_t mSteamPuffs = 0;
};

// The manager of the current player's view.
cParticleManager& GetParticleManager();
// Player 0 or 1; any other index ends the program.
cParticleManager& PlayerParticleManager(int32_t player);

void StartPlayerEmitters(cParticleManager& manager, const sFixedVector& position, int32_t playerIndex);
void StopPlayerEmitters(cParticleManager& manager);

// The heap that particles live in, over size bytes of fresh memory; every
// block that Allocate takes from it is relocatable, so a compaction may move
// it. A second
// call keeps the heap it has: particles point into it.
void MakeParticleHeap(uint32_t size);
// Null until made.
cMemoryManager* ParticleHeap();

// The particle sources (block 8) of a sector that has just loaded.
void AddSectorParticles(const sSector& sector);
sSectorHandOver& SectorParticlesHandOver();
