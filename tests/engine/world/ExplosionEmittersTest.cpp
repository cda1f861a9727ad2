/*
 * Builds explosion emitters directly and checks the blims they hold right after construction and,
 * for some, after Process calls: their number, life, size, velocity and growth. Emitters are made
 * with new or through CreateExplosionDebris, which can refuse, and are removed with Delete(true)
 * or left to the fixture. The debris emitters also take pieces from the shared Trails table, so
 * that table is touched before the base fixture starts and inspected after it ends. A last test
 * reads the class registry.
 */
#include "engine/world/ExplosionEmitters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/Trails.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

class ExplosionEmittersTest : public cParticleTest {
protected:
    void SetUp() override {
        // Holds empty references from its first use on.
        Trails();
        cParticleTest::SetUp();
    }

    void TearDown() override {
        cParticleTest::TearDown();
        // Tests such as the debris one leave an emitter alive, so the owners are inspected once
        // the base teardown has run; by then no piece may still name one.
        for (int32_t i = 0; i < cTrails::kTrailCount; ++i) EXPECT_EQ(Trails().Owner(i).Target(), nullptr);
    }
};

TEST_F(ExplosionEmittersTest, AFireballWithoutSpreadEmitsOneBlimWhateverItsCount) {
    for (uint8_t count : {1, 5, 20}) {
        // The third argument is 0 here and 10 below, and at 0 the requested count is ignored: 20
        // asked for still gives one blim and one emission.
        auto* fireball = new cParticleEmitterComplexExplsn({0, 0, 0}, 0, 0, kFixedOne, {kFixedOne, 0, 0}, count);
        ASSERT_NE(fireball, nullptr);
        EXPECT_EQ(fireball->LiveCount(), 1) << int(count);
        EXPECT_EQ(fireball->EmissionCount(), 1);
        EXPECT_EQ(fireball->Blims()[0].life, 60);
        EXPECT_EQ(fireball->Blims()[0].size, fireball->ToBlimUnits(6 * kFixedOne));
        EXPECT_NE(fireball->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
        fireball->Delete(true);
    }
    // With a spread every blim flies.
    auto* spread = new cParticleEmitterComplexExplsn({0, 0, 0}, 1, 10, kFixedOne, {0, 0, 0}, 12);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->LiveCount(), 12);
}

TEST_F(ExplosionEmittersTest, ARingFireballSpacesItsBlimsByAFixedAngle) {
    constexpr int32_t kCount = 8;
    for (int32_t kind : {6, 7}) {
        auto* ring = new cParticleEmitterComplexExplsn({0, 0, 0}, kind, 10, kFixedOne, {0, 0, 0}, kCount);
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(ring->LiveCount(), kCount);
        for (int32_t i = 0; i < kCount; ++i) {
            const sBlim& blim = ring->Blims()[static_cast<size_t>(i)];
            // Blim i flies along 17,156 x (i + 1) turned by 0 to 9 more.
            bool found = false;
            // The extra turn is not known here, so its ten possible values are tried until both
            // components match.
            for (int32_t extra = 0; extra < 10 && !found; ++extra) {
                // Angles run 65,536 to the turn, so the product wraps: for i = 3 it is 68,624,
                // which becomes 3,088. The step is thus about 94 degrees.
                const int32_t a = static_cast<uint16_t>(17156 * (i + 1) + extra);
                const auto across = static_cast<int16_t>(FixedSin(a) - FixedCos(a));
                const auto along = static_cast<int16_t>(FixedSin(a) + FixedCos(a));
                // Multiplying by 2048 and 4096 and shifting by 24 halves the value; a component of
                // 5,792 would pass 32 bits midway, hence the 64-bit product.
                const int32_t vx = static_cast<int32_t>(int64_t{across} * 2048 * kFixedOne >> 24);
                const int32_t vy = static_cast<int32_t>(int64_t{along} * 2048 * kFixedOne >> 24);
                found = blim.velocity.x == ring->ToBlimUnits(vx) && blim.velocity.y == ring->ToBlimUnits(vy);
            }
            EXPECT_TRUE(found) << "kind " << kind << " blim " << i;
        }
        ring->Delete(true);
    }
}

