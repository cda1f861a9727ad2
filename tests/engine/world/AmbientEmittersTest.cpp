// The helicopter dust, cloud, energy, smoke-trail and respray-damp
// emitters.

#include "engine/world/AmbientEmitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/world/SimpleMover.h"
#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// Gives the smoke-trail test a mover whose velocity it can set; nothing is drawn.
class cFlyingMover final : public cSimpleMover {
public:
    cFlyingMover() : cSimpleMover(7, 0) {}
    int32_t GetTypeId() const override { return 27; }
    void Render(const cBaseCam&) override {}
};

class AmbientEmittersTest : public cParticleTest {
protected:
    // Collects pointers into the emitter's own blims, so they are good only until the emitter is
    // deleted. Dead slots are left out, so an index into the result is not a slot index.
    static std::vector<const sBlim*> LiveBlims(const cParticleEmitterBase& emitter) {
        std::vector<const sBlim*> live;
        for (const sBlim& blim : emitter.Blims()) {
            if (blim.alive) live.push_back(&blim);
        }
        return live;
    }
};

// --- helicopter dust ---

TEST_F(AmbientEmittersTest, DustRisesFromTheGroundToItsLargestLevelAndFades) {
    // The helicopter is at 2.0 and the ground passed to EmitDust is at -1.0, which gives the 3.0
    // between them. The blim's z is relative to the emitter: (-3.0 + 0.5) / 4 is -2560 in 4096ths.
    auto* dust = new cParticleEmitterHeliDust({0, 0, Units(2)});
    dust->EmitDust(Units(-1), 20);
    ASSERT_EQ(dust->LiveCount(), 1);
    // A reference to the slot, not a copy, so the loop below reads each new fade level through it.
    const sBlim& blim = dust->Blims()[0];
    // 3.0 below the helicopter, 0.5 up again, at scale 4.0.
    EXPECT_EQ(blim.position.z, Units(-2.5) / 4);
    EXPECT_EQ(blim.fadeLevel, 0);
    EXPECT_EQ(blim.fadeStep, 10);
    EXPECT_EQ(blim.colour, 0x739C);
    EXPECT_EQ(blim.size, 8192);
    // 10, then 20: above 10, so it turns to fade out.
    std::vector<uint8_t> levels;
    // UpdateBlim is called directly, so one pass is exactly one step of this blim. The step of 10
    // takes the level from 0 to 10 and 20; from then on it loses 1 a pass.
    for (int32_t update = 0; update < 4; ++update) {
        dust->UpdateBlim(MutableBlim(*dust, 0));
        levels.push_back(blim.fadeLevel);
    }
    EXPECT_EQ(levels, (std::vector<uint8_t>{10, 20, 19, 18}));
    dust->Delete(true);
}

// --- clouds ---

TEST_F(AmbientEmittersTest, ACloudLayerFillsAtOnceAndRefillsWhenItJumps) {
    // The constructor fills the layer itself; no Process call is needed before the 20 clouds are
    // counted.
    auto* clouds = new cParticleEmitterClouds({0, 0, 0}, {Units(1), 0, 0});
    ASSERT_EQ(clouds->LiveCount(), 20);
    for (const sBlim* blim : LiveBlims(*clouds)) {
        EXPECT_LE(std::abs(blim->position.x), 12288);
        EXPECT_LE(std::abs(blim->position.y), 12288);
        // Sizes run from 0.8 to 1.2 in 4096ths: 3276 up to 4914.
        EXPECT_GE(blim->size, 3276);
        EXPECT_LE(blim->size, 3276 + 1638);
        EXPECT_EQ(blim->life, 4096);
    }
    // Three clouds gone; a glide within 7.0 leaves the rest as they are.
    for (size_t i = 0; i < 3; ++i) MutableBlim(*clouds, i).life = 0;
    // A life of 0 does not free a slot by itself; this pass releases the three, which leaves 17.
    clouds->UpdateBlims(true);
    ASSERT_EQ(clouds->LiveCount(), 17);
    clouds->SetPosition({Units(7), 0, 0});
    clouds->Process();
    EXPECT_EQ(clouds->LiveCount(), 17);
    // A jump gets a fresh layer of 20.
    clouds->SetPosition({Units(14.1), 0, 0});
    // From 7.0 to 14.1 is 7.1, just past the limit. The refill happens inside SetPosition, since
    // no Process call comes between, and the new position must be taken over as well.
    EXPECT_EQ(clouds->LiveCount(), 20);
    EXPECT_EQ(clouds->GetPosition().x, Units(14.1));
    clouds->Delete(true);
}

