#pragma once
// The host's media clock: monotonic seconds for the game clock, which a test
// can replace with a time it sets so timing code runs without real time.

#include <atomic>

// Seconds of the monotonic clock, or the installed test clock's time.
double HostMediaTime();

// A test clock is installed: time moves only when it is moved on (the
// fixed clock of tests and --fixed-clock runs), so what hangs on a worker
// thread's speed must be waited for rather than sampled.
bool IsTestMediaClockInstalled();

// Seconds since boot, time suspended included: the base of touch and event
// stamps. No test clock replaces it.
double HostUptime();

// While alive, HostMediaTime reads this clock's time instead of the host's.
// Clocks nest: destroying one brings back the one installed before it.
class cTestMediaClock {
public:
    explicit cTestMediaClock(double seconds = 0.0);
    ~cTestMediaClock();
    cTestMediaClock(const cTestMediaClock&) = delete;
    cTestMediaClock& operator=(const cTestMediaClock&) = delete;

    void Set(double seconds) { mSeconds.store(seconds); }
    void Advance(double seconds);
    double Now() const { return mSeconds.load(); }

private:
    std::atomic<double> mSeconds;
    cTestMediaClock* mPrevious;
};
