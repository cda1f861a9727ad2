/*
 * Checks the seeded random streams against known first draws and against two reference generators
 * that take the same steps by other arithmetic. An argument of 0 returns the raw draw, while a
 * range n returns a value below n. The streams are global state, so each test seeds them before it
 * draws, and a reference stays in step only if it starts from the same seed and is drawn from
 * equally often.
 */
#include "engine/foundation/RandomStreams.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The 64-bit step rebuilt from 32-bit halves: x * m mod 2^64 is
// xl * ml + ((xh * ml + xl * mh) << 32).
class cReference64 {
public:
    explicit cReference64(uint32_t seed) : mState(seed) {}
    uint32_t Next() {
        constexpr uint64_t kMulLow = 0x6C078965u;
        constexpr uint64_t kMulHigh = 0x5D588B65u;
        const uint64_t low = mState & 0xFFFFFFFFu;
        const uint64_t high = mState >> 32;
        // Only the low 32 bits of the cross terms survive the shift by 32. The product of the two
        // high halves would start at bit 64 and is left out altogether.
        const uint64_t cross = (high * kMulLow + low * kMulHigh) & 0xFFFFFFFFu;
        mState = low * kMulLow + (cross << 32) + 2531011u;
        return static_cast<uint32_t>(mState);
    }

private:
    uint64_t mState;
};

// The 32-bit step taken in 64 bits and cut back.
class cReference32 {
public:
    explicit cReference32(uint32_t seed) : mState(seed) {}
    uint32_t Next() {
        // The state is below 2^32 and the multiplier below 2^31, so the product and the addend fit
        // 64 bits and the remainder is exact.
        mState = (mState * 1566083941ull + 2531011ull) % (uint64_t{1} << 32);
        return static_cast<uint32_t>(mState);
    }

private:
    uint64_t mState;
};

TEST(RandomStreamsTest, FirstDrawsAfterSeedingWithZero) {
    SeedRandomStreams(0);
    // Worked out by hand: 0 * m + 2531011, then the next steps of each generator.
    const uint32_t first64[] = {2531011u, 1437506738u, 2697179901u, 3373310356u};
    for (uint32_t expected : first64) EXPECT_EQ(Random64A(0), expected);
    // A 16-bit draw is the low half of the new state: 2531011 is 38 * 65536 + 40643.
    const uint16_t first16[] = {40643, 8882, 62717, 42388};
    for (uint16_t expected : first16) EXPECT_EQ(Random16A(0), expected);
}

TEST(RandomStreamsTest, SeedIsZeroExtended) {
    SeedRandomStreams(0xFFFFFFFFu);
    // The seed is 2^32 - 1, so the low half of the first step is 2^32 - 1812433253 + 2531011 =
    // 2485065054, where 1812433253 is 0x6C078965.
    EXPECT_EQ(Random64A(0), 2485065054u);
    SeedRandomStreams(12345);
    EXPECT_EQ(Random64B(0), 2006394432u);
    EXPECT_EQ(Random16B(0), 38976);
}

TEST(RandomStreamsTest, LongSequencesFollowTheRecurrences) {
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
        SCOPED_TRACE(seed);
        SeedRandomStreams(seed);
        cReference64 reference64(seed);
        cReference32 reference32(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Random64B(0), reference64.Next());
            ASSERT_EQ(Random16B(0), reference32.Next() & 0xFFFFu);
        }
    }
}

TEST(RandomStreamsTest, RangesScaleTheLowBits) {
    const uint32_t ranges64[] = {1, 6, 1000, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t n : ranges64) {
        SCOPED_TRACE(n);
        // Seeded again for each range, together with a new reference, so that both start from the
        // same state.
        SeedRandomStreams(7);
        cReference64 reference(7);
        for (int i = 0; i < 200; ++i) {
            const uint32_t value = Random64A(n);
            ASSERT_LT(value, n);
            // Multiplying by n and dropping 32 bits spreads the draw over 0 to n - 1: a draw of
            // 3373310356 with n = 6 gives 20239862136 >> 32 = 4.
            ASSERT_EQ(value, (static_cast<unsigned __int128>(n) * reference.Next()) >> 32);
        }
    }

    // 65536 is the full range: the product shifted right by 16 is the draw itself. With 7, a draw
    // of 40643 gives 284501 >> 16 = 4.
    const uint32_t ranges16[] = {1, 2, 7, 1000, 65535, 65536};
    for (uint32_t n : ranges16) {
        SCOPED_TRACE(n);
        SeedRandomStreams(7);
        cReference32 reference(7);
        for (int i = 0; i < 2000; ++i) {
            const uint32_t value = Random16A(n);
            ASSERT_LT(value, n);
            ASSERT_EQ(value, (uint64_t{reference.Next() & 0xFFFFu} * n) >> 16);
        }
    }
}

TEST(RandomStreamsTest, RangeOfOneAlwaysGivesZero) {
    SeedRandomStreams(99);
    for (int i = 0; i < 500; ++i) {
        // With n = 1 the product is the draw itself, and the shift removes all its bits. This
        // differs from an argument of 0, which returns the draw unscaled.
        ASSERT_EQ(Random64A(1), 0u);
        ASSERT_EQ(Random64B(1), 0u);
        ASSERT_EQ(Random16A(1), 0);
        ASSERT_EQ(Random16B(1), 0);
    }
}

TEST(RandomStreamsTest, StreamsAreIndependent) {
    SeedRandomStreams(0);
    // Drawn in step, the paired streams agree.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Random64A(0), Random64B(0));
        ASSERT_EQ(Random16A(0), Random16B(0));
    }

    SeedRandomStreams(0);
    for (int i = 0; i < 10; ++i) {
        Random64A(0);
        Random16A(0);
    }
    // B and D have not moved: their first draws are still the seed-0 ones.
    EXPECT_EQ(Random64B(0), 2531011u);
    EXPECT_EQ(Random16B(0), 40643);
}

TEST(RandomStreamsTest, TheSoundsStreamsAreSeededWithTheRestAndMoveNoneOfThem) {
    SeedRandomStreams(0);
    // Taken after seeding and before the sound draws, so a sound draw that moved one of the four
    // states would show in the comparison below.
    const sRandomStreamState seeded = RandomStreamState();
    EXPECT_EQ(SoundRandom64(0), 2531011u);
    EXPECT_EQ(SoundRandom16(0), 40643);
    for (int i = 0; i < 10; ++i) {
        SoundRandom64(100);
        SoundRandom16(100);
    }
    const sRandomStreamState after = RandomStreamState();
    EXPECT_EQ(after.a, seeded.a);
    EXPECT_EQ(after.b, seeded.b);
    EXPECT_EQ(after.c, seeded.c);
    EXPECT_EQ(after.d, seeded.d);
    EXPECT_EQ(Random64A(0), 2531011u);
    // A new seed starts them again.
    SeedRandomStreams(0);
    EXPECT_EQ(SoundRandom64(0), 2531011u);
}

}  // namespace
