#include "engine/renderer/FrameSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/core/FrameCounters.h"

namespace {

using Table = std::array<uint8_t, kFrameSlotPhases>;

Table CurrentLoads() {
    Table t{};
    const auto loads = GetFrameSlotLoads();
    for (int32_t i = 0; i < kFrameSlotPhases; ++i) {
        t[i] = loads[i];
    }
    return t;
}

// For power-of-two periods a client runs in every phase congruent to its own.
Table ExpectedLoads(const std::vector<sFrameSlotClient>& clients) {
    Table t{};
    for (int32_t f = 0; f < kFrameSlotPhases; ++f) {
        for (const sFrameSlotClient& c : clients) {
            t[f] += (f % c.period) == (c.phase % c.period) ? 1 : 0;
        }
    }
    return t;
}

class FrameSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearFrameSlotLoads();
        ClearFrameCounters();
    }
    void TearDown() override {
        ClearFrameSlotLoads();
        ClearFrameCounters();
    }
};

TEST_F(FrameSlotsTest, FirstPeriod16ClientTakesPhaseZero) {
    sFrameSlotClient client;
    RegisterFrameSlot(client, 16);
    EXPECT_EQ(client.phase, 0);
    EXPECT_EQ(client.period, 16);
    Table expected{};
    expected[0] = expected[16] = expected[32] = expected[48] = 1;
    EXPECT_EQ(CurrentLoads(), expected);
}

struct sSpreadCase {
    const char* name;
    std::vector<uint8_t> periods;
    std::vector<uint8_t> phases;  // worked out by hand from the run scoring
};

void PrintTo(const sSpreadCase& c, std::ostream* out) { *out << c.name; }

class FrameSlotSpreadTest : public FrameSlotsTest,
                            public ::testing::WithParamInterface<sSpreadCase> {};

TEST_P(FrameSlotSpreadTest, PhasesLandInTheMiddleOfTheLongestFreeRun) {
    const sSpreadCase& c = GetParam();
    std::vector<sFrameSlotClient> clients(c.periods.size());
    for (size_t i = 0; i < clients.size(); ++i) {
        RegisterFrameSlot(clients[i], c.periods[i]);
        EXPECT_EQ(clients[i].phase, c.phases[i]) << "client " << i;
    }
    EXPECT_EQ(CurrentLoads(), ExpectedLoads(clients));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSlotSpreadTest,
    ::testing::Values(
        // Free runs 1-15, 17-31, ...: the first middle is 8. Then runs of 7
        // (middle 4). Then runs 1-3, 5-7 (score 1) and 9-15 (score 3): 12.
        sSpreadCase{"period16", {16, 16, 16, 16}, {0, 8, 4, 12}},
        // Only phase 0 is taken: the run 1-63 is closed when the walk comes
        // back to phase 0, so the second client goes to 1 + 63 / 2 = 32.
        sSpreadCase{"period64", {64, 64, 64, 64}, {0, 32, 16, 48}},
        // A period-32 client next to a period-16 one: loads 2 at multiples of
        // 16, run 1-15 -> 8.
        sSpreadCase{"mixed", {16, 32}, {0, 8}},
        // Run 1-3 -> middle 2.
        sSpreadCase{"period4", {4, 4}, {0, 2}},
        // The free phases are runs of one, which score nothing: phase 0.
        sSpreadCase{"period2", {2, 2}, {0, 0}}),
    [](const ::testing::TestParamInfo<sSpreadCase>& info) { return info.param.name; });

TEST_F(FrameSlotsTest, UnregisteringRestoresTheTable) {
    sFrameSlotClient a;
    sFrameSlotClient b;
    RegisterFrameSlot(a, 16);
    RegisterFrameSlot(b, 64);
    const Table before = CurrentLoads();

    // Powers of two, a period that does not divide 64, one above 64, and 0.
    for (uint8_t period : {1, 8, 32, 3, 100, 0}) {
        sFrameSlotClient c;
        RegisterFrameSlot(c, period);
        EXPECT_NE(CurrentLoads(), before) << "period " << int{period};
        UnregisterFrameSlot(c);
        EXPECT_EQ(CurrentLoads(), before) << "period " << int{period};
    }
}

TEST_F(FrameSlotsTest, NonPowerOfTwoPeriodsCountEveryStepBelow64) {
    sFrameSlotClient c;
    RegisterFrameSlot(c, 3);  // all loads equal: phase 0
    EXPECT_EQ(c.phase, 0);
    Table expected{};
    for (int32_t f = 0; f <= 63; f += 3) {
        expected[f] = 1;
    }
    EXPECT_EQ(CurrentLoads(), expected);

    sFrameSlotClient far;
    RegisterFrameSlot(far, 100);
    // Period 100 steps by 36 modulo 64, so a start phase sums the 16 phases
    // of its residue modulo 4. The multiples of 3 give loads 6, 5, 5, 6 for
    // residues 0 to 3: runs 1-2, 5-6, ... score 1 at their middles 2, 6, ...
    EXPECT_EQ(far.phase, 2);
    expected[2] += 1;  // only k = 0 is below 64
    EXPECT_EQ(CurrentLoads(), expected);
}

