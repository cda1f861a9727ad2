// Pickup bolts: taking and freeing the four records, the jittered points and
// their lifetime.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/Bolts.h"
#include "engine/renderer/GlInterface.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

// Converts whole world units to 4.12 fixed point, so U(17) is 69632. A result fits 32 bits only
// for magnitudes below 524288 units.
constexpr int32_t U(int32_t units) { return units * 4096; }

// A free record has value 0, life 0 and all its points zeroed. The start position is not checked
// here; the reset test reads it separately.
void ExpectFree(const sBolt& bolt) {
    EXPECT_EQ(bolt.value, 0u);
    EXPECT_EQ(bolt.life, 0);
    for (const sShortVector& p : bolt.points) {
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
    }
}

TEST(BoltsTest, StartStoresTheValueAndStartAndStepsTowardsTheEndWithJitter) {
    cBolts bolts;
    // Seeding has to come before Start, because the exact value expected for the first point is
    // worked out from the first draw after seed 0.
    SeedRandomStreams(0);
    const sFixedVector from = {U(1), U(2), U(3)};
    sBolt* bolt = bolts.Start(77, from, {U(17), U(2), U(3)});
    ASSERT_EQ(bolt, &bolts.Record(0));
    EXPECT_EQ(bolt->value, 77u);
    EXPECT_EQ(bolt->start.x, from.x);
    EXPECT_EQ(bolt->start.y, from.y);
    EXPECT_EQ(bolt->start.z, from.z);
    EXPECT_EQ(bolt->life, 30);

    // 16 units in 16 steps of one unit (64 in 1/64 units); each axis strays
    // by up to half a step, 2048 in 4.12. Stream B's first draw after seed 0
    // is (4097 x 2531011) >> 32 = 2: x = 4096 + 2 - 2048 = 2050, >> 6 = 32.
    EXPECT_EQ(bolt->points[0].x, 32);
    // The range checks on y and z would also pass if no jitter were applied at all, so this flag
    // records that at least one point really left the line.
    bool strays = false;
    for (int32_t i = 0; i < sBolt::kPointCount; ++i) {
        SCOPED_TRACE(i);
        const sShortVector& p = bolt->points[i];
        // Point i lies i + 1 steps along the bolt, not i: point 0 may fall in 32..96 and point 15
        // in 992..1056.
        EXPECT_GE(p.x, 64 * (i + 1) - 32);
        EXPECT_LE(p.x, 64 * (i + 1) + 32);
        EXPECT_GE(p.y, -32);
        EXPECT_LE(p.y, 32);
        EXPECT_GE(p.z, -32);
        EXPECT_LE(p.z, 32);
        strays = strays || p.y != 0 || p.z != 0;
    }
    EXPECT_TRUE(strays);
    // Only stream B is drawn.
    EXPECT_EQ(Random64A(0), 2531011u);
    // Both 16-bit streams still give the value that follows seed 0; a draw taken from either by
    // Start would have moved it on.
    EXPECT_EQ(Random16A(0), 40643);
    EXPECT_EQ(Random16B(0), 40643);
}

// Points are offsets from the start, so a bolt that starts and ends at (5, 5, 5) holds zeros, not
// fives. The jitter scales with the length and vanishes with it.
TEST(BoltsTest, ABoltWithoutLengthHasNoJitter) {
    cBolts bolts;
    sBolt* bolt = bolts.Start(1, {U(5), U(5), U(5)}, {U(5), U(5), U(5)});
    ASSERT_NE(bolt, nullptr);
    for (const sShortVector& p : bolt->points) {
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
    }
}

TEST(BoltsTest, PointsBeyondTheSixteenBitReachArePinnedNotWrapped) {
    cBolts bolts;
    // Steps of 125 units (8000 in 1/64) on x and -z; the length is 2828
    // units, so the jitter reaches 2828 / 32 = 88.4 units (5657 in 1/64).
    sBolt* bolt = bolts.Start(1, {0, 0, 0}, {U(2000), 0, -U(2000)});
    ASSERT_NE(bolt, nullptr);
    EXPECT_GE(bolt->points[0].x, 8000 - 5657);
    EXPECT_LE(bolt->points[0].x, 8000 + 5657);
    EXPECT_LE(bolt->points[0].z, -8000 + 5657);
    // From index 5 the result no longer depends on the draw: 6 x 8000 - 5657 = 42343 is still
    // above 32767. Stored without the limit, 48000 would come out as -17536.
    for (int32_t i = 5; i < sBolt::kPointCount; ++i) {
        EXPECT_EQ(bolt->points[i].x, 32767) << i;
        EXPECT_EQ(bolt->points[i].z, -32768) << i;
    }
}