TEST_F(AmbientEmittersTest, ALaterCloudAppearsUpwindAndTheLayerStepsDown) {
    // A still layer, so that no other cloud drifts out meanwhile.
    auto* clouds = new cParticleEmitterClouds({0, 0, 0}, {0, 0, 0});
    // The start height is carried from one emitted cloud to the next, and filling the layer may
    // have moved it. Clearing it makes the three heights below predictable.
    ClearCloudStartHeight();
    std::vector<int16_t> heights;
    for (int32_t i = 0; i < 3; ++i) {
        // The first cloud has gone: the ring's search comes round to it.
        MutableBlim(*clouds, 0).life = 0;
        // Releases slot 0 while the other 19 clouds live on, so the new cloud can only land there
        // and Blims()[0] is the one just emitted.
        clouds->UpdateBlims(true);
        clouds->EmitCloud({Units(1), 0, 0}, false);
        const sBlim& cloud = clouds->Blims()[0];
        ASSERT_TRUE(cloud.alive);
        // Wind along +x: upwind is -x, 1.5 x (1.5 .. 2.0) of the layer out
        // and up to 0.75 of it to either side.
        EXPECT_LE(cloud.position.x, -9216);
        // The layer is 4096 here: 1.5 x 1.5 x 4096 is 9216 and 1.5 x 2.0 x 4096 is 12288. The far
        // end is also the edge at which the next test sees a cloud end.
        EXPECT_GE(cloud.position.x, -12288);
        EXPECT_LE(std::abs(cloud.position.y), 3072);
        // The wind at scale 37.0 (inverse 110).
        EXPECT_EQ(cloud.velocity.x, 4096 * 110 >> 12);
        heights.push_back(cloud.position.z);
    }
    // The first cloud uses the cleared height 0, the second starts again from the top at 2458, and
    // the third is one step of 204 lower, at 2254.
    EXPECT_EQ(heights, (std::vector<int16_t>{0, 2458, 2458 - 204}));
    clouds->Delete(true);
}

// Pins the edge from both sides: with a step of 1, a cloud starting at 12288 ends and one starting
// at 12287 lives. Ending means life 0, not a freed slot. The survivor loses 2 of its 4096 life in
// one update.
TEST_F(AmbientEmittersTest, ACloudBlownOutOfTheLayerEnds) {
    auto* clouds = new cParticleEmitterClouds({0, 0, 0}, {0, 0, 0});
    sBlim& cloud = MutableBlim(*clouds, 0);
    cloud.position = {12288, 0, 0};
    cloud.velocity = {1, 0, 0};
    clouds->UpdateBlim(cloud);
    EXPECT_EQ(cloud.life, 0);
    sBlim& inside = MutableBlim(*clouds, 1);
    inside.position = {12287, 0, 0};
    inside.velocity = {1, 0, 0};
    clouds->UpdateBlim(inside);
    EXPECT_EQ(inside.life, 4094);
    clouds->Delete(true);
}

// --- energy ---

TEST_F(AmbientEmittersTest, SwirlsShrinkWithTheFramesActiveAndHold4After512) {
    auto* energy = new cParticleEmitterEnergy({0, 0, 0});
    std::vector<int16_t> sizes;
    for (int32_t frame = 0; frame <= 520; ++frame) {
        // The swirl is emitted before Process counts the frame, so the size sampled at a given
        // frame reflects that many finished frames. The first sample therefore sees a count of 0.
        energy->EmitSwirl(true);
        if (frame == 0 || frame == 128 || frame == 511 || frame == 512 || frame == 520) {
            sizes.push_back(energy->SpawnTemplate().size);
        }
        energy->Process();
        AdvanceFrameCounter();
    }
    EXPECT_EQ(energy->FramesActive(), 521u);
    // World units 8, 7, 5, then 4 for good, at scale 10.0 (inverse 409).
    auto blim = [](int32_t units) { return static_cast<int16_t>(units * 4096 * 409 >> 12); };
    // One unit is lost for each 128 full frames: 511 / 128 is 3, which leaves 5, and 512 / 128 is
    // 4, which leaves 4. In blim units 8 becomes 8 x 409 = 3272.
    EXPECT_EQ(sizes, (std::vector<int16_t>{blim(8), blim(7), blim(5), blim(4), blim(4)}));
    // Not collected any more: the count starts again.
    energy->EmitSwirl(false);
    energy->Process();
    EXPECT_EQ(energy->FramesActive(), 0u);
    energy->Delete(true);
}

TEST_F(AmbientEmittersTest, AnActiveSwirlSpinsUpDarkensAndShrinksFaster) {
    auto* energy = new cParticleEmitterEnergy({0, 0, 0});
    energy->EmitSwirl(true);
    sBlim& blim = MutableBlim(*energy, 0);
    blim.colour = 0x0421;  // channels 1, 1, 1: too dark to lose more
    blim.fadeLevel = 15;
    // Copied first, because the update changes the field in place through the same reference.
    const int16_t sizeChange = blim.sizeChange;
    SetFrameCounter(2);
    energy->UpdateBlim(blim);
    EXPECT_EQ(blim.colour, 0x0421);
    // The extra shrink for one active update is 409 x 409 >> 12 = 40.
    EXPECT_EQ(blim.sizeChange, sizeChange - (409 * 409 >> 12));
    EXPECT_EQ(blim.fadeStep, 0) << "at the active level limit";
    // A size gone to nothing frees the blim.
    blim.size = 0;
    // Unlike a cloud, which is only given life 0, a swirl without size is freed by UpdateBlim
    // itself, so the live count drops at once.
    energy->UpdateBlim(blim);
    EXPECT_EQ(energy->LiveCount(), 0);
    energy->Delete(true);
}

