#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/host/MediaClock.h"

namespace {

// Media time at the last ResetClock; 0 until then, so earlier readings are
// the raw media time. Written on the main thread, read by workers too.
std::atomic<double>& ClockOrigin() {
    static std::atomic<double> origin{0.0};
    return origin;
}

}  // namespace

double ResetClock() {
    const double now = HostMediaTime();
    ClockOrigin().store(now);
    return now;
}

double GetClockSeconds() { return HostMediaTime() - ClockOrigin().load(); }

uint32_t GetClockMilliseconds() {
    // Through a 64-bit integer so the count wraps at 2^32 ms (about 49.7
    // days); converting the double straight to 32 bits would be undefined.
    const double milliseconds = GetClockSeconds() * 1000.0;
    return static_cast<uint32_t>(static_cast<int64_t>(milliseconds));
}

double GetSystemUptime() { return HostUptime(); }

double UptimeToClockSeconds(double uptimeStamp) {
    return uptimeStamp - (GetSystemUptime() - GetClockSeconds());
}

void SleepMicroseconds(uint32_t microseconds) {
    if (microseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void SleepMilliseconds(int32_t milliseconds) {
    // A negative wait would wrap to about 71 minutes; it only gives the
    // time slice up. Above 4294967 ms the microseconds no longer fit.
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
