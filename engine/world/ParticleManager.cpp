#include "engine/world/ParticleManager.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"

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

namespace {

constexpr int32_t kPlayerManagers = 2;

// Every block it hands out may be moved by a compaction; the particle code
// fixes up its pointers afterwards.
class cParticleHeap final : public cMemoryManager {
public:
    explicit cParticleHeap(uint32_t size)
        : mMemory(std::make_unique<std::byte[]>(size)) {
        MakeHeap(std::span<std::byte>(mMemory.get(), size));
    }

    void* Allocate(uint32_t size) override {
        void* block = cMemoryManager::Allocate(size);
        if (block != nullptr && Contains(block)) MarkRelocatable(block);
        return block;
    }

private:
    std::unique_ptr<std::byte[]> mMemory;
};

std::unique_ptr<cParticleHeap> gParticleHeap;

}  // namespace

cParticleManager& PlayerParticleManager(int32_t player) {
    static std::array<cParticleManager, kPlayerManagers> managers;
    if (player < 0 || player >= kPlayerManagers) FatalError("PlayerParticleManager: no player %d", player);
    return managers[player];
}

cParticleManager& GetParticleManager() { return PlayerParticleManager(CurrentPlayerIndex()); }

void StartPlayerEmitters(cParticleManager& manager, const sFixedVector& position, int32_t playerIndex) {
    manager.mEmittersRunning = true;
    manager.mEmitterStart = position;
    manager.mEmitterPlayer = playerIndex;
}

void StopPlayerEmitters(cParticleManager& manager) { manager.mEmittersRunning = false; }

void MakeParticleHeap(uint32_t size) {
    if (!gParticleHeap) gParticleHeap = std::make_unique<cParticleHeap>(size);
}

cMemoryManager* ParticleHeap() { return gParticleHeap.get(); }

namespace {

sSectorHandOver gSectorHandOver;

}  // namespace

void AddSectorParticles(const sSector& sector) { gSectorHandOver.Record(sector, kSectorBlockParticles); }

sSectorHandOver& SectorParticlesHandOver() { return gSectorHandOver; }
