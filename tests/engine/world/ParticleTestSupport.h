#pragma once
// A world for the particle tests: fresh pools around the origin, the
// particle memory, the random streams and frame counter at 0, and both
// manager records released and the memory empty afterwards.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "tests/engine/core/EntityTestSupport.h"

class cParticleTest : public cEntityWorldTest {
public:
    static constexpr uint16_t kParticleSheetTexture = 77;

    // A world position of a blim: the emitter's plus the blim's, scaled.
    static sFixedVector WorldOf(const cParticleEmitterBase& emitter, const sBlim& blim) {
        const sFixedVector& at = emitter.GetPosition();
        return {at.x + emitter.ToWorldUnits(blim.position.x), at.y + emitter.ToWorldUnits(blim.position.y),
                at.z + emitter.ToWorldUnits(blim.position.z)};
    }

protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        // Emitters moved a few units from the origin stay in the world.
        for (int32_t x : {-16, 16}) {
            for (int32_t y : {-16, 16}) SectorGrid().MakeResident(WorldToSector(x * kFixedOne, y * kFixedOne));
        }
        InitParticleMemory(kParticleMemorySize);
        // A particle sheet, so that emitters that want a texture get one.
        static const std::array<sEffectSpriteFrame, 26> kFrames{};
        SetEffectSpriteSheet(false, kParticleSheetTexture, kFrames);
        SeedRandomStreams(0);
        SetFrameCounter(0);
    }

    void TearDown() override {
        for (int32_t pad = 0; pad < sParticleManager::kRecordCount; ++pad) {
            sParticleManager::Release(ParticleManagerRecord(pad));
        }
        cEntityWorldTest::TearDown();
        SetEffectSpriteSheet(false, 0, {});
        EXPECT_EQ(ParticleMemory()->UsedBytes(), 0);
        EXPECT_TRUE(ParticleMemory()->CheckHeap());
    }

    // A blim to set up or step by hand.
    static sBlim& MutableBlim(cParticleEmitterBase& emitter, size_t index) {
        return const_cast<sBlim&>(emitter.Blims()[index]);
    }

    // Registry entries as the process class table must hold them.
    struct sRegistryEntry {
        uint32_t id;
        uint32_t pool;
        uint32_t parent;
        const char* name;
    };
    static void ExpectRegistered(std::span<const sRegistryEntry> entries) {
        for (const sRegistryEntry& e : entries) {
            const sProcessClassEntry& entry = GetProcessClassTable()[e.id];
            ASSERT_NE(entry.name, nullptr) << e.id;
            EXPECT_STREQ(entry.name, e.name);
            EXPECT_EQ(entry.poolIndex, e.pool) << e.name;
            ASSERT_NE(entry.parent, nullptr) << e.name;
            EXPECT_EQ(entry.parent->id, e.parent) << e.name;
        }
    }

    // A live blim at a place, in blim units.
    static sBlim BlimAt(int16_t x, int16_t y, int16_t z, uint16_t life = 60) {
        sBlim blim{};
        blim.position = {x, y, z};
        blim.life = life;
        blim.alive = 1;
        blim.fadeLevel = 31;
        return blim;
    }
};

inline bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
