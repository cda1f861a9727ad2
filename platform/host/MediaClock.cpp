#include "platform/host/MediaClock.h"

#include <time.h>

namespace {

std::atomic<cTestMediaClock*>& InstalledTestClock() {
    static std::atomic<cTestMediaClock*> clock{nullptr};
    return clock;
}

}  // namespace

double HostMediaTime() {
    if (const cTestMediaClock* clock = InstalledTestClock().load()) {
        return clock->Now();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool IsTestMediaClockInstalled() { return InstalledTestClock().load() != nullptr; }

double HostUptime() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

cTestMediaClock::cTestMediaClock(double seconds)
    : mSeconds(seconds), mPrevious(InstalledTestClock().exchange(this)) {}

cTestMediaClock::~cTestMediaClock() { InstalledTestClock().store(mPrevious); }

void cTestMediaClock::Advance(double seconds) {
    double current = mSeconds.load();
    while (!mSeconds.compare_exchange_weak(current, current + seconds)) {
    }
}