TEST_F(ExplosionEmittersTest, AKindTwoFlashLivesLongerAndSlowsItsGrowth) {
    struct sCase {
        int32_t kind;
        uint16_t life;
        bool slows;
    };
    const sCase cases[] = {{2, 48, true}, {0, 24, false}, {5, 24, false}};
    for (const sCase& c : cases) {
        auto* flash = new cParticleEmitterExplosionFlash({0, 0, 0}, c.kind, 4 * kFixedOne);
        ASSERT_NE(flash, nullptr);
        ASSERT_EQ(flash->LiveCount(), 2);
        EXPECT_TRUE(flash->Renderable().IsAdditive());
        EXPECT_EQ(flash->Blims()[0].life, c.life);
        EXPECT_EQ(flash->Blims()[1].angle, static_cast<int16_t>(0x8000));
        EXPECT_EQ(flash->Blims()[1].angularVelocity, -flash->Blims()[0].angularVelocity);
        const int16_t growth = flash->Blims()[0].sizeChange;
        ASSERT_GT(growth, 0);
        flash->Process();
        // 3686 / 4096 is about 0.9 and the shift drops the fraction: a growth of 100 becomes
        // 368,600 >> 12 = 89. The other two kinds keep theirs unchanged.
        EXPECT_EQ(flash->Blims()[0].sizeChange, c.slows ? growth * 3686 >> 12 : growth) << c.kind;
        flash->Delete(true);
    }
}

TEST_F(ExplosionEmittersTest, TwirlsEmitAtConstructionAndOnTheNextEmittingFramesOnly) {
    SetFrameCounter(7);
    auto* twirls = new cParticleEmitterExplosionTwirls({0, 0, 0}, 3);
    ASSERT_NE(twirls, nullptr);
    EXPECT_EQ(twirls->LiveCount(), 1);
    // Frame 8 is a multiple of 8 and emits nothing; 9 and 10 emit; then
    // they stop.
    const uint8_t liveAfter[] = {1, 2, 3, 3, 3};
    for (uint32_t i = 0; i < std::size(liveAfter); ++i) {
        // The frame is set before Process because emission depends on it: the count goes from 1 to
        // 2 on frame 9 and to 3 on frame 10.
        SetFrameCounter(8 + i);
        twirls->Process();
        EXPECT_EQ(twirls->LiveCount(), liveAfter[i]) << "frame " << 8 + i;
    }
    EXPECT_EQ(twirls->EmissionCounter() & 1, 0);
}

TEST_F(ExplosionEmittersTest, OnlyOneDebrisEmitterLivesAtATime) {
    cParticleEmitterExplosionDebris* first = CreateExplosionDebris({0, 0, 0}, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LiveCount(), 5);
    EXPECT_EQ(LiveDebrisEmitters(), 1);
    // Each later piece starts lower: 1.0, 0.25, 1/16 ... of a unit.
    EXPECT_EQ(first->ToWorldUnits(first->Blims()[0].position.z), kFixedOne);
    EXPECT_EQ(first->ToWorldUnits(first->Blims()[1].position.z), kFixedOne / 4);
    EXPECT_EQ(first->Blims()[0].colour, 7566);
    // Each blim drives a piece of its own.
    EXPECT_GE(first->Blims()[0].fadeStep, 0);
    EXPECT_EQ(Trails().Owner(first->Blims()[0].fadeStep).Target(), first);

    // Refused while the first lives, and the refusal must leave the live count at 1; deleting the
    // first brings it to 0 and lets the next one through.
    EXPECT_EQ(CreateExplosionDebris({0, 0, 0}, 0), nullptr);
    EXPECT_EQ(LiveDebrisEmitters(), 1);
    first->Delete(true);
    EXPECT_EQ(LiveDebrisEmitters(), 0);
    cParticleEmitterExplosionDebris* second = CreateExplosionDebris({0, 0, 0}, 0);
    EXPECT_NE(second, nullptr);
}

TEST_F(ExplosionEmittersTest, TheEmitterClassesAreRegisteredUnderTheBase) {
    struct sEntry {
        uint32_t id;
        const char* name;
    };
    const sEntry entries[] = {
        {66, "cParticleEmitterComplexExplsn"},  {67, "cParticleEmitterBoom2"},
        {68, "cParticleEmitterExplosionFlash"}, {69, "cParticleEmitterPetrolFlame"},
        {70, "cParticleEmitterExplosionDebris"}, {71, "cParticleEmitterExplosionTwirls"},
        {77, "cParticleEmitterSteam"},          {78, "cParticleEmitterSmoke"},
    };
    const tProcessClassTable& table = GetProcessClassTable();
    for (const sEntry& e : entries) {
        const sProcessClassEntry& entry = table[e.id];
        // An id without a name stops the test here, before the string comparison reads it.
        ASSERT_NE(entry.name, nullptr) << e.id;
        EXPECT_STREQ(entry.name, e.name);
        EXPECT_EQ(entry.poolIndex, kParticlePool);
        ASSERT_NE(entry.parent, nullptr);
        EXPECT_EQ(entry.parent->id, 59u);
        EXPECT_STREQ(entry.parent->name, "cParticleEmitterBase");
    }
}

}  // namespace
