/*
 * Keeps one kernel timer on the next local midnight and turns its expiry, or its cancelling by a
 * clock change, into a single true from Changed, which then arms it again. The descriptor lives as
 * long as the watch.
 */
#include "platform/host/ClockChangeWatch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

std::time_t NextLocalMidnight(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // mktime carries the overflow: 31 January becomes day 32, which comes back as 1 February
    // 00:00.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // The zone decides whether summer time holds at that midnight.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::unique_ptr<cClockChangeWatch> cClockChangeWatch::Start(std::string& error) {
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        error = std::string("timerfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<cClockChangeWatch> watch(new cClockChangeWatch(fd));
    if (!watch->Arm()) {
        error = std::string("timerfd_settime: ") + std::strerror(errno);
        return nullptr;
    }
    return watch;
}

cClockChangeWatch::~cClockChangeWatch() { close(mFd); }

bool cClockChangeWatch::Arm() {
    itimerspec at{};
    at.it_value.tv_sec = NextLocalMidnight(std::time(nullptr));
    // Only a realtime timer set to an absolute time can be cancelled by a clock change.
    return timerfd_settime(mFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr) == 0;
}

bool cClockChangeWatch::Changed() {
    uint64_t expirations = 0;
    // With neither event pending the read fails at once with EAGAIN, which counts as no change.
    const ssize_t count = read(mFd, &expirations, sizeof expirations);
    // Midnight came (a count), or the clock was set (ECANCELED); either way
    // the next midnight is another one now.
    const bool changed = count == static_cast<ssize_t>(sizeof expirations) || (count < 0 && errno == ECANCELED);
    if (changed) Arm();
    return changed;
}
