/*
 * Checks how a particle emitter keeps its blims in a ring of fixed capacity and how a move of the
 * emitter affects them. EmitBlim fills a free slot, SetPosition either queues a short move or
 * jumps at once, and Process then applies the queued move, ages the blims and frees those that are
 * spent or out of the window. Blim positions are relative to the emitter and in its scale, so a
 * glide has to shift them the opposite way. The order of calls matters, since a queued move shows
 * in GetPosition only after Process.
 */
#include "engine/world/ParticleEmitterBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/world/ParticleTestSupport.h"

namespace {

// Two world units per blim unit: a 7.0 move is 14,336 blim units, well
// inside the window.
constexpr int32_t kScale = 2 * kFixedOne;

using ParticleEmitterBaseTest = cParticleTest;

// The emitter starts at the origin, so the first position given to SetPosition is also the length
// of the move.
cParticleEmitterBase& MakeEmitter(uint8_t capacity, int32_t scale = kScale) {
    auto* emitter = new cParticleEmitterBase({0, 0, 0}, capacity, scale);
    EXPECT_NE(emitter, nullptr);
    return *emitter;
}

// The limit holds for each axis in both directions and includes 7.0 itself. For a glide of 28,672
// along x, the blim at 0 goes to -14,336, which at two world units each cancels the move exactly.
// One step more is a jump: the blims are freed and the position changes without waiting for
// Process.
TEST_F(ParticleEmitterBaseTest, MovesUpToSevenUnitsGlideAndKeepTheBlimsInTheirWorldPlaces) {
    struct sCase {
        sFixedVector move;
        bool keeps;
    };
    constexpr int32_t kGlide = 7 * kFixedOne;
    const sCase cases[] = {
        {{kGlide, 0, 0}, true},      {{0, -kGlide, 0}, true},     {{0, 0, kGlide}, true},
        {{kGlide + 1, 0, 0}, false}, {{0, -kGlide - 1, 0}, false}, {{0, 0, kGlide + 1}, false},
    };
    for (const sCase& c : cases) {
        cParticleEmitterBase& emitter = MakeEmitter(4);
        const sBlim still = BlimAt(0, 0, 0);
        emitter.EmitBlim(still);
        const sFixedVector before = WorldOf(emitter, emitter.Blims()[0]);

        emitter.SetPosition(c.move);
        if (c.keeps) {
            // The move waits for the next update.
            EXPECT_EQ(emitter.GetPosition(), (sFixedVector{0, 0, 0}));
            emitter.Process();
            ASSERT_EQ(emitter.LiveCount(), 1);
            EXPECT_EQ(WorldOf(emitter, emitter.Blims()[0]), before);
        } else {
            EXPECT_EQ(emitter.LiveCount(), 0);
            EXPECT_EQ(emitter.PendingMove(), (sFixedVector{0, 0, 0}));
        }
        EXPECT_EQ(emitter.GetPosition(), c.move);
        emitter.Delete(true);
    }
}

// The second call replaces the queued move instead of adding to it, so x ends at 2.0 and not 3.0.
// The blim's x goes from 100 to 100 - 4096 = -3996.
TEST_F(ParticleEmitterBaseTest, OnlyTheLastMoveOfAFrameIsApplied) {
    cParticleEmitterBase& emitter = MakeEmitter(4);
    emitter.EmitBlim(BlimAt(100, 0, 0));
    emitter.SetPosition({kFixedOne, 0, 0});
    emitter.SetPosition({2 * kFixedOne, kFixedOne, 0});
    EXPECT_EQ(emitter.PendingMove(), (sFixedVector{2 * kFixedOne, kFixedOne, 0}));
    emitter.Process();
    EXPECT_EQ(emitter.GetPosition(), (sFixedVector{2 * kFixedOne, kFixedOne, 0}));
    // Half as many blim units at this scale.
    EXPECT_EQ(emitter.Blims()[0].position.x, 100 - kFixedOne);
    EXPECT_EQ(emitter.Blims()[0].position.y, -kFixedOne / 2);
    EXPECT_EQ(emitter.PendingMove(), (sFixedVector{0, 0, 0}));
}

// Three emissions bring the index round to 0, and the fourth finds no free slot and changes
// nothing. An update takes 2 from a life, so the blims with life 4 in slots 0 and 2 are gone after
// two updates and only slot 1 is still taken.
TEST_F(ParticleEmitterBaseTest, AFullRingDropsTheEmissionAndSearchesFromTheFirstBlimNext) {
    cParticleEmitterBase& emitter = MakeEmitter(3);
    // The first dies after two updates, the others live on.
    emitter.EmitBlim(BlimAt(1, 0, 0, 4));
    emitter.EmitBlim(BlimAt(2, 0, 0));
    emitter.EmitBlim(BlimAt(3, 0, 0, 4));
    EXPECT_EQ(emitter.LiveCount(), 3);
    EXPECT_EQ(emitter.RingIndex(), 0);

    emitter.EmitBlim(BlimAt(4, 0, 0));
    EXPECT_EQ(emitter.LiveCount(), 3);
    EXPECT_EQ(emitter.RingIndex(), 0);

    emitter.Process();
    emitter.Process();
    ASSERT_EQ(emitter.LiveCount(), 1);
    emitter.EmitBlim(BlimAt(5, 0, 0));
    EXPECT_EQ(emitter.Blims()[0].position.x, 5);
    EXPECT_EQ(emitter.RingIndex(), 1);
    // The search walks past the live second slot.
    emitter.EmitBlim(BlimAt(6, 0, 0));
    EXPECT_EQ(emitter.Blims()[2].position.x, 6);
    EXPECT_EQ(emitter.RingIndex(), 0);
}

// An update takes 2 from the life and applies the fade step. On the second update the life would
// fall from 4 to 2, but with the level still above 1 it comes back up to 6. On the fourth the
// level reaches 1, the life stays at 2, and the fifth update frees the blim.
TEST_F(ParticleEmitterBaseTest, AFadingBlimStaysAliveUntilItsLevelIsOne) {
    cParticleEmitterBase& emitter = MakeEmitter(2);
    sBlim fading = BlimAt(0, 0, 0, 6);
    fading.fadeLevel = 5;
    fading.fadeStep = -1;
    emitter.EmitBlim(fading);
    struct sStep {
        uint16_t life;
        uint8_t level;
    };
    // Once its life runs short, it alternates until it has faded out.
    const sStep steps[] = {{4, 4}, {6, 3}, {4, 2}, {2, 1}};
    for (const sStep& step : steps) {
        emitter.Process();
        ASSERT_EQ(emitter.LiveCount(), 1);
        EXPECT_EQ(emitter.Blims()[0].life, step.life);
        EXPECT_EQ(emitter.Blims()[0].fadeLevel, step.level);
    }
    emitter.Process();
    EXPECT_EQ(emitter.LiveCount(), 0);
}

// The inverse of a zero scale is kept as 0, so the correction for a move comes to nothing: the
// emitter reaches its new position while the blims' own coordinates stay unchanged.
TEST_F(ParticleEmitterBaseTest, ScaleZeroLeavesTheBlimsUncorrected) {
    cParticleEmitterBase& emitter = MakeEmitter(2, 0);
    EXPECT_EQ(emitter.InverseScale(), 0u);
    emitter.EmitBlim(BlimAt(100, -100, 0));
    emitter.SetPosition({kFixedOne, kFixedOne, 0});
    emitter.Process();
    EXPECT_EQ(emitter.GetPosition(), (sFixedVector{kFixedOne, kFixedOne, 0}));
    EXPECT_EQ(emitter.Blims()[0].position.x, 100);
    EXPECT_EQ(emitter.Blims()[0].position.y, -100);
}

// The template reports a capacity of 1, yet that slot is not open to emissions. Having no live
// blims does not end the emitter either, as it was not told to leave when empty.
TEST_F(ParticleEmitterBaseTest, WithoutBlimMemoryTheEmitterRunsOnItsTemplateAndNeverEmits) {
    cParticleEmitterBase& emitter = MakeEmitter(0);
    EXPECT_TRUE(emitter.RunsOnTemplate());
    EXPECT_EQ(emitter.Capacity(), 1);
    emitter.Emit();
    emitter.EmitBlim(BlimAt(0, 0, 0));
    EXPECT_EQ(emitter.LiveCount(), 0);
    emitter.Process();
    EXPECT_FALSE(emitter.IsDying());
}

TEST_F(ParticleEmitterBaseTest, BlimsOutsideTheWindowOrAtTheEndOfTheirLifeAreFreed) {
    cParticleEmitterBase& emitter = MakeEmitter(4);
    // The size counts towards the upper edge: 28661 + 10 = 28671 is still inside, and a size of 11
    // reaches 28672 and is freed. The third blim's life of 2 is used up by the single update.
    sBlim edge = BlimAt(28671 - 10, 0, 0);
    edge.size = 10;
    sBlim over = edge;
    over.size = 11;
    emitter.EmitBlim(edge);
    emitter.EmitBlim(over);
    emitter.EmitBlim(BlimAt(0, 0, 0, 2));
    emitter.Process();
    EXPECT_EQ(emitter.LiveCount(), 1);
    EXPECT_TRUE(emitter.Blims()[0].alive);
    EXPECT_TRUE(cParticleEmitterBase::IsOutsideWindow({-24577, 0, 0}, 0));
    EXPECT_FALSE(cParticleEmitterBase::IsOutsideWindow({-24576, 0, 0}, 0));
}

TEST_F(ParticleEmitterBaseTest, AnEmitterLeavesWhenEmptyOrAskedAndItsListReturnsItsMemory) {
    cParticleEmitterBase& empty = MakeEmitter(2);
    // A life of 4 lasts two updates, and the emitter leaves in the same update that frees its last
    // blim.
    SetDestroyWhenEmpty(&empty);
    empty.EmitBlim(BlimAt(0, 0, 0, 4));
    empty.Process();
    EXPECT_FALSE(empty.IsDying());
    empty.Process();
    EXPECT_TRUE(empty.IsDying());

    cParticleEmitterBase& asked = MakeEmitter(2);
    asked.SetEmitterFlag(cParticleEmitterBase::kDestroyRequest);
    asked.Process();
    EXPECT_TRUE(asked.IsDying());

    // Out of its list at once, back to its template.
    const int32_t used = ParticleMemory()->UsedBytes();
    cParticleEmitterBase& unlisted = MakeEmitter(8);
    EXPECT_GT(ParticleMemory()->UsedBytes(), used);
    ProcessLists().RemoveFromProcessList(unlisted);
    EXPECT_EQ(ParticleMemory()->UsedBytes(), used);
    EXPECT_TRUE(unlisted.RunsOnTemplate());
    EXPECT_EQ(unlisted.LiveCount(), 0);
    // It is no longer in a process list, so the test deletes it directly.
    delete &unlisted;
}

}  // namespace
