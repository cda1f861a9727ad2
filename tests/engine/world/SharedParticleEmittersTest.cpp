/*
 * Calls the rain, smoke, shrapnel, spark and blood emitters directly and checks the blims they
 * hold. A test emits into a fresh emitter, steps it with Process() where ageing matters, and reads
 * the result through LiveCount() and Blims(). Expected positions, sizes and speeds are written in
 * world units, so they go through ToBlimUnits() before being compared with a blim's own fields.
 * The spark test also sets the frame counter by hand, because emission depends on it.
 */
#include "engine/world/SharedParticleEmitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/peds/Ped.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

using SharedParticleEmittersTest = cParticleTest;

// Render is empty because the blood test needs only the ped's position and flags, never a drawing.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

TEST_F(SharedParticleEmittersTest, RainOfNoDropsOnlySetsTheFallSpeed) {
    auto* rain = new cParticleEmitterRain({0, 0, 0}, 63);
    ASSERT_NE(rain, nullptr);
    // A call with no drops still rewrites the spawn template: fall speed 2 here, then 3 after the
    // call with five drops.
    rain->EmitDrops(0);
    EXPECT_EQ(rain->LiveCount(), 0);
    EXPECT_EQ(rain->SpawnTemplate().velocity.z, -rain->ToBlimUnits(2 * kFixedOne));
    rain->EmitDrops(5);
    EXPECT_EQ(rain->LiveCount(), 5);
    EXPECT_EQ(rain->SpawnTemplate().velocity.z, -rain->ToBlimUnits(3 * kFixedOne));
}

TEST_F(SharedParticleEmittersTest, ADropDiesOnTheUpdateAfterItFallsToTheEmittersHeight) {
    auto* rain = new cParticleEmitterRain({0, 0, 0}, 4);
    ASSERT_NE(rain, nullptr);
    rain->EmitDrops(1);
    ASSERT_EQ(rain->LiveCount(), 1);
    // A reference, not a copy, so the loop sees each change Process() makes to the drop.
    const sBlim& drop = rain->Blims()[0];
    int32_t updates = 0;
    while (drop.position.z > 0) {
        ASSERT_LT(++updates, 100);
        rain->Process();
        ASSERT_EQ(rain->LiveCount(), 1);
        // Life stays 6 in the air and becomes 0 on the update that reaches height 0. The drop
        // still counts as live then; only the next Process() removes it.
        EXPECT_EQ(drop.life, drop.position.z > 0 ? 6 : 0);
    }
    rain->Process();
    EXPECT_EQ(rain->LiveCount(), 0);
}

TEST_F(SharedParticleEmittersTest, ADarkSmokePuffFadesInToItsTargetHoldsAndDiesAtLevelZero) {
    auto* smoke = new cParticleEmitterSmoke({0, 0, 0}, 4);
    ASSERT_NE(smoke, nullptr);
    smoke->EmitPuff(sBlim{}, 3);
    ASSERT_EQ(smoke->LiveCount(), 1);
    const sBlim& puff = smoke->Blims()[0];
    EXPECT_EQ(puff.colour, 10570);
    EXPECT_EQ(puff.life, 50);
    EXPECT_EQ(puff.fadeLevel, 0);

    std::vector<int32_t> levels;
    while (smoke->LiveCount() == 1) {
        ASSERT_LT(levels.size(), 200u);
        smoke->Process();
        // The level is recorded only while the puff lives, so the update that removes it adds no
        // entry and the last one stays 0.
        if (smoke->LiveCount() == 1) levels.push_back(puff.fadeLevel);

    }
    // Up by 2 to its target 25, held there while young, then down by 1
    // to 0, which is its end.
    ASSERT_GE(levels.size(), 40u);
    // Twelve steps give 2 to 24; the thirteenth would give 26 and is capped at 25.
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(levels[i], std::min<int32_t>(2 * static_cast<int32_t>(i + 1), 25)) << i;
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), 25);
    // base() of a reverse iterator points one past the element found, hence the - 1. From the last
    // 25 down to 0 there are 26 entries, counting both ends.
    const auto lastTop = std::find(levels.rbegin(), levels.rend(), 25).base() - 1;
    ASSERT_EQ(std::distance(lastTop, levels.end()), 26);
    for (auto it = lastTop + 1; it != levels.end(); ++it) EXPECT_EQ(*it, *(it - 1) - 1);
    EXPECT_EQ(levels.back(), 0);
}

