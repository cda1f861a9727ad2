#pragma once
// Notices what the system calls a significant time change: the wall clock
// set (by hand, or by time synchronisation stepping it) and the passing of
// local midnight. One non-blocking timer descriptor, armed for the next
// local midnight and cancelled by the kernel when the clock is set, looked
// at once a host-loop turn.

#include <ctime>
#include <memory>
#include <string>

class cClockChangeWatch {
public:
    // Null, with a reason, when the kernel's timer cannot be made.
    static std::unique_ptr<cClockChangeWatch> Start(std::string& error);
    ~cClockChangeWatch();
    cClockChangeWatch(const cClockChangeWatch&) = delete;
    cClockChangeWatch& operator=(const cClockChangeWatch&) = delete;

    // True once for each change since the last call; never blocks.
    bool Changed();

private:
    explicit cClockChangeWatch(int fd) : mFd(fd) {}
    bool Arm();

    int mFd = -1;
};

// The first local midnight after the time (seconds since the epoch), in
// the process's time zone.
std::time_t NextLocalMidnight(std::time_t now);
