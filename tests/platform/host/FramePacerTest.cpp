/*
 * Checks the beat arithmetic with plain numbers, then the pacer with a fixed clock, which replaces
 * the time HostMediaTime reports, and with the real one.
 */
#include "platform/host/FramePacer.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacerTest, BeatsFallOnWholeMultiplesOfThePeriod) {
    struct sCase {
        double now;
        double beatsPerSecond;
        double next;
    };
    // The on-a-beat tolerance lies between two rows: 1e-9 s before 2/60 already counts as the
    // beat, while 0.0333333, about 3.3e-8 s before it, still waits for 2/60.
    const sCase cases[] = {
        {0.0, 60, 1.0 / 60},
        {0.001, 60, 1.0 / 60},
        {1.0 / 60, 60, 2.0 / 60},          // on a beat: the next one
        {2.0 / 60 - 1e-9, 60, 3.0 / 60},   // a hair before a beat counts as on it
        {0.0333333, 60, 2.0 / 60},         // a frame floor of 33,333 microseconds
        {0.5, 30, 16.0 / 30},
        {0.0, 0, 1.0 / 60},                // unknown rate: 60
        {10.0, 144, 1441.0 / 144},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_NEAR(cFramePacer::NextBeat(c.now, c.beatsPerSecond), c.next, 1e-12);
    }
}

TEST(FramePacerTest, TheFixedClockMovesOnlyWhenThePacerWaits) {
    // The inner scope ends the pacer's life, and with it the fixed clock, before real time is
    // compared again.
    const double outside = HostMediaTime();
    {
        cFramePacer pacer(true);
        EXPECT_TRUE(pacer.IsFixedClock());
        EXPECT_EQ(HostMediaTime(), 0.0);
        pacer.Sleep(13333);
        EXPECT_DOUBLE_EQ(HostMediaTime(), 0.013333);
        pacer.WaitUntil(0.5);
        EXPECT_DOUBLE_EQ(HostMediaTime(), 0.5);
        pacer.WaitUntil(0.25);  // the past: no change
        EXPECT_DOUBLE_EQ(HostMediaTime(), 0.5);
    }
    EXPECT_GE(HostMediaTime(), outside) << "the real clock is back";
}

TEST(FramePacerTest, TheRealClockSleeps) {
    cFramePacer pacer(false);
    EXPECT_FALSE(pacer.IsFixedClock());
    const double start = HostMediaTime();
    pacer.Sleep(2000);
    pacer.WaitUntil(HostMediaTime() + 0.002);
    // Only a lower bound, 2000 microseconds plus 0.002 s, since a sleep may overrun.
    EXPECT_GE(HostMediaTime() - start, 0.004);
}

}  // namespace
