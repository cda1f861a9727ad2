#include "platform/host/FramePacer.h"

#include <chrono>
#include <cmath>
#include <thread>

cFramePacer::cFramePacer(bool fixedClock) {
    if (fixedClock) mClock.emplace(0.0);
}

void cFramePacer::Sleep(uint32_t microseconds) {
    if (mClock) {
        mClock->Advance(static_cast<double>(microseconds) / 1e6);
    } else if (microseconds != 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
}

void cFramePacer::WaitUntil(double mediaSeconds) {
    if (mClock) {
        if (mClock->Now() < mediaSeconds) mClock->Set(mediaSeconds);
        return;
    }
    const double wait = mediaSeconds - HostMediaTime();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

double cFramePacer::NextBeat(double mediaSeconds, double beatsPerSecond) {
    const double rate = beatsPerSecond > 0.0 ? beatsPerSecond : kDefaultRefreshRate;
    // A time that lands on a beat (the fixed clock sets it there) counts as
    // that beat, not as just before it.
    constexpr double kBeatSlack = 1e-6;
    return (std::floor(mediaSeconds * rate + kBeatSlack) + 1.0) / rate;
}
