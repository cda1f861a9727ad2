/*
 * Checks the media clock, the game clock built on it, the uptime and the sleep calls. The
 * GameClock tests run on a cTestMediaClock that stands still until a test sets or advances it, so
 * elapsed times can be compared with fixed numbers. Each of them calls ResetClock first, because
 * game time counts from the origin that call takes. The nesting and sleep tests compare against
 * the system's monotonic clock instead.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>
#include <time.h>


#include "platform/host/MediaClock.h"

namespace {

// Asks the system directly, so a cTestMediaClock in force has no effect on the result.
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(MediaClock, TestClocksNestAndRemoveThemselves) {
    const double before = MonotonicSeconds();
    {
        cTestMediaClock outer(5.0);
        EXPECT_EQ(HostMediaTime(), 5.0);
        {
            cTestMediaClock inner(9.0);
            inner.Advance(0.5);
            EXPECT_EQ(HostMediaTime(), 9.5);
        }
        EXPECT_EQ(HostMediaTime(), 5.0);
        outer.Set(2.0);
        EXPECT_EQ(HostMediaTime(), 2.0);
    }
    // With both test clocks gone the real time must be back. The two monotonic readings enclose
    // it, which also shows that HostMediaTime counts from the same zero point as CLOCK_MONOTONIC.
    const double hostTime = HostMediaTime();
    const double after = MonotonicSeconds();
    EXPECT_LE(before, hostTime);
    EXPECT_LE(hostTime, after);
}

class GameClock : public ::testing::Test {
protected:
    // A power of two keeps sums with fractions such as 0.125 exact in a double, so the tests can
    // compare with EXPECT_EQ.
    static constexpr double kOrigin = 1024.0;
    cTestMediaClock mMediaClock{kOrigin};
};

TEST_F(GameClock, ResetSetsTheOriginAndReturnsIt) {
    EXPECT_EQ(ResetClock(), kOrigin);
    EXPECT_EQ(GetClockSeconds(), 0.0);
    EXPECT_EQ(GetClockMilliseconds(), 0u);
}

TEST_F(GameClock, FollowsTheMediaClockAndWrapsTheMilliseconds) {
    const struct {
        double elapsed;
        uint32_t milliseconds;
    } cases[] = {
        {0.25, 250},
        {1.5, 1500},
        {0.0004, 0},               // truncated
        {4294967.0, 4294967000u},  // just before 2^32 ms, about 49.7 days
        {4294968.0, 704u},         // 4294968000 - 2^32
        {8589935.0, 408u},         // 8589935000 - 2 * 2^32
    };
    ResetClock();
    for (const auto& c : cases) {
        // Set is absolute, so no row depends on the one before it.
        mMediaClock.Set(kOrigin + c.elapsed);
        // 1024 + 0.0004 has no exact double, hence a tolerance here.
        EXPECT_NEAR(GetClockSeconds(), c.elapsed, 1e-9) << c.elapsed;
        EXPECT_EQ(GetClockMilliseconds(), c.milliseconds) << c.elapsed;
    }
}

TEST_F(GameClock, AdvancesWithTheTestClock) {
    ResetClock();
    mMediaClock.Advance(2.0);
    mMediaClock.Advance(0.125);
    EXPECT_EQ(GetClockSeconds(), 2.125);
    EXPECT_EQ(GetClockMilliseconds(), 2125u);
}

TEST_F(GameClock, MapsUptimeStampsOntoTheGameClock) {
    ResetClock();
    mMediaClock.Advance(10.0);
    // The real uptime moves on between the stamp and the conversion; the
    // tolerance only has to cover that short gap.
    const struct {
        double stampOffset;  // relative to the uptime now
        double clockSeconds;
    } cases[] = {{0.0, 10.0}, {-2.5, 7.5}, {-10.0, 0.0}, {1.0, 11.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(UptimeToClockSeconds(GetSystemUptime() + c.stampOffset), c.clockSeconds, 0.5)
            << c.stampOffset;
    }
}

TEST(SystemUptime, IsPositiveAndNeverGoesBack) {
    // Containers may show their own /proc/uptime, so only the clock's own
    // properties are checked.
    const double first = GetSystemUptime();
    const double second = GetSystemUptime();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(second, first);
}

TEST(Sleep, SleepsAtLeastTheTimeAsked) {
    double start = MonotonicSeconds();
    SleepMicroseconds(2000);
    // Only a lower bound is checked, as the scheduler may wake the thread later than asked.
    EXPECT_GE(MonotonicSeconds() - start, 0.002);

    start = MonotonicSeconds();
    SleepMilliseconds(3);
    EXPECT_GE(MonotonicSeconds() - start, 0.003);

    SleepMicroseconds(0);  // only yields
}

TEST(Sleep, NonPositiveMillisecondsOnlyYield) {
    // A negative count must not wrap into a wait of over an hour.
    const double start = MonotonicSeconds();
    // As an unsigned 32-bit count of microseconds, -1000 would be 4294966296, about 71 minutes.
    SleepMilliseconds(-1);
    SleepMilliseconds(0);
    EXPECT_LT(MonotonicSeconds() - start, 1.0);
}

}  // namespace