TEST_F(FrameSlotsTest, PeriodZeroCountsAsOne) {
    sFrameSlotClient c;
    RegisterFrameSlot(c, 0);
    EXPECT_EQ(c.period, 1);
    EXPECT_EQ(c.phase, 0);
    Table ones;
    ones.fill(1);
    EXPECT_EQ(CurrentLoads(), ones);
    for (uint32_t frame : {0u, 1u, 2u, 77u}) {
        SetFrameCounter(frame);
        EXPECT_TRUE(IsFrameSlotDue(c));
    }
    UnregisterFrameSlot(c);
    EXPECT_EQ(CurrentLoads(), Table{});
}

TEST_F(FrameSlotsTest, ChangingThePeriodMovesTheLoad) {
    sFrameSlotClient a;
    sFrameSlotClient b;
    RegisterFrameSlot(a, 64);
    RegisterFrameSlot(b, 64);
    ASSERT_EQ(b.phase, 32);

    // Without b only phase 0 holds a load: period-16 loads are 1 at multiples
    // of 16, the run 1-15 gives 8.
    ChangeFrameSlotPeriod(b, 16);
    EXPECT_EQ(b.period, 16);
    EXPECT_EQ(b.phase, 8);
    Table expected{};
    expected[0] = 1;
    expected[8] = expected[24] = expected[40] = expected[56] = 1;
    EXPECT_EQ(CurrentLoads(), expected);
}

TEST_F(FrameSlotsTest, DueOncePerPeriodForPowersOfTwo) {
    const uint32_t starts[] = {0u, 1000u, 0xFFFFFF80u};  // the last wraps the counter
    for (uint8_t period : {1, 2, 4, 8, 16, 32, 64}) {
        for (uint8_t phase : {0, period / 2, period - 1}) {
            const sFrameSlotClient c{static_cast<uint8_t>(phase % 64), period};
            for (uint32_t start : starts) {
                int due = 0;
                for (uint32_t n = 0; n < 256; ++n) {
                    const uint32_t frame = start + n;
                    SetFrameCounter(frame);
                    const bool expected =
                        (static_cast<uint64_t>(frame) + c.phase) % period == period - 1u;
                    EXPECT_EQ(IsFrameSlotDue(c), expected)
                        << "period " << int{period} << " phase " << int{c.phase} << " frame "
                        << frame;
                    due += expected ? 1 : 0;
                }
                EXPECT_EQ(due, 256 / period);
            }
        }
    }
}

TEST_F(FrameSlotsTest, OtherPeriodsTestTheLowBitsOnly) {
    // Period 3 masks with 2: due while bit 1 of the frame is set.
    const sFrameSlotClient c{0, 3};
    const bool expected[8] = {false, false, true, true, false, false, true, true};
    for (uint32_t frame = 0; frame < 8; ++frame) {
        SetFrameCounter(frame);
        EXPECT_EQ(IsFrameSlotDue(c), expected[frame]) << frame;
    }
}

TEST_F(FrameSlotsTest, FrameStampsWrapWithThe16BitCount) {
    struct sCase {
        uint32_t startFrame;
        uint16_t duration;
        uint32_t checkFrame;
        bool elapsed;
    };
    const sCase cases[] = {
        {65530, 10, 65530, false},
        {65530, 10, 65539, false},  // low bits 3: 3 - 65530 + 65536 = 9
        {65530, 10, 65540, true},
        {65530, 10, 70000, true},
        {100, 0, 100, true},
        {100, 50, 149, false},
        {100, 50, 150, true},
        {131077, 10, 131087, true},  // counter above 16 bits: low bits 5 and 15
        {1000, 0, 990, false},       // a count behind the start is not elapsed
    };
    for (const sCase& c : cases) {
        SetFrameCounter(c.startFrame);
        sFrameStamp stamp;
        StartFrameStamp(stamp, c.duration);
        EXPECT_EQ(stamp.start, c.startFrame & 0xFFFF);
        EXPECT_EQ(stamp.duration, c.duration);
        SetFrameCounter(c.checkFrame);
        EXPECT_EQ(IsFrameStampElapsed(stamp), c.elapsed)
            << "start " << c.startFrame << " duration " << c.duration << " at " << c.checkFrame;
    }
}

}  // namespace