// --- smoke trail ---

TEST_F(AmbientEmittersTest, AFastMoverLeavesASecondPuffAhead) {
    struct sCase {
        const char* what;
        // Speed along +y; -1 is a marker for passing no mover at all. 40 and 41 stand on either
        // side of the threshold.
        int32_t speed;
        uint8_t puffs;
    };
    const sCase cases[] = {{"no mover", -1, 1}, {"slow", 40, 1}, {"fast", 41, 2}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* trail = new cParticleEmitterSmokeTrail({0, 0, 0});
        auto* rocket = new cFlyingMover;
        // Keeps the marker -1 from becoming a real backward speed. The mover is made even when it
        // is not passed, so each case can delete it in the same way.
        rocket->SetVelocity({0, std::max(c.speed, 0), 0});
        trail->Emit(c.speed < 0 ? nullptr : rocket);
        ASSERT_EQ(trail->LiveCount(), c.puffs);
        const sBlim& first = trail->Blims()[0];
        EXPECT_EQ(first.life, 30);
        EXPECT_EQ(first.colour, 26425);
        EXPECT_EQ(first.fadeLevel, 31);
        EXPECT_EQ(first.position.z, 0);
        if (c.puffs == 2) {
            const sBlim& ahead = trail->Blims()[1];
            EXPECT_EQ(ahead.position.x, first.position.x);
            // The mover flies along +y, so the second puff differs in y alone, by half of 4096.
            EXPECT_EQ(ahead.position.y, first.position.y + 2048);
        }
        trail->Delete(true);
        rocket->Delete(true);
    }
}

// --- respray damp ---

TEST_F(AmbientEmittersTest, TheDampComesAsOneRowAcrossTheDoorAfterTheDelay) {
    // A weak reference, because this emitter destroys itself; the raw pointer taken from it must
    // not be used once frames are run.
    cWeakRef damp;
    damp.Assign(new cParticleEmitterResprayDamp({0, 0, 0}, 0, Units(4), 3, 0x1234));
    auto* emitter = damp.Get<cParticleEmitterResprayDamp>();
    // A delay of 3 starts the countdown at 4. Two Process calls leave the emitter empty and the
    // third brings the whole row.
    EXPECT_EQ(emitter->Countdown(), 4);
    emitter->Process();
    emitter->Process();
    EXPECT_EQ(emitter->LiveCount(), 0);
    emitter->Process();
    ASSERT_EQ(emitter->LiveCount(), 20);
    // With the row out, the emitter must be marked to go when its last puff ends; the loop at the
    // end waits for that.
    EXPECT_NE(emitter->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
    // Heading 0: the row runs along x, 4.0 wide (4096 blim) in 20 steps of
    // 204, and goes into the door (+y) by up to 0.8; the puffs have made
    // their first step since.
    std::vector<int32_t> along;
    for (const sBlim* puff : LiveBlims(*emitter)) {
        // Subtracting one velocity undoes the first step and gives back the starting place.
        along.push_back(puff->position.x - puff->velocity.x);
        EXPECT_GE(puff->position.y - puff->velocity.y, 0);
        EXPECT_LE(puff->position.y - puff->velocity.y, 819);
        EXPECT_GE(puff->velocity.z, 40);
        EXPECT_LE(puff->velocity.z, 121);
        EXPECT_LE(puff->velocity.y, -81) << "out of the door";
        EXPECT_EQ(puff->colour, 0x1234);
    }
    // Sorting makes the check independent of the order in which the puffs were placed. The row
    // runs from -2040 to 1836, one step short of the far end.
    std::sort(along.begin(), along.end());
    for (size_t i = 0; i < along.size(); ++i) EXPECT_EQ(along[i], (static_cast<int32_t>(i) - 10) * 204);
    // The limit of 200 frames turns an emitter that never goes away into a failure instead of an
    // endless loop.
    for (int32_t frame = 0; frame < 200 && damp.Target() != nullptr; ++frame) RunFrame();
    EXPECT_EQ(damp.Target(), nullptr);
}

TEST_F(AmbientEmittersTest, TheAmbientEmitterClassesAreRegisteredUnderTheBase) {
    const sRegistryEntry entries[] = {
        {63, kParticlePool, 59, "cParticleEmitterClouds"},
        {64, kParticlePool, 59, "cParticleEmitterEnergy"},
        {74, kParticlePool, 59, "cParticleEmitterHeliDust"},
    };
    ExpectRegistered(entries);
}

}  // namespace