// A refused start must not disturb the bolts in flight, so the four records are read again
// afterwards and still hold 10 to 13.
TEST(BoltsTest, AFifthStartWhileFourAreAliveGivesNull) {
    cBolts bolts;
    for (int32_t i = 0; i < cBolts::kBoltCount; ++i) {
        EXPECT_EQ(bolts.Start(10 + i, {0, 0, 0}, {U(1), 0, 0}), &bolts.Record(i)) << i;
    }
    EXPECT_EQ(bolts.Start(99, {0, 0, 0}, {U(1), 0, 0}), nullptr);
    for (int32_t i = 0; i < cBolts::kBoltCount; ++i) EXPECT_EQ(bolts.Record(i).value, 10u + i);
}

// A new bolt has life 30, so it survives 14 updates and is freed by the 15th.
TEST(BoltsTest, LifeDropsByTwoAndTheRecordIsFreedAtTwo) {
    cBolts bolts;
    ASSERT_NE(bolts.Start(5, {0, 0, 0}, {U(3), U(4), 0}), nullptr);
    for (int32_t frame = 1; frame <= 14; ++frame) {
        bolts.Update();
        ASSERT_EQ(bolts.Record(0).life, 30 - 2 * frame) << frame;
        ASSERT_EQ(bolts.Record(0).value, 5u);
    }
    // Life 2: the next update frees it.
    bolts.Update();
    ExpectFree(bolts.Record(0));
    // Free records stay free.
    bolts.Update();
    ExpectFree(bolts.Record(0));
}

TEST(BoltsTest, AFreedRecordIsTakenAgainAndOthersAgeOnTheirOwn) {
    cBolts bolts;
    ASSERT_NE(bolts.Start(1, {0, 0, 0}, {U(1), 0, 0}), nullptr);
    // Ten updates bring the first bolt from 30 to 10; five more take it through 2 and free it,
    // while the later three go from 30 to 20.
    for (int32_t frame = 0; frame < 10; ++frame) bolts.Update();
    for (int32_t i = 1; i < cBolts::kBoltCount; ++i) ASSERT_NE(bolts.Start(1 + i, {0, 0, 0}, {U(1), 0, 0}), nullptr);
    // The first dies five frames later, while the rest have life 20.
    for (int32_t frame = 0; frame < 5; ++frame) bolts.Update();
    ExpectFree(bolts.Record(0));
    EXPECT_EQ(bolts.Record(1).life, 20);
    EXPECT_EQ(bolts.Start(9, {0, 0, 0}, {U(1), 0, 0}), &bolts.Record(0));
    EXPECT_EQ(bolts.Record(0).life, 30);
}

TEST(BoltsTest, ResetFreesEveryRecordOfTheGlobalSet) {
    cBolts& bolts = Bolts();
    EXPECT_EQ(&bolts, &Bolts());
    // The global set outlives a single test, so it is emptied before use, or leftover bolts could
    // make the four starts fail, and again at the end.
    bolts.Reset();
    for (int32_t i = 0; i < cBolts::kBoltCount; ++i) ASSERT_NE(bolts.Start(1, {0, 0, 0}, {U(8), 0, 0}), nullptr);
    bolts.Reset();
    for (int32_t i = 0; i < cBolts::kBoltCount; ++i) {
        SCOPED_TRACE(i);
        ExpectFree(bolts.Record(i));
        EXPECT_EQ(bolts.Record(i).start.x, 0);
    }
    EXPECT_NE(bolts.Start(1, {0, 0, 0}, {U(1), 0, 0}), nullptr);
    bolts.Reset();
}

class BoltsDrawTest : public GlSurfaceTest {};

TEST_F(BoltsDrawTest, DrawShowsNothing) {
    cBolts bolts;
    ASSERT_NE(bolts.Start(1, {0, 0, 0}, {U(4), 0, 0}), nullptr);
    cGlRecorder recorder;
    bolts.Draw();
    // The flush would send out anything Draw had batched, so an empty recording together with a
    // zero batch count means that a live bolt produced no drawing.
    Iface().Flush();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

}  // namespace
