#pragma once
// How the shell lets time pass: the frame's floor sleep and the wait for the
// display's next beat. On the real clock they sleep; on the fixed clock
// (tests, --fixed-clock) they move the test media clock on instead, so a run
// takes no real time and every run sees the same times.

#include <cstdint>
#include <optional>

#include "platform/host/MediaClock.h"

class cFramePacer {
public:
    // The beat of a display whose refresh rate is not known.
    static constexpr int32_t kDefaultRefreshRate = 60;

    // fixedClock installs a test media clock at 0 for the pacer's life.
    explicit cFramePacer(bool fixedClock);
    cFramePacer(const cFramePacer&) = delete;
    cFramePacer& operator=(const cFramePacer&) = delete;

    bool IsFixedClock() const { return mClock.has_value(); }

    void Sleep(uint32_t microseconds);
    // Until the media clock reads at least mediaSeconds.
    void WaitUntil(double mediaSeconds);
    // The first beat after mediaSeconds of a beat that comes beatsPerSecond
    // times a second; beats fall on whole multiples of the period.
    static double NextBeat(double mediaSeconds, double beatsPerSecond);

private:
    std::optional<cTestMediaClock> mClock;
};