TEST_F(SharedParticleEmittersTest, AChipOfNoSizeIsSizedByItsHorizontalSpeed) {
    struct sCase {
        uint8_t frame;
        int32_t size;  // world units
    };
    // 0.1 x 2.0^2 + 0.1 with 0.1 = 409; times 3.5 when textured.
    const sCase cases[] = {{26, 2045}, {3, 2045 * 14336 >> 12}};
    // At speed 2 the size is 409 x 4 + 409 = 2045 for untextured frame 26, and 7157 after the
    // shift for textured frame 3.
    for (const sCase& c : cases) {
        auto* shrapnel = new cParticleEmitterShrapnel({0, 0, 0}, 4, c.frame, false);
        ASSERT_NE(shrapnel, nullptr);
        EXPECT_EQ(shrapnel->Texture() != 0, c.frame <= 25);
        shrapnel->EmitChip({0, 0, 0}, {2 * kFixedOne, 0, 0}, 31, 20, 0);
        ASSERT_EQ(shrapnel->LiveCount(), 1);
        EXPECT_EQ(shrapnel->Blims()[0].size, shrapnel->ToBlimUnits(c.size)) << int(c.frame);
        EXPECT_EQ(shrapnel->Blims()[0].life, 20);
        shrapnel->Delete(true);
    }
}

TEST_F(SharedParticleEmittersTest, ASparkFountainEmitsOnFramesThatAreMultiplesOfItsPeriod) {
    struct sCase {
        uint8_t period;
        uint32_t firstFrame;
        std::vector<uint8_t> liveAfter;
    };
    // Period 0 emits only on frame counter 0.
    const sCase cases[] = {
        {0, 0, {1, 1, 1, 1, 1}},
        {0, 8, {0, 0, 0, 0, 0}},
        {3, 5, {0, 1, 1, 1, 2}},
    };
    for (const sCase& c : cases) {
        auto* fountain = new cParticleEmitterSparks({0, 0, 0}, {0, 0, kFixedOne / 4}, 5, c.period);
        ASSERT_NE(fountain, nullptr);
        EXPECT_TRUE(fountain->Renderable().IsAdditive());
        for (size_t frame = 0; frame < c.liveAfter.size(); ++frame) {
            // The counter must be set before Process(), which reads it. With period 3 starting at
            // frame 5, sparks appear on frames 6 and 9, so the live count runs 0, 1, 1, 1, 2.
            SetFrameCounter(c.firstFrame + static_cast<uint32_t>(frame));
            fountain->Process();
            EXPECT_EQ(fountain->LiveCount(), c.liveAfter[frame]) << int(c.period) << " frame " << frame;
        }
        // Each case runs five frames, matching the 5 given to the constructor, so the fountain has
        // run out even where it never emitted.
        EXPECT_EQ(fountain->RemainingFrames(), 0);
        EXPECT_NE(fountain->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0);
        fountain->Delete(true);
    }
}

TEST_F(SharedParticleEmittersTest, BloodOfAWoundedPedSpurtsFromTheSideAwayFromItsLastHit) {
    auto* blood = new cParticleEmitterBlood({0, 0, 0}, 8);
    ASSERT_NE(blood, nullptr);
    cTestPed ped;
    ped.SetPosition({0, 0, 0});
    // Facing north: forward (0, 1).
    struct sCase {
        uint16_t flags2;
        int32_t startY;  // world units
    };
    // The wound flag alone starts the drop two units behind the ped; adding the front-hit flag
    // puts it two units ahead, and no flags leave it at the ped's own y.
    const sCase cases[] = {{0, 0}, {cPed::kFlag2WoundedByDismember, -2 * kFixedOne},
                           {cPed::kFlag2WoundedByDismember | cPed::kFlag2HitFromFront, 2 * kFixedOne}};
    for (const sCase& c : cases) {
        ped.SetPedFlags2(c.flags2);
        // Read before Emit(), since the drop goes into the slot the index names at that moment.
        // The emitter is shared by the cases, so the slot can't be assumed to be 0.
        const uint8_t slot = blood->RingIndex();
        blood->Emit(ped);
        const sBlim& drop = blood->Blims()[slot];
        ASSERT_TRUE(drop.alive);
        EXPECT_EQ(drop.position.y, blood->ToBlimUnits(c.startY)) << c.flags2;
        EXPECT_EQ(drop.angle, drop.angularVelocity);
        EXPECT_EQ(drop.colour, 0x040D);
    }
}

}  // namespace
